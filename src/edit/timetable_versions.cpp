/*
 * Keeps numbered copies of a term's timetable in two tables, VERSI_JADUAL for the heading and
 * VERSI_JADUAL_MK for the rows, and brings them back. Publishing folds pins, rooms, course and
 * lecturer into each copied row, and versionContent unfolds them into separate lists again.
 * Restoring writes those lists over the stored timetable as a change that can be undone, while the
 * snapshot writes them into an in-memory database beside copies of the other tables. Both check
 * with findVersion first, because the content of an unknown number is simply empty.
 */
#include "edit/timetable_versions.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "generate/run_record.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace rostela {

namespace {

// Used both to write and to parse WAKTU_TERBIT, so stamps already stored must still match it. It
// has no milliseconds and no zone.
const char *const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// "21 Des": the day of a version's note, without its year.
QString shortDate(const QDate &date)
{
    // Fields 0 to 1 are the first two words, so "21 Des 2003" becomes "21 Des".
    return shortIndonesianDate(date).section(QLatin1Char(' '), 0, 1);
}

// Rows come in rowid order, and publishVersion inserts them in that same order. The filter text
// and its bound values come from a pair of helpers and must agree in number and order.
QList<JadualRow> termRows(const QSqlDatabase &db, const Term &term)
{
    QList<JadualRow> rows;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE %1 ORDER BY rowid")
            .arg(termRowsSql()),
        termRowsValues(term));
    while (q.next())
        rows.append(JadualRow {
            q.value(0).toString(), textToDate(q.value(1).toString()), q.value(2).toInt(), q.value(3).toInt()});
    return rows;
}

// The where text is spliced into the statement, so callers pass fixed SQL using the alias v, with
// one value per question mark. The row count is a subquery, so a version without rows is still
// listed, with 0.
QList<TimetableVersion> versionsWhere(const QSqlDatabase &db, const QString &where, const QVariantList &values)
{
    QList<TimetableVersion> out;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT v.TAHUN, v.SEMESTER, v.VERSI_KE, v.CATATAN, v.WAKTU_TERBIT, "
                       "(SELECT count(*) FROM VERSI_JADUAL_MK r WHERE r.TAHUN = v.TAHUN AND r.SEMESTER = v.SEMESTER "
                       "AND r.VERSI_KE = v.VERSI_KE) FROM VERSI_JADUAL v %1 "
                       "ORDER BY v.TAHUN, v.SEMESTER, v.VERSI_KE")
            .arg(where),
        values);
    while (q.next())
        out.append(TimetableVersion {Term {q.value(0).toString(), q.value(1).toString()}, q.value(2).toInt(),
            q.value(3).toString(), QDateTime::fromString(q.value(4).toString(), QLatin1String(kDateTimeFormat)),
            q.value(5).toInt()});
    return out;
}

} // namespace

QString versionTitle(const TimetableVersion &version)
{
    const QString when = shortDate(version.publishedAt.date());
    const QString note = version.note.trimmed();
    // The note goes in last, so a percent sign typed in it is not taken for a placeholder. Version
    // 2 with the note "Revisi" gives "Versi 2 — Revisi 21 Des", and without a note "Versi 2 — 21
    // Des".
    return QStringLiteral("Versi %1 \u2014 %2")
        .arg(version.number)
        .arg(note.isEmpty() ? when : note + QLatin1Char(' ') + when);
}

TimetableVersion publishVersion(const QSqlDatabase &db, const Term &term, const QString &note, const QDateTime &at)
{
    // A note left out is stored empty, never as a null the table refuses.
    QString text = note.trimmed();
    if (text.isNull())
        text = QStringLiteral("");
    // Measured after trimming and before any database work. The size counts UTF-16 units, so a
    // character outside the basic plane counts as two.
    if (text.size() > kVersionNoteLength)
        throw AppError(8152, QStringLiteral("Catatan versi paling banyak %1 huruf.").arg(kVersionNoteLength));
    TimetableVersion version;
    const EditOutcome out = runEdit(db, [&](EditOutcome &done) {
        const QList<JadualRow> rows = termRows(db, term);
        if (rows.isEmpty())
            throw AppError(3021, QStringLiteral("Belum ada jadwal untuk %1.").arg(termText(term)));
        // Pins belong to a meeting (code and number), rooms to a single row (code, date and
        // session), hence the two different lookups below.
        const QList<PinKey> pins = storedPinsOf(db, codesOf(rows));
        QHash<QString, QString> roomOf; // code, date and session -> room
        for (const RoomRow &r : storedRoomsOf(db, codesOf(rows))) {
            const QString slot = QStringLiteral("%1|%2|%3").arg(r.kodeTawar, dateToText(r.tanggal)).arg(r.session);
            // A version row has one room column, so the first room found for a slot is the one
            // kept. The key must be built exactly as in the lookup further down.
            if (!roomOf.contains(slot))
                roomOf.insert(slot, r.kodeRuang);
        }
        // Values stay QVariant so that a NULL course or lecturer remains distinguishable from a
        // text.
        QHash<QString, QPair<QVariant, QVariant>> offerOf; // code -> course, lecturer
        QSqlQuery q = runSql(db,
            QStringLiteral("SELECT KODE_TAWAR, KODE_MK, KODE_DN FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?"),
            {term.year, term.semester});
        while (q.next())
            offerOf.insert(q.value(0).toString(), {q.value(1), q.value(2)});
        // One above the highest number of the term: after 1, 2 and 4 comes 5, so gaps are not
        // filled. With no versions coalesce yields 0 and the first number is 1.
        q = runSql(db,
            QStringLiteral("SELECT coalesce(max(VERSI_KE), 0) FROM VERSI_JADUAL WHERE TAHUN = ? AND SEMESTER = ?"),
            {term.year, term.semester});
        const int number = q.next() ? q.value(0).toInt() + 1 : 1;
        // Drops the SELECT, which was stepped just once and is still active, before the inserts
        // start on the same connection.
        q = QSqlQuery();
        const QDateTime when = (at.isValid() ? at : QDateTime::currentDateTime());
        const QString stamp = when.toString(QLatin1String(kDateTimeFormat));
        runSql(db,
            QStringLiteral(
                "INSERT INTO VERSI_JADUAL (TAHUN, SEMESTER, VERSI_KE, CATATAN, WAKTU_TERBIT) VALUES (?, ?, ?, ?, ?)"),
            {term.year, term.semester, number, text, stamp});
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO VERSI_JADUAL_MK (TAHUN, SEMESTER, VERSI_KE, KODE_TAWAR, "
                "TANGGAL, SESSION_KE, PERTEMUAN_KE, DIKUNCI, KODE_RUANG, KODE_MK, KODE_DN) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throwDbError(db, insert.lastError());
        // The statement is prepared once and run for each row. Positions 0 to 10 follow the column
        // list above, so a new column has to be added in both places.
        for (const JadualRow &r : rows) {
            insert.bindValue(0, term.year);
            insert.bindValue(1, term.semester);
            insert.bindValue(2, number);
            insert.bindValue(3, r.kodeTawar);
            insert.bindValue(4, dateValue(r.tanggal));
            insert.bindValue(5, QString::number(r.session));
            insert.bindValue(6, r.pertemuan);
            // Each row of a pinned meeting gets the mark: a meeting in sessions 4 and 5 stores 1
            // twice, and versionContent folds the two into one pin.
            insert.bindValue(7, pins.contains(PinKey {r.kodeTawar, r.pertemuan}) ? 1 : 0);
            const QString room
                = roomOf.value(QStringLiteral("%1|%2|%3").arg(r.kodeTawar, dateToText(r.tanggal)).arg(r.session));
            // No room is stored as NULL, since versionContent makes a RoomRow from any value that
            // is not NULL.
            insert.bindValue(8, room.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(room));
            // A code without an offer in this term is still published, with NULL for both course
            // and lecturer.
            const QPair<QVariant, QVariant> offer = offerOf.value(
                r.kodeTawar, {QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString))});
            insert.bindValue(9, offer.first.isNull() ? QVariant(QMetaType(QMetaType::QString)) : offer.first);
            insert.bindValue(10, offer.second.isNull() ? QVariant(QMetaType(QMetaType::QString)) : offer.second);
            if (!insert.exec())
                throwDbError(db, insert.lastError());
        }
        // The time is parsed back from the stored stamp, so the caller gets what listVersions
        // would read: 10:15:30.750 becomes 10:15:30.
        version = TimetableVersion {
            term, number, text, QDateTime::fromString(stamp, QLatin1String(kDateTimeFormat)), int(rows.size())};
        done.done = true;
    });
    // A refusal becomes an exception here, so a version that was not filled in is not returned.
    if (!out.done)
        throw AppError(3621, out.refusal);
    return version;
}

// Without a term the versions of all terms come back, grouped by year and semester and then by
// number.
QList<TimetableVersion> listVersions(const QSqlDatabase &db, const std::optional<Term> &term)
{
    if (!term)
        return versionsWhere(db, QString(), {});
    return versionsWhere(db, QStringLiteral("WHERE v.TAHUN = ? AND v.SEMESTER = ?"), {term->year, term->semester});
}

std::optional<TimetableVersion> findVersion(const QSqlDatabase &db, const Term &term, int number)
{
    const QList<TimetableVersion> found = versionsWhere(db,
        QStringLiteral("WHERE v.TAHUN = ? AND v.SEMESTER = ? AND v.VERSI_KE = ?"), {term.year, term.semester, number});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The reverse of the folding in publishVersion: one stored row yields a timetable row and, where
// present, a pin, a room and an offer.
VersionContent versionContent(const QSqlDatabase &db, const Term &term, int number)
{
    VersionContent content;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, DIKUNCI, KODE_RUANG, KODE_MK, KODE_DN "
                       "FROM VERSI_JADUAL_MK WHERE TAHUN = ? AND SEMESTER = ? AND VERSI_KE = ? ORDER BY rowid"),
        {term.year, term.semester, number});
    while (q.next()) {
        const JadualRow row {
            q.value(0).toString(), textToDate(q.value(1).toString()), q.value(2).toInt(), q.value(3).toInt()};
        content.rows.append(row);
        const PinKey pin {row.kodeTawar, row.pertemuan};
        if (q.value(4).toInt() == 1 && !content.pins.contains(pin))
            content.pins.append(pin);
        if (!q.value(5).isNull())
            content.rooms.append(RoomRow {row.kodeTawar, row.tanggal, row.session, q.value(5).toString()});
        // The first row of a code that names a course or lecturer settles its offer;
        // publishVersion writes the same pair to all rows of a code. A code with neither gets no
        // entry, so openVersionSnapshot leaves its copied offer as it is.
        if (!content.offers.contains(row.kodeTawar) && (!q.value(6).isNull() || !q.value(7).isNull()))
            content.offers.insert(row.kodeTawar,
                VersionOffer {q.value(6).isNull() ? std::nullopt : std::optional<QString>(q.value(6).toString()),
                    q.value(7).isNull() ? std::nullopt : std::optional<QString>(q.value(7).toString())});
    }
    // Pins were gathered in row order; sorting makes their order independent of it.
    std::sort(content.pins.begin(), content.pins.end());
    return content;
}

// Codes are those published, but names are looked up in the present course and lecturer tables. A
// code no longer found there gives an empty name, and the lecturer's code is kept even then.
QHash<QString, VersionOfferName> versionOfferNames(const QSqlDatabase &db, const VersionContent &content)
{
    QHash<QString, QString> courseName, lecturerName;
    if (!content.offers.isEmpty()) {
        QSqlQuery q = runSql(db, QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH"));
        while (q.next())
            courseName.insert(q.value(0).toString(), q.value(1).toString());
        q = runSql(db, QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN"));
        while (q.next())
            lecturerName.insert(q.value(0).toString(), q.value(1).toString());
    }
    QHash<QString, VersionOfferName> out;
    for (auto it = content.offers.cbegin(); it != content.offers.cend(); ++it) {
        VersionOfferName name;
        if (it->kodeMk)
            name.namaMk = courseName.value(*it->kodeMk);
        if (it->kodeDn) {
            name.kodeDn = *it->kodeDn;
            name.namaDn = lecturerName.value(*it->kodeDn);
        }
        out.insert(it.key(), name);
    }
    return out;
}

EditOutcome restoreVersion(const QSqlDatabase &db, const Term &term, int number)
{
    return runEdit(db, [&](EditOutcome &out) {
        if (!findVersion(db, term, number)) {
            out.refusal = QStringLiteral("Versi %1 tidak ada untuk %2.").arg(number).arg(termText(term));
            return;
        }
        const VersionContent content = versionContent(db, term, number);
        // Codes of both sides are needed: with A and B stored now and B and C in the version, the
        // list is A, B, C. A then has no rows to write, yet its present rows are still recorded
        // for undo.
        QStringList codes = codesOf(termRows(db, term)) + codesOf(content.rows);
        codes.removeDuplicates();
        // The three lists must be read before writeCodes replaces what they describe.
        const QList<JadualRow> before = storedRowsOf(db, codes);
        const QList<PinKey> pinsBefore = storedPinsOf(db, codes);
        const QList<RoomRow> roomsBefore = storedRoomsOf(db, codes);
        writeCodes(db, codes, content.rows, content.pins, content.rooms);
        out.done = true;
        out.change = TimetableChange {term, QStringLiteral("Pulihkan versi %1").arg(number), codes, before,
            content.rows, pinsBefore, content.pins, roomsBefore, content.rooms};
    });
}

void openVersionSnapshot(const QSqlDatabase &db, const Term &term, int number, const QString &connection)
{
    // Checked before the connection is closed, so an unknown number leaves an open snapshot of
    // that name untouched.
    if (!findVersion(db, term, number))
        throw AppError(3021, QStringLiteral("Versi %1 tidak ada untuk %2.").arg(number).arg(termText(term)));
    const VersionContent content = versionContent(db, term, number);
    closeDatabase(connection);
    // The in-memory database lasts as long as this connection, which stays open under the given
    // name on success.
    QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    copy.setDatabaseName(QStringLiteral(":memory:"));
    if (!copy.open()) {
        // The error is saved first, then the handle is released, because Qt expects no
        // QSqlDatabase to use a connection that is being removed.
        const QSqlError error = copy.lastError();
        copy = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throwDbError(error, false);
    }
    try {
        runScript(copy, schemaSql());
        inTransaction(copy, [&] {
            // Lecturers and courses go in before the offers that refer to them by code. The tables
            // are copied whole, not just for this term.
            for (const char *name : {"DOSEN", "MATA_KULIAH", "DITAWAR_MK", "SESSION_KULIAH", "HARI_LIBUR"}) {
                const QString table = QLatin1String(name);
                // The same column list names the fields of the SELECT and the INSERT, so values
                // match by position whatever order either table has.
                const QStringList columns = tableColumns(db, table);
                QSqlQuery from = runSql(db,
                    QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(QStringLiteral(", ")), table));
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                QSqlQuery into(copy);
                if (!into.prepare(
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
                    throwDbError(copy, into.lastError());
                while (from.next()) {
                    for (int i = 0; i < columns.size(); ++i)
                        into.bindValue(i, from.value(i));
                    if (!into.exec())
                        throwDbError(copy, into.lastError());
                }
            }
            if (const std::optional<StoredRun> run = loadRunRecord(db, term.year, term.semester))
                writeRunRecord(copy, *run);
            // The offers as they were published: a lecturer since replaced, an offer since deleted.
            for (auto it = content.offers.cbegin(); it != content.offers.cend(); ++it) {
                const QVariant course = it->kodeMk ? QVariant(*it->kodeMk) : QVariant(QMetaType(QMetaType::QString));
                const QVariant lecturer = it->kodeDn ? QVariant(*it->kodeDn) : QVariant(QMetaType(QMetaType::QString));
                // An existing offer is updated, a missing one inserted. On update a NULL course
                // keeps the copied one through coalesce, whereas a NULL lecturer is written as
                // NULL, since the offer may have been published without one.
                QSqlQuery there = runSql(copy,
                    QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE KODE_TAWAR = ? AND TAHUN = ? AND SEMESTER = ?"),
                    {it.key(), term.year, term.semester});
                if (there.next() && there.value(0).toInt() > 0)
                    runSql(copy,
                        QStringLiteral("UPDATE DITAWAR_MK SET KODE_MK = coalesce(?, KODE_MK), KODE_DN = ? "
                                       "WHERE KODE_TAWAR = ? AND TAHUN = ? AND SEMESTER = ?"),
                        {course, lecturer, it.key(), term.year, term.semester});
                else
                    runSql(copy,
                        QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {it.key(), term.year, term.semester, course, lecturer});
            }
            QStringList codes = codesOf(content.rows);
            writeCodes(copy, codes, content.rows, content.pins, content.rooms);
        });
    } catch (...) {
        // The recorded errors are set aside and put back around closeDatabase, so the caller still
        // sees those of the failure. The handle is released before closing.
        ErrorList keep = connErrors();
        copy = QSqlDatabase();
        closeDatabase(connection);
        connErrors() = keep;
        throw;
    }
}

QStringList codesOf(const QList<JadualRow> &rows)
{
    QStringList codes;
    for (const JadualRow &r : rows) {
        // Skips repeats within a run cheaply; removeDuplicates handles the rest. A, A, B, A is
        // gathered as A, B, A and ends as A, B, in order of first appearance.
        if (codes.isEmpty() || codes.last() != r.kodeTawar)
            codes << r.kodeTawar;
    }
    codes.removeDuplicates();
    return codes;
}

QList<JadualRow> termTimetableRows(const QSqlDatabase &db, const Term &term)
{
    return termRows(db, term);
}

// Compares one way, from rows to version. A meeting in sessions 4 and 5 differs from a version
// holding just session 4, but with the sides swapped nothing is reported. Pins and rooms play no
// part.
QSet<QPair<QString, int>> meetingsDiffering(const QList<JadualRow> &rows, const QList<JadualRow> &version)
{
    // A meeting is the same when the version holds each of its rows.
    QSet<QString> held;
    auto text = [](const JadualRow &r) {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(r.kodeTawar)
            .arg(r.tanggal.toJulianDay())
            .arg(r.session)
            .arg(r.pertemuan);
    };
    for (const JadualRow &r : version)
        held.insert(text(r));
    // A set, so a meeting with several changed rows is reported once.
    QSet<QPair<QString, int>> differing;
    for (const JadualRow &r : rows) {
        if (!held.contains(text(r)))
            differing.insert(qMakePair(r.kodeTawar, r.pertemuan));
    }
    return differing;
}

} // namespace rostela
