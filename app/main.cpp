// Entry point of Lexoran: creates the windows once, main window first, runs
// the message loop until the main window closes, and frees the windows in
// the reverse order, so that the main window, which owns the loaded objects,
// goes last, after every window that uses them.
// The model headers (through Unit2.h) come before Qt's keyword macros.
#include "ui/Unit2.h"
#include "repository/Statcols.h"

#include "platform/Application.h"
#include "platform/Guard.h"
#include "platform/Numbers.h"
#include "ui/Unit1.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    // The two ratio columns of the statistics write the user's decimal
    // separator; the report text keeps its point, whatever the locale.
    gm::SetFloatToText(platform::LocaleFloatText);
    // Other windows may still be open when the main window closes: closing
    // it ends the program all the same.
    app.setQuitOnLastWindowClosed(false);
    platform::Guarded([&] {
        CreateWindows();
        QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Form1->show();
        app.exec();
    });
    platform::Guarded([] { FreeWindows(); });
    return 0;
}
