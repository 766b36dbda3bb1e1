// INI documents: any text either loads as a document that saves and loads
// again with the same sections, keys and values, or is refused with an
// exception.
#include "FuzzSupport.h"

#include "foundation/Inifile.h"
#include "foundation/Mexception.h"

namespace {

// Builds the seed through the document API and Save, so the fuzzer starts from text the saver
// really writes, including file and section comments, an empty value, a section name with a space,
// backslashes, and high bytes with an '=' inside a value.
void Seeds(lxfuzz::SeedSink& sink)
{
    mn::ini::file doc;
    doc.comments.push_back("header");
    mn::ini::section& first = doc.AddSection("Main");
    first.comments.push_back("the first section");
    first.AddOption("Name").SetValue("anna kowalska");
    first.AddOption("Count").SetValue(12);
    first.AddOption("Flag").SetValue(true);
    first.AddOption("Empty").SetValue("");
    mn::ini::section& second = doc.AddSection("Other section");
    second.AddOption("Path").SetValue("C:\\gry\\zapis.txt");
    second.AddOption("Polish").SetValue("\xBF\xF3\xB3w = \xB9");
    doc.Save(sink.Path("document.ini").c_str());
    lxfuzz::RulesSeeds(sink);
}

// Walks both documents in step, section by section and option by option, comparing names and value
// text; it returns a label for the first mismatch, or an empty string when they agree, and never
// looks at comments.
std::string Difference(const mn::ini::file& a, const mn::ini::file& b)
{
    if (a.sections.size() != b.sections.size())
        return "section count";
    auto sb = b.sections.begin();
    for (const mn::ini::section& s : a.sections) {
        // The option counts are checked here so that ob never runs past the end of b's options
        // below; the section count check above does the same for sb.
        if (!(s.name == sb->name) || s.options.size() != sb->options.size())
            return "section " + std::string(s.name.c_str());
        auto ob = sb->options.begin();
        for (const mn::ini::option& o : s.options) {
            if (!(o.name == ob->name) || !(o.value.text() == ob->value.text()))
                return "option " + std::string(o.name.c_str());
            ++ob;
        }
        ++sb;
    }
    return "";
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lxfuzz::InputFile(data, size, "doc.ini");
    mn::ini::file doc;
    try {
        doc.Load(path.c_str());
    } catch (const mn::mexception&) {
        return 0;
    }
    // Reads every value as a number and as a flag to exercise both conversions; the results are
    // ignored, since only a crash counts here.
    for (const mn::ini::section& s : doc.sections)
        for (const mn::ini::option& o : s.options) {
            int number = 0;
            bool flag = false;
            o.value.TryGet(number);
            o.value.TryGet(flag);
        }
    const std::string saved = (lxfuzz::ScratchDir() / "saved.ini").string();
    doc.Save(saved.c_str());
    mn::ini::file again;
    // A document that loaded once must load again from its own saved text, so any refusal here
    // fails the run with the loader's message.
    try {
        again.Load(saved.c_str());
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("a saved document does not load: %s", e.msg().c_str());
    }
    const std::string difference = Difference(doc, again);
    if (!difference.empty())
        lxfuzz::Fail("a saved document loads with another %s", difference.c_str());
    return 0;
}
