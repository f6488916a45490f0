// rostela-shots OUTDIR: opens each registered window on the database in the
// program folder and saves what it shows as OUTDIR/<name>.png.
#include "shots.h"
#include "ui/indonesian_qt_texts.h"

#include "shell/app_icon.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTest>
#include <QTextStream>

namespace {
// Shots register from static initialisers in other source files, whose order against this one is
// not fixed; a static inside a function is built on first use, so the map exists in time. QMap
// keeps its keys sorted, which gives the name order.
QMap<QString, Shot> &shots()
{
    static QMap<QString, Shot> s;
    return s;
}

// Boxes are recorded to stderr instead of blocking the run.
class LoggingMessages : public Msg::Service {
public:
    void inform(const Msg::Box &box) override
    {
        QTextStream(stderr) << "[box] " << box.title << ": " << box.text << '\n';
    }
    bool ask(const Msg::Box &box) override
    {
        QTextStream(stderr) << "[question] " << box.title << ": " << box.text << '\n';
        return false;
    }
};
} // namespace

bool registerShot(const Shot &shot)
{
    // A second shot of the same name replaces the first. The result only gives ROSTELA_SHOT a
    // value to initialise its static with.
    shots().insert(shot.name, shot);
    return true;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rostela::installIndonesianQtTexts(app);
    QApplication::setWindowIcon(applicationIcon());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    LoggingMessages messages;
    Msg::setService(&messages);

    int failures = 0;
    // Each shot gets a fresh main window. A failed shot is counted and the loop goes on, so one
    // run reports them all.
    for (const Shot &shot : shots()) {
        MDIfrmMainMenu main;
        main.resize(1200, 800);
        main.show();
        QTest::qWait(100);
        QWidget *w = shot.make(main);
        if (!w) {
            QTextStream(stderr) << "no window for " << shot.name << '\n';
            ++failures;
            continue;
        }
        // The wait runs the event loop, so pending layout and paint events are handled before the
        // grab.
        QTest::qWait(300);
        const QString file = out + QLatin1Char('/') + shot.name + QStringLiteral(".png");
        if (!w->grab().save(file)) {
            ++failures;
            QTextStream(stderr) << "could not save " << file << '\n';
        } else {
            QTextStream(stdout) << file << '\n';
        }
        FormRegistry::closeAll();
        if (w != &main && w->isWindow())
            w->close();
        QTest::qWait(50);
    }
    return failures ? 1 : 0;
}
