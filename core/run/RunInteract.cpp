/*
 * Turns the hero's nearness to a prop into a prompt, and the interact press into its effect: a
 * boon offer, the shop, the next floor or victory. UpdatePrompt picks PromptProp each simulated
 * frame, and Interact then acts on that pointer. An offer stays in BoonChoices with BoonPending
 * set until ApplyBoon or SkipBoon closes it. The shop works on ShopRoom, which OpenShop sets and
 * BuildFloor resets. Boon rolls draw from the run's shared Rng, so adding or reordering them
 * shifts later draws.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "core/actors/Boons.hpp"
#include "core/foundation/Palette.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float PromptRangeSq = 1600.0f;  // px²: an interactable prompts when strictly closer than 40 px
constexpr int32_t MaxedOfferScrap = 25;   // scrap instead of an offer when every boon is at its maximum
constexpr int32_t SkipScrap = 15;         // scrap for turning an offer down
constexpr int32_t MaxHpPriceStep = 20;    // each bought heart container costs this much more

MsgText BoonGainText(const BoonDef& def, int32_t level) {
    return MsgText(MsgId::RunBoonGained,
                   {MsgText::Arg("boon", def.Name), MsgText::Arg("level", level), MsgText::Arg("max", def.MaxLevel())});
}

}  // namespace

// ---- prompts and interaction ----

bool RunState::IsInteractable(PropKind kind) {
    // A new interactable kind needs a case here, in PromptFor and in Interact; without the one
    // here UpdatePrompt never selects it.
    switch (kind) {
        case PropKind::Chest:
        case PropKind::Altar:
        case PropKind::Pedestal:
        case PropKind::Stairs:
        case PropKind::Core: return true;
        default: return false;
    }
}

MsgId RunState::PromptFor(PropKind kind) {
    switch (kind) {
        case PropKind::Chest: return MsgId::PromptChest;
        case PropKind::Altar: return MsgId::PromptAltar;
        case PropKind::Pedestal: return MsgId::PromptVendor;
        case PropKind::Stairs: return MsgId::PromptStairs;
        // Core shares the default, so call this only for kinds that IsInteractable accepts.
        default: return MsgId::PromptCore;
    }
}

void RunState::UpdatePrompt() {
    // Cleared before the search, so leaving a prop's range drops the prompt. The pointer does not
    // own the prop; the room's Props list does.
    PromptProp = nullptr;
    PromptText = MsgId::Count;
    if (Current == nullptr) return;
    // Starting at the range limit makes one comparison do both jobs. Props at 30 and 35 px give
    // 900 and 1225, so the first wins; one at exactly 40 px gives 1600 and is not prompted.
    float best = PromptRangeSq;
    for (size_t i = 0; i < Current->Props.size(); ++i) {
        Prop* prop = Current->Props[i].get();
        if (prop == nullptr || prop->Used || !IsInteractable(prop->Kind)) continue;
        // Strictly nearer only, so the earlier prop of the list wins a tie.
        const float d2 = Vec2::DistanceSq(prop->Pos, Hero.Pos);
        if (d2 < best) {
            best = d2;
            PromptProp = prop;
        }
    }
    if (PromptProp != nullptr) PromptText = PromptFor(PromptProp->Kind);
}

void RunState::CheckInteraction(const InputFrame& input) {
    if (input.InteractPressed && PromptProp != nullptr) Interact(PromptProp);
}

void RunState::Interact(Prop* prop) {
    if (prop == nullptr) return;
    switch (prop->Kind) {
        case PropKind::Chest:
            if (prop->Used) return;
            // Marked before the offer, so the chest is spent even if OfferBoon pays scrap instead.
            // UpdatePrompt skips used props from then on.
            prop->Used = true;
            if (Current != nullptr) Current->ChestOpened = true;
            Sfx(SfxId::Chest);
            OfferBoon(MsgId::RunChestBoon);
            break;
        case PropKind::Altar:
            if (prop->Used) return;
            prop->Used = true;
            if (Current != nullptr) Current->AltarUsed = true;
            Sfx(SfxId::Shrine);
            OfferBoon(MsgId::RunAltarBoon);
            break;
        // Used is not set here, so the shop can be opened again.
        case PropKind::Pedestal: OpenShop(); break;
        case PropKind::Stairs:
            // Replaces the floor, and with it this prop: nothing may touch prop afterwards.
            Descend();
            break;
        case PropKind::Core:
            if (prop->Used) return;
            prop->Used = true;
            // From the next frame Update only advances VictoryTimer after the effects and returns,
            // so the world stops while the burst plays out.
            Victory = true;
            VictoryTimer = 0.0f;
            Sfx(SfxId::Victory);
            AddShake(8.0f);
            SpawnBurst(prop->Pos, Palette::Energy, 40, 70.0f, 0.9f, 2.0f, true);
            AddMessage(MsgId::RunCoreTaken, Palette::MessageGood);
            break;
        default: break;
    }
}

// ---- boon offers ----

void RunState::OfferBoon(MsgId message) {
    // An empty result means no boon can be offered, and the hero gets scrap instead of a choice
    // with no entries.
    BoonChoices = Boons::RollChoices(Rng, 3, &Hero);
    if (!BoonChoices.empty()) {
        BoonPending = true;
        Sfx(SfxId::Boon);
        AddMessage(message, Palette::MessageGood);
        return;
    }
    BoonPending = false;
    Hero.Scrap += MaxedOfferScrap;
    // Income is added to both the purse and the run total, while purchases take from Hero.Scrap
    // alone.
    Stats.ScrapEarned += MaxedOfferScrap;
    AddMessage(MsgText(MsgId::RunBoonsMaxedScrap, {MsgText::Arg("scrap", MaxedOfferScrap)}), Palette::MessageGold);
    Sfx(SfxId::Scrap);
}

void RunState::ApplyBoon(BoonId id) {
    if (!Hero.AddBoon(id)) {
        // At its maximum: the offer stays open so the player can pick again.
        Sfx(SfxId::Deny);
        return;
    }
    Stats.BoonsTaken += 1;
    BoonPending = false;
    BoonChoices.clear();
    Sfx(SfxId::Boon);
    // The level is read after AddBoon, so the message reports the level just reached.
    AddMessage(BoonGainText(Boons::Get(id), Hero.BoonCount(id)), Palette::MessageGold);
}

void RunState::SkipBoon() {
    BoonPending = false;
    BoonChoices.clear();
    Hero.Scrap += SkipScrap;
    Stats.ScrapEarned += SkipScrap;
    Sfx(SfxId::UiSelect);
    AddMessage(MsgText(MsgId::RunBoonSkipped, {MsgText::Arg("scrap", SkipScrap)}), Palette::MessageText);
}

void RunState::AddSfxDeny() { Sfx(SfxId::Deny); }

// ---- the vending machine ----

void RunState::OpenShop() {
    if (Current == nullptr || Current->Type() != RoomType::Shop) return;
    ShopRoom = Current;
    // Stock normally exists since InitRoom; it is made here only if empty, so reopening keeps sold
    // marks and raised prices.
    if (ShopRoom->Stock.empty()) GenerateStock(*ShopRoom);
    ShopOpen = true;
    Sfx(SfxId::UiSelect);
}

void RunState::CloseShop() {
    ShopOpen = false;
    Sfx(SfxId::UiMove);
}

void RunState::GenerateStock(RoomRuntime& room) {
    // Prices climb with every depth below the first.
    const int32_t a = std::max(0, Depth - 1);
    // With a = Depth - 1, depth 3 gives a = 2 and prices of 30, 75, 65 and 19, in list order.
    room.Stock.clear();
    room.Stock.emplace_back(ShopItemKind::HealHearts, 22 + 4 * a);
    room.Stock.emplace_back(ShopItemKind::RandomBoon, 55 + 10 * a);
    room.Stock.emplace_back(ShopItemKind::MaxHp, 45 + 10 * a);
    room.Stock.emplace_back(ShopItemKind::Heart, 15 + 2 * a);
}

void RunState::BuyShopItem(int32_t index) {
    if (index < 0 || ShopRoom == nullptr || static_cast<size_t>(index) >= ShopRoom->Stock.size()) return;
    ShopItem& w = ShopRoom->Stock[static_cast<size_t>(index)];  // nothing below changes the stock list
    if (w.Sold) {
        Sfx(SfxId::Deny);
        return;
    }
    // Scrap equal to the price is enough.
    if (Hero.Scrap < w.Price) {
        Sfx(SfxId::Deny);
        AddMessage(MsgId::RunNotEnoughScrap, Palette::MessageBad);
        return;
    }
    // Charged and marked sold up front, so a case that delivers nothing must undo both.
    Hero.Scrap -= w.Price;
    w.Sold = true;
    switch (w.Kind) {
        case ShopItemKind::HealHearts:
            Hero.Heal(2);
            Sfx(SfxId::Buy);
            break;
        case ShopItemKind::RandomBoon: {
            const std::optional<BoonDef> b = Boons::RandomAvailable(Rng, &Hero);
            if (b.has_value() && Hero.AddBoon(b->Id)) {
                Stats.BoonsTaken += 1;
                AddMessage(BoonGainText(*b, Hero.BoonCount(b->Id)), Palette::MessageGold);
                Sfx(SfxId::Buy);
            } else {
                // Reached when no boon is available or AddBoon refuses it: the full price goes
                // back and the ware stays on sale.
                Hero.Scrap += w.Price;
                w.Sold = false;
                AddMessage(MsgId::RunBoonsMaxedNoSale, Palette::MessageBad);
                Sfx(SfxId::Deny);
            }
            break;
        }
        case ShopItemKind::MaxHp:
            // The maximum rises before the heal, so the healed point has room even at full health.
            Hero.MaxHp += 1;
            Hero.Heal(1);
            // Stays on sale, dearer each time.
            w.Sold = false;
            // At depth 1 successive purchases cost 45, 65, then 85. The rise lives in this room's
            // stock, so a new floor's shop starts from its own base price.
            w.Price += MaxHpPriceStep;
            AddMessage(MsgText(MsgId::RunMaxHealthUp, {MsgText::Arg("max", Hero.MaxHp)}), Palette::MessageGood);
            Sfx(SfxId::Buy);
            break;
        case ShopItemKind::Heart:
            Hero.Heal(1);
            Sfx(SfxId::Buy);
            break;
        default:
            // An unknown ware is not charged.
            Hero.Scrap += w.Price;
            w.Sold = false;
            Sfx(SfxId::Deny);
            break;
    }
}

}  // namespace Halvane::Core
