#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/Language.hpp"

namespace Halvane::Core {

class ISaveStore;

// The user's settings. Booleans are stored as the integers 1 and 0 and read back as true for any
// value other than 0. Every value has its own store key; a key that is missing reads as the default,
// and a stored value out of range reads as the nearest valid one.
struct GameSettings {
    static constexpr float DefaultVolume = 0.7f;
    // The music and effect levels ride on top of the master volume; at 1 the mix is the usual one.
    static constexpr float DefaultMusicVolume = 1.0f;
    static constexpr float DefaultSfxVolume = 1.0f;
    // Where the desktop sound player used to keep its own copy of music, effects and master volume
    // (1/0, 1/0, float 0..1). Read only while the game's own key is missing, never written, never
    // deleted.
    static constexpr std::string_view OldMusicKey = "halvane.audio.music";
    static constexpr std::string_view OldSfxKey = "halvane.audio.sfx";
    static constexpr std::string_view OldVolumeKey = "halvane.audio.master";

    // The on-screen touch controls. Auto shows them once the screen has been touched (a desktop
    // without a touch screen never sees them).
    enum class TouchChoice : int32_t {
        Auto = 0,
        On = 1,
        Off = 2,
        Count  // not a choice: how many there are
    };
    static constexpr int32_t TouchChoiceCount = static_cast<int32_t>(TouchChoice::Count);

    bool MusicOn = true;
    bool SfxOn = true;
    float Volume = DefaultVolume;            // master volume, 0..1
    bool ShakeOn = true;                     // off: the run has no screen-shake offset
    float MusicVolume = DefaultMusicVolume;  // 0..1
    float SfxVolume = DefaultSfxVolume;      // 0..1
    // Hit flashes, the low-health pulse and whole-screen flashes drawn at a fraction of their strength.
    bool ReduceFlashes = false;
    bool Fullscreen = false;  // wanted; a host without a fullscreen mode ignores it
    TouchChoice TouchControls = TouchChoice::Auto;
    // The first-run hints over the run (新手提示). Stored under HintsKey; a profile without the key reads
    // as on when it has no run played yet, and as off when it has: a player from before the hints knows
    // the controls, and the row turns them on again.
    bool Hints = true;

    // The language of every text (TextLanguage): the player's choice when there is one, stored as the
    // language's code; with none, what the system asks for. A choice read back that names no shipped
    // language reads as LanguageOfTag does ("zh_TW" → Chinese, "fr" → English).
    std::optional<Language> ChosenLanguage;
    // Not the player's, given by the host when it makes the game (HostCaps), never stored, kept by Load:
    // the language its system asks for (LanguageOfSystem, LanguageOfBrowser), and one it was asked for on
    // this start only (--lang), which wins over both and gives way to a choice the player makes.
    Language HostLanguage = Language::Chinese;
    std::optional<Language> StartLanguage;

    bool operator==(const GameSettings&) const = default;

    // The language the game speaks now.
    Language TextLanguage() const { return StartLanguage.value_or(ChosenLanguage.value_or(HostLanguage)); }
    // The player picks a language: it is theirs from now on (saved with the settings) and ends a --lang.
    void ChooseLanguage(Language language) {
        ChosenLanguage = language;
        StartLanguage.reset();
    }

    static std::string HintsKey();
    // The hints' value for a profile without HintsKey: on unless it has a run played (the profile's or
    // the statistics' run count above 0).
    static bool HintsFor(const ISaveStore& store);

    // Missing keys (or no store) give the defaults above. A volume outside 0..1 reads as the nearest
    // end, one that is not a number as its default; a touch choice outside its range as the nearest end.
    void Load(const ISaveStore* store);
    // Every value, then one commit; the language only when the player has chosen one. No store: nothing.
    void Save(ISaveStore* store) const;

    // One step of a 0..1 level on the grid of tenths (`step` −1 or +1; 0 rounds to the nearest tenth).
    // A value between two tenths steps to the neighbouring tenth in the pressed direction; the result
    // stays within 0..1. A value that is not finite starts again from `fallback`.
    static float StepLevel(float level, int32_t step, float fallback);
    // A 0..1 level as whole percent (0.7 → 70); a value that is not finite shows as 0.
    static int32_t Percent(float level);
};

}  // namespace Halvane::Core
