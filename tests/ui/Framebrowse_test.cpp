/*
 * Tests the browse helpers: the file-dialog filter strings built from the filter constants,
 * GroupBoxer collapsing stacked controls and shifting those below, lookups that throw on an
 * unregistered control, and TfraBrowse's recent-path list and selection handling.
 * FilterEntryMatches reads a filter entry the way Qt's dialog reads it, so the cases check which
 * file names each entry offers. Stack builds four controls 10 px apart and registers them top to
 * bottom, so GroupBoxer's state indices follow that order.
 */
#include "ui/Framebrowse.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "platform/WindowTest.h"

namespace {

// Does Qt's file dialog, given this filter entry, offer the name?
bool FilterEntryMatches(const QString& entry, const QString& name)
{
    // For "Bitmapy (*.bmp *.BMP)" the text after the last '(' loses its closing ')' and splits
    // into "*.bmp" and "*.BMP"; the last '(' is used so a parenthesis in the description does no
    // harm.
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const QStringList patterns = entry.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        // The wildcard expression is anchored to the whole name, so "main.dic.bak" does not match
        // "*.dic".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

TEST(FileDialogFilter, DescriptionsPatternsAndEveryFile)
{
    TestApp();
    EXPECT_EQ(FileDialogFilter(BitmapFilter), QStringLiteral("Bitmapy (*.bmp *.BMP);;Wszystkie pliki (*)"));
    EXPECT_EQ(FileDialogFilter(DictFilter), QStringLiteral("Słowniki (*.dic *.DIC);;Wszystkie pliki (*)"));

    struct Case {
        const char* filter;
        const char* name;
        bool first;  // offered by the first entry
    };
    const Case cases[] = {
        {TextFilter, "gra.txt", true},   {TextFilter, "GRA.TXT", true},   {TextFilter, "gra.html", false},
        {DictFilter, "main.dic", true},  {DictFilter, "MAIN.DIC", true},  {DictFilter, "main.dic.bak", false},
        {BitmapFilter, "t.bmp", true},   {BitmapFilter, "t.png", false},
    };
    for (const Case& c : cases) {
        // Each filter has two entries: its own type first, then all files.
        const QStringList entries = FileDialogFilter(c.filter).split(QStringLiteral(";;"));
        ASSERT_EQ(entries.size(), 2) << c.filter;
        EXPECT_EQ(FilterEntryMatches(entries[0], QString::fromUtf8(c.name)), c.first) << c.filter << " " << c.name;
        // "*.*" means every file, with or without a dot.
        EXPECT_TRUE(FilterEntryMatches(entries[1], QString::fromUtf8(c.name)));
        EXPECT_TRUE(FilterEntryMatches(entries[1], QStringLiteral("README")));
    }
}

// Four stacked controls as the main window has them: 10 px apart.
struct Stack {
    // The four controls are children of window, which owns them and deletes them with itself.
    QWidget window;
    platform::GroupBox* a = new platform::GroupBox(QStringLiteral("A"), &window);
    platform::GroupBox* b = new platform::GroupBox(QStringLiteral("B"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    platform::GroupBox* c = new platform::GroupBox(QStringLiteral("C"), &window);
    GroupBoxer boxer;

    Stack()
    {
        a->setGeometry(0, 0, 200, 60);
        b->setGeometry(0, 70, 200, 121);
        button->setGeometry(0, 201, 80, 25);
        c->setGeometry(0, 236, 200, 100);
        // Added top to bottom, so State(1) is b and State(3) is c.
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(button),
                           static_cast<QWidget*>(c)})
            boxer.Add(w);
    }

    std::vector<QRect> Geometry() const { return {a->geometry(), b->geometry(), button->geometry(), c->geometry()}; }
};

TEST(GroupBoxer, CollapsingMovesEverythingBelowAndExpandingRestores)
{
    TestApp();
    Stack s;
    const auto before = s.Geometry();

    // b, 121 px tall, collapses to CollapsedHeight (15): 15 - 121 = -106, so the button and c move
    // up by 106 and a, above it, stays where it was.
    EXPECT_EQ(s.boxer.Toggle(s.b), -106);
    EXPECT_EQ(s.b->height(), GroupBoxer::CollapsedHeight);
    EXPECT_EQ(s.a->geometry(), before[0]);
    EXPECT_EQ(s.button->y(), 201 - 106);
    EXPECT_EQ(s.c->y(), 236 - 106);
    EXPECT_TRUE(s.boxer.State(1).collapsed);

    EXPECT_EQ(s.boxer.Toggle(s.b), 106);
    EXPECT_EQ(s.Geometry(), before);
}

TEST(GroupBoxer, TwoBoxesExpandedInTheOtherOrderRestoreEveryPosition)
{
    TestApp();
    Stack s;
    const auto before = s.Geometry();
    // a gives 15 - 60 = -45 and b gives 15 - 121 = -106, so c moves up 151; toggling both again
    // restores every geometry.
    const int change = s.boxer.Toggle(s.a) + s.boxer.Toggle(s.b);
    EXPECT_EQ(change, -(60 - 15) - (121 - 15));
    EXPECT_EQ(s.c->y(), 236 + change);
    s.boxer.Toggle(s.a);
    s.boxer.Toggle(s.b);
    EXPECT_EQ(s.Geometry(), before);
}

TEST(GroupBoxer, AResizedBoxCountsAsExpandedAtItsNewHeight)
{
    TestApp();
    Stack s;
    s.boxer.Toggle(s.c);
    ASSERT_TRUE(s.boxer.State(3).collapsed);
    // The window grew and gave the box the remaining height.
    s.c->resize(200, 150);
    s.boxer.Resized(s.c, 150);
    EXPECT_FALSE(s.boxer.State(3).collapsed);
    EXPECT_EQ(s.boxer.State(3).expandedHeight, 150);
    EXPECT_EQ(s.boxer.Toggle(s.c), 15 - 150);
    // Exactly the collapsed height keeps the box collapsed at its old height.
    s.boxer.Resized(s.c, GroupBoxer::CollapsedHeight);
    EXPECT_TRUE(s.boxer.State(3).collapsed);
    EXPECT_EQ(s.boxer.State(3).expandedHeight, 150);
}

TEST(GroupBoxer, HintShowsOnlyWhileCollapsedWhateverTheSwitch)
{
    TestApp();
    Stack s;
    SetHint(s.b, QStringLiteral("Kliknij aby przełączyć rozmiar"));
    // The hint is set but stays hidden while the box is expanded; collapsing shows it even with
    // the show-hint switch off.
    SetShowHint(s.b, false);
    EXPECT_TRUE(s.b->toolTip().isEmpty());
    s.boxer.Toggle(s.b);
    EXPECT_EQ(s.b->toolTip(), QStringLiteral("Kliknij aby przełączyć rozmiar"));
    s.boxer.Toggle(s.b);
    EXPECT_TRUE(s.b->toolTip().isEmpty());
}

TEST(GroupBoxerAndBtnBrowser, UnregisteredControlsAreACriticalError)
{
    TestApp();
    Stack s;
    QWidget stranger;
    QPushButton button;
    BtnBrowser browser;
    QComboBox box;
    // The browser maps the button to its combo box and its filter.
    browser.Add(&button, &box, QString::fromUtf8(BitmapFilter));
    EXPECT_EQ(browser.GetControl(&button), &box);
    EXPECT_EQ(browser.GetFilter(&button), QString::fromUtf8(BitmapFilter));
    // Both lookups name a control that was never registered: an unknown widget for the boxer, and
    // a button that was not added for the browser; each must throw platform::Error with "Critical
    // Error".
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { s.boxer.IndexOf(&stranger); },
             [&] { browser.GetFilter(s.button); },
         }) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Critical Error"));
        }
    }
}

TEST(TfraBrowse, RecentPathsReplaceTheBoxTextOnlyWhenThereAreSome)
{
    TestApp();
    TfraBrowse frame;
    platform::Settings settings;
    frame.SetPath(QStringLiteral("main.dic"));
    // With no MainDict keys in the section, the path set before is kept.
    frame.LoadMRU(settings, "Paths", "MainDict");
    EXPECT_EQ(frame.Path(), QStringLiteral("main.dic"));

    // The numbered keys fill the list in order, and the first becomes the box text.
    settings.Parse("[Paths]\r\nMainDict1=/a/second.dic\r\nMainDict2=first.dic\r\n");
    frame.LoadMRU(settings, "Paths", "MainDict");
    EXPECT_EQ(frame.Path(), QStringLiteral("/a/second.dic"));
    EXPECT_EQ(frame.cmbPath->count(), 2);

    // Committing puts third.dic in front, which pushes first.dic from key 2 to key 3.
    frame.SetPath(QStringLiteral("third.dic"));
    frame.CommitMRU();
    platform::Settings out;
    frame.SaveMRU(out, "Paths", "MainDict");
    EXPECT_EQ(out.ReadString(QStringLiteral("Paths"), QStringLiteral("MainDict1"), QString()),
              QStringLiteral("third.dic"));
    EXPECT_EQ(out.ReadString(QStringLiteral("Paths"), QStringLiteral("MainDict3"), QString()),
              QStringLiteral("first.dic"));
}

TEST(TfraBrowse, AResizedBoxWithoutFocusShowsNoSelection)
{
    TestApp();
    TfraBrowse frame;
    frame.show();
    frame.SetPath(QStringLiteral("rules.txt"));
    // The whole text is selected, and the line edit does not have focus.
    frame.cmbPath->lineEdit()->selectAll();
    ASSERT_TRUE(frame.cmbPath->lineEdit()->hasSelectedText());
    frame.resize(frame.width() + 40, frame.height());
    EXPECT_FALSE(frame.cmbPath->lineEdit()->hasSelectedText());
}

} // namespace
