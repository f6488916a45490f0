#include "output/xlsx_export.h"

#include "data/sql.h"
#include "grids/semester_grid.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"

#include <QFile>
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

// What a cell can hold, as UTF-8 for the library.
QByteArray cellUtf8(const QString &text)
{
    return workbookCellText(text).toUtf8();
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

    QVector<GridSpan> spans = grid.spans();
    QVector<bool> covered(size_t(lastRow + 1) * size_t(lastColumn + 1), false);
    auto at = [&](int r, int c) { return size_t(r) * size_t(lastColumn + 1) + size_t(c); };
    for (const GridSpan &s : spans) {
        const int r2 = std::min(s.row + s.rowSpan - 1, lastRow);
        const int c2 = std::min(s.column + s.columnSpan - 1, lastColumn);
        if (s.row < 1 || s.column < 1 || s.row > r2 || s.column > c2)
            continue;
        if (r2 > s.row || c2 > s.column)
            check(worksheet_merge_range(ws, lxw_row_t(s.row - 1), lxw_col_t(s.column - 1), lxw_row_t(r2 - 1),
                lxw_col_t(c2 - 1), cellUtf8(grid.text(s.row, s.column)).constData(), formatOf(s.row, s.column)));
        for (int r = s.row; r <= r2; ++r)
            for (int c = s.column; c <= c2; ++c)
                covered[at(r, c)] = true;
    }
    // Header cells are written even when empty, so the header rows are shaded across;
    // below them only the cells that hold something.
    for (int r = 1; r < doc.firstBodyRow() && r <= lastRow; ++r)
        for (int c = 1; c <= lastColumn; ++c)
            if (!covered[at(r, c)])
                check(worksheet_write_string(
                    ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cellUtf8(grid.text(r, c)).constData(), formatOf(r, c)));
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r < doc.firstBodyRow() || r > lastRow || c < 1 || c > lastColumn || text.isEmpty() || covered[at(r, c)])
            return;
        check(
            worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cellUtf8(text).constData(), formatOf(r, c)));
    });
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
        check(worksheet_write_string(ws, r, lxw_col_t(c), cellUtf8(text).constData(), format));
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

QString workbookCellText(const QString &text)
{
    // Counted in UTF-16 units, never more than the characters Excel counts.
    if (text.size() <= kWorkbookCellLimit)
        return text;
    const QString mark = QString::fromUtf8(kWorkbookCutMark);
    int keep = kWorkbookCellLimit - int(mark.size());
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    return text.left(keep) + mark;
}

void writeWorkbook(
    const QVector<WorkbookSheet> &sheets, const QVector<TeachingList> &lists, QIODevice &out, bool withTeachingSheet)
{
    // The library writes to a file name only; it is built aside and then copied in.
    QTemporaryFile temp;
    if (!temp.open())
        throw OutputError(temp.errorString());
    temp.close();
    const QByteArray path = QFile::encodeName(temp.fileName());
    lxw_workbook *book = workbook_new(path.constData());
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
    // Both sheets and the lists from one state of the store, never from two runs.
    const ReadSnapshot snapshot(db);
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
