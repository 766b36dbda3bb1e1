#include "platform/Guard.h"

#include <QDebug>

#include <exception>
#include <string>
#include <vector>

#include "foundation/Mexception.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

namespace {

// Text thrown as bytes: UTF-8 when it reads as UTF-8, else code page 1250.
QString BytesText(const char* text)
{
    if (text == nullptr)
        return QString();
    const QByteArray bytes(text);
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes)
        return decoded;
    return FromCp1250(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Texts whose box is open right now (window thread only).
std::vector<QString>& OpenBoxes()
{
    static std::vector<QString> open;
    return open;
}

void ShowOnce(const QString& text)
{
    std::vector<QString>& open = OpenBoxes();
    for (const QString& shown : open)
        if (shown == text) {
            qWarning().noquote() << "Powtórzony błąd:" << text;
            return;
        }
    open.push_back(text);
    try {
        ShowError(text);
    } catch (...) {
        open.pop_back();
        throw;
    }
    open.pop_back();
}

} // namespace

QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const Error& e) {
        return e.text();
    } catch (const mn::mexception& e) {
        return FromCp1250(e.msg());
    } catch (const std::exception& e) {
        return BytesText(e.what());
    } catch (const std::string& s) {
        return BytesText(s.c_str());
    } catch (const char* s) {
        return BytesText(s);
    } catch (const QString& s) {
        return s;
    } catch (...) {
    }
    return QStringLiteral("Nieznany błąd.");
}

void ReportCurrentException() noexcept
{
    try {
        const QString text = CurrentExceptionText();
        if (OnWindowThread())
            ShowOnce(text);
        else
            ShowError(text);
    } catch (...) {
        // Reporting itself failed (no memory, a failing box): nothing is left
        // to report to, and the event loop must go on.
        qWarning("Błąd przy pokazywaniu błędu");
    }
}

} // namespace platform
