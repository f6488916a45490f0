#include "generate/generation_run.h"

#include "data/date_text.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QSqlError>
#include <QSqlQuery>

namespace rostela {

namespace {

NullableText nullableText(const QSqlQuery &q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// The lecturers' unavailable dates, every year and semester, by lecturer code.
QHash<QString, QList<QDate>> loadOffDays(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    QHash<QString, QList<QDate>> days;
    QSqlQuery q = runSql(db,
                         QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN WHERE KODE_DN IN "
                                        "(SELECT KODE_DN FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?) "
                                        "ORDER BY rowid"),
                         {year, semesterDigit});
    while (q.next())
        days[q.value(0).toString()].append(textToDate(q.value(1).toString()));
    return days;
}

} // namespace

QList<OfferedCourse> loadOfferedCourses(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    // Every DITAWAR_MK row of the term, with or without its course and lecturer.
    QSqlQuery q = runSql(
        db,
        QStringLiteral(
            "SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.KODE_MK, MATA_KULIAH.SEMESTER_MK, MATA_KULIAH.NAMA_MK, "
            "MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN "
            "FROM DITAWAR_MK LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK "
            "LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
            "WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ? "
            "ORDER BY MATA_KULIAH.SEMESTER_MK, CAST(MATA_KULIAH.SKS_MK AS INTEGER) DESC, MATA_KULIAH.NAMA_MK, "
            "DITAWAR_MK.JUMLAH_MHS DESC, DITAWAR_MK.rowid"),
        {year, semesterDigit});
    QList<OfferedCourse> courses;
    while (q.next()) {
        OfferedCourse c;
        c.kodeTawar = q.value(0).toString();
        c.kodeMk = q.value(1).toString();
        c.semester = nullableText(q, 2);
        c.namaMk = nullableText(q, 3);
        bool ok = false;
        const int sks = q.value(4).toString().toInt(&ok);
        c.sks = ok && sks > 0 ? sks : 0;
        c.namaDn = nullableText(q, 5);
        c.kodeDn = nullableText(q, 6);
        courses.append(c);
    }
    return courses;
}

QList<QDate> loadHolidays(const QSqlDatabase &db)
{
    QList<QDate> dates;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR ORDER BY rowid"));
    while (q.next())
        dates.append(textToDate(q.value(0).toString()));
    return dates;
}

QList<ViewJoinRow> loadViewJoin(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
                               const QDate &keptFrom)
{
    // The view joins a timetable row to every DITAWAR_MK row of its offer code, whatever its term:
    // the codes of the term's offers, and those of the other terms' rows the run keeps.
    QSqlQuery q = runSql(
        db,
        QStringLiteral("SELECT DITAWAR_MK.KODE_TAWAR, MATA_KULIAH.SEMESTER_MK, MATA_KULIAH.NAMA_MK, DOSEN.NAMA_DN "
                       "FROM DITAWAR_MK LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK "
                       "LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
                       "WHERE DITAWAR_MK.KODE_TAWAR IN "
                       "(SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ? "
                       " UNION SELECT KODE_TAWAR FROM JADUAL_MK WHERE TANGGAL >= ? AND NOT %1) "
                       "ORDER BY DITAWAR_MK.rowid")
            .arg(termRowsSql()),
        QVariantList{year, semesterDigit,
                     keptFrom.isValid() ? dateValue(keptFrom) : QVariant(QStringLiteral("9999-12-31"))}
            + termRowsValues(Term{year, semesterDigit}));
    QList<ViewJoinRow> join;
    while (q.next())
        join.append({q.value(0).toString(), nullableText(q, 1), nullableText(q, 2), nullableText(q, 3)});
    return join;
}

QList<JadualRow> loadOtherTermsRows(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
                                    const QDate &from)
{
    QSqlQuery q = runSql(db,
                         QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                                        "WHERE TANGGAL >= ? AND NOT %1 ORDER BY rowid")
                             .arg(termRowsSql()),
                         QVariantList{dateValue(from)} + termRowsValues(Term{year, semesterDigit}));
    QList<JadualRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), textToDate(q.value(1).toString()), q.value(2).toString().toInt(),
                     q.value(3).toInt()});
    return rows;
}

bool termTooShort(int weeks, const QDate &firstDay, const QDate &lastDay)
{
    return weeks < kMinimumTermWeeks || !firstDay.isValid() || !lastDay.isValid() || lastDay <= firstDay;
}

QString skippedNoticeText(const QList<OfferedCourse> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    QStringList lines{QString::fromUtf8(kMsgSkippedHeader)};
    for (const OfferedCourse &c : skipped)
        lines << c.kodeTawar + QLatin1Char(' ') + c.namaMk.value_or(QString());
    return lines.join(QStringLiteral("\r\n"));
}

void storeTimetable(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
                    const QList<JadualRow> &rows)
{
    inTransaction(db, [&] {
        runSql(db, QStringLiteral("DELETE FROM JADUAL_MK WHERE %1").arg(termRowsSql()),
               termRowsValues(Term{year, semesterDigit}));
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES (?, ?, ?, ?)")))
            throwDbError(insert.lastError());
        for (const JadualRow &row : rows) {
            insert.bindValue(0, row.kodeTawar);
            insert.bindValue(1, dateValue(row.tanggal));
            insert.bindValue(2, QString::number(row.session));
            insert.bindValue(3, row.pertemuan);
            if (!insert.exec())
                throwDbError(insert.lastError());
        }
    });
}

RunResult runGeneration(const QSqlDatabase &db, const RunRequest &request, const RunProgress &progress)
{
    RunResult result;
    auto refuse = [&result](const char *text) {
        result.refusal = QString::fromUtf8(text);
        result.messages = QStringList{result.refusal};
        return result;
    };

    const QString year = request.year.trimmed();
    if (year.isEmpty())
        return refuse(kMsgNoYear);

    result.courses = loadOfferedCourses(db, year, request.semesterDigit);
    const HolidayList holidays(loadHolidays(db));
    if (result.courses.isEmpty())
        return refuse(kMsgNoOffers);

    result.progressMinimum = 1;
    result.progressMaximum = result.courses.size() == 1 ? 2 : int(result.courses.size());
    if (progress.range)
        progress.range(result.progressMinimum, result.progressMaximum);

    result.weeks = Count_Term_Weeks(request.firstDay, request.lastDay, holidays);
    if (termTooShort(result.weeks, request.firstDay, request.lastDay))
        return refuse(kMsgTermTooShort);

    const QHash<QString, QList<QDate>> offDays = loadOffDays(db, year, request.semesterDigit);
    for (OfferedCourse &c : result.courses) {
        if (c.kodeDn)
            c.offDays = offDays.value(*c.kodeDn);
    }
    // Other terms' timetables stay, and their lecturers and students are busy on their dates.
    const QList<JadualRow> kept = loadOtherTermsRows(db, year, request.semesterDigit, request.firstDay);
    const Placement placement = placeTimetable(
        result.courses, loadViewJoin(db, year, request.semesterDigit, request.firstDay), request.firstDay,
        result.weeks, holidays,
        [&](int position) {
            result.progressSteps.append(position);
            if (progress.step)
                progress.step(position);
        },
        kept);

    storeTimetable(db, year, request.semesterDigit, placement.rows);

    result.done = true;
    result.rows = placement.rows;
    result.skippedNotice = skippedNoticeText(placement.skipped);
    if (!result.skippedNotice.isEmpty())
        result.messages << result.skippedNotice;
    result.term = Term{year, request.semesterDigit};
    return result;
}

} // namespace rostela
