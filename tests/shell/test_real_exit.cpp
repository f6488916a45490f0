// Leaving the program with an unsaved form, driven with real keys: the program
// itself under Xvfb with a window manager, xdotool typing as a person would.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

struct Tools {
    QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    bool found() const { return !xvfb.isEmpty() && !openbox.isEmpty() && !xdotool.isEmpty(); }
};

QString lecturerName(const QString &path)
{
    QString name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT NAMA_DN FROM DOSEN WHERE KODE_DN = '1001'")) && q.next())
                name = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return name;
}

} // namespace

class TestRealExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exitWithAnUnsavedForm_data();
    void exitWithAnUnsavedForm();

private:
    // Runs xdotool with `args` on the test's display; false when it fails.
    bool xdo(const QStringList &args, int timeoutMs = 10000);
    // Waits until a window titled exactly `title` is shown.
    bool waitFor(const QString &title) { return xdo({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}); }
    // The shown windows titled exactly `title`.
    QStringList windows(const QString &title);
    // Waits for a window titled `title` that is not one of `before` (a box of the same title may
    // still be closing), as long as a loaded machine takes rather than for a fixed pause.
    bool waitForNew(const QString &title, const QStringList &before);
    bool keys(const QString &sequence);

    Tools m_tools;
    QProcess m_xvfb;
    QProcess m_openbox;
    QString m_display;
};

void TestRealExit::initTestCase()
{
    if (!m_tools.found())
        QSKIP("Xvfb, openbox and xdotool are needed for real input");
    // Xvfb chooses a free display and tells its number.
    m_xvfb.start(m_tools.xvfb, {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
    QVERIFY(m_xvfb.waitForStarted());
    QElapsedTimer t;
    t.start();
    while (!m_xvfb.canReadLine() && t.elapsed() < 20000)
        m_xvfb.waitForReadyRead(500);
    m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine()).trimmed();
    QVERIFY2(m_display.size() > 1, "Xvfb gave no display");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_openbox.setProcessEnvironment(env);
    m_openbox.start(m_tools.openbox, {});
    QVERIFY(m_openbox.waitForStarted());
    QThread::msleep(500);
}

void TestRealExit::cleanupTestCase()
{
    for (QProcess *p : {&m_openbox, &m_xvfb}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }
}

bool TestRealExit::xdo(const QStringList &args, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(m_tools.xdotool, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitCode() == 0;
}

QStringList TestRealExit::windows(const QString &title)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(m_tools.xdotool, {"search", "--onlyvisible", "--name", "^" + title + "$"});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestRealExit::waitForNew(const QString &title, const QStringList &before)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        for (const QString &id : windows(title)) {
            if (!before.contains(id)) {
                // Let the window manager hand it the focus before keys go to it.
                QThread::msleep(300);
                return true;
            }
        }
        QThread::msleep(100);
    }
    return false;
}

bool TestRealExit::keys(const QString &sequence)
{
    // Words are keys ("alt+k", "Return"); a word in quotes is typed.
    for (const QString &word : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool typed = word.startsWith(QLatin1Char('"'));
        const QString text = typed ? QString(word).remove(QLatin1Char('"')).replace(QLatin1Char('_'), QLatin1Char(' ')) : word;
        if (!xdo(typed ? QStringList {"type", "--delay", "30", text} : QStringList {"key", text}))
            return false;
        QThread::msleep(250);
    }
    return true;
}

void TestRealExit::exitWithAnUnsavedForm_data()
{
    QTest::addColumn<QString>("leave");   // the keys that leave, after the name was changed
    QTest::addColumn<QStringList>("boxes"); // the titles of the boxes, in order, each answered by the key after it
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("stored");
    const QString changed = QStringLiteral("Dr. Ir. Hendra Wibisana, M.Sc. Jr");
    const QString kept = QStringLiteral("Dr. Ir. Hendra Wibisana, M.Sc.");
    QTest::newRow("Alt+K, Batal keeps the program and the typing")
        << "alt+k" << QStringList {"Data Dosen"} << QStringList {"Escape"} << false << kept;
    QTest::newRow("Alt+K, Ya saves, then Ya ends")
        << "alt+k" << QStringList {"Data Dosen", "Simpan", "Keluar"} << QStringList {"alt+y", "Return", "alt+y"} << true
        << changed;
    QTest::newRow("Jadwal, Keluar, Tidak drops, then Ya ends")
        << "alt+j k" << QStringList {"Data Dosen", "Keluar"} << QStringList {"alt+t", "alt+y"} << true << kept;
    QTest::newRow("the window manager's close, Ya saves")
        << "alt+F4" << QStringList {"Data Dosen", "Simpan"} << QStringList {"alt+y", "Return"} << true << changed;
}

void TestRealExit::exitWithAnUnsavedForm()
{
    QFETCH(QString, leave);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, answers);
    QFETCH(bool, ends);
    QFETCH(QString, stored);

    // The program beside its own sample database, as an office has it.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("rostela"));
    QVERIFY(QFile::copy(QStringLiteral(ROSTELA_PROGRAM), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(QStringLiteral(ROSTELA_PROGRAM))));
    QProcess tool;
    tool.start(QStringLiteral(ROSTELA_DB_TOOL), {"sample", dir.filePath(QStringLiteral("rostela.mdb"))});
    QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
    const QString database = dir.filePath(QStringLiteral("rostela.mdb"));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(env);
    app.start(program, {});
    QVERIFY(app.waitForStarted());
    QVERIFY(waitFor(QStringLiteral("Rostela Management")));
    QThread::msleep(800);

    // Data, Dosen; Tab to "Edit" and press it; the name gets two more letters.
    // The form opens inside the main window, so there is no window of its own to wait for.
    QVERIFY(keys(QStringLiteral("alt+d o")));
    QThread::msleep(1500);
    QVERIFY(keys(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab Tab space Tab End \"_Jr\"")));
    QStringList before = windows(boxes.at(0));
    QVERIFY(keys(leave));
    for (int i = 0; i < boxes.size(); ++i) {
        QVERIFY2(waitForNew(boxes.at(i), before), qPrintable(boxes.at(i)));
        before = i + 1 < boxes.size() ? windows(boxes.at(i + 1)) : QStringList {};
        QVERIFY(keys(answers.at(i)));
    }
    const bool ended = app.waitForFinished(ends ? 10000 : 1500);
    QCOMPARE(ended, ends);
    if (!ended) {
        // Still there with the typing: Batal in the form, then leave for good.
        QVERIFY(keys(QStringLiteral("alt+k")));
        QVERIFY(waitForNew(QStringLiteral("Data Dosen"), {}));
        QVERIFY(keys(QStringLiteral("alt+t")));
        QVERIFY(waitForNew(QStringLiteral("Keluar"), {}));
        QVERIFY(keys(QStringLiteral("alt+y")));
        QVERIFY(app.waitForFinished(10000));
    }
    QCOMPARE(lecturerName(database), stored);
}

QTEST_GUILESS_MAIN(TestRealExit)
#include "test_real_exit.moc"
