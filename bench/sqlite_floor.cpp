/*
 * Replaces the contents of JADUAL_MK with the given rows through one reused prepared statement.
 * Work runs from BEGIN to COMMIT on a connection of its own, and the first failing step returns
 * the engine's message. An early return closes the connection with the transaction open, so SQLite
 * rolls it back and the old rows stay.
 */
#include "sqlite_floor.h"

#include <sqlite3.h>

namespace {

struct Db {
    sqlite3 *handle = nullptr;
    ~Db() { sqlite3_close(handle); }
};

struct Statement {
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

std::string floorInsert(const std::string &path, const std::vector<FloorRow> &rows)
{
    Db db;
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db.handle);
    auto fail = [&] { return std::string(sqlite3_errmsg(db.handle)); };
    if (sqlite3_exec(db.handle, "BEGIN; DELETE FROM JADUAL_MK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    // Declared after db and so destroyed first: sqlite3_close refuses a connection that still has
    // an unfinalized statement.
    Statement insert;
    if (sqlite3_prepare_v2(db.handle,
            "INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES (?, ?, ?, ?)", -1,
            &insert.handle, nullptr)
        != SQLITE_OK)
        return fail();
    for (const FloorRow &row : rows) {
        // SQLITE_STATIC makes no copy; the row's strings outlive the step that reads them.
        sqlite3_bind_text(insert.handle, 1, row.kodeTawar.data(), int(row.kodeTawar.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.handle, 2, row.tanggal.data(), int(row.tanggal.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.handle, 3, row.session.data(), int(row.session.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert.handle, 4, row.pertemuan);
        if (sqlite3_step(insert.handle) != SQLITE_DONE)
            return fail();
        sqlite3_reset(insert.handle);
    }
    if (sqlite3_exec(db.handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return {};
}
