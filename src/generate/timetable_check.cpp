/*
 * Judges a stored timetable against the planning rules, and tells for a single meeting what speaks
 * against moving it to a given date and session. Loading turns database rows into a CheckInput;
 * TermIndex derives from it the offer codes, clash keys, holidays and the slots other terms hold,
 * and both the whole check and MeetingTargets build on that index. The whole check pairs rows into
 * meetings, judges the meetings, then their rooms, then each offer code, and collects findings by
 * kind. MeetingTargets builds a larger index on a second thread, and a question that needs it
 * waits for it. The indexes hold row numbers and pointers into their input, so the input must
 * outlive them unchanged.
 */
#include "generate/timetable_check.h"

#include "data/date_text.h"
#include "data/row_reader.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "generate/fit_solver.h"
#include "generate/run_record.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <vector>

namespace rostela {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. A value outside the enumeration gives an empty text.
QString findingKindText(FindingKind kind)
{
    switch (kind) {
    case FindingKind::SemesterClash:
        return QStringLiteral("Bentrok semester");
    case FindingKind::LecturerClash:
        return QStringLiteral("Bentrok dosen");
    case FindingKind::Holiday:
        return QStringLiteral("Hari libur");
    case FindingKind::LecturerOff:
        return QStringLiteral("Dosen berhalangan");
    case FindingKind::NotWeekend:
        return QStringLiteral("Bukan Sabtu/Minggu");
    case FindingKind::SaturdayEarly:
        return QStringLiteral("Sabtu sebelum sesi 4");
    case FindingKind::UnknownSession:
        return QStringLiteral("Sesi tidak terdaftar");
    case FindingKind::BeforeFirstDay:
        return QStringLiteral("Sebelum awal kuliah");
    case FindingKind::AfterLastDay:
        return QStringLiteral("Setelah akhir kuliah");
    case FindingKind::MeetingCount:
        return QStringLiteral("Jumlah pertemuan");
    case FindingKind::DuplicateOffer:
        return QStringLiteral("Kode tawar ganda");
    case FindingKind::MissingRecord:
        return QStringLiteral("Data induk tidak ada");
    case FindingKind::RoomDoubleBooked:
        return QStringLiteral("Bentrok ruang");
    case FindingKind::RoomTooSmall:
        return QStringLiteral("Ruang terlalu kecil");
    case FindingKind::RoomUnavailable:
        return QStringLiteral("Ruang tidak tersedia");
    case FindingKind::NoRoom:
        return QStringLiteral("Tanpa ruang");
    }
    return QString();
}

QString weekdayName(const QDate &date)
{
    static const char *const names[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    // QDate counts Monday as 1 and Sunday as 7, so Saturday, day 6, reads names[5]. An invalid
    // date has day 0 and would read before the array, hence the test.
    return date.isValid() ? QLatin1String(names[date.dayOfWeek() - 1]) : QString();
}

namespace {

QString shownDate(const QDate &date)
{
    // Written by hand: the general formatter goes through the locale for every finding.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The digits below are laid out for a year of four digits. Other years, and invalid dates,
    // whose parts are all 0, go to the general formatter, which gives an empty text for an invalid
    // date.
    if (!date.isValid() || year < 1000 || year > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // Division takes out one digit at a time: for 2024 the four year terms give 2, 0, 2 and 4. The
    // array holds exactly the ten characters passed below and has no terminator, so length and
    // array must change together.
    const char16_t text[] = {char16_t(u'0' + day / 10), char16_t(u'0' + day % 10), u'/', char16_t(u'0' + month / 10),
        char16_t(u'0' + month % 10), u'/', char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
        char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// "4-5" for a pair, otherwise the numbers one by one.
QString sessionsText(const int *sessions, int count)
{
    // Sessions 4 and 5 give "4-5", while 4 and 6, or a list of three, are joined as "4, 6". The
    // count is tested first, so that the second entry is read only where there is one.
    if (count == 2 && sessions[1] == sessions[0] + 1)
        return QStringLiteral("%1-%2").arg(sessions[0]).arg(sessions[1]);
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(sessions[i]);
    return parts.join(QStringLiteral(", "));
}

// Compares each pair of entries. An empty list shares nothing, so a code without semester or
// lecturer keys cannot clash by that rule.
bool shareAny(const std::vector<int> &a, const std::vector<int> &b)
{
    for (int x : a) {
        if (std::find(b.begin(), b.end(), x) != b.end())
            return true;
    }
    return false;
}

QString sessionsText(const std::vector<int> &sessions)
{
    return sessionsText(sessions.data(), int(sessions.size()));
}

// Keeps the order of first appearance. The finding texts depend on it: the first meeting of a list
// is the one named, the others are only counted.
template <typename List> void addOnce(List &list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// One or two sessions of one offer code, date and meeting number.
struct Meeting {
    int code = 0; // index into the term's codes
    QDate tanggal;
    int pertemuan = 0;
    // The first entry is -1 when the stored text is not a number, and such a row stays a meeting
    // of one session. The second entry of either array means something only when count is 2.
    int sessions[2] = {0, 0}; // ascending
    int rows[2] = {0, 0};     // the rows holding them, for their stored texts
    int count = 0;
};

// The term's offer codes, with the names a finding shows and the expected count.
struct Code {
    QString kodeTawar;
    QString namaMk;
    QString namaDn;
    int offerRows = 0;      // of any term
    // While this is false the meeting count is not judged, because one unknown course makes the
    // whole sum unknown.
    bool countKnown = true; // false when a course row is missing
    int expectedMeetings = 0;
    int students = 0;            // the most of its offer rows of the term
    std::vector<qint64> offDays; // ascending
    NullableText semesterMk;     // of its first offer row
    // Both pointers lead into the lists of TermIndex::keys and are null until the end of its
    // constructor.
    const std::vector<int> *semesters = nullptr;
    const std::vector<int> *lecturers = nullptr;
};

// A timetable row's meetings: rows of one offer code, date and meeting number,
// split into runs of two consecutive sessions. Stored pairs stay pairs; rows a
// second offer row wrote on the same date and number become meetings of their own.
std::vector<Meeting> meetingsOf(const QList<CheckRow> &rows, const QHash<QString, int> &codeIndex)
{
    // The rows of each group are chained in row order; groups in the order of their first row.
    struct Group {
        int code;
        int first;
        int last;
    };
    std::vector<Group> groups;
    // next[i] is the following row of the same group, or -1 at its end, so a group needs only its
    // first and last row and no list of its own. numbers[i] is the row's session, -1 when its text
    // is no number.
    std::vector<int> next(size_t(rows.size()), -1);
    std::vector<int> numbers(size_t(rows.size()), -1);
    QHash<QPair<quint64, qint64>, int> groupOf; // (code and meeting number, date) -> group
    groupOf.reserve(rows.size() / 2);           // two rows a meeting
    // The code and group of the previous row are remembered, so a row that repeats them costs no
    // lookup. The pointer leads into `rows`, which stays unchanged during the loop.
    const QString *lastText = nullptr;
    int lastCode = -1;
    int lastGroup = -1;
    QPair<quint64, qint64> lastKey;
    for (int i = 0; i < rows.size(); ++i) {
        const CheckRow &r = rows.at(i);
        // Rows come in runs of one offer code; its index is looked up once per run.
        if (!lastText || r.kodeTawar != *lastText) {
            lastText = &r.kodeTawar;
            lastCode = codeIndex.value(r.kodeTawar, -1);
        }
        // A row whose code has no offer in this term belongs to no Code and takes part in no
        // meeting.
        if (lastCode < 0)
            continue;
        // The code index fills the upper 32 bits and the meeting number the lower: index 3 and
        // number 2 give 3 * 2^32 + 2. Going through quint32 keeps the sign bits of a negative
        // number out of the code's half.
        const QPair<quint64, qint64> key {(quint64(lastCode) << 32) | quint32(r.pertemuan), r.tanggal.toJulianDay()};
        int g;
        if (lastGroup >= 0 && key == lastKey) {
            g = lastGroup;
        } else {
            const auto it = groupOf.constFind(key);
            if (it == groupOf.constEnd()) {
                g = int(groups.size());
                groupOf.insert(key, g);
                groups.push_back({lastCode, i, i});
            } else {
                g = it.value();
            }
            lastKey = key;
            lastGroup = g;
        }
        // A new group already has this row as its last. Linking it then would make the row its own
        // successor, and the walk along the chain below would not end.
        if (groups[size_t(g)].last != i)
            next[size_t(groups[size_t(g)].last)] = i;
        groups[size_t(g)].last = i;
        bool ok = false;
        const int number = r.sessionKe.toInt(&ok);
        numbers[size_t(i)] = ok ? number : -1;
    }
    std::vector<Meeting> meetings;
    meetings.reserve(groups.size());
    std::vector<int> members; // rows of a group, by session number, stable
    for (const Group &g : groups) {
        members.clear();
        for (int i = g.first; i >= 0; i = next[size_t(i)])
            members.push_back(i);
        // Stable, so that rows of equal session keep their stored order: the first row of a
        // session is paired with the first row of the next one.
        std::stable_sort(members.begin(), members.end(),
            [&numbers](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
        const CheckRow &base = rows.at(g.first);
        // Rows on sessions 4, 5, 4, 5 are sorted to 4, 4, 5, 5. The first 4 takes the first 5 and
        // marks it -1, the second 4 takes the other, which makes two meetings of 4-5. Sessions 4,
        // 5, 6 give 4-5 and a meeting of session 6 alone.
        for (size_t at = 0; at < members.size(); ++at) {
            if (members[at] < 0)
                continue; // already paired
            Meeting m {g.code, base.tanggal, base.pertemuan, {}, {}, 0};
            const int first = numbers[size_t(members[at])];
            m.sessions[0] = first;
            m.rows[0] = members[at];
            m.count = 1;
            // An unreadable session is stored as -1 and must not look for a partner, as -1 + 1
            // would match a row on session 0.
            for (size_t j = at + 1; first >= 0 && j < members.size(); ++j) {
                if (members[j] >= 0 && numbers[size_t(members[j])] == first + 1) {
                    m.sessions[1] = first + 1;
                    m.rows[1] = members[j];
                    m.count = 2;
                    members[j] = -1;
                    break;
                }
            }
            meetings.push_back(m);
        }
    }
    return meetings;
}

// The room rules, meeting by meeting; a programme without rooms has none to break,
// unless its rows name rooms.
template <typename Add, typename Students, typename Name>
void checkRooms(const CheckInput &input, const std::vector<Meeting> &meetings,
    const QHash<quint64, QList<int>> &otherBySlot, const QHash<QString, QString> &otherCourse, Add add,
    Students studentsOf, Name nameOf)
{
    // Points into input.rooms, so the list must not change while the rooms are checked.
    QHash<QString, const Room *> roomOf;
    for (const Room &r : input.rooms)
        roomOf.insert(r.code, &r);
    bool anyRoom = !input.rooms.isEmpty();
    for (int i = 0; !anyRoom && i < input.rows.size(); ++i)
        anyRoom = !input.rows.at(i).ruang.isEmpty();
    if (!anyRoom)
        return;
    // Stays 0 when no room is listed; a class with at least one student is then reported as too
    // large for every room.
    int largest = 0;
    for (const Room &r : input.rooms)
        largest = std::max(largest, r.capacity);
    // Which rooms the term's meetings hold, session by session, to tell why a meeting has
    // none; gathered only when one has none.
    QHash<QString, quint64> roomIndex;
    for (const Room &r : input.rooms)
        roomIndex.insert(r.code, quint64(roomIndex.size()));
    // The Julian day stands above bit 32, the session in bits 16 to 31 and the room's number in
    // the lowest 16. Session 4 and room 2 make a lower half of 4 * 65536 + 2 = 262146.
    auto slotOfRoom = [](const QDate &day, int session, quint64 room) {
        return (quint64(day.toJulianDay()) << 32) | (quint64(quint16(session)) << 16) | (room & 0xffff);
    };
    std::optional<QSet<quint64>> held;
    // Tells whether some listed room has the seats, is not closed on the date and is unheld on
    // every session of the meeting, by this term and by the others. The meeting does not stand in
    // its own way: it is asked about only when its rows name no room, so it adds nothing to
    // `held`.
    auto someRoomOpen = [&](const Meeting &m, int students) {
        if (!held) {
            held.emplace();
            // Rooms that are not in the list are passed over here, since only listed rooms are
            // tried below.
            for (const Meeting &other : meetings)
                for (int j = 0; j < other.count; ++j)
                    if (const auto it = roomIndex.constFind(input.rows.at(other.rows[j]).ruang);
                        it != roomIndex.constEnd())
                        held->insert(slotOfRoom(other.tanggal, other.sessions[j], *it));
        }
        for (const Room &r : input.rooms) {
            if (r.capacity < students || r.unavailable.contains(m.tanggal))
                continue;
            bool free = true;
            for (int j = 0; j < m.count && free; ++j) {
                const int s = m.sessions[j];
                free = !held->contains(slotOfRoom(m.tanggal, s, roomIndex.value(r.code)));
                for (int other : otherBySlot.value((quint64(m.tanggal.toJulianDay()) << 32) | quint32(s)))
                    free = free && input.other.rows.at(other).ruang != r.code;
            }
            if (free)
                return true;
        }
        return false;
    };
    QHash<QString, int> firstIn; // "day|session|room" -> the first meeting there
    for (size_t i = 0; i < meetings.size(); ++i) {
        const Meeting &m = meetings[i];
        const QString number = QString::number(m.pertemuan);
        QString room;
        // The first row that names a room speaks for the whole meeting, so a pair with a room on
        // one row only still counts as having it on both sessions.
        for (int j = 0; j < m.count && room.isEmpty(); ++j)
            room = input.rows.at(m.rows[j]).ruang;
        if (room.isEmpty()) {
            // Said when no room could ever hold the class, so that the office knows what to change.
            const int students = studentsOf(m.code);
            QString text = QStringLiteral("Pertemuan ke-%1 belum mendapat ruang").arg(number);
            // The size test comes first because it is a plain comparison; the search for an open
            // room runs only for a class that some room could seat. If a room is open after all,
            // the sentence ends without a reason.
            if (students > largest)
                text += QStringLiteral(": tidak ada ruang untuk %1 mahasiswa.").arg(students);
            else if (!someRoomOpen(m, students))
                text += QStringLiteral(": setiap ruang untuk %1 mahasiswa terpakai atau tidak dapat dipakai saat itu.")
                            .arg(students);
            else
                text += QLatin1Char('.');
            add(FindingKind::NoRoom, m.code, m, text);
            continue;
        }
        const Room *r = roomOf.value(room);
        // Without a Room there is no capacity and no closed date to compare, so the remaining
        // rules are left out for this meeting and it is not entered as an occupant.
        if (!r) {
            add(FindingKind::NoRoom, m.code, m,
                QStringLiteral("Ruang %1 pertemuan ke-%2 tidak ada dalam daftar ruang.").arg(room, number));
            continue;
        }
        if (r->capacity < studentsOf(m.code))
            add(FindingKind::RoomTooSmall, m.code, m,
                QStringLiteral("Ruang %1 (%2 kursi) terlalu kecil untuk %3 mahasiswa.")
                    .arg(room)
                    .arg(r->capacity)
                    .arg(studentsOf(m.code)));
        if (r->unavailable.contains(m.tanggal))
            add(FindingKind::RoomUnavailable, m.code, m,
                QStringLiteral("Ruang %1 tidak dapat dipakai pada tanggal pertemuan ke-%2.").arg(room, number));
        QStringList with;
        std::vector<int> atSessions;
        // The first meeting in a room and session is entered and stays there; later ones are
        // reported against it. With three meetings in one place the second and the third each get
        // a finding, and both name the first.
        for (int j = 0; j < m.count; ++j) {
            const int s = m.sessions[j];
            const QString key = QStringLiteral("%1|%2|").arg(m.tanggal.toJulianDay()).arg(s) + room;
            const auto first = firstIn.constFind(key);
            if (first == firstIn.constEnd()) {
                firstIn.insert(key, int(i));
            } else {
                const QString name = nameOf(meetings[size_t(*first)].code);
                if (!with.contains(name))
                    with << name;
                addOnce(atSessions, s);
            }
            for (int other : otherBySlot.value((quint64(m.tanggal.toJulianDay()) << 32) | quint32(s))) {
                const CheckRow &row = input.other.rows.at(other);
                if (row.ruang != room)
                    continue;
                // otherBySlot holds only rows whose code is in otherCourse, so a name is found for
                // each of them.
                const QString name = otherCourse.value(row.kodeTawar);
                if (!with.contains(name))
                    with << name;
                addOnce(atSessions, s);
            }
        }
        if (!with.isEmpty())
            add(FindingKind::RoomDoubleBooked, m.code, m,
                QStringLiteral("Ruang %1 juga dipakai %2 pada sesi %3.")
                    .arg(room, with.join(QStringLiteral(", ")), sessionsText(atSessions)));
    }
}

// What the check knows of a term before it looks at a single meeting: its offer
// codes with their names, expected counts, lecturers' unavailable dates and clash
// keys, the holidays, the session numbers and the other terms' rows by date and
// session. The whole check and the check of one meeting at a target share it.
struct TermIndex {
    QHash<QString, int> codeIndex;
    std::vector<Code> codes;
    ClashKeys keys;
    QHash<QString, QString> otherCourse;    // offer code -> "Kalkulus (2024 GANJIL)"
    QHash<quint64, QList<int>> otherBySlot; // (date, session) -> rows of input.other
    QSet<qint64> holidays;
    QSet<QString> sessions;
    // The texts of 0 to 99 and whether each is a stored session, so that the usual lookup is one
    // comparison instead of a hash.
    std::vector<QString> plainNumbers;
    std::vector<bool> plainKnown;

    explicit TermIndex(const CheckInput &input);
    // Whether SESSION_KULIAH holds the session number written `text`.
    bool knownSession(int number, const QString &text) const
    {
        // The text has to match as well as the number. "04" reads as 4 but is not "4", so it goes
        // to the set below, which compares the texts as they are stored.
        if (number >= 0 && number < int(plainNumbers.size()) && text == plainNumbers[size_t(number)])
            return bool(plainKnown[size_t(number)]);
        return sessions.contains(text);
    }
    bool lecturerOff(const Code &code, qint64 day) const
    {
        // A binary search, so offDays must be ascending; the constructor sorts it once the last
        // date has been added.
        return std::binary_search(code.offDays.begin(), code.offDays.end(), day);
    }
    // The day goes into the upper half and the session into the lower, from which
    // buildTargetIndex() reads it back. checkRooms() and meetingsOf() pack their own keys, and the
    // one checkRooms() uses for otherBySlot must keep this same layout.
    static quint64 slot(qint64 day, int session) { return (quint64(day) << 32) | quint32(session); }
};

TermIndex::TermIndex(const CheckInput &input)
{
    // The offer codes of the term, in the order of their first offer row.
    for (const CheckOffer &o : input.offers) {
        // A code gets an index only through an offer of this term. Offers of other terms that use
        // the same code are taken up in the second pass, when all indexes are known.
        if (o.tahun != input.term.year || o.semester != input.term.semesterDigit)
            continue;
        auto it = codeIndex.constFind(o.kodeTawar);
        // The first offer row of a code gives the names shown in findings. Further rows only raise
        // the number of students and add to the expected meetings.
        if (it == codeIndex.constEnd()) {
            Code code;
            code.kodeTawar = o.kodeTawar;
            code.namaMk = nameWithClass(o.namaMk.value_or(QString()), o.kelas);
            code.namaDn = o.namaDn.value_or(QString());
            code.semesterMk = o.semesterMk;
            it = codeIndex.insert(o.kodeTawar, int(codes.size()));
            codes.push_back(std::move(code));
        }
        Code &code = codes[size_t(it.value())];
        code.students = std::max(code.students, o.jumlahMhs);
        bool ok = false;
        // A course of 3 SKS adds 12 meetings, and a second offer row of the code with 3 more makes
        // 24. A missing value makes the count unknown, while one that is unreadable or outside 1
        // to 9 adds none and leaves it known.
        const int sks = o.sksMk ? o.sksMk->toInt(&ok) : 0;
        if (!o.sksMk)
            code.countKnown = false;
        else if (ok && sks > 0 && sks <= 9) // more than one digit counts as none, as in the run
            code.expectedMeetings += sks * 4;
    }
    // Grouped by lecturer beforehand, so that each offer below finds its lecturer's dates with one
    // lookup instead of a pass over the whole list.
    QHash<QString, std::vector<qint64>> offByLecturer;
    for (const LecturerDate &u : input.unavailable)
        offByLecturer[u.kodeDn].push_back(u.date.toJulianDay());
    // Offers of any term count here if they use one of this term's codes. Timetable rows carry the
    // code alone, so the semesters, lecturers and unavailable dates of all offers behind it apply
    // to its meetings.
    for (const CheckOffer &o : input.offers) {
        const auto it = codeIndex.constFind(o.kodeTawar);
        if (it == codeIndex.constEnd())
            continue;
        Code &code = codes[size_t(it.value())];
        ++code.offerRows;
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
        if (o.kodeDn) {
            const auto days = offByLecturer.constFind(*o.kodeDn);
            if (days != offByLecturer.constEnd())
                code.offDays.insert(code.offDays.end(), days->begin(), days->end());
        }
    }
    // Other terms' rows on the term's dates, by date and session, with their names;
    // their keys join before any key list is pointed at.
    for (const CheckOffer &o : input.other.offers) {
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
        if (!otherCourse.contains(o.kodeTawar))
            otherCourse.insert(o.kodeTawar,
                QStringLiteral("%1 (%2)").arg(o.namaMk.value_or(o.kodeTawar), termText(Term {o.tahun, o.semester})));
    }
    for (int r = 0; r < input.other.rows.size(); ++r) {
        const CheckRow &row = input.other.rows.at(r);
        bool ok = false;
        const int s = row.sessionKe.toInt(&ok);
        // A row needs a numeric session to have a slot, and an offer to have a name and keys;
        // without either it cannot be compared and is left out.
        if (ok && otherCourse.contains(row.kodeTawar))
            otherBySlot[slot(row.tanggal.toJulianDay(), s)].append(r);
    }
    for (Code &code : codes) {
        // The dates of several offers were appended one after another, so they are not in order
        // yet. A date that occurs twice does no harm to the search.
        std::sort(code.offDays.begin(), code.offDays.end());
        code.semesters = &keys.semestersOf(code.kodeTawar);
        code.lecturers = &keys.lecturersOf(code.kodeTawar);
    }
    for (const QDate &d : input.holidays)
        holidays.insert(d.toJulianDay());
    sessions = QSet<QString>(input.sessions.cbegin(), input.sessions.cend());
    // Most rows hold a small number in its plain text; those are judged once per number.
    for (int n = 0; n < 100; ++n) {
        plainNumbers.push_back(QString::number(n));
        plainKnown.push_back(sessions.contains(plainNumbers.back()));
    }
}

} // namespace

// A clash between two meetings of the term is reported once, at the one that comes later in
// meeting order. A meeting that also clashes with another term gets a second finding of the same
// kind for that. An empty result means that none of the rules was broken.
QList<Finding> checkTimetable(const CheckInput &input)
{
    const TermIndex index(input);
    const QHash<QString, int> &codeIndex = index.codeIndex;
    const std::vector<Code> &codes = index.codes;
    const ClashKeys &keys = index.keys;
    const QHash<QString, QString> &otherCourse = index.otherCourse;
    const QHash<quint64, QList<int>> &otherBySlot = index.otherBySlot;
    const QSet<qint64> &holidays = index.holidays;
    auto knownSession = [&index](int number, const QString &text) { return index.knownSession(number, text); };

    const std::vector<Meeting> meetings = meetingsOf(input.rows, codeIndex);
    // The map is ordered by the kind's value, so the list joined at the end comes out kind by
    // kind. Within a kind the findings keep the order in which they were added.
    std::map<FindingKind, QList<Finding>> found;
    auto add = [&found, &codes](
                   FindingKind kind, int codeAt, const QDate &date, const QString &sessionText, const QString &text) {
        const Code &c = codes[size_t(codeAt)];
        found[kind].append(Finding {kind, c.kodeTawar, c.namaMk, c.namaDn, date, sessionText, text});
    };

    // The meetings on each date and session, in meeting order: a meeting is judged
    // against those before it on its sessions.
    struct SlotEntry {
        qint64 day;
        int session;
        int meeting;
        // The meeting is compared last, which puts the entries of one slot next to each other and
        // in meeting order.
        bool operator<(const SlotEntry &o) const
        {
            return day != o.day ? day < o.day : session != o.session ? session < o.session : meeting < o.meeting;
        }
    };
    std::vector<SlotEntry> onSlot;
    onSlot.reserve(meetings.size() * 2);
    for (size_t i = 0; i < meetings.size(); ++i) {
        // A pair enters two slots, a single session one; two pairs that overlap by half therefore
        // meet in just the slot they share.
        for (int j = 0; j < meetings[i].count; ++j)
            onSlot.push_back({meetings[i].tanggal.toJulianDay(), meetings[i].sessions[j], int(i)});
    }
    std::sort(onSlot.begin(), onSlot.end());
    // On each date and session, the meetings that share a key with a meeting
    // before them there: for the j-th session of meeting i, at i * 2 + j.
    std::vector<std::vector<int>> sameStudentsOn(meetings.size() * 2), sameLecturerOn(meetings.size() * 2);
    struct KeyEntry {
        int key;
        int meeting;
        int at; // i * 2 + j
        bool lecturer;
        bool operator<(const KeyEntry &o) const { return key != o.key ? key < o.key : meeting < o.meeting; }
    };
    std::vector<KeyEntry> keyed;
    // Each turn takes the entries from start up to end, all of one date and session. A slot with a
    // single meeting has nothing to clash with and is skipped before its keys are gathered.
    for (size_t start = 0, end = 0; start < onSlot.size(); start = end) {
        end = start + 1;
        while (
            end < onSlot.size() && onSlot[end].day == onSlot[start].day && onSlot[end].session == onSlot[start].session)
            ++end;
        if (end - start < 2)
            continue;
        keyed.clear();
        for (size_t at = start; at < end; ++at) {
            const int i = onSlot[at].meeting;
            const Meeting &m = meetings[size_t(i)];
            // Finds which of the meeting's sessions this slot is: for a meeting on 4-5 the slot of
            // session 5 gives 1, so its clashes are kept at i * 2 + 1.
            const int j = m.count == 2 && m.sessions[1] == onSlot[at].session ? 1 : 0;
            // Semester and lecturer keys go into one list that is grouped by number alone. This
            // relies on ClashKeys giving a semester and a lecturer different numbers.
            for (int key : *codes[size_t(m.code)].semesters)
                keyed.push_back({key, i, i * 2 + j, false});
            for (int key : *codes[size_t(m.code)].lecturers)
                keyed.push_back({key, i, i * 2 + j, true});
        }
        std::sort(keyed.begin(), keyed.end());
        for (size_t first = 0, last = 0; first < keyed.size(); first = last) {
            last = first + 1;
            while (last < keyed.size() && keyed[last].key == keyed[first].key)
                ++last;
            // Pairs each meeting with all those before it under the same key. If meetings 2, 5 and
            // 9 share one, 5 is given 2, and 9 is given 2 and 5, while 2 is given none.
            for (size_t p = first + 1; p < last; ++p) {
                const KeyEntry &e = keyed[p];
                for (size_t q = first; q < p; ++q) {
                    const int other = keyed[q].meeting;
                    if (!e.lecturer)
                        sameStudentsOn[size_t(e.at)].push_back(other);
                    // Within one offer code the semester clash already says it.
                    else if (meetings[size_t(other)].code != meetings[size_t(e.meeting)].code)
                        sameLecturerOn[size_t(e.at)].push_back(other);
                }
            }
        }
    }
    // Earlier meetings in their order, each once.
    for (auto *lists : {&sameStudentsOn, &sameLecturerOn}) {
        for (std::vector<int> &list : *lists) {
            // Two meetings that share two semester keys were entered twice. unique() removes only
            // equal neighbours, so the sort has to come first.
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }

    std::vector<int> sameStudents, sameLecturer; // earlier meetings, each once
    std::vector<int> studentSessions, lecturerSessions;
    for (size_t i = 0; i < meetings.size(); ++i) {
        const Meeting &m = meetings[i];
        const Code &code = codes[size_t(m.code)];
        const qint64 day = m.tanggal.toJulianDay();
        // Texts only for the findings there are.
        auto shown = [&m] { return sessionsText(m.sessions, m.count); };
        auto number = [&m] { return QString::number(m.pertemuan); };
        const int weekday = m.tanggal.dayOfWeek();
        if (holidays.contains(day))
            add(FindingKind::Holiday, m.code, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada hari libur.").arg(number()));
        if (index.lecturerOff(code, day))
            add(FindingKind::LecturerOff, m.code, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada tanggal dosen berhalangan mengajar.").arg(number()));
        // Asked apart from the holiday rule, so a meeting on a weekday that is also a holiday gets
        // both findings.
        if (weekday != Qt::Saturday && weekday != Qt::Sunday)
            add(FindingKind::NotWeekend, m.code, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada hari %2, bukan Sabtu atau Minggu.")
                    .arg(number(), weekdayName(m.tanggal)));
        // The sessions ascend, so the first one decides: 3-4 is reported although session 4 is
        // allowed, 4-5 is not.
        if (weekday == Qt::Saturday && m.sessions[0] < 4)
            add(FindingKind::SaturdayEarly, m.code, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 pada hari Sabtu dimulai sebelum sesi 4.").arg(number()));
        QStringList unknown;
        for (int j = 0; j < m.count; ++j) {
            // The stored text is tested and shown, not the number read from it, so that an entry
            // that is no number appears in the finding as it was written.
            const QString &text = input.rows.at(m.rows[j]).sessionKe;
            if (!knownSession(m.sessions[j], text))
                unknown << text;
        }
        if (!unknown.isEmpty())
            add(FindingKind::UnknownSession, m.code, m.tanggal, shown(),
                QStringLiteral("Sesi %1 tidak ada dalam daftar sesi kuliah.").arg(unknown.join(QStringLiteral(", "))));

        sameStudents.clear();
        sameLecturer.clear();
        studentSessions.clear();
        lecturerSessions.clear();
        // Joins the clashes of both sessions. Another meeting that overlaps on 4 and on 5 is named
        // once, and the sessions are shown as 4-5.
        for (int j = 0; j < m.count; ++j) {
            const int s = m.sessions[j];
            for (int other : sameStudentsOn[i * 2 + size_t(j)]) {
                addOnce(sameStudents, other);
                addOnce(studentSessions, s);
            }
            for (int other : sameLecturerOn[i * 2 + size_t(j)]) {
                addOnce(sameLecturer, other);
                addOnce(lecturerSessions, s);
            }
        }
        // Names the first meeting of the list and counts the others, so three clashes read as the
        // first one's course "dan 2 pertemuan lain". Must not be called with an empty list, since
        // it reads the front entry.
        auto others = [&](const std::vector<int> &list) {
            const Meeting &o = meetings[size_t(list.front())];
            QString text = o.code == m.code ? QStringLiteral("pertemuan ke-%1 mata kuliah ini").arg(o.pertemuan)
                                            : codes[size_t(o.code)].namaMk;
            if (list.size() > 1)
                text += QStringLiteral(" dan %1 pertemuan lain").arg(list.size() - 1);
            return text;
        };
        if (!sameStudents.empty()) {
            // When the only clash is with another meeting of the same course, the text already
            // says so, and the words about the same semester are dropped.
            const bool onlyItself = sameStudents.size() == 1 && meetings[size_t(sameStudents.front())].code == m.code;
            add(FindingKind::SemesterClash, m.code, m.tanggal, shown(),
                QStringLiteral("Bentrok dengan %1%2 pada sesi %3.")
                    .arg(others(sameStudents), onlyItself ? QString() : QStringLiteral(" dari semester yang sama"),
                        sessionsText(studentSessions)));
        }
        if (!sameLecturer.empty())
            add(FindingKind::LecturerClash, m.code, m.tanggal, shown(),
                QStringLiteral("Dosen yang sama juga mengajar %1 pada sesi %2.")
                    .arg(others(sameLecturer), sessionsText(lecturerSessions)));

        // Another term's meeting at the same time: the same students or the same lecturer.
        QStringList otherStudents, otherLecturer;
        std::vector<int> otherStudentSessions, otherLecturerSessions;
        for (int j = 0; j < m.count; ++j) {
            const int s = m.sessions[j];
            // Goes by single rows rather than by meetings, since other terms' rows are not paired.
            // A course that fills both sessions is found twice, but is named once with both
            // sessions listed.
            for (int r : otherBySlot.value(TermIndex::slot(day, s))) {
                const QString &kode = input.other.rows.at(r).kodeTawar;
                const QString course = otherCourse.value(kode);
                if (shareAny(*code.semesters, keys.semestersOf(kode))) {
                    if (!otherStudents.contains(course))
                        otherStudents << course;
                    addOnce(otherStudentSessions, s);
                }
                if (shareAny(*code.lecturers, keys.lecturersOf(kode))) {
                    if (!otherLecturer.contains(course))
                        otherLecturer << course;
                    addOnce(otherLecturerSessions, s);
                }
            }
        }
        if (!otherStudents.isEmpty())
            add(FindingKind::SemesterClash, m.code, m.tanggal, shown(),
                QStringLiteral("Bentrok dengan %1 dari semester yang sama pada sesi %2.")
                    .arg(otherStudents.join(QStringLiteral(", ")), sessionsText(otherStudentSessions)));
        if (!otherLecturer.isEmpty())
            add(FindingKind::LecturerClash, m.code, m.tanggal, shown(),
                QStringLiteral("Dosen yang sama juga mengajar %1 pada sesi %2.")
                    .arg(otherLecturer.join(QStringLiteral(", ")), sessionsText(otherLecturerSessions)));
    }

    checkRooms(
        input, meetings, otherBySlot, otherCourse,
        [&](FindingKind kind, int codeAt, const Meeting &m, const QString &text) {
            add(kind, codeAt, m.tanggal, sessionsText(m.sessions, m.count), text);
        },
        [&](int codeAt) { return codes[size_t(codeAt)].students; },
        [&](int codeAt) { return codes[size_t(codeAt)].namaMk; });

    // Each offer code as a whole, from its meetings in order.
    struct Span {
        // The number of the code's meetings, how many lie outside the lecture days on either side,
        // the earliest date on each side, and the last date after the end. The earliest dates
        // become the findings' dates.
        int meetings = 0;
        int before = 0, after = 0;
        QDate firstBefore, firstAfter, latest;
    };
    std::vector<Span> spans(codes.size());
    const CheckTerm &term = input.term;
    const QString firstDayText = shownDate(term.firstDay);
    const QString lastDayText = shownDate(term.lastDay);
    for (const Meeting &m : meetings) {
        Span &span = spans[size_t(m.code)];
        ++span.meetings;
        const QDate d = m.tanggal;
        if (d < term.firstDay) {
            ++span.before;
            if (!span.firstBefore.isValid() || d < span.firstBefore)
                span.firstBefore = d;
        }
        if (d > term.lastDay) {
            ++span.after;
            if (!span.firstAfter.isValid() || d < span.firstAfter)
                span.firstAfter = d;
            if (!span.latest.isValid() || d > span.latest)
                span.latest = d;
        }
    }
    // Runs over the codes and not over the meetings, so that an offer without any meeting is
    // reported too, with 0 against its expected number.
    for (size_t c = 0; c < codes.size(); ++c) {
        const Code &code = codes[c];
        const Span &span = spans[c];
        const int at = int(c);
        // Both days must be known. The comparisons with an invalid day in the loop above have
        // filled the counts with numbers that mean nothing.
        if (term.firstDay.isValid() && term.lastDay.isValid()) {
            if (span.before)
                add(FindingKind::BeforeFirstDay, at, span.firstBefore, QString(),
                    QStringLiteral("%1 pertemuan jatuh sebelum awal perkuliahan %2.")
                        .arg(span.before)
                        .arg(firstDayText));
            if (span.after)
                add(FindingKind::AfterLastDay, at, span.firstAfter, QString(),
                    QStringLiteral("%1 pertemuan jatuh setelah akhir perkuliahan %2; pertemuan terakhir %3.")
                        .arg(span.after)
                        .arg(lastDayText, shownDate(span.latest)));
        }
        if (code.countKnown && span.meetings != code.expectedMeetings)
            add(FindingKind::MeetingCount, at, QDate(), QString(),
                QStringLiteral("Terjadwal %1 pertemuan, seharusnya %2 (4 pertemuan per SKS).")
                    .arg(span.meetings)
                    .arg(code.expectedMeetings));
        if (code.offerRows > 1)
            add(FindingKind::DuplicateOffer, at, QDate(), QString(),
                QStringLiteral("Kode tawar ini dipakai oleh %1 baris mata kuliah ditawarkan; jadwalnya tidak dapat "
                               "dibedakan.")
                    .arg(code.offerRows));
    }

    // An offer that names a course or lecturer no longer in the master data: its
    // meetings are missing or belong to nobody, and the clash rules cannot see it.
    for (const CheckOffer &o : input.offers) {
        // Goes by offer rows, not by codes, so that two offers of one code that name different
        // missing courses each get their own finding.
        if (o.tahun != input.term.year || o.semester != input.term.semesterDigit)
            continue;
        const int at = codeIndex.value(o.kodeTawar, -1);
        if (at < 0)
            continue;
        // These three columns come from a left join, which leaves all of them null when no course
        // row matches. One empty column alone is therefore not taken for a missing course.
        if (o.kodeMk && !o.namaMk && !o.semesterMk && !o.sksMk)
            add(FindingKind::MissingRecord, at, QDate(), QString(),
                QStringLiteral("Mata kuliah %1 tidak ada di data mata kuliah.").arg(*o.kodeMk));
        if (o.kodeDn && !o.namaDn)
            add(FindingKind::MissingRecord, at, QDate(), QString(),
                QStringLiteral("Dosen %1 tidak ada di data dosen.").arg(*o.kodeDn));
    }

    QList<Finding> all;
    for (auto &[kind, list] : found)
        all += list;
    return all;
}

// Gives the sessions on which a pair may begin; reasons() takes each with the one after it. A
// weekday or an invalid date gives an empty list, so no session is allowed there.
QList<int> sessionPairsOf(const QDate &date)
{
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return QList<int>(std::begin(kSaturdayPairs), std::end(kSaturdayPairs));
    case Qt::Sunday:
        return QList<int>(std::begin(kSundayPairs), std::end(kSundayPairs));
    default:
        return {};
    }
}

// The lookups behind the questions about a target, built once. Row numbers lead into the rows of
// the input and roomOf into its rooms, so it is tied to the very CheckInput it was built from.
struct MeetingTargets::Index {
    explicit Index(const CheckInput &input) : term(input) { }
    TermIndex term;
    QHash<quint64, QList<int>> rowsBySlot; // (date, session) -> the term's rows there
    std::vector<int> rowCode;              // per row: its offer code's index, -1 when not of the term
    // Like rowCode it is -1 for a row passed over while the index was built, which includes a row
    // of the term whose session is not a number.
    std::vector<int> rowSession;
    // The room rules hold only where the check applies them: rooms listed, or rows naming one.
    bool roomRules = false;
    QHash<QString, const Room *> roomOf;
    QHash<QString, QString> meetingRoom; // "code|number" -> the first room its rows name
    QHash<QString, quint64> sessionsOf;  // "code|number|day" -> a bit per stored session
    // The term's rows and the other terms' by date, session and clash key.
    QHash<quint64, QVector<int>> rowsBySlotKey;
    QHash<quint64, QVector<int>> otherBySlotKey;
    static quint64 slotKey(qint64 day, int session, int key)
    {
        // The day stands from bit 36 up, the session in the six bits from 30, the clash key in the
        // lowest 30. Session 4 and key 7 make a lower part of 4 * 2^30 + 7 = 4294967303.
        return (quint64(day) << 36) ^ (quint64(quint32(session) & 0x3f) << 30) ^ quint64(quint32(key) & 0x3fffffff);
    }
    static QString meetingAt(const QString &code, int number)
    {
        return code + QLatin1Char('|') + QString::number(number);
    }
};

namespace {

// Fills `x` from `input`; gives up when `stop` is set (the targets are going away).
void buildTargetIndex(MeetingTargets::Index &x, const CheckInput &input, const std::atomic<bool> &stop)
{
    x.rowCode.assign(size_t(input.rows.size()), -1);
    x.rowSession.assign(size_t(input.rows.size()), -1);
    x.rowsBySlot.reserve(input.rows.size());
    for (int r = 0; r < input.rows.size(); ++r) {
        // True on every 4096th row, which keeps the flag's cost small and still ends the work
        // soon. An index left half filled is not asked any more, because the flag is raised only
        // by the destructor.
        if ((r & 0xfff) == 0 && stop.load(std::memory_order_relaxed))
            return;
        const CheckRow &row = input.rows.at(r);
        bool ok = false;
        const int session = row.sessionKe.toInt(&ok);
        const int code = x.term.codeIndex.value(row.kodeTawar, -1);
        // Such a row keeps its -1 and enters none of the lookups, so it does not stand in the way
        // of any target.
        if (!ok || code < 0)
            continue;
        x.rowCode[size_t(r)] = code;
        x.rowSession[size_t(r)] = session;
        x.rowsBySlot[TermIndex::slot(row.tanggal.toJulianDay(), session)].append(r);
        // A row is entered once for each of its keys. It can therefore be met several times in one
        // question, which is why reasons() remembers the rows it has seen.
        for (const std::vector<int> *keys :
            {x.term.codes[size_t(code)].semesters, x.term.codes[size_t(code)].lecturers})
            for (int key : *keys)
                x.rowsBySlotKey[MeetingTargets::Index::slotKey(row.tanggal.toJulianDay(), session, key)].append(r);
        // The mask has 64 bits, one for each of the sessions 0 to 63; shifting by a larger or
        // negative number would be undefined.
        if (session >= 0 && session < 64)
            x.sessionsOf[MeetingTargets::Index::meetingAt(row.kodeTawar, row.pertemuan) + QLatin1Char('|')
                + QString::number(row.tanggal.toJulianDay())]
                |= quint64(1) << session;
        if (!row.ruang.isEmpty()) {
            x.roomRules = true;
            const QString at = MeetingTargets::Index::meetingAt(row.kodeTawar, row.pertemuan);
            if (!x.meetingRoom.contains(at))
                x.meetingRoom.insert(at, row.ruang);
        }
    }
    for (auto it = x.term.otherBySlot.cbegin(); it != x.term.otherBySlot.cend(); ++it) {
        if (stop.load(std::memory_order_relaxed))
            return;
        for (int r : it.value()) {
            const CheckRow &row = input.other.rows.at(r);
            // The slot key's lower half is the session that was read from the row when the slot
            // was made, so its text need not be parsed again.
            const int session = int(it.key() & 0xffffffffu);
            for (const std::vector<int> *keys :
                {&x.term.keys.semestersOf(row.kodeTawar), &x.term.keys.lecturersOf(row.kodeTawar)})
                for (int key : *keys)
                    x.otherBySlotKey[MeetingTargets::Index::slotKey(row.tanggal.toJulianDay(), session, key)].append(r);
        }
    }
    x.roomRules = x.roomRules || !input.rooms.isEmpty();
    for (const Room &room : input.rooms)
        x.roomOf.insert(room.code, &room);
}

} // namespace

// A window asks its first question well after it opened: the index is built beside
// the window's own loading, and the first question waits for what is left of it.
MeetingTargets::MeetingTargets(CheckInput input) : m_input(std::move(input))
{
    // The task works on this object's own members, so the object must stay in place until the task
    // ends, which the destructor waits for. m_index is set as the last step, and index() reads it
    // only after the future is ready; that order is what keeps the two threads apart.
    m_built = std::async(std::launch::async, [this] {
        const CheckInput &in = m_input;
        auto index = std::make_unique<Index>(in);
        buildTargetIndex(*index, in, m_stop);
        m_index = std::move(index);
    }).share();
}

const MeetingTargets::Index &MeetingTargets::index() const
{
    // Blocks until the build has ended, and throws again whatever the build threw. The future is a
    // shared one, so get() may be called anew for each question.
    m_built.get();
    return *m_index;
}

MeetingTargets::~MeetingTargets()
{
    // The flag comes first, to cut the build short. The wait is still needed, because the task
    // goes on reading the members until it next looks at the flag.
    m_stop = true;
    if (m_built.valid())
        m_built.wait();
}

namespace {

bool holdsRow(const MeetingKey &m, const QString &kodeTawar, int pertemuan, const QDate &tanggal, int session)
{
    // A MeetingKey names only the first session, so a key on session 4 holds the rows on 4 and on
    // 5.
    return m.kodeTawar == kodeTawar && m.pertemuan == pertemuan && m.tanggal == tanggal
        && (session == m.session || session == m.session + 1);
}

} // namespace

// Collects all reasons instead of stopping at the first, in a fixed order; an empty list means
// that no rule tested here speaks against the target. The target covers `session` and the one
// after it. The meeting itself and those in `away` count as gone from their stored places, and
// those in `placed` as standing where their keys say.
QList<TargetReason> MeetingTargets::reasons(const MeetingKey &meeting, const QDate &date, int session,
    const QList<MeetingKey> &away, const QList<MeetingKey> &placed) const
{
    const Index &x = index();
    const TermIndex &t = x.term;
    QList<TargetReason> out;
    const qint64 day = date.toJulianDay();
    const int weekday = date.dayOfWeek();
    const bool weekend = weekday == Qt::Saturday || weekday == Qt::Sunday;
    // Weekdays have no pairs at all, so without this condition each of them would get this reason
    // on top of the one about the lecture period.
    if (weekend
        && (!sessionPairsOf(date).contains(session) || !t.knownSession(session, QString::number(session))
            || !t.knownSession(session + 1, QString::number(session + 1))))
        out.append({TargetRule::NotPair, QStringLiteral("Bukan pasangan sesi.")});
    const CheckTerm &term = m_input.term;
    // The date is compared with the period only when both its days are known; otherwise any
    // Saturday or Sunday passes.
    if (!weekend
        || (term.firstDay.isValid() && term.lastDay.isValid() && (date < term.firstDay || date > term.lastDay)))
        out.append({TargetRule::OutsideTerm, QStringLiteral("Di luar masa kuliah.")});
    if (t.holidays.contains(day))
        out.append({TargetRule::Holiday, QStringLiteral("Hari libur.")});
    const int codeAt = t.codeIndex.value(meeting.kodeTawar, -1);
    if (codeAt < 0)
        return out; // no offer of the term: nobody to clash with
    const Code &code = t.codes[size_t(codeAt)];
    if (t.lecturerOff(code, day))
        out.append({TargetRule::LecturerOff, QStringLiteral("Dosen berhalangan pada tanggal ini.")});

    bool semesterTaken = false;
    QStringList busyWith;
    std::vector<int> busySessions;
    // Whether a meeting of `kode` (a course of another term when `other`) on session s clashes.
    auto meet = [&](const QString &kode, int rowCodeAt, bool other, int s, const QString &course) {
        // An index of -1 marks a course of another term, whose keys have to be looked up by code.
        // The term's own codes carry pointers to theirs.
        const std::vector<int> &semesters
            = rowCodeAt >= 0 ? *t.codes[size_t(rowCodeAt)].semesters : t.keys.semestersOf(kode);
        const std::vector<int> &lecturers
            = rowCodeAt >= 0 ? *t.codes[size_t(rowCodeAt)].lecturers : t.keys.lecturersOf(kode);
        if (shareAny(*code.semesters, semesters))
            semesterTaken = true;
        // Within one offer code the semester already says it.
        if ((other || rowCodeAt != codeAt) && shareAny(*code.lecturers, lecturers)) {
            if (!busyWith.contains(course))
                busyWith << course;
            addOnce(busySessions, s);
        }
    };
    // The meeting's own rows count as gone too. Otherwise moving it from 4-5 to 5-6 would clash
    // with itself on session 5.
    auto isAway = [&](const QString &kode, int pertemuan, const QDate &tanggal, int s) {
        if (holdsRow(meeting, kode, pertemuan, tanggal, s))
            return true;
        for (const MeetingKey &a : away) {
            if (holdsRow(a, kode, pertemuan, tanggal, s))
                return true;
        }
        return false;
    };
    for (int s : {session, session + 1}) {
        // Only the rows that share one of the meeting's keys there are looked at.
        QSet<int> seen, seenOther;
        for (const std::vector<int> *keys : {code.semesters, code.lecturers}) {
            for (int key : *keys) {
                const quint64 slotKey = Index::slotKey(day, s, key);
                for (int r : x.rowsBySlotKey.value(slotKey)) {
                    const CheckRow &row = m_input.rows.at(r);
                    if (seen.contains(r) || isAway(row.kodeTawar, row.pertemuan, row.tanggal, s))
                        continue;
                    seen.insert(r);
                    // Not -1 here: only rows with a code of the term were entered in
                    // rowsBySlotKey, so the index is good for t.codes.
                    const int rowCodeAt = x.rowCode[size_t(r)];
                    meet(row.kodeTawar, rowCodeAt, false, s, t.codes[size_t(rowCodeAt)].namaMk);
                }
                for (int r : x.otherBySlotKey.value(slotKey)) {
                    if (seenOther.contains(r))
                        continue;
                    seenOther.insert(r);
                    const QString &kode = m_input.other.rows.at(r).kodeTawar;
                    meet(kode, -1, true, s, t.otherCourse.value(kode));
                }
            }
        }
        for (const MeetingKey &p : placed) {
            // A placed meeting covers its session and the next. One that begins on 5 is passed
            // over for session 4 of a target on 4-5 and counts for session 5.
            if (p.tanggal != date || (p.session != s && p.session + 1 != s))
                continue;
            const int placedAt = t.codeIndex.value(p.kodeTawar, -1);
            // A placed meeting is not checked against `seen`, as it has no row at its new place;
            // it goes through the same test as the stored rows.
            if (placedAt >= 0)
                meet(p.kodeTawar, placedAt, false, s, t.codes[size_t(placedAt)].namaMk);
        }
    }
    // The meeting's room goes with it: taken there, or closed on the date.
    const QString room
        = x.roomRules ? x.meetingRoom.value(Index::meetingAt(meeting.kodeTawar, meeting.pertemuan)) : QString();
    // Only a room in the list is judged. A meeting without a room, or with one that is not listed,
    // leaves this null and gets neither of the two room reasons.
    const Room *listed = room.isEmpty() ? nullptr : x.roomOf.value(room);
    bool roomTaken = false;
    if (listed) {
        for (int s : {session, session + 1}) {
            const quint64 at = TermIndex::slot(day, s);
            // Looks at all rows of the slot and not just at those sharing a key, because a room
            // can be taken by a course that has neither students nor lecturer in common.
            for (int r : x.rowsBySlot.value(at)) {
                const CheckRow &row = m_input.rows.at(r);
                if (row.ruang == room && !isAway(row.kodeTawar, row.pertemuan, row.tanggal, s))
                    roomTaken = true;
            }
            for (int r : t.otherBySlot.value(at))
                roomTaken = roomTaken || m_input.other.rows.at(r).ruang == room;
            for (const MeetingKey &p : placed) {
                // A placed meeting takes its stored room along to its new place, so the room is
                // looked up by code and meeting number, not by date.
                if (p.tanggal == date && (p.session == s || p.session + 1 == s)
                    && x.meetingRoom.value(Index::meetingAt(p.kodeTawar, p.pertemuan)) == room)
                    roomTaken = true;
            }
        }
    }
    if (semesterTaken)
        out.append({TargetRule::SemesterTaken,
            QStringLiteral("Semester %1 sudah ada kuliah pada sesi ini.")
                .arg(code.semesterMk.value_or(QStringLiteral("-")))});
    if (!busyWith.isEmpty())
        out.append({TargetRule::LecturerBusy,
            QStringLiteral("Dosen yang sama mengajar %1 pada sesi %2.")
                .arg(busyWith.join(QStringLiteral(", ")), sessionsText(busySessions))});
    if (roomTaken)
        out.append({TargetRule::RoomTaken, QStringLiteral("Ruang %1 sudah dipakai pada sesi ini.").arg(room)});
    if (listed && listed->unavailable.contains(date))
        out.append(
            {TargetRule::RoomClosed, QStringLiteral("Ruang %1 tidak dapat dipakai pada tanggal ini.").arg(room)});
    return out;
}

// Finds where the stored pair around a session begins. With 4 and 5 stored, asking for 5 finds no
// 6 but a 4 and gives 4; asking for 4 finds the 5 and gives 4 as well. A session without
// neighbours is given back as it is.
int MeetingTargets::pairStart(const QString &kodeTawar, int pertemuan, const QDate &date, int session) const
{
    const quint64 stored = index().sessionsOf.value(
        Index::meetingAt(kodeTawar, pertemuan) + QLatin1Char('|') + QString::number(date.toJulianDay()));
    // Shifts only within the mask's width, so asking for the neighbour of session 0 or 63 simply
    // finds nothing.
    auto has = [stored](int s) { return s >= 0 && s < 64 && (stored & (quint64(1) << s)); };
    return !has(session + 1) && has(session - 1) ? session - 1 : session;
}

QList<QDate> MeetingTargets::termDates() const
{
    QDate first = m_input.term.firstDay;
    QDate last = m_input.term.lastDay;
    if (!first.isValid() || !last.isValid()) {
        first = last = QDate();
        // Without a stored period the span runs from the earliest to the latest row of the term.
        // Only this branch waits for the index; with both days known the input alone gives the
        // answer.
        for (int r = 0; r < m_input.rows.size(); ++r) {
            if (index().rowCode[size_t(r)] < 0)
                continue;
            const QDate d = m_input.rows.at(r).tanggal;
            if (!first.isValid() || d < first)
                first = d;
            if (!last.isValid() || d > last)
                last = d;
        }
    }
    QList<QDate> dates;
    // Includes both ends. When neither a period nor a row was found, the first date is invalid,
    // the loop ends at once and the list stays empty.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Saturday || d.dayOfWeek() == Qt::Sunday)
            dates.append(d);
    }
    return dates;
}

QList<int> countByKind(const QList<Finding> &findings)
{
    // The kind's value is its place in the list, so the kinds have to run from 0 to kFindingKinds
    // - 1; a new one needs the constant raised, or the count below writes past the end.
    QList<int> counts(kFindingKinds, 0);
    for (const Finding &f : findings)
        ++counts[int(f.kind)];
    return counts;
}

QStringList countLines(const QList<Finding> &findings)
{
    const QList<int> counts = countByKind(findings);
    QStringList lines;
    // Follows the order of the kinds, not that of the findings, and leaves out kinds that did not
    // occur.
    for (int k = 0; k < kFindingKinds; ++k) {
        if (counts.at(k))
            lines << QStringLiteral("%1: %2").arg(findingKindText(FindingKind(k))).arg(counts.at(k));
    }
    return lines;
}

namespace {

// Keeps a null apart from an empty text, since the check reads a null as a missing course or
// lecturer record.
NullableText textOrNull(RowReader &q, int column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.sharedText(column);
}

} // namespace

static QDate storedDate(const QString &text)
{
    // The stored form is fixed, and the general parser is slow on many rows.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return textToDate(text);
    // Reads a number by position, digit by digit. In 2024-09-07 the month starts at 5, and 0 * 10
    // + 9 gives 9.
    auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const int digit = text.at(i).unicode() - '0';
            if (digit < 0 || digit > 9)
                return -1;
            n = n * 10 + digit;
        }
        return n;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

namespace {

// Many rows share few dates: each text is parsed once.
class StoredDates {
public:
    QDate of(const QString &text)
    {
        // Compares the addresses of the texts' buffers, not their characters. m_last holds a share
        // of its buffer, so that address cannot pass to another text in the meantime. Before the
        // first call m_last is null, which keeps the unset m_lastDate from being returned.
        if (text.constData() == m_last.constData() && text.size() == m_last.size() && !m_last.isNull())
            return m_lastDate; // the same shared text as the row before
        auto it = m_dates.constFind(text);
        if (it == m_dates.cend())
            it = m_dates.insert(text, storedDate(text));
        m_last = text;
        m_lastDate = *it;
        return *it;
    }

private:
    QHash<QString, QDate> m_dates;
    QString m_last;
    QDate m_lastDate;
};

} // namespace

namespace {

// The room of a JADUAL_MK row, as a column of a query over JADUAL_MK; a database
// that stores no rooms is not searched for them.
QString roomOfRow(const QSqlDatabase &db)
{
    if (!runSql(db, QStringLiteral("SELECT 1 FROM JADUAL_RUANG LIMIT 1")).next())
        return QStringLiteral("''");
    // MIN makes one value of several rooms stored for the same session, the lowest code, and gives
    // null when there is none. The inner query names JADUAL_MK of the outer one, so the outer
    // query must use that table without an alias.
    return QStringLiteral("(SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                          " AND R.TANGGAL = JADUAL_MK.TANGGAL AND R.SESSION_KE = JADUAL_MK.SESSION_KE)");
}

// The offer rows, with course and lecturer, whose codes `codes` (a SELECT of KODE_TAWAR) gives.
Statement offersOfCodesStatement(const QString &codes, const QVariantList &values)
{
    // The text of `codes` becomes part of the SQL, and `values` must follow the order of its
    // question marks. The left joins keep an offer whose course or lecturer is missing, with nulls
    // in those columns. Ordering by rowid settles which offer row is the first of its code.
    return Statement {
        QStringLiteral("SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER, MATA_KULIAH.SEMESTER_MK, "
                       "MATA_KULIAH.NAMA_MK, MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN, "
                       "DITAWAR_MK.KODE_MK, DITAWAR_MK.JUMLAH_MHS, DITAWAR_MK.KELAS "
                       "FROM DITAWAR_MK LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK "
                       "LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
                       "WHERE DITAWAR_MK.KODE_TAWAR IN (%1) ORDER BY DITAWAR_MK.rowid")
            .arg(codes),
        values};
}

QList<CheckOffer> offersOf(RowReader &q)
{
    QList<CheckOffer> offers;
    // The fields are filled by column number, so the order here and that of the SELECT in
    // offersOfCodesStatement() must change together.
    while (q.next())
        offers.append(CheckOffer {q.text(0), q.sharedText(1), q.sharedText(2), textOrNull(q, 3), textOrNull(q, 4),
            textOrNull(q, 5), textOrNull(q, 6), textOrNull(q, 7), textOrNull(q, 8), int(q.integer(9)),
            q.sharedText(10)});
    return offers;
}

QList<CheckOffer> offersOfCodes(const QSqlDatabase &db, const QString &codes, const QVariantList &values)
{
    return readRows(db, offersOfCodesStatement(codes, values), offersOf);
}

} // namespace

// Picks offers by code and not directly by term, so an offer of another term that uses the same
// code is read too. TermIndex needs those to notice a code used twice.
Statement checkOffersStatement(const QString &year, const QString &semesterDigit)
{
    return offersOfCodesStatement(
        QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?"), {year, semesterDigit});
}

QList<CheckOffer> checkOffersOf(RowReader &rows)
{
    return offersOf(rows);
}

QList<CheckOffer> loadCheckOffers(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    return readRows(db, checkOffersStatement(year, semesterDigit), offersOf);
}

Statement rowsFromStatement(const QDate &from)
{
    // Dates are compared as texts. An invalid start becomes a text that sorts before any date
    // written with the year first in four digits, so all such rows are counted.
    return Statement {QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL >= ?"),
        {from.isValid() ? dateValue(from) : QVariant(QStringLiteral("0000-00-00"))}};
}

OtherTerms loadOtherTerms(
    const QSqlDatabase &db, const QString &year, const QString &semesterDigit, const QDate &from, qint64 termRowsFrom)
{
    OtherTerms other;
    const QVariant fromValue = from.isValid() ? dateValue(from) : QVariant(QStringLiteral("0000-00-00"));
    if (termRowsFrom >= 0) {
        // A count from the date index is cheap; the search below reads every row.
        const Statement count = rowsFromStatement(from);
        QSqlQuery counted = runSql(db, count.sql, count.values);
        // `termRowsFrom` is the number of the term's own rows from that date on. If 480 rows are
        // counted and 480 are the term's own, no other term has any and the empty result stands. A
        // negative number skips this test.
        if (counted.next() && counted.value(0).toLongLong() <= termRowsFrom)
            return other;
    }
    // In both statements the date's question mark comes before those of termRowsSql(), so one list
    // of values serves both.
    const QVariantList values = QVariantList {fromValue} + termRowsValues(Term {year, semesterDigit});
    other.offers = offersOfCodes(db,
        QStringLiteral("SELECT KODE_TAWAR FROM JADUAL_MK WHERE TANGGAL >= ? AND NOT %1").arg(termRowsSql()), values);
    RowReader q(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, %2 FROM JADUAL_MK "
                       "WHERE TANGGAL >= ? AND NOT %1 ORDER BY rowid")
            .arg(termRowsSql(), roomOfRow(db)),
        values);
    StoredDates dates;
    while (q.next())
        other.rows.append(
            CheckRow {q.sharedText(0), dates.of(q.sharedText(1)), q.sharedText(2), int(q.integer(3)), q.sharedText(4)});
    return other;
}

Statement sessionNumbersStatement()
{
    return Statement {QStringLiteral("SELECT SESSION_KE FROM SESSION_KULIAH"), {}};
}

QStringList sessionNumbersOf(RowReader &q)
{
    QStringList sessions;
    // Kept as text, because knownSession() compares a row's session with these exactly as they are
    // written.
    while (q.next())
        sessions.append(q.text(0));
    return sessions;
}

QStringList loadSessionNumbers(const QSqlDatabase &db)
{
    return readRows(db, sessionNumbersStatement(), sessionNumbersOf);
}

QList<CheckRow> checkRowsOf(const QList<JadualRow> &rows)
{
    QList<CheckRow> out;
    out.reserve(rows.size());
    QStringList numbers;
    for (const JadualRow &r : rows) {
        // numbers[n] holds the text of n and grows as far as the highest session met: a first row
        // on session 5 fills in 0 to 5. Later rows share those texts instead of making new ones.
        // The session is used as an index and must not be negative.
        while (r.session >= numbers.size())
            numbers << QString::number(numbers.size());
        out.append(CheckRow {r.kodeTawar, r.tanggal, numbers.at(r.session), r.pertemuan, r.ruang});
    }
    return out;
}

// Reads either by one scan of the whole timetable, parted into rows of the term and rows of
// others, or, without an SQLite handle, by separate queries. With a file that a second connection
// can read, the small tables and the later half of the scan are read on other threads. Each way
// has to leave the rows in rowid order.
CheckInput loadCheckInput(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    CheckInput input;
    input.term.year = year;
    input.term.semesterDigit = semesterDigit;
    // Without a run record both days stay invalid, and the check then leaves out the findings
    // about meetings before the first or after the last day.
    if (const std::optional<StoredRun> run = loadRunRecord(db, year, semesterDigit)) {
        input.term.firstDay = run->firstDay;
        input.term.lastDay = run->lastDay;
    }
    const QString termCodes = QStringLiteral("(SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?)");
    const QVariantList term {year, semesterDigit};
    // Everything but the timetable's rows.
    const auto readTables = [&](const QSqlDatabase &from, CheckInput &into) {
        into.offers = loadCheckOffers(from, year, semesterDigit);
        StoredDates dates;
        {
            RowReader q(from, QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR"));
            while (q.next())
                into.holidays.append(dates.of(q.sharedText(0)));
        }
        {
            RowReader q(from,
                QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN WHERE KODE_DN IN "
                               "(SELECT KODE_DN FROM DITAWAR_MK WHERE KODE_TAWAR IN %1)")
                    .arg(termCodes),
                term);
            while (q.next())
                into.unavailable.append(LecturerDate {q.sharedText(0), dates.of(q.sharedText(1))});
        }
        into.sessions = loadSessionNumbers(from);
        into.rooms = loadRooms(from);
    };
    // On a long timetable they cost half its scan: where another connection sees what
    // this one does, they are read there beside it.
    std::future<CheckInput> tablesBeside;
    const QString file = fileReadableBeside(db);
    // Taken before any reading starts, so that a commit made during the reads shows as a
    // difference when the counter is asked again.
    const qint64 changes = file.isEmpty() ? -1 : changesSeen(db);
    // The task uses readTables and the arguments by reference. That holds because a future from
    // std::async waits for its task when destroyed, and this one is destroyed before readTables,
    // also when an exception leaves the function.
    if (!file.isEmpty())
        tablesBeside = std::async(std::launch::async, [&readTables, file] {
            CheckInput read;
            readBeside(file, [&](const QSqlDatabase &beside) { readTables(beside, read); });
            return read;
        });
    else
        readTables(db, input);
    StoredDates dates;
    const bool scanned = sqliteHandle(db) != nullptr;
    if (scanned) {
        // On a file the whole timetable is read once in its stored order and parted
        // here: the term's rows found by their codes' index and then sorted cost several
        // times a plain scan, and another term's rows are all read anyway.
        QSet<QString> codes;
        // While the tables are read on the other thread, input.offers is still empty, so the
        // term's codes come from a small query of their own.
        if (tablesBeside.valid()) {
            RowReader q(db, QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?"), term);
            while (q.next())
                codes.insert(q.text(0));
        } else {
            for (const CheckOffer &o : input.offers)
                codes.insert(o.kodeTawar);
        }
        const QString ofTerm = termCode(Term {year, semesterDigit});
        const QString select
            = QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, %1 FROM JADUAL_MK ")
                  .arg(roomOfRow(db));
        // The rows `where` picks, in their stored order, parted into the term's and the others'.
        const auto scan = [&](const QSqlDatabase &from, const QString &where, const QVariantList &values,
                              QList<CheckRow> &termRows, QList<CheckRow> &otherRows) {
            // Each scan has its own caches and its own reader, because two scans may run at the
            // same time on two threads.
            StoredDates datesRead;
            RowReader q(from, select + where + QStringLiteral(" ORDER BY rowid"), values);
            // What each code and date stands for, by the reader's numbers: most rows share them.
            enum class Kind { Term, Other, Neither };
            std::vector<Kind> kindOf;
            struct Day {
                QDate date;
                bool fromStart; // on or after the first day other terms are read from
            };
            std::vector<Day> dayOf;
            while (q.next()) {
                const int codeId = q.textId(0);
                if (codeId < 0)
                    continue; // never: the column is NOT NULL
                // The reader numbers the texts of a column as they first appear. A number equal to
                // the size of kindOf is thus a code not met before; its kind is worked out once
                // and appended under that number. dayOf below works the same way for dates.
                if (size_t(codeId) == kindOf.size()) {
                    const QString &code = q.idText(0, codeId);
                    // A code that isRowOfTerm() counts to the term, but that no offer of the term
                    // holds, is Neither: the row goes into neither list.
                    kindOf.push_back(codes.contains(code) ? Kind::Term
                            : isRowOfTerm(code, ofTerm)   ? Kind::Neither
                                                          : Kind::Other);
                }
                const Kind kind = kindOf[size_t(codeId)];
                if (kind == Kind::Neither)
                    continue;
                const int dayId = q.textId(1);
                if (dayId >= 0 && size_t(dayId) == dayOf.size()) {
                    const QString &day = q.idText(1, dayId);
                    dayOf.push_back(Day {datesRead.of(day), day >= QLatin1String("0000-00-00")});
                }
                const Day day = dayId >= 0 ? dayOf[size_t(dayId)] : Day {QDate(), false};
                // Only rows of other terms are bound to the start date, with the same bound as the
                // SQL of loadOtherTerms(). The term's own rows are kept whatever their date text
                // is, so that the check can judge them.
                if (kind == Kind::Other && !day.fromStart)
                    continue;
                (kind == Kind::Term ? termRows : otherRows)
                    .append(CheckRow {q.sharedText(0), day.date, q.sharedText(2), int(q.integer(3)), q.sharedText(4)});
            }
        };
        // A long timetable is read in two halves of its rowids at once where another
        // connection sees what this one does. The bounds apart: SQLite finds one from the
        // table's end, both together by a whole scan.
        const auto bound = [&](const char *sql) {
            QSqlQuery q = runSql(db, QLatin1String(sql));
            // On an empty table MIN and MAX are null and read as 0. Low and high are then equal,
            // and the single scan below is taken.
            return q.next() ? q.value(0).toLongLong() : 0;
        };
        const qint64 low = file.isEmpty() ? 0 : bound("SELECT MIN(rowid) FROM JADUAL_MK");
        const qint64 high = file.isEmpty() ? 0 : bound("SELECT MAX(rowid) FROM JADUAL_MK");
        if (file.isEmpty() || high <= low) {
            scan(db, QString(), {}, input.rows, input.other.rows);
        } else {
            // Rowids 1 to 10 give 1 + 9 / 2 = 5: one half takes those up to 5, the other those
            // above, so no row is read twice or left out. Halving the difference avoids an
            // overflow of the sum.
            const qint64 middle = low + (high - low) / 2;
            const QString later = QStringLiteral("WHERE rowid > ?");
            struct Rows {
                QList<CheckRow> term, other;
            };
            // Both halves read `codes` and `select` without changing them, and each fills lists of
            // its own, so they need no lock.
            auto laterHalf = std::async(std::launch::async, [&] {
                Rows rows;
                readBeside(
                    file, [&](const QSqlDatabase &beside) { scan(beside, later, {middle}, rows.term, rows.other); });
                return rows;
            });
            scan(db, QStringLiteral("WHERE rowid <= ?"), {middle}, input.rows, input.other.rows);
            Rows rest;
            try {
                // get() passes on an error from the second connection. The same half is then read
                // on the caller's connection, starting from empty lists so that no row comes in
                // twice.
                rest = laterHalf.get();
            } catch (...) {
                rest = Rows {};
                scan(db, later, {middle}, rest.term, rest.other);
            }
            // The later half is appended after the earlier one, which restores the rowid order.
            // The order of meetings, and so which of two clashing meetings is reported, depends on
            // it.
            input.rows += rest.term;
            input.other.rows += rest.other;
        }
        if (tablesBeside.valid()) {
            CheckInput read;
            try {
                read = tablesBeside.get();
            } catch (...) {
                // Read here after all: what cannot be read beside may still be read on the
                // caller's connection, and what fails there is reported as it is.
                readTables(db, read);
            }
            // Another connection's commit meanwhile may have come between the reads: all
            // is read again here.
            if (changesSeen(db) != changes) {
                // scan() appends to the lists it is given, so the rows are cleared first as well.
                // The second reading stays on the caller's connection alone.
                read = CheckInput {};
                readTables(db, read);
                input.rows.clear();
                input.other.rows.clear();
                scan(db, QString(), {}, input.rows, input.other.rows);
            }
            // Moves only what readTables() fills. `read` has neither the term nor the rows, so
            // assigning it as a whole would lose those already in `input`.
            input.offers = std::move(read.offers);
            input.holidays = std::move(read.holidays);
            input.unavailable = std::move(read.unavailable);
            input.sessions = std::move(read.sessions);
            input.rooms = std::move(read.rooms);
        }
        // The offers supply the names and clash keys of the other terms' rows; without such rows
        // the query is spared.
        if (!input.other.rows.isEmpty())
            input.other.offers = offersOfCodes(db,
                QStringLiteral("SELECT KODE_TAWAR FROM JADUAL_MK WHERE TANGGAL >= ? AND NOT %1").arg(termRowsSql()),
                QVariantList {QStringLiteral("0000-00-00")} + termRowsValues(Term {year, semesterDigit}));
    } else {
        RowReader q(db,
            QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, %2 FROM JADUAL_MK "
                           "WHERE KODE_TAWAR IN %1 ORDER BY rowid")
                .arg(termCodes, roomOfRow(db)),
            term);
        while (q.next())
            input.rows.append(CheckRow {
                q.sharedText(0), dates.of(q.sharedText(1)), q.sharedText(2), int(q.integer(3)), q.sharedText(4)});
    }
    // The invalid date asks for other terms' rows of every date, so the number of all the term's
    // rows is the right one to compare with. A timetable that holds this term alone then ends
    // after the count.
    if (!scanned)
        input.other = loadOtherTerms(db, year, semesterDigit, QDate(), input.rows.size());
    return input;
}

} // namespace rostela
