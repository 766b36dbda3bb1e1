#include "platform/Application.h"

#include <QLocale>

#include <charconv>
#include <string>

#include "platform/Guard.h"
#include "platform/Text.h"
#include "platform/Translations.h"
#include "repository/Statcols.h"

namespace platform {

namespace {

// A ratio of the statistics columns as the user writes numbers: the
// shortest form, with the decimal separator of the user's locale (Qt's
// default locale, which is the system's: "," in Polish).
std::string LocaleFloatText(double value)
{
    char buf[32];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    std::string text(buf, static_cast<size_t>(end - buf));
    mn::mstring separator;
    if (TryToCp1250(QLocale().decimalPoint(), separator) && separator.length() == 1)
        for (char& c : text)
            if (c == '.')
                c = separator[0];
    return text;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lexoran"));
    setApplicationDisplayName(QStringLiteral("Lexoran"));
    InstallPolishTranslations(*this);
    gm::SetFloatToText(LocaleFloatText);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

} // namespace platform
