/*
 * Finds the rows that still name a course, lecturer or room code, and rewrites them when that code
 * changes. The uses functions turn counts grouped by term into Indonesian sentences, and an empty
 * string from them means that nothing was found. The carry functions update only the rows that
 * point at the record and leave the record's own code to the caller, so both writes belong in one
 * transaction. Nothing is kept between calls; each function works on the connection it is given.
 */
#include "master/master_store.h"

#include "data/sql.h"
#include "data/term.h"

#include <QList>
#include <QStringList>

namespace rostela {

namespace {

// "2004 GANJIL (1 penawaran), 2005 GENAP (2 penawaran)": the rows of `table` whose
// `column` (a name of this file's own, never outside text) holds `code`, by term.
QString termCounts(const QSqlDatabase &db, const char *table, const char *column, const QString &code,
    const QString &unit)
{
    // Table and column names cannot be bound as values, so they are put into the text, while the
    // code itself is bound.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER, COUNT(*) FROM %1 WHERE %2 = ? GROUP BY TAHUN, SEMESTER"
                       " ORDER BY TAHUN, SEMESTER")
            .arg(QLatin1String(table), QLatin1String(column)),
        {code});
    QStringList parts;
    while (q.next()) {
        // One arg call fills in both texts, so a percent sign inside the first cannot be taken for
        // the place of the second.
        parts << QStringLiteral("%1 %2 (%3 %4)")
                     .arg(q.value(0).toString(), semesterWord(q.value(1).toString()))
                     .arg(q.value(2).toLongLong())
                     .arg(unit);
    }
    return parts.join(QStringLiteral(", "));
}

QString joined(const QStringList &sentences)
{
    // The closing sentence must not stand alone: callers read an empty result as "nothing uses
    // this record".
    if (sentences.isEmpty())
        return QString();
    return sentences.join(QLatin1Char(' ')) + QStringLiteral(" Data ini tidak dihapus.");
}

} // namespace

QString courseUsesText(const QSqlDatabase &db, const QString &kodeMk)
{
    QStringList sentences;
    const QString offers = termCounts(db, "DITAWAR_MK", "KODE_MK", kodeMk, QStringLiteral("penawaran"));
    if (!offers.isEmpty())
        sentences << QStringLiteral("Mata kuliah ini masih ditawarkan pada %1.").arg(offers);
    // A course that names itself as its prerequisite is left out, since that row would go with the
    // delete.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH WHERE PRASYARAT_MK1 = ? AND KODE_MK <> ?"
                       " ORDER BY KODE_MK"),
        {kodeMk, kodeMk});
    QStringList courses;
    // A course without a name shows as its bare code, because trimmed drops the blank after it.
    while (q.next())
        courses << (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed();
    if (!courses.isEmpty())
        sentences << QStringLiteral("Mata kuliah ini masih menjadi prasyarat %1.").arg(courses.join(QStringLiteral(", ")));
    return joined(sentences);
}

QString lecturerUsesText(const QSqlDatabase &db, const QString &kodeDn)
{
    QStringList sentences;
    const QString offers = termCounts(db, "DITAWAR_MK", "KODE_DN", kodeDn, QStringLiteral("penawaran"));
    if (!offers.isEmpty())
        sentences << QStringLiteral("Dosen ini masih mengajar mata kuliah yang ditawarkan pada %1.").arg(offers);
    // Counted apart from the offers, so a lecturer with both gets two sentences, and the closing
    // one only once.
    const QString dates = termCounts(db, "JADUAL_DN", "KODE_DN", kodeDn, QStringLiteral("tanggal"));
    if (!dates.isEmpty())
        sentences << QStringLiteral("Dosen ini masih mempunyai tanggal berhalangan pada %1.").arg(dates);
    return joined(sentences);
}

// The term is cut out of the offer code: in 10120041, eight characters long, four characters from
// position 4 give 2004 and the last one gives 1. This rests on a year of four digits and a
// semester of one.
QString roomUsesText(const QSqlDatabase &db, const QString &kodeRuang)
{
    // A session's term is the one its offer code ends with.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER, COUNT(*) FROM (SELECT substr(KODE_TAWAR, length(KODE_TAWAR) - 4, 4)"
                       " AS TAHUN, substr(KODE_TAWAR, length(KODE_TAWAR)) AS SEMESTER FROM JADUAL_RUANG"
                       " WHERE KODE_RUANG = ?) AS T GROUP BY TAHUN, SEMESTER ORDER BY TAHUN, SEMESTER"),
        {kodeRuang});
    QStringList parts;
    while (q.next())
        parts << QStringLiteral("%1 %2 (%3 sesi)")
                     .arg(q.value(0).toString(), semesterWord(q.value(1).toString()))
                     .arg(q.value(2).toLongLong());
    if (parts.isEmpty())
        return QString();
    return joined({QStringLiteral("Ruang ini masih dipakai jadwal kuliah pada %1.").arg(parts.join(QStringLiteral(", ")))});
}

// Works in two passes over the same list: every new offer code is checked before the first update,
// so a refusal can still return with the tables untouched.
QString carryCourseCode(const QSqlDatabase &db, const QString &from, const QString &to)
{
    if (from == to)
        return QString();
    struct Offer {
        QString code;
        QString newCode;
    };
    // The offers are copied out and the query ends with its block, before the rows it selected are
    // changed.
    QList<Offer> offers;
    {
        QSqlQuery q = runSql(db,
            QStringLiteral("SELECT DISTINCT KODE_TAWAR, TAHUN, SEMESTER FROM DITAWAR_MK WHERE KODE_MK = ?"), {from});
        while (q.next()) {
            const QString code = q.value(0).toString();
            // An offer code is the course code, the year and the semester digit; one
            // made otherwise keeps its code.
            const QString made = from + q.value(1).toString() + q.value(2).toString();
            // With from 101 and to 205, offer 10120041 equals 101 + 2004 + 1 and becomes 20520041.
            // An offer stored as X7 gets the same code in both fields, and the loops below pass
            // over it.
            offers.append({code, code == made ? to + q.value(1).toString() + q.value(2).toString() : code});
        }
    }
    for (const Offer &o : std::as_const(offers)) {
        if (o.newCode == o.code)
            continue;
        // Two offers under one code could no longer be told apart by the tables that know them
        // only by KODE_TAWAR.
        QSqlQuery taken = runSql(db, QStringLiteral("SELECT TAHUN, SEMESTER FROM DITAWAR_MK WHERE KODE_TAWAR = ?"),
            {o.newCode});
        if (taken.next()) {
            return QStringLiteral("Kode Mata Kuliah tidak bisa diganti: kode penawaran %1 (%2 %3) sudah dipakai "
                                  "penawaran lain.")
                .arg(o.newCode, taken.value(0).toString(), semesterWord(taken.value(1).toString()));
        }
    }
    // Meetings first: they are found by the old offer codes.
    for (const Offer &o : std::as_const(offers)) {
        if (o.newCode == o.code)
            continue;
        // Every table that keeps rows of an offer by its code.
        for (const char *table : {"JADUAL_MK", "JADUAL_RUANG", "JADUAL_KUNCI", "VERSI_JADUAL_MK"})
            runSql(db, QStringLiteral("UPDATE %1 SET KODE_TAWAR = ? WHERE KODE_TAWAR = ?").arg(QLatin1String(table)),
                {o.newCode, o.code});
        // KODE_MK still holds the old course code here, so this has to run before the update that
        // follows the loop.
        runSql(db, QStringLiteral("UPDATE DITAWAR_MK SET KODE_TAWAR = ? WHERE KODE_TAWAR = ? AND KODE_MK = ?"),
            {o.newCode, o.code, from});
    }
    // Goes by the course code, so offers that kept their own offer code are carried too.
    runSql(db, QStringLiteral("UPDATE DITAWAR_MK SET KODE_MK = ? WHERE KODE_MK = ?"), {to, from});
    // This table holds the course code beside the offer code, so the update in the loop was not
    // enough.
    runSql(db, QStringLiteral("UPDATE VERSI_JADUAL_MK SET KODE_MK = ? WHERE KODE_MK = ?"), {to, from});
    runSql(db, QStringLiteral("UPDATE MATA_KULIAH SET PRASYARAT_MK1 = ? WHERE PRASYARAT_MK1 = ?"), {to, from});
    return QString();
}

void carryLecturerCode(const QSqlDatabase &db, const QString &from, const QString &to)
{
    if (from == to)
        return;
    // These are separate statements: if a later one throws, only the caller's transaction can take
    // back the earlier ones.
    runSql(db, QStringLiteral("UPDATE DITAWAR_MK SET KODE_DN = ? WHERE KODE_DN = ?"), {to, from});
    runSql(db, QStringLiteral("UPDATE JADUAL_DN SET KODE_DN = ? WHERE KODE_DN = ?"), {to, from});
    runSql(db, QStringLiteral("UPDATE VERSI_JADUAL_MK SET KODE_DN = ? WHERE KODE_DN = ?"), {to, from});
}

// The list in the loop is the whole reach of the change: a further table that stores KODE_RUANG
// has to be added there, or its rows keep the old code.
void carryRoomCode(const QSqlDatabase &db, const QString &from, const QString &to)
{
    if (from == to)
        return;
    // Every table that names a room by its code.
    for (const char *table : {"RUANG_OFF", "JADUAL_RUANG", "VERSI_JADUAL_MK"})
        runSql(db, QStringLiteral("UPDATE %1 SET KODE_RUANG = ? WHERE KODE_RUANG = ?").arg(QLatin1String(table)),
            {to, from});
}

} // namespace rostela
