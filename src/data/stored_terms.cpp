#include "data/stored_terms.h"

#include "data/date_text.h"
#include "data/sql.h"

#include <QSet>

#include <algorithm>

namespace rostela {

QString termText(const Term &term)
{
    return term.year + QLatin1Char(' ') + semesterWord(term.semester);
}

QString rowOfTermSql(const QString &column)
{
    return QStringLiteral("substr(%1, length(%1) - 4) = ?").arg(column);
}

QString termCode(const Term &term)
{
    return term.year + term.semester;
}

bool isRowOfTerm(const QString &kodeTawar, const QString &termCode)
{
    // substr(code, length(code) - 4) as SQL takes it, a start at or below zero included.
    const qsizetype start = kodeTawar.size() - 4;
    const QStringView tail = start > 0 ? QStringView(kodeTawar).mid(start - 1)
        : start == 0                   ? QStringView(kodeTawar)
                                       : QStringView(kodeTawar).mid(std::max<qsizetype>(0, kodeTawar.size() + start));
    return tail == termCode;
}

QString termRowsSql()
{
    return QStringLiteral("(%1 OR KODE_TAWAR IN (SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?))")
        .arg(rowOfTermSql(QStringLiteral("KODE_TAWAR")));
}

QVariantList termRowsValues(const Term &term)
{
    return {termCode(term), term.year, term.semester};
}

namespace {

// The term part of an offer code, when the code has one (codes hold digits only).
const QString kTermOfCode = QStringLiteral(
    "substr(KODE_TAWAR, length(KODE_TAWAR) - 4, 4) AS TAHUN, substr(KODE_TAWAR, length(KODE_TAWAR)) AS SEMESTER");
const QString kCodeHasTerm
    = QStringLiteral("length(KODE_TAWAR) > 5 AND substr(KODE_TAWAR, length(KODE_TAWAR)) IN ('0', '1')");

} // namespace

QList<StoredTerm> storedTimetableTerms(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER, MIN(TANGGAL), MAX(TANGGAL), COUNT(*) FROM"
                       " (SELECT %1, TANGGAL FROM JADUAL_MK WHERE %2) AS t"
                       " GROUP BY TAHUN, SEMESTER ORDER BY TAHUN, SEMESTER")
            .arg(kTermOfCode, kCodeHasTerm));
    QList<StoredTerm> terms;
    while (q.next())
        terms.append({{q.value(0).toString(), q.value(1).toString()}, textToDate(q.value(2).toString()),
            textToDate(q.value(3).toString()), q.value(4).toInt()});
    return terms;
}

QList<Term> timetableTermList(const QSqlDatabase &db)
{
    // A code's term is its last five characters, as kTermOfCode reads them.
    QSqlQuery q = runSql(db, QStringLiteral("SELECT DISTINCT KODE_TAWAR FROM JADUAL_MK"));
    QSet<QString> seen;
    QList<Term> terms;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (code.size() <= 5 || (code.back() != QLatin1Char('0') && code.back() != QLatin1Char('1')))
            continue;
        const QString tail = code.right(5);
        if (seen.contains(tail))
            continue;
        seen.insert(tail);
        terms.append(Term {tail.left(4), tail.right(1)});
    }
    std::sort(terms.begin(), terms.end(),
        [](const Term &a, const Term &b) { return a.year != b.year ? a.year < b.year : a.semester < b.semester; });
    return terms;
}

QList<OfferedTerm> offeredTerms(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db,
        QStringLiteral(
            "SELECT TAHUN, SEMESTER, COUNT(*) FROM DITAWAR_MK GROUP BY TAHUN, SEMESTER ORDER BY TAHUN, SEMESTER"));
    QList<OfferedTerm> terms;
    while (q.next())
        terms.append({{q.value(0).toString(), q.value(1).toString()}, q.value(2).toInt()});
    return terms;
}

std::optional<Term> latestRunTerm(const QSqlDatabase &db)
{
    // The record of the runs, where the file has one; a term's row is replaced by
    // its next run, so the last row written breaks a tie within one second.
    if (db.tables().contains(QStringLiteral("PROSES_JADUAL"), Qt::CaseInsensitive)) {
        QSqlQuery runs = runSql(db,
            QStringLiteral("SELECT TAHUN, SEMESTER FROM PROSES_JADUAL ORDER BY WAKTU_PROSES DESC, rowid DESC LIMIT 1"));
        if (runs.next())
            return Term {runs.value(0).toString(), runs.value(1).toString()};
    }
    // Without one: the term of the timetable row written last, since every run
    // writes its rows after all that it keeps.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT %1 FROM JADUAL_MK WHERE %2 ORDER BY rowid DESC LIMIT 1").arg(kTermOfCode, kCodeHasTerm));
    if (!q.next())
        return std::nullopt;
    return Term {q.value(0).toString(), q.value(1).toString()};
}

} // namespace rostela
