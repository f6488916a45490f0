#include "data/sql.h"

#include "data/busy_bound.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/server_watch.h"

#include <QDir>
#include <QSet>
#include <QSqlError>
#include <QUrl>

namespace rostela {

namespace {

// Server connections closed because the server went away; they reopen on their next use.
QSet<QString> &lostConnections()
{
    static QSet<QString> names;
    return names;
}

// Connections inside inTransaction(), so that a nested call joins the open transaction.
QSet<QString> &openTransactions()
{
    static QSet<QString> names;
    return names;
}

bool isServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

} // namespace

void throwDbError(const QSqlError &error, bool server)
{
    ErrorList list {mapSqlError(error, server)};
    connErrors() = list;
    throw DbError(list);
}

namespace {

// The engine's failures that are about the file rather than the statement; the
// user must learn which file it was.
bool isAboutTheFile(const QSqlError &error)
{
    bool ok = false;
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return false;
    constexpr int Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, CantOpen = 14, NotADb = 26;
    for (int code : {Busy, Locked, ReadOnly, IoError, Corrupt, Full, CantOpen, NotADb})
        if (primary == code)
            return true;
    return false;
}

QString fileOf(const QSqlDatabase &db)
{
    const QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return name;
}

} // namespace

void throwDbError(const QSqlDatabase &db, const QSqlError &error)
{
    if (isServer(db)) {
        if (connectionLost(error)) {
            // Whatever the transaction had done is gone with the connection on the server.
            QSqlDatabase handle = db;
            if (handle.isOpen())
                handle.close();
            lostConnections().insert(db.connectionName());
        }
        throwDbError(error, true);
    }
    const QString file = fileOf(db);
    if (!isAboutTheFile(error) || file.isEmpty() || error.databaseText().contains(file))
        throwDbError(error, false);
    throwDbError(
        QSqlError(error.driverText(), error.databaseText() + QStringLiteral(": ") + QDir::toNativeSeparators(file),
            error.type(), error.nativeErrorCode()),
        false);
}

namespace {

// A statement the watcher gave up on fails as a lost connection, in one line.
[[noreturn]] void failCall(const QSqlDatabase &db, const QSqlError &error, const ServerCall &call)
{
    if (!call.expired())
        throwDbError(db, error);
    QSqlDatabase handle = db;
    if (handle.isOpen())
        handle.close();
    lostConnections().insert(db.connectionName());
    throwDbError(QSqlError(QString(),
                     QStringLiteral("The database server did not answer within %1 seconds; the command was given up")
                         .arg((serverAnswerBound() + 999) / 1000),
                     QSqlError::ConnectionError, QStringLiteral("08006")),
        true);
}

} // namespace

void throwDbError(const QSqlError &error)
{
    throwDbError(error, isServer(Conn_DB()));
}

QString serverSessionSql()
{
    // set_config, not SET: a prepared statement cannot be a SET. One statement for the
    // three, as each statement is a wait for the server's answer.
    // jit: the program's queries read a study programme's few thousand rows at most.
    // The server's cost estimate of a document's joins and sorts still passes its JIT
    // threshold, and compiling then costs more than the whole query (it doubled the
    // calendar and workbook exports).
    return QStringLiteral("SELECT set_config('statement_timeout', ?, false), "
                          "set_config('client_min_messages', 'warning', false), set_config('jit', 'off', false)");
}

QVariantList serverSessionValues()
{
    return {QString::number(kCommandTimeoutMs)};
}

void prepareServerSession(const QSqlDatabase &db)
{
    runSql(db, serverSessionSql(), serverSessionValues());
}

void ensureConnected(QSqlDatabase db)
{
    if (db.isOpen() || !lostConnections().contains(db.connectionName()))
        return;
    if (!db.open())
        throwDbError(db.lastError(), true);
    lostConnections().remove(db.connectionName());
    prepareServerSession(db);
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool forwardOnly)
{
    connErrors().clear();
    ensureConnected(db);
    if (!db.isOpen())
        throwDbError(QSqlError(QStringLiteral("Connection is not open"), QStringLiteral("Connection is not open"),
                         QSqlError::ConnectionError, QStringLiteral("21")),
            false);
    QSqlQuery query(db);
    // A server sends a forward-only result row by row, and any other statement on the
    // connection (even a finished query's clean-up) cuts it short; its results are read whole.
    query.setForwardOnly(forwardOnly && !isServer(db));
    const ServerCall call(db);
    if (!query.prepare(sql))
        failCall(db, query.lastError(), call);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        failCall(db, query.lastError(), call);
    return query;
}

void runStatement(const QSqlDatabase &db, const QString &sql)
{
    connErrors().clear();
    ensureConnected(db);
    QSqlQuery query(db);
    const ServerCall call(db);
    if (!query.exec(sql))
        failCall(db, query.lastError(), call);
}

void inTransaction(QSqlDatabase db, const std::function<void()> &work)
{
    // Within a transaction of the same connection the work is part of it: the outer
    // one commits, or rolls everything back when this throws.
    const QString name = db.connectionName();
    if (openTransactions().contains(name)) {
        work();
        return;
    }
    struct Mark {
        QString name;
        explicit Mark(const QString &n) : name(n) { openTransactions().insert(name); }
        ~Mark() { openTransactions().remove(name); }
    } mark(name);
    // Every wait for a lock in the transaction, up to its commit, shares one bound.
    BusyOperation bound(db);
    connErrors().clear();
    ensureConnected(db);
    if (isServer(db)) {
        const ServerCall call(db);
        if (!db.transaction())
            failCall(db, db.lastError(), call);
    } else {
        runStatement(db, QStringLiteral("BEGIN IMMEDIATE"));
    }
    try {
        work();
    } catch (...) {
        if (db.isOpen())
            db.rollback();
        throw;
    }
    const ServerCall call(db);
    if (!db.commit()) {
        QSqlError error = db.lastError();
        if (call.expired())
            failCall(db, error, call);
        if (db.isOpen())
            db.rollback();
        throwDbError(db, error);
    }
}

namespace {

QSet<QString> &readingConnections()
{
    static QSet<QString> names;
    return names;
}

} // namespace

ReadSnapshot::ReadSnapshot(const QSqlDatabase &db) : m_db(db)
{
    // Inside a transaction of the connection, its reads already share one state.
    const QString name = db.connectionName();
    if (readingConnections().contains(name) || openTransactions().contains(name))
        return;
    connErrors().clear();
    ensureConnected(m_db);
    if (isServer(db)) {
        // Read committed would take a new snapshot for every statement.
        const ServerCall call(db);
        if (!m_db.transaction())
            failCall(db, m_db.lastError(), call);
        runStatement(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    } else {
        runStatement(db, QStringLiteral("BEGIN"));
    }
    readingConnections().insert(name);
    m_outer = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_outer)
        return;
    readingConnections().remove(m_db.connectionName());
    // Nothing was written: ending the transaction only lets the snapshot go, and a
    // failure here (a connection lost meanwhile) is met by the next statement.
    if (m_db.isOpen()) {
        const ErrorList keep = connErrors();
        const ServerCall call(m_db);
        if (!m_db.commit() && m_db.isOpen())
            m_db.rollback();
        connErrors() = keep;
    }
}

} // namespace rostela
