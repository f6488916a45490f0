// Moving a programme between the file and a server database, both ways.
#include "copy_command.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/server_copy.h"
#include "data/sql.h"
#include "data/store.h"
#include "store_argument.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace rostela {

namespace {

// The source has a connection name of its own because it stays open while createStore() fills the
// target.
const QString kSource = QStringLiteral("rostela-copy-source");

// Both tables must hold what was copied.
qint64 checkedCount(const QSqlDatabase &source, const QSqlDatabase &target, const QString &table, qint64 copied)
{
    // The table name is put into the text because SQL placeholders stand for values, not for
    // names. A query without a row gives -1, which can never equal a number of copied rows and so
    // fails the comparison.
    const auto count = [&](const QSqlDatabase &db) {
        QSqlQuery q = runSql(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 inSource = count(source);
    const qint64 inTarget = count(target);
    // All three numbers must agree: 120 rows in the source and 120 copied, but 119 in the target,
    // throws and ends the copy.
    if (inSource != copied || inTarget != copied)
        throw AppError(13,
            QStringLiteral("%1: %2 rows in the source, %3 copied, %4 in the target")
                .arg(table)
                .arg(inSource)
                .arg(copied)
                .arg(inTarget));
    return copied;
}

// Copies one table with its row identities, so the target keeps the source's order.
qint64 copyTable(const QSqlDatabase &source, const QSqlDatabase &target, const QString &table)
{
    // The lists are compared with their order. The values are later passed by position, so the
    // same columns in another order are refused too.
    const QStringList columns = tableColumns(source, table);
    if (tableColumns(target, table) != columns)
        throw AppError(13, QStringLiteral("The table %1 has other columns in the two databases").arg(table));
    QStringList marks;
    // The loop runs to columns.size() inclusive because rowid comes in front: three columns need
    // four marks, at positions 0 to 3. The loops over the values below count the same way.
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString list = QStringLiteral("rowid, ") + columns.join(QStringLiteral(", "));
    QSqlQuery read = runSql(source, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, table));
    qint64 copied = 0;
    if (isServerStore(target)) {
        // One statement for the whole table instead of one per row.
        ServerCopy copy(target, table, QStringList {QStringLiteral("rowid")} + columns);
        while (read.next()) {
            for (int i = 0; i <= columns.size(); ++i)
                copy.add(read.value(i));
            copy.endRow();
            ++copied;
        }
        // The copy must be finished before the sequence is set and the rows are counted, as both
        // look at the table's contents. With false as its last argument, setval() makes the given
        // number the next one handed out: after a highest rowid of 57 the next row gets 58, and an
        // empty table starts at 1. Otherwise the sequence could hand out identities that the
        // copied rows already use.
        copy.finish();
        // New rows are numbered after the copied ones.
        runSql(target,
            QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'rowid'), "
                           "COALESCE((SELECT max(rowid) FROM %1), 0) + 1, false)")
                .arg(table),
            {table.toLower()});
        return checkedCount(source, target, table, copied);
    }
    QSqlQuery write(target);
    if (!write.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, list, marks.join(QStringLiteral(", ")))))
        throwDbError(target, write.lastError());
    // The statement is prepared once and run again for each row with new values. The first failing
    // insert throws and stops the copy.
    while (read.next()) {
        for (int i = 0; i <= columns.size(); ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec())
            throwDbError(target, write.lastError());
        ++copied;
    }
    return checkedCount(source, target, table, copied);
}

int copyUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db copy: " << problem << '\n';
    err << "usage: rostela-db copy SOURCE TARGET   (each a file or --database postgresql://user@host:port/name)\n";
    return 2;
}

} // namespace

// Wrong arguments return 2, while errors from opening or copying leave as exceptions for the
// caller to report.
int runCopyCommand(const QStringList &args)
{
    const QStringList given = databaseFirst(args, true);
    if (given.size() != 2)
        return copyUsage(QStringLiteral("needs a source and a target"));
    const StoreLocation source = storeArgument(given.at(0));
    const StoreLocation target = storeArgument(given.at(1));
    if (source.text() == target.text())
        return copyUsage(QStringLiteral("the source and the target are the same database"));

    openStore(source, kSource);
    QStringList counts;
    try {
        QSqlDatabase from = QSqlDatabase::database(kSource, false);
        // The version must match exactly; an older or a newer source is refused before the target
        // is created.
        if (storeSchemaVersion(from) != kSchemaVersion)
            throw AppError(13,
                QStringLiteral("%1 holds schema version %2; this program copies version %3")
                    .arg(source.text())
                    .arg(storeSchemaVersion(from))
                    .arg(kSchemaVersion));
        // One view of the source for all tables, even while others work on it.
        if (!from.transaction())
            throwDbError(from, from.lastError());
        // By default PostgreSQL gives each statement its own view of the data, so a row added
        // between reading and counting would make checkedCount() fail. This level keeps one view
        // for the whole transaction, and it must be set before the transaction's first query.
        if (isServerStore(from))
            runStatement(from, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        createStore(
            target,
            [&](const QSqlDatabase &to) {
                // The counts are only collected here and are printed after everything has
                // succeeded, so a failed copy prints none.
                for (const QString &table : storeTables())
                    counts << QStringLiteral("%1 %2").arg(table).arg(copyTable(from, to, table));
            },
            false);
        // Nothing was written to the source, so the rollback merely ends its transaction.
        from.rollback();
    } catch (...) {
        // The handle `from` belongs to the try block, so it is gone before the connection is
        // closed on either path.
        closeDatabase(kSource);
        throw;
    }
    closeDatabase(kSource);
    QTextStream out(stdout);
    for (const QString &line : counts)
        out << line << '\n';
    return 0;
}

} // namespace rostela
