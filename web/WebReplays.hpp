#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/game/FrameOutput.hpp"
#include "core/game/HostSeam.hpp"

namespace Halvane::WebLayer {

// The browser's replays: the page keeps them in an IndexedDB store of its own (web/page.js, through
// web/halvane.js): the game's automatic copies of the last finished runs and the player's own, which are
// also offered as downloads, as a run this build could not continue is. The history reads them back. The
// store answers after the frame that asked, so what it has to say (the names it keeps whenever they
// change, a read's bytes, a replay it could not keep) goes into a later frame's events (Poll).
class WebReplays {
public:
    // A replay the game hands over, with the local time "20260101-120000" its name begins with.
    Core::ReplayKept Keep(const Core::ReplaySave& replay, const std::string& stamp);
    // Starts reading a kept replay; its bytes come with a later frame.
    void Read(const std::string& file);
    // The page's answer to the read `request`; an answer to an earlier one is not wanted any more.
    void Answer(int32_t request, const uint8_t* bytes, int32_t size, bool ok);
    // What the store said since the last frame, into that frame's events.
    void Poll(Core::HostEvents& events);

private:
    std::string NameFor(const Core::ReplaySave& replay, const std::string& stamp) const;

    int32_t _listVersion = -1;        // the page's list version last read
    std::vector<std::string> _names;  // as the page listed them then
    int32_t _request = 0;             // the read asked for last
    std::string _reading;             // … and its file
    std::optional<Core::ReplayBytes> _answer;
    Core::ReplayStorage _trouble = Core::ReplayStorage::Fine;
};

}  // namespace Halvane::WebLayer
