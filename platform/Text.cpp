/*
 * Converts code page 1250 bytes to QString and back through the dictionary's own tables, and UTF-8
 * path strings to and from QString; ToCp1250 is TryToCp1250 plus an error naming the first
 * character with no byte.
 */
#include "platform/Text.h"

#include <QList>

#include "dictionary/Codepage.h"
#include "platform/Error.h"

namespace platform {

QString FromCp1250(std::string_view bytes)
{
    QString out;
    // Each byte gives exactly one UTF-16 unit, so the byte count is the final length.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        char32_t ch = sc::ToUnicode(sc::CodePage::Cp1250, byte);
        // A zero result for a nonzero byte marks a byte with no character; byte 0 alone stays
        // U+0000.
        if (ch == 0 && byte != 0)
            ch = 0xFFFD;
        out.append(QChar(static_cast<char16_t>(ch)));
    }
    return out;
}

bool TryToCp1250(const QString& text, mn::mstring& out, char32_t* bad)
{
    // UCS-4 joins surrogate pairs, so a character outside the BMP reaches FromUnicode as one code
    // point.
    const QList<uint> points = text.toUcs4();
    mn::mstring result;
    result.reserve(static_cast<uint32_t>(points.size()));
    for (uint point : points) {
        const char32_t ch = point;
        const int byte = sc::FromUnicode(sc::CodePage::Cp1250, ch);
        if (byte < 0) {
            if (bad)
                *bad = ch;
            return false;
        }
        result += static_cast<char>(byte);
    }
    out.swap(result);
    return true;
}

mn::mstring ToCp1250(const QString& text)
{
    mn::mstring out;
    char32_t bad = 0;
    if (!TryToCp1250(text, out, &bad)) {
        const QString shown = QString::fromUcs4(&bad, 1);
        // The code is upper-case hex padded to four digits: 0x3b1 gives 03B1.
        const QString code = QString::number(static_cast<uint>(bad), 16).toUpper().rightJustified(4, QChar('0'));
        throw ConvertError(QStringLiteral("Znak „%1” (U+%2) nie występuje w stronie kodowej 1250").arg(shown, code));
    }
    return out;
}

std::string PathFromQString(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString QStringFromPath(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace platform
