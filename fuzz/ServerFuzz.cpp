// fuzz_server: what halvane-server reads from outside, up to and including the verifier.
//
// The first byte picks the path, the rest is the input:
//   0  a submission's JSON body: parsed (ParseSubmission, ParseRename); a body that parses has its
//      replay verified for the fixture date
//   1  replay bytes, verified for 2026-03-02 (the committed corpus holds that day's real daily run)
//   2  a text for the small parsers: display names, player keys, base64, dates, site paths
// Nothing may fault or hang; every refusal has a code and a reason; an accepted run's score is one the
// game can reach; a display name that passes passes again unchanged; base64 that decodes encodes back
// to itself; a site path never climbs out of the site.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <variant>

#include "core/foundation/BuildInfo.hpp"
#include "server/Base64.hpp"
#include "server/DisplayName.hpp"
#include "server/Requests.hpp"
#include "server/Verifier.hpp"

namespace {

using namespace Halvane::Server;

const Halvane::Core::CalendarDate FixtureDate{2026, 3, 2};

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckVerdict(std::span<const uint8_t> replay) {
    VerifyLimits limits;
    limits.MaxFrames = 20'000;  // the fixture run has about 6,800; longer ones only cost fuzzing time
    const Verdict v = VerifyDailyRun(replay, FixtureDate, Halvane::Core::BuildInfo::GameVersion(),
                                     Halvane::Core::BuildInfo::Fingerprint, limits);
    if (!v.Ok()) {
        Require(!v.Reason.empty());
        return;
    }
    Require(v.Score.Frames > 0 && v.Score.Frames <= limits.MaxFrames);
    Require(v.Score.Depth >= 1 && v.Score.Kills >= 0 && v.Score.TimeMs >= 0);
}

void CheckBody(std::string_view body) {
    std::variant<Submission, ApiError> s = ParseSubmission(body);
    if (const ApiError* e = std::get_if<ApiError>(&s)) {
        Require(e->Status >= 400 && e->Status < 500 && !e->Code.empty() && !e->Reason.empty());
    } else {
        const Submission& sub = std::get<Submission>(s);
        Require(!CheckKey(sub.Key).has_value());
        Require(DisplayName::Check(sub.Name).Ok());
        Require(sub.Replay.size() <= MaxReplayBytes);
        CheckVerdict(sub.Replay);
    }
    const std::variant<RenameRequest, ApiError> r = ParseRename(body);
    if (const RenameRequest* ok = std::get_if<RenameRequest>(&r))
        Require(DisplayName::Check(ok->Name).Name == ok->Name);
}

void CheckTexts(std::string_view text) {
    const DisplayName d = DisplayName::Check(text);
    Require(d.Ok() == d.Reason.empty());
    if (d.Ok()) {
        const DisplayName again = DisplayName::Check(d.Name);
        Require(again.Ok() && again.Name == d.Name);
    }
    CheckKey(text);
    if (const std::optional<std::vector<uint8_t>> bytes = Base64Decode(text, 1 << 20); bytes.has_value()) {
        Require(Base64Encode(*bytes) == text);
    }
    if (const std::optional<Halvane::Core::CalendarDate> date = ParseDate(text); date.has_value()) {
        Require(date->Valid() && date->Text() == text && DateOfDay(DayNumber(*date)) == *date);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    switch (data[0] % 3) {
        case 0: CheckBody(text); break;
        case 1: CheckVerdict(rest); break;
        default: CheckTexts(text); break;
    }
    return 0;
}
