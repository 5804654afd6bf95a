#include <gtest/gtest.h>

#include <string>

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
