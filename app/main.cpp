// Entry point of Lexoran: creates the windows once, main window first, runs
// the message loop until the main window closes, and frees the windows in
// the reverse order, so that the main window, which owns the loaded objects,
// goes last, after every window that uses them.
// The model headers (through Unit2.h) come before Qt's keyword macros.
#include "ui/Unit2.h"

#include "platform/Application.h"
#include "platform/Guard.h"
#include "ui/Formanagrammer.h"
#include "ui/Formblank.h"
#include "ui/Formfilter.h"
#include "ui/Formgames.h"
#include "ui/Formreport.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Formgame.h"
#include "ui/Formgamemode.h"
#include "ui/Formoptions.h"
#include "ui/Formprogress.h"
#include "ui/Formtraining.h"
#include "ui/Formtrainingopts.h"
#include "ui/Unit1.h"

namespace {

template <class T>
void Free(T*& window)
{
    delete window;
    window = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    // Other windows may still be open when the main window closes: closing
    // it ends the program all the same.
    app.setQuitOnLastWindowClosed(false);
    platform::Guarded([&] {
        Form1 = new TForm1;
        Form2 = new TForm2;
        frmOptions = new TfrmOptions;
        frmBlank = new TfrmBlank;
        frmProgress = new TfrmProgress;
        frmGames = new TfrmGames;
        frmFilter = new TfrmFilter;
        frmReport = new TfrmReport;
        frmStatCols = new TfrmStatCols;
        frmStats = new TfrmStats(frmStatCols);
        frmGameMode = new TfrmGameMode;
        frmGame = new TfrmGame(frmOptions);
        frmAnagrammer = new TfrmAnagrammer;
        frmTraining = new TfrmTraining;
        frmTrainingOpts = new TfrmTrainingOpts;
        frmTraining->SetOptions(frmOptions);
        frmTraining->SetBlankWindow(frmBlank);
        frmTrainingOpts->SetTraining(frmTraining);
        Form2->SetOptions(frmOptions);
        // A right press on a blank on the board asks for its letter there.
        Form2->SetBlankWindow(frmBlank);
        QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Form1->show();
        app.exec();
    });
    platform::Guarded([] {
        Free(frmTrainingOpts);
        Free(frmTraining);
        Free(frmAnagrammer);
        Free(frmGame);
        Free(frmGameMode);
        Free(frmStats);
        Free(frmStatCols);
        Free(frmReport);
        Free(frmFilter);
        Free(frmGames);
        Free(frmProgress);
        Free(frmBlank);
        Free(frmOptions);
        Free(Form2);
        Free(Form1);
    });
    return 0;
}
