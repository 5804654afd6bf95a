#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "tools/Script.hpp"

using Halvane::Tools::Script;

// What a script may ask for is bounded: no endless sessions, no pictures written outside --out.
TEST(ToolScript, LimitsAreErrorsNamingTheLine) {
    const std::string last = std::to_string(Script::MaxFrames - 1);
    const std::string past = std::to_string(Script::MaxFrames);
    struct Case {
        std::string Text;
        std::string Error;  // a part of the message; empty when the script is fine
    };
    const Case cases[] = {
        {"frames " + past, ""},
        {"press Attack " + last + "\nshot " + last + " end.png", ""},
        {"shot 3 sub/pic.png\nshot 4 ./pic..png", ""},
        {"seed 1\nframes 2000000000", "line 2: a script runs at most"},
        {"frames " + std::to_string(Script::MaxFrames + 1), "at most " + past + " frames"},
        {"hold MoveLeft 0 " + past, "line 1: a script runs at most"},
        {"press Attack 2147483647", "at most"},
        {"mouse 10 10 " + past, "at most"},
        {"warp Combat " + past, "at most"},
        {"descend " + past, "at most"},
        {"key K " + past, "at most"},
        {"shot " + past + " late.png", "at most"},
        {"shot 1 /proc/self/mem", "line 1: shot /proc/self/mem: the file name must be relative"},
        {"\n# comment\nshot 1 ../up.png", "line 3: shot ../up.png: the file name must not climb out"},
        {"shot 1 a/../../up.png", "must not climb out"},
        {"shot 1 a/..", "must not climb out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const std::optional<Script> s = Script::Parse(c.Text, error);
        if (c.Error.empty()) {
            ASSERT_TRUE(s.has_value()) << error;
            EXPECT_LE(s->FrameCount(), Script::MaxFrames);
        } else {
            EXPECT_FALSE(s.has_value());
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        }
    }

    std::string many;
    for (int i = 0; i <= Script::MaxCommands; ++i) many += "press Attack " + std::to_string(i) + "\n";
    std::string error;
    EXPECT_FALSE(Script::Parse(many, error).has_value());
    EXPECT_NE(error.find("line " + std::to_string(Script::MaxCommands + 1) + ": more than"), std::string::npos)
        << error;
}

// Key lines name keys the game knows; pad lines name the pad's buttons.
TEST(ToolScript, KeyAndPadLinesNameRealKeysAndButtons) {
    const struct {
        const char* Text;
        const char* Error;  // empty when the script is fine
    } cases[] = {
        {"key K 3", ""},
        {"key MouseRight 3", ""},
        {"key Return 3", ""},  // a fixed key: the key page refuses it, as in play
        {"key Foo 3", "line 1: key Foo: no such key"},
        {"pad A 3\npad DpadLeft 4\npad Start 5", ""},
        {"pad Q 3", "line 1: pad <Button> <frame>"},
        {"fullscreen", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<Script> s = Script::Parse(c.Text, error);
        EXPECT_EQ(s.has_value(), std::string(c.Error).empty()) << c.Text << ": " << error;
        if (!s) {
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        }
    }
}

// The runner plays a fixed key on the key page as the host delivers it: refused with a toast, the wait
// going on; a pad line is mapped as the host maps the pad.
TEST(ToolScript, ReservedKeyIsRefusedAndThePadIsMapped) {
    std::string error;
    const std::optional<Script> s = Script::Parse(
        "press NavDown 2\npress NavDown 3\npress NavDown 4\npress Confirm 6\n"  // 键位设置
        "press Confirm 8\n"                                                     // await 上移
        "key Return 10\nshot 11 a.png\n"
        "key F1 12\nshot 13 b.png\n"
        "press Escape 14\npress Escape 15\n"  // cancel the wait, leave the page
        "pad Start 18\nshot 19 c.png\n",      // on the title Start begins a run
        error);
    ASSERT_TRUE(s.has_value()) << error;
    Halvane::Core::MemorySaveStore store;
    std::vector<std::string> seen;
    ASSERT_TRUE(Halvane::Tools::RunScript(
        *s, store,
        [&](const Halvane::Tools::ShotInfo& shot) {
            const Halvane::Core::Game& g = *shot.Game;
            seen.push_back(g.ToastText + (g.IsWaitingForKey() ? " waiting" : "") +
                           (g.Screen == Halvane::Core::ScreenId::Run ? " run" : "") + (g.GamepadActive ? " pad" : ""));
            return true;
        },
        error))
        << error;
    EXPECT_EQ(seen,
              (std::vector<std::string>{"回车 是保留按键，不能绑定。 waiting", "F1 是保留按键，不能绑定。 waiting",
                                        "F1 是保留按键，不能绑定。 run pad"}));
    EXPECT_FALSE(store.HasKey("halvane_rogue_key_0"));
}
