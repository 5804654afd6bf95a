// The board's question after a scored daily ends, with the display name's field (typed, or picked on
// the on-screen keys): on the board (上榜) with that name, or not (不上榜); Escape leaves it for the next
// scored daily. The same field, opened from the board's settings, changes the name (保存 / 返回).
#include <algorithm>
#include <string>

#include "core/board/BoardTexts.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Key, Erase, Yes, No, Save, Back };

constexpr ButtonName Names[] = {
    {Act::Key, "name_char", ButtonName::NoLabel, ButtonName::Numbered::Number},  // the on-screen key's character
    {Act::Erase, "name_erase"},                                                  // BoardErase
    {Act::Yes, "board_yes"},                                                     // BoardAskYes
    {Act::No, "board_no"},                                                       // BoardAskNo
    {Act::Save, "name_save"},                                                    // BoardSave
    {Act::Back, "back"},                                                         // BoardBack
};

bool Asking(const Game& g) { return g.BoardUi.Mode == BoardPages::NameMode::Ask; }

void Leave(Game& g) {
    const ScreenId back = g.BoardUi.NameReturn == ScreenId::BoardQuestion ? ScreenId::Title : g.BoardUi.NameReturn;
    ScreenCommon::GoTo(g, back, SfxId::UiMove);
}

// 上榜 and 保存: the name is kept (and, asking, the run goes on the board), or the field says why not.
void Keep(Game& g) {
    const Language lang = g.Settings.TextLanguage();
    const DisplayName::Problem problem =
        Asking(g) ? g.Board.Answer(true, g.BoardUi.Name) : g.Board.Rename(g.BoardUi.Name);
    if (problem != DisplayName::Problem::None) {
        g.BoardUi.Message = BoardTexts::NameProblem(lang, problem);
        g.AddSfx(SfxId::Deny);
        return;
    }
    const MsgId said = Asking(g) ? MsgId::BoardAnsweredYes : MsgId::BoardNameSaved;
    Leave(g);
    g.ShowToast(Tr(lang, said));
}

void Decline(Game& g) {
    g.Board.Answer(false, "");
    Leave(g);
    g.ShowToast(Tr(g.Settings.TextLanguage(), MsgId::BoardAnsweredNo));
}

void Update(Game& g, const InputFrame& input, float dt) {
    BoardPages& p = g.BoardUi;
    if (p.Hold > 0) {
        p.Hold = std::max(0.0f, p.Hold - dt);
        return;
    }
    if (input.CancelPressed || input.PausePressed) {
        Leave(g);  // asking: the attempt waits for an answer, asked again after the next scored daily
        return;
    }
    if (!input.TypedText.empty()) {
        const size_t before = p.Name.size();
        if (p.Type(input.TypedText)) {
            g.AddSfx(SfxId::Deny);
        } else if (p.Name.size() != before) {
            g.AddSfx(SfxId::UiMove);
        }
    }
    if (input.ErasePressed) g.AddSfx(p.Erase() ? SfxId::UiMove : SfxId::Deny);
    if (input.ConfirmPressed) Keep(g);
}

void Build(Game& g) {
    const Language lang = g.Settings.TextLanguage();
    const bool held = g.BoardUi.Hold > 0;
    ScreenButtons b(g.Buttons, ScreenId::BoardQuestion, Names, g.Settings.TextLanguage());
    for (int32_t i = 0; i < static_cast<int32_t>(BoardPages::Keys.size()); ++i) {
        b.Add(Act::Key, i, BoardPages::Keys.substr(static_cast<size_t>(i), 1), BoardPages::KeyRect(i),
              UiButton::StyleNormal, !held);
    }
    const int32_t y = BoardPages::ButtonY;
    b.Add(Act::Erase, 0, Tr(lang, MsgId::BoardErase), RectI(60, y, 64, 18), UiButton::StyleNormal,
          !held && !g.BoardUi.Name.empty());
    if (Asking(g)) {
        b.Add(Act::Yes, 0, Tr(lang, MsgId::BoardAskYes), RectI(132, y, 84, 18), UiButton::StylePrimary, !held);
        b.Add(Act::No, 0, Tr(lang, MsgId::BoardAskNo), RectI(224, y, 84, 18), UiButton::StyleNormal, !held);
    } else {
        b.Add(Act::Save, 0, Tr(lang, MsgId::BoardSave), RectI(132, y, 84, 18), UiButton::StylePrimary);
        b.Add(Act::Back, 0, Tr(lang, MsgId::BoardBack), RectI(224, y, 84, 18), UiButton::StyleNormal);
    }
}

void Press(Game& g, const ButtonPress& p) {
    if (g.BoardUi.Hold > 0) return;
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Key: {
            const int32_t n = p.Action.Arg;
            if (n < 0 || n >= static_cast<int32_t>(BoardPages::Keys.size())) return;
            const bool refused = g.BoardUi.Type(BoardPages::Keys.substr(static_cast<size_t>(n), 1));
            g.AddSfx(refused ? SfxId::Deny : SfxId::UiMove);
            break;
        }
        case Act::Erase: g.AddSfx(g.BoardUi.Erase() ? SfxId::UiMove : SfxId::Deny); break;
        case Act::Yes:
        case Act::Save: Keep(g); break;
        case Act::No: Decline(g); break;
        case Act::Back: Leave(g); break;
    }
}

// Asked over a run's end, the music of that screen goes on.
EngineLayer::MusicMood Mood(const Game& g) {
    const ScreenId under = g.BoardUi.NameReturn;
    if (under == ScreenId::BoardQuestion) return EngineLayer::MusicMood::Menu;
    const ScreenPart& part = Screens::Part(under);
    return part.Mood != nullptr ? part.Mood(g) : EngineLayer::MusicMood::Menu;
}

}  // namespace

constinit const ScreenPart BoardQuestionPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &Mood,
    .TakesText = true,
};

}  // namespace Halvane::Core
