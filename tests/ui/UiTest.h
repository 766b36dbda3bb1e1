#pragma once
// Shared set-up of the window-layer tests: one offscreen application for the
// whole test program, and the folder the drawing tests save their pictures in.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

#include "platform/LeakSuppressions.h"

namespace uitest {

// The application, made on first use (offscreen unless the caller chose a
// platform). It lives until the process ends and is never destroyed: Qt's
// own globals are gone by the time static objects are.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "lexoran_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Saves a picture as png/<name>.png under the test's working folder.
inline void SavePng(const QImage& image, const std::string& name)
{
    QDir().mkpath("png");
    image.save(QString::fromStdString("png/" + name + ".png"), "PNG");
}

} // namespace uitest
