/*
 * Describes the rows of the settings screen and changes the setting behind each one. LevelOf and
 * SwitchOf map a row to a member of GameSettings, and the display, press and restore code all go
 * through them; the touch and language rows match neither and are handled by name. The functions
 * keep no state: the caller passes the settings in, and Apply's result tells it whether anything
 * changed, which Sound turns into feedback.
 */
#include "core/game/SettingsMenu.hpp"

#include <iterator>

#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

using TouchChoice = GameSettings::TouchChoice;

// Indexed by the numeric value of SettingRow, so the order must follow the enum. The assertion
// below checks only the number of labels, not their order.
constexpr MsgId Labels[] = {
    MsgId::SettingMasterVolume,  MsgId::SettingMusic, MsgId::SettingMusicVolume,   MsgId::SettingSfx,
    MsgId::SettingSfxVolume,     MsgId::SettingShake, MsgId::SettingReduceFlashes, MsgId::SettingFullscreen,
    MsgId::SettingTouchControls, MsgId::SettingHints, MsgId::SettingLanguage,
};
static_assert(std::size(Labels) == static_cast<size_t>(SettingsMenu::RowCount), "a label for every row");

// Shared by ButtonId and RowOfButton, which must stay each other's inverse.
constexpr std::string_view IdPrefix = "setting";

size_t Index(SettingRow row) { return static_cast<size_t>(row); }

// The level a level row changes; null for the other rows.
float GameSettings::*LevelOf(SettingRow row) {
    // A pointer to member rather than a value lets one lookup serve for reading, writing and
    // fetching the default from another GameSettings. A level row missing here would not count as
    // a level anywhere in the menu.
    switch (row) {
        case SettingRow::MasterVolume: return &GameSettings::Volume;
        case SettingRow::MusicVolume: return &GameSettings::MusicVolume;
        case SettingRow::SfxVolume: return &GameSettings::SfxVolume;
        default: return nullptr;
    }
}

// The switch a switch row flips; null for the other rows.
bool GameSettings::*SwitchOf(SettingRow row) {
    switch (row) {
        case SettingRow::Music: return &GameSettings::MusicOn;
        case SettingRow::Sfx: return &GameSettings::SfxOn;
        case SettingRow::Shake: return &GameSettings::ShakeOn;
        case SettingRow::ReduceFlashes: return &GameSettings::ReduceFlashes;
        case SettingRow::Fullscreen: return &GameSettings::Fullscreen;
        case SettingRow::Hints: return &GameSettings::Hints;
        default: return nullptr;
    }
}

MsgId TouchText(TouchChoice c) {
    switch (c) {
        case TouchChoice::On: return MsgId::SettingOn;
        case TouchChoice::Off: return MsgId::SettingOff;
        default: return MsgId::SettingAuto;
    }
}

}  // namespace

// Leaving out Fullscreen shifts the rows after it up by one, so a position in this list is not
// always the row's number. Convert through the list's elements, not by casting a position.
std::vector<SettingRow> SettingsMenu::Rows(bool canFullscreen) {
    std::vector<SettingRow> rows;
    rows.reserve(RowCount);
    for (int32_t i = 0; i < RowCount; ++i) {
        const auto row = static_cast<SettingRow>(i);
        if (row == SettingRow::Fullscreen && !canFullscreen) continue;
        rows.push_back(row);
    }
    return rows;
}

std::string_view SettingsMenu::Label(SettingRow row, Language language) {
    const size_t i = Index(row);
    // A value outside the table gives an empty label instead of reading past its end.
    return i < std::size(Labels) ? Tr(language, Labels[i]) : std::string_view();
}

bool SettingsMenu::IsLevel(SettingRow row) { return LevelOf(row) != nullptr; }

bool SettingsMenu::IsSwitch(SettingRow row) { return SwitchOf(row) != nullptr; }

float SettingsMenu::Level(const GameSettings& s, SettingRow row) {
    const auto level = LevelOf(row);
    return level != nullptr ? s.*level : 0.0f;
}

std::string SettingsMenu::ValueText(const GameSettings& s, SettingRow row) {
    const Language language = s.TextLanguage();
    if (const auto level = LevelOf(row)) {
        return Tr(language, MsgId::SettingLevel, {{"percent", GameSettings::Percent(s.*level)}});
    }
    if (const auto on = SwitchOf(row)) return std::string(Tr(language, s.*on ? MsgId::SettingOn : MsgId::SettingOff));
    if (row == SettingRow::TouchControls) {
        return Tr(language, MsgId::SettingChoice, {{"choice", Tr(language, TouchText(s.TouchControls))}});
    }
    if (row == SettingRow::Language)
        return Tr(language, MsgId::SettingChoice, {{"choice", LanguageSelfName(language)}});
    return std::string();
}

bool SettingsMenu::Apply(GameSettings& s, SettingRow row, Press press) {
    if (const auto level = LevelOf(row)) {
        const float before = s.*level;
        // Every press but Left steps up, Confirm included. The default level comes from a freshly
        // built GameSettings.
        s.*level = GameSettings::StepLevel(before, press == Press::Left ? -1 : 1, GameSettings{}.*level);
        // False when the step left the level where it was, which Sound answers with Deny.
        return s.*level != before;
    }
    if (const auto on = SwitchOf(row)) {
        s.*on = !(s.*on);
        return true;
    }
    if (row == SettingRow::TouchControls) {
        // Adding one less than the count steps back without a negative remainder: with three
        // choices, Left from 0 gives (0 + 2) % 3 = 2.
        const int32_t step = press == Press::Left ? GameSettings::TouchChoiceCount - 1 : 1;
        const int32_t now = static_cast<int32_t>(s.TouchControls);
        s.TouchControls = static_cast<TouchChoice>((now + step) % GameSettings::TouchChoiceCount);
        return true;
    }
    if (row == SettingRow::Language) {
        // Going round the shipped languages; choosing makes it the player's own (saved, and past --lang).
        const int32_t step = press == Press::Left ? LanguageCount - 1 : 1;
        // Steps from the language the texts are shown in now.
        const int32_t now = static_cast<int32_t>(s.TextLanguage());
        s.ChooseLanguage(LanguageAt((now + step) % LanguageCount));
        return true;
    }
    return false;
}

SettingsMenu::Press SettingsMenu::ClickPress(SettingRow row, const RectI& box, int32_t x) {
    // A switch flips the same way whichever half is clicked.
    if (IsSwitch(row)) return Press::Confirm;
    // For a box at X 40 and 100 wide the middle is 90: a click at 89 is Left, one at 90 is Right.
    return x < box.X + box.W / 2 ? Press::Left : Press::Right;
}

SfxId SettingsMenu::Sound(SettingRow row, bool changed) {
    if (!changed) return SfxId::Deny;
    return IsLevel(row) ? SfxId::UiMove : SfxId::UiSelect;
}

void SettingsMenu::RestoreDefaults(GameSettings& s, bool canFullscreen) {
    const GameSettings defaults;
    // Only the rows on offer are restored, so without fullscreen support that stored switch keeps
    // its value. The language row matches no branch below and is left as the player has it.
    for (SettingRow row : Rows(canFullscreen)) {
        if (const auto level = LevelOf(row)) s.*level = defaults.*level;
        if (const auto on = SwitchOf(row)) s.*on = defaults.*on;
        if (row == SettingRow::TouchControls) s.TouchControls = defaults.TouchControls;
    }
}
RectI SettingsMenu::BoxRect(int32_t index) { return RectI(BoxX, RowTop + RowStep * index, BoxW, RowH); }

std::string SettingsMenu::ButtonId(SettingRow row) { return std::string(IdPrefix) + std::to_string(Index(row)); }

// Reads back what ButtonId writes and gives nothing for any other id, so ids of unrelated buttons
// can be passed in.
std::optional<SettingRow> SettingsMenu::RowOfButton(std::string_view id) {
    // "setting" and the row's number in decimal, without leading zeros.
    if (id.size() <= IdPrefix.size() || id.size() > IdPrefix.size() + 2 || id.substr(0, IdPrefix.size()) != IdPrefix) {
        return std::nullopt;
    }
    const std::string_view digits = id.substr(IdPrefix.size());
    // Refusing "setting07" leaves each row exactly one valid id; "setting0" passes because a
    // single digit is exempt.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int32_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // At most two digits get this far, so n cannot exceed 99.
        n = 10 * n + (c - '0');
    }
    // Keeps the cast below within the rows that exist.
    if (n >= RowCount) return std::nullopt;
    return static_cast<SettingRow>(n);
}

}  // namespace Halvane::Core
