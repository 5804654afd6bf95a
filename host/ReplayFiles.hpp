#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/game/FrameOutput.hpp"
#include "core/journal/RunJournal.hpp"

namespace Halvane::EngineLayer {

// The desktop's replay files: a `replays` folder beside the profile holds each one the game hands over
// (Core::ReplaySave), a run journal's bytes as they are. The player's own files and the kept journals
// of runs that could not be continued stay for good; of the automatic ones only the newest
// MaxAutomatic are kept. A file is written whole under a temporary name and then renamed, so a crash
// never leaves half a replay behind.
struct ReplayFiles {
    static constexpr const char* FolderName = "replays";
    static constexpr const char* AutomaticPrefix = "auto-";  // the files the game keeps without asking
    static constexpr size_t MaxAutomatic = 10;
    // Larger files are not read: no journal this game writes comes near it.
    static constexpr size_t MaxFileBytes = Core::RunJournal::MaxBytes;

    struct Written {
        bool Ok = false;
        std::string Path;   // the file written
        std::string Shown;  // the same, as the toast names it: "replays/20250611-120000-d3-death.hvr"
        std::string Name;   // its name in the folder: "20250611-120000-d3-death.hvr"
        std::string Error;  // why not, when not Ok
    };

    // The replays folder beside the profile at `profilePath`; empty when the profile lives in memory.
    static std::string FolderFor(const std::string& profilePath);
    // Writes the file in `folder` (made when missing), named by the local time `now` and the game's
    // suggestion, then drops automatic files beyond MaxAutomatic, oldest first.
    static Written Write(const std::string& folder, const Core::ReplaySave& save, std::time_t now);
    // Reads a replay file: a regular file of 1 to MaxFileBytes bytes (a named pipe, a device or a
    // directory is never waited on or read). False with one line for the player otherwise.
    static bool Read(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
    // The names of the replay files in `folder` now (regular files ending in ".hvr"), sorted; empty
    // when the folder is missing or cannot be read.
    static std::vector<std::string> List(const std::string& folder);
    // Reads the kept file `name` of `folder`. The name comes from the profile, which anyone can edit, so
    // only a plain file name is taken (letters, digits, '.', '-', '_'; no folder, no ".."): false for
    // anything else, as for a file that is gone.
    static bool ReadKept(const std::string& folder, const std::string& name, std::vector<uint8_t>& bytes);
};

}  // namespace Halvane::EngineLayer
