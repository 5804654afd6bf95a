#pragma once
#include <string>
#include <vector>

// The commands of halvane-tool. Each takes the arguments after its own name and returns the exit status.
namespace Halvane::Tools {

using Args = std::vector<std::string>;

// sheet <out.png> [--scale N]: every sprite, the palette and the depth themes on one PNG.
int RunSheet(const Args& args);

// wav <outdir> [--pcm16] [--threads N]: every sound effect and music loop as a 44.1 kHz mono WAV file.
int RunWav(const Args& args);

// run <script> [--out DIR] [--profile FILE]: a scripted headless session; writes the script's shots as PNGs.
int RunRun(const Args& args);

// autoplay [--seeds N] [--first S] [--endless] [--ascension A] [--minutes M] [--careless]: seeded runs
// played by the scripted player, one line per run (depth, outcome, frames) and a summary.
int RunAutoplay(const Args& args);

// icon <out.png> [--size N]: the application icon, the hero's pixel art on an N × N transparent square
// (16 to 1024 px, default 256).
int RunIcon(const Args& args);

// replay <file.hvr> [--out DIR] [--shot N ...] [--scale N] [--verify]: a replay file played headless;
// chosen frames as PNGs, the final state line and the run's fingerprint.
int RunReplay(const Args& args);

// fit [--lang CODE] [--scripts DIR]: the fit check (every text of every golden screen state inside its
// box) in one language, default Chinese; prints its table and exits 1 when a text does not fit.
int RunFit(const Args& args);

}  // namespace Halvane::Tools
