#pragma once
// An independent judge of a fitted timetable: it knows the rules, not the model.
#include "generate/meeting_placement.h"

#include <QList>
#include <QStringList>

// Every rule a fitted timetable of `courses` between the two days breaks, one line each;
// empty when it keeps them all.
QStringList fitProblems(const QList<rostela::OfferedCourse> &courses, const QDate &firstDay, const QDate &lastDay,
    const QList<QDate> &holidays, const QList<rostela::JadualRow> &rows);
