#pragma once
// The web game's built site, served at "/": a file's precompressed sibling (x.br, x.gz) when the client
// accepts that encoding, a strong ETag per file and encoding (If-None-Match → 304), and caching by name:
// content-hashed names ("halvane.3f2a9c1b.wasm") are kept for a year, every other file is revalidated.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Halvane::Server {

struct SiteRequest {
    std::string Path;            // the URL path, still percent-encoded
    std::string AcceptEncoding;  // the request's Accept-Encoding header
    std::string IfNoneMatch;     // the request's If-None-Match header
};

struct SiteResponse {
    int Status = 404;
    std::string ContentType;
    std::string ContentEncoding;  // "br", "gzip" or empty
    std::string ETag;
    std::string CacheControl;
    std::shared_ptr<const std::string> Body;  // nothing for 304 and 404
};

class StaticSite {
public:
    // An empty root serves nothing (every path is 404).
    explicit StaticSite(std::filesystem::path root);

    SiteResponse Serve(const SiteRequest& request);
    bool Enabled() const { return !_root.empty(); }

    // The path inside the root a URL path names: percent-decoded, "/" → index.html, every part a plain
    // name (no "..", ".", empty part, backslash or NUL). Nothing when the path is not a file name.
    static std::optional<std::string> RelativePath(std::string_view urlPath);
    // Whether a file name carries a content hash: a part of 8 or more hex digits between dots.
    static bool IsHashedName(std::string_view name);
    static std::string_view ContentTypeOf(std::string_view name);

private:
    struct Cached {
        std::filesystem::file_time_type Modified;
        uintmax_t Size = 0;
        std::string ETag;
        std::shared_ptr<const std::string> Body;
    };
    // The file's bytes and ETag, read again when its size or time changed; nothing when it is not a
    // regular file inside the root.
    std::optional<Cached> Load(const std::string& relative);

    std::filesystem::path _root;
    std::mutex _mutex;
    std::map<std::string, Cached> _cache;
};

}  // namespace Halvane::Server
