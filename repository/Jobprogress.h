#pragma once
// The progress reports of a repository job: a start with the total, a step
// after each unit of work, an end, and message lines, all through the
// caller's callback (which may be null). A step answered with 0 asks the job
// to stop.

#include <cstdint>

#include "foundation/Logger.h"
#include "foundation/Mstring.h"

namespace gm {

class JobProgress {
public:
    JobProgress(mn::ProgressCallback callback, const char* title) : callback_(callback), title_(title) {}

    void Start(int64_t total) { Report(mn::progStart, total); }
    // False when the callback asks to stop.
    bool Step(int64_t done) { return Report(mn::progStep, done) != 0; }
    void End(int64_t value) { Report(mn::progEnd, value); }
    // A line for the job's log.
    void Message(const mn::mstring& text)
    {
        if (!callback_)
            return;
        info_.title = text.c_str();
        info_.phase = mn::progMessage;
        info_.value = 0;
        callback_(&info_);
    }

private:
    int Report(unsigned char phase, int64_t value)
    {
        if (!callback_)
            return 1;
        info_.title = title_;
        info_.phase = phase;
        info_.value = static_cast<uint32_t>(value < 0 ? 0 : value > UINT32_MAX ? UINT32_MAX : value);
        return callback_(&info_);
    }

    mn::ProgressCallback callback_;
    const char* title_;
    mn::ProgressInfo info_;
};

}  // namespace gm
