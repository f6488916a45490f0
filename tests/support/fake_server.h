#pragma once
// A pretend PostgreSQL server on the loopback that declines TLS and asks every
// client for its password in clear text: it records whatever a client sends.
// Loopback only, and it serves a handful of connections at most.
#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    int port() const { return m_port; }
    // Every byte received so far, of every connection.
    QByteArray received() const;
    // True when a client answered the password request (a PasswordMessage).
    bool gotPassword() const { return m_gotPassword; }

private:
    void serve();
    void serveOne(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_gotPassword {false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
