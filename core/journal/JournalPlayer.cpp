/*
 * Rebuilds a run by feeding a journal's records to a fresh RunState. Both Open overloads set _info
 * and _error and then share Start, which checks the build and creates the run; Step then pulls
 * records from the reader and turns them into updates and menu calls. A repeated frame stays in
 * _pending across calls, with _pendingLeft counting what remains. Until TakeRun points the run
 * elsewhere it uses the player's own _profile and _settings, so it must not outlive the player.
 * ReplayJournal drives a whole player to its end, twice if the first pass left effects unfinished.
 */
#include "core/journal/JournalPlayer.hpp"

#include "core/journal/JournalCodec.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

using namespace JournalCodec;

bool ApplyJournalEvent(RunState& run, JournalEvent kind, int32_t arg) {
    const bool indexOk = arg >= 0 && arg <= MaxEventArg;
    switch (kind) {
        case JournalEvent::PickBoon: {
            if (!run.BoonPending || !indexOk || static_cast<size_t>(arg) >= run.BoonChoices.size()) return false;
            // Copied out first: applying the boon clears the offer.
            const BoonId id = run.BoonChoices[static_cast<size_t>(arg)].Id;
            run.ApplyBoon(id);
            return true;
        }
        case JournalEvent::SkipBoon:
            if (!run.BoonPending) return false;
            run.SkipBoon();
            return true;
        case JournalEvent::BuyShop:
            // The index is held to 0..255 here, not to the stock. True means that the call was
            // made, not that something was bought.
            if (!run.ShopOpen || !indexOk) return false;
            run.BuyShopItem(arg);
            return true;
        case JournalEvent::CloseShop:
            if (!run.ShopOpen) return false;
            run.CloseShop();
            return true;
    }
    return false;
}

JournalPlayer::JournalPlayer() = default;
JournalPlayer::~JournalPlayer() = default;

JournalError JournalPlayer::Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint) {
    // A failed inspection still goes on to Start, which drops the run of an earlier Open before
    // returning the error.
    _error = InspectJournal(bytes, _info);
    return Start(bytes, gameVersion, fingerprint);
}

JournalError JournalPlayer::Open(RunJournal& journal, std::string_view gameVersion, uint64_t fingerprint) {
    if (!journal.Begun()) return Open(journal.Bytes(), gameVersion, fingerprint);  // refused the same way
    _info.Header = journal.Header();
    _info.Frames = journal.FrameCount();
    _info.Events = journal.EventCount();
    _info.Outcome = journal.Outcome();
    _error = JournalError::Ok();
    return Start(journal.Bytes(), gameVersion, fingerprint);
}

// After _info and _error were set from the bytes.
JournalError JournalPlayer::Start(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint) {
    // The old run and reader go first, since they were built on _profile, _settings and _bytes,
    // which are overwritten below. _done stays true until a new run exists, so Step does nothing
    // after a refused Open.
    _run.reset();
    _reader.reset();
    _done = true;
    _frameIndex = 0;
    _pendingLeft = 0;
    if (_error.IsOk()) _error = CheckJournalBuild(_info.Header, gameVersion, fingerprint);
    if (!_error.IsOk()) return _error;

    _bytes.assign(bytes.begin(), bytes.end());
    _reader = std::make_unique<JournalReader>(_bytes);
    const JournalHeader& h = _info.Header;
    _profile = h.CreationProfile();
    _settings = GameSettings{};
    _run = std::make_unique<RunState>(h.Seed, h.Ascension, &_profile, &_settings, h.Endless);
    _done = false;
    return _error;
}

bool JournalPlayer::Step() {
    if (_done || _run == nullptr || _reader == nullptr) return false;
    // Loops until one frame was applied or the records stop. With PickBoon followed by a frame of
    // Repeat 3, the first Step applies the boon and one update, the next two only count
    // _pendingLeft down to 0, and the fourth reads a new record.
    for (;;) {
        if (_pendingLeft > 0) {
            --_pendingLeft;
            // Has to come before Update, which reads the switch through the run's settings
            // pointer.
            _settings.ShakeOn = _pending.Frame.Shake();
            _run->Update(_pending.Frame.Input(), _pending.Frame.Dt);
            ++_frameIndex;
            return true;
        }
        _pending = _reader->Next();
        switch (_pending.What) {
            case JournalReader::Kind::Frame: _pendingLeft = _pending.Repeat; break;
            case JournalReader::Kind::Event:
                if (!ApplyJournalEvent(*_run, _pending.Event, _pending.Arg)) {
                    _error = MakeError(JournalStatus::Diverged,
                                       "对局记录与重建的对局不一致（第 " + std::to_string(_frameIndex) + " 帧之后）。");
                    _done = true;
                    return false;
                }
                break;
            // Only a failed read sets _error; End and Finished leave it Ok, which is how a caller
            // tells them apart after Step returned false.
            case JournalReader::Kind::Failed: _error = _reader->Error(); [[fallthrough]];
            case JournalReader::Kind::End:
            case JournalReader::Kind::Finished: _done = true; return false;
        }
    }
}

std::unique_ptr<RunState> JournalPlayer::TakeRun(MetaProgress* meta, GameSettings* settings) {
    // Ends the replay even when frames are left. The move empties _run, so a second call returns
    // null.
    _done = true;
    if (_run != nullptr) {
        _run->Meta = meta;
        _run->Settings = settings;
    }
    return std::move(_run);
}

namespace {

// `open` opens the player on the journal.
template <typename OpenPlayer>
ReplayResult Replay(const OpenPlayer& open, const ReplayOptions& options) {
    // Nobody listens to a restore or looks at it: the sounds are dropped as they come, and particles and
    // floating numbers are left out until the last half minute of frames. Should anything left out not
    // have died by the end (a very long hit stop), the run is rebuilt again with them all.
    constexpr int64_t LoudFrames = 30 * 60;
    for (const bool leaveOut : {true, false}) {
        ReplayResult result;
        JournalPlayer player;
        result.Error = open(player);
        result.Info = player.Info();
        if (!result.Error.IsOk()) return result;
        // For 10,000 frames loudFrom is 8,200: effects come back once 8,200 frames are applied,
        // leaving 1,800 with them. With 1,800 frames or fewer nothing is left out.
        const int64_t loudFrom = result.Info.Frames - LoudFrames;
        bool quiet = leaveOut && loudFrom > 0;
        player.Run()->QuietEffects(quiet);
        while (player.Step()) {
            player.Run()->SfxEvents.clear();
            if (quiet && player.FrameIndex() >= loudFrom) {
                player.Run()->QuietEffects(false);
                quiet = false;
            }
        }
        result.Error = player.Error();
        if (!result.Error.IsOk()) return result;
        // The next pass opens a new player and starts from the first frame, as this run cannot be
        // wound back.
        if (!player.Run()->EffectsOfQuietGone()) continue;
        result.Run = player.TakeRun(options.Meta, options.Settings);
        // Menu calls after the last frame run in the Step that returns false, so the loop body
        // never clears their sounds.
        result.Run->SfxEvents.clear();
        return result;
    }
    return {};  // never: a run that left nothing out has nothing left out that could still be alive
}

}  // namespace

ReplayResult ReplayJournal(std::span<const uint8_t> bytes, const ReplayOptions& options) {
    // Called once per pass, so the bytes must stay valid until ReplayJournal returns.
    return Replay([&](JournalPlayer& p) { return p.Open(bytes, options.GameVersion, options.Fingerprint); }, options);
}

ReplayResult ReplayJournal(RunJournal& journal, const ReplayOptions& options) {
    return Replay([&](JournalPlayer& p) { return p.Open(journal, options.GameVersion, options.Fingerprint); }, options);
}

}  // namespace Halvane::Core
