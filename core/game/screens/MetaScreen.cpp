// The workshop (维修台): an upgrade button per row and the way back to the title.
#include <string>

#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/persist/MetaUpgrades.hpp"

namespace Halvane::Core {

namespace {

// Sells the upgrades between runs: the build step lists one buy button per upgrade and then the
// way back, each carrying an Act code, and a buy button also its row number. A press comes back
// with the same pair, which picks the purchase or the return to the title.
enum class Act : int32_t { Buy, Back };

constexpr ButtonName Names[] = {
    {Act::Buy, "meta_buy", ButtonName::NoLabel, ButtonName::Numbered::Number},  // "升级 30", or "已满级"
    {Act::Back, "back", MsgId::ButtonBack},
};

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove);
}

void Build(Game& g) {
    // The upgrades go in before the way back, since the focus starts on a screen's first button.
    g.BuildMetaButtons();
    ScreenButtons(g.Buttons, ScreenId::Meta, Names, g.Settings.TextLanguage())
        .Add(Act::Back, RectI(156, 188, 72, 16), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        // Arg is the row's index in MetaUpgrades::All(), not the upgrade's Id.
        case Act::Buy: g.BuyMeta(p.Action.Arg); break;
        case Act::Back: ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove); break;
    }
}

}  // namespace

void Game::BuildMetaButtons() {
    ScreenButtons b(Buttons, ScreenId::Meta, Names, Settings.TextLanguage());
    for (int32_t i = 0; i < MetaUpgrades::Count; ++i) {
        const MetaUpgrade id = MetaUpgrades::All()[static_cast<size_t>(i)].Id;
        const int32_t cost = Meta.Cost(id);
        // Rows are 27 px apart and the button 18 high: row 0 spans y 51 to 69, row 1 starts at 78.
        const RectI rect(268, 51 + 27 * i, 72, 18);
        // A negative cost marks an upgrade with no level left to buy; its button stays in the
        // list, disabled.
        if (cost < 0) {
            b.Add(Act::Buy, i, Tr(Settings.TextLanguage(), MsgId::UpgradeFull), rect, UiButton::StyleDanger, false);
        } else {
            // Exactly enough shards will do: at a cost of 30, 29 leave the button disabled and 30
            // enable it.
            b.Add(Act::Buy, i, Tr(Settings.TextLanguage(), MsgId::UpgradeBuy, {{"cost", cost}}), rect,
                  UiButton::StyleNormal, Meta.Shards >= cost);
        }
    }
}

std::string Game::MetaUpgradeLabel(int32_t index) const {
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= MetaUpgrades::Count) return "";
    const MetaUpgradeDef& def = MetaUpgrades::All()[static_cast<size_t>(index)];
    return Tr(
        Settings.TextLanguage(), MsgId::UpgradeLevelLabel,
        {{"upgrade", Tr(Settings.TextLanguage(), def.Name)}, {"level", Meta.GetLevel(def.Id)}, {"max", def.MaxLevel}});
}

constinit const ScreenPart MetaPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
};

}  // namespace Halvane::Core
