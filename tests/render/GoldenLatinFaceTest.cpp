// The Latin face as a player sees it: a panel of English in TextFace::Latin beside the same words on the
// grid of the Chinese screens, compared byte for byte with tests/render/golden/latin-face.png
// (HALVANE_UPDATE_GOLDEN=1 rewrites it; look at it, enlarged, before committing).
#include <gtest/gtest.h>

#include <string>

#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Text.hpp"
#include "tests/render/GoldenFiles.hpp"

namespace {

using Halvane::Core::Rendering::GameRenderer;
using Halvane::Core::Rendering::Palette;
using Halvane::Core::Rendering::Text;
using Halvane::Core::Rendering::TextFace;

}  // namespace

TEST(LatinFaceGolden, ASamplePanelOfEnglish) {
    GameRenderer r;
    auto& c = r.C;
    c.Clear(Palette::Void);
    r.Panel(6, 4, 372, 208);
    constexpr TextFace L = TextFace::Latin;
    Text::DrawCenteredShadow(L, c, "Settings", 192, 9, Palette::Gold, Palette::Shadow, 2);
    int y = 42;
    const auto line = [&](const std::string& text, Halvane::Core::Rgba color) {
        Text::Draw(L, c, text, 16, y, color);
        y += Text::LineStep;
    };
    line("Start the descent   Continue   Workshop   Daily challenge", Palette::TextMain);
    line("The quick brown fox jumps over the lazy dog.", Palette::TextMain);
    line("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!", Palette::TextDim);
    line("Depth 4/9  Scrap 1,204  Shards 37  Seed 7K3M-QX6M  0:59", Palette::Energy);
    line("“No seed holds ‘U’.” (a) [b] {c} <d> #e @f $g %h &i *j +k =l ?", Palette::TextDim);
    line("Gauge, jolly pygmy quips: ×2, +15%, ← ↑ → ↓, 中文 / English", Palette::TextMain);
    // Wrapped in a box as a boon's text would be, the box drawn so a break that runs over shows.
    const std::string boon =
        "Overdrive: every third strike of a combo throws a wave of embers. Its damage grows with each "
        "boon of the ember kind you hold.";
    constexpr int boxX = 16;
    constexpr int boxW = 170;
    c.FillRect(boxX - 2, y + 1, boxW + 4, Text::WrappedHeight(L, boon, boxW) + 2, Palette::PanelLight);
    Text::DrawWrapped(L, c, boon, boxX, y + 3, boxW, Palette::TextMain);
    // The same words on the grid, as the Chinese screens show Latin.
    int gy = y + 3;
    for (const char* grid : {"START THE DESCENT", "Depth 4/9  Scrap 1,204"}) {
        Text::Draw(c, grid, 200, gy, Palette::TextFaint);
        Text::Draw(L, c, grid, 200, gy + Text::LineStep, Palette::TextDim);
        gy += 2 * Text::LineStep;
    }
    HalvaneGolden::ExpectGolden("latin-face.png", c.Pixels, "halvane-golden-latin");
}
