#pragma once
// The terms a database file holds: which have a stored timetable, which have
// offered courses, and which one the last run made.
#include "data/term.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

namespace rostela {

// "2004 GANJIL"
QString termText(const Term &term);

// A timetable row belongs to the term its offer code ends with: the code is the
// course code, the year and the semester digit joined. `column` is the row's
// KODE_TAWAR column; bind termCode() to the placeholder it holds.
QString rowOfTermSql(const QString &column);
QString termCode(const Term &term);
// The test of rowOfTermSql() made in memory, on one code.
bool isRowOfTerm(const QString &kodeTawar, const QString &termCode);

// The timetable rows a run of the term replaces, over a JADUAL_MK.KODE_TAWAR named
// KODE_TAWAR: those whose offer code ends with the term, and those of the codes
// the term's offers carry, however an offer row got its code. Bind termRowsValues().
QString termRowsSql();
QVariantList termRowsValues(const Term &term);

struct StoredTerm {
    Term term;
    QDate firstDay; // the first and the last date of its timetable
    QDate lastDay;
    int rows = 0;
};

// Every term with timetable rows, oldest first.
QList<StoredTerm> storedTimetableTerms(const QSqlDatabase &db);
// The same terms without their dates and counts: read from the offer codes' index
// instead of every row, for a window that lists them.
QList<Term> timetableTermList(const QSqlDatabase &db);

// Every term with offered courses and how many, oldest first.
struct OfferedTerm {
    Term term;
    int courses = 0;
};
QList<OfferedTerm> offeredTerms(const QSqlDatabase &db);

// The term of the latest stored run; nothing when the file holds no timetable.
std::optional<Term> latestRunTerm(const QSqlDatabase &db);

} // namespace rostela
