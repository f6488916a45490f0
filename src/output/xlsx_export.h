#pragma once
// The timetable as an Excel workbook: a sheet for each grid as the window shows
// it, and the teaching lists on a sheet of their own.
#include "output/teaching_list.h"
#include "output/timetable_document.h"

#include <QIODevice>
#include <QTemporaryFile>

#include <memory>

namespace rostela {

struct WorkbookSheet {
    QString name; // at most 31 characters
    const TimetableDocument *document = nullptr;
};

// A cell holds at most 32,767 characters; a longer text is cut and ends with the mark.
inline constexpr int kWorkbookCellLimit = 32767;
inline constexpr const char *kWorkbookCutMark = "… [terpotong]";
QString workbookCellText(const QString &text);

// Every text is written as text, never as a formula. Throws OutputError.
void writeWorkbook(const QVector<WorkbookSheet> &sheets, const QVector<TeachingList> &lists, QIODevice &out,
    bool withTeachingSheet = true);

// What the program saves as its workbook: the course grid of one term (left out
// when there is no term), the lecturer grid and every teaching list. It is built
// from the store into a file aside at once, a sheet at a time, so that a long
// timetable never needs all three in memory; saving copies that file.
struct TimetableWorkbook {
    bool hasCourseSheet = false;
    bool courseEmpty = false; // the grid says there is no timetable to show
    bool lecturerEmpty = false;
    std::shared_ptr<QTemporaryFile> built;
};
// Throws DbError when a query fails, OutputError when the workbook cannot be built.
TimetableWorkbook loadTimetableWorkbook(const QSqlDatabase &db, const Term &courseTerm);
void writeTimetableWorkbook(const TimetableWorkbook &book, QIODevice &out);

// A sheet for each curriculum semester of one term ("Semester 3"), nothing else.
QVector<TimetableDocument> semesterDocuments(const QSqlDatabase &db, const Term &term);
void writeSemesterWorkbook(const QVector<TimetableDocument> &semesters, QIODevice &out);

// The term whose course grid a workbook of the whole stored timetable shows: the
// one term the timetable holds, else `fallback` (which may be empty).
Term workbookCourseTerm(const QSqlDatabase &db, const Term &fallback);

} // namespace rostela
