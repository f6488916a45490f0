// Random input over every window of the program, on a copy of the sample database.
// The input runs in a child process (this executable with --monkey-child), so a
// crash, a hang or a sanitizer report is seen from outside with the seed and the
// last events that led to it. ROSTELA_MONKEY_SEED and ROSTELA_MONKEY_STEPS choose
// another run, for example a longer one.
#include "ui/indonesian_qt_texts.h"
#include "data/program_folder.h"
#include "data/session.h"
#include "shell/main_command.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "views/output_toolbar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>

namespace {

// A single executable plays two parts: main() runs the random input itself when it is started with
// --monkey-child, and otherwise runs the Qt test that starts it that way. The test builds a
// database, starts the child and reads its output line by line, keeping the latest lines and the
// time since the last one. In the child, Monkey opens the windows, after which step() queues its
// own successor and performs one random action, until finish() closes what is open and prints
// "done:". One random generator feeds both the actions and the answers to message boxes, so the
// seed fixes the whole sequence of draws. The parent accepts a run only if "done:" is the last
// line and the exit is normal.
constexpr quint32 kDefaultSeed = 20261220;
// Both the opening loop in run() and the random commands in step() stop at this value, so a
// command numbered above it is not exercised until this is raised.
constexpr MainCommand kLastCommand = MainCommand::PerubahanJadwal;
constexpr int kDefaultSteps = 3000;
// A step that shows nothing for this long has hung.
constexpr int kStepBoundMs = 60000;

// Takes only positive numbers that fit an int. An unset, unreadable, zero or negative variable
// gives the fallback, so ROSTELA_MONKEY_STEPS=0 still runs 3000 steps.
int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// ---------------------------------------------------------------- the child

void say(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // The line is flushed at once because standard output to a pipe is buffered: without it, the
    // events just before a crash would die with the process.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Names a widget for the log by its class, then # and its object name, then the child window it
// sits in and its top-level window. A line edit named a on a form named f reads as "QLineEdit#a of
// f in" followed by the main window.
QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    // Climbs until the parent is a sub-window frame, so the name taken is that of the form inside
    // the frame and not of the frame. The form itself gets no "of" part.
    for (const QWidget *up = w; up; up = up->parentWidget())
        if (qobject_cast<const QMdiSubWindow *>(up->parentWidget()) && up != w) {
            text += QStringLiteral(" of ") + up->objectName();
            break;
        }
    if (const QWidget *top = w->window(); top && top != w)
        text += QStringLiteral(" in ") + QString::fromLatin1(top->metaObject()->className())
            + (top->objectName().isEmpty() ? QString() : QLatin1Char('#') + top->objectName());
    return text;
}

// Answers every box at random, as a user clicking through would.
class RandomMessages : public Msg::Service {
public:
    // Holds a reference to Monkey's generator, not a copy. Answers and actions therefore draw from
    // one sequence, and a box that appears shifts the draws that follow it.
    explicit RandomMessages(QRandomGenerator &random) : m_random(random) { }
    void inform(const Msg::Box &box) override { say(QStringLiteral("  box: ") + oneLine(box.text)); }
    bool ask(const Msg::Box &box) override
    {
        const bool yes = m_random.bounded(2) == 1;
        say(QStringLiteral("  question: ") + oneLine(box.text)
            + (yes ? QStringLiteral(" -> Yes") : QStringLiteral(" -> No")));
        return yes;
    }
    Msg::Answer choose(const Msg::Box &box) override
    {
        // The cast and the table of names both rely on the answers having the values 0, 1 and 2 in
        // the order Ya, Tidak, Batal. Another order would log a word that was not the answer
        // given.
        const auto answer = static_cast<Msg::Answer>(m_random.bounded(3));
        static const char *const names[] = {"Ya", "Tidak", "Batal"};
        say(QStringLiteral("  question: ") + oneLine(box.text) + QStringLiteral(" -> ")
            + QLatin1String(names[int(answer)]));
        return answer;
    }

private:
    static QString oneLine(QString text)
    {
        // The parent splits the output at line feeds, so a box text must stay on one line:
        // "a\r\nb" becomes "a|b".
        return text.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char('|'));
    }
    QRandomGenerator &m_random;
};

class Monkey : public QObject {
public:
    Monkey(quint32 seed, int steps) : m_random(seed), m_steps(steps), m_messages(m_random) { }

    int run()
    {
        // The service is in place before the main window exists, so a box raised while the windows
        // open is already answered at random.
        Msg::setService(&m_messages);
        // The handler only writes a line. Ending the process stays with finish(), which alone
        // prints the closing line the parent waits for.
        MDIfrmMainMenu::setExitHandler([] { say(QStringLiteral("  exit asked for and answered")); });
        m_main = new MDIfrmMainMenu;
        m_main->resize(1000, 720);
        m_main->show();
        // Every window once, as the main window's commands open them.
        for (int c = int(MainCommand::KuliahBaru); c <= int(kLastCommand); ++c)
            if (c != int(MainCommand::LihatKuliah) && c != int(MainCommand::LihatDosen) && c != int(MainCommand::About)
                && c != int(MainCommand::PerbaikiJadwal))
                m_main->runCommand(static_cast<MainCommand>(c));
        // The first step is queued, not called, so it runs once exec() has started the event loop.
        QTimer::singleShot(0, this, [this] { step(); });
        return qApp->exec();
    }

private:
    // Gives 0 to n - 1. For n of 1 or less it gives 0 without drawing, so a list with one entry
    // does not advance the generator.
    int pick(int n) { return n <= 1 ? 0 : int(m_random.bounded(quint32(n))); }
    // Points run from 0 to width - 1 and height - 1. A widget without any extent still gives 0,0.
    QPoint pointIn(const QWidget *w) { return QPoint(pick(qMax(1, w->width())), pick(qMax(1, w->height()))); }

    // Where a user's input would go now: an open popup, else the modal window, else
    // the main window (which holds every child window).
    QWidget *inputWindow()
    {
        // A popup is asked for before a modal window, because an open popup takes the input even
        // when a modal window lies under it.
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        // Each further visible window gets one chance in three, drawn only after the other
        // conditions hold. Several such windows share the input with the main window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_main && w->isWindow() && !w->isModal() && w->windowType() != Qt::ToolTip
                && m_random.bounded(3) == 0)
                return w; // a window of its own, such as the course view after a run
        return m_main;
    }

    // Controls are where the interesting handlers are; a random point rarely finds them.
    QWidget *randomControl(QWidget *window)
    {
        // Only widgets whose top-level window is this one count, because findChildren also returns
        // the contents of dialogs that are children of it. The viewport name is the one Qt gives
        // the inner area of a scroll area, which is where its mouse input lands.
        QList<QWidget *> found;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && w->window() == window
                && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                    || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QCalendarWidget *>(w)
                    || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                    || w->objectName() == QLatin1String("qt_scrollarea_viewport")))
                found << w;
        return found.isEmpty() ? window : found.at(pick(int(found.size())));
    }

    // Keys go where the keyboard focus is, else to the window itself.
    static QWidget *keyTarget(QWidget *window)
    {
        // There may be no focus widget, or it may belong to another window; in both cases the
        // window given takes the keys.
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == window ? focus : window;
    }

    // Performs one action per call. Of 100 draws, 22 are clicks, 20 keys, 12 typed texts, 16 wheel
    // turns, 6 drags, 7 resizes, 7 closes and 10 commands.
    void step()
    {
        if (m_done >= m_steps) {
            finish();
            return;
        }
        ++m_done;
        // The next step is due before this one acts: an action that opens a modal
        // window runs the following steps inside that window's own event loop.
        QTimer::singleShot(0, this, [this] { step(); });

        // Held in a QPointer because handlers may destroy the window while an action is still
        // under way. A step that finds no window does nothing but still counts.
        QPointer<QWidget> window = inputWindow();
        if (!window)
            return;
        const int action = pick(100);
        const QString at = QStringLiteral("step %1: ").arg(m_done);
        if (action < 22) { // a click or a double-click, on a control or anywhere
            // Two times in three a control is the target, otherwise the window as a whole.
            QWidget *target = pick(3) ? randomControl(window) : window.data();
            // A control of a child window behind another is reached as a user would:
            // that window comes to the front first.
            for (QWidget *up = target; up && up != window; up = up->parentWidget())
                if (auto *frame = qobject_cast<QMdiSubWindow *>(up)) {
                    m_main->mdiArea()->setActiveSubWindow(frame);
                    break;
                }
            // Three times in four the click goes to the middle of the target, where a button
            // surely reacts; the fourth time it lands anywhere inside it, borders included.
            const QPoint local = pick(4) ? QPoint(target->width() / 2, target->height() / 2) : pointIn(target);
            const QPoint pos = target->mapTo(window, local);
            const bool twice = pick(3) == 0;
            // The line is written before the event is sent, here and in the other branches. A
            // crash inside the handler thus leaves its own cause as the last event.
            say(at + (twice ? QStringLiteral("double-click ") : QStringLiteral("click "))
                + describe(window->childAt(pos)) + QStringLiteral(" at %1,%2").arg(pos.x()).arg(pos.y()));
            // The widget under the point takes the click, as the window system would choose it.
            QWidget *under = window->childAt(pos);
            // childAt() gives null where no child covers the point; the window then takes the
            // click itself.
            if (!under)
                under = window;
            const QPoint there = under->mapFrom(window, pos);
            // Double-clicks use the left button; of the single clicks, one in eight uses the right
            // one, which can open context menus.
            if (twice)
                QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, there);
            else
                QTest::mouseClick(under, pick(8) ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, there);
        } else if (action < 42) { // a key
            static const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Home,
                Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_F4, Qt::Key_B, Qt::Key_L,
                Qt::Key_T, Qt::Key_S, Qt::Key_H, Qt::Key_J, Qt::Key_D, Qt::Key_K};
            const Qt::Key key = keys[pick(int(std::size(keys)))];
            // Alt comes with one key in five. Control is drawn only from the rest, so it comes
            // with 4/5 x 1/8, or one key in ten, and seven in ten have no modifier.
            const Qt::KeyboardModifiers mods = pick(5) == 0 ? Qt::AltModifier
                : pick(8) == 0                              ? Qt::ControlModifier
                                                            : Qt::NoModifier;
            // The key is logged in hexadecimal and the modifier in decimal: Tab reads 1000001 and
            // Alt reads 134217728.
            say(at
                + QStringLiteral("key %1 mods %2 to %3")
                      .arg(key, 0, 16)
                      .arg(int(mods))
                      .arg(describe(keyTarget(window))));
            QTest::keyClick(keyTarget(window), key, mods);
        } else if (action < 54) { // typed text
            // Beside letters and digits the alphabet has quotes, %, _, * and ?, which carry
            // meaning in SQL texts and patterns.
            static const QString alphabet
                = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz ABCDEFGHIJK.,-'\"/%*()_?");
            QString text;
            for (int i = pick(12) + 1; i > 0; --i)
                text += alphabet.at(pick(int(alphabet.size())));
            say(at + QStringLiteral("type \"%1\" to %2").arg(text, describe(keyTarget(window))));
            // The target is chosen once, so all 1 to 12 characters go to it even if a handler
            // moves the focus after the first.
            QTest::keyClicks(keyTarget(window), text);
        } else if (action < 70) { // wheel turns
            QWidget *target = pick(2) ? randomControl(window) : window->childAt(pointIn(window));
            if (!target)
                target = window;
            const QPoint local = pointIn(target);
            // Turns run from -3 to 3. One notch is 120 in Qt's unit, so 3 gives a delta of 360,
            // and 0 sends an event that turns nothing.
            const int steps = pick(7) - 3;
            const bool sideways = pick(4) == 0;
            const QPoint delta = sideways ? QPoint(steps * 120, 0) : QPoint(0, steps * 120);
            say(at
                + QStringLiteral("wheel %1%2 over %3")
                      .arg(steps)
                      .arg(sideways ? QStringLiteral(" sideways") : QString(), describe(target)));
            QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        } else if (action < 76) { // a drag
            const QPoint from = pointIn(window), to = pointIn(window);
            say(at
                + QStringLiteral("drag %1,%2 to %3,%4 over %5")
                      .arg(from.x())
                      .arg(from.y())
                      .arg(to.x())
                      .arg(to.y())
                      .arg(describe(window)));
            // The widget pressed keeps the mouse until the release.
            QPointer<QWidget> pressed = window->childAt(from) ? window->childAt(from) : window.data();
            // The press may already close or delete things. Both pointers are checked again before
            // the move and before the release, and the rest of the drag is dropped when either is
            // gone.
            QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(window, from));
            if (pressed && window)
                QTest::mouseMove(pressed, pressed->mapFrom(window, to));
            if (pressed && window)
                QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(window, to));
        } else if (action < 83) { // a resize
            const QList<QMdiSubWindow *> frames = m_main->mdiArea()->subWindowList();
            // With the main window in front, two resizes in three go to a random child window; any
            // other window is resized itself.
            QWidget *target = window != m_main.data() || frames.isEmpty() || pick(3) == 0
                ? window.data()
                : static_cast<QWidget *>(frames.at(pick(int(frames.size()))));
            // Sizes start at 1 x 1 to force layouts into too little room. The widget's own minimum
            // size still limits what resize() does.
            const QSize size(pick(1300) + 1, pick(950) + 1);
            say(at + QStringLiteral("resize %1 to %2x%3").arg(describe(target)).arg(size.width()).arg(size.height()));
            target->resize(size);
        } else if (action < 90) { // a close
            QWidget *target = window;
            // The main window is not closed here, since the run would lose its ground; one of its
            // child windows is closed instead. Without child windows the step ends, and the next
            // one is already queued.
            if (window == m_main.data()) {
                const QList<QMdiSubWindow *> frames = m_main->mdiArea()->subWindowList();
                if (frames.isEmpty())
                    return;
                target = frames.at(pick(int(frames.size())));
            }
            say(at + QStringLiteral("close ") + describe(target));
            target->close();
        } else if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) { // a command
            // Draws from 1 to kLastCommand, so it also reaches the four commands that run() leaves
            // out. While a modal window or a popup is open no command is sent, as its menu could
            // not be reached then.
            const auto command = static_cast<MainCommand>(pick(int(kLastCommand)) + 1);
            say(at + QStringLiteral("command %1").arg(int(command)));
            m_main->runCommand(command);
        }
    }

    // Closes one window per call and then queues itself again. A window that keeps refusing to
    // close leaves the child silent, and the parent then counts it as hung.
    void finish()
    {
        // Modal windows first: each returns from its own loop before the main window goes.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        // This has to be the last line printed: the parent fails the run if anything follows it. A
        // crash while the windows are deleted still shows in the exit status.
        say(QStringLiteral("done: %1 steps").arg(m_done));
        delete m_main; // closes the children and the connection
        qApp->quit();
    }

    // The generator stands before m_messages, which is built with a reference to it and destroyed
    // before it.
    QRandomGenerator m_random;
    int m_steps;
    int m_done = 0;
    RandomMessages m_messages;
    QPointer<MDIfrmMainMenu> m_main;
};

// Expects the folder, the seed and the number of steps in argv[2] to argv[4], in the order the
// test passes them; main() has checked that there are five arguments.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rostela::installIndonesianQtTexts(app);
    QApplication::setApplicationName(QStringLiteral("Rostela Management"));
    rostela::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    const quint32 seed = quint32(QByteArray(argv[3]).toULong());
    const int steps = QByteArray(argv[4]).toInt();
    // The course view shows the sample's generated term, as after a run.
    rostela::session().lastRun = rostela::Term {QStringLiteral("2004"), QStringLiteral("0")};
    // The documents are made and painted as the user would have them, but the
    // platform's file and print dialogs (not this program's windows) stay shut.
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // Only the file name of the proposal is kept, so each document lands in the test's temporary
    // folder whatever folder was proposed.
    rostela::OutputDialogs::setSaveName([folder](QWidget *, const QString &, const QString &proposed, const QString &) {
        return QDir(folder).filePath(QFileInfo(proposed).fileName());
    });
    rostela::OutputDialogs::setFolderName([folder](QWidget *, const QString &, const QString &) { return folder; });
    // The name ending in .pdf makes the printer write a PDF. Calling paint() runs the same
    // painting code a preview would, without a window that waits.
    rostela::OutputDialogs::setPreview([folder](QWidget *, QPrinter &printer, const std::function<void(QPrinter *)> &paint) {
        printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("preview.pdf")));
        paint(&printer);
    });
    Monkey monkey(seed, steps);
    return monkey.run();
}

// ---------------------------------------------------------------- the test

QByteArray runTool(const QStringList &args)
{
    // On failure the tool's error output is returned in place of "ok", so QCOMPARE shows it as the
    // actual value.
    QProcess p;
    p.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QByteArray("ok") : p.readAllStandardError();
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void randomInputOverEveryWindow();
};

void TestMonkey::randomInputOverEveryWindow()
{
    const quint32 seed = quint32(envNumber("ROSTELA_MONKEY_SEED", int(kDefaultSeed)));
    const int steps = envNumber("ROSTELA_MONKEY_STEPS", kDefaultSteps);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("rostela.mdb"));
    // The sample is made first, then the timetable of 2004 GANJIL is generated in it, the same
    // term that runChild() puts into lastRun.
    QCOMPARE(runTool({"sample", db}), QByteArray("ok"));
    QCOMPARE(runTool({"generate", db, "--year", "2004", "--semester", "GANJIL", "--first", "2004-09-04", "--last",
                 "2005-01-09"}),
        QByteArray("ok"));

    QProcess child;
    // Separate channels keep the event lines free of error output, which is searched for sanitizer
    // reports on its own.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--monkey-child"), dir.path(), QString::number(seed), QString::number(steps)});
    QVERIFY(child.waitForStarted());
    QStringList last;
    QByteArray pending;
    bool hung = false;
    QElapsedTimer quiet;
    quiet.start();
    while (child.state() != QProcess::NotRunning) {
        // Waits one second at most, so the check for a hang below also runs while the child is
        // silent.
        if (child.waitForReadyRead(1000) || child.bytesAvailable()) {
            pending += child.readAllStandardOutput();
            int nl;
            // Only complete lines are taken; the start of a line still being written stays in
            // pending until the rest arrives.
            while ((nl = pending.indexOf('\n')) >= 0) {
                last << QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                if (last.size() > 40)
                    last.removeFirst();
                quiet.restart();
            }
        }
        if (quiet.elapsed() > kStepBoundMs) {
            hung = true;
            child.kill();
            child.waitForFinished();
            break;
        }
    }
    child.waitForFinished();
    pending += child.readAllStandardOutput();
    // What is left may end without a line feed, such as a line cut short by a crash. It is kept
    // too, as the closest trace of the failure.
    for (const QByteArray &line : pending.split('\n'))
        if (!line.isEmpty())
            last << QString::fromUtf8(line);
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    // Checked apart from the exit code, because the undefined behaviour sanitizer reports "runtime
    // error:" and by default lets the program go on to a normal end.
    const bool sanitizer = err.contains(QLatin1String("Sanitizer")) || err.contains(QLatin1String("runtime error:"));
    const bool finished = !hung && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && !last.isEmpty() && last.last().startsWith(QLatin1String("done:"));
    if (!finished || sanitizer) {
        // The reasons are tested in this order because a hung child has been killed and so also
        // counts as crashed. The report holds the last 25 lines and the last 3000 characters of
        // error output.
        QString report = QStringLiteral(
            "random input failed with seed %1 (%2 steps): %3\nlast events:\n%4\nerror output (end):\n%5")
                             .arg(seed)
                             .arg(steps)
                             .arg(hung                                            ? QStringLiteral("a step hung")
                                     : child.exitStatus() != QProcess::NormalExit ? QStringLiteral("crashed")
                                     : sanitizer                                  ? QStringLiteral("sanitizer report")
                                                 : QStringLiteral("exit code %1").arg(child.exitCode()))
                             .arg(last.mid(qMax(0, int(last.size()) - 25)).join(QLatin1Char('\n')))
                             .arg(err.right(3000));
        QFAIL(qPrintable(report));
    }

    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    check.setDatabaseName(db);
    // The check opens the database read-only, so it judges the file as the child left it.
    check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QVERIFY(check.open());
    {
        // The query lives in its own block because it must be gone before the connection is closed
        // and removed.
        QSqlQuery q(check);
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    }
    check.close();
    // removeDatabase() expects no remaining handle to the connection, so the variable is emptied
    // first.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--monkey-child") == 0)
        return runChild(argc, argv);
    // The parent needs no widgets and gets by with a core application; only the child makes a
    // QApplication.
    QCoreApplication app(argc, argv);
    TestMonkey test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_monkey.moc"
