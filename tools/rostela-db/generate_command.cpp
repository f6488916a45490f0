// The generation run without its window: the same checks, timetable and messages.
#include "generate_command.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "data/term.h"
#include "edit/timetable_edit.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"
#include "store_argument.h"

#include <QTextStream>

using namespace rostela;

namespace {

// Runs one timetable generation from the command line. The options are read and checked in full
// before the store is opened, then pinned meetings of the term can stop the run, and only after
// that does the sequential or the fit method work on the shared connection. Messages, row count
// and findings are printed once the store is closed. The status is 0 for a timetable without
// findings, 3 for one with findings, 1 when the run is refused, and 2 for wrong arguments or an
// exception.
int generateUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db generate: " << problem << '\n';
    err << "usage: rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD\n"
           "                          [--method part|fit] [--time-limit SECONDS] [--spread even|compact|off]\n"
           "                          [--seed N] [--keep-partial yes|no] [--replace-pinned yes]\n"
           "  part: the sequential method (default); fit: every meeting inside the term, or why not on stderr\n"
           "  --spread: a course's meetings evenly apart (default), as early as allowed, or as the search finds them\n"
           "  --seed: another number, another valid timetable; the same number, the same one\n"
           "  --keep-partial yes: when the time runs out, store the meetings placed so far\n"
           "  --replace-pinned yes: run even when meetings of the term are pinned (their pins go)\n";
    return 2;
}

} // namespace

int runGenerateCommand(const QStringList &args)
{
    if (args.isEmpty())
        return generateUsage(QString());
    const QString dbPath = args.at(0);
    // Null marks an option that was not given; the test for repeated options and the optional
    // settings below depend on it.
    QString year, semester, first, last, method, timeLimit, spread, seed, keepPartial, replacePinned;
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return generateUsage(QStringLiteral("%1 needs a value").arg(option));
        QString *target = option == QLatin1String("--year") ? &year
            : option == QLatin1String("--semester")         ? &semester
            : option == QLatin1String("--first")            ? &first
            : option == QLatin1String("--last")             ? &last
            : option == QLatin1String("--method")           ? &method
            : option == QLatin1String("--time-limit")       ? &timeLimit
            : option == QLatin1String("--spread")           ? &spread
            : option == QLatin1String("--seed")             ? &seed
            : option == QLatin1String("--keep-partial")     ? &keepPartial
            : option == QLatin1String("--replace-pinned")   ? &replacePinned
                                                            : nullptr;
        if (!target)
            return generateUsage(QStringLiteral("unknown option %1").arg(option));
        if (!target->isNull())
            return generateUsage(QStringLiteral("%1 given twice").arg(option));
        *target = args.at(i + 1);
    }

    // The window offers the years 2000 to 2050 only.
    bool yearOk = false;
    // A missing --year arrives as a null text, which toInt rejects, so it gets the same message as
    // a year out of range.
    const int yearNumber = year.toInt(&yearOk);
    if (!yearOk || !isYearText(year) || yearNumber < 2000 || yearNumber > 2050)
        return generateUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
    QString semesterDigit;
    if (!isSemesterWord(semester))
        return generateUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
    // The local variable hides the function of the same name, so the call has to name the
    // namespace.
    semesterDigit = rostela::semesterDigit(semester);
    const QDate firstDay = textToDate(first);
    const QDate lastDay = textToDate(last);
    if (!firstDay.isValid())
        return generateUsage(QStringLiteral("--first needs a date YYYY-MM-DD"));
    if (!lastDay.isValid())
        return generateUsage(QStringLiteral("--last needs a date YYYY-MM-DD"));

    // Leaving out --method means part; any word other than the two is refused on the next line.
    const bool fit = method == QLatin1String("fit");
    if (!method.isNull() && !fit && method != QLatin1String("part"))
        return generateUsage(QStringLiteral("--method needs part or fit"));
    // Settings that are not given keep the defaults of FitOptions, as only options present on the
    // command line are copied in.
    FitOptions options;
    if (!timeLimit.isNull()) {
        bool ok = false;
        const double seconds = timeLimit.toDouble(&ok);
        if (!fit)
            return generateUsage(QStringLiteral("--time-limit goes with --method fit"));
        if (!ok || !(seconds > 0) || seconds > 3600)
            return generateUsage(QStringLiteral("--time-limit needs a number of seconds up to 3600"));
        // Fractions are allowed and cut to whole milliseconds, so 2.5 becomes 2500. The largest
        // value, 3600, gives 3600000, which fits an int.
        options.timeLimitMs = int(seconds * 1000);
    }
    // These settings reach only the fit method. They are refused with part so that the user does
    // not believe they had an effect.
    if (!fit && !(spread.isNull() && seed.isNull() && keepPartial.isNull()))
        return generateUsage(QStringLiteral("--spread, --seed and --keep-partial go with --method fit"));
    if (!spread.isNull()) {
        if (spread == QLatin1String("even"))
            options.spread = FitSpread::Even;
        else if (spread == QLatin1String("compact"))
            options.spread = FitSpread::Compact;
        else if (spread == QLatin1String("off"))
            options.spread = FitSpread::Off;
        else
            return generateUsage(QStringLiteral("--spread needs even, compact or off"));
    }
    if (!seed.isNull()) {
        bool ok = false;
        // toUInt fails on negative numbers and fractions, so only the upper bound is left to test.
        const uint number = seed.toUInt(&ok);
        if (!ok || number > 1000000000u)
            return generateUsage(QStringLiteral("--seed needs a whole number from 0 to 1000000000"));
        options.seed = number;
    }
    if (!keepPartial.isNull() && keepPartial != QLatin1String("yes") && keepPartial != QLatin1String("no"))
        return generateUsage(QStringLiteral("--keep-partial needs yes or no"));
    // Only yes is accepted, so from here on the mere presence of the option means consent, and the
    // pin check tests only isNull().
    if (!replacePinned.isNull() && replacePinned != QLatin1String("yes"))
        return generateUsage(QStringLiteral("--replace-pinned needs yes"));

    // Both streams are declared before the try because the handlers after it write to err as well.
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // Opening is inside the try, so the handlers below report a store that cannot be opened in
        // the same way as a run that fails.
        openStore(storeArgument(dbPath), QString::fromLatin1(kConnName));
        // As the window would show its year: with the sign position.
        const RunRequest request {QLatin1Char(' ') + QString::number(yearNumber), semesterDigit, firstDay, lastDay};
        // The window asks before a run drops hand-pinned meetings; a script must say so.
        const Term term {QString::number(yearNumber), semesterDigit};
        // Counted before either method starts, so a refusal leaves the stored timetable as it was.
        // With no pinned meetings --replace-pinned makes no difference.
        const qsizetype pinned = pinnedMeetings(Conn_DB(), term).size();
        if (pinned > 0 && replacePinned.isNull()) {
            closeDatabase();
            err << QStringLiteral("Jadwal %1 memiliki %2 pertemuan yang dikunci. Proses baru mengganti seluruh jadwal "
                                  "itu dan membuka kuncinya.")
                       .arg(termText(term))
                       .arg(pinned)
                << '\n'
                << "rostela-db generate: nothing stored; give --replace-pinned yes to run anyway\n";
            return 1;
        }
        // Only the fit method sets this. The two results are brought into one RunResult so that
        // the printing below serves both methods.
        FitStatus fitStatus = FitStatus::Fitted;
        RunResult result;
        if (fit) {
            // Only yes keeps a partial timetable; no and a missing option both give false.
            const FitRunResult run = runFitGeneration(Conn_DB(), request, options, keepPartial == QLatin1String("yes"));
            result = run.run;
            fitStatus = run.fit.status;
        } else {
            result = runGeneration(Conn_DB(), request);
        }
        closeDatabase();
        // A box's line breaks become the output's own. A refusal of either method goes to stderr,
        // and why a term does not fit also when its partial timetable was kept.
        for (const QString &message : result.messages) {
            const QString text = QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Comparing addresses finds the first message itself, even if a later one has the same
            // text. With a partial timetable kept, the first message goes to standard error and
            // the rest to standard output; a refused run sends them all to standard error.
            if (!result.done || (fit && fitStatus != FitStatus::Fitted && &message == &result.messages.first()))
                err << text << '\n';
            else
                out << text << '\n';
        }
        // The messages above have already given the reason, so a refused run prints no row count
        // or findings.
        if (!result.done)
            return 1;
        out << result.rows.size() << '\n';
        out << findingsSummary(result.findings) << '\n';
        // Findings do not undo the run: 3 tells a script that there is a timetable but that it has
        // findings to look at.
        return result.findings.isEmpty() ? 0 : 3;
    } catch (const DbError &e) {
        // The store may still be open when an exception arrives, so both handlers close it before
        // they report and then fall through to the last return.
        closeDatabase();
        err << "rostela-db generate: " << e.description() << '\n';
    } catch (const std::exception &e) {
        closeDatabase();
        err << "rostela-db generate: " << e.what() << '\n';
    }
    // Reached only after a caught exception, which therefore shares its status with wrong
    // arguments; the text on standard error tells them apart.
    return 2;
}
