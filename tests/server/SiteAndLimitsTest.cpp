// The web game's site as the server sends it (precompressed files, ETags, caching, no way out of the
// site's folder) and the rate limiter's buckets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/RateLimiter.hpp"
#include "server/StaticSite.hpp"

namespace Halvane::Server {
namespace {

namespace fs = std::filesystem;

class SiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("halvane-site-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir / "site" / "assets");
        Write("site/index.html", "<!doctype html>");
        Write("site/index.html.gz", "gzip bytes");
        Write("site/halvane.3f2a9c1b.wasm", "wasm");
        Write("site/halvane.3f2a9c1b.wasm.br", "brotli bytes");
        Write("site/halvane.3f2a9c1b.wasm.gz", "gzip wasm");
        Write("site/assets/page.js", "js");
        Write("secret.txt", "outside the site");
        fs::create_symlink(_dir / "secret.txt", _dir / "site" / "leak.txt");
    }
    void TearDown() override { fs::remove_all(_dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }

    fs::path _dir;
};

TEST_F(SiteTest, SendsThePrecompressedFileTheClientTakes) {
    StaticSite site(_dir / "site");
    const auto get = [&](const std::string& path, const std::string& accept) {
        return site.Serve(SiteRequest{path, accept, ""});
    };
    const SiteResponse br = get("/halvane.3f2a9c1b.wasm", "gzip, deflate, br");
    EXPECT_EQ(br.Status, 200);
    EXPECT_EQ(br.ContentEncoding, "br");
    EXPECT_EQ(*br.Body, "brotli bytes");
    EXPECT_EQ(br.ContentType, "application/wasm");
    EXPECT_EQ(br.CacheControl, "public, max-age=31536000, immutable");
    EXPECT_EQ(get("/halvane.3f2a9c1b.wasm", "gzip").ContentEncoding, "gzip");
    EXPECT_EQ(*get("/halvane.3f2a9c1b.wasm", "br;q=0, identity").Body, "wasm");
    const SiteResponse index = get("/", "br, gzip");  // no .br of it: the .gz
    EXPECT_EQ(index.ContentEncoding, "gzip");
    EXPECT_EQ(index.CacheControl, "no-cache");
    EXPECT_EQ(index.ContentType, "text/html; charset=utf-8");
    EXPECT_EQ(*get("/assets/page.js", "").Body, "js");
    // Every encoding has its own ETag; the one the client has gives 304 without a body.
    EXPECT_NE(br.ETag, get("/halvane.3f2a9c1b.wasm", "").ETag);
    const SiteResponse again = site.Serve(SiteRequest{"/halvane.3f2a9c1b.wasm", "br", br.ETag});
    EXPECT_EQ(again.Status, 304);
    EXPECT_EQ(again.Body, nullptr);
    EXPECT_EQ(site.Serve(SiteRequest{"/halvane.3f2a9c1b.wasm", "br", "\"other\", W/" + br.ETag}).Status, 304);
    EXPECT_EQ(site.Serve(SiteRequest{"/halvane.3f2a9c1b.wasm", "br", "\"other\""}).Status, 200);
    // A changed file is read again, with a new ETag.
    Write("site/assets/page.js", "js, changed");
    EXPECT_EQ(*get("/assets/page.js", "").Body, "js, changed");
}

TEST_F(SiteTest, NeverLeavesTheSiteFolder) {
    StaticSite site(_dir / "site");
    for (const char* path :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/assets/../../secret.txt", "/leak.txt", "/assets", "/nothing.js",
          "/index.html.gz", "//index.html", "/a\\..\\secret.txt", "/%00", "/%zz", "relative.html"}) {
        EXPECT_EQ(site.Serve(SiteRequest{path, "gzip", ""}).Status, 404) << path;
    }
    EXPECT_EQ(StaticSite(fs::path()).Serve(SiteRequest{"/", "", ""}).Status, 404);
}

TEST(SiteNames, HashedNamesAndPaths) {
    EXPECT_TRUE(StaticSite::IsHashedName("halvane.3f2a9c1b.wasm"));
    EXPECT_TRUE(StaticSite::IsHashedName("assets/page.0123456789abcdef.js"));
    EXPECT_FALSE(StaticSite::IsHashedName("index.html"));
    EXPECT_FALSE(StaticSite::IsHashedName("halvane.3f2a9c.wasm"));  // too short a hash
    EXPECT_FALSE(StaticSite::IsHashedName("deadbeef99.wasm"));      // the stem, not a part between dots
    EXPECT_EQ(StaticSite::RelativePath("/"), "index.html");
    EXPECT_EQ(StaticSite::RelativePath("/a/"), "a/index.html");
    EXPECT_EQ(StaticSite::RelativePath("/%E6%98%9F.png"), "星.png");
}

TEST(RateLimiter, LetsABurstThroughThenRefills) {
    RateLimiter limiter(60.0, 3.0);  // one a second, three at once
    const RateLimiter::Clock::time_point t0{};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("b", t0));  // every name has its own bucket
    EXPECT_EQ(limiter.RetryAfter("a", t0), 1);
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(1000)));
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(1000)));
    RateLimiter off(0.0, 1.0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("a", t0));
}

TEST(RateLimiter, StaysBoundedInNames) {
    RateLimiter limiter(60.0, 2.0, 4);
    const RateLimiter::Clock::time_point t0{};
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.Allow("name" + std::to_string(i), t0));
    // A forgotten name starts again with a full bucket: the bound only ever lets requests through.
    EXPECT_TRUE(limiter.Allow("name0", t0));
}

}  // namespace
}  // namespace Halvane::Server
