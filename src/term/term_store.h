#pragma once
// What the term windows read and write: offered courses, unavailable dates,
// holidays and the general definitions. Every failure throws DbError.
#include "data/rooms.h" // nameWithClass
#include "data/term.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace rostela {

// The semester a new term starts with: "GENAP" from July on, otherwise "GANJIL".
QString preselectedSemester(const QDate &today);
// A date in questions: day, abbreviated month name, four-digit year.
QString dayMonthYear(const QDate &date);
// A stored date as the lists show it.
QString gridDateText(const QString &stored);

// Course code, year and semester digit joined, outer blanks removed.
QString offerCode(const QString &kodeMk, const QString &year, const QString &digit);

// The code of a new offer of `kodeMk` in the term, class `kelas` ("" for a course
// offered once). A course offered once gets offerCode(); a class gets the course
// code, the class's number (A = 01) and the term. Either gives way to a free code
// of the term (999999 and down, then the term) when it is taken by another offer or
// timetable row, or too long; so a code always ends with the term, holds digits
// only and has at most 11 characters, and old codes never change.
QString newOfferCode(
    const QSqlDatabase &db, const QString &kodeMk, const QString &kelas, const QString &year, const QString &digit);

// One row per cell text; the columns the list grids show, in their order.
using GridRows = QList<QStringList>;

// The offered courses of a term: KODE_TAWAR, TAHUN, KODE_MK, SEMESTER, NAMA_MK
// (with the class: "Basis Data (A)"), SKS_MK, NAMA_DN, KODE_DN, JUMLAH_MHS; by
// curriculum semester, then credit units (most first), then student count (most first).
GridRows offeredCourses(const QSqlDatabase &db, const QString &year, const QString &digit);

struct NewOffer {
    QString kodeMk;
    QString kodeDn;
    QString year;
    QString digit;
    QString studentCount; // digits as typed
    QString kelas;        // "" or one letter
};
inline constexpr const char *kMsgAlreadyOffered = "Mata kuliah ini sudah ditawarkan pada tahun dan semester ini.";
// Stores one offered course and returns its offer code. A course already offered
// in the term in the same class (or twice without one) is refused: nothing is
// stored and the result is empty, since the two could not be told apart.
QString addOfferedCourse(const QSqlDatabase &db, const NewOffer &offer);
// Gives the offer `kodeTawar` another lecturer and number of students, while it
// still has the lecturer and number it was read with: a row changed or deleted
// since then is refused ("row changed"), never written over.
void changeOfferedCourse(const QSqlDatabase &db, const QString &kodeTawar, const QString &readKodeDn,
    const QString &readCount, const QString &kodeDn, int studentCount);
// Deletes one row with this offer code; a code that matches none is "row gone".
void deleteOfferedCourse(const QSqlDatabase &db, const QString &kodeTawar);

struct CopiedOffers {
    int copied = 0;         // offered anew in the term
    int alreadyOffered = 0; // left out: the term already offers the course
};
// Offers in the term `year`/`digit` every course offered in `fromYear`/`fromDigit`,
// each with its lecturer, number of students and class and its new offer code, in
// one transaction. A course and class the term already offers is left out and counted.
CopiedOffers copyOfferedCourses(const QSqlDatabase &db, const QString &fromYear, const QString &fromDigit,
    const QString &year, const QString &digit);

// Every unavailable date of one lecturer, all years: the five JADUAL_DN columns.
GridRows unavailableDates(const QSqlDatabase &db, const QString &kodeDn);
void addUnavailableDate(
    const QSqlDatabase &db, const QString &kodeDn, const QString &year, const QString &digit, const QDate &date);
// Whether the lecturer has `date` marked already, in any term.
bool isUnavailable(const QSqlDatabase &db, const QString &kodeDn, const QDate &date);
// Deletes the lecturer's first row with these year, semester digit and stored date.
void deleteUnavailableDate(
    const QSqlDatabase &db, const QString &kodeDn, const QString &year, const QString &digit, const QString &stored);

// The holidays filed under one year: TAHUN, TANGGAL.
GridRows holidays(const QSqlDatabase &db, const QString &year);
void addHoliday(const QSqlDatabase &db, const QString &year, const QDate &date);
// The year a holiday on `date` is filed under, or nothing when it is not a holiday.
std::optional<QString> holidayYear(const QSqlDatabase &db, const QDate &date);
// Deletes the first of the year's holidays on `stored` (a stored date text).
void deleteHoliday(const QSqlDatabase &db, const QString &year, const QString &stored);

struct Definitions {
    QString sessionsPerCredit;  // DEF_UMUM1
    QString sessionsPerMeeting; // DEF_UMUM2
};
// The first definitions row, or nothing when the table is empty.
std::optional<Definitions> loadDefinitions(const QSqlDatabase &db);
// Why the definitions cannot be stored: each is a whole number of sessions,
// 1 to 99. Nothing when they may.
std::optional<QString> definitionsRefusal(const Definitions &definitions);
// Why a session's clock times cannot be stored: each is "HH:MM" from 00:00 to
// 23:59 (or empty), and the session ends after it starts. Nothing when they may.
std::optional<QString> sessionTimesRefusal(const QString &sessionKe, const QString &mulai, const QString &selesai);
// One clock time as typed: nothing when it is a time "HH:MM" (or "H:MM") of a day.
std::optional<QString> timeTextRefusal(const QString &text);

// Writes the first row (inserts it when there is none); the texts go to the
// database as typed, so it refuses what is not a number.
void saveDefinitions(const QSqlDatabase &db, const Definitions &definitions);

} // namespace rostela
