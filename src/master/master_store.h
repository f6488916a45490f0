#pragma once
// What points at a course, a lecturer or a room: the rows a delete would cut off,
// and a change of code carried to every one of them. Every failure throws DbError.
#include <QSqlDatabase>
#include <QString>

namespace rostela {

// Why the course or lecturer cannot be deleted: the offers, unavailable dates and
// prerequisites that still name it, by term; empty when nothing does.
QString courseUsesText(const QSqlDatabase &db, const QString &kodeMk);
QString lecturerUsesText(const QSqlDatabase &db, const QString &kodeDn);
// The timetable's sessions held in the room, by term.
QString roomUsesText(const QSqlDatabase &db, const QString &kodeRuang);

// Carries a changed course code to every row that names it: the offers (with their
// offer codes, which begin with the course code), the timetable's meetings of those
// offers and the prerequisites of other courses. Meant to run in the transaction
// that writes the course itself. Returns a refusal, with nothing written, when a
// new offer code is held by another offer already.
QString carryCourseCode(const QSqlDatabase &db, const QString &from, const QString &to);
// The same for a lecturer: the offers and the unavailable dates.
void carryLecturerCode(const QSqlDatabase &db, const QString &from, const QString &to);
// The same for a room: its unavailable dates, the timetable's sessions in it and the
// published versions' copies of them.
void carryRoomCode(const QSqlDatabase &db, const QString &from, const QString &to);

} // namespace rostela
