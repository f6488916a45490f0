#pragma once
// One generation run: check the term, compute the whole timetable, then
// replace the term's rows of JADUAL_MK in one transaction.
#include "data/term.h"
#include "generate/meeting_placement.h"
#include "generate/run_record.h"
#include "generate/timetable_check.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace rostela {

inline constexpr const char *kRunTitle = "Persiapan Proses";
inline constexpr const char *kMsgNoYear = "Isi Data Tahun Terlebih Dahulu";
inline constexpr const char *kMsgNoOffers = "BELUM ADA DATA MATA KULIAH YANG DITAWARKAN";
inline constexpr const char *kMsgTermTooShort = "Jangka Waktu Masa perkuliahan masih tidak mencukupi";
inline constexpr const char *kMsgOtherRun
    = "Proses penjadwalan lain sedang berjalan. Coba lagi setelah proses itu selesai.";
inline constexpr const char *kMsgFirstDayNotWeekend = "Awal perkuliahan harus hari Sabtu atau Minggu.";
inline constexpr const char *kMsgSkippedHeader
    = "Mata kuliah berikut tidak dijadwalkan karena SKS-nya 0 atau datanya tidak ada:";
inline constexpr const char *kMsgDateOutOfRange = "Tanggal perkuliahan harus di antara tahun 1900 dan 2100.";
inline constexpr const char *kMsgTermTooLong = "Masa perkuliahan paling lama satu tahun.";
inline constexpr int kMinimumTermWeeks = 16;
// The dates a term may lie in, in the window and the tool alike.
inline constexpr int kEarliestTermYear = 1900;
inline constexpr int kLatestTermYear = 2100;

struct RunRequest {
    QString year;          // the year as the window shows it; outer blanks are ignored, empty refuses
    QString semesterDigit; // "0" GANJIL, "1" GENAP
    QDate firstDay;
    QDate lastDay;
    bool preferSameRoom = true; // a course keeps one room across its meetings where it can
};

struct RunProgress {
    std::function<void(int minimum, int maximum)> range;
    std::function<void(int value)> step;
};

struct RunResult {
    bool done = false;            // false: refused, nothing changed
    QString refusal;              // the refusal's text when refused
    QString skippedNotice;        // empty when every course was placed
    QStringList messages;         // every box to show, in order (all titled kRunTitle)
    QList<JadualRow> rows;        // the rows stored, in the order written
    QList<OfferedCourse> courses; // the offered courses in list order
    int weeks = 0;
    int progressMinimum = 0;
    int progressMaximum = 0;  // 0 when the run stopped before the courses were counted
    QList<int> progressSteps; // the bar's values, one per offered course
    std::optional<Term> term; // the term stored; none when refused
    QList<Finding> findings;  // the check of the stored timetable
    StoredRun stored;         // the run as stored; empty when refused
};

// Validates, computes and stores the timetable and its run, all in one transaction,
// then checks what it stored; on success the result names the term it stored.
// Throws DbError when reading or writing fails; the stored timetable is then the
// previous one. On a server the run holds the timetable's lock while it works: a
// second run waits for it up to the command time-out and is then refused with
// kMsgOtherRun. `ranAt` is stored as the run's time; the clock's when invalid.
RunResult runGeneration(const QSqlDatabase &db, const RunRequest &request, const RunProgress &progress = {},
    const QDateTime &ranAt = QDateTime());

// The pieces of the run, for the tools and the benchmark.
QList<OfferedCourse> loadOfferedCourses(const QSqlDatabase &db, const QString &year, const QString &semesterDigit);
QList<QDate> loadHolidays(const QSqlDatabase &db);
// The students of each offer code: the most of its offer rows.
QHash<QString, int> studentsOfCodes(const QList<OfferedCourse> &courses);
// The unavailable dates, every year and semester, of every lecturer the term's
// timetable rows can belong to, by lecturer code.
QHash<QString, QList<QDate>> loadOffDays(const QSqlDatabase &db, const QString &year, const QString &semesterDigit);
bool onWeekend(const QDate &date);
// The checks of a term's first and last day, in the run's order; empty when they
// pass. A term too short says how many weeks it needs and how many it has.
QString termRefusal(const QDate &firstDay, const QDate &lastDay, int weeks);
// Why the first and last day make no term at all (missing, the last not after the
// first, outside the years 1900 to 2100, more than one year apart); empty when they do. The fitting method needs no more than this.
QString termDatesRefusal(const QDate &firstDay, const QDate &lastDay);
bool termTooShort(int weeks, const QDate &firstDay, const QDate &lastDay);
QString skippedNoticeText(const QList<OfferedCourse> &skipped);

// Replaces the term's JADUAL_MK rows with `rows` in one transaction, their rooms in
// JADUAL_RUANG, together with the run's row when `run` is given; other terms' rows stay. On a server it holds
// the timetable's lock for it; false, with nothing written, when another run held
// that lock for the whole command time-out.
bool storeTimetable(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
    const QList<JadualRow> &rows, const StoredRun *run = nullptr);

// The summary line of a check: "Tidak ada temuan." or the count per kind.
QString findingsSummary(const QList<Finding> &findings);
// The notice after a run whose timetable has findings.
QString findingsNotice(const QList<Finding> &findings);

// Takes the server lock that keeps two runs apart until the transaction ends;
// false when another run held it for the whole command time-out. A file needs
// none: its engine lets one writer in at a time.
bool lockTimetable(const QSqlDatabase &db);

} // namespace rostela
