#include "core/game/Game.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/foundation/LaunchSeed.hpp"
#include "core/foundation/Util.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/persist/MetaUpgrades.hpp"

namespace Halvane::Core {

namespace {
// Scrap carried from a lost run: 35 % of the hero's scrap, at most 40.
constexpr float CarryShare = 0.35f;
constexpr int32_t CarryMax = 40;
// Death bonus: one shard per 10 scrap, at most 15.
constexpr int32_t BonusScrapPerShard = 10;
constexpr int32_t BonusMax = 15;
// Victories raise the ascension while it is at most this, so it never passes MaxAscension.
constexpr int32_t MaxAscension = 9;

// Profile counters come from the store and may hold anything; adding to one must not overflow.
int32_t AddClamped(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}
}  // namespace

uint32_t Game::TickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

std::string Game::SystemDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return "";
    char text[16];
    std::snprintf(text, sizeof(text), "%02d-%02d", local->tm_mon + 1, local->tm_mday);
    return text;
}

Game::Game(ISaveStore* store, const HostCaps& host) : Game(store, LaunchSeed::Now(), host) {}

Game::Game(ISaveStore* store, uint32_t clock, const HostCaps& host)
    : Save(store),
      TouchMode(host.TouchFromStart),
      BuildTag(host.BuildTag),
      Rng(static_cast<int32_t>(clock ^ SeedMask)),
      Keeper(store),
      Lifetime(store),
      Host(host),
      Today(&Game::SystemDate),
      Calendar(&CalendarDate::Local),
      Board(store) {
    Board.Configure(host.Board);
    Meta.Load(store);
    History.Load(store, Meta.Records);
    Settings.HostLanguage = host.SystemLanguage;
    Settings.StartLanguage = host.StartLanguage;
    Settings.Load(store);
    // A profile without the hints' key keeps what it read as (on for a new one) with its next commit, so
    // that its first counted run does not turn them off on the next start.
    if (store != nullptr && !store->HasKey(GameSettings::HintsKey())) {
        store->SetInt(GameSettings::HintsKey(), Settings.Hints ? 1 : 0);
    }
    Hints.Load(store);
    Bindings.Load(store);
    PadBinds.Load(store);
    Lifetime.Load();
    if (const std::string notice = Keeper.FindSuspended(Settings.TextLanguage()); !notice.empty()) ShowToast(notice);
}

bool Game::SavesNothing() const { return Save != nullptr && Save->SavesNothing(); }

std::optional<HintId> Game::ShownHint() const {
    if (Screen != ScreenId::Run || Run == nullptr || Run->Hero.Dead) return std::nullopt;
    return Hints.Showing(Settings.Hints, Run->PromptText != MsgId::Count);
}

void Game::ObserveHints(const InputFrame& input, bool inReach) {
    if (!Settings.Hints || Hints.AllDone()) return;
    if (Hints.Observe(input, inReach)) Hints.Save(Save);
}

bool Game::IsWaitingForKey() const { return Screen == ScreenId::Keybinds && RebindingIndex >= 0; }

bool Game::IsWaitingForPad() const { return Screen == ScreenId::Keybinds && PadRebindingIndex >= 0; }

std::string Game::MusicMoodName() const { return std::string(MoodName(MusicMood())); }

EngineLayer::MusicMood Game::MusicMood() const {
    const ScreenPart& part = Screens::Part(Screen);
    return part.Mood != nullptr ? part.Mood(*this) : EngineLayer::MusicMood::Menu;
}

// Not on the settings screen: the volumes are set against the music at its true level.
bool Game::MusicPaused() const {
    const ScreenPart& part = Screens::Part(Screen);
    return part.Ducks != nullptr ? part.Ducks(*this) : part.MusicPaused;
}

void Game::AddSfx(SfxId sfx) {
    if (!IsSfx(sfx)) return;
    Sfx.push_back(sfx);
    TrimSfx();
}

void Game::TrimSfx() {
    if (static_cast<int32_t>(Sfx.size()) <= MaxSfx) return;
    Sfx.erase(Sfx.begin(), Sfx.end() - MaxSfx);
}

void Game::ShowToast(std::string_view text) {
    ToastText = std::string(text);
    ToastTimer = ToastTime;
}

void Game::Update(InputFrame input, float dt) {
    // Before the clock runs, so their toast counts down from this frame like any other.
    ApplyAudioKeys(input);
    // A step that is negative or not a finite number counts as no time at all: it would run the clock
    // backwards or turn it into NaN (the run ignores such steps the same way).
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    Time = std::min(Time + dt, FLT_MAX);  // a huge step must not push the clock to infinity
    if (ToastTimer > 0.0f) {
        // Run out, the toast's time is 0, never a little below it.
        ToastTimer = std::max(0.0f, ToastTimer - dt);
        if (ToastTimer <= 0.0f) ToastText.clear();
    }
    MouseX = input.MouseX;
    MouseY = input.MouseY;

    if ((IsWaitingForKey() && HandleRebindInput(input)) || (IsWaitingForPad() && HandlePadRebindInput(input))) {
        RebuildButtons();
    } else {
        RebuildButtons();
        HandleMenuFocus(input);
        // A click a button took is used up: "继续探索" or a boon card must not also swing the hammer.
        if (HandlePointer(input)) {
            input.MouseLeftPressed = false;
            input.MouseLeftDown = false;
        }
        if (const ScreenPart& part = Screens::Part(Screen); part.Update != nullptr) part.Update(*this, input, dt);
        RebuildButtons();
    }
    TrimSfx();
    // Last, so that what the store has to say about this frame's saving is not hidden by another toast.
    ShowStoreNotice();
}

void Game::RefreshRunSfx() {
    if (Run == nullptr) return;
    for (const SfxId sfx : Run->SfxEvents) AddSfx(sfx);
    Run->SfxEvents.clear();
}

void Game::StartRun() { StartRun(false); }

void Game::StartRun(bool endless) {
    // A non-negative 31-bit seed.
    StartRun(static_cast<int32_t>(Rng.NextUInt() & 0x7FFFFFFFu), endless);
}

void Game::StartRun(int32_t seed) { StartRun(seed, false); }

void Game::StartRun(int32_t seed, bool endless) {
    if (AskBeforeReplacing(PendingStart{RunMode::Normal, seed, endless})) return;
    // The run reads the carried scrap while it is built; only then is it spent.
    BeginRun(seed, Meta.Ascension, &Meta, endless, RunMode::Normal);
    Meta.CarryScrap = 0;
    CountRunStarted();
    Meta.Save(Save);
}

void Game::CountRunStarted() { Meta.Runs = AddClamped(Meta.Runs, 1); }

void Game::BeginRun(int32_t seed, int32_t ascension, MetaProgress* profile, bool endless, RunMode mode) {
    // Before the run is built: the journal takes the profile as the run reads it.
    Keeper.Begin(seed, ascension, profile, endless, mode, DailyDate);
    LastEndless = endless;
    Mode = mode;
    LastSeed = seed;
    Run = std::make_unique<RunState>(seed, ascension, profile, &Settings, endless);
    _runEnded = false;
    LastStats.reset();
    LastShards = 0;
    LastCarryScrap = 0;
    LastKiller = -1;
    Screen = ScreenId::Run;
    // Written now, committed by the caller with the run's start bookkeeping: a crash can never leave a
    // counted run without its journal, or a journal whose start is counted again.
    Keeper.Store(Run.get());
    AddSfx(SfxId::UiSelect);
    AddSfx(SfxId::Door);
}

void Game::ExitToTitle() {
    if (Run != nullptr && !_runEnded) RecordRunEnd(false, true);
    Keeper.End(JournalOutcome::Abandon, Run.get(), _historyId);
    Meta.Save(Save);
    Run.reset();
    Screen = ScreenId::Title;
    AddSfx(SfxId::UiMove);
}

RunRecord Game::NewRecord(bool won) const {
    RunRecord rec;
    rec.Won = won;
    if (Run != nullptr) {
        rec.Mode = RecordMode();
        rec.Depth = Run->Depth;
        rec.Kills = Run->Stats.Kills;
        rec.Time = Run->Stats.Time;
        rec.Ascension = Run->Ascension;  // the daily challenge plays at 0 whatever the profile's
        // A daily run is dated by its challenge's day, even when it ends after midnight.
        rec.Date = IsDaily(Mode) ? DailyDate.MonthDay() : (Today ? Today() : std::string());
    }
    return rec;
}

// The finished run stays on screen behind the death or victory summary but no longer updates: a
// shake still under way would leave the room frozen off-centre, so it is settled here.
void Game::SettleRunView() {
    Run->Shake = 0.0f;
    Run->ShakeX = 0.0f;
    Run->ShakeY = 0.0f;
}

void Game::EnterDeath() {
    if (Run == nullptr) return;
    SettleRunView();
    const RunStats& stats = Run->Stats;
    LastStats = stats;
    LastKiller = Run->LastHitBy;
    LastCarryScrap = 0;
    LastShards = 0;

    if (CountsTowardProgress(Mode)) {
        // Scrap can never be negative in play; a negative count must not carry a debt into the profile.
        const int32_t scrap = std::max(0, Run->Hero.Scrap);
        const int32_t bonus = std::min(BonusMax, scrap / BonusScrapPerShard);
        LastShards = AddClamped(bonus, stats.ShardsEarned(Run->Ascension));
        // The daily challenge starts everyone without carried scrap, so it leaves none either: what an
        // earlier run left stays for the next normal one.
        if (Mode == RunMode::Normal) {
            LastCarryScrap = std::min(CarryMax, Util::RoundToInt(static_cast<float>(scrap) * CarryShare));
            Meta.CarryScrap = LastCarryScrap;
        }
        Meta.Shards = AddClamped(Meta.Shards, LastShards);
        Meta.BestDepth = std::max(Meta.BestDepth, stats.DepthReached);
        Meta.TotalKills = AddClamped(Meta.TotalKills, stats.Kills);
    }
    RecordRunEnd(false);
    Keeper.End(JournalOutcome::Death, Run.get(), _historyId);
    HandOverScoredDaily();
    Meta.Save(Save);

    Screen = ScreenId::Death;
    AddSfx(SfxId::Death);
}

void Game::EnterVictory() {
    if (Run == nullptr) return;
    SettleRunView();
    const RunStats& stats = Run->Stats;
    LastStats = stats;
    LastKiller = -1;
    LastCarryScrap = 0;
    LastShards = 0;

    if (CountsTowardProgress(Mode)) {
        LastShards = stats.ShardsEarned(Run->Ascension);
        Meta.Shards = AddClamped(Meta.Shards, LastShards);
        Meta.Wins = AddClamped(Meta.Wins, 1);
        Meta.BestDepth = std::max(Meta.BestDepth, stats.DepthReached);
        Meta.TotalKills = AddClamped(Meta.TotalKills, stats.Kills);
    }
    // The record keeps the ascension the run was played at.
    RecordRunEnd(true);
    // Only a normal run climbs: the daily challenge is played at 0 and a chosen seed counts for nothing.
    if (Mode == RunMode::Normal && Meta.Ascension < MaxAscension) Meta.Ascension += 1;
    Keeper.End(JournalOutcome::Victory, Run.get(), _historyId);
    HandOverScoredDaily();
    Meta.Save(Save);

    Screen = ScreenId::Victory;
    AddSfx(SfxId::Victory);
}

void Game::PickBoon(int32_t index) {
    if (Run == nullptr || !Run->BoonPending) return;
    if (index < 0 || index >= static_cast<int32_t>(Run->BoonChoices.size())) {
        AddSfx(SfxId::Deny);
        return;
    }
    // Copied out first: applying the boon clears the offer.
    ApplyRunEvent(JournalEvent::PickBoon, index);
    Screen = ScreenId::Run;
    RefreshRunSfx();
}

void Game::SkipBoon() {
    if (Run == nullptr || !Run->BoonPending) return;
    ApplyRunEvent(JournalEvent::SkipBoon, 0);
    Screen = ScreenId::Run;
    RefreshRunSfx();
}

void Game::CloseShop() {
    if (Run == nullptr) return;
    ApplyRunEvent(JournalEvent::CloseShop, 0);
    Screen = ScreenId::Run;
}

void Game::BuyShop(int32_t index) {
    if (Run == nullptr) return;
    const size_t said = Run->Messages.size();
    ApplyRunEvent(JournalEvent::BuyShop, index);
    RefreshRunSfx();
    // The message log lies under the vending machine's panel: what the purchase says ("废料不足。") is
    // shown as a toast, which is drawn over every screen.
    if (Run->Messages.size() > said) ShowToast(Tr(Settings.TextLanguage(), Run->Messages.back().Text));
}

void Game::BuyMeta(int32_t index) {
    if (index < 0 || index >= MetaUpgrades::Count) return;
    const MetaUpgradeDef& def = MetaUpgrades::All()[static_cast<size_t>(index)];
    const int32_t cost = Meta.Cost(def.Id);
    if (cost < 0) {
        ShowToast(Tr(Settings.TextLanguage(), MsgId::UpgradeMaxed));
        AddSfx(SfxId::Deny);
    } else if (Meta.Shards >= cost) {
        Meta.Buy(def.Id);
        Meta.Save(Save);
        ShowToast(
            Tr(Settings.TextLanguage(), MsgId::UpgradeDone, {{"upgrade", Tr(Settings.TextLanguage(), def.Name)}}));
        AddSfx(SfxId::Buy);
    } else {
        ShowToast(Tr(Settings.TextLanguage(), MsgId::UpgradeNoShards));
        AddSfx(SfxId::Deny);
    }
}

}  // namespace Halvane::Core
