#pragma once
#include <cstdint>

#include "core/text/Language.hpp"

namespace Halvane::Core::Rendering {

// How a text's letters are set. Grid is the face of the Chinese screens: every ASCII character a 5 × 7
// capital on a 6 px grid, everything else a 12 px cell. Latin is the face of a language written in Latin
// letters: the 12 px glyph table's own mixed-case letters, each as wide as its ink (LatinFace), Chinese
// still in 12 px cells. Both share the 15 px line step.
enum class TextFace : int32_t {
    Grid = 0,
    Latin = 1,
};

// The face a language's texts are drawn in.
inline TextFace FaceFor(Language language) {
    return LanguageScript(language) == Script::Latin ? TextFace::Latin : TextFace::Grid;
}

}  // namespace Halvane::Core::Rendering
