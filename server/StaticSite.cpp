/*
 * Turns a URL path into a file under the site root and answers with its bytes or with a 304 or
 * 404. Serve has RelativePath decode and check the path, Load fetch the file through a cache, and
 * then tries the compressed siblings the client accepts. The content type and the caching rule
 * follow the name asked for, while the ETag and body follow the variant chosen. The cache is the
 * state requests share: a mutex guards the map, and bodies are immutable shared strings, so a
 * response can outlive its cache entry.
 */
#include "server/StaticSite.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/Sha256.hpp"

namespace Halvane::Server {

namespace {

constexpr uintmax_t MaxFileBytes = uintmax_t{64} << 20;  // nothing in the site comes near this

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the header lists the coding with a q-value above 0 ("br", "gzip;q=0.5", "*" does not count).
bool Accepts(std::string_view header, std::string_view coding) {
    size_t at = 0;
    // Walks the comma-separated items. For "gzip;q=0.5, br" and coding "br", the first item's name
    // is "gzip" and does not match; the second loses its leading space, matches and has no
    // parameter, so the answer is true.
    while (at <= header.size()) {
        size_t end = header.find(',', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = header.substr(at, end - at);
        const size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name == coding) {
            if (semi == std::string_view::npos) return true;
            std::string_view q = item.substr(semi + 1);
            while (!q.empty() && q.front() == ' ') q.remove_prefix(1);
            // Only the spellings of zero count as a refusal; how high another q-value is plays no
            // part.
            return !(q == "q=0" || q == "q=0.0" || q == "q=0.00" || q == "q=0.000");
        }
        at = end + 1;
    }
    return false;
}

// Whether an If-None-Match list names the tag. The quotes are part of both sides of the
// comparison, and splitting at commas is enough because the site's own tags hold only hex digits
// between quotes.
bool ETagListed(std::string_view header, std::string_view etag) {
    if (header == "*") return true;
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(',', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = header.substr(at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);  // weak comparison, as for GET
        if (item == etag) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

StaticSite::StaticSite(std::filesystem::path root) {
    if (root.empty()) return;
    std::error_code ec;
    // Load compares canonical paths with the root part by part, so the root has to be in the same
    // form. weakly_canonical also takes a directory that does not exist yet. If it fails, the root
    // is cleared and the site counts as disabled.
    _root = std::filesystem::weakly_canonical(root, ec);
    if (ec) _root.clear();
}

// Decodes the whole path before looking at its parts, so "%2e%2e" is refused like ".." and "%2F"
// separates parts like "/". Decoding happens once: "%252e" becomes the literal "%2e". As an
// example, "/docs/" becomes "/docs/index.html" and comes out as "docs/index.html".
std::optional<std::string> StaticSite::RelativePath(std::string_view urlPath) {
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    std::string decoded;
    for (size_t i = 0; i < urlPath.size(); ++i) {
        const char c = urlPath[i];
        if (c == '%') {
            // Both digits must be there: in "/a%4" the "%" is at 2 and the size is 4, so 2 + 2 >=
            // 4 refuses it.
            if (i + 2 >= urlPath.size()) return std::nullopt;
            const int hi = HexDigit(urlPath[i + 1]);
            const int lo = HexDigit(urlPath[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            decoded.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    if (decoded.back() == '/') decoded += "index.html";
    std::string out;
    // Starts after the leading slash, which keeps the result relative; appending an absolute path
    // to _root in Load would replace the root.
    size_t at = 1;
    while (at <= decoded.size()) {
        size_t end = decoded.find('/', at);
        if (end == std::string::npos) end = decoded.size();
        const std::string_view part = std::string_view(decoded).substr(at, end - at);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        if (!out.empty()) out += '/';
        out += part;
        at = end + 1;
    }
    return out;
}

// Looks only between two dots of the last path part. In "halvane.3f2a9c1b.wasm" the dots at 7 and
// 16 enclose eight hex digits, so it matches. The text after the last dot is not tested, so
// "a.deadbeef" does not count.
bool StaticSite::IsHashedName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t at = name.find('.');
    while (at != std::string_view::npos) {
        const size_t next = name.find('.', at + 1);
        if (next == std::string_view::npos) break;
        const std::string_view part = name.substr(at + 1, next - at - 1);
        bool hex = part.size() >= 8;
        for (const char c : part) hex = hex && HexDigit(c) >= 0;
        if (hex) return true;
        at = next;
    }
    return false;
}

std::string_view StaticSite::ContentTypeOf(std::string_view name) {
    static const std::vector<std::pair<std::string_view, std::string_view>> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".hvr", "application/octet-stream"},
    };
    for (const auto& [ext, type] : types) {
        // A case-sensitive match on the end of the name; an unknown ending falls through to plain
        // bytes.
        if (name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext) return type;
    }
    return "application/octet-stream";
}

// The file is looked up on disk on each call, even for a cached entry, so a changed file is
// noticed without a restart. The lock covers only the map, not the disk reads; two threads may
// therefore load the same file at once, and the later one's entry stays.
std::optional<StaticSite::Cached> StaticSite::Load(const std::string& relative) {
    std::error_code ec;
    const std::filesystem::path path = _root / relative;
    // Symbolic links inside the site are followed only while they stay inside it.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, not characters: with the root /srv/site, a link leading to
    // /srv/site2/x stops at "site" and is refused.
    const auto [rootEnd, realAt] = std::mismatch(_root.begin(), _root.end(), real.begin(), real.end());
    if (rootEnd != _root.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(real, ec) || ec) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(real, ec);
    if (ec || size > MaxFileBytes) return std::nullopt;
    // Size and time are taken before the bytes are read. If the file changes during the read, the
    // entry keeps the old stamp, and the next request sees a difference and reads again.
    const auto modified = std::filesystem::last_write_time(real, ec);
    if (ec) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const auto it = _cache.find(relative);
        if (it != _cache.end() && it->second.Size == size && it->second.Modified == modified) return it->second;
    }
    std::ifstream in(real, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return std::nullopt;
    Cached c;
    c.Modified = modified;
    c.Size = size;
    auto body = std::make_shared<std::string>(bytes.str());
    // Hashing the bytes themselves gives a compressed sibling a tag of its own. The tag is the
    // first 32 of the 64 hex digits, in the quotes that HTTP requires.
    c.ETag = "\"" + Sha256Hex(*body).substr(0, 32) + "\"";
    c.Body = std::move(body);
    std::lock_guard<std::mutex> lock(_mutex);
    _cache[relative] = c;
    return c;
}

SiteResponse StaticSite::Serve(const SiteRequest& request) {
    SiteResponse out;
    if (!Enabled()) return out;
    const std::optional<std::string> relative = RelativePath(request.Path);
    if (!relative.has_value()) return out;
    // Precompressed siblings are served in place of the file, never asked for by their own name.
    const bool isSibling = relative->ends_with(".br") || relative->ends_with(".gz");
    if (isSibling) return out;
    // The plain file must exist even when a sibling is sent in its place; a lone x.br leaves the
    // status at its default of 404.
    std::optional<Cached> file = Load(*relative);
    if (!file.has_value()) return out;
    // br is preferred to gzip whenever both are accepted and present. A missing sibling is no
    // error: the next choice is tried, and in the end the plain file is sent.
    if (Accepts(request.AcceptEncoding, "br")) {
        if (std::optional<Cached> br = Load(*relative + ".br"); br.has_value()) {
            file = br;
            out.ContentEncoding = "br";
        }
    }
    if (out.ContentEncoding.empty() && Accepts(request.AcceptEncoding, "gzip")) {
        if (std::optional<Cached> gz = Load(*relative + ".gz"); gz.has_value()) {
            file = gz;
            out.ContentEncoding = "gzip";
        }
    }
    out.ContentType = std::string(ContentTypeOf(*relative));
    out.ETag = file->ETag;
    // Judged by the plain name, so a sibling shares its file's rule. "immutable" holds because new
    // content gets a new hashed name; "no-cache" still lets a client store the file but makes it
    // ask again with the ETag.
    out.CacheControl = IsHashedName(*relative) ? "public, max-age=31536000, immutable" : "no-cache";
    // Compared only after the encoding is settled, since the tag belongs to that variant. The 304
    // still carries the ETag and caching rule, but no body.
    if (!request.IfNoneMatch.empty() && ETagListed(request.IfNoneMatch, out.ETag)) {
        out.Status = 304;
        return out;
    }
    out.Status = 200;
    out.Body = file->Body;
    return out;
}

}  // namespace Halvane::Server
