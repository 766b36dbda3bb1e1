// The model headers come before Qt's keyword macros.
#include "ui/Formtrainingopts.h"
#include "ui/Formtraining.h"
#include "dictionary/Lang.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "platform/Guard.h"
#include "platform/Numbers.h"
#include "platform/Placement.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

// The threshold is read with "," or "." and kept with ",", as the settings
// files have it.
class ThresholdProperty : public TextProperty<QLineEdit> {
public:
    using TextProperty<QLineEdit>::TextProperty;
    // Whatever text the base property reads from the box comes back with every "." turned into
    // ",", so a typed "0.5" is kept as "0,5".
    QString GetString() const override
    {
        return TextProperty<QLineEdit>::GetString().replace(QLatin1Char('.'), QLatin1Char(','));
    }
};

} // namespace

TfrmTrainingOpts::TfrmTrainingOpts(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Opcje treningu"));
    // The spin ranges bound what the user can enter: letter counts 2 to 20, tile size 5 to 100,
    // hints 0 to 1000000, and blanks from -1 to 3.
    cseMinLength = new platform::SpinEdit(2, 20);
    cseMaxLength = new platform::SpinEdit(2, 20);
    cseMinLengthG = new platform::SpinEdit(2, 20);
    cseTileSize = new platform::SpinEdit(5, 100);
    cseHintCount = new platform::SpinEdit(0, 1000000);
    cseBlankCount = new platform::SpinEdit(-1, 3);
    txtProbValue = new QLineEdit;
    txtProbWord = new QLineEdit;
    btnStart = new QPushButton(QStringLiteral("Start"));
    btnStart->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"));

    // These values show until LoadOptions fills the boxes from the settings.
    cseMinLength->setValue(7);
    cseMaxLength->setValue(7);
    cseMinLengthG->setValue(3);
    cseTileSize->setValue(50);
    cseHintCount->setValue(10);
    cseBlankCount->setValue(-1);
    txtProbValue->setText(QStringLiteral("0"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Min. liczba liter"), cseMinLength);
    form->addRow(QStringLiteral("Max. liczba liter"), cseMaxLength);
    form->addRow(QStringLiteral("Min. długość słowa"), cseMinLengthG);
    form->addRow(QStringLiteral("Rozmiar płytek"), cseTileSize);
    form->addRow(QStringLiteral("Liczba hintów"), cseHintCount);
    form->addRow(QStringLiteral("Liczba blanków"), cseBlankCount);
    auto* prob = new QHBoxLayout;
    prob->addWidget(txtProbValue);
    prob->addWidget(txtProbWord);
    form->addRow(QStringLiteral("Próg prawd."), prob);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each entry binds one control to a key of the Training section, and the last argument is that
    // entry's default text. table_ owns the property objects through unique_ptr, so they live as
    // long as this window.
    auto add = [this](VclProperty* property, const char* key, const char* def) {
        table_.push_back(VclOptDesc{std::unique_ptr<VclProperty>(property), Section, key, def});
    };
    add(new ValueProperty<platform::SpinEdit>(cseMinLength), "MinLength", "7");
    add(new ValueProperty<platform::SpinEdit>(cseMaxLength), "MaxLength", "8");
    add(new ValueProperty<platform::SpinEdit>(cseMinLengthG), "MinLengthG", "3");
    add(new ValueProperty<platform::SpinEdit>(cseTileSize), "TileSize", "50");
    add(new ValueProperty<platform::SpinEdit>(cseHintCount), "HintCount", "10");
    add(new ValueProperty<platform::SpinEdit>(cseBlankCount), "BlankCount", "-1");
    // The threshold box gets ThresholdProperty, so the value is kept with a comma whichever
    // separator the user typed.
    add(new ThresholdProperty(txtProbValue), "ProbValue", "0,00008396");
    add(new TextProperty<QLineEdit>(txtProbWord), "ProbWord", "trening");

    // This window is the connection context, so the lambdas that capture this are disconnected
    // when the window goes.
    platform::Connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    platform::Connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    // Every edit of the word recomputes the threshold at once. Any text the word cannot be coded
    // from leaves the threshold as it was.
    platform::Connect(txtProbWord, &QLineEdit::textChanged, this, [this](const QString&) { txtProbWordChange(); });
}

// Every option bound in the constructor is read from the settings through the table.
void TfrmTrainingOpts::LoadOptions(const platform::Settings& settings)
{
    ::LoadOptions(table_, settings);
}

void TfrmTrainingOpts::SaveOptions(platform::Settings& settings) const
{
    ::SaveOptions(table_, settings);
}

QString TfrmTrainingOpts::ThresholdText(long double percent)
{
    // Eight significant digits first, then eight decimals.
    char digits[64];
    // "%.7Le" keeps one digit before the point and seven after it, which is eight significant
    // digits. strtold then reads that text back as the rounded value.
    std::snprintf(digits, sizeof digits, "%.7Le", percent);
    const long double rounded = std::strtold(digits, nullptr);
    // The value is printed again as fixed point with eight decimals, and the point becomes a
    // comma. For example, 1234.56789123 gives "1.2345679e+03", then "1234,56790000";
    // 0.000083962345 ends as "0,00008396".
    std::snprintf(digits, sizeof digits, "%.8Lf", rounded);
    return QString::fromLatin1(digits).replace(QLatin1Char('.'), QLatin1Char(','));
}

void TfrmTrainingOpts::btnStartClick()
{
    // The boxes are corrected in place before they are read, so that MinLengthG ≤ MinLength ≤
    // MaxLength. For example, a minimum of 9 with a maximum of 7 becomes 7, and then a shortest
    // counted word of 8 also becomes 7.
    if (cseMinLength->value() > cseMaxLength->value())
        cseMinLength->setValue(cseMaxLength->value());
    if (cseMinLengthG->value() > cseMinLength->value())
        cseMinLengthG->setValue(cseMinLength->value());
    TrainingOptions options;
    options.MinLength = cseMinLength->value();
    options.MaxLength = cseMaxLength->value();
    options.MinLengthG = cseMinLengthG->value();
    options.TileSize = cseTileSize->value();
    options.HintCount = cseHintCount->value();
    options.BlankCount = cseBlankCount->value();
    // Either separator: stored files have ",".
    options.ProbValue = platform::StrToFloat(txtProbValue->text());
    // Without a training window the corrections stay in the boxes, but nothing starts.
    if (training_ == nullptr)
        return;
    // Start receives the options before the window is shown centred over this one.
    training_->Start(options);
    platform::ShowCentredOver(training_, this);
}

void TfrmTrainingOpts::txtProbWordChange()
{
    // Without loaded rules (a rack size of 0 means none) there is no language to code the word in,
    // and the threshold is left as it is.
    if (objects_ == nullptr || objects_->GetRules() == nullptr || objects_->GetRules()->RackSize == 0)
        return;
    const sc::Language& lang = objects_->GetRules()->Language;
    mn::mstring text;
    // A word with a character outside Windows-1250 leaves the threshold unchanged.
    if (!platform::TryToCp1250(txtProbWord->text(), text))
        return;
    mn::mstring codes;
    // Each byte becomes the language's letter code. The first letter the language lacks ends the
    // method and keeps the old threshold, so a half-typed word never writes a value.
    for (unsigned i = 0; i < text.length(); ++i) {
        const unsigned char code = lang.CharToCode(static_cast<unsigned char>(text[i]));
        if (!lang.IsValidCode(code))
            return;
        codes += static_cast<char>(code);
    }
    // DrawProbability works on the code string. Its result is written through ThresholdText, so
    // the box holds the same form the settings file keeps.
    txtProbValue->setText(ThresholdText(DrawProbability(*objects_->GetRules(), codes)));
}
