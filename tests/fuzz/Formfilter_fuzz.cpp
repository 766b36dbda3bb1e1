// The filter window's time and period texts (they come from the settings
// file): any text is either read into a time that shows as the same wall
// clock again, or refused with "Zły format czasu: " and the text.
#include "FuzzSupport.h"

#include <QString>

#include "foundation/Mtime.h"
#include "platform/Error.h"
#include "ui/Formfilter.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    sink.Add("summer.txt", std::string_view("2009-07-01 14:00:00"));
    sink.Add("winter.txt", std::string_view("2009-01-01 13:00:00"));
    sink.Add("leap.txt", std::string_view("2008-02-29 01:00:00"));
    sink.Add("bad-day.txt", std::string_view("2009-02-30 00:00:00"));
    sink.Add("period.txt", std::string_view("7 0:0:0"));
}

void ExpectRefusal(const platform::Error& e, const QString& text)
{
    if (e.text() != QStringLiteral("Zły format czasu: ") + text)
        lxfuzz::Fail("refused with another message: %s", e.what());
}

} // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const int64_t t = TfrmFilter::ParseTime(text);
        // The wall clock of the time read, read again, is the same time.
        const mn::mstring shown = FormatTime(UtcToLocal(t));
        if (TfrmFilter::ParseTime(QString::fromLatin1(shown.c_str())) != t)
            lxfuzz::Fail("a time read does not come back: %s", shown.c_str());
    } catch (const platform::Error& e) {
        ExpectRefusal(e, text);
    }
    try {
        TfrmFilter::ParsePeriod(text);
    } catch (const platform::Error& e) {
        ExpectRefusal(e, text);
    }
    return 0;
}
