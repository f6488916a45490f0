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

#include <filesystem>
#include <system_error>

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

// Passes every write on to a file whole: a short write is followed by another, so
// that the reason it stopped (a full disk) is the one the device reports.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const qint64 n = m_file.write(data + done, size - done);
            if (n <= 0) {
                setErrorString(m_file.errorString());
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    QFileDevice &m_file;
};

// Writes the grid's CSV to `path`. An existing file that is not a regular one (a
// device such as /dev/null, a FIFO, /dev/stdout) is written through, as any tool
// does: renaming a temporary file over it would replace the device itself. A
// regular or new file is replaced whole, so a failed export never leaves half a file.
bool writeOutput(const QString &path, const TimetableGrid &grid, QString *error)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path.toStdString(), ec);
    const bool throughExisting = !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    // Unbuffered, so that a full disk is reported by the write that met it, with its reason.
    if (throughExisting) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *error = file.errorString();
            return false;
        }
        WholeWrites whole(file);
        if (!writeGridCsv(grid, whole)) {
            *error = whole.errorString();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    WholeWrites whole(file);
    if (!writeGridCsv(grid, whole)) {
        *error = whole.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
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
        if (value.isEmpty())
            return exportUsage(QStringLiteral("%1 needs a value").arg(option));
        *target = value;
    }
    if (dbPath.isEmpty())
        return exportUsage(QStringLiteral("the database path is empty"));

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
    openDatabaseFile(dbPath, connection, kCommandTimeoutMs, DbAccess::ReadOnly);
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
    QString error;
    if (!writeOutput(output, grid, &error)) {
        QTextStream(stderr) << "rostela-db export: could not write " << output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
