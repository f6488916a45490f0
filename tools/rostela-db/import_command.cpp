// Bringing a list in from a workbook or CSV file: the preview the window shows,
// then (unless only a preview is asked for) the accepted rows in one transaction.
#include "import_command.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/date_text.h"
#include "data/store.h"
#include "data/term.h"
#include "import/import_preview.h"
#include "store_argument.h"

#include <QTextStream>

using namespace rostela;

namespace {

// Prints the optional problem line and the usage text to stderr. It returns 2 so that a check can
// end the command with a plain `return importUsage(...)`. An empty problem leaves only the usage
// text, as when no argument is given.
int importUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db import: " << problem << '\n';
    err << "usage: rostela-db import DB --kind lecturers|courses|offers|unavailable|holidays|rooms FILE\n"
           "                        [--year YYYY --semester GANJIL|GENAP] [--sheet NAME]\n"
           "                        [--map \"Field=Header,...\"] [--dry-run] [--accept-partial]\n"
           "       rostela-db import DB --kind KIND FILE --template\n"
           "  FILE is an .xlsx workbook or a CSV file. offers and unavailable need --year and --semester.\n"
           "  --dry-run prints the preview and stores nothing. With a refused row nothing is stored, unless\n"
           "  --accept-partial stores the other rows; either way the exit status is then 1.\n"
           "  --template writes an empty list of the kind to FILE (CSV when it ends in .csv).\n";
    return 2;
}

} // namespace

int runImportCommand(const QStringList &args)
{
    if (args.isEmpty())
        return importUsage(QString());
    const QString dbText = args.at(0);
    // Null means "not given yet". The loop needs that to notice an option given twice, and the
    // checks after it to notice one left out.
    QString kindText, file, year, semester, sheet, mapText;
    bool dryRun = false, acceptPartial = false, templateOnly = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--dry-run")) {
            dryRun = true;
            continue;
        }
        if (a == QLatin1String("--accept-partial")) {
            acceptPartial = true;
            continue;
        }
        if (a == QLatin1String("--template")) {
            templateOnly = true;
            continue;
        }
        // A word without leading dashes is FILE, wherever it stands among the options. The value
        // of an option does not get here, because the loop takes it together with its option:
        // after `--year 2004` the next word looked at is the one behind 2004.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!file.isNull())
                return importUsage(QStringLiteral("one FILE only"));
            file = a;
            continue;
        }
        // The options that take a value share the checks below: target points at the string to
        // fill, and stays null for an unknown option.
        QString *target = a == QLatin1String("--kind") ? &kindText
            : a == QLatin1String("--year")              ? &year
            : a == QLatin1String("--semester")          ? &semester
            : a == QLatin1String("--sheet")             ? &sheet
            : a == QLatin1String("--map")               ? &mapText
                                                        : nullptr;
        if (!target)
            return importUsage(QStringLiteral("unknown option %1").arg(a));
        if (i + 1 >= args.size())
            return importUsage(QStringLiteral("%1 needs a value").arg(a));
        if (!target->isNull())
            return importUsage(QStringLiteral("%1 given twice").arg(a));
        *target = args.at(++i);
    }
    const std::optional<ImportKind> kind = kindFromName(kindText);
    if (!kind)
        return importUsage(QStringLiteral("--kind needs lecturers, courses, offers, unavailable, holidays or rooms"));
    if (file.isEmpty())
        return importUsage(QStringLiteral("FILE is missing"));

    // Dates in the reasons read as the program's windows write them.
    QLocale::setDefault(programLocale(QLocale::system()));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Here FILE is written, not read. This returns before the term checks and before the database
    // is opened, so DB must be given but is not used.
    if (templateOnly) {
        writeImportTemplate(*kind, file);
        out << "Contoh daftar " << kindTitle(*kind) << " tersimpan: " << file << '\n';
        return 0;
    }

    ImportTerm term;
    // A term is checked when the kind needs one or when either option is given. For a kind that
    // needs none, --year alone passes and leaves the digit null, while --semester alone is refused
    // for its missing year.
    if (!year.isNull() || !semester.isNull() || kindNeedsTerm(*kind)) {
        // toInt gives 0 for text that is no number, which the range check refuses. The length
        // check stops longer spellings such as 02004, which would also convert to 2004.
        const int y = year.toInt();
        if (year.size() != 4 || y < 2000 || y > 2050)
            return importUsage(QStringLiteral("--year needs a year from 2000 to 2050"));
        if (kindNeedsTerm(*kind) && !isSemesterWord(semester))
            return importUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
        if (!semester.isNull() && !isSemesterWord(semester))
            return importUsage(QStringLiteral("--semester needs GANJIL or GENAP"));
        term.year = year;
        term.digit = semester.isNull() ? QString() : semesterDigit(semester);
    }

    ImportTable table;
    ColumnMap map;
    // The file is read and its columns matched before the store is opened, so a failure here
    // returns 1 without any database connection.
    try {
        table = readImportFile(file, sheet);
        map = applyMapText(*kind, table.headers, matchHeaders(*kind, table.headers), mapText);
    } catch (const ImportError &e) {
        err << "rostela-db import: " << e.text() << '\n';
        return 1;
    }
    out << "Berkas: " << table.format << '\n';
    for (const ImportField &f : importFields(*kind)) {
        // A field without a column in the map gives -1 and is listed as missing; any other value
        // is an index into table.headers.
        const int c = map.value(f.column, -1);
        out << "Kolom " << f.label << ": " << (c < 0 ? QStringLiteral("(tidak ada)") : QLatin1Char('"') + table.headers.at(c) + QLatin1Char('"'))
            << '\n';
    }

    const QString connection = QStringLiteral("rostela-import");
    // A preview opens the store read-only. The call stands before the try, so its errors go to the
    // caller and not to the handlers below.
    openStore(storeArgument(dbText), connection, QString(), dryRun ? DbAccess::ReadOnly : DbAccess::ReadWrite);
    int status = 0;
    try {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        ImportPreview preview;
        try {
            preview = previewImport(db, *kind, table, map, term);
        } catch (const ImportError &e) {
            err << "rostela-db import: " << e.text() << '\n';
            closeDatabase(connection);
            return 1;
        }
        for (const PreviewRow &row : preview.rows)
            out << previewLineText(row) << '\n';
        out << preview.summary() << '\n';
        // Sends the whole preview out before anything is stored, so it is already there if storing
        // fails and a message goes to stderr.
        out.flush();
        const bool refused = preview.hasRefusals();
        // The status depends on the preview alone: one refused row gives 1 in a dry run, when
        // nothing is stored, and also when --accept-partial stores the other rows.
        status = refused ? 1 : 0;
        if (dryRun) {
            out << "Pratinjau saja: tidak ada yang disimpan.\n";
        } else if (refused && !acceptPartial) {
            out << "Tidak ada yang disimpan, karena ada baris yang ditolak (--accept-partial menyimpan baris "
                   "lainnya).\n";
        } else if (!preview.hasWork()) {
            out << "Tidak ada yang perlu disimpan.\n";
        } else {
            // The counts are taken before the rows are applied but printed only after applyImport
            // returns, so an import that throws prints no "Tersimpan" line.
            const QString stored = QStringLiteral("Tersimpan: %1 baru, %2 diubah.")
                                       .arg(preview.count(RowOutcome::New))
                                       .arg(preview.count(RowOutcome::Changed));
            applyImport(db, preview);
            out << stored << '\n';
        }
    } catch (const DbError &e) {
        closeDatabase(connection);
        err << "rostela-db import: tidak ada yang disimpan: " << adoErrorsText(e.errors()).trimmed() << '\n';
        return 1;
    } catch (...) {
        // Other exceptions are not reported here: the connection is closed and the caller's
        // handlers print the message.
        closeDatabase(connection);
        throw;
    }
    closeDatabase(connection);
    return status;
}
