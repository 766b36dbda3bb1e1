// Entry point of Lexoran: creates the windows once, main window first, runs
// the message loop until the main window closes, and frees the windows in
// the reverse order, so that the main window, which owns the loaded objects,
// goes last, after every window that uses them.
#include <QApplication>

#include "platform/Guard.h"
#include "ui/Formprogress.h"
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
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lexoran"));
    app.setApplicationDisplayName(QStringLiteral("Lexoran"));
    // Other windows may still be open when the main window closes: closing
    // it ends the program all the same.
    app.setQuitOnLastWindowClosed(false);
    platform::Guarded([&] {
        Form1 = new TForm1;
        frmProgress = new TfrmProgress;
        QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Form1->show();
        app.exec();
    });
    platform::Guarded([] {
        Free(frmProgress);
        Free(Form1);
    });
    return 0;
}
