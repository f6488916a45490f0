// The timetable grids as CSV, the same cells the two views show.
#include "export_view.h"

#include "data/term.h"
#include "data/database.h"
#include "data/stored_terms.h"
#include "views/course_grid.h"
#include "views/grid_csv.h"
#include "views/lecturer_grid.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

using namespace rostela;

namespace {

int exportUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db export: " << problem << '\n';
    err << "usage: rostela-db export DB --view course|lecturer [--year YYYY --semester GANJIL|GENAP] [--output FILE]\n"
           "       (without a term: the term of the latest run)\n";
    return 2;
}

} // namespace

int runExportCommand(const QStringList &args)
{
    if (args.isEmpty())
        return exportUsage(QString());
    const QString dbPath = args.at(0);
    QString view, year, semester, output;
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return exportUsage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.at(i + 1);
        QString *target = option == QLatin1String("--view")       ? &view
                        : option == QLatin1String("--year")       ? &year
                        : option == QLatin1String("--semester")   ? &semester
                        : option == QLatin1String("--output")     ? &output
                                                                    : nullptr;
        if (!target)
            return exportUsage(QStringLiteral("unknown option %1").arg(option));
        if (!target->isNull())
            return exportUsage(QStringLiteral("%1 given twice").arg(option));
        *target = value;
    }

    if (view != QLatin1String("course") && view != QLatin1String("lecturer"))
        return exportUsage(QStringLiteral("--view must be course or lecturer"));
    // A term is given whole or not at all; without one, the latest run's term.
    if (year.isNull() != semester.isNull())
        return exportUsage(QStringLiteral("--year and --semester go together"));
    std::optional<Term> term;
    if (!year.isNull()) {
        if (!QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(year).hasMatch())
            return exportUsage(QStringLiteral("--year needs a four-digit year"));
        if (!isSemesterWord(semester))
            return exportUsage(QStringLiteral("--semester must be GANJIL or GENAP"));
        term = Term{year, rostela::semesterDigit(semester)};
    }

    // QSaveFile would put the CSV in the database's place.
    if (!output.isEmpty() && QFileInfo::exists(output)
        && QFileInfo(output).canonicalFilePath() == QFileInfo(dbPath).canonicalFilePath())
        return exportUsage(QStringLiteral("--output names the database itself"));

    const QString connection = QStringLiteral("rostela-export");
    openDatabaseFile(dbPath, connection);
    TimetableGrid grid;
    try {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (!term)
            term = latestRunTerm(db);
        const Term shown = term.value_or(Term{});
        grid = view == QLatin1String("lecturer")
                 ? loadLecturerGrid(db, shown.year, shown.semester, QLocale::system())
                 : loadCourseGrid(db, shown.year, shown.semester, QLocale::system());
    } catch (...) {
        closeDatabase(connection);
        throw;
    }
    closeDatabase(connection);

    if (grid.showsEmptyMessage())
        QTextStream(stderr) << QString(kEmptyTimetableText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
    if (output.isEmpty()) {
#ifdef Q_OS_WIN
        // A text-mode stdout would turn every CRLF into CR CR LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || !writeGridCsv(grid, out) || !out.flush()) {
            QTextStream(stderr) << "rostela-db export: could not write to standard output\n";
            return 1;
        }
        return 0;
    }
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !writeGridCsv(grid, file) || !file.commit()) {
        QTextStream(stderr) << "rostela-db export: could not write " << output << ": " << file.errorString() << '\n';
        return 1;
    }
    return 0;
}
