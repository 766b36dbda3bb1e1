#pragma once
// Prints named values as an indented tree, for diagnostics:
//
//   p.Open("int", "x"); p.Print(5); p.Close();   ->  VARS:\n\tint x = 5\n
//
// A block opened inside another nests its entries one tab deeper between
// " {" and "}".

#include <ostream>
#include <vector>

class VarPrinter {
public:
    virtual ~VarPrinter() = default;

    virtual void Print(char value) = 0;
    // The narrow kinds print as the int or double they widen to.
    virtual void Print(signed char value) { Print(static_cast<int>(value)); }
    virtual void Print(unsigned char value) { Print(static_cast<int>(value)); }
    virtual void Print(short value) { Print(static_cast<int>(value)); }
    virtual void Print(unsigned short value) { Print(static_cast<int>(value)); }
    virtual void Print(int value) = 0;
    virtual void Print(unsigned value) = 0;
    virtual void Print(long value) = 0;
    virtual void Print(unsigned long value) = 0;
    virtual void Print(long long value) = 0;
    virtual void Print(unsigned long long value) = 0;
    virtual void Print(float value) { Print(static_cast<double>(value)); }
    virtual void Print(double value) = 0;
    virtual void Print(long double value) = 0;
    virtual void Print(const void* value) = 0;

    virtual void Open(const char* typeName, const char* name) = 0;
    virtual void Close() = 0;
    virtual void Raw(const char* text) = 0;
};

class OstreamVarPrinter : public VarPrinter {
public:
    explicit OstreamVarPrinter(std::ostream& stream) : stream_(&stream) {}

    using VarPrinter::Print;
    void Print(char value) override { *stream_ << value; }
    void Print(int value) override { *stream_ << value; }
    void Print(unsigned value) override { *stream_ << value; }
    void Print(long value) override { *stream_ << value; }
    void Print(unsigned long value) override { *stream_ << value; }
    void Print(long long value) override { *stream_ << value; }
    void Print(unsigned long long value) override { *stream_ << value; }
    void Print(double value) override { *stream_ << value; }
    void Print(long double value) override { *stream_ << value; }
    void Print(const void* value) override;

    void Open(const char* typeName, const char* name) override;
    void Close() override;
    void Raw(const char* text) override { *stream_ << text; }

private:
    std::ostream* stream_;
    int depth_ = -1;            // -1 until the first block
    std::vector<int> entries_;  // entries written at each open depth, 0..depth_

    void Indent();
};

// The printer over the standard error stream, made on first use.
OstreamVarPrinter& ErrVarPrinter();
