#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/actors/BoonDef.hpp"
#include "core/actors/Enemy.hpp"
#include "core/actors/Player.hpp"
#include "core/actors/Prop.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/foundation/RectI.hpp"
#include "core/foundation/Rgba.hpp"
#include "core/foundation/Vec2.hpp"
#include "core/game/UiButton.hpp"
#include "core/persist/DailyRun.hpp"
#include "core/text/Catalogue.hpp"
#include "render/Canvas.hpp"
#include "render/DepthTheme.hpp"
#include "render/RoomArtCache.hpp"
#include "render/Sprite.hpp"
#include "render/StillLayerCache.hpp"
#include "render/TextAudit.hpp"
#include "render/TextFace.hpp"

namespace Halvane::Core {
struct Game;
struct GameSettings;
struct TouchPlaces;
struct ReplayViewer;
struct RoomLayout;
struct RunState;
struct UiButton;
}  // namespace Halvane::Core

namespace Halvane::Core::Rendering {

// Turns the state of a Game into one finished 384 × 216 picture per displayed frame. It owns the frame
// canvas, a few scratch lists and two caches of pictures that stay the same from frame to frame (the baked
// rooms, RoomArtCache, and the still layers of the run, StillLayerCache), and never changes the game. The
// class is split by screen area:
//   GameRenderer.cpp   frame dispatch, the shared widgets, the star field
//   DrawWorld.cpp      the run layer: void, frame, room picture, light, gates, torches, depth sorting
//   StillLayerCache.cpp   the still layers (void to gates) taken from their cache while they stay the same
//   DrawActors.cpp     props, enemies, the hero and the slash arc
//   DrawEffects.cpp    pickups, turrets, gears, bullets, particles, floating texts, crosshair, low-health pulse
//   DrawHud.cpp, DrawMinimap.cpp, DrawOverlays.cpp, DrawTitle.cpp, DrawMenus.cpp, DrawSettings.cpp   the HUD,
//                      the run overlays, the title backdrop and the menu screens
//   DrawSeedScreens.cpp, DrawStats.cpp   the seed entry, the rules of seeded and daily runs, a run's seed
//                      line, today's daily result on the title, and the statistics page
//   DrawReplay.cpp, DrawQuestion.cpp   the replay screen and the questions before the player loses something
//   DrawTouchBars.cpp  the touch controls in the black bars beside the canvas (Bars)
class GameRenderer {
    // Each screen's drawing uses the layers and widgets below.
    friend struct ScreenDrawings;

public:
    // One thing of the depth-sorted layer: Y is the room-local y of its foot line.
    struct DrawItem {
        float Y = 0.0f;
        int32_t Type = 0;   // 0 prop, 1 enemy, 2 player
        int32_t Index = 0;  // into _props or _enemies; 0 for the player
    };

    static constexpr int32_t StarCount = 70;
    // The sky's star field, the same on every start (drawn by the title backdrop).
    static const std::array<float, StarCount> StarX;  // px, [0, 384)
    static const std::array<float, StarCount> StarY;  // px, [0, 150)
    static const std::array<float, StarCount> StarP;  // twinkle phase, radians, [0, 6.28)

    Canvas C;

    GameRenderer();

    // Draws the whole frame into C. dt is the frame's clamped time step in seconds.
    void Render(const Game& game, float dt);

    // The black bars beside the canvas when the touch controls sit in them (Game::TouchControls): a
    // picture (LeftBar + 384 + RightBar) × 216 px, the game's pixels at the canvas's scale, that the host
    // shows behind the canvas with its column BarsLeft() on the canvas's first column; its middle is
    // hidden by the canvas. Draws it after Render and says whether there is anything to show: false
    // (and Bars left as it was) unless a run is on the run screen in touch mode with the controls in
    // the bars.
    Canvas Bars{0, 0};
    bool DrawBars(const Game& game);
    int32_t BarsLeft() const { return _barsLeft; }

    // A day of the year as the language writes it: "03-01", "Mar 01".
    std::string MonthDay(const CalendarDate& date) const;

    // One line of the help page: the action's name, then its keys.
    struct HelpLine {
        MsgId Action;
        std::string Keys;
    };
    void DrawHelpLine(const HelpLine& line, int y, Rgba color);

    // The framed panel behind every menu and overlay.
    void Panel(int x, int y, int w, int h);

    // The toast's box for `lines` lines of text at most `textWidth` px wide (whose letters reach `descent` px
    // below the last line's 12 px), centred: at the bottom of the
    // screen unless one of `buttons` (the screen's, invisible cards and rows included) lies there, then the
    // first place from the top down that is clear of every button. The player can always reach the button
    // they want next.
    static constexpr int ToastH = 16;          // px, one line
    static constexpr int ToastBottomY = 196;   // px, the top of a one-line toast at the bottom
    static constexpr int ToastTopY = 2;        // px
    static constexpr int ToastStep = 6;        // px between the places tried
    static constexpr int ToastMaxTextW = 352;  // px: a longer text breaks onto more lines
    static RectI ToastBox(int textWidth, int lines, std::span<const UiButton> buttons, int descent = 0);

    // Whole seconds as minutes, a colon and two-digit seconds: 75.9 → "1:15".
    static std::string FormatTime(float seconds);

    // The face the game's language is set in this frame (FaceFor the settings' TextLanguage), taken at the
    // start of Render: texts of the catalogue are drawn in it, the grid's own Latin (the title, key hints,
    // numbers on the Chinese screens) keeps TextFace::Grid.
    TextFace Face() const { return _face; }
    // The language of this frame, taken with the face, and a text of the catalogue in it.
    Language Lang() const { return _language; }
    std::string_view Txt(MsgId id) const { return Halvane::Core::Tr(_language, id); }
    std::string Txt(MsgId id, std::initializer_list<TextArg> args) const {
        return Halvane::Core::Tr(_language, id, args);
    }
    // Seconds of animation clock, the sum of every dt passed to Render.
    float Time() const { return _time; }
    // Sets the animation clock; tools and tests use it to draw a chosen moment.
    void SetTime(float t) { _time = t; }

    // Room-local to canvas coordinates with the current frame's shake (halves round to even).
    int SX(float localX) const;
    int SY(float localY) const;
    // The shake offset of the last run frame, px.
    int ShakeX() const { return _shakeX; }
    int ShakeY() const { return _shakeY; }
    // The depth-sorted list of the last run frame, in drawing order.
    const std::vector<DrawItem>& DrawItems() const { return _drawItems; }

    // Sprite and foot offset (px from the position down to the sprite's bottom) of an enemy kind.
    static const Sprite& EnemySprite(EnemyKind kind);
    static int EnemyFoot(EnemyKind kind);
    // The alpha a corpse is drawn with (1 for the living).
    static float EnemyAlpha(const Enemy& e);

    // The run layer; a game without a run gives the cleared void. Public so that tools can draw it alone.
    void DrawRun(const Game& g);
    void DrawRun(const RunState* r);

    // Whether the run layer may reuse its still picture (void, frame, room picture, room light, gates)
    // from an earlier frame instead of painting it again. On by default; the picture is the same either
    // way, so this exists for tests that compare the two.
    void SetStillLayerCache(bool on);
    // Run frames so far whose still layers came from the cache.
    int64_t StillLayerReuses() const { return _still.Reuses(); }

    // The baked room pictures. A tool or test that changes a layout's tiles or torches in place drops
    // that layout's picture here.
    RoomArtCache& RoomPictures() { return _roomArt; }

private:
    float _time = 0.0f;
    TextFace _face = TextFace::Grid;
    Language _language = Language::Chinese;
    int32_t _barsLeft = 0;
    int _shakeX = 0;
    int _shakeY = 0;
    std::vector<DrawItem> _drawItems;
    // Snapshots of the current room, rebuilt every run frame; pointers into the room's own storage,
    // which does not change while a frame is drawn.
    std::vector<const Enemy*> _enemies;
    std::vector<const Prop*> _props;
    RoomArtCache _roomArt;
    StillLayerCache _still;

    // ---- widgets (GameRenderer.cpp) ----
    // The first of the game's buttons with that id, or none: the screens that paint around or under
    // their buttons find them here.
    static const UiButton* FindButton(const Game& g, std::string_view id);
    // The fit check's boxes (TextAudit), when the canvas keeps a record: the box of the texts drawn next,
    // and an overlay over what was drawn so far.
    void AuditBox(RectI rect, TextAudit::BoxKind kind);
    void AuditLayer();
    void DrawButtons(const Game& g);
    void DrawButton(const UiButton& b);
    void DrawSectionTitle(std::string_view title, int y);
    // While the session saves nothing: a red dot and "不保存" with its left edge at x, text top at y.
    void DrawNoSaveMark(const Game& g, int x, int y);
    // The first-run hint over the run, if one shows (DrawHints.cpp).
    void DrawFirstRunHint(const Game& g);
    void DrawToast(const Game& g);
    void DrawControlHint(const Game& g);
    void DrawRunFade(const RunState* r);
    void DrawVignette(const RunState* r, const DepthTheme& theme);

    // ---- the run world (DrawWorld.cpp) ----
    // How DrawVoid lays its drifting dust: where it is this frame, not at all, or spread along the whole
    // row of each mote (the picture that every position of that mote can be cut from).
    enum class VoidDust { Drifting, None, WholeRows };

    // covered: the canvas rectangle the opaque room picture is copied over afterwards (nothing under it
    // needs painting), or null when no picture follows.
    void DrawVoid(const DepthTheme& theme, const RectI* covered = nullptr, VoidDust dust = VoidDust::Drifting);
    // Void, frame, room picture, room light and gates, in that order.
    void DrawStillLayers(const RunState& r, const DepthTheme& theme, const RoomArtCache::Picture& picture,
                         const RectI& roomRect, VoidDust dust);
    void DrawRoomFrame(const DepthTheme& theme);
    void DrawAmbientLight(const RunState& r, const DepthTheme& theme);
    void DrawGates(const RunState& r, const DepthTheme& theme);
    void DrawTorches(const RunState& r, const DepthTheme& theme);
    void DrawWorld(const RunState& r, const DepthTheme& theme);
    void DrawShadow(Vec2 local, int rx, int ry, float alpha);

    // ---- the still layers through their cache (StillLayerCache.cpp) ----
    // The still layers from the cache when it holds them for this frame, filling it when their key has
    // come twice running, else painted.
    void DrawStillLayersCached(const RunState& r, const DepthTheme& theme, const RoomLayout& layout,
                               const RoomArtCache::Picture& picture, const RectI& roomRect);

    // ---- sorted things (DrawActors.cpp) ----
    void DrawProp(const RunState& r, const Prop& p, const DepthTheme& theme);
    void DrawEnemy(const RunState& r, const Enemy& e, const DepthTheme& theme);
    void DrawPlayer(const RunState& r);
    void DrawSlash(const Player& p);
    void DrawAimLine(int x, int y, Vec2 dir, int length, Rgba color, float alpha);

    // ---- unsorted layers and screen effects (DrawEffects.cpp) ----
    void DrawPickups(const RunState& r);
    void DrawTurrets(const RunState& r);
    void DrawOrbitGears(const RunState& r);
    void DrawBullets(const RunState& r);
    void DrawParticles(const RunState& r);
    void DrawFloatTexts(const RunState& r);
    void DrawCrosshair(const RunState& r);
    void DrawWorldEffects(const RunState& r);

    // ---- HUD (DrawHud.cpp) ----
    void DrawHud(const Game& g);
    void DrawHud(const Game& g, const RunState& r);  // a run other than the game's own (a replay's)
    void DrawMinimap(const RunState& r);
    void DrawSkillBar(const Game& g, const Player& p);
    // The touch controls at `places` into c, canvas x shifted by dx px (the bars' picture starts left of
    // the canvas).
    void DrawTouchControls(Canvas& c, const Game& g, const TouchPlaces& places, int dx);
    static Rgba RoomColor(RoomType t);

    // ---- run overlays (DrawOverlays.cpp) ----
    void DrawPause(const Game& g);
    void DrawBoonChoice(const Game& g);
    void DrawBoonCard(const BoonDef& def, const UiButton& b, int key, int owned);
    void DrawShop(const Game& g);
    void DrawDeath(const Game& g);
    void DrawVictory(const Game& g);
    static const Sprite& ShopIcon(ShopItemKind kind);
    static MsgId ShopName(ShopItemKind kind);
    static MsgId ShopDesc(ShopItemKind kind);

    // ---- title backdrop (DrawTitle.cpp) and menu screens (DrawMenus.cpp, DrawSettings.cpp) ----
    void DrawSkyBackdrop(float intensity);
    void DrawCloudBand(float offsetX, int baseY, float scale, Rgba col, float alpha);
    void DrawCloud(int x, int y, float s, Rgba col, float alpha);
    void DrawIslandSilhouette(float intensity);
    void DrawTower(int x, int y, int w, int h);
    void DrawTitle(const Game& g);
    void DrawRecordPanel(const Game& g);
    void DrawTodayUpload(const Game& g);  // DrawSeedScreens.cpp: the day's attempt on the board
    void DrawMeta(const Game& g);
    void DrawHelp(const Game& g);
    void DrawKeybinds(const Game& g);
    void DrawSettings(const Game& g);

    // ---- seeds, the daily challenge and statistics (DrawSeedScreens.cpp, DrawStats.cpp) ----
    void DrawSeedEntry(const Game& g);
    void DrawSeedRules(const Game& g);
    // "种子 7K3M-QX6M" of the current run with its label at (x, y); nothing without a run.
    void DrawSeedLine(const Game& g, int x, int y);
    // Under the title's daily button: today's result once the challenge was attempted.
    void DrawTodayDaily(const Game& g);
    // What the ended run counts toward, for the summaries of the runs that are not normal ones; empty
    // for a normal run.
    static MsgId RunModeNote(const Game& g);
    void DrawStats(const Game& g);
    // The history of finished runs (DrawHistory.cpp).
    void DrawHistory(const Game& g);

    // ---- the replay screen (DrawReplay.cpp) and the questions (DrawQuestion.cpp) ----
    void DrawReplay(const Game& g);
    void DrawReplayBar(const ReplayViewer& viewer, const RunState& run);
    void DrawReplaySummary(const ReplayViewer& viewer, const RunState& run);
    void DrawQuestion(const Game& g);

    // px between the help page's action lines: 12 would let the brackets of one touch the next line.
    static constexpr int HelpLineStep = 13;
    // ---- gamepad layout on the help page (DrawGamepadHelp.cpp) ----
    // Called at the end of DrawHelp while Game::GamepadActive: draws the pad's buttons over the key
    // lines, the two keyboard tips and the closing paragraph, in the same places and colours.
    void DrawGamepadHelp(const Game& g);

public:
    // ---- HUD rules shared with tests (DrawHud.cpp) ----
    // The HUD shows at most this many boon icons, one per level held, in the order taken.
    static constexpr int MaxHudBoonIcons = 10;
    // A key's display text as a skill bar slot shows it: its first three characters (code points, not
    // bytes) when it is longer.
    static std::string SkillKeyText(std::string_view display);
    // The gamepad control that does an action in a run under `pad` ("LB", "RT", "B"…), empty for an
    // action no control does (moving, mute).
    static std::string_view GamepadButtonName(const PadBindings& pad, KeyAction action);
    // What the skill bar and the interaction prompt name for an action: the pad's button while the
    // gamepad was the last device used, otherwise the bound key's display text.
    static std::string HudKeyText(const Game& g, KeyAction action);

    // ---- weaker flashes (GameRenderer.cpp) ----
    // While the player's settings ask for weaker flashes, hit flashes, the low-health pulse and
    // whole-screen flashes are drawn at this share of their strength.
    static constexpr float ReducedFlashShare = 0.35f;
    // The strength (alpha, or the depth of a pulse) a flash of `strength` is drawn at under `settings`;
    // no settings draw it at full strength.
    static float FlashStrength(const GameSettings* settings, float strength);

    // ---- backdrop rule shared with tests (DrawTitle.cpp) ----
    // Canvas x of cloud k (0–2) of a cloud band at animation time t s: drifting left at 4 px/s and wrapping
    // round a 520 px loop, so it is always in [−60, 460) and comes back every 130 s.
    static float CloudX(float offsetX, int k, float time);
};

}  // namespace Halvane::Core::Rendering
