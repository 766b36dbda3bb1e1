/*
 * Sets up the application object and catches whatever escapes an event delivery.
 */
#include "platform/Application.h"

#include "platform/Guard.h"
#include "platform/Translations.h"

namespace platform {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lexoran"));
    setApplicationDisplayName(QStringLiteral("Lexoran"));
    InstallPolishTranslations(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // The caught event then counts as not handled.
        return false;
    }
}

} // namespace platform
