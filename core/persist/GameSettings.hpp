#pragma once

namespace Halvane::Core {

class ISaveStore;

// The user's settings. Booleans are stored as the integers 1 and 0 and read back as true for any
// value other than 0.
struct GameSettings {
    bool MusicOn = true;
    bool SfxOn = true;
    float Volume = 0.7f;  // master volume, 0..1
    bool ShakeOn = true;  // off: the run has no screen-shake offset

    // Missing keys (or no store) give the defaults above.
    void Load(const ISaveStore* store);
    // All four values, then one commit. No store: nothing.
    void Save(ISaveStore* store) const;
};

}  // namespace Halvane::Core
