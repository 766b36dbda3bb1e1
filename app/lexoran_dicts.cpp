// Builds main.dic, and 7set.dic when a second output is named, from a word
// list with the alphabet and rack size of a rules file: the same builders as
// the main window's "Utwórz słownik", for preparing a program folder without
// a display (scripts/run).
//
//   lexoran_dicts RULES WORDLIST MAIN_DIC [SETS_DIC]
#include <iostream>

#include "dictionary/Codepage.h"
#include "dictionary/Dictmaker.h"
#include "foundation/Logger.h"
#include "foundation/Mexception.h"
#include "foundation/Mtime.h"
#include "rules/Rules.h"

namespace {

// Start titles and message lines of the builders, as the main window logs them.
int PrintProgress(mn::ProgressInfo* info)
{
    if (info != nullptr && (info->phase == mn::progStart || info->phase == mn::progMessage))
        std::cout << sc::ToUtf8(sc::CodePage::Cp1250, info->title.c_str()) << "\n";
    return 1;
}

// The rules reader's warnings and the builders' step times.
class PrintLogger : public ut::Logger {
public:
    void Write(const char* text) override { line_ += text; }
    void NewLine() override
    {
        std::cout << "  " << sc::ToUtf8(sc::CodePage::Cp1250, line_) << "\n";
        line_.clear();
    }
    void Clear() override { line_.clear(); }

private:
    std::string line_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: lexoran_dicts RULES WORDLIST MAIN_DIC [SETS_DIC]\n";
        return 2;
    }
    try {
        PrintLogger log;
        wg::Rules rules;
        rules.LoadFile(argv[1], &log);
        DictMaker maker(&log);
        mn::Stopwatch watch;
        maker.BuildMainDictionary(rules.Language, argv[2], argv[3], PrintProgress);
        std::cout << "lexoran_dicts: " << argv[3] << " built in " << watch.Elapsed() << " ms\n";
        if (argc == 5) {
            watch.Start();
            maker.BuildSetsDictionary(rules.Language, argv[2], static_cast<unsigned>(rules.RackSize), argv[4],
                                      PrintProgress);
            std::cout << "lexoran_dicts: " << argv[4] << " built in " << watch.Elapsed() << " ms\n";
        }
    } catch (const mn::mexception& e) {
        std::cerr << "lexoran_dicts: " << sc::ToUtf8(sc::CodePage::Cp1250, e.msg().c_str()) << "\n";
        return 1;
    }
    return 0;
}
