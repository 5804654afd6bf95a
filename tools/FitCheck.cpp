/*
 * Draws many game screens in one language without a window and records each text that does not fit
 * its place. RunFitCheck first plays the golden scripts with RunScript, then steps the states of
 * BuiltStates on fresh games. Both ways fill a TextAudit while drawing, and Check turns that into
 * one FitShot for the report. The language must be in the store before a session starts. Faults
 * found are results kept in the report; the returned text is for a check that could not be carried
 * out, and is empty otherwise.
 */
#include "tools/FitCheck.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "tools/Script.hpp"
#include "tools/SecondCopyProfile.hpp"

namespace Halvane::Tools {

namespace fs = std::filesystem;
using Core::Game;
using Core::ScreenId;

namespace {

// One fixed step for updating and drawing, so a state's Frames is also a time: 80 frames are about
// 1.3 seconds.
constexpr float FrameDt = 1.0f / 60.0f;

// A state no script reaches in reasonable time, built directly on a fresh game.
struct BuiltState {
    const char* Name;
    // Must be at least 1, or nothing is drawn and the shot has no texts.
    int Frames;  // frames stepped and drawn; the last one is checked
    std::function<void(Game&)> Setup;
    std::function<void(Game&)> LastFrame;  // before the last frame's update; may be empty
    bool SecondCopy = false;               // the profile is another copy's: the session saves nothing
};

// Goes down one depth at a time through the run's own Descend, and does nothing when the run is
// already that deep. It relies on each call raising Depth, or it would not end.
void Descend(Core::RunState& r, int depth) {
    while (r.Depth < depth) r.Descend();
}

// A run that ends at once, with figures as large as a long one's.
void EndRun(Game& g, bool won) {
    // A run must have been started before this, since g.Run is used unchecked. The figures are
    // written before EnterVictory or EnterDeath, so that they are in place for whatever those take
    // from the run.
    Core::RunState& r = *g.Run;
    r.Stats.Kills = 1234;
    r.Stats.RoomsCleared = 88;
    r.Stats.ScrapEarned = 9876;
    r.Stats.BoonsTaken = 23;
    r.Stats.Time = 3599.0f;
    r.Stats.DepthReached = 9;
    r.Hero.Scrap = 240;
    if (won) {
        g.EnterVictory();
    } else {
        r.LastHitBy = static_cast<int32_t>(Core::EnemyKind::AbyssCore);
        g.EnterDeath();
    }
}

// A new profile's run, on a device, with the hints before `hint` done: `hint` is the one that shows.
void HintRun(Game& g, Core::HintId hint, bool pad, bool touch) {
    // Takes the enum's value as a count, so it depends on HintId being numbered in the order the
    // hints come up. Flags and device are set before StartRun, so the run begins with them.
    for (int32_t i = 0; i < static_cast<int32_t>(hint); ++i) g.Hints.Done[static_cast<size_t>(i)] = true;
    g.GamepadActive = pad;
    g.TouchMode = touch;
    g.StartRun(6, false);
}

// A pause needs a run behind it, so one is started for that screen only. The screen is assigned
// directly, without the steps a player would take to reach it.
void Ask(Game& g, ScreenId from, Core::QuestionKind kind) {
    if (from == ScreenId::Pause) g.StartRun(6, false);
    g.Screen = from;
    g.Ask(kind);
}

// Built on the first call and then shared. The functions capture nothing and work only on the game
// they are given, so one table serves check after check. A new state needs just an entry here,
// with the name its row in the report will carry.
const std::vector<BuiltState>& BuiltStates() {
    static const std::vector<BuiltState> states = {
        {"victory",
         80,
         [](Game& g) {
             g.StartRun(6, false);
             Descend(*g.Run, 9);
             g.Run->Stats.Kills = 212;
             g.Run->Stats.BoonsTaken = 11;
             g.Run->Stats.Time = 1874.6f;
             // Only the flag is set here, unlike in EndRun, which calls EnterVictory itself; the
             // frames that follow are stepped with the flag up.
             g.Run->Victory = true;
         },
         {}},
        {"victory with large figures",
         3,
         [](Game& g) {
             g.StartRun(6, false);
             EndRun(g, true);
         },
         {}},
        {"death with large figures",
         3,
         [](Game& g) {
             g.StartRun(6, true);
             EndRun(g, false);
         },
         {}},
        {"death of the daily challenge",
         3,
         [](Game& g) {
             g.StartDailyRun();
             EndRun(g, false);
         },
         {}},
        {"death of a daily practice",
         3,
         [](Game& g) {
             // The daily is started and ended once before the one that is shown. The calendar is
             // fixed, so both fall on the same day, which makes the second a repeat.
             g.StartDailyRun();
             EndRun(g, false);
             g.StartDailyRun();
             EndRun(g, false);
         },
         {}},
        {"death of a seeded run",
         3,
         [](Game& g) {
             g.StartSeededRun(482674443);
             EndRun(g, false);
         },
         {}},
        {"hud with ten boons",
         40,
         [](Game& g) {
             using Core::BoonId;
             g.StartRun(6, false);
             // Repeated entries stand for a boon held several times, so the list has stacks of
             // three and two beside single boons. It is written in one go instead of taking the
             // boons one by one.
             g.Run->Hero.Boons = {BoonId::HeavyHammer, BoonId::HeavyHammer, BoonId::HeavyHammer,   BoonId::QuickWrench,
                                  BoonId::QuickWrench, BoonId::ArmorPlate,  BoonId::MagnetClaw,    BoonId::SparkPlug,
                                  BoonId::CoolantLoop, BoonId::Finisher,    BoonId::ChainLightning};
         },
         {}},
        {"help with a gamepad",
         3,
         [](Game& g) {
             g.OpenScreen(ScreenId::Help, ScreenId::Title);
             g.GamepadActive = true;
         },
         {}},
        {"help from the pause",
         3,
         [](Game& g) {
             g.StartRun(6, false);
             // The pause is set first and also named as the screen the help was opened from, as
             // when a player opens it there.
             g.Screen = ScreenId::Pause;
             g.OpenScreen(ScreenId::Help, ScreenId::Pause);
         },
         {}},
        {"title with a suspended run",
         3,
         [](Game& g) {
             // Only the record of a suspended run is filled in; no run is played for it.
             g.Keeper.Suspended = Game::SuspendedRun{12, true};
         },
         {}},
        {"statistics with large figures",
         3,
         [](Game& g) {
             Core::PlayerStats& s = g.Lifetime.Stats;
             s.Runs = 99999;
             s.Wins = 9999;
             s.BestDepth = 99;
             s.FastestWin = 35999;
             s.Kills = 9999999;
             s.TimePlayed = 3599999;
             s.KillsBy.fill(99999);
             s.DeathsBy.fill(999);
             s.DeathsOther = 999;
             s.BoonsTaken.fill(999);
             g.OpenScreen(ScreenId::Stats, ScreenId::Title);
         },
         {}},
        {"workshop with large figures",
         3,
         [](Game& g) {
             g.Meta.Shards = 999999;
             g.Meta.Ascension = 9;
             g.Meta.BestDepth = 99;
             g.OpenScreen(ScreenId::Meta, ScreenId::Title);
         },
         {}},
        {"seed entry with a mistyped seed",
         3,
         [](Game& g) {
             g.OpenScreen(ScreenId::SeedEntry, ScreenId::Title);
             // Goes through the entry's own typing, so its checks judge the text as they would a
             // player's input.
             g.Entry.Type("7K3MQX2D");
         },
         {}},
        {"seed entry with a bad character",
         3,
         [](Game& g) {
             g.OpenScreen(ScreenId::SeedEntry, ScreenId::Title);
             g.Entry.Type("7K3M%");
         },
         {}},
        {"question: give up the suspended run",
         3,
         [](Game& g) { Ask(g, ScreenId::Title, Core::QuestionKind::ReplaceSuspended); },
         {}},
        {"question: abandon the run", 3, [](Game& g) { Ask(g, ScreenId::Pause, Core::QuestionKind::AbandonRun); }, {}},
        {"question: the scored daily",
         3,
         [](Game& g) { Ask(g, ScreenId::Title, Core::QuestionKind::ScoredDaily); },
         {}},
        {"question: the default keys",
         3,
         [](Game& g) {
             // OpenScreen is used here instead of the helper Ask, so the screen also learns that
             // it was opened from the title.
             g.OpenScreen(ScreenId::Keybinds, ScreenId::Title);
             g.Ask(Core::QuestionKind::ResetBindings);
         },
         {}},
        {"question: the default pad buttons",
         3,
         [](Game& g) {
             g.OpenScreen(ScreenId::Keybinds, ScreenId::Title);
             g.Ask(Core::QuestionKind::ResetPadBindings);
         },
         {}},
        {"question: the default settings",
         3,
         [](Game& g) {
             g.OpenScreen(ScreenId::Settings, ScreenId::Title);
             g.Ask(Core::QuestionKind::ResetSettings);
         },
         {}},
        {"replay playing",
         20,
         [](Game& g) {
             g.StartRun(5, false);
             // Half a second of play without input, 30 steps, gives the journal something to
             // replay. EnterDeath then ends the run, after which LastReplay holds it. The 20
             // frames drawn are fewer than the 30 recorded, so the replay is still going in the
             // one that is checked.
             for (int i = 0; i < 30; ++i) g.Update(Core::InputFrame{}, FrameDt);
             g.EnterDeath();
             const std::vector<uint8_t> bytes = g.Keeper.LastReplay;
             g.OpenReplay(bytes);
         },
         {}},
        {"replay over",
         3,
         [](Game& g) {
             g.StartRun(5, false);
             for (int i = 0; i < 30; ++i) g.Update(Core::InputFrame{}, FrameDt);
             g.EnterDeath();
             // A copy, so the bytes stay whole whatever opening the replay does to the game's
             // keeper.
             const std::vector<uint8_t> bytes = g.Keeper.LastReplay;
             g.OpenReplay(bytes);
             std::vector<Core::SfxId> sounds;
             // Steps the replay to its end without drawing. The null test ends the loop at once
             // when no viewer was opened; the sounds are collected only because StepOnce wants a
             // list.
             while (g.Viewer != nullptr && g.Viewer->StepOnce(sounds)) {
             }
         },
         {}},
        {"hint: move, on the keyboard", 3, [](Game& g) { HintRun(g, Core::HintId::Move, false, false); }, {}},
        {"hint: attack, on the keyboard", 3, [](Game& g) { HintRun(g, Core::HintId::Attack, false, false); }, {}},
        {"hint: skills, on the keyboard", 3, [](Game& g) { HintRun(g, Core::HintId::Skills, false, false); }, {}},
        {"hint: move, on a pad", 3, [](Game& g) { HintRun(g, Core::HintId::Move, true, false); }, {}},
        {"hint: dash, on a pad", 3, [](Game& g) { HintRun(g, Core::HintId::Dash, true, false); }, {}},
        {"hint: attack, by touch", 3, [](Game& g) { HintRun(g, Core::HintId::Attack, false, true); }, {}},
        {"hint: skills, by touch, the hero high",
         3,
         [](Game& g) {
             HintRun(g, Core::HintId::Skills, false, true);
             // Comes after HintRun because the hero exists only once the run has started.
             g.Run->Hero.Pos.Y = 24.0f;
         },
         {}},
        {"hint: interact, beside a chest",
         60,
         [](Game& g) {
             HintRun(g, Core::HintId::Move, false, false);
             const Core::Vec2 at = g.Run->Hero.Pos + Core::Vec2(14.0f, 0.0f);
             // The chest stands 14 to the right of the hero, and the room owns it from here on.
             g.Run->Current->Props.push_back(
                 std::make_unique<Core::Prop>(Core::Prop::Create(Core::PropKind::Chest, at, 1)));
         },
         {}},
        {"title of a copy that saves nothing", 160, [](Game&) {}, {}, true},
        {"pause of a copy that saves nothing",
         160,
         [](Game& g) {
             g.StartRun(6, false);
             g.Screen = ScreenId::Pause;
         },
         {},
         true},
        {"a long toast",
         3,
         [](Game& g) {
             // The text is made in the language the game read from its store, with a long version
             // and path filled in to make it wide.
             g.ShowToast(Core::Tr(g.Settings.TextLanguage(), Core::MsgId::SuspendedOtherBuildKept,
                                  {{"version", "v1.6.3-rc2"}, {"where", "replays/old-v1.6.3-rc2.hvr"}}));
         },
         {}},
    };
    return states;
}

// The store of a session in `language`: the player chose it.
void ChooseLanguage(Core::ISaveStore& store, Core::Language language) {
    // Must run before the game is built on the store, and after a profile is loaded into it, so
    // that this choice replaces the profile's language.
    store.SetString(Core::Cfg::SaveKey("language"), Core::LanguageCode(language));
}

FitShot Check(std::string name, const Core::Rendering::TextAudit& audit) {
    FitShot shot;
    shot.Name = std::move(name);
    shot.Screen = std::string(Core::ScreenName(audit.Screen));
    // Entries whose ink has no width, such as blank texts, are left out of the count.
    for (const Core::Rendering::TextAudit::Entry& e : audit.Entries) shot.Texts += e.Ink.W > 0 ? 1 : 0;
    // A fault names its text by index into Entries, so the audit must still be the one the faults
    // came from.
    for (const Core::Rendering::TextAudit::Fault& f : audit.Faults()) {
        shot.Faults.push_back("“" + audit.Entries[f.Entry].Text + "” " + f.What);
    }
    return shot;
}

// A missing directory gives an empty list, which RunFitCheck reports as an error. The list is
// sorted because directory iteration has no set order and the table should not change between
// machines.
std::vector<fs::path> Scripts(const std::string& dir) {
    std::vector<fs::path> scripts;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".script") scripts.push_back(e.path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

}  // namespace

int FitReport::Texts() const {
    int n = 0;
    for (const FitShot& s : Shots) n += s.Texts;
    return n;
}

int FitReport::Faults() const {
    int n = 0;
    for (const FitShot& s : Shots) n += static_cast<int>(s.Faults.size());
    return n;
}

// Writes one row per shot with its faults indented below, then the sums per screen and a total.
// The widths are minimums: a name over 45 characters shifts its row's numbers, and snprintf cuts a
// row at the buffer's size.
std::string FitReport::Table() const {
    std::string out = "screen        shot                                          texts  faults\n";
    std::map<std::string, std::pair<int, int>> byScreen;
    for (const FitShot& s : Shots) {
        char line[256];
        std::snprintf(line, sizeof(line), "%-13s %-45s %5d  %6zu\n", s.Screen.c_str(), s.Name.c_str(), s.Texts,
                      s.Faults.size());
        out += line;
        // Appended without the buffer, since a fault quotes a whole text and can be of any length.
        for (const std::string& f : s.Faults) out += "    " + f + "\n";
        // The first shot of a screen creates its pair at zero; the references then add to the
        // stored pair, not to a copy.
        auto& [texts, faults] = byScreen[s.Screen];
        texts += s.Texts;
        faults += static_cast<int>(s.Faults.size());
    }
    out += "\nscreen        texts checked  faults\n";
    for (const auto& [screen, counts] : byScreen) {
        char line[128];
        std::snprintf(line, sizeof(line), "%-13s %13d  %6d\n", screen.c_str(), counts.first, counts.second);
        out += line;
    }
    char total[128];
    std::snprintf(total, sizeof(total), "%zu shots, %d texts checked, %d faults\n", Shots.size(), Texts(), Faults());
    return out + total;
}

std::string RunFitCheck(const std::string& goldenDir, Core::Language language, FitReport& report) {
    // Clears what an earlier check left. After an error the report keeps the shots taken up to
    // then.
    report = FitReport{};
    const std::vector<fs::path> scripts = Scripts(goldenDir);
    // Without this a mistyped directory would check only the built states and still look like a
    // full pass.
    if (scripts.empty()) return "no golden scripts in " + goldenDir;
    for (const fs::path& path : scripts) {
        std::string error;
        const std::optional<Script> script = Script::Load(path.string(), error);
        if (!script) return error;
        // Each script gets its own store, so nothing one session saves reaches the next.
        Core::MemorySaveStore store;
        // The profile is optional and lies beside the script: title.script would use
        // title.profile. One that exists but cannot be loaded ends the check.
        fs::path profile = path;
        profile.replace_extension(".profile");
        if (fs::exists(profile) && !LoadProfile(profile.string(), store, error)) return error;
        ChooseLanguage(store, language);
        Core::Rendering::TextAudit audit;
        const bool ran = RunScript(
            *script, store,
            [&](const ShotInfo& shot) {
                report.Shots.push_back(Check(shot.File, *shot.Audit));
                // True lets the script go on, so all its shots are checked and not just the first.
                return true;
            },
            error, &audit);
        if (!ran) return path.filename().string() + ": " + error;
    }
    for (const BuiltState& state : BuiltStates()) {
        Core::MemorySaveStore memory;
        // Both stores are declared before the game that gets the address of one, so they are
        // destroyed after it.
        Core::CachedStore secondCopy(std::make_unique<SecondCopyProfile>());
        // The two stores have different types, so one is cast to the shared interface for the
        // conditional to compile and give a reference instead of a copy.
        Core::ISaveStore& store = state.SecondCopy ? static_cast<Core::ISaveStore&>(secondCopy) : memory;
        ChooseLanguage(store, language);
        Game game(&store, 1u);
        // The fixed seed and dates make each check draw the same pictures on whatever day it runs.
        // They are set before Setup, which may start the daily.
        game.Today = [] { return std::string("01-01"); };
        game.Calendar = [] { return Core::CalendarDate{2026, 1, 1}; };
        state.Setup(game);
        Core::Rendering::GameRenderer renderer;
        Core::Rendering::TextAudit audit;
        for (int frame = 0; frame < state.Frames; ++frame) {
            const bool last = frame == state.Frames - 1;
            if (last && state.LastFrame) state.LastFrame(game);
            game.Update(Core::InputFrame{}, FrameDt);
            // Only the last frame is audited. With 3 frames, the first two are drawn without an
            // audit and just bring the renderer and the game forward; otherwise their texts would
            // be counted again.
            renderer.C.Audit = last ? &audit : nullptr;
            renderer.Render(game, FrameDt);
            // Nothing plays the sounds here, so the queue is emptied each frame to keep it from
            // growing.
            game.Sfx.clear();
        }
        report.Shots.push_back(Check(state.Name, audit));
    }
    return std::string();
}

}  // namespace Halvane::Tools
