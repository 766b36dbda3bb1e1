/*
 * Owns the dictionaries, rules, tile set and game on the heap, and loads each of them while
 * notifying listeners. Every load goes through Reload, which calls each listener's BeforeLoad,
 * then the load, then each AfterLoad, so a listener can stop work that reads these objects before
 * they change. The dictionaries are read into a fresh local object and swapped in, so a failed
 * read keeps the old one. OpenGame picks a reader by the form of the source, reads into a local
 * game and copies players and moves into the owned game only once reading has succeeded.
 */
#include "ui/Userobjs.h"

#include <algorithm>
#include <climits>

#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "dictionary/Setdict.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "repository/Serverpages.h"
#include "repository/Serverurls.h"
#include "rules/Gparser.h"
#include "rules/Parser2.h"
#include "rules/Rules.h"
#include "ui/Gtileset.h"

namespace {

const char EmptySourceMessage[] = "Nie podano gry do wczytania";
const char BadGameIdMessage[] = "Nieprawid\xB3owy numer zapisu: ";

// The text after the last "." (empty, and no extension at all, without one).
bool HasHtmlExtension(const mn::mstring& source)
{
    // The last dot is the one that counts. Worked example: "a.b.html" matches. The comparison with
    // "html" is exact, so "page.HTML" does not match.
    const char* dot = nullptr;
    for (const char* p = source.begin(); p != source.end(); ++p)
        if (*p == '.')
            dot = p;
    return dot != nullptr && mn::mstring(dot + 1, static_cast<uint32_t>(source.end() - dot - 1)) == "html";
}

}  // namespace

// All six objects exist from construction, so the getters never return null before the destructor.
UserObjects::UserObjects()
    : dict_(new sc::Dictionary),
      meanDict_(new sc::MeanDict),
      setDict_(new sc::SetDictionary),
      rules_(new wg::Rules),
      tileSet_(new GTileSet),
      game_(new gp::Game)
{
}

UserObjects::~UserObjects()
{
    delete dict_;
    dict_ = nullptr;
    delete meanDict_;
    meanDict_ = nullptr;
    delete setDict_;
    setDict_ = nullptr;
    delete rules_;
    rules_ = nullptr;
    delete tileSet_;
    tileSet_ = nullptr;
    delete game_;
    game_ = nullptr;
}

sc::Language* UserObjects::GetLanguage() const
{
    return &rules_->Language;
}

template <class Load>
void UserObjects::Reload(LoadKind kind, Load load)
{
    for (LoadListener* listener : listeners_)
        listener->BeforeLoad(kind);
    load();
    for (LoadListener* listener : listeners_)
        listener->AfterLoad(kind);
}

void UserObjects::LoadRules(const mn::mstring& path, ut::Logger* log)
{
    // The rules reader changes nothing when it fails; the alphabet keeps its
    // address, which the main dictionary is tied to.
    Reload(Rules, [&] { rules_->LoadFile(path, log); });
}

void UserObjects::LoadTiles(const mn::mstring& path)
{
    // The tile set changes nothing when its image is refused, and keeps its
    // scaling and marking settings.
    Reload(Tiles, [&] { tileSet_->Load(path); });
}

void UserObjects::LoadDict(const mn::mstring& path)
{
    Reload(MainDict, [&] {
        sc::Dictionary fresh;
        fresh.Load(path);
        // The language is set after Load and before the swap, so the fresh dictionary is tied to
        // the rules' alphabet.
        fresh.SetLanguage(GetLanguage());
        dict_->Swap(fresh);
    });
}

void UserObjects::LoadMeanings(const mn::mstring& path)
{
    Reload(Meanings, [&] {
        sc::MeanDict fresh;
        fresh.Load(path);
        meanDict_->Swap(fresh);
    });
}

void UserObjects::LoadSets(const mn::mstring& path)
{
    Reload(Sets, [&] {
        sc::SetDictionary fresh;
        fresh.Load(path);
        setDict_->Swap(fresh);
    });
}

bool UserObjects::HasSets() const
{
    return setDict_->Length() > 0;
}

bool UserObjects::IsGameId(const mn::mstring& text)
{
    // All digits counts as true for empty text too, which is why ParseGameId and OpenGame check
    // for empty first.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int UserObjects::ParseGameId(const mn::mstring& text)
{
    if (text.empty() || !IsGameId(text))
        throw mn::mexception(mn::mstring(BadGameIdMessage) + text);
    // The value is checked after every digit. Worked example: "2147483648" throws on its last
    // digit, while "2147483647" returns INT_MAX. Leading zeros are accepted.
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            throw mn::mexception(mn::mstring(BadGameIdMessage) + text);
    }
    return static_cast<int>(value);
}

void UserObjects::FetchRecord(int pid, gp::Game& game) const
{
    gp::GParser parser(rules_);
    parser.ParseUrl(gm::MakeRecordUrl(pid), game);
}

void UserObjects::OpenGame(const mn::mstring& source)
{
    // An empty text would pass as the digits of record 0.
    if (source.empty())
        throw mn::mexception(EmptySourceMessage);
    // Each reader fills a game of its own, so that a failure leaves the
    // current game as it was.
    gp::Game game;
    if (source == "game") {
        // The text "game" takes the game from the playedGame_ callback; without one, a game with
        // two default players is used.
        if (playedGame_) {
            playedGame_(game);
        } else {
            game.players = mn::array<gp::Player>(2);
        }
    } else if (IsGameId(source)) {
        FetchRecord(ParseGameId(source), game);
    } else if (mn::starts_with("http://", source)) {
        FetchRecord(gm::ExtractPid(gServerURLs.PidMarker, source), game);
    } else if (HasHtmlExtension(source)) {
        gp::Parser2::ReadHtml(source, game);
    } else {
        // The GParser reader is tried first and Parser2's text reader second. If both fail, one
        // exception carries both messages.
        try {
            gp::GParser(rules_).ParseFile(source, game);
        } catch (const mn::mexception& first) {
            mn::mstring reason = mn::mstring("Kwadriki: ") + first.msg();
            try {
                gp::Parser2::ReadText(source, game);
            } catch (const mn::mexception& second) {
                throw mn::mexception(reason + " | Scrabble: " + second.msg());
            }
        }
    }
    SetGame(game);
}

void UserObjects::SetGame(const gp::Game& game)
{
    // Only the players and moves are copied into the owned game.
    game_->players = game.players;
    game_->moves = game.moves;
}

void UserObjects::AddLoadListener(LoadListener* listener)
{
    // A listener already registered is not added again, so it is notified once per load.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void UserObjects::RemoveLoadListener(LoadListener* listener)
{
    // Removes every occurrence; an unknown listener is a no-op.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}
