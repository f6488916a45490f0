#pragma once
// The generation run written out literally, step by step, for comparison: the
// working timetable view is queried again through SQL for every meeting and its
// rows are walked two at a time; the date rules walk their lists row by row.
#include "generate/generation_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct LiteralOutcome {
    QString refusal;  // empty when the run went through
    QStringList rows; // JADUAL_MK after the run, "KODE_TAWAR|TANGGAL|SESSION_KE|PERTEMUAN_KE" in rowid order
};

// Runs on `db` in one transaction; the stored timetable is replaced only when it goes through.
LiteralOutcome literalGeneration(const QSqlDatabase &db, const rostela::RunRequest &request);

// JADUAL_MK as literalGeneration reports it.
QStringList storedTimetable(const QSqlDatabase &db);
