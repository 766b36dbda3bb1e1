#pragma once
// A tiny HTTP stand-in for tests: listens on 127.0.0.1 at a port the system
// picks, answers each connection with a canned reply from a std::thread of
// the test process, and records the request bytes it received. Nothing
// leaves the machine.
//
//   lxtest::LoopbackServer server({"HTTP/1.0 200 OK\r\n\r\nbody"});
//   mn::HttpGet(server.Url("/page?x=1").c_str(), out);
//   server.Requests()  // {"GET /page?x=1 HTTP/1.0\nHost: 127.0.0.1:PORT\n\n"}

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lxtest {

struct CannedReply {
    std::string bytes;   // sent as they are, then the connection is closed
    bool stall = false;  // after the bytes, keep the connection open and silent
    int dripMs = 0;      // > 0: the bytes go one at a time, this many ms apart
};

class LoopbackServer {
public:
    using Handler = std::function<CannedReply(const std::string& request)>;

    // Every connection gets the same reply.
    explicit LoopbackServer(CannedReply reply)
        : LoopbackServer([reply](const std::string&) { return reply; })
    {
    }

    // The reply is chosen from the request (for example by its path).
    explicit LoopbackServer(Handler handler) : handler_(std::move(handler))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            if (listener_ >= 0)
                ::close(listener_);
            throw std::runtime_error("loopback server: cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return "http://" + Host() + path; }

    // The bytes of each request received so far, one entry per connection.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    static constexpr int PollMs = 20;
    static constexpr std::size_t MaxRequest = 65536;

    Handler handler_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;

    bool Readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, PollMs) > 0;
    }

    void Serve()
    {
        while (!stop_) {
            if (!Readable(listener_))
                continue;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            ::close(client);
        }
    }

    // A request ends at its blank line (LF LF or CR LF CR LF) or when the
    // client stops sending for a while.
    std::string ReadRequest(int fd)
    {
        std::string request;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop_ && std::chrono::steady_clock::now() < deadline && request.size() < MaxRequest) {
            if (request.find("\n\n") != std::string::npos ||
                request.find("\r\n\r\n") != std::string::npos)
                break;
            if (!Readable(fd))
                continue;
            char block[4096];
            ssize_t n = ::recv(fd, block, sizeof block, 0);
            if (n <= 0)
                break;
            request.append(block, static_cast<std::size_t>(n));
        }
        return request;
    }

    void Answer(int fd)
    {
        std::string request = ReadRequest(fd);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        CannedReply reply = handler_(request);
        std::size_t sent = 0;
        while (sent < reply.bytes.size()) {
            if (reply.dripMs > 0) {
                if (stop_)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.dripMs));
            }
            std::size_t size = reply.dripMs > 0 ? 1 : reply.bytes.size() - sent;
            ssize_t n = ::send(fd, reply.bytes.data() + sent, size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
        if (reply.stall) {
            // Silent until the client gives up (it closes) or the test ends.
            char byte;
            while (!stop_)
                if (Readable(fd) && ::recv(fd, &byte, 1, 0) <= 0)
                    return;
        }
        ::shutdown(fd, SHUT_WR);
    }
};

}  // namespace lxtest
