#pragma once
// A local game server for the repository tests and benchmarks, on
// 127.0.0.1 at a port the system picks. It answers the three kinds of
// address the program asks for:
//   /stat.phtml?gid=bb&uid=LOGIN                    the login's game count
//   /stat.phtml?gid=bb&uid=LOGIN&sk=2&page=P        page P of the login's game list
//   /prze.phtml/PID.txt?gid=bb                      the record text of a game
// Games are listed newest first, PerPage rows a page, the user in either
// seat. Faults are set per record id (404, empty body, stall), per list
// page (see PageFault), by repeating a page for every later one, or by
// replacing a whole page.
//
// Install() points the program's server addresses at this server and
// shortens the download time-outs; the destructor puts the defaults back.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/foundation/LoopbackServer.h"
#include "foundation/Socket.h"
#include "repository/Serverpages.h"
#include "repository/Serverurls.h"

namespace lxtest {

struct ServerGame {
    int pid = 0;
    std::string login1;        // as the row lists them: the first player link...
    std::string login2;        // ...and the second
    std::string scores;        // the small cell, e.g. "350:300"
    std::string result;        // the bold cell: "zw.", "re.", "po."
    bool walkover = false;     // "(uc.)" after the result
    std::string time;          // the time cell, e.g. "2009-07-01 12:00:00 (12)"
    std::string record;        // the record text; empty gives an empty body
};

// What a faulty list page sends in place of its rows.
enum class PageFault {
    NoTable,      // a page without the games table
    HeadRowOnly,  // the table with its head row alone
    EmptyBody,    // nothing at all
    DroppedRows,  // every other row names a third player, so the reader drops it
};

class GameServer {
public:
    GameServer() : server_([this](const std::string& request) { return Answer(request); }) {}

    ~GameServer()
    {
        if (installed_) {
            gServerURLs = ServerURLs();
            gm::ServerLimits = mn::NetLimits();
        }
    }

    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::string Root() const { return "http://" + server_.Host(); }

    void Install(int ioTimeoutMs = 2000)
    {
        gServerURLs = ServerURLs(ServerURLs::DefaultPidMarker(),
                                 (Root() + "/prze.phtml/_PID_.txt?gid=bb").c_str(),
                                 ServerURLs::DefaultPagePattern());
        mn::NetLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.ioTimeoutMs = ioTimeoutMs;
        gm::ServerLimits = limits;
        installed_ = true;
    }

    // Adds a game at the top of the login's list (the newest game).
    void AddGame(const std::string& login, const ServerGame& game)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& list = lists_[login];
        list.insert(list.begin(), game);
        records_[game.pid] = game.record;
    }
    // The count the statistics page shows; the list length when not set.
    void SetCount(const std::string& login, int count)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        counts_[login] = count;
    }
    void SetRecord(int pid, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_[pid] = text;
    }
    void Fail404(int pid)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        missing_.insert(pid);
    }
    void Stall(int pid)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stalled_.insert(pid);
    }
    // The page's whole body, in place of the list the server would make.
    void ReplacePage(const std::string& login, int page, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[{login, page}] = body;
    }
    void SetPageFault(const std::string& login, int page, PageFault fault)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_[{login, page}] = fault;
    }
    // Every page after `page` answers as `page` does.
    void RepeatPagesAfter(const std::string& login, int page)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        repeatAfter_[login] = page;
    }
    // A sound server again: no page faults, no repeats, no replaced pages.
    void ClearPageFaults()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.clear();
        repeatAfter_.clear();
        pages_.clear();
    }
    // How long each answer takes, as over a real network (for benchmarks).
    void SetLatency(int ms)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latencyMs_ = ms;
    }
    void SetPerPage(int n)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        perPage_ = static_cast<size_t>(n);
    }

    size_t RequestCount() const { return server_.Requests().size(); }

    // One table row as the list page shows it.
    static std::string Row(const ServerGame& g)
    {
        std::string row = "<tr class=\"r\"><td nowrap=\"nowrap\">" + g.time + "</td>";
        row += "<td><a href=\"/stat.phtml?gid=bb&uid=" + g.login1 + "\">" + g.login1 + "</a></td>";
        row += "<td><a href=\"/stat.phtml?gid=bb&uid=" + g.login2 + "\">" + g.login2 + "</a></td>";
        row += "<td><small>" + g.scores + "</small></td>";
        row += "<td><b>" + g.result + "</b><br />" + (g.walkover ? "(uc.)" : "") + "</td>";
        row += "<td><a href=\"/prze.phtml/" + std::to_string(g.pid) + "?gid=bb&app=1\">zapis</a></td></tr>\n";
        return row;
    }

    // The row with a third player link before its score cell: no game to
    // the reader.
    static std::string ThreePlayerRow(const ServerGame& g)
    {
        std::string row = Row(g);
        row.insert(row.find("<td><small>"), "<td><a href=\"/stat.phtml?gid=bb&uid=ewa\">ewa</a></td>");
        return row;
    }

    static std::string HeadRow()
    {
        return "<tr><th>Data</th><th>Gracz</th><th>Przeciwnik</th><th>Wynik</th><th></th><th></th></tr>\n";
    }

    // A list page around the rows.
    static std::string ListPage(const std::string& rows)
    {
        return "<html><body><h1>Statystyki</h1><table class=\"menu\"><tr><td>x</td></tr></table>\n" +
               std::string(gm::ListTableMarker) + "\n" + HeadRow() + rows + "</table></body></html>";
    }

    static std::string CountPage(int count)
    {
        return "<html><body><p>Gracz: liczba partii: <b>" + std::to_string(count) + "</b></p></body></html>";
    }

private:
    static std::string Decode(const std::string& text)
    {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    // The value of key=... in the query, decoded; empty when missing.
    static std::string Query(const std::string& path, const std::string& key)
    {
        const size_t q = path.find('?');
        if (q == std::string::npos)
            return std::string();
        const std::string query = "&" + path.substr(q + 1);
        const size_t at = query.find("&" + key + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + key.size() + 2;
        const size_t end = query.find('&', start);
        return Decode(query.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }

    CannedReply Answer(const std::string& request)
    {
        CannedReply reply = Route(request);
        if (latencyMs_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs_));
        return reply;
    }

    CannedReply Route(const std::string& request)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string path = RequestPath(request);
        if (path.rfind("/stat.phtml?", 0) == 0) {
            const std::string login = Query(path, "uid");
            const std::string page = Query(path, "page");
            if (page.empty()) {
                auto count = counts_.find(login);
                const int n = count != counts_.end() ? count->second : static_cast<int>(lists_[login].size());
                return HttpReply(CountPage(n));
            }
            return HttpReply(Page(login, std::stoi(page)));
        }
        const std::string prefix = "/prze.phtml/";
        if (path.rfind(prefix, 0) == 0) {
            const int pid = std::stoi(path.substr(prefix.size()));
            if (missing_.count(pid))
                return HttpReply("<html>Not found</html>", "404 Not Found");
            if (stalled_.count(pid))
                return CannedReply{"HTTP/1.0 200 OK\r\n\r\n", true};
            auto record = records_.find(pid);
            return HttpReply(record == records_.end() ? std::string() : record->second);
        }
        return HttpReply("", "404 Not Found");
    }

    std::string Page(const std::string& login, int page)
    {
        auto repeat = repeatAfter_.find(login);
        if (repeat != repeatAfter_.end() && page > repeat->second)
            page = repeat->second;
        auto replaced = pages_.find({login, page});
        if (replaced != pages_.end())
            return replaced->second;
        auto fault = faults_.find({login, page});
        if (fault != faults_.end()) {
            switch (fault->second) {
            case PageFault::NoTable:
                return "<html><body>Przerwa techniczna</body></html>";
            case PageFault::HeadRowOnly:
                return ListPage("");
            case PageFault::EmptyBody:
                return std::string();
            case PageFault::DroppedRows:
                break;
            }
        }
        const bool dropEveryOther = fault != faults_.end() && fault->second == PageFault::DroppedRows;
        const auto& list = lists_[login];
        std::string rows;
        for (size_t i = size_t(page - 1) * perPage_; i < list.size() && i < size_t(page) * perPage_; ++i)
            rows += dropEveryOther && i % 2 == 0 ? ThreePlayerRow(list[i]) : Row(list[i]);
        if (rows.empty())
            return "<html><body>Brak gier</body></html>";
        return ListPage(rows);
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<ServerGame> > lists_;
    std::map<std::string, int> counts_;
    std::map<int, std::string> records_;
    std::map<std::pair<std::string, int>, std::string> pages_;
    std::map<std::pair<std::string, int>, PageFault> faults_;
    std::map<std::string, int> repeatAfter_;
    std::set<int> missing_;
    std::set<int> stalled_;
    size_t perPage_ = 10;
    std::atomic<int> latencyMs_{0};
    bool installed_ = false;
    LoopbackServer server_;  // last: its thread stops before the data above goes
};

}  // namespace lxtest
