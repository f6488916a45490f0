#pragma once
// Judging a stored timetable of one term: what breaks the programme's rules.
// A pure function over rows, so that it judges timetables of any version and of
// any term it is given.
#include "data/rooms.h"
#include "data/row_reader.h"
#include "data/timetable_row.h"
#include "generate/meeting_placement.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <memory>
#include <optional>

namespace rostela {

enum class FindingKind {
    SemesterClash, // two meetings of one curriculum semester share a session
    LecturerClash, // one lecturer in two meetings at once
    Holiday,
    LecturerOff, // on one of the lecturer's unavailable dates
    NotWeekend,
    SaturdayEarly,  // a Saturday meeting before session 4
    UnknownSession, // a session number SESSION_KULIAH does not hold
    BeforeFirstDay,
    AfterLastDay,
    MeetingCount,     // not 4 meetings per credit unit
    DuplicateOffer,   // one offer code for several offer rows
    MissingRecord,    // an offer whose course or lecturer is not in the master data
    RoomDoubleBooked, // two meetings in one room at once
    RoomTooSmall,     // fewer seats than the offer's students
    RoomUnavailable,  // on one of the room's unavailable dates
    NoRoom,           // no room (or one that is gone) while the programme has rooms
};
inline constexpr int kFindingKinds = int(FindingKind::NoRoom) + 1;

// The kind as the user reads it, e.g. "Bentrok semester".
QString findingKindText(FindingKind kind);

struct Finding {
    FindingKind kind = FindingKind::SemesterClash;
    QString kodeTawar;
    QString namaMk;
    QString namaDn;
    QDate tanggal;    // invalid when the finding has no date of its own
    QString sessions; // "4-5", "4, 6" or empty
    QString text;     // one short Indonesian sentence
};

// The term being judged; the first and last day are those of its stored run,
// invalid when there is none (a timetable stored by an earlier version).
struct CheckTerm {
    QString year;
    QString semesterDigit;
    QDate firstDay;
    QDate lastDay;
};

// One DITAWAR_MK row with its course and lecturer.
struct CheckOffer {
    QString kodeTawar;
    QString tahun;
    QString semester;        // the term's digit
    NullableText semesterMk; // MATA_KULIAH.SEMESTER_MK
    NullableText namaMk;
    NullableText sksMk; // as stored; null when the course row is missing
    NullableText namaDn;
    NullableText kodeDn;
    NullableText kodeMk = std::nullopt; // DITAWAR_MK.KODE_MK
    int jumlahMhs = 0;
    QString kelas {};
};

struct LecturerDate {
    QString kodeDn;
    QDate date;
};

// The rows of other terms on the dates a term is judged on, with their offer rows:
// a lecturer cannot teach two terms at once, nor students sit in two rooms.
struct OtherTerms {
    QList<CheckOffer> offers;
    QList<CheckRow> rows;
};

struct CheckInput {
    CheckTerm term;
    QList<CheckOffer> offers; // every offer row of the term's offer codes, of any term
    QList<CheckRow> rows;     // the timetable rows, in the order written
    QList<QDate> holidays;
    QList<LecturerDate> unavailable;
    QStringList sessions; // SESSION_KULIAH.SESSION_KE
    OtherTerms other;     // met by the clash rules, not judged themselves
    QList<Room> rooms;    // none: the room rules do not apply
};

// Every finding, grouped by kind in the order of FindingKind, then in the order
// of the rows. Rows whose offer code has no offer row of the term are not judged.
QList<Finding> checkTimetable(const CheckInput &input);

// How many findings of each kind, indexed by FindingKind.
QList<int> countByKind(const QList<Finding> &findings);
// "Bentrok semester: 3" lines, one per kind found, in kind order.
QStringList countLines(const QList<Finding> &findings);

// The pieces of loadCheckInput: every offer row of the term's offer codes, of any
// term, with its course and lecturer; the session numbers of SESSION_KULIAH.
QList<CheckOffer> loadCheckOffers(const QSqlDatabase &db, const QString &year, const QString &semesterDigit);
QStringList loadSessionNumbers(const QSqlDatabase &db);
// Every other term's rows from `from` on (every date when invalid), with their offer rows.
// `termRowsFrom`, when given, is how many rows of the term's own offer codes lie in that
// span: a timetable holding no more rows than those there holds no other term's, and is
// not searched for them.
OtherTerms loadOtherTerms(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
    const QDate &from = QDate(), qint64 termRowsFrom = -1);
// The statements of loadCheckOffers() and loadSessionNumbers() and their reading of
// the rows, for a caller that sends its statements in one batch; and the count with
// which loadOtherTerms() tells whether it needs to search.
Statement checkOffersStatement(const QString &year, const QString &semesterDigit);
QList<CheckOffer> checkOffersOf(RowReader &rows);
Statement sessionNumbersStatement();
QStringList sessionNumbersOf(RowReader &rows);
Statement rowsFromStatement(const QDate &from);
// Timetable rows as the check reads them.
QList<CheckRow> checkRowsOf(const QList<JadualRow> &rows);

// Reads what checkTimetable needs for one term. The first and last day come
// from the term's stored run when there is one. Throws DbError.
CheckInput loadCheckInput(const QSqlDatabase &db, const QString &year, const QString &semesterDigit);

// The pairs a meeting may start at on a date: Saturdays 4 and 6, Sundays 1, 3 and 5;
// none on another day.
QList<int> sessionPairsOf(const QDate &date);

// One meeting of a stored timetable: its offer code and number, its date and the
// first session of its pair.
struct MeetingKey {
    QString kodeTawar;
    int pertemuan = 0;
    QDate tanggal;
    int session = 0;
    bool operator==(const MeetingKey &o) const
    {
        return kodeTawar == o.kodeTawar && pertemuan == o.pertemuan && tanggal == o.tanggal && session == o.session;
    }
};

// Why a meeting may not go to a date and session pair, in the order they are told.
enum class TargetRule {
    NotPair,       // no pair of the day starts there, or a session the day lacks
    OutsideTerm,   // before the first or after the last day of lectures, or no weekend day
    Holiday,       //
    LecturerOff,   // one of the lecturer's unavailable dates
    SemesterTaken, // the same students have a meeting there
    LecturerBusy,  // the lecturer teaches another course there
    RoomTaken,     // the meeting's room holds another meeting there
    RoomClosed,    // the meeting's room cannot be used on the date
};

struct TargetReason {
    TargetRule rule = TargetRule::NotPair;
    QString text; // "Hari libur."
};

// The check's rules asked for one meeting and one target: a meeting may go to a
// date and pair exactly when the check of the timetable with it there finds
// nothing about it that the timetable without it does not. Built once per term;
// each question then costs the meetings on the target's two sessions.
class MeetingTargets {
public:
    explicit MeetingTargets(CheckInput input);
    ~MeetingTargets();
    MeetingTargets(const MeetingTargets &) = delete;
    MeetingTargets &operator=(const MeetingTargets &) = delete;

    // Every reason, in rule order, why `meeting` may not go to `date` and the pair
    // starting at `session`; empty when it may. The meetings `away` count as gone,
    // those in `placed` as there besides the stored ones (a swap's other half).
    QList<TargetReason> reasons(const MeetingKey &meeting, const QDate &date, int session,
        const QList<MeetingKey> &away = {}, const QList<MeetingKey> &placed = {}) const;

    // The first session of the stored pair that holds session `session` of meeting
    // `pertemuan` of `kodeTawar` on `date`: `session` or the one before it.
    int pairStart(const QString &kodeTawar, int pertemuan, const QDate &date, int session) const;

    // The teaching dates of the term: its Saturdays and Sundays from the first to
    // the last day of lectures (without a stored run, from its first to its last
    // meeting), in date order.
    QList<QDate> termDates() const;
    const CheckInput &input() const { return m_input; }

    struct Index;

private:
    const Index &index() const; // waits until it is built
    CheckInput m_input;
    std::unique_ptr<Index> m_index;
    std::atomic<bool> m_stop {false};
    std::shared_future<void> m_built;
};

// Indonesian weekday name of a date ("Sabtu").
QString weekdayName(const QDate &date);

} // namespace rostela
