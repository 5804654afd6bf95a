/*
 * Turns the board client's states, problems and refusal codes into lines in the player's language,
 * looked up through Tr. Refusal codes go through the Reasons table, the enums through switches,
 * and UploadLine sets the text from RefusalReason into its own line for attempts refused or held.
 * Nothing is kept between calls. A new refusal code needs a pair in Reasons, or the player reads
 * the general line.
 */
#include "core/board/BoardTexts.hpp"

#include <array>
#include <utility>

#include "core/text/Catalogue.hpp"

namespace Halvane::Core::BoardTexts {

namespace {

// The server's refusal codes (its API's stable words) and the reason the player reads for each.
// "damaged" is the client's own: the copy kept in the profile no longer reads back.
constexpr std::array<std::pair<std::string_view, MsgId>, 21> Reasons{{
    {"other_version", MsgId::BoardRefusedOtherVersion},
    {"diverged", MsgId::BoardRefusedDiverged},
    {"duplicate", MsgId::BoardRefusedDuplicate},
    {"closed", MsgId::BoardRefusedClosed},
    {"bad_replay", MsgId::BoardRefusedBadReplay},
    {"not_daily", MsgId::BoardRefusedNotDaily},
    {"practice", MsgId::BoardRefusedPractice},
    {"other_date", MsgId::BoardRefusedOtherDate},
    {"other_seed", MsgId::BoardRefusedOtherSeed},
    {"not_fresh", MsgId::BoardRefusedNotFresh},
    {"unfinished", MsgId::BoardRefusedUnfinished},
    {"abandoned", MsgId::BoardRefusedAbandoned},
    {"too_long", MsgId::BoardRefusedTooLong},
    {"end_mismatch", MsgId::BoardRefusedEndMismatch},
    {"score_mismatch", MsgId::BoardRefusedScoreMismatch},
    {"too_large", MsgId::BoardRefusedTooLarge},
    {"bad_key", MsgId::BoardRefusedBadKey},
    {"bad_date", MsgId::BoardRefusedBadDate},
    {"bad_request", MsgId::BoardRefusedBadRequest},
    {"bad_name", MsgId::BoardRefusedBadName},
    {"damaged", MsgId::BoardRefusedDamaged},
}};

}  // namespace

std::string RefusalReason(Language language, std::string_view code) {
    // The array's size must match its list: a larger one would add pairs with an empty code, and
    // an attempt without a code would match those instead of reaching the general line.
    for (const auto& [c, id] : Reasons) {
        if (c == code) return std::string(Tr(language, id));
    }
    return std::string(Tr(language, MsgId::BoardRefusedOther));
}

std::string UploadLine(Language language, UploadState state, std::string_view code) {
    switch (state) {
        case UploadState::AwaitingAnswer: return std::string(Tr(language, MsgId::BoardUploadAwaiting));
        // Leaves the switch for the return below it, which also serves a value outside the enum.
        case UploadState::Waiting: break;
        case UploadState::Uploaded: return std::string(Tr(language, MsgId::BoardUploadDone));
        case UploadState::Refused:
            // The reason is a finished text in the same language: "diverged" is looked up first,
            // then put in place of "reason" in the refused line.
            return Tr(language, MsgId::BoardUploadRefused, {{"reason", RefusalReason(language, code)}});
        case UploadState::HeldForName:
            // The state alone says that the name was not taken, so the code passed in is not used
            // here.
            return Tr(language, MsgId::BoardUploadHeld, {{"reason", RefusalReason(language, "bad_name")}});
    }
    return std::string(Tr(language, MsgId::BoardUploadWaiting));
}

std::string ProblemLine(Language language, BoardProblem problem) {
    // Count stands for "no message". None leaves it in place, and the test at the end then returns
    // an empty string without asking Tr for it.
    MsgId id = MsgId::Count;
    switch (problem) {
        case BoardProblem::None: break;
        case BoardProblem::NoServer: id = MsgId::BoardProblemNoServer; break;
        case BoardProblem::Offline: id = MsgId::BoardProblemOffline; break;
        case BoardProblem::Timeout: id = MsgId::BoardProblemTimeout; break;
        case BoardProblem::Busy: id = MsgId::BoardProblemBusy; break;
        case BoardProblem::ServerError: id = MsgId::BoardProblemServerError; break;
        case BoardProblem::Unreadable: id = MsgId::BoardProblemUnreadable; break;
        case BoardProblem::TooLarge: id = MsgId::BoardProblemTooLarge; break;
        case BoardProblem::NotABoard: id = MsgId::BoardProblemNotABoard; break;
        case BoardProblem::NotFound: id = MsgId::BoardProblemNotFound; break;
        case BoardProblem::Refused: id = MsgId::BoardProblemRefused; break;
    }
    return id == MsgId::Count ? std::string() : std::string(Tr(language, id));
}

std::string NameProblem(Language language, DisplayName::Problem problem) {
    switch (problem) {
        case DisplayName::Problem::None: break;
        case DisplayName::Problem::Empty: return std::string(Tr(language, MsgId::BoardNameEmpty));
        case DisplayName::Problem::TooLong:
            // The limit in the text comes from DisplayName::MaxChars, so it follows when that
            // constant changes.
            return Tr(language, MsgId::BoardNameTooLong, {{"count", static_cast<int32_t>(DisplayName::MaxChars)}});
        // These four share one line, so the player is not told which of them was found.
        case DisplayName::Problem::BadText:
        case DisplayName::Problem::Control:
        case DisplayName::Problem::Direction:
        case DisplayName::Problem::LineBreak: return std::string(Tr(language, MsgId::BoardNameBadText));
    }
    // Reached for None: a caller can take an empty string as a name without a problem.
    return std::string();
}

}  // namespace Halvane::Core::BoardTexts
