/*
 * Keep hands replays to the page's store, while whatever comes back waits in members until Poll
 * moves it into a frame's events. Read numbers its requests so that Answer can drop bytes that
 * belong to an older one. The name list is both what the game is shown and what NameFor checks for
 * clashes, so Keep adds a stored name at once, ahead of the page's next listing.
 */
#include "web/WebReplays.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/journal/RunJournal.hpp"
#include "core/persist/RunHistory.hpp"
#include "web/Browser.hpp"

namespace Halvane::WebLayer {

namespace {

constexpr std::string_view AutomaticPrefix = "auto-";  // as the desktop's replays/ names them
constexpr std::string_view DownloadFolder = "下载/";   // where the toast says a download went

// Empty lines are dropped and a last line needs no newline: "a\n\nb" gives "a" and "b". The min
// turns find's npos into the text's size, which ends the loop.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string WebReplays::NameFor(const Core::ReplaySave& replay, const std::string& stamp) const {
    std::string suggested = Core::HistoryEntry::CleanFileName(replay.FileName);
    if (suggested.empty()) suggested = "replay" + std::string(Core::RunJournal::ReplayFileExtension);
    const std::string base = (replay.What == Core::ReplaySave::Kind::Automatic ? std::string(AutomaticPrefix) : "") +
                             Core::HistoryEntry::CleanFileName(stamp) + "-";
    std::string name = Core::HistoryEntry::CleanFileName(base + suggested);
    // Two in the same second under the same name get a number, as on the desktop.
    for (int n = 2; std::find(_names.begin(), _names.end(), name) != _names.end() && n < 100; ++n) {
        // The number goes between stamp and file name, so a second automatic "x" at
        // 20260101-120000 becomes "auto-20260101-120000-2-x" if cleaning changes nothing.
        name = base + std::to_string(n) + "-" + suggested;
    }
    return name.empty() ? suggested : name;
}

Core::ReplayKept WebReplays::Keep(const Core::ReplaySave& replay, const std::string& stamp) {
    const auto size = static_cast<int32_t>(replay.Bytes.size());
    if (replay.What == Core::ReplaySave::Kind::Refused) {
        // Recorded by another build: this one cannot play it, so it is only offered as a file.
        const bool offered = halvane_page_download(replay.Bytes.data(), size, replay.FileName.c_str()) != 0;
        return Core::ReplayKept{replay.What, offered, std::string(DownloadFolder) + replay.FileName};
    }
    const std::string name = NameFor(replay, stamp);
    const bool automatic = replay.What == Core::ReplaySave::Kind::Automatic;
    const bool stored = halvane_replay_keep(replay.Bytes.data(), size, name.c_str(), automatic ? 1 : 0) != 0;
    if (stored) {
        _names.push_back(name);  // until the page's next list says what it keeps
    } else {
        _trouble = Core::ReplayStorage::Unavailable;
    }
    if (automatic) return Core::ReplayKept{replay.What, stored, name, stored ? name : std::string()};
    // The player's own replay is theirs to keep as a file too.
    const bool offered = halvane_page_download(replay.Bytes.data(), size, replay.FileName.c_str()) != 0;
    // Success here means the download was offered; a failed store shows as an empty last field and
    // as trouble at the next Poll.
    return Core::ReplayKept{replay.What, offered, std::string(DownloadFolder) + replay.FileName,
                            stored ? name : std::string()};
}

void WebReplays::Read(const std::string& file) {
    _reading = file;
    // The file and the new number are both set before the page is called, so even an immediate
    // answer matches.
    halvane_replay_read(file.c_str(), ++_request);
}

void WebReplays::Answer(int32_t request, const uint8_t* bytes, int32_t size, bool ok) {
    // An empty _reading means this request was already answered, so a repeat is ignored.
    if (request != _request || _reading.empty()) return;
    Core::ReplayBytes read;
    read.File = std::exchange(_reading, std::string());
    // A failed, empty or oversized read still produces an answer, with Ok false and no bytes.
    read.Ok = ok && bytes != nullptr && size > 0 && static_cast<size_t>(size) <= Core::RunJournal::MaxBytes;
    if (read.Ok) read.Bytes.assign(bytes, bytes + size);
    _answer = std::move(read);
}

void WebReplays::Poll(Core::HostEvents& events) {
    if (const int32_t version = halvane_replay_list_version(); version >= 0 && version != _listVersion) {
        char* text = nullptr;
        if (halvane_replay_list(&text) != 0) {
            _names = Lines(text != nullptr ? std::string_view(text) : std::string_view());
            events.ReplayFiles = _names;
            // Recorded only after a successful fetch, so a failed one is tried again at the next
            // Poll.
            _listVersion = version;
        }
        std::free(text);
    }
    switch (halvane_replay_trouble()) {
        case 1: _trouble = Core::ReplayStorage::Full; break;
        case 2: _trouble = Core::ReplayStorage::Unavailable; break;
        default: break;
    }
    // The exchange resets the state, so one trouble is reported once.
    if (_trouble != Core::ReplayStorage::Fine)
        events.StorageTrouble = std::exchange(_trouble, Core::ReplayStorage::Fine);
    if (_answer.has_value()) {
        events.ReplayRead = std::move(*_answer);
        _answer.reset();
    }
}

}  // namespace Halvane::WebLayer
