/*
 * Runs one game in a window: it shows the board through a painter, the seats with their clocks,
 * the move log and the tiles a seat has not seen, and turns the human's arrangement of tiles into
 * moves. SetUserObjects must come before StartGame, which copies the shared tile set and the game
 * options, builds one player per seat and starts a timer. Each tick calls game_.Step and logs,
 * redraws and recounts after any new moves. The human's tiles are read back from the painter by
 * BuildMove and handed to the current seat's player. A load of the shared objects stops the game
 * first, and the saved record is written from the same data as the record handed to the shared
 * objects.
 */
#include "ui/Formgame.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui/Formblank.h"
#include "ui/Formoptions.h"
#include "ui/Paintbox.h"
#include "ui/Unit1.h"

// The destructor resets it to null when it still points at the window being destroyed.
TfrmGame* frmGame = nullptr;

namespace {

// PlayerTypeName indexes this by the numeric value of wg::PlayerType, so entry n names the type
// whose value is n; other values get "".
const char* const kTypeNames[] = {"Gracz", "Komputer", "AI"};
const char kProgramName[] = "Lexoran";

// Guards the narrowing of a placement direction to signed char in BuildMove, e.g. 127 passes and
// 128 is refused.
bool FitsSignedByte(int value)
{
    return value >= -128 && value <= 127;
}

}  // namespace

TfrmGame::TfrmGame(TfrmOptions* options, QWidget* parent) : QWidget(parent), options_(options)
{
    PaintBox1 = new PaintBox;
    // The box draws the painter's bitmap through this pointer; the destructor sets it back to
    // null.
    PaintBox1->SetBitmap(&painter_.GetBitmap());
    Panel1 = Panel(PaintBox1);
    lbxPlayers = new QListWidget;
    lbxPlayers->setFocusPolicy(Qt::NoFocus);
    txtGame = new QPlainTextEdit;
    txtGame->setReadOnly(true);
    txtGame->setFocusPolicy(Qt::NoFocus);
    txtTiles = new QPlainTextEdit;
    txtTiles->setReadOnly(true);
    txtTiles->setFixedHeight(64);
    btnAction = new QPushButton(QStringLiteral("OK"));
    btnNewGame = new QPushButton(QStringLiteral("Nowa gra"));
    btnSave = new QPushButton(QStringLiteral("Zapisz"));
    btnExit = new QPushButton(QStringLiteral("Zamknij"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnAction, 0, 0);
    buttons->addWidget(btnNewGame, 0, 1);
    buttons->addWidget(btnSave, 1, 0);
    buttons->addWidget(btnExit, 1, 1);

    Panel2 = new QWidget;
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(lbxPlayers, 0);
    right->addWidget(txtGame, 1);
    right->addWidget(txtTiles, 0);
    right->addLayout(buttons);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    // The splitter gives the board 620 pixels and the side panel 280; only the board grows,
    // because its stretch factor is 1 and the panel's is 0.
    resize(900, 620);
    Splitter1->setSizes({620, 280});

    // The timer is created stopped; FormCreate gives it one second, and StartGame replaces that
    // with the game's step tick.
    Timer1 = new QTimer(this);
    ConnectBoard();
    platform::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    platform::Connect(btnAction, &QPushButton::clicked, this, [this] { btnActionClick(); });
    platform::Connect(btnNewGame, &QPushButton::clicked, this, [this] { btnNewGameClick(); });
    platform::Connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    platform::Connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    // FormKeyDown receives the key events through this object; it returns false on every branch.
    new platform::KeyPreview(this, [this](QKeyEvent& event) { return FormKeyDown(event); });

    // Returns the letter picked in frmBlank, or -1 when there is no such window or it is not
    // accepted; ChooseBlank also refuses values above the language size.
    ChooseLetter = [](const GTileSet* tiles, int letters, QPoint bottomRight) {
        if (frmBlank == nullptr)
            return -1;
        frmBlank->SetTileSet(tiles, letters);
        frmBlank->PlaceNear(bottomRight);
        return frmBlank->exec() == QDialog::Accepted ? frmBlank->GetLetter() : -1;
    };
    // Overwrite confirmation is off here because btnSaveClick asks itself, about the name after
    // ".txt" is added.
    SaveDialog1 = [this](const QString& folder) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz grę"), folder,
                                            QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    FormCreate();
}

TfrmGame::~TfrmGame()
{
    // No tick may run while the window is being taken apart.
    Timer1->stop();
    // The searches read the players and the loaded objects: they end first.
    game_.Stop();
    // The players are released only after game_.Stop, so no seat points at a destroyed player
    // while the game runs.
    ReleasePlayers();
    if (objects_ != nullptr) {
        // Unregistering stops BeforeLoad calls on this window and drops the game source that
        // captured this.
        objects_->RemoveLoadListener(this);
        objects_->SetPlayedGameSource(nullptr);
    }
    PaintBox1->SetBitmap(nullptr);
    if (frmGame == this)
        frmGame = nullptr;
}

// The fixed-width font keeps PlayerLine's padded columns aligned; the list is tall enough for four
// lines of it plus 12 pixels.
void TfrmGame::FormCreate()
{
    setWindowTitle(QStringLiteral("Gra"));
    Timer1->stop();
    Timer1->setInterval(1000);
    QFont fixed(QStringLiteral("Courier New"), 10);
    fixed.setStyleHint(QFont::TypeWriter);
    lbxPlayers->setFont(fixed);
    lbxPlayers->setFixedHeight(QFontMetrics(fixed).lineSpacing() * 4 + 12);
    QFont text = txtGame->font();
    text.setPointSize(10);
    txtGame->setFont(text);
    txtGame->clear();
    txtTiles->clear();
}

void TfrmGame::ConnectBoard()
{
    // The filter passes resize events of the box to Panel1Resize; see eventFilter.
    PaintBox1->installEventFilter(this);
    platform::Connect(PaintBox1, &PaintBox::mousePressed, this,
                      [this](int x, int y, Qt::MouseButton button) { PaintBox1MouseDown(x, y, button); });
    platform::Connect(PaintBox1, &PaintBox::mouseMoved, this, [this](int x, int y) { PaintBox1MouseMove(x, y); });
    platform::Connect(PaintBox1, &PaintBox::mouseReleased, this,
                      [this](int x, int y, Qt::MouseButton button) { PaintBox1MouseUp(x, y, button); });
    // A lost press redraws only when the painter reports that a drag was actually cancelled.
    platform::Connect(PaintBox1, &PaintBox::pressLost, this, [this] {
        if (painter_.CancelDrag())
            DrawBoard();
    });
}

bool TfrmGame::eventFilter(QObject* watched, QEvent* event)
{
    // Guarded so that an exception from resizing does not leave the event handler; the event is
    // always passed on to the base class.
    if (watched == PaintBox1 && event->type() == QEvent::Resize)
        platform::Guarded([this] { Panel1Resize(); });
    return QWidget::eventFilter(watched, event);
}

void TfrmGame::closeEvent(QCloseEvent* event)
{
    // Stopping is guarded and the close is accepted whatever happens, so a failure to stop cannot
    // keep the window open.
    platform::Guarded([this] { StopGame(); });
    event->accept();
}

// ---------------------------------------------------------------- objects

void TfrmGame::SetUserObjects(UserObjects* objects)
{
    // Only the first non-null objects are kept; every later call is ignored, so the listener and
    // game source are registered once.
    if (objects_ != nullptr || objects == nullptr)
        return;
    objects_ = objects;
    // Registers the window so BeforeLoad and AfterLoad are called around each load.
    objects_->AddLoadListener(this);
    // "game" as a game source is the game of this window.
    objects_->SetPlayedGameSource([this](gp::Game& record) { WriteGameRecord(record); });
}

void TfrmGame::BeforeLoad(UserObjects::LoadKind)
{
    // The searches read the rules and the dictionaries about to be replaced.
    StopGame();
}

// Nothing is needed after a load: the next StartGame copies the tile set and rules anew.
void TfrmGame::AfterLoad(UserObjects::LoadKind) {}

// The shared tile set as it is now, with the bonus pictures of the rules as
// they are now, marked the window's way. The marked rows are cut again from
// the source so that only this window's marking shows on them.
void TfrmGame::CopyTileSet()
{
    // A copy, so that marking and resizing never touch the shared set.
    tiles_ = *objects_->GetTileSet();
    tiles_.BuildBonusMap(*objects_->GetRules());
    tiles_.SetMarkParams(MarkParams);
    // Without the options window, the smoothing of the copied set is kept.
    const bool smooth = options_ != nullptr ? options_->cbxSmoothScaling->isChecked() : tiles_.Smooth();
    // An unloaded set is left at its copied size; a loaded one is resized unsmoothed to its source
    // tile size before the wanted smoothing is set back.
    if (tiles_.IsLoaded()) {
        tiles_.SetSmooth(false);
        tiles_.Resize(tiles_.SourceTileSize().x, tiles_.SourceTileSize().y);
    }
    tiles_.SetSmooth(smooth);
}

// ---------------------------------------------------------------- starting and stopping

bool TfrmGame::IsRunning() const
{
    return !game_.IsStopped();
}

// Throws when any two directions are parallel: the cross product row_i*col_j - col_i*row_j is
// zero, e.g. (0,1) and (0,-1) give 0 == 0, while (1,0) and (0,1) give 1 != 0. A (0,0) direction is
// parallel to every other. The products are taken in 64 bits so large coordinates cannot overflow.
void TfrmGame::CheckDirections() const
{
    const mn::array<mn::coord<int> >& dirs = objects_->GetRules()->Directions;
    for (uint32_t i = 0; i < dirs.size(); ++i)
        for (uint32_t j = i + 1; j < dirs.size(); ++j)
            if (int64_t(dirs[i].row) * dirs[j].col == int64_t(dirs[i].col) * dirs[j].row)
                throw platform::Error(QStringLiteral("Współliniowe kierunki"));
}

// One player per entry of options_copy_.players, in seat order, so options_copy_ must be assigned
// first; the set dictionary is given only when the objects have sets.
void TfrmGame::CreatePlayers(std::vector<std::unique_ptr<wg::Player>>& players) const
{
    players.clear();
    for (const wg::PlayerType type : options_copy_.players) {
        players.push_back(std::make_unique<wg::Player>(type));
        if (objects_->HasSets())
            players.back()->SetSetDict(objects_->GetSetDict());
    }
}

// Each search is stopped before its player is destroyed.
void TfrmGame::ReleasePlayers()
{
    for (const std::unique_ptr<wg::Player>& player : players_)
        player->StopSearch();
    players_.clear();
}

void TfrmGame::StartGame(const wg::GameOpts& options)
{
    // SetUserObjects must have been called first.
    if (objects_ == nullptr)
        throw mn::mexception("Internal logic error");
    Timer1->stop();
    // Collinear directions are refused before the running game is stopped; the timer is already
    // off at that point.
    CheckDirections();
    // The running game ends, its searches joined, before anything of it goes.
    StopGame();
    CopyTileSet();
    options_copy_ = options;
    std::vector<std::unique_ptr<wg::Player>> players;
    // The new players are built in a local vector; players_ keeps the old ones seated until Init
    // has accepted the game.
    CreatePlayers(players);
    PrepareBoardView();
    wg::GameObjs objs;
    objs.rules = objects_->GetRules();
    objs.dict = objects_->GetDict();
    // A refused game keeps its seats, and they keep their players.
    game_.Init(objs, options_copy_);
    // After the swap the local vector holds the old players, which are stopped and destroyed here;
    // the new ones are then seated from players_, which owns them.
    players_.swap(players);
    for (const std::unique_ptr<wg::Player>& old : players)
        old->StopSearch();
    players.clear();
    txtGame->appendPlainText(QStringLiteral("Gra rozpoczęta"));
    for (int i = 0; i < static_cast<int>(players_.size()); ++i)
        game_.SetPlayer(i, players_[static_cast<size_t>(i)].get());
    // Emptying the cache makes the next RefreshPlayers rebuild the list even if the text looks the
    // same.
    playerLines_.clear();
    game_.Start();
    // Logs any moves present from the start and refreshes the seats, the board and the unseen
    // tiles.
    AppendMoves(0);
    // The interval is at least one millisecond, e.g. a step tick of 0 gives 1.
    Timer1->setInterval(std::max(1, options_copy_.stepTick));
    Timer1->start();
}

// Only a running game is logged as interrupted; the searches are stopped every time, so a repeated
// call does nothing more than that.
void TfrmGame::StopGame()
{
    Timer1->stop();
    if (!game_.IsStopped()) {
        game_.Stop();
        txtGame->appendPlainText(QStringLiteral("Gra przerwana"));
        txtGame->appendPlainText(QString());
    }
    for (const std::unique_ptr<wg::Player>& player : players_)
        player->StopSearch();
}

// ---------------------------------------------------------------- board view

void TfrmGame::PrepareBoardView()
{
    painter_.SetTileSet(&tiles_);
    BuildBackground();
    // Unless the board size is kept, the window is resized so the box reaches the painter's
    // preferred size. boardReady_ is false meanwhile so the resize events it causes do nothing;
    // the layout is activated before to read the current box size and after to apply the new one.
    if (options_ == nullptr || !options_->cbxSaveBoardDim->isChecked()) {
        boardReady_ = false;
        layout()->activate();
        const mn::point<int> preferred = painter_.GetPreferredSize();
        // E.g. window width 900, preferred width 700 and box width 600 give a window 1000 wide.
        resize(width() + preferred.x - PaintBox1->width(), height() + preferred.y - PaintBox1->height());
        layout()->activate();
    }
    // Without the options window the ratio stays fixed, coordinates are hidden and the background
    // is white.
    painter_.SetFixedRatio(options_ != nullptr ? options_->cbxBlockRatio->isChecked() : true);
    painter_.SetShowCoords(options_ != nullptr && options_->cbxShowCoords->isChecked());
    painter_.Resize(PaintBox1->width(), PaintBox1->height());
    painter_.SetBackColor(BoardColor(options_ != nullptr ? options_->pnlBgColor->Color() : platform::clWhite));
    painter_.SetDirections(objects_->GetRules()->Directions);
    painter_.Paint();
    // From here on mouse, keys, resizes and refreshes act on the board.
    boardReady_ = true;
    DrawBoard();
}

// The background gets the bonus image of each square, start squares on the board drawn over their
// bonus, and two racks of empty slots; start squares outside the board are skipped. The tile layer
// and shown_ are then all zeros, so the first RefreshBoard marks every tile already on the board
// as new.
void TfrmGame::BuildBackground()
{
    const wg::Rules& rules = *objects_->GetRules();
    GStatus view;
    view.board = mn::array2<int>(static_cast<uint32_t>(rules.Height), static_cast<uint32_t>(rules.Width));
    for (int r = 0; r < rules.Height; ++r)
        for (int c = 0; c < rules.Width; ++c)
            view.board[r][c] = tiles_.GetBonusImage(rules.Bonuses[r][c]);
    for (const mn::coord<int>& start : rules.Start)
        if (start.row >= 0 && start.row < rules.Height && start.col >= 0 && start.col < rules.Width)
            view.board[start.row][start.col] = GTileSet::StartImage();
    view.racks = mn::array<mn::array<int> >(2);
    for (mn::array<int>& rack : view.racks)
        rack = mn::array<int>(static_cast<uint32_t>(rules.RackSize), GTileSet::EmptySlotImage());
    painter_.SetBackground(view);
    view.board.fill(0);
    for (mn::array<int>& rack : view.racks)
        rack.fill(0);
    painter_.SetTiles(view);
    shown_ = view;
}

// Only schedules a repaint of the box from the painter's bitmap.
void TfrmGame::DrawBoard()
{
    PaintBox1->update();
}

void TfrmGame::Panel1Resize()
{
    // Resizes before PrepareBoardView has finished are ignored.
    if (!boardReady_)
        return;
    painter_.Resize(PaintBox1->width(), PaintBox1->height());
    painter_.Paint();
    DrawBoard();
}

// Code 0 is an empty square, the language's blank code maps to the blank tile, a code with bit
// 0x80 set goes through TileIndex with its low seven bits (e.g. 0x83 gives TileIndex(3, marked)),
// and any other code through LetterTileIndex.
int TfrmGame::LetterToTile(int code, bool marked)
{
    if (code == 0)
        return 0;
    if (code == sc::Language::BlankCode)
        return GTileSet::BlankTileIndex();
    if ((code & 0x80) != 0)
        return GTileSet::TileIndex(code & 0x7F, marked);
    return GTileSet::LetterTileIndex(code, marked);
}

// Board squares hold the negated tile index, which MarkChanges negates back. Only the first rack
// is filled, from the seat's rack cut to the rules' rack size; the second rack stays empty.
void TfrmGame::StatusToView(const wg::Status& status, GStatus& view) const
{
    view.board = mn::array2<int>(status.board.rows(), status.board.cols());
    for (uint32_t r = 0; r < status.board.rows(); ++r)
        for (uint32_t c = 0; c < status.board.cols(); ++c)
            view.board[r][c] = -LetterToTile(status.board[r][c], false);
    const uint32_t rackSize = static_cast<uint32_t>(objects_->GetRules()->RackSize);
    view.racks = mn::array<mn::array<int> >(2);
    view.racks[0] = mn::array<int>(rackSize, 0);
    view.racks[1] = mn::array<int>(rackSize, 0);
    for (uint32_t i = 0; i < rackSize && i < status.rack.size(); ++i)
        view.racks[0][i] = LetterToTile(status.rack[i], false);
}

// When shown_ has other dimensions nothing is marked. Otherwise each non-empty square that differs
// from shown_ becomes the marked tile of the same letter: e.g. shown 0 and fresh -t give
// -LetterToTile(TileLetter(t), true).
void TfrmGame::MarkChanges(const GStatus& fresh, GStatus& marked) const
{
    marked = fresh;
    if (shown_.board.rows() != fresh.board.rows() || shown_.board.cols() != fresh.board.cols())
        return;
    for (uint32_t r = 0; r < fresh.board.rows(); ++r)
        for (uint32_t c = 0; c < fresh.board.cols(); ++c) {
            const int value = fresh.board[r][c];
            if (value != 0 && value != shown_.board[r][c])
                marked.board[r][c] = -LetterToTile(GTileSet::TileLetter(-value), true);
        }
}

// The board is shown for the seat GetViewSeat picks, not always the current one.
void TfrmGame::RefreshBoard()
{
    if (!boardReady_ || game_.GetPlayerCount() == 0)
        return;
    wg::Status status;
    game_.GetStatus(GetViewSeat(), status);
    GStatus fresh;
    StatusToView(status, fresh);
    GStatus marked;
    MarkChanges(fresh, marked);
    // A tile the human holds goes home before the arrangement is replaced by
    // the seat's rack as the game has it.
    painter_.CancelDrag();
    painter_.SetTiles(marked);
    // shown_ keeps the unmarked view, so the next refresh marks only tiles newer than this one.
    shown_ = fresh;
    painter_.Paint();
    DrawBoard();
}

// ---------------------------------------------------------------- texts

const char* TfrmGame::PlayerTypeName(wg::PlayerType type)
{
    const auto index = static_cast<size_t>(type);
    return index < std::size(kTypeNames) ? kTypeNames[index] : "";
}

// E.g. current seat 0 of type name "Gracz", score 123 and 125000 ms left give "#1 Gracz       123
// 2:05"; with the move clock on, the seconds of the move time, modulo 60, are added as " %02d".
QString TfrmGame::PlayerLine(bool current, int seat, wg::PlayerType type, int score, int timeLeft, bool moveClock,
                             int moveTimeLeft)
{
    // The clocks are in milliseconds; the minutes are not capped, so 3600000 ms shows as " 60:00".
    const int seconds = timeLeft / 1000;
    QString line = QString::asprintf("%s%d %-10s %4d %3d:%02d", current ? "#" : " ", seat + 1, PlayerTypeName(type),
                                     score, seconds / 60, seconds % 60);
    if (moveClock)
        line += QString::asprintf(" %02d", (moveTimeLeft / 1000) % 60);
    return line;
}

// A pass, an exchange (its count of tilemap entries) and an end-of-rack score (with a sign) are
// shown directly. Any other move is decoded from a copy and shown as its words joined by '/'
// followed by its points.
QString TfrmGame::MoveText(const sc::Language& lang, const gp::Move& move)
{
    switch (move.kind) {
    case gp::Move::Pass:
        return QStringLiteral("pas");
    case gp::Move::Exchange:
        return QString::asprintf("wym. %d", static_cast<int>(move.tilemap.size()));
    case gp::Move::EndRack:
        return QString::asprintf("L %+d", move.points);
    default:
        break;
    }
    gp::Move shown = move;
    GValidator::DecodeMove(lang, shown);
    QString text;
    for (uint32_t i = 0; i < shown.words.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('/');
        text += platform::FromCp1250(shown.words[i]);
    }
    return text + QString::asprintf(" %d", shown.points);
}

// The round number is written before each move whose index is a multiple of the seat count, other
// moves get four spaces: with two seats, move 0 reads " 1. ", move 1 is indented and move 2 reads
// " 2. ".
void TfrmGame::AppendMoves(int from)
{
    const int seats = game_.GetPlayerCount();
    for (int i = from; i < game_.GetMoveCount(); ++i) {
        const QString prefix = i % seats == 0 ? QString::asprintf("%2d. ", i / seats + 1) : QString::asprintf("%4s", "");
        txtGame->appendPlainText(prefix + MoveText(objects_->GetRules()->Language, game_.GetMove(i)));
    }
    RefreshPlayers();
    RefreshBoard();
    RefreshUnseenTiles();
}

void TfrmGame::LogGameOver()
{
    txtGame->appendPlainText(QStringLiteral("Gra zakończona"));
    txtGame->appendPlainText(QString());
}

// The list widget is rebuilt only when the text of some line changed, not on every tick.
void TfrmGame::RefreshPlayers()
{
    const wg::GameOpts& opts = game_.GetOptions();
    QStringList lines;
    for (int i = 0; i < game_.GetPlayerCount(); ++i) {
        lines << PlayerLine(i == game_.GetCurrentPlayer(), i, SeatType(i), game_.GetScore(i), game_.GetTimeLeft(i),
                            opts.moveTime > 0, game_.GetMoveTimeLeft(i));
    }
    if (lines == playerLines_)
        return;
    playerLines_ = lines;
    lbxPlayers->clear();
    lbxPlayers->addItems(lines);
}

// Kind 0 is shown as '_' and every other kind as its capital in the rules' language, each repeated
// as many times as it is unseen, after the total in brackets: kind 0 once and kind 1 twice give
// "(3) _" then kind 1's capital twice.
void TfrmGame::RefreshUnseenTiles()
{
    if (game_.GetPlayerCount() == 0)
        return;
    mn::random_bag unseen;
    game_.GetUnseenTiles(GetViewSeat(), unseen, false);
    const sc::Language& lang = objects_->GetRules()->Language;
    std::string letters;
    for (uint32_t index = 0; index < unseen.Kinds(); ++index) {
        const char shown = index == 0 ? '_' : static_cast<char>(lang.ToCapital(static_cast<unsigned char>(index)));
        letters.append(unseen.Count(index), shown);
    }
    txtTiles->setPlainText(QString::asprintf("(%d) ", static_cast<int>(unseen.Total())) + platform::FromCp1250(letters));
}

wg::PlayerType TfrmGame::SeatType(int seat) const
{
    const wg::GameOpts& opts = game_.GetOptions();
    // A seat beyond the option list counts as a human seat.
    return seat < static_cast<int>(opts.players.size()) ? opts.players[seat] : wg::PlayerType::Human;
}

// Goes round from the current seat to the first human one: with three seats, the current one 1 and
// types {Human, another type, Human}, seat 1 is skipped and seat 2 is returned. With no human seat
// the current one is returned.
int TfrmGame::GetViewSeat() const
{
    const int seats = game_.GetPlayerCount();
    const int current = game_.GetCurrentPlayer();
    const wg::GameOpts& opts = game_.GetOptions();
    for (int k = 0; k < seats; ++k) {
        const int seat = (current + k) % seats;
        if (seat < static_cast<int>(opts.players.size()) && opts.players[seat] == wg::PlayerType::Human)
            return seat;
    }
    return current;
}

// ---------------------------------------------------------------- the timer

void TfrmGame::Timer1Timer()
{
    // A tick called while the timer is off does not start it.
    const bool enabled = Timer1->isActive();
    // No tick may start while this one runs; an exception leaves it off.
    if (enabled)
        Timer1->stop();
    // The clocks are refreshed before the stopped check, so they update even on the tick after the
    // end.
    RefreshPlayers();
    if (game_.IsStopped())
        return;
    const int before = game_.GetMoveCount();
    game_.Step();
    // Only the moves added by this step are logged, from the count taken before it.
    if (game_.GetMoveCount() > before)
        AppendMoves(before);
    // Runs only on the tick at which Step ended the game; later ticks return at the check above
    // before reaching it.
    if (game_.IsStopped())
        LogGameOver();
    // The tick after the end shows the final clocks and scores, then stays off.
    if (enabled)
        Timer1->start();
}

// ---------------------------------------------------------------- commands

void TfrmGame::btnNewGameClick()
{
    // The new game reuses the options of the last one.
    StopGame();
    StartGame(options_copy_);
}

void TfrmGame::btnExitClick()
{
    // Goes through closeEvent, which stops the game.
    close();
}

// Only a name without a suffix gets ".txt": "gra" becomes "gra.txt", while "gra.dat" is kept as it
// is.
QString TfrmGame::SavePath(const QString& chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
}

void TfrmGame::btnSaveClick()
{
    if (!SaveDialog1)
        return;
    const QString chosen = SaveDialog1(QDir::currentPath());
    if (chosen.isEmpty())
        return;
    // The question is asked of the name written, after ".txt" is added.
    const QString path = SavePath(chosen);
    // Asks only when the file exists; any answer but Yes leaves the file and returns.
    if (QFileInfo::exists(path) &&
        platform::AskYesNo(QStringLiteral("Plik „%1” już istnieje. Czy zastąpić go?").arg(QDir::toNativeSeparators(path)),
                           QString::fromUtf8(kProgramName)) != platform::Answer::Yes)
        return;
    gp::Game record;
    // The same record the shared objects read as the played game.
    WriteGameRecord(record);
    // The writer replaces the file through a temporary renamed over it.
    gp::GParser(nullptr).Write(mn::mstring(platform::PathFromQString(path).c_str()), record);
}

void TfrmGame::WriteGameRecord(gp::Game& record) const
{
    // Without shared objects the record is two default players and no moves.
    record = gp::Game();
    if (objects_ == nullptr) {
        record.players = mn::array<gp::Player>(2);
        return;
    }
    const int seats = game_.GetPlayerCount();
    record.players = mn::array<gp::Player>(static_cast<uint32_t>(seats));
    for (int i = 0; i < seats; ++i)
        record.players[i] = gp::Player(PlayerTypeName(SeatType(i)), game_.GetPlayerStatus(i).score);
    // Each copied move gets its round, i / seats + 1: with two seats move 3 is in round 2. The
    // moves are then decoded with the rules' language.
    record.moves = mn::array<gp::Move>(static_cast<uint32_t>(game_.GetMoveCount()));
    for (int i = 0; i < game_.GetMoveCount(); ++i) {
        record.moves[i] = game_.GetMove(i);
        record.moves[i].round = i / seats + 1;
    }
    GValidator::DecodeMoves(objects_->GetRules()->Language, record);
}

// ---------------------------------------------------------------- move entry

mn::coord<int> TfrmGame::PlacementDirection(const std::vector<GCell>& tiles)
{
    // Fewer than two tiles have no direction.
    if (tiles.size() < 2)
        return mn::coord<int>(0, 0);
    // Each pair of consecutive steps must be parallel (zero cross product); the result is the
    // vector from the first tile to the last, neither reduced nor sign-checked. E.g.
    // (7,3),(7,5),(7,6) gives (0,3), while (7,3),(7,4),(8,4) gives 0 != 1 and so (0,0).
    for (size_t i = 1; i + 1 < tiles.size(); ++i) {
        const int r1 = tiles[i].row - tiles[i - 1].row, c1 = tiles[i].col - tiles[i - 1].col;
        const int r2 = tiles[i + 1].row - tiles[i].row, c2 = tiles[i + 1].col - tiles[i].col;
        if (r1 * c2 != c1 * r2)
            return mn::coord<int>(0, 0);
    }
    return mn::coord<int>(tiles.back().row - tiles.front().row, tiles.back().col - tiles.front().col);
}

// True only when the move's tiles are exactly the seat's rack as a multiset: a zero code, a tile
// held fewer times than used, or a rack tile left unused fails it. E.g. rack A,A,B against move
// tiles A,B leaves one A and fails.
bool TfrmGame::HoldsSeatTiles(const gp::Move& move, int seat) const
{
    wg::Status status;
    game_.GetStatus(seat, status);
    std::array<int, 256> count{};
    for (const unsigned char code : status.rack)
        if (code != 0)
            ++count[code];
    for (uint32_t i = 0; i < move.rack.length(); ++i) {
        const unsigned char tile = sc::ToTileCode(static_cast<unsigned char>(move.rack[i]));
        if (tile == 0 || --count[tile] < 0)
            return false;
    }
    return std::all_of(count.begin(), count.end(), [](int n) { return n == 0; });
}

void TfrmGame::BuildMove(gp::Move& move) const
{
    move = gp::Move();
    move.encoded = true;
    const std::vector<GCell> board = painter_.GetBoardTiles();
    const std::vector<GCell> rack = painter_.GetRackTiles(0);
    const std::vector<GCell> exchange = painter_.GetRackTiles(1);
    const uint32_t total = static_cast<uint32_t>(rack.size() + board.size() + exchange.size());
    // When the arrangement has as many tiles as a full rack, rack tiles keep their column as
    // position; otherwise they are packed from position 0.
    const bool full = static_cast<int>(total) == objects_->GetRules()->RackSize;
    auto letter = [](const GCell& cell) { return static_cast<char>(GTileSet::TileLetter(cell.value)); };

    // Zero marks a free position; place relies on it to find the next one.
    move.rack = mn::mstring(total);
    for (uint32_t i = 0; i < total; ++i)
        move.rack[i] = 0;
    move.tilemap = mn::array<unsigned char>(static_cast<uint32_t>(board.size() + exchange.size()));
    uint32_t next = 0;
    for (const GCell& cell : rack) {
        const uint32_t at = full ? static_cast<uint32_t>(cell.col) : next++;
        if (at >= total)
            return;  // Invalid
        move.rack[at] = letter(cell);
    }
    if (board.empty() && exchange.empty()) {
        move.kind = gp::Move::Pass;
    } else {
        // E.g. a full rack of 7 with rack tiles at columns 0, 3 and 5: board, then exchange tiles
        // fill positions 1, 2, 4 and 6 in that order, and tilemap records those positions.
        next = full ? 0 : static_cast<uint32_t>(rack.size());
        uint32_t mapped = 0;
        auto place = [&](const GCell& cell) {
            while (next < total && move.rack[next] != 0)
                ++next;
            if (next >= total)
                return false;
            move.rack[next] = letter(cell);
            move.tilemap[mapped++] = static_cast<unsigned char>(next++);
            return true;
        };
        for (const GCell& cell : board)
            if (!place(cell))
                return;
        for (const GCell& cell : exchange)
            if (!place(cell))
                return;
        // Tiles only in the exchange row make an exchange; any board tile makes a word.
        move.kind = board.empty() ? gp::Move::Exchange : gp::Move::Word;
    }
    // Every tile of the arrangement must be one of the seat's, each once.
    if (!HoldsSeatTiles(move, GetViewSeat())) {
        move.kind = gp::Move::Invalid;
        return;
    }
    // A pass or an exchange ends here, once the holding check has passed.
    if (move.kind != gp::Move::Word)
        return;
    // Every check below leaves the move invalid by returning.
    move.kind = gp::Move::Invalid;
    // A word may not also put tiles in the exchange row.
    if (!exchange.empty())
        return;
    // A blank whose letter has not been chosen refuses the word.
    for (const GCell& cell : board)
        if (GTileSet::TileLetter(cell.value) == sc::Language::BlankCode)
            return;
    const mn::coord<int> direction = PlacementDirection(board);
    if (board.size() > 1 && direction == mn::coord<int>(0, 0))
        return;
    // E.g. a direction of (0, 200) cannot be stored and is refused.
    if (!FitsSignedByte(direction.row) || !FitsSignedByte(direction.col))
        return;
    move.kind = gp::Move::Word;
    move.direction = mn::coord<signed char>(static_cast<signed char>(direction.row),
                                            static_cast<signed char>(direction.col));
    // The start is the first board tile in the painter's order.
    move.start = mn::coord<unsigned char>(static_cast<unsigned char>(board.front().row),
                                          static_cast<unsigned char>(board.front().col));
    if (!game_.CheckMove(move))
        move.kind = gp::Move::Invalid;
    move.encoded = true;
}

void TfrmGame::btnActionClick()
{
    // Nothing happens while the board is not ready, the game is stopped or there are no seats.
    if (!boardReady_ || game_.IsStopped() || game_.GetPlayerCount() == 0)
        return;
    const int seat = game_.GetCurrentPlayer();
    // Only when the current seat is the one shown, that is a human seat, is the move taken.
    if (seat != GetViewSeat())
        return;
    gp::Move move;
    BuildMove(move);
    if (move.kind == gp::Move::Invalid) {
        ShowInfo(QStringLiteral("Nieprawidłowy ruch"));
        return;
    }
    if (move.kind == gp::Move::Exchange && !game_.CanExchange(seat)) {
        ShowInfo(QStringLiteral("Niedozwolona wymiana"));
        return;
    }
    if (move.kind == gp::Move::Word && !game_.IsMoveValid(move)) {
        ShowInfo(QStringLiteral("Niedopuszczalne słowo"));
        return;
    }
    // The move is only handed to the current seat's player here.
    game_.GetPlayer(seat)->SetMove(move);
}

void TfrmGame::ShowInfo(const QString& text)
{
    platform::Ask(platform::BoxKind::Information, text, {platform::Answer::Ok}, QString::fromUtf8(kProgramName));
}

QString TfrmGame::HelpText()
{
    struct Row {
        const char* key;
        const char* what;
    };
    static const Row rows[] = {
        {"Enter, F2", "wykonanie ruchu"},
        {"Esc", "zrzucenie płytek"},
        {"F1", "wyświetlenie tego okna"},
        {"F5", "rozpoczęcie nowej gry"},
        {"1-9", "położenie tylu pierwszych płytek ze stojaka\r\n\t\twe wskazanym (RMB) kierunku"},
        {"RMB", "- wybór kierunku ruchu"},
        {"", "- określanie blanków"},
        {"", "- zrzucanie płytek"},
    };
    QString text = QStringLiteral("Skróty klawiaturowe:\r\n");
    for (const Row& row : rows) {
        // The first row is joined with one tab and the rest with two to line up the columns; rows
        // with an empty key continue the list of the row above.
        text += QString::fromUtf8(row.key) + (&row == rows ? QStringLiteral("\t") : QStringLiteral("\t\t")) +
                QString::fromUtf8(row.what) + QStringLiteral("\r\n");
    }
    return text;
}

void TfrmGame::ShowHelp()
{
    QString text = HelpText();
    // The box gets plain line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    platform::Ask(platform::BoxKind::Information, text, {platform::Answer::Ok}, QString::fromUtf8(kProgramName));
}

bool TfrmGame::FormKeyDown(const QKeyEvent& event)
{
    const int key = event.key();
    // A digit places that many first rack tiles and, when the painter placed them, submits at
    // once.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        if (boardReady_ && painter_.PlaceFirstTiles(key - Qt::Key_0)) {
            DrawBoard();
            btnActionClick();
        }
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
        // Enter and F2 go through the button so they follow the same path as a click.
        btnAction->click();
    } else if (key == Qt::Key_Escape) {
        if (boardReady_ && painter_.GatherTiles(0))
            DrawBoard();
    } else if (key == Qt::Key_F1) {
        ShowHelp();
    } else if (key == Qt::Key_F5) {
        btnNewGame->click();
    } else if (key == Qt::Key_F6) {
        // Only a game under way is settled; a stopped one stays as it ended.
        if (!game_.IsStopped())
            game_.Finish();
    }
    // Returned for every key, handled or not.
    return false;
}

void TfrmGame::PaintBox1MouseDown(int x, int y, Qt::MouseButton button)
{
    // Only left and right buttons are handled, and only once the board is ready.
    if (!boardReady_ || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    const bool right = button == Qt::RightButton;
    // The hit is taken before the painter handles the press, which may move the tile.
    const GCell hit = painter_.HitTest(x, y);
    if (painter_.MouseDown(x, y, right)) {
        DrawBoard();
        // A handled right press on a tile at row -1 also submits the move.
        if (right && hit.value > 0 && hit.row == -1)
            btnActionClick();
    } else if (right) {
        ChooseBlank(x, y);
    }
}

void TfrmGame::PaintBox1MouseMove(int x, int y)
{
    if (boardReady_ && painter_.MouseMove(x, y))
        DrawBoard();
}

void TfrmGame::PaintBox1MouseUp(int x, int y, Qt::MouseButton button)
{
    if (boardReady_ && button == Qt::LeftButton && painter_.MouseUp(x, y))
        DrawBoard();
}

void TfrmGame::ChooseBlank(int x, int y)
{
    const GCell hit = painter_.HitTest(x, y);
    // Only a tile whose letter has bit 0x80 set opens the chooser.
    if (hit.value <= 0 || (GTileSet::TileLetter(hit.value) & 0x80) == 0 || !ChooseLetter || objects_ == nullptr)
        return;
    const int letters = static_cast<int>(objects_->GetRules()->Language.Size());
    const int letter = ChooseLetter(objects_->GetTileSet(), letters, PaintBox1->mapToGlobal(QPoint(x, y)));
    // Accepted letters run from 0 to the language size; 0 gives the plain blank tile and any other
    // the tile of that letter.
    if (letter < 0 || letter > letters)
        return;
    // Moves may have landed while the window was open: the square must still
    // hold the tile that was clicked.
    GCell cell = painter_.HitTest(x, y);
    if (!boardReady_ || cell.row != hit.row || cell.col != hit.col || cell.value != hit.value)
        return;
    cell.value = letter > 0 ? GTileSet::TileIndex(letter, false) : GTileSet::BlankTileIndex();
    if (painter_.SetCell(cell)) {
        painter_.Paint();
        DrawBoard();
    }
}
