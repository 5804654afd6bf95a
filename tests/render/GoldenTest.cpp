// Golden pictures: each tests/render/golden/<name>.script is played by the headless runner's script code
// (the same code halvane-tool run uses) and every frame it shoots is compared byte for byte with the
// committed PNG beside it. Every script is played a second time in English, its frames compared with
// the English set in golden/en/ (the same file names). With HALVANE_UPDATE_GOLDEN=1 in the environment
// the PNGs are rewritten instead, for when a picture changes on purpose; look at them before committing.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "tests/render/GoldenFiles.hpp"
#include "tools/PngWriter.hpp"
#include "tools/Script.hpp"

namespace {

namespace fs = std::filesystem;
using Halvane::Tools::Script;
using Halvane::Tools::ShotInfo;

using HalvaneGolden::GoldenDir;
using HalvaneGolden::ReadBytes;
using HalvaneGolden::UpdateRequested;

// Decodes a PNG to RGBA so that a mismatch can tell a changed picture from a changed encoder.
bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba, int& w, int& h) {
    // The simplified libpng API wants the struct zeroed with only the version set before the
    // header is read. That read fills in the width, the height and the file's own pixel format.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    // Set between the two reads, this makes libpng convert whatever the file holds to four bytes a
    // pixel. PNG_IMAGE_SIZE depends on the format too, so the buffer can only be sized after this
    // line.
    img.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(img), 0);
    // A row stride of 0 means rows packed without padding, which the i / 4 arithmetic in
    // DescribePixelDiff relies on. `w` and `h` are set only on success.
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return false;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return true;
}

// Turns a byte mismatch between two PNG files into a sentence for the failure message: both are
// decoded, then their pixels are counted against each other in row order. Bytes that differ while
// no pixel does point at the encoder, not at the drawing.
std::string DescribePixelDiff(const std::vector<uint8_t>& golden, const std::vector<uint8_t>& actual) {
    std::vector<uint8_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (!DecodePng(golden, a, aw, ah) || !DecodePng(actual, b, bw, bh)) return "one of the PNGs does not decode";
    if (aw != bw || ah != bh) return "sizes differ";
    int count = 0, firstX = -1, firstY = -1;
    // The sizes are equal by now, so one index serves both buffers. A pixel counts once however
    // many of its four channels differ, alpha included.
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        if (std::equal(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(i + 4),
                       b.begin() + static_cast<std::ptrdiff_t>(i))) {
            continue;
        }
        if (count++ == 0) {
            // Byte offset to position: in a picture 10 pixels wide, i = 92 is pixel 23, so x = 23
            // % 10 = 3 and y = 23 / 10 = 2.
            firstX = static_cast<int>(i / 4) % aw;
            firstY = static_cast<int>(i / 4) / aw;
        }
    }
    if (count == 0) return "the pixels are equal: only the encoding differs (another libpng or zlib?)";
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ")";
}

// Runs while the tests are being registered, before the first of them starts. A missing directory
// therefore gives an empty list, where directory_iterator would throw. The search does not go into
// subdirectories.
std::vector<fs::path> GoldenScripts() {
    std::vector<fs::path> scripts;
    if (!fs::is_directory(GoldenDir())) return scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(GoldenDir())) {
        if (e.path().extension() == ".script") scripts.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting keeps the order of the tests the same from
    // one machine to the next.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Plays the script (in `language` when one is given) and compares every shot with the PNG of its name
// in `dir`.
void PlayAndCompare(const fs::path& scriptPath, std::optional<Halvane::Core::Language> language, const fs::path& dir,
                    const std::string& scratchName) {
    // The ASSERT macros leave only this function, and need it to return void. Both callers do
    // nothing after the call, so an early return here ends their test.
    std::string error;
    std::optional<Script> script = Script::Load(scriptPath.string(), error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_FALSE(script->Shots.empty()) << "a golden script must shoot at least one frame";
    if (language) script->Lang = language;

    Halvane::Core::MemorySaveStore store;
    // A script may have a profile beside it, with the same stem: x.script goes with x.profile. It
    // has to be in the store before the run starts; without one the script plays on an empty
    // store.
    fs::path profile = scriptPath;
    profile.replace_extension(".profile");
    if (fs::exists(profile)) {
        ASSERT_TRUE(Halvane::Tools::LoadProfile(profile.string(), store, error)) << error;
    }

    const bool update = UpdateRequested();
    // The two languages shoot the same file names, so each has its own scratch name, and each
    // script a directory below it. Otherwise one run's pictures would overwrite another's.
    const fs::path scratch = fs::temp_directory_path() / scratchName / scriptPath.stem();
    fs::create_directories(scratch);
    if (update) fs::create_directories(dir);
    int shots = 0;
    const bool ran = Halvane::Tools::RunScript(
        *script, store,
        [&](const ShotInfo& shot) {
            ++shots;
            const fs::path golden = dir / shot.File;
            // When updating, the picture is written straight over the golden one and nothing is
            // compared.
            const fs::path out = update ? golden : scratch / shot.File;
            const std::vector<uint8_t> px = Halvane::Tools::PresentedPixels(*shot.Canvas);
            // EXPECT and not ASSERT within this callback: ASSERT returns without a value, which a
            // lambda returning bool cannot do.
            EXPECT_TRUE(Halvane::Tools::WritePng(out.string(), px, shot.Canvas->W, shot.Canvas->H)) << out;
            if (update) return true;
            // Both sides are read back as encoded files, so a change of encoder fails the test as
            // well as a change of picture.
            const std::vector<uint8_t> expected = ReadBytes(golden);
            const std::vector<uint8_t> actual = ReadBytes(out);
            EXPECT_FALSE(expected.empty()) << golden << " is missing; run with HALVANE_UPDATE_GOLDEN=1 to create it";
            // A missing golden picture has already failed above; it is not reported a second time
            // as a difference.
            if (!expected.empty() && expected != actual) {
                ADD_FAILURE() << shot.File << " (frame " << shot.Frame
                              << ") differs from the golden picture: " << DescribePixelDiff(expected, actual)
                              << "; the new picture is " << out;
            }
            return true;
        },
        error);
    EXPECT_TRUE(ran) << error;
    // Pictures are compared only inside the callback, so a run that ended before its last shot
    // would otherwise pass without a word.
    EXPECT_EQ(shots, static_cast<int>(script->Shots.size()));
}

class GoldenTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(GoldenTest, FramesMatchTheCommittedPictures) {
    PlayAndCompare(GetParam(), std::nullopt, GoldenDir(), "halvane_golden");
}

// The same screens in English: every text of the catalogue in the Latin face.
TEST_P(GoldenTest, FramesMatchTheEnglishPictures) {
    PlayAndCompare(GetParam(), Halvane::Core::Language::English, GoldenDir() / "en", "halvane_golden_en");
}

// gtest allows only letters, digits and underscores in a test name, and the names must be unique:
// scripts called a-b and a_b would both become a_b and clash.
std::string ScriptName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string n = info.param.stem().string();
    std::replace_if(
        n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTest, ::testing::ValuesIn(GoldenScripts()), ScriptName);
// With no scripts found the suite has no instances, which gtest would report as a failure of its
// own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

// The same script played twice gives the same pixels: the runner and the renderer keep no hidden state
// between sessions (a fixed clock seed, a fixed date, nothing read from outside).
TEST(GoldenRunner, SameScriptSamePixelsTwice) {
    std::string error;
    const std::optional<Script> script = Script::Parse(
        "seed 77\nwarp Combat 1\nhold MoveRight 5 40\npress Attack 41\n"
        "shot 30 a.png\nshot 50 b.png\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    std::vector<std::vector<uint8_t>> first, second;
    // Each round gets a fresh store, so nothing saved by the first can reach the second.
    for (auto* sink : {&first, &second}) {
        Halvane::Core::MemorySaveStore store;
        ASSERT_TRUE(Halvane::Tools::RunScript(
            *script, store,
            [&](const ShotInfo& s) {
                sink->push_back(s.Canvas->Pixels);
                return true;
            },
            error))
            << error;
    }
    // Two empty lists would also be equal, so the number of shots is checked first.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
}

TEST(GoldenRunnerScript, InputsFollowTheirFrameRanges) {
    std::string error;
    const std::optional<Script> s = Script::Parse(
        "# a comment line\n"
        "seed 5\n"
        "hold MoveLeft 2 4   # inclusive\n"
        "hold MoveRight 4 6\n"
        "press Attack 3\n"
        "hold MoveY=0.5 0 1\n"
        "mouse 10 20 2\n"
        "click 30 40 5\n"
        "press Pause 6\n",
        error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_TRUE(s->HasSeed);
    EXPECT_EQ(s->Seed, 5);
    // The last input falls on frame 6 and frames count from 0, which makes seven.
    EXPECT_EQ(s->FrameCount(), 7);
    EXPECT_EQ(s->InputAt(1).MoveX, 0.0f);
    EXPECT_EQ(s->InputAt(1).MoveY, 0.5f);
    EXPECT_FALSE(s->InputAt(1).AimValid);  // no pointer before the first mouse line
    EXPECT_EQ(s->InputAt(2).MoveX, -1.0f);
    EXPECT_TRUE(s->InputAt(3).AttackPressed);
    EXPECT_TRUE(s->InputAt(3).AnyPressed);
    EXPECT_FALSE(s->InputAt(2).AttackPressed);
    EXPECT_EQ(s->InputAt(4).MoveX, 0.0f);  // left and right cancel
    EXPECT_EQ(s->InputAt(6).MoveX, 1.0f);
    const auto at4 = s->InputAt(4);
    EXPECT_TRUE(at4.AimValid);
    EXPECT_EQ(at4.AimX, 10);
    EXPECT_EQ(at4.MouseY, 20);
    EXPECT_FALSE(at4.MouseLeftPressed);
    const auto at5 = s->InputAt(5);
    EXPECT_TRUE(at5.MouseLeftPressed && at5.AttackAimed);
    EXPECT_EQ(at5.MouseX, 30);
    const auto at6 = s->InputAt(6);
    EXPECT_FALSE(at6.MouseLeftPressed);  // the click lasts one frame, the pointer stays
    EXPECT_EQ(at6.AimY, 40);
    // The one Pause press sets both flags.
    EXPECT_TRUE(at6.PausePressed && at6.CancelPressed);
}

TEST(GoldenRunnerScript, BadLinesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"seed x\n", "line 1"},          {"seed 1\nhold Jump 1 2\n", "line 2"}, {"hold MoveUp 5 2\n", "line 1"},
        {"shot 3\n", "line 1"},          {"\n\nwarp Dungeon 1\n", "line 3"},    {"dance 1\n", "line 1"},
        {"press Attack -1\n", "line 1"},
    };
    for (const auto& [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(text, error).has_value()) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
}

TEST(GoldenRunnerScript, TimeStepIsClampedLikeTheHost) {
    // Zero and negative steps become 0.016, 0.5 is cut to 0.1, and 0.02 passes unchanged.
    const std::pair<float, float> cases[] = {{0.0f, 0.016f}, {-1.0f, 0.016f}, {0.5f, 0.1f}, {0.02f, 0.02f}};
    for (const auto& [dt, used] : cases) {
        Script s;
        s.Dt = dt;
        EXPECT_EQ(s.ClampedDt(), used) << dt;
    }
}

TEST(GoldenRunnerProfile, FillsTheStoreAndRejectsBadLines) {
    Halvane::Core::MemorySaveStore store;
    std::string error;
    ASSERT_TRUE(
        Halvane::Tools::ParseProfile("# profile\nint halvane_rogue_shards 120\n"
                                     "float halvane_rogue_volume 0.25\n"
                                     "string halvane_rogue_key_4 Mouse Right # kept\n",
                                     store, error))
        << error;
    EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 120);
    EXPECT_EQ(store.GetFloat("halvane_rogue_volume", 0.0f), 0.25f);
    // A string takes the rest of its line, spaces and # included; only the # that opens a line
    // made a comment here.
    EXPECT_EQ(store.GetString("halvane_rogue_key_4", ""), "Mouse Right # kept");
    // Three ways to be refused: a value that is no number, an unknown type, and a value left out.
    EXPECT_FALSE(Halvane::Tools::ParseProfile("int a x\n", store, error));
    EXPECT_FALSE(Halvane::Tools::ParseProfile("bool a 1\n", store, error));
    EXPECT_FALSE(Halvane::Tools::ParseProfile("int a\n", store, error));
}

}  // namespace
