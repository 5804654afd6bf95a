// halvane-tool <command> [arguments...]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/Commands.hpp"

namespace {

using Halvane::Tools::Args;

struct Command {
    const char* Name;
    const char* Summary;
    int (*Run)(const Args& args);
};

// The table is a static local, built on the first call and kept until exit, so the reference stays
// valid. Dispatch and the usage text both read it: a new entry here is enough to make a command
// callable and listed, in this order.
const std::vector<Command>& CommandTable() {
    static const std::vector<Command> table = {
        {"sheet", "draw every sprite and the palette onto a PNG", Halvane::Tools::RunSheet},
        {"wav", "write every sound effect and music loop as a WAV file", Halvane::Tools::RunWav},
        {"run", "play a scripted session headless and write chosen frames as PNGs", Halvane::Tools::RunRun},
        {"autoplay", "play seeded runs with the scripted player and report depths", Halvane::Tools::RunAutoplay},
        {"icon", "draw the application icon at one size as a PNG", Halvane::Tools::RunIcon},
        {"replay", "play a replay file headless, write chosen frames as PNGs and print its end",
         Halvane::Tools::RunReplay},
        {"fit", "check that every text of every screen stays inside its box, in one language", Halvane::Tools::RunFit},
    };
    return table;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: halvane-tool <command> [arguments...]\n\ncommands:\n");
    for (const Command& c : CommandTable()) std::fprintf(out, "  %-12s %s\n", c.Name, c.Summary);
}

}  // namespace

int main(int argc, char** argv) {
    // The argc test comes first because argv[1] is null without arguments. A bare call is a usage
    // error, with the text on stderr and exit code 2; a request for help prints to stdout and
    // exits with 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // Skips the program name and the command; with argc 2 both ends meet and the command gets an
    // empty list.
    const Args args(argv + 2, argv + argc);
    for (const Command& c : CommandTable()) {
        if (std::strcmp(argv[1], c.Name) == 0) return c.Run(args);
    }
    std::fprintf(stderr, "halvane-tool: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
