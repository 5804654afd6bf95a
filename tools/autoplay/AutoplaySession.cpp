/*
 * Plays one scripted game run without a user and condenses game state into 64-bit hashes. The
 * constructor builds a game on an in-memory store and starts a daily or seeded run. Each Step then
 * feeds the scripted player's input into one game update until Done holds, and Result reads the
 * outcome from the game's final state. The hash functions are separate from the session: they only
 * read a run or game and feed chosen fields, in a fixed order, to a small byte hasher.
 */
#include "tools/autoplay/AutoplaySession.hpp"

#include <cstring>
#include <optional>

#include "core/foundation/Bits.hpp"
#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Tools {

// The player's seed is derived from the run seed with wrapping 32-bit arithmetic: 0 gives 1, and 1
// gives 2654435762. The multiplier is odd, so different run seeds give different player seeds.
AutoplaySession::AutoplaySession(const AutoplayOptions& options)
    : _options(options), _player(static_cast<uint32_t>(options.Seed) * 2654435761u + 1u, options.Careless) {
    // A fixed tick count makes the game's own generator (which only draws run seeds) reproducible.
    _game = std::make_unique<Core::Game>(&_store, static_cast<uint32_t>(options.Seed));
    _game->Today = [] { return std::string("01-01"); };
    // StartRun takes no ascension argument, so the level must be in the profile before the run
    // starts.
    _game->Meta.Ascension = options.Ascension;
    const std::optional<Core::CalendarDate> daily = Core::CalendarDate::Parse(options.DailyDate);
    if (daily.has_value()) {
        // The date is captured by value because the callback outlives the local optional. It must
        // be installed before StartDailyRun so that the start sees this date.
        _game->Calendar = [date = *daily] { return date; };
        _game->StartDailyRun();
    } else {
        _game->StartRun(options.Seed, options.Endless);
    }
}

// Defined here because the header only forward-declares Game, and unique_ptr needs the complete
// type to delete it.
AutoplaySession::~AutoplaySession() = default;

bool AutoplaySession::Done() const {
    if (_frames >= _options.MaxFrames) return true;
    if (_options.StopDepth > 0 && _game->Run != nullptr && _game->Run->Depth >= _options.StopDepth) return true;
    const Core::ScreenId s = _game->Screen;
    return s == Core::ScreenId::Death || s == Core::ScreenId::Victory || s == Core::ScreenId::Title ||
           _game->Run == nullptr;
}

void AutoplaySession::Step() {
    if (Done()) return;
    // The host plays and empties the sound queue after every frame; it is emptied here, before the
    // next update, so that a caller can still look at the frame's sounds after Step.
    _game->Sfx.clear();
    // The player decides from the state the previous update left, and gets the same time step as
    // the update that follows.
    _lastInput = _player.Decide(*_game, _options.Dt);
    _game->Update(_lastInput, _options.Dt);
    ++_frames;
}

// The order of the tests settles ties: with StopDepth 5, a hero who dies at depth 5 is reported as
// "death", not "reached". Whatever matches no earlier test gets "timeout", including a session
// that is still running.
AutoplayResult AutoplaySession::Result() const {
    AutoplayResult r;
    r.Seed = _options.Seed;
    r.Frames = _frames;
    if (_game->Screen == Core::ScreenId::Victory) {
        r.Outcome = "victory";
    } else if (_game->Screen == Core::ScreenId::Death) {
        r.Outcome = "death";
    } else if (_options.StopDepth > 0 && _game->Run != nullptr && _game->Run->Depth >= _options.StopDepth) {
        r.Outcome = "reached";
    } else {
        r.Outcome = "timeout";
    }
    // Without a run the statistics keep their zero defaults.
    if (_game->Run != nullptr) {
        const Core::RunState& run = *_game->Run;
        r.Depth = run.Stats.DepthReached;
        r.GameTime = run.Stats.Time;
        r.Kills = run.Stats.Kills;
        r.RoomsCleared = run.Stats.RoomsCleared;
        r.Boons = static_cast<int32_t>(run.Hero.Boons.size());
    }
    return r;
}

// The loop ends because each Step counts one frame and Done holds at MaxFrames: a budget of 3
// allows at most three updates.
AutoplayResult PlayAutoRun(const AutoplayOptions& options) {
    AutoplaySession session(options);
    while (!session.Done()) session.Step();
    return session.Result();
}

// ---- state hash ----

namespace {

// FNV-1a over 64 bits.
class Hasher {
public:
    // XOR comes before the multiplication, which wraps modulo 2^64; swapping the two would change
    // the hashes.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            _h ^= p[i];
            _h *= 0x100000001B3ull;
        }
    }
    void U32(uint32_t v) { Bytes(&v, sizeof v); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bool(bool v) { U32(v ? 1u : 0u); }
    // Hashing bits rather than values means 0.0 and -0.0 count as different.
    void F32(float v) { U32(Core::FloatBits(v)); }
    void V2(Core::Vec2 v) {
        F32(v.X);
        F32(v.Y);
    }
    uint64_t Value() const { return _h; }

private:
    uint64_t _h = 0xCBF29CE484222325ull;
};

// The order and choice of fields are part of the hash, so adding, dropping or moving one changes
// the results and any stored value built from them.
void HashRun(Hasher& h, const Core::RunState& run) {
    h.I32(run.Seed);
    h.I32(run.Depth);
    h.I32(run.Ascension);
    h.Bool(run.Endless);
    h.U32(run.Rng.State());
    const Core::Player& p = run.Hero;
    h.V2(p.Pos);
    h.I32(p.Hp);
    h.I32(p.MaxHp);
    h.I32(p.Scrap);
    h.Bool(p.Dead);
    h.F32(p.OverdriveCharge);
    h.F32(p.DashCd);
    h.F32(p.AttackCd);
    // The length goes in before the elements, so an entry cannot shift between neighbouring fields
    // unnoticed.
    h.I32(static_cast<int32_t>(p.Boons.size()));
    for (const Core::BoonId b : p.Boons) h.I32(static_cast<int32_t>(b));
    h.I32(run.Stats.Kills);
    h.I32(run.Stats.RoomsCleared);
    h.I32(run.Stats.RoomsVisited);
    h.I32(run.Stats.DepthReached);
    h.F32(run.Stats.Time);
    h.Bool(run.Victory);
    h.Bool(run.BoonPending);
    h.Bool(run.ShopOpen);
    if (run.Current != nullptr) {
        const Core::RoomRuntime& room = *run.Current;
        if (room.Cell != nullptr) {
            h.I32(room.Cell->GX);
            h.I32(room.Cell->GY);
        }
        h.Bool(room.Cleared);
        h.I32(static_cast<int32_t>(room.Enemies.size()));
        for (const auto& e : room.Enemies) {
            h.I32(static_cast<int32_t>(e->Kind));
            h.V2(e->Pos);
            h.F32(e->Hp);
            h.I32(e->State);
            h.Bool(e->Dead);
        }
        h.I32(static_cast<int32_t>(room.Pickups.size()));
        for (const auto& k : room.Pickups) {
            h.I32(static_cast<int32_t>(k->Kind));
            h.V2(k->Pos);
            h.I32(k->Value);
        }
        h.I32(static_cast<int32_t>(room.Props.size()));
        for (const auto& pr : room.Props) {
            h.I32(static_cast<int32_t>(pr->Kind));
            h.I32(pr->Hp);
            h.Bool(pr->Dead);
            h.Bool(pr->Used);
        }
    }
    h.I32(static_cast<int32_t>(run.Bullets.size()));
    for (const Core::Bullet& b : run.Bullets) {
        h.V2(b.Pos);
        h.Bool(b.FromPlayer);
    }
    // These three lists enter by length alone: a moved particle leaves the hash as it was, an
    // extra one does not.
    h.I32(static_cast<int32_t>(run.Particles.size()));
    h.I32(static_cast<int32_t>(run.FloatTexts.size()));
    h.I32(static_cast<int32_t>(run.Messages.size()));
}

}  // namespace

uint64_t StateHash(const Core::RunState& run) {
    Hasher h;
    HashRun(h, run);
    return h.Value();
}

uint64_t StateHash(const Core::Game& game) {
    Hasher h;
    h.I32(static_cast<int32_t>(game.Screen));
    h.I32(game.Meta.Shards);
    h.I32(game.Meta.Runs);
    h.I32(game.Meta.Ascension);
    h.U32(game.Rng.State());
    // The flag keeps a game without a run distinct and guards the dereference below.
    h.Bool(game.Run != nullptr);
    if (game.Run != nullptr) HashRun(h, *game.Run);
    return h.Value();
}

}  // namespace Halvane::Tools
