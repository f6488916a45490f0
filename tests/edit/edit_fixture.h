#pragma once
// A small term for the hand-change tests: three courses of two lecturers, a
// holiday, days off and another term's meeting among them.
#include "data/term.h"
#include "temp_database.h"

#include <QString>

inline const rostela::Term kTerm {QStringLiteral("2004"), QStringLiteral("0")};
inline const QString kA = QStringLiteral("10120040"); // Aljabar, semester 3, Ani
inline const QString kB = QStringLiteral("10220040"); // Basis Data, semester 5, Ani
inline const QString kC = QStringLiteral("10320040"); // Struktur Data, semester 3, Budi
inline const char *const kRows = "SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                                 "ORDER BY KODE_TAWAR, TANGGAL, SESSION_KE";
inline const char *const kPins = "SELECT KODE_TAWAR, PERTEMUAN_KE FROM JADUAL_KUNCI ORDER BY KODE_TAWAR, PERTEMUAN_KE";

// The term runs from Saturday 6 March to Saturday 26 June 2004. Sunday 14 March
// is a holiday, Ani cannot teach on Sunday 21 March, Budi not on Saturday 13 March;
// another term's Kalkulus, also Ani's, sits on Sunday 28 March, sessions 1 and 2.
void fillEditTerm(const TempDatabase &db);

class FrozenGridView;
class QModelIndex;
class QDate;

// The first cell (top row) of a window's grid that shows meeting `number` of `code`.
QModelIndex cellOf(const FrozenGridView *grid, const QString &code, int number);
// The grid column of a teaching date, -1 when it has none.
int columnOf(const FrozenGridView *grid, const QDate &date);
