#pragma once
// The settings document: the program's own .ini file, held whole in memory,
// read once and written back whole.
//
// What it keeps and how it writes:
// - Section and key names are matched without regard to case (ASCII
//   letters); the first spelling seen is the one written back.
// - Everything not asked about is kept: unknown sections and keys, lines
//   without "=", and the lines before the first section, all in their order.
//   New keys go to the end of their section, new sections to the end.
// - Lines are read with CR LF or LF and trimmed of blanks (spaces and tabs)
//   and of a byte order mark; a key is the text before the first "="
//   (trimmed), its value the text after it, trimmed of the blanks around it,
//   so "Key = value" written by hand reads "value". Empty lines are dropped.
//   "[name]" starts a section; a repeated section continues the first one.
//   Nothing in a file is an error: a damaged file loads as far as its lines
//   make sense.
// - Values read back exactly as written. A value that the trimming would
//   change (blanks at either end) or that is itself enclosed in double
//   quotes is written between double quotes, which reading removes:
//   "moja grupa " goes to the file as Key="moja grupa ". Any other value is
//   written as it is. The one change: a line break in a written value
//   becomes a space, since it would end the line and start a key of its own.
// - Encoding: a file whose bytes are valid UTF-8 is read as UTF-8; any
//   other is read as code page 1250, the encoding the settings of the
//   program's Windows days were kept in, so that their Polish letters come
//   through. Save always writes UTF-8 (without a byte order mark): paths are
//   UTF-8 on disk and may hold characters code page 1250 lacks. A file read
//   as code page 1250 is thus converted by its first save.
// - Save writes the whole document through the foundation's atomic rewrite
//   (a temporary renamed over the file), every line ended by CR LF, a blank
//   line after each section.
// Only the window thread uses it.
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings {
public:
    Settings() = default;
    // Loads the file when it exists; otherwise starts empty. Save() writes there.
    explicit Settings(std::string path);

    // Replaces the content with the file's; a missing file gives an empty
    // document. Remembers the path. Throws mn::io_mexception when an existing
    // file cannot be read.
    void Load(const std::string& path);
    // Replaces the content with a document's text (UTF-8, or code page 1250
    // when it is not valid UTF-8).
    void Parse(std::string_view text);
    // The document's text as Save writes it.
    std::string Render() const;
    // Writes the document to the path loaded from (or given), whole.
    void Save() const;
    void Save(const std::string& path) const;
    const std::string& Path() const { return path_; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The section names, and the keys of one section, in file order.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // A missing key or a text that is no integer gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // The integer read as ReadInteger does, not 0.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    void Clear();

private:
    // A line of a section: a key and its value as the file has it (quotes
    // and all), or (no "=") a line kept as it is.
    struct Line {
        std::string key;  // empty for a kept line
        std::string value;
        bool is_value = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindKey(const Section& section, std::string_view key);
    const std::string* Value(const QString& section, const QString& key) const;

    std::string path_;
    std::vector<std::string> head_;  // lines before the first section
    std::vector<Section> sections_;
};

} // namespace platform
