/*
 * Opens the seed entry and statistics screens and runs the former: it lays out the buttons,
 * applies each frame's input to Entry and starts a seeded run once the code parses. Entry holds
 * the text between frames and is emptied when the screen opens.
 */
#include <string>

#include "core/game/Game.hpp"
#include "core/persist/SeedCode.hpp"

// The seed entry screen (its on-screen character grid, typed text, erase and confirm), the statistics
// page and the rules page reached from the help.
namespace Halvane::Core {

namespace {
constexpr int32_t DailyDays = 30;  // the statistics page lists this many days of the daily challenge
}  // namespace

bool Game::TakesText() const { return Screen == ScreenId::SeedEntry; }

void Game::OpenSeedEntry() {
    Entry.Clear();
    Screen = ScreenId::SeedEntry;
    AddSfx(SfxId::UiSelect);
}

void Game::OpenStats() {
    RecentDaily = DailyRun::Recent(Save, CalendarToday(), DailyDays);
    Screen = ScreenId::Stats;
    AddSfx(SfxId::UiSelect);
}

void Game::BuildSeedEntryButtons() {
    for (int32_t i = 0; i < static_cast<int32_t>(SeedCode::Alphabet.size()); ++i) {
        const RectI r = SeedEntry::CellRect(i);
        AddButton("seed_char" + std::to_string(i), SeedCode::Alphabet.substr(static_cast<size_t>(i), 1), r.X, r.Y, r.W,
                  r.H, true, UiButton::StyleNormal);
    }
    const int32_t y = SeedEntry::ButtonY;
    // Erase is enabled only while there is text; confirm stays enabled on an incomplete entry,
    // which ConfirmSeedEntry refuses with a reason.
    AddButton("seed_erase", "删除", 80, y, 70, 18, !Entry.Text.empty(), UiButton::StyleNormal);
    AddButton("seed_go", "开始", 157, y, 70, 18, true, UiButton::StylePrimary);
    AddButton("back", "返回", 234, y, 70, 18, true, UiButton::StyleNormal);
}

void Game::UpdateSeedEntry(const InputFrame& input) {
    // Leaving comes first, so text or a confirm arriving in the same frame is ignored.
    if (input.CancelPressed || input.PausePressed) {
        Screen = ScreenId::Title;
        AddSfx(SfxId::UiMove);
        return;
    }
    if (!input.TypedText.empty()) {
        const size_t before = Entry.Text.size();
        if (Entry.Type(input.TypedText)) {
            AddSfx(SfxId::Deny);
        } else if (Entry.Text.size() != before) {
            // Typing only separators changes nothing and makes no sound.
            AddSfx(SfxId::UiMove);
        }
    }
    if (input.ErasePressed) AddSfx(Entry.Erase() ? SfxId::UiMove : SfxId::Deny);
    // Confirm is handled last, so it judges the text including this frame's typing and erasing.
    if (input.ConfirmPressed) ConfirmSeedEntry();
}

void Game::ConfirmSeedEntry() {
    const SeedCode::Result r = Entry.Check();
    if (!r.Ok()) {
        // Review says nothing about a short entry, so its reason is given here.
        Entry.Message = SeedCode::Explain(r);
        Entry.MessageIsError = true;
        AddSfx(SfxId::Deny);
        return;
    }
    StartSeededRun(r.Seed);
}

}  // namespace Halvane::Core
