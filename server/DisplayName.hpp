#pragma once
#include <string>
#include <string_view>

#include "core/board/DisplayName.hpp"

namespace Halvane::Server {

// A display name as the board shows it: trimmed of white space at both ends, then 1 to MaxChars
// characters (Unicode code points) of valid UTF-8 with no control characters (C0, DEL, C1), no
// bidirectional controls (marks, embeddings, overrides, isolates) and no line or paragraph separators.
struct DisplayName {
    static constexpr size_t MaxChars = Core::DisplayName::MaxChars;
    static constexpr size_t MaxTextBytes = Core::DisplayName::MaxTextBytes;  // before trimming

    std::string Name;    // the trimmed name, when accepted
    std::string Reason;  // empty when accepted; otherwise a sentence for the player

    bool Ok() const { return Reason.empty(); }
    static DisplayName Check(std::string_view text);
};

}  // namespace Halvane::Server
