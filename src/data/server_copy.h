#pragma once
// Many rows into one table of a server store in one statement: COPY ... FROM STDIN
// on the connection's own session, so the rows go in the transaction at hand and get
// their row identities from the table's own default, as single INSERTs would.
// A thread of its own sends the rows, so that the caller goes on with its work
// while the server takes them in, rather than waiting for room on the connection;
// the connection is the thread's until finish() (or the destructor) returns.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct pg_conn PGconn;

namespace rostela {

class ServerCall;

class ServerCopy {
public:
    // Starts the copy into `columns` of `table` (names of the program's own schema,
    // never text from outside). Throws DbError when the server refuses it.
    ServerCopy(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    // A copy not finished is abandoned, so the connection can roll its transaction back.
    ~ServerCopy();
    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // The next value of the row at hand; a null variant is NULL.
    void add(const QVariant &value);
    void add(const QString &value);
    void add(int value);
    void endRow();
    // Sends what is left and ends the copy; throws DbError when the server refused a row.
    // `meanwhile` runs once the last rows are handed over, while they are still being
    // sent and stored; it must not use the connection. What it throws is thrown after
    // the copy ends.
    void finish(const std::function<void()> &meanwhile = {});

private:
    void field();
    void flush();
    void send();
    // Ends the sending thread once it has sent what it was given; true when every part went.
    bool stopSending();
    [[noreturn]] void fail(const char *problem);

    QSqlDatabase m_db;
    PGconn *m_conn = nullptr;
    QByteArray m_buffer;
    bool m_rowStarted = false;
    bool m_open = false;
    std::unique_ptr<ServerCall> m_call;

    std::thread m_sender;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_parts; // rows handed to the thread, in order
    bool m_last = false;            // no more parts come
    bool m_sendFailed = false;
};

} // namespace rostela
