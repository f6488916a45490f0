/*
 * Keeps the record of a timetable run, one row of PROSES_JADUAL per term. Writing is a delete
 * followed by an insert, run at once or handed out as statements. Both queries end in one
 * converter that takes the first row, and the term to show falls back to a bare term when it has
 * no run row.
 */
#include "generate/run_record.h"

#include "data/date_text.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QSqlQuery>

namespace rostela {

namespace {

// Written from year down to second in fixed width, so sorting the stored texts descending also
// sorts the times.
const char *const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Takes values by position, so each SELECT passed here has to list its columns in this order.
std::optional<StoredRun> firstRun(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return StoredRun {q.value(0).toString(), q.value(1).toString(), textToDate(q.value(2).toString()),
        textToDate(q.value(3).toString()),
        QDateTime::fromString(q.value(4).toString(), QLatin1String(kDateTimeFormat))};
}

} // namespace

QList<Statement> runRecordStatements(const StoredRun &run)
{
    return {Statement {QStringLiteral("DELETE FROM PROSES_JADUAL WHERE TAHUN = ? AND SEMESTER = ?"),
                {run.year, run.semesterDigit}},
        Statement {QStringLiteral("INSERT INTO PROSES_JADUAL (TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH, WAKTU_PROSES) "
                                  "VALUES (?, ?, ?, ?, ?)"),
            {run.year, run.semesterDigit, dateValue(run.firstDay), dateValue(run.lastDay),
                run.ranAt.toString(QLatin1String(kDateTimeFormat))}}};
}

void writeRunRecord(const QSqlDatabase &db, const StoredRun &run)
{
    for (const Statement &s : runRecordStatements(run))
        runSql(db, s.sql, s.values);
}

std::optional<StoredRun> loadRunRecord(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH, WAKTU_PROSES "
                       "FROM PROSES_JADUAL WHERE TAHUN = ? AND SEMESTER = ?"),
        {year, semesterDigit});
    return firstRun(q);
}

std::optional<StoredRun> latestRunRecord(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH, WAKTU_PROSES "
                       "FROM PROSES_JADUAL ORDER BY WAKTU_PROSES DESC, TAHUN DESC, SEMESTER DESC"));
    return firstRun(q);
}

std::optional<StoredRun> storedTimetableTerm(const QSqlDatabase &db)
{
    const std::optional<Term> term = latestRunTerm(db);
    if (!term)
        return std::nullopt;
    if (std::optional<StoredRun> run = loadRunRecord(db, term->year, term->semester))
        return run;
    // The term is known but its lecture days are not; callers have to test the dates for validity.
    return StoredRun {term->year, term->semester, QDate(), QDate(), QDateTime()};
}

} // namespace rostela
