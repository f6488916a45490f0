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
    NullableText semester;  // MATA_KULIAH.SEMESTER_MK; null when the course row is missing
    NullableText namaMk;
    int sks = 0;            // credit units; 0 when empty or the course row is missing
    NullableText namaDn;    // the lecturer's name; null when the lecturer row is missing
    NullableText kodeDn;
    QList<QDate> offDays;   // the lecturer's JADUAL_DN dates, in table order

    int meetings() const { return sks > 0 ? sks * 4 : 0; } // 8 sessions per unit, 2 per meeting
};

// One DITAWAR_MK row as the working timetable view joins it to a timetable row.
struct ViewJoinRow {
    QString kodeTawar;
    NullableText semester;
    NullableText namaMk;
    NullableText namaDn;
};

// The DITAWAR_MK rows of a course list taken one each, for callers that have no table.
QList<ViewJoinRow> joinRowsOf(const QList<OfferedCourse> &courses);

// One JADUAL_MK row.
struct JadualRow {
    QString kodeTawar;
    QDate tanggal;
    int session = 0;
    int pertemuan = 0;

    bool operator==(const JadualRow &o) const
    {
        return kodeTawar == o.kodeTawar && tanggal == o.tanggal && session == o.session && pertemuan == o.pertemuan;
    }
};

// The working timetable view, kept in memory: every placed row once per
// DITAWAR_MK row of its offer code, ordered by date, course semester, session,
// course name, then the order written, then DITAWAR_MK row order; nulls first.
class WorkingView {
public:
    WorkingView(const QList<ViewJoinRow> &join, const QList<OfferedCourse> &courses);

    struct Row {
        int semester;  // rank in text order; 0 is null
        int session;
        int name;      // rank in text order; 0 is null
        int lecturer;  // -1 when null: never the same lecturer
    };

    int semesterRank(const NullableText &semester) const;
    int lecturerId(const NullableText &namaDn) const;

    // Adds a timetable row (once per DITAWAR_MK row of its offer code).
    void add(const JadualRow &row);

    using Buckets = std::map<qint64, std::vector<Row>>; // Julian day -> that date's rows, in order
    const Buckets &buckets() const { return m_buckets; }
    int size() const { return m_size; }

private:
    struct Joined {
        int semester;
        int name;
        int lecturer;
    };
    QHash<QString, std::vector<Joined>> m_join;
    QHash<QString, int> m_semesterRank;
    QHash<QString, int> m_nameRank;
    QHash<QString, int> m_lecturer;
    Buckets m_buckets;
    int m_size = 0;
};

// What the placement needs beyond the course at hand.
struct PlacementTerm {
    QDate firstDay;          // the first day of lectures
    int weeks = 0;           // Count_Term_Weeks
    const HolidayList *holidays = nullptr;
};

// Places the meetings of one course: laid out directly when `direct`, else
// fitted by the scan of the working view. Appends its rows to `out` and to the view.
void placeCourse(const OfferedCourse &course, bool direct, const PlacementTerm &term, WorkingView &view,
                 QList<JadualRow> &out);

struct Placement {
    QList<JadualRow> rows;            // in the order written
    QList<OfferedCourse> skipped;     // courses without meetings, in list order
};

// Places every course of the list, in the order given. The first course with
// meetings is laid out directly, every later one fitted around the rows before
// it. `progress` is told each course's position in the list (1 for the first).
// `kept` are rows already stored that stay (other terms'): the scan meets them
// as it meets the rows placed, and they are not part of the result.
Placement placeTimetable(const QList<OfferedCourse> &courses, const QList<ViewJoinRow> &join, const QDate &firstDay,
                         int weeks, const HolidayList &holidays, const std::function<void(int)> &progress = {},
                         const QList<JadualRow> &kept = {});

} // namespace rostela
