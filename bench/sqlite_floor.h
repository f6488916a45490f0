#pragma once
// The least any store of a timetable can cost: the same rows inserted with the
// SQLite C API, one prepared statement in one transaction, into the same schema.
#include <string>
#include <vector>

struct FloorRow {
    std::string kodeTawar;
    std::string tanggal; // YYYY-MM-DD
    std::string session;
    int pertemuan = 0;
};

// Deletes every JADUAL_MK row of the database file at `path` and inserts `rows`,
// all in one transaction. Returns an empty string, or what went wrong.
std::string floorInsert(const std::string &path, const std::vector<FloorRow> &rows);
