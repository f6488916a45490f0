#pragma once
// A timetable grid as a document leaves the program: the grid with Indonesian
// month names, its title, its term and lecture days, and what the paper shows
// beyond the window (the lecturer under each course).
#include "data/term.h"
#include "grids/lecturer_grid.h"
#include "grids/timetable_grid.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QVector>

namespace rostela {

struct TimetableDocument {
    QString title;    // "Jadwal Kuliah" or "Jadwal Dosen"
    QString termText; // "Tahun 2004 Semester GANJIL"; several terms joined by ", "
    QDate firstDay;   // first and last day with lectures, invalid when there are none
    QDate lastDay;
    TimetableGrid grid;
    int groupRows = 1;         // rows that belong together from the first body row on: a course pair, a lecturer block
    QHash<int, QString> notes; // a second line under the label of a row's first column
    QString fileStem;          // "jadwal-kuliah-2004-ganjil"
    // The pages of a run of dates list only the row groups that meet on those dates, and
    // a run of dates without a meeting has no page: on for a timetable that runs past its
    // term's last day, whose dates run on for months or years.
    bool leaveOutEmptyPages = false;
    // Date columns as wide as the widest word of their cells, so that no name is cut
    // inside a word: the room timetable's cells are course names.
    bool wholeWords = false;

    int firstBodyRow() const { return grid.frozenRows(); }
    int firstDateColumn() const { return grid.frozenColumns(); }
    // The last row that holds any text, or firstBodyRow() - 1.
    int lastUsedRow() const;
    // The last column with a date, or firstDateColumn() - 1.
    int lastDateColumn() const;
};

// Printed pages and workbooks name the months in Indonesian; a CSV keeps the
// window's own texts, cell for cell.
enum class MonthNames { Indonesian, AsTheWindow };

// The course grid of one term with the lecturer of every course.
TimetableDocument courseDocument(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    MonthNames months = MonthNames::Indonesian);
// The lecturer grid of one term; on paper and in workbooks each entry names its course.
TimetableDocument lecturerDocument(const QSqlDatabase &db, const Term &term, MonthNames months = MonthNames::Indonesian,
    LecturerCells cells = LecturerCells::TimesAndCourses);

// The room grid of one term: one row per room and session, one column per date.
TimetableDocument roomDocument(const QSqlDatabase &db, const Term &term, MonthNames months = MonthNames::Indonesian);

// The timetable of one curriculum semester of one term, for its students.
TimetableDocument semesterDocument(
    const QSqlDatabase &db, const Term &term, const QString &semesterMk, MonthNames months = MonthNames::Indonesian);
// "Jadwal Kuliah Semester 3"
QString semesterTitle(const QString &semesterMk);

// The terms of the offered courses that the stored timetable holds, in order.
QVector<Term> timetableTermsOfOffers(const QSqlDatabase &db);

// "jadwal-kuliah-2004-ganjil" for one term; just `prefix` for none or several.
QString fileStem(const QString &prefix, const QVector<Term> &terms);

// Writes row 1's month names, made in `builtWith`, in Indonesian.
void indonesianMonthRow(TimetableGrid &grid, const QLocale &builtWith);

} // namespace rostela
