#pragma once
#include <deque>
#include <string>

#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

// The lines a save store has for the player (ISaveStore::TakeNotice), oldest first; the same line
// twice in a row is said once.
class NoticeQueue {
public:
    void Tell(MsgText notice) {
        if (!_lines.empty() && _lines.back() == notice) return;
        _lines.push_back(std::move(notice));
    }
    // The oldest line not yet taken; an empty text when there is none.
    MsgText Take() {
        if (_lines.empty()) return MsgText();
        MsgText notice = std::move(_lines.front());
        _lines.pop_front();
        return notice;
    }
    bool Empty() const { return _lines.empty(); }

private:
    std::deque<MsgText> _lines;
};

}  // namespace Halvane::Core
