#pragma once
// Rows of a stored timetable, written straight into JADUAL_MK for view tests.
#include "temp_database.h"

// One session of one meeting: offer code, date "YYYY-MM-DD", session number, meeting number.
void addTimetableRow(const TempDatabase &db, const QString &kodeTawar, const QString &tanggal, const QString &sessionKe,
    int pertemuanKe);
// Both sessions of a meeting: `firstSession` and the one after it.
void addMeeting(
    const TempDatabase &db, const QString &kodeTawar, const QString &tanggal, int firstSession, int pertemuanKe);
