#pragma once
// Published versions of a term's timetable: numbered copies of its rows and pins
// with a note and the time, to be listed, shown, compared and restored.
#include "edit/timetable_edit.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace rostela {

inline constexpr int kVersionNoteLength = 200;

struct TimetableVersion {
    Term term;
    int number = 0;
    QString note;
    QDateTime publishedAt; // local time, to the second
    int rows = 0;
};

// "Versi 2 — dikirim ke dosen 10 Sep"; without a note "Versi 2 — 10 Sep".
QString versionTitle(const TimetableVersion &version);

// Stores the term's timetable as its next version, in one transaction; returns
// it. Throws AppError when the term has no timetable or the note is too long,
// DbError when the store fails.
TimetableVersion publishVersion(
    const QSqlDatabase &db, const Term &term, const QString &note, const QDateTime &at = QDateTime());

// The versions of one term, or of every term, oldest first.
QList<TimetableVersion> listVersions(const QSqlDatabase &db, const std::optional<Term> &term = std::nullopt);
std::optional<TimetableVersion> findVersion(const QSqlDatabase &db, const Term &term, int number);

// A version's rows and pins as published.
// An offer as a version names it: its course and lecturer when it was published.
struct VersionOffer {
    std::optional<QString> kodeMk;
    std::optional<QString> kodeDn;
};

struct VersionContent {
    QList<JadualRow> rows;
    QList<PinKey> pins;
    QList<RoomRow> rooms;
    QHash<QString, VersionOffer> offers; // by offer code
};
VersionContent versionContent(const QSqlDatabase &db, const Term &term, int number);

// An offer of a version by name: its course's and lecturer's names as the lists hold
// them now, empty where the version names none or the lists no longer have it.
struct VersionOfferName {
    QString namaMk;
    QString kodeDn;
    QString namaDn;
};
QHash<QString, VersionOfferName> versionOfferNames(const QSqlDatabase &db, const VersionContent &content);

// Puts the version back as the term's timetable, pins and rooms included, in one
// transaction; the change it stored is one step to undo. Refused (nothing
// stored) when the version does not exist.
EditOutcome restoreVersion(const QSqlDatabase &db, const Term &term, int number);

// Opens connection `connection` on a database in memory that holds the version
// as its term's only timetable (with its pins and rooms) beside copies of the
// lecturers, courses, offers, sessions and holidays, so that every grid and
// document can be built from it as from the stored timetable. Throws DbError or
// AppError; closeDatabase(connection) removes it.
void openVersionSnapshot(const QSqlDatabase &db, const Term &term, int number, const QString &connection);

// Every stored row of the term, also those of an offer no longer made that the
// term's codes still name, in the order written.
QList<JadualRow> termTimetableRows(const QSqlDatabase &db, const Term &term);

// The offer codes of the rows, each once, in the order they first come.
QStringList codesOf(const QList<JadualRow> &rows);

// The meetings of `rows` (by offer code and number) that the version does not
// hold on the same date and sessions.
QSet<QPair<QString, int>> meetingsDiffering(const QList<JadualRow> &rows, const QList<JadualRow> &version);

} // namespace rostela
