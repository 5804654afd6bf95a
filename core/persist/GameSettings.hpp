#pragma once
#include <string_view>

namespace Halvane::Core {

class ISaveStore;

// The user's settings. Booleans are stored as the integers 1 and 0 and read back as true for any
// value other than 0.
struct GameSettings {
    static constexpr float DefaultVolume = 0.7f;
    // Where the desktop sound player used to keep its own copy of music, effects and master volume
    // (1/0, 1/0, float 0..1). Read only while the game's own key is missing, never written, never
    // deleted.
    static constexpr std::string_view OldMusicKey = "halvane.audio.music";
    static constexpr std::string_view OldSfxKey = "halvane.audio.sfx";
    static constexpr std::string_view OldVolumeKey = "halvane.audio.master";

    bool MusicOn = true;
    bool SfxOn = true;
    float Volume = DefaultVolume;  // master volume, 0..1
    bool ShakeOn = true;           // off: the run has no screen-shake offset

    // Missing keys (or no store) give the defaults above. A volume outside 0..1 reads as the nearest
    // end, one that is not a number as the default.
    void Load(const ISaveStore* store);
    // All four values, then one commit. No store: nothing.
    void Save(ISaveStore* store) const;
};

}  // namespace Halvane::Core
