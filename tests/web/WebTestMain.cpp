// The browser test's game module: the shipped game (web/WebGame.hpp) plus the hooks the test page uses.
// ?script=<file> plays a scripted session exactly as the headless runner does and shows its first shot,
// so the test can compare the pictures; WebGameState tells the test what the game shows; WebTouchAdvice
// is the scripted player's choice for the game as it is, which the test's touch player makes with fingers.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/text/Language.hpp"
#include "render/Canvas.hpp"
#include "render/CjkFont.hpp"
#include "tests/web/TestPage.hpp"
#include "tools/Script.hpp"
#include "tools/autoplay/AutoPlayer.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "web/WebGame.hpp"
#include "web/WebHost.hpp"

namespace {

using Halvane::WebLayer::WebHost;

// A scripted session is at most this long, so that a link with a script in it cannot keep the page busy
// for minutes.
constexpr int MaxScriptFrames = 60 * 60;

std::string TakeText(char* text) {
    std::string s = text != nullptr ? std::string(text) : std::string();
    std::free(text);
    return s;
}

// Plays the script as the headless runner does (a fixed clock seed and date, no devices) and shows its
// first shot.
void PlayScript(const std::string& text, const std::string& profile) {
    using namespace Halvane;
    std::string error;
    const std::optional<Tools::Script> script = Tools::Script::Parse(text, error);
    Core::MemorySaveStore store;
    if (!script) {
        halvane_page_script_done(0, ("script: " + error).c_str());
        return;
    }
    if (script->FrameCount() > MaxScriptFrames) {
        halvane_page_script_done(0, "script: longer than the page plays");
        return;
    }
    if (!profile.empty() && !Tools::ParseProfile(profile, store, error)) {
        halvane_page_script_done(0, ("profile: " + error).c_str());
        return;
    }
    std::string summary;
    const bool ran = Tools::RunScript(
        *script, store,
        [&](const Tools::ShotInfo& shot) {
            WebHost::Show(*shot.Canvas);
            summary = Tools::StateSummary(*shot.Game, shot.Frame);
            return false;  // the first shot is the picture
        },
        error);
    if (!ran) {
        halvane_page_script_done(0, ("script: " + error).c_str());
    } else if (summary.empty()) {
        halvane_page_script_done(0, "script: no frame was shot");
    } else {
        halvane_page_script_done(1, summary.c_str());
    }
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

}  // namespace

// The test's look at the game: the runner's one-line summary, the hero's position (canvas px), the run's
// time of play (s), whether the title offers 继续, the 全屏 setting, which devices the game thinks the
// player uses, the language it speaks, how many of the history's runs offer 观看 and the board's
// server as the client knows it (BoardClient::ServerStatus::State). A malloc'd text for the page to
// read and free.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebGameState() {
    std::string line = "screen=none";
    if (const WebHost* host = Halvane::WebLayer::RunningHost(); host != nullptr) {
        const Halvane::Core::Game& g = host->GameState();
        line = Halvane::Tools::StateSummary(g, 0);
        if (g.Run != nullptr) {
            line += " heroX=" + std::to_string(g.Run->Hero.Pos.X) + " heroY=" + std::to_string(g.Run->Hero.Pos.Y) +
                    " seed=" + std::to_string(g.Run->Seed) + " runTime=" + Number(g.Run->Stats.Time);
        }
        const auto offered = [&](const char* id) {
            return std::any_of(g.Buttons.begin(), g.Buttons.end(),
                               [&](const Halvane::Core::UiButton& b) { return b.Id == id; });
        };
        line += " toast=" + std::to_string(!g.ToastText.empty() && g.ToastTimer > 0.0f ? 1 : 0);
        line += " fullscreen=" + std::to_string(g.Settings.Fullscreen ? 1 : 0);
        line += " suspended=" + std::to_string(g.Keeper.Suspended.has_value() ? 1 : 0) +
                " continueButton=" + std::to_string(offered("continue") ? 1 : 0);
        line += " touch=" + std::to_string(g.TouchMode ? 1 : 0) + " pad=" + std::to_string(g.GamepadActive ? 1 : 0) +
                " stickX=" + std::to_string(g.TouchStickX) + " quitButton=" + std::to_string(offered("quit") ? 1 : 0);
        line += " language=" + std::string(Halvane::Core::LanguageCode(g.Settings.TextLanguage()));
        // The history's runs whose replay it can play now (观看 enabled).
        const auto watchable = std::count_if(g.Buttons.begin(), g.Buttons.end(), [](const Halvane::Core::UiButton& b) {
            return b.Enabled && b.Id.starts_with("history_watch");
        });
        line += " historyWatch=" + std::to_string(watchable);
        line += " board=" + std::to_string(static_cast<int32_t>(g.Board.Status().What));
        // The day's attempt (UploadState, its refusal's code, its rank, what went wrong with its last try), the
        // question's hold, and the board page's day as the client read it: its rows and the player's rank (0: none).
        const Halvane::Core::CalendarDate today = g.CalendarToday();
        if (const Halvane::Core::BoardClient::Submission* s = g.Board.SubmissionOf(today)) {
            line += " upload=" + std::to_string(static_cast<int32_t>(s->State)) +
                    " uploadRank=" + std::to_string(s->Rank) +
                    " uploadCode=" + (s->Code.empty() ? std::string("-") : s->Code) +
                    " uploadProblem=" + std::to_string(static_cast<int32_t>(s->Problem));
        }
        if (const Halvane::Core::BoardClient::Submission* s = g.Board.SubmissionOf(today.Previous())) {
            line += " uploadBefore=" + std::to_string(static_cast<int32_t>(s->State)) +
                    " uploadBeforeCode=" + (s->Code.empty() ? std::string("-") : s->Code);
        }
        line += " askHeld=" + std::to_string(g.BoardUi.Hold > 0 ? 1 : 0);
        if (const Halvane::Core::BoardClient::BoardView* v = g.Board.BoardOf(g.BoardUi.Date); v && v->Page) {
            line += " boardRows=" + std::to_string(v->Page->Entries.size()) +
                    " boardYou=" + std::to_string(v->Page->You ? v->Page->You->Rank : 0);
        }
    }
    char* out = static_cast<char*>(std::malloc(line.size() + 1));
    if (out != nullptr) std::memcpy(out, line.c_str(), line.size() + 1);
    return out;
}

// The pixel rows the game's font draws for character c (bit j = column j lit), as "rows=r0,r1,…,r11". Drawing
// one the module's glyphs lack has the page fetch the rest of the table after the next frame, as a board
// name of that character would.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebTestGlyphRows(int32_t c) {
    using Halvane::Core::Rendering::Canvas;
    using Halvane::Core::Rendering::CjkFont;
    Canvas canvas(CjkFont::CellW, CjkFont::CellH);
    CjkFont::Draw(canvas, static_cast<char32_t>(c), 0, 0, Halvane::Core::Rgba{255, 255, 255, 255}, 1);
    std::string line = "rows=";
    for (int y = 0; y < CjkFont::CellH; ++y) {
        unsigned bits = 0;
        for (int x = 0; x < CjkFont::CellW; ++x)
            if (canvas.Pixels[static_cast<size_t>((y * canvas.W + x) * 4 + 3)] != 0) bits |= 1u << x;
        line += (y == 0 ? "" : ",") + std::to_string(bits);
    }
    char* out = static_cast<char*>(std::malloc(line.size() + 1));
    if (out != nullptr) std::memcpy(out, line.c_str(), line.size() + 1);
    return out;
}

// The board's test: the scripted player plays the daily of `date` (YYYYMMDD) headless, and the game's
// calendar stands on that day; the run's end is handed over as a scored daily's end hands it (and, when
// `alsoBefore`, the same journal as the day before's, which the server refuses), and the summary shows.
// The game is the page's own (made non-const here only, for the test). 1 when the run ended.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t WebTestBoardDaily(int32_t date, int32_t alsoBefore) {
    using namespace Halvane;
    WebHost* host = WebLayer::RunningHost();
    const Core::CalendarDate day{date / 10000, date / 100 % 100, date % 100};
    if (host == nullptr || !day.Valid()) return 0;
    Tools::AutoplayOptions options;
    options.DailyDate = day.Text();
    Tools::AutoplaySession session(options);
    while (!session.Done()) session.Step();
    const std::vector<uint8_t> journal = session.Game().Keeper.LastReplay;
    if (journal.empty()) return 0;
    auto& g = const_cast<Core::Game&>(host->GameState());
    g.Calendar = [day] { return day; };
    g.DailyDate = day;
    g.Mode = Core::RunMode::Daily;
    g.Board.ScoredDailyEnded(journal, day);
    if (alsoBefore != 0) g.Board.ScoredDailyEnded(journal, day.Previous());
    g.Screen = Core::ScreenId::Death;
    return 1;
}

// Presses a button of the current screen by its name, as a click on it would (Game::Activate): 0 the
// summary's 返回标题, 1 the title's 排行榜, 2 the board's first 观看.
extern "C" EMSCRIPTEN_KEEPALIVE void WebTestActivate(int32_t which) {
    static constexpr const char* Ids[] = {"title", "board", "board_watch0"};
    WebHost* host = Halvane::WebLayer::RunningHost();
    if (host == nullptr || which < 0 || which >= static_cast<int32_t>(std::size(Ids))) return;
    const_cast<Halvane::Core::Game&>(host->GameState()).Activate(Ids[which]);
}

// What the scripted player (tools/autoplay) would do now, for a player who has only the touch controls:
// where to push the movement stick (x, y in the unit disc), whether to hold the attack stick and toward
// where (a unit vector from the hero to its target on the canvas), and which buttons to tap; with the
// rooms cleared so far. `seconds` since the last call. A malloc'd text for the page to read and free.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebTouchAdvice(double seconds) {
    using namespace Halvane;
    static Tools::AutoPlayer player(7);
    std::string line = "screen=none";
    if (const WebHost* host = WebLayer::RunningHost(); host != nullptr && host->GameState().Run != nullptr) {
        const Core::Game& g = host->GameState();
        const Core::RunState& r = *g.Run;
        const Core::InputFrame in = player.Decide(g, static_cast<float>(std::clamp(seconds, 0.0, 0.1)));
        int living = 0;
        if (r.Current != nullptr) {
            for (const auto& e : r.Current->Enemies) living += e != nullptr && !e->Dead ? 1 : 0;
        }
        const float ax = static_cast<float>(in.AimX) - (r.Hero.Pos.X + Core::Cfg::RoomX + r.ShakeX);
        const float ay = static_cast<float>(in.AimY) - (r.Hero.Pos.Y + Core::Cfg::RoomY + r.ShakeY);
        const float length = std::sqrt(ax * ax + ay * ay);
        const bool attack = in.AimValid && length > 0.5f && (living > 0 || in.MouseLeftPressed);
        line = Tools::StateSummary(g, 0) + " intent=" + player.Intent() + " moveX=" + Number(in.MoveX) +
               " moveY=" + Number(in.MoveY) + " attack=" + (attack ? "1" : "0") +
               " aimX=" + Number(attack ? ax / length : 0.0f) + " aimY=" + Number(attack ? ay / length : 0.0f) +
               " cleared=" + std::to_string(r.Stats.RoomsCleared) + " taps=";
        const std::pair<bool, const char*> taps[] = {
            {in.DashPressed, "dash"},           {in.InteractPressed, "interact"}, {in.SecondaryPressed, "secondary"},
            {in.OverdrivePressed, "overdrive"}, {in.Skill1Pressed, "skill1"},     {in.Skill2Pressed, "skill2"},
            {in.Skill3Pressed, "skill3"},
        };
        std::string names;
        for (const auto& [pressed, name] : taps) {
            if (pressed) names += (names.empty() ? "" : ",") + std::string(name);
        }
        line += names;
    }
    char* out = static_cast<char*>(std::malloc(line.size() + 1));
    if (out != nullptr) std::memcpy(out, line.c_str(), line.size() + 1);
    return out;
}

// As the shipped module's main: the arguments are the browser's languages.
int main(int argc, char** argv) {
    const std::string script = TakeText(halvane_page_script());
    if (!script.empty()) {
        PlayScript(script, TakeText(halvane_page_script_profile()));
        return 0;
    }
    const std::vector<std::string> languages(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    Halvane::WebLayer::StartGame(languages);
    return 0;
}
