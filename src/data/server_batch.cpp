/*
 * Sends statements over the connection in libpq's pipeline mode and hands back their answers in
 * the order sent. The constructor switches the mode on, add() sends, next() passes the earliest
 * outstanding answer to a RowReader, and end() drains what was not read and switches the mode off.
 * m_pending counts the statements sent but not yet answered. A failure in add() or next() ends the
 * batch, so nothing more can be read after it.
 */
#include "data/server_batch.h"

#include "data/db_error.h"
#include "data/server_pq.h"
#include "data/server_watch.h"
#include "data/sql.h"

#include <libpq-fe.h>

#include <vector>

namespace rostela {

namespace {

constexpr Oid kBool = 16, kInt8 = 20, kInt4 = 23;

// libpq numbers its parameters; a ? inside a quoted literal or name is text.
QByteArray numberedPlaceholders(const QString &sql)
{
    // For example, a = ? AND b = '?' AND c = ? becomes a = $1 AND b = '?' AND c = $2. A doubled
    // quote inside a literal closes and reopens it, so the text after it still counts as quoted.
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int number = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

} // namespace

ServerBatch::ServerBatch(const QSqlDatabase &db) : m_db(db)
{
    connErrors().clear();
    m_conn = usableServerConnection(m_db);
    // A server that stops answering in the middle of the batch ends it too.
    m_call = std::make_unique<ServerCall>(m_db);
    if (PQenterPipelineMode(m_conn) != 1)
        throwDbError(m_db, serverError(m_conn, nullptr, "Unable to send statements"));
    m_open = true;
}

ServerBatch::~ServerBatch()
{
    end();
}

void ServerBatch::add(const Statement &statement)
{
    const QByteArray sql = numberedPlaceholders(statement.sql);
    // The pointers in values lead into the byte arrays of texts, so texts must live until the send
    // call has copied them.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<Oid> types;
    texts.reserve(statement.values.size());
    for (const QVariant &v : statement.values) {
        // Numbers go as numbers, as the driver writes them; text is left to the
        // server to type from where it stands, as a quoted literal would be.
        Oid type = 0;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
            type = kInt4;
            break;
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            type = kInt8;
            break;
        case QMetaType::Bool:
            type = kBool;
            break;
        default:
            break;
        }
        types.push_back(type);
        if (v.isNull()) {
            texts.emplace_back();
            values.push_back(nullptr);
        } else {
            texts.push_back(type == kBool ? QByteArray(v.toBool() ? "true" : "false") : v.toString().toUtf8());
            values.push_back(texts.back().constData());
        }
    }
    // Null lengths and formats mean that the values go as text, and the final 0 asks for text
    // answers. The flush request makes the server send out this answer without waiting for a sync.
    if (PQsendQueryParams(m_conn, sql.constData(), int(values.size()), types.data(), values.data(), nullptr, nullptr, 0)
            != 1
        || PQsendFlushRequest(m_conn) != 1 || PQflush(m_conn) != 0) {
        // The message is read before end(), whose own libpq calls can replace it.
        const QSqlError error = serverError(m_conn, nullptr, "Unable to send statements");
        end();
        throwDbError(m_db, error);
    }
    ++m_pending;
}

RowReader ServerBatch::next()
{
    if (!m_open || m_pending == 0)
        throwDbError(m_db,
            QSqlError(QStringLiteral("No statement waits for its answer"), QString(), QSqlError::StatementError));
    PGresult *result = PQgetResult(m_conn);
    // Each statement's answer ends with a null result.
    while (PGresult *more = PQgetResult(m_conn))
        PQclear(more);
    --m_pending;
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return RowReader(m_db, result);
    const QSqlError error = serverError(m_conn, result, "Unable to execute statement");
    if (result)
        PQclear(result);
    // Statements sent after the refused one still have answers queued, which end() reads and
    // drops.
    end();
    throwDbError(m_db, error);
}

void ServerBatch::finish()
{
    end();
}

void ServerBatch::end()
{
    if (!m_open)
        return;
    // Cleared first, so a second call, such as the destructor's after finish(), does nothing.
    m_open = false;
    if (PQstatus(m_conn) == CONNECTION_OK && PQpipelineSync(m_conn) == 1) {
        // With two answers unread the queue holds result, null, result, null, sync: each round
        // reads up to one null, and the sync is left for the loop below.
        for (; m_pending > 0; --m_pending) {
            bool any = false;
            while (PGresult *result = PQgetResult(m_conn)) {
                PQclear(result);
                any = true;
            }
            if (!any && PQstatus(m_conn) != CONNECTION_OK)
                break;
        }
        // The sync's own answer; a connection that broke meanwhile gives none.
        for (int tries = 0; tries < 3; ++tries) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                if (PQstatus(m_conn) != CONNECTION_OK)
                    break;
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            PQclear(result);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
    }
    PQexitPipelineMode(m_conn);
    m_pending = 0;
    // Released last, so the watcher's deadline covers the draining too.
    m_call.reset();
}

} // namespace rostela
