#pragma once
// Support for window tests: one offscreen application (the program's own)
// for the whole test program, and pictures of what a test drew, saved under
// png/ in the working folder (the build's tests folder) for a reviewer to
// look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <string>

#include "platform/Application.h"
#include "platform/LeakSuppressions.h"

inline QApplication& TestApp()
{
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lexoran_tests";
        static char* argv[] = {name, nullptr};
        return new platform::Application(argc, argv);
    }();
    return *app;
}

// A base of fixtures whose members are widgets: the application exists
// before any member is made.
struct WithTestApp {
    WithTestApp() { TestApp(); }
};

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
