#pragma once
// PROSES_JADUAL: the term of a stored timetable and its first and last day of
// lectures, one row per term, replaced by the term's next run.
#include "data/row_reader.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace rostela {

struct StoredRun {
    QString year;          // four digits
    QString semesterDigit; // "0" GANJIL, "1" GENAP
    QDate firstDay;
    QDate lastDay;
    QDateTime ranAt; // local time, to the second
};

// Writes the run's row in place of the term's previous one; the caller holds the transaction.
void writeRunRecord(const QSqlDatabase &db, const StoredRun &run);
// The statements writeRunRecord() runs, in order, for a caller that sends its statements in one batch.
QList<Statement> runRecordStatements(const StoredRun &run);
// The stored run of one term, or of the latest run of any term.
std::optional<StoredRun> loadRunRecord(const QSqlDatabase &db, const QString &year, const QString &semesterDigit);
std::optional<StoredRun> latestRunRecord(const QSqlDatabase &db);
// The term whose timetable the views open on: that of the latest run, or, for a
// timetable stored before runs were kept, the term of the row written last (its
// days then invalid). None when no timetable is stored.
std::optional<StoredRun> storedTimetableTerm(const QSqlDatabase &db);

} // namespace rostela
