#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardClient.hpp"
#include "core/foundation/BuildInfo.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/foundation/Rng.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/FirstRunHints.hpp"
#include "core/game/FrameOutput.hpp"
#include "core/game/HostSeam.hpp"
#include "core/game/JournalKeeper.hpp"
#include "core/game/LifetimeRecords.hpp"
#include "core/game/MenuFocus.hpp"
#include "core/game/Question.hpp"
#include "core/game/ReplayViewer.hpp"
#include "core/game/RunMode.hpp"
#include "core/game/SeedEntry.hpp"
#include "core/game/SettingsMenu.hpp"
#include "core/game/UiButton.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/input/DeviceState.hpp"
#include "core/input/InputMapper.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/DailyRun.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/persist/PlayerStats.hpp"
#include "core/persist/RunHistory.hpp"
#include "core/persist/RunRecord.hpp"
#include "core/persist/RunStats.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

class ISaveStore;

// The top of the engine-free core, one per application. It owns the profile, the settings, the key
// bindings and the current run, and a small screen machine that decides which screen gets each
// frame's input. A host calls HostFrame once per frame with what its devices and its window did, acts
// on the FrameOutput it returns (sounds, music, cursor, quitting) and has the renderer draw the game;
// the renderer only reads it. Tests, tools and scripts drive Update with ready-made InputFrames.
//
// Each screen's input rule, buttons, what they do and its music is that screen's part
// (core/game/screens/, looked up by ScreenId in Screens::Part). Game.cpp holds creation, the frame and
// the run bookkeeping; GameMenus.cpp the screen machine's menus: rebuilding the buttons, the pointer,
// the focus keys, presses and names, and key capture; GameFrame.cpp the host's frame:
// window and device events, the device mapping, the mute and volume keys and the frame output;
// RunModes.cpp seeded runs, the daily challenge and what each kind of run counts toward (RunMode).
// GameJournal.cpp the game's side of the run journal (continuing a run, the question before a new one
// replaces it). Beyond the screen machine the game owns a few parts with their own headers: the
// journal keeper (JournalKeeper), the profile's lifetime data (LifetimeRecords), the seed entry's field
// (SeedEntry) and the replay viewer (ReplayViewer).
struct Game {
    // Today's local date as "MM-dd", for the record board.
    using DateSource = std::function<std::string()>;
    // Today's full local date, for the daily challenge.
    using CalendarSource = std::function<CalendarDate()>;
    using SuspendedRun = JournalKeeper::SuspendedRun;
    using PendingStart = JournalKeeper::PendingStart;

    static constexpr int32_t MaxSfx = 64;
    static constexpr float ToastTime = 2.4f;  // s
    static constexpr uint32_t SeedMask = 0x5F3759DFu;
    // s during which the pad's A and B are held back after a boon offer, the shop, the death or the
    // victory screen pops up during play, so a button hammered in the fight does not also answer it.
    static constexpr float PadMenuGuard = 0.4f;
    // A host frame's time step is kept within these (s): a frame with no time (or a broken clock)
    // counts as a usual one, and a long stall never becomes one long step.
    static constexpr float DefaultStep = 0.016f;
    static constexpr float MaxStep = 0.1f;

    ScreenId Screen = ScreenId::Title;
    ScreenId HelpReturn = ScreenId::Title;      // Title or Pause
    ScreenId KeybindsReturn = ScreenId::Title;  // Title, Help or Pause
    ScreenId SettingsReturn = ScreenId::Title;  // Title or Pause
    ScreenId HistoryReturn = ScreenId::Title;   // Title or Stats
    ScreenId ReplayReturn = ScreenId::Title;    // where leaving the replay screen goes: Title or History
    int32_t RebindingIndex = -1;                // KeyAction awaiting a new key; −1 when none
    int32_t PadRebindingIndex = -1;             // KeyAction awaiting a new pad control; −1 when none
    std::unique_ptr<RunState> Run;              // the current or last finished run; empty between runs
    MetaProgress Meta;
    GameSettings Settings;
    KeyBindings Bindings;
    PadBindings PadBinds;        // the run's pad controls
    ISaveStore* Save = nullptr;  // shared with the host, not owned; may be absent
    bool TouchMode = false;
    std::string BuildTag = "ENGINE";
    float TouchStickX = 0.0f;  // stick deflections written by the touch input, for drawing
    float TouchStickY = 0.0f;
    float AttackStickX = 0.0f;
    float AttackStickY = 0.0f;
    TouchPlaces TouchControls;      // where the touch controls are in the host's window: over the room or beside it
    std::vector<UiButton> Buttons;  // the current screen's buttons
    std::vector<SfxId> Sfx;         // sounds for the host, oldest first, at most MaxSfx; HostFrame hands them out
    Halvane::Core::Rng Rng;         // draws run seeds only
    float Time = 0.0f;              // s over all updates
    std::string ToastText;          // empty when no toast is shown
    float ToastTimer = 0.0f;        // s
    bool QuitRequested = false;
    std::optional<RunStats> LastStats;  // of the last finished run
    int32_t LastShards = 0;
    int32_t LastCarryScrap = 0;
    bool LastEndless = false;
    int32_t MouseX = 0;  // the pointer this frame, canvas px
    int32_t MouseY = 0;

    // ---- the parts beyond the screen machine, each with its own header ----
    JournalKeeper Keeper;                  // the run's journal, 继续, the question before replacing, replays
    LifetimeRecords Lifetime;              // the statistics and the daily challenge's results
    SeedEntry Entry;                       // the seed entry screen's field
    std::unique_ptr<ReplayViewer> Viewer;  // while the replay screen shows
    RunHistory History;                    // the last finished runs, for the history page
    int32_t HistoryPage = 0;               // the history page shown, 0 the newest
    // The replay files the host says it keeps (ReplayKept::File); nothing until it has said.
    std::optional<std::vector<std::string>> HostReplayFiles;

    const HostCaps Host;      // what the host can do (quit, fill the screen), given when the game is made
    bool Muted = false;       // the mute key's toggle: music and effects silent while the program runs; never saved
    DateSource Today;         // replaceable so that tests and tools get fixed dates
    CalendarSource Calendar;  // the same for the daily challenge; default CalendarDate::Local
    // The daily board's client: the player's key, answer and name, the server, the scored daily
    // attempts waiting to go on the board; set up from HostCaps::Board, stepped by HostFrame, handed
    // each scored daily that ends (HandOverScoredDaily).
    BoardClient Board;
    BoardPages BoardUi;  // the board's screens: the name field, the 排行榜 page's day
    // What the current or last run is (RunModes.cpp): its kind, its seed and, for the daily challenge,
    // the day it belongs to (the day it started).
    RunMode Mode = RunMode::Normal;
    int32_t LastSeed = 0;
    CalendarDate DailyDate;
    int32_t LastKiller = -1;  // EnemyKind that ended the last lost run; −1 none known
    // Text for the system clipboard (the copy-seed button); HostFrame hands it out once in FrameOutput.
    std::string Clipboard;
    // Keyboard and gamepad play: GamepadActive while a gamepad was the last device used (the help page
    // then shows the pad's layout); Focus is the menus' arrow-key and d-pad focus.
    bool GamepadActive = false;
    MenuFocus Focus;
    // The question on the question screen, and the screen it was asked from.
    Question Asking;
    // The first-run hints the profile has done (the 新手提示 setting turns them off).
    FirstRunHints Hints;

    // Seeds the generator from the wall clock and the steady clock (LaunchSeed::Now), so that every
    // launch draws other run seeds. `host`: what the host that makes the game can do.
    explicit Game(ISaveStore* store, const HostCaps& host = HostCaps());
    // Seeds the generator from `clock` XOR SeedMask: a host passes LaunchSeed::Mix of its own clocks,
    // a test or a headless run a fixed value, so that it is reproducible.
    Game(ISaveStore* store, uint32_t clock, const HostCaps& host = HostCaps());
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool IsWaitingForKey() const;
    // The bindings page waits for a pad control (PadRebindingIndex).
    bool IsWaitingForPad() const;
    // The music loop this screen wants.
    EngineLayer::MusicMood MusicMood() const;
    // Its text: "Menu", "Dungeon", "Boss" or "Victory".
    std::string MusicMoodName() const;
    // The host ducks the music on these screens.
    bool MusicPaused() const;
    // Music and effects as the speakers should have them: the settings with the mute toggle applied.
    AudioSettings EffectiveAudio() const;
    // The system cursor shows unless the touch controls show, the run draws its own crosshair or a
    // gamepad plays the run.
    bool ShowsCursor() const;
    // This session's progress is not being saved (ISaveStore::SavesNothing): the title and the pause
    // menu show a lasting mark.
    bool SavesNothing() const;
    // The first-run hint to draw over the run now: only on the run screen of a run under way, while the
    // setting is on and a hint is left.
    std::optional<HintId> ShownHint() const;
    // What the run screen's frame did, for the hints (`inReach`: something could be interacted with as
    // the frame began); a hint done is saved at once. Never changes the run.
    void ObserveHints(const InputFrame& input, bool inReach);

    // One frame as a host delivers it: `events` are what happened to the window and the devices since
    // the last frame and what the host learned after acting on the last output, `devices` their state
    // now, `frameSeconds` the real time since the last frame. Answers the events (losing the focus or
    // the pad mid-run pauses; the 全屏 setting follows the window; a replay file kept is said in a
    // toast), maps the devices to this frame's InputFrame, updates, and returns what the host must act
    // on (ApplyFrameOutput); Sfx is emptied into it.
    FrameOutput HostFrame(const DeviceState& devices, const HostEvents& events, float frameSeconds);
    // One frame. The input is a copy: what the game changes in it never reaches the host. Before
    // anything else the mute key and the volume keys are answered (not while a key is being bound);
    // last, a notice of the save store is shown as a toast.
    void Update(InputFrame input, float dt);
    // The step HostFrame takes for a frame of `frameSeconds`: no time or a broken value gives
    // DefaultStep, more than MaxStep gives MaxStep.
    static float StepFor(float frameSeconds);
    // A value outside the effects (Count) is never queued; past MaxSfx the oldest sound is dropped.
    void AddSfx(SfxId sfx);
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
    void EnterVictory();
    RunRecord NewRecord(bool won) const;
    void RefreshRunSfx();
    // Leaves the open vending machine for the run (recorded in the run's journal).
    void CloseShop();
    // The finished run stays on screen behind its summary, standing still.
    void SettleRunView();
    // The profile and the settings, as a host saves them when the program ends.
    void SaveProfile();

    // ---- seeded runs and the daily challenge (RunModes.cpp) ----
    // A run on a seed the player chose (RunMode::Seeded).
    void StartSeededRun(int32_t seed, bool endless = false);
    // Today's daily challenge: scored when it is the date's first attempt, practice otherwise.
    void StartDailyRun();
    // Today from Calendar (the local date without one).
    CalendarDate CalendarToday() const;
    // Puts the current run's seed on the clipboard, with a toast.
    void CopySeed();
    // The record text's mode for the current run: "N", "E", "S", "SE" or "D".
    std::string RecordMode() const;

    // Asks before the player loses something (screens/QuestionScreen.cpp): the question screen opens over
    // the current screen, which its "返回" goes back to.
    void Ask(QuestionKind kind);

    // ---- the run journal's side of the game (GameJournal.cpp) ----
    // 保存并退出: the run under way is saved and waits on the title for 继续.
    void SaveAndQuit();
    // The suspended run is given up for a new one: it ends as abandoned, is kept as a replay and is
    // counted as a run abandoned from the pause menu is. The caller commits with the new run's start.
    void GiveUpSuspended();
    // Rebuilds the suspended run from its journal and opens it on the pause screen; false (and the
    // journal kept as a replay) when it cannot be continued.
    bool ContinueRun();
    // Plays a replay file on the replay screen (screens/ReplayScreen.cpp). Empty on success, else a line
    // for the player; a run under way is flushed and left to be continued from the title.
    std::string OpenReplay(std::span<const uint8_t> bytes);
    // The screen a run under way goes back to after the pause: its open boon offer or shop, if any.
    ScreenId RunScreen() const;
    // 保存回放: the last finished run's journal for the host to keep as the player's own replay file;
    // the refusal when there is none.
    void SaveLastReplay();

    // ---- the history of finished runs (GameHistory.cpp; its page is screens/HistoryScreen.cpp) ----
    // The replay file of a history entry the host still keeps: the player's own first, else the
    // automatic one; empty when it keeps neither (or has not said what it keeps).
    std::string KeptReplayOf(const HistoryEntry& entry) const;
    // 观看: asks the host for the entry's replay file; the replay screen opens when the bytes come.
    void WatchFromHistory(int32_t id);
    // 同种子再来: a seeded run on the entry's seed (endless when the run was), under the seeded rules.
    void PlaySeedAgain(int32_t id);
    // 复制种子: the entry's seed on the clipboard, with a toast.
    void CopyHistorySeed(int32_t id);
    // The host is asked which replay files it keeps, with the next frame's output.
    void AskForReplayList() { _replayListWanted = true; }
    // The replay file the history waits for the host to read; empty when none.
    const std::string& ReplayAwaited() const { return _replayAwaited; }

    // ---- the mute and volume keys (GameFrame.cpp) ----
    // The mute key: flips Muted and says so in a toast naming the key that undoes it.
    void ToggleMute();
    // One volume step (the sign of `step`): the master volume a tenth up or down, saved, shown in a
    // toast and heard with a "uiMove" played at the new level.
    void ChangeVolume(int32_t step);
    // Master volume steps: one tenth up or down from `volume` onto the grid of tenths, clamped to
    // 0..1. A value between two tenths steps to the neighbouring tenth in the pressed direction.
    static float StepVolume(float volume, int32_t step);
    // The toast of a volume step: "音量 70%".
    static std::string VolumeText(Language language, float volume);

    // ---- the settings (GameSettingsMenu.cpp) ----
    // One press on a row: the setting changes at once, is saved with one commit and is heard (a volume's
    // step sound at the new level, the menu click for a switch, the refusal at either end of a volume).
    void PressSetting(SettingRow row, SettingsMenu::Press press);
    // Every row shown back to its default, saved with one commit and said in a toast.
    void RestoreSettings();

    // ---- the screen machine (GameMenus.cpp); each screen's own rules are its part, core/game/screens ----
    // Opens `to` from the screen `from` (which its "返回" may lead back to), with the menu click.
    void OpenScreen(ScreenId to, ScreenId from);
    // A press of a button: its screen's part does what it says.
    void Press(const ButtonPress& press);
    void RebuildButtons();
    // A button by its name: its action is the one the name stands for (Screens::ActionNamed).
    void AddButton(std::string_view id, std::string_view label, int32_t x, int32_t y, int32_t w, int32_t h,
                   bool enabled, int32_t style);
    void BuildMetaButtons();     // screens/MetaScreen.cpp
    void BuildKeybindButtons();  // screens/KeybindsScreen.cpp
    std::string MetaUpgradeLabel(int32_t index) const;
    // A click activates the topmost (last added) enabled button under the pointer. True when a button
    // took the click: it is then used up, and the run never sees it as an attack.
    bool HandlePointer(const InputFrame& input);
    // Key capture on the key-binding page; true when it used up the frame.
    bool HandleRebindInput(const InputFrame& input);
    // The same for a pad control (screens/KeybindsScreen.cpp): the control pressed is bound, with a
    // swap said in the toast; a reserved one is refused with a toast; Escape (or any cancel without a
    // pad control) drops the wait. True when it used up the frame.
    bool HandlePadRebindInput(const InputFrame& input);
    // Arrow keys / d-pad move the menu focus; Return / the pad's confirm activates the focused button
    // and is then used up for this frame. A mouse move hides the focus. Not on the screens that read
    // those keys themselves, and not while the key-binding page waits for a key; a screen may take
    // left and right first (the settings change the focused row's value).
    void HandleMenuFocus(InputFrame& input);
    // The action a button name stands for, from any screen: the current screen's buttons first
    // (Screens::ActionNamed). A name that stands for nothing does nothing.
    void Activate(std::string_view id);

    // The local date of the system clock as "MM-dd".
    static std::string SystemDate();
    // The steady clock's milliseconds, wrapped to 32 bits.
    static uint32_t TickCount();

private:
    // While a suspended run waits: asks whether to give it up, and true (the start waits for the
    // answer). False when nothing waits.
    bool AskBeforeReplacing(const PendingStart& start);
    // A step of the run taken from a menu (a boon picked, a ware bought), recorded in its journal.
    bool ApplyRunEvent(JournalEvent kind, int32_t arg);
    void ApplyHostEvents(const HostEvents& events);
    void ApplyAudioKeys(const InputFrame& input);
    void ShowStoreNotice();
    FrameOutput TakeOutput(float dt);
    void TrimSfx();
    // After a settings change: the settings reach the run at once, and this frame's sounds are played at
    // the new volumes.
    void AfterSettingsChange();
    // The common start of every run: the run itself, the summary cleared, the run screen.
    void BeginRun(int32_t seed, int32_t ascension, MetaProgress* profile, bool endless, RunMode mode);
    // What the ended run adds to the record board, the statistics and the day's result, by its mode; the
    // caller then saves the profile, which commits all of it together. `abandoned`: left from the pause
    // menu before it ended.
    void RecordRunEnd(bool won, bool abandoned = false);
    // A scored daily attempt that died or won goes to the board's client with its journal, once the
    // keeper has ended it; the caller's save commits it with the rest of the run's end.
    void HandOverScoredDaily();
    // The profile's run counter, for the runs that count.
    void CountRunStarted();
    // The history's entry of the run that has just ended.
    HistoryEntry HistoryEntryOf(bool won, bool abandoned) const;
    // What the host said about replay files: kept ones name their history entry, the list of what it
    // keeps, the bytes the history asked for, a store that could not keep one.
    void HearReplayFiles(const HostEvents& events);
    void HearReplayRead(const ReplayBytes& read);

    InputMapper _input;
    float _padMenuGuard = 0.0f;        // s left of holding back the pad's A and B
    AudioSettings _sfxAudio;           // what this frame's sounds play at (FrameOutput::SfxAudio)
    std::string _storeNotice;          // the save store's notice shown last, while its toast may still show
    bool _runEnded = true;             // the current run's end has been counted (or there is none)
    int32_t _historyId = 0;            // the history's entry of the last run that ended
    bool _replayListWanted = true;     // the host has not been asked which replay files it keeps yet
    std::string _replayAwaited;        // the replay file asked for (FrameOutput::ReadReplay), until it comes
    bool _replayAsked = false;         // … and not yet handed to the host
    bool _storageTroubleSaid = false;  // a browser that cannot keep replays says so once a session
};

}  // namespace Halvane::Core
