#include "core/persist/GameSettings.hpp"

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
    MusicOn = store->GetInt(Key("music"), 1) != 0;
    SfxOn = store->GetInt(Key("sfx"), 1) != 0;
    Volume = store->GetFloat(Key("volume"), 0.7f);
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
