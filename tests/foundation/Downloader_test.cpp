#include "foundation/Downloader.h"

#include "foundation/LoopbackServer.h"
#include "foundation/SlowNames.h"
#include "foundation/Mexception.h"
#include "foundation/Socket.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using lxtest::CannedReply;
using lxtest::LoopbackServer;
using lxtest::SlowNames;

const std::string CommFailed = "Komunikacja z serwerem nie powiod\xB3" "a si\xEA: ";

struct Outcome {
    std::string body;
    std::string error;       // empty when the download succeeded; the page named at its end cut off
    bool namesPage = false;  // the error ended with " (" + url + ")"
    bool stopped = false;    // given up at the thread's own request
};

Outcome Get(const std::string& url, const mn::NetLimits& limits = mn::NetLimits())
{
    Outcome result;
    mn::mstring out("left over");
    try {
        mn::HttpGet(mn::mstring(url.data(), static_cast<uint32_t>(url.size())), out, limits);
    } catch (const mn::stopped_ex& e) {
        result.error = e.msg().c_str();
        result.stopped = true;
    } catch (const mn::mexception& e) {
        result.error = e.msg().c_str();
    }
    const std::string page = " (" + url + ")";
    const size_t size = result.error.size();
    if (size > page.size() && result.error.compare(size - page.size(), page.size(), page) == 0) {
        result.error.resize(size - page.size());
        result.namesPage = true;
    }
    result.body.assign(out.c_str(), out.length());
    if (!result.error.empty()) {
        EXPECT_TRUE(result.body.empty()) << "a failed download keeps no body";
    }
    return result;
}

Outcome GetFrom(const CannedReply& reply, const mn::NetLimits& limits = mn::NetLimits())
{
    LoopbackServer server(reply);
    return Get(server.Url("/x"), limits);
}

Outcome GetFrom(const std::string& reply, const mn::NetLimits& limits = mn::NetLimits())
{
    return GetFrom(CannedReply{reply}, limits);
}

mn::NetLimits Quick()
{
    mn::NetLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.ioTimeoutMs = 200;
    return limits;
}

// Every byte value, NUL and code page 1250 letters included.
std::string BinaryBody(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return body;
}

TEST(HttpGetTest, SendsTheExactRequest)
{
    LoopbackServer server(CannedReply{"HTTP/1.0 200 OK\r\n\r\nok"});
    EXPECT_EQ(Get(server.Url("/p?x=1")).body, "ok");
    EXPECT_EQ(Get(server.Host() + "/list.php?login=a&b=%20").body, "ok");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /p?x=1 HTTP/1.0\nHost: " + server.Host() + "\n\n");
    EXPECT_EQ(requests[1], "GET /list.php?login=a&b=%20 HTTP/1.0\nHost: " + server.Host() + "\n\n");
}

TEST(HttpGetTest, ReturnsALongBodyWhole)
{
    std::string body = BinaryBody(25000);
    Outcome plain = GetFrom("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body);
    EXPECT_EQ(plain.error, "");
    EXPECT_TRUE(plain.body == body);
    Outcome counted = GetFrom("HTTP/1.1 200 OK\r\nContent-Length: 25000\r\n\r\n" + body);
    EXPECT_EQ(counted.error, "");
    EXPECT_TRUE(counted.body == body);
}

TEST(HttpGetTest, AnswersTable)
{
    struct Case {
        const char* name;
        std::string reply;
        std::string body;
        std::string error;
    } cases[] = {
        {"empty body", "HTTP/1.0 200 OK\r\n\r\n", "", ""},
        {"empty counted body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", "", ""},
        {"any protocol word", "XYZ 200 Whatever\r\nA: b\r\n\r\nbody", "body", ""},
        {"longer than counted", "HTTP/1.0 200 OK\r\ncontent-length:  2\r\n\r\nbody", "body", ""},
        {"odd length header ignored", "HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n\r\nbody", "body", ""},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\nmissing", "", "responce code not OK"},
        {"no status number", "HTTP/1.0 OK\r\n\r\n", "", "responce code not OK"},
        {"empty answer", "", "", "responce code not OK"},
        {"headers ended by LF only", "HTTP/1.0 200 OK\nContent-Type: text/html\n\nbody", "",
         "cannot find contents in server response"},
        {"closed inside the headers", "HTTP/1.0 200 OK\r\nContent-Ty", "",
         "cannot find contents in server response"},
        {"closed inside the body", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n12345", "",
         CommFailed + "niepe\xB3na odpowied\x9F serwera"},
    };
    for (const Case& c : cases) {
        Outcome got = GetFrom(c.reply);
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_EQ(got.body, c.body) << c.name;
    }
}

TEST(HttpGetTest, ASilentServerTimesOut)
{
    std::string timedOut = CommFailed + std::strerror(ETIMEDOUT);
    struct Case {
        const char* name;
        std::string before;
    } cases[] = {
        {"before the status", ""},
        {"inside the headers", "HTTP/1.0 200 OK\r\n"},
        {"inside the body", "HTTP/1.0 200 OK\r\n\r\npart"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(CannedReply{c.before, true});
        EXPECT_EQ(Get(server.Url("/slow"), Quick()).error, timedOut) << c.name;
    }
}

// A server that sends a byte now and then never meets the time-out of one
// read; the deadline of the whole download ends it wherever it stands.
TEST(HttpGetTest, ASlowServerMeetsTheDeadline)
{
    const std::string deadline = CommFailed + "przekroczony czas pobierania";
    const std::string body(100000, 'x');
    const mn::mstring block(std::string(64u << 20, 'z').c_str());
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"in the status line", "HTTP/1.0 200 OK" + body},
        {"in the headers", "HTTP/1.0 200 OK\r\nX: " + body},
        {"in the body", "HTTP/1.0 200 OK\r\n\r\n" + body},
    };
    for (const Case& c : cases) {
        LoopbackServer server(CannedReply{c.reply, false, 5});
        mn::NetLimits limits = Quick();
        limits.ioTimeoutMs = 10000;
        limits.totalTimeoutMs = 300;
        EXPECT_EQ(Get(server.Url("/drip"), limits).error, deadline) << c.name;
    }
    // A silent server: whichever of the two limits comes first.
    LoopbackServer silent(CannedReply{"HTTP/1.0 200 OK\r\n", true});
    mn::NetLimits limits = Quick();
    limits.ioTimeoutMs = 10000;
    limits.totalTimeoutMs = 200;
    EXPECT_EQ(Get(silent.Url("/x"), limits).error, deadline);
    EXPECT_EQ(mn::NetLimits().totalTimeoutMs, 60000);
}

TEST(HttpGetTest, AnAnswerOverTheCapIsRefused)
{
    mn::NetLimits limits = Quick();
    limits.maxReceived = 10000;
    std::string tooLarge = CommFailed + "odpowied\x9F serwera jest zbyt du\xBF" "a";
    EXPECT_EQ(GetFrom("HTTP/1.0 200 OK\r\n\r\n" + BinaryBody(25000), limits).error, tooLarge);
    // Endless headers are bounded by the same cap.
    EXPECT_EQ(GetFrom("HTTP/1.0 200 OK\r\nX: " + std::string(20000, 'a'), limits).error, tooLarge);
    Outcome fits = GetFrom("HTTP/1.0 200 OK\r\n\r\n" + BinaryBody(9000), limits);
    EXPECT_EQ(fits.error, "");
    EXPECT_EQ(fits.body.size(), 9000u);
}

TEST(HttpGetTest, BadAddressesAreRefusedBeforeConnecting)
{
    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {"http://host", "file name not found in url: http://host"},
        {"http://host/", "file name not found in url: http://host/"},
        {"host", "file name not found in url: host"},
        {"http://host/a b", "invalid character in url: http://host/a b"},
        {"http://host/a\r\nX: y", "invalid character in url: http://host/a\r\nX: y"},
        {"http://host/a\nb", "invalid character in url: http://host/a\nb"},
        {"http://ho\rst/a", "invalid character in url: http://ho\rst/a"},
        {"http://host:/a", "invalid port in url: http://host:/a"},
        {"http://host:0/a", "invalid port in url: http://host:0/a"},
        {"http://host:65536/a", "invalid port in url: http://host:65536/a"},
        {"http://host:8x/a", "invalid port in url: http://host:8x/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.url, Quick()).error, c.error) << c.url;
}

TEST(HttpGetTest, ConnectionFailuresNameTheCommunication)
{
    unsigned short closedPort;
    {
        LoopbackServer gone(CannedReply{""});
        closedPort = gone.Port();
    }
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(closedPort) + "/a", Quick()).error,
              CommFailed + std::strerror(ECONNREFUSED));

    // A label over 63 characters cannot be put into a DNS query, so the
    // resolver fails on this machine without asking any server.
    std::string unresolvable = std::string(64, 'a') + ".invalid";
    std::string error = Get("http://" + unresolvable + "/a", Quick()).error;
    EXPECT_EQ(error, CommFailed + gai_strerror(EAI_NONAME));
}

// A listener that never accepts and queues no more than one connection:
// once that slot is taken, the system drops further connection attempts,
// so they hang until the client's time-out.
struct FullListener {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unsigned short port = 0;
    FullListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd, 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~FullListener() { ::close(fd); }
};

TEST(HttpGetTest, AConnectionThatIsNeverAnsweredTimesOut)
{
    FullListener listener;
    mn::SocketClient queued("127.0.0.1", listener.port, Quick());
    mn::NetLimits limits = Quick();
    limits.connectTimeoutMs = 200;
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(listener.port) + "/a", limits).error,
              CommFailed + std::strerror(ETIMEDOUT));
}

// Whatever goes wrong once the address has been read, the message keeps its
// own text first and names the page last; a fault of the address itself
// names the address in its text already.
TEST(HttpGetTest, EveryFailureNamesThePage)
{
    struct Case {
        const char* name;
        CannedReply reply;
        std::string error;
    } cases[] = {
        {"not found", CannedReply{"HTTP/1.0 404 Not Found\r\n\r\nmissing"}, "responce code not OK"},
        {"headers ended by LF only", CannedReply{"HTTP/1.0 200 OK\n\nbody"}, "cannot find contents in server response"},
        {"cut-off body", CannedReply{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n12345"},
         CommFailed + "niepe\xB3na odpowied\x9F serwera"},
        {"silent", CannedReply{"HTTP/1.0 200 OK\r\n", true}, CommFailed + std::strerror(ETIMEDOUT)},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.reply);
        const std::string url = server.Url("/stat.phtml?gid=bb&uid=ala&sk=2&page=3");
        Outcome got = Get(url, Quick());
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_TRUE(got.namesPage) << c.name;
    }
    unsigned short closedPort;
    {
        LoopbackServer gone(CannedReply{""});
        closedPort = gone.Port();
    }
    Outcome refused = Get("http://127.0.0.1:" + std::to_string(closedPort) + "/a", Quick());
    EXPECT_EQ(refused.error, CommFailed + std::strerror(ECONNREFUSED));
    EXPECT_TRUE(refused.namesPage);

    Outcome badAddress = Get("http://host/a b", Quick());
    EXPECT_EQ(badAddress.error, "invalid character in url: http://host/a b");
    EXPECT_FALSE(badAddress.namesPage);
}

TEST(HttpStatusCodeTest, SecondWord)
{
    struct Case {
        const char* line;
        int code;
    } cases[] = {{"HTTP/1.0 200 OK\r\n", 200}, {"HTTP/1.1 404 Not Found\r\n", 404},
                 {"HTTP/1.0 200", 200},         {"X 301 Moved", 301},
                 {"HTTP/1.0 abc\r\n", -1},      {"HTTP/1.0", -1},
                 {"", -1},                      {"200 OK", -1},
                 // Numbers past the int range are no status at all: they must
                 // not wrap around to 200.
                 {"HTTP/1.0 4294967496 OK", -1}, {"HTTP/1.0 -4294967096 OK", -1},
                 {"HTTP/1.0 99999999999999999999 OK", -1}, {"HTTP/1.0 +200 OK", 200},
                 {" \tHTTP/1.0\t 200 OK", 200}};
    for (const Case& c : cases)
        EXPECT_EQ(mn::HttpStatusCode(c.line), c.code) << c.line;
}

TEST(SocketTest, LinesKeepTheirEndsAndTheRestFollows)
{
    LoopbackServer server(CannedReply{"a\r\nb\n\nrest of it"});
    mn::SocketClient client("127.0.0.1", server.Port(), Quick());
    client.Send("hello\n\n");
    mn::mstring line;
    client.ReadLine(line);
    EXPECT_EQ(line, "a\r\n");
    EXPECT_EQ(client.ReadLine(), "b\n");
    EXPECT_EQ(client.ReadLine(), "\n");
    mn::mstring rest;
    client.ReadAll(rest);
    EXPECT_EQ(rest, "rest of it");
    EXPECT_EQ(client.ReadLine(), "");
    EXPECT_EQ(server.Requests().at(0), "hello\n\n");
}

TEST(SocketTest, APartialLastLineIsReturnedAtClose)
{
    LoopbackServer server(CannedReply{"no line end"});
    mn::SocketClient client("127.0.0.1", server.Port(), Quick());
    client.Send("\n\n");
    EXPECT_EQ(client.ReadLine(), "no line end");
    EXPECT_EQ(client.ReadLine(), "");
}

TEST(SocketTest, CopiesShareTheConnection)
{
    LoopbackServer server(CannedReply{"one\ntwo\n"});
    auto* original = new mn::SocketClient("127.0.0.1", server.Port(), Quick());
    original->Send("\n\n");
    mn::Socket copy(*original);
    EXPECT_EQ(original->ReadLine(), "one\n");
    delete original;
    EXPECT_EQ(copy.ReadLine(), "two\n");
    mn::Socket assigned;
    assigned = copy;
    EXPECT_EQ(assigned.ReadLine(), "");
}

// Writing to a peer that has gone must give an error, not a signal that
// would end the test process.
TEST(SocketTest, SendingToAClosedPeerThrows)
{
    LoopbackServer server(CannedReply{""});
    mn::SocketClient client("127.0.0.1", server.Port(), Quick());
    client.Send("\n\n");
    EXPECT_EQ(client.ReadLine(), "");  // the server has closed
    mn::mstring block(std::string(65536, 'z').c_str());
    EXPECT_THROW(
        for (int i = 0; i < 64; ++i) client.Send(block), mn::mexception);
}

// ---- Waits that give way: a thread with a NetWaitScope ----

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Counts the turns of the scope's pump; asks to stop once stopAfterMs have
// passed (never when negative).
struct Turns {
    explicit Turns(int stopAfterMs)
        : start(Clock::now()),
          scope([this] { ++pumps; },
                [this, stopAfterMs] { return stopAfterMs >= 0 && MsSince(start) >= stopAfterMs; })
    {
    }
    Clock::time_point start;
    int pumps = 0;
    mn::NetWaitScope scope;
};

mn::NetLimits Patient()
{
    mn::NetLimits limits;
    limits.connectTimeoutMs = 10000;
    limits.ioTimeoutMs = 10000;
    limits.totalTimeoutMs = 20000;
    return limits;
}

// Every kind of wait of a download gives way to a stop at once, long before
// its time-out, and lets the pump run meanwhile.
TEST(NetWaitTest, AStopGivesUpEveryWait)
{
    const std::string body(100000, 'x');
    const mn::mstring block(std::string(64u << 20, 'z').c_str());
    struct Case {
        const char* name;
        std::function<Outcome()> wait;
    } cases[] = {
        {"status line", [] { return GetFrom(CannedReply{"", true}, Patient()); }},
        {"headers", [] { return GetFrom(CannedReply{"HTTP/1.0 200 OK\r\n", true}, Patient()); }},
        {"body", [] { return GetFrom(CannedReply{"HTTP/1.0 200 OK\r\n\r\npart", true}, Patient()); }},
        {"body sent slowly", [&] { return GetFrom(CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + body, false, 5}, Patient()); }},
        {"connection",
         [] {
             // The listener's one slot is taken: the connection is never answered.
             FullListener listener;
             mn::SocketClient queued("127.0.0.1", listener.port, Quick());
             return Get("http://127.0.0.1:" + std::to_string(listener.port) + "/a", Patient());
         }},
        {"sending",
         [&] {
             // Nobody reads: the system's buffers fill, then the send waits.
             FullListener listener;
             mn::SocketClient client("127.0.0.1", listener.port, Patient());
             Outcome result;
             try {
                 client.Send(block);
             } catch (const mn::stopped_ex& e) {
                 result.error = e.msg().c_str();
                 result.stopped = true;
             } catch (const mn::mexception& e) {
                 result.error = e.msg().c_str();
             }
             return result;
         }},
    };
    for (const Case& c : cases) {
        Turns turns(200);
        const Outcome got = c.wait();
        // Well before any limit: the stop, not a time-out, ended it.
        EXPECT_LT(MsSince(turns.start), 5000) << c.name;
        EXPECT_TRUE(got.stopped) << c.name;
        EXPECT_EQ(got.error, "pobieranie przerwane") << c.name;
        EXPECT_GE(turns.pumps, 1) << c.name;
    }
}

// A scope that does not ask to stop changes nothing but the pump's turns:
// the time-outs and the deadline stay, a slow lookup and a slow answer come
// through whole.
TEST(NetWaitTest, WithoutAStopTheLimitsStay)
{
    const std::string timedOut = CommFailed + std::strerror(ETIMEDOUT);
    {
        Turns turns(-1);
        EXPECT_EQ(GetFrom(CannedReply{"HTTP/1.0 200 OK\r\n", true}, Quick()).error, timedOut);
        EXPECT_GE(MsSince(turns.start), Quick().ioTimeoutMs);
        EXPECT_GE(turns.pumps, 1);
    }
    {
        FullListener listener;
        mn::SocketClient queued("127.0.0.1", listener.port, Quick());
        mn::NetLimits limits = Quick();
        limits.connectTimeoutMs = 200;
        Turns turns(-1);
        EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(listener.port) + "/a", limits).error, timedOut);
        EXPECT_GE(turns.pumps, 1);
    }
    {
        // Bytes every 5 ms never let a wait run out, yet the pump gets its turns.
        mn::NetLimits limits = Quick();
        limits.totalTimeoutMs = 400;
        Turns turns(-1);
        EXPECT_EQ(GetFrom(CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + std::string(100000, 'x'), false, 5}, limits).error,
                  CommFailed + "przekroczony czas pobierania");
        EXPECT_GE(turns.pumps, 2);
    }
}

// An outer job asked to stop cannot return while an inner wait holds the
// thread: the inner wait gives way too. Only the innermost pump runs.
TEST(NetWaitTest, AnOuterStopReachesAnInnerWait)
{
    EXPECT_FALSE(mn::NetWaitScope::Active());
    LoopbackServer server(CannedReply{"HTTP/1.0 200 OK\r\n", true});
    int outerPumps = 0, innerPumps = 0;
    {
        const Clock::time_point start = Clock::now();
        mn::NetWaitScope outer([&] { ++outerPumps; }, [&] { return MsSince(start) >= 200; });
        {
            mn::NetWaitScope inner([&] { ++innerPumps; }, [] { return false; });
            EXPECT_TRUE(Get(server.Url("/x"), Patient()).stopped);
        }
        EXPECT_LT(MsSince(start), 5000);
        EXPECT_TRUE(mn::NetWaitScope::Active());
    }
    EXPECT_FALSE(mn::NetWaitScope::Active());
    EXPECT_EQ(outerPumps, 0);
    EXPECT_GE(innerPumps, 1);
}

// A scope that heeds only its own stop shields its waits from the stops of
// the scopes around it: the wait runs to its end, and the outer job's next
// wait gives way at once. Its own stop still ends it.
TEST(NetWaitTest, AWaitThatHeedsOnlyItsOwnStopRunsToItsEnd)
{
    // About half a second for the whole answer.
    LoopbackServer slow(CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 's'), false, 4});
    LoopbackServer stalled(CannedReply{"HTTP/1.0 200 OK\r\n", true});
    const Clock::time_point start = Clock::now();
    mn::NetWaitScope outer([] {}, [&] { return MsSince(start) >= 100; });
    {
        mn::NetWaitScope inner([] {}, [] { return false; }, mn::NetWaitScope::Stops::OwnOnly);
        const Outcome got = Get(slow.Url("/x"), Patient());
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.body, std::string(100, 's'));
        EXPECT_GE(MsSince(start), 200);
    }
    EXPECT_TRUE(Get(stalled.Url("/y"), Patient()).stopped);
    {
        const Clock::time_point innerStart = Clock::now();
        mn::NetWaitScope inner([] {}, [&] { return MsSince(innerStart) >= 100; }, mn::NetWaitScope::Stops::OwnOnly);
        EXPECT_TRUE(Get(stalled.Url("/z"), Patient()).stopped);
        EXPECT_LT(MsSince(innerStart), 5000);
    }
}

// The time that the thread's own work holds a turn (a dialog that the user
// keeps open there) is not the server's: an answer that came meanwhile is
// read whole although the limits have run out by the clock, and a silent
// server gets the rest of its time-out after the turn. So it goes with a
// pump and with a scope's own wait.
TEST(NetWaitTest, TimeHeldByTheThreadIsNotCountedAgainstTheServer)
{
    static constexpr int HoldMs = 700;
    mn::NetLimits limits = Quick();
    // Shorter than the hold, and long enough after the connection and the
    // request (slow on a loaded machine) for the silent server's time-out
    // to come first.
    limits.totalTimeoutMs = 600;
    const std::string timedOut = CommFailed + std::strerror(ETIMEDOUT);
    const std::string body(50000, 'b');
    struct Reply {
        const char* name;
        CannedReply reply;
        std::string error;
        std::string body;
    } replies[] = {
        {"answered meanwhile", CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + body}, "", body},
        {"silent", CannedReply{"HTTP/1.0 200 OK\r\n", true}, timedOut, ""},
    };
    // The first turn after the request is held; the others poll.
    struct Scope {
        const char* name;
        std::function<std::unique_ptr<mn::NetWaitScope>(bool& held)> make;
    } scopes[] = {
        {"pump",
         [](bool& held) {
             return std::make_unique<mn::NetWaitScope>(
                 [&held] {
                     if (!held)
                         std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
                     held = true;
                 },
                 [] { return false; });
         }},
        {"own wait",
         [](bool& held) {
             return std::make_unique<mn::NetWaitScope>(
                 [&held](int fd, short events, int timeoutMs) {
                     EXPECT_LE(timeoutMs, mn::NetWaitScope::SliceMs);
                     mn::NetWaitScope::Turn turn;
                     if (!held) {
                         std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
                         turn.held = std::chrono::milliseconds(HoldMs - timeoutMs);
                     }
                     held = true;
                     pollfd p{fd, events, 0};
                     turn.ready = ::poll(&p, 1, turn.held.count() > 0 ? 0 : timeoutMs) > 0;
                     return turn;
                 },
                 [] { return false; });
         }},
    };
    for (const Scope& scope : scopes) {
        for (const Reply& r : replies) {
            // The answer comes during the held turn, after the pump's first one.
            LoopbackServer server([&r](const std::string&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return r.reply;
            });
            bool held = false;
            const auto waits = scope.make(held);
            const Clock::time_point start = Clock::now();
            const Outcome got = Get(server.Url("/x"), limits);
            EXPECT_TRUE(held) << scope.name << ", " << r.name;
            EXPECT_EQ(got.error, r.error) << scope.name << ", " << r.name;
            EXPECT_EQ(got.body, r.body) << scope.name << ", " << r.name;
            if (!r.error.empty()) {
                EXPECT_GE(MsSince(start), HoldMs + limits.ioTimeoutMs - mn::NetWaitScope::SliceMs - 5)
                    << scope.name << ", " << r.name;
            }
        }
    }
}

// An answer that has come whole is read even when the connection's
// deadline has passed meanwhile: the deadline is judged only when the
// socket has nothing more to give.
TEST(HttpGetTest, AnAnswerThatHasArrivedIsReadPastTheDeadline)
{
    mn::NetLimits limits = Quick();
    limits.totalTimeoutMs = 100;
    const std::string body(30000, 'a');
    struct Case {
        const char* name;
        CannedReply reply;
        std::string got;  // what ReadAll gives, or the error when it fails
    } cases[] = {
        {"whole", CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + body}, "HTTP/1.0 200 OK\r\n\r\n" + body},
        {"cut short", CannedReply{"HTTP/1.0 200 OK\r\n\r\npart", true}, "przekroczony czas pobierania"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.reply);
        mn::SocketClient client("127.0.0.1", server.Port(), limits);
        client.Send("GET /x HTTP/1.0\n\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mn::mstring out;
        try {
            client.ReadAll(out);
            EXPECT_EQ(std::string(out.c_str(), out.length()), c.got) << c.name;
        } catch (const mn::mexception& e) {
            EXPECT_EQ(std::string(e.msg().c_str()), c.got) << c.name;
            EXPECT_TRUE(client.HitLimit()) << c.name;
        }
    }
}

// ---- The name lookup's own thread ----

// With a wait scope on the thread a name lookup runs on a thread of its
// own. A stop gives the wait up at once and leaves the lookup to finish
// alone; its answer is dropped.
TEST(NameLookupThreads, AStopLeavesTheLookupToFinishAlone)
{
    SlowNames names(10000);
    LoopbackServer server(CannedReply{"HTTP/1.0 200 OK\r\n\r\nok"});
    Turns turns(200);
    const Outcome got = Get("http://slow.name.invalid:" + std::to_string(server.Port()) + "/x", Patient());
    EXPECT_LT(MsSince(turns.start), 5000);
    EXPECT_TRUE(got.stopped);
    EXPECT_EQ(got.error, "pobieranie przerwane");
    EXPECT_GE(turns.pumps, 1);
    EXPECT_EQ(SlowNames::Waiting(), 1);
}

// A slow lookup comes through whole, with the pump's turns meanwhile, and a
// scope's own wait is woken by the answer rather than by the end of its
// turn.
TEST(NameLookupThreads, ASlowLookupComesThroughWhole)
{
    LoopbackServer server(CannedReply{"HTTP/1.0 200 OK\r\n\r\n" + std::string(300, 'y'), false, 2});
    const std::string url = "http://slow.name.invalid:" + std::to_string(server.Port()) + "/x";
    {
        SlowNames names(300);
        Turns turns(-1);
        const Outcome got = Get(url, Quick());
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.body, std::string(300, 'y'));
        EXPECT_GE(turns.pumps, 2);
    }
    {
        SlowNames names(300);
        int turns = 0, woken = 0;
        mn::NetWaitScope scope(
            [&](int fd, short events, int timeoutMs) {
                ++turns;
                pollfd p{fd, events, 0};
                mn::NetWaitScope::Turn turn;
                turn.ready = ::poll(&p, 1, timeoutMs) > 0;
                woken += turn.ready ? 1 : 0;
                return turn;
            },
            [] { return false; });
        const Outcome got = Get(url, Quick());
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.body, std::string(300, 'y'));
        EXPECT_GE(turns, 2);
        EXPECT_GE(woken, 1);
    }
}

// Several threads, each with its scope, look names up at once; half of
// them stop while their lookups run. Each gets its own answer or its own
// stop.
TEST(NameLookupThreads, ManyThreadsLookUpAtOnce)
{
    LoopbackServer server(CannedReply{"HTTP/1.0 200 OK\r\n\r\nok"});
    const std::string url = "http://slow.name.invalid:" + std::to_string(server.Port()) + "/x";
    SlowNames names(300);
    constexpr int Threads = 6;
    Outcome got[Threads];
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            Turns turns(i % 2 == 0 ? 100 : -1);
            got[i] = Get(url, Patient());
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < Threads; ++i) {
        EXPECT_EQ(got[i].stopped, i % 2 == 0) << i;
        EXPECT_EQ(got[i].body, i % 2 == 0 ? "" : "ok") << i;
    }
}

}  // namespace
