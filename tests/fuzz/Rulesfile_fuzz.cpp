// The rules file: any text either loads as rules that the rest of the program
// can work with (squares on the board, usable directions, a rack a record can
// hold, tiles for every letter) and that a saved file gives back unchanged, or
// is refused with an exception.
#include "FuzzSupport.h"

#include <fstream>
#include <sstream>

#include "foundation/Mexception.h"
#include "rules/Rules.h"

namespace {

class CountLines : public ut::Logger {
public:
    void Write(const char*) override {}
    void NewLine() override { ++lines; }
    void Clear() override {}
    int lines = 0;
};

void Seeds(lxfuzz::SeedSink& sink)
{
    lxfuzz::RulesSeeds(sink);
    std::ifstream in(LEXORAN_SOURCE_DIR "/data/rules.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    sink.Add("data-rules.txt", text.str());
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lxfuzz::InputFile(data, size, "rules.txt");
    wg::Rules rules;
    CountLines log;
    try {
        rules.LoadFile(path.c_str(), &log);
    } catch (const mn::mexception&) {
        if (rules.RackSize != 0)
            lxfuzz::Fail("refused rules were kept");
        return 0;
    }
    if (rules.Tiles.size() != rules.Language.Size() + 1 || int(rules.Bonuses.rows()) != rules.Height ||
        int(rules.Bonuses.cols()) != rules.Width || rules.RackSize < 1 || !rules.DirectionsFault().empty())
        lxfuzz::Fail("accepted rules the program cannot work with");
    for (const mn::coord<int>& s : rules.Start)
        if (s.row < 0 || s.col < 0 || s.row >= rules.Height || s.col >= rules.Width)
            lxfuzz::Fail("start square off the board");

    const std::string saved = (lxfuzz::ScratchDir() / "saved.txt").string();
    rules.SaveFile(saved.c_str());
    wg::Rules again;
    try {
        again.LoadFile(saved.c_str(), nullptr);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("saved rules refused: %s", e.msg().c_str());
    }
    const std::string difference = lxfuzz::RulesDifference(rules, again);
    if (!difference.empty())
        lxfuzz::Fail("saved rules read back with other %s", difference.c_str());
    return 0;
}
