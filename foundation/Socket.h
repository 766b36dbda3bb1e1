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
// connection, sending, receiving) is cut into slices of at most SliceMs.
// Between slices the innermost scope's `pump` runs (a window lets its
// events through), and the wait is given up with stopped_ex once the `stop`
// of any scope installed on the thread answers true: an outer job that was
// asked to stop cannot return while an inner wait holds the thread.
// Without a scope a wait is one blocking call. The time-outs of NetLimits
// are the same either way.
class NetWaitScope {
public:
    static constexpr int SliceMs = 50;

    NetWaitScope(std::function<void()> pump, std::function<bool()> stop);
    ~NetWaitScope();
    NetWaitScope(const NetWaitScope&) = delete;
    NetWaitScope& operator=(const NetWaitScope&) = delete;

    // Whether the calling thread has a scope installed.
    static bool Active();
    // For a waiting socket of a thread with a scope: runs the innermost
    // pump when a slice has passed since it last ran, throws stopped_ex
    // when a scope asks to stop, and answers how many milliseconds the
    // socket may wait before it calls again (1 to SliceMs).
    static int Idle();

private:
    std::function<void()> pump_;
    std::function<bool()> stop_;
    NetWaitScope* outer_;
    std::chrono::steady_clock::time_point lastPump_;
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
    // thread's NetWaitScope asks to stop.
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
