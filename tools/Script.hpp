#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/game/Game.hpp"
#include "core/input/Gamepad.hpp"
#include "core/persist/ISaveStore.hpp"
#include "render/Canvas.hpp"
#include "render/TextAudit.hpp"

namespace Halvane::Tools {

// A scripted headless session: which run to start, what the player does on which frame, the time step
// and which frames to keep as pictures. The text format is one command per line (see tools/README.md):
//
//   seed 1234              start a run with this seed on frame 0 (without it the session starts at the title)
//   endless                the seeded run is an endless one
//   touch                  the game is in touch mode (no keyboard hints)
//   fullscreen             the host has a fullscreen mode (the settings screen shows 全屏)
//   hints                  the first-run hints show over the run, as on a new profile (without it, and
//                          without a profile that says, the session's profile has them off)
//   dt 0.016667            the time step of every frame in s, clamped as the host clamps it
//   frames 120             how many frames to run (default: one past the last frame named)
//   hold <input> A B       the input is on in every frame from A to B (both included)
//   press <input> A        the input is on in frame A only
//   mouse X Y A            the pointer moves to canvas (X, Y) in frame A and stays there
//   click X Y A            the pointer moves to (X, Y) and the left button goes down in frame A
//   key <KeyName> A        the key-capture name of frame A (the key-binding page); a name the game knows
//   pad <Button> A         the gamepad button goes down in frame A; that frame's input is the pad's alone,
//                          mapped as the host maps it (A B X Y Back Start LB RB DpadUp DpadDown DpadLeft DpadRight)
//   type <text> A          the text typed in frame A (InputFrame::TypedText; the seed entry)
//   warp <RoomType> A      before frame A's update: enter the floor's first room of that type
//   descend A              before frame A's update: go down to the next depth
//   shot A <file.png>      keep the picture drawn in frame A (a relative path without "..")
//
// A script names at most MaxCommands commands and frames below MaxFrames; anything beyond is an error,
// so no script can keep the runner busy for hours or write outside its output directory.
// An <input> is an action name (MoveUp … Skill3 of the key bindings, plus the fixed keys Pause, Confirm,
// Help, Num1 … Num3), an InputFrame field name (AttackPressed, DashPressed …), MoveX=<v> / MoveY=<v>,
// or an arrow key's menu step NavUp, NavDown, NavLeft, NavRight (InputFrame::NavX / NavY).
// Frames count from 0; '#' starts a comment.
struct ScriptEvent {
    enum class Kind { Hold, Mouse, Click, Key, Warp, Descend, Pad, Type };
    Kind What = Kind::Hold;
    int First = 0;
    int Last = 0;
    std::string Name;  // input, key, typed text or room type
    int X = 0;
    int Y = 0;
};

struct ScriptShot {
    int Frame = 0;
    std::string File;
};

struct Script {
    static constexpr float DefaultDt = 1.0f / 60.0f;
    static constexpr int MaxFrames = 60 * 60 * 60;  // an hour of play at 60 Hz
    static constexpr int MaxCommands = 10000;

    bool HasSeed = false;
    int32_t Seed = 0;
    bool Endless = false;
    bool Touch = false;
    bool HostCanFullscreen = false;
    bool Hints = false;  // the first-run hints as a new profile has them; otherwise off
    std::optional<std::vector<std::string>> HostReplayFiles;  // `replays`: the files the host keeps
    std::optional<Core::Language> Lang;                       // `lang <code>`: the language, as --lang gives it
    float Dt = DefaultDt;
    int Frames = 0;  // 0: one past the last frame any line names
    std::vector<ScriptEvent> Events;
    std::vector<ScriptShot> Shots;

    // Nothing on failure, with a message naming the line in error.
    static std::optional<Script> Parse(std::string_view text, std::string& error);
    static std::optional<Script> Load(const std::string& path, std::string& error);

    // The number of frames the session runs.
    int FrameCount() const;
    // The time step the host would pass for this script's dt: non-positive → 0.016 s, capped at 0.1 s.
    float ClampedDt() const;
    // The input of one frame. The pointer stays where the last mouse or click line put it; before the
    // first one there is no pointer (AimValid false).
    Core::InputFrame InputAt(int frame) const;
    // The gamepad buttons that go down in a frame, as a host reports them; not connected when none do.
    Core::PadState PadAt(int frame) const;
};

// Fills a store from a profile text: lines "int <key> <value>", "float <key> <value>" or
// "string <key> <rest of line>"; '#' starts a comment line. False with a message on a bad line.
bool ParseProfile(std::string_view text, Core::ISaveStore& store, std::string& error);
bool LoadProfile(const std::string& path, Core::ISaveStore& store, std::string& error);

// One line about the game: frame, screen, depth, room type, hero hit points and scrap, living enemies.
std::string StateSummary(const Core::Game& game, int frame);
// The same for a run shown on a screen other than the game's own (a replay's).
std::string StateSummary(Core::ScreenId screen, const Core::RunState* run, int64_t frame);

// The canvas as the player sees it: the display ignores alpha, so every alpha byte becomes 255 (a PNG
// viewer would otherwise show the translucent fills of the room picture and the HUD as pale).
std::vector<uint8_t> PresentedPixels(const Core::Rendering::Canvas& canvas);

// One indented line per enemy of the current room (kind, position, hit points, state), for script authors
// looking for the frame where something happens.
std::string EnemyReport(const Core::Game& game);

struct ShotInfo {
    int Frame = 0;
    std::string File;
    const Core::Rendering::Canvas* Canvas = nullptr;
    const Core::Game* Game = nullptr;
    // With an audit given to RunScript: every text of the shot frame and its box (the fit check).
    const Core::Rendering::TextAudit* Audit = nullptr;
};

// Runs the script on a fresh Game over store: per frame, the scripted world changes (warp, descend),
// Game::Update with the frame's input and the clamped dt (a frame with a pad line goes through
// Game::HostFrame with the pad, as the host delivers it), then GameRenderer::Render with the same dt,
// exactly as the host does. After each shot frame onShot is called; returning false stops the run.
// Returns false with a message when a scripted change cannot be made.
// With `audit`, the shot frames are drawn with it (Canvas::Audit) and the shot carries what it recorded.
bool RunScript(const Script& script, Core::ISaveStore& store, const std::function<bool(const ShotInfo&)>& onShot,
               std::string& error, Core::Rendering::TextAudit* audit = nullptr);

}  // namespace Halvane::Tools
