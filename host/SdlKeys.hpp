#pragma once
#include <SDL.h>

#include <string_view>
#include <vector>

namespace Halvane::EngineLayer {

// SDL's key codes for the keys the game names (Core::KeyNames): the desktop host reports its keyboard
// to the game in those names, and this is the only place that knows both.
struct SdlKeys {
    struct Entry {
        SDL_Keycode Code;
        std::string_view Name;
    };
    // Every named key, in the order of Core::KeyNames::All.
    static const std::vector<Entry>& Table();
    // The game's name of an SDL key; empty for a key the game does not read.
    static std::string_view Name(SDL_Keycode code);
};

}  // namespace Halvane::EngineLayer
