// Repairing a stored timetable after its inputs changed: what moves, what stays,
// what is refused, and the repair as one step to undo.
#include "data/database.h"
#include "edit/edit_history.h"
#include "edit/timetable_edit.h"
#include "edit/timetable_repair.h"
#include "edit_fixture.h"
#include "generate/timetable_check.h"
#include "temp_database.h"

#include <QTest>

using namespace rostela;

class TestTimetableRepair : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void perKindOfChange_data();
    void perKindOfChange();
    void pinnedMeetingStaysWhenAnotherCanGo();
    void makingRoomMovesTheFewest();
    void oneMeetingBetweenTwoClashes();
    void fullTermNeedsAChainOfMoves();
    void roomsReplanned_data();
    void roomsReplanned();
    void impossibleRepairRefused_data();
    void impossibleRepairRefused();
    void storedAsOneUndoStep();
    void staleRepairRefused();

private:
    QStringList storedRows() const { return m_db->rows(QString::fromLatin1(kRows)); }
    std::unique_ptr<TempDatabase> m_db;
};

namespace {

QString moveKey(const RepairMove &m)
{
    return QStringLiteral("%1#%2").arg(m.kodeTawar).arg(m.pertemuan);
}

QStringList keysOf(const RepairPlan &plan, RepairMove::Kind kind)
{
    QStringList keys;
    for (const RepairMove &m : plan.moves) {
        if (m.kind == kind)
            keys << moveKey(m);
    }
    keys.sort();
    return keys;
}

} // namespace

void TestTimetableRepair::init()
{
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    EditHistory::instance().forgetAll();
}

void TestTimetableRepair::cleanup()
{
    m_db.reset();
}

void TestTimetableRepair::perKindOfChange_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("moved");   // the known optimum, found by hand
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    const QString a = kA, b = kB, c = kC;
    QTest::newRow("unchanged") << QStringList() << QStringList() << 0 << 0;
    // Ani teaches Aljabar 2 and Basis Data 3 on Saturday 13 March.
    QTest::newRow("day off on a teaching day")
        << QStringList {"INSERT INTO JADUAL_DN VALUES ('1', '2004', '0', '2004-03-13', '0')"}
        << QStringList {a + "#2", b + "#3"} << 0 << 0;
    QTest::newRow("new holiday") << QStringList {"INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"}
                                 << QStringList {a + "#3", b + "#4"} << 0 << 0;
    QTest::newRow("added offer") << QStringList {"INSERT INTO MATA_KULIAH (KODE_MK, NAMA_MK, SKS_MK, SEMESTER_MK) "
                                                 "VALUES ('105', 'Jaringan', '1', '3')",
        "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN) VALUES ('10520040', '2004', '0', "
        "'105', '2')"} << QStringList()
                                 << 4 << 0;
    QTest::newRow("removed offer") << QStringList {"DELETE FROM DITAWAR_MK WHERE KODE_TAWAR = '" + c + "'"}
                                   << QStringList() << 0 << 4;
    // Budi cannot teach on Saturday 13 March, where Aljabar 2 is.
    QTest::newRow("replaced lecturer") << QStringList {"UPDATE DITAWAR_MK SET KODE_DN = '2' WHERE KODE_TAWAR = '" + a
                                                       + "'"}
                                       << QStringList {a + "#2"} << 0 << 0;
    QTest::newRow("a credit unit more") << QStringList {"UPDATE MATA_KULIAH SET SKS_MK = '2' WHERE KODE_MK = '101'"}
                                        << QStringList() << 4 << 0;
    QTest::newRow("a credit unit less") << QStringList {"UPDATE MATA_KULIAH SET SKS_MK = '0' WHERE KODE_MK = '102'"}
                                        << QStringList() << 0 << 4;
    // Aljabar was given two credit units and eight meetings; it has one now: its last four go.
    QStringList eight;
    const QList<QPair<const char *, int>> later {
        {"2004-04-03", 6}, {"2004-04-10", 6}, {"2004-04-17", 4}, {"2004-04-24", 4}};
    for (int n = 0; n < later.size(); ++n)
        for (int s : {later.at(n).second, later.at(n).second + 1})
            eight << QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) "
                                    "VALUES ('%1', '%2', '%3', %4)")
                         .arg(a, QString::fromLatin1(later.at(n).first))
                         .arg(s)
                         .arg(n + 5);
    QTest::newRow("a credit unit less, the last meetings go") << eight << QStringList() << 0 << 4;
}

void TestTimetableRepair::perKindOfChange()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, moved);
    QFETCH(int, added);
    QFETCH(int, removed);
    // Struktur Data 2 is pinned; no change here needs it moved, and none may move it.
    m_db->exec(QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES ('%1', 2)").arg(kC));
    for (const QString &sql : change)
        m_db->exec(sql);
    const QStringList before = storedRows();

    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QCOMPARE(keysOf(plan, RepairMove::Kind::Moved), moved);
    QCOMPARE(plan.moved, int(moved.size()));
    QVERIFY(plan.optimal());
    QCOMPARE(int(keysOf(plan, RepairMove::Kind::Added).size()), added);
    QCOMPARE(int(keysOf(plan, RepairMove::Kind::Removed).size()), removed);
    QCOMPARE(storedRows(), before); // planning stores nothing

    const EditOutcome stored = storeRepair(m_db->db(), plan);
    if (plan.moves.isEmpty()) {
        QVERIFY(!stored.done);
        QCOMPARE(stored.refusal, QString::fromUtf8(kMsgNothingToRepair));
        return;
    }
    QVERIFY2(stored.done, qPrintable(stored.refusal));
    const QList<Finding> findings = checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.isEmpty() ? QString() : findings.first().text));
    if (QByteArray(QTest::currentDataTag()) != "removed offer") {
        QVERIFY(storedRows().contains(QStringLiteral("%1|2004-03-28|3|2").arg(kC)));
        QCOMPARE(m_db->rows(QString::fromLatin1(kPins)), QStringList {kC + QStringLiteral("|2")});
    }
    // Every meeting not listed is on the date and pair it was (its number may follow a moved one).
    auto slotsOf = [](const QStringList &rows) {
        QStringList out;
        for (const QString &r : rows)
            out << r.section(QLatin1Char('|'), 0, 2);
        return out;
    };
    const QStringList now = slotsOf(storedRows());
    int same = 0;
    for (const QString &row : slotsOf(before))
        same += now.contains(row) ? 1 : 0;
    QCOMPARE(same, int(before.size()) - 2 * int(moved.size() + removed));
    if (QByteArray(QTest::currentDataTag()) == "a credit unit less, the last meetings go")
        QCOMPARE(keysOf(plan, RepairMove::Kind::Removed),
            (QStringList {kA + "#5", kA + "#6", kA + "#7", kA + "#8"}));
    if (QByteArray(QTest::currentDataTag()) == "a credit unit more") {
        for (const RepairMove &m : plan.moves)
            QVERIFY2(m.newDate > QDate(2004, 3, 27), qPrintable(repairMoveText(m))); // after Aljabar's last
    }
}

void TestTimetableRepair::pinnedMeetingStaysWhenAnotherCanGo()
{
    // Aljabar 1, pinned, is put on Sunday 7 March at 3, where Struktur Data 1 of
    // the same semester is: the pinned one stays, the other moves.
    m_db->exec(QStringLiteral("UPDATE JADUAL_MK SET TANGGAL = '2004-03-07', "
                              "SESSION_KE = CASE SESSION_KE WHEN '4' THEN '3' ELSE '4' END "
                              "WHERE KODE_TAWAR = '%1' AND PERTEMUAN_KE = 1")
                   .arg(kA));
    m_db->exec(QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES ('%1', 1)").arg(kA));
    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QCOMPARE(keysOf(plan, RepairMove::Kind::Moved), QStringList {kC + QStringLiteral("#1")});
    QVERIFY(plan.optimal());
}

void TestTimetableRepair::makingRoomMovesTheFewest()
{
    // A term of two weekends (ten pairs) for two courses of semester 3. Ani cannot
    // teach on Sunday 14 March, where her fourth meeting is; the only free pairs
    // left are on that Sunday, so one of Budi's meetings has to make room for
    // hers: two moves, the least there is.
    m_db.reset();
    m_db = std::make_unique<TempDatabase>();
    TempDatabase &db = *m_db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("1"), QStringLiteral("3"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("Struktur Data"), QStringLiteral("1"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2004', '0', '2004-03-06', '2004-03-14', "
                           "'2004-03-01 08:00:00')"));
    auto add = [&](const QString &code, const char *date, int session, int n) {
        for (int s : {session, session + 1})
            db.exec(QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) "
                                   "VALUES (?, ?, ?, ?)"),
                {code, QString::fromLatin1(date), QString::number(s), n});
    };
    add(kA, "2004-03-06", 4, 1);
    add(kA, "2004-03-06", 6, 2);
    add(kA, "2004-03-07", 1, 3);
    add(kA, "2004-03-14", 1, 4);
    add(kC, "2004-03-07", 3, 1);
    add(kC, "2004-03-07", 5, 2);
    add(kC, "2004-03-13", 4, 3);
    add(kC, "2004-03-13", 6, 4);
    QVERIFY(checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester)).isEmpty());
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-14"));

    const RepairPlan plan = planRepair(db.db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QCOMPARE(plan.moved, 2);
    QVERIFY(plan.optimal());
    const QStringList moved = keysOf(plan, RepairMove::Kind::Moved);
    QVERIFY(moved.contains(kA + QStringLiteral("#4")));
    QVERIFY(moved.at(0).startsWith(kC) || moved.at(1).startsWith(kC));
    // Each says why: Ani's day off, and Budi's meeting giving way to it.
    for (const RepairMove &m : plan.moves)
        QCOMPARE(m.reason, m.kodeTawar == kA ? QStringLiteral("Dosen berhalangan pada tanggal ini.")
                                             : QStringLiteral("Memberi tempat bagi pertemuan yang harus pindah."));
    QVERIFY(storeRepair(db.db(), plan).done);
    QVERIFY(checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester)).isEmpty());
}

void TestTimetableRepair::oneMeetingBetweenTwoClashes()
{
    // Struktur Data becomes a course of semester 5, and Basis Data 1 and Struktur Data 1 are
    // put where Aljabar 1 is: Basis Data clashes with Aljabar (both Ani's) and with
    // Struktur Data (both semester 5), which do not clash with each other. Moving Basis
    // Data alone repairs it; two moves are not the fewest.
    m_db->exec(QStringLiteral("UPDATE MATA_KULIAH SET SEMESTER_MK = '5' WHERE KODE_MK = '103'"));
    m_db->exec(QStringLiteral("UPDATE JADUAL_MK SET TANGGAL = '2004-03-06', "
                              "SESSION_KE = CASE SESSION_KE WHEN '1' THEN '4' WHEN '2' THEN '5' WHEN '3' THEN '4' "
                              "ELSE '5' END WHERE KODE_TAWAR IN ('%1', '%2') AND PERTEMUAN_KE = 1")
                   .arg(kB, kC));
    QCOMPARE(checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester)).size(), 2);
    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QCOMPARE(keysOf(plan, RepairMove::Kind::Moved), QStringList {kB + QStringLiteral("#1")});
    QCOMPARE(plan.moved, 1);
    QVERIFY(plan.optimal());
    QVERIFY2(repairLines(plan).last().startsWith(QStringLiteral("1 pertemuan dipindah")), qPrintable(repairLines(plan).last()));
    QVERIFY(storeRepair(m_db->db(), plan).done);
    QVERIFY(checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester)).isEmpty());
}

void TestTimetableRepair::fullTermNeedsAChainOfMoves()
{
    // Four weekends (twenty pairs), all taken by the five courses of semester 3. Ani
    // cannot teach on Saturday 6 March, where Aljabar 1 is at 4; she is free only on the
    // dates of Basis Data and Struktur Data. Their lecturers teach semesters 5 and 7 at
    // 4 that Saturday, so neither can take Aljabar's place: one of Dasar or Etika must,
    // and it leaves a slot for the course Aljabar pushed out. No repair moves fewer than
    // three, though only one meeting breaks a rule.
    m_db.reset();
    m_db = std::make_unique<TempDatabase>();
    TempDatabase &db = *m_db;
    const QStringList names {"Ani", "Budi", "Citra", "Dedi", "Eka"};
    const QStringList courses {"Aljabar", "Basis Data", "Struktur Data", "Dasar", "Etika"};
    for (int i = 0; i < 5; ++i) {
        db.addLecturer(QString::number(i + 1), names.at(i));
        db.addCourse(QString::number(201 + i), courses.at(i), QStringLiteral("1"), QStringLiteral("3"));
        db.addOffer(QString::number(201 + i), QStringLiteral("2004"), QStringLiteral("0"), QString::number(i + 1));
    }
    db.addCourse(QStringLiteral("206"), QStringLiteral("Fisika"), QStringLiteral("1"), QStringLiteral("5"));
    db.addOffer(QStringLiteral("206"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addCourse(QStringLiteral("207"), QStringLiteral("Geografi"), QStringLiteral("1"), QStringLiteral("7"));
    db.addOffer(QStringLiteral("207"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("3"));
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2004', '0', '2004-03-06', '2004-03-28', "
                           "'2004-03-01 08:00:00')"));
    auto code = [](int mk) { return QStringLiteral("%1%2").arg(mk).arg(QStringLiteral("20040")); };
    auto meetings = [&](int mk, const QList<QPair<const char *, int>> &at) {
        for (int n = 0; n < at.size(); ++n)
            for (int s : {at.at(n).second, at.at(n).second + 1})
                db.exec(QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) "
                                       "VALUES (?, ?, ?, ?)"),
                    {code(mk), QString::fromLatin1(at.at(n).first), QString::number(s), n + 1});
    };
    meetings(201, {{"2004-03-06", 4}, {"2004-03-07", 1}, {"2004-03-20", 4}, {"2004-03-21", 1}});
    meetings(202, {{"2004-03-06", 6}, {"2004-03-07", 3}, {"2004-03-20", 6}, {"2004-03-21", 3}});
    meetings(203, {{"2004-03-07", 5}, {"2004-03-13", 4}, {"2004-03-21", 5}, {"2004-03-27", 4}});
    meetings(204, {{"2004-03-13", 6}, {"2004-03-14", 1}, {"2004-03-27", 6}, {"2004-03-28", 1}});
    meetings(205, {{"2004-03-14", 3}, {"2004-03-14", 5}, {"2004-03-28", 3}, {"2004-03-28", 5}});
    meetings(206, {{"2004-03-06", 4}, {"2004-03-13", 4}, {"2004-03-13", 6}, {"2004-03-14", 1}});
    meetings(207, {{"2004-03-06", 4}, {"2004-03-20", 4}, {"2004-03-20", 6}, {"2004-03-28", 1}});
    for (const char *date : {"2004-03-13", "2004-03-14", "2004-03-27", "2004-03-28"})
        db.addUnavailable(QStringLiteral("1"), QStringLiteral("2004"), QStringLiteral("0"), QString::fromLatin1(date));
    QVERIFY(checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester)).isEmpty());
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-06"));

    const RepairPlan plan = planRepair(db.db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QCOMPARE(plan.moved, 3);
    QVERIFY(plan.optimal());
    const QStringList moved = keysOf(plan, RepairMove::Kind::Moved);
    QVERIFY2(moved.contains(code(201) + QStringLiteral("#1")), qPrintable(moved.join(' ')));
    QVERIFY2(moved.filter(code(204)).size() + moved.filter(code(205)).size() == 1, qPrintable(moved.join(' ')));
    QVERIFY(moved.filter(code(206)).isEmpty() && moved.filter(code(207)).isEmpty());
    QVERIFY(repairLines(plan).last().endsWith(QStringLiteral("Tidak ada perbaikan yang memindah lebih sedikit.")));
    QVERIFY(storeRepair(db.db(), plan).done);
    QVERIFY(checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester)).isEmpty());
}

void TestTimetableRepair::roomsReplanned_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QStringList>("rooms"); // meeting: old room → new room, of the meetings that stay
    const QString a = kA, b = kB, c = kC;
    QTest::newRow("room newly unavailable") << QStringList {"INSERT INTO RUANG_OFF VALUES ('R1', '2004-03-06')"}
                                            << QStringList() << QStringList {a + "#1 R1>R2"};
    QTest::newRow("too small after more students")
        << QStringList {"UPDATE DITAWAR_MK SET JUMLAH_MHS = 50 WHERE KODE_TAWAR = '" + c + "'",
               "INSERT INTO RUANG VALUES ('R4', 'Besar', 60)"}
        << QStringList() << QStringList {c + "#1 R2>R4", c + "#2 R2>R4", c + "#3 R2>R4", c + "#4 R2>R4"};
    QTest::newRow("room deleted") << QStringList {"DELETE FROM RUANG WHERE KODE_RUANG = 'R2'"} << QStringList()
                                  << QStringList {c + "#1 R2>R1", c + "#2 R2>R1", c + "#3 R2>R1", c + "#4 R2>R1"};
    // The moved meetings take their course's room where it is free.
    QTest::newRow("day off moves meetings with their rooms")
        << QStringList {"INSERT INTO JADUAL_DN VALUES ('1', '2004', '0', '2004-03-13', '0')"}
        << QStringList {a + "#2 R1>R1", b + "#3 R1>R1"} << QStringList();
    // Students outgrow every room on the date of Struktur Data 1: it moves to where R4 is free.
    QTest::newRow("no room on its date")
        << QStringList {"UPDATE DITAWAR_MK SET JUMLAH_MHS = 50 WHERE KODE_TAWAR = '" + c + "'",
               "INSERT INTO RUANG VALUES ('R4', 'Besar', 60)", "INSERT INTO RUANG_OFF VALUES ('R4', '2004-03-07')"}
        << QStringList {c + "#1 R2>R4"} << QStringList {c + "#2 R2>R4", c + "#3 R2>R4", c + "#4 R2>R4"};
}

// Rooms R1 and R2 hold 40, R3 10; Aljabar and Basis Data (30 students) are in R1,
// Struktur Data (30) in R2. After the change the check, rooms included, finds nothing.
void TestTimetableRepair::roomsReplanned()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, rooms);
    TempDatabase &db = *m_db;
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)"));
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R2', 'Lab', 40)"));
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R3', 'Kecil', 10)"));
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET JUMLAH_MHS = 30"));
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, "
                           "CASE WHEN KODE_TAWAR = '%1' THEN 'R2' ELSE 'R1' END FROM JADUAL_MK")
                .arg(kC));
    QVERIFY(checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester)).isEmpty());
    for (const QString &sql : change)
        db.exec(sql);

    const RepairPlan plan = planRepair(db.db(), kTerm);
    QVERIFY2(plan.possible, qPrintable(plan.refusal));
    QStringList movedSeen, roomsSeen;
    for (const RepairMove &m : plan.moves) {
        const QString text = QStringLiteral("%1#%2 %3>%4").arg(m.kodeTawar).arg(m.pertemuan).arg(m.oldRoom, m.newRoom);
        (m.kind == RepairMove::Kind::Room ? roomsSeen : movedSeen) << text;
    }
    movedSeen.sort();
    roomsSeen.sort();
    QCOMPARE(movedSeen, moved);
    QCOMPARE(roomsSeen, rooms);
    QVERIFY(plan.optimal());
    for (const RepairMove &m : plan.moves)
        QVERIFY2(!m.reason.isEmpty(), qPrintable(repairMoveText(m))); // each says why
    if (!rooms.isEmpty())
        QVERIFY2(repairLines(plan).join('\n').contains(QStringLiteral(", ruang %1 → %2")
                                                           .arg(rooms.first().section(' ', 1).section('>', 0, 0),
                                                               rooms.first().section('>', 1))),
            qPrintable(repairLines(plan).join('\n')));

    QVERIFY(storeRepair(db.db(), plan).done);
    const QList<Finding> findings = checkTimetable(loadCheckInput(db.db(), kTerm.year, kTerm.semester));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.isEmpty() ? QString() : findings.first().text));
    // Every row has its room, and no meeting that stays changed its date.
    QCOMPARE(db.rows(QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK m WHERE NOT EXISTS (SELECT 1 FROM "
                                    "JADUAL_RUANG r WHERE r.KODE_TAWAR = m.KODE_TAWAR AND r.TANGGAL = m.TANGGAL "
                                    "AND r.SESSION_KE = m.SESSION_KE)")),
        QStringList {QStringLiteral("0")});
}

void TestTimetableRepair::impossibleRepairRefused_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("named");
    QStringList everyDate;
    for (QDate d(2004, 3, 6); d <= QDate(2004, 6, 26); d = d.addDays(1)) {
        if (d.dayOfWeek() >= Qt::Saturday)
            everyDate << QStringLiteral("INSERT INTO JADUAL_DN VALUES ('2', '2004', '0', '%1', '0')")
                             .arg(d.toString(Qt::ISODate));
    }
    // Each of the 33 dates counted once, the holiday among them as Budi's day off.
    QTest::newRow("lecturer off on every date")
        << everyDate
        << QStringList {"Struktur Data", "Budi", "semester 3", "pada 33 tanggal kuliah",
               "berhalangan pada 33 tanggal, 0 tanggal hari libur"};
    QTest::newRow("pinned meeting on a new holiday")
        << QStringList {QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES ('%1', 2)").arg(kA),
               "INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-13')"}
        << QStringList {"Pertemuan 2 Aljabar (Ani)", "13 Mar 2004", "Hari libur."};
}

void TestTimetableRepair::impossibleRepairRefused()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, named);
    for (const QString &sql : change)
        m_db->exec(sql);
    const QStringList before = storedRows();
    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    QVERIFY(!plan.possible);
    for (const QString &n : named)
        QVERIFY2(plan.refusal.contains(n), qPrintable(plan.refusal));
    QVERIFY(!storeRepair(m_db->db(), plan).done);
    QCOMPARE(storedRows(), before);
}

void TestTimetableRepair::storedAsOneUndoStep()
{
    const QStringList before = storedRows();
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    QVERIFY(storeRepair(m_db->db(), plan).done);
    QVERIFY(storedRows() != before);
    QCOMPARE(EditHistory::instance().undoLabel(kTerm).contains(QString::fromUtf8(kRepairLabel)), true);
    QVERIFY(EditHistory::instance().undo(m_db->db(), kTerm).done);
    QCOMPARE(storedRows(), before);
    QVERIFY(!EditHistory::instance().canUndo(kTerm));
}

void TestTimetableRepair::staleRepairRefused()
{
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    const RepairPlan plan = planRepair(m_db->db(), kTerm);
    // Someone moves a meeting between the preview and Simpan.
    m_db->exec(QStringLiteral("UPDATE JADUAL_MK SET TANGGAL = '2004-04-17' WHERE KODE_TAWAR = ? AND PERTEMUAN_KE = 4"),
        {kC});
    const QStringList meanwhile = storedRows();
    const EditOutcome stored = storeRepair(m_db->db(), plan);
    QVERIFY(!stored.done);
    QCOMPARE(stored.refusal, QString::fromUtf8(kMsgChangeStale));
    QCOMPARE(storedRows(), meanwhile);
}

QTEST_GUILESS_MAIN(TestTimetableRepair)
#include "test_timetable_repair.moc"
