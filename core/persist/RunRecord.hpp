#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "core/text/Language.hpp"

namespace Halvane::Core {

// One finished run on the record board. Stored as seven fields joined by ';':
// mode;depth;kills;seconds;ascension;won;date, for example "N;4;37;512;1;0;03-07".
struct RunRecord {
    // "N" standard, "E" endless, "D" the daily challenge's scored attempt, "S" a standard run and "SE"
    // an endless run on a seed the player chose.
    std::string Mode = "N";
    int32_t Depth = 0;
    int32_t Kills = 0;
    float Time = 0.0f;  // s
    int32_t Ascension = 0;
    bool Won = false;
    std::string Date;  // "MM-dd"

    static constexpr char FieldSeparator = ';';
    static constexpr char RecordSeparator = '|';

    static constexpr std::string_view Standard = "N";
    static constexpr std::string_view EndlessMode = "E";
    static constexpr std::string_view Daily = "D";
    static constexpr std::string_view Seeded = "S";
    static constexpr std::string_view SeededEndless = "SE";

    // "无尽" for an endless run, "每日" for a daily one, "种子" for a chosen seed, "标准" otherwise.
    std::string_view ModeLabel(Language language) const;
    bool IsEndless() const { return Mode == EndlessMode || Mode == SeededEndless; }
    bool IsSeeded() const { return Mode == Seeded || Mode == SeededEndless; }
    // One of the modes above; any other text reads as standard, as it always has.
    static std::string_view KnownMode(std::string_view mode);

    // The record text; the time rounded to whole seconds, halves to even.
    std::string Serialize() const;
    // One record text, or nothing when it is empty or has fewer than seven fields. Fields past the
    // seventh are ignored; a number field that is not a decimal integer reads as 0.
    static std::optional<RunRecord> Parse(std::string_view text);
};

}  // namespace Halvane::Core
