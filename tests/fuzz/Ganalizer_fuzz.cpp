// Records that the record reader accepts, analysed: setting the game either
// refuses it with an exception and leaves the analysis as it was, or builds
// one frame per position, and every board picture, move-map entry and move
// line of it can then be made without leaving its tables.
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"
#include "ui/Ganalizer.h"
#include "ui/Gvisualizer.h"
#include "ui/Userobjs.h"
// After the model headers: Qt's "slots" keyword would rename their members.
#include "ui/Gpainter.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    lxtest::RandomGame maker(rules, 5);
    for (int n = 0; n < 5; ++n) {
        gp::Game game = maker.Make(n * 10 + 3);
        GValidator::DecodeMoves(rules.Language, game);
        sink.Add("random" + std::to_string(n) + ".txt", gp::GParser::FormatGame(game));
    }
    // A shared-rack game whose rounds' words never meet: each round's racks
    // hold the same tiles, and the better word of each round is laid.
    sink.Add("shared.txt", std::string_view("#1 anna : 14\n#2 jan : 11\n"
                                            "1. abcdefg: h8- bag +9\ngfedcba: d4+ face +8\n"
                                            "2. cdefhij: P\njihfedc: b2- chi +3\n"
                                            "3. defjklm: m12+ elk +5\nmlkjfed: k2- fed +0\n"));
}

// Lines of the move list need only a list that keeps nothing.
class NoList : public GListBox {
public:
    void Clear() override {}
    void Add(const mn::mstring&) override {}
    void AddEmpty() override {}
    void SetItem(int, const mn::mstring&) override {}
    void SetCount(int) override {}
    int GetItemIndex() const override { return -1; }
    int Count() const override { return 0; }
    void SetItemIndex(int) override {}
    bool Selected(int) const override { return false; }
};

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static UserObjects* objects = [] {
        auto* made = new UserObjects;
        *made->GetRules() = wg::Rules(0);
        made->GetRules()->Language = sc::Language(sc::Language::Polish1250);
        return made;
    }();
    gp::Game game;
    try {
        gp::GParser(objects->GetRules()).ParseText(lxfuzz::Text(data, size), game);
    } catch (const mn::mexception&) {
        return 0;
    }
    objects->SetGame(game);
    GAnalizer analizer;
    try {
        analizer.SetGame(objects);
    } catch (const mn::mexception&) {
        if (analizer.FrameCount() != 0)
            lxfuzz::Fail("a refused game left frames behind");
        return 0;
    }
    const int moves = game.MoveCount();
    if (analizer.FrameCount() != moves + 1)
        lxfuzz::Fail("%d frames for %d moves", analizer.FrameCount(), moves);
    const wg::Rules& rules = *objects->GetRules();
    for (int k = 0; k <= moves + 1; ++k) {
        GStatus picture;
        analizer.GetPosition(k, picture);
        if (int(picture.board.rows()) != rules.Height || int(picture.board.cols()) != rules.Width)
            lxfuzz::Fail("a picture of another size");
        analizer.ConvertBoard(picture);
    }
    for (int r = -1; r <= rules.Height; ++r)
        for (int c = -1; c <= rules.Width; ++c)
            if (analizer.GetFieldMove(r, c) < 0 || analizer.GetFieldMove(r, c) > moves)
                lxfuzz::Fail("a move map entry out of range");
    GVisualizer view;
    view.SetObjects(&analizer, nullptr);
    view.SetLists(std::make_unique<NoList>(), std::make_unique<NoList>());
    for (int i = 0; i < moves; ++i)
        view.MoveLine(i);
    analizer.SumUpScores();
    return 0;
}
