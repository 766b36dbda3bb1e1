#include "foundation/Socket.h"

#include "foundation/Mexception.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mn {

namespace {

constexpr unsigned ReceiveBlock = 10240;

// "odpowiedź serwera jest zbyt duża" in code page 1250.
const char* const TooLargeText = "odpowied\x9F serwera jest zbyt du\xBF" "a";
const char* const DeadlineText = "przekroczony czas pobierania";

using Clock = std::chrono::steady_clock;

// The message of the resolver's error code (not an errno value).
[[noreturn]] void ThrowResolverError(int code)
{
    if (code == EAI_SYSTEM)
        ThrowSocketError(errno);
    throw mexception(gai_strerror(code));
}

// Waits until the socket is ready for `events`; false on time-out.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            ThrowSocketError(errno);
    }
}

// Appends with doubling growth, so a long body is copied a bounded number
// of times rather than once per received block.
void AppendBytes(mstring& out, const char* p, std::uint32_t n)
{
    std::uint32_t old = out.length();
    if (n == 0)
        return;
    if (old + n >= out.capacity()) {
        std::uint64_t doubled = std::min<std::uint64_t>(2ull * out.capacity(), UINT32_MAX - 1);
        out.reserve(static_cast<std::uint32_t>(std::max<std::uint64_t>(old + n, doubled)));
    }
    out.resize(old + n);
    std::memcpy(out.buffer() + old, p, n);
}

}  // namespace

void ThrowSocketError(int error)
{
    char text[200];
    // The GNU strerror_r may return a static text instead of filling ours.
    const char* message = strerror_r(error, text, sizeof text);
    throw mexception(message);
}

// One connection shared by the copies of a Socket, with the bytes received
// but not yet handed out (lines are read from it, not byte by byte).
struct Socket::Shared {
    int fd = -1;
    unsigned refs = 1;
    NetLimits limits;
    bool hitLimit = false;
    std::uint32_t received = 0;
    Clock::time_point deadline;
    char buffer[ReceiveBlock];
    unsigned begin = 0, end = 0;  // unread bytes are buffer[begin, end)
};

Socket::Socket(const NetLimits& limits) : shared_(new Shared)
{
    shared_->limits = limits;
    shared_->deadline = Clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
    shared_->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (shared_->fd < 0) {
        int error = errno;
        delete shared_;
        ThrowSocketError(error);
    }
}

Socket::Socket(const Socket& other) : shared_(other.shared_) { ++shared_->refs; }

Socket& Socket::operator=(const Socket& other)
{
    if (shared_ != other.shared_) {
        ++other.shared_->refs;
        Release();
        shared_ = other.shared_;
    }
    return *this;
}

Socket::~Socket() { Release(); }

void Socket::Release()
{
    if (--shared_->refs == 0) {
        ::close(shared_->fd);
        delete shared_;
    }
    shared_ = nullptr;
}

int Socket::Handle() const { return shared_->fd; }

const NetLimits& Socket::Limits() const { return shared_->limits; }

bool Socket::HitLimit() const { return shared_->hitLimit; }

void Socket::FailOnLimit(const char* text)
{
    shared_->hitLimit = true;
    throw mexception(text);
}

void Socket::FailOnTimeOut()
{
    char text[200];
    FailOnLimit(strerror_r(ETIMEDOUT, text, sizeof text));
}

void Socket::Await(short events, int timeoutMs)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(shared_->deadline - Clock::now()).count();
    if (left <= 0)
        FailOnLimit(DeadlineText);
    const bool capped = left < timeoutMs;
    if (WaitFor(shared_->fd, events, capped ? static_cast<int>(left) : timeoutMs))
        return;
    if (capped)
        FailOnLimit(DeadlineText);
    FailOnTimeOut();
}

void Socket::Send(const mstring& text)
{
    const char* p = text.c_str();
    std::uint32_t left = text.length();
    while (left > 0) {
        ssize_t n = ::send(shared_->fd, p, left, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            left -= static_cast<std::uint32_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Await(POLLOUT, shared_->limits.ioTimeoutMs);
        } else {
            ThrowSocketError(n < 0 ? errno : EPIPE);
        }
    }
}

bool Socket::Fill()
{
    Shared& s = *shared_;
    s.begin = s.end = 0;
    // A server that keeps sending is held to the deadline too.
    if (Clock::now() >= s.deadline)
        FailOnLimit(DeadlineText);
    for (;;) {
        ssize_t n = ::recv(s.fd, s.buffer, ReceiveBlock, 0);
        if (n > 0) {
            if (static_cast<std::uint64_t>(s.received) + n > s.limits.maxReceived)
                FailOnLimit(TooLargeText);
            s.received += static_cast<std::uint32_t>(n);
            s.end = static_cast<unsigned>(n);
            return true;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            ThrowSocketError(errno);
        Await(POLLIN, s.limits.ioTimeoutMs);
    }
}

void Socket::ReadLine(mstring& line)
{
    line.clear();
    Shared& s = *shared_;
    for (;;) {
        if (s.begin == s.end && !Fill())
            return;
        const char* from = s.buffer + s.begin;
        const void* lf = std::memchr(from, '\n', s.end - s.begin);
        unsigned take = lf ? static_cast<unsigned>(static_cast<const char*>(lf) - from) + 1 : s.end - s.begin;
        AppendBytes(line, from, take);
        s.begin += take;
        if (lf)
            return;
    }
}

mstring Socket::ReadLine()
{
    mstring line;
    ReadLine(line);
    return line;
}

void Socket::ReadAll(mstring& out)
{
    out.clear();
    Shared& s = *shared_;
    do {
        AppendBytes(out, s.buffer + s.begin, s.end - s.begin);
        s.begin = s.end;
    } while (Fill());
}

SocketClient::SocketClient(const mstring& host, unsigned short port, const NetLimits& limits)
    : Socket(limits)
{
    Connect(host, port);
}

void SocketClient::Connect(const mstring& host, unsigned short port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (code != 0)
        ThrowResolverError(code);
    sockaddr_in address;
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);

    if (::connect(Handle(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return;
    if (errno != EINPROGRESS && errno != EINTR)
        ThrowSocketError(errno);
    Await(POLLOUT, Limits().connectTimeoutMs);
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(Handle(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        ThrowSocketError(errno);
    if (error != 0)
        ThrowSocketError(error);
}

}  // namespace mn
