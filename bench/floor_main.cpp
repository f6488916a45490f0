// rostela_floor DB ROWS: the floor of a whole run as a process of its own: reads the
// rows (kode, date, session, meeting; tab-separated, one a line) and inserts them
// into DB's JADUAL_MK through the SQLite C API, nothing else linked in.
#include "sqlite_floor.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rostela_floor DB ROWS\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    std::vector<FloorRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        FloorRow row;
        std::string meeting;
        if (std::getline(fields, row.kodeTawar, '\t') && std::getline(fields, row.tanggal, '\t')
            && std::getline(fields, row.session, '\t') && std::getline(fields, meeting)) {
            row.pertemuan = std::stoi(meeting);
            rows.push_back(std::move(row));
        }
    }
    const std::string problem = floorInsert(argv[1], rows);
    if (!problem.empty()) {
        std::fprintf(stderr, "rostela_floor: %s\n", problem.c_str());
        return 1;
    }
    std::printf("%zu\n", rows.size());
    return 0;
}
