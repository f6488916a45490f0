#include "output/xlsx_export.h"

#include "grids/semester_grid.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace rostela {

namespace {

struct Formats {
    lxw_format *plain = nullptr;
    lxw_format *centred = nullptr;
    lxw_format *header = nullptr;
    lxw_format *headerCentred = nullptr;
    lxw_format *title = nullptr;
};

Formats addFormats(lxw_workbook *book)
{
    Formats f;
    f.plain = workbook_add_format(book);
    format_set_align(f.plain, LXW_ALIGN_VERTICAL_CENTER);
    f.centred = workbook_add_format(book);
    format_set_align(f.centred, LXW_ALIGN_CENTER);
    format_set_align(f.centred, LXW_ALIGN_VERTICAL_CENTER);
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_align(f.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(f.header, 0xE4E4E4);
    f.headerCentred = workbook_add_format(book);
    format_set_bold(f.headerCentred);
    format_set_align(f.headerCentred, LXW_ALIGN_CENTER);
    format_set_align(f.headerCentred, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(f.headerCentred, 0xE4E4E4);
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    return f;
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw OutputError(QString::fromUtf8(lxw_strerror(error)));
}

// The grid without its hidden column 0 and its empty row 0, so sheet cell
// (r - 1, c - 1) is grid cell (r, c).
void writeGridSheet(lxw_workbook *book, const Formats &f, const WorkbookSheet &sheet)
{
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws)
        throw OutputError(QStringLiteral("Lembar kerja \"%1\" tidak dapat dibuat.").arg(sheet.name));
    const TimetableDocument &doc = *sheet.document;
    const TimetableGrid &grid = doc.grid;
    const int lastRow = std::max(doc.lastUsedRow(), doc.firstBodyRow() - 1);
    const int lastColumn = std::max(doc.lastDateColumn(), doc.firstDateColumn() - 1);

    for (int c = 1; c <= lastColumn; ++c) {
        const int width = grid.columnWidth(c);
        if (width != kDefaultWidth)
            check(worksheet_set_column_pixels(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), uint32_t(width), nullptr));
    }
    auto formatOf = [&](int r, int c) {
        const bool centred = grid.alignment(r, c) & Qt::AlignHCenter;
        if (r < doc.firstBodyRow())
            return centred ? f.headerCentred : f.header;
        return centred ? f.centred : f.plain;
    };

    // The workbook keeps one row in memory at a time (constant memory), so every cell
    // goes in row by row; a merged range is declared once its last row is written.
    struct Merge {
        int row, column, lastRow, lastColumn;
    };
    QHash<int, QVector<Merge>> mergesEnding; // by their last row
    QHash<int, QVector<int>> mergeColumns;   // the columns of each row that a merge takes
    QSet<quint64> covered;                   // cells inside a merge but its first
    const auto key = [](int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); };
    for (const GridSpan &s : grid.spans()) {
        const int r2 = std::min(s.row + s.rowSpan - 1, lastRow);
        const int c2 = std::min(s.column + s.columnSpan - 1, lastColumn);
        if (s.row < 1 || s.column < 1 || s.row > r2 || s.column > c2 || (r2 == s.row && c2 == s.column))
            continue;
        const Merge m {s.row, s.column, r2, c2};
        mergesEnding[r2].append(m);
        for (int r = s.row; r <= r2; ++r)
            for (int c = s.column; c <= c2; ++c) {
                mergeColumns[r].append(c);
                if (r != s.row || c != s.column)
                    covered.insert(key(r, c));
            }
    }
    QMap<int, QString> rowCells; // the texts of the row at hand, by column
    for (int r = 1; r <= lastRow; ++r) {
        rowCells.clear();
        grid.forEachCellOfRow(r, [&](int c, const QString &text, Qt::Alignment) {
            if (c >= 1 && c <= lastColumn && !text.isEmpty() && !covered.contains(key(r, c)))
                rowCells.insert(c, text);
        });
        // Header cells are written even when empty, so the header rows are shaded
        // across; below them only the cells that hold something, and a merge's cells.
        const bool header = r < doc.firstBodyRow();
        if (header) {
            for (int c = 1; c <= lastColumn; ++c)
                if (!rowCells.contains(c))
                    rowCells.insert(c, QString());
        }
        for (int c : mergeColumns.value(r))
            if (!rowCells.contains(c))
                rowCells.insert(c, QString());
        for (auto it = rowCells.cbegin(); it != rowCells.cend(); ++it) {
            const int c = it.key();
            if (covered.contains(key(r, c)))
                check(worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), formatOf(r, c)));
            else
                check(worksheet_write_string(
                    ws, lxw_row_t(r - 1), lxw_col_t(c - 1), it.value().toUtf8().constData(), formatOf(r, c)));
        }
        for (const Merge &m : mergesEnding.value(r))
            check(worksheet_merge_range(ws, lxw_row_t(m.row - 1), lxw_col_t(m.column - 1), lxw_row_t(m.lastRow - 1),
                lxw_col_t(m.lastColumn - 1), grid.text(m.row, m.column).toUtf8().constData(),
                formatOf(m.row, m.column)));
    }
    worksheet_freeze_panes(ws, lxw_row_t(doc.firstBodyRow() - 1), lxw_col_t(doc.firstDateColumn() - 1));
}

void writeTeachingSheet(lxw_workbook *book, const Formats &f, const QVector<TeachingList> &lists)
{
    lxw_worksheet *ws = workbook_add_worksheet(book, "Daftar Mengajar");
    if (!ws)
        throw OutputError(QStringLiteral("Lembar kerja \"Daftar Mengajar\" tidak dapat dibuat."));
    const uint32_t widths[] = {40, 70, 190, 110, 300, 70, 95};
    for (int c = 0; c < 7; ++c)
        check(worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));
    auto put = [&](lxw_row_t r, int c, const QString &text, lxw_format *format) {
        check(worksheet_write_string(ws, r, lxw_col_t(c), text.toUtf8().constData(), format));
    };
    lxw_row_t row = 0;
    for (const TeachingList &list : lists) {
        put(row++, 0, list.namaDn, f.title);
        put(row++, 0, termText(list.tahun, list.semesterDigit), f.plain);
        const QStringList header = teachingListHeader();
        for (int c = 0; c < header.size(); ++c)
            put(row, c, header[c], f.header);
        ++row;
        for (const QStringList &line : teachingListLines(list)) {
            for (int c = 0; c < line.size(); ++c)
                put(row, c, line[c], c == 0 || c >= 5 ? f.centred : f.plain);
            ++row;
        }
        ++row; // a blank line before the next lecturer
    }
}

} // namespace

void writeWorkbook(
    const QVector<WorkbookSheet> &sheets, const QVector<TeachingList> &lists, QIODevice &out, bool withTeachingSheet)
{
    // The library writes to a file name only; it is built aside and then copied in.
    QTemporaryFile temp;
    if (!temp.open())
        throw OutputError(temp.errorString());
    temp.close();
    const QByteArray path = QFile::encodeName(temp.fileName());
    // Constant memory: the library writes each row out as the next begins, instead of
    // holding every cell of every sheet until the end.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw OutputError(QStringLiteral("Buku kerja tidak dapat dibuat."));
    try {
        const Formats f = addFormats(book);
        for (const WorkbookSheet &sheet : sheets)
            if (sheet.document)
                writeGridSheet(book, f, sheet);
        if (withTeachingSheet)
            writeTeachingSheet(book, f, lists);
    } catch (...) {
        workbook_close(book);
        throw;
    }
    check(workbook_close(book));

    QFile built(temp.fileName());
    if (!built.open(QIODevice::ReadOnly))
        throw OutputError(built.errorString());
    while (!built.atEnd()) {
        const QByteArray chunk = built.read(64 * 1024);
        if (chunk.isEmpty() && built.error() != QFileDevice::NoError)
            throw OutputError(built.errorString());
        writeAll(out, chunk);
    }
}

TimetableWorkbook loadTimetableWorkbook(const QSqlDatabase &db, const Term &courseTerm)
{
    TimetableWorkbook book;
    book.hasCourseSheet = !courseTerm.year.trimmed().isEmpty();
    if (book.hasCourseSheet)
        book.course = courseDocument(db, courseTerm.year, courseTerm.semester);
    book.lecturer = lecturerDocument(db, courseTerm);
    book.lists = queryTeachingLists(db);
    return book;
}

void writeTimetableWorkbook(const TimetableWorkbook &book, QIODevice &out)
{
    QVector<WorkbookSheet> sheets;
    if (book.hasCourseSheet)
        sheets.append({QStringLiteral("Jadwal Kuliah"), &book.course});
    sheets.append({QStringLiteral("Jadwal Dosen"), &book.lecturer});
    writeWorkbook(sheets, book.lists, out);
}

QVector<TimetableDocument> semesterDocuments(const QSqlDatabase &db, const Term &term)
{
    QVector<TimetableDocument> docs;
    for (const QString &semester : curriculumSemesters(db, term.year, term.semester))
        docs.append(semesterDocument(db, term, semester));
    return docs;
}

void writeSemesterWorkbook(const QVector<TimetableDocument> &semesters, QIODevice &out)
{
    QVector<WorkbookSheet> sheets;
    QStringList names;
    for (const TimetableDocument &doc : semesters) {
        names << QStringLiteral("Semester ") + doc.title.section(QLatin1Char(' '), -1);
        sheets.append({names.last(), &doc});
    }
    writeWorkbook(sheets, {}, out, false);
}

Term workbookCourseTerm(const QSqlDatabase &db, const Term &fallback)
{
    const QVector<Term> stored = timetableTermsOfOffers(db);
    return stored.size() == 1 ? stored.first() : fallback;
}

} // namespace rostela
