#include "foundation/Socket.h"

#include "foundation/Mexception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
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
// With a wait scope on the thread the wait goes in the scope's turns; the
// time that the thread's own work held a turn pushes `end` back and is
// added to `held`.
bool WaitUntil(int fd, short events, Clock::time_point end, Clock::duration& held)
{
    if (!NetWaitScope::Active())
        return WaitFor(fd, events, MsUntil(end));
    for (;;) {
        const NetWaitScope::Turn turn = NetWaitScope::TakeTurn(fd, events, MsUntil(end));
        end += turn.held;
        held += turn.held;
        if (turn.ready)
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
// the lookup runs on a thread of its own while this one waits in the
// scope's turns for a byte on a pipe, as it waits for a socket (a window
// sleeping in its event loop wakes the moment the answer is there); on a
// stop the lookup is left to finish alone (it shares the state and the
// pipe) and its answer is dropped.
Resolved LookUpWaiting(const std::string& host, const std::string& service)
{
    struct Lookup {
        std::mutex mutex;
        bool done = false;
        Resolved result;
        int pipe[2] = {-1, -1};  // the lookup writes a byte into pipe[1] when done
        ~Lookup()
        {
            for (int fd : pipe)
                if (fd >= 0)
                    ::close(fd);
        }
    };
    auto lookup = std::make_shared<Lookup>();
    if (::pipe2(lookup->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return LookUp(host, service, false);  // no pipe to be had: wait here
    try {
        std::thread([lookup, host, service] {
            const Resolved result = LookUp(host, service, false);
            {
                std::lock_guard<std::mutex> lock(lookup->mutex);
                lookup->result = result;
                lookup->done = true;
            }
            const char byte = 1;
            while (::write(lookup->pipe[1], &byte, 1) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        return LookUp(host, service, false);  // no thread to be had: wait here
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(lookup->mutex);
            if (lookup->done)
                return lookup->result;
        }
        NetWaitScope::TakeTurn(lookup->pipe[0], POLLIN, NetWaitScope::SliceMs);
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

NetWaitScope::NetWaitScope(std::function<void()> pump, std::function<bool()> stop, Stops stops)
    : pump_(std::move(pump)), stop_(std::move(stop)), stops_(stops), outer_(innermostScope), lastPump_(Clock::now())
{
    innermostScope = this;
}

NetWaitScope::NetWaitScope(Wait wait, std::function<bool()> stop, Stops stops)
    : wait_(std::move(wait)), stop_(std::move(stop)), stops_(stops), outer_(innermostScope), lastPump_(Clock::now())
{
    innermostScope = this;
}

NetWaitScope::~NetWaitScope() { innermostScope = outer_; }

bool NetWaitScope::Active() { return innermostScope != nullptr; }

void NetWaitScope::ThrowIfStopped()
{
    for (NetWaitScope* scope = innermostScope; scope != nullptr; scope = scope->outer_) {
        if (scope->stop_ && scope->stop_())
            throw stopped_ex(StoppedText);
        if (scope->stops_ == Stops::OwnOnly)
            break;
    }
}

NetWaitScope::Turn NetWaitScope::TakeTurn(int fd, short events, int timeoutMs)
{
    NetWaitScope* inner = innermostScope;
    const int given = std::clamp(timeoutMs, 0, SliceMs);
    Turn turn;
    if (inner == nullptr) {
        turn.ready = WaitFor(fd, events, given);
        return turn;
    }
    ThrowIfStopped();
    if (inner->wait_) {
        turn = inner->wait_(fd, events, given);
    } else {
        // The pump runs once a slice; a pump that takes longer (a dialog
        // opened in it) holds the wait for what lies beyond that slice.
        const auto slice = std::chrono::milliseconds(SliceMs);
        if (Clock::now() - inner->lastPump_ >= slice) {
            const Clock::time_point start = Clock::now();
            inner->lastPump_ = start;
            if (inner->pump_)
                inner->pump_();
            const auto spent = Clock::now() - start;
            if (spent > slice)
                turn.held = std::chrono::floor<std::chrono::milliseconds>(spent - slice);
            ThrowIfStopped();
        }
        turn.ready = WaitFor(fd, events, std::min(given, MsUntil(inner->lastPump_ + slice)));
    }
    ThrowIfStopped();
    return turn;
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
    Clock::duration held{};
    const bool ready = WaitUntil(shared_->fd, events, start + std::chrono::milliseconds(capped ? left : timeoutMs), held);
    // The thread's own time (a dialog open meanwhile) is not the server's.
    shared_->deadline += held;
    if (ready)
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
    // What has arrived is taken before the deadline is judged: an answer
    // that came whole while the thread was busy elsewhere is not lost. The
    // deadline is judged when the socket has nothing to give (Await), so a
    // server that keeps sending is held to it at its first pause, and to
    // the receive cap.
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
