#pragma once
// The course timetable grid: two rows per offered course of one term, one column
// per teaching date, each entry the meeting number and the session's clock times.
#include "data/timetable_row.h"
#include "grids/timetable_grid.h"

#include <QSqlDatabase>
#include <QTime>

#include <functional>
#include <memory>

namespace rostela {

// One row of the timetable query.
struct CourseTimetableRow {
    QDate tanggal;
    QString sessionKe;
    QString namaMk;
    QString semesterMk;
    QString namaDn;
    QString kodeTawar;
    QString tahun;
    QTime mulai; // invalid when the session has no clock time
    QTime selesai;
    qint64 pertemuanKe = 0;
};

// One row of the offered-course query.
struct OfferedCourseRow {
    QString kodeTawar;
    QString tahun;
    QString kodeMk;
    QString semesterMk;
    QString namaMk;
    QString sksMk;
    QString namaDn;
    QString kodeDn;
    QVariant jumlahMhs;
    QString semester;
    bool hasCourse = true; // false when the MATA_KULIAH row is missing
};

// Every stored session of an offered course of one term. `termRows`, when given,
// are the stored rows of the term's offer codes as read already (in the order
// written, `tahun` without blanks around it): the timetable is not read again.
QVector<CourseTimetableRow> queryCourseTimetable(const QSqlDatabase &db, const QString &tahun,
    const QString &semesterDigit, const QList<CheckRow> *termRows = nullptr);
// The same rows one at a time, in the same order; `begin` first gets their number and
// the number of runs of equal dates they come in.
void forEachCourseTimetableRow(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const std::function<void(int rowCount, int dateRuns)> &begin,
    const std::function<void(const CourseTimetableRow &)> &visit, const QList<CheckRow> *termRows = nullptr);
// The offered courses of one term, in the order the grid lists them.
QVector<OfferedCourseRow> queryOfferedCourses(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);

// " 3- 09:00-10:20"
QString courseEntryText(const CourseTimetableRow &row);

TimetableGrid buildCourseGrid(const QVector<CourseTimetableRow> &timetable, const QVector<OfferedCourseRow> &offered,
    const QLocale &locale, GridUse use = GridUse::Window);

// The grid of buildCourseGrid() from the term's timetable, with the rooms of its
// meetings (termRoomCodes()) under each entry of the upper row and in its tooltip,
// built as the rows are read, so that a long timetable's rows are
// never all held at once; `firstDay` and `lastDay` get the first and last date with a
// row. Throws DbError when a query fails.
TimetableGrid readCourseGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QVector<OfferedCourseRow> &offered, const QLocale &locale, GridUse use, QDate *firstDay = nullptr,
    QDate *lastDay = nullptr);

// What the grid of a term reads besides its timetable: the tables its rows are joined
// to, the offered courses and their rooms. Read on a connection of its own, it can be
// read beside the timetable. Throws DbError when a query fails.
struct CourseGridTables;
std::shared_ptr<const CourseGridTables> readCourseGridTables(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);

// The window's grid of the term as readCourseGrid() builds it; `tables`, when given, as
// readCourseGridTables() read them for the same term. Throws DbError when a query fails.
TimetableGrid loadCourseGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, const QList<CheckRow> *termRows = nullptr, const CourseGridTables *tables = nullptr);

} // namespace rostela
