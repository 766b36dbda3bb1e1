/*
 * Tests the logger base class through a subclass that records each call to its three primitives:
 * Write, NewLine and Clear. Line and Error are built on those primitives, and the string overloads
 * forward to the C-text ones. Also checks that ProgressInfo cuts its title at 255 characters, that
 * CharBuf stays within its capacity, and that copies of ProgressInfo own their title.
 */
#include "foundation/Logger.h"

#include "foundation/Mstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call so that a test sees exactly what a logger wrote.
class RecordingLogger : public ut::Logger {
public:
    // Each entry is tagged W:, NL or CLR so that a test can compare the exact call order.
    std::vector<std::string> calls;
    void Write(const char* text) override { calls.push_back(std::string("W:") + text); }
    void NewLine() override { calls.push_back("NL"); }
    void Clear() override { calls.push_back("CLR"); }
};

using Calls = std::vector<std::string>;

// Empty text skips Write but still ends the line. Error wraps its text in "*** " markers and ends
// with one newline.
TEST(LoggerTest, LineAndErrorWriting)
{
    RecordingLogger log;
    log.Line("abc");
    EXPECT_EQ(log.calls, (Calls{"W:abc", "NL"}));

    log.calls.clear();
    log.Line("");
    EXPECT_EQ(log.calls, (Calls{"NL"}));

    log.calls.clear();
    log.Error("x");
    EXPECT_EQ(log.calls, (Calls{"W:*** ", "W:x", "W: ***", "NL"}));
}

TEST(LoggerTest, StringOverloadsGoThroughTheTextOnes)
{
    // A derived logger that changes the C-text forms sees the string forms too.
    struct Prefixing : RecordingLogger {
        using ut::Logger::Error;
        using ut::Logger::Line;
        // The using-declarations above keep the base's mstring overloads visible, because without
        // them these overrides would hide those overloads by name.
        void Line(const char* text) override { calls.push_back(std::string("LINE:") + text); }
        void Error(const char* text) override { calls.push_back(std::string("ERR:") + text); }
    } log;
    ut::Logger* base = &log;
    base->Line(mn::mstring("a b"));
    base->Error(mn::mstring("bad"));
    // A default mstring arrives as empty text, shown as "LINE:".
    base->Line(mn::mstring());
    EXPECT_EQ(log.calls, (Calls{"LINE:a b", "ERR:bad", "LINE:"}));

    RecordingLogger plain;
    plain.Error(mn::mstring("y"));
    EXPECT_EQ(plain.calls, (Calls{"W:*** ", "W:y", "W: ***", "NL"}));
}

// The character at index 254 is set apart so the test can see that the last kept character
// survives, and titlebuf[255] holds the terminator. Assigning nullptr resets the title to "".
TEST(ProgressInfoTest, TitleIsCutAt255Characters)
{
    mn::ProgressInfo info;
    EXPECT_STREQ(info.title, "");
    std::string longTitle(300, 'q');
    longTitle[254] = 'e';
    info.title = longTitle.c_str();
    EXPECT_EQ(std::string(info.title), longTitle.substr(0, 255));
    EXPECT_EQ(info.titlebuf[255], 0);

    info.title = "short";
    EXPECT_STREQ(info.title, "short");
    info.title = nullptr;
    EXPECT_STREQ(info.title, "");
}

TEST(ProgressInfoTest, CharBufNeverWritesPastCapacity)
{
    char buffer[6] = {'#', '#', '#', '#', '#', '#'};
    // With capacity 4, four characters plus a terminator land in buffer[0..4], and buffer[5] keeps
    // '#'. Assigning "" writes only the terminator.
    mn::CharBuf view(buffer, 4);
    view = "abcdefgh";
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#');
    view = "";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 'b');
}

TEST(ProgressInfoTest, CopyOwnsItsTitle)
{
    mn::ProgressInfo a;
    a.title = "first";
    a.phase = mn::progStep;
    a.value = 7;
    // Both copy construction and assignment give b its own title storage, so later changes to a do
    // not reach b.
    mn::ProgressInfo b(a);
    a.title = "changed";
    EXPECT_STREQ(b.title, "first");
    EXPECT_EQ(b.phase, mn::progStep);
    EXPECT_EQ(b.value, 7u);
    b = a;
    a.title = "again";
    EXPECT_STREQ(b.title, "changed");
}

}  // namespace
