// The fit check: every text of every screen state the golden scripts reach (and of the states built in
// tools/FitCheck.cpp) stays inside its box, clear of its frame, of the other texts and of the buttons,
// in every shipped language. `halvane-tool fit --lang CODE` prints the same table.
#include <gtest/gtest.h>

#include <string>

#include "core/text/Language.hpp"
#include "render/Canvas.hpp"
#include "render/Text.hpp"
#include "render/TextAudit.hpp"
#include "tests/render/GoldenFiles.hpp"
#include "tools/FitCheck.hpp"

namespace {

using Halvane::Core::Language;
using Halvane::Core::RectI;
using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::Text;
using Halvane::Core::Rendering::TextAudit;
using Halvane::Core::Rendering::TextFace;

class FitCheck : public ::testing::TestWithParam<int32_t> {};

TEST_P(FitCheck, EveryTextStaysInItsBox) {
    const Language language = Halvane::Core::LanguageAt(GetParam());
    Halvane::Tools::FitReport report;
    const std::string error = Halvane::Tools::RunFitCheck(HalvaneGolden::GoldenDir().string(), language, report);
    ASSERT_EQ(error, "");
    EXPECT_GT(report.Shots.size(), 50u);
    EXPECT_EQ(report.Faults(), 0) << report.Table();
}

std::string LanguageName(const ::testing::TestParamInfo<int32_t>& info) {
    return std::string(Halvane::Core::LanguageCode(Halvane::Core::LanguageAt(info.param)));
}

INSTANTIATE_TEST_SUITE_P(Languages, FitCheck, ::testing::Range<int32_t>(0, Halvane::Core::LanguageCount), LanguageName);

// The check on planted faults, each drawn as a screen would draw it: a label wider than its button, a
// line that runs past its panel's frame, a row's text on its band's edge, two lines that touch and a
// text under a button. The texts that fit are not named.
TEST(TextAuditTest, NamesEachTextThatDoesNotFit) {
    const struct {
        const char* What;
        TextAudit::BoxKind Kind;
        RectI Box;
        const char* Text;
        int X, Y;
        bool Fits;
    } cases[] = {
        {"a label inside its button", TextAudit::BoxKind::Button, RectI(100, 100, 60, 16), "返回", 118, 102, true},
        {"a label wider than its button", TextAudit::BoxKind::Button, RectI(100, 100, 40, 16), "保存并退出", 100, 102,
         false},
        {"a line in its panel", TextAudit::BoxKind::Panel, RectI(50, 20, 280, 180), "回廊会记住这一次。", 200, 134,
         true},
        {"a line past its panel's frame", TextAudit::BoxKind::Panel, RectI(50, 20, 280, 180),
         "每日挑战 · 今日成绩已记录", 200, 134, false},
        {"a name one pixel clear of its band", TextAudit::BoxKind::Band, RectI(150, 40, 134, 13), "锈甲虫", 154, 40,
         true},
        {"a name on its band's edge", TextAudit::BoxKind::Band, RectI(150, 40, 134, 12), "锈甲虫", 154, 40, false},
        {"a text off the canvas", TextAudit::BoxKind::Screen, RectI(0, 0, 384, 216), "种子", 376, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Canvas canvas;
        TextAudit audit;
        canvas.Audit = &audit;
        audit.Begin(Halvane::Core::ScreenId::Title);
        {
            const TextAudit::Scope box(&audit, c.Box, c.Kind);
            Text::Draw(TextFace::Grid, canvas, c.Text, c.X, c.Y, Rgba(255, 255, 255, 255));
        }
        ASSERT_EQ(audit.Entries.size(), 1u);
        EXPECT_EQ(audit.Faults().empty(), c.Fits);
    }

    // Two lines a pixel apart fit; lines that touch, or a line under a button, do not.
    const struct {
        int SecondY;
        bool Button;
        size_t Faults;
    } pairs[] = {{43, false, 0}, {42, false, 1}, {60, true, 1}};
    for (const auto& p : pairs) {
        Canvas canvas;
        TextAudit audit;
        canvas.Audit = &audit;
        audit.Begin(Halvane::Core::ScreenId::Help);
        Text::Draw(canvas, "互动      E", 32, 30, Rgba(255, 255, 255, 255));
        Text::Draw(canvas, "副武器    Q（右键）", 32, p.SecondY, Rgba(255, 255, 255, 255));
        if (p.Button) audit.AddButton(RectI(30, 58, 60, 16));
        EXPECT_EQ(audit.Faults().size(), p.Faults) << p.SecondY;
    }
    // A text's own shadow is no other text; a text drawn with nothing recorded costs nothing.
    Canvas canvas;
    TextAudit audit;
    canvas.Audit = &audit;
    Text::DrawShadow(canvas, "星烬长阶", 100, 30, Rgba(255, 200, 0, 255), Rgba(0, 0, 0, 255), 3);
    EXPECT_EQ(audit.Entries.size(), 2u);
    EXPECT_TRUE(audit.Faults().empty());
}

}  // namespace
