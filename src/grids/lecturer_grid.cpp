#include "grids/lecturer_grid.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/session_times.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "data/text_order.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace rostela {

namespace {

const DateGridLayout kLecturerLayout {3, {1}};
constexpr int kBlockRows = 8;
constexpr int kFirstBlockRow = 3;

// The rows both queries read: one term's, also those whose offered course is gone.
QString lecturerRowsSql()
{
    return QStringLiteral(" FROM JADUAL_MK"
                          " LEFT JOIN DITAWAR_MK ON DITAWAR_MK.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                          " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
                          " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
                          " LEFT JOIN SESSION_KULIAH ON SESSION_KULIAH.SESSION_KE = JADUAL_MK.SESSION_KE"
                          " WHERE ")
        + rowOfTermSql(QStringLiteral("JADUAL_MK.KODE_TAWAR"));
}

// Both queries read the same rows; the date-ordered one lists the date first. The
// session's clock times are read once, by the session row's id.
void forEachLecturerRow(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst,
    const std::function<void(const LecturerTimetableRow &)> &visit)
{
    QHash<qint64, std::pair<QTime, QTime>> times;
    {
        QSqlQuery q = runSql(db, QStringLiteral("SELECT rowid, MULAI, SELESAI FROM SESSION_KULIAH"));
        while (q.next())
            times.insert(
                q.value(0).toLongLong(), {textToTime(q.value(1).toString()), textToTime(q.value(2).toString())});
    }
    // The class and the room go with the course's name; a database without rooms is not searched for them.
    const QString room = runSql(db, QStringLiteral("SELECT 1 FROM JADUAL_RUANG LIMIT 1")).next()
        ? QStringLiteral("(SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                         " AND R.TANGGAL = JADUAL_MK.TANGGAL AND R.SESSION_KE = JADUAL_MK.SESSION_KE)")
        : QStringLiteral("NULL");
    const QString columns
        = (dateFirst ? QStringLiteral("JADUAL_MK.TANGGAL, DOSEN.NAMA_DN, SESSION_KULIAH.rowid, MATA_KULIAH.NAMA_MK, "
                                      "JADUAL_MK.KODE_TAWAR, JADUAL_MK.PERTEMUAN_KE, JADUAL_MK.SESSION_KE")
                     : QStringLiteral("DOSEN.NAMA_DN, JADUAL_MK.TANGGAL, SESSION_KULIAH.rowid, MATA_KULIAH.NAMA_MK, "
                                      "JADUAL_MK.KODE_TAWAR, JADUAL_MK.PERTEMUAN_KE, JADUAL_MK.SESSION_KE"))
        + QStringLiteral(", DITAWAR_MK.KELAS, ") + room;
    // Two session rows of one number (SQL leaves their order open) come the last first,
    // as the course view takes them.
    const QString order = dateFirst
        ? QStringLiteral(
            "JADUAL_MK.TANGGAL, DOSEN.NAMA_DN NULLS FIRST, SESSION_KULIAH.MULAI NULLS FIRST, JADUAL_MK.rowid,"
            " SESSION_KULIAH.rowid DESC NULLS LAST")
        : QStringLiteral(
            "DOSEN.NAMA_DN NULLS FIRST, JADUAL_MK.TANGGAL, SESSION_KULIAH.MULAI NULLS FIRST, JADUAL_MK.rowid,"
            " SESSION_KULIAH.rowid DESC NULLS LAST");
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT ") + columns + lecturerRowsSql() + QStringLiteral(" ORDER BY ") + order,
        {termCode(Term {tahun.trimmed(), semesterDigit})});
    const int name = dateFirst ? 1 : 0;
    const int date = dateFirst ? 0 : 1;
    QString dateText;
    QDate day;
    // A name, a course and a code repeat on many rows; the rows share one copy of each.
    QSet<QString> texts;
    const auto shared = [&texts](const QString &text) { return *texts.insert(text); };
    while (q.next()) {
        LecturerTimetableRow r;
        r.namaDn = q.value(name).isNull() ? QString() : shared(q.value(name).toString());
        const QString text = q.value(date).toString();
        if (text != dateText) { // dates repeat, by the row in one order, by the run in the other
            dateText = text;
            day = textToDate(text);
        }
        r.tanggal = day;
        const QVariant session = q.value(2);
        if (!session.isNull()) {
            const auto found = times.constFind(session.toLongLong());
            if (found != times.cend()) {
                r.mulai = found->first;
                r.selesai = found->second;
            }
        }
        QString course = q.value(3).isNull() ? QString() : nameWithClass(q.value(3).toString(), q.value(7).toString());
        if (!q.value(8).isNull())
            course += QStringLiteral(", ruang ") + q.value(8).toString();
        r.namaMk = shared(course);
        r.kodeTawar = shared(q.value(4).toString());
        r.pertemuan = q.value(5).toInt();
        r.session = q.value(6).toInt();
        visit(r);
    }
}

QVector<LecturerTimetableRow> queryLecturerTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst)
{
    QVector<LecturerTimetableRow> rows;
    {
        // Made as large as it gets at once: growing it row by row would hold the old
        // and the new copy of a long timetable together.
        QSqlQuery count = runSql(db,
            QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE ") + rowOfTermSql(QStringLiteral("KODE_TAWAR")),
            {termCode(Term {tahun.trimmed(), semesterDigit})});
        if (count.next())
            rows.reserve(count.value(0).toLongLong());
    }
    forEachLecturerRow(
        db, tahun, semesterDigit, dateFirst, [&rows](const LecturerTimetableRow &row) { rows.append(row); });
    return rows;
}

// Half the row count, a half rounded to the even neighbour.
int halfRoundedToEven(int n)
{
    const int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

using LecturerRows = std::function<void(const std::function<void(const LecturerTimetableRow &)> &)>;

// `lecturers`: the distinct names in name order, one block each; `rowCount`: the
// number of timetable rows; `dates`: at least the number of runs of equal dates in
// `byDate`, which gives the rows in date order.
TimetableGrid buildGrid(const QStringList &lecturers, int rowCount, int dates, const LecturerRows &byDate,
    const QLocale &locale, LecturerCells cells, GridUse use)
{
    TimetableGrid grid(use);
    if (rowCount == 0) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }

    const int needed = kFirstBlockRow + kBlockRows * int(lecturers.size());
    kLecturerLayout.shape(grid, std::max(halfRoundedToEven(rowCount), needed), dates);

    QHash<QString, int> blockOf;
    for (int j = 0; j < lecturers.size(); ++j) {
        blockOf.insert(lecturers[j], j);
        for (int a = 1; a <= kBlockRows; ++a) {
            const int r = kFirstBlockRow + kBlockRows * j + a - 1;
            grid.setText(r, 1, lecturers[j]);
            grid.setText(r, 2, sessionLabel(a));
        }
    }

    QHash<quint64, QString> entries;
    // With the course, an entry's text repeats for each meeting of a course in one session.
    QHash<std::pair<quint64, QString>, QString> entriesWithCourse;
    int column = kLecturerLayout.firstDateColumn - 1;
    QDate day;
    byDate([&](const LecturerTimetableRow &row) {
        if (column < kLecturerLayout.firstDateColumn || row.tanggal != day) {
            day = row.tanggal;
            kLecturerLayout.writeDateColumn(grid, ++column, day, locale);
        }
        {
            const auto block = blockOf.constFind(row.namaDn);
            if (row.namaDn.isEmpty() || block == blockOf.constEnd())
                return; // no lecturer, no block
            const int k = blockRowOfStart(row.mulai);
            if (k == 0)
                return; // a start time none of the seven sessions has
            // Entries repeat the seven sessions' texts; their cells share them.
            const quint64 key
                = (quint64(quint32(row.selesai.isValid() ? row.selesai.msecsSinceStartOfDay() : -1)) << 32)
                | quint32(row.mulai.msecsSinceStartOfDay());
            const int r = kFirstBlockRow + kBlockRows * *block + k - 1;
            grid.addCellMeeting(r, column, CellMeeting {row.kodeTawar, row.pertemuan, row.tanggal, row.session});
            if (cells == LecturerCells::TimesAndCourses) {
                auto text = entriesWithCourse.constFind({key, row.namaMk});
                if (text == entriesWithCourse.cend())
                    text = entriesWithCourse.insert({key, row.namaMk}, lecturerEntryText(row, cells));
                grid.setText(r, column, *text, kCentred);
                grid.setToolTip(r, column, row.namaMk);
                return;
            }
            auto text = entries.constFind(key);
            if (text == entries.cend())
                text = entries.insert(key, lecturerEntryText(row));
            grid.setText(r, column, *text, kCentred);
            grid.setToolTip(r, column, row.namaMk);
        }
    });
    // Shaped for as many dates as there may be: now as many as there are.
    const int runs = column - kLecturerLayout.firstDateColumn + 1;
    if (runs != dates)
        kLecturerLayout.shape(grid, grid.rowCount(), runs);
    return grid;
}

int dateRuns(const QVector<LecturerTimetableRow> &byDate)
{
    int dates = 0;
    for (int i = 0; i < byDate.size(); ++i)
        if (i == 0 || byDate[i].tanggal != byDate[i - 1].tanggal)
            ++dates;
    return dates;
}

LecturerRows rowsOf(const QVector<LecturerTimetableRow> &byDate)
{
    return [&byDate](const std::function<void(const LecturerTimetableRow &)> &visit) {
        for (const LecturerTimetableRow &row : byDate)
            visit(row);
    };
}

} // namespace

QVector<LecturerTimetableRow> queryLecturerTimetableByLecturer(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, false);
}

QVector<LecturerTimetableRow> queryLecturerTimetableByDate(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, true);
}

QString sessionLabel(int blockRow)
{
    return QStringLiteral("Session - ") + signedNumberText(blockRow);
}

int blockRowOfStart(const QTime &start)
{
    const QString text = timeToText(start);
    for (int i = 0; i < kSessionCount; ++i)
        if (text == QLatin1String(kSessionStarts[i]))
            return i + 1;
    return 0;
}

QString lecturerEntryText(const LecturerTimetableRow &row)
{
    return timeToText(row.mulai) + QLatin1Char('-') + timeToText(row.selesai);
}

QString lecturerEntryText(const LecturerTimetableRow &row, LecturerCells cells)
{
    const QString times = lecturerEntryText(row);
    if (cells == LecturerCells::Times || row.namaMk.isEmpty())
        return times;
    return times + QLatin1Char('\n') + row.namaMk;
}

TimetableGrid buildLecturerGrid(const QVector<LecturerTimetableRow> &byLecturer,
    const QVector<LecturerTimetableRow> &byDate, const QLocale &locale, LecturerCells cells)
{
    QStringList lecturers;
    for (const LecturerTimetableRow &row : byLecturer)
        if (!row.namaDn.isEmpty() && (lecturers.isEmpty() || lecturers.last() != row.namaDn))
            lecturers.append(row.namaDn);
    return buildGrid(
        lecturers, int(byLecturer.size()), dateRuns(byDate), rowsOf(byDate), locale, cells, GridUse::Window);
}

TimetableGrid loadLecturerGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, LecturerCells cells, GridUse use)
{
    if (use == GridUse::Document) {
        // Paper's grid is built as the rows are read, so a long timetable's rows are
        // never all held: the names and the row count are asked for first.
        QStringList lecturers;
        int rowCount = 0;
        QSqlQuery q = runSql(db,
            QStringLiteral("SELECT DOSEN.NAMA_DN, COUNT(*)") + lecturerRowsSql()
                + QStringLiteral(" GROUP BY DOSEN.NAMA_DN"),
            {termCode(Term {tahun.trimmed(), semesterDigit})});
        while (q.next()) {
            rowCount += q.value(1).toInt();
            if (!q.value(0).isNull() && !q.value(0).toString().isEmpty())
                lecturers.append(q.value(0).toString());
        }
        std::sort(lecturers.begin(), lecturers.end(),
            [](const QString &a, const QString &b) { return compareStoredText(a, b) < 0; });
        const LecturerRows rows = [&](const std::function<void(const LecturerTimetableRow &)> &visit) {
            forEachLecturerRow(db, tahun, semesterDigit, true, visit);
        };
        return buildGrid(lecturers, rowCount, rowCount, rows, locale, cells, use);
    }
    // The lecturer-ordered rows give only the names in order and the row count;
    // both follow from the date-ordered rows, so the same rows are not read twice.
    const QVector<LecturerTimetableRow> byDate = queryLecturerTimetableByDate(db, tahun, semesterDigit);
    QSet<QString> seen;
    QStringList lecturers;
    for (const LecturerTimetableRow &row : byDate)
        if (!row.namaDn.isEmpty() && !seen.contains(row.namaDn)) {
            seen.insert(row.namaDn);
            lecturers.append(row.namaDn);
        }
    std::stable_sort(lecturers.begin(), lecturers.end(),
        [](const QString &a, const QString &b) { return compareStoredText(a, b) < 0; });
    return buildGrid(lecturers, int(byDate.size()), dateRuns(byDate), rowsOf(byDate), locale, cells, use);
}

} // namespace rostela
