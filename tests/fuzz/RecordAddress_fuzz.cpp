// Record addresses: whatever follows the server's host in an address (path,
// query, a port, characters that would change the request), the record
// reader's download either sends one well-formed request to the loopback
// server and reads the record it answers, or fails with an exception.
// Addresses never leave the machine: the host is always 127.0.0.1.
#include "FuzzSupport.h"

#include <mutex>

#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

const wg::Rules& PolishRules()
{
    static const wg::Rules rules = [] {
        wg::Rules r(0);
        r.Language = sc::Language(sc::Language::Polish1250);
        return r;
    }();
    return rules;
}

// The record the server answers, as the program's writer puts it.
const gp::Game& Record()
{
    static const gp::Game game = [] {
        gp::Game g = lxtest::RandomGame(PolishRules(), 3).Make(8);
        GValidator::DecodeMoves(PolishRules().Language, g);
        return g;
    }();
    return game;
}

std::mutex requestMutex;
std::string lastRequest;

lxtest::LoopbackServer& Server()
{
    static lxfuzz::RenewedServer server([](const std::string& request) {
        std::lock_guard<std::mutex> lock(requestMutex);
        lastRequest = request;
        return lxtest::CannedReply{std::string("HTTP/1.0 200 OK\r\n\r\n") + gp::GParser::FormatGame(Record()).c_str()};
    });
    return server.Next();
}

void Seeds(lxfuzz::SeedSink& sink)
{
    sink.Add("path", std::string("/gry/zapis.php?id=123&u=anna"));
    sink.Add("slash", std::string("/"));
    sink.Add("port", std::string("9/x"));
    sink.Add("space", std::string("/a b"));
    sink.Add("crlf", std::string("/a\r\nHost: evil\r\n\r\n"));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lxtest::LoopbackServer& server = Server();
    const std::string url = "http://" + server.Host() + std::string(reinterpret_cast<const char*>(data), size);
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        lastRequest.clear();
    }
    gp::Game game;
    try {
        gp::GParser(&PolishRules()).ParseUrl(mn::mstring(url.data(), static_cast<uint32_t>(url.size())), game);
    } catch (const mn::mexception&) {
        return 0;
    }
    if (!(gp::GParser::FormatGame(game) == gp::GParser::FormatGame(Record())))
        lxfuzz::Fail("the record came back changed");
    std::string request;
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        request = lastRequest;
    }
    // One request line, one Host line, the blank line: nothing the address
    // held may have added a line or a word.
    const size_t first = request.find('\n');
    if (request.compare(0, 5, "GET /") != 0 || first == std::string::npos ||
        request.find(' ', 4) != request.rfind(' ', first) ||
        request.compare(first + 1, std::string::npos, "Host: " + server.Host() + "\n\n") != 0)
        lxfuzz::Fail("a malformed request was sent");
    return 0;
}
