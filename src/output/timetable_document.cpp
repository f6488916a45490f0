/*
 * Builds the documents that printing and export work from: the course, room and lecturer
 * timetables of a term and that of one curriculum semester. Each builder loads a grid with month
 * names in a chosen locale, rewrites them in Indonesian if asked, and adds the titles, the lecture
 * days and layout hints such as the rows that belong together. indonesianMonthRow recognises names
 * by their text, so it must get the locale the grid was built with. Builders that query more than
 * once hold a ReadSnapshot, so that the grid and its extras agree.
 */
#include "output/timetable_document.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "grids/room_grid.h"
#include "grids/semester_grid.h"
#include "output/indonesian_dates.h"

#include <QLocale>

#include <algorithm>

namespace rostela {

namespace {

// Widens the document's first and last day to take in the rows' dates, starting from what it
// already holds. Rows without a valid date are passed over, so with no dated row both days stay as
// they were.
template <class Row> void lectureDays(const QVector<Row> &rows, TimetableDocument &doc)
{
    for (const Row &r : rows) {
        if (!r.tanggal.isValid())
            continue;
        if (!doc.firstDay.isValid() || r.tanggal < doc.firstDay)
            doc.firstDay = r.tanggal;
        if (!doc.lastDay.isValid() || r.tanggal > doc.lastDay)
            doc.lastDay = r.tanggal;
    }
}

// The window names months in the program's language (the system's, or Indonesian
// when none is set); documents start from English ones, whose every name is known,
// and write them anew.
QLocale monthLocale(MonthNames months)
{
    return months == MonthNames::AsTheWindow ? programLocale(QLocale::system()) : QLocale::c();
}

// True when the term's stored run ends before `lastMeeting`.
bool runsPastTermEnd(const QSqlDatabase &db, const Term &term, const QDate &lastMeeting)
{
    // A store may lack the PROSES_JADUAL table, and querying it then would fail; without it no
    // term end is known and the answer is no.
    if (!lastMeeting.isValid() || !db.tables().contains(QStringLiteral("PROSES_JADUAL"), Qt::CaseInsensitive))
        return false;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT AKHIR_KULIAH FROM PROSES_JADUAL WHERE TAHUN = ? AND SEMESTER = ?"),
        {term.year.trimmed(), term.semester});
    if (!q.next())
        return false;
    const QDate lastDay = textToDate(q.value(0).toString());
    // A meeting on the last day itself is still within the term: with an end of 18 December, a
    // last meeting on 18 December gives false and one on 8 January gives true. An unreadable end
    // date gives false.
    return lastDay.isValid() && lastMeeting > lastDay;
}

} // namespace

QString fileStem(const QString &prefix, const QVector<Term> &terms)
{
    if (terms.size() != 1)
        return prefix;
    // Spaces around the year would otherwise end up in the file name.
    return prefix + QLatin1Char('-') + terms.first().year.trimmed() + QLatin1Char('-')
        + semesterWord(terms.first().semester).toLower();
}

int TimetableDocument::lastUsedRow() const
{
    // With header rows only, the result is the row before the body, so a loop from firstBodyRow()
    // to it runs zero times.
    return std::max(firstBodyRow() - 1, grid.lastRowWithText());
}

int TimetableDocument::lastDateColumn() const
{
    // Only the header rows are searched, since a date column may have no meeting below its
    // heading. Starting just before the first date column keeps label texts from counting.
    int last = firstDateColumn() - 1;
    for (int r = 0; r < firstBodyRow(); ++r)
        grid.forEachCellOfRow(r, [&](int column, const QString &text, Qt::Alignment) {
            if (!text.isEmpty() && column < grid.columnCount())
                last = std::max(last, column);
        });
    return last;
}

void indonesianMonthRow(TimetableGrid &grid, const QLocale &builtWith)
{
    for (int c = grid.frozenColumns(); c < grid.columnCount(); ++c) {
        const QString name = grid.text(1, c);
        if (name.isEmpty())
            continue;
        // Some languages spell a month differently on its own and within a date, so both forms are
        // tried. With English names "August" matches at 8 and is replaced by the Indonesian name
        // of month 8; a text that matches no month stays as it is.
        for (int m = 1; m <= 12; ++m) {
            if (name == builtWith.standaloneMonthName(m, QLocale::LongFormat)
                || name == builtWith.monthName(m, QLocale::LongFormat)) {
                grid.setText(1, c, indonesianMonthName(m), grid.alignment(1, c));
                break;
            }
        }
    }
}

TimetableDocument courseDocument(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, MonthNames months)
{
    // Spans the offer query, the grid and the term-end lookup; the lecturer notes below are placed
    // by position and need the offers and the grid to match.
    const ReadSnapshot snapshot(db);
    const QVector<OfferedCourseRow> offered = queryOfferedCourses(db, tahun, semesterDigit);
    TimetableDocument doc;
    doc.title = QStringLiteral("Jadwal Kuliah");
    const Term term {tahun.trimmed(), semesterDigit};
    doc.termText = termText(term.year, term.semester);
    doc.fileStem = fileStem(QStringLiteral("jadwal-kuliah"), {term});
    // Built as the timetable is read: a long one's rows are never all held.
    doc.grid = readCourseGrid(
        db, tahun, semesterDigit, offered, monthLocale(months), GridUse::Document, &doc.firstDay, &doc.lastDay);
    if (months == MonthNames::Indonesian)
        indonesianMonthRow(doc.grid, monthLocale(months));
    doc.groupRows = 2;
    // The grid lists the courses in the order of the offered-course query, a pair of rows each.
    for (int k = 0; k < offered.size(); ++k) {
        // Course k takes grid rows 3 + 2k and 4 + 2k: the first has rows 3 and 4, the second 5 and
        // 6. Both rows carry the same lecturer, which lets the workbook writer merge them into one
        // cell.
        doc.notes.insert(3 + 2 * k, offered[k].namaDn);
        doc.notes.insert(4 + 2 * k, offered[k].namaDn);
    }
    // Must follow the reading of the grid, which fills in lastDay.
    doc.leaveOutEmptyPages = runsPastTermEnd(db, term, doc.lastDay);
    return doc;
}

TimetableDocument roomDocument(const QSqlDatabase &db, const Term &term, MonthNames months)
{
    const ReadSnapshot snapshot(db);
    TimetableDocument doc;
    doc.title = QStringLiteral("Jadwal Ruang");
    doc.termText = termText(term.year, term.semester);
    doc.fileStem = fileStem(QStringLiteral("jadwal-ruang"), {term});
    doc.grid = loadRoomGrid(db, term.year, term.semester, monthLocale(months));
    doc.wholeWords = true;
    if (months == MonthNames::Indonesian)
        indonesianMonthRow(doc.grid, monthLocale(months));
    // The grid loader does not report the lecture days, so they are taken from the term's
    // timetable rows.
    lectureDays(queryCourseTimetable(db, term.year, term.semester), doc);
    return doc;
}

TimetableDocument lecturerDocument(const QSqlDatabase &db, const Term &term, MonthNames months, LecturerCells cells)
{
    const ReadSnapshot snapshot(db);
    TimetableDocument doc;
    doc.title = QStringLiteral("Jadwal Dosen");
    doc.termText = termText(term.year, term.semester);
    doc.fileStem = fileStem(QStringLiteral("jadwal-dosen"), {term});
    doc.grid = loadLecturerGrid(db, term.year, term.semester, monthLocale(months), cells, GridUse::Document);
    if (months == MonthNames::Indonesian)
        indonesianMonthRow(doc.grid, monthLocale(months));
    doc.groupRows = 8;
    // The grid shows the term's rows, so its days are those of the term's timetable.
    QSqlQuery days = runSql(db,
        QStringLiteral("SELECT MIN(TANGGAL), MAX(TANGGAL) FROM JADUAL_MK WHERE %1")
            .arg(rowOfTermSql(QStringLiteral("KODE_TAWAR"))),
        {termCode(term)});
    // An aggregate without grouping returns one row even for a term without meetings; both values
    // are null then.
    if (days.next()) {
        doc.firstDay = textToDate(days.value(0).toString());
        doc.lastDay = textToDate(days.value(1).toString());
    }
    doc.leaveOutEmptyPages = runsPastTermEnd(db, term, doc.lastDay);
    return doc;
}

QString semesterTitle(const QString &semesterMk)
{
    // The semester must stay the last word, because the semester workbook takes its sheet names
    // from the end of the title.
    return QStringLiteral("Jadwal Kuliah Semester ") + semesterMk;
}

TimetableDocument semesterDocument(
    const QSqlDatabase &db, const Term &term, const QString &semesterMk, MonthNames months)
{
    // The grid, the date labels and the lecture days all come from this one result, so they cannot
    // disagree.
    const SemesterTimetable semester = querySemesterTimetable(db, term.year, term.semester, semesterMk);
    TimetableDocument doc;
    doc.title = semesterTitle(semesterMk);
    doc.termText = termText(term.year.trimmed(), term.semester);
    doc.fileStem = fileStem(QStringLiteral("jadwal-semester-") + semesterMk, {term});
    doc.grid = buildSemesterGrid(semester, monthLocale(months));
    if (months == MonthNames::Indonesian) {
        // Here dates run down the rows, month in column 1 and day in column 2, so
        // indonesianMonthRow does not fit. The texts are made anew from the dates, date i
        // belonging to body row i.
        const QVector<QDate> dates = semesterDates(semester);
        for (int i = 0; i < dates.size(); ++i) {
            doc.grid.setText(doc.firstBodyRow() + i, 1, indonesianMonthName(dates[i].month()));
            doc.grid.setText(doc.firstBodyRow() + i, 2, indonesianShortDay(dates[i]), kCentred);
        }
    }
    lectureDays(semester.meetings, doc);
    return doc;
}

QVector<Term> timetableTermsOfOffers(const QSqlDatabase &db)
{
    // The inner join leaves out offers without a stored meeting, and DISTINCT reduces a term's
    // many meetings to one row. Year and semester are returned as stored, without trimming.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT DISTINCT DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER FROM JADUAL_MK"
                       " INNER JOIN DITAWAR_MK ON DITAWAR_MK.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                       " ORDER BY DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER"));
    QVector<Term> terms;
    while (q.next())
        terms.append(Term {q.value(0).toString(), q.value(1).toString()});
    return terms;
}

} // namespace rostela
