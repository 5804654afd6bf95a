#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/Enums.hpp"
#include "core/foundation/RectI.hpp"
#include "core/persist/DailyRun.hpp"

namespace Halvane::Core {

struct Game;

// What the daily board's screens keep between frames (the board's own state is the client's,
// Game::Board): the name field of the question and of a rename, where each page goes back to, and the
// date the 排行榜 page shows.
struct BoardPages {
    // The on-screen keys of the name field: the letters, the digits and three signs, thirteen to a row.
    // Anything else (a Chinese name through the system's input) comes typed. Canvas px.
    static constexpr std::string_view Keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    static constexpr int32_t KeyColumns = 13;
    static constexpr int32_t KeyX = 50;
    static constexpr int32_t KeyY = 100;
    static constexpr int32_t KeyW = 20;
    static constexpr int32_t KeyH = 14;
    static constexpr int32_t KeyGap = 2;
    static constexpr int32_t ButtonY = 172;
    // s after the question opens during which typing and Return do nothing: the question comes up as a
    // run ends, and the keys of the fight must not become a name or an answer.
    static constexpr float InputHold = 0.6f;
    // The 排行榜 page: the table's first row and the step between rows.
    static constexpr int32_t RowTop = 52;
    static constexpr int32_t RowStep = 13;

    enum class NameMode : int32_t {
        Ask = 0,     // the question after a scored daily: on the board or not, and the name
        Rename = 1,  // the settings: a new name
    };

    NameMode Mode = NameMode::Ask;
    ScreenId NameReturn = ScreenId::Title;
    std::string Name;     // the field, as typed (checked by DisplayName when it is kept)
    std::string Message;  // why the name cannot be kept; empty for none
    float Hold = 0;       // s left of InputHold
    // The scored daily the question was last asked for: it is asked once for each.
    CalendarDate AskedFor{0, 0, 0};

    CalendarDate Date;  // the day the 排行榜 page shows
    ScreenId BoardReturn = ScreenId::Title;
    ScreenId SettingsReturn = ScreenId::Settings;
    bool Watching = false;  // 观看 was pressed; the replay opens when it has come

    // Typed text added to the field, whole characters only, while it stays within the longest name;
    // control characters are left out. True when something was left out.
    bool Type(std::string_view typed);
    // Takes back the last character (a whole UTF-8 sequence); false when the field was empty.
    bool Erase();
    // Where on-screen key `index` sits.
    static RectI KeyRect(int32_t index);
};

namespace BoardScreens {

// Whether the board is there for the player to see: a server is set (or the page's own answered), the
// board was turned off, or an attempt is kept. Without it no board button, line or row shows, and every screen looks as
// it did before.
bool Shown(const Game& g);
// Opens the question over the screen of a scored daily's end when the client wants it asked and it was
// not asked for this attempt yet; true when it opened.
bool AskIfDue(Game& g);
// The 排行榜 page for `date`, from `from` (where 返回 leads).
void OpenBoard(Game& g, const CalendarDate& date, ScreenId from);
// The name field for a new name, from `from`.
void OpenRename(Game& g, ScreenId from);

}  // namespace BoardScreens

}  // namespace Halvane::Core
