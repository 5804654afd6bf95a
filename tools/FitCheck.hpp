#pragma once
#include <string>
#include <vector>

#include "core/text/Language.hpp"
#include "render/TextAudit.hpp"

namespace Halvane::Tools {

// The fit check: every screen state the golden scripts shoot (tests/render/golden/*.script, each with
// its .profile), and the states no script reaches (built in code: the victory summary, every question,
// the replay's summary, the daily's death …), drawn in one language with a TextAudit, and every text of
// each checked against its box (Rendering::TextAudit::Faults). Nothing in it knows a language: run it
// per language (`halvane-tool fit --lang en`, the test FitCheck.EveryTextStaysInItsBox/<code>).
struct FitShot {
    std::string Name;    // "screens-pause.png", or the name of a state built in code
    std::string Screen;  // the screen's name (ScreenList::Names)
    int Texts = 0;       // texts checked
    std::vector<std::string> Faults;
};

struct FitReport {
    std::vector<FitShot> Shots;

    int Texts() const;
    int Faults() const;
    // The table: one line per shot (screen, shot, texts checked, faults), each fault under it, and per
    // screen the texts checked and the faults found.
    std::string Table() const;
};

// Empty on success, else why the check could not run (a script that does not load, say).
std::string RunFitCheck(const std::string& goldenDir, Core::Language language, FitReport& report);

}  // namespace Halvane::Tools
