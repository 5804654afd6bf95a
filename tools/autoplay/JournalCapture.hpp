#pragma once
// A scripted session whose run is journaled the way the game records it: each run update's input (after
// the game has turned clicks into attacks) and time step, and each menu call that reached the run. It
// also keeps those calls and the run's state hash after every game frame that made any, so a test can
// compare a run rebuilt from the journal with the one that was played.
//
// The calls are read off the game's screen rules for the input the scripted player produces (number
// keys and Cancel on the boon cards, clicks and Cancel in the shop, Pause to resume); it never uses the
// keyboard focus of the menus. Header-only: the tests and benchmarks that use it link halvane_autoplay.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game/Game.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/MetaUpgrades.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/AutoPlayer.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/Determinism.hpp"

namespace Halvane::Tools {

struct JournalCaptureOptions {
    AutoplayOptions Play;
    std::array<int32_t, Core::MetaUpgrades::Count> MetaLevels{};  // the profile's upgrades at the start
    int32_t CarryScrap = 0;                                       // scrap carried into the run
    std::string Tag;                                              // the game's note in the header
    std::string GameVersion = "capture";
    uint64_t Fingerprint = ExpectedDeterminismFingerprint;
};

// One call the game made on its run.
struct RunCall {
    bool IsFrame = true;
    Core::JournalFrame Frame;  // IsFrame: RunState::Update with this
    Core::JournalEvent Event = Core::JournalEvent::PickBoon;
    int32_t Arg = 0;
};

// The run's state after the first Calls calls.
struct RunCheckpoint {
    size_t Calls = 0;
    uint64_t Hash = 0;
};

// Applies one call to a run as the game would; the frame's shake switch goes into the run's settings.
inline bool ApplyRunCall(Core::RunState& run, const RunCall& call) {
    if (!call.IsFrame) return Core::ApplyJournalEvent(run, call.Event, call.Arg);
    if (run.Settings != nullptr) run.Settings->ShakeOn = call.Frame.Shake();
    run.Update(call.Frame.Input(), call.Frame.Dt);
    return true;
}

// Journals one call; false when the journal refused it.
inline bool RecordRunCall(Core::RunJournal& journal, const RunCall& call) {
    return call.IsFrame ? journal.RecordFrame(call.Frame) : journal.RecordEvent(call.Event, call.Arg);
}

// The calls a journal holds, repeats spelled out, at most maxCalls of them; empty at a fault.
inline std::vector<RunCall> CallsIn(std::span<const uint8_t> bytes, size_t maxCalls = SIZE_MAX) {
    std::vector<RunCall> calls;
    Core::JournalReader reader(bytes);
    for (;;) {
        const Core::JournalReader::Record r = reader.Next();
        RunCall c;
        if (r.What == Core::JournalReader::Kind::Frame) {
            c.Frame = r.Frame;
            for (int64_t i = 0; i < r.Repeat && calls.size() < maxCalls; ++i) calls.push_back(c);
        } else if (r.What == Core::JournalReader::Kind::Event) {
            c.IsFrame = false;
            c.Event = r.Event;
            c.Arg = r.Arg;
            if (calls.size() < maxCalls) calls.push_back(c);
        } else {
            if (r.What == Core::JournalReader::Kind::Failed) calls.clear();
            return calls;
        }
    }
}

// Equal in everything the run reads.
inline bool SameForRun(const RunCall& a, const RunCall& b) {
    if (a.IsFrame != b.IsFrame) return false;
    if (!a.IsFrame) return a.Event == b.Event && a.Arg == b.Arg;
    return a.Frame.SameForRun(b.Frame);
}

class JournalCapture {
public:
    explicit JournalCapture(const JournalCaptureOptions& options)
        : _options(options),
          _player(static_cast<uint32_t>(options.Play.Seed) * 2654435761u + 1u, options.Play.Careless) {
        const AutoplayOptions& o = options.Play;
        _game = std::make_unique<Core::Game>(&_store, static_cast<uint32_t>(o.Seed));
        _game->Today = [] { return std::string("01-01"); };
        _game->Meta.Ascension = o.Ascension;
        _game->Meta.Levels = options.MetaLevels;
        _game->Meta.CarryScrap = options.CarryScrap;
        Core::JournalHeader header = Core::JournalHeader::ForNewRun(options.GameVersion, options.Fingerprint, o.Seed,
                                                                    o.Endless, _game->Meta.Ascension, _game->Meta);
        header.Tag = options.Tag;
        _journal.Begin(header);
        _game->StartRun(o.Seed, o.Endless);
        _checkpoints.push_back({0, StateHash(*_game->Run)});
    }

    bool Done() const {
        const Core::Game& g = *_game;
        if (_frames >= _options.Play.MaxFrames || g.Run == nullptr) return true;
        if (_options.Play.StopDepth > 0 && g.Run->Depth >= _options.Play.StopDepth) return true;
        return g.Screen == Core::ScreenId::Death || g.Screen == Core::ScreenId::Victory ||
               g.Screen == Core::ScreenId::Title;
    }

    // One game frame: the player decides, the calls it will cause are journaled, the game updates.
    void Step() {
        if (Done()) return;
        Core::Game& g = *_game;
        const float dt = _options.Play.Dt;
        g.Sfx.clear();
        const Core::InputFrame in = _player.Decide(g, dt);
        const std::vector<RunCall> calls = CallsOf(g, in, dt);
        g.Update(in, dt);
        ++_frames;
        for (const RunCall& c : calls) {
            RecordRunCall(_journal, c);
            _calls.push_back(c);
        }
        if (!calls.empty() && g.Run != nullptr) _checkpoints.push_back({_calls.size(), StateHash(*g.Run)});
        if (g.Screen == Core::ScreenId::Death) _journal.End(Core::JournalOutcome::Death);
        if (g.Screen == Core::ScreenId::Victory) _journal.End(Core::JournalOutcome::Victory);
    }

    void PlayOut() {
        while (!Done()) Step();
    }

    Core::Game& Game() { return *_game; }
    Core::RunJournal& Journal() { return _journal; }
    const std::vector<RunCall>& Calls() const { return _calls; }
    const std::vector<RunCheckpoint>& Checkpoints() const { return _checkpoints; }
    int64_t Frames() const { return _frames; }

    // What reaches the run when the game takes this input on its current screen.
    static std::vector<RunCall> CallsOf(const Core::Game& g, const Core::InputFrame& in, float dt) {
        std::vector<RunCall> calls;
        if (g.Run == nullptr || g.IsWaitingForKey()) return calls;
        const Core::RunState& run = *g.Run;
        const auto event = [&](Core::JournalEvent kind, int32_t arg) {
            RunCall c;
            c.IsFrame = false;
            c.Event = kind;
            c.Arg = arg;
            calls.push_back(c);
        };
        const auto pick = [&](int32_t i) {
            if (!run.BoonPending || i < 0 || i >= static_cast<int32_t>(run.BoonChoices.size())) return false;
            event(Core::JournalEvent::PickBoon, i);
            return true;
        };
        const auto skip = [&] {
            if (!run.BoonPending) return false;
            event(Core::JournalEvent::SkipBoon, 0);
            return true;
        };

        // A click goes to the topmost enabled button under the pointer, before the screen's own keys.
        Core::ScreenId screen = g.Screen;
        if (in.MouseLeftPressed) {
            const std::string id = ButtonAt(g, in.MouseX, in.MouseY);
            if (id.size() == 5 && id.rfind("boon", 0) == 0) {
                if (pick(id[4] - '0')) screen = Core::ScreenId::Run;
            } else if (id == "skip") {
                if (skip()) screen = Core::ScreenId::Run;
            } else if (id.size() == 5 && id.rfind("shop", 0) == 0) {
                if (run.ShopOpen) event(Core::JournalEvent::BuyShop, id[4] - '0');
            } else if (id == "shop_close") {
                if (run.ShopOpen) event(Core::JournalEvent::CloseShop, 0);
                screen = Core::ScreenId::Run;
            } else if (id == "resume") {
                screen = Core::ScreenId::Run;
            } else if (!id.empty()) {
                return calls;  // any other button leaves the run alone this frame
            }
        }
        switch (screen) {
            case Core::ScreenId::Run: {
                Core::InputFrame r = in;
                if (r.MouseLeftPressed) {
                    r.AttackPressed = true;
                    r.AttackAimed = true;
                }
                if (r.MouseRightPressed && !g.Bindings.IsBound("MouseRight")) r.SecondaryPressed = true;
                RunCall c;
                c.Frame = Core::JournalFrame::Capture(r, dt, g.Settings.ShakeOn);
                calls.push_back(c);
                break;
            }
            case Core::ScreenId::BoonChoice:
                if (in.Num1Pressed) {
                    pick(0);
                } else if (in.Num2Pressed) {
                    pick(1);
                } else if (in.Num3Pressed) {
                    pick(2);
                } else if (in.CancelPressed || in.PausePressed) {
                    skip();
                }
                break;
            case Core::ScreenId::Shop:
                if ((in.CancelPressed || in.PausePressed) && run.ShopOpen) event(Core::JournalEvent::CloseShop, 0);
                break;
            default: break;
        }
        return calls;
    }

private:
    static std::string ButtonAt(const Core::Game& g, int32_t x, int32_t y) {
        for (size_t i = g.Buttons.size(); i-- > 0;) {
            const Core::UiButton& b = g.Buttons[i];
            if (b.Enabled && b.Rect.Contains(x, y)) return b.Id;
        }
        return std::string();
    }

    JournalCaptureOptions _options;
    Core::MemorySaveStore _store;
    std::unique_ptr<Core::Game> _game;
    AutoPlayer _player;
    Core::RunJournal _journal;
    std::vector<RunCall> _calls;
    std::vector<RunCheckpoint> _checkpoints;
    int64_t _frames = 0;
};

}  // namespace Halvane::Tools
