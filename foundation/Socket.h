#pragma once
// A minimal TCP client over POSIX sockets, enough for HTTP GET. Every
// operation waits at most its time-out, a connection lives at most its
// deadline and may receive at most a set number of bytes, so a silent, slow
// or endless server cannot hang or flood the program.

#include "foundation/Mexception.h"
#include "foundation/Mstring.h"

#include <chrono>
#include <cstdint>
#include <functional>

struct addrinfo;

namespace mn {

// Bounds of one connection.
struct NetLimits {
    int connectTimeoutMs = 15000;
    int ioTimeoutMs = 30000;  // longest wait for the peer while sending or receiving
    // Longest life of a connection, from its creation to its last byte: a
    // server that sends a byte now and then would never meet ioTimeoutMs.
    // A minute is generous for one page or one record.
    int totalTimeoutMs = 60000;
    std::uint32_t maxReceived = 32u << 20;  // bytes one connection may receive
};

// A network wait given up because the waiting thread asked for it (see
// NetWaitScope): the caller's own stop, not a fault of the server.
class stopped_ex : public mexception {
public:
    using mexception::mexception;
};

// Keeps a thread that waits for the network responsive. The window thread
// runs its downloads inside a command; while a scope is installed on a
// thread, every wait of that thread for the network (name lookup,
// connection, sending, receiving) goes in turns of at most SliceMs. A turn
// is either a slice of poll after the innermost scope's `pump` (a window
// lets its events through), or a turn of its `wait`, which lets the
// thread's own work run while it waits (a window sleeps in its event loop
// and handles every event as it comes). After each turn the wait is given
// up with stopped_ex once the `stop` of a scope that reaches it answers
// true: its own, and those of the scopes around it up to the first one
// that heeds only its own stops. So an outer job that was asked to stop
// cannot return while an inner wait holds the thread, and a short wait
// that must not be cut by another window's job runs to its end.
//
// A turn may last longer than it was given: a dialog opened from within it
// runs its own loop there until the user closes it. That time is the
// user's, not the server's: the time-outs and the deadline of the
// connection are pushed back by it. Without a scope a wait is one blocking
// call. The time-outs of NetLimits are the same either way.
class NetWaitScope {
public:
    static constexpr int SliceMs = 50;

    // One turn of a wait: whether the socket became ready, and how long the
    // thread's own work kept the turn beyond the time it was given.
    struct Turn {
        bool ready = false;
        std::chrono::milliseconds held{0};
    };
    // Waits at most timeoutMs for fd to be ready for `events` (poll's bits),
    // the thread's own work running meanwhile.
    using Wait = std::function<Turn(int fd, short events, int timeoutMs)>;

    // Whose stops reach the waits of a scope.
    enum class Stops {
        Every,    // its own and those of the scopes around it
        OwnOnly,  // its own only
    };

    NetWaitScope(std::function<void()> pump, std::function<bool()> stop, Stops stops = Stops::Every);
    NetWaitScope(Wait wait, std::function<bool()> stop, Stops stops = Stops::Every);
    ~NetWaitScope();
    NetWaitScope(const NetWaitScope&) = delete;
    NetWaitScope& operator=(const NetWaitScope&) = delete;

    // Whether the calling thread has a scope installed.
    static bool Active();
    // For a thread with a scope: one turn of the innermost scope, at most
    // timeoutMs (and a slice) long unless the thread's own work holds it;
    // throws stopped_ex when a scope that reaches the wait asks to stop.
    static Turn TakeTurn(int fd, short events, int timeoutMs);

private:
    std::function<void()> pump_;
    Wait wait_;
    std::function<bool()> stop_;
    Stops stops_;
    NetWaitScope* outer_;
    std::chrono::steady_clock::time_point lastPump_;

    // Throws stopped_ex when a scope that reaches the innermost one's waits
    // asks to stop.
    static void ThrowIfStopped();
};

// The name lookup of the sockets, with getaddrinfo's form; null (the
// default) is the system's. Tests put a slow one in its place.
using NameLookup = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** found);
void SetNameLookup(NameLookup lookup);

// Throws mn::mexception with the system's text for the error number.
[[noreturn]] void ThrowSocketError(int error);

// A TCP stream socket of the IPv4 family. Copies share one connection; the
// last copy closes it.
class Socket {
public:
    explicit Socket(const NetLimits& limits = NetLimits());
    Socket(const Socket& other);
    Socket& operator=(const Socket& other);
    virtual ~Socket();

    // Sends every byte, waiting as needed; a closed peer is an error, never
    // a signal to the process.
    void Send(const mstring& text);
    // Empties `line`, then appends bytes up to and including a line feed,
    // or until the peer closes (then `line` holds what arrived, maybe nothing).
    void ReadLine(mstring& line);
    mstring ReadLine();
    // Empties `out`, then appends everything until the peer closes.
    void ReadAll(mstring& out);

    // Whether a failure came from a bound of NetLimits (a time-out, the
    // deadline or the receive cap) rather than from the system.
    bool HitLimit() const;

protected:
    int Handle() const;
    const NetLimits& Limits() const;
    [[noreturn]] void FailOnLimit(const char* text);
    [[noreturn]] void FailOnTimeOut();
    // Waits until the socket is ready for `events`, at most timeoutMs and
    // never past the deadline; throws on either, and stopped_ex when the
    // thread's NetWaitScope asks to stop. Time that the thread's own work
    // held the wait is added to both.
    void Await(short events, int timeoutMs);

private:
    struct Shared;
    Shared* shared_;

    void Release();
    // Receives what is available into the buffer; false when the peer closed.
    bool Fill();
};

// A socket connected to host:port when constructed. Resolution, connection
// and time-out failures throw mn::mexception with the system's text.
class SocketClient : public Socket {
public:
    SocketClient(const mstring& host, unsigned short port, const NetLimits& limits = NetLimits());
    ~SocketClient() override = default;

private:
    void Connect(const mstring& host, unsigned short port);
};

}  // namespace mn
