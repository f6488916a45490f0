#include "data/date_text.h"
#include "data/product.h"
#include "shell/app_icon.h"
#include "shell/mdi_main_menu.h"
#include "ui/indonesian_qt_texts.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Every window formats with the default locale.
    QLocale::setDefault(rostela::programLocale(QLocale::system()));
    // Qt's own buttons and file dialogs speak the program's language.
    rostela::installIndonesianQtTexts(app);
    QApplication::setApplicationName(QString::fromUtf8(Product::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(Product::Version));
    QApplication::setWindowIcon(applicationIcon());
    MDIfrmMainMenu window(nullptr, false);
    window.showMaximized();
    // The window is up before the file is opened, so a locked or missing file
    // is reported over it instead of leaving the screen empty meanwhile.
    QTimer::singleShot(0, &window, [&window] { window.connectAtStart(); });
    return app.exec();
}
