/*
 * Feeds checkTimetable a small term that starts out without findings, disturbs it by short text
 * commands and compares what the check reports. The fixture keeps offers, holidays and rooms in a
 * CheckInput and the meetings apart, by course and number. Commands edit both, and only build()
 * turns the meetings into two rows each, so every command has to be applied before it. Findings
 * are flattened to one string apiece, so a data row pins their texts, their order and the absence
 * of further ones.
 */
#include "generate/timetable_check.h"

#include <QTest>

using namespace rostela;

namespace {

// A text that is no ISO date gives an invalid QDate and no error, so a mistyped date in a command
// is not reported here.
QDate day(const QString &iso)
{
    return QDate::fromString(iso, Qt::ISODate);
}

// A term of 2004 GANJIL from Saturday 6 March to Saturday 19 June, one credit
// unit each: A and B of semester 1 on the Saturdays 6 to 27 March in sessions
// 4-5 and 6-7, C of semester 2 on the Sundays after them in sessions 1-2. A and C
// share their lecturer. Nothing is wrong with it.
struct Fixture {
    // Everything but this term's rows, which build() adds to a copy.
    CheckInput input;
    // With the number as key, "move" replaces a meeting or adds a missing one by the same
    // assignment. The sorted order of both maps is the order in which build() writes the rows.
    QMap<QString, QMap<int, QPair<QDate, int>>> meetings; // code -> number -> date, first session
    // Kept outside the map because that holds one meeting per code and number, and these repeat a
    // number already there. Only the first session is stored; build() derives the second.
    QList<CheckRow> again;                            // first rows of meetings a second series wrote, after all others
    QMap<QString, QString> roomOfCode;                // code -> room of its meetings
    // Wins over roomOfCode for the one meeting it names.
    QMap<QPair<QString, int>, QString> roomOfMeeting; // (code, number) -> room ("-": none)

    // Ends in a term the check accepts as it stands, which the first data row confirms; each other
    // row then has to explain only its own commands.
    Fixture()
    {
        input.term = CheckTerm {QStringLiteral("2004"), QStringLiteral("0"), day("2004-03-06"), day("2004-06-19")};
        offer("A", "2004", "Aljabar", "1", "Ani", "1");
        offer("B", "2004", "Basis Data", "1", "Budi", "2");
        offer("C", "2004", "Ekonomi", "2", "Ani", "1");
        for (int k = 1; k <= 4; ++k) {
            // Weekly steps: k = 1 gives 6 March and k = 4 gives 6 + 21 = 27 March. C, counted from
            // the 7th, ends on the 28th.
            meetings["A"][k] = {day("2004-03-06").addDays(7 * (k - 1)), 4};
            meetings["B"][k] = {day("2004-03-06").addDays(7 * (k - 1)), 6};
            meetings["C"][k] = {day("2004-03-07").addDays(7 * (k - 1)), 1};
        }
        // Session 7 is the last one used, as the second session of B (6 + 1). A meeting moved to
        // session 8 therefore lies outside the list with both its sessions, 8 and 9.
        for (int s = 1; s <= 7; ++s)
            input.sessions << QString::number(s);
    }

    // Appends without looking for the code, so a second call with "A" gives two offer rows sharing
    // one code. The half of the year is fixed at "0"; only the year passed in can put an offer
    // outside the term.
    void offer(const QString &code, const QString &year, const QString &name, const QString &semester,
        const QString &lecturer, const QString &lecturerCode, const QString &sks = QStringLiteral("1"))
    {
        input.offers << CheckOffer {
            code, year, QStringLiteral("0"), semester, name, sks, lecturer, lecturerCode, std::nullopt, 30};
    }

    // Commands separated by ';': "move CODE K DATE SESSION" (also adds meeting K),
    // "again CODE K DATE SESSION" (meeting K once more, written last), "drop CODE K", "holiday DATE", "off LECTURERCODE
    // DATE", "offer CODE YEAR LECTURER", "nocourse CODE KODE_MK" (its course row and meetings gone),
    // "nolecturer CODE" (its lecturer row gone), "norun" (no stored run: first and last day unknown).
    void apply(const QString &commands)
    {
        // Commands work from left to right on what is there already: "rooms" has to precede
        // "roomoff", which searches the room list, and "in", whose entry it would overwrite for A,
        // B or C. Words are split at single blanks, so a name in a command can hold none. An
        // unknown command marks the test as failed, but qFail does not return, so the remaining
        // commands still run.
        for (const QString &command : commands.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList w = command.trimmed().split(QLatin1Char(' '));
            if (w.at(0) == QLatin1String("move"))
                meetings[w.at(1)][w.at(2).toInt()] = {day(w.at(3)), w.at(4).toInt()};
            else if (w.at(0) == QLatin1String("again"))
                again << CheckRow {w.at(1), day(w.at(3)), w.at(4), w.at(2).toInt()};
            else if (w.at(0) == QLatin1String("drop"))
                meetings[w.at(1)].remove(w.at(2).toInt());
            else if (w.at(0) == QLatin1String("holiday"))
                input.holidays << day(w.at(1));
            else if (w.at(0) == QLatin1String("off"))
                input.unavailable << LecturerDate {w.at(1), day(w.at(2))};
            else if (w.at(0) == QLatin1String("offer"))
                offer(w.at(1), w.at(2), QStringLiteral("Aljabar"), QStringLiteral("1"), w.at(3), QStringLiteral("9"));
            else if (w.at(0) == QLatin1String("rooms")) {
                // Rooms of 40, 40 and 10 seats; A and B in R1, C in R2, 30 students each.
                input.rooms << Room {"R1", "Aula", 40, {}} << Room {"R2", "Lab", 40, {}}
                            << Room {"R3", "Kecil", 10, {}};
                // A and B can share R1 because they follow each other, sessions 4-5 and then 6-7,
                // while C meets on Sundays. The command alone thus adds no finding.
                roomOfCode["A"] = roomOfCode["B"] = QStringLiteral("R1");
                roomOfCode["C"] = QStringLiteral("R2");
            } else if (w.at(0) == QLatin1String("course"))
                offer(w.at(1), QStringLiteral("2004"), w.at(2), w.at(3), w.at(4), w.at(5));
            else if (w.at(0) == QLatin1String("in"))
                roomOfCode[w.at(1)] = w.at(2);
            else if (w.at(0) == QLatin1String("students")) {
                // Changes each offer row with this code, and reaches only offers added before it.
                for (CheckOffer &o : input.offers)
                    if (o.kodeTawar == w.at(1))
                        o.jumlahMhs = w.at(2).toInt();
            } else if (w.at(0) == QLatin1String("inat"))
                roomOfMeeting[{w.at(1), w.at(2).toInt()}] = w.at(3);
            else if (w.at(0) == QLatin1String("roomoff")) {
                // Does nothing when the code is not in the list yet, as before "rooms".
                for (Room &r : input.rooms)
                    if (r.code == w.at(1))
                        r.unavailable.insert(day(w.at(2)));
            } else if (w.at(0) == QLatin1String("otherin")) {
                // Another term's meeting of CODE in ROOM on DATE from SESSION.
                input.other.offers << CheckOffer {w.at(1), QStringLiteral("2003"), QStringLiteral("1"),
                    QStringLiteral("5"), QStringLiteral("Statistika"), QStringLiteral("1"), QStringLiteral("Eko"),
                    QStringLiteral("8"), QStringLiteral("999"), 20};
                // Two rows as for an own meeting: from session 2 they are 2 and 3, so against C in
                // sessions 1-2 only session 2 is shared.
                for (int s : {w.at(4).toInt(), w.at(4).toInt() + 1})
                    input.other.rows << CheckRow {w.at(1), day(w.at(3)), QString::number(s), 1, w.at(2)};
            } else if (w.at(0) == QLatin1String("nocourse") || w.at(0) == QLatin1String("nolecturer"))
                for (CheckOffer &o : input.offers) {
                    // Goes on after a match, so several offer rows under one code are all changed.
                    if (o.kodeTawar != w.at(1))
                        continue;
                    // Only the name goes. The lecturer code and the meetings stay, and the finding
                    // names the lecturer by that code ("Dosen 2").
                    if (w.at(0) == QLatin1String("nolecturer")) {
                        o.namaDn = std::nullopt;
                        continue;
                    }
                    // The course code stays known while the values of its course row become null;
                    // the finding can then still say which course is gone (103).
                    o.kodeMk = w.at(2);
                    o.namaMk = o.semesterMk = o.sksMk = std::nullopt;
                    // The offer row itself remains, now without meetings, and the check is
                    // expected to give the missing course as the one finding, not a wrong count as
                    // well.
                    meetings.remove(w.at(1));
                }
            else if (w.at(0) == QLatin1String("norun"))
                input.term.firstDay = input.term.lastDay = QDate();
            else
                QTest::qFail(qPrintable(QStringLiteral("unknown command ") + command), __FILE__, __LINE__);
        }
    }

    // Written course by course, meeting by meeting, as a run writes them.
    CheckInput build()
    {
        // A copy, so the fixture's own input does not collect rows from one call to the next.
        CheckInput in = input;
        for (auto course = meetings.cbegin(); course != meetings.cend(); ++course) {
            for (auto m = course->cbegin(); m != course->cend(); ++m) {
                // The meeting's own room, else the course's, else an empty string, which is what
                // each meeting gets without the "rooms" command.
                QString room = roomOfMeeting.value({course.key(), m.key()}, roomOfCode.value(course.key()));
                // Cleared only after the lookup: for "inat C 3 -" the entry "-" first has to win
                // over C's room R2, and then becomes no room.
                if (room == QLatin1String("-"))
                    room.clear();
                // A meeting stored as session 4 becomes the rows "4" and "5" with the same date,
                // number and room.
                for (int s : {m->second, m->second + 1})
                    in.rows << CheckRow {course.key(), m->first, QString::number(s), m.key(), room};
            }
        }
        // Taken by value, since the session is raised between the two appends. "again A 1
        // 2004-03-06 6" adds the rows "6" and "7" behind all others, so A has four rows numbered 1
        // on that date, to be read as two meetings.
        for (CheckRow r : again) {
            in.rows << r;
            r.sessionKe = QString::number(r.sessionKe.toInt() + 1);
            in.rows << r;
        }
        return in;
    }
};

// Fields without a value stay as empty places between the bars: a finding about a whole course
// shows "|||" before its text, having neither date nor sessions.
QStringList shown(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << QStringList {findingKindText(f.kind), f.kodeTawar, f.namaMk, f.namaDn, f.tanggal.toString(Qt::ISODate),
            f.sessions, f.text}
                   .join(QLatin1Char('|'));
    return out;
}

} // namespace

// Qt Test runs findings() once for each row of findings_data(), pairing the two by name;
// countsPerKind() stands alone.
class TestTimetableCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void countsPerKind();
};

void TestTimetableCheck::findings_data()
{
    // Name and type have to agree with the QFETCH lines in findings(). A plain string literal
    // streamed into a row is stored as a QString.
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing wrong") << "" << QStringList();
    // B's third meeting goes from session 6 to 4, onto A's third. The clash is reported once, for
    // B, and not a second time for A.
    QTest::newRow("same semester in the same pair")
        << "move B 3 2004-03-20 4"
        << QStringList {"Bentrok semester|B|Basis Data|Budi|2004-03-20|4-5|Bentrok dengan Aljabar dari semester yang "
                        "sama pada sesi 4-5."};
    QTest::newRow("overlapping by one session")
        << "move B 3 2004-03-20 5"
        << QStringList {"Bentrok semester|B|Basis Data|Budi|2004-03-20|5-6|Bentrok dengan Aljabar dari semester yang "
                        "sama pada sesi 5."};
    // On 13 March B's moved meeting (5-6) shares session 5 with A (4-5) and session 6 with B's own
    // second meeting (6-7). The text names one of them, counts the other and joins the shared
    // sessions to 5-6.
    QTest::newRow("against two at once")
        << "move B 3 2004-03-13 5"
        << QStringList {"Bentrok semester|B|Basis Data|Budi|2004-03-13|5-6|Bentrok dengan Aljabar dan 1 pertemuan lain "
                        "dari semester yang sama pada sesi 5-6."};
    // A and C differ in semester, so the shared lecturer gives the only finding.
    QTest::newRow("one lecturer in two places")
        << "move C 1 2004-03-06 4"
        << QStringList {
               "Bentrok dosen|C|Ekonomi|Ani|2004-03-06|4-5|Dosen yang sama juga mengajar Aljabar pada sesi 4-5."};
    // Semester and lecturer both coincide here, yet one finding is expected, and it names the
    // other meeting by its number because the course is the same.
    QTest::newRow("a course stacked on its own meeting")
        << "move A 2 2004-03-06 4"
        << QStringList {"Bentrok semester|A|Aljabar|Ani|2004-03-06|4-5|Bentrok dengan pertemuan ke-1 mata kuliah ini "
                        "pada sesi 4-5."};
    QTest::newRow("holiday") << "holiday 2004-03-13"
                             << QStringList {
                                    "Hari libur|A|Aljabar|Ani|2004-03-13|4-5|Pertemuan ke-2 jatuh pada hari libur.",
                                    "Hari libur|B|Basis Data|Budi|2004-03-13|6-7|Pertemuan ke-2 jatuh pada hari "
                                    "libur."};
    // Code 1 belongs to A and C, but C does not meet on Saturday the 27th; no offer has code 7.
    // A's later date comes before B's earlier one, so the findings are not in date order.
    QTest::newRow("lecturer's day off, of any lecturer but this one's")
        << "off 2 2004-03-20; off 1 2004-03-27; off 7 2004-03-06"
        << QStringList {"Dosen berhalangan|A|Aljabar|Ani|2004-03-27|4-5|Pertemuan ke-4 jatuh pada tanggal dosen "
                        "berhalangan mengajar.",
               "Dosen berhalangan|B|Basis Data|Budi|2004-03-20|6-7|Pertemuan ke-3 jatuh pada tanggal dosen "
               "berhalangan mengajar."};
    QTest::newRow("a weekday") << "move C 4 2004-03-29 1"
                               << QStringList {
                                      "Bukan Sabtu/Minggu|C|Ekonomi|Ani|2004-03-29|1-2|Pertemuan ke-4 jatuh pada "
                                      "hari Senin, bukan Sabtu atau Minggu."};
    // Sessions 2-3 end before A's 4-5 begin, so the shared lecturer adds no clash.
    QTest::newRow("saturday before session 4")
        << "move C 1 2004-03-06 2"
        << QStringList {"Sabtu sebelum sesi 4|C|Ekonomi|Ani|2004-03-06|2-3|Pertemuan ke-1 pada hari Sabtu dimulai "
                        "sebelum sesi 4."};
    QTest::newRow("session without its times")
        << "move B 4 2004-03-27 8"
        << QStringList {"Sesi tidak terdaftar|B|Basis Data|Budi|2004-03-27|8-9|Sesi 8, 9 tidak ada dalam daftar sesi "
                        "kuliah."};
    QTest::newRow("before the first day")
        << "move A 1 2004-02-28 4"
        << QStringList {"Sebelum awal kuliah|A|Aljabar|Ani|2004-02-28||1 pertemuan jatuh sebelum awal perkuliahan "
                        "06/03/2004."};
    // Several late meetings of a course make one finding, dated by the earliest (26 June) and
    // naming the latest in its text. Meeting 3 lies after meeting 4 here, so the dates decide and
    // not the numbers.
    QTest::newRow("after the last day")
        << "move B 3 2004-07-03 6; move B 4 2004-06-26 6"
        << QStringList {
               "Setelah akhir kuliah|B|Basis Data|Budi|2004-06-26||2 pertemuan jatuh setelah akhir perkuliahan "
               "19/06/2004; pertemuan terakhir 03/07/2004."};
    QTest::newRow("on the last day is inside") << "move B 4 2004-06-19 6" << QStringList();
    // One credit unit times 4 meetings makes 4 expected; three remain.
    QTest::newRow("a meeting short")
        << "drop A 4"
        << QStringList {"Jumlah pertemuan|A|Aljabar|Ani|||Terjadwal 3 pertemuan, seharusnya 4 (4 pertemuan "
                        "per SKS)."};
    QTest::newRow("a meeting too many") << "move C 5 2004-04-04 1"
                                        << QStringList {
                                               "Jumlah pertemuan|C|Ekonomi|Ani|||Terjadwal 5 pertemuan, seharusnya 4 "
                                               "(4 pertemuan per SKS)."};
    // Both offer rows' series are counted, and the rows of each belong to both lecturers.
    QTest::newRow("one offer code for two offer rows")
        << "offer A 2004 Dewi; move A 5 2004-03-07 3; move A 6 2004-03-14 3; move A 7 2004-03-21 3; "
           "move A 8 2004-03-28 3; off 9 2004-03-14"
        << QStringList {"Dosen berhalangan|A|Aljabar|Ani|2004-03-14|3-4|Pertemuan ke-6 jatuh pada tanggal dosen "
                        "berhalangan mengajar.",
               "Kode tawar ganda|A|Aljabar|Ani|||Kode tawar ini dipakai oleh 2 baris mata kuliah ditawarkan; "
               "jadwalnya tidak dapat dibedakan."};
    // The rows of one offer code and number on one date are split into pairs again.
    QTest::newRow("two series of one code on the same date")
        << "offer A 2004 Dewi; move B 1 2004-04-03 6; again A 1 2004-03-06 6"
        << QStringList {"Jumlah pertemuan|A|Aljabar|Ani|||Terjadwal 5 pertemuan, seharusnya 8 (4 pertemuan per SKS).",
               "Kode tawar ganda|A|Aljabar|Ani|||Kode tawar ini dipakai oleh 2 baris mata kuliah ditawarkan; "
               "jadwalnya tidak dapat dibedakan."};
    QTest::newRow("rooms that fit") << "rooms" << QStringList();
    QTest::newRow("room too small")
        << "rooms; inat B 2 R3"
        << QStringList {"Ruang terlalu kecil|B|Basis Data|Budi|2004-03-13|6-7|Ruang R3 (10 kursi) terlalu kecil untuk "
                        "30 mahasiswa."};
    // R1 holds A and B on that Saturday, which gives two findings. R2 is closed the same day
    // without effect, since C uses it on Sundays.
    QTest::newRow("room on one of its unavailable dates")
        << "rooms; roomoff R1 2004-03-13; roomoff R2 2004-03-13"
        << QStringList {"Ruang tidak tersedia|A|Aljabar|Ani|2004-03-13|4-5|Ruang R1 tidak dapat dipakai pada tanggal "
                        "pertemuan ke-2.",
               "Ruang tidak tersedia|B|Basis Data|Budi|2004-03-13|6-7|Ruang R1 tidak dapat dipakai pada tanggal "
               "pertemuan ke-2."};
    // R1 and R2 are large enough and free at that time, so the text gives no reason, unlike the
    // two cases after it.
    QTest::newRow("a meeting without a room")
        << "rooms; inat C 3 -"
        << QStringList {"Tanpa ruang|C|Ekonomi|Ani|2004-03-21|1-2|Pertemuan ke-3 belum mendapat ruang."};
    // Each room drops out in its own way for 30 students in sessions 6-7: R1 is held by the other
    // term, R2 is closed that day and R3 has 10 seats.
    QTest::newRow("a meeting whose rooms are all held or closed")
        << "rooms; inat B 2 -; roomoff R2 2004-03-13; otherin Z R1 2004-03-13 6"
        << QStringList {"Tanpa ruang|B|Basis Data|Budi|2004-03-13|6-7|Pertemuan ke-2 belum mendapat ruang: setiap "
                        "ruang untuk 30 mahasiswa terpakai atau tidak dapat dipakai saat itu."};
    // 50 students exceed the largest room, 40 seats. "in C -" has to follow "rooms", which puts C
    // in R2.
    QTest::newRow("a class larger than every room")
        << "rooms; students C 50; in C -"
        << QStringList {"Tanpa ruang|C|Ekonomi|Ani|2004-03-07|1-2|Pertemuan ke-1 belum mendapat ruang: tidak ada "
                        "ruang untuk 50 mahasiswa.",
               "Tanpa ruang|C|Ekonomi|Ani|2004-03-14|1-2|Pertemuan ke-2 belum mendapat ruang: tidak ada ruang untuk "
               "50 mahasiswa.",
               "Tanpa ruang|C|Ekonomi|Ani|2004-03-21|1-2|Pertemuan ke-3 belum mendapat ruang: tidak ada ruang untuk "
               "50 mahasiswa.",
               "Tanpa ruang|C|Ekonomi|Ani|2004-03-28|1-2|Pertemuan ke-4 belum mendapat ruang: tidak ada ruang untuk "
               "50 mahasiswa."};
    // A room code missing from the list counts as no room, with a text of its own.
    QTest::newRow("a room that is gone")
        << "rooms; inat C 1 R9"
        << QStringList {"Tanpa ruang|C|Ekonomi|Ani|2004-03-07|1-2|Ruang R9 pertemuan ke-1 tidak ada dalam daftar "
                        "ruang."};
    // D in sessions 5-6 touches A (4-5) and B (6-7) in R1, and one finding names both. D's
    // semester and lecturer are its own and its other meetings are in R2, so nothing else is
    // reported.
    QTest::newRow("two meetings in one room at once")
        << "rooms; course D Desain 3 Dedi 4; move D 1 2004-03-06 5; move D 2 2004-03-13 4; move D 3 2004-03-20 4; "
           "move D 4 2004-03-27 4; in D R2; inat D 1 R1"
        << QStringList {"Bentrok ruang|D|Desain|Dedi|2004-03-06|5-6|Ruang R1 juga dipakai Aljabar, Basis Data pada "
                        "sesi 5-6."};
    QTest::newRow("a room another term uses at the time")
        << "rooms; otherin Z R2 2004-03-14 2"
        << QStringList {"Bentrok ruang|C|Ekonomi|Ani|2004-03-14|1-2|Ruang R2 juga dipakai Statistika (2003 GENAP) "
                        "pada sesi 2."};
    // The run leaves out an offer whose course is gone; the check says why it has no meetings.
    QTest::newRow("an offer whose course is gone")
        << "nocourse C 103"
        << QStringList {"Data induk tidak ada|C||Ani|||Mata kuliah 103 tidak ada di data mata kuliah."};
    QTest::newRow("an offer whose lecturer is gone")
        << "nolecturer B" << QStringList {"Data induk tidak ada|B|Basis Data||||Dosen 2 tidak ada di data dosen."};
    // 3 July would be after the last day, but with that day unknown there is nothing to measure
    // against.
    QTest::newRow("a stored timetable without its run") << "norun; move A 4 2004-07-03 4" << QStringList();
    // Z has A's semester number, date and sessions, so it would clash with A if its year, 2003,
    // did not keep it out of the term.
    QTest::newRow("rows of another term's offer are not judged")
        << "offer Z 2003 Ani; move Z 1 2004-03-06 4" << QStringList();
}

// Each data row gets a new Fixture, so no command reaches the next row.
void TestTimetableCheck::findings()
{
    QFETCH(QString, commands);
    QFETCH(QStringList, expected);
    Fixture fixture;
    fixture.apply(commands);
    QCOMPARE(shown(checkTimetable(fixture.build())), expected);
}

// The holiday meets A and B on 13 March (2), B's third meeting lands on A's (1), and C is left
// with 3 of 4 meetings (1). Kinds without a finding get no line.
void TestTimetableCheck::countsPerKind()
{
    Fixture fixture;
    fixture.apply(QStringLiteral("holiday 2004-03-13; move B 3 2004-03-20 4; drop C 4"));
    const QList<Finding> findings = checkTimetable(fixture.build());
    QCOMPARE(countLines(findings), (QStringList {"Bentrok semester: 1", "Hari libur: 2", "Jumlah pertemuan: 1"}));
    // The counts are indexed by the enum's value, so the position follows FindingKind and not the
    // order of the lines above.
    QCOMPARE(countByKind(findings).at(int(FindingKind::Holiday)), 2);
}

QTEST_APPLESS_MAIN(TestTimetableCheck)
#include "test_timetable_check.moc"
