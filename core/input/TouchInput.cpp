#include "core/input/TouchInput.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Cfg.hpp"
#include "core/input/CanvasView.hpp"

namespace Halvane::Core {

namespace {

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }

// Canvas position to the whole pixel it lies in (left of the canvas, in a side bar, too: −0.5 is pixel
// −1); a position far off the canvas (or not a number) stays harmless.
int32_t ToPixel(float v) {
    if (!(v > -1.0e6f)) return -1000000;
    if (v > 1.0e6f) return 1000000;
    return static_cast<int32_t>(std::floor(v));
}

}  // namespace

Touch* FingerTracker::Find(int64_t id) {
    for (Touch& t : _touches) {
        if (t.Id == id) return &t;
    }
    return nullptr;
}

void FingerTracker::BeginFrame() {
    // Erase before marking: a finger that ended last frame has been reported, while one marked
    // Ended below must stay for this frame. A quick tap thus reads Began, Ended, gone.
    std::erase_if(_touches, [](const Touch& t) { return IsOver(t.Phase); });
    for (Touch& t : _touches) {
        const bool endsNow = std::find(_endNextFrame.begin(), _endNextFrame.end(), t.Id) != _endNextFrame.end();
        t.Phase = endsNow ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    _endNextFrame.clear();
}

void FingerTracker::Down(int64_t id, float x, float y) {
    // A new press cancels a pending end for the same id, or the next BeginFrame would end the
    // finger now down.
    std::erase(_endNextFrame, id);
    Touch* t = Find(id);
    if (t == nullptr) {
        _touches.push_back(Touch{id, x, y, TouchPhase::Began});
        return;
    }
    // The platform reused the id of a finger we still list: that one has lifted, this one is new.
    t->X = x;
    t->Y = y;
    t->Phase = TouchPhase::Began;
}

void FingerTracker::Move(int64_t id, float x, float y) {
    Touch* t = Find(id);
    if (t == nullptr) {
        // Down before we listened (the window opened under the finger): it counts from now, moving.
        _touches.push_back(Touch{id, x, y, TouchPhase::Moved});
        return;
    }
    if (IsOver(t->Phase)) return;
    t->X = x;
    t->Y = y;
    // Began must survive a move within the same frame, since Apply recognises a new press by that
    // phase alone.
    if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
}

void FingerTracker::Up(int64_t id, float x, float y) {
    Touch* t = Find(id);
    if (t == nullptr || IsOver(t->Phase)) return;
    t->X = x;
    t->Y = y;
    if (t->Phase == TouchPhase::Began) {
        // Down and up between two frames: seen as begun now, as ended in the next frame.
        if (std::find(_endNextFrame.begin(), _endNextFrame.end(), id) == _endNextFrame.end()) {
            _endNextFrame.push_back(id);
        }
        return;
    }
    t->Phase = TouchPhase::Ended;
}

bool TouchInput::Present(const std::vector<Touch>& touches, int64_t id) {
    for (const Touch& t : touches) {
        if (t.Id == id) return true;
    }
    return false;
}

TouchPlaces TouchInput::PlacesFor(int32_t windowW, int32_t windowH) {
    const CanvasView view = CanvasView::For(windowW, windowH);
    // A window smaller than one canvas shows it at a fraction of its size: no bars worth the name.
    if (view.Scale < 1.0f) return TouchPlaces{};
    const auto bar = [&](float px) { return px > 0.0f ? static_cast<int32_t>(std::floor(px / view.Scale)) : 0; };
    return TouchPlaces::ForBars(bar(view.X), bar(static_cast<float>(windowW) - view.X - view.W));
}

void TouchInput::Apply(InputFrame& frame, const std::vector<Touch>& touches, bool onRunScreen, TouchSticks& sticks) {
    Apply(frame, touches, onRunScreen, sticks, TouchPlaces{});
}

void TouchInput::Apply(InputFrame& frame, const std::vector<Touch>& touches, bool onRunScreen, TouchSticks& sticks,
                       const TouchPlaces& places) {
    // Touch play never aims with a pointer.
    frame.AimValid = false;
    frame.AimDirValid = false;
    frame.AttackAimed = false;

    if (!onRunScreen) {
        if (touches.empty()) return;
        const Touch& t = touches.front();
        frame.MouseX = ToPixel(t.X);
        frame.MouseY = ToPixel(t.Y);
        frame.MouseLeftPressed = t.Phase == TouchPhase::Began;
        frame.MouseLeftDown = !IsOver(t.Phase);
        return;
    }

    frame.MouseLeftPressed = false;
    frame.MouseLeftDown = false;
    bool moved = false;
    bool attackTouched = false;
    for (const Touch& t : touches) {
        const int32_t x = ToPixel(t.X);
        const int32_t y = ToPixel(t.Y);
        const bool began = t.Phase == TouchPhase::Began;
        // −1 marks a free stick, so a finger the platform numbers −1 must not count as its owner.
        const bool ownsAttack = _atkId != -1 && t.Id == _atkId;
        const bool ownsJoystick = _joyId != -1 && t.Id == _joyId;
        if (ownsAttack) {
            if (IsOver(t.Phase)) {
                _atkId = -1;
                continue;
            }
            ApplyAttackStick(frame, places.Attack, x, y, sticks);
            attackTouched = true;
        } else if (_atkId == -1 && began && places.Attack.Takes(x, y)) {
            _atkId = t.Id;
            ApplyAttackStick(frame, places.Attack, x, y, sticks);
            attackTouched = true;
        } else if (ownsJoystick || (_joyId == -1 && began && places.Move.Takes(x, y))) {
            if (ownsJoystick && IsOver(t.Phase)) {
                _joyId = -1;
                continue;
            }
            _joyId = t.Id;
            float mx = 0.0f;
            float my = 0.0f;
            places.Move.Clamp(static_cast<float>(x), static_cast<float>(y), mx, my);
            frame.MoveX = mx;
            frame.MoveY = my;
            sticks.StickX = mx;
            sticks.StickY = my;
            moved = true;
        } else if (began) {
            const int32_t b = places.Hit(x, y);
            if (b >= 0) ApplyTouchButton(frame, places.Buttons[static_cast<size_t>(b)]);
        }
    }

    if (!moved && _joyId != -1 && !Present(touches, _joyId)) _joyId = -1;
    if (_joyId == -1) {
        sticks.StickX = 0.0f;
        sticks.StickY = 0.0f;
    }
    if (!attackTouched && _atkId != -1 && !Present(touches, _atkId)) _atkId = -1;
    if (_atkId == -1) {
        sticks.AttackX = 0.0f;
        sticks.AttackY = 0.0f;
    }
}

void TouchInput::ApplyAttackStick(InputFrame& frame, const TouchStick& stick, int32_t x, int32_t y,
                                  TouchSticks& sticks) {
    float mx = 0.0f;
    float my = 0.0f;
    stick.Clamp(static_cast<float>(x), static_cast<float>(y), mx, my);
    sticks.AttackX = mx;
    sticks.AttackY = my;
    // Held every frame, so the game's attack cooldown paces the swings.
    frame.AttackPressed = true;
    if (std::sqrt(mx * mx + my * my) > 0.22f) {
        frame.AimDirValid = true;
        frame.AimDirX = mx;
        frame.AimDirY = my;
        frame.AttackAimed = true;
    }
}

void TouchInput::ApplyTouchButton(InputFrame& frame, const TouchButton& b) {
    if (b.Pause) {
        frame.PausePressed = true;
        frame.CancelPressed = true;
        return;
    }
    switch (b.Action) {
        case KeyAction::Attack: frame.AttackPressed = true; break;
        case KeyAction::Dash: frame.DashPressed = true; break;
        case KeyAction::Interact: frame.InteractPressed = true; break;
        case KeyAction::Secondary: frame.SecondaryPressed = true; break;
        case KeyAction::Overdrive: frame.OverdrivePressed = true; break;
        case KeyAction::Skill1: frame.Skill1Pressed = true; break;
        case KeyAction::Skill2: frame.Skill2Pressed = true; break;
        case KeyAction::Skill3: frame.Skill3Pressed = true; break;
        default: break;
    }
}

}  // namespace Halvane::Core
