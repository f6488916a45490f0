/*
 * Puts a deadline on blocking server calls. A ServerCall registers its connection's socket with
 * the one Watcher, whose thread sleeps until the earliest deadline and shuts down a socket whose
 * time has passed, so that a blocked libpq read returns with an error. The ServerCall's destructor
 * takes the entry out again. m_mutex guards the map of calls, which the thread and the callers
 * share.
 */
#include "data/server_watch.h"

#include "data/database.h"

#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <libpq-fe.h>
#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace rostela {

namespace {

using Clock = std::chrono::steady_clock;

int &boundSetting()
{
    static int bound = 0;
    return bound;
}

class Watcher {
public:
    static Watcher &instance()
    {
        static Watcher watcher;
        return watcher;
    }

    long add(int socket, Clock::time_point deadline)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        // Ids start at 1, which leaves 0 in ServerCall for a call that is not watched.
        const long id = ++m_next;
        m_calls[id] = Call {socket, deadline, false};
        // The new deadline may be earlier than the one the thread is waiting for.
        m_wake.notify_one();
        return id;
    }

    void remove(long id)
    {
        // Once this returns the thread cannot shut the socket any more, which matters because the
        // system may give its number to another connection after a close.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.erase(id);
    }

    bool expired(long id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_calls.find(id);
        return it != m_calls.end() && it->second.expired;
    }

    ~Watcher()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Call {
        int socket;
        Clock::time_point deadline;
        bool expired;
    };

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            // With deadlines at 5 and 8 seconds and the clock at 6, the first socket is shut and
            // the wait runs until 8. An expired call stays in the map for expired() to find.
            for (auto &[id, call] : m_calls) {
                if (call.expired)
                    continue;
                if (call.deadline <= now) {
                    call.expired = true;
#ifdef Q_OS_WIN
                    ::shutdown(SOCKET(call.socket), SD_BOTH);
#else
                    ::shutdown(call.socket, SHUT_RDWR);
#endif
                } else if (call.deadline < next) {
                    next = call.deadline;
                }
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<long, Call> m_calls;
    std::thread m_thread;
    long m_next = 0;
    bool m_stop = false;
};

int socketOf(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || db.driverName() != QLatin1String("QPSQL") || !db.driver())
        return -1;
    const QVariant handle = db.driver()->handle();
    // The driver names the type after the struct behind libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return -1;
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    return conn ? PQsocket(conn) : -1;
}

} // namespace

int serverAnswerBound()
{
    return boundSetting() > 0 ? boundSetting() : kCommandTimeoutMs + 10000;
}

void setServerAnswerBound(int ms)
{
    boundSetting() = ms;
}

ServerCall::ServerCall(const QSqlDatabase &db)
{
    const int socket = socketOf(db);
    // The deadline is fixed here and not extended, so it bounds all the work done while the object
    // lives.
    if (socket >= 0)
        m_id = Watcher::instance().add(socket, Clock::now() + std::chrono::milliseconds(serverAnswerBound()));
}

ServerCall::~ServerCall()
{
    if (m_id)
        Watcher::instance().remove(m_id);
}

bool ServerCall::expired() const
{
    return m_id && Watcher::instance().expired(m_id);
}

} // namespace rostela
