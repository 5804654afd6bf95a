/*
 * Edits the name field of the daily board and opens the screens that use it. Type and Erase change
 * Name by whole characters, and the openers in BoardScreens prepare the same state, Game::BoardUi,
 * for the screen they switch to.
 */
#include "core/game/BoardPages.hpp"

#include "core/board/DisplayName.hpp"
#include "core/game/Game.hpp"
#include "core/persist/SeedCode.hpp"

namespace Halvane::Core {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes, 0xC3 0xA9,
// and counts once.
size_t CharCount(std::string_view text) {
    size_t n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

bool BoardPages::Type(std::string_view typed) {
    bool leftOut = false;
    for (size_t i = 0; i < typed.size();) {
        const std::string one = SeedCode::CharAt(typed, i);
        // The step is at least one byte, so an empty result cannot stall the loop.
        i += std::max<size_t>(1, one.size());
        // A space alone reads as an empty name; inside a name it is a character like any other.
        const bool usable = one == " " || DisplayName::Check(one).Ok();
        // Characters and bytes are limited separately. A refused character is skipped, not the
        // rest, so a shorter one after it may still fit the bytes.
        if (!usable || CharCount(Name) >= DisplayName::MaxChars ||
            Name.size() + one.size() > DisplayName::MaxTextBytes) {
            leftOut = true;
            continue;
        }
        Name += one;
    }
    if (!leftOut) Message.clear();
    return leftOut;
}

bool BoardPages::Erase() {
    if (Name.empty()) return false;
    // Backs up to the lead byte: with a three-byte character ending a five-byte name, end goes 4,
    // 3, 2 and two bytes stay.
    size_t end = Name.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(Name[end]) & 0xC0) == 0x80) --end;
    Name.erase(end);
    Message.clear();
    return true;
}

RectI BoardPages::KeyRect(int32_t index) {
    // Key 15 is column 2 of row 1, at x = 50 + 2 * 22 = 94 and y = 116.
    const int32_t col = index % KeyColumns;
    const int32_t row = index / KeyColumns;
    return RectI(KeyX + col * (KeyW + KeyGap), KeyY + row * (KeyH + KeyGap), KeyW, KeyH);
}

namespace BoardScreens {

bool Shown(const Game& g) {
    return !g.Board.Server().empty() || !g.Board.ActiveServer().empty() || !g.Board.Enabled() ||
           !g.Board.Submissions().empty();
}

bool AskIfDue(Game& g) {
    // Only over a scored daily's end: left for later, it waits for the next one.
    if (g.Mode != RunMode::Daily || !g.Board.QuestionDue() || g.BoardUi.AskedFor == g.DailyDate) return false;
    BoardPages& p = g.BoardUi;
    // Marked on opening, not on answering, so an unanswered question does not return for this
    // date.
    p.AskedFor = g.DailyDate;
    p.Mode = BoardPages::NameMode::Ask;
    // Must be read before g.Screen is overwritten below.
    p.NameReturn = g.Screen;
    p.Name = g.Board.Name();
    p.Message.clear();
    p.Hold = BoardPages::InputHold;
    g.Screen = ScreenId::BoardQuestion;
    g.AddSfx(SfxId::UiSelect);
    return true;
}

void OpenBoard(Game& g, const CalendarDate& date, ScreenId from) {
    g.BoardUi.Date = date;
    g.BoardUi.Watching = false;
    g.OpenScreen(ScreenId::Board, from);
}

void OpenRename(Game& g, ScreenId from) {
    BoardPages& p = g.BoardUi;
    p.Mode = BoardPages::NameMode::Rename;
    p.Name = g.Board.Name();
    p.Message.clear();
    p.Hold = 0;
    g.OpenScreen(ScreenId::BoardQuestion, from);
    p.NameReturn = from;
}

}  // namespace BoardScreens

}  // namespace Halvane::Core
