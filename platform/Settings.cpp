/*
 * Keeps a settings file in memory as its lines before any section (head_) and a list of sections,
 * each holding key lines and lines kept as they are. Load reads the file's bytes and hands them to
 * Parse, which decodes them and splits them into lines. Reads go through Value, FindSection and
 * FindKey, all matching names with SameName. Writes go through WriteString, which creates the
 * section and key when they are missing. Save renders the whole document and writes it in one
 * piece.
 */
#include "platform/Settings.h"

#include <filesystem>
#include <system_error>

#include <QByteArrayView>
#include <QStringDecoder>

#include "dictionary/Codepage.h"
#include "foundation/Mfile.h"
#include "platform/Numbers.h"

namespace platform {

namespace {

// Only ASCII letters are folded, so "Okno" matches "OKNO", but UTF-8 bytes of Polish letters are
// compared exactly: "Ł" and "ł" differ.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line of the file without its line end, its blanks and any byte order
// mark before its text (an editor's mark at the top of the file).
std::string_view TrimmedLine(std::string_view raw)
{
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    // Trimming and dropping the mark repeat until neither changes the line, so blanks before or
    // after a mark, and several marks in a row, are all removed.
    for (;;) {
        raw = Trimmed(raw);
        if (raw.substr(0, Bom.size()) != Bom)
            return raw;
        raw.remove_prefix(Bom.size());
    }
}

bool Quoted(std::string_view s)
{
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

// The value the text after "=" stands for: blanks around it dropped, then
// one pair of enclosing quotes.
std::string_view Unquoted(std::string_view stored)
{
    stored = Trimmed(stored);
    if (Quoted(stored))
        stored = stored.substr(1, stored.size() - 2);
    return stored;
}

// The text after "=" that reads back as `value` (see Unquoted).
std::string QuotedIfNeeded(std::string value)
{
    // Examples: "a b" is written as it is; " x" becomes "\" x\""; "\"q\"" becomes "\"\"q\"\"",
    // from which Unquoted strips one pair and gives back "\"q\"". An empty value is written as "",
    // which reads back empty.
    if (value.empty() || (!Blank(value.front()) && !Blank(value.back()) && !Quoted(value)))
        return value;
    return '"' + value + '"';
}

std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A zero-width no-break space at the start of a value is part of it, not a
// byte order mark to drop.
QString FromUtf8(std::string_view text)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// A name or value as one line of the file: line breaks become spaces.
std::string OneLine(const QString& text)
{
    std::string s = Utf8(text);
    // Replacing single bytes is sound in UTF-8, since the bytes of a multibyte character never
    // equal CR or LF.
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

} // namespace

Settings::Settings(std::string path)
{
    Load(path);
}

void Settings::Load(const std::string& path)
{
    Clear();
    path_ = path;
    std::error_code ec;
    // Because the error_code overload is used, a failed check throws nothing and counts as a
    // missing file: the document stays empty, with path_ already set for Save.
    if (!std::filesystem::exists(std::filesystem::path(path), ec))
        return;
    mn::rfile in(path.c_str());
    mn::mstring bytes;
    in.ReadAll(bytes);
    Parse(std::string_view(bytes.c_str(), bytes.length()));
}

void Settings::Parse(std::string_view bytes)
{
    Clear();
    std::string converted;
    std::string_view text = bytes;
    // The whole file is judged at once: a single invalid byte sends every line through code page
    // 1250, including lines that were valid UTF-8.
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8()) {
        converted = sc::ToUtf8(sc::CodePage::Cp1250, bytes);
        text = converted;
    }
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line with no LF takes the rest of the text and empties it. A CR before the LF is
        // removed by TrimmedLine.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view line = TrimmedLine(raw);
        if (line.empty())
            continue;
        // "[ Okno ]" names the section "Okno". A later header matching an earlier one appends its
        // lines to that section and keeps the first spelling.
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
            current = FindSection(name);
            if (current == nullptr)
                current = &sections_.emplace_back(Section{std::string(name), {}});
            continue;
        }
        // Lines before any header are kept verbatim (trimmed) and rendered first.
        if (current == nullptr) {
            head_.emplace_back(line);
            continue;
        }
        const size_t eq = line.find('=');
        // A line with no "=" or with nothing before it (such as "=x") is kept whole. Otherwise the
        // value keeps the text after "=" untrimmed, so "Key = value" is stored as " value" and
        // rendered back as "Key= value"; Unquoted trims it when read.
        if (eq == std::string_view::npos || Trimmed(line.substr(0, eq)).empty())
            current->lines.push_back(Line{std::string(), std::string(line), false});
        else
            current->lines.push_back(
                Line{std::string(Trimmed(line.substr(0, eq))), std::string(line.substr(eq + 1)), true});
    }
}

std::string Settings::Render() const
{
    std::string out;
    // Parse drops empty lines, so the blank line written after each section does not pile up over
    // repeated loads and saves.
    for (const std::string& line : head_)
        out += line + "\r\n";
    for (const Section& section : sections_) {
        out += "[" + section.name + "]\r\n";
        for (const Line& line : section.lines) {
            if (line.is_value)
                out += line.key + "=" + line.value + "\r\n";
            else
                out += line.value + "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void Settings::Save() const
{
    Save(path_);
}

void Settings::Save(const std::string& path) const
{
    const std::string text = Render();
    mn::wfile out;
    out.Create(path.c_str());
    out.Write(text.data(), text.size());
    out.Close();
}

// The returned pointer points into sections_; adding or erasing a section may invalidate it.
const Settings::Section* Settings::FindSection(std::string_view name) const
{
    for (const Section& section : sections_)
        if (SameName(section.name, name))
            return &section;
    return nullptr;
}

Settings::Section* Settings::FindSection(std::string_view name)
{
    return const_cast<Section*>(static_cast<const Settings*>(this)->FindSection(name));
}

const Settings::Line* Settings::FindKey(const Section& section, std::string_view key)
{
    for (const Line& line : section.lines)
        if (line.is_value && SameName(line.key, key))
            return &line;
    return nullptr;
}

const std::string* Settings::Value(const QString& section, const QString& key) const
{
    // The first matching key wins; a later duplicate key in the same section is kept in the file
    // but never read.
    const Section* s = FindSection(Utf8(section));
    if (s == nullptr)
        return nullptr;
    const Line* line = FindKey(*s, Utf8(key));
    return line ? &line->value : nullptr;
}

bool Settings::SectionExists(const QString& section) const
{
    return FindSection(Utf8(section)) != nullptr;
}

bool Settings::ValueExists(const QString& section, const QString& key) const
{
    return Value(section, key) != nullptr;
}

QStringList Settings::Sections() const
{
    QStringList names;
    for (const Section& section : sections_)
        names << FromUtf8(section.name);
    return names;
}

QStringList Settings::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(Utf8(section)))
        for (const Line& line : s->lines)
            if (line.is_value)
                keys << FromUtf8(line.key);
    return keys;
}

QString Settings::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    const std::string* value = Value(section, key);
    return value ? FromUtf8(Unquoted(*value)) : fallback;
}

int Settings::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const std::string* value = Value(section, key);
    // Unquoted lets "\"7\"" read as 7. A text such as "12abc" fails TryStrToInt and gives the
    // fallback.
    int number = fallback;
    if (value == nullptr || !TryStrToInt(FromUtf8(Unquoted(*value)), number))
        return fallback;
    return number;
}

bool Settings::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    // Because this goes through ReadInteger, the text "True" is not an integer and gives the
    // fallback. "2" gives true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void Settings::WriteString(const QString& section, const QString& key, const QString& value)
{
    const std::string section_name = OneLine(section);
    const std::string key_name = OneLine(key);
    Section* s = FindSection(section_name);
    if (s == nullptr)
        s = &sections_.emplace_back(Section{section_name, {}});
    // A value such as "a\nb" is stored as "a b", then quoted only if its ends would be trimmed.
    // FindKey returns a const pointer, but it points into *s, which this method may change.
    std::string stored = QuotedIfNeeded(OneLine(value));
    const Line* found = FindKey(*s, key_name);
    if (found != nullptr)
        const_cast<Line*>(found)->value = std::move(stored);
    else
        s->lines.push_back(Line{key_name, std::move(stored), true});
}

void Settings::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void Settings::WriteBool(const QString& section, const QString& key, bool value)
{
    // Writes "1"/"0" rather than BoolToStr's words, so ReadBool, which reads integers, gets the
    // value back.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Settings::DeleteKey(const QString& section, const QString& key)
{
    Section* s = FindSection(Utf8(section));
    if (s == nullptr)
        return;
    const std::string name = Utf8(key);
    // Only the first matching key is removed. Returning right after erase means the iterator that
    // erase invalidates is never used.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (it->is_value && SameName(it->key, name)) {
            s->lines.erase(it);
            return;
        }
}

void Settings::EraseSection(const QString& section)
{
    const std::string name = Utf8(section);
    // Only the first match is erased; Parse and WriteString reuse an existing matching section
    // rather than adding another.
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (SameName(it->name, name)) {
            sections_.erase(it);
            return;
        }
}

// path_ is kept, so Save after Clear writes an empty document to the same file.
void Settings::Clear()
{
    head_.clear();
    sections_.clear();
}

} // namespace platform
