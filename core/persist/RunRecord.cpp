/*
 * Writes a finished run as one line of text, reads it back and names its mode for the player.
 * Serialize strips both separator characters from the text fields, so Parse finds each field at
 * the place it was written. KnownMode stands between the stored text and Mode, so a parsed record
 * holds one of the five modes even when the text does not.
 */
#include "core/persist/RunRecord.hpp"

#include "core/text/Catalogue.hpp"

#include <array>

#include "core/foundation/Util.hpp"

namespace Halvane::Core {

namespace {
// The separators would split or merge records when the text is read back, so a stored text field
// never carries them.
void AppendTextField(std::string& out, std::string_view field) {
    for (const char c : field) {
        if (c != RunRecord::FieldSeparator && c != RunRecord::RecordSeparator) out += c;
    }
}
}  // namespace

std::string_view RunRecord::ModeLabel(Language language) const {
    // The test is for plain "E", not IsEndless, so a seeded endless run goes on to IsSeeded and
    // shows the seeded label.
    if (Mode == EndlessMode) return Tr(language, MsgId::RecordModeEndless);
    if (Mode == Daily) return Tr(language, MsgId::RecordModeDaily);
    if (IsSeeded()) return Tr(language, MsgId::RecordModeSeeded);
    return Tr(language, MsgId::RecordModeStandard);
}

// The result views one of the constants rather than the argument, so it stays valid after the
// caller's text is gone.
std::string_view RunRecord::KnownMode(std::string_view mode) {
    for (const std::string_view known : {EndlessMode, Daily, Seeded, SeededEndless}) {
        if (mode == known) return known;
    }
    return Standard;
}

std::string RunRecord::Serialize() const {
    std::string out;
    AppendTextField(out, Mode);
    out += FieldSeparator;
    out += std::to_string(Depth);
    out += FieldSeparator;
    out += std::to_string(Kills);
    out += FieldSeparator;
    out += std::to_string(Util::RoundToInt(Time));
    out += FieldSeparator;
    out += std::to_string(Ascension);
    out += FieldSeparator;
    out += Won ? '1' : '0';
    out += FieldSeparator;
    AppendTextField(out, Date);
    return out;
}

std::optional<RunRecord> RunRecord::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;

    constexpr size_t fieldCount = 7;
    std::array<std::string_view, fieldCount> piece{};
    size_t count = 0;
    size_t start = 0;
    // The seventh piece also ends at a separator when one follows: in "N;4;37;512;1;0;03-07;x" the
    // date is "03-07" and the x is dropped.
    while (count < fieldCount) {
        const size_t sep = text.find(FieldSeparator, start);
        if (sep == std::string_view::npos) {
            piece[count++] = text.substr(start);
            break;
        }
        piece[count++] = text.substr(start, sep - start);
        start = sep + 1;
    }
    if (count < fieldCount) return std::nullopt;

    RunRecord rec;
    rec.Mode = std::string(KnownMode(piece[0]));
    // A number field that is not a whole int32 (empty, blanks, a fraction, an overflow) reads as 0.
    rec.Depth = Util::ParseInt(piece[1]).value_or(0);
    rec.Kills = Util::ParseInt(piece[2]).value_or(0);
    rec.Time = static_cast<float>(Util::ParseInt(piece[3]).value_or(0));
    rec.Ascension = Util::ParseInt(piece[4]).value_or(0);
    rec.Won = piece[5] == "1";
    rec.Date = std::string(piece[6]);
    return rec;
}

}  // namespace Halvane::Core
