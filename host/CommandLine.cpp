/*
 * Turns the arguments of `halvane` into one CommandLine value and prints the answer when that
 * value asks for help, the version or an error. Parse walks the arguments from left to right,
 * looks each name up in kOptions and lets the entry's Apply write into the result; --seed, --lang
 * and --server are then checked further in Parse itself. The first problem ends the walk with a
 * fresh value whose Do is Error, so a caller gets either a complete reading or an error. Answer
 * comes after Parse, and its -1 tells the caller that nothing was printed and the game is to
 * start.
 */
#include "host/CommandLine.hpp"

#include <cstdio>

#include "core/board/BoardApi.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::EngineLayer {

namespace {

// One option: how it is written, the name of its value (nullptr: it takes none) and its help line. The
// parser and the help text both read this table, so they cannot disagree.
struct Option {
    // The whole name with its dashes. Find compares all of it, so a shortened form such as --data
    // is unknown.
    const char* Long;
    const char* Short;  // nullptr when there is no short form
    // Being nullptr or not decides in Parse whether a value is refused or demanded; the text
    // itself is shown in the help and in the message about a missing value.
    const char* Value;
    const char* Help;
    // Called with an empty view for an option that takes no value. It cannot report a failure, so
    // a value that may be wrong is checked in Parse after this call.
    void (*Apply)(CommandLine& c, std::string_view value);
};

// The help lists the entries in this order. The lambdas must capture nothing, or they would not
// convert to the plain function pointer in Apply.
constexpr Option kOptions[] = {
    {"--help", "-h", nullptr, "show this help and exit",
     [](CommandLine& c, std::string_view) { c.Do = CommandLine::Action::Help; }},
    {"--version", "-v", nullptr, "show the game's name and version and exit",
     [](CommandLine& c, std::string_view) { c.Do = CommandLine::Action::Version; }},
    {"--windowed", nullptr, nullptr, "start in a window (this time only; F11 or Alt+Enter toggles)",
     [](CommandLine& c, std::string_view) { c.Fullscreen = false; }},
    {"--fullscreen", nullptr, nullptr, "start fullscreen (this time only; F11 or Alt+Enter toggles)",
     [](CommandLine& c, std::string_view) { c.Fullscreen = true; }},
    {"--data-dir", nullptr, "DIR", "keep the profile in DIR (created if missing)",
     [](CommandLine& c, std::string_view v) { c.DataDir = v; }},
    {"--touch", nullptr, nullptr, "show the touch controls from the start (when 触屏按键 is 自动)",
     [](CommandLine& c, std::string_view) { c.Touch = true; }},
    {"--seed", nullptr, "SEED", "start a run on SEED, as the game shows it (7K3M-QX6M)",
     [](CommandLine& c, std::string_view v) { c.Seed = v; }},
    {"--replay", nullptr, "FILE", "play the replay file FILE (a .hvr) instead of the title",
     [](CommandLine& c, std::string_view v) { c.ReplayFile = v; }},
    // The value is read after the table's turn, like --seed's: a code that names no language is an error.
    {"--lang", nullptr, "LANG", "speak LANG this time only: {languages}", [](CommandLine&, std::string_view) {}},
    {"--server", nullptr, "URL", "put daily runs on the board at URL (kept; http:// or https://)",
     [](CommandLine& c, std::string_view v) { c.Server = v; }},
};

// The shipped languages' codes with their own names: "zh (中文), en (English)".
std::string LanguageList() {
    std::string list;
    for (int32_t i = 0; i < Core::LanguageCount; ++i) {
        const Core::Language l = Core::LanguageAt(i);
        if (!list.empty()) list += ", ";
        list += std::string(Core::LanguageCode(l)) + " (" + std::string(Core::LanguageSelfName(l)) + ")";
    }
    return list;
}

// The language whose code is exactly `code`.
std::optional<Core::Language> LanguageNamed(std::string_view code) {
    // The comparison is exact and heeds case: en is found, EN is not.
    for (int32_t i = 0; i < Core::LanguageCount; ++i) {
        const Core::Language l = Core::LanguageAt(i);
        if (Core::LanguageCode(l) == code) return l;
    }
    return std::nullopt;
}

// Gives the table entry for a long or short name, or nullptr for an unknown one. The pointer stays
// valid, as the table lives as long as the program.
const Option* Find(std::string_view name) {
    for (const Option& o : kOptions) {
        if (name == o.Long || (o.Short != nullptr && name == o.Short)) return &o;
    }
    return nullptr;
}

// Starts from a default CommandLine, so whatever was read before the problem is dropped: after
// "--touch --bogus" Touch is false again.
CommandLine Fail(std::string message) {
    CommandLine c;
    c.Do = CommandLine::Action::Error;
    c.Error = std::move(message);
    return c;
}

// Why a --seed value is no seed, in the terminal's words.
std::string SeedProblem(const Core::SeedCode::Result& r) {
    using Err = Core::SeedCode::Error;
    switch (r.Err) {
        case Err::Empty: return "it has no seed characters";
        case Err::TooShort: return "it has fewer than 8 characters";
        case Err::TooLong: return "it has more than 8 characters";
        case Err::BadCharacter: return "'" + r.BadChar + "' is not a seed character (0-9, A-Z without U)";
        case Err::BadCheck: return "a character is mistyped (its check does not match)";
        case Err::None: break;
    }
    return std::string();
}

}  // namespace

// Options apply in the order given, so a repeated one keeps its last value. An error returns at
// once and therefore beats a --help or --version standing before it.
CommandLine CommandLine::Parse(const std::vector<std::string_view>& args) {
    CommandLine c;
    bool help = false;
    bool version = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            // The game takes no positional arguments, so "--" is accepted only as the last
            // argument.
            if (i + 1 < args.size()) return Fail("unexpected argument '" + std::string(args[i + 1]) + "'");
            break;
        }
        if (!arg.starts_with("-") || arg == "-") return Fail("unexpected argument '" + std::string(arg) + "'");
        // "--name=value" for the long forms.
        const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        // Without '=' eq is npos and the whole argument is the name. "--seed=7K3M-QX6M" has eq 6
        // and the name "--seed"; "-h=x" is not split and ends as an unknown option.
        const std::string_view name = arg.substr(0, eq);
        const Option* o = Find(name);
        if (o == nullptr) return Fail("unknown option '" + std::string(name) + "'");
        const std::string quoted = "option '" + std::string(name) + "'";
        std::string_view value;
        if (o->Value == nullptr) {
            if (eq != std::string_view::npos) return Fail(quoted + " takes no value");
        } else {
            if (eq != std::string_view::npos)
                value = arg.substr(eq + 1);
            else if (i + 1 < args.size() && !args[i + 1].starts_with("-"))
                value = args[++i];  // a value that begins with '-' must be given after '='
            // Catches a missing next argument, one that begins with '-', and an empty text after
            // '='. "--data-dir --touch" stops here instead of making a directory called --touch.
            if (value.empty()) return Fail(quoted + " needs a value: " + std::string(name) + " " + o->Value);
        }
        o->Apply(c, value);
        // This test and the two like it below compare the name as typed. A short form added to one
        // of these options in the table would pass them by unless it is tested here too.
        if (name == "--seed") {
            // Read at once, so that a mistyped seed stops the game before anything starts.
            const Core::SeedCode::Result seed = Core::SeedCode::Parse(value);
            if (!seed.Ok()) {
                CommandLine bad = Fail("--seed " + std::string(value) + " is not a seed: " + SeedProblem(seed));
                bad.ErrorShowsUsage = false;
                return bad;
            }
            c.RunSeed = seed.Seed;
        }
        if (name == "--lang") {
            c.Language = LanguageNamed(value);
            if (!c.Language) {
                CommandLine bad =
                    Fail("--lang " + std::string(value) + " is no language of the game: " + LanguageList());
                bad.ErrorShowsUsage = false;
                return bad;
            }
        }
        if (name == "--server") {
            const std::optional<std::string> url = Core::BoardApi::NormaliseServerUrl(value);
            if (!url.has_value()) {
                CommandLine bad = Fail("--server " + std::string(value) +
                                       " is no server address: http:// or https://, a host, an optional port and "
                                       "path, no user name or password");
                bad.ErrorShowsUsage = false;
                return bad;
            }
            // Replaces the raw text that Apply stored a moment ago with the normalised address.
            c.Server = *url;
        }
        // Do holds only the last action, so each one seen is remembered apart. After "--help
        // --version" Do is Version, but help is still true and decides below.
        help = help || c.Do == Action::Help;
        version = version || c.Do == Action::Version;
    }
    // Help wins over version wherever they stand, so "--version --help" still shows how to use the game.
    if (help)
        c.Do = Action::Help;
    else if (version)
        c.Do = Action::Version;
    return c;
}

// Skips the program's name. The views point into argv without copying; the result keeps its own
// strings and does not depend on them.
CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

std::string CommandLine::Usage() {
    std::string text =
        "Usage: halvane [OPTION]...\n"
        "星烬长阶 Halvane: Duskhollow, a pixel-art action roguelike.\n"
        "\n"
        "Options:\n";
    for (const Option& o : kOptions) {
        std::string left = "  ";
        left += o.Short != nullptr ? std::string(o.Short) + ", " : std::string("    ");
        left += o.Long;
        if (o.Value != nullptr) left += std::string(" ") + o.Value;
        // Pads to 22 characters so that the help texts line up. "--data-dir DIR" with its indent
        // of six takes 20 and fits; anything beyond 22 would push its own text to the right.
        if (left.size() < 22) left.resize(22, ' ');
        text += left + "  " + Core::FormatText(o.Help, {{"languages", LanguageList()}}) + "\n";
    }
    text +=
        "\n"
        "The profile (progress, records, settings, key bindings) is profile.sqlite3 in the data directory:\n"
        "--data-dir, or else $XDG_DATA_HOME/Halvane/Duskhollow/ (~/.local/share/Halvane/Duskhollow/).\n"
        "One copy of the game at a time keeps a profile; a second copy on it plays without saving.\n"
        "\n"
        "Exit status: 0 when the game was quit, 1 when it could not start, 2 for a wrong command line or a\n"
        "replay file that cannot be played.\n";
    return text;
}

std::string CommandLine::VersionLine(std::string_view version) {
    return "星烬长阶 Halvane: Duskhollow " + std::string(version) + "\n";
}

// The error text goes through "%s" because it quotes what the player typed, and a percent sign in
// it must not be read as a format.
int CommandLine::Answer(std::string_view version) const {
    switch (Do) {
        case Action::Help: std::fputs(Usage().c_str(), stdout); return 0;
        case Action::Version: std::fputs(VersionLine(version).c_str(), stdout); return 0;
        case Action::Error:
            std::fprintf(stderr, "halvane: %s\n%s", Error.c_str(), ErrorShowsUsage ? Usage().c_str() : "");
            return BadUsage;
        case Action::Play: break;
    }
    return -1;
}

}  // namespace Halvane::EngineLayer
