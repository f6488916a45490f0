/*
 * Reads rooms with their blocked dates, edits those dates, and maps timetable rows to their rooms.
 * loadRooms() runs the two statements and roomsOf() joins their rows in memory; a caller with its
 * own readers can use the statements and roomsOf() directly. Dates pass through dateValue() on the
 * way into the database and textToDate() on the way out.
 */
#include "data/rooms.h"
#include "data/rooms_read.h"

#include "data/date_text.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QSqlQuery>

namespace rostela {

// roomsOf() reads these columns by position, so their order must change together with it.
Statement roomsStatement()
{
    return Statement {QStringLiteral("SELECT KODE_RUANG, NAMA_RUANG, KAPASITAS FROM RUANG ORDER BY KODE_RUANG"), {}};
}

Statement roomsOffStatement()
{
    return Statement {QStringLiteral("SELECT KODE_RUANG, TANGGAL_OFF FROM RUANG_OFF"), {}};
}

// The second statement is started inside the callback of the first, so both readers are alive
// while roomsOf() runs.
QList<Room> loadRooms(const QSqlDatabase &db)
{
    return readRows(db, roomsStatement(),
        [&db](RowReader &rooms) { return readRows(db, roomsOffStatement(), [&rooms](RowReader &off) { return roomsOf(rooms, off); }); });
}

QList<Room> roomsOf(RowReader &q, RowReader &off)
{
    QList<Room> rooms;
    // Holds positions in the list rather than pointers, which would break as the list grows.
    QHash<QString, int> index;
    while (q.next()) {
        index.insert(q.text(0), rooms.size());
        rooms.append({q.text(0), q.text(1), int(q.integer(2)), {}});
    }
    // All rooms are in the index by now, so the dates may come in any order. Dates of an unknown
    // room are skipped, and a date listed twice is kept once.
    while (off.next()) {
        const auto found = index.constFind(off.text(0));
        if (found != index.constEnd())
            rooms[*found].unavailable.insert(textToDate(off.text(1)));
    }
    return rooms;
}

bool hasRooms(const QSqlDatabase &db)
{
    return runSql(db, QStringLiteral("SELECT 1 FROM RUANG LIMIT 1")).next();
}

QString nameWithClass(const QString &name, const QString &kelas)
{
    return kelas.isEmpty() ? name : name + QStringLiteral(" (") + kelas + QLatin1Char(')');
}

// A name of blanks only counts as none.
QString roomText(const QString &code, const QString &name)
{
    return name.trimmed().isEmpty() ? code : code + QLatin1Char(' ') + name.trimmed();
}

QList<QDate> roomUnavailableDates(const QSqlDatabase &db, const QString &code)
{
    QList<QDate> dates;
    QSqlQuery q = runSql(
        db, QStringLiteral("SELECT TANGGAL_OFF FROM RUANG_OFF WHERE KODE_RUANG = ? ORDER BY TANGGAL_OFF"), {code});
    while (q.next())
        dates << textToDate(q.value(0).toString());
    return dates;
}

void addRoomUnavailableDate(const QSqlDatabase &db, const QString &code, const QDate &date)
{
    // The check and the insert share one transaction, and a date already present is left as it is,
    // so repeating the call adds no second row.
    inTransaction(db, [&] {
        if (!runSql(db, QStringLiteral("SELECT 1 FROM RUANG_OFF WHERE KODE_RUANG = ? AND TANGGAL_OFF = ?"),
                {code, dateValue(date)})
                 .next())
            runSql(db, QStringLiteral("INSERT INTO RUANG_OFF (KODE_RUANG, TANGGAL_OFF) VALUES (?, ?)"),
                {code, dateValue(date)});
    });
}

void deleteRoomUnavailableDate(const QSqlDatabase &db, const QString &code, const QDate &date)
{
    runSql(
        db, QStringLiteral("DELETE FROM RUANG_OFF WHERE KODE_RUANG = ? AND TANGGAL_OFF = ?"), {code, dateValue(date)});
}

// Finds the dates by the absence of their room, so it has to run after the room's own row is
// deleted.
void deleteDatesOfRemovedRooms(const QSqlDatabase &db)
{
    runSql(db, QStringLiteral("DELETE FROM RUANG_OFF WHERE KODE_RUANG NOT IN (SELECT KODE_RUANG FROM RUANG)"));
}

// The date goes in as text and is not normalised: "K1", "2024-01-05" and "2" give
// "K1|2024-01-05|2". A lookup matches only if it spells the date as the table stores it.
QString roomKey(const QString &kodeTawar, const QString &tanggal, const QString &session)
{
    return kodeTawar + QLatin1Char('|') + tanggal + QLatin1Char('|') + session;
}

QHash<QString, QString> termRoomCodes(const QSqlDatabase &db, const QString &year, const QString &digit)
{
    QHash<QString, QString> rooms;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG FROM JADUAL_RUANG WHERE ") + termRowsSql(),
        termRowsValues(Term {year, digit}));
    // If two rows share a key, the one read last wins.
    while (q.next())
        rooms.insert(
            roomKey(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()), q.value(3).toString());
    return rooms;
}

} // namespace rostela
