#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardApi.hpp"
#include "core/board/BoardProfile.hpp"
#include "core/board/BoardStates.hpp"
#include "core/board/BoardTransport.hpp"
#include "core/board/DisplayName.hpp"
#include "core/foundation/Rng.hpp"
#include "core/persist/DailyRun.hpp"

namespace Halvane::Core {

class ISaveStore;

// What a host gives the board's client once, when it makes the game (HostCaps::Board).
struct BoardSetup {
    // Random bytes from the system (getentropy; crypto.getRandomValues in a browser). The player key
    // is the first 32 as hex, made once when the player first says yes; the rest seed the jitter of
    // the retries. All zero (a host without them): no key is ever made, nothing is sent.
    std::array<uint8_t, 40> Entropy{};
    // The server the command line names (--server URL): it becomes the profile's server. Empty: the
    // saved one, if any.
    std::string Server;
    // A browser page's own origin ("https://example.org"): the board's server when it answers the
    // health call as one. Used only while no server is saved.
    std::string Origin;
};

// The daily board's client: it keeps the player's key, answer and name, the server and every scored
// daily attempt waiting to go on the board in the profile, decides what to send and when, and reads
// the answers. It has no clock and no sockets: each frame it is given the seconds that passed and the
// answers that came (Receive), and hands the host the requests to send (TakeRequests). Nothing it does
// waits, and nothing a server answers can make it stall, grow without bound or lose an attempt.
//
// Sending: an attempt is sent once the server has answered the health call as a board this session;
// one at a time, oldest first; refused for a reason that may pass (offline, a timeout, busy with
// Retry-After, a server error, an answer it cannot read) it is tried again after FirstRetrySeconds,
// doubling to MaxRetrySeconds, each wait jittered; refused for good by a reason the server gives
// (another version, a diverged replay, …) it is Refused with that reason. A duplicate (the key has an
// entry that day, say an earlier answer that got lost) is looked up on the board: found, it is Uploaded.
//
// The screens read the public state (Submissions, Status, BoardOf, Download, Renaming) and press the
// operations below; the texts for the states are BoardTexts'.
class BoardClient {
public:
    static constexpr int32_t TopCount = 10;         // entries of a board the screens show
    static constexpr int32_t MaxInFlight = 2;       // requests out at once
    static constexpr double FirstRetrySeconds = 5;  // the first wait after a failure
    static constexpr double MaxRetrySeconds = 600;  // waits double up to this
    static constexpr double MaxRetryAfterSeconds = 3600;
    // s past a request's own times after which a missing answer counts as a timeout (a host that lost
    // it must not leave the client waiting for ever).
    static constexpr double AnswerGraceSeconds = 10;
    static constexpr float MaxFrameSeconds = 60;  // a longer frame (a suspended laptop) counts as this
    static constexpr size_t MaxBoards = 4;        // dates whose boards are kept
    static constexpr size_t MaxWanted = 8;        // requests waiting for a free place, at most
    // s after a board or a replay came (or failed) before the same one is asked for again: a screen
    // that asks every frame must not become 60 requests a second.
    static constexpr double MinAskAgainSeconds = 5;

    // One attempt as the screens show it, oldest date first.
    struct Submission {
        CalendarDate Date;
        UploadState State = UploadState::Waiting;
        std::string Code;                           // Refused, HeldForName: why (BoardTexts::UploadLine)
        BoardProblem Problem = BoardProblem::None;  // Waiting: what went wrong with the last try
        int64_t EntryId = 0;                        // Uploaded: its entry (for 观看), 0 when not known
        int32_t Rank = 0;                           // Uploaded: its rank when accepted, 0 when not known
        bool Sending = false;                       // a try is under way
    };

    // The server, as far as the client knows it.
    struct ServerStatus {
        enum class State : int32_t {
            None = 0,         // no server set, or the board turned off
            Checking = 1,     // the health call is under way
            Ready = 2,        // it answered as a board server
            Unreachable = 3,  // it did not answer (Problem says how); tried again later
            NotABoard = 4,    // something answered, but no board server
        };
        State What = State::None;
        BoardProblem Problem = BoardProblem::None;
        BoardApi::Health Health;  // Ready: what it said
        bool SameBuild = false;   // Ready: it verifies runs of this very build
    };

    // A date's board.
    struct BoardView {
        enum class State : int32_t { Loading = 0, Ready = 1, Failed = 2 };
        CalendarDate Date;
        State What = State::Loading;
        std::optional<BoardApi::Page> Page;         // the last one read (also while a reload is under way or failed)
        BoardProblem Problem = BoardProblem::None;  // Failed
        std::string Code;                           // Failed with Refused: the server's code
        double AnsweredAt = -MinAskAgainSeconds;    // Now() when it last came or failed
    };

    // The replay of a board entry, for 观看.
    struct ReplayDownload {
        enum class State : int32_t { None = 0, Loading = 1, Ready = 2, Failed = 3 };
        State What = State::None;
        int64_t EntryId = 0;
        BoardProblem Problem = BoardProblem::None;
        double AnsweredAt = -MinAskAgainSeconds;  // Now() when it came or failed
    };

    // A change of display name sent to the server.
    struct RenameStatus {
        enum class State : int32_t { None = 0, Sending = 1, Done = 2, Failed = 3 };
        State What = State::None;
        BoardProblem Problem = BoardProblem::None;  // Failed
        std::string Code;                           // Failed with Refused: the server's code
    };

    explicit BoardClient(ISaveStore* save = nullptr);
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    void Configure(const BoardSetup& setup);

    // ---- the frame (Game::HostFrame) ----
    // The answers that came since the last frame and the real seconds that passed.
    void Receive(const BoardAnswers& answers, float seconds);
    // The requests to send now.
    BoardRequests TakeRequests();

    // ---- the run's end ----
    // A scored daily attempt ended (died or won) with this journal: kept and sent when the player said
    // yes; kept until the question is answered when it was never asked and a server is set; left alone
    // otherwise. The caller commits the store with the rest of the run's end.
    void ScoredDailyEnded(std::span<const uint8_t> replay, const CalendarDate& date);

    // ---- the question, the settings ----
    // The question (whether to put the run on the board, and a name) should be asked now.
    bool QuestionDue() const;
    // The player's answer; a yes needs a display name (its problem comes back and nothing changes).
    // Yes: the key is made if there is none, and the attempts kept for the answer are sent. No: they are
    // let go. Saved and committed.
    DisplayName::Problem Answer(bool yes, std::string_view name);
    BoardConsent Consent() const { return _profile.Consent; }
    // The settings row: yes needs a name already kept (DisplayName::Problem::Empty otherwise).
    DisplayName::Problem SetConsent(bool yes);
    const std::string& Name() const { return _profile.Name; }
    // Keeps the new name at once and tells the server (when it has seen this player); attempts the
    // server held back for the name go again.
    DisplayName::Problem Rename(std::string_view name);
    const std::string& Server() const { return _profile.Server; }
    // A new server URL (empty: none). False, and nothing changed, for one NormaliseServerUrl refuses.
    bool SetServer(std::string_view url);
    bool Enabled() const { return !_profile.Off; }
    void SetEnabled(bool on);
    bool HasKey() const { return !_profile.Key.empty(); }

    // ---- what the screens show, and ask for ----
    const std::vector<Submission>& Submissions() const { return _shown; }
    const Submission* SubmissionOf(const CalendarDate& date) const;
    const ServerStatus& Status() const { return _status; }
    // Asks for the top TopCount of a date's board with the player's own entry; nothing while that
    // board is being read or came less than MinAskAgainSeconds ago.
    void RequestBoard(const CalendarDate& date);
    // Nothing before it was asked for (or after MaxBoards newer dates were).
    const BoardView* BoardOf(const CalendarDate& date) const;
    // Asks for an entry's replay; an earlier download under way is dropped. Nothing while that replay
    // is being read or waits to be taken, or failed less than MinAskAgainSeconds ago; once taken it
    // may be asked for again at once (watched twice).
    void RequestReplay(int64_t entryId);
    const ReplayDownload& Download() const { return _download; }
    // The downloaded replay's bytes, once (Game::OpenReplay plays them); empty before it is Ready.
    std::vector<uint8_t> TakeReplay();
    const RenameStatus& Renaming() const { return _rename; }

    // The server requests go to now: the saved one, else the page's origin once it answered as a
    // board; empty while there is none or the board is off.
    std::string ActiveServer() const;
    // s since the client was made, as the frames told it.
    double Now() const { return _now; }

private:
    enum class Purpose : int32_t { Health, Submit, Confirm, Board, Replay, Rename };
    struct InFlight {
        uint32_t Id = 0;
        Purpose What = Purpose::Health;
        CalendarDate Date;
        int64_t EntryId = 0;
        double Deadline = 0;
    };
    struct Wanted {
        Purpose What = Purpose::Board;
        CalendarDate Date;
        int64_t EntryId = 0;
    };

    std::string TargetServer() const;  // the one to check: the saved server, else the origin
    bool CanSend() const;              // a confirmed board, turned on
    void ServerChanged();
    void Commit();
    uint32_t Send(BoardRequest request, Purpose what, const CalendarDate& date, int64_t entryId, BoardRequests& out);
    bool Busy(Purpose what) const;
    double RetryDelay(int32_t failures);
    double RetryAfterDelay(int32_t seconds);
    void ScheduleWanted(BoardRequests& out);
    void ScheduleSubmission(BoardRequests& out);
    void Answered(const InFlight& request, const BoardAnswer& answer);
    void HealthAnswered(const BoardAnswer& answer);
    void SubmitAnswered(const InFlight& request, const BoardAnswer& answer);
    void ConfirmAnswered(const InFlight& request, const BoardAnswer& answer);
    void BoardAnswered(const InFlight& request, const BoardAnswer& answer);
    void ReplayAnswered(const InFlight& request, const BoardAnswer& answer);
    void RenameAnswered(const BoardAnswer& answer);
    // A try of an attempt that may pass later: it waits again, after Retry-After or the backoff.
    void SubmitLater(BoardRecord& record, BoardProblem problem, const BoardAnswer& answer);
    void Uploaded(BoardRecord& record, const BoardApi::Entry* entry);
    void Refuse(BoardRecord& record, std::string code);
    BoardRecord* RecordOf(const CalendarDate& date);
    BoardView& ViewFor(const CalendarDate& date);
    void RefreshShown();
    // What an answer that is no success says: its problem, and the server's code when it gave one.
    static BoardProblem ProblemOf(const BoardAnswer& answer, std::string* code);

    ISaveStore* _save;
    BoardProfile _profile;
    std::string _origin;            // the page's origin, a candidate until the health call confirms it
    bool _originConfirmed = false;  // it answered as a board this session
    bool _confirmed = false;        // the target server answered as a board this session
    std::array<uint8_t, 32> _keyEntropy{};
    bool _hasEntropy = false;
    Rng _jitter;
    double _now = 0;
    uint32_t _nextId = 1;
    std::vector<InFlight> _inFlight;
    std::vector<Wanted> _wanted;
    double _nextHealthAt = 0;
    int32_t _healthFailures = 0;
    bool _healthDue = false;
    double _nextSubmitAt = 0;
    int32_t _submitFailures = 0;
    ServerStatus _status;
    std::vector<BoardView> _boards;  // oldest request first
    ReplayDownload _download;
    std::vector<uint8_t> _replay;  // the downloaded bytes while Ready
    RenameStatus _rename;
    std::vector<Submission> _shown;
};

}  // namespace Halvane::Core
