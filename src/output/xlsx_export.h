#pragma once
// The timetable as an Excel workbook: a sheet for each grid as the window shows
// it, and the teaching lists on a sheet of their own.
#include "output/teaching_list.h"
#include "output/timetable_document.h"

#include <QIODevice>

namespace rostela {

struct WorkbookSheet {
    QString name; // at most 31 characters
    const TimetableDocument *document = nullptr;
};

// Every text is written as text, never as a formula. Throws OutputError.
void writeWorkbook(const QVector<WorkbookSheet> &sheets, const QVector<TeachingList> &lists, QIODevice &out);

} // namespace rostela
