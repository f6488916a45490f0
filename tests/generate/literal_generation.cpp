/*
 * Plans a term's meetings into JADUAL_MK through SQL and reports the stored rows together with any
 * refusal text. literalGeneration wraps one LiteralRun in a transaction; run checks the request,
 * empties the table and hands the offered courses to placeCourse in the order of the query. The
 * date and session pair being tried live in the object: nextMeeting and dayFull move them on,
 * addRows writes them. Since the working view is read back from the table, a course meets the
 * pairs taken by those placed before it, so the order of the courses shapes the result.
 */
#include "literal_generation.h"

#include "data/sql.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

using rostela::runSql;

namespace {

// The working view's query, its right joins written as the equivalent left joins
// so that the row numbers it ties on can be named.
const char *const kWorkingView
    = "SELECT JADUAL_MK.TANGGAL, JADUAL_MK.SESSION_KE, MATA_KULIAH.NAMA_MK, MATA_KULIAH.SEMESTER_MK, "
      "DOSEN.NAMA_DN, JADUAL_MK.KODE_TAWAR, JADUAL_MK.PERTEMUAN_KE FROM DITAWAR_MK INNER JOIN JADUAL_MK "
      "ON DITAWAR_MK.KODE_TAWAR = JADUAL_MK.KODE_TAWAR LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
      "LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK ORDER BY JADUAL_MK.TANGGAL, "
      "MATA_KULIAH.SEMESTER_MK NULLS FIRST, JADUAL_MK.SESSION_KE, MATA_KULIAH.NAMA_MK NULLS FIRST, JADUAL_MK.rowid, "
      "DITAWAR_MK.rowid";

// The right joins keep an offer whose course or lecturer has no row; its joined columns are then
// null. The inner select gives rowid a name, so that offers equal in every other sort key stay in
// stored order. LiteralRun reads the columns by position (0 offer code, 3 semester, 5 credit
// units, 6 lecturer name, 7 lecturer code), so the select list must keep its order.
const char *const kOfferedCourses
    = "SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.KODE_MK, MATA_KULIAH.SEMESTER_MK, "
      "MATA_KULIAH.NAMA_MK, MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN, DITAWAR_MK.JUMLAH_MHS "
      "FROM MATA_KULIAH RIGHT JOIN (DOSEN RIGHT JOIN (SELECT rowid AS ROW_NO, * FROM DITAWAR_MK) AS DITAWAR_MK "
      "ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN) "
      "ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ? "
      "ORDER BY MATA_KULIAH.SEMESTER_MK NULLS FIRST, "
      "CASE WHEN MATA_KULIAH.SKS_MK = '' THEN 0 ELSE CAST(MATA_KULIAH.SKS_MK AS BIGINT) END DESC NULLS LAST, "
      "MATA_KULIAH.NAMA_MK NULLS FIRST, DITAWAR_MK.JUMLAH_MHS DESC NULLS LAST, DITAWAR_MK.ROW_NO";

// A record set: every row of a query, each a list of column values.
using RecordSet = QList<QVariantList>;

// Reads the query to its end before returning, so the rows stay as they were when the run later
// writes to the tables.
RecordSet openSet(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = runSql(db, sql, values);
    const int columns = q.record().count();
    RecordSet set;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        set << row;
    }
    return set;
}

// Text in any other form, or a null, gives an invalid date, which equals no real day of the term.
QDate asDate(const QVariant &v)
{
    return QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
}

// Stored order and repeated dates are kept, because the walk over the holidays depends on their
// order.
QList<QDate> dateColumn(const RecordSet &set, int column)
{
    QList<QDate> dates;
    for (const QVariantList &row : set)
        dates << asDate(row.at(column));
    return dates;
}

// Text equality where a null equals only a null.
bool sameText(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

// a sorts after b; a null sorts before every text.
bool sortsAfter(const QVariant &a, const QVariant &b)
{
    if (a.isNull())
        return false;
    if (b.isNull())
        return true;
    // Compared as UTF-8 bytes to agree with SQLite's default text order; QString's own comparison
    // goes by UTF-16 units and ranks some characters differently.
    return a.toString().toUtf8() > b.toString().toUtf8();
}

class LiteralRun {
public:
    LiteralRun(const QSqlDatabase &db, const rostela::RunRequest &request) : m_db(db), m_request(request) { }

    QString run()
    {
        const QString year = m_request.year.trimmed();
        if (year.isEmpty())
            return QString::fromUtf8(rostela::kMsgNoYear);
        // TAHUN is matched with the trimmed year, so a request for " 2004" finds the offers stored
        // under "2004".
        const RecordSet offered = openSet(m_db, QLatin1String(kOfferedCourses), {year, m_request.semesterDigit});
        m_holidays = dateColumn(openSet(m_db, QStringLiteral("SELECT * FROM HARI_LIBUR ORDER BY rowid")), 1);
        if (offered.isEmpty())
            return QString::fromUtf8(rostela::kMsgNoOffers);

        // Until the first course loads its lecturer's dates, Skip_Blocked_Date looks at the
        // holidays alone; the week count below relies on that.
        m_lecturerLoaded = false;
        const int weeks = Count_Term_Weeks();
        const qint64 days = m_request.firstDay.daysTo(m_request.lastDay);
        if (weeks < 16 || days <= 0)
            return QString::fromUtf8(rostela::kMsgTermTooShort);

        // Every refusal has returned by now, so a refused run leaves the stored timetable as it
        // was.
        runSql(m_db, QStringLiteral("DELETE FROM JADUAL_MK"));
        bool first = true;
        for (const QVariantList &course : offered) {
            // Load_Lecturer_Off_Days
            m_lecturer
                = dateColumn(openSet(m_db, QStringLiteral("SELECT * FROM JADUAL_DN WHERE KODE_DN = ? ORDER BY rowid"),
                                 {course.at(7)}),
                    3);
            m_lecturerLoaded = true;
            const QString sks = course.at(5).toString();
            // Four meetings for each credit unit: 3 units give 3 * 8 / 2 = 12. Null, empty or
            // non-numeric units give 0.
            const int meetings = course.at(5).isNull() || sks.isEmpty() ? 0 : int(std::lround(sks.toInt() * 8.0 / 2.0));
            // A course without meetings leaves first untouched, so the short path in placeCourse
            // goes to the first course that really has meetings.
            if (meetings == 0)
                continue;
            placeCourse(course, meetings, weeks, first);
            first = false;
        }
        return QString();
    }

private:
    // Days to move for a ratio of weeks to meetings, in whole weeks: 1.33 gives 7, 2.0 gives 14.
    // Below 1 there is no move at all, and callers must return early on 0 or their loops would
    // never leave a blocked date.
    qint64 step(double r) const { return r < 1 ? 0 : qint64(std::floor(r)) * 7; }

    // Moves a blocked date on by whole steps, so it keeps its weekday.
    QDate Skip_Blocked_Date(QDate d, double r) const
    {
        const qint64 s = step(r);
        if (s == 0)
            return d;
        if (m_lecturerLoaded) {
            // Starts over after each move, since the new date may match an entry already passed.
            // The date only moves forward and the list is finite, so the loop ends.
            int i = 0;
            while (i < m_lecturer.size()) {
                if (m_lecturer.at(i) == d) {
                    d = d.addDays(s);
                    i = 0;
                } else {
                    ++i;
                }
            }
        }
        // The holidays are walked once in stored order, after the lecturer's dates, and neither
        // list is looked at again after a move.
        for (int i = 0; i < m_holidays.size(); ++i) {
            if (m_holidays.at(i) == d)
                d = d.addDays(s);
        }
        return d;
    }

    // Tests the day one step ahead of b and returns the day before the step, so the caller still
    // has to add it. With a ratio of 1.33, b on 6 September and a holiday on the 13th, b becomes
    // the 13th and the caller's 7 days lead to the 20th. It reads the lecturer's dates without
    // checking that they are loaded, so it belongs after that load.
    QDate Skip_Blocked_Ahead(QDate b, double r) const
    {
        const qint64 s = step(r);
        if (s == 0)
            return b;
        int i = 0;
        while (i < m_lecturer.size()) {
            if (m_lecturer.at(i) == b.addDays(s)) {
                b = b.addDays(s);
                i = 0;
            } else {
                ++i;
            }
        }
        for (int h = 0; h < m_holidays.size(); ++h) {
            if (m_holidays.at(h) == b.addDays(s))
                b = b.addDays(s);
        }
        return b;
    }

    // Counts in steps of seven from the first day that is no holiday. A 16-week term that opens on
    // a holiday therefore counts 15 and is refused, and a term that opens on a weekday counts 0.
    int Count_Term_Weeks() const
    {
        const QDate first = Skip_Blocked_Date(m_request.firstDay, 1);
        int count = 0;
        for (QDate d = first; d <= m_request.lastDay; d = d.addDays(7)) {
            if (d.dayOfWeek() == Qt::Saturday || d.dayOfWeek() == Qt::Sunday)
                ++count;
        }
        return count;
    }

    // One meeting takes two rows with consecutive sessions and the same meeting number. The walk
    // in placeCourse moves two rows at a time because of this pairing.
    void addRows(const QString &kode, int k)
    {
        for (int session : {m_session, m_session + 1})
            runSql(m_db,
                QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) "
                               "VALUES (?, ?, ?, ?)"),
                {kode, m_date.toString(QStringLiteral("yyyy-MM-dd")), QString::number(session), k});
    }

    // Adds the step that Skip_Blocked_Ahead tested. With a ratio below 1 both are 0 and the next
    // meeting is tried on the same date.
    void nextMeeting(double ratio, int spacing)
    {
        m_date = Skip_Blocked_Ahead(m_date, ratio).addDays(spacing * 7);
        m_session = m_date.dayOfWeek() == Qt::Saturday ? 4 : 1;
    }

    // Saturday holds the pairs from 4 and 6, Sunday those from 1, 3 and 5, so a start of 7 or more
    // has left the day. A full Saturday leads to the Sunday after it. A full Sunday goes back to
    // its Saturday and from there one week ahead, whatever the ratio: Sunday the 7th leads to
    // Saturday the 13th.
    void dayFull(double ratio)
    {
        if (m_date.dayOfWeek() == Qt::Saturday) {
            m_date = Skip_Blocked_Date(m_date.addDays(1), ratio);
            m_session = 1;
        } else {
            m_date = Skip_Blocked_Ahead(m_date.addDays(-1), 1).addDays(7);
            m_session = 4;
        }
    }

    void placeCourse(const QVariantList &course, int meetings, int weeks, bool first)
    {
        const QString kode = course.at(0).toString();
        const QVariant semester = course.at(3);
        const QVariant lecturer = course.at(6);
        // With 16 weeks, 12 meetings give a ratio of 1.33 and a spacing of one week; 24 meetings
        // give 0.67 and a spacing of 0.
        const double ratio = double(weeks) / double(meetings);
        const int spacing = int(std::floor(ratio));
        m_date = Skip_Blocked_Date(m_request.firstDay, ratio);
        m_session = m_date.dayOfWeek() == Qt::Saturday ? 4 : 1;

        // The table is still empty, so there is nothing to clash with. Whole weeks keep the
        // weekday, and the starting session holds for all meetings.
        if (first) {
            for (int k = 1; k <= meetings; ++k) {
                addRows(kode, k);
                m_date = Skip_Blocked_Ahead(m_date, ratio).addDays(spacing * 7);
            }
            return;
        }
        for (int k = 1; k <= meetings; ++k) {
            // Reopen the view and walk it from its first row, two rows at a time.
            QSqlQuery view = runSql(m_db, QLatin1String(kWorkingView));
            auto moveTwoRowsOn = [&view] { return view.next() && view.next(); };
            bool placed = false;
            bool atRow = view.next();
            while (atRow) {
                // Checked again for each row, because a clash below may have pushed the session
                // past the end of the day.
                if (m_session >= 7)
                    dayFull(ratio);
                const QDate tanggal = asDate(view.value(0));
                const QString rowSession = view.value(1).toString();
                const QVariant rowSemester = view.value(3);
                const QVariant rowLecturer = view.value(4);
                const QString session = QString::number(m_session);
                if (tanggal == m_date) {
                    // Two courses of one semester may not share a pair. On a clash the next pair
                    // is tried, session 1 becoming 3, and the walk goes on from here instead of
                    // from the top.
                    if (sameText(rowSemester, semester) && rowSession == session) {
                        m_session += 2;
                        atRow = moveTwoRowsOn();
                    } else if (!rowLecturer.isNull() && !lecturer.isNull()
                        && rowLecturer.toString() == lecturer.toString() && rowSession == session) {
                        m_session += 2;
                        atRow = moveTwoRowsOn();
                    } else if (session < rowSession) {
                        // Compared as text, which agrees with the number order because sessions
                        // are single digits.
                        atRow = moveTwoRowsOn();
                    } else if (sortsAfter(semester, rowSemester)) {
                        // Within a date the view is sorted by semester, so rows of this course's
                        // own semester may still follow.
                        atRow = moveTwoRowsOn();
                    } else {
                        placed = true;
                        break;
                    }
                } else if (tanggal < m_date) {
                    atRow = moveTwoRowsOn();
                } else {
                    // The view is in date order: once a later date shows up, no row of the wanted
                    // date is left.
                    placed = true;
                    break;
                }
            }
            // Ends the read before addRows writes to the table behind it.
            view.finish();
            // Out of rows without a place: the pair at hand, on the next day when this one is full.
            if (!placed && m_session >= 7)
                dayFull(ratio);
            addRows(kode, k);
            nextMeeting(ratio, spacing);
        }
    }

    QSqlDatabase m_db;
    rostela::RunRequest m_request;
    QList<QDate> m_holidays;
    // Unavailable dates of the lecturer whose course is being placed; replaced for each course.
    QList<QDate> m_lecturer;
    bool m_lecturerLoaded = false;
    // With m_session, the pair to be tried next; placeCourse sets both anew for each course.
    QDate m_date;
    int m_session = 0;
};

} // namespace

// The four values are filled in by one arg call, so a percent sign inside a value is not taken for
// a placeholder.
QStringList storedTimetable(const QSqlDatabase &db)
{
    QStringList rows;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                       "ORDER BY rowid"));
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return rows;
}

LiteralOutcome literalGeneration(const QSqlDatabase &db, const rostela::RunRequest &request)
{
    LiteralOutcome outcome;
    rostela::inTransaction(db, [&] { outcome.refusal = LiteralRun(db, request).run(); });
    // Read after a refusal as well; the rows are then those of the earlier timetable.
    outcome.rows = storedTimetable(db);
    return outcome;
}
