// The seed entry: typed text or the on-screen grid of the seed alphabet fills the field (SeedEntry),
// erase and confirm, and back to the title. A seed that is no seed says why.
#include <string>
#include <vector>

#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/persist/SeedCode.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Char, Erase, Go, Back };

constexpr ButtonName Names[] = {
    {Act::Char, "seed_char", ButtonName::NoLabel, ButtonName::Numbered::Number},  // the alphabet's character
    {Act::Erase, "seed_erase", MsgId::SeedErase},
    {Act::Go, "seed_go", MsgId::SeedGo},
    {Act::Back, "back", MsgId::ButtonBack},
};

void Enter(Game& g, ScreenId) { g.Entry.Clear(); }

// Starts the seeded run of the entry, or says why it is no seed.
void Confirm(Game& g) {
    const SeedCode::Result r = g.Entry.Check();
    if (!r.Ok()) {
        g.Entry.Message = SeedCode::Explain(r);
        g.Entry.MessageIsError = true;
        g.AddSfx(SfxId::Deny);
        return;
    }
    g.StartSeededRun(r.Seed);
}

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) {
        ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove);
        return;
    }
    if (!input.TypedText.empty()) {
        const size_t before = g.Entry.Text.size();
        if (g.Entry.Type(input.TypedText)) {
            g.AddSfx(SfxId::Deny);
        } else if (g.Entry.Text.size() != before) {
            g.AddSfx(SfxId::UiMove);
        }
    }
    if (!input.PastedText.empty()) {
        // A ready seed sounds as one, whatever was read past around it.
        const bool refused = g.Entry.Paste(input.PastedText);
        g.AddSfx(g.Entry.Check().Ok() ? SfxId::UiSelect : (refused ? SfxId::Deny : SfxId::UiMove));
    }
    if (input.ErasePressed) g.AddSfx(g.Entry.Erase() ? SfxId::UiMove : SfxId::Deny);
    if (input.ConfirmPressed) Confirm(g);
}

// A complete, valid code.
bool Ready(const Game& g) { return g.Entry.Check().Ok(); }

// The keyboard focus is on 删除 or 返回, which the player walked to on purpose.
bool FocusOnAnAction(const Game& g) {
    return g.Focus.Shown && g.Focus.Screen == ScreenId::SeedEntry && !g.Focus.Id.starts_with("seed_char") &&
           g.Focus.Id != "seed_go";
}

// While the code is ready Return starts it, unless the focus was walked to 删除 or 返回: a key of the
// grid (which can add nothing to a full field) does not hold it.
bool OwnsConfirm(const Game& g) { return Ready(g) && !FocusOnAnAction(g); }

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::SeedEntry, Names, g.Settings.TextLanguage());
    for (int32_t i = 0; i < static_cast<int32_t>(SeedCode::Alphabet.size()); ++i) {
        b.Add(Act::Char, i, SeedCode::Alphabet.substr(static_cast<size_t>(i), 1), SeedEntry::CellRect(i),
              UiButton::StyleNormal);
    }
    const int32_t y = SeedEntry::ButtonY;
    b.Add(Act::Erase, RectI(80, y, 70, 18), UiButton::StyleNormal, !g.Entry.Text.empty());
    // One highlight at a time, on what Return does: while the code is ready that is 开始, drawn as the
    // primary action and taking over a focus left on a key of the grid.
    const RectI go(157, y, 70, 18);
    const bool ready = Ready(g);
    if (ready && g.Focus.Shown && g.Focus.Screen == ScreenId::SeedEntry && g.Focus.Id.starts_with("seed_char")) {
        g.Focus.Id = "seed_go";
        g.Focus.Rect = go;
    }
    b.Add(Act::Go, go, ready && !FocusOnAnAction(g) ? UiButton::StylePrimary : UiButton::StyleNormal);
    b.Add(Act::Back, RectI(234, y, 70, 18), UiButton::StyleNormal);
}

// Left and right along the row of 删除, 开始 and 返回 stay in that row (the grid's last keys lie nearer
// above it).
bool Sideways(Game& g, int32_t navX) {
    if (g.Focus.Id.starts_with("seed_char")) return false;
    std::vector<UiButton> row;
    for (const UiButton& b : g.Buttons) {
        if (!b.Id.starts_with("seed_char")) row.push_back(b);
    }
    if (g.Focus.Navigate(row, g.Screen, navX, 0)) {
        g.AddSfx(SfxId::UiMove);
        g.Focus.ApplyHover(g.Buttons, g.Screen);
    }
    return true;
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Char: {
            const int32_t n = p.Action.Arg;
            if (n < 0 || n >= static_cast<int32_t>(SeedCode::Alphabet.size())) return;
            g.AddSfx(g.Entry.Add(SeedCode::Alphabet[static_cast<size_t>(n)]) ? SfxId::UiMove : SfxId::Deny);
            break;
        }
        case Act::Erase: g.AddSfx(g.Entry.Erase() ? SfxId::UiMove : SfxId::Deny); break;
        case Act::Go: Confirm(g); break;
        case Act::Back: ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove); break;
    }
}

}  // namespace

constinit const ScreenPart SeedEntryPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
    .TakesText = true,
    .Sideways = &Sideways,
    .OwnsConfirm = &OwnsConfirm,
};

}  // namespace Halvane::Core
