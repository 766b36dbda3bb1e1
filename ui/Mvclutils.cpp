/*
 * Implements the control helpers declared in the header. ComboBoxMRUList keeps its entries only in
 * the combo box itself, reading and writing them as numbered settings keys. TStringsLogger gathers
 * written text until NewLine hands the whole line to its add operation. SplitString and MemoLines
 * convert between window strings and code page 1250 text.
 */
#include "ui/Mvclutils.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

#include "foundation/Misc.h"
#include "foundation/Mvector.h"
#include "foundation/Trimmer.h"
#include "platform/Settings.h"
#include "platform/Text.h"

// Limits below 1 become 1, here and in SetLimit.
ComboBoxMRUList::ComboBoxMRUList(QComboBox* box, int limit)
    : box_(box)
    , limit_(std::max(limit, 1))
{
    // The list decides what enters it, not the Enter key.
    box_->setInsertPolicy(QComboBox::NoInsert);
}

void ComboBoxMRUList::SetLimit(int limit)
{
    limit_ = std::max(limit, 1);
}

void ComboBoxMRUList::Load(const platform::Settings& settings, const QString& section, const QString& prefix)
{
    box_->clear();
    // Keys are read from 1 upward until the first missing one, so prefix1, prefix2 and prefix4
    // load two entries.
    for (int n = 1;; ++n) {
        const QString key = prefix + QString::number(n);
        if (!settings.ValueExists(section, key))
            break;
        box_->addItem(settings.ReadString(section, key, QString()));
    }
    box_->setCurrentIndex(0);
}

void ComboBoxMRUList::Save(platform::Settings& settings, const QString& section, const QString& prefix) const
{
    for (int i = 0; i < box_->count(); ++i)
        settings.WriteString(section, prefix + QString::number(i + 1), box_->itemText(i));
}

void ComboBoxMRUList::Add()
{
    const QString typed = box_->currentText();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return;
    const int found = box_->findText(trimmed, Qt::MatchFixedString);  // ignores case
    // An entry already at the top is left as it is, even when its case differs from the typed
    // text.
    if (found == 0)
        return;
    if (found > 0) {
        box_->removeItem(found);
        box_->insertItem(0, trimmed);
    } else {
        // Example with limit 3 and items A, B, C: a new D drops C and gives D, A, B.
        if (box_->count() >= limit_)
            box_->removeItem(box_->count() - 1);
        box_->insertItem(0, typed);
    }
    box_->setCurrentIndex(0);
}

TStringsLogger::TStringsLogger(AddLine add, ClearLines clear)
    : add_(std::move(add))
    , clear_(std::move(clear))
{
}

// The lambdas keep the raw pointer, so the target must outlive the logger.
TStringsLogger::TStringsLogger(QListWidget* list)
    : TStringsLogger([list](const QString& line) { list->addItem(line); }, [list] { list->clear(); })
{
}

TStringsLogger::TStringsLogger(QPlainTextEdit* memo)
    : TStringsLogger([memo](const QString& line) { memo->appendPlainText(line); }, [memo] { memo->clear(); })
{
}

TStringsLogger::TStringsLogger(QStringList* lines)
    : TStringsLogger([lines](const QString& line) { lines->append(line); }, [lines] { lines->clear(); })
{
}

void TStringsLogger::Write(const char* text)
{
    if (text != nullptr)
        pending_ += platform::FromCp1250(std::string_view(text));
}

void TStringsLogger::NewLine()
{
    QString line;
    // Swapping hands the pending text over and leaves pending_ empty for the next line; an empty
    // line is still added.
    line.swap(pending_);
    add_(line);
}

void TStringsLogger::Clear()
{
    clear_();
}

QStringList SplitString(const QString& sep, const QString& text, bool keep_empty, bool trim)
{
    // Both strings go to code page 1250 so the foundation's splitter and trimmer work on its
    // bytes.
    const mn::mstring separator = platform::ToCp1250(sep);
    const mn::mstring whole = platform::ToCp1250(text);
    mn::mvector<mn::mstring> fields;
    if (separator.empty())
        fields.push_back(whole);
    else
        mn::Split(whole, fields, separator, keep_empty);
    QStringList pieces;
    for (mn::mstring& field : fields) {
        if (trim)
            mn::Trim(field);
        // Tested after trimming, so pieces of spaces alone are dropped without keep_empty.
        if (field.empty() && !keep_empty)
            continue;
        pieces << platform::FromCp1250(field);
    }
    return pieces;
}

QString MemoLines(const mn::mstring& text)
{
    QString shown = platform::FromCp1250(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only one trailing newline goes: "a\r\nb\r\n" becomes "a\nb".
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

int TitledColumnWidth(const QFontMetrics& metrics, const QString& title, int width)
{
    // Room beside a title: the margins of a header cell on both sides.
    constexpr int TitlePadding = 14;
    // Example: width 40 and a 30-pixel title give max(40, 44) = 44.
    return std::max(width, metrics.horizontalAdvance(title) + TitlePadding);
}
