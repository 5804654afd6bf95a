// fuzz_profile: a stored profile of any shape (every key the game reads, with any kind and value,
// plus stray keys) loaded by MetaProgress, GameSettings and KeyBindings, the record board parsed,
// saved again and reloaded (a load of what was saved must give the same profile), and a Game made
// from the store that starts a run from the title with the keyboard and plays a moment of it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/KeyBindings.hpp"
#include "core/game/Game.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/persist/MetaUpgrades.hpp"
#include "core/persist/RunRecord.hpp"
#include "fuzz/FuzzBytes.hpp"
#include "tools/autoplay/AutoPlayer.hpp"

namespace {

using namespace Halvane::Core;

const std::vector<std::string>& KnownKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        const std::string p(Cfg::SavePrefix);
        for (const char* s : {"shards", "ascension", "bestDepth", "runs", "wins", "totalKills", "carryScrap", "records",
                              "music", "sfx", "volume", "shake"}) {
            k.push_back(p + s);
        }
        for (int32_t i = 0; i < 5; ++i) k.push_back(MetaProgress::LevelKey(i));
        for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) k.push_back(KeyBindings::StoreKey(i));
        // Later settings go last, so the corpus keeps pointing at the keys it was made for.
        for (const char* s : {"music_volume", "sfx_volume", "reduce_flashes", "fullscreen", "touch_controls"}) {
            k.push_back(p + s);
        }
        return k;
    }();
    return keys;
}

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameFloat(float a, float b) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

bool SameMeta(const MetaProgress& a, const MetaProgress& b) {
    if (a.Shards != b.Shards || a.Levels != b.Levels || a.Ascension != b.Ascension || a.BestDepth != b.BestDepth ||
        a.Runs != b.Runs || a.Wins != b.Wins || a.TotalKills != b.TotalKills || a.CarryScrap != b.CarryScrap) {
        return false;
    }
    return a.RecordsText() == b.RecordsText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Halvane::Fuzz::FuzzBytes in(data, size);
    const uint8_t mode = in.U8();

    MemorySaveStore store;
    const std::vector<std::string>& keys = KnownKeys();
    for (int32_t n = 0; n < 64 && !in.Empty(); ++n) {
        const uint8_t op = in.U8();
        const size_t which = in.U8();
        const std::string key = which < keys.size() ? keys[which] : in.Text();
        switch (op % 4) {
            case 0: store.SetInt(key, in.I32()); break;
            case 1: store.SetFloat(key, in.F32()); break;
            case 2: store.SetString(key, in.Text()); break;
            default: store.DeleteKey(key); break;
        }
    }

    MetaProgress meta;
    meta.Load(&store);
    GameSettings settings;
    settings.Load(&store);
    KeyBindings bindings;
    bindings.Load(&store);

    Require(meta.Records.size() <= static_cast<size_t>(MetaProgress::MaxRecords));
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) Require(!bindings.Get(i).empty());
    for (const RunRecord& r : meta.Records) {
        // What was parsed serialises and parses back to the same record.
        const std::optional<RunRecord> again = RunRecord::Parse(r.Serialize());
        Require(again.has_value());
        Require(again->Serialize() == r.Serialize());
    }

    // Saving and loading again is a fixed point.
    MemorySaveStore copy;
    meta.Save(&copy);
    settings.Save(&copy);
    bindings.Save(&copy);
    MetaProgress meta2;
    meta2.Load(&copy);
    GameSettings settings2;
    settings2.Load(&copy);
    KeyBindings bindings2;
    bindings2.Load(&copy);
    Require(SameMeta(meta, meta2));
    Require(settings == settings2 && SameFloat(settings.Volume, settings2.Volume) &&
            SameFloat(settings.MusicVolume, settings2.MusicVolume) &&
            SameFloat(settings.SfxVolume, settings2.SfxVolume));
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) Require(bindings.Get(i) == bindings2.Get(i));

    // The profile in play: the title, the workshop screen, and a run started with Confirm, whatever
    // numbers the profile holds (levels read within their range, start-up sums saturate).
    if ((mode & 1u) != 0) {
        Game game(&store, 1234u);
        game.Today = [] { return std::string("01-01"); };
        InputFrame frame;
        game.Update(frame, 1.0f / 60.0f);
        game.BuyMeta(static_cast<int32_t>(mode >> 4) % 6);
        frame.ConfirmPressed = true;
        game.Update(frame, 1.0f / 60.0f);
        Halvane::Tools::AutoPlayer player(7);
        for (int32_t f = 0; f < 90; ++f) game.Update(player.Decide(game, 1.0f / 60.0f), 1.0f / 60.0f);
        if (game.Run != nullptr) {
            Require(std::isfinite(game.Run->Hero.Pos.X) && std::isfinite(game.Run->Hero.Pos.Y));
            Require(game.Run->Hero.Hp >= 0 && game.Run->Hero.Hp <= game.Run->Hero.MaxHp);
        }
    }
    return 0;
}
