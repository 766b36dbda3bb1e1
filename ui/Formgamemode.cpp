// The model headers (through Formgame.h) come before Qt's, whose "slots"
// keyword would otherwise rename members of theirs.
#include "ui/Formgame.h"
#include "foundation/Mexception.h"
#include "ui/Formgamemode.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <climits>

#include "platform/Guard.h"
#include "platform/Placement.h"
#include "platform/Settings.h"

// The program's options window. The destructor sets it back to null only while it still points at
// the window being destroyed, so freeing some other instance leaves it alone.
TfrmGameMode* frmGameMode = nullptr;

namespace {

// The section of every key in the settings table and of the Players key.
const char kSection[] = "Game";
// One character per player row, written by SaveSettings and read back by LoadSettings after the
// table's keys.
const char kPlayersKey[] = "Players";

// Laid out with the sizes the controls ask for at the window's font, so
// that no control touches another: the options group's rows of a label and
// a control, the players group below it, the buttons on the right.
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kInnerLeft = 10;
// Lower bounds on a size hint: an option control is never narrower than 125 pixels, and a button
// never smaller than 80 x 25, even when the font asks for less.
constexpr int kControlMinWidth = 125;
constexpr int kButtonMinWidth = 80;
constexpr int kButtonMinHeight = 25;
// A player row: its label 72 x 20 at left 25, its box 100 x 25 two pixels
// above the label and 5 right of it; rows RowPitch apart, the first 2
// pixels below the inside's top. The group grows by RowPitch a row.
constexpr int kRowLabelLeft = 25;
constexpr int kRowLabelWidth = 72;
constexpr int kRowLabelHeight = 20;
constexpr int kRowBoxWidth = 100;
constexpr int kRowBoxHeight = 25;
// Applied twice: rowsTop_ adds it to the group's inside top, and each label adds it again. The box
// then sits kRowBoxTop above its label, so row i's box top is rowsTop_ + 30 * i. With an inside
// top of 18, rowsTop_ is 20, row 1's label is at 52 and its box at 50.
constexpr int kRowBoxTop = 2;

// The inside of a group box: below its title, within its frame.
QMargins GroupInside(QGroupBox* box)
{
    // Polishing applies the style first, so the margins read are the ones the box will be drawn
    // with.
    box->ensurePolished();
    return box->contentsMargins();
}

} // namespace

// Every control is made and placed here by hand from its size hint. The window's height is then
// fitted to the player rows.
TfrmGameMode::TfrmGameMode(QWidget* parent) : QWidget(parent)
{
    GroupBox1 = new QGroupBox(QStringLiteral("Opcje"), this);
    cmbGameType = new QComboBox(GroupBox1);
    cmbGameType->addItems({QStringLiteral("Normalna"), QStringLiteral("Belgijka")});
    cseGameTime = new platform::SpinEdit(0, MaxGameMinutes, GroupBox1);
    cseMoveTime = new platform::SpinEdit(0, MaxMoveSeconds, GroupBox1);
    csePlayerCount = new platform::SpinEdit(1, MaxPlayers, GroupBox1);
    cseRndSeed = new platform::SpinEdit(0, INT_MAX, GroupBox1);
    const QString captions[] = {QStringLiteral("Rodzaj gry:"), QStringLiteral("Czas na grę:"),
                                QStringLiteral("Czas na ruch:"), QStringLiteral("Liczba graczy:"),
                                QStringLiteral("RndSeed:")};
    QWidget* controls[] = {cmbGameType, cseGameTime, cseMoveTime, csePlayerCount, cseRndSeed};
    QLabel* labels[5];
    int rowHeight = 0;
    int labelWidth = 0;
    int controlWidth = kControlMinWidth;
    // The row height becomes the tallest hint of any label or control, the label column the widest
    // label, and the control column the widest control but at least kControlMinWidth.
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(captions[i], GroupBox1);
        labels[i]->setBuddy(controls[i]);
        rowHeight = std::max({rowHeight, labels[i]->sizeHint().height(), controls[i]->sizeHint().height()});
        labelWidth = std::max(labelWidth, labels[i]->sizeHint().width());
        controlWidth = std::max(controlWidth, controls[i]->sizeHint().width());
    }
    const QMargins options = GroupInside(GroupBox1);
    // The control column starts one gap right of the widest label, so every control lines up.
    const int controlLeft = options.left() + kInnerLeft + labelWidth + kGap;
    for (int i = 0; i < 5; ++i) {
        // The rows are one row height plus a gap apart, with half a gap above the first. With an
        // inside top of 20 and a row height of 24, row 0 starts at 23 and row 1 at 53.
        const int top = options.top() + kGap / 2 + i * (rowHeight + kGap);
        labels[i]->setGeometry(options.left() + kInnerLeft, top, labelWidth, rowHeight);
        controls[i]->setGeometry(controlLeft, top, controlWidth, rowHeight);
    }
    // The group is as wide as the wider of its option rows and a player row, which takes 25 + 72 +
    // 5 + 100 + 10 = 212 pixels.
    const int groupWidth = std::max(controlLeft + controlWidth + kInnerLeft + options.right(),
                                    kRowLabelLeft + kRowLabelWidth + 5 + kRowBoxWidth + kInnerLeft);
    // Five rows, four gaps between them, and half a gap above and below, inside the frame's
    // margins.
    GroupBox1->setGeometry(kMargin, kMargin, groupWidth,
                           options.top() + kGap / 2 + 5 * rowHeight + 4 * kGap + kGap / 2 + options.bottom());

    GroupBox2 = new QGroupBox(QStringLiteral("Gracze"), this);
    const QMargins players = GroupInside(GroupBox2);
    rowsTop_ = players.top() + kRowBoxTop;
    // Without rows: the first row's place and the frame below it.
    GroupBox2->setGeometry(kMargin, GroupBox1->geometry().bottom() + 1 + kMargin, groupWidth,
                           rowsTop_ + players.bottom() + kGap - RowPitch + kRowBoxHeight);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    const int buttonLeft = GroupBox1->geometry().right() + 1 + kMargin;
    const int buttonWidth = std::max({kButtonMinWidth, btnStart->sizeHint().width(), btnCancel->sizeHint().width()});
    const int buttonHeight = std::max({kButtonMinHeight, btnStart->sizeHint().height(), btnCancel->sizeHint().height()});
    // The Start button is level with the inside top of the options group.
    btnStart->setGeometry(buttonLeft, kMargin + options.top(), buttonWidth, buttonHeight);
    btnStart->setDefault(true);
    btnCancel->setGeometry(buttonLeft, btnStart->geometry().bottom() + 1 + kGap, buttonWidth, buttonHeight);

    // Every change of the player count adds or removes rows at the end, so the rows that stay keep
    // their chosen types.
    platform::Connect(csePlayerCount, &QSpinBox::valueChanged, this, [this](int) { csePlayerCountChange(); });
    platform::Connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    platform::Connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // The width ends a margin past the buttons. The height starts at MinClientHeight and FitHeight
    // grows it as rows come.
    resize(buttonLeft + buttonWidth + kMargin, MinClientHeight);
    FormCreate();
}

TfrmGameMode::~TfrmGameMode()
{
    if (frmGameMode == this)
        frmGameMode = nullptr;
}

void TfrmGameMode::FormCreate()
{
    setWindowTitle(QStringLiteral("Opcje gry"));
    cmbGameType->setCurrentIndex(0);
    // The minimum goes last: the change to 2 makes the first two rows.
    csePlayerCount->setMinimum(0);
    // Going through 0 makes the next value a change whatever the box held before. The rows are
    // then built from none, and SetPlayerRows(0) removes any that existed.
    csePlayerCount->setValue(0);
    csePlayerCount->setValue(2);
    csePlayerCount->setMinimum(1);
    cseGameTime->setValue(5);
    cseMoveTime->setValue(0);
    // The move clock steps by five seconds.
    cseMoveTime->setSingleStep(5);
    // Binds each option control to its key and default, for LoadSettings and SaveSettings to walk.
    InitSettingsTable();
}

void TfrmGameMode::InitSettingsTable()
{
    // The table owns each property through a unique_ptr, so the raw pointers made below are freed
    // with the window.
    auto add = [this](VclProperty* property, const char* key, const char* def) {
        settingsTable_.push_back(VclOptDesc{std::unique_ptr<VclProperty>(property), kSection, key, def});
    };
    add(new ItemIndexProperty<QComboBox>(cmbGameType), "GameType", "0");
    add(new ValueProperty<platform::SpinEdit>(cseGameTime), "GameTime", "0");
    add(new ValueProperty<platform::SpinEdit>(cseMoveTime), "MoveTime", "0");
    add(new ValueProperty<platform::SpinEdit>(csePlayerCount), "PlayerCount", "0");
    add(new ValueProperty<platform::SpinEdit>(cseRndSeed), "RndSeed", "0");
}

// ---------------------------------------------------------------- player rows

void TfrmGameMode::csePlayerCountChange()
{
    SetPlayerRows(csePlayerCount->value());
}

void TfrmGameMode::SetPlayerRows(int n)
{
    // Counts outside 0 to MaxPlayers are clamped. Rows are then only added or removed at the end.
    n = std::clamp(n, 0, MaxPlayers);
    while (PlayerRowCount() < n)
        AddPlayerRow();
    while (PlayerRowCount() > n)
        RemovePlayerRow();
}

void TfrmGameMode::AddPlayerRow()
{
    // The new row's index is the current count: the third row (i = 2) is labelled "Gracz 3:".
    const int i = PlayerRowCount();
    auto row = std::make_unique<PlayerRow>();
    row->label = new QLabel(QStringLiteral("Gracz %1:").arg(i + 1), GroupBox2);
    row->label->setGeometry(kRowLabelLeft, rowsTop_ + kRowBoxTop + RowPitch * i, kRowLabelWidth, kRowLabelHeight);
    row->box = new QComboBox(GroupBox2);
    row->box->addItems({QStringLiteral("Człowiek"), QStringLiteral("Komputer"), QStringLiteral("AI")});
    row->box->setCurrentIndex(0);
    // The box sits 5 pixels right of its label and kRowBoxTop above it.
    row->box->setGeometry(row->label->x() + row->label->width() + 5, row->label->y() - kRowBoxTop, kRowBoxWidth,
                          kRowBoxHeight);
    row->label->show();
    row->box->show();
    rows_.push_back(std::move(row));
    // The group grows by one pitch for each row, and the window follows through FitHeight.
    GroupBox2->resize(GroupBox2->width(), GroupBox2->height() + RowPitch);
    FitHeight();
}

void TfrmGameMode::RemovePlayerRow()
{
    if (rows_.empty())
        return;
    // Deleting the widgets also removes them from the group box.
    delete rows_.back()->label;
    delete rows_.back()->box;
    rows_.pop_back();
    GroupBox2->resize(GroupBox2->width(), GroupBox2->height() - RowPitch);
    FitHeight();
}

void TfrmGameMode::FitHeight()
{
    // The window is at least MinClientHeight tall, else 5 pixels below the bottom of the players
    // group.
    resize(width(), std::max(MinClientHeight, GroupBox2->y() + GroupBox2->height() + 5));
}

// ---------------------------------------------------------------- commands

wg::GameOpts TfrmGameMode::GameOptions() const
{
    wg::GameOpts opts;
    // Item 1 is "Belgijka", the shared rack. Any other index, including -1, gives a normal game.
    opts.type = cmbGameType->currentIndex() == 1 ? wg::GameOpts::SharedRack : wg::GameOpts::Normal;
    opts.players = mn::array<wg::PlayerType>(static_cast<uint32_t>(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i)
        opts.players[static_cast<uint32_t>(i)] =
            static_cast<wg::PlayerType>(std::clamp(rows_[i]->box->currentIndex(), 0, 2));
    // Minutes become milliseconds: 5 gives 300000, and the maximum of 1440 gives 86,400,000, which
    // fits in an int.
    opts.gameTime = std::clamp(cseGameTime->value(), 0, MaxGameMinutes) * 60000;
    // Seconds become milliseconds: 90 gives 90000. 0 passes through as 0.
    opts.moveTime = std::clamp(cseMoveTime->value(), 0, MaxMoveSeconds) * 1000;
    opts.stepTick = StepTick;
    opts.seed = cseRndSeed->value();
    return opts;
}

void TfrmGameMode::btnStartClick()
{
    // A game window set through SetGameWindow comes first, then the program's frmGame.
    TfrmGame* game = game_ != nullptr ? game_ : frmGame;
    if (game == nullptr)
        throw mn::mexception("Internal logic error");
    // When StartGame throws, the exception leaves before ShowOnScreen, so a failed start shows no
    // game window.
    game->StartGame(GameOptions());
    platform::ShowOnScreen(game);
}

void TfrmGameMode::btnCancelClick()
{
    // Closing only hides the choices. Nothing is saved or started.
    close();
}

// ---------------------------------------------------------------- settings

void TfrmGameMode::LoadSettings(const platform::Settings& file)
{
    const QString section = QString::fromUtf8(kSection);
    for (const VclOptDesc& desc : settingsTable_) {
        const QString def = QString::fromUtf8(desc.def);
        // A missing key yields its default from the table.
        const QString text = file.ReadString(section, QString::fromUtf8(desc.key), def);
        // A value that is no number takes its default; the spin edits keep
        // theirs within their limits.
        try {
            desc.prop->SetString(text);
        } catch (...) {
            desc.prop->SetString(def);
        }
    }
    // Only the two game types exist.
    if (cmbGameType->currentIndex() < 0)
        cmbGameType->setCurrentIndex(0);
    const QString kinds = file.ReadString(section, QString::fromUtf8(kPlayersKey), QString());
    // Only as many characters as there are rows when this runs are used. With "012" and two rows,
    // the rows become Człowiek and Komputer, and the third digit is ignored.
    for (int i = 0; i < std::min(static_cast<int>(kinds.size()), PlayerRowCount()); ++i) {
        // A character that is no digit gives a number below 0 or past the item count, which the
        // test below rejects.
        const int type = kinds[i].unicode() - '0';
        // Digits that name no player type leave the row as it is.
        if (type >= 0 && type < PlayerBox(i)->count())
            PlayerBox(i)->setCurrentIndex(type);
    }
}

void TfrmGameMode::SaveSettings(platform::Settings& file) const
{
    const QString section = QString::fromUtf8(kSection);
    for (const VclOptDesc& desc : settingsTable_)
        file.WriteString(section, QString::fromUtf8(desc.key), desc.prop->GetString());
    QString kinds;
    for (int i = 0; i < PlayerRowCount(); ++i)
        kinds += QChar(u'0' + std::max(0, PlayerBox(i)->currentIndex()));
    file.WriteString(section, QString::fromUtf8(kPlayersKey), kinds);
}
