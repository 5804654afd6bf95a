#pragma once
#include <deque>
#include <string>

namespace Halvane::Core {

// The lines a save store has for the player (ISaveStore::TakeNotice), oldest first; the same line
// twice in a row is said once.
class NoticeQueue {
public:
    void Tell(std::string notice) {
        if (!_lines.empty() && _lines.back() == notice) return;
        _lines.push_back(std::move(notice));
    }
    // The oldest line not yet taken; empty when there is none.
    std::string Take() {
        if (_lines.empty()) return std::string();
        std::string notice = std::move(_lines.front());
        _lines.pop_front();
        return notice;
    }
    bool Empty() const { return _lines.empty(); }

private:
    std::deque<std::string> _lines;
};

}  // namespace Halvane::Core
