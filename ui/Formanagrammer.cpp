// The model headers come before Qt's keyword macros.
#include "ui/Formanagrammer.h"
#include "dictionary/Anagrammer.h"
#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "rules/Rules.h"
#include "ui/Mvclutils.h"
#include "ui/Userobjs.h"
#include "ui/Wordstudy.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

// Upper-cases the box's text and puts the cursor back at the character index it had. Without this,
// setText would leave the cursor at the end, so a letter typed mid-word would send the cursor
// away.
void UpperCaseEdit(QLineEdit* edit)
{
    const int at = edit->cursorPosition();
    edit->setText(edit->text().toUpper());
    edit->setCursorPosition(at);
}

} // namespace

TfrmAnagrammer::TfrmAnagrammer(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Anagramy"));
    txtLetters = new platform::LabeledEdit(QStringLiteral("Dostępne litery:"));
    txtPattern = new platform::LabeledEdit(QStringLiteral("Znane litery:"));
    cbxUseAllLetters = new platform::CheckBox(QStringLiteral("Użyj wszystkich liter"));
    cbxUseWholePattern = new platform::CheckBox(QStringLiteral("Użyj całego szablonu"));
    cbxMarkBlanks = new platform::CheckBox(QStringLiteral("Oznacz blanki"));
    cbxMarkFixedLetters = new platform::CheckBox(QStringLiteral("Oznacz szablon"));
    cbxUpperCase = new platform::CheckBox(QStringLiteral("Używaj wielkich liter"));
    cbxUniqueWords = new platform::CheckBox(QStringLiteral("Bez powtórzeń"));
    lblChangeFont = new QLabel(QStringLiteral("Zmień czcionkę..."));
    lblChangeFont->setCursor(Qt::PointingHandCursor);
    lblChangeFont->installEventFilter(this);
    btnStart = new QPushButton(QStringLiteral("Szukaj"));
    btnStart->setDefault(true);
    btnStart->setAutoDefault(true);
    btnExit = new QPushButton(QStringLiteral("Zamknij"));
    txtWords = new QPlainTextEdit;
    txtWords->setReadOnly(true);
    txtWords->viewport()->installEventFilter(this);
    txtMeaning = new QPlainTextEdit;
    txtMeaning->setReadOnly(true);
    txtMeaning->setMaximumHeight(120);

    // FormCreate.
    txtWords->clear();
    // The word list gets a bold 11-point sans font and the two input boxes a bold 10-point one. A
    // font saved in settings replaces the list's font later, through SetFontText.
    QFont words = platform::SansFont(11);
    words.setBold(true);
    txtWords->setFont(words);
    txtMeaning->clear();
    QFont edits = platform::SansFont(10);
    edits.setBold(true);
    txtLetters->Edit()->setFont(edits);
    txtPattern->Edit()->setFont(edits);
    // These texts stand only until the option table below is loaded. That table gives Letters a
    // different default, DefaultLetters, and gives Pattern the same "*".
    txtLetters->setText(QStringLiteral("spikera"));
    txtPattern->setText(QStringLiteral("*"));

    auto* boxes = new QGridLayout;
    boxes->addWidget(cbxUseAllLetters, 0, 0);
    boxes->addWidget(cbxUseWholePattern, 1, 0);
    boxes->addWidget(cbxUniqueWords, 2, 0);
    boxes->addWidget(cbxMarkBlanks, 0, 1);
    boxes->addWidget(cbxMarkFixedLetters, 1, 1);
    boxes->addWidget(cbxUpperCase, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblChangeFont);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtLetters);
    layout->addWidget(txtPattern);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(txtWords, 1);
    layout->addWidget(txtMeaning);
    resize(420, 560);

    // Each row of table_ owns its property object through unique_ptr and ties it to a key in
    // Section with a default text. LoadOptions and SaveOptions walk these rows, so a new persisted
    // control needs only one more add line.
    auto add = [this](VclProperty* property, const char* key, const char* def) {
        table_.push_back(VclOptDesc{std::unique_ptr<VclProperty>(property), Section, key, def});
    };
    add(new TextProperty<platform::LabeledEdit>(txtLetters), "Letters", DefaultLetters);
    add(new TextProperty<platform::LabeledEdit>(txtPattern), "Pattern", "*");
    add(new CheckedProperty<platform::CheckBox>(cbxUseAllLetters), "UseAllLetters", "1");
    add(new CheckedProperty<platform::CheckBox>(cbxUseWholePattern), "UseWholePattern", "1");
    add(new CheckedProperty<platform::CheckBox>(cbxMarkBlanks), "MarkBlanks", "1");
    add(new CheckedProperty<platform::CheckBox>(cbxMarkFixedLetters), "MarkFixedLetters", "1");
    add(new CheckedProperty<platform::CheckBox>(cbxUpperCase), "UpperCase", "1");
    add(new CheckedProperty<platform::CheckBox>(cbxUniqueWords), "UniqueWords", "1");

    // The default chooser opens the Qt font dialog over this window. It writes into font only when
    // the user confirms, so a cancel leaves the caller's font untouched and returns false.
    ChooseFont = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = chosen;
        return ok;
    };

    platform::Connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    platform::Connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // Ticking upper case converts both boxes at once, and while it stays ticked each user edit
    // converts the edited box. textEdited fires only for user typing, not for setText, so the
    // conversion does not trigger itself again.
    platform::Connect(cbxUpperCase, &platform::CheckBox::click, this, [this](bool) { cbxUpperCaseClick(); });
    for (platform::LabeledEdit* edit : {txtLetters, txtPattern})
        platform::Connect(edit->Edit(), &QLineEdit::textEdited, this, [this, edit](const QString&) {
            if (cbxUpperCase->isChecked())
                UpperCaseEdit(edit->Edit());
        });
    // Enter in either box searches.
    for (platform::LabeledEdit* edit : {txtLetters, txtPattern})
        platform::Connect(edit->Edit(), &QLineEdit::returnPressed, this, [this] { btnStartClick(); });
}

// The letters box gets all its text selected and the focus on every showing, so the first
// keystroke replaces the previous letters.
void TfrmAnagrammer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::Guarded([&] {
        txtLetters->Edit()->selectAll();
        txtLetters->Edit()->setFocus();
    });
}

void TfrmAnagrammer::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes; Esc with any modifier and every other key go to the default
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        platform::Guarded([&] { close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmAnagrammer::LoadOptions(const platform::Settings& settings)
{
    ::LoadOptions(table_, settings);
    // The list's font is stored apart from the table, under key "Font" in the same section, with
    // an empty default.
    SetFontText(settings.ReadString(QString::fromUtf8(Section), QStringLiteral("Font"), QString()));
}

void TfrmAnagrammer::SaveOptions(platform::Settings& settings) const
{
    ::SaveOptions(table_, settings);
    settings.WriteString(QString::fromUtf8(Section), QStringLiteral("Font"), FontText());
}

QString TfrmAnagrammer::FontText() const
{
    return platform::FontText(txtWords->font(), txtWords->palette().color(QPalette::Text));
}

void TfrmAnagrammer::SetFontText(const QString& text)
{
    // ApplyFontText works on copies of the current font and text colour. Both copies are set back
    // on the list whether or not it succeeded, and only then is the warning shown.
    QFont font = txtWords->font();
    QPalette pal = txtWords->palette();
    QColor color = pal.color(QPalette::Text);
    const bool ok = platform::ApplyFontText(text, font, color);
    txtWords->setFont(font);
    pal.setColor(QPalette::Text, color);
    txtWords->setPalette(pal);
    if (!ok)
        platform::Ask(platform::BoxKind::Warning, QStringLiteral("Błędny opis czcionki"), {platform::Answer::Ok});
}

void TfrmAnagrammer::cbxUpperCaseClick()
{
    // Unticking does nothing: text already upper-cased stays as it is.
    if (!cbxUpperCase->isChecked())
        return;
    UpperCaseEdit(txtLetters->Edit());
    UpperCaseEdit(txtPattern->Edit());
}

void TfrmAnagrammer::lblChangeFontClick()
{
    QFont font = txtWords->font();
    // ChooseFont is a std::function that may be empty, hence the check. Only the font changes
    // here; the text colour set through SetFontText stays.
    if (ChooseFont && ChooseFont(font))
        txtWords->setFont(font);
}

bool TfrmAnagrammer::eventFilter(QObject* watched, QEvent* event)
{
    // The label has no click signal, so a mouse release on it counts as a click. The work is
    // queued so the font dialog opens after this event has been handled. The base result is
    // returned, so neither event is swallowed.
    if (watched == lblChangeFont && event->type() == QEvent::MouseButtonRelease)
        platform::Queue(this, [this] { lblChangeFontClick(); });
    else if (watched == txtWords->viewport() && event->type() == QEvent::MouseButtonDblClick)
        // After the edit has selected the word under the pointer.
        platform::Queue(this, [this] { txtWordsDblClick(); });
    return QWidget::eventFilter(watched, event);
}

void TfrmAnagrammer::btnStartClick()
{
    Search();
    // Block 0 of the list is always the "Znalezionych słów" count line written by Search, so block
    // 1 is the first word found. It is invalid when nothing was found or when the text is the
    // single "-> ok/ndpl" line of a one-word check, and then no info is shown.
    const QTextBlock second = txtWords->document()->findBlockByNumber(1);
    if (second.isValid())
        ShowWordInfo(second.text().trimmed());
}

void TfrmAnagrammer::txtWordsDblClick()
{
    // A double-click selects one word; surrounding spaces are trimmed off before lookup.
    ShowWordInfo(txtWords->textCursor().selectedText().trimmed());
}

void TfrmAnagrammer::Search()
{
    // Searching needs the dictionary from SetUserObjects; without it this throws instead of
    // showing an empty list.
    if (objects_ == nullptr || objects_->GetDict() == nullptr)
        throw mn::mexception("Dictionary not set");
    QString pattern = txtPattern->text().trimmed();
    // An empty pattern is treated as "*" (any run) and written back, so the box shows what was
    // searched.
    if (pattern.isEmpty()) {
        pattern = QStringLiteral("*");
        txtPattern->setText(pattern);
    }
    const mn::mstring patternText = platform::ToCp1250(pattern);
    // A pattern with none of ?, _ or * is a whole word and only checked. For example, "KOT"
    // becomes "KOT -> ok" when the dictionary has it and "KOT -> ndpl" when not, with no count
    // line and no letters used.
    if (!pattern.contains(QLatin1Char('?')) && !pattern.contains(QLatin1Char('_')) &&
        !pattern.contains(QLatin1Char('*'))) {
        const bool known = objects_->GetDict()->ContainsText(patternText.c_str());
        txtWords->setPlainText(pattern + QStringLiteral(" -> ") + (known ? QStringLiteral("ok") : QStringLiteral("ndpl")));
        return;
    }
    const mn::mstring letters = platform::ToCp1250(txtLetters->text().trimmed());
    sc::AnagramOptions options;
    options.UseAllLetters = cbxUseAllLetters->isChecked();
    options.UseWholePattern = cbxUseWholePattern->isChecked();
    options.MarkBlanks = cbxMarkBlanks->isChecked();
    options.MarkFixedLetters = cbxMarkFixedLetters->isChecked();
    options.UpperCase = cbxUpperCase->isChecked();
    options.UniqueWords = cbxUniqueWords->isChecked();
    // Both switches are off, so FindAnagrams fills words rather than only counting.
    options.CountOnly = 0;
    options.KeepCodes = 0;
    sc::AnagramList words;
    // A search past its work budget stops with its message: the window is
    // never held for long, and the list keeps what it showed.
    const int count = sc::FindAnagrams(objects_->GetLanguage(), objects_->GetDict(), letters, patternText, options, words);
    // The count line must stay first: btnStartClick takes block 1 as the first word.
    QString text = QStringLiteral("Znalezionych słów: ") + QString::number(count);
    for (const mn::mstring& w : words)
        text += QStringLiteral("\n") + platform::FromCp1250(w);
    txtWords->setPlainText(text);
    // Cursor and scroll go back to the top, so a long earlier list scrolled down does not hide the
    // new count line.
    txtWords->moveCursor(QTextCursor::Start);
    txtWords->verticalScrollBar()->setValue(0);
}

void TfrmAnagrammer::ShowWordInfo(const QString& text)
{
    // Every early return here leaves txtMeaning as it was. This happens with no objects, no
    // meanings, empty text, text that has no CP1250 form, or any byte that is not a letter of the
    // language.
    if (objects_ == nullptr || !HasMeanings(objects_->GetMeanDict()) || text.isEmpty())
        return;
    const sc::Language& lang = *objects_->GetLanguage();
    mn::mstring bytes;
    if (!platform::TryToCp1250(text, bytes))
        return;
    mn::mstring codes;
    for (unsigned i = 0; i < bytes.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (!lang.IsValidChar(c))
            return;
        // Each byte is lower-cased and turned into the language's letter code, keeping its low
        // seven bits, so codes holds one code per letter of the word.
        codes += static_cast<char>(lang.CharToCode(lang.ToLower(c)) & 0x7F);
    }
    txtMeaning->setPlainText(MemoLines(WordInfo(lang, *objects_->GetDict(), objects_->GetMeanDict(), codes)));
}
