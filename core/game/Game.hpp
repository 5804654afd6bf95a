#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/Rng.hpp"
#include "core/game/MenuFocus.hpp"
#include "core/game/UiButton.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/persist/RunRecord.hpp"
#include "core/persist/RunStats.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

class ISaveStore;

// The top of the engine-free core, one per application. It owns the profile, the settings, the key
// bindings and the current run, and a small screen machine that decides which screen gets each
// frame's input. The host calls Update once per frame, plays and empties Sfx, picks the music from
// MusicMoodName/MusicPaused and has the renderer draw the game; the renderer only reads it.
//
// Game.cpp holds creation, the frame, the screen rules and the run bookkeeping; GameMenus.cpp the
// button tables, the pointer, the id-to-action table and key capture.
struct Game {
    // Today's local date as "MM-dd", for the record board.
    using DateSource = std::function<std::string()>;

    static constexpr int32_t MaxSfx = 64;
    static constexpr float ToastTime = 2.4f;  // s
    static constexpr uint32_t SeedMask = 0x5F3759DFu;

    ScreenId Screen = ScreenId::Title;
    ScreenId HelpReturn = ScreenId::Title;      // Title or Pause
    ScreenId KeybindsReturn = ScreenId::Title;  // Title, Help or Pause
    int32_t RebindingIndex = -1;                // KeyAction awaiting a new key; −1 when none
    std::unique_ptr<RunState> Run;              // the current or last finished run; empty between runs
    MetaProgress Meta;
    GameSettings Settings;
    KeyBindings Bindings;
    ISaveStore* Save = nullptr;  // shared with the host, not owned; may be absent
    bool TouchMode = false;
    std::string BuildTag = "ENGINE";
    float TouchStickX = 0.0f;  // stick deflections written by the touch input, for drawing
    float TouchStickY = 0.0f;
    float AttackStickX = 0.0f;
    float AttackStickY = 0.0f;
    std::vector<UiButton> Buttons;  // the current screen's buttons
    std::vector<std::string> Sfx;   // sound names for the host, oldest first, at most MaxSfx
    Halvane::Core::Rng Rng;         // draws run seeds only
    float Time = 0.0f;              // s over all updates
    std::string ToastText;          // empty when no toast is shown
    float ToastTimer = 0.0f;        // s
    bool QuitRequested = false;
    std::optional<RunStats> LastStats;  // of the last finished run
    int32_t LastShards = 0;
    int32_t LastCarryScrap = 0;
    bool LastEndless = false;
    DateSource Today;  // replaceable so that tests and tools get fixed dates
    // Keyboard and gamepad play: the host sets GamepadActive while a gamepad was the last device used
    // (the help page then shows the pad's layout); Focus is the menus' arrow-key and d-pad focus.
    bool GamepadActive = false;
    MenuFocus Focus;
    int32_t _mouseX = 0;  // canvas px, this frame
    int32_t _mouseY = 0;

    // Seeds the generator from the millisecond tick count of the steady clock.
    explicit Game(ISaveStore* store);
    // Seeds the generator from the given tick count, so a test or a headless run is reproducible.
    Game(ISaveStore* store, uint32_t tickMs);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool IsWaitingForKey() const;
    // "Menu", "Dungeon", "Boss" or "Victory".
    std::string MusicMoodName() const;
    // The host ducks the music on these screens.
    bool MusicPaused() const;

    // One frame. The input is a copy: what the game changes in it never reaches the host.
    void Update(InputFrame input, float dt);
    // Empty names are never queued; past MaxSfx the oldest name is dropped.
    void AddSfx(std::string_view name);
    void ShowToast(std::string_view text);

    void StartRun();
    void StartRun(bool endless);
    void StartRun(int32_t seed);
    void StartRun(int32_t seed, bool endless);
    void ExitToTitle();
    void PickBoon(int32_t index);
    void SkipBoon();
    void BuyShop(int32_t index);
    void BuyMeta(int32_t index);
    void EnterDeath();
    void SettleRunView();
    void EnterVictory();
    RunRecord NewRecord(bool won) const;
    void RefreshRunSfx();

    // ---- menus (GameMenus.cpp) ----
    void RebuildButtons();
    void AddButton(std::string_view id, std::string_view label, int32_t x, int32_t y, int32_t w, int32_t h,
                   bool enabled, int32_t style);
    void BuildMetaButtons();
    void BuildKeybindButtons();
    std::string MetaUpgradeLabel(int32_t index) const;
    // A click activates the topmost (last added) enabled button under the pointer.
    void HandlePointer(const InputFrame& input);
    // Key capture on the key-binding page; true when it used up the frame.
    bool HandleRebindInput(const InputFrame& input);
    // Arrow keys / d-pad move the menu focus; Return / the pad's confirm activates the focused button
    // and is then used up for this frame. A mouse move hides the focus. Not on the run screen, and not
    // while the key-binding page waits for a key.
    void HandleMenuFocus(InputFrame& input);
    void Activate(std::string_view id);

    // The local date of the system clock as "MM-dd".
    static std::string SystemDate();
    // The steady clock's milliseconds, wrapped to 32 bits.
    static uint32_t TickCount();

private:
    void UpdateScreen(const InputFrame& input, float dt);
    void UpdateRunScreen(InputFrame input, float dt);
    void TrimSfx();
};

}  // namespace Halvane::Core
