#pragma once
#include <QString>

namespace rostela {

// A term as stored: its year and its semester digit ("0" odd, "1" even).
struct Term {
    QString year;
    QString semester;
    bool operator==(const Term &other) const { return year == other.year && semester == other.semester; }
};

} // namespace rostela
