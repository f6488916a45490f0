/*
 * Turns one term's stored sessions into a grid with a block of rows for each lecturer and a column
 * for each date. The same rows are read twice: the name order settles which blocks exist, the date
 * order settles the columns and fills the cells. buildLecturerGrid compares neighbours only to
 * find new names and dates, so it depends on those two sort orders. It touches no database itself;
 * loadLecturerGrid joins the two halves.
 */
#include "views/lecturer_grid.h"

#include "data/date_text.h"
#include "data/session_times.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QHash>

namespace rostela {

namespace {

const DateGridLayout kLecturerLayout{3, {1}};
// blockRowOfStart yields at most kSessionCount, which must not exceed this number, or an entry
// would land in the next lecturer's block.
constexpr int kBlockRows = 8;
constexpr int kFirstBlockRow = 3;

// Both queries read the same rows; the date-ordered one lists the date first.
QVector<LecturerTimetableRow> queryLecturerTimetable(const QSqlDatabase &db, const QString &tahun,
                                                     const QString &semesterDigit, bool dateFirst)
{
    // The places of name and date here must match the two indexes used when the rows are read
    // below.
    const QString columns = dateFirst
        ? QStringLiteral("JADUAL_MK.TANGGAL, DOSEN.NAMA_DN, SESSION_KULIAH.MULAI, SESSION_KULIAH.SELESAI")
        : QStringLiteral("DOSEN.NAMA_DN, JADUAL_MK.TANGGAL, SESSION_KULIAH.MULAI, SESSION_KULIAH.SELESAI");
    // The rowid settles ties, so rows with the same lecturer, day and start come in the same order
    // on each run.
    const QString order = dateFirst
        ? QStringLiteral("JADUAL_MK.TANGGAL, DOSEN.NAMA_DN, SESSION_KULIAH.MULAI, JADUAL_MK.rowid")
        : QStringLiteral("DOSEN.NAMA_DN, JADUAL_MK.TANGGAL, SESSION_KULIAH.MULAI, JADUAL_MK.rowid");
    // Left joins keep a session whose offered course, lecturer or session time is not found; its
    // fields then come back null.
    QSqlQuery q = runSql(db, QStringLiteral("SELECT ") + columns + QStringLiteral(
        " FROM JADUAL_MK"
        " LEFT JOIN DITAWAR_MK ON DITAWAR_MK.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
        " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
        " LEFT JOIN SESSION_KULIAH ON SESSION_KULIAH.SESSION_KE = JADUAL_MK.SESSION_KE"
        // One term's rows, also those whose offered course is gone.
        " WHERE ") + rowOfTermSql(QStringLiteral("JADUAL_MK.KODE_TAWAR")) + QStringLiteral(
        " ORDER BY ") + order,
        {termCode(Term{tahun.trimmed(), semesterDigit})});
    const int name = dateFirst ? 1 : 0;
    const int date = dateFirst ? 0 : 1;
    QVector<LecturerTimetableRow> rows;
    while (q.next()) {
        LecturerTimetableRow r;
        r.namaDn = q.value(name).isNull() ? QString() : q.value(name).toString();
        r.tanggal = textToDate(q.value(date).toString());
        r.mulai = textToTime(q.value(2).toString());
        r.selesai = textToTime(q.value(3).toString());
        rows.append(r);
    }
    return rows;
}

// Half the row count, a half rounded to the even neighbour.
int halfRoundedToEven(int n)
{
    // 5 gives 2, already even, and stays 2; 7 gives 3, odd, and becomes 4; 6 halves exactly to 3.
    const int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

} // namespace

QVector<LecturerTimetableRow> queryLecturerTimetableByLecturer(const QSqlDatabase &db, const QString &tahun,
                                                               const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, false);
}

QVector<LecturerTimetableRow> queryLecturerTimetableByDate(const QSqlDatabase &db, const QString &tahun,
                                                           const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, true);
}

QString sessionLabel(int blockRow)
{
    return QStringLiteral("Session - ") + signedNumberText(blockRow);
}

// Compares the printed times, so a start counts only when timeToText writes it just as the session
// table does. Rows count from 1, which leaves 0 free to mean no match.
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

// Expects byLecturer sorted by name and byDate sorted by date, both from the same term. With
// byLecturer empty the grid carries only the flag for the empty message.
TimetableGrid buildLecturerGrid(const QVector<LecturerTimetableRow> &byLecturer,
                                const QVector<LecturerTimetableRow> &byDate, const QLocale &locale)
{
    TimetableGrid grid;
    if (byLecturer.isEmpty()) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }

    // One block per distinct lecturer name, in name order.
    QStringList lecturers;
    for (const LecturerTimetableRow &row : byLecturer)
        if (!row.namaDn.isEmpty() && (lecturers.isEmpty() || lecturers.last() != row.namaDn))
            lecturers.append(row.namaDn);
    // Rows without a lecturer count here too, because the filling loop below also gives their date
    // a column.
    int dates = 0;
    for (int i = 0; i < byDate.size(); ++i)
        if (i == 0 || byDate[i].tanggal != byDate[i - 1].tanggal)
            ++dates;
    // Two lecturers need 3 + 8 * 2 = 19 rows, indexes 0 to 18. With 50 stored rows the half, 25,
    // is larger and wins.
    const int needed = kFirstBlockRow + kBlockRows * int(lecturers.size());
    kLecturerLayout.shape(grid, std::max(halfRoundedToEven(int(byLecturer.size())), needed), dates);

    QHash<QString, int> blockOf;
    for (int j = 0; j < lecturers.size(); ++j) {
        blockOf.insert(lecturers[j], j);
        for (int a = 1; a <= kBlockRows; ++a) {
            // The second lecturer (j = 1) gets rows 11 to 18.
            const int r = kFirstBlockRow + kBlockRows * j + a - 1;
            grid.setText(r, 1, lecturers[j]);
            grid.setText(r, 2, sessionLabel(a));
        }
    }

    int column = kLecturerLayout.firstDateColumn;
    int i = 0;
    // Each pass handles one date. The inner loop starts on a row that has that date, so i moves on
    // by at least one and the outer loop ends.
    while (i < byDate.size()) {
        const QDate day = byDate[i].tanggal;
        kLecturerLayout.writeDateColumn(grid, column, day, locale);
        for (; i < byDate.size() && byDate[i].tanggal == day; ++i) {
            const LecturerTimetableRow &row = byDate[i];
            const auto block = blockOf.constFind(row.namaDn);
            if (row.namaDn.isEmpty() || block == blockOf.constEnd())
                continue; // no lecturer, no block
            const int k = blockRowOfStart(row.mulai);
            if (k == 0)
                continue; // a start time none of the seven sessions has
            // Block 1 and session 3 give row 3 + 8 + 3 - 1 = 13, the row labelled for session 3
            // above.
            grid.setText(kFirstBlockRow + kBlockRows * *block + k - 1, column, lecturerEntryText(row), kCentred);
        }
        ++column;
    }
    return grid;
}

TimetableGrid loadLecturerGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
                               const QLocale &locale)
{
    const QVector<LecturerTimetableRow> byLecturer = queryLecturerTimetableByLecturer(db, tahun, semesterDigit);
    const QVector<LecturerTimetableRow> byDate = queryLecturerTimetableByDate(db, tahun, semesterDigit);
    return buildLecturerGrid(byLecturer, byDate, locale);
}

} // namespace rostela
