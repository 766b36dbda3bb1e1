#pragma once
// The analysis window: one game analysed move by move - the board on the
// left; on the right the players list, the move list, the best moves of the
// selected position and the descriptions of its words; the buttons "Opcje",
// "Analizuj" and "Zakończ". It owns the analysis (GAnalizer), its view
// (GVisualizer), the board painter and the worker thread.
//
// The window thread is the only writer of the frames and the controls: the
// worker hands each move's results over through a Handover tagged with the
// analysis generation, so the results of a stopped or older analysis are
// dropped. A new analysis, a load of the objects and the window's end stop
// and join the worker first; the hand-over never blocks it, so the join
// cannot wait on the window.

// The model headers come before Qt's, whose "slots" keyword would
// otherwise rename members of theirs.
#include "ui/Bestmovesthread.h"
#include "ui/Ganalizer.h"
#include "ui/Gvisualizer.h"
#include "ui/Userobjs.h"

#include <QWidget>

#include <functional>
#include <memory>

#include "platform/Handover.h"
#include "ui/Gpainter.h"

class PaintBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class TfrmBlank;
class TfrmOptions;

class TForm2 : public QWidget, private UserObjects::LoadListener, private GBoardView {
public:
    explicit TForm2(TfrmOptions* options = nullptr, QWidget* parent = nullptr);
    ~TForm2() override;

    // The options window whose controls the analysis reads.
    void SetOptions(TfrmOptions* options) { options_ = options; }
    // The objects the analysis reads; the window hears of their loads.
    void SetUserObjects(UserObjects* objects);
    // Analyses the game of the loaded objects; call after showing the window.
    void StartAnalysis();
    // The window in which a blank's letter is chosen; unset, a right press
    // on a blank changes nothing.
    void SetBlankWindow(TfrmBlank* blank) { blank_ = blank; }

    GAnalizer& Analysis() { return analizer_; }
    GVisualizer& View() { return view_; }
    GPainter& Painter() { return painter_; }
    bool IsAnalysing() const { return worker_ != nullptr; }
    // Waits for the running worker's hand-overs: for tests and benchmarks,
    // which run the event loop until the analysis has ended.
    bool AnalysisEnded() const { return ended_; }

    QWidget* Panel1;
    PaintBox* PaintBox1;
    QWidget* Panel2;
    QListWidget* lbxPlayers;
    QWidget* Panel3;
    QListWidget* lbxGame;
    QWidget* Panel4;
    QTreeWidget* lsvMoves;
    QWidget* Panel5;
    QPlainTextEdit* txtMeaning;
    QWidget* Panel6;
    QWidget* Panel7;
    QPushButton* btnOptions;
    QPushButton* btnAnalyze;
    QPushButton* btnExit;
    QSplitter* Splitter1;
    QSplitter* Splitter2;

    void btnAnalyzeClick();
    void btnOptionsClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Receiver;

    void FormCreate();
    void InitPainter();
    void InitBoardImages();
    void RepaintBoard();
    void ChooseBlankLetter(int x, int y);
    void CreateSearchThread();
    void DeleteSearchThread();
    void ClearAnalysis();
    void Panel7Resize();
    void PaintBox1MouseDown(int x, int y, Qt::MouseButton button);
    void Panel1Resize();
    void lbxPlayersMouseDown(Qt::MouseButton button);

    // GBoardView
    void ShowBoard(const GStatus& tiles) override;
    // UserObjects::LoadListener
    void BeforeLoad(UserObjects::LoadKind kind) override;
    void AfterLoad(UserObjects::LoadKind kind) override;

    GPainter painter_;
    GStatus images_;
    bool ready_ = false;
    UserObjects* objects_ = nullptr;
    GAnalizer analizer_;
    std::unique_ptr<GMemo> memo_;
    std::unique_ptr<GListView> listView_;
    GVisualizer view_;
    std::unique_ptr<BestMovesSearchThread> worker_;
    std::unique_ptr<Receiver> receiver_;
    platform::Handover handover_;
    TfrmOptions* options_ = nullptr;
    TfrmBlank* blank_ = nullptr;
    bool ended_ = false;
};
