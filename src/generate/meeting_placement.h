#pragma once
// Placing the meetings of the offered courses on dates and session pairs.
#include "generate/calendar.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rostela {

using NullableText = std::optional<QString>; // std::nullopt for a database null

// One row of the offered-course list, as the run loads it.
struct OfferedCourse {
    QString kodeTawar;
    QString kodeMk;
    NullableText semester; // MATA_KULIAH.SEMESTER_MK; null when the course row is missing
    NullableText namaMk;
    int sks = 0;         // credit units; 0 when empty or the course row is missing
    NullableText namaDn; // the lecturer's name; null when the lecturer row is missing
    NullableText kodeDn;
    QList<QDate> offDays; // the unavailable dates of every lecturer its timetable rows belong to
    int students = 0;     // JUMLAH_MHS; 0 when empty
    QString kelas {};     // the class of one of several offers of the course; empty for one

    // 8 sessions per unit, 2 per meeting; credit units are one digit.
    int meetings() const { return sks > 0 && sks <= 9 ? sks * 4 : 0; }
};

// One DITAWAR_MK row with its course's semester and name and its lecturer. A
// timetable row belongs to every such row of its offer code, whatever its term.
struct ViewJoinRow {
    QString kodeTawar;
    NullableText semester;
    NullableText namaMk;
    NullableText namaDn;
    NullableText kodeDn;
};

// The DITAWAR_MK rows of a course list taken one each, for callers that have no table.
QList<ViewJoinRow> joinRowsOf(const QList<OfferedCourse> &courses);

// One JADUAL_MK row.
struct JadualRow {
    QString kodeTawar;
    QDate tanggal;
    int session = 0;
    int pertemuan = 0;
    QString ruang {}; // the room's code; empty for none (the room is kept beside the row)

    bool operator==(const JadualRow &o) const
    {
        return kodeTawar == o.kodeTawar && tanggal == o.tanggal && session == o.session && pertemuan == o.pertemuan;
    }
};

// Who a timetable row stands for: one key per curriculum semester (a missing
// semester is a key of its own), per lecturer name and per lecturer code of the
// offer rows of its code. Two rows on one date and session clash when they share a key.
class ClashKeys {
public:
    void addOffer(
        const QString &kodeTawar, const NullableText &semester, const NullableText &namaDn, const NullableText &kodeDn);
    // The keys of an offer code, each once: all of them, or only the semesters or the lecturers.
    const std::vector<int> &of(const QString &kodeTawar) const { return keysOf(kodeTawar).all; }
    const std::vector<int> &semestersOf(const QString &kodeTawar) const { return keysOf(kodeTawar).semesters; }
    const std::vector<int> &lecturersOf(const QString &kodeTawar) const { return keysOf(kodeTawar).lecturers; }

private:
    struct Keys {
        std::vector<int> all;
        std::vector<int> semesters;
        std::vector<int> lecturers;
    };
    const Keys &keysOf(const QString &kodeTawar) const;
    int intern(const QString &key);
    QHash<QString, int> m_ids;
    QHash<QString, Keys> m_byCode;
    Keys m_none;
};

// The sessions taken on each date, by clash key: a constant-time answer to
// whether a session pair is free for an offer code.
class TakenSessions {
public:
    bool free(qint64 julianDay, int session, const std::vector<int> &keys) const;
    void take(qint64 julianDay, int session, const std::vector<int> &keys);
    // One session only, as a stored row holds it; a number no pair can reach is ignored.
    void takeSession(qint64 julianDay, int session, const std::vector<int> &keys);

    // The first Saturday or Sunday from the day on, taking them in turn, on which
    // none of the keys has every pair of the day taken: every pair a walk from the
    // day's first session tries. The day itself when it is no Saturday or Sunday.
    qint64 firstOpenWeekendDay(qint64 julianDay, const std::vector<int> &keys) const;

private:
    static quint64 slot(qint64 julianDay, int key) { return (quint64(julianDay) << 32) | quint32(key); }
    static quint64 pairMask(int session) { return session >= 0 && session < 64 ? quint64(3) << session : 0; }
    QHash<quint64, quint64> m_masks; // (date, key) -> bit per session number
    // Per key, the weekend days (numbered Saturday, Sunday, Saturday, ...) with
    // every pair taken, as runs: first -> one past the last.
    std::vector<std::map<qint64, qint64>> m_fullRuns;
};

struct Placement {
    QList<JadualRow> rows;        // in the order written
    QList<OfferedCourse> skipped; // courses without meetings, in list order
};

// Places every course of the list, in the order given: each meeting goes to the
// first free session pair from the date and first session its course is at,
// moving on by pairs and, when a day is full, to the next day. `join` holds the
// offer rows every offer code stands for. `progress` is told each course's
// position in the list (1 for the first).
// `kept` are rows already stored that stay (other terms'): their sessions are
// taken from the start, and they are not part of the result.
// `placed` is given the rows so far after each course; rows it was given stay as they are.
Placement placeTimetable(const QList<OfferedCourse> &courses, const QList<ViewJoinRow> &join, const QDate &firstDay,
    int weeks, const HolidayList &holidays, const std::function<void(int)> &progress = {},
    const QList<JadualRow> &kept = {}, const std::function<void(const QList<JadualRow> &)> &placed = {});

} // namespace rostela
