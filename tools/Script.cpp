/*
 * Turns a text script into a repeatable game session: parsing gives a list of events, shots and
 * settings, and RunScript plays them frame by frame, handing the canvas to a callback at each
 * shot. Within a frame, warps and descends come first, then the input, then the drawing, then the
 * shots. Names are checked against the tables near the top while parsing, so later steps look them
 * up again without a failure path. Profiles are parsed separately into a save store, which must be
 * filled before RunScript, as it looks there for the hints key before it builds the game.
 */
#include "tools/Script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/input/KeyNames.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"

namespace Halvane::Tools {

namespace {

using Core::InputFrame;

// Bool fields of the input by their own names.
struct BoolField {
    const char* Name;
    // A pointer to member, so one loop can raise whichever flag a script names.
    bool InputFrame::*Field;
};

// ApplyInput raises AnyPressed as well for the names ending in "Pressed"; AttackAimed,
// MouseLeftDown, AimValid and AimDirValid leave it alone. PausePressed here sets that one field,
// while the action "Pause" below also cancels.
constexpr BoolField BoolFields[] = {
    {"AttackPressed", &InputFrame::AttackPressed},
    {"AttackAimed", &InputFrame::AttackAimed},
    {"SecondaryPressed", &InputFrame::SecondaryPressed},
    {"OverdrivePressed", &InputFrame::OverdrivePressed},
    {"Skill1Pressed", &InputFrame::Skill1Pressed},
    {"Skill2Pressed", &InputFrame::Skill2Pressed},
    {"Skill3Pressed", &InputFrame::Skill3Pressed},
    {"DashPressed", &InputFrame::DashPressed},
    {"InteractPressed", &InputFrame::InteractPressed},
    {"PausePressed", &InputFrame::PausePressed},
    {"ConfirmPressed", &InputFrame::ConfirmPressed},
    {"CancelPressed", &InputFrame::CancelPressed},
    {"HelpPressed", &InputFrame::HelpPressed},
    {"MutePressed", &InputFrame::MutePressed},
    {"Num1Pressed", &InputFrame::Num1Pressed},
    {"Num2Pressed", &InputFrame::Num2Pressed},
    {"Num3Pressed", &InputFrame::Num3Pressed},
    {"MouseLeftPressed", &InputFrame::MouseLeftPressed},
    {"MouseLeftDown", &InputFrame::MouseLeftDown},
    {"MouseRightPressed", &InputFrame::MouseRightPressed},
    {"AimValid", &InputFrame::AimValid},
    {"AimDirValid", &InputFrame::AimDirValid},
    {"AnyPressed", &InputFrame::AnyPressed},
    {"ErasePressed", &InputFrame::ErasePressed},
};

// Actions of the key bindings and the fixed keys, as the host turns them into fields.
struct ActionInput {
    const char* Name;
    bool InputFrame::*Field;
    bool InputFrame::*Second;  // Esc is both pause and cancel
};

// No name here is also in BoolFields, so the order in which the two tables are searched does not
// matter.
constexpr ActionInput Actions[] = {
    {"Attack", &InputFrame::AttackPressed, nullptr},
    {"Dash", &InputFrame::DashPressed, nullptr},
    {"Interact", &InputFrame::InteractPressed, nullptr},
    {"Mute", &InputFrame::MutePressed, nullptr},
    {"Secondary", &InputFrame::SecondaryPressed, nullptr},
    {"Overdrive", &InputFrame::OverdrivePressed, nullptr},
    {"Skill1", &InputFrame::Skill1Pressed, nullptr},
    {"Skill2", &InputFrame::Skill2Pressed, nullptr},
    {"Skill3", &InputFrame::Skill3Pressed, nullptr},
    {"Pause", &InputFrame::PausePressed, &InputFrame::CancelPressed},
    {"Escape", &InputFrame::PausePressed, &InputFrame::CancelPressed},
    {"Confirm", &InputFrame::ConfirmPressed, nullptr},
    {"Help", &InputFrame::HelpPressed, nullptr},
    {"Num1", &InputFrame::Num1Pressed, nullptr},
    {"Num2", &InputFrame::Num2Pressed, nullptr},
    {"Num3", &InputFrame::Num3Pressed, nullptr},
    {"Erase", &InputFrame::ErasePressed, nullptr},
};

struct RoomTypeName {
    const char* Name;
    Core::RoomType Type;
};

// Read in both directions: Parse and RunScript go from a warp's name to the type, RoomName from
// the type to the word in the state line.
constexpr RoomTypeName RoomTypes[] = {
    {"Start", Core::RoomType::Start},       {"Combat", Core::RoomType::Combat}, {"Elite", Core::RoomType::Elite},
    {"Treasure", Core::RoomType::Treasure}, {"Shop", Core::RoomType::Shop},     {"Shrine", Core::RoomType::Shrine},
    {"Stairs", Core::RoomType::Stairs},     {"Boss", Core::RoomType::Boss},
};

// A type outside the table gives "?", so a state line can still be printed.
const char* RoomName(Core::RoomType t) {
    for (const RoomTypeName& r : RoomTypes) {
        if (r.Type == t) return r.Name;
    }
    return "?";
}

// Looks at the prefix of "MoveX=" and "MoveY=" and not at the number behind it, so a caller that
// needs a usable value must parse it as well.
bool IsMoveName(std::string_view n) {
    return n == "MoveUp" || n == "MoveDown" || n == "MoveLeft" || n == "MoveRight" || n.starts_with("MoveX=") ||
           n.starts_with("MoveY=");
}

// The whole text must be a finite number: "0.5x", "nan" and "inf" fail, and `out` keeps its value
// on failure. The test for an empty text is needed because strtof would stop at once on the
// terminator, which looks like a complete parse of 0.
bool ParseFloatStrict(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Decimal, and the whole text must be used, so "12a" and "0x10" fail. With a 64-bit long, an
// overflowing number saturates far outside the range tested here and fails too. `out` is untouched
// on failure.
bool ParseIntStrict(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit long.
    if (end == nullptr || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

// The arrow keys as the menus read them: one step of the focus per frame pressed.
struct NavInput {
    const char* Name;
    int32_t X;
    int32_t Y;
};

// Y grows downwards, so NavUp is -1.
constexpr NavInput NavInputs[] = {
    {"NavUp", 0, -1},
    {"NavDown", 0, 1},
    {"NavLeft", -1, 0},
    {"NavRight", 1, 0},
};

// The gamepad buttons a script can press, by the names the help page and the README give them.
struct PadButtonName {
    const char* Name;
    Core::PadButton Button;
};

constexpr PadButtonName PadButtons[] = {
    {"A", Core::PadButton::A},
    {"B", Core::PadButton::B},
    {"X", Core::PadButton::X},
    {"Y", Core::PadButton::Y},
    {"Back", Core::PadButton::Back},
    {"Start", Core::PadButton::Start},
    {"LB", Core::PadButton::LeftShoulder},
    {"RB", Core::PadButton::RightShoulder},
    {"DpadUp", Core::PadButton::DpadUp},
    {"DpadDown", Core::PadButton::DpadDown},
    {"DpadLeft", Core::PadButton::DpadLeft},
    {"DpadRight", Core::PadButton::DpadRight},
};

// Points into the static table, so the result stays valid; null means no such button. Parse
// refuses a pad line on null, which is what lets PadAt use the result untested.
const PadButtonName* PadButtonNamed(std::string_view name) {
    for (const PadButtonName& b : PadButtons) {
        if (name == b.Name) return &b;
    }
    return nullptr;
}

bool IsKnownInput(const std::string& n) {
    for (const NavInput& nav : NavInputs) {
        if (n == nav.Name) return true;
    }
    float v = 0.0f;
    // These two tests come before IsMoveName, which would accept "MoveX=abc" on its prefix alone.
    // The parsed value is dropped; ApplyInput parses it again.
    if (n.starts_with("MoveX=")) return ParseFloatStrict(n.substr(6), v);
    if (n.starts_with("MoveY=")) return ParseFloatStrict(n.substr(6), v);
    if (IsMoveName(n)) return true;
    for (const BoolField& f : BoolFields) {
        if (n == f.Name) return true;
    }
    for (const ActionInput& a : Actions) {
        if (n == a.Name) return true;
    }
    return false;
}

// Sets one named input in the frame. Directions add up as the host adds them, so opposite ones cancel.
void ApplyInput(InputFrame& in, const std::string& n, float& moveX, float& moveY) {
    // Walking directions go to the caller's sums and do not raise AnyPressed, unlike the arrows
    // further down.
    if (n == "MoveLeft") {
        moveX -= 1.0f;
        return;
    }
    if (n == "MoveRight") {
        moveX += 1.0f;
        return;
    }
    if (n == "MoveUp") {
        moveY -= 1.0f;
        return;
    }
    if (n == "MoveDown") {
        moveY += 1.0f;
        return;
    }
    for (const NavInput& nav : NavInputs) {
        if (n == nav.Name) {
            // Opposite arrows in one frame cancel, as the host adds them; clamped once all are in.
            in.NavX += nav.X;
            in.NavY += nav.Y;
            in.AnyPressed = true;
            return;
        }
    }
    float v = 0.0f;
    // The value is not limited here. "MoveX=3" together with MoveLeft sums to 2 and InputAt clamps
    // that to 1; limiting each part first would give 0.
    if (n.starts_with("MoveX=") && ParseFloatStrict(n.substr(6), v)) {
        moveX += v;
        return;
    }
    if (n.starts_with("MoveY=") && ParseFloatStrict(n.substr(6), v)) {
        moveY += v;
        return;
    }
    for (const BoolField& f : BoolFields) {
        if (n == f.Name) {
            in.*(f.Field) = true;
            if (n.ends_with("Pressed")) in.AnyPressed = true;
            return;
        }
    }
    for (const ActionInput& a : Actions) {
        if (n == a.Name) {
            in.*(a.Field) = true;
            if (a.Second != nullptr) in.*(a.Second) = true;
            in.AnyPressed = true;
            return;
        }
    }
}

// Splits at any white space, and a carriage return counts as such, so scripts with CRLF line ends
// parse the same. A blank line gives an empty list.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream ss{std::string(line)};
    std::string w;
    while (ss >> w) words.push_back(w);
    return words;
}

// Cuts at the first '#' wherever it stands, so no word of a script can hold one. ParseProfile does
// not use this, since its string values may.
std::string_view StripComment(std::string_view line) {
    const size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// Sets `error` when the file cannot be opened. An empty file is a success with an empty text.
// Binary mode leaves line ends as they are, for the parsers to deal with.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Takes the first match in the map's own cell order, so the same floor gives the same room each
// time; null when the floor has none of that type.
Core::DungeonCell* FirstCellOfType(Core::RunState& run, Core::RoomType type) {
    for (Core::DungeonCell* c : run.Map.Cells) {
        if (c != nullptr && c->Exists && c->Type == type) return c;
    }
    return nullptr;
}

// Why a shot's file name cannot be used under the output directory; empty when it can.
std::string BadShotName(const std::string& file) {
    // Needs a name of at least one character, which a word from SplitWords has.
    if (file.front() == '/') return "the file name must be relative to the output directory";
    size_t start = 0;
    // Compares whole path parts: "a/../b.png" is refused, "a..b.png" passes. The last part ends at
    // size(), which moves `start` to size() + 1 and stops the loop; a trailing slash leaves one
    // empty part to look at.
    while (start <= file.size()) {
        const size_t slash = file.find('/', start);
        const size_t end = slash == std::string::npos ? file.size() : slash;
        if (file.compare(start, end - start, "..") == 0) return "the file name must not climb out with '..'";
        start = end + 1;
    }
    return std::string();
}

}  // namespace

// Stops at the first bad line and returns nothing, with the reason in `error`. A repeated seed,
// dt, frames or lang line replaces the earlier one; events and shots add up in the order of the
// lines, which InputAt and RunScript rely on to settle ties.
std::optional<Script> Script::Parse(std::string_view text, std::string& error) {
    Script s;
    int commands = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // After the last line `pos` moves past size() to end the loop. A text ending in a newline
        // gives one more, empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        const std::vector<std::string> w = SplitWords(StripComment(raw));
        // Blank and comment lines are numbered for the messages but do not count towards
        // MaxCommands.
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        auto fail = [&](const std::string& why) {
            error = where + why;
            return std::optional<Script>{};
        };
        if (++commands > MaxCommands) return fail("more than " + std::to_string(MaxCommands) + " commands");
        // A frame past the limit is noted here and reported after the command's own checks, so a
        // malformed line gets its usage message first and the limit needs one message for all
        // commands.
        bool pastEnd = false;
        // Fails on a missing, malformed or negative word. A number that is too large still
        // succeeds and sets `pastEnd`.
        auto frameAt = [&](size_t i, int& out) {
            if (i >= w.size() || !ParseIntStrict(w[i], out) || out < 0) return false;
            pastEnd = pastEnd || out >= MaxFrames;
            return true;
        };
        const std::string& cmd = w[0];
        if (cmd == "seed") {
            int v = 0;
            if (w.size() != 2 || !ParseIntStrict(w[1], v)) return fail("seed <integer>");
            s.HasSeed = true;
            s.Seed = v;
        } else if (cmd == "endless" && w.size() == 1) {
            // With extra words the condition above fails and the line ends as an unknown command;
            // the other one-word switches work the same way.
            s.Endless = true;
        } else if (cmd == "touch" && w.size() == 1) {
            s.Touch = true;
        } else if (cmd == "fullscreen" && w.size() == 1) {
            s.HostCanFullscreen = true;
        } else if (cmd == "hints" && w.size() == 1) {
            s.Hints = true;
        } else if (cmd == "lang") {
            // A shipped language's code, as --lang takes it.
            std::optional<Core::Language> language;
            // The word count is part of the loop condition, so w[1] is not read when the code is
            // missing, and `language` stays empty for the error below.
            for (int32_t i = 0; w.size() == 2 && i < Core::LanguageCount; ++i) {
                if (Core::LanguageCode(Core::LanguageAt(i)) == w[1]) language = Core::LanguageAt(i);
            }
            if (!language) return fail("lang <code of a shipped language>");
            s.Lang = language;
        } else if (cmd == "replays") {
            // The replay files the host keeps, as the history's entries name them.
            if (s.HostReplayFiles.has_value()) return fail("replays given twice");
            // A bare "replays" stores an empty list, which is not the same as no such line:
            // RunScript hands over a list that is present, even an empty one.
            s.HostReplayFiles.emplace(w.begin() + 1, w.end());
        } else if (cmd == "pad") {
            ScriptEvent e;
            e.What = ScriptEvent::Kind::Pad;
            // The count is tested first, as w[1] may not exist. A pad press lasts one frame.
            if (w.size() != 3 || !PadButtonNamed(w[1]) || !frameAt(2, e.First)) return fail("pad <Button> <frame>");
            e.Name = w[1];
            e.Last = e.First;
            s.Events.push_back(e);
        } else if (cmd == "dt") {
            float v = 0.0f;
            if (w.size() != 2 || !ParseFloatStrict(w[1], v)) return fail("dt <seconds>");
            // Any finite number is stored, zero and negative included; ClampedDt brings it into
            // range when it is used.
            s.Dt = v;
        } else if (cmd == "frames") {
            int v = 0;
            if (w.size() != 2 || !frameAt(1, v)) return fail("frames <count>");
            // Overwrites what frameAt noted, because this is a count and not an index: exactly
            // MaxFrames is allowed and runs frames 0 to MaxFrames - 1. A count of 0 acts as if the
            // line were absent, see FrameCount.
            pastEnd = v > MaxFrames;
            s.Frames = v;
        } else if (cmd == "hold" || cmd == "press") {
            // A press is a hold whose last frame is its first. Both ends count: "hold MoveRight 10
            // 12" acts in frames 10, 11 and 12.
            ScriptEvent e;
            const bool hold = cmd == "hold";
            if (w.size() != (hold ? 4u : 3u) || !IsKnownInput(w[1]))
                return fail(cmd + ": unknown input or wrong arguments");
            e.Name = w[1];
            if (!frameAt(2, e.First)) return fail("bad frame");
            e.Last = e.First;
            if (hold && (!frameAt(3, e.Last) || e.Last < e.First)) return fail("bad last frame");
            s.Events.push_back(e);
        } else if (cmd == "mouse" || cmd == "click") {
            ScriptEvent e;
            e.What = cmd == "mouse" ? ScriptEvent::Kind::Mouse : ScriptEvent::Kind::Click;
            // Any int is accepted as a coordinate, so a pointer may also be placed outside the
            // canvas.
            if (w.size() != 4 || !ParseIntStrict(w[1], e.X) || !ParseIntStrict(w[2], e.Y) || !frameAt(3, e.First)) {
                return fail(cmd + " <x> <y> <frame>");
            }
            e.Last = e.First;
            s.Events.push_back(e);
        } else if (cmd == "key" || cmd == "type") {
            ScriptEvent e;
            // Typed text is a single word here, so it holds no spaces; several type lines on one
            // frame are joined by InputAt.
            const bool key = cmd == "key";
            e.What = key ? ScriptEvent::Kind::Key : ScriptEvent::Kind::Type;
            if (w.size() != 3 || !frameAt(2, e.First))
                return fail(key ? "key <KeyName> <frame>" : "type <text> <frame>");
            // The key page hears every key the game knows: the bindable ones, the right mouse button and
            // the fixed keys (Return, F1, the volume keys …), which it refuses with a toast as in play.
            if (key && Core::KeyNames::Find(w[1]) == nullptr && w[1] != "MouseRight")
                return fail("key " + w[1] + ": no such key");
            e.Name = w[1];
            e.Last = e.First;
            s.Events.push_back(e);
        } else if (cmd == "warp") {
            ScriptEvent e;
            e.What = ScriptEvent::Kind::Warp;
            bool known = false;
            // The count is tested inside the loop so that w[1] is not read on a short line.
            for (const RoomTypeName& r : RoomTypes) known = known || (w.size() == 3 && w[1] == r.Name);
            if (!known || !frameAt(2, e.First)) return fail("warp <RoomType> <frame>");
            e.Name = w[1];
            e.Last = e.First;
            s.Events.push_back(e);
        } else if (cmd == "descend") {
            ScriptEvent e;
            e.What = ScriptEvent::Kind::Descend;
            if (w.size() != 2 || !frameAt(1, e.First)) return fail("descend <frame>");
            e.Last = e.First;
            s.Events.push_back(e);
        } else if (cmd == "shot") {
            ScriptShot shot;
            if (w.size() != 3 || !frameAt(1, shot.Frame)) return fail("shot <frame> <file.png>");
            shot.File = w[2];
            const std::string bad = BadShotName(shot.File);
            if (!bad.empty()) return fail("shot " + shot.File + ": " + bad);
            s.Shots.push_back(shot);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        // One check after the whole chain covers each command that takes a frame. The event may
        // already be stored in `s`, which is thrown away on failure.
        if (pastEnd)
            return fail("a script runs at most " + std::to_string(MaxFrames) + " frames (frames 0 to " +
                        std::to_string(MaxFrames - 1) + ")");
    }
    return s;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFile(path, text, error)) return std::nullopt;
    std::optional<Script> s = Parse(text, error);
    // Parse knows only line numbers, so the path is put in front here; ReadFile's message already
    // names it.
    if (!s) error = path + ": " + error;
    return s;
}

// A pad exists only in the frames that have a pad line; elsewhere it comes back without Connected
// being set, which is how RunScript chooses its way in. Several lines on one frame press their
// buttons together.
Core::PadState Script::PadAt(int frame) const {
    Core::PadState pad;
    for (const ScriptEvent& e : Events) {
        if (e.What != ScriptEvent::Kind::Pad || e.First != frame) continue;
        pad.Connected = true;
        pad.Press(PadButtonNamed(e.Name)->Button);
    }
    return pad;
}

// A given count wins even when it is shorter than the events, and what lies behind it is then not
// played. Without one the session ends after the last event or shot: a shot at frame 30 gives 31
// frames. A script with neither gives 0.
int Script::FrameCount() const {
    if (Frames > 0) return Frames;
    int last = -1;
    for (const ScriptEvent& e : Events) last = std::max(last, e.Last);
    for (const ScriptShot& s : Shots) last = std::max(last, s.Frame);
    return last + 1;
}

float Script::ClampedDt() const {
    float dt = Dt;
    if (dt <= 0.0f) dt = 0.016f;
    if (dt > 0.1f) dt = 0.1f;
    return dt;
}

// Built afresh from the whole event list, with nothing remembered between calls, so any frame can
// be asked for on its own.
InputFrame Script::InputAt(int frame) const {
    InputFrame in;
    float moveX = 0.0f, moveY = 0.0f;
    // The frame of the pointer line in force, so lines need not be in order of time. With a mouse
    // line at 5 and a click at 10, frame 7 has the first position and frame 12 the second; for two
    // on the same frame the later line wins. -1 lets a line at frame 0 count.
    int pointerFrame = -1;
    for (const ScriptEvent& e : Events) {
        switch (e.What) {
            case ScriptEvent::Kind::Hold:
                if (frame >= e.First && frame <= e.Last) ApplyInput(in, e.Name, moveX, moveY);
                break;
            case ScriptEvent::Kind::Mouse:
            case ScriptEvent::Kind::Click:
                // The latest pointer line at or before this frame places the pointer.
                if (e.First <= frame && e.First >= pointerFrame) {
                    pointerFrame = e.First;
                    in.MouseX = in.AimX = e.X;
                    in.MouseY = in.AimY = e.Y;
                    in.AimValid = true;
                }
                // The button is down for this one frame, while the position set above stays until
                // another pointer line.
                if (e.What == ScriptEvent::Kind::Click && e.First == frame) {
                    in.MouseLeftPressed = true;
                    in.MouseLeftDown = true;
                    in.AttackAimed = true;
                    in.AnyPressed = true;
                }
                break;
            case ScriptEvent::Kind::Key:
                if (e.First == frame) {
                    // One key per frame: a later key line for the same frame replaces this one,
                    // whereas typed text is appended.
                    in.PressedKey = e.Name;
                    in.AnyPressed = true;
                }
                break;
            case ScriptEvent::Kind::Type:
                if (e.First == frame) {
                    in.TypedText += e.Name;
                    in.AnyPressed = true;
                }
                break;
            // Pad, warp and descend events are not input fields; PadAt and RunScript handle them.
            default: break;
        }
    }
    // Clamped after the loop so that the sums are complete: two MoveRight holds give 2 and become
    // 1, left and right give 0.
    in.MoveX = std::clamp(moveX, -1.0f, 1.0f);
    in.MoveY = std::clamp(moveY, -1.0f, 1.0f);
    in.NavX = std::clamp(in.NavX, -1, 1);
    in.NavY = std::clamp(in.NavY, -1, 1);
    return in;
}

bool ParseProfile(std::string_view text, Core::ISaveStore& store, std::string& error) {
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        std::string line(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A string value is cut from the raw line and would otherwise keep the carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A '#' starts a comment only as the first visible character of a line; further on it is
        // data.
        if (first == std::string::npos || line[first] == '#') continue;
        const std::vector<std::string> w = SplitWords(line);
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // A key without a value is refused for strings too.
        if (w.size() < 3) {
            error = where + "expected '<int|float|string> <key> <value>'";
            return false;
        }
        if (w[0] == "int") {
            int v = 0;
            if (w.size() != 3 || !ParseIntStrict(w[2], v)) {
                error = where + "bad integer";
                return false;
            }
            store.SetInt(w[1], v);
        } else if (w[0] == "float") {
            float v = 0.0f;
            if (w.size() != 3 || !ParseFloatStrict(w[2], v)) {
                error = where + "bad number";
                return false;
            }
            store.SetFloat(w[1], v);
        } else if (w[0] == "string") {
            // The value is the rest of the line after the key, so it may hold spaces and '#'.
            const size_t keyAt = line.find(w[1], line.find("string") + 6);
            // The key was searched for behind the word "string", or a key such as "ring" would be
            // found inside it. Blanks before the value are skipped, those within and after it are
            // kept: "string name  a b #1" stores "a b #1".
            const size_t valueAt = line.find_first_not_of(" \t", keyAt + w[1].size());
            store.SetString(w[1], valueAt == std::string::npos ? std::string() : line.substr(valueAt));
        } else {
            error = where + "unknown kind '" + w[0] + "'";
            return false;
        }
    }
    return true;
}

// When this fails on a bad line, the store may already hold the values of the lines before it.
bool LoadProfile(const std::string& path, Core::ISaveStore& store, std::string& error) {
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    if (!ParseProfile(text, store, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Works on a copy and sets the fourth byte of each pixel to 255, so the picture is opaque; the
// colour bytes and the canvas itself stay as they are.
std::vector<uint8_t> PresentedPixels(const Core::Rendering::Canvas& canvas) {
    std::vector<uint8_t> px = canvas.Pixels;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

// Uses the game's own run. The replay command calls the other form, because there the run belongs
// to the viewer.
std::string StateSummary(const Core::Game& game, int frame) { return StateSummary(game.Screen, game.Run.get(), frame); }

// One line of key=value pairs. Without a run it stops after "run=none"; a run without a current
// room reports room=none and enemies=0.
std::string StateSummary(Core::ScreenId screen, const Core::RunState* r, int64_t frame) {
    const std::string_view name = Core::ScreenName(screen);
    std::string s =
        "frame=" + std::to_string(frame) + " screen=" + (name.empty() ? std::string("?") : std::string(name));
    if (r == nullptr) return s + " run=none";
    int living = 0;
    const char* room = "none";
    if (r->Current != nullptr) {
        room = RoomName(r->Current->Type());
        // The room's list can hold null and dead entries, so its size is not the number of living
        // enemies.
        for (const auto& e : r->Current->Enemies) living += e != nullptr && !e->Dead ? 1 : 0;
    }
    s += " depth=" + std::to_string(r->Depth) + " room=" + room + " hp=" + std::to_string(r->Hero.Hp) + "/" +
         std::to_string(r->Hero.MaxHp) + " scrap=" + std::to_string(r->Hero.Scrap) +
         " enemies=" + std::to_string(living);
    return s;
}

// Lists dead enemies as well, marked dead=1, unlike the count in StateSummary. Empty when there is
// no run or no current room.
std::string EnemyReport(const Core::Game& game) {
    const Core::RunState* r = game.Run.get();
    if (r == nullptr || r->Current == nullptr) return {};
    std::string s;
    char line[160];
    std::snprintf(line, sizeof line, "  shake=%.2f,%.2f fade=%.2f,%.2f\n", static_cast<double>(r->ShakeX),
                  static_cast<double>(r->ShakeY), static_cast<double>(r->RoomFade), static_cast<double>(r->FloorFade));
    s += line;
    for (const auto& e : r->Current->Enemies) {
        if (e == nullptr) continue;
        std::snprintf(line, sizeof line, "  enemy kind=%d pos=%.1f,%.1f hp=%.1f/%.1f state=%d attack=%d dead=%d\n",
                      static_cast<int>(e->Kind), static_cast<double>(e->Pos.X), static_cast<double>(e->Pos.Y),
                      static_cast<double>(e->Hp), static_cast<double>(e->MaxHp), e->State, e->AttackKind,
                      e->Dead ? 1 : 0);
        s += line;
    }
    return s;
}

// Returns false, with `error` set, when a warp or descend cannot be done. A game that quits and a
// callback that stops the session both give true. The canvas and game in ShotInfo are locals of
// this call, so a callback must copy what it wants to keep.
bool RunScript(const Script& script, Core::ISaveStore& store, const std::function<bool(const ShotInfo&)>& onShot,
               std::string& error, Core::Rendering::TextAudit* audit) {
    // A fixed tick count and date: the same script gives the same session on every machine.
    Core::HostCaps caps;
    caps.CanFullscreen = script.HostCanFullscreen;
    caps.TouchFromStart = script.Touch;
    // The pictures pin what they are about: the first-run hints only where the script asks for them (or
    // its profile says).
    if (!script.Hints && !store.HasKey(Core::GameSettings::HintsKey())) store.SetInt(Core::GameSettings::HintsKey(), 0);
    Core::Game game(&store, 1u, caps);
    game.Today = [] { return std::string("01-01"); };
    game.Calendar = [] { return Core::CalendarDate{2026, 1, 1}; };
    if (script.Lang) game.Settings.StartLanguage = script.Lang;
    // Without a seed line no run is started here, and `Endless` is not looked at. A warp or
    // descend then fails unless earlier input has begun a run.
    if (script.HasSeed) game.StartRun(script.Seed, script.Endless);
    // What a host would have said of its replay files (the runner keeps none of its own).
    if (script.HostReplayFiles.has_value()) game.HostReplayFiles = script.HostReplayFiles;
    Core::Rendering::GameRenderer renderer;

    const float dt = script.ClampedDt();
    const int frames = script.FrameCount();
    for (int frame = 0; frame < frames; ++frame) {
        // Done before the frame's input, so that input already acts in the new room. Lines on one
        // frame run in script order: a descend followed by a warp looks for the room on the new
        // floor.
        for (const ScriptEvent& e : script.Events) {
            if (e.First != frame) continue;
            if (e.What != ScriptEvent::Kind::Warp && e.What != ScriptEvent::Kind::Descend) continue;
            Core::RunState* run = game.Run.get();
            if (run == nullptr) {
                error = "frame " + std::to_string(frame) + ": no run to change";
                return false;
            }
            if (e.What == ScriptEvent::Kind::Descend) {
                run->Descend();
                continue;
            }
            // The starting value is a mere placeholder, as Parse accepts no name outside the
            // table.
            Core::RoomType type = Core::RoomType::Start;
            for (const RoomTypeName& r : RoomTypes) {
                if (e.Name == r.Name) type = r.Type;
            }
            Core::DungeonCell* cell = FirstCellOfType(*run, type);
            if (cell == nullptr) {
                error = "frame " + std::to_string(frame) + ": this floor has no " + e.Name + " room";
                return false;
            }
            // Enters by the first door in the order north, south, west, east: a room with west and
            // south doors is entered from the south. North also stands for a room without doors.
            Core::DoorSide entry = Core::DoorSide::North;
            for (Core::DoorSide side :
                 {Core::DoorSide::North, Core::DoorSide::South, Core::DoorSide::West, Core::DoorSide::East}) {
                if (cell->Layout.HasDoor(side)) {
                    entry = side;
                    break;
                }
            }
            run->EnterRoom(cell, entry);
        }
        // A pad line takes over its whole frame: InputAt is not asked, so holds, clicks, keys and
        // typed text of the same frame do not reach the game.
        const Core::PadState pad = script.PadAt(frame);
        if (pad.Connected) {
            // As the host delivers a pad: its own mapping, the pad guard and the device memory included.
            Core::DeviceState devices;
            devices.Pad = pad;
            game.HostFrame(devices, Core::HostEvents{}, dt);
        } else {
            game.Update(script.InputAt(frame), dt);
        }
        // Shots of this frame and of later ones are then not taken.
        if (game.QuitRequested) break;  // the host stops drawing once the game asks to quit
        const bool shotFrame = std::any_of(script.Shots.begin(), script.Shots.end(),
                                           [&](const ScriptShot& s) { return s.Frame == frame; });
        // The audit is attached for frames with a shot, so texts drawn in between are not
        // collected. It may be null, which draws without one.
        renderer.C.Audit = shotFrame ? audit : nullptr;
        // Frames without a shot are drawn too, each with the same step, so time passes for the
        // renderer as it does for the game.
        renderer.Render(game, dt);
        renderer.C.Audit = nullptr;
        game.Sfx.clear();  // the host plays and empties the queue every frame
        for (const ScriptShot& shot : script.Shots) {
            if (shot.Frame != frame) continue;
            // Several shots may name one frame and get the same canvas. A false answer ends the
            // session without an error, so a callback that failed has to remember that itself, as
            // its caller sees true.
            if (!onShot(ShotInfo{frame, shot.File, &renderer.C, &game, audit})) return true;
        }
    }
    return true;
}

}  // namespace Halvane::Tools
