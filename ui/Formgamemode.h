#pragma once
// The game options window ("Opcje gry"): the game type, the clocks, the
// number of players with the kind of each, and the random seed of a game at
// this computer. "Start" builds the game options and hands them to the game
// window, which starts the game and is shown; the options window stays open.
// Its settings are the [Game] keys below, read and written by the main
// window through LoadSettings and SaveSettings.
//
//   GameType     item of the game type box, 0 "Normalna" or 1 "Belgijka"
//   GameTime     minutes per player, 0 (no limit) to MaxGameMinutes
//   MoveTime     seconds per move, 0 (no limit) to 90
//   PlayerCount  1 to 4 player rows
//   RndSeed      0 seeds from the clock
//   Players      one digit per row: the row's player type (0 human,
//                1 computer, 2 AI); any other character leaves the row

// The model headers come before Qt's, whose "slots" keyword would otherwise
// rename members of theirs.
#include "engine/Wgame.h"

#include <QWidget>

#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "ui/Propertymap.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TfrmGame;

namespace platform {
class Settings;
}

class TfrmGameMode : public QWidget {
public:
    static constexpr int MaxPlayers = 4;
    // A day: the clocks count milliseconds in an int with room to spare.
    static constexpr int MaxGameMinutes = 1440;
    static constexpr int MaxMoveSeconds = 90;
    // The game window's timer and the clocks' step.
    static constexpr int StepTick = 50;
    static constexpr int MinClientHeight = 220;
    static constexpr int RowPitch = 30;

    explicit TfrmGameMode(QWidget* parent = nullptr);
    ~TfrmGameMode() override;

    // The game window "Start" starts; the program's frmGame when none is set.
    void SetGameWindow(TfrmGame* game) { game_ = game; }

    void LoadSettings(const platform::Settings& file);
    void SaveSettings(platform::Settings& file) const;

    // The options "Start" hands to the game window.
    wg::GameOpts GameOptions() const;

    int PlayerRowCount() const { return static_cast<int>(rows_.size()); }
    QComboBox* PlayerBox(int row) const { return rows_.at(static_cast<size_t>(row))->box; }
    QLabel* PlayerLabel(int row) const { return rows_.at(static_cast<size_t>(row))->label; }

    QGroupBox* GroupBox1;
    QComboBox* cmbGameType;
    platform::SpinEdit* cseGameTime;
    platform::SpinEdit* cseMoveTime;
    platform::SpinEdit* csePlayerCount;
    platform::SpinEdit* cseRndSeed;
    QGroupBox* GroupBox2;
    QPushButton* btnStart;
    QPushButton* btnCancel;

    void btnStartClick();
    void btnCancelClick();
    void csePlayerCountChange();

private:
    struct PlayerRow {
        QLabel* label = nullptr;
        QComboBox* box = nullptr;
    };

    void FormCreate();
    void InitSettingsTable();
    void SetPlayerRows(int n);
    void AddPlayerRow();
    void RemovePlayerRow();
    void FitHeight();

    std::vector<std::unique_ptr<PlayerRow>> rows_;
    // The top of the first row's box in the players group: below its title.
    int rowsTop_ = 0;
    OptionTable settingsTable_;
    TfrmGame* game_ = nullptr;
};

extern TfrmGameMode* frmGameMode;
