#include "output/xlsx_export.h"

#include "data/sql.h"
#include "grids/semester_grid.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <memory>
#include <utility>

#include <xlsxwriter.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rostela {

namespace {

struct Formats {
    lxw_format *plain = nullptr;
    lxw_format *centred = nullptr;
    lxw_format *number = nullptr;
    lxw_format *header = nullptr;
    lxw_format *headerCentred = nullptr;
    lxw_format *headerDay = nullptr; // a date column's day: the date itself, shown "Sab 04"
    lxw_format *longDate = nullptr;  // "Sabtu, 4 September 2004"
    lxw_format *title = nullptr;
    lxw_format *subtitle = nullptr;
};

lxw_format *cellFormat(lxw_workbook *book, bool bold, bool centred, bool shaded)
{
    lxw_format *f = workbook_add_format(book);
    if (bold)
        format_set_bold(f);
    if (centred)
        format_set_align(f, LXW_ALIGN_CENTER);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(f);
    format_set_border(f, LXW_BORDER_THIN);
    if (shaded)
        format_set_bg_color(f, 0xE4E4E4);
    return f;
}

Formats addFormats(lxw_workbook *book)
{
    Formats f;
    f.plain = cellFormat(book, false, false, false);
    f.centred = cellFormat(book, false, true, false);
    f.number = cellFormat(book, false, true, false);
    f.header = cellFormat(book, true, false, true);
    f.headerCentred = cellFormat(book, true, true, true);
    f.headerDay = cellFormat(book, true, true, true);
    // Indonesian day and month names, whatever the reader's own language is.
    format_set_num_format(f.headerDay, "[$-421]ddd dd");
    f.longDate = cellFormat(book, false, false, false);
    format_set_num_format(f.longDate, "[$-421]dddd, d mmmm yyyy");
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    format_set_font_size(f.title, 14);
    f.subtitle = workbook_add_format(book);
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

lxw_datetime dateTimeOf(const QDate &date)
{
    return lxw_datetime {date.year(), date.month(), date.day(), 0, 0, 0};
}

// A small count (credit units, a semester) is written as the number it is.
bool isCount(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    return digits.match(text).hasMatch();
}

// Paper: landscape A4 (or portrait), one page wide, the given rows and columns on every page.
void printSetUp(
    lxw_worksheet *ws, bool landscape, int pagesWide, int lastTitleRow, int lastLabelColumn, const QString &title)
{
    if (landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_paper(ws, 9); // A4
    worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.6);
    worksheet_fit_to_pages(ws, uint16_t(std::max(pagesWide, 1)), 0);
    // The empty cells of the grid are ruled on paper too.
    worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
    if (lastTitleRow >= 0)
        check(worksheet_repeat_rows(ws, 0, lxw_row_t(lastTitleRow)));
    if (lastLabelColumn >= 0)
        check(worksheet_repeat_columns(ws, 0, lxw_col_t(lastLabelColumn)));
    // "&" starts a code in a header or footer; a title's own one is doubled.
    QString safe = title;
    safe.replace(QLatin1Char('&'), QStringLiteral("&&"));
    check(worksheet_set_footer(
        ws, (QStringLiteral("&L") + safe + QStringLiteral("&RHalaman &P dari &N")).toUtf8().constData()));
}

constexpr int kDatesPerPage = 10;

// LibreOffice keeps a row at its default height whatever its cells wrap to (Excel
// fits it when the file opens), so a row whose texts take several lines is given
// their height. The width of a line is estimated, on the generous side.
constexpr double kLinePoints = 15.0;
constexpr double kCharPixels = 6.5; // an average character of the sheet's 11-point font

int wrappedLines(const QString &text, int widthPixels)
{
    const int perLine = std::max(1, int((widthPixels - 6) / kCharPixels));
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        ++lines;
        int used = 0;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int n = int(word.size());
            if (used > 0 && used + 1 + n > perLine) {
                ++lines;
                used = 0;
            }
            if (used == 0 && n > perLine) { // a word longer than a line is broken
                lines += (n - 1) / perLine;
                used = n - (n - 1) / perLine * perLine;
            } else {
                used += (used > 0 ? 1 : 0) + n;
            }
        }
    }
    return lines;
}

// Above the grid: the title with the term, and the first and last day of lectures.
constexpr int kTitleRows = 2;

// The grid without its hidden column 0 and its empty row 0, under two title rows,
// so sheet cell (r + 1, c - 1) is grid cell (r, c); where the document has a
// lecturer for each course row, the lecturers are a column of their own before
// the dates.
void writeGridSheet(lxw_workbook *book, const Formats &f, const WorkbookSheet &sheet)
{
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws)
        throw OutputError(QStringLiteral("Lembar kerja \"%1\" tidak dapat dibuat.").arg(sheet.name));
    const TimetableDocument &doc = *sheet.document;
    const TimetableGrid &grid = doc.grid;
    const int lastRow = std::max(doc.lastUsedRow(), doc.firstBodyRow() - 1);
    const int lastColumn = std::max(doc.lastDateColumn(), doc.firstDateColumn() - 1);
    const bool lecturerColumn = !doc.notes.isEmpty();
    auto sheetRow = [](int r) { return lxw_row_t(r - 1 + kTitleRows); };
    auto sheetColumn = [&](int c) { return lxw_col_t(c - 1 + (lecturerColumn && c >= doc.firstDateColumn() ? 1 : 0)); };
    const lxw_col_t notesColumn = lxw_col_t(doc.firstDateColumn() - 1);

    check(worksheet_write_string(ws, 0, 0,
        (doc.termText.isEmpty() ? doc.title : doc.title + QStringLiteral(" \u2014 ") + doc.termText)
            .toUtf8()
            .constData(),
        f.title));
    if (doc.firstDay.isValid())
        check(worksheet_write_string(ws, 1, 0,
            QStringLiteral("Hari kuliah pertama %1, terakhir %2")
                .arg(indonesianLongDate(doc.firstDay), indonesianLongDate(doc.lastDay))
                .toUtf8()
                .constData(),
            f.subtitle));

    for (int c = 1; c <= lastColumn; ++c) {
        const int width = grid.columnWidth(c);
        // A label column the window sizes to its texts is wide enough for its title here.
        check(worksheet_set_column_pixels(
            ws, sheetColumn(c), sheetColumn(c), uint32_t(width == kDefaultWidth ? 80 : width), nullptr));
    }
    if (lecturerColumn)
        check(worksheet_set_column_pixels(ws, notesColumn, notesColumn, uint32_t(kLabelColumnWidth * 2 / 3), nullptr));
    auto formatOf = [&](int r, int c) {
        const bool centred = grid.alignment(r, c) & Qt::AlignHCenter;
        if (r < doc.firstBodyRow())
            return centred ? f.headerCentred : f.header;
        return centred ? f.centred : f.plain;
    };
    // One cell as the reader wants it: a date column's day as its date, a count as a number.
    auto put = [&](int r, int c, const QString &text, lxw_format *format) {
        const lxw_row_t row = sheetRow(r);
        const lxw_col_t column = sheetColumn(c);
        if (r == doc.firstBodyRow() - 1 && c >= doc.firstDateColumn() && grid.columnDate(c).isValid()) {
            lxw_datetime when = dateTimeOf(grid.columnDate(c));
            check(worksheet_write_datetime(ws, row, column, &when, f.headerDay));
        } else if (r >= doc.firstBodyRow() && c > 1 && c < doc.firstDateColumn() && isCount(text)) {
            check(worksheet_write_number(ws, row, column, text.toDouble(), f.number));
        } else {
            check(worksheet_write_string(ws, row, column, cellUtf8(text).constData(), format));
        }
    };

    // The workbook keeps one row in memory at a time (constant memory), so every cell
    // goes in row by row; a merged range is declared in its last row, after that row's
    // cells, and the cells it covers above are written as its blanks.
    struct Merge {
        int row, column, lastRow, lastColumn;
    };
    const auto key = [](int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); };
    QHash<int, QVector<Merge>> mergesEnding; // by their last row
    QHash<int, QVector<int>> mergeColumns;   // by row: the columns a merge takes, its first cell's too
    QHash<quint64, lxw_format *> covered;    // a merge's cells but its first, with the merge's format
    for (const GridSpan &s : grid.spans()) {
        const int r2 = std::min(s.row + s.rowSpan - 1, lastRow);
        const int c2 = std::min(s.column + s.columnSpan - 1, lastColumn);
        if (s.row < 1 || s.column < 1 || s.row > r2 || s.column > c2 || (r2 == s.row && c2 == s.column))
            continue;
        mergesEnding[r2].append(Merge {s.row, s.column, r2, c2});
        for (int r = s.row; r <= r2; ++r)
            for (int c = s.column; c <= c2; ++c) {
                mergeColumns[r].append(c);
                if (r != s.row || c != s.column)
                    covered.insert(key(r, c), formatOf(s.row, s.column));
            }
    }
    // A course's rows share its lecturer's cell, as they share the name's.
    QHash<int, QString> noteAt;                     // the first row of each lecturer's cell
    QHash<int, std::pair<int, QString>> noteEnding; // by last row: first row and lecturer of a merged cell
    QSet<int> noteCovered;
    if (lecturerColumn)
        for (int r = doc.firstBodyRow(); r <= lastRow;) {
            const QString note = doc.notes.value(r);
            int end = r;
            while (end + 1 <= lastRow && doc.notes.value(end + 1) == note && grid.text(end + 1, 1) == grid.text(r, 1))
                ++end;
            if (!note.isEmpty()) {
                noteAt.insert(r, note);
                if (end > r) {
                    noteEnding.insert(end, {r, note});
                    for (int k = r + 1; k <= end; ++k)
                        noteCovered.insert(k);
                }
            }
            r = end + 1;
        }

    // The cells whose text has more than one row to itself.
    QSet<quint64> inTallMerge;
    for (const GridSpan &s : grid.spans())
        if (s.rowSpan > 1)
            for (int r = s.row; r < s.row + s.rowSpan; ++r)
                for (int c = s.column; c < s.column + s.columnSpan; ++c)
                    inTallMerge.insert(key(r, c));
    const auto pixelsOf = [&](int c) {
        const int width = grid.columnWidth(c);
        return width == kDefaultWidth ? 80 : width;
    };

    for (int r = 1; r <= lastRow; ++r) {
        // The row's height before its cells: the library writes a row out as the next begins.
        int lines = 1;
        grid.forEachCellOfRow(r, [&](int c, const QString &text, Qt::Alignment) {
            if (c >= 1 && c <= lastColumn && !text.isEmpty() && !inTallMerge.contains(key(r, c)))
                lines = std::max(lines, wrappedLines(text, pixelsOf(c)));
        });
        if (lecturerColumn && noteAt.contains(r) && !noteCovered.contains(r + 1)) // a lecturer's cell of one row
            lines = std::max(lines, wrappedLines(noteAt.value(r), kLabelColumnWidth * 2 / 3));
        if (lines > 1)
            check(worksheet_set_row(ws, sheetRow(r), kLinePoints * lines, nullptr));
        const auto cell = [&](int c, const QString &text) {
            const auto inside = covered.constFind(key(r, c));
            if (inside != covered.cend())
                check(worksheet_write_blank(ws, sheetRow(r), sheetColumn(c), *inside));
            else
                put(r, c, text, formatOf(r, c));
        };
        // Header cells are written even when empty, so the header rows are shaded across;
        // below them only the cells that hold something, and a merge's.
        if (r < doc.firstBodyRow()) {
            for (int c = 1; c <= lastColumn; ++c)
                cell(c, grid.text(r, c));
        } else {
            grid.forEachCellOfRow(r, [&](int c, const QString &text, Qt::Alignment) {
                if (c >= 1 && c <= lastColumn && !text.isEmpty())
                    cell(c, text);
            });
            for (int c : mergeColumns.value(r))
                if (c <= lastColumn && (covered.contains(key(r, c)) || grid.text(r, c).isEmpty()))
                    cell(c, grid.text(r, c));
        }
        if (lecturerColumn) {
            if (r < doc.firstBodyRow())
                check(worksheet_write_string(
                    ws, sheetRow(r), notesColumn, r == doc.firstBodyRow() - 1 ? "D O S E N" : "", f.headerCentred));
            else if (const auto note = noteAt.constFind(r); note != noteAt.cend())
                check(worksheet_write_string(ws, sheetRow(r), notesColumn, cellUtf8(*note).constData(), f.plain));
            else if (noteCovered.contains(r))
                check(worksheet_write_blank(ws, sheetRow(r), notesColumn, f.plain));
        }
        // The row's cells are in, so a merge ending here cannot blank a cell of it that
        // comes later; a merge within this row only writes its first cell anew.
        for (const Merge &m : mergesEnding.value(r)) {
            check(worksheet_merge_range(ws, sheetRow(m.row), sheetColumn(m.column), sheetRow(m.lastRow),
                sheetColumn(m.lastColumn), "", formatOf(m.row, m.column)));
            if (m.row == r)
                put(r, m.column, grid.text(r, m.column), formatOf(r, m.column));
        }
        if (const auto n = noteEnding.constFind(r); n != noteEnding.cend())
            check(worksheet_merge_range(ws, sheetRow(n->first), notesColumn, sheetRow(r), notesColumn,
                cellUtf8(n->second).constData(), f.plain));
    }
    worksheet_freeze_panes(ws, sheetRow(doc.firstBodyRow()), sheetColumn(doc.firstDateColumn()));
    // A month of weekend dates across a page, as on the printed timetable; the
    // label columns and header rows again on every page.
    const int dates = std::max(0, doc.lastDateColumn() - doc.firstDateColumn() + 1);
    printSetUp(ws, true, (dates + kDatesPerPage - 1) / kDatesPerPage, int(sheetRow(doc.firstBodyRow())) - 1,
        int(sheetColumn(doc.firstDateColumn())) - 1, doc.title + QStringLiteral(" ") + doc.termText);
}

// The teaching lists one after another on one sheet, each written as it comes.
class TeachingSheet {
public:
    TeachingSheet(lxw_workbook *book, const Formats &f) : m_f(f)
    {
        m_ws = workbook_add_worksheet(book, "Daftar Mengajar");
        if (!m_ws)
            throw OutputError(QStringLiteral("Lembar kerja \"Daftar Mengajar\" tidak dapat dibuat."));
        const uint32_t widths[] = {40, 70, 190, 110, 300, 70, 95};
        for (int c = 0; c < 7; ++c)
            check(worksheet_set_column_pixels(m_ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));
    }
    void add(const TeachingList &list);
    void finish() { printSetUp(m_ws, false, 1, -1, -1, QStringLiteral("Daftar Mengajar")); }

private:
    lxw_worksheet *m_ws = nullptr;
    const Formats &m_f;
    lxw_row_t m_row = 0;
};

void TeachingSheet::add(const TeachingList &list)
{
    lxw_worksheet *ws = m_ws;
    const Formats &f = m_f;
    lxw_row_t &row = m_row;
    auto put = [&](lxw_row_t r, int c, const QString &text, lxw_format *format) {
        check(worksheet_write_string(ws, r, lxw_col_t(c), cellUtf8(text).constData(), format));
    };
    {
        put(row++, 0, list.namaDn, f.title);
        put(row++, 0, termText(list.tahun, list.semesterDigit), f.subtitle);
        const QStringList header = teachingListHeader();
        for (int c = 0; c < header.size(); ++c)
            put(row, c, header[c], f.header);
        ++row;
        const QVector<QStringList> lines = teachingListLines(list);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList &line = lines[i];
            const TeachingMeeting &m = list.meetings.at(i);
            for (int c = 0; c < line.size(); ++c) {
                if ((c == 0 || c == 5 || c == 6) && isCount(line[c])) {
                    check(worksheet_write_number(ws, row, lxw_col_t(c), line[c].toDouble(), f.number));
                } else if (c == 2 && m.tanggal.isValid()) {
                    lxw_datetime when = dateTimeOf(m.tanggal);
                    check(worksheet_write_datetime(ws, row, lxw_col_t(c), &when, f.longDate));
                } else {
                    put(row, c, line[c], c >= 5 ? f.centred : f.plain);
                }
            }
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

namespace {

// A workbook built aside, sheet by sheet (the library writes to a file name only);
// each sheet is written out before the next is made, so a caller may free its
// document as soon as its sheet is in.
class WorkbookFile {
public:
    WorkbookFile() : m_temp(std::make_shared<QTemporaryFile>())
    {
        if (!m_temp->open())
            throw OutputError(m_temp->errorString());
        m_temp->close();
        // Constant memory: the library writes each row out as the next begins, instead
        // of holding every cell of every sheet until the end.
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(m_temp->fileName()).constData(), &options);
        if (!m_book)
            throw OutputError(QStringLiteral("Buku kerja tidak dapat dibuat."));
        m_formats = addFormats(m_book);
    }
    ~WorkbookFile()
    {
        if (m_book)
            workbook_close(m_book);
    }
    WorkbookFile(const WorkbookFile &) = delete;
    WorkbookFile &operator=(const WorkbookFile &) = delete;

    void addGridSheet(const WorkbookSheet &sheet) { writeGridSheet(m_book, m_formats, sheet); }
    void addTeachingSheet(const QVector<TeachingList> &lists)
    {
        TeachingSheet sheet(m_book, m_formats);
        for (const TeachingList &list : lists)
            sheet.add(list);
        sheet.finish();
    }
    // The store's teaching lists as they are read.
    void addTeachingSheet(const QSqlDatabase &db)
    {
        TeachingSheet sheet(m_book, m_formats);
        forEachTeachingList(db, [&sheet](const TeachingList &list) { sheet.add(list); });
        sheet.finish();
    }

    // The finished workbook.
    std::shared_ptr<QTemporaryFile> close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        check(workbook_close(book));
        return m_temp;
    }

private:
    std::shared_ptr<QTemporaryFile> m_temp;
    lxw_workbook *m_book = nullptr;
    Formats m_formats;
};

void copyOut(QTemporaryFile &built, QIODevice &out)
{
    QFile in(built.fileName());
    if (!in.open(QIODevice::ReadOnly))
        throw OutputError(in.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw OutputError(in.errorString());
        writeAll(out, chunk);
    }
}

} // namespace

void writeWorkbook(
    const QVector<WorkbookSheet> &sheets, const QVector<TeachingList> &lists, QIODevice &out, bool withTeachingSheet)
{
    WorkbookFile book;
    for (const WorkbookSheet &sheet : sheets)
        if (sheet.document)
            book.addGridSheet(sheet);
    if (withTeachingSheet)
        book.addTeachingSheet(lists);
    copyOut(*book.close(), out);
}

namespace {

// What a sheet's document freed goes back to the system before the next is made:
// the allocator would otherwise keep it, and the next document's differently sized
// pieces would come on top of it.
void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

TimetableWorkbook loadTimetableWorkbook(const QSqlDatabase &db, const Term &courseTerm)
{
    // Both sheets and the lists from one state of the store, never from two runs; each
    // document is made, written and let go before the next, so only one is held at a time.
    const ReadSnapshot snapshot(db);
    TimetableWorkbook result;
    WorkbookFile book;
    result.hasCourseSheet = !courseTerm.year.trimmed().isEmpty();
    if (result.hasCourseSheet) {
        const TimetableDocument course = courseDocument(db, courseTerm.year, courseTerm.semester);
        result.courseEmpty = course.grid.showsEmptyMessage();
        book.addGridSheet({QStringLiteral("Jadwal Kuliah"), &course});
    }
    releaseFreedMemory();
    {
        const TimetableDocument lecturer = lecturerDocument(db, courseTerm);
        result.lecturerEmpty = lecturer.grid.showsEmptyMessage();
        book.addGridSheet({QStringLiteral("Jadwal Dosen"), &lecturer});
    }
    releaseFreedMemory();
    book.addTeachingSheet(db);
    result.built = book.close();
    return result;
}

void writeTimetableWorkbook(const TimetableWorkbook &book, QIODevice &out)
{
    if (!book.built)
        throw OutputError(QStringLiteral("Buku kerja tidak dapat dibuat."));
    copyOut(*book.built, out);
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
