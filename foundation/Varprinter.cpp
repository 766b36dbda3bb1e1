/*
 * Lays out the tree by counting, for each open depth, the entries written there. A value with
 * nothing inside ends on its own line, and the first child opened under a value turns it into a
 * braced block.
 */
#include "foundation/Varprinter.h"

#include <cstdint>
#include <iostream>

void OstreamVarPrinter::Print(const void* value)
{
    std::ios::fmtflags flags = stream_->flags();
    *stream_ << "0x" << std::hex << std::noshowbase << reinterpret_cast<std::uintptr_t>(value);
    stream_->flags(flags);
}

void OstreamVarPrinter::Open(const char* typeName, const char* name)
{
    // The header is written once, because depth_ never returns to -1.
    if (depth_ == -1) {
        *stream_ << "VARS:\n";
        depth_ = 0;
        entries_.assign(1, 0);
    } else if (entries_[depth_] == 0) {
        *stream_ << " {\n";  // the enclosing value turns out to be a block
    }
    ++entries_[depth_];
    ++depth_;
    entries_.push_back(0);
    Indent();
    *stream_ << typeName << " " << name << " = ";
}

void OstreamVarPrinter::Close()
{
    if (depth_ < 1)
        return;  // nothing open
    if (entries_[depth_] > 0) {
        Indent();
        *stream_ << "}";
    }
    *stream_ << "\n";
    entries_.pop_back();
    --depth_;
}

void OstreamVarPrinter::Indent()
{
    for (int i = 0; i < depth_; ++i)
        *stream_ << '\t';
}

OstreamVarPrinter& ErrVarPrinter()
{
    static OstreamVarPrinter printer(std::cerr);
    return printer;
}
