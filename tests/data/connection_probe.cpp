// connection_probe PATH: opens PATH as the program opens its database and prints
// "open" or the error report's text of the failure.
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QTextStream out(stdout);
    try {
        rostela::openDatabaseFile(QString::fromLocal8Bit(argv[1]));
        out << "open";
        rostela::closeDatabase();
    } catch (const rostela::DbError &) {
        out << rostela::adoErrorsText(rostela::connErrors());
    }
    return 0;
}
