// HTTP responses: whatever a server answers, through a real connection on
// the loopback interface, HttpGet either returns a body that is the end of
// what was sent, or fails with an exception and an empty body.
#include "FuzzSupport.h"

#include <mutex>

#include "foundation/Downloader.h"
#include "foundation/Mexception.h"

namespace {

std::mutex replyMutex;
std::string reply;

lxtest::LoopbackServer& Server()
{
    static lxfuzz::RenewedServer server([](const std::string&) {
        std::lock_guard<std::mutex> lock(replyMutex);
        return lxtest::CannedReply{reply};
    });
    return server.Next();
}

void Seeds(lxfuzz::SeedSink& sink)
{
    sink.Add("ok", std::string("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbody of the page\n"));
    sink.Add("length", std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n12345"));
    sink.Add("short", std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n12345"));
    sink.Add("notfound", std::string("HTTP/1.0 404 Not Found\r\n\r\n"));
    sink.Add("bare-lf", std::string("HTTP/1.0 200 OK\n\nbody"));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::lock_guard<std::mutex> lock(replyMutex);
        reply.assign(reinterpret_cast<const char*>(data), size);
    }
    mn::NetLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.ioTimeoutMs = 2000;
    limits.totalTimeoutMs = 4000;
    limits.maxReceived = 1u << 20;
    mn::mstring body("left over");
    try {
        mn::HttpGet(Server().Url("/page?id=1").c_str(), body, limits);
    } catch (const mn::mexception&) {
        if (!body.empty())
            lxfuzz::Fail("a failed download kept a body");
        return 0;
    }
    if (body.length() > size ||
        std::memcmp(body.c_str(), data + size - body.length(), body.length()) != 0)
        lxfuzz::Fail("the body is not the end of the response");
    return 0;
}
