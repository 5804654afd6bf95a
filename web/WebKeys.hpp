#pragma once
#include <string_view>

namespace Halvane::WebLayer {

// The browser's keys in the names the whole game uses (Core::KeyNames). A browser key event says which
// key it is twice: KeyboardEvent.key is what the player's layout prints on it, KeyboardEvent.code where
// it sits on a US keyboard. Letters, main-row digits and the volume symbols go by `key`, so a key is
// named as it is labelled (the desktop reads its layout's key codes the same way); everything else, and
// letters on a layout without Latin ones, go by `code`.
struct WebKeys {
    // The game's name for the key, or empty for a key the game does not read.
    static std::string_view Name(std::string_view code, std::string_view key);
};

}  // namespace Halvane::WebLayer
