// The generation run without its window: the same checks, timetable and messages.
#include "generate_command.h"

#include "data/term.h"
#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "generate/generation_run.h"

#include <QTextStream>

using namespace rostela;

namespace {

int generateUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db generate: " << problem << '\n';
    err << "usage: rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD\n";
    return 2;
}

} // namespace

int runGenerateCommand(const QStringList &args)
{
    if (args.isEmpty())
        return generateUsage(QString());
    const QString dbPath = args.at(0);
    QString year, semester, first, last;
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return generateUsage(QStringLiteral("%1 needs a value").arg(option));
        QString *target = option == QLatin1String("--year")     ? &year
                        : option == QLatin1String("--semester") ? &semester
                        : option == QLatin1String("--first")    ? &first
                        : option == QLatin1String("--last")     ? &last
                                                                : nullptr;
        if (!target)
            return generateUsage(QStringLiteral("unknown option %1").arg(option));
        if (!target->isNull())
            return generateUsage(QStringLiteral("%1 given twice").arg(option));
        *target = args.at(i + 1);
    }

    // The window offers the years 2000 to 2050 only.
    bool yearOk = false;
    const int yearNumber = year.toInt(&yearOk);
    if (!yearOk || year.size() != 4 || yearNumber < 2000 || yearNumber > 2050)
        return generateUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
    QString semesterDigit;
    if (!isSemesterWord(semester))
        return generateUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
    semesterDigit = rostela::semesterDigit(semester);
    const QDate firstDay = textToDate(first);
    const QDate lastDay = textToDate(last);
    if (!firstDay.isValid())
        return generateUsage(QStringLiteral("--first needs a date YYYY-MM-DD"));
    if (!lastDay.isValid())
        return generateUsage(QStringLiteral("--last needs a date YYYY-MM-DD"));

    QTextStream out(stdout);
    try {
        openDatabaseFile(dbPath);
        // As the window would show its year: with the sign position.
        const RunResult result =
            runGeneration(Conn_DB(), RunRequest{QLatin1Char(' ') + QString::number(yearNumber), semesterDigit,
                                                firstDay, lastDay});
        closeDatabase();
        // A box's line breaks become the output's own.
        for (const QString &message : result.messages)
            out << QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        if (!result.done)
            return 1;
        out << result.rows.size() << '\n';
        out << findingsSummary(result.findings) << '\n';
        return result.findings.isEmpty() ? 0 : 3;
    } catch (const DbError &e) {
        closeDatabase();
        QTextStream(stderr) << "rostela-db generate: " << e.description() << '\n';
    } catch (const std::exception &e) {
        closeDatabase();
        QTextStream(stderr) << "rostela-db generate: " << e.what() << '\n';
    }
    return 2;
}
