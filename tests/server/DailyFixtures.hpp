#pragma once
// Daily runs as the game records them (played by the scripted player through Game::StartDailyRun), and
// copies of them changed in one way each, for the verifier's and the server's tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game/Game.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/DailyRun.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace Halvane::Server::Testing {

struct PlayedDaily {
    std::vector<uint8_t> Bytes;
    Core::DailyRun::Result Result;  // what the game itself stored as the day's result
};

// The careless player dies at depth 3 of 2026-03-02 after about 6,800 frames: short enough for every test.
inline const Core::CalendarDate FixtureDate{2026, 3, 2};

inline PlayedDaily PlayDaily(const Core::CalendarDate& date, bool careless, int64_t maxFrames = 60 * 60 * 40) {
    Tools::AutoplayOptions o;
    o.Seed = 7;
    o.DailyDate = date.Text();
    o.Careless = careless;
    o.MaxFrames = maxFrames;
    Tools::AutoplaySession session(o);
    while (!session.Done()) session.Step();
    Core::Game& g = session.Game();
    PlayedDaily out;
    out.Bytes = !g.Keeper.LastReplay.empty() ? g.Keeper.LastReplay : g.Keeper.Journal.Bytes();
    out.Result = Core::DailyRun::Load(g.Save, date).value_or(Core::DailyRun::Result{});
    return out;
}

// The short fixture run, played once per test program.
inline const PlayedDaily& ShortDaily() {
    static const PlayedDaily played = PlayDaily(FixtureDate, true);
    return played;
}

// The journal recorded again with its header, calls or end changed (checksums stay right, so only the
// change itself can be what a check finds).
struct JournalEdit {
    std::function<void(Core::JournalHeader&)> Header = nullptr;
    std::function<void(std::vector<Tools::RunCall>&)> Calls = nullptr;
    std::optional<Core::JournalOutcome> Outcome = std::nullopt;  // the End record's; nothing keeps the original
    bool DropEnd = false;                                        // no End record at all
};

inline std::vector<uint8_t> Rewrite(const std::vector<uint8_t>& bytes, const JournalEdit& edit) {
    Core::JournalInfo info;
    if (!Core::InspectJournal(bytes, info).IsOk()) return {};
    Core::JournalHeader h = info.Header;
    if (edit.Header) edit.Header(h);
    std::vector<Tools::RunCall> calls = Tools::CallsIn(bytes);
    if (edit.Calls) edit.Calls(calls);
    Core::RunJournal j;
    j.Begin(h);
    for (const Tools::RunCall& c : calls) Tools::RecordRunCall(j, c);
    if (!edit.DropEnd) j.End(edit.Outcome.value_or(info.Outcome));
    return j.Bytes();
}

}  // namespace Halvane::Server::Testing
