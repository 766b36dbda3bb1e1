/*
 * Checks the text that OstreamVarPrinter writes through the VarPrinter calls. Output starts with a
 * "VARS:" header. Each Open(type, name) becomes a tab-indented "type name = " line, which Print
 * completes with the value. When Opens nest, the outer line ends in " {" after two spaces, and its
 * Close writes "}" at that line's indent; the inner lines go one tab deeper.
 */
#include "foundation/Varprinter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(VarPrinterTest, OneValue)
{
    std::ostringstream out;
    OstreamVarPrinter p(out);
    p.Open("int", "x");
    p.Print(5);
    p.Close();
    EXPECT_EQ(out.str(), "VARS:\n\tint x = 5\n");
}

TEST(VarPrinterTest, NestedBlocksAndSiblings)
{
    std::ostringstream out;
    OstreamVarPrinter p(out);
    p.Open("Move", "m");
    p.Open("int", "score");
    p.Print(42);
    p.Close();
    p.Open("Pos", "at");
    p.Open("short", "row");
    p.Print(short(3));
    p.Close();
    p.Close();
    p.Close();
    p.Open("char", "c");
    p.Print('z');
    p.Close();
    p.Close();  // nothing open: ignored
    EXPECT_EQ(out.str(),
              "VARS:\n"
              "\tMove m =  {\n"
              "\t\tint score = 42\n"
              "\t\tPos at =  {\n"
              "\t\t\tshort row = 3\n"
              "\t\t}\n"
              "\t}\n"
              "\tchar c = z\n");
}

TEST(VarPrinterTest, ValueKinds)
{
    std::ostringstream out;
    OstreamVarPrinter p(out);
    VarPrinter& v = p;
    // Each step prints one value through the base reference. A plain char prints as its letter,
    // while signed and unsigned char print as numbers. 64-bit values print in full and floating
    // values as 1.5 and 0.25. Pointers print in hex with 0x, null as 0x0, and Raw text comes out
    // unchanged.
    struct Step {
        void (*print)(VarPrinter&);
        const char* text;
    } steps[] = {
        {[](VarPrinter& q) { q.Print('a'); }, "a"},
        {[](VarPrinter& q) { q.Print(static_cast<unsigned char>(200)); }, "200"},
        {[](VarPrinter& q) { q.Print(static_cast<signed char>(-5)); }, "-5"},
        {[](VarPrinter& q) { q.Print(static_cast<unsigned short>(65535)); }, "65535"},
        {[](VarPrinter& q) { q.Print(-7); }, "-7"},
        {[](VarPrinter& q) { q.Print(4000000000u); }, "4000000000"},
        {[](VarPrinter& q) { q.Print(-9000000000LL); }, "-9000000000"},
        {[](VarPrinter& q) { q.Print(18000000000000000000ULL); }, "18000000000000000000"},
        {[](VarPrinter& q) { q.Print(1.5f); }, "1.5"},
        {[](VarPrinter& q) { q.Print(0.25); }, "0.25"},
        {[](VarPrinter& q) { q.Print(static_cast<const void*>(reinterpret_cast<char*>(0x1f2e))); }, "0x1f2e"},
        {[](VarPrinter& q) { q.Print(static_cast<const void*>(nullptr)); }, "0x0"},
        {[](VarPrinter& q) { q.Raw("as is\t"); }, "as is\t"},
    };
    for (const Step& s : steps) {
        // Clearing the stream before each step lets each value's text be compared on its own.
        out.str("");
        s.print(v);
        EXPECT_EQ(out.str(), s.text);
    }
    // The pointer form leaves the stream in decimal.
    out.str("");
    v.Print(255);
    EXPECT_EQ(out.str(), "255");
}

}  // namespace
