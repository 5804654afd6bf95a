/*
 * Writes, lists and reads the replay files kept in a folder beside the profile. Write builds a
 * name from a local time stamp and the cleaned suggestion, fills a temporary file, renames it into
 * place and then thins out the automatic files. Reading ends in Read, which ReadKept reaches after
 * checking the name. No state is kept between calls, so the folder itself is the record, and an
 * empty folder name means there is none.
 */
#include "host/ReplayFiles.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/persist/RunHistory.hpp"
#include "tools/RegularFile.hpp"

namespace Halvane::EngineLayer {

namespace fs = std::filesystem;

namespace {

// The game's suggestion, reduced to characters every file system takes.
std::string SafeName(const std::string& suggested) {
    // The cut to 48 bytes comes before the extension check, so a long suggestion that loses its
    // ending gets it back and the result can be slightly longer than 48.
    std::string out;
    for (const char c : suggested.substr(0, std::min<size_t>(suggested.size(), 48))) {
        // Tested byte by byte: a letter stored as two UTF-8 bytes becomes two dashes.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        out += plain ? c : '-';
    }
    const std::string ext(Core::RunJournal::ReplayFileExtension);
    if (out.size() < ext.size() || out.compare(out.size() - ext.size(), ext.size(), ext) != 0) out += ext;
    return out;
}

std::string Stamp(std::time_t now) {
    std::tm local{};
    // The fallback has the width of a real stamp and sorts before any real date.
    if (localtime_r(&now, &local) == nullptr) return "00000000-000000";
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void DropOldAutomatic(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> automatic;
    // With an error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && name.rfind(ReplayFiles::AutomaticPrefix, 0) == 0 &&
            e.path().extension() == Core::RunJournal::ReplayFileExtension) {
            automatic.push_back(e.path());
        }
    }
    if (automatic.size() <= ReplayFiles::MaxAutomatic) return;
    // The time stamp leads the name, so the names sort oldest first.
    std::sort(automatic.begin(), automatic.end());
    // Adding on the left avoids unsigned subtraction. With 12 files and a limit of 10, i = 0 and 1
    // pass and the two oldest go.
    for (size_t i = 0; i + ReplayFiles::MaxAutomatic < automatic.size(); ++i) fs::remove(automatic[i], ec);
}

}  // namespace

std::string ReplayFiles::FolderFor(const std::string& profilePath) {
    if (profilePath.empty()) return std::string();
    return (fs::path(profilePath).parent_path() / FolderName).string();
}

ReplayFiles::Written ReplayFiles::Write(const std::string& folder, const Core::ReplaySave& save, std::time_t now) {
    Written w;
    if (folder.empty()) {
        w.Error = "no data directory";
        return w;
    }
    std::error_code ec;
    const fs::path dir(folder);
    // A failure here is not checked, because opening the file below then fails and reports it.
    fs::create_directories(dir, ec);
    const bool automatic = save.What == Core::ReplaySave::Kind::Automatic;
    const std::string base = (automatic ? std::string(AutomaticPrefix) : std::string()) + Stamp(now) + "-";
    const std::string name = SafeName(save.FileName);
    // Two files in the same second get a number; a run of a hundred would be a fault upstream.
    fs::path target = dir / (base + name);
    for (int n = 2; fs::exists(target, ec) && n < 100; ++n) {
        // The number goes before the extension, so "d3-death.hvr" becomes "d3-death-2.hvr". The 4
        // is the length of ".hvr" and must change with it; SafeName guarantees that ending.
        target =
            dir / (base + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + name.substr(name.size() - 4));
    }
    // The ".part" ending keeps an unfinished file out of List and DropOldAutomatic, which compare
    // the extension.
    const fs::path partial = target.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(save.Bytes.data()), static_cast<std::streamsize>(save.Bytes.size()));
        // Buffered bytes may fail only when pushed out, so flush before testing the stream. The
        // block then closes it ahead of the rename.
        out.flush();
        if (!out) {
            fs::remove(partial, ec);
            w.Error = "cannot write " + partial.string();
            return w;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        w.Error = "cannot name " + target.string();
        return w;
    }
    // Runs after the rename, so the new file counts towards the limit.
    if (automatic) DropOldAutomatic(dir);
    w.Ok = true;
    w.Path = target.string();
    w.Name = target.filename().string();
    w.Shown = std::string(FolderName) + "/" + w.Name;
    return w;
}

std::vector<std::string> ReplayFiles::List(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(folder), ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == Core::RunJournal::ReplayFileExtension) {
            names.push_back(e.path().filename().string());
        }
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

bool ReplayFiles::ReadKept(const std::string& folder, const std::string& name, std::vector<uint8_t>& bytes) {
    // A name that cleaning would alter is refused, not repaired, so no other file is opened in its
    // place.
    if (folder.empty() || name.empty() || Core::HistoryEntry::CleanFileName(name) != name) return false;
    std::string error;
    return Read((fs::path(folder) / name).string(), bytes, error);
}

// On failure the caller's bytes stay as they were, and on success error is not touched.
bool ReplayFiles::Read(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    Tools::RegularFile::Result file = Tools::RegularFile::Read(path, MaxFileBytes);
    if (!file.Ok()) {
        error = Tools::RegularFile::Explain(file, "the replay file", path, MaxFileBytes);
        return false;
    }
    bytes = std::move(file.Bytes);
    return true;
}

}  // namespace Halvane::EngineLayer
