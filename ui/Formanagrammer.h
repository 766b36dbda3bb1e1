#pragma once
// The anagram window ("Anagramy"): the anagram and pattern search over the
// loaded main dictionary. Free letters ("?" or "_" a blank) and a pattern
// ("?"/"_" one letter, "*" any run) give the list of words with its count;
// a pattern with no gap is checked as one word ("ok" / "ndpl"). The first
// word found, or a word double-clicked in the list, shows its hooks and
// meanings. The boxes and the list's font live in [Anagrams].
#include <QWidget>

#include <functional>

#include "foundation/Mstring.h"
#include "platform/Controls.h"
#include "ui/Propertymap.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class UserObjects;

namespace platform {
class Settings;
}

class TfrmAnagrammer : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Section = "Anagrams";
    // The free letters a first run offers: searchable in the default
    // (Polish) alphabet, which has no X.
    static constexpr const char* DefaultLetters = "LEKSORAN?";

    explicit TfrmAnagrammer(QWidget* parent = nullptr);

    void SetUserObjects(UserObjects* objects) { objects_ = objects; }

    void LoadOptions(const platform::Settings& settings);
    void SaveOptions(platform::Settings& settings) const;
    // The list's font as "name|size|colour" (the colour a Windows colour
    // value in decimal), and back; a number that does not convert shows
    // "Błędny opis czcionki" and keeps what was already set.
    QString FontText() const;
    void SetFontText(const QString& text);

    void Search();
    // Hooks and meanings of the word (text) into txtMeaning, when the
    // meanings are loaded and the text is a word of the alphabet.
    void ShowWordInfo(const QString& text);

    // The font dialog: given the current font, the chosen one, or nothing
    // when cancelled. Tests replace it.
    std::function<bool(QFont& font)> ChooseFont;

    platform::LabeledEdit* txtLetters;
    platform::LabeledEdit* txtPattern;
    platform::CheckBox* cbxUseAllLetters;
    platform::CheckBox* cbxUseWholePattern;
    platform::CheckBox* cbxMarkBlanks;
    platform::CheckBox* cbxMarkFixedLetters;
    platform::CheckBox* cbxUpperCase;
    platform::CheckBox* cbxUniqueWords;
    QLabel* lblChangeFont;
    QPushButton* btnStart;
    QPushButton* btnExit;
    QPlainTextEdit* txtWords;
    QPlainTextEdit* txtMeaning;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc closes the window, as its "Zamknij" button does.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnStartClick();
    void cbxUpperCaseClick();
    void lblChangeFontClick();
    void txtWordsDblClick();

    UserObjects* objects_ = nullptr;
    OptionTable table_;
};
