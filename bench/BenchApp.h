#pragma once
// The one application object of the benchmark program, made on first use
// (offscreen unless the caller chose a platform). It is a QApplication, so
// that benchmarks of windows and of drawing can share it.
#include <benchmark/benchmark.h>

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

// Runs body with a widgets application (offscreen unless a platform was
// chosen); one made here lives only as long as the body, so that benchmarks
// run later may make their own kind.
template <class F>
void WithApp(benchmark::State& state, F&& body)
{
    if (QCoreApplication::instance() != nullptr) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            state.SkipWithError("another kind of application object exists: run this benchmark on its own");
            return;
        }
        body();
        return;
    }
    static int argc = 1;
    static char name[] = "lexoran_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    body();
}

} // namespace benchapp
