// rostela-db move, pin, unpin, publish, versions and restore, run as a separate
// process on the database.
#include "data/database.h"
#include "edit_fixture.h"

#include <QProcess>
#include <QTest>

namespace {

// The result of one tool run. The exit code stays -1 unless the process ended normally, which
// keeps a crash apart from the codes 0 to 3 that the tests expect.
struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Blocks until the tool has ended, so the caller can read the database right afterwards.
Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    // After two minutes the process is killed and waited for again, so that it is gone before its
    // output is read. A killed process does not count as a normal exit and gives -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Skipping empty parts drops the piece after the last newline, so the size of `out` is the
    // number of lines and no output gives an empty list.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// Each check goes through the tool and then looks at the stored rows. The test closes its own
// connection before the next tool run and opens it again to read.
class TestEditCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void move_data();
    void move();
    void pinThenMoveRefused();
    void publishListRestore();
    void generateKeepsPinsUnlessTold();

private:
    std::unique_ptr<TempDatabase> m_db;
};

// Qt Test calls this before each test function and each data row, so a move made by one row is not
// there for the next.
void TestEditCommand::init()
{
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    // The tool opens the database itself.
    rostela::closeDatabase();
}

void TestEditCommand::cleanup()
{
    m_db.reset();
}

// One row per case: the arguments after the database, the exit code, the error text, and Aljabar's
// rows as date, session and number.
void TestEditCommand::move_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("aljabar"); // Aljabar's rows afterwards
    // Refused moves and wrong arguments must both leave exactly these rows.
    const QStringList stored {"2004-03-06|4|1", "2004-03-06|5|1", "2004-03-13|4|2", "2004-03-13|5|2", "2004-03-20|4|3",
        "2004-03-20|5|3", "2004-03-27|4|4", "2004-03-27|5|4"};
    auto move = [](const char *meeting, const char *date, const char *session) {
        return QStringList {"--offer", "10120040", "--meeting", meeting, "--date", date, "--session", session};
    };
    // Numbers follow the dates. Meeting 1 goes to 17 April and becomes the last, so 13 March turns
    // from 2 into 1, 20 March from 3 into 2, 27 March from 4 into 3, and the moved one is 4.
    QTest::newRow("allowed, renumbered") << move("1", "2004-04-17", "6") << 0 << QString()
                                         << QStringList {"2004-03-13|4|1", "2004-03-13|5|1", "2004-03-20|4|2",
                                                "2004-03-20|5|2", "2004-03-27|4|3", "2004-03-27|5|3", "2004-04-17|6|4",
                                                "2004-04-17|7|4"};
    QTest::newRow("holiday") << move("2", "2004-03-14", "3") << 1 << "rostela-db move: Hari libur.\n" << stored;
    // Aljabar and Basis Data are both Ani's, and Basis Data sits in sessions 1-2 on 7 March.
    QTest::newRow("lecturer busy") << move("2", "2004-03-07", "1") << 1
                                   << "rostela-db move: Dosen yang sama mengajar Basis Data pada sesi 1-2.\n"
                                   << stored;
    QTest::newRow("no such meeting") << move("9", "2004-04-17", "6") << 1
                                     << "rostela-db move: pertemuan 9 dari 10120040 tidak ada di jadwal\n"
                                     << stored;
    // Exit code 2 stands for wrong arguments. The error column stays empty because move() looks
    // for the usage line instead of comparing the text.
    QTest::newRow("date not a date") << move("1", "17-04-2004", "6") << 2 << QString() << stored;
    QTest::newRow("session missing") << QStringList {"--offer", "10120040", "--meeting", "1", "--date", "2004-04-17"}
                                     << 2 << QString() << stored;
}

// Runs the tool once for the data row, checks its answer, then compares the stored rows even when
// the move was refused.
void TestEditCommand::move()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QStringList, aljabar);
    const Run run = runTool(QStringList {"move", m_db->target()} + args);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 2)
        QCOMPARE(run.err, err);
    else
        QVERIFY(run.err.contains(QLatin1String("usage: rostela-db move")));
    // The tool reports the number the meeting had before the move, 1, although it is stored as 4
    // afterwards.
    if (exitCode == 0)
        QVERIFY(run.out.first().startsWith(
            QLatin1String("Dipindahkan: 10120040 pertemuan 1: 2004-03-06 sesi 4-5 -> 2004-04-17 sesi 6-7")));
    m_db->open();
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' "
                        "ORDER BY TANGGAL, SESSION_KE"),
        aljabar);
}

// Pins and unpins through the tool: one meeting, then the whole course, then one that is no longer
// pinned.
void TestEditCommand::pinThenMoveRefused()
{
    Run run = runTool({"pin", m_db->target(), "--offer", "10120040", "--meeting", "2"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringList {"Dikunci: 10120040 pertemuan 2: 2004-03-13 sesi 4-5"});
    // The same place, 17 April in session 6, is accepted in the move test, so here only the pin
    // can be the reason for the refusal.
    run = runTool(
        {"move", m_db->target(), "--offer", "10120040", "--meeting", "2", "--date", "2004-04-17", "--session", "6"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("rostela-db move: Pertemuan ini dikunci.\n"));
    // The whole course, then loose again.
    QCOMPARE(runTool({"pin", m_db->target(), "--offer", "10120040"}).exitCode, 0);
    m_db->open();
    // Four pins and not five: meeting 2 was pinned already and must not be stored twice.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM JADUAL_KUNCI").toInt(), 4);
    rostela::closeDatabase();
    run = runTool({"unpin", m_db->target(), "--offer", "10120040"});
    QCOMPARE(run.exitCode, 0);
    // The tool prints one line for each meeting it sets loose.
    QCOMPARE(run.out.size(), 4);
    run = runTool({"unpin", m_db->target(), "--offer", "10120040", "--meeting", "1"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("rostela-db unpin: Pertemuan ini tidak dikunci.\n"));
    m_db->open();
    QCOMPARE(m_db->rows(kPins), QStringList());
}

// Publishes twice with a move in between, then restores the first version, so the restored rows
// must differ from those just before.
void TestEditCommand::publishListRestore()
{
    QCOMPARE(runTool({"versions", m_db->target()}).out, QStringList());
    Run run = runTool({"publish", m_db->target(), "--note", "dikirim ke dosen"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.value(0).startsWith(QStringLiteral("2004 GANJIL\tVersi 1 \u2014 dikirim ke dosen ")),
        qPrintable(run.out.value(0)));
    // The last field is the number of rows, 12 meetings of two sessions each. The other term's
    // meeting is not counted.
    QVERIFY(run.out.value(0).endsWith(QLatin1String("\t24")));
    QCOMPARE(runTool({"move", m_db->target(), "--offer", "10120040", "--meeting", "1", "--date", "2004-04-17",
                         "--session", "6"})
                 .exitCode,
        0);
    // The year and semester are given here, while the first publish left them out and still took
    // 2004 GANJIL.
    run = runTool({"publish", m_db->target(), "--year", "2004", "--semester", "GANJIL", "--note", "sesudah pindah"});
    QCOMPARE(run.exitCode, 0);
    run = runTool({"versions", m_db->target()});
    QCOMPARE(run.out.size(), 2);
    // The list runs from version 1 upwards, so the second note stands on the second line.
    QVERIFY(run.out.at(0).startsWith(QLatin1String("2004\tGANJIL\t1\t")));
    QVERIFY(run.out.at(1).endsWith(QLatin1String("\t24\tsesudah pindah")));

    run = runTool({"restore", m_db->target(), "--version", "1"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringList {"2004 GANJIL\tPulihkan versi 1\t24"});
    m_db->open();
    // The session filter picks the first row of each pair. The move had put one meeting in
    // sessions 6-7, so four rows at session 4 show that it is back.
    QCOMPARE(m_db->rows("SELECT TANGGAL, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND "
                        "SESSION_KE = '4' ORDER BY TANGGAL"),
        (QStringList {"2004-03-06|1", "2004-03-13|2", "2004-03-20|3", "2004-03-27|4"}));
    rostela::closeDatabase();
    // An unknown version is refused with 1, while the publish without a note below counts as wrong
    // arguments and gives 2.
    run = runTool({"restore", m_db->target(), "--version", "7"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("rostela-db restore: Versi 7 tidak ada untuk 2004 GANJIL.\n"));
    QCOMPARE(runTool({"publish", m_db->target()}).exitCode, 2);
}

// A new run must stop while the term holds a pinned meeting, unless it is told to replace pins.
void TestEditCommand::generateKeepsPinsUnlessTold()
{
    QCOMPARE(runTool({"pin", m_db->target(), "--offer", "10120040", "--meeting", "2"}).exitCode, 0);
    // Both runs use the same arguments, so only the added option can make the second one go
    // through.
    const QStringList generate {"generate", m_db->target(), "--year", "2004", "--semester", "GANJIL", "--first",
        "2004-03-06", "--last", "2004-06-26"};
    m_db->open();
    const QStringList before = m_db->rows("SELECT KODE_TAWAR, TANGGAL, SESSION_KE FROM JADUAL_MK ORDER BY 1, 2, 3");
    const QStringList pins = m_db->rows(kPins);
    rostela::closeDatabase();

    Run run = runTool(generate);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Jadwal 2004 GANJIL memiliki 1 pertemuan yang dikunci.")),
        qPrintable(run.err));
    m_db->open();
    QCOMPARE(m_db->rows("SELECT KODE_TAWAR, TANGGAL, SESSION_KE FROM JADUAL_MK ORDER BY 1, 2, 3"), before);
    QCOMPARE(m_db->rows(kPins), pins);
    rostela::closeDatabase();

    run = runTool(generate + QStringList {"--replace-pinned", "yes"});
    // Either 0 or 3 is accepted here; the check that matters is that the pins are gone.
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.err));
    m_db->open();
    QCOMPARE(m_db->rows(kPins), QStringList());
}

QTEST_GUILESS_MAIN(TestEditCommand)
#include "test_edit_command.moc"
