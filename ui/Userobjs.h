#pragma once
// UserObjects: everything the user loads into the program - the main, the
// meanings and the sets dictionary, the rules with their alphabet, the tile
// set - and the current game. The main window owns one for the whole run and
// hands its pointer to the windows that work on these objects.
//
// The objects are never replaced, only refilled: a window or a job that
// keeps a pointer to one of them (the games explorer keeps the dictionary
// and the rules) sees a new load at once. A loader reads into a fresh object
// first and exchanges the content only when the whole file was read, so a
// failed load keeps what was loaded before.
//
// Loads run on the window thread. Threads that read the objects (the
// analysis worker, the computer players' searches) must not run meanwhile:
// every loader first calls the registered load listeners' BeforeLoad, whose
// owners stop and join their threads, and AfterLoad when the load succeeded.

#include <functional>
#include <vector>

#include "foundation/Logger.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"

namespace sc {
class Dictionary;
class Language;
class MeanDict;
class SetDictionary;
}  // namespace sc
namespace wg {
class Rules;
}
class GTileSet;

class UserObjects {
public:
    // The file kinds of the loaders.
    enum LoadKind { Rules, Tiles, MainDict, Meanings, Sets };

    // Told about every load; the owner of a thread that reads the loaded
    // objects stops and joins it in BeforeLoad.
    class LoadListener {
    public:
        virtual ~LoadListener() = default;
        virtual void BeforeLoad(LoadKind kind) = 0;
        // Only after a load that succeeded.
        virtual void AfterLoad(LoadKind kind) = 0;
    };

    UserObjects();
    ~UserObjects();
    UserObjects(const UserObjects&) = delete;
    UserObjects& operator=(const UserObjects&) = delete;

    sc::Dictionary* GetDict() const { return dict_; }
    sc::MeanDict* GetMeanDict() const { return meanDict_; }
    sc::SetDictionary* GetSetDict() const { return setDict_; }
    wg::Rules* GetRules() const { return rules_; }
    sc::Language* GetLanguage() const;
    GTileSet* GetTileSet() const { return tileSet_; }
    gp::Game* GetGame() const { return game_; }

    // The rules file at path; its reader's warnings go to log (may be null).
    void LoadRules(const mn::mstring& path, ut::Logger* log);
    // The tiles image at path.
    void LoadTiles(const mn::mstring& path);
    // main.dic at path, tied to the rules' alphabet.
    void LoadDict(const mn::mstring& path);
    void LoadMeanings(const mn::mstring& path);
    void LoadSets(const mn::mstring& path);

    // Makes the game named by source the current game: "game" (the game
    // just played in the game window), a record id (digits), a record page
    // address ("http://..."), a saved HTML page (extension exactly "html") or
    // any other local record file. Throws mn::mexception; the current game is
    // changed only on success.
    void OpenGame(const mn::mstring& source);
    // Where "game" comes from: the game window's record of its game. Until
    // one is set, "game" is two nameless players without moves, as the game
    // window gives when it has played nothing.
    void SetPlayedGameSource(std::function<void(gp::Game&)> source) { playedGame_ = std::move(source); }
    // Copies the players and the moves of game into the current game.
    void SetGame(const gp::Game& game);

    // True when a sets dictionary is loaded.
    bool HasSets() const;
    // The loaded flags live in the main window: both answer true.
    bool IsLoaded() const { return true; }
    bool HasMeanings() const { return true; }

    // Every character a decimal digit (the empty text too).
    static bool IsGameId(const mn::mstring& text);
    // The record id that a text of digits names; "Nieprawidłowy numer
    // zapisu: " + text when it does not fit an int.
    static int ParseGameId(const mn::mstring& text);

    void AddLoadListener(LoadListener* listener);
    void RemoveLoadListener(LoadListener* listener);

private:
    // Runs load between the listeners' two calls.
    template <class Load>
    void Reload(LoadKind kind, Load load);
    // Reads the record with that id from the game server into game.
    void FetchRecord(int pid, gp::Game& game) const;

    sc::Dictionary* dict_ = nullptr;
    sc::MeanDict* meanDict_ = nullptr;
    sc::SetDictionary* setDict_ = nullptr;
    wg::Rules* rules_ = nullptr;
    GTileSet* tileSet_ = nullptr;
    gp::Game* game_ = nullptr;
    std::vector<LoadListener*> listeners_;
    std::function<void(gp::Game&)> playedGame_;
};
