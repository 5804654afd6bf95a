#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

struct Game;

// The questions the game asks before the player loses something. One screen (screens/
// QuestionScreen.cpp) asks every one of them; what differs is the kind's row of the table there.
enum class QuestionKind : int32_t {
    ReplaceSuspended = 0,  // a new run would give up the suspended one
    AbandonRun = 1,        // 放弃本局 on the pause menu
    ScoredDaily = 2,       // today's daily challenge is about to take its one scored attempt
    ResetBindings = 3,     // 恢复默认 on the key-binding page
    ResetSettings = 4,     // 恢复默认 on the settings screen
    ResetPadBindings = 5,  // 手柄默认 on the key-binding page
};

// A question being asked, and the screen it was asked from (where "返回" leads, and what is drawn
// under it).
struct Question {
    QuestionKind Kind = QuestionKind::ReplaceSuspended;
    ScreenId Return = ScreenId::Title;
};

// Everything a kind of question is: what it says, its two answers and which of them the focus starts
// on, and what each answer does.
struct QuestionDef {
    enum class Answer : int32_t { No = 0, Yes = 1 };

    MsgId Title;                  // the question itself, in gold
    MsgId Detail;                 // one line of what the yes costs
    MsgId Yes;                    // drawn as a dangerous button
    MsgId No;                     // drawn as the primary one
    Answer Focused = Answer::No;  // the answer that loses nothing, so that a hasty Return is safe
    // What each answer does once the question has closed (the screen is back to Return). No null: back
    // is all it does.
    void (*OnYes)(Game& g) = nullptr;
    void (*OnNo)(Game& g) = nullptr;
};

const QuestionDef& QuestionOf(QuestionKind kind);

}  // namespace Halvane::Core
