#pragma once
// Support for window tests: one offscreen application for the whole test
// program, and pictures of what a test drew saved under png/ in the current
// folder (the build's tests/<subsystem> folder) for a reviewer to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <string>

// The font library keeps a few blocks of its start-up to the end of the
// process; the leak checker of the sanitized build is told to expect them.
extern "C" inline __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

inline QApplication& TestApp()
{
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lexoran_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        made->setApplicationDisplayName(QStringLiteral("Lexoran"));
        return made;
    }();
    return *app;
}

// Saves the picture as png/<name>.png; the path, empty when it failed.
inline QString SavePng(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral("png"));
    const QString path = QStringLiteral("png/") + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}

inline QString SavePng(QWidget& widget, const QString& name)
{
    return SavePng(widget.grab().toImage(), name);
}
