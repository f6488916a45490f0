// The check of a stored timetable without its window.
#include "check_command.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/term.h"
#include "data/stored_terms.h"
#include "generate/generation_run.h"
#include "generate/timetable_check.h"
#include "store_argument.h"

#include <QTextStream>

using namespace rostela;

namespace {

// Returns 2, the same code as a database error, so that 1 stays reserved for a timetable with
// findings.
int checkUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db check: " << problem << '\n';
    err << "usage: rostela-db check DB [--year YYYY --semester GANJIL|GENAP]\n"
           "       (without a term: the term of the latest run)\n";
    return 2;
}

// Tabs and line breaks in stored names would break the line apart.
QString field(QString text)
{
    // The carriage return is removed rather than replaced, so a Windows line break, "A\r\nB",
    // becomes "A B" with one space and not two.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .remove(QLatin1Char('\r'));
}

} // namespace

QString findingLine(const Finding &f)
{
    // A finding without a valid date gets an empty field, which keeps the later columns in their
    // places.
    return QStringList {findingKindText(f.kind), f.kodeTawar, field(f.namaMk), field(f.namaDn),
        f.tanggal.isValid() ? f.tanggal.toString(QStringLiteral("yyyy-MM-dd")) : QString(), f.sessions, f.text}
        .join(QLatin1Char('\t'));
}

// Settles the term from the options or the latest run, loads the check's input, and closes the
// connection before the findings are printed.
int runCheckCommand(const QStringList &args)
{
    if (args.isEmpty())
        return checkUsage(QString());
    const QString dbPath = args.at(0);
    QString year, semester;
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return checkUsage(QStringLiteral("%1 needs a value").arg(option));
        // The pointer selects the string to fill, and null stands for an unknown option. Since the
        // strings start as null, a target that is no longer null shows a repeated option.
        QString *target = option == QLatin1String("--year") ? &year
            : option == QLatin1String("--semester")         ? &semester
                                                            : nullptr;
        if (!target)
            return checkUsage(QStringLiteral("unknown option %1").arg(option));
        if (!target->isNull())
            return checkUsage(QStringLiteral("%1 given twice").arg(option));
        *target = args.at(i + 1);
    }
    if (year.isNull() != semester.isNull())
        return checkUsage(QStringLiteral("--year and --semester go together"));
    QString digit;
    if (!year.isNull()) {
        bool yearOk = false;
        const int yearNumber = year.toInt(&yearOk);
        // Both ends belong to the range: 2000 and 2050 pass, 1999 and 2051 do not.
        if (!yearOk || !isYearText(year) || yearNumber < 2000 || yearNumber > 2050)
            return checkUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
        if (semester != QLatin1String("GANJIL") && semester != QLatin1String("GENAP"))
            return checkUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
        // The test above leaves only two words, so anything other than GANJIL is GENAP here.
        digit = semester == QLatin1String("GANJIL") ? QStringLiteral("0") : QStringLiteral("1");
    }

    try {
        // A check only reads, so it takes no write lock; a database of an earlier
        // version is opened for writing once, to be upgraded as the program would.
        const StoreLocation store = storeArgument(dbPath);
        openStore(store, QString::fromLatin1(kConnName), QString(), DbAccess::ReadOnly);
        // The second opening uses the same connection name but leaves out ReadOnly. A store at the
        // current schema version or a later one stays on the read-only connection.
        if (storeSchemaVersion(Conn_DB()) < kSchemaVersion)
            openStore(store, QString::fromLatin1(kConnName));
        // The year is still null only when no term was named, because the options were accepted
        // only as a pair.
        if (year.isNull()) {
            const std::optional<Term> latest = latestRunTerm(Conn_DB());
            if (!latest) {
                closeDatabase();
                QTextStream(stderr) << "rostela-db check: the file holds no timetable\n";
                return 2;
            }
            year = latest->year;
            digit = latest->semester;
        }
        // The findings are a list of their own, so the connection can be closed before they are
        // printed.
        const QList<Finding> findings = checkTimetable(loadCheckInput(Conn_DB(), year, digit));
        closeDatabase();
        QTextStream out(stdout);
        for (const Finding &f : findings)
            out << findingLine(f) << '\n';
        // The summary is printed even when there are no findings, so a successful check always
        // ends with it.
        out << findingsSummary(findings) << '\n';
        return findings.isEmpty() ? 0 : 1;
    } catch (const DbError &e) {
        // Both handlers close the connection, print to stderr and fall through to the return of 2
        // at the end. The try block itself returns on every path, so that line is reached only
        // after an error.
        closeDatabase();
        QTextStream(stderr) << "rostela-db check: " << e.description() << '\n';
    } catch (const std::exception &e) {
        closeDatabase();
        QTextStream(stderr) << "rostela-db check: " << e.what() << '\n';
    }
    return 2;
}
