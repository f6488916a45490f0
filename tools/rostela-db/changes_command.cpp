// The changes of a timetable since a published version, without the windows.
#include "changes_command.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "edit/schedule_changes.h"
#include "output/change_list_print.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "store_argument.h"

#include <QTextStream>

#include <optional>

using namespace rostela;

namespace {

// Writes to stderr and returns 2, so a failed check can end the command with a single return. An
// empty problem prints the usage alone.
int changesUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db changes: " << problem << '\n';
    err << "usage: rostela-db changes DB --since VERSION [--year YYYY --semester GANJIL|GENAP] [--format tsv|pdf]"
           " [--output FILE]\n"
           "       (without a term: the term of the latest run; pdf needs --output)\n";
    return 2;
}

// Each tab and each line break becomes one space, so a name stays in one piece in its table cell.
// The text is taken by value, which leaves the caller's string unchanged.
QString field(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// The options are checked in full before the database is opened. The changes are then read into
// memory and the connection is closed before anything is printed or written, so a failing output
// never has to deal with an open database.
int runChangesCommand(const QStringList &args)
{
    if (args.isEmpty())
        return changesUsage(QString());
    const QString dbPath = args.at(0);
    QString since, year, semester, format, output;
    // Options come as pairs of name and value, and i always stands on a name: with "DB --since 3"
    // it reads "--since" at 1, takes "3" from 2 and ends at 3.
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return changesUsage(QStringLiteral("%1 needs a value").arg(option));
        QString *target = option == QLatin1String("--since") ? &since
            : option == QLatin1String("--year")              ? &year
            : option == QLatin1String("--semester")          ? &semester
            : option == QLatin1String("--format")            ? &format
            : option == QLatin1String("--output")            ? &output
                                                             : nullptr;
        if (!target)
            return changesUsage(QStringLiteral("unknown option %1").arg(option));
        // A null string means that the option was not given. The later checks for missing options
        // rely on the same mark.
        if (!target->isNull())
            return changesUsage(QStringLiteral("%1 given twice").arg(option));
        *target = args.at(i + 1);
    }
    bool ok = false;
    const int version = since.toInt(&ok);
    // A missing option, text such as "3a", zero and negative numbers all end here.
    if (since.isNull() || !ok || version < 1)
        return changesUsage(QStringLiteral("--since needs a version number"));
    if (format.isNull())
        format = QStringLiteral("tsv");
    if (format != QLatin1String("tsv") && format != QLatin1String("pdf"))
        return changesUsage(QStringLiteral("--format must be tsv or pdf"));
    if (format == QLatin1String("pdf") && output.isEmpty())
        return changesUsage(QStringLiteral("--format pdf needs --output"));
    // Both null means the term of the latest run, both set means the named term; only one of them
    // is refused.
    if (year.isNull() != semester.isNull())
        return changesUsage(QStringLiteral("--year and --semester go together"));
    std::optional<Term> term;
    if (!year.isNull()) {
        const int number = year.toInt(&ok);
        // The length is tested as well because toInt() also accepts "02024" as 2024, and the text
        // itself, not the number, goes into the Term.
        if (!ok || year.size() != 4 || number < 2000 || number > 2050)
            return changesUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
        if (!isSemesterWord(semester))
            return changesUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
        term = Term {year, semesterDigit(semester)};
    }

    QList<ScheduleChange> changes;
    try {
        // storeArgument() is called inside the try, so an AppError from it is reported like one
        // from the reading.
        openStore(storeArgument(dbPath), QString::fromLatin1(kConnName));
        if (!term)
            term = latestRunTerm(Conn_DB());
        // Still empty only when no term was named and no latest run was found. Past this point the
        // term is set, which the dereferences below depend on.
        if (!term) {
            closeDatabase();
            QTextStream(stderr) << "rostela-db changes: the database holds no timetable\n";
            return 2;
        }
        changes = changesSince(Conn_DB(), *term, version);
        closeDatabase();
    } catch (const AppError &e) {
        closeDatabase();
        QTextStream(stderr) << "rostela-db changes: " << e.description() << '\n';
        return 2;
    } catch (const DbError &e) {
        closeDatabase();
        QTextStream(stderr) << "rostela-db changes: " << e.description() << '\n';
        return 2;
    }

    // The column names must stay in step with the rows that changeLines() builds.
    if (format == QLatin1String("tsv")) {
        QTextStream out(stdout);
        out << "Dosen\tMata Kuliah\tPertemuan\tJadwal Lama\tJadwal Baru\tPerubahan\n";
        for (const QString &line : changeLines(changes))
            out << line << '\n';
        return 0;
    }
    QVector<ChangeListLecturer> lecturers;
    for (const ScheduleChange &c : changes) {
        // A new group starts whenever the name differs from the one before, so the changes must
        // arrive sorted by lecturer: A, A, B gives two groups, but A, B, A would give three. The
        // empty test has to come first because last() needs an element.
        if (lecturers.isEmpty() || lecturers.last().namaDn != c.namaDn)
            lecturers.append({c.namaDn, {}});
        lecturers.last().lines.append({field(c.namaMk), QString::number(c.pertemuan),
            changeScheduleText(ChangeSide::Old, c.oldDate, c.oldSession, c.oldHours, c.oldRoom, QStringLiteral("\n")),
            changeScheduleText(ChangeSide::New, c.newDate, c.newSession, c.newHours, c.newRoom, QStringLiteral("\n"))});
    }
    const QString subtitle = termText(term->year, term->semester) + QStringLiteral(", dibanding versi %1").arg(version);
    try {
        // The lambda holds its own copies of the list and the subtitle, and writes to whatever
        // device saveDocuments() hands it.
        saveDocuments({{output, [lecturers, subtitle](QIODevice &out) {
                            writeChangeListPdf(lecturers, subtitle, QDate::currentDate(), out);
                        }}});
    } catch (const OutputError &e) {
        QTextStream(stderr) << "rostela-db changes: could not write " << e.path() << ": " << e.reason() << '\n';
        return 2;
    }
    return 0;
}
