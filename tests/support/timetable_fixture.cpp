/*
 * Writes timetable rows through bound parameters, so a view test can set up an exact schedule. A
 * meeting becomes two rows with the same date and meeting number: firstSession 3 gives sessions
 * "3" and "4".
 */
#include "timetable_fixture.h"

void addTimetableRow(
    const TempDatabase &db, const QString &kodeTawar, const QString &tanggal, const QString &sessionKe, int pertemuanKe)
{
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES (?, ?, ?, ?)"),
        {kodeTawar, tanggal, sessionKe, pertemuanKe});
}

void addMeeting(
    const TempDatabase &db, const QString &kodeTawar, const QString &tanggal, int firstSession, int pertemuanKe)
{
    addTimetableRow(db, kodeTawar, tanggal, QString::number(firstSession), pertemuanKe);
    addTimetableRow(db, kodeTawar, tanggal, QString::number(firstSession + 1), pertemuanKe);
}
