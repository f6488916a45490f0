// rostela-db: creates database files and works on them without the windows.
#include "data/database.h"
#include "data/db_error.h"
#include "check_command.h"
#include "export_view.h"
#include "generate_command.h"
#include "sample_data.h"
#include "terms_command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace rostela;

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage: rostela-db init PATH\n"
           "       rostela-db sample PATH\n"
           "       rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD\n"
           "                          [--method part|fit] [--time-limit SECONDS]\n"
           "       rostela-db check DB [--year YYYY --semester GANJIL|GENAP]\n"
           "       rostela-db export DB --view course|lecturer [--year YYYY --semester GANJIL|GENAP]"
           " [--format csv|xlsx|pdf] [--output FILE]\n"
           "       rostela-db export DB --view teaching --format pdf|ics --output FILE|FOLDER\n"
           "       rostela-db terms DB\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // Pages need fonts, so a PDF export runs as a GUI application that shows nothing.
    std::unique_ptr<QCoreApplication> app;
    if (!raw.isEmpty() && raw.first() == QLatin1String("export") && exportNeedsGui(raw.mid(1))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QStringList args = app->arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    // An empty path would name the current folder's files by accident.
    if (args.at(1).isEmpty())
        return usage();
    try {
        if (command == QLatin1String("export")) return runExportCommand(args.mid(1));
        if (command == QLatin1String("generate")) return runGenerateCommand(args.mid(1));
        if (command == QLatin1String("terms")) return runTermsCommand(args.mid(1));
        if (command == QLatin1String("check")) return runCheckCommand(args.mid(1));
        if (command == QLatin1String("init") && args.size() == 2) {
            createDatabaseFile(args.at(1));
            return 0;
        }
        if (command == QLatin1String("sample") && args.size() == 2) {
            createSampleDatabase(args.at(1));
            return 0;
        }
        return usage();
    } catch (const DbError &e) {
        QTextStream(stderr) << "rostela-db: " << e.description() << '\n';
    } catch (const AppError &e) {
        QTextStream(stderr) << "rostela-db: " << e.description() << '\n';
    } catch (const std::exception &e) {
        QTextStream(stderr) << "rostela-db: " << e.what() << '\n';
    }
    return 1;
}
