#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/Language.hpp"

namespace Halvane::EngineLayer {

// What the player asked for on the command line of `halvane`. Reading it touches nothing: no display,
// no sound device, no file, so --help and --version answer anywhere (a package check, a terminal
// without a desktop).
struct CommandLine {
    enum class Action : int32_t {
        Play,     // start the game with the options below
        Help,     // print Usage() to stdout, exit 0
        Version,  // print VersionLine() to stdout, exit 0
        Error,    // print Error and Usage() to stderr, exit BadUsage
    };
    static constexpr int BadUsage = 2;  // exit status of a command line that could not be read

    Action Do = Action::Play;
    // --fullscreen (true) or --windowed (false) for this start only; absent: as the settings say. The
    // last of the two given wins.
    std::optional<bool> Fullscreen;
    std::string DataDir;  // --data-dir: where the profile lives; empty: the user's data directory
    bool Touch = false;   // --touch: the touch controls from the first frame (the settings' choice permitting)
    std::string Seed;     // --seed as written
    std::optional<int32_t> RunSeed;  // --seed read as a seed: the game starts a seeded run on it at once
    std::string ReplayFile;          // --replay: a replay file to play instead of the title
    // --lang: the language of this start only, by its code (zh, en); absent: the settings' or the system's.
    std::optional<Core::Language> Language;
    std::string Server;  // --server: the daily board's server, normalised; empty: as saved
    std::string Error;   // one line, without the program name, when Do is Error
    // The usage follows the error line. Not after a seed that is no seed or a language the game does not
    // have: the option was right, its value was not, and the line says what would be.
    bool ErrorShowsUsage = true;

    // Reads argv[1..] (argv[0] is the program). Options with a value take it as the next argument or
    // after '=' (--data-dir=DIR); a value that begins with '-' only after '=', so that a forgotten value
    // is not filled with the next option. "--" ends the options. The first problem found is reported.
    static CommandLine Parse(const std::vector<std::string_view>& args);
    static CommandLine Parse(int argc, const char* const* argv);

    // The help text, ending in a newline.
    static std::string Usage();
    // "星烬长阶 Halvane: Duskhollow 0.1.0", ending in a newline.
    static std::string VersionLine(std::string_view version);
    // Prints what Do asks for (help, version or the error with the usage) and returns the exit status;
    // for Play it prints nothing and returns -1.
    int Answer(std::string_view version) const;
};

}  // namespace Halvane::EngineLayer
