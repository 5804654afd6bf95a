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

// A stored level: the nearest end of 0..1 when outside it, the default when not a number at all.
float ReadLevel(float stored, float fallback) { return std::isnan(stored) ? fallback : std::clamp(stored, 0.0f, 1.0f); }
}  // namespace

void GameSettings::Load(const ISaveStore* store) {
    const Language hostLanguage = HostLanguage;
    const std::optional<Language> startLanguage = StartLanguage;
    *this = GameSettings{};
    HostLanguage = hostLanguage;
    StartLanguage = startLanguage;
    if (store == nullptr) return;
    // The game's own key wins: it is written on every change of the setting and on quitting, while the
    // old copy only ever echoed it (or a mute that lasts one session). The old copy still stands in for
    // a key the game has not written yet, so no player loses a volume saved before.
    MusicOn = store->GetInt(Key("music"), store->GetInt(OldMusicKey, 1)) != 0;
    SfxOn = store->GetInt(Key("sfx"), store->GetInt(OldSfxKey, 1)) != 0;
    Volume = ReadLevel(store->GetFloat(Key("volume"), store->GetFloat(OldVolumeKey, DefaultVolume)), DefaultVolume);
    ShakeOn = store->GetInt(Key("shake"), 1) != 0;
    MusicVolume = ReadLevel(store->GetFloat(Key("music_volume"), DefaultMusicVolume), DefaultMusicVolume);
    SfxVolume = ReadLevel(store->GetFloat(Key("sfx_volume"), DefaultSfxVolume), DefaultSfxVolume);
    ReduceFlashes = store->GetInt(Key("reduce_flashes"), 0) != 0;
    Fullscreen = store->GetInt(Key("fullscreen"), 0) != 0;
    const int32_t touch = std::clamp<int32_t>(store->GetInt(Key("touch_controls"), 0), 0, TouchChoiceCount - 1);
    TouchControls = static_cast<TouchChoice>(touch);
    Hints = store->GetInt(HintsKey(), HintsFor(*store) ? 1 : 0) != 0;
    if (store->HasKey(Key("language"))) ChosenLanguage = LanguageOfTag(store->GetString(Key("language"), ""));
}

void GameSettings::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    store->SetInt(Key("music"), MusicOn ? 1 : 0);
    store->SetInt(Key("sfx"), SfxOn ? 1 : 0);
    store->SetFloat(Key("volume"), Volume);
    store->SetInt(Key("shake"), ShakeOn ? 1 : 0);
    store->SetFloat(Key("music_volume"), MusicVolume);
    store->SetFloat(Key("sfx_volume"), SfxVolume);
    store->SetInt(Key("reduce_flashes"), ReduceFlashes ? 1 : 0);
    store->SetInt(Key("fullscreen"), Fullscreen ? 1 : 0);
    store->SetInt(Key("touch_controls"), static_cast<int32_t>(TouchControls));
    store->SetInt(HintsKey(), Hints ? 1 : 0);
    if (ChosenLanguage) store->SetString(Key("language"), LanguageCode(*ChosenLanguage));
    store->Save();
}

std::string GameSettings::HintsKey() { return Key("hints"); }

bool GameSettings::HintsFor(const ISaveStore& store) {
    return store.GetInt(Key("runs"), 0) <= 0 && store.GetInt(Key("stats.runs"), 0) <= 0;
}

float GameSettings::StepLevel(float level, int32_t step, float fallback) {
    const float v = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : fallback;
    const float tenths = v * 10.0f;
    // The small margin keeps 0.7f (7.0000002 tenths) on its own tenth.
    int32_t n = static_cast<int32_t>(std::nearbyint(tenths));
    if (step > 0) n = static_cast<int32_t>(std::floor(tenths + 1e-3f)) + 1;
    if (step < 0) n = static_cast<int32_t>(std::ceil(tenths - 1e-3f)) - 1;
    n = std::clamp<int32_t>(n, 0, 10);
    return static_cast<float>(n) / 10.0f;
}

int32_t GameSettings::Percent(float level) {
    const float v = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    return static_cast<int32_t>(std::nearbyint(v * 100.0f));
}

}  // namespace Halvane::Core
