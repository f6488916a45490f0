// rostela-db repair, changes and the calendar update, run as separate processes
// on the database, the update applied over the old calendar by a calendar library.
#include "data/database.h"
#include "edit_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

Run runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run runTool(const QStringList &args)
{
    return runProgram(QStringLiteral(ROSTELA_DB_TOOL), args);
}

// The events a calendar holds after `update` is applied over `old` ("-": none).
QStringList applied(const QString &old, const QString &update)
{
    // Debian's own Python, which holds the python3-icalendar package.
    const Run run = runProgram(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(ROSTELA_TEST_DIR "/apply_calendar_update.py"), old, update});
    if (run.exitCode != 0)
        qWarning() << run.err;
    return run.exitCode == 0 ? run.out : QStringList {QStringLiteral("failed: ") + run.err};
}

QStringList icsFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
}

} // namespace

class TestRepairCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dryRunThenStore();
    void refusedWithReason();
    void calendarUpdateApplies_data();
    void calendarUpdateApplies();
    void changeListPdfOnePagePerLecturer();
    void roomChangeReachesTheLecturer();

private:
    // The tool opens the database itself: the test holds it open only for a moment.
    QStringList rows() const
    {
        m_db->open();
        const QStringList out = m_db->rows(QString::fromLatin1(kRows));
        rostela::closeDatabase();
        return out;
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        m_db->open();
        m_db->exec(sql, values);
        rostela::closeDatabase();
    }
    std::unique_ptr<TempDatabase> m_db;
};

void TestRepairCommand::init()
{
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    rostela::closeDatabase();
}

void TestRepairCommand::cleanup()
{
    m_db.reset();
}

void TestRepairCommand::dryRunThenStore()
{
    exec(QStringLiteral("INSERT INTO JADUAL_DN VALUES ('1', '2004', '0', '2004-03-13', '0')"));
    const QStringList before = rows();
    const QStringList term {"--year", "2004", "--semester", "GANJIL"};
    const Run dry = runTool(QStringList {"repair", m_db->target()} + term + QStringList {"--dry-run"});
    QCOMPARE(dry.exitCode, 0);
    // Grouped by lecturer: Ani's heading, then her two meetings of 13 March.
    QCOMPARE(dry.out.value(0), QStringLiteral("Ani"));
    QVERIFY2(dry.out.value(1).startsWith(QStringLiteral("  Aljabar pertemuan 2: Sabtu 13 Mar 2004 sesi 4-5 → ")),
        qPrintable(dry.out.join('\n')));
    QVERIFY(dry.out.value(2).startsWith(QStringLiteral("  Basis Data pertemuan 3: Sabtu 13 Mar 2004 sesi 6-7 → ")));
    QVERIFY(dry.out.contains(QStringLiteral("Tidak disimpan (--dry-run).")));
    QCOMPARE(rows(), before);
    QCOMPARE(runTool(QStringList {"check", m_db->target()} + term).exitCode, 1);

    const Run stored = runTool(QStringList {"repair", m_db->target()} + term);
    QCOMPARE(stored.exitCode, 0);
    QCOMPARE(stored.out.mid(0, 3), dry.out.mid(0, 3)); // what was shown is what is stored
    QVERIFY(stored.out.contains(QStringLiteral("Perbaikan disimpan.")));
    QVERIFY(rows() != before);
    QCOMPARE(runTool(QStringList {"check", m_db->target()} + term).exitCode, 0);
    // Nothing left to repair.
    const Run again = runTool(QStringList {"repair", m_db->target()} + term);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out, QStringList {QString::fromUtf8("Jadwal tidak perlu diperbaiki: pemeriksaan tidak menemukan apa pun.")});
}

void TestRepairCommand::refusedWithReason()
{
    for (QDate d(2004, 3, 6); d <= QDate(2004, 6, 26); d = d.addDays(1)) {
        if (d.dayOfWeek() >= Qt::Saturday)
            exec(QStringLiteral("INSERT INTO JADUAL_DN VALUES ('2', '2004', '0', ?, '0')"),
                {d.toString(Qt::ISODate)});
    }
    const QStringList before = rows();
    const Run run = runTool({"repair", m_db->target()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Struktur Data (Budi, semester 3)")), qPrintable(run.err));
    QCOMPARE(rows(), before);
}

void TestRepairCommand::calendarUpdateApplies_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("updated"); // the lecturers' files in the update
    QTest::newRow("holiday") << QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')")
                             << QStringList {"1-Ani.ics"};
    // Struktur Data loses its credit units: Budi's four meetings are cancelled.
    QTest::newRow("meetings taken away") << QStringLiteral("UPDATE MATA_KULIAH SET SKS_MK = '0' WHERE KODE_MK = '103'")
                                         << QStringList {"2-Budi.ics"};
    // Aljabar goes to Budi: Ani's calendar loses it, Budi's gains it.
    QTest::newRow("replaced lecturer") << QStringLiteral("UPDATE DITAWAR_MK SET KODE_DN = '2' WHERE KODE_TAWAR = '%1'").arg(kA)
                                       << QStringList {"1-Ani.ics", "2-Budi.ics"};
    // The offer row is gone, and with it who taught it; the version still knows.
    QTest::newRow("offer deleted") << QStringLiteral("DELETE FROM DITAWAR_MK WHERE KODE_TAWAR = '%1'").arg(kC)
                                   << QStringList {"2-Budi.ics"};
}

void TestRepairCommand::calendarUpdateApplies()
{
    QFETCH(QString, change);
    QFETCH(QStringList, updated);
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("sent")), update = dir.filePath(QStringLiteral("update")),
                  fresh = dir.filePath(QStringLiteral("fresh"));
    QCOMPARE(runTool({"publish", m_db->target(), "--note", "dikirim ke dosen"}).exitCode, 0);
    QCOMPARE(runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--output", sent}).exitCode, 0);
    exec(change);
    const Run repair = runTool({"repair", m_db->target()});
    QVERIFY2(repair.exitCode == 0, qPrintable(repair.err));
    // Under its lecturer's name, by the course's name: also a deleted offer, as it was sent.
    for (const QString &line : repair.out)
        QVERIFY2(line != QStringLiteral("-") && !line.startsWith(QStringLiteral("  10")), qPrintable(repair.out.join('\n')));

    const Run since = runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--since", "1",
        "--output", update});
    QVERIFY2(since.exitCode == 0, qPrintable(since.err));
    QCOMPARE(icsFiles(update), updated);
    QCOMPARE(runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--output", fresh}).exitCode,
        0);
    for (const QString &file : icsFiles(sent)) {
        const QString old = sent + QLatin1Char('/') + file;
        const QStringList expected = QFileInfo::exists(fresh + QLatin1Char('/') + file)
            ? applied(QStringLiteral("-"), fresh + QLatin1Char('/') + file)
            : QStringList();
        const QStringList now = updated.contains(file) ? applied(old, update + QLatin1Char('/') + file)
                                                       : applied(QStringLiteral("-"), old);
        // The lecturer's calendar holds exactly the meetings as they are now: none twice, none left over.
        QCOMPARE(now, expected);
        if (updated.contains(file))
            QVERIFY(now != applied(QStringLiteral("-"), old));
    }

    // The change list tells the same lecturers, each course by its name (also a deleted offer's,
    // and the one a replaced lecturer no longer teaches).
    const Run changes = runTool({"changes", m_db->target(), "--since", "1"});
    QCOMPARE(changes.exitCode, 0);
    QVERIFY(changes.out.size() > 1);
    QSet<QString> told, toldAgain;
    for (const QString &file : updated)
        told.insert(file.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0));
    for (const QString &line : changes.out.mid(1)) {
        toldAgain.insert(line.section(QLatin1Char('\t'), 0, 0));
        QVERIFY2(!line.section(QLatin1Char('\t'), 1, 1).startsWith(QStringLiteral("10")), qPrintable(line));
    }
    QCOMPARE(toldAgain, told);
}

void TestRepairCommand::changeListPdfOnePagePerLecturer()
{
    QCOMPARE(runTool({"publish", m_db->target(), "--note", "dikirim ke dosen"}).exitCode, 0);
    // A holiday on Ani's Saturday 20 March, and Budi off on Sunday 28 March.
    exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    exec(QStringLiteral("INSERT INTO JADUAL_DN VALUES ('2', '2004', '0', '2004-03-28', '0')"));
    QCOMPARE(runTool({"repair", m_db->target()}).exitCode, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("perubahan.pdf"));
    const Run run = runTool({"changes", m_db->target(), "--since", "1", "--format", "pdf", "--output", pdf});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const Run info = runProgram(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.out.filter(QRegularExpression(QStringLiteral("^Pages: +2$"))).size() == 1);
    auto page = [&](int n) {
        return runProgram(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n), pdf,
                QStringLiteral("-")})
            .out.join(QLatin1Char(' '));
    };
    const QString ani = page(1), budi = page(2);
    QVERIFY2(ani.contains(QStringLiteral("Ani")) && ani.contains(QStringLiteral("Sabtu, 20 Maret 2004")), qPrintable(ani));
    QVERIFY(ani.contains(QStringLiteral("Aljabar")) && ani.contains(QStringLiteral("Basis Data")));
    QVERIFY2(budi.contains(QStringLiteral("Budi")) && budi.contains(QStringLiteral("Minggu, 28 Maret 2004")),
        qPrintable(budi));
    QVERIFY(!budi.contains(QStringLiteral("Aljabar")));
}

void TestRepairCommand::roomChangeReachesTheLecturer()
{
    // Each course in a room of its own when the timetable was sent.
    for (const char *room : {"R1", "R2", "R3", "R4"})
        exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, KAPASITAS) VALUES (?, 999)"), {QString::fromLatin1(room)});
    exec(QStringLiteral("INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG) SELECT KODE_TAWAR, "
                        "TANGGAL, SESSION_KE, CASE KODE_TAWAR WHEN ? THEN 'R1' WHEN ? THEN 'R2' WHEN ? THEN 'R3' "
                        "ELSE 'R4' END FROM JADUAL_MK"),
        {kA, kB, kC});
    QCOMPARE(runTool({"check", m_db->target()}).exitCode, 0);
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("sent")), update = dir.filePath(QStringLiteral("update")),
                  fresh = dir.filePath(QStringLiteral("fresh"));
    QCOMPARE(runTool({"publish", m_db->target(), "--note", "dikirim ke dosen"}).exitCode, 0);
    QCOMPARE(runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--output", sent}).exitCode, 0);

    // Aljabar's room is closed on its third meeting's date: the meeting stays, in another room.
    exec(QStringLiteral("INSERT INTO RUANG_OFF VALUES ('R1', '2004-03-20')"));
    const QStringList timesBefore = rows();
    const Run repair = runTool({"repair", m_db->target()});
    QVERIFY2(repair.exitCode == 0, qPrintable(repair.err));
    QCOMPARE(rows(), timesBefore);

    const Run changes = runTool({"changes", m_db->target(), "--since", "1"});
    QCOMPARE(changes.exitCode, 0);
    QCOMPARE(changes.out.size(), 2);
    const QStringList line = changes.out.at(1).split(QLatin1Char('\t'));
    QCOMPARE(line.mid(0, 4), (QStringList {"Ani", "Aljabar", "3", "2004-03-20 4-5 R1"}));
    QVERIFY2(line.value(4).startsWith(QStringLiteral("2004-03-20 4-5 R")) && line.value(4) != line.value(3),
        qPrintable(changes.out.at(1)));
    QCOMPARE(line.value(5), QStringLiteral("ruang"));

    // Her calendar program moves the meeting to the new room: the update outranks what she holds.
    const Run since = runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--since", "1",
        "--output", update});
    QVERIFY2(since.exitCode == 0, qPrintable(since.err));
    QCOMPARE(icsFiles(update), QStringList {"1-Ani.ics"});
    QCOMPARE(runTool({"export", m_db->target(), "--view", "teaching", "--format", "ics", "--output", fresh}).exitCode,
        0);
    const QString file = QStringLiteral("/1-Ani.ics");
    const QStringList now = applied(sent + file, update + file);
    QCOMPARE(now, applied(QStringLiteral("-"), fresh + file));
    QVERIFY(now != applied(QStringLiteral("-"), sent + file));
}

QTEST_GUILESS_MAIN(TestRepairCommand)
#include "test_repair_command.moc"
