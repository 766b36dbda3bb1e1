#pragma once
// Small utilities over controls shared by several windows: the
// recently-used list of a combo box kept in the settings, a logger writing
// into a list of lines, and a text splitter giving window strings. Window
// thread only.
#include <QString>
#include <QStringList>

#include <functional>

#include "foundation/Logger.h"
#include "foundation/Mstring.h"

class QComboBox;
class QFontMetrics;
class QListWidget;
class QPlainTextEdit;

namespace platform {
class Settings;
}

// The combo box's items are the entries, the most recent first; at most
// `limit` of them (never below 1) are kept by Add.
class ComboBoxMRUList {
public:
    ComboBoxMRUList(QComboBox* box, int limit);

    void SetLimit(int limit);
    int Limit() const { return limit_; }

    // Empties the list, then reads keys prefix1, prefix2, ... up to the
    // first missing one, and selects item 0.
    void Load(const platform::Settings& settings, const QString& section, const QString& prefix);
    // Writes item i under prefix(i + 1); keys beyond the count stay as they are.
    void Save(platform::Settings& settings, const QString& section, const QString& prefix) const;
    // Puts the box's text first. An entry equal apart from case (and from
    // spaces around it) moves to the top with the trimmed text; a new text
    // goes in as typed, the oldest entry leaving when the list is full.
    void Add();

private:
    QComboBox* box_;
    int limit_;
};

// A logger whose lines go into a list of lines: a list widget's items, a
// plain text edit's paragraphs, or any target given by its two operations.
// Texts written are code page 1250.
class TStringsLogger : public ut::Logger {
public:
    using AddLine = std::function<void(const QString&)>;
    using ClearLines = std::function<void()>;

    TStringsLogger(AddLine add, ClearLines clear);
    explicit TStringsLogger(QListWidget* list);
    explicit TStringsLogger(QPlainTextEdit* memo);
    explicit TStringsLogger(QStringList* lines);

    void Write(const char* text) override;
    void NewLine() override;
    void Clear() override;

private:
    AddLine add_;
    ClearLines clear_;
    QString pending_;
};

// The pieces of text between occurrences of sep (the foundation's
// splitter), each trimmed when trim is set; empty pieces are kept only with
// keep_empty. An empty sep gives the whole text as one piece. Texts go
// through code page 1250, so a character outside it raises
// platform::ConvertError.
QStringList SplitString(const QString& sep, const QString& text, bool keep_empty, bool trim);

// A code page 1250 text of "\r\n"-ended lines as a memo shows it: "\n"
// between the lines, none after the last.
QString MemoLines(const mn::mstring& text);

// The width of a column that shows its title whole in the given font:
// `width`, or the title's width with the margins of a header cell on both
// sides when that is wider.
int TitledColumnWidth(const QFontMetrics& metrics, const QString& title, int width);
