#pragma once
// The one application object of the benchmark program, made on first use
// (offscreen unless the caller chose a platform). It is a QApplication, so
// that benchmarks of windows and of drawing can share it.
#include <QApplication>

#include <cstdlib>

namespace benchapp {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "lexoran_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace benchapp
