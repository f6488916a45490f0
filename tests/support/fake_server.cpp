/*
 * A background thread takes loopback connections one at a time and leads each through the opening
 * of the PostgreSQL protocol: encryption is declined, a password is requested, and the password is
 * answered with an error. The constructor listens before it starts the thread, so the port is
 * known as soon as the object exists. The received bytes are shared with the test's thread under a
 * mutex, the two flags as atomics.
 */
#include "fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// After this many connections serve() returns, while the listener stays open until the destructor;
// a later client may connect but gets no answer.
constexpr int kMaxConnections = 8;
// Each wait is this short so that m_stop is noticed soon and the destructor's join does not hang.
constexpr int kWaitMs = 200;
constexpr int kIdleRounds = 50; // 10 s without a byte ends a connection

quint32 be32(const char *p)
{
    // The step through quint8 matters where char is signed: a byte such as 0xFF would otherwise be
    // sign-extended over the higher bytes.
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8)
        | quint32(quint8(p[3]));
}

void put32(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

} // namespace

FakeServer::FakeServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() below reads back which one it was.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
        || ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        qFatal("the fake server cannot listen on the loopback");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

FakeServer::~FakeServer()
{
    m_stop = true;
    // The descriptor is closed only after the join, so the thread never polls a closed listener.
    m_thread.join();
    ::close(m_listener);
}

QByteArray FakeServer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void FakeServer::serve()
{
    for (int served = 0; served < kMaxConnections && !m_stop;) {
        pollfd wait {m_listener, POLLIN, 0};
        if (::poll(&wait, 1, kWaitMs) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++served;
        serveOne(client);
        ::close(client);
    }
}

void FakeServer::serveOne(int client)
{
    // TCP may split or join messages, so bytes gather here and only complete messages are taken
    // off the front.
    QByteArray buffer;
    bool started = false;
    for (int idle = 0; idle < kIdleRounds && !m_stop;) {
        pollfd wait {client, POLLIN, 0};
        if (::poll(&wait, 1, kWaitMs) <= 0) {
            ++idle;
            continue;
        }
        char chunk[4096];
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        idle = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(chunk, int(n));
        }
        buffer.append(chunk, int(n));
        for (;;) {
            if (!started) {
                // Untyped packets: a length, then a code (SSL or GSS request, or the startup message).
                if (buffer.size() < 8 || int(be32(buffer.constData())) > buffer.size())
                    break;
                const int length = int(be32(buffer.constData()));
                const quint32 code = be32(buffer.constData() + 4);
                buffer.remove(0, length);
                if (code == 80877103 || code == 80877104) {
                    ::send(client, "N", 1, MSG_NOSIGNAL);
                    // After the "N" a client may go on in clear text on the same connection, so
                    // its next packet is read as untyped again.
                    continue;
                }
                started = true;
                QByteArray ask("R");
                // The length counts its own four bytes and the four of the method, but not the
                // "R".
                put32(ask, 8);
                put32(ask, 3); // AuthenticationCleartextPassword
                ::send(client, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL);
                continue;
            }
            // A typed message is one type byte and a length that counts itself but not the type:
            // length 4 means an empty body and five bytes in all.
            if (buffer.size() < 5 || int(be32(buffer.constData() + 1)) + 1 > buffer.size())
                break;
            if (buffer.at(0) == 'p') {
                m_gotPassword = true;
                QByteArray refuse("E");
                const QByteArray fields = QByteArray("SFATAL") + '\0' + "C28P01" + '\0'
                    + "Mpassword authentication failed" + '\0' + '\0';
                // The fields take 47 bytes here, each ended by a zero and the list by one more, so
                // the length sent is 51.
                put32(refuse, quint32(fields.size() + 4));
                refuse += fields;
                ::send(client, refuse.constData(), size_t(refuse.size()), MSG_NOSIGNAL);
                return;
            }
            buffer.remove(0, int(be32(buffer.constData() + 1)) + 1);
        }
    }
}
