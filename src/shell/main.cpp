#include "shell/app_icon.h"
#include "shell/mdi_main_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rostela Management"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setWindowIcon(applicationIcon());
    MDIfrmMainMenu window;
    window.showMaximized();
    return app.exec();
}
