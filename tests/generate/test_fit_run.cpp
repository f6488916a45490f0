// The fitting method as a run on a database: what it stores, and that a run that
// does not fit leaves the stored timetable as it was.
#include "data/date_text.h"
#include "data/session.h"
#include "fit_verifier.h"
#include "generate/fit_run.h"
#include "plausible_programme.h"
#include "random_programme.h"
#include "temp_database.h"

#include <QTest>

using namespace rostela;

namespace {

const char *const kStored = "SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK ORDER BY rowid";

QStringList asStored(const QList<JadualRow> &rows)
{
    QStringList out;
    for (const JadualRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4").arg(r.kodeTawar, dateToText(r.tanggal)).arg(r.session).arg(r.pertemuan);
    return out;
}

// Semester 1 of 2004 GANJIL: two courses of Ani, one of Budi.
void addTerm(const TempDatabase &db)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("4"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("Ekonomi"), QStringLiteral("3"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '5', 1)"));
}

const RunRequest kRequest {QStringLiteral(" 2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 20)};

} // namespace

class TestFitRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fitsWhereTheSequentialMethodSpills();
    void realisticProgrammesFitOrAreExplained();
    void notFittedKeepsTheTimetable_data();
    void notFittedKeepsTheTimetable();
    void partialTimetableStoredOnRequest();
    void fitsATermShorterThanThePlacementNeeds();
    void fitsWithRooms_data();
    void fitsWithRooms();
    void roomsTooFewOrTooSmallAreTheReason_data();
    void roomsTooFewOrTooSmallAreTheReason();
    void roomsChosenWithTheSlots();
};

void TestFitRun::init()
{
    resetSession();
}

// A plausible term on which the sequential method stores meetings after the last day:
// the fitting method stores every meeting inside it, as pairs of rows, replacing the old timetable.
void TestFitRun::fitsWhereTheSequentialMethodSpills()
{
    TempDatabase db;
    const PlausibleProgramme p = plausibleProgramme(3);
    writeProgramme(db.db(), p);
    const RunResult parts = runGeneration(db.db(), runRequestOf(p));
    QVERIFY(parts.done);
    QVERIFY(
        db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > ?"), {dateToText(p.lastDay)}).toInt()
        > 0);

    const FitRunResult fit = runFitGeneration(db.db(), runRequestOf(p));
    QVERIFY2(fit.run.done, qPrintable(fit.run.refusal));
    QCOMPARE(fit.run.messages, QStringList());
    QCOMPARE(db.rows(QLatin1String(kStored)), asStored(fit.run.rows));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > ?"), {dateToText(p.lastDay)}).toInt(),
        0);
    QCOMPARE(fit.courses.size(), p.courses.size());
    QCOMPARE(fitProblems(fit.courses, p.firstDay, p.lastDay, p.holidays, fit.run.rows), QStringList());
    // The check every run gets, on what was stored, and the run's own row.
    QCOMPARE(fit.run.findings.size(), 0);
    QCOMPARE(checkTimetable(loadCheckInput(db.db(), p.year, p.semesterDigit)).size(), 0);
    const QString runRow
        = QStringList {p.year, p.semesterDigit, dateToText(p.firstDay), dateToText(p.lastDay)}.join(QLatin1Char('|'));
    QCOMPARE(db.rows(QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH FROM PROSES_JADUAL")),
        QStringList {runRow});
    QVERIFY(fit.run.term);
    QCOMPARE(fit.run.term->year, p.year);
    QCOMPARE(fit.run.term->semester, p.semesterDigit);
}

// The sequential method's realistic programmes, made by another hand: each term either
// fits with nothing for the check to find, or is refused by a count it names, never
// left to the solver's time limit.
void TestFitRun::realisticProgrammesFitOrAreExplained()
{
    TempDatabase db;
    int fitted = 0;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const RunRequest request = writeRealisticProgramme(db.db(), seed);
        const FitRunResult r = runFitGeneration(db.db(), request);
        const QString context = QStringLiteral("seed %1: %2").arg(seed).arg(r.run.refusal);
        if (r.run.done) {
            ++fitted;
            QVERIFY2(r.run.findings.isEmpty(), qPrintable(context + findingsSummary(r.run.findings)));
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > ?"),
                           {dateToText(request.lastDay)})
                         .toInt(),
                0);
            continue;
        }
        QVERIFY2(r.fit.status == FitStatus::Refused && !r.fit.shortfalls.isEmpty(), qPrintable(context));
        for (const FitShortfall &s : r.fit.shortfalls) {
            QVERIFY2(s.needed > s.available, qPrintable(context));
            QVERIFY2(r.run.refusal.contains(s.text()), qPrintable(context));
        }
    }
    QVERIFY(fitted > 0);
}

void TestFitRun::notFittedKeepsTheTimetable_data()
{
    QTest::addColumn<QString>("extra"); // SQL run on the fixture
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("reason"); // the line of the refusal that says why

    const QDate last = kRequest.lastDay;
    QTest::newRow("last day before the first") << QString() << QDate(2004, 3, 5) << 10000 << false
                                               << QStringLiteral("Akhir perkuliahan harus sesudah awal perkuliahan.");
    QTest::newRow("too short for its own bounds")
        << QString() << QDate(2004, 3, 28) << 10000 << false
        << QStringLiteral("Semester 1 perlu 24 pertemuan, tetapi dalam masa kuliah hanya ada 20 pasang sesi: "
                          "kurang 4 pertemuan.");
    QTest::newRow("a counting bound")
        << QStringLiteral("UPDATE MATA_KULIAH SET SKS_MK = '9', SEMESTER_MK = '1'") << last << 10000 << false
        << QStringLiteral("Semester 1 perlu 108 pertemuan, tetapi dalam masa kuliah hanya ada 80 pasang sesi: "
                          "kurang 28 pertemuan.");
    QTest::newRow("out of time") << QString() << last << 0 << false
                                 << QStringLiteral("Dalam batas waktu 0 detik belum ditemukan jadwal yang memuat semua "
                                                   "36 pertemuan, dan belum terbukti bahwa jadwal itu tidak ada.");
    QTest::newRow("cancelled") << QString() << last << 10000 << true << QStringLiteral("Proses dibatalkan.");
    QTest::newRow("an offer code that stands for two offers")
        << QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES "
                          "('10220040', '2004', '1', '102', '2', 10)")
        << last << 10000 << false
        << QStringLiteral("Kode tawar 10220040 dipakai oleh lebih dari satu mata kuliah ditawarkan, sehingga "
                          "pertemuannya tidak dapat dibedakan.");
}

// Whatever stops it, the run stores nothing and names no term: the old timetable stays.
void TestFitRun::notFittedKeepsTheTimetable()
{
    QFETCH(QString, extra);
    QFETCH(QDate, last);
    QFETCH(int, timeLimitMs);
    QFETCH(bool, cancel);
    QFETCH(QString, reason);
    TempDatabase db;
    addTerm(db);
    if (!extra.isEmpty())
        db.exec(extra);
    const QStringList old = db.rows(QLatin1String(kStored));

    std::atomic_bool cancelled {cancel};
    FitOptions options;
    options.timeLimitMs = timeLimitMs;
    options.cancel = &cancelled;
    RunRequest request = kRequest;
    request.lastDay = last;
    const FitRunResult r = runFitGeneration(db.db(), request, options);
    QVERIFY(!r.run.done);
    QVERIFY2(r.run.refusal.split(QLatin1Char('\n')).contains(reason), qPrintable(r.run.refusal));
    QCOMPARE(r.run.messages, QStringList {r.run.refusal});
    if (!r.run.refusal.startsWith(QString::fromUtf8(kMsgTermTooShort)))
        QVERIFY(r.run.refusal.endsWith(QStringLiteral("\nJadwal yang tersimpan tidak diubah.")));
    QCOMPARE(db.rows(QLatin1String(kStored)), old);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM PROSES_JADUAL")).toInt(), 0);
    QVERIFY(!r.run.term);
}

// A run out of time keeps its deepest timetable in memory; stored on request, it holds the
// meetings placed and the check names the courses that miss some.
void TestFitRun::partialTimetableStoredOnRequest()
{
    TempDatabase db;
    addTerm(db);
    const FitPlan plan = prepareFitRun(db.db(), kRequest);
    QVERIFY(plan.ready);
    FitResult fit = fitTimetable(plan.request);
    QCOMPARE(fit.status, FitStatus::Fitted);
    // As a search would leave it: Basis Data not placed at all, Ekonomi's last meeting missing.
    fit.status = FitStatus::TimedOut;
    for (const JadualRow &r : fit.rows)
        if (r.kodeTawar != QLatin1String("10220040") && !(r.kodeTawar == QLatin1String("10320040") && r.pertemuan == 12))
            fit.partialRows << r;
    fit.rows.clear();
    QCOMPARE(finishFitRun(db.db(), plan, fit).done, false);

    const RunResult stored = storePartialFit(db.db(), plan, fit);
    QVERIFY(stored.done);
    // The other term's meeting stays as it was.
    QCOMPARE(db.rows(QLatin1String(kStored)),
        QStringList({QStringLiteral("77720031|2003-09-06|4|1"), QStringLiteral("77720031|2003-09-06|5|1")})
            + asStored(fit.partialRows));
    QStringList findings;
    for (const Finding &f : stored.findings)
        findings << f.kodeTawar + QLatin1Char(' ') + findingKindText(f.kind) + QLatin1Char(' ') + f.text;
    QCOMPARE(findings,
        (QStringList {QStringLiteral("10220040 Jumlah pertemuan Terjadwal 0 pertemuan, seharusnya 8 (4 pertemuan per SKS)."),
            QStringLiteral("10320040 Jumlah pertemuan Terjadwal 11 pertemuan, seharusnya 12 (4 pertemuan per SKS).")}));
    QVERIFY(stored.term);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM PROSES_JADUAL")).toInt(), 1);
}

// Fifteen weeks hold the term's 36 meetings; the placement asks for sixteen and
// says so, the fitting method goes by what the weeks can hold.
void TestFitRun::fitsATermShorterThanThePlacementNeeds()
{
    TempDatabase db;
    addTerm(db);
    RunRequest request = kRequest;
    request.lastDay = QDate(2004, 6, 12);
    const RunResult placed = runGeneration(db.db(), request);
    QVERIFY(!placed.done);
    QCOMPARE(placed.refusal,
        QString::fromUtf8(kMsgTermTooShort)
            + QStringLiteral(
                "\nPerlu 16 minggu kuliah; dari 06/03/2004 sampai 12/06/2004 hanya ada 15 minggu kuliah."));
    FitOptions options;
    options.timeLimitMs = 10000;
    const FitRunResult fitted = runFitGeneration(db.db(), request, options);
    QVERIFY2(fitted.run.done, qPrintable(fitted.run.refusal));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR LIKE '%20040'")).toInt(), 72);
    QVERIFY(db.scalar(QStringLiteral("SELECT max(TANGGAL) FROM JADUAL_MK")).toString() <= QLatin1String("2004-06-12"));
}

void TestFitRun::fitsWithRooms_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("largeRooms"); // -1: one per semester
    for (quint32 seed : {1u, 2u, 3u})
        QTest::addRow("seed %u", seed) << seed << -1;
    // Two large rooms for four semesters: rooms given after the slots leave large classes without one.
    for (quint32 seed : {1u, 2u, 3u})
        QTest::addRow("seed %u, 2 large rooms", seed) << seed << 2;
}

// With rooms of mixed sizes the fitted term has every meeting in a room that holds it
// and is free, and nothing for the check to find.
void TestFitRun::fitsWithRooms()
{
    QFETCH(quint32, seed);
    QFETCH(int, largeRooms);
    TempDatabase db;
    const PlausibleProgramme p = plausibleProgramme(seed);
    writeProgramme(db.db(), p);
    writePlausibleRooms(db.db(), p, seed, largeRooms);
    const FitRunResult fit = runFitGeneration(db.db(), runRequestOf(p));
    QVERIFY2(fit.run.done, qPrintable(fit.run.refusal));
    QCOMPARE(fit.run.findings.size(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_RUANG")).toInt(),
        db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt());
    QCOMPARE(checkTimetable(loadCheckInput(db.db(), p.year, p.semesterDigit)).size(), 0);
}

void TestFitRun::roomsTooFewOrTooSmallAreTheReason_data()
{
    QTest::addColumn<QStringList>("rooms"); // "CODE CAPACITY"
    QTest::addColumn<QString>("reason");
    QTest::newRow("no room large enough") << QStringList {"R1 40", "R2 25"} << "Tidak ada ruang untuk 60 mahasiswa.";
    QTest::newRow("one room for too many meetings")
        << QStringList {"R1 100"}
        << "Ruang untuk 20 mahasiswa atau lebih tidak cukup: 108 pertemuan, 77 tempat (1 "
           "ruang, 77 pasang sesi).";
}

// A term its rooms cannot hold is refused with the reason, and the stored timetable stays.
void TestFitRun::roomsTooFewOrTooSmallAreTheReason()
{
    QFETCH(QStringList, rooms);
    QFETCH(QString, reason);
    TempDatabase db;
    // Three courses of 36 meetings each, of three semesters and lecturers: 108 meetings.
    for (const char *kode : {"101", "102", "103"}) {
        const QString n = QLatin1String(kode).right(1);
        db.addLecturer(n, QStringLiteral("Dosen ") + n);
        db.addCourse(QLatin1String(kode), QStringLiteral("Kuliah ") + QLatin1String(kode), QStringLiteral("9"), n);
        db.addOffer(
            QLatin1String(kode), QStringLiteral("2004"), QStringLiteral("0"), n, n == "1" ? 60 : n.toInt() * 10);
    }
    for (const QString &room : rooms)
        db.exec(QStringLiteral("INSERT INTO RUANG VALUES (?, 'Ruang', ?)"),
            {room.section(QLatin1Char(' '), 0, 0), room.section(QLatin1Char(' '), 1, 1).toInt()});
    // Saturday 6 March to Saturday 19 June 2004: 16 Saturdays and 15 Sundays, 77 session pairs.
    const RunRequest request {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 19)};
    const FitRunResult fit = runFitGeneration(db.db(), request);
    QVERIFY(!fit.run.done);
    QCOMPARE(fit.run.refusal, reason + QStringLiteral("\n") + QString::fromUtf8(kMsgTimetableKept));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 0);
}

// Two large classes of different semesters want the same weekends and there is one large
// room, closed on the first Saturday and held by another term on the first Sunday: rooms
// given after the slots leave meetings without one, rooms chosen with them leave none.
void TestFitRun::roomsChosenWithTheSlots()
{
    TempDatabase db;
    for (const char *kode : {"101", "103", "105", "107"}) {
        const QString n = QLatin1String(kode).right(1);
        db.addLecturer(n, QStringLiteral("Dosen ") + n);
        db.addCourse(QLatin1String(kode), QStringLiteral("Kuliah ") + QLatin1String(kode), QStringLiteral("2"), n);
    }
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"), 60);
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("3"), 60);
    db.addOffer(QStringLiteral("105"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("5"), 20);
    db.addOffer(QStringLiteral("107"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("7"), 20);
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 100), ('R2', 'Seminar', 30)"));
    db.exec(QStringLiteral("INSERT INTO RUANG_OFF VALUES ('R1', '2004-03-06')"));
    for (const char *session : {"1", "2"}) {
        db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('10720031', '2004-03-07', ?, 1)"), {session});
        db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG VALUES ('10720031', '2004-03-07', ?, 'R1')"), {session});
    }
    const RunRequest request {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 19)};

    // The fault this guards against: the same term fitted without rooms, then given rooms.
    const FitPlan plan = prepareFitRun(db.db(), request);
    QVERIFY2(plan.ready, qPrintable(plan.refused.refusal));
    FitRequest bare = plan.request;
    bare.rooms.clear();
    bare.roomUse.clear();
    const FitResult slotsOnly = fitTimetable(bare);
    QCOMPARE(slotsOnly.status, FitStatus::Fitted);
    QList<JadualRow> roomedAfter = slotsOnly.rows;
    QVERIFY(assignRooms(roomedAfter, studentsOfCodes(plan.request.courses), plan.rooms, true, plan.roomUse) > 0);

    const FitRunResult fit = runFitGeneration(db.db(), request);
    QVERIFY2(fit.run.done, qPrintable(fit.run.refusal));
    QVERIFY2(fit.run.findings.isEmpty(), qPrintable(findingsSummary(fit.run.findings)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK m WHERE NOT EXISTS (SELECT 1 FROM JADUAL_RUANG r "
                                      "WHERE r.KODE_TAWAR = m.KODE_TAWAR AND r.TANGGAL = m.TANGGAL AND "
                                      "r.SESSION_KE = m.SESSION_KE)"))
                 .toInt(),
        0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_RUANG WHERE KODE_RUANG = 'R1' AND KODE_TAWAR <> "
                                      "'10720031' AND (TANGGAL = '2004-03-06' OR (TANGGAL = '2004-03-07' AND "
                                      "SESSION_KE IN ('1', '2')))"))
                 .toInt(),
        0);
    // Nothing stops each course from keeping one room: the large ones the hall, the small one the seminar room.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, min(KODE_RUANG), max(KODE_RUANG), count(*) FROM JADUAL_RUANG "
                                    "GROUP BY KODE_TAWAR ORDER BY KODE_TAWAR")),
        (QStringList {"10120040|R1|R1|16", "10320040|R1|R1|16", "10520040|R2|R2|16", "10720031|R1|R1|2"}));
}

QTEST_GUILESS_MAIN(TestFitRun)
#include "test_fit_run.moc"
