/*
 * Folds the session rows of a term into meetings for one curriculum semester and lays these out as
 * a grid of dates by courses. semesterTimetable() picks the semester's courses, joins sessions
 * that share code, date and meeting number, and sorts the result; buildSemesterGrid() then walks
 * that list once, starting a row whenever the date changes. That walk and semesterDates() both
 * rely on the meetings being sorted by date. The query and load functions only fetch the rows and
 * pass them through these steps.
 */
#include "grids/semester_grid.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/text_order.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace rostela {

namespace {

// Rows 0 to 2 and columns 0 to 2 lie before the dates and courses; the same two numbers set the
// frozen part.
constexpr int kFirstDateRow = 3;
constexpr int kFirstCourseColumn = 3;

// Semesters are digits; a text that is none sorts after them, by itself.
bool semesterBefore(const QString &a, const QString &b)
{
    // "2" comes before "10", and "10" before "A". Equal numbers written differently, such as "2"
    // and "02", are told apart by the stored text order, so the sort has a definite result for
    // them.
    bool aNumber = false, bNumber = false;
    const int x = a.toInt(&aNumber);
    const int y = b.toInt(&bNumber);
    if (aNumber && bNumber && x != y)
        return x < y;
    if (aNumber != bNumber)
        return aNumber;
    return compareStoredText(a, b) < 0;
}

} // namespace

// Offers without a course or with an empty semester add nothing, and a semester shared by several
// courses is listed once.
QStringList curriculumSemesters(const QVector<OfferedCourseRow> &offered)
{
    QStringList out;
    for (const OfferedCourseRow &o : offered)
        if (o.hasCourse && !o.semesterMk.isEmpty() && !out.contains(o.semesterMk))
            out.append(o.semesterMk);
    std::sort(out.begin(), out.end(), semesterBefore);
    return out;
}

QStringList curriculumSemesters(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    return curriculumSemesters(queryOfferedCourses(db, tahun, semesterDigit));
}

SemesterTimetable semesterTimetable(const QVector<CourseTimetableRow> &timetable,
    const QVector<OfferedCourseRow> &offered, const QString &semesterMk, const QHash<QString, QString> &rooms)
{
    SemesterTimetable out;
    out.semesterMk = semesterMk;
    QHash<QString, int> courseOf; // by offer code: the first course row of the code
    for (const OfferedCourseRow &o : offered) {
        if (!o.hasCourse || o.semesterMk != semesterMk)
            continue;
        // A code that occurs twice keeps its first index, yet both rows are appended and both get
        // a column. The meetings go to the first, here and in buildSemesterGrid().
        if (!courseOf.contains(o.kodeTawar))
            courseOf.insert(o.kodeTawar, int(out.courses.size()));
        out.courses.append(o);
    }
    // A meeting is the sessions of one code, date and meeting number.
    QHash<QString, int> meetingOf;
    for (const CourseTimetableRow &row : timetable) {
        if (!courseOf.contains(row.kodeTawar) || !row.tanggal.isValid())
            continue;
        const int session = row.sessionKe.toInt();
        const QString date = dateToText(row.tanggal);
        // Sessions 3 and 4 of one code on one date with meeting number 5 give the same key and
        // become one meeting; another meeting number on that date starts a second one.
        const QString key = row.kodeTawar + QLatin1Char('|') + date + QLatin1Char('|') + QString::number(row.pertemuanKe);
        const QString room = rooms.isEmpty() ? QString() : rooms.value(roomKey(row.kodeTawar, date, row.sessionKe));
        auto found = meetingOf.constFind(key);
        if (found == meetingOf.cend()) {
            SemesterMeeting m;
            m.kodeTawar = row.kodeTawar;
            // The offer's names: the course's with its class ("Basis Data (A)") and its lecturer.
            const OfferedCourseRow &course = out.courses[courseOf.value(row.kodeTawar)];
            m.namaMk = course.namaMk;
            m.namaDn = course.namaDn;
            m.tanggal = row.tanggal;
            // A new meeting spans just this session; later rows with its key can widen it at
            // either end.
            m.firstSession = m.lastSession = session;
            m.mulai = row.mulai;
            m.selesai = row.selesai;
            m.pertemuanKe = row.pertemuanKe;
            m.ruang = room;
            meetingOf.insert(key, int(out.meetings.size()));
            out.meetings.append(m);
            continue;
        }
        SemesterMeeting &m = out.meetings[*found];
        // A meeting moved between rooms at its break names both, in the order of its sessions.
        if (!room.isEmpty() && !m.ruang.split(QStringLiteral(", ")).contains(room)) {
            if (m.ruang.isEmpty())
                m.ruang = room;
            else if (session < m.firstSession)
                m.ruang = room + QStringLiteral(", ") + m.ruang;
            else
                m.ruang += QStringLiteral(", ") + room;
        }
        // The rows of a meeting may come in any order: the start time follows the lowest session
        // number and the end time the highest. Session 4 arriving after session 3 changes only
        // selesai.
        if (session < m.firstSession) {
            m.firstSession = session;
            m.mulai = row.mulai;
        }
        if (session > m.lastSession) {
            m.lastSession = session;
            m.selesai = row.selesai;
        }
    }
    // Sorting waits until the end because meetingOf holds indexes into this list. Meetings equal
    // in date, first session and course keep the order in which the timetable brought them.
    std::stable_sort(out.meetings.begin(), out.meetings.end(), [&](const SemesterMeeting &a, const SemesterMeeting &b) {
        return std::make_tuple(a.tanggal, a.firstSession, courseOf.value(a.kodeTawar))
            < std::make_tuple(b.tanggal, b.firstSession, courseOf.value(b.kodeTawar));
    });
    return out;
}

SemesterTimetable querySemesterTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QString &semesterMk)
{
    // Offers and rooms are read for the same term as the timetable, since its rows are matched to
    // them by offer code.
    return semesterTimetable(queryCourseTimetable(db, tahun, semesterDigit),
        queryOfferedCourses(db, tahun, semesterDigit), semesterMk, termRoomCodes(db, tahun.trimmed(), semesterDigit));
}

QString semesterEntryText(const SemesterMeeting &meeting)
{
    return signedNumberText(meeting.pertemuanKe) + QStringLiteral("- ") + timeToText(meeting.mulai) + QLatin1Char('-')
        + timeToText(meeting.selesai);
}

// The layout is fixed before any text is written, as the grid ignores writes outside its size. A
// semester with courses but no meetings still gives the header rows and its course columns.
TimetableGrid buildSemesterGrid(const SemesterTimetable &semester, const QLocale &locale)
{
    TimetableGrid grid;
    if (semester.courses.isEmpty()) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }
    const QVector<QDate> dates = semesterDates(semester);
    const int n = int(semester.courses.size());
    grid.resize(kFirstDateRow + int(dates.size()), kFirstCourseColumn + n);
    grid.setFrozen(kFirstDateRow, kFirstCourseColumn);
    // Only the month column merges. Neighbouring courses with the same name or lecturer keep
    // separate header cells.
    grid.setMerging({1}, {});
    grid.setColumnWidth(2, kDateColumnWidth * 2 / 3);
    grid.setText(1, 1, QStringLiteral("B U L A N"));
    grid.setText(1, 2, QStringLiteral("T G L"));
    grid.setText(2, 2, QStringLiteral("D O S E N"), kCentred);
    QHash<QString, int> columnOf;
    for (int k = 0; k < n; ++k) {
        const OfferedCourseRow &c = semester.courses[k];
        const int column = kFirstCourseColumn + k;
        grid.setColumnWidth(column, kLabelColumnWidth / 2);
        grid.setText(1, column, c.namaMk, kCentred);
        grid.setToolTip(1, column, c.namaMk + QStringLiteral(" (%1 SKS)").arg(c.sksMk));
        grid.setText(2, column, c.namaDn, kCentred);
        // The first column of a repeated code wins, in step with semesterTimetable().
        if (!columnOf.contains(c.kodeTawar))
            columnOf.insert(c.kodeTawar, column);
    }
    for (int i = 0; i < dates.size(); ++i) {
        const int r = kFirstDateRow + i;
        grid.setText(r, 1, locale.standaloneMonthName(dates[i].month(), QLocale::LongFormat));
        grid.setText(r, 2, locale.toString(dates[i], QStringLiteral("ddd dd")), kCentred);
    }
    // Starts one row above the dates, with a null day that differs from the first meeting's date,
    // so that meeting moves r to row 3. Each later change of date moves it one row on, matching
    // the labels written from semesterDates().
    int r = kFirstDateRow - 1;
    QDate day;
    // Rooms gathered so far per (row, column), needed because setToolTip() replaces the tip of an
    // earlier meeting in the cell.
    QHash<QPair<int, int>, QStringList> roomsOfCell;
    for (const SemesterMeeting &m : semester.meetings) {
        if (m.tanggal != day) {
            day = m.tanggal;
            ++r;
        }
        const int column = columnOf.value(m.kodeTawar);
        const QString before = grid.text(r, column);
        // The room on the entry's line: a line of its own would double every row and
        // spread the semester's page over several.
        const QString entry = m.ruang.isEmpty() ? semesterEntryText(m) : semesterEntryText(m) + QLatin1Char(' ') + m.ruang;
        // Two meetings of a course on one date: one under the other.
        grid.setText(r, column, before.isEmpty() ? entry : before + QLatin1Char('\n') + entry, kCentred);
        QString tip = m.namaMk + QLatin1Char('\n') + m.namaDn;
        if (!m.ruang.isEmpty()) {
            // Two meetings of a cell: the tip names the rooms of both.
            QStringList &cellRooms = roomsOfCell[qMakePair(r, column)];
            for (const QString &room : m.ruang.split(QStringLiteral(", ")))
                if (!cellRooms.contains(room))
                    cellRooms << room;
            tip += QStringLiteral("\nRuang ") + cellRooms.join(QStringLiteral(", "));
        }
        grid.setToolTip(r, column, tip);
    }
    return grid;
}

// Compares each date with the last one taken only, so the meetings must be sorted by date;
// unsorted ones would repeat a date.
QVector<QDate> semesterDates(const SemesterTimetable &semester)
{
    QVector<QDate> dates;
    for (const SemesterMeeting &m : semester.meetings)
        if (dates.isEmpty() || dates.last() != m.tanggal)
            dates.append(m.tanggal);
    return dates;
}

TimetableGrid loadSemesterGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QString &semesterMk, const QLocale &locale)
{
    return buildSemesterGrid(querySemesterTimetable(db, tahun, semesterDigit, semesterMk), locale);
}

} // namespace rostela
