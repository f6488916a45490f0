/*
 * Streams rows into a table with COPY in text format. The caller's add() and endRow() build rows
 * in m_buffer, flush() queues them as parts, and a thread running send() puts the parts on the
 * connection in order. While that thread runs, m_parts, m_last and m_sendFailed are shared under
 * m_mutex; m_buffer is the caller's alone. finish() joins the thread before it ends the copy, and
 * the destructor does the same to abandon a copy still open.
 */
#include "data/server_copy.h"

#include "data/server_pq.h"
#include "data/server_watch.h"
#include "data/sql.h"

#include <QSqlError>

#include <libpq-fe.h>

#include <exception>

namespace rostela {

namespace {

constexpr int kFlushBytes = 1 << 16;

// Text format: a backslash, tab, line feed or carriage return inside a value is escaped.
void appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    // A literal \N in a text becomes \\N, which the server reads as text and not as NULL, and a
    // tab inside a value cannot pass for the separator that field() writes. The bytes of a
    // multi-byte UTF-8 character are all above 127, so none matches a case.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

ServerCopy::ServerCopy(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_db(db)
{
    m_conn = usableServerConnection(m_db);
    // A server that stops answering in the middle of the rows ends the copy too.
    m_call = std::make_unique<ServerCall>(m_db);
    const QByteArray sql
        = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
    PGresult *result = PQexec(m_conn, sql.constData());
    if (PQresultStatus(result) != PGRES_COPY_IN) {
        const QSqlError error = serverError(m_conn, result, "Unable to start copying rows");
        PQclear(result);
        throwDbError(m_db, error);
    }
    PQclear(result);
    m_open = true;
    m_buffer.reserve(kFlushBytes + 4096);
    try {
        m_sender = std::thread([this] { send(); });
    } catch (...) {
        // No destructor runs for a constructor that throws: the copy is ended here.
        PQputCopyEnd(m_conn, "abandoned");
        while (PGresult *left = PQgetResult(m_conn))
            PQclear(left);
        throw;
    }
}

ServerCopy::~ServerCopy()
{
    stopSending();
    if (!m_open)
        return;
    // A message here makes the server fail the COPY, so it keeps none of the rows.
    PQputCopyEnd(m_conn, "abandoned");
    while (PGresult *result = PQgetResult(m_conn))
        PQclear(result);
}

void ServerCopy::send()
{
    for (;;) {
        QByteArray part;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait ends without a part only when m_last is set, so the parts queued before
            // that are all taken first.
            m_wake.wait(lock, [this] { return !m_parts.empty() || m_last; });
            if (m_parts.empty())
                return;
            part = std::move(m_parts.front());
            m_parts.pop_front();
            if (m_sendFailed)
                continue; // the rest is dropped; finish() reports the failure
        }
        // Sent without the lock, so the caller can queue more parts while the connection is full.
        if (PQputCopyData(m_conn, part.constData(), int(part.size())) != 1 || PQflush(m_conn) != 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sendFailed = true;
        }
    }
}

bool ServerCopy::stopSending()
{
    if (!m_sender.joinable())
        return !m_sendFailed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = true;
    }
    m_wake.notify_one();
    m_sender.join();
    return !m_sendFailed;
}

void ServerCopy::field()
{
    // The tab goes before each field but the first: a, NULL and 7 make a, tab, \N, tab, 7.
    if (m_rowStarted)
        m_buffer += '\t';
    m_rowStarted = true;
}

void ServerCopy::add(const QString &value)
{
    field();
    if (value.isNull())
        m_buffer += "\\N";
    else
        appendEscaped(m_buffer, value.toUtf8());
}

void ServerCopy::add(int value)
{
    field();
    m_buffer += QByteArray::number(value);
}

void ServerCopy::add(const QVariant &value)
{
    if (value.isNull()) {
        field();
        m_buffer += "\\N";
    } else if (value.typeId() == QMetaType::QByteArray) {
        field();
        appendEscaped(m_buffer, value.toByteArray());
    } else {
        add(value.toString());
    }
}

void ServerCopy::endRow()
{
    m_buffer += '\n';
    m_rowStarted = false;
    // Checked only between rows, so a part holds whole rows and may exceed 65536 bytes by some of
    // its last row.
    if (m_buffer.size() >= kFlushBytes)
        flush();
}

void ServerCopy::flush()
{
    if (m_buffer.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_parts.push_back(std::move(m_buffer));
    }
    m_wake.notify_one();
    m_buffer = QByteArray();
    m_buffer.reserve(kFlushBytes + 4096);
}

void ServerCopy::fail(const char *problem)
{
    // The server's own reason, when it gave one, comes with the copy's result.
    PQputCopyEnd(m_conn, nullptr);
    QSqlError error = serverError(m_conn, nullptr, problem);
    while (PGresult *result = PQgetResult(m_conn)) {
        if (PQresultStatus(result) == PGRES_FATAL_ERROR)
            error = serverError(m_conn, result, problem);
        PQclear(result);
    }
    m_open = false;
    throwDbError(m_db, error);
}

void ServerCopy::finish(const std::function<void()> &meanwhile)
{
    flush();
    std::exception_ptr thrown;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            // Held back so that the copy is still ended first; a failure of the copy itself is
            // thrown in its place.
            thrown = std::current_exception();
        }
    }
    if (!stopSending())
        fail("Unable to send rows");
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail("Unable to end copying rows");
    m_open = false;
    QSqlError error;
    bool failed = false;
    // Read up to the null result even after a failure, since the connection takes no new statement
    // before that.
    while (PGresult *result = PQgetResult(m_conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !failed) {
            error = serverError(m_conn, result, "Unable to copy rows");
            failed = true;
        }
        PQclear(result);
    }
    if (failed)
        throwDbError(m_db, error);
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace rostela
