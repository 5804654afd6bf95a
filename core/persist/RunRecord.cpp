#include "core/persist/RunRecord.hpp"

#include <array>
#include <charconv>
#include <system_error>

#include "core/foundation/Util.hpp"

namespace Halvane::Core {

namespace {
// An optional sign followed by decimal digits and nothing else, within the int32 range; anything
// else (empty, blanks, a fraction, an overflow) reads as 0.
int32_t ParseDecimalInt(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return 0;
    int32_t value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

// The separators would split or merge records when the text is read back, so a stored text field
// never carries them.
void AppendTextField(std::string& out, std::string_view field) {
    for (const char c : field) {
        if (c != RunRecord::FieldSeparator && c != RunRecord::RecordSeparator) out += c;
    }
}
}  // namespace

std::string_view RunRecord::ModeLabel() const {
    if (Mode == EndlessMode) return "无尽";
    if (Mode == Daily) return "每日";
    if (IsSeeded()) return "种子";
    return "标准";
}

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
    rec.Depth = ParseDecimalInt(piece[1]);
    rec.Kills = ParseDecimalInt(piece[2]);
    rec.Time = static_cast<float>(ParseDecimalInt(piece[3]));
    rec.Ascension = ParseDecimalInt(piece[4]);
    rec.Won = piece[5] == "1";
    rec.Date = std::string(piece[6]);
    return rec;
}

}  // namespace Halvane::Core
