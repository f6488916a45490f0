#pragma once
// Changing a stored timetable by hand: moving and swapping meetings, pinning
// them, and the stored change every such edit is, so that it can be undone.
#include "data/term.h"
#include "generate/meeting_placement.h"
#include "generate/timetable_check.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace rostela {

// A pinned meeting: its offer code and meeting number.
struct PinKey {
    QString kodeTawar;
    int pertemuan = 0;
    bool operator==(const PinKey &o) const { return kodeTawar == o.kodeTawar && pertemuan == o.pertemuan; }
    bool operator<(const PinKey &o) const
    {
        return kodeTawar != o.kodeTawar ? kodeTawar < o.kodeTawar : pertemuan < o.pertemuan;
    }
};

// The room of one timetable row (JADUAL_RUANG): the same offer code, date and
// session as its row.
struct RoomRow {
    QString kodeTawar;
    QDate tanggal;
    int session = 0;
    QString kodeRuang;
    bool operator==(const RoomRow &o) const
    {
        return kodeTawar == o.kodeTawar && tanggal == o.tanggal && session == o.session && kodeRuang == o.kodeRuang;
    }
};

// One stored change of a term's timetable: every row and every pin of the offer
// codes it touches, as they were and as they became. A move touches one code, a
// swap two, a re-plan of the whole term all of them; each is one step to undo.
struct TimetableChange {
    Term term;
    QString label;     // what the Edit menu names: "Pindah Basis Data pertemuan 3"
    QStringList codes; // the offer codes touched, each once
    QList<JadualRow> before;
    QList<JadualRow> after;
    QList<PinKey> pinsBefore;
    QList<PinKey> pinsAfter;
    QList<RoomRow> roomsBefore; // a meeting's rooms go where it goes
    QList<RoomRow> roomsAfter;
};

struct EditOutcome {
    bool done = false;
    QString refusal; // why nothing was stored, in the user's words
    TimetableChange change;
};

inline constexpr const char *kMsgMeetingChanged
    = "Pertemuan ini telah diubah oleh pengguna lain. Tampilan jadwal dimuat ulang.";
inline constexpr const char *kMsgMeetingPinned = "Pertemuan ini dikunci.";
inline constexpr const char *kMsgChangeStale
    = "Jadwal mata kuliah ini telah diubah oleh pengguna lain sejak perubahan itu; perubahan itu tidak dapat "
      "dibatalkan atau diulang.";
inline constexpr const char *kMsgOtherEdit
    = "Jadwal sedang diubah oleh pengguna lain. Coba lagi setelah perubahan itu selesai.";

// Runs `work` in one transaction that holds the write lock from its start (on a
// server the timetable's lock, which runs take too); refused with kMsgOtherEdit
// when another user held it for the whole command time-out. Nothing is kept of
// an outcome that is not done.
EditOutcome runEdit(const QSqlDatabase &db, const std::function<void(EditOutcome &)> &work);

// Replaces every stored row, pin and room of `codes` with `rows`, `pins` and
// `rooms`; the caller holds the transaction.
void writeCodes(const QSqlDatabase &db, const QStringList &codes, const QList<JadualRow> &rows,
    const QList<PinKey> &pins, const QList<RoomRow> &rooms);

// What the check needs of the term to judge moves, read once. Throws DbError.
std::unique_ptr<MeetingTargets> loadMeetingTargets(const QSqlDatabase &db, const Term &term);

// One date and pair a meeting could go to, with the reasons it may not.
struct TargetVerdict {
    QDate date;
    int session = 0;
    QList<TargetReason> reasons;
    bool allowed() const { return reasons.isEmpty(); }
};

// Every date and pair of the term for `meeting`, except where it is: the allowed
// ones first, nearest to the meeting's date first (then by date and pair), then the
// forbidden ones by date and pair.
QList<TargetVerdict> moveChoices(const MeetingTargets &targets, const MeetingKey &meeting);

// The meetings of a set of rows, each by its first session, in date order.
QList<MeetingKey> meetingsOfRows(const QList<JadualRow> &rows);

// The rows of one offer code with its meetings numbered from 1 in date (and
// session) order; `pins` follow their meetings to the new numbers.
QList<JadualRow> renumbered(const QList<JadualRow> &rows, QList<PinKey> *pins = nullptr);

// The stored rows and pins of `codes`, rows in the order stored.
QList<JadualRow> storedRowsOf(const QSqlDatabase &db, const QStringList &codes);
QList<PinKey> storedPinsOf(const QSqlDatabase &db, const QStringList &codes);
QList<RoomRow> storedRoomsOf(const QSqlDatabase &db, const QStringList &codes);

// Moves `meeting` of the term to `date` and the pair starting at `session`, then
// numbers the course's meetings in date order, all in one transaction that first
// reads the stored timetable again: a meeting that is no longer where the caller
// saw it, a pinned one, or a target that breaks a rule (also one someone else
// filled meanwhile) is refused with the reason, and nothing is stored.
EditOutcome moveMeeting(
    const QSqlDatabase &db, const Term &term, const MeetingKey &meeting, const QDate &date, int session);
// Swaps two meetings of different courses, when both results are allowed.
EditOutcome swapMeetings(const QSqlDatabase &db, const Term &term, const MeetingKey &a, const MeetingKey &b);
// Whether a swap of the two would be allowed, and if not why (the first reason).
QString swapRefusal(const MeetingTargets &targets, const MeetingKey &a, const MeetingKey &b);

// Pins (or unpins) the meetings given, in one transaction. Meetings already so
// are left as they are; refused when none is left to change.
EditOutcome setPinned(const QSqlDatabase &db, const Term &term, const QList<MeetingKey> &meetings, bool pinned);

// The meetings of one offer code, or of every offer of one lecturer, in the term.
QList<MeetingKey> meetingsOfOffer(const QSqlDatabase &db, const QString &kodeTawar);
QList<MeetingKey> meetingsOfLecturer(const QSqlDatabase &db, const Term &term, const QString &kodeDn);

// The term's pinned meetings where they are stored, in offer-code and number order:
// what a later re-plan must leave in place.
QList<MeetingKey> pinnedMeetings(const QSqlDatabase &db, const Term &term);

// Stores `change` forwards (its after replaces its before) or backwards, in one
// transaction; refused, nothing stored, when the rows or pins of its codes are no
// longer what that direction starts from.
EditOutcome applyChange(const QSqlDatabase &db, const TimetableChange &change, bool forward);

} // namespace rostela
