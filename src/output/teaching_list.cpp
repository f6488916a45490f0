/*
 * Reads the stored timetable, joined with its offers, lecturers, courses and rooms, in one ordered
 * query and cuts the rows into one list per lecturer and term. forEachTeachingList hands a list to
 * its callback once the next lecturer or term begins or the rows end; queryTeachingLists collects
 * the same lists. The other functions turn a list into the texts of a seven-column table for paper
 * and workbook, so the header and the line cells must keep the same order.
 */
#include "output/teaching_list.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/sql.h"
#include "output/indonesian_dates.h"

#include <QHash>
#include <QSet>

namespace rostela {

namespace {

// Null columns, such as the course name or room of a left join without a match, become empty
// texts.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void forEachTeachingList(const QSqlDatabase &db, const std::function<void(const TeachingList &)> &visit)
{
    // Held across both queries, so the clock times and the meetings come from one state of the
    // store.
    const ReadSnapshot snapshot(db);
    // Session numbers are text; the clock times are looked up by their value.
    QHash<int, std::pair<QTime, QTime>> clock;
    QSqlQuery sessions = runSql(db, QStringLiteral("SELECT SESSION_KE, MULAI, SELESAI FROM SESSION_KULIAH"));
    while (sessions.next()) {
        const int number = sessions.value(0).toInt();
        // The first row of a session number wins; a later duplicate is ignored.
        if (!clock.contains(number))
            clock.insert(number, {textToTime(textOf(sessions.value(1))), textToTime(textOf(sessions.value(2)))});
    }

    // The grouping folds a meeting's sessions into one row: sessions 2, 3 and 4 give first 2 and
    // last 4. They are cast because as text "10" would sort before "9". The inner join with DOSEN
    // drops meetings without a known lecturer, and MIN picks one room where the sessions have
    // several. The loop below relies on the order: KODE_DN after NAMA_DN keeps two lecturers of
    // the same name apart.
    QSqlQuery q = runSql(db,
        QStringLiteral(
            "SELECT DOSEN.KODE_DN, DOSEN.NAMA_DN, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER, J.KODE_TAWAR, J.TANGGAL,"
            " MIN(CAST(J.SESSION_KE AS INTEGER)) AS FIRST_SESSION, MAX(CAST(J.SESSION_KE AS INTEGER)),"
            " J.PERTEMUAN_KE, MATA_KULIAH.NAMA_MK, MATA_KULIAH.SEMESTER_MK, MAX(LAST_MEETING.PERTEMUAN_KE),"
            " MIN(ROOM.KODE_RUANG), DITAWAR_MK.KELAS"
            " FROM JADUAL_MK AS J"
            // One offer row per code, as the course grid takes it, and each code's last
            // meeting: joined tables rather than a subquery per row, which both engines
            // plan row by row.
            " INNER JOIN (SELECT KODE_TAWAR, MIN(rowid) AS FIRST_ROW FROM DITAWAR_MK GROUP BY KODE_TAWAR) AS "
            "FIRST_OFFER"
            "  ON FIRST_OFFER.KODE_TAWAR = J.KODE_TAWAR"
            " INNER JOIN DITAWAR_MK ON DITAWAR_MK.rowid = FIRST_OFFER.FIRST_ROW"
            " INNER JOIN (SELECT KODE_TAWAR, MAX(PERTEMUAN_KE) AS PERTEMUAN_KE FROM JADUAL_MK GROUP BY KODE_TAWAR)"
            "  AS LAST_MEETING ON LAST_MEETING.KODE_TAWAR = J.KODE_TAWAR"
            " INNER JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
            " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
            " LEFT JOIN JADUAL_RUANG AS ROOM ON ROOM.KODE_TAWAR = J.KODE_TAWAR AND ROOM.TANGGAL = J.TANGGAL"
            "  AND ROOM.SESSION_KE = J.SESSION_KE"
            " GROUP BY DOSEN.KODE_DN, DOSEN.NAMA_DN, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER, J.KODE_TAWAR, J.TANGGAL,"
            " J.PERTEMUAN_KE, MATA_KULIAH.NAMA_MK, MATA_KULIAH.SEMESTER_MK, DITAWAR_MK.KELAS"
            " ORDER BY DOSEN.NAMA_DN, DOSEN.KODE_DN, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER, J.TANGGAL, FIRST_SESSION,"
            " MATA_KULIAH.NAMA_MK, J.KODE_TAWAR"));
    // A course's name and codes repeat on each of its meetings; the meetings share one copy.
    QSet<QString> texts;
    // Inserting a text the set already holds returns the stored one, so equal strings share its
    // data.
    const auto shared = [&texts](const QString &text) { return *texts.insert(text); };
    TeachingList list;
    bool any = false;
    while (q.next()) {
        const QString kodeDn = textOf(q.value(0));
        const QString tahun = textOf(q.value(2));
        const QString semester = textOf(q.value(3));
        // A change of lecturer, year or semester closes the current list. Before the first row
        // there is none to close, which is what `any` tells.
        if (!any || list.kodeDn != kodeDn || list.tahun != tahun || list.semesterDigit != semester) {
            if (any)
                visit(list);
            list = TeachingList {kodeDn, textOf(q.value(1)), tahun, semester, {}};
            any = true;
        }
        TeachingMeeting m;
        m.kodeTawar = shared(textOf(q.value(4)));
        m.tanggal = textToDate(textOf(q.value(5)));
        m.firstSession = q.value(6).toInt();
        m.lastSession = q.value(7).toInt();
        // A session number without a clock row yields a default pair, so the time stays invalid.
        m.mulai = clock.value(m.firstSession).first;
        m.selesai = clock.value(m.lastSession).second;
        m.pertemuanKe = q.value(8).toInt();
        m.namaMk = shared(nameWithClass(textOf(q.value(9)), textOf(q.value(13))));
        m.semesterMk = shared(textOf(q.value(10)));
        m.pertemuanCount = q.value(11).toInt();
        m.ruang = shared(textOf(q.value(12)));
        list.meetings.append(m);
    }
    // No later row closes the last list, so it is handed over here; without rows the callback is
    // never called.
    if (any)
        visit(list);
}

QVector<TeachingList> queryTeachingLists(const QSqlDatabase &db)
{
    QVector<TeachingList> lists;
    // The visited list is reused for the next lecturer, so a copy is kept.
    forEachTeachingList(db, [&lists](const TeachingList &list) { lists.append(list); });
    return lists;
}

QString meetingCourseText(const TeachingMeeting &meeting)
{
    return meeting.ruang.isEmpty() ? meeting.namaMk : meeting.namaMk + QStringLiteral(", ruang ") + meeting.ruang;
}

QStringList teachingListHeader()
{
    return {QStringLiteral("No."), QStringLiteral("Hari"), QStringLiteral("Tanggal"), QStringLiteral("Jam"),
        QStringLiteral("Mata Kuliah"), QStringLiteral("Semester"), QStringLiteral("Pertemuan ke")};
}

QString meetingHours(const TeachingMeeting &meeting)
{
    const QString from = timeToText(meeting.mulai);
    const QString to = timeToText(meeting.selesai);
    // With just one time missing the dash stays, as in "09:00 – ".
    if (from.isEmpty() && to.isEmpty())
        return QString();
    return from + QStringLiteral(" \u2013 ") + to;
}

QVector<QStringList> teachingListLines(const TeachingList &list)
{
    QVector<QStringList> lines;
    int number = 0;
    // Numbering restarts at 1 for each list. Line i must stay meeting i, since the workbook writer
    // reads the date of a line from the meeting at the same index.
    for (const TeachingMeeting &m : list.meetings)
        lines.append({QString::number(++number), indonesianWeekdayName(m.tanggal), indonesianLongDate(m.tanggal),
            meetingHours(m), meetingCourseText(m), m.semesterMk, QString::number(m.pertemuanKe)});
    return lines;
}

} // namespace rostela
