#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/RectI.hpp"
#include "core/persist/SeedCode.hpp"

namespace Halvane::Core {

// The field of the seed entry screen: up to eight characters of the seed alphabet, typed on the keyboard
// or picked on the on-screen grid, and what the game last said about them. The characters are kept as
// the alphabet writes them (lower case raised, O read as 0, I and L as 1), without the hyphen.
struct SeedEntry {
    // The on-screen grid: the 32 characters of the alphabet in its order, eight to a row, then the erase,
    // confirm and back buttons under it. Canvas px.
    static constexpr int32_t GridColumns = 8;
    static constexpr int32_t GridX = 66;
    static constexpr int32_t GridY = 78;
    static constexpr int32_t CellW = 28;
    static constexpr int32_t CellH = 18;
    static constexpr int32_t CellGap = 4;
    static constexpr int32_t ButtonY = 168;

    std::string Text;
    std::string Message;  // why the entry is not a seed yet, or a hint; empty for none
    bool MessageIsError = false;

    void Clear();
    // Typed text, character by character: the alphabet's characters (and their look-alikes) are added
    // while there is room, separators are skipped, and anything else is refused with its reason. True
    // when something was refused.
    bool Type(std::string_view typed);
    // Pasted text replaces the field, read as typing is (look-alikes, lower case, separators), once the
    // blanks around it (a copied line's end, say) are dropped. True when something was refused.
    bool Paste(std::string_view pasted);
    // One character of the alphabet (a grid button); false when it is not one or the field is full.
    bool Add(char c);
    // Takes back the last character; false when the field was empty.
    bool Erase();
    // The field as shown, "7K3M-Q___": the characters so far in two groups of four, '_' for the rest.
    std::string Field() const;
    SeedCode::Result Check() const { return SeedCode::Parse(Text); }

    // Where grid character `index` (0..31) sits.
    static RectI CellRect(int32_t index);

private:
    // After a change: a full field that is no seed says why at once, anything else is quiet.
    void Review();
};

}  // namespace Halvane::Core
