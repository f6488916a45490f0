#pragma once
// One JADUAL_MK row as stored: the check, the hand changes and the course grid
// read the same rows.
#include <QDate>
#include <QString>

namespace rostela {

// One JADUAL_MK row as stored, with its room.
struct CheckRow {
    QString kodeTawar;
    QDate tanggal;
    QString sessionKe;
    int pertemuan = 0;
    QString ruang {}; // empty: none
};

} // namespace rostela

// Moved as bytes when a list of a long timetable's rows grows.
Q_DECLARE_TYPEINFO(rostela::CheckRow, Q_RELOCATABLE_TYPE);
