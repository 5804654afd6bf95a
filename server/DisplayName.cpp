#include "server/DisplayName.hpp"

#include "core/board/DisplayName.hpp"

namespace Halvane::Server {

// The rule is the game's own (the client checks a name the same way before it sends it); the server only
// says each refusal as a sentence for the player.
DisplayName DisplayName::Check(std::string_view text) {
    using Problem = Core::DisplayName::Problem;
    const Core::DisplayName checked = Core::DisplayName::Check(text);
    DisplayName result;
    switch (checked.Fault) {
        case Problem::None: result.Name = checked.Name; break;
        case Problem::Empty: result.Reason = "The name is empty."; break;
        case Problem::TooLong: result.Reason = "The name is longer than 16 characters."; break;
        case Problem::BadText: result.Reason = "The name is not valid UTF-8 text."; break;
        case Problem::Control: result.Reason = "The name contains a control character."; break;
        case Problem::Direction:
            result.Reason = "The name contains a character that reverses the direction of text.";
            break;
        case Problem::LineBreak: result.Reason = "The name contains a line break."; break;
    }
    return result;
}

}  // namespace Halvane::Server
