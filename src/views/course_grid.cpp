/*
 * Builds the timetable of one term as a grid with courses down the side and dates across. One
 * query reads the scheduled sessions, another the offered courses, and buildCourseGrid joins them
 * in memory by offer code. Each offered course gets a pair of rows and each date a column, so a
 * session's place follows from its code, its date and whether the upper row is already filled. The
 * builder relies on the sessions arriving sorted by date, as the query delivers them.
 */
#include "views/course_grid.h"

#include "data/date_text.h"
#include "data/sql.h"

#include <QHash>

namespace rostela {

namespace {

const DateGridLayout kCourseLayout{4, {1, 2, 3}};

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QVector<CourseTimetableRow> queryCourseTimetable(const QSqlDatabase &db, const QString &tahun,
                                                 const QString &semesterDigit)
{
    // The date must lead the ordering, since buildCourseGrid starts a new column whenever it
    // changes. The left joins keep a session whose lecturer, course or session times are not on
    // record; those fields then come out empty. With two offer rows under one code, say rowid 12
    // and 40, only 12 is joined.
    QSqlQuery q = runSql(db, QStringLiteral(
        "SELECT JADUAL_MK.TANGGAL, JADUAL_MK.SESSION_KE, MATA_KULIAH.NAMA_MK, MATA_KULIAH.SEMESTER_MK,"
        " DOSEN.NAMA_DN, JADUAL_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, SESSION_KULIAH.MULAI,"
        " SESSION_KULIAH.SELESAI, JADUAL_MK.PERTEMUAN_KE"
        " FROM JADUAL_MK"
        // A course offered twice in a term has two offer rows under one code; each
        // session is still one row, or its pair would no longer follow one another.
        " INNER JOIN DITAWAR_MK ON DITAWAR_MK.rowid ="
        "  (SELECT MIN(OFFER.rowid) FROM DITAWAR_MK AS OFFER WHERE OFFER.KODE_TAWAR = JADUAL_MK.KODE_TAWAR)"
        " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
        " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
        " LEFT JOIN SESSION_KULIAH ON SESSION_KULIAH.SESSION_KE = JADUAL_MK.SESSION_KE"
        // Of one term only: with several terms kept, the year alone would mix them.
        " WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ?"
        " ORDER BY JADUAL_MK.TANGGAL, MATA_KULIAH.SEMESTER_MK, JADUAL_MK.SESSION_KE, MATA_KULIAH.NAMA_MK,"
        " JADUAL_MK.rowid"),
        {tahun.trimmed(), semesterDigit});
    QVector<CourseTimetableRow> rows;
    while (q.next()) {
        CourseTimetableRow r;
        r.tanggal = textToDate(textOf(q.value(0)));
        r.sessionKe = textOf(q.value(1));
        r.namaMk = textOf(q.value(2));
        r.semesterMk = textOf(q.value(3));
        r.namaDn = textOf(q.value(4));
        r.kodeTawar = textOf(q.value(5));
        r.tahun = textOf(q.value(6));
        r.mulai = textToTime(textOf(q.value(7)));
        r.selesai = textToTime(textOf(q.value(8)));
        r.pertemuanKe = q.value(9).toLongLong();
        rows.append(r);
    }
    return rows;
}

QVector<OfferedCourseRow> queryOfferedCourses(const QSqlDatabase &db, const QString &tahun,
                                              const QString &semesterDigit)
{
    // Unlike the timetable query, this one returns both rows of a course offered twice. The order
    // here becomes the order of the courses down the grid. The last column tells an offer with no
    // course record from one whose course merely has empty fields.
    QSqlQuery q = runSql(db, QStringLiteral(
        "SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.KODE_MK, MATA_KULIAH.SEMESTER_MK,"
        " MATA_KULIAH.NAMA_MK, MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN,"
        " DITAWAR_MK.JUMLAH_MHS, DITAWAR_MK.SEMESTER, MATA_KULIAH.KODE_MK IS NOT NULL"
        " FROM DITAWAR_MK"
        " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
        " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
        " WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ?"
        " ORDER BY MATA_KULIAH.SEMESTER_MK, MATA_KULIAH.SKS_MK DESC, DITAWAR_MK.JUMLAH_MHS DESC,"
        " DITAWAR_MK.rowid"),
        {tahun.trimmed(), semesterDigit});
    QVector<OfferedCourseRow> rows;
    while (q.next()) {
        OfferedCourseRow r;
        r.kodeTawar = textOf(q.value(0));
        r.tahun = textOf(q.value(1));
        r.kodeMk = textOf(q.value(2));
        r.semesterMk = textOf(q.value(3));
        r.namaMk = textOf(q.value(4));
        r.sksMk = textOf(q.value(5));
        r.namaDn = textOf(q.value(6));
        r.kodeDn = textOf(q.value(7));
        // Kept as a QVariant, so a missing number of students stays distinct from 0.
        r.jumlahMhs = q.value(8);
        r.semester = textOf(q.value(9));
        r.hasCourse = q.value(10).toInt() != 0;
        rows.append(r);
    }
    return rows;
}

QString courseEntryText(const CourseTimetableRow &row)
{
    return signedNumberText(row.pertemuanKe) + QStringLiteral("- ") + timeToText(row.mulai)
         + QLatin1Char('-') + timeToText(row.selesai);
}

TimetableGrid buildCourseGrid(const QVector<CourseTimetableRow> &timetable,
                              const QVector<OfferedCourseRow> &offered, const QLocale &locale)
{
    TimetableGrid grid;
    // Without sessions there are no dates to lay out, so the grid is returned unshaped, whatever
    // is offered.
    if (timetable.isEmpty()) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }

    int dates = 0;
    // Counts changes of date between neighbours: 1 May, 1 May, 2 May gives 2. Unsorted rows would
    // count a date twice.
    for (int i = 0; i < timetable.size(); ++i)
        if (i == 0 || timetable[i].tanggal != timetable[i - 1].tanggal)
            ++dates;
    const int n = offered.size();
    // Course k takes rows 3 + 2k and 4 + 2k. With n = 2 the last one is row 6, within the 9 asked
    // for here.
    kCourseLayout.shape(grid, 3 * (n + 1), dates);

    // The upper row of each offer code's first course pair.
    QHash<QString, int> upperRow;
    if (offered.isEmpty()) {
        grid.setShowsEmptyMessage(true);
    } else {
        grid.setText(2, 1, QStringLiteral("M A T A  K U L I A H"));
        grid.setText(2, 2, QStringLiteral("SEMESTER"));
        grid.setText(2, 3, QStringLiteral("S K S"));
        for (int k = 0; k < n; ++k) {
            const OfferedCourseRow &course = offered[k];
            // An offer without a course record shows its code, so that its rows can still be
            // recognised.
            const QString name = course.hasCourse ? course.namaMk : course.kodeTawar;
            for (int r : {3 + 2 * k, 4 + 2 * k}) {
                grid.setText(r, 1, name);
                grid.setText(r, 2, course.semesterMk);
                grid.setText(r, 3, course.sksMk);
            }
            // When a code is offered twice, the first pair wins and collects the sessions; the
            // later pair shows only the course's details.
            if (!upperRow.contains(course.kodeTawar))
                upperRow.insert(course.kodeTawar, 3 + 2 * k);
        }
    }

    int column = kCourseLayout.firstDateColumn;
    int i = 0;
    // Each pass handles one date, and the inner loop moves i past all its sessions. Both loops
    // share i, so no row is read twice.
    while (i < timetable.size()) {
        const QDate day = timetable[i].tanggal;
        kCourseLayout.writeDateColumn(grid, column, day, locale);
        for (; i < timetable.size() && timetable[i].tanggal == day; ++i) {
            const CourseTimetableRow &row = timetable[i];
            const auto found = upperRow.constFind(row.kodeTawar);
            if (found == upperRow.constEnd())
                continue; // not an offered course of the term
            // The course's first session on this date goes to its upper row, the
            // second below it, also when another course of its semester shares the
            // session pair and their rows come interleaved.
            const int r = grid.text(*found, column).isEmpty() ? *found : *found + 1;
            grid.setText(r, column, courseEntryText(row), kCentred);
        }
        // The column advances even if every session of the date was skipped, in step with the
        // dates counted above.
        ++column;
    }
    return grid;
}

TimetableGrid loadCourseGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
                             const QLocale &locale)
{
    // Both queries must get the same year and semester, or sessions would find no course row and
    // be dropped.
    const QVector<CourseTimetableRow> timetable = queryCourseTimetable(db, tahun, semesterDigit);
    const QVector<OfferedCourseRow> offered = queryOfferedCourses(db, tahun, semesterDigit);
    return buildCourseGrid(timetable, offered, locale);
}

} // namespace rostela
