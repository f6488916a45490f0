#include "data/product.h"
#include "shell/app_icon.h"
#include "shell/mdi_main_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(Product::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(Product::Version));
    QApplication::setWindowIcon(applicationIcon());
    MDIfrmMainMenu window;
    window.showMaximized();
    return app.exec();
}
