#include "core/persist/GameSettings.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/foundation/Cfg.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {
std::string Key(std::string_view suffix) { return Cfg::SaveKey(suffix); }
}  // namespace

void GameSettings::Load(const ISaveStore* store) {
    *this = GameSettings{};
    if (store == nullptr) return;
    // The game's own key wins: it is written on every change of the setting and on quitting, while the
    // old copy only ever echoed it (or a mute that lasts one session). The old copy still stands in for
    // a key the game has not written yet, so no player loses a volume saved before.
    MusicOn = store->GetInt(Key("music"), store->GetInt(OldMusicKey, 1)) != 0;
    SfxOn = store->GetInt(Key("sfx"), store->GetInt(OldSfxKey, 1)) != 0;
    const float volume = store->GetFloat(Key("volume"), store->GetFloat(OldVolumeKey, DefaultVolume));
    Volume = std::isnan(volume) ? DefaultVolume : std::clamp(volume, 0.0f, 1.0f);
    ShakeOn = store->GetInt(Key("shake"), 1) != 0;
}

void GameSettings::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    store->SetInt(Key("music"), MusicOn ? 1 : 0);
    store->SetInt(Key("sfx"), SfxOn ? 1 : 0);
    store->SetFloat(Key("volume"), Volume);
    store->SetInt(Key("shake"), ShakeOn ? 1 : 0);
    store->Save();
}

}  // namespace Halvane::Core
