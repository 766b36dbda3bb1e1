/*
 * Tests property wrappers that read and write one value of a control as a string, int or bool.
 * Also tested are a PropertyMap that snapshots a set of them, reports changes and reverts them,
 * and an option table that loads and saves them through settings. Dialog builds the controls as
 * children of one window, and every test constructs its own Dialog. Failed conversions are
 * expected to throw platform::ConvertError.
 */
#include "ui/Propertymap.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/Error.h"
#include "platform/Guard.h"
#include "platform/Settings.h"
#include "platform/WindowTest.h"

namespace {

using platform::CheckBox;
using platform::ColorPanel;
using platform::RadioGroup;
using platform::SpinEdit;

// The controls of a small options dialog.
struct Dialog : WithTestApp {
    QWidget window;
    // Each control has window as its parent.
    CheckBox* cbxShowCoords = new CheckBox(QStringLiteral("Pokaż współrzędne"), &window);
    SpinEdit* cseEngineMoves = SpinEdit::Unlimited(&window);
    RadioGroup* rgrDisplayMode = new RadioGroup(QStringLiteral("Pokaż stan"), &window);
    ColorPanel* pnlBgColor = new ColorPanel(platform::clBtnFace, &window);
    QComboBox* cmbMode = new QComboBox(&window);
    QLineEdit* txtProbValue = new QLineEdit(&window);
    platform::LabeledEdit* txtLogin = new platform::LabeledEdit(QStringLiteral("Login"), &window);

    Dialog()
    {
        rgrDisplayMode->SetItems({QStringLiteral("przed ruchem"), QStringLiteral("po ruchu")});
        cmbMode->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    }
};

TEST(Propertymap, CheckBoxSavesOneOrZeroAndLoadsAnyTruthText)
{
    Dialog d;
    int clicks = 0;
    platform::Connect(d.cbxShowCoords, &CheckBox::click, d.cbxShowCoords, [&](bool) { ++clicks; });
    CheckedProperty<CheckBox> p(d.cbxShowCoords);
    const struct {
        const char* text;
        bool checked;
    } cases[] = {{"1", true}, {"0", false}, {"True", true}, {"false", false}, {"-2", true}};
    for (const auto& c : cases) {
        p.SetString(QString::fromUtf8(c.text));
        EXPECT_EQ(d.cbxShowCoords->isChecked(), c.checked) << c.text;
        // Whatever text was loaded, the state is read back as 1 or 0.
        EXPECT_EQ(p.GetString(), c.checked ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(p.GetInt(), c.checked ? 1 : 0);
    }
    // Setting the state through the property ran the box's handler each time it changed.
    EXPECT_EQ(clicks, 5);
    // A word other than the truth texts accepted above is rejected.
    EXPECT_THROW(p.SetString(QStringLiteral("tak")), platform::ConvertError);
}

TEST(Propertymap, IntAndTextPropertiesConvertThroughTheirOwnTerms)
{
    Dialog d;
    ValueProperty<SpinEdit> spin(d.cseEngineMoves);
    spin.SetString(QStringLiteral("12"));
    EXPECT_EQ(d.cseEngineMoves->value(), 12);
    EXPECT_EQ(spin.GetString(), QStringLiteral("12"));
    // Setting true writes 1 to a number control.
    spin.SetBool(true);
    EXPECT_EQ(d.cseEngineMoves->value(), 1);
    EXPECT_THROW(spin.SetString(QStringLiteral("12a")), platform::ConvertError);
    // The failed 12a leaves the previous value in place.
    EXPECT_EQ(d.cseEngineMoves->value(), 1);

    ColorProperty<ColorPanel> colour(d.pnlBgColor);
    // A colour travels as a signed decimal number, and reading it back gives the same text.
    colour.SetString(QStringLiteral("-2147483643"));  // the window colour, a system colour
    EXPECT_EQ(d.pnlBgColor->Color(), platform::clWindow);
    EXPECT_EQ(colour.GetString(), QStringLiteral("-2147483643"));

    ItemIndexProperty<RadioGroup> mode(d.rgrDisplayMode);
    // A radio group with nothing chosen reads as -1.
    EXPECT_EQ(mode.GetString(), QStringLiteral("-1"));
    mode.SetString(QStringLiteral("1"));
    EXPECT_EQ(d.rgrDisplayMode->ItemIndex(), 1);
    ItemIndexProperty<QComboBox> combo(d.cmbMode);
    combo.SetInt(2);
    EXPECT_EQ(d.cmbMode->currentIndex(), 2);
    combo.SetInt(9);
    // Index 9 is past the combo's three items, so it ends with no current item.
    EXPECT_EQ(combo.GetInt(), -1);

    TextProperty<QLineEdit> text(d.txtProbValue);
    text.SetBool(false);
    // A bool is written to a text control as the word False.
    EXPECT_EQ(d.txtProbValue->text(), QStringLiteral("False"));
    EXPECT_FALSE(text.GetBool());
    text.SetString(QStringLiteral("x"));
    EXPECT_THROW(text.GetInt(), platform::ConvertError);
    TextProperty<platform::LabeledEdit> login(d.txtLogin);
    login.SetInt(-5);
    EXPECT_EQ(d.txtLogin->text(), QStringLiteral("-5"));
    EXPECT_EQ(login.GetInt(), -5);

    d.window.setGeometry(100, 100, 300, 200);
    WidthProperty<QWidget> width(&d.window);
    HeightProperty<QWidget> height(&d.window);
    width.SetString(QStringLiteral("420"));
    // A negative height ends as 0.
    height.SetInt(-3);
    EXPECT_EQ(d.window.width(), 420);
    EXPECT_EQ(d.window.height(), 0);
    LeftProperty<QWidget> left(&d.window);
    TopProperty<QWidget> top(&d.window);
    left.SetInt(40);
    top.SetInt(50);
    EXPECT_EQ(left.GetString(), QStringLiteral("40"));
    EXPECT_EQ(top.GetInt(), 50);
}

TEST(Propertymap, SnapshotChangeRevert)
{
    Dialog d;
    PropertyMap map;
    map.Add(new CheckedProperty<CheckBox>(d.cbxShowCoords));
    map.Add(new ValueProperty<SpinEdit>(d.cseEngineMoves));
    map.Add(new ItemIndexProperty<RadioGroup>(d.rgrDisplayMode));
    map.Add(new ColorProperty<ColorPanel>(d.pnlBgColor));
    map.Add(new TextProperty<QComboBox>(d.cmbMode));
    map.Add(new TextProperty<QLineEdit>(d.txtProbValue));
    EXPECT_EQ(map.Count(), 6);
    d.cseEngineMoves->setValue(20);
    d.txtProbValue->setText(QStringLiteral("0,5"));
    d.rgrDisplayMode->SetItemIndex(0);
    // The snapshot holds the spin at 20, the text 0,5, mode 0, the box unchecked and the colour
    // from construction.
    map.SnapshotAll();
    EXPECT_FALSE(map.AnyModified());

    d.cseEngineMoves->setValue(35);
    d.cbxShowCoords->setChecked(true);
    EXPECT_TRUE(map.AnyModified());
    map.RevertAll();
    EXPECT_FALSE(map.AnyModified());
    EXPECT_EQ(d.cseEngineMoves->value(), 20);
    EXPECT_FALSE(d.cbxShowCoords->isChecked());

    // Each kind of value is seen as changed, and put back.
    d.rgrDisplayMode->SetItemIndex(-1);
    EXPECT_TRUE(map.AnyModified());
    map.RevertAll();
    EXPECT_EQ(d.rgrDisplayMode->ItemIndex(), 0);
    d.txtProbValue->setText(QStringLiteral("0,6"));
    d.pnlBgColor->SetColor(platform::clRed);
    EXPECT_TRUE(map.AnyModified());
    map.RevertAll();
    EXPECT_EQ(d.txtProbValue->text(), QStringLiteral("0,5"));
    // The colour goes back to the clBtnFace it was built with.
    EXPECT_EQ(d.pnlBgColor->Color(), platform::clBtnFace);
    EXPECT_FALSE(map.AnyModified());
}

TEST(Propertymap, AddReplacesAndGetOfAnUnknownControlFails)
{
    Dialog d;
    PropertyMap map;
    map.Add(new ValueProperty<SpinEdit>(d.cseEngineMoves));
    map.Add(new TextProperty<QLineEdit>(d.txtProbValue));
    auto* second = new ValueProperty<SpinEdit>(d.cseEngineMoves);
    // A second property for the same control replaces the first, so the count stays 2 and Get
    // returns the newer one.
    map.Add(second);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(&map.Get(d.cseEngineMoves), second);
    try {
        // Get for a control never added throws platform::Error with this text.
        map.Get(d.cbxShowCoords);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Control not found in the map"));
    }
}

TEST(Propertymap, SettingsTableLoadsDefaultsAndSavesInOrder)
{
    Dialog d;
    OptionTable table;
    // Each row holds a property, a section, a key and the default text used when the key is
    // absent.
    table.push_back({std::make_unique<CheckedProperty<CheckBox>>(d.cbxShowCoords), "Options", "ShowCoords", "1"});
    table.push_back({std::make_unique<ValueProperty<SpinEdit>>(d.cseEngineMoves), "Options", "EngineMoves", "20"});
    table.push_back({std::make_unique<TextProperty<QLineEdit>>(d.txtProbValue), "Training", "ProbValue", "0"});
    platform::Settings settings;
    // The section and key differ in case from the table and still match.
    settings.Parse("[options]\r\nenginemoves=12\r\nOther=x\r\n");
    // ShowCoords and ProbValue are absent, so they take their defaults 1 and 0; EngineMoves reads
    // 12.
    LoadOptions(table, settings);
    EXPECT_TRUE(d.cbxShowCoords->isChecked());
    EXPECT_EQ(d.cseEngineMoves->value(), 12);
    EXPECT_EQ(d.txtProbValue->text(), QStringLiteral("0"));
    d.txtProbValue->setText(QStringLiteral("0,25"));
    SaveOptions(table, settings);
    // Existing keys are updated in place and Other is kept. ShowCoords is appended to the existing
    // section, and a new Training section follows.
    EXPECT_EQ(settings.Render(),
              "[options]\r\nenginemoves=12\r\nOther=x\r\nShowCoords=1\r\n\r\n[Training]\r\nProbValue=0,25\r\n\r\n");

    // The word dwa is not a number, so loading it into the spin control throws.
    settings.WriteString(QStringLiteral("Options"), QStringLiteral("EngineMoves"), QStringLiteral("dwa"));
    EXPECT_THROW(LoadOptions(table, settings), platform::ConvertError);
}

} // namespace
