#pragma once
// A name server that is slow to answer, for tests of the waits of a name
// lookup: while a SlowNames lives, every name the sockets look up resolves
// to 127.0.0.1, but only after its delay (or when released). At its end it
// releases and waits for the lookups still running (a stopped wait leaves
// its lookup to finish alone), so that none outlives it.
//
//   lxtest::SlowNames names(300);
//   mn::HttpGet("http://slow.name.invalid:" + port + "/x", out);

#include "foundation/Socket.h"

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lxtest {

class SlowNames {
public:
    explicit SlowNames(int delayMs)
    {
        DelayMs() = delayMs;
        Released() = false;
        mn::SetNameLookup(Lookup);
    }
    ~SlowNames()
    {
        Released() = true;
        while (Running() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mn::SetNameLookup(nullptr);
    }
    SlowNames(const SlowNames&) = delete;
    SlowNames& operator=(const SlowNames&) = delete;

    // Lookups started so far and not yet answered.
    static int Waiting() { return Running(); }

private:
    static std::atomic<int>& DelayMs()
    {
        static std::atomic<int> value{0};
        return value;
    }
    static std::atomic<bool>& Released()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static std::atomic<int>& Running()
    {
        static std::atomic<int> value{0};
        return value;
    }

    static int Lookup(const char*, const char* service, const addrinfo* hints, addrinfo** found)
    {
        ++Running();
        const auto start = std::chrono::steady_clock::now();
        while (!Released() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(DelayMs()))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int code = ::getaddrinfo("127.0.0.1", service, hints, found);
        --Running();
        return code;
    }
};

}  // namespace lxtest
