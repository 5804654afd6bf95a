#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Halvane::Core {

// A display name for the board, by the server's own rule: trimmed of white space at both ends, then 1
// to MaxChars characters (code points) of valid UTF-8 with no control characters (C0, DEL, C1), no
// bidirectional controls and no line or paragraph separators. The client checks before it keeps or
// sends a name, so that the player hears at once what the server would refuse.
struct DisplayName {
    static constexpr size_t MaxChars = 16;
    static constexpr size_t MaxTextBytes = 256;  // before trimming

    enum class Problem : int32_t {
        None = 0,
        Empty = 1,      // nothing but white space
        TooLong = 2,    // more than MaxChars characters
        BadText = 3,    // not valid UTF-8
        Control = 4,    // a control character inside (C0, DEL, C1)
        Direction = 5,  // a bidirectional control (a mark, an embedding, an override, an isolate)
        LineBreak = 6,  // a line or paragraph separator
    };

    std::string Name;  // the trimmed name, when accepted
    Problem Fault = Problem::None;

    bool Ok() const { return Fault == Problem::None; }
    static DisplayName Check(std::string_view text);
};

}  // namespace Halvane::Core
