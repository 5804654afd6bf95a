// The run layer: the void round the room, its frame, the baked room picture, light, gates, torch flames
// and the depth-sorted things in the room.
#include <cmath>
#include <cstddef>

#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/RoomArt.hpp"
#include "render/VoidMotes.hpp"

namespace Halvane::Core::Rendering {

// Passes the game's run on as a bare pointer, null when there is none; the overload below deals
// with null by clearing the canvas.
void GameRenderer::DrawRun(const Game& g) { DrawRun(g.Run.get()); }

void GameRenderer::DrawRun(const RunState* run) {
    // The floating numbers and marks over the room are not texts of a box: the fit check leaves them.
    const TextAudit::Pause quiet(C.Audit);
    if (run == nullptr) {
        C.Clear(Palette::Void);
        // Interrupt is called on each path that does not go through DrawStillLayersCached, here
        // and in the uncached branch below.
        _still.Interrupt();
        return;
    }
    const RunState& r = *run;
    const DepthTheme theme = Palette::ForDepth(r.Depth);
    // SX and SY add the stored shake, so last frame's offset must be zeroed before they convert
    // the new one, or the shake would build up. A ShakeX of 1.5 gives 2 px, and so does 2.5,
    // because halves go to the even neighbour.
    _shakeX = 0;
    _shakeY = 0;
    // SX of 0 with no shake is the room's left edge; the same rounding turns the float shake into px.
    _shakeX = SX(r.ShakeX) - Cfg::RoomX;
    _shakeY = SY(r.ShakeY) - Cfg::RoomY;

    const RoomLayout* layout = r.Current != nullptr ? &static_cast<const RoomRuntime*>(r.Current)->Layout() : nullptr;
    // The rectangle carries the shake, so the part DrawVoid leaves unpainted is exactly where the
    // picture lands.
    const RectI roomRect(_shakeX + Cfg::RoomX, _shakeY + Cfg::RoomY, RoomArt::W, RoomArt::H);
    if (layout != nullptr && _still.Enabled()) {
        DrawStillLayersCached(r, theme, *layout, _roomArt.Get(*layout), roomRect);
    } else {
        _still.Interrupt();
        if (layout != nullptr) {
            DrawStillLayers(r, theme, _roomArt.Get(*layout), roomRect, VoidDust::Drifting);
        } else {
            // With no room no picture follows, so the void must be painted whole.
            DrawVoid(theme, nullptr);
            DrawRoomFrame(theme);
        }
    }
    // Both calls dereference r.Current, so they need this test. The flames move with _time and are
    // therefore painted every frame, outside the still layers.
    if (layout != nullptr) {
        DrawTorches(r, theme);
        DrawWorld(r, theme);
    }
    DrawWorldEffects(r);
    DrawVignette(&r, theme);
}

void GameRenderer::DrawStillLayers(const RunState& r, const DepthTheme& theme, const RoomArtCache::Picture& picture,
                                   const RectI& roomRect, VoidDust dust) {
    // The room picture is copied opaque over the void, so the void need not be painted where it lands.
    DrawVoid(theme, &roomRect, dust);
    DrawRoomFrame(theme);
    C.BlitRaw(picture.Pixels, RoomArt::W, RoomArt::H, roomRect.X, roomRect.Y, 1.0f);
    // The light is additive and the gates sit on the room's edge, so both must follow the opaque
    // copy, which would wipe them out.
    DrawAmbientLight(r, theme);
    DrawGates(r, theme);
}

void GameRenderer::DrawVoid(const DepthTheme& theme, const RectI* covered, VoidDust dust) {
    for (int y = 0; y < Cfg::ScreenH; ++y) {
        // Row 0 is pure VoidA and row 108 is halfway; the last row, 215, stops just short of
        // VoidB.
        const Rgba row = Rgba::Lerp(theme.VoidA, theme.VoidB, static_cast<float>(y) / 216.0f);
        if (covered != nullptr && y >= covered->Y && y < covered->Bottom()) {
            // Only the parts beside the room picture, which will be copied over the rest.
            C.FillRect(0, y, covered->X, 1, row);
            // Right() is the first column past the picture: for a rectangle from x 40 up to 344 on
            // the 384 px canvas, this fills the last 40 columns and the call above the first 40.
            C.FillRect(covered->Right(), y, Cfg::ScreenW - covered->Right(), 1, row);
        } else {
            C.FillRect(0, y, Cfg::ScreenW, 1, row);
        }
    }
    for (int i = 0; i < VoidMotes::Count && dust != VoidDust::None; ++i) {
        const int y = VoidMotes::Y(i);
        // Whole rows ignore covered and blend across it too; in DrawStillLayers the room picture
        // then hides that part.
        if (dust == VoidDust::WholeRows) {
            C.FillRectBlend(0, y, Cfg::ScreenW, 1, VoidMotes::Color, VoidMotes::Alpha);
            continue;
        }
        const int x = VoidMotes::X(i, _time);
        if (VoidMotes::Hidden(x, y, covered)) continue;
        C.FillRectBlend(x, y, 2, 1, VoidMotes::Color, VoidMotes::Alpha);
    }
    // Three struts on each side, at x 2, 8 and 14 and at 379, 373 and 367. Only the left ones get
    // a lighter piece, 30 px lower on each. They ignore the shake, so the room moves against them.
    for (int i = 0; i < 3; ++i) {
        const int x = 2 + 6 * i;
        C.FillRect(x, 20, 3, 176, Rgba(10, 12, 16, 255));
        C.FillRect(x, 20 + 30 * i, 3, 20, Rgba(40, 46, 52, 255));
        C.FillRect(379 - 6 * i, 20, 3, 176, Rgba(10, 12, 16, 255));
    }
}

void GameRenderer::DrawRoomFrame(const DepthTheme& theme) {
    const int sx = _shakeX, sy = _shakeY;
    C.FillRect(sx + 28, sy + 16, 328, 3, Rgba(32, 36, 42, 255));
    C.FillRect(sx + 28, sy + 197, 328, 3, Rgba(24, 27, 32, 255));
    // The side bars end flush with the top and bottom ones (16 + 184 = 197 + 3) and, drawn later,
    // own the corners.
    C.FillRect(sx + 28, sy + 16, 3, 184, Rgba(28, 32, 38, 255));
    C.FillRect(sx + 353, sy + 16, 3, 184, Rgba(22, 25, 30, 255));
    static constexpr int lamps[4][2] = {{30, 18}, {351, 18}, {30, 195}, {351, 195}};
    for (const auto& l : lamps) {
        C.FillRect(sx + l[0], sy + l[1], 3, 3, theme.Accent);
        C.AdditiveGlow(sx + l[0] + 1, sy + l[1] + 1, 8, theme.Accent, 0.3f);
    }
}

void GameRenderer::DrawAmbientLight(const RunState& r, const DepthTheme& theme) {
    C.AdditiveGlow(_shakeX + 192, _shakeY + 108, 124, theme.Glow, 0.1f);
    if (r.IsBossFight()) C.AdditiveGlow(_shakeX + 192, _shakeY + 108, 80, Palette::Purple, 0.07f);
}

// Needs a current room. The picture depends on whether the room is locked, as the ambient light
// does on a boss fight, so still layers painted for one state do not fit the other.
void GameRenderer::DrawGates(const RunState& r, const DepthTheme& theme) {
    const RoomRuntime& room = *r.Current;
    const RoomLayout& layout = room.Layout();
    const bool locked = room.Locked();
    const int sx = _shakeX, sy = _shakeY;
    const Rgba body(26, 30, 36, 255);
    const Rgba bar(120, 132, 140, 255);
    const Rgba line = Rgba::Mul(theme.Accent, 0.5f);
    const Rgba dash = Rgba::Mul(theme.Accent, 0.6f);
    static constexpr DoorSide order[4] = {DoorSide::North, DoorSide::South, DoorSide::West, DoorSide::East};
    for (const DoorSide side : order) {
        if (!layout.HasDoor(side)) continue;
        if (side == DoorSide::West || side == DoorSide::East) {
            const int x0 = sx + (side == DoorSide::West ? 44 : 332);
            if (locked) {
                C.FillRect(x0, sy + 102, 8, 28, body);
                // Six bars, the last at 124 to 125, inside the 28 px body that ends at 129. The
                // accent line is drawn after them so that it crosses them all.
                for (int k = 0; k <= 20; k += 4) C.FillRect(x0 + 1, sy + 104 + k, 6, 2, bar);
                C.FillRect(x0 + 3, sy + 102, 2, 28, line);
            } else {
                C.FillRectBlend(x0 + 2, sy + 104, 6, 24, theme.Accent, 0.1f);
                for (int k = 0; k <= 16; k += 8) C.FillRect(x0 + 4, sy + 108 + k, 2, 3, dash);
            }
        } else {
            // The same gate turned on its side: x and y swap roles, and the 28 px span from 178 is
            // centred on x 192.
            const int y0 = sy + (side == DoorSide::North ? 32 : 176);
            if (locked) {
                C.FillRect(sx + 178, y0, 28, 8, body);
                for (int k = 0; k <= 20; k += 4) C.FillRect(sx + 180 + k, y0 + 1, 2, 6, bar);
                C.FillRect(sx + 178, y0 + 3, 28, 2, line);
            } else {
                C.FillRectBlend(sx + 180, y0 + 2, 24, 6, theme.Accent, 0.1f);
                for (int k = 0; k <= 16; k += 8) C.FillRect(sx + 184 + k, y0 + 4, 3, 2, dash);
            }
        }
    }
}

void GameRenderer::DrawTorches(const RunState& r, const DepthTheme&) {
    // The flames are fixed warm colours whatever the depth; the bracket is in the baked picture.
    const RoomLayout& layout = static_cast<const RoomRuntime*>(r.Current)->Layout();
    for (size_t i = 0; i < layout.Torches.size(); ++i) {
        const float k = static_cast<float>(i);
        const Vec2 p = RoomArt::TorchPos(layout, layout.Torches[i]);
        const int a = SX(p.X), b = SY(p.Y);
        // f swings between 0.5 and 1, and the 2.1 radians per index keep neighbouring torches out
        // of step.
        const float f = 0.75f + 0.25f * std::sin(2.1f * k + 9.0f * _time);
        C.AdditiveGlow(a + 2, b + 6, static_cast<int>(36.0f * f), Rgba(240, 150, 70, 255), 0.42f * f);
        const int e = static_cast<int>(2.0f * f) + 3;
        // The foot stays at b + 6 whatever e is, since e cancels out; only the tip moves. e is 4,
        // or 5 when f reaches 1.
        C.FillRect(a + 2, b - e + 3, 2, e + 3, Palette::Orange);
        C.FillRect(a + 1, b + 4, 1, 2, Palette::Gold);
        C.FillRect(a + 4, b + 2, 1, 2, Palette::Gold);
        // The spark shows for one twelfth of a second in every seven, shifted by one step per
        // torch. At 0.6 s torch 0 has 7.2, cut to 7, so it is lit.
        if (static_cast<int>(12.0f * _time + k) % 7 == 0) C.FillRect(a + 2, b + 1, 1, 1, Rgba(255, 240, 180, 255));
    }
}

void GameRenderer::DrawShadow(Vec2 local, int rx, int ry, float alpha) {
    C.DrawShadow(SX(local.X), SY(local.Y) + 5, rx, ry, alpha);
}

void GameRenderer::DrawWorld(const RunState& r, const DepthTheme& theme) {
    // Clearing keeps the capacity, so the lists are refilled without allocating unless a room
    // outgrows them.
    _drawItems.clear();
    _enemies.clear();
    _props.clear();
    const RoomRuntime& room = *r.Current;
    for (const auto& p : room.Props) {
        if (p != nullptr && !p->Dead) _props.push_back(p.get());
    }
    for (const auto& e : room.Enemies) {
        if (e != nullptr) _enemies.push_back(e.get());
    }
    for (size_t i = 0; i < _props.size(); ++i) {
        // The key is the foot line, not the centre, so a thing standing lower covers one behind
        // it. Index points into the snapshot, which skips null and dead props, and not into
        // room.Props.
        _drawItems.push_back(DrawItem{_props[i]->Pos.Y + 6.0f, 0, static_cast<int32_t>(i)});
    }
    for (size_t i = 0; i < _enemies.size(); ++i) {
        const Enemy& e = *_enemies[i];
        // A dead enemy stays in the list until its DeathTimer runs out, so the corpse is still
        // sorted among the living.
        if (!e.Dead || e.DeathTimer > 0.0f) {
            _drawItems.push_back(DrawItem{e.Pos.Y + e.Radius, 1, static_cast<int32_t>(i)});
        }
    }
    _drawItems.push_back(DrawItem{r.Hero.Pos.Y + 7.0f, 2, 0});
    // Far (upper) things first. Stable, so equal keys keep props before enemies before the hero. An
    // insertion sort: a room holds a few dozen things, mostly still in last frame's order, and unlike
    // std::stable_sort it needs no scratch buffer (no allocation per frame) and stays in bounds even if a
    // key were NaN.
    for (size_t i = 1; i < _drawItems.size(); ++i) {
        const DrawItem item = _drawItems[i];
        size_t j = i;
        // Keys 50, 40, 45: 40 moves 50 up, then 45 moves 50 up and stops at 40, giving 40, 45, 50.
        // The strict comparison leaves equal keys in place.
        while (j > 0 && item.Y < _drawItems[j - 1].Y) {
            _drawItems[j] = _drawItems[j - 1];
            --j;
        }
        _drawItems[j] = item;
    }
    for (const DrawItem& item : _drawItems) {
        switch (item.Type) {
            case 1: DrawEnemy(r, *_enemies[static_cast<size_t>(item.Index)], theme); break;
            case 2: DrawPlayer(r); break;
            default: DrawProp(r, *_props[static_cast<size_t>(item.Index)], theme); break;
        }
    }

    // These come after the sorted things and so lie over them whatever their depth.
    DrawPickups(r);
    DrawTurrets(r);
    DrawOrbitGears(r);
    DrawBullets(r);
    DrawParticles(r);
    DrawFloatTexts(r);

    const Prop* prompt = r.PromptProp;
    if (prompt != nullptr && !prompt->Used && prompt->Kind != PropKind::Crate && prompt->Kind != PropKind::Barrel) {
        // The pulse runs from 0 to 0.25, so the line fades out completely once per cycle.
        const float pulse = 0.25f * (0.5f + 0.5f * std::sin(5.0f * _time));
        C.FillRectBlend(SX(prompt->Pos.X) - 8, SY(prompt->Pos.Y) - 26, 16, 1, Palette::Gold, pulse);
    }
    DrawCrosshair(r);
}

}  // namespace Halvane::Core::Rendering
