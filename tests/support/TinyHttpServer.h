/*
 * Answers HTTP requests on a loopback port from a background thread, so that fetching code can be
 * tested against known replies. The constructor opens the socket and starts the thread, which
 * takes one connection at a time: it reads the headers, looks the target up, sends the reply and
 * closes. Blocking waits for input are cut into 20 ms polls, so the loops notice the stop flag or
 * the deadline soon. The test's thread reads the connection count through an atomic and the seen
 * targets under a mutex, while routes and port are fixed before the thread starts.
 */
#pragma once
// A very small HTTP/1.1 server for tests that fetch URLs. It listens on 127.0.0.1 only, on a port
// the system picks, serves fixed replies by request target from one thread, and stops by itself
// after its lifetime, so a test that goes wrong cannot leave it running.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

class TinyHttpServer {
public:
    // Serve writes Content-Length and Connection itself, so `headers` is for additional ones, each
    // without its line ending.
    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::string body;
        std::vector<std::string> headers;  // "Name: value"
        bool hang = false;                 // read the request, then never answer
    };

    explicit TinyHttpServer(std::map<std::string, Reply> routes,
                            std::chrono::milliseconds lifetime = std::chrono::seconds(20))
        : m_Routes(std::move(routes)), m_Deadline(std::chrono::steady_clock::now() + lifetime) {
        m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_Listen < 0) return;
        int one = 1;
        ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose; getsockname below then writes the chosen port back into
        // addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_Listen, 16) != 0 ||
            ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(m_Listen);
            // Keeps the destructor from closing the descriptor a second time. The port stays 0, so
            // ok() tells the test that the server did not start.
            m_Listen = -1;
            return;
        }
        m_Port = ntohs(addr.sin_port);
        // Started last, when the port is known and every member is initialised, since the thread
        // uses them at once.
        m_Thread = std::thread([this] { Loop(); });
    }

    ~TinyHttpServer() {
        // The order matters: the thread still polls the listening socket until it is joined, so
        // the socket is closed only after that.
        m_Stop = true;
        if (m_Thread.joinable()) m_Thread.join();
        if (m_Listen >= 0) ::close(m_Listen);
    }

    TinyHttpServer(const TinyHttpServer&) = delete;
    TinyHttpServer& operator=(const TinyHttpServer&) = delete;

    bool ok() const { return m_Port != 0; }
    int port() const { return m_Port; }
    std::string Url(std::string_view target) const {
        return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(target);
    }
    int connections() const { return m_Connections; }
    // Returns a copy, so the caller can go through it while the thread adds more.
    std::vector<std::string> targets() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Targets;
    }

private:
    bool Running() const { return !m_Stop && std::chrono::steady_clock::now() < m_Deadline; }

    void Loop() {
        while (Running()) {
            pollfd p{m_Listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Counted before anything is read, so a client that connects and sends no full request
            // raises this count but adds no target.
            ++m_Connections;
            Serve(fd);
            ::close(fd);
        }
    }

    // Reads until the blank line that ends the headers (or the peer goes away).
    bool ReadRequest(int fd, std::string* request) {
        char buf[4096];
        // The size limit ends the reading of headers that never finish. A request body is not
        // waited for.
        while (Running() && request->find("\r\n\r\n") == std::string::npos && request->size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            request->append(buf, static_cast<size_t>(n));
        }
        return request->find("\r\n\r\n") != std::string::npos;
    }

    void Serve(int fd) {
        std::string request;
        if (!ReadRequest(fd, &request)) return;
        const auto sp1 = request.find(' ');
        const auto sp2 = request.find(' ', sp1 + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 on give "/a".
        // A query string stays part of the target and must be in the route's key.
        const std::string target = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // Recorded before the reply is sent, so a test that has its answer also finds the
            // target listed.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Targets.push_back(target);
        }
        Reply reply;
        if (auto it = m_Routes.find(target); it != m_Routes.end()) {
            reply = it->second;
        } else {
            reply.status = 404;
            reply.reason = "Not Found";
            reply.body = "not here";
        }
        if (reply.hang) {
            char buf[256];
            // Input is read and dropped until the peer closes or the server stops. As there is one
            // thread, no other connection is served meanwhile.
            while (Running()) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;  // peer gave up
            }
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& h : reply.headers) out += h + "\r\n";
        out += "\r\n";
        out += reply.body;
        size_t sent = 0;
        while (sent < out.size() && Running()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE that would end the test process.
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
    }

    std::map<std::string, Reply> m_Routes;
    std::chrono::steady_clock::time_point m_Deadline;
    int m_Listen = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Connections{0};
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Targets;
};

// A port on 127.0.0.1 that nothing listens on: bound by us, then closed again.
inline int ClosedLoopbackPort() {
    // The socket is bound but never listens. A result of 0 means that no port could be had.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace testing_support
