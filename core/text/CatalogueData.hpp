#pragma once
#include <string_view>

#include "core/text/Catalogue.hpp"

// The tables halvane-catgen makes of po/ at build time (CatalogueTables.cpp in the build folder). Only
// core/text/ reads them; everything else asks through Catalogue.hpp and Language.hpp.
namespace Halvane::Core::CatalogueData {

struct LanguageRow {
    std::string_view Code;  // gettext's code
    Script Letters;
};

extern const LanguageRow Languages[LanguageCount];
extern const std::string_view Keys[MsgCount];
// Texts[language][message]; a message a language has not translated holds the Chinese text.
extern const std::string_view Texts[LanguageCount][MsgCount];

}  // namespace Halvane::Core::CatalogueData
