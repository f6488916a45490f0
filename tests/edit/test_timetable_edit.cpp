// Hand changes of a stored timetable: the reasons a drop is refused, moves and
// swaps with their renumbering, pins, undo and redo, published versions, and a
// second user changing the timetable under the first.
#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "edit/edit_history.h"
#include "edit/schedule_changes.h"
#include "edit/timetable_edit.h"
#include "edit/timetable_versions.h"
#include "edit_fixture.h"
#include "generate/timetable_check.h"
#include "temp_database.h"
#include "timetable_fixture.h"

#include <QSet>
#include <QTest>

using namespace rostela;

namespace {

MeetingKey meeting(const QString &code, int number, const char *date, int session)
{
    return MeetingKey {code, number, QDate::fromString(QLatin1String(date), Qt::ISODate), session};
}

// What a finding is, for telling the new ones from those already there.
QSet<QString> findingKeys(const QList<Finding> &findings)
{
    QSet<QString> keys;
    for (const Finding &f : findings) {
        if (f.kind != FindingKind::MeetingCount)
            keys.insert(QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(int(f.kind))
                            .arg(f.kodeTawar, f.tanggal.toString(Qt::ISODate), f.sessions, f.text));
    }
    return keys;
}

} // namespace

class TestTimetableEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedDrops_data();
    void refusedDrops();
    void allowedExactlyWhenTheCheckFindsNothingNew_data();
    void allowedExactlyWhenTheCheckFindsNothingNew();
    void roomGoesAlongAndMustBeFree();
    void moveStoredAndRenumbered();
    void aClassIsNamedInItsChanges();
    void choicesListAllowedNearestFirst();
    void swap();
    void pinsSurviveAndBlock();
    void undoRedoBackToTheRun();
    void versionRestoredRowForRow();
    void secondUserChangedMeanwhile();

private:
    std::unique_ptr<TempDatabase> m_db;
};

void TestTimetableEdit::init()
{
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    EditHistory::instance().forgetAll();
}

void TestTimetableEdit::cleanup()
{
    m_db.reset();
}

void TestTimetableEdit::refusedDrops_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("reason");
    // Aljabar's second meeting, Saturday 13 March, sessions 4 and 5, dropped elsewhere.
    QTest::newRow("lecturer teaches another course")
        << "2004-03-07" << 1 << "Dosen yang sama mengajar Basis Data pada sesi 1-2.";
    QTest::newRow("lecturer teaches in another term")
        << "2004-03-28" << 1 << "Dosen yang sama mengajar Kalkulus (2003 GENAP) pada sesi 1-2.";
    QTest::newRow("holiday") << "2004-03-14" << 3 << "Hari libur.";
    QTest::newRow("lecturer unavailable") << "2004-03-21" << 3 << "Dosen berhalangan pada tanggal ini.";
    QTest::newRow("same semester") << "2004-03-07" << 3 << "Semester 3 sudah ada kuliah pada sesi ini.";
    QTest::newRow("own course there") << "2004-03-20" << 4 << "Semester 3 sudah ada kuliah pada sesi ini.";
    QTest::newRow("after the last day") << "2004-07-03" << 4 << "Di luar masa kuliah.";
    QTest::newRow("before the first day") << "2004-02-29" << 1 << "Di luar masa kuliah.";
    QTest::newRow("a weekday") << "2004-03-10" << 4 << "Di luar masa kuliah.";
    QTest::newRow("Saturday before session 4") << "2004-04-17" << 2 << "Bukan pasangan sesi.";
    QTest::newRow("second session of a pair") << "2004-04-17" << 5 << "Bukan pasangan sesi.";
    QTest::newRow("Sunday session 7 has no partner") << "2004-04-18" << 7 << "Bukan pasangan sesi.";
}

// Every rule refuses with its own reason, and nothing is stored.
void TestTimetableEdit::refusedDrops()
{
    QFETCH(QString, date);
    QFETCH(int, session);
    QFETCH(QString, reason);
    const QStringList before = m_db->rows(kRows);
    const MeetingKey a2 = meeting(kA, 2, "2004-03-13", 4);
    const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(m_db->db(), kTerm);
    const QList<TargetReason> reasons = targets->reasons(a2, QDate::fromString(date, Qt::ISODate), session);
    QVERIFY(!reasons.isEmpty());
    QCOMPARE(reasons.first().text, reason);

    const EditOutcome out = moveMeeting(m_db->db(), kTerm, a2, QDate::fromString(date, Qt::ISODate), session);
    QVERIFY(!out.done);
    QCOMPARE(out.refusal, reason);
    QCOMPARE(m_db->rows(kRows), before);
}

// For every meeting and every date and pair of the term, the drop is allowed
// exactly when the check of the timetable with the meeting there finds nothing
// that the timetable without it does not.
void TestTimetableEdit::allowedExactlyWhenTheCheckFindsNothingNew_data()
{
    QTest::addColumn<bool>("rooms");
    QTest::newRow("without rooms") << false;
    QTest::newRow("with rooms") << true;
}

// Rooms for the term: R1 (closed on Saturday 17 April) holds Aljabar and Basis Data, R2 Struktur Data.
static void addRooms(const TempDatabase &db)
{
    db.exec("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)");
    db.exec("INSERT INTO RUANG VALUES ('R2', 'Lab', 40)");
    db.exec("INSERT INTO RUANG_OFF VALUES ('R1', '2004-04-17')");
    db.exec("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, "
            "CASE WHEN KODE_TAWAR = '10320040' THEN 'R2' ELSE 'R1' END FROM JADUAL_MK");
}

void TestTimetableEdit::allowedExactlyWhenTheCheckFindsNothingNew()
{
    QFETCH(bool, rooms);
    if (rooms)
        addRooms(*m_db);
    const CheckInput input = loadCheckInput(m_db->db(), kTerm.year, kTerm.semester);
    const MeetingTargets targets(input);
    int allowed = 0, forbidden = 0;
    for (const MeetingKey &m : meetingsOfRows(storedRowsOf(m_db->db(), {kA, kB, kC}))) {
        CheckInput without = input;
        QList<CheckRow> moved;
        without.rows.clear();
        for (const CheckRow &r : input.rows) {
            const int s = r.sessionKe.toInt();
            if (r.kodeTawar == m.kodeTawar && r.pertemuan == m.pertemuan && r.tanggal == m.tanggal
                && (s == m.session || s == m.session + 1))
                moved.append(r);
            else
                without.rows.append(r);
        }
        QCOMPARE(moved.size(), 2);
        const QSet<QString> base = findingKeys(checkTimetable(without));
        for (const TargetVerdict &v : moveChoices(targets, m)) {
            CheckInput with = without;
            for (const CheckRow &r : moved)
                with.rows.append(CheckRow {r.kodeTawar, v.date,
                    QString::number(v.session + (r.sessionKe.toInt() - m.session)), r.pertemuan, r.ruang});
            const QSet<QString> added = findingKeys(checkTimetable(with)) - base;
            QVERIFY2(v.allowed() == added.isEmpty(),
                qPrintable(QStringLiteral("%1 %2 to %3 %4: %5 / %6")
                               .arg(m.kodeTawar)
                               .arg(m.pertemuan)
                               .arg(v.date.toString(Qt::ISODate))
                               .arg(v.session)
                               .arg(v.reasons.isEmpty() ? QString() : v.reasons.first().text,
                                   QStringList(added.values()).join(QStringLiteral("; ")))));
            ++(v.allowed() ? allowed : forbidden);
        }
    }
    QVERIFY(allowed > 0 && forbidden > 0);
}

// A meeting's room goes where it goes: it must be free there and open on the date.
void TestTimetableEdit::roomGoesAlongAndMustBeFree()
{
    addRooms(*m_db);
    const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(m_db->db(), kTerm);
    const MeetingKey a2 = meeting(kA, 2, "2004-03-13", 4);
    auto texts = [&](const QDate &date, int session) {
        QStringList out;
        for (const TargetReason &r : targets->reasons(a2, date, session))
            out << r.text;
        return out;
    };
    QCOMPARE(texts(QDate(2004, 4, 17), 6), QStringList {"Ruang R1 tidak dapat dipakai pada tanggal ini."});
    QVERIFY(texts(QDate(2004, 3, 7), 1).contains("Ruang R1 sudah dipakai pada sesi ini."));
    // Struktur Data's room is another one: sharing its date is no room clash.
    QVERIFY(!texts(QDate(2004, 4, 3), 6).contains("Ruang R1 sudah dipakai pada sesi ini."));
    QCOMPARE(moveMeeting(m_db->db(), kTerm, a2, QDate(2004, 4, 17), 6).refusal,
        QStringLiteral("Ruang R1 tidak dapat dipakai pada tanggal ini."));
}

// The meeting moves with both its rows, the course's meetings are numbered
// again in date order, and the check finds nothing.
void TestTimetableEdit::moveStoredAndRenumbered()
{
    m_db->exec("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)");
    for (const char *session : {"4", "5"})
        m_db->exec("INSERT INTO JADUAL_RUANG VALUES ('10120040', '2004-03-06', ?, 'R1')", {session});
    const EditOutcome out = moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-06", 4), QDate(2004, 4, 17), 6);
    QVERIFY2(out.done, qPrintable(out.refusal));
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' "
                        "ORDER BY TANGGAL, SESSION_KE"),
        (QStringList {"2004-03-13|4|1", "2004-03-13|5|1", "2004-03-20|4|2", "2004-03-20|5|2", "2004-03-27|4|3",
            "2004-03-27|5|3", "2004-04-17|6|4", "2004-04-17|7|4"}));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR <> '10120040'").toInt(), 18);
    // Its room goes with it.
    QCOMPARE(m_db->rows("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG FROM JADUAL_RUANG ORDER BY SESSION_KE"),
        (QStringList {"10120040|2004-04-17|6|R1", "10120040|2004-04-17|7|R1"}));
    QCOMPARE(out.change.codes, QStringList {kA});
    QCOMPARE(out.change.label, QStringLiteral("Pindah Aljabar pertemuan 1"));
    // Only the other meetings' want of a room, which this fixture leaves them.
    for (const Finding &f : checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester)))
        QCOMPARE(f.kind, FindingKind::NoRoom);
    // The same place again is no change at all.
    const QStringList now = m_db->rows(kRows);
    const EditOutcome again = moveMeeting(m_db->db(), kTerm, meeting(kA, 4, "2004-04-17", 6), QDate(2004, 4, 17), 6);
    QVERIFY(!again.done);
    QCOMPARE(m_db->rows(kRows), now);
}

// One of two classes of a course: its moves and the changes since a version name the class.
void TestTimetableEdit::aClassIsNamedInItsChanges()
{
    m_db->exec("UPDATE DITAWAR_MK SET KELAS = 'B' WHERE KODE_TAWAR = '10120040'");
    publishVersion(m_db->db(), kTerm, QString(), QDateTime(QDate(2004, 9, 10), QTime(8, 30)));
    const EditOutcome out = moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-06", 4), QDate(2004, 4, 17), 6);
    QVERIFY2(out.done, qPrintable(out.refusal));
    QCOMPARE(out.change.label, QStringLiteral("Pindah Aljabar (B) pertemuan 1"));
    const QList<ScheduleChange> changes = changesSince(m_db->db(), kTerm, 1);
    QVERIFY(!changes.isEmpty());
    for (const ScheduleChange &c : changes)
        QCOMPARE(c.namaMk, QStringLiteral("Aljabar (B)"));
}

void TestTimetableEdit::choicesListAllowedNearestFirst()
{
    const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(m_db->db(), kTerm);
    const MeetingKey c1 = meeting(kC, 1, "2004-03-07", 3);
    const QList<TargetVerdict> choices = moveChoices(*targets, c1);
    // 17 Saturdays with 2 pairs and 16 Sundays with 3, less the meeting's own place.
    QCOMPARE(choices.size(), 17 * 2 + 16 * 3 - 1);
    int firstForbidden = 0;
    while (firstForbidden < choices.size() && choices.at(firstForbidden).allowed())
        ++firstForbidden;
    for (int i = firstForbidden; i < choices.size(); ++i)
        QVERIFY(!choices.at(i).allowed());
    // Sunday 7 March, sessions 1-2 and 5-6 hold Basis Data of another semester and lecturer: allowed, distance 0.
    QCOMPARE(choices.at(0).date, QDate(2004, 3, 7));
    QCOMPARE(choices.at(0).session, 1);
    QCOMPARE(choices.at(1).date, QDate(2004, 3, 7));
    QCOMPARE(choices.at(1).session, 5);
    // Saturday 6 March holds Aljabar of the same semester in 4-5; 6-7 is free. Then the
    // 13th, which is Budi's day off: forbidden.
    QCOMPARE(choices.at(2).date, QDate(2004, 3, 6));
    QCOMPARE(choices.at(2).session, 6);
    for (int i = 0; i < firstForbidden; ++i) {
        QVERIFY(choices.at(i).date != QDate(2004, 3, 13));
        if (i > 0)
            QVERIFY(qAbs(choices.at(i).date.daysTo(c1.tanggal)) >= qAbs(choices.at(i - 1).date.daysTo(c1.tanggal)));
    }
}

void TestTimetableEdit::swap()
{
    const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(m_db->db(), kTerm);
    // Aljabar 3 (Saturday 20 March 4-5) with Struktur Data 1 (Sunday 7 March 3-4): both of
    // semester 3, each taking the other's place.
    const MeetingKey a3 = meeting(kA, 3, "2004-03-20", 4);
    const MeetingKey c1 = meeting(kC, 1, "2004-03-07", 3);
    QCOMPARE(swapRefusal(*targets, a3, c1), QString());
    // Struktur Data to Aljabar 2's Saturday 13 March: Budi cannot teach then.
    const MeetingKey a2 = meeting(kA, 2, "2004-03-13", 4);
    QCOMPARE(swapRefusal(*targets, a2, c1), QStringLiteral("Dosen berhalangan pada tanggal ini."));
    const QStringList before = m_db->rows(kRows);
    QVERIFY(!swapMeetings(m_db->db(), kTerm, a2, c1).done);
    QCOMPARE(m_db->rows(kRows), before);

    const EditOutcome out = swapMeetings(m_db->db(), kTerm, a3, c1);
    QVERIFY2(out.done, qPrintable(out.refusal));
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' "
                        "ORDER BY TANGGAL, SESSION_KE"),
        (QStringList {"2004-03-06|4|1", "2004-03-06|5|1", "2004-03-07|3|2", "2004-03-07|4|2", "2004-03-13|4|3",
            "2004-03-13|5|3", "2004-03-27|4|4", "2004-03-27|5|4"}));
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10320040' "
                        "ORDER BY TANGGAL, SESSION_KE")
                 .mid(0, 2),
        (QStringList {"2004-03-20|4|1", "2004-03-20|5|1"}));
    QVERIFY(checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester)).isEmpty());
}

// A pin is a row of its own that outlives the connection, blocks a move, follows
// its meeting when the course is numbered again, and is what a re-plan reads.
void TestTimetableEdit::pinsSurviveAndBlock()
{
    const MeetingKey a2 = meeting(kA, 2, "2004-03-13", 4);
    QVERIFY(setPinned(m_db->db(), kTerm, {a2}, true).done);
    QCOMPARE(setPinned(m_db->db(), kTerm, {a2}, true).refusal, QStringLiteral("Pertemuan ini sudah dikunci."));
    closeDatabase();
    m_db->open();
    QCOMPARE(m_db->rows(kPins), QStringList {"10120040|2"});
    QCOMPARE(pinnedMeetings(m_db->db(), kTerm), QList<MeetingKey> {a2});
    QCOMPARE(m_db->rows("SELECT * FROM JADUAL_MK WHERE KODE_TAWAR = '10120040'").size(), 8);

    const QStringList before = m_db->rows(kRows);
    const EditOutcome blocked = moveMeeting(m_db->db(), kTerm, a2, QDate(2004, 4, 17), 6);
    QCOMPARE(blocked.refusal, QStringLiteral("Pertemuan ini dikunci."));
    QCOMPARE(m_db->rows(kRows), before);

    // Meeting 1 moves after it: the pinned meeting becomes number 1, and its pin with it.
    QVERIFY(moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-06", 4), QDate(2004, 4, 17), 6).done);
    QCOMPARE(m_db->rows(kPins), QStringList {"10120040|1"});
    QCOMPARE(pinnedMeetings(m_db->db(), kTerm), QList<MeetingKey> {meeting(kA, 1, "2004-03-13", 4)});

    // A lecturer's meetings at once; then the course's pins go again.
    const QList<MeetingKey> ani = meetingsOfLecturer(m_db->db(), kTerm, QStringLiteral("1"));
    QCOMPARE(ani.size(), 8);
    QVERIFY(setPinned(m_db->db(), kTerm, ani, true).done);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM JADUAL_KUNCI").toInt(), 8);
    QVERIFY(setPinned(m_db->db(), kTerm, meetingsOfOffer(m_db->db(), kA), false).done);
    QCOMPARE(m_db->rows(kPins), (QStringList {"10220040|1", "10220040|2", "10220040|3", "10220040|4"}));
}

// Moves, a swap and a pin, undone one by one back to the run's timetable and made again.
void TestTimetableEdit::undoRedoBackToTheRun()
{
    EditHistory &history = EditHistory::instance();
    history.followRun(kTerm, QDateTime(QDate(2004, 3, 1), QTime(8, 0)));
    const QStringList run = m_db->rows(kRows);
    auto step = [&](const EditOutcome &out) {
        QVERIFY2(out.done, qPrintable(out.refusal));
        history.push(out.change);
    };
    step(moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-06", 4), QDate(2004, 4, 17), 6));
    step(swapMeetings(m_db->db(), kTerm, meeting(kA, 2, "2004-03-20", 4), meeting(kC, 1, "2004-03-07", 3)));
    step(setPinned(m_db->db(), kTerm, {meeting(kB, 1, "2004-03-07", 1)}, true));
    const QStringList last = m_db->rows(kRows);
    QCOMPARE(history.undoLabel(kTerm), QStringLiteral("Kunci pertemuan"));

    QVERIFY(history.undo(m_db->db(), kTerm).done);
    QCOMPARE(m_db->rows(kPins), QStringList());
    QCOMPARE(history.undoLabel(kTerm), QStringLiteral("Tukar Aljabar dan Struktur Data"));
    QVERIFY(history.undo(m_db->db(), kTerm).done);
    QVERIFY(history.undo(m_db->db(), kTerm).done);
    QCOMPARE(m_db->rows(kRows), run);
    QVERIFY(!history.canUndo(kTerm));
    QVERIFY(!history.undo(m_db->db(), kTerm).done);

    for (int i = 0; i < 3; ++i)
        QVERIFY(history.redo(m_db->db(), kTerm).done);
    QCOMPARE(m_db->rows(kRows), last);
    QCOMPARE(m_db->rows(kPins), QStringList {"10220040|1"});
    QVERIFY(!history.canRedo(kTerm));

    // Someone else changed the course since: the step is refused, nothing written, the steps gone.
    m_db->exec("UPDATE JADUAL_KUNCI SET PERTEMUAN_KE = 2");
    const QStringList changed = m_db->rows(kRows);
    const EditOutcome stale = history.undo(m_db->db(), kTerm);
    QVERIFY(!stale.done);
    QCOMPARE(stale.refusal, QString::fromUtf8(kMsgChangeStale));
    QCOMPARE(m_db->rows(kRows), changed);
    QCOMPARE(m_db->rows(kPins), QStringList {"10220040|2"});
    QVERIFY(!history.canUndo(kTerm));

    // A new run of the term starts the steps afresh.
    step(moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-07", 3), QDate(2004, 4, 24), 6));
    QVERIFY(history.canUndo(kTerm));
    history.followRun(kTerm, QDateTime(QDate(2004, 3, 2), QTime(9, 0)));
    QVERIFY(!history.canUndo(kTerm));
}

void TestTimetableEdit::versionRestoredRowForRow()
{
    QVERIFY(setPinned(m_db->db(), kTerm, {meeting(kC, 2, "2004-03-28", 3)}, true).done);
    m_db->exec("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)");
    m_db->exec("INSERT INTO JADUAL_RUANG VALUES ('10120040', '2004-03-06', '4', 'R1')");
    const QStringList published = m_db->rows(kRows);
    const TimetableVersion v1 = publishVersion(
        m_db->db(), kTerm, QStringLiteral("dikirim ke dosen"), QDateTime(QDate(2004, 9, 10), QTime(8, 30)));
    QCOMPARE(v1.number, 1);
    QCOMPARE(versionTitle(v1), QStringLiteral("Versi 1 \u2014 dikirim ke dosen 10 Sep"));
    QCOMPARE(v1.rows, 24); // the term's rows, not the other term's
    QVERIFY(moveMeeting(m_db->db(), kTerm, meeting(kA, 1, "2004-03-06", 4), QDate(2004, 4, 17), 6).done);
    QVERIFY(setPinned(m_db->db(), kTerm, {meeting(kC, 2, "2004-03-28", 3)}, false).done);
    const TimetableVersion v2
        = publishVersion(m_db->db(), kTerm, QString(), QDateTime(QDate(2004, 9, 12), QTime(9, 0)));
    QCOMPARE(versionTitle(v2), QStringLiteral("Versi 2 \u2014 12 Sep"));
    QCOMPARE(listVersions(m_db->db(), kTerm).size(), 2);
    QCOMPARE(listVersions(m_db->db(), Term {QStringLiteral("2003"), QStringLiteral("1")}).size(), 0);

    // Against version 1 every Aljabar meeting differs (each has a new number or place), nothing else.
    const QSet<QPair<QString, int>> differing
        = meetingsDiffering(storedRowsOf(m_db->db(), {kA, kB, kC}), versionContent(m_db->db(), kTerm, 1).rows);
    QCOMPARE(differing, (QSet<QPair<QString, int>> {{kA, 1}, {kA, 2}, {kA, 3}, {kA, 4}}));

    const EditOutcome restored = restoreVersion(m_db->db(), kTerm, 1);
    QVERIFY2(restored.done, qPrintable(restored.refusal));
    QCOMPARE(m_db->rows(kRows), published);
    QCOMPARE(m_db->rows(kPins), QStringList {"10320040|2"});
    QCOMPARE(m_db->rows("SELECT * FROM JADUAL_RUANG"), QStringList {"10120040|2004-03-06|4|R1"});
    // One step to undo.
    QVERIFY(applyChange(m_db->db(), restored.change, false).done);
    QCOMPARE(m_db->rows(kPins), QStringList());
    QCOMPARE(m_db->rows("SELECT TANGGAL FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND PERTEMUAN_KE = 4 "
                        "AND SESSION_KE = '6'"),
        QStringList {"2004-04-17"});

    QCOMPARE(restoreVersion(m_db->db(), kTerm, 9).refusal, QStringLiteral("Versi 9 tidak ada untuk 2004 GANJIL."));
    try {
        publishVersion(m_db->db(), kTerm, QString(201, QLatin1Char('a')));
        QFAIL("a note too long was published");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 8152);
    }
    QCOMPARE(listVersions(m_db->db()).size(), 2);
}

// Another user changes the timetable after this one's view was read: a drop on
// the place they filled is refused with its reason, a meeting they moved is not
// found where it was, and nothing is written over.
void TestTimetableEdit::secondUserChangedMeanwhile()
{
    m_db->open(QStringLiteral("other"));
    {
        const QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
        const std::unique_ptr<MeetingTargets> seen = loadMeetingTargets(m_db->db(), kTerm);
        const MeetingKey a1 = meeting(kA, 1, "2004-03-06", 4);
        QVERIFY(seen->reasons(a1, QDate(2004, 4, 17), 6).isEmpty());

        QVERIFY(moveMeeting(other, kTerm, meeting(kC, 1, "2004-03-07", 3), QDate(2004, 4, 17), 6).done);
        const QStringList afterOther = m_db->rows(kRows);
        const EditOutcome late = moveMeeting(m_db->db(), kTerm, a1, QDate(2004, 4, 17), 6);
        QVERIFY(!late.done);
        QCOMPARE(late.refusal, QStringLiteral("Semester 3 sudah ada kuliah pada sesi ini."));
        QCOMPARE(m_db->rows(kRows), afterOther);

        QVERIFY(moveMeeting(other, kTerm, a1, QDate(2004, 4, 24), 6).done);
        const QStringList moved = m_db->rows(kRows);
        QCOMPARE(
            moveMeeting(m_db->db(), kTerm, a1, QDate(2004, 5, 1), 6).refusal, QString::fromUtf8(kMsgMeetingChanged));
        QCOMPARE(m_db->rows(kRows), moved);
    }
    closeDatabase(QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestTimetableEdit)
#include "test_timetable_edit.moc"
