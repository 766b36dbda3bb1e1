#include "foundation/Socket.h"

#include "foundation/Mexception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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
const char* const StoppedText = "pobieranie przerwane";

using Clock = std::chrono::steady_clock;

// The innermost wait scope of each thread.
thread_local NetWaitScope* innermostScope = nullptr;

std::atomic<NameLookup> nameLookup{nullptr};

// Whole milliseconds from now to `end`, rounded up; 0 once it has passed.
int MsUntil(Clock::time_point end)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT32_MAX));
}

// The message of the resolver's error code (not an errno value).
[[noreturn]] void ThrowResolverError(int code, int error)
{
    if (code == EAI_SYSTEM)
        ThrowSocketError(error);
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

// Waits until the socket is ready for `events` or `end` has passed (false).
// With a wait scope on the thread the wait goes in slices, the scope's
// turn between them; readiness is checked once more after a late turn.
bool WaitUntil(int fd, short events, Clock::time_point end)
{
    for (;;) {
        int slice = MsUntil(end);
        if (NetWaitScope::Active())
            slice = std::min(slice, NetWaitScope::Idle());
        if (WaitFor(fd, events, slice))
            return true;
        if (Clock::now() >= end)
            return false;
    }
}

// The first IPv4 address of host, or the resolver's error code (errno in
// `error` for EAI_SYSTEM).
struct Resolved {
    int code = 0;
    int error = 0;
    sockaddr_in address{};
};

Resolved LookUp(const std::string& host, const std::string& service, bool digitsOnly)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = digitsOnly ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    const NameLookup lookup = digitsOnly ? nullptr : nameLookup.load();
    Resolved result;
    result.code = lookup != nullptr ? lookup(host.c_str(), service.c_str(), &hints, &found)
                                    : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    result.error = errno;
    if (result.code == 0) {
        std::memcpy(&result.address, found->ai_addr, sizeof result.address);
        ::freeaddrinfo(found);
    }
    return result;
}

// A name lookup may wait for a name server for many seconds, and the C
// library cannot be told to give it up. So with a wait scope on the thread
// the lookup runs on a thread of its own while this one waits in slices;
// on a stop the lookup is left to finish alone (it owns its state) and its
// answer is dropped.
Resolved LookUpWaiting(const std::string& host, const std::string& service)
{
    struct Lookup {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        Resolved result;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, service] {
            Resolved result = LookUp(host, service, false);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->result = result;
            lookup->done = true;
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return LookUp(host, service, false);  // no thread to be had: wait here
    }
    for (;;) {
        const int slice = NetWaitScope::Idle();
        std::unique_lock<std::mutex> lock(lookup->mutex);
        if (lookup->finished.wait_for(lock, std::chrono::milliseconds(slice), [&] { return lookup->done; }))
            return lookup->result;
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

NetWaitScope::NetWaitScope(std::function<void()> pump, std::function<bool()> stop)
    : pump_(std::move(pump)), stop_(std::move(stop)), outer_(innermostScope), lastPump_(Clock::now())
{
    innermostScope = this;
}

NetWaitScope::~NetWaitScope() { innermostScope = outer_; }

bool NetWaitScope::Active() { return innermostScope != nullptr; }

int NetWaitScope::Idle()
{
    NetWaitScope* inner = innermostScope;
    if (inner == nullptr)
        return SliceMs;
    const auto slice = std::chrono::milliseconds(SliceMs);
    if (Clock::now() - inner->lastPump_ >= slice) {
        inner->lastPump_ = Clock::now();
        if (inner->pump_)
            inner->pump_();
    }
    for (NetWaitScope* scope = innermostScope; scope != nullptr; scope = scope->outer_)
        if (scope->stop_ && scope->stop_())
            throw stopped_ex(StoppedText);
    return std::max(1, MsUntil(inner->lastPump_ + slice));
}

void SetNameLookup(NameLookup lookup) { nameLookup.store(lookup); }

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
    const Clock::time_point start = Clock::now();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(shared_->deadline - start).count();
    if (left <= 0)
        FailOnLimit(DeadlineText);
    const bool capped = left < timeoutMs;
    if (WaitUntil(shared_->fd, events, start + std::chrono::milliseconds(capped ? left : timeoutMs)))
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
    // An address written in digits needs no lookup; a name may wait for a
    // name server.
    const std::string name = host.c_str();
    const std::string service = std::to_string(port);
    Resolved found = LookUp(name, service, true);
    if (found.code == EAI_NONAME)
        found = NetWaitScope::Active() ? LookUpWaiting(name, service) : LookUp(name, service, false);
    if (found.code != 0)
        ThrowResolverError(found.code, found.error);
    sockaddr_in address = found.address;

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
