/*
 * Turns the rooms, the sessions and one term's room bookings into a grid in two phases. The
 * queries first gather the rooms, the sorted sessions and, per date, the entries keyed by room and
 * session; then the grid is shaped, its label rows are written and each date fills a column. The
 * text "room|session" links the phases: label rows and bookings must build it alike, or an entry
 * finds no row.
 */
#include "grids/room_grid.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QSqlQuery>

#include <map>

namespace rostela {

namespace {
// Columns 1 and 2 hold the room and the session, so dates begin at column 3; merging column 1
// joins a room's session rows under one label.
const DateGridLayout kRoomLayout {3, {1}};
} // namespace

TimetableGrid loadRoomGrid(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QLocale &locale)
{
    TimetableGrid grid;
    const QList<Room> rooms = loadRooms(db);
    QStringList sessions;
    QSqlQuery s = runSql(db, QStringLiteral("SELECT DISTINCT SESSION_KE FROM SESSION_KULIAH"));
    while (s.next())
        sessions << s.value(0).toString();
    // toInt() puts 2 before 10, which text order would not; texts that are no number count as 0
    // and are ordered by their text.
    std::sort(sessions.begin(), sessions.end(),
        [](const QString &a, const QString &b) { return a.toInt() != b.toInt() ? a.toInt() < b.toInt() : a < b; });
    // The term's meetings in rooms: date -> (room, session) -> course and lecturer.
    struct Entry {
        QString course;
        QString lecturer;
    };
    // The ordered map makes the date columns run chronologically.
    std::map<QDate, QHash<QString, Entry>> byDate;
    // Left joins keep a booking whose course or lecturer is missing. Rows come in rowid order and
    // insert() replaces, so the last row stored for a room, session and date is the one shown.
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT R.TANGGAL, R.SESSION_KE, R.KODE_RUANG, MATA_KULIAH.NAMA_MK, DITAWAR_MK.KELAS,"
                       " DOSEN.NAMA_DN, R.KODE_TAWAR FROM JADUAL_RUANG AS R"
                       " LEFT JOIN DITAWAR_MK ON DITAWAR_MK.KODE_TAWAR = R.KODE_TAWAR"
                       " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
                       " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
                       " WHERE %1 ORDER BY R.rowid")
            .arg(rowOfTermSql(QStringLiteral("R.KODE_TAWAR"))),
        {termCode(Term {tahun.trimmed(), semesterDigit})});
    while (q.next()) {
        const QString name = q.value(3).isNull() ? q.value(6).toString() : q.value(3).toString();
        byDate[textToDate(q.value(0).toString())].insert(
            q.value(2).toString() + QLatin1Char('|') + q.value(1).toString(),
            Entry {nameWithClass(name, q.value(4).toString()), q.value(5).toString()});
    }
    if (rooms.isEmpty() || byDate.empty()) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }
    // With 4 rooms and 3 sessions this asks for 3 + 12 = 15 rows.
    kRoomLayout.shape(grid, 3 + int(rooms.size() * sessions.size()), int(byDate.size()));
    grid.setText(2, 1, QStringLiteral("R U A N G"));
    grid.setText(2, 2, QStringLiteral("SESI"));
    QHash<QString, int> rowOf;
    int r = 3;
    for (const Room &room : rooms) {
        for (const QString &session : sessions) {
            grid.setText(r, 1, roomText(room.code, room.name) + QStringLiteral(" (%1)").arg(room.capacity));
            grid.setText(r, 2, session, kCentred);
            rowOf.insert(room.code + QLatin1Char('|') + session, r);
            ++r;
        }
    }
    int column = kRoomLayout.firstDateColumn;
    for (const auto &[date, entries] : byDate) {
        kRoomLayout.writeDateColumn(grid, column, date, locale);
        // A room closed that day says so, so that no one wonders why it stands empty.
        for (const Room &room : rooms) {
            if (!room.unavailable.contains(date))
                continue;
            for (const QString &session : sessions) {
                const int row = rowOf.value(room.code + QLatin1Char('|') + session);
                grid.setText(row, column, QStringLiteral("tidak tersedia"), kCentred);
                grid.setToolTip(row, column, QStringLiteral("Ruang %1 tidak dapat dipakai pada tanggal ini.").arg(room.code));
            }
        }
        // Written after the closed marks, so a meeting booked in a closed room still shows,
        // replacing the mark and its tip.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const auto row = rowOf.constFind(it.key());
            if (row == rowOf.cend())
                continue; // a room or session no longer listed
            grid.setText(*row, column, it->course, kCentred);
            grid.setToolTip(*row, column, it->course + QLatin1Char('\n') + it->lecturer);
        }
        ++column;
    }
    return grid;
}

} // namespace rostela
