#pragma once
// The game window ("Gra"): one game at this computer of one to four seats,
// each a human or a computer player. The window owns the play state machine
// and the players and drives the game from its timer; it draws the board
// with its own copy of the tile set, lets the human lay out a move on the
// board and in two rack rows (row 0 the rack, row 1 the tiles to exchange),
// and lists the moves, the players with their clocks and the tiles the
// player at the board has not seen.
//
// Threads: everything here runs on the window thread. The computer players
// search on threads of their own and only store their move and set their
// ready flag, which the tick polls. Before the players of a game are freed,
// and before the loaded objects they read are reloaded, the game is stopped
// and every search joined.
//
// The tiles of the human's arrangement always come from the seat's rack: a
// refreshed board takes its rack from the game (a held tile goes back
// first), a square is tested again after a modal window, and "OK" refuses an
// arrangement that does not hold exactly the seat's tiles.

// The model headers come before Qt's, whose "slots" keyword would otherwise
// rename members of theirs.
#include "engine/Wgame.h"
#include "engine/Wgplayer.h"
#include "rules/Gtypes.h"
#include "ui/Gpainter.h"
#include "ui/Gtileset.h"
#include "ui/Userobjs.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class PaintBox;
class QKeyEvent;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class TfrmOptions;

namespace sc {
class Language;
}

class TfrmGame : public QWidget, private UserObjects::LoadListener {
public:
    // Marking of this window's copy of the tiles: every pixel of a marked
    // tile darker by 15 in each colour, so the last move's squares stand out.
    static constexpr const char* MarkParams = "0,0,1,0,1,-15,1,-15,1,-15";

    explicit TfrmGame(TfrmOptions* options = nullptr, QWidget* parent = nullptr);
    ~TfrmGame() override;

    // The options window whose board options the window reads.
    void SetOptions(TfrmOptions* options) { options_ = options; }
    // Only the first call has an effect. The objects' "game" source is this
    // window's game from then on.
    void SetUserObjects(UserObjects* objects);
    // Starts a new game (the running one is stopped first). Throws
    // "Internal logic error" without objects, "Współliniowe kierunki" for
    // rules with two directions on one line, and the game's own refusals; a
    // failed start leaves the timer off.
    void StartGame(const wg::GameOpts& options);
    void StopGame();
    // The game so far as a record in character form; without objects two
    // nameless players and no moves.
    void WriteGameRecord(gp::Game& record) const;

    // The blank choice: given the tile set, the alphabet's letter count and
    // the clicked point on the screen, the letter chosen (0 for the bare
    // blank) or -1 when cancelled. By default the program's blank window.
    std::function<int(const GTileSet* tiles, int letters, QPoint bottomRight)> ChooseLetter;
    // The save dialog: given the folder to open in, the chosen file name or
    // an empty text. By default a file dialog; the overwrite question is the
    // window's own, asked of the name actually written.
    std::function<QString(const QString& folder)> SaveDialog1;

    // Views of the state, for the tests and the benchmarks.
    wg::Game& Game() { return game_; }
    const wg::Game& Game() const { return game_; }
    GPainter& Painter() { return painter_; }
    const GTileSet& TileSet() const { return tiles_; }
    bool IsBoardReady() const { return boardReady_; }
    const wg::GameOpts& Options() const { return options_copy_; }
    bool IsRunning() const;

    // Pure pieces of the window's texts and pictures.
    static const char* PlayerTypeName(wg::PlayerType type);
    // "#1 Gracz        12   5:00" (+ " 07" of the move clock when moveClock).
    static QString PlayerLine(bool current, int seat, wg::PlayerType type, int score, int timeLeft, bool moveClock,
                              int moveTimeLeft);
    // "pas", "wym. 3", "L -4", "ab/cd 12".
    static QString MoveText(const sc::Language& lang, const gp::Move& move);
    // The tile picture of a rack or board code, marked or not.
    static int LetterToTile(int code, bool marked);
    // Last tile minus first, (0, 0) for fewer than two tiles or tiles not on
    // one line.
    static mn::coord<int> PlacementDirection(const std::vector<GCell>& tiles);
    // "Skróty klawiaturowe:" and one line per key, CR LF ended.
    static QString HelpText();
    // The name written when the dialog gave `chosen`: ".txt" added when it
    // has no extension.
    static QString SavePath(const QString& chosen);

    // The first human seat from the player to move on; that player when no
    // seat is human.
    int GetViewSeat() const;
    // The move of the current arrangement (kind Invalid when it cannot be
    // played).
    void BuildMove(gp::Move& move) const;

    // Controls.
    QWidget* Panel1;
    PaintBox* PaintBox1;
    QWidget* Panel2;
    QListWidget* lbxPlayers;
    QPlainTextEdit* txtGame;
    QPlainTextEdit* txtTiles;
    QPushButton* btnAction;
    QPushButton* btnNewGame;
    QPushButton* btnSave;
    QPushButton* btnExit;
    QSplitter* Splitter1;
    QTimer* Timer1;

    // Handlers.
    void btnActionClick();
    void btnNewGameClick();
    void btnSaveClick();
    void btnExitClick();
    void Timer1Timer();
    // The window's keys; never swallowed.
    bool FormKeyDown(const QKeyEvent& event);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void ConnectBoard();
    void CopyTileSet();
    void CheckDirections() const;
    void CreatePlayers(std::vector<std::unique_ptr<wg::Player>>& players) const;
    void PrepareBoardView();
    void BuildBackground();
    void ReleasePlayers();

    void AppendMoves(int from);
    void LogGameOver();
    void RefreshPlayers();
    // The player type of a seat; a seat the options do not name is human.
    wg::PlayerType SeatType(int seat) const;
    void RefreshUnseenTiles();
    void RefreshBoard();
    void StatusToView(const wg::Status& status, GStatus& view) const;
    void MarkChanges(const GStatus& fresh, GStatus& marked) const;
    void DrawBoard();

    void PaintBox1MouseDown(int x, int y, Qt::MouseButton button);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseUp(int x, int y, Qt::MouseButton button);
    void Panel1Resize();
    void ChooseBlank(int x, int y);
    void ShowInfo(const QString& text);
    void ShowHelp();
    bool HoldsSeatTiles(const gp::Move& move, int seat) const;

    // UserObjects::LoadListener
    void BeforeLoad(UserObjects::LoadKind kind) override;
    void AfterLoad(UserObjects::LoadKind kind) override;

    GPainter painter_;
    GStatus shown_;
    bool boardReady_ = false;
    GTileSet tiles_;
    UserObjects* objects_ = nullptr;
    TfrmOptions* options_ = nullptr;
    wg::GameOpts options_copy_;
    wg::Game game_;
    std::vector<std::unique_ptr<wg::Player>> players_;
    QStringList playerLines_;
};

extern TfrmGame* frmGame;
