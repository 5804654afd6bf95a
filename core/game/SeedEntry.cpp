/*
 * Collects the characters of a seed code and keeps a message about them. Typing and pasting both
 * go through Add, which stores the canonical form and calls Review, so the message is recomputed
 * after every accepted character or erasure. Text never holds the hyphen; Field inserts it for
 * display.
 */
#include "core/game/SeedEntry.hpp"

namespace Halvane::Core {

void SeedEntry::Clear() {
    Text.clear();
    Message.clear();
    MessageIsError = false;
}

bool SeedEntry::Add(char c) {
    const char canonical = SeedCode::Canonical(c);
    if (canonical == '\0' || static_cast<int32_t>(Text.size()) >= SeedCode::Length) return false;
    Text += canonical;
    Review();
    return true;
}

bool SeedEntry::Erase() {
    if (Text.empty()) return false;
    Text.pop_back();
    Review();
    return true;
}

bool SeedEntry::Type(std::string_view typed) {
    bool refusedAny = false;
    for (size_t i = 0; i < typed.size();) {
        const std::string one = SeedCode::CharAt(typed, i);
        i += one.size();
        if (one.size() == 1 && SeedCode::IsSeparator(one[0])) continue;
        SeedCode::Result refused;
        // A character of several bytes is refused whole, with all its bytes in the message.
        if (one.size() != 1 || SeedCode::Canonical(one[0]) == '\0') {
            refused.Err = SeedCode::Error::BadCharacter;
            refused.BadChar = one;
        } else if (!Add(one[0])) {
            // The character was found canonical above, so Add can only have failed because the
            // field is full.
            refused.Err = SeedCode::Error::TooLong;
        } else {
            continue;
        }
        Message = SeedCode::Explain(refused);
        MessageIsError = true;
        refusedAny = true;
    }
    return refusedAny;
}

bool SeedEntry::Paste(std::string_view pasted) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!pasted.empty() && blank(pasted.front())) pasted.remove_prefix(1);
    while (!pasted.empty() && blank(pasted.back())) pasted.remove_suffix(1);
    // Clearing comes before Type, so a paste of nothing but blanks leaves an empty field and
    // returns false.
    Clear();
    return Type(pasted);
}

std::string SeedEntry::Field() const {
    std::string out;
    for (int32_t i = 0; i < SeedCode::Length; ++i) {
        if (i == SeedCode::Length / 2) out += '-';
        out += i < static_cast<int32_t>(Text.size()) ? Text[static_cast<size_t>(i)] : '_';
    }
    return out;
}

RectI SeedEntry::CellRect(int32_t index) {
    const int32_t col = index % GridColumns;
    const int32_t row = index / GridColumns;
    // Index 9 is column 1, row 1: x = 66 + 32 = 98, y = 78 + 22 = 100.
    return RectI(GridX + col * (CellW + CellGap), GridY + row * (CellH + CellGap), CellW, CellH);
}

void SeedEntry::Review() {
    Message.clear();
    MessageIsError = false;
    // A short entry is merely unfinished, so it gets no error here.
    if (static_cast<int32_t>(Text.size()) < SeedCode::Length) return;
    const SeedCode::Result r = Check();
    if (r.Ok()) return;
    Message = SeedCode::Explain(r);
    MessageIsError = true;
}

}  // namespace Halvane::Core
