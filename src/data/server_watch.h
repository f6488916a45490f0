#pragma once
// A server that stops answering (its process stopped, its machine hung behind a
// network that still acknowledges) keeps a statement waiting forever: neither
// keep-alive probes nor the server's own statement time-out end it. While a
// ServerCall lives, a watcher shuts the connection's socket once the bound has
// passed, so that the statement fails as a lost connection does.
#include <QSqlDatabase>

namespace rostela {

// The bound in milliseconds: the command time-out and ten seconds for the answer.
int serverAnswerBound();
// Tests shorten the bound; a value of 0 or less restores it.
void setServerAnswerBound(int ms);

class ServerCall {
public:
    // Watches `db` when it is a server connection that is open; otherwise nothing.
    explicit ServerCall(const QSqlDatabase &db);
    ~ServerCall();
    ServerCall(const ServerCall &) = delete;
    ServerCall &operator=(const ServerCall &) = delete;
    // True once the watcher gave up on the statement.
    bool expired() const;

private:
    long m_id = 0;
};

} // namespace rostela
