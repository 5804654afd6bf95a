// Test support for the board's client: a small finished journal to submit, answers as a board server
// writes them, and a driver that steps a client frame by frame in simulated seconds and answers its
// requests by a rule the test gives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/board/BoardApi.hpp"
#include "core/board/BoardClient.hpp"
#include "core/foundation/BuildInfo.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/MetaProgress.hpp"

namespace Halvane::Core::TestSupport {

// A whole journal as a scored daily's end leaves it: a header, a few frames and a death.
inline std::vector<uint8_t> FinishedJournal(const CalendarDate& date, int32_t frames = 30) {
    const MetaProgress fresh;
    JournalHeader h = JournalHeader::ForNewRun(BuildInfo::GameVersion(), BuildInfo::Fingerprint, DailyRun::Seed(date),
                                               false, 0, fresh);
    h.Tag = "daily " + date.Text();
    RunJournal j;
    j.Begin(h);
    InputFrame in;
    for (int32_t i = 0; i < frames; ++i) {
        in.MoveX = static_cast<float>(i % 3) - 1.0f;
        j.RecordFrame(in, 1.0f / 60.0f, true);
    }
    j.End(JournalOutcome::Death);
    return j.Bytes();
}

inline std::string EntryJson(int64_t id, int32_t rank, const CalendarDate& date, const std::string& name = "Ada") {
    return "{\"id\":" + std::to_string(id) + ",\"rank\":" + std::to_string(rank) + ",\"date\":\"" + date.Text() +
           "\",\"name\":\"" + name +
           "\",\"won\":false,\"depth\":3,\"time_ms\":101600,\"kills\":24,\"frames\":6096,"
           "\"accepted_at\":1772400000,\"replay\":\"/api/v1/entries/" +
           std::to_string(id) + "/replay\"}";
}

inline std::string SubmittedJson(int64_t id, int32_t rank, const CalendarDate& date) {
    return "{\"entry\":" + EntryJson(id, rank, date) + ",\"board\":\"/api/v1/daily/" + date.Text() + "/board\"}";
}

inline std::string PageJson(const CalendarDate& date, const std::string& entries, const std::string& you = "null") {
    return "{\"date\":\"" + date.Text() + "\",\"seed\":" + std::to_string(DailyRun::Seed(date)) +
           ",\"order\":\"won, depth, time_ms, kills\",\"total\":3,\"offset\":0,\"entries\":[" + entries +
           "],\"you\":" + you + "}";
}

inline std::string HealthJson() {
    return "{\"status\":\"ok\",\"version\":\"" + std::string(BuildInfo::GameVersion()) + "\",\"fingerprint\":\"" +
           BoardApi::FingerprintText(BuildInfo::Fingerprint) +
           "\",\"database\":\"sqlite\",\"today\":\"2026-03-02\",\"verify\":{\"workers\":1,\"waiting\":0,\"queue\":4}}";
}

inline std::string RefusalJson(const std::string& code) {
    return "{\"error\":\"" + code + "\",\"reason\":\"Because.\"}";
}

inline BoardSetup SetupFor(const std::string& server = "http://127.0.0.1:9") {
    BoardSetup s;
    for (size_t i = 0; i < s.Entropy.size(); ++i) s.Entropy[i] = static_cast<uint8_t>(0x5A ^ (i * 37));
    s.Server = server;
    return s;
}

// What a rule does with one request: answer now, fail now, or leave it unanswered.
struct Reply {
    enum class Kind { Answer, Fail, Silent } What = Kind::Answer;
    int32_t Status = 200;
    std::string Body;
    std::string RetryAfter;
    BoardFailure Failure = BoardFailure::None;

    static Reply Ok(std::string body, int32_t status = 200) {
        return Reply{Kind::Answer, status, std::move(body), "", {}};
    }
    static Reply With(int32_t status, std::string body, std::string retryAfter = "") {
        return Reply{Kind::Answer, status, std::move(body), std::move(retryAfter), {}};
    }
    static Reply Failed(BoardFailure f) { return Reply{Kind::Fail, 0, "", "", f}; }
    static Reply None() { return Reply{Kind::Silent, 0, "", "", {}}; }
};

// Steps a client in frames of Step simulated seconds; every request is answered in the next frame by
// the rule, and kept in Sent with the time it left.
struct BoardDriver {
    static constexpr float Step = 0.05f;  // s per frame

    struct Sent {
        BoardRequest Request;
        double At = 0;
    };

    std::unique_ptr<MemorySaveStore> OwnStore = std::make_unique<MemorySaveStore>();
    ISaveStore* Store = OwnStore.get();
    std::unique_ptr<BoardClient> Client;
    std::function<Reply(const BoardRequest&)> Rule;
    std::vector<Sent> Log;
    BoardAnswers Next;

    explicit BoardDriver(BoardSetup setup = SetupFor(), ISaveStore* store = nullptr) {
        if (store != nullptr) Store = store;
        Client = std::make_unique<BoardClient>(Store);
        Client->Configure(setup);
    }

    void Frame(float seconds = Step) {
        Client->Receive(Next, seconds);
        Next = BoardAnswers{};
        for (BoardRequest& r : Client->TakeRequests().Send) {
            Log.push_back(Sent{r, Client->Now()});
            const Reply reply = Rule ? Rule(r) : Reply::None();
            if (reply.What == Reply::Kind::Silent) continue;
            BoardAnswer a;
            a.Id = r.Id;
            a.Failure = reply.Failure;
            a.Status = reply.Status;
            a.Body = reply.Body.substr(0, r.MaxBody);
            if (reply.Body.size() > r.MaxBody) a.Failure = BoardFailure::TooLarge;
            a.RetryAfter = reply.RetryAfter;
            Next.Answers.push_back(std::move(a));
        }
    }
    // Frames until `seconds` of simulated time have passed.
    void Run(double seconds, float step = Step) {
        const double end = Client->Now() + seconds;
        while (Client->Now() < end) Frame(step);
    }
    // Requests whose URL holds `part`, in the order they left.
    std::vector<Sent> To(const std::string& part) const {
        std::vector<Sent> out;
        for (const Sent& s : Log) {
            if (s.Request.Url.find(part) != std::string::npos) out.push_back(s);
        }
        return out;
    }
};

inline bool IsHealth(const BoardRequest& r) { return r.Url.ends_with("/api/v1/health"); }
inline bool IsSubmit(const BoardRequest& r) { return r.Method == "POST" && r.Url.ends_with("/entries"); }
inline bool IsBoard(const BoardRequest& r) { return r.Url.find("/board?") != std::string::npos; }

}  // namespace Halvane::Core::TestSupport
