#pragma once
// Two small contracts through which model code reports to whatever window
// shows it: a logger receiving lines and error lines, and a progress record
// handed to a callback by the long jobs (dictionary builds, downloads,
// analyses).

#include <cstdint>

namespace mn {
class mstring;
}

namespace ut {

// An output of text lines. Implementations supply all three operations.
class LogStream {
public:
    virtual ~LogStream() = default;
    virtual void Write(const char* text) = 0;  // appends to the current line
    virtual void NewLine() = 0;                // ends the current line
    virtual void Clear() = 0;                  // drops all lines
};

// Loggers are passed as pointers; a null pointer means "log nothing" and
// every user tests for it.
class Logger : public LogStream {
public:
    virtual void Line(const char* text)
    {
        if (text && *text)
            Write(text);
        NewLine();
    }
    // Writes "*** " + text + " ***" as one line.
    virtual void Error(const char* text)
    {
        Write("*** ");
        Write(text ? text : "");
        Write(" ***");
        NewLine();
    }
    virtual void Line(const mn::mstring& text);
    virtual void Error(const mn::mstring& text);
};

}  // namespace ut

namespace mn {

// A view of a fixed character buffer that never overruns it: assignment
// copies at most `capacity` characters and always terminates the text, so
// the buffer must hold capacity + 1 bytes.
class CharBuf {
public:
    CharBuf(char* buffer, unsigned capacity) : buf_(buffer), capacity_(capacity) {}

    CharBuf& operator=(const char* text)
    {
        unsigned n = 0;
        if (text)
            for (; n < capacity_ && text[n]; ++n)
                buf_[n] = text[n];
        buf_[n] = 0;
        return *this;
    }

    const char* c_str() const { return buf_; }
    operator const char*() const { return buf_; }
    unsigned capacity() const { return capacity_; }

private:
    char* buf_;
    unsigned capacity_;
};

// What a progress record's value means depends on its phase.
enum ProgressPhase : unsigned char {
    progStart = 0,    // value: the total of steps or items
    progStep = 1,     // value: the count done so far
    progEnd = 2,      // value: the final count
    progMessage = 4,  // the title is a log line; the value means nothing
};

// The record a long job fills before each progress call. The callback may
// read it only during the call.
struct ProgressInfo {
    static constexpr unsigned TitleCapacity = 255;

    char titlebuf[TitleCapacity + 1] = {};
    CharBuf title{titlebuf, TitleCapacity};  // assign a C text to set the title
    unsigned char phase = progStart;
    std::uint32_t value = 0;

    ProgressInfo() = default;
    // A copy must view its own buffer, never the source's.
    ProgressInfo(const ProgressInfo& other) { *this = other; }
    ProgressInfo& operator=(const ProgressInfo& other)
    {
        if (this != &other) {
            title = other.titlebuf;
            phase = other.phase;
            value = other.value;
        }
        return *this;
    }
};

// The progress callback. Repository jobs stop as soon as it returns 0 (and
// make no end call then); the dictionary builders ignore its result. A job
// given a null callback reports nothing.
using ProgressCallback = int (*)(ProgressInfo* info);

}  // namespace mn
