// halvane-tool fit [--lang CODE] [--scripts DIR]
// The fit check in one language (a code of po/languages.txt, default the first): every screen state the
// golden scripts in DIR (default tests/render/golden) shoot, and the states built in code, each text
// against its box. Prints the table; exit status 0 when everything fits, 1 when something does not, 2
// for a wrong command line or scripts that cannot be run.
#include <cstdio>
#include <string>

#include "core/text/Language.hpp"
#include "tools/Commands.hpp"
#include "tools/FitCheck.hpp"

namespace Halvane::Tools {

int RunFit(const Args& args) {
    Core::Language language = Core::LanguageAt(0);
    std::string scripts = "tests/render/golden";
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--lang" && hasValue) {
            const std::string& code = args[++i];
            bool known = false;
            for (int32_t k = 0; k < Core::LanguageCount; ++k) {
                if (Core::LanguageCode(Core::LanguageAt(k)) == code) {
                    language = Core::LanguageAt(k);
                    known = true;
                }
            }
            if (!known) {
                std::fprintf(stderr, "halvane-tool fit: no language '%s' in po/languages.txt\n", code.c_str());
                return 2;
            }
        } else if (args[i] == "--scripts" && hasValue) {
            scripts = args[++i];
        } else {
            std::fprintf(stderr, "usage: halvane-tool fit [--lang CODE] [--scripts DIR]\n");
            return 2;
        }
    }
    FitReport report;
    const std::string error = RunFitCheck(scripts, language, report);
    if (!error.empty()) {
        std::fprintf(stderr, "halvane-tool fit: %s\n", error.c_str());
        return 2;
    }
    std::fputs(report.Table().c_str(), stdout);
    return report.Faults() == 0 ? 0 : 1;
}

}  // namespace Halvane::Tools
