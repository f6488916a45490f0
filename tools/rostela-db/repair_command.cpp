// The repair of a stored timetable without its windows.
#include "repair_command.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "edit/timetable_repair.h"
#include "store_argument.h"

#include <QTextStream>

#include <optional>

using namespace rostela;

namespace {

// Prints the problem, if there is one, and the usage text to stderr. The returned 2 becomes the
// exit status of the command.
int repairUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db repair: " << problem << '\n';
    err << "usage: rostela-db repair DB [--year YYYY --semester GANJIL|GENAP] [--time-limit SECONDS] [--dry-run]\n"
           "       (without a term: the term of the latest run)\n";
    return 2;
}

} // namespace

int runRepairCommand(const QStringList &args)
{
    if (args.isEmpty())
        return repairUsage(QString());
    const QString dbPath = args.at(0);
    // Null marks an option not given. The check for a repeated option, the pairing of year and
    // semester and the default time limit all rest on it.
    QString year, semester, limit;
    bool dryRun = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString option = args.at(i);
        if (option == QLatin1String("--dry-run")) {
            dryRun = true;
            continue;
        }
        QString *target = option == QLatin1String("--year") ? &year
            : option == QLatin1String("--semester")         ? &semester
            : option == QLatin1String("--time-limit")       ? &limit
                                                            : nullptr;
        if (!target)
            return repairUsage(QStringLiteral("unknown option %1").arg(option));
        if (i + 1 >= args.size())
            return repairUsage(QStringLiteral("%1 needs a value").arg(option));
        if (!target->isNull())
            return repairUsage(QStringLiteral("%1 given twice").arg(option));
        *target = args.at(++i);
    }
    if (year.isNull() != semester.isNull())
        return repairUsage(QStringLiteral("--year and --semester go together"));
    // Stays empty when no term is given; the term of the latest run is then looked up once the
    // database is open.
    std::optional<Term> term;
    if (!year.isNull()) {
        bool ok = false;
        const int number = year.toInt(&ok);
        // The length is checked as well as the range, because 02004 also converts to 2004.
        if (!ok || year.size() != 4 || number < 2000 || number > 2050)
            return repairUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
        if (!isSemesterWord(semester))
            return repairUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
        term = Term {year, semesterDigit(semester)};
    }
    RepairOptions options;
    if (!limit.isNull()) {
        bool ok = false;
        const double seconds = limit.toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 3600)
            return repairUsage(QStringLiteral("--time-limit needs a number of seconds above 0, up to 3600"));
        // Whole milliseconds, at least 1: 2.5 seconds become 2500, while 0.0004 seconds would be
        // cut to 0 and are raised to 1.
        options.timeLimitMs = std::max(1, int(seconds * 1000));
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // Opened under the name kConnName; the steps below reach the database through Conn_DB().
        // Each way out from here on calls closeDatabase() before it returns.
        openStore(storeArgument(dbPath), QString::fromLatin1(kConnName));
        // This may find no run at all, so the term is tested once more before it is dereferenced.
        if (!term)
            term = latestRunTerm(Conn_DB());
        if (!term) {
            closeDatabase();
            err << "rostela-db repair: the database holds no timetable\n";
            return 2;
        }
        // Planning comes apart from storing. Until storeRepair is called the command can still
        // stop, as it does for a refused plan or a dry run.
        const RepairPlan plan = planRepair(Conn_DB(), *term, options);
        if (!plan.possible) {
            closeDatabase();
            err << "rostela-db repair: " << plan.refusal << '\n';
            return 1;
        }
        // Printed before the choice between storing and not, so a dry run shows the same kind of
        // list as a real repair.
        for (const QString &line : repairLines(plan))
            out << line << '\n';
        // A plan with nothing to do also ends with 0 and is not stored. The line about not saving
        // appears only when --dry-run held back an actual change.
        if (dryRun || plan.nothingToDo()) {
            if (dryRun && !plan.nothingToDo())
                out << "Tidak disimpan (--dry-run).\n";
            closeDatabase();
            return 0;
        }
        // Storing can fail in two ways: a refusal comes back in the outcome and gives 1, while an
        // exception goes to the handlers below and gives 2.
        const EditOutcome stored = storeRepair(Conn_DB(), plan);
        closeDatabase();
        if (!stored.done) {
            err << "rostela-db repair: " << stored.refusal << '\n';
            return 1;
        }
        out << "Perbaikan disimpan.\n";
        return 0;
    } catch (const DbError &e) {
        closeDatabase();
        err << "rostela-db repair: " << e.description() << '\n';
    } catch (const std::exception &e) {
        closeDatabase();
        err << "rostela-db repair: " << e.what() << '\n';
    }
    // Reached only from the two handlers.
    return 2;
}
