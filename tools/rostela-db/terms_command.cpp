// The terms whose timetables a database keeps.
#include "terms_command.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "store_argument.h"

#include <QTextStream>

using namespace rostela;

// Returns 2 for wrong usage and 0 after a listing; other errors leave as exceptions.
int runTermsCommand(const QStringList &args)
{
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: rostela-db terms DB\n";
        return 2;
    }
    const QString connection = QStringLiteral("rostela-terms");
    // Listing only reads.
    openStore(storeArgument(args.at(0)), connection, QString(), DbAccess::ReadOnly);
    QList<StoredTerm> terms;
    try {
        // The false keeps Qt from trying to open the connection itself. The handle is a temporary,
        // gone before closeDatabase runs.
        terms = storedTimetableTerms(QSqlDatabase::database(connection, false));
    } catch (...) {
        closeDatabase(connection);
        throw;
    }
    // The terms are already in the list, so printing needs no connection.
    closeDatabase(connection);

    // Year, semester, first and last date, timetable rows; tab-separated.
    QTextStream out(stdout);
    for (const StoredTerm &t : terms)
        out << t.term.year << '\t' << semesterWord(t.term.semester) << '\t' << dateToText(t.firstDay) << '\t'
            << dateToText(t.lastDay) << '\t' << t.rows << '\n';
    return 0;
}
