// rostela-db: creates database files and works on them without the windows.
#include "changes_command.h"
#include "check_command.h"
#include "copy_command.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/program_folder.h"
#include "data/store.h"
#include "edit_commands.h"
#include "export_view.h"
#include "import/import_error.h"
#include "generate_command.h"
#include "import_command.h"
#include "repair_command.h"
#include "sample_data.h"
#include "store_argument.h"

#include "terms_command.h"
#include <QFileInfo>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace rostela;

namespace {

// Prints the forms of all commands to stderr and returns 2, which keeps a mistake in the call
// apart from the 1 that main returns after a caught exception.
int usage()
{
    QTextStream(stderr)
        << "usage: rostela-db init PATH\n"
           "       rostela-db sample PATH [--photos FOLDER]\n"
           "       rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD\n"
           "                          [--method part|fit] [--time-limit SECONDS] [--spread even|compact|off]\n"
           "                          [--seed N] [--keep-partial yes|no] [--replace-pinned yes]\n"
           "       rostela-db check DB [--year YYYY --semester GANJIL|GENAP]\n"
           "       rostela-db export DB --view course|lecturer|room [--year YYYY --semester GANJIL|GENAP]"
           " [--format csv|xlsx|pdf] [--output FILE]\n"
           "       rostela-db export DB --view teaching --format pdf|ics --output FILE|FOLDER\n"
           "       rostela-db export DB --view teaching --format ics --since VERSION [--year YYYY --semester"
           " GANJIL|GENAP] --output FOLDER\n"
           "       rostela-db export DB --format html --output FOLDER [--year YYYY --semester GANJIL|GENAP]\n"
           "       rostela-db export DB --view semester --semester-mk N|all [--year YYYY --semester GANJIL|GENAP]"
           " [--format csv|xlsx|pdf|ics] [--output FILE|FOLDER]\n"
           "       rostela-db repair DB [--year YYYY --semester GANJIL|GENAP] [--time-limit SECONDS] [--dry-run]\n"
           "       rostela-db changes DB --since VERSION [--year YYYY --semester GANJIL|GENAP] [--format tsv|pdf]"
           " [--output FILE]\n"
           "       rostela-db terms DB\n"
           "       rostela-db move DB --offer CODE --meeting N --date YYYY-MM-DD --session S\n"
           "       rostela-db pin|unpin DB --offer CODE [--meeting N]\n"
           "       rostela-db publish DB [--year YYYY --semester GANJIL|GENAP] --note TEXT\n"
           "       rostela-db versions DB [--year YYYY --semester GANJIL|GENAP]\n"
           "       rostela-db restore DB [--year YYYY --semester GANJIL|GENAP] --version N\n"
           "       rostela-db copy SOURCE TARGET\n"
           "       rostela-db import DB --kind lecturers|courses|offers|unavailable|holidays|rooms FILE [--year YYYY\n"
           "                         --semester GANJIL|GENAP] [--sheet NAME] [--map \"Field=Header,...\"]\n"
           "                         [--dry-run] [--accept-partial] [--template]\n"
           "PATH, DB, SOURCE and TARGET are a database file, or a database on a PostgreSQL server given as\n"
           "--database postgresql://user@host:port/name (the password comes from PGPASSFILE or ~/.pgpass).\n";
    return 2;
}

// Qt's own warnings (a driver freeing a statement of a lost connection, a
// runtime folder it would like) are no business of the user's: each failure is
// told once, in one line, by the command itself.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped. simplified() folds line breaks and runs of
    // spaces, so a message of several lines still prints as one. After a fatal message Qt ends the
    // program itself.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << "rostela-db: " << message.simplified() << '\n';
}

} // namespace

// Picks the kind of application object, then the command by its first word, and returns that
// command's own status. Exceptions that a command lets through are printed here as one line and
// give 1.
int main(int argc, char *argv[])
{
    // Installed before the application object exists, so messages from its construction are
    // filtered too.
    qInstallMessageHandler(quietQt);
    // The words are read from argv by hand because the class of the application object depends on
    // them, and arguments() can be asked only once that object exists.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // Pages need fonts, so a PDF export runs as a GUI application that shows nothing.
    std::unique_ptr<QCoreApplication> app;
    // Only export and changes can need a GUI application; exportNeedsGui decides from the words
    // behind the command. Every other command gets the plain core application.
    if (!raw.isEmpty() && (raw.first() == QLatin1String("export") || raw.first() == QLatin1String("changes"))
        && exportNeedsGui(raw.mid(1))) {
        // The offscreen platform needs no display, so the export also runs on a machine without
        // one. A platform already set in the environment is kept. It must be set before
        // QGuiApplication is constructed, which reads it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // arguments() starts with the program name, which mid(1) drops. Each command needs at least
    // one word after its name, so fewer than two words is a usage mistake.
    const QStringList given = app->arguments().mid(1);
    if (given.size() < 2)
        return usage();
    const QString command = given.at(0);
    // An empty path would name the current folder's files by accident.
    if (given.at(1).isEmpty())
        return usage();
    try {
        // copy names two databases, and their order tells source from target. Its words are
        // therefore passed on as given, before databaseFirst is applied for the other commands.
        if (command == QLatin1String("copy"))
            return runCopyCommand(given.mid(1));
        // The command is put back in front, so args.at(0) is the command and args.at(1) is where
        // init and sample read the database. The other commands get args.mid(1) and look for the
        // database in its first word, as runImportCommand does with args.at(0).
        const QStringList args = QStringList {command} + databaseFirst(given.mid(1));
        if (command == QLatin1String("export"))
            return runExportCommand(args.mid(1));
        if (command == QLatin1String("generate"))
            return runGenerateCommand(args.mid(1));
        if (command == QLatin1String("terms"))
            return runTermsCommand(args.mid(1));
        if (command == QLatin1String("import"))
            return runImportCommand(args.mid(1));
        if (command == QLatin1String("check"))
            return runCheckCommand(args.mid(1));
        if (command == QLatin1String("move"))
            return runMoveCommand(args.mid(1));
        // Both words share one function; the flag is true for pin and false for unpin.
        if (command == QLatin1String("pin") || command == QLatin1String("unpin"))
            return runPinCommand(args.mid(1), command == QLatin1String("pin"));
        if (command == QLatin1String("publish"))
            return runPublishCommand(args.mid(1));
        if (command == QLatin1String("versions"))
            return runVersionsCommand(args.mid(1));
        if (command == QLatin1String("restore"))
            return runRestoreCommand(args.mid(1));
        if (command == QLatin1String("repair"))
            return runRepairCommand(args.mid(1));
        if (command == QLatin1String("changes"))
            return runChangesCommand(args.mid(1));
        // Two words are the command and the database. With anything more, init matches no branch
        // and ends at the usage text.
        if (command == QLatin1String("init") && args.size() == 2) {
            createStore(storeArgument(args.at(1)));
            return 0;
        }
        // Accepts the database alone, or exactly `--photos FOLDER` behind it. Four words with
        // another option in third place fall through to the usage text.
        if (command == QLatin1String("sample")
            && (args.size() == 2 || (args.size() == 4 && args.at(2) == QLatin1String("--photos")))) {
            // Without --photos a database file data/demo.db gets its photos in the folder
            // data/fotodosen, given as an absolute path.
            const StoreLocation store = storeArgument(args.at(1));
            // Photos go beside a file; for a server, where the program runs: beside this tool.
            const QString photos = args.size() == 4 ? args.at(3)
                : store.isServer()                  ? programFolder() + QStringLiteral("/fotodosen")
                                   : QFileInfo(store.path).absolutePath() + QStringLiteral("/fotodosen");
            createSampleDatabase(store, photos);
            return 0;
        }
        // Reached by an unknown command, and by init or sample with words that do not fit.
        return usage();
    } catch (const DbError &e) {
        // Handlers are tried from top to bottom, so std::exception has to stay last: the types
        // above it have their own way of giving their text. Commands that handle their own
        // database errors, such as repair, do not get here with them.
        QTextStream(stderr) << "rostela-db: " << e.description() << '\n';
    } catch (const ImportError &e) {
        QTextStream(stderr) << "rostela-db: " << e.text() << '\n';
    } catch (const AppError &e) {
        QTextStream(stderr) << "rostela-db: " << e.description() << '\n';
    } catch (const std::exception &e) {
        QTextStream(stderr) << "rostela-db: " << e.what() << '\n';
    }
    // Only the handlers lead here, since every path through the try block returns.
    return 1;
}
