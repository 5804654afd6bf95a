/*
 * Keeps a player's daily runs, their upload to a score server, and the boards and replays that
 * screens ask for, without doing any network work itself. The host drives it frame by frame:
 * Receive advances the clock and hands answers to the handlers, then TakeRequests returns what
 * should be sent next. Screen calls put work in the _wanted queue, Send moves it to _inFlight
 * under an id, and the answer is matched by that id. Runs live as records in _profile and are
 * written through BoardProfile, so a waiting run outlasts a restart. Changing the server goes
 * through ServerChanged, which drops work meant for the old one, and RefreshShown then rebuilds
 * the copy that screens read.
 */
#include "core/board/BoardClient.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/foundation/BuildInfo.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

// Refusals that no later try can change: the server has read the attempt and will never take it.
constexpr std::string_view FinalCodes[] = {
    "bad_date",      "bad_request", "bad_key",  "too_large",  "closed",       "bad_replay",
    "other_version", "not_daily",   "practice", "other_date", "other_seed",   "not_fresh",
    "unfinished",    "abandoned",   "too_long", "diverged",   "end_mismatch", "score_mismatch",
};

// SubmitAnswered gives up on a run for these codes and tries again later for a refusal not listed.
// "duplicate" and "bad_name" are absent because it handles them before asking here.
bool IsFinal(std::string_view code) {
    return std::find(std::begin(FinalCodes), std::end(FinalCodes), code) != std::end(FinalCodes);
}

// Takes the whole 2xx range, while the handlers for health, pages, replays and renames insist on
// exactly 200.
bool IsSuccess(const BoardAnswer& a) { return a.Failure == BoardFailure::None && a.Status >= 200 && a.Status < 300; }

// Two lowercase digits per byte, high half first: 0xA7 gives "a7" and 0x0A gives "0a", so the
// length is always twice the byte count.
std::string Hex(std::span<const uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 0xF];
    }
    return out;
}

}  // namespace

// Starts from the saved profile. A server saved there is due for a health check at once; the
// origin is not known until Configure.
BoardClient::BoardClient(ISaveStore* save) : _save(save), _profile(BoardProfile::Load(save)) {
    ServerChanged();
    RefreshShown();
}

BoardClient::~BoardClient() = default;

// Splits the entropy in two: the first bytes are kept as material for the player key, the rest
// seed the retry jitter. The setup must therefore bring at least as many bytes as _keyEntropy
// holds. Requests under way are forgotten, because ServerChanged runs here even if the server
// stays the same.
void BoardClient::Configure(const BoardSetup& setup) {
    std::copy_n(setup.Entropy.begin(), _keyEntropy.size(), _keyEntropy.begin());
    // With no nonzero byte SetConsent makes no key, and without a key ScheduleSubmission sends
    // nothing.
    _hasEntropy = std::any_of(_keyEntropy.begin(), _keyEntropy.end(), [](uint8_t b) { return b != 0; });
    uint32_t jitterSeed = 0;
    // Folds the remaining bytes into 32 bits; unsigned overflow simply wraps. Bytes 1 and 2 give
    // 1, then 1 * 257 + 2 = 259.
    for (size_t k = _keyEntropy.size(); k < setup.Entropy.size(); ++k)
        jitterSeed = jitterSeed * 257u + setup.Entropy[k];
    _jitter = Rng(static_cast<int32_t>(jitterSeed));
    // A server from the setup replaces the saved one only if it can be normalised and differs, so
    // an unchanged setup does not write the save.
    if (const std::optional<std::string> server = BoardApi::NormaliseServerUrl(setup.Server);
        server.has_value() && *server != _profile.Server) {
        _profile.Server = *server;
        _profile.StoreSettings(_save);
        Commit();
    }
    // The origin is only a fallback and is not stored in the profile. It has to be set before
    // ServerChanged, which reads it to decide whether a health check is due.
    _origin = BoardApi::NormaliseServerUrl(setup.Origin).value_or(std::string());
    ServerChanged();
    RefreshShown();
}

// ---- where requests go ----

std::string BoardClient::TargetServer() const {
    // Being switched off wins over both addresses. This is the address for the health check, so it
    // may be an origin that has not yet proved to be a board.
    if (_profile.Off) return std::string();
    return _profile.Server.empty() ? _origin : _profile.Server;
}

// The address for everything but the health check. A server that was set is used at once, but the
// origin counts only after a good health answer, since it may host no board at all.
std::string BoardClient::ActiveServer() const {
    if (_profile.Off) return std::string();
    if (!_profile.Server.empty()) return _profile.Server;
    return _originConfirmed ? _origin : std::string();
}

// Stricter than ActiveServer: even a server that was set must pass the health check before a run
// is sent to it. Pages, replays and renames do not wait for that.
bool BoardClient::CanSend() const { return _confirmed && !ActiveServer().empty(); }

void BoardClient::ServerChanged() {
    // Answers still coming are for the server before: they find no request and are ignored.
    _inFlight.clear();
    _wanted.clear();
    _confirmed = false;
    _originConfirmed = false;
    _healthFailures = 0;
    _nextHealthAt = _now;
    _healthDue = !TargetServer().empty();
    _status = ServerStatus{};
    if (_healthDue) _status.What = ServerStatus::State::Checking;
    _submitFailures = 0;
    _nextSubmitAt = _now;
    _boards.clear();
    _download = ReplayDownload{};
    _replay.clear();
    // Its request was just dropped with the queues, so no answer could ever end the Sending state.
    // A finished rename keeps its result.
    if (_rename.What == RenameStatus::State::Sending) _rename = RenameStatus{};
    for (BoardRecord& r : _profile.Records) r.LastProblem = BoardProblem::None;
}

void BoardClient::Commit() {
    if (_save != nullptr) _save->Save();
}

// ---- the frame ----

void BoardClient::Receive(const BoardAnswers& answers, float seconds) {
    // A frame time that is NaN, infinite, zero or negative adds nothing, and a long one is capped,
    // so one stall cannot push every request past its deadline at once.
    const bool usable = std::isfinite(seconds) && seconds > 0.0f;
    _now += usable ? std::min(seconds, MaxFrameSeconds) : 0.0f;
    for (const BoardAnswer& a : answers.Answers) {
        const auto it =
            std::find_if(_inFlight.begin(), _inFlight.end(), [&](const InFlight& f) { return f.Id == a.Id; });
        if (it == _inFlight.end()) continue;  // not asked, asked of another server, or already given up on
        // Copied, then erased before the handler runs: the erase invalidates the iterator, and
        // handlers that search _inFlight must see only the other requests.
        const InFlight request = *it;
        _inFlight.erase(it);
        Answered(request, a);
    }
    // A host that never answers must not hold a request's place for ever.
    for (size_t i = 0; i < _inFlight.size();) {
        // Runs after the answers are handled, so an answer that arrives in the same frame as its
        // deadline still counts.
        if (_inFlight[i].Deadline > _now) {
            ++i;
            continue;
        }
        // The index stays put after the erase because the next request slides into this place.
        const InFlight request = _inFlight[i];
        _inFlight.erase(_inFlight.begin() + static_cast<std::ptrdiff_t>(i));
        // A made-up timeout takes the same path as a real one, so retries and failed views need no
        // special case. Should the real answer come later, it finds no request and is skipped.
        BoardAnswer lost;
        lost.Id = request.Id;
        lost.Failure = BoardFailure::Timeout;
        Answered(request, lost);
    }
    RefreshShown();
}

// The order sets who gets the free places under MaxInFlight: the health check first, then the
// queue, then a waiting run.
BoardRequests BoardClient::TakeRequests() {
    BoardRequests out;
    // _healthDue stays true while the check is under way and after a failure that may pass. Busy
    // prevents a second check, and _nextHealthAt spaces the repeats.
    if (_healthDue && _now >= _nextHealthAt && !Busy(Purpose::Health) &&
        _inFlight.size() < static_cast<size_t>(MaxInFlight)) {
        Send(BoardApi::HealthRequest(TargetServer()), Purpose::Health, CalendarDate{}, 0, out);
        _status.What = ServerStatus::State::Checking;
    }
    ScheduleWanted(out);
    ScheduleSubmission(out);
    RefreshShown();
    return out;
}

// Gives the request its id and remembers what it was for, so that the answer can be matched
// without the host knowing any purpose. The id returned is the one in both the request and its
// _inFlight entry.
uint32_t BoardClient::Send(BoardRequest request, Purpose what, const CalendarDate& date, int64_t entryId,
                           BoardRequests& out) {
    // Id 0 is never given out, even after the counter wraps.
    if (_nextId == 0) _nextId = 1;
    request.Id = _nextId++;
    InFlight f;
    f.Id = request.Id;
    f.What = what;
    f.Date = date;
    f.EntryId = entryId;
    // The host is expected to time out by itself within the connect and total limits; the grace
    // leaves room for that answer to arrive before Receive gives up.
    f.Deadline = _now + request.ConnectSeconds + request.TotalSeconds + AnswerGraceSeconds;
    _inFlight.push_back(f);
    out.Send.push_back(std::move(request));
    return f.Id;
}

// The queue counts too. A Confirm that is queued but not yet sent must already hold back the next
// submission.
bool BoardClient::Busy(Purpose what) const {
    return std::any_of(_inFlight.begin(), _inFlight.end(), [&](const InFlight& f) { return f.What == what; }) ||
           std::any_of(_wanted.begin(), _wanted.end(), [&](const Wanted& w) { return w.What == what; });
}

// Doubles the wait with each failure in a row, up to a maximum. The third failure gives 4 times
// FirstRetrySeconds, jittered to between 3.2 and 4.8 times, if that is below the maximum.
double BoardClient::RetryDelay(int32_t failures) {
    // The clamp makes 0 failures act like 1 and keeps the exponent small however long a server
    // stays away.
    const int32_t doublings = std::clamp(failures - 1, 0, 16);
    const double base = std::min(FirstRetrySeconds * std::ldexp(1.0, doublings), MaxRetrySeconds);
    // Jittered to 80–120 %, so that players cut off together do not all come back in the same second.
    return std::min(MaxRetrySeconds, base * (0.8 + 0.4 * _jitter.NextFloat()));
}

// Jitter only adds here, so that the client does not come back before the server asked: 30 seconds
// become 30 to 36, unless the maximum cuts them. Zero or a negative number counts as 1 second.
double BoardClient::RetryAfterDelay(int32_t seconds) {
    const double wait = std::clamp(static_cast<double>(seconds), 1.0, MaxRetryAfterSeconds);
    return std::min(MaxRetryAfterSeconds, wait * (1.0 + 0.2 * _jitter.NextFloat()));
}

// Empties the queue from the front until the places in flight are used up; what is left waits for
// a later frame.
void BoardClient::ScheduleWanted(BoardRequests& out) {
    while (!_wanted.empty() && _inFlight.size() < static_cast<size_t>(MaxInFlight)) {
        const Wanted w = _wanted.front();
        _wanted.erase(_wanted.begin());
        const std::string server = ActiveServer();
        if (server.empty()) {
            // The board was turned off (or the server let go) since it was asked for.
            if (w.What == Purpose::Board) {
                BoardView& view = ViewFor(w.Date);
                view.What = BoardView::State::Failed;
                view.Problem = BoardProblem::NoServer;
            } else if (w.What == Purpose::Replay) {
                _download = ReplayDownload{ReplayDownload::State::Failed, w.EntryId, BoardProblem::NoServer};
            } else if (w.What == Purpose::Rename) {
                // The new name is already in the profile and goes with later submissions, so there
                // is nothing left to report as failed.
                _rename = RenameStatus{RenameStatus::State::Done, BoardProblem::None, std::string()};
            }
            // A Confirm dropped here needs no mark: its record is still Waiting and is submitted
            // again when a server can be used.
            continue;
        }
        switch (w.What) {
            case Purpose::Board:
                Send(BoardApi::BoardPageRequest(server, w.Date, TopCount, _profile.Key), w.What, w.Date, 0, out);
                break;
            case Purpose::Confirm:
                // One entry is enough, because ConfirmAnswered reads only the page's date and the
                // player's own entry.
                Send(BoardApi::BoardPageRequest(server, w.Date, 1, _profile.Key), w.What, w.Date, 0, out);
                break;
            case Purpose::Replay:
                Send(BoardApi::ReplayRequest(server, w.EntryId), w.What, w.Date, w.EntryId, out);
                break;
            case Purpose::Rename:
                // The name is read when the request is built, not when the rename was queued, so
                // the latest one is sent.
                Send(BoardApi::RenameRequest(server, _profile.Name, _profile.Key), w.What, w.Date, 0, out);
                break;
            // These two do not pass through the queue: TakeRequests and ScheduleSubmission send
            // them directly.
            case Purpose::Health:
            case Purpose::Submit: break;
        }
    }
}

// Sends at most one run per call and keeps at most one under way. Consent, a key and a name are
// all needed, besides a confirmed server.
void BoardClient::ScheduleSubmission(BoardRequests& out) {
    if (!CanSend() || _profile.Consent != BoardConsent::Yes || _profile.Key.empty() || _profile.Name.empty()) return;
    // While a Confirm is open, the fate of a run is still being asked, and sending it again would
    // only bring another "duplicate".
    if (_now < _nextSubmitAt || Busy(Purpose::Submit) || Busy(Purpose::Confirm)) return;
    if (_inFlight.size() >= static_cast<size_t>(MaxInFlight)) return;
    for (BoardRecord& r : _profile.Records) {
        if (r.State != UploadState::Waiting) continue;
        std::vector<uint8_t> replay;
        // A replay that cannot be read back could not be sent on a later try either, so the run is
        // settled here without asking the server.
        if (!BoardProfile::ReadReplay(_save, r.Slot, replay)) {
            Refuse(r, "damaged");
            return;  // the next one goes in a later frame
        }
        Send(BoardApi::SubmitRequest(ActiveServer(), r.Date, replay, _profile.Name, _profile.Key), Purpose::Submit,
             r.Date, 0, out);
        // The record stays Waiting until its answer comes. If the game closes in between, the run
        // is sent again next time, and a "duplicate" then leads to the Confirm step.
        return;
    }
}

// ---- answers ----

BoardProblem BoardClient::ProblemOf(const BoardAnswer& a, std::string* code) {
    // A transport failure decides alone; the status and body are looked at only when there was
    // none.
    switch (a.Failure) {
        case BoardFailure::None: break;
        case BoardFailure::Offline: return BoardProblem::Offline;
        case BoardFailure::Timeout: return BoardProblem::Timeout;
        case BoardFailure::TooLarge: return BoardProblem::TooLarge;
        case BoardFailure::Broken: return BoardProblem::Unreadable;
    }
    // Tested before the 5xx range, which would otherwise claim 503. Only Busy makes the callers
    // read the server's retry time.
    if (a.Status == 429 || a.Status == 503) return BoardProblem::Busy;
    if (a.Status >= 500 && a.Status <= 599) return BoardProblem::ServerError;
    if (a.Status == 408) return BoardProblem::Timeout;
    // A readable refusal body outranks the bare status. A 404 without one still means NotFound,
    // while other 4xx answers without one fall through to Unreadable.
    if (a.Status >= 400 && a.Status <= 499) {
        if (const std::optional<BoardApi::Refusal> r = BoardApi::ReadRefusal(a.Body); r.has_value()) {
            if (code != nullptr) *code = r->Code;
            // "not_found" is the server's word for nothing there (a removed entry's replay): no refusal.
            return r->Code == "not_found" ? BoardProblem::NotFound : BoardProblem::Refused;
        }
        if (a.Status == 404) return BoardProblem::NotFound;
    }
    // Also the result for a 200 whose body the handler could not read, and for redirects.
    return BoardProblem::Unreadable;
}

void BoardClient::Answered(const InFlight& request, const BoardAnswer& answer) {
    switch (request.What) {
        case Purpose::Health: HealthAnswered(answer); break;
        case Purpose::Submit: SubmitAnswered(request, answer); break;
        case Purpose::Confirm: ConfirmAnswered(request, answer); break;
        case Purpose::Board: BoardAnswered(request, answer); break;
        case Purpose::Replay: ReplayAnswered(request, answer); break;
        case Purpose::Rename: RenameAnswered(answer); break;
    }
}

void BoardClient::HealthAnswered(const BoardAnswer& answer) {
    if (answer.Failure == BoardFailure::None && answer.Status == 200) {
        if (const std::optional<BoardApi::Health> h = BoardApi::ReadHealth(answer.Body); h.has_value()) {
            _status.What = ServerStatus::State::Ready;
            _status.Problem = BoardProblem::None;
            _status.Health = *h;
            // Only told to the screens: a server of another build is confirmed all the same.
            _status.SameBuild = h->Version == BuildInfo::GameVersion() &&
                                h->Fingerprint == BoardApi::FingerprintText(BuildInfo::Fingerprint);
            _confirmed = true;
            // From here on ActiveServer returns the origin, so boards can be asked of it.
            if (_profile.Server.empty()) _originConfirmed = true;
            _healthDue = false;
            _healthFailures = 0;
            return;
        }
    }
    std::string code;
    const BoardProblem problem = ProblemOf(answer, &code);
    // Separates trouble that may pass from an answer that shows there is no board. A 502 or a
    // timeout is tried again; a 200 with a web page in it, or a plain 404, is not.
    const bool mayPass = answer.Failure != BoardFailure::TooLarge &&
                         (answer.Failure != BoardFailure::None || problem == BoardProblem::Busy ||
                          problem == BoardProblem::ServerError || problem == BoardProblem::Timeout);
    if (!mayPass) {
        // Something answers at that address, and it is no board: not asked again this session.
        _status.What = ServerStatus::State::NotABoard;
        _status.Problem = BoardProblem::NotABoard;
        _healthDue = false;
        return;
    }
    _status.What = ServerStatus::State::Unreachable;
    _status.Problem = problem;
    // Counted before the delay is worked out, so the first failure waits the undoubled time.
    ++_healthFailures;
    const std::optional<int32_t> after =
        problem == BoardProblem::Busy ? BoardApi::ReadRetryAfter(answer.RetryAfter) : std::nullopt;
    _nextHealthAt = _now + (after.has_value() ? RetryAfterDelay(*after) : RetryDelay(_healthFailures));
}

void BoardClient::SubmitAnswered(const InFlight& request, const BoardAnswer& answer) {
    BoardRecord* record = RecordOf(request.Date);
    // While the answer was on its way the record may have been dropped to make room, or settled
    // otherwise. Such an answer must not change it.
    if (record == nullptr || record->State != UploadState::Waiting) return;
    if (IsSuccess(answer)) {
        // Only the server's own answer counts: a captive portal or a proxy answers 200 to anything. Had
        // it been taken after all, the next try hears "duplicate" and finds it on the board.
        const std::optional<BoardApi::Entry> entry = BoardApi::ReadSubmitted(answer.Body);
        if (entry.has_value() && entry->Date == request.Date) {
            Uploaded(*record, &*entry);
        } else {
            SubmitLater(*record, BoardProblem::Unreadable, answer);
        }
        return;
    }
    std::string code;
    const BoardProblem problem = ProblemOf(answer, &code);
    if (problem == BoardProblem::Refused && code == "duplicate") {
        // The key already has that day's entry: most likely this very attempt, accepted by a try whose
        // answer was lost. The board says whether it is there.
        _wanted.insert(_wanted.begin(), Wanted{Purpose::Confirm, request.Date, 0});
        // The record stays Waiting. The Confirm goes to the head of the queue and keeps
        // submissions back through Busy until the board has answered.
        record->LastProblem = BoardProblem::None;
        return;
    }
    // The run itself is fine, so its replay is kept; Rename puts the record back to Waiting.
    if (problem == BoardProblem::Refused && code == "bad_name") {
        record->State = UploadState::HeldForName;
        record->Code = code;
        record->LastProblem = BoardProblem::Refused;
        BoardProfile::StoreRecord(_save, *record);
        Commit();
        // The server did answer, so the backoff ends and the next waiting run may go at once.
        _submitFailures = 0;
        _nextSubmitAt = _now;
        return;
    }
    if (problem == BoardProblem::Refused && IsFinal(code)) {
        Refuse(*record, code);
        return;
    }
    // Covers transport failures, a busy or failing server, and refusal codes that are not in
    // FinalCodes.
    SubmitLater(*record, problem, answer);
}

// Second step after a "duplicate": the player's own entry on that day's page decides whether the
// run counts as uploaded or refused.
void BoardClient::ConfirmAnswered(const InFlight& request, const BoardAnswer& answer) {
    BoardRecord* record = RecordOf(request.Date);
    if (record == nullptr || record->State != UploadState::Waiting) return;
    if (answer.Failure == BoardFailure::None && answer.Status == 200) {
        const std::optional<BoardApi::Page> page = BoardApi::ReadPage(answer.Body);
        if (page.has_value() && page->Date == request.Date) {
            if (page->You.has_value()) {
                Uploaded(*record, &*page->You);
            } else {
                Refuse(*record, "duplicate");  // the entry that day was removed: no second one is taken
            }
            return;
        }
        SubmitLater(*record, BoardProblem::Unreadable, answer);
        return;
    }
    // The record is still Waiting, so the whole round starts again later: submit, hear
    // "duplicate", and ask the board once more.
    SubmitLater(*record, ProblemOf(answer, nullptr), answer);
}

// The wait is shared by all records, since they go to the same server. Nothing is written to the
// save, where the record already stands as Waiting.
void BoardClient::SubmitLater(BoardRecord& record, BoardProblem problem, const BoardAnswer& answer) {
    record.LastProblem = problem;
    ++_submitFailures;
    const std::optional<int32_t> after =
        problem == BoardProblem::Busy ? BoardApi::ReadRetryAfter(answer.RetryAfter) : std::nullopt;
    _nextSubmitAt = _now + (after.has_value() ? RetryAfterDelay(*after) : RetryDelay(_submitFailures));
}

// Settles a run as taken. Without an entry the id and rank become 0.
void BoardClient::Uploaded(BoardRecord& record, const BoardApi::Entry* entry) {
    record.State = UploadState::Uploaded;
    record.Code.clear();
    record.LastProblem = BoardProblem::None;
    record.EntryId = entry != nullptr ? entry->Id : 0;
    record.Rank = entry != nullptr ? entry->Rank : 0;
    record.ReplayBytes = 0;
    // The replay has done its work once the server holds the run. Both changes are made before the
    // one Commit, so they are saved together.
    BoardProfile::ForgetReplay(_save, record.Slot);
    BoardProfile::StoreRecord(_save, record);
    Commit();
    _submitFailures = 0;
    _nextSubmitAt = _now;
}

// Settles a run for good and frees its replay. The record itself stays: it carries the reason for
// the screens and keeps a second attempt at that date out of ScoredDailyEnded.
void BoardClient::Refuse(BoardRecord& record, std::string code) {
    record.State = UploadState::Refused;
    record.Code = std::move(code);
    record.LastProblem = BoardProblem::Refused;
    record.ReplayBytes = 0;
    BoardProfile::ForgetReplay(_save, record.Slot);
    BoardProfile::StoreRecord(_save, record);
    Commit();
    _submitFailures = 0;  // the server answered: it is there
    _nextSubmitAt = _now;
}

void BoardClient::BoardAnswered(const InFlight& request, const BoardAnswer& answer) {
    const auto it =
        std::find_if(_boards.begin(), _boards.end(), [&](const BoardView& v) { return v.Date == request.Date; });
    // ViewFor may have let this view go to make room while the page was on its way.
    if (it == _boards.end()) return;
    BoardView& view = *it;
    // Set for failures too, so that RequestBoard holds back a quick repeat after either result.
    view.AnsweredAt = _now;
    if (answer.Failure == BoardFailure::None && answer.Status == 200) {
        std::optional<BoardApi::Page> page = BoardApi::ReadPage(answer.Body);
        if (page.has_value() && page->Date == request.Date) {
            view.What = BoardView::State::Ready;
            view.Problem = BoardProblem::None;
            view.Code.clear();
            // The board knows this player's entry: an attempt still waiting was taken by a try whose
            // answer was lost, and an uploaded one shows its rank as it is now.
            BoardRecord* record = RecordOf(request.Date);
            if (record != nullptr && page->You.has_value()) {
                // While a submit or confirm for that date is under way, its own answer settles the
                // record, not this page.
                const bool sending = std::any_of(_inFlight.begin(), _inFlight.end(), [&](const InFlight& f) {
                    return f.Date == request.Date && (f.What == Purpose::Submit || f.What == Purpose::Confirm);
                });
                if (record->State == UploadState::Waiting && !sending) {
                    Uploaded(*record, &*page->You);
                } else if (record->State == UploadState::Uploaded &&
                           (record->Rank != page->You->Rank || record->EntryId != page->You->Id)) {
                    // Reached only when the rank or id differs, so looking at an unchanged board
                    // does not write the save.
                    record->Rank = page->You->Rank;
                    record->EntryId = page->You->Id;
                    BoardProfile::StoreRecord(_save, *record);
                    Commit();
                }
            }
            // Moved only now, because the code above still reads page->You.
            view.Page = std::move(page);
            // A server that answers boards but was not confirmed (down when the game started) is asked
            // again now, so that what waits for it goes without the rest of the health call's backoff.
            if (!_confirmed) {
                _healthDue = true;
                // Taking the smaller time brings the check forward but does not delay one that is
                // already due.
                _nextHealthAt = std::min(_nextHealthAt, _now);
            }
            return;
        }
        view.What = BoardView::State::Failed;
        view.Problem = BoardProblem::Unreadable;
        return;
    }
    view.What = BoardView::State::Failed;
    view.Code.clear();
    view.Problem = ProblemOf(answer, &view.Code);
}

void BoardClient::ReplayAnswered(const InFlight& request, const BoardAnswer& answer) {
    // RequestReplay may have moved on to another entry, and the answer to the earlier request is
    // then dropped.
    if (_download.What != ReplayDownload::State::Loading || _download.EntryId != request.EntryId) return;
    _download.AnsweredAt = _now;
    static constexpr std::string_view Magic = "HVRJ";
    if (answer.Failure == BoardFailure::None && answer.Status == 200) {
        // A 200 alone proves little, so the body must at least begin with the replay mark before
        // it is kept. The length is tested first, and a shorter body counts as unreadable.
        if (answer.Body.size() >= Magic.size() && std::string_view(answer.Body).substr(0, Magic.size()) == Magic) {
            _download.What = ReplayDownload::State::Ready;
            _download.Problem = BoardProblem::None;
            _replay.assign(answer.Body.begin(), answer.Body.end());
            return;
        }
        _download.What = ReplayDownload::State::Failed;
        _download.Problem = BoardProblem::Unreadable;
        return;
    }
    _download.What = ReplayDownload::State::Failed;
    _download.Problem = ProblemOf(answer, nullptr);
}

void BoardClient::RenameAnswered(const BoardAnswer& answer) {
    if (_rename.What != RenameStatus::State::Sending) return;
    if (answer.Failure == BoardFailure::None && answer.Status == 200 &&
        BoardApi::ReadRenamed(answer.Body).has_value()) {
        _rename = RenameStatus{RenameStatus::State::Done, BoardProblem::None, std::string()};
        return;
    }
    std::string code;
    const BoardProblem problem = ProblemOf(answer, &code);
    if (problem == BoardProblem::Refused && code == "unknown_player") {
        // No run of this key was taken yet: the name goes with the first one.
        _rename = RenameStatus{RenameStatus::State::Done, BoardProblem::None, std::string()};
        return;
    }
    // A failure here does not undo the name in the profile, which Rename stored before asking.
    _rename = RenameStatus{RenameStatus::State::Failed, problem, code};
}

// ---- the run's end, the question, the settings ----

void BoardClient::ScoredDailyEnded(std::span<const uint8_t> replay, const CalendarDate& date) {
    if (!date.Valid() || replay.empty() || RecordOf(date) != nullptr) return;  // the first attempt stands
    // An origin not yet confirmed is enough to keep the run, since the health answer may still be
    // coming. QuestionDue waits for that answer before the player is asked.
    const bool serverSet = !_profile.Off && (!_profile.Server.empty() || !_origin.empty());
    if (!serverSet || _profile.Consent == BoardConsent::No) return;
    BoardRecord record;
    record.Date = date;
    // A player not yet asked has the run held until SetConsent either releases or deletes it.
    record.State = _profile.Consent == BoardConsent::Yes ? UploadState::Waiting : UploadState::AwaitingAnswer;

    // A place in the store: a free slot, else the oldest settled record's, else the oldest one's.
    const auto slotUsed = [&](int32_t slot) {
        return std::any_of(_profile.Records.begin(), _profile.Records.end(),
                           [&](const BoardRecord& r) { return r.Slot == slot; });
    };
    const auto drop = [&](std::vector<BoardRecord>::iterator it) {
        BoardProfile::ForgetRecord(_save, it->Slot);
        _profile.Records.erase(it);
    };
    // Takes the lowest free slot. The loop relies on a new record's Slot being negative until one
    // is found.
    for (int32_t slot = 0; slot < BoardProfile::MaxRecords && record.Slot < 0; ++slot) {
        if (!slotUsed(slot)) record.Slot = slot;
    }
    if (record.Slot < 0) {
        auto it = std::find_if(_profile.Records.begin(), _profile.Records.end(), [](const BoardRecord& r) {
            return r.State == UploadState::Uploaded || r.State == UploadState::Refused;
        });
        // Every slot is in use at this point, so the list is not empty and its first record
        // exists.
        if (it == _profile.Records.end()) it = _profile.Records.begin();
        // Read before drop, which erases the record and invalidates the iterator.
        record.Slot = it->Slot;
        drop(it);
    }
    if (replay.size() > BoardApi::MaxSubmittedReplayBytes) {
        record.State = UploadState::Refused;  // the server takes no body that large
        record.Code = "too_large";
    } else {
        // The replays kept stay within their bound: the oldest waiting ones go first, long past their day.
        size_t kept = replay.size();
        // The new replay is counted first. With a bound of 100, kept replays of 40 and 50 and a
        // new one of 30 make 120; dropping the 40 leaves 80, and the loop stops.
        for (const BoardRecord& r : _profile.Records) kept += r.ReplayBytes;
        while (kept > BoardProfile::MaxKeptReplayBytes) {
            const auto it = std::find_if(_profile.Records.begin(), _profile.Records.end(),
                                         [](const BoardRecord& r) { return r.KeepsReplay(); });
            if (it == _profile.Records.end()) break;
            kept -= it->ReplayBytes;
            drop(it);
        }
        // If storing fails the record is still added, as refused, so that the day counts as used
        // and the screens can tell why.
        if (BoardProfile::StoreReplay(_save, record.Slot, replay)) {
            record.ReplayBytes = replay.size();
        } else {
            record.State = UploadState::Refused;
            record.Code = "damaged";
        }
    }
    // Stored before the next line moves the record away.
    BoardProfile::StoreRecord(_save, record);
    BoardProfile::Insert(_profile.Records, std::move(record));
    // A new run cuts short a backoff under way. _submitFailures is kept, so another failure goes
    // on with the longer delays.
    _nextSubmitAt = std::min(_nextSubmitAt, _now);
    RefreshShown();
}

// The question comes only when it matters: a run is held for it, and there is a server that was
// set or an origin known to be a board.
bool BoardClient::QuestionDue() const {
    if (_profile.Consent != BoardConsent::NotAsked || _profile.Off) return false;
    if (_profile.Server.empty() && !_originConfirmed) return false;
    return std::any_of(_profile.Records.begin(), _profile.Records.end(),
                       [](const BoardRecord& r) { return r.State == UploadState::AwaitingAnswer; });
}

// A bad name is reported before anything changes. With a no, the name is not looked at.
DisplayName::Problem BoardClient::Answer(bool yes, std::string_view name) {
    if (yes) {
        const DisplayName checked = DisplayName::Check(name);
        if (!checked.Ok()) return checked.Fault;
        _profile.Name = checked.Name;
    }
    return SetConsent(yes);
}

// Yes needs a name, which Answer sets beforehand. A no deletes the runs held for the question;
// those already Waiting stay, and ScheduleSubmission holds them until consent is given again.
DisplayName::Problem BoardClient::SetConsent(bool yes) {
    if (yes && _profile.Name.empty()) return DisplayName::Problem::Empty;
    _profile.Consent = yes ? BoardConsent::Yes : BoardConsent::No;
    // A key is made once and then kept through later changes of consent, so the server goes on
    // seeing the same player.
    if (yes && _profile.Key.empty() && _hasEntropy) _profile.Key = Hex(_keyEntropy);
    for (size_t i = 0; i < _profile.Records.size();) {
        BoardRecord& r = _profile.Records[i];
        if (r.State != UploadState::AwaitingAnswer) {
            ++i;
        } else if (yes) {
            r.State = UploadState::Waiting;
            BoardProfile::StoreRecord(_save, r);
            ++i;
        } else {
            BoardProfile::ForgetRecord(_save, r.Slot);
            // The index is not advanced, as the next record moves into this place.
            _profile.Records.erase(_profile.Records.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    _profile.StoreSettings(_save);
    Commit();
    _nextSubmitAt = std::min(_nextSubmitAt, _now);
    RefreshShown();
    return DisplayName::Problem::None;
}

// The name is stored locally first and stands whatever the server says; telling the server is a
// separate step whose outcome shows in _rename.
DisplayName::Problem BoardClient::Rename(std::string_view name) {
    const DisplayName checked = DisplayName::Check(name);
    if (!checked.Ok()) return checked.Fault;
    _profile.Name = checked.Name;
    for (BoardRecord& r : _profile.Records) {
        // Only runs held for a bad name are released. Those refused for other reasons stay
        // settled.
        if (r.State != UploadState::HeldForName) continue;
        r.State = UploadState::Waiting;
        r.Code.clear();
        r.LastProblem = BoardProblem::None;
        BoardProfile::StoreRecord(_save, r);
    }
    _profile.StoreSettings(_save);
    Commit();
    _nextSubmitAt = std::min(_nextSubmitAt, _now);
    // An older rename still queued would send the same new name twice. Removing it first also
    // frees its place before the size is tested.
    std::erase_if(_wanted, [](const Wanted& w) { return w.What == Purpose::Rename; });
    if (!ActiveServer().empty() && !_profile.Key.empty() && _wanted.size() < MaxWanted) {
        _rename = RenameStatus{RenameStatus::State::Sending, BoardProblem::None, std::string()};
        _wanted.push_back(Wanted{Purpose::Rename, CalendarDate{}, 0});
    } else {
        _rename = RenameStatus{RenameStatus::State::Done, BoardProblem::None, std::string()};  // kept here
    }
    RefreshShown();
    return DisplayName::Problem::None;
}

// An empty url is allowed and means going back to the origin. False is returned only for an
// address that cannot be normalised, and then nothing has changed.
bool BoardClient::SetServer(std::string_view url) {
    std::string server;
    if (!url.empty()) {
        const std::optional<std::string> normal = BoardApi::NormaliseServerUrl(url);
        if (!normal.has_value()) return false;
        server = *normal;
    }
    // Returning early keeps the boards, the downloads and the confirmed state, which ServerChanged
    // would throw away.
    if (server == _profile.Server) return true;
    _profile.Server = server;
    _profile.StoreSettings(_save);
    Commit();
    ServerChanged();
    RefreshShown();
    return true;
}

void BoardClient::SetEnabled(bool on) {
    // Off is the opposite of on: with on true and Off false both sides are false, so there is
    // nothing to do.
    if (_profile.Off == !on) return;
    _profile.Off = !on;
    _profile.StoreSettings(_save);
    Commit();
    ServerChanged();
    RefreshShown();
}

// ---- what the screens show ----

const BoardClient::Submission* BoardClient::SubmissionOf(const CalendarDate& date) const {
    const auto it = std::find_if(_shown.begin(), _shown.end(), [&](const Submission& s) { return s.Date == date; });
    // Points into _shown, which RefreshShown rebuilds in every Receive and TakeRequests, so the
    // pointer must not be kept across frames.
    return it == _shown.end() ? nullptr : &*it;
}

void BoardClient::RequestBoard(const CalendarDate& date) {
    if (!date.Valid()) return;
    const bool asked = std::any_of(_inFlight.begin(), _inFlight.end(),
                                   [&](const InFlight& f) { return f.What == Purpose::Board && f.Date == date; }) ||
                       std::any_of(_wanted.begin(), _wanted.end(),
                                   [&](const Wanted& w) { return w.What == Purpose::Board && w.Date == date; });
    if (asked) return;
    // Holds for a failed answer as well as a good one, so a screen may call this every frame
    // without flooding the server.
    if (const BoardView* seen = BoardOf(date); seen != nullptr && _now - seen->AnsweredAt < MinAskAgainSeconds) return;
    // Fetched only after the early returns, because ViewFor reorders the views and may drop one.
    BoardView& view = ViewFor(date);
    if (ActiveServer().empty() || _wanted.size() >= MaxWanted) {
        view.What = BoardView::State::Failed;
        view.Problem = ActiveServer().empty() ? BoardProblem::NoServer : BoardProblem::Busy;
        return;
    }
    // A page from an earlier answer stays in the view while the new one loads.
    view.What = BoardView::State::Loading;
    view.Problem = BoardProblem::None;
    view.Code.clear();
    _wanted.push_back(Wanted{Purpose::Board, date, 0});
}

const BoardClient::BoardView* BoardClient::BoardOf(const CalendarDate& date) const {
    const auto it = std::find_if(_boards.begin(), _boards.end(), [&](const BoardView& v) { return v.Date == date; });
    // Points into _boards and is good only until ViewFor next moves or drops a view.
    return it == _boards.end() ? nullptr : &*it;
}

// Finds or creates the view for a date and puts it last. With room for three, A B C becomes B C A
// when A is asked for, and D then pushes out B. The reference holds until the next change to
// _boards.
BoardClient::BoardView& BoardClient::ViewFor(const CalendarDate& date) {
    auto it = std::find_if(_boards.begin(), _boards.end(), [&](const BoardView& v) { return v.Date == date; });
    if (it != _boards.end()) {
        // The newest asked for goes last, so that the oldest is the one let go.
        BoardView view = std::move(*it);
        _boards.erase(it);
        _boards.push_back(std::move(view));
        return _boards.back();
    }
    if (_boards.size() >= MaxBoards) _boards.erase(_boards.begin());
    BoardView view;
    view.Date = date;
    _boards.push_back(std::move(view));
    return _boards.back();
}

void BoardClient::RequestReplay(int64_t entryId) {
    // An id of 0 stands for no entry, as in Uploaded.
    if (entryId <= 0) return;
    // The same replay under way or waiting to be taken is not asked for again, nor one that failed a
    // moment ago; one already taken (watched) may be asked for at once.
    if (_download.EntryId == entryId) {
        if (_download.What == ReplayDownload::State::Loading || _download.What == ReplayDownload::State::Ready) return;
        if (_download.What == ReplayDownload::State::Failed && _now - _download.AnsweredAt < MinAskAgainSeconds) return;
    }
    // Only one replay is wanted at a time. One still queued is removed here, and the answer to one
    // already sent is dropped by the id test in ReplayAnswered.
    std::erase_if(_wanted, [](const Wanted& w) { return w.What == Purpose::Replay; });
    _replay.clear();
    // The right side is built in full before the assignment, so the old AnsweredAt can be carried
    // over.
    _download = ReplayDownload{ReplayDownload::State::Loading, entryId, BoardProblem::None, _download.AnsweredAt};
    if (ActiveServer().empty()) {
        _download.What = ReplayDownload::State::Failed;
        _download.Problem = BoardProblem::NoServer;
        return;
    }
    _wanted.push_back(Wanted{Purpose::Replay, CalendarDate{}, entryId});
}

// Hands the bytes over once; a second call returns nothing. Leaving the Ready state is what lets
// RequestReplay fetch the same entry again.
std::vector<uint8_t> BoardClient::TakeReplay() {
    if (_download.What != ReplayDownload::State::Ready) return {};
    _download.What = ReplayDownload::State::None;
    return std::exchange(_replay, {});
}

// The first match is enough, since ScoredDailyEnded adds no second record for a date. The pointer
// does not survive an insert into or erase from the records.
BoardRecord* BoardClient::RecordOf(const CalendarDate& date) {
    const auto it = std::find_if(_profile.Records.begin(), _profile.Records.end(),
                                 [&](const BoardRecord& r) { return r.Date == date; });
    return it == _profile.Records.end() ? nullptr : &*it;
}

// Must run after a change to the records or to _inFlight, or the screens go on seeing the old
// state.
void BoardClient::RefreshShown() {
    _shown.clear();
    for (const BoardRecord& r : _profile.Records) {
        Submission s;
        s.Date = r.Date;
        s.State = r.State;
        s.Code = r.Code;
        s.Problem = r.LastProblem;
        s.EntryId = r.EntryId;
        s.Rank = r.Rank;
        // Worked out from the requests under way, not stored: a run waiting for its next try, or
        // for a Confirm still queued, does not show as sending.
        s.Sending = std::any_of(_inFlight.begin(), _inFlight.end(), [&](const InFlight& f) {
            return f.Date == r.Date && (f.What == Purpose::Submit || f.What == Purpose::Confirm);
        });
        _shown.push_back(std::move(s));
    }
}

}  // namespace Halvane::Core
