// The language changed in the settings mid-run: the next frame is drawn all in the new language (the HUD,
// the run's message log, the hint), exactly as a run played in that language from the start, and the run
// itself is the same one whatever language it was played in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::GameRenderer;

constexpr int32_t Seed = 515151;
constexpr float Frame = 1.0f / 60.0f;

enum class Way {
    Chinese,         // Chinese throughout
    SwitchedMidRun,  // Chinese, then 语言 / Language pressed in the settings opened from the pause menu
    English,         // English from the start (as --lang en gives it)
};

struct Session {
    MemorySaveStore Store;
    std::unique_ptr<Game> G;
    GameRenderer Renderer;

    explicit Session(Way way) {
        G = std::make_unique<Game>(&Store, 3u);
        if (way == Way::English) G->Settings.StartLanguage = Language::English;
        G->StartRun(Seed, false);
        InputFrame walk;
        walk.MoveX = 1.0f;
        for (int i = 0; i < 40; ++i) Step(walk);
        // Something for the message log, said in the simulation as an id and its values.
        G->Run->AddMessage(MsgText(MsgId::RunDepthEntered, {MsgText::Arg("depth", 1)}));
        // Pause, open the settings, come back: the same path for all three, the language row pressed in one.
        InputFrame pause;
        pause.PausePressed = true;
        Step(pause);
        G->Activate("pause_settings");
        Step(InputFrame{});
        if (way == Way::SwitchedMidRun) G->Activate(SettingsMenu::ButtonId(SettingRow::Language));
        Step(InputFrame{});
        InputFrame back;
        back.CancelPressed = true;
        Step(back);
        G->Activate("resume");
        for (int i = 0; i < 3; ++i) Step(walk);
    }

    void Step(const InputFrame& input) { G->Update(input, Frame); }

    std::vector<uint8_t> Picture() {
        Renderer.SetTime(1.0f);
        Renderer.Render(*G, 0.0f);
        return Renderer.C.Pixels;
    }
};

TEST(LanguageSwitch, TheNextFrameIsAllInTheNewLanguageAndTheRunIsTheSame) {
    Session chinese(Way::Chinese);
    Session switched(Way::SwitchedMidRun);
    Session english(Way::English);
    for (Session* s : {&chinese, &switched, &english}) {
        ASSERT_EQ(s->G->Screen, ScreenId::Run);
        ASSERT_NE(s->G->Run, nullptr);
    }
    ASSERT_FALSE(chinese.G->Run->Messages.empty());
    EXPECT_EQ(chinese.G->Settings.TextLanguage(), Language::Chinese);
    EXPECT_EQ(switched.G->Settings.TextLanguage(), Language::English);
    // The choice is the player's now: saved under its key.
    EXPECT_EQ(switched.Store.GetString(Cfg::SaveKey("language"), ""), "en");

    // The same run in every language: where the hero is, its health and scrap, the room, the messages
    // (ids and values, not words) and the next random draw.
    for (Session* s : {&switched, &english}) {
        const RunState& a = *chinese.G->Run;
        const RunState& b = *s->G->Run;
        EXPECT_EQ(b.Hero.Pos, a.Hero.Pos);
        EXPECT_EQ(b.Hero.Hp, a.Hero.Hp);
        EXPECT_EQ(b.Hero.Scrap, a.Hero.Scrap);
        ASSERT_EQ(b.Messages.size(), a.Messages.size());
        for (size_t i = 0; i < a.Messages.size(); ++i) EXPECT_EQ(b.Messages[i].Text, a.Messages[i].Text);
        EXPECT_EQ(Rng(b.Rng).NextInt(1 << 30), Rng(a.Rng).NextInt(1 << 30));
    }

    // Switched mid-run, the very next frame is the English one, pixel for pixel, and not the Chinese one.
    const std::vector<uint8_t> zh = chinese.Picture();
    const std::vector<uint8_t> now = switched.Picture();
    const std::vector<uint8_t> en = english.Picture();
    EXPECT_TRUE(now == en);
    EXPECT_FALSE(now == zh);
}

}  // namespace
