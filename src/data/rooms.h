#pragma once
// The rooms of the programme, the dates a room cannot be used, and the room of
// each timetable row. A database without rooms plans as it always did.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace rostela {

struct Room {
    QString code;
    QString name;
    int capacity = 0;
    QSet<QDate> unavailable;
};

// Every room, by code, with its unavailable dates.
QList<Room> loadRooms(const QSqlDatabase &db);
bool hasRooms(const QSqlDatabase &db);

// "Basis Data (A)" for a class of a course offered to several, the name alone otherwise.
QString nameWithClass(const QString &name, const QString &kelas);

// "R101 Aula"; the code alone when the room has no name.
QString roomText(const QString &code, const QString &name);

// One room's unavailable dates, oldest first.
QList<QDate> roomUnavailableDates(const QSqlDatabase &db, const QString &code);
void addRoomUnavailableDate(const QSqlDatabase &db, const QString &code, const QDate &date);
void deleteRoomUnavailableDate(const QSqlDatabase &db, const QString &code, const QDate &date);
// The dates of rooms that are gone, after a room was deleted.
void deleteDatesOfRemovedRooms(const QSqlDatabase &db);

// The room of each timetable row of a term, keyed by roomKey(); bind the term as
// for termRowsSql().
QString roomKey(const QString &kodeTawar, const QString &tanggal, const QString &session);
QHash<QString, QString> termRoomCodes(const QSqlDatabase &db, const QString &year, const QString &digit);

} // namespace rostela
