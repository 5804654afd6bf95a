#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/RectI.hpp"
#include "core/foundation/SoundIds.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/text/Language.hpp"

namespace Halvane::Core {

// One row of the settings screen. The numbers name the rows in button ids; never renumber them.
enum class SettingRow : int32_t {
    MasterVolume = 0,
    Music = 1,
    MusicVolume = 2,
    Sfx = 3,
    SfxVolume = 4,
    Shake = 5,
    ReduceFlashes = 6,
    Fullscreen = 7,
    TouchControls = 8,
    Hints = 9,  // the first-run hints over the run
    Language = 10,
    Count  // not a row: how many there are
};

// The settings screen without any drawing: which rows it shows, where their value boxes lie, what each
// shows and what a press does to the settings. Three kinds of row: levels (the volumes, 0–100 % in
// steps of 10, clamped at both ends), switches (开 / 关) and the choices, going round: the touch
// controls (自动 / 开 / 关) and the language (each shipped language by its own name, 中文 / English). The game turns a
// row's button into Apply calls and saves; the renderer draws the labels.
struct SettingsMenu {
    static constexpr int32_t RowCount = static_cast<int32_t>(SettingRow::Count);
    // A row's button is "setting" and its number (two digits at most).
    static_assert(RowCount <= 100);

    // Layout, canvas px. Each shown row is RowStep below the one before; its value box is the row's
    // button (the label and the level pips beside it are drawn by the renderer).
    static constexpr int32_t PanelX = 64;
    static constexpr int32_t PanelY = 6;
    static constexpr int32_t PanelW = 256;
    static constexpr int32_t PanelH = 200;
    // The title, the line of keys under it and the rule above the rows.
    static constexpr int32_t TitleY = 10;
    static constexpr int32_t KeysY = 23;
    static constexpr int32_t RuleY = 36;
    static constexpr int32_t RowTop = 38;
    static constexpr int32_t RowStep = 13;  // the value boxes stack without a gap
    static constexpr int32_t RowH = 13;
    static constexpr int32_t LabelX = 82;
    static constexpr int32_t PipsX = 142;  // ten 4 px pips, 6 px apart
    static constexpr int32_t BoxX = 208;
    static constexpr int32_t BoxW = 96;
    // "恢复默认" and "返回".
    static constexpr RectI ResetRect = RectI(104, 182, 82, 18);
    static constexpr RectI BackRect = RectI(198, 182, 82, 18);

    enum class Press : int32_t {
        Left = 0,     // left arrow, d-pad left, a click on the left half of a level or choice box
        Right = 1,    // right arrow, d-pad right, a click on the right half
        Confirm = 2,  // Return, the pad's A, a click on a switch
    };

    // The rows shown, top to bottom: all of them, except 全屏 where the host has no fullscreen mode
    // (HostCaps::CanFullscreen).
    static std::vector<SettingRow> Rows(bool canFullscreen);
    // The row's name in `language`.
    static std::string_view Label(SettingRow row, Language language = Language::Chinese);
    static bool IsLevel(SettingRow row);
    static bool IsSwitch(SettingRow row);
    // A level row's value, 0..1; 0 for the other rows.
    static float Level(const GameSettings& s, SettingRow row);
    // What the row's box says, in the settings' language: "< 70% >", "开", "关", "< 自动 >", "< 中文 >".
    static std::string ValueText(const GameSettings& s, SettingRow row);

    // Left and Right step a level by a tenth (stopping at 0 % and 100 %), flip a switch and move the
    // touch choice back or on, going round. Confirm flips a switch, moves the choice on and steps a
    // level up. True when the setting changed.
    static bool Apply(GameSettings& s, SettingRow row, Press press);
    // The press a click at canvas x makes on the row's value box `box`.
    static Press ClickPress(SettingRow row, const RectI& box, int32_t x);
    // The sound a press makes: the menu click for a switch or choice, the step sound for a level (the
    // game plays it at the new level, so the change is heard), the refusal when nothing changed.
    static SfxId Sound(SettingRow row, bool changed);

    // Every row that is shown back to its default; rows that are hidden keep what the player stored, and
    // so does the language: a player who chose one they read is never sent back to one they may not.
    static void RestoreDefaults(GameSettings& s, bool canFullscreen);

    // The value box of the shown row at `index` (0 = top).
    static RectI BoxRect(int32_t index);
    // The button id of a row, "setting3", and back; nothing for any other id.
    static std::string ButtonId(SettingRow row);
    static std::optional<SettingRow> RowOfButton(std::string_view id);
};

}  // namespace Halvane::Core
