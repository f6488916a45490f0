#pragma once
#include <QDate>
#include <QString>

namespace rostela {

// A term as stored: its year and its semester digit ("0" odd, "1" even).
struct Term {
    QString year;
    QString semester;
    bool operator==(const Term &other) const { return year == other.year && semester == other.semester; }
};

// The semester's digit: "0" for "GANJIL", "1" for anything else.
QString semesterDigit(const QString &semesterWord);
// The semester's word: "GANJIL" for "0", "GENAP" for anything else.
QString semesterWord(const QString &semesterDigit);
// The month a term's calendars open at: September of the year for the odd
// semester ("0"), February of the next year for the even one.
QDate termOpeningDate(int year, const QString &semesterDigit);

// True for exactly four ASCII digits, nothing before or after (no line break either).
bool isYearText(const QString &text);

// True for exactly "GANJIL" or "GENAP".
bool isSemesterWord(const QString &text);

} // namespace rostela
