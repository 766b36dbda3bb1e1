#pragma once
// The training window ("Trening"): the program draws a rack that holds a
// word of its full length, hides every word the rack can lay in a grid (a
// column per word length, a row per word), and the player lays words on the
// word row below to find them: green for a new word (points), yellow for one
// found before, red for no such word. Hints uncover single letters; the next
// set comes once a word of the rack's length is found, or the player gives up
// and sees every word. The game itself is TrainingGame (Wordstudy.h); this
// window shows it and takes the mouse and the keys.
//
// Keys: Enter sends the word, Esc/Delete clear it, Space shuffles the rack,
// Backspace takes a letter back, F1 the list of keys, F2 and the key left of
// 1 the next set, F3 a hint, F4 a meaning, F5 all words, F6 plain blanks, F7
// the grid lines; letters type tiles (Polish letters typed as text or as Alt
// with the Latin letter).
// The model headers come before Qt's keyword macros.
#include "ui/Wordstudy.h"
#include "ui/Gpainter.h"
#include "ui/Gtileset.h"

#include <QPoint>
#include <QTableView>
#include <QWidget>

class PaintBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TfrmBlank;
class TfrmOptions;
class UserObjects;

namespace platform {
class Light;
class KeyPreview;
}

// The word grid: a column per word length from the shortest that counts, a
// header row of lengths, a row of counts, then a row per hidden word. It
// shows the game's cells as they are; only the rows on screen are drawn,
// however many words a rack hides.
//
// Rows are counted as the grid shows them: 0 and 1 are the two header rows,
// which stay at the top while the word rows (2 on) scroll under them. The
// item model behind the view holds only the word rows (model row = grid row
// - 2); the header rows are drawn by the view's column header.
class WordGrid : public QTableView {
public:
    static constexpr int FixedRows = 2;

    WordGrid(const TrainingGame& game, QWidget* parent);
    // The game's set or cells changed.
    void Refresh();
    int rowCount() const;
    int columnCount() const;
    QString Text(int row, int col) const;
    void setCurrentCell(int row, int col);
    // The current word cell; -1 when there is none.
    int currentRow() const;
    int currentColumn() const;
    // A word cell's rectangle in the viewport (empty for a header cell or
    // outside the grid), and the word cell at a viewport point (false when
    // there is none).
    QRect CellRect(int row, int col) const;
    bool CellAt(const QPoint& point, int& row, int& col) const;
    // Switches the grid lines of the word cells and of the header rows.
    void SetLines(bool on);

private:
    class Model;
    class Header;
    Model* model_;
};

class TfrmTraining : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTraining(QWidget* parent = nullptr);
    ~TfrmTraining() override;

    void SetUserObjects(UserObjects* objects);
    // The options window whose colour panel, proportions and smooth-scaling
    // boxes the word row and rack follow (may be null: defaults).
    void SetOptions(TfrmOptions* options) { options_ = options; }
    // The window that asks the letter a blank plays (null: blanks take
    // letters only by typing).
    void SetBlankWindow(TfrmBlank* blank) { blank_ = blank; }

    void Start(const TrainingOptions& options);
    void NextSet();
    void CheckWord(const mn::mstring& word);
    void Hint();
    void RevealAll();

    TrainingGame& Game() { return game_; }
    GPainter& Painter() { return painter_; }
    // The letter codes of the word row's tiles, in column order.
    mn::mstring RowWord() const;
    // The rack slots' letter codes (0 empty, 128 a bare blank, bit 7 a blank
    // showing a letter).
    mn::mstring RackLetters() const;
    bool MeaningShown() const;

    // Controls.
    WordGrid* stgWords;
    platform::Light* shpGreen;
    platform::Light* shpYellow;
    platform::Light* shpRed;
    QLabel* lblLevel;
    QLabel* lblPoints;
    QLabel* lblHints;
    QPushButton* btnNext;
    QPushButton* btnHint;
    QPushButton* btnClear;
    QPushButton* btnTwist;
    QPushButton* btnEnter;
    QWidget* Panel1;
    PaintBox* pbxRacks;
    QPlainTextEdit* Memo1;
    QTimer* Timer1;

    // The text of F1.
    static QString ShortcutText();
    // The key left of 1, by its scan code on this platform.
    static bool IsKeyLeftOfOne(quint32 scanCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormKeyDown(QKeyEvent& event);
    void TypeLetter(unsigned char code);
    void TypeText(const QString& text);
    void TakeBack();
    void ClearWord();
    void Shuffle();
    void ClearBlanks();
    void SendWord();
    void ButtonClick(QPushButton* button);
    void pbxRacksMouseDown(int x, int y, Qt::MouseButton button);
    void ChooseBlank(GCell cell, int x, int y);
    void ShowRacks();
    void PutSetOnPainter();
    // Shows the game's new set: labels, grid, rack; lights dimmed, meaning
    // hidden.
    void ShowSet();
    void FillGrid();
    void ShowLabels();
    void SetLights(TrainingGame::Light light);
    void Timer1Timer();
    void ShowMeaning(int row, int col);
    void HideMeaning();
    void ToggleGridLines();
    // The length and word index of a grid cell; false for a header cell.
    bool CellWord(int row, int col, int& length, int& index) const;

    UserObjects* objects_ = nullptr;
    TfrmOptions* options_ = nullptr;
    TfrmBlank* blank_ = nullptr;
    TrainingGame game_;
    GTileSet tiles_;
    GPainter painter_;
    GStatus status_;
    platform::KeyPreview* keys_ = nullptr;
    int lightCountdown_ = 0;
    bool buttonFlag_ = false;
    // The keys held at the last press on the word row and rack.
    Qt::KeyboardModifiers pressModifiers_;
    bool started_ = false;
};
