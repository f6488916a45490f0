/*
 * Bounds lock waits with a busy handler that naps and retries until a deadline passes. Each
 * connection's state sits in a map keyed by its SQLite handle. Outside an operation every wait
 * gets a fresh deadline; a BusyOperation makes all waits share one.
 */
#include "data/busy_bound.h"

#include "data/row_reader.h"

#include <QDeadlineTimer>
#include <QThread>

#include <map>
#include <sqlite3.h>

namespace rostela {

namespace {

struct BusyState {
    int timeoutMs = 0;
    QDeadlineTimer operation {QDeadlineTimer::Forever}; // set while a BusyOperation lives
    bool inOperation = false;
    QDeadlineTimer wait {QDeadlineTimer::Forever}; // the wait at hand outside an operation
};

// Map nodes keep their address when others come and go, so the handler and BusyOperation can hold
// pointers to them.
std::map<sqlite3 *, BusyState> &states()
{
    static std::map<sqlite3 *, BusyState> map;
    return map;
}

int onBusy(void *context, int count)
{
    auto *state = static_cast<BusyState *>(context);
    // A count of 0 marks the first call for a new lock wait.
    if (!state->inOperation && count == 0)
        state->wait = QDeadlineTimer(state->timeoutMs);
    const QDeadlineTimer &deadline = state->inOperation ? state->operation : state->wait;
    // Remaining time is -1 for a deadline that never expires, 0 once it has passed.
    const qint64 left = deadline.remainingTime();
    if (left == 0)
        return 0;
    // Short naps first, so that a lock held for a moment costs a moment.
    static const int naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    // Count 3 naps 10 ms, count 11 and beyond 100 ms; with 30 ms left the nap is cut to 30.
    const int nap = naps[std::min<size_t>(size_t(count), std::size(naps) - 1)];
    QThread::msleep(ulong(left < 0 ? nap : std::min<qint64>(nap, left)));
    return 1;
}

} // namespace

void installBusyBound(const QSqlDatabase &db, int timeoutMs)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return;
    BusyState &state = states()[handle];
    state = BusyState();
    state.timeoutMs = timeoutMs;
    sqlite3_busy_handler(handle, &onBusy, &state);
}

void setBusyBound(const QSqlDatabase &db, int timeoutMs)
{
    if (sqlite3 *handle = sqliteHandle(db)) {
        auto it = states().find(handle);
        // A deadline already running keeps its old length.
        if (it != states().end())
            it->second.timeoutMs = timeoutMs;
    }
}

void removeBusyBound(const QSqlDatabase &db)
{
    if (sqlite3 *handle = sqliteHandle(db)) {
        // The handler goes first, since it points into the entry erased next.
        sqlite3_busy_handler(handle, nullptr, nullptr);
        states().erase(handle);
    }
}

BusyOperation::BusyOperation(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return;
    auto it = states().find(handle);
    if (it == states().end() || it->second.inOperation)
        return; // the outer operation's deadline holds
    it->second.inOperation = true;
    it->second.operation = QDeadlineTimer(it->second.timeoutMs);
    m_state = &it->second;
    m_outer = true;
}

BusyOperation::~BusyOperation()
{
    // Only the outermost operation clears the flag; the entry must still exist here.
    if (m_outer)
        static_cast<BusyState *>(m_state)->inOperation = false;
}

} // namespace rostela
