#pragma once
#include <array>
#include <map>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Rgba.hpp"
#include "render/Sprite.hpp"

namespace Halvane::Core::Rendering {

// The catalogue of every sprite in the game, built once on first use and read-only afterwards. Character-art
// sprites (player, the three small enemies, 8 × 8 icons, skill icons) come from rows of palette characters;
// the rest are painted with canvas primitives into a transparent scratch canvas and baked.
// Every enemy faces right; where each sprite sits relative to its entity is the world drawing's business.
struct Sprites {
    static constexpr int BulletCount = 4;
    static constexpr int BoonIconCount = static_cast<int>(Core::BoonId::Count);  // one icon a boon
    static constexpr int SkillIconCount = 5;

    // The 30-entry sprite palette of the character art (its own table, though many entries equal Palette's).
    static const std::map<char, Rgba>& Pal();

    // Frame 0 standing or mid-step, frame 1 with the legs apart. Side faces right.
    static const std::array<Sprite, 2>& PlayerDown();
    static const std::array<Sprite, 2>& PlayerUp();
    static const std::array<Sprite, 2>& PlayerSide();

    static const Sprite& Crawler();
    static const Sprite& Sentry();
    static const Sprite& Drifter();
    static const Sprite& Brute();
    static const Sprite& Warden();
    static const Sprite& Charger();
    static const Sprite& Bomber();
    static const Sprite& Splitter();
    static const Sprite& Colossus();
    static const Sprite& AbyssCore();
    // The sprite of an enemy kind; an unknown kind gives the crawler.
    static const Sprite& Enemy(EnemyKind kind);

    static const Sprite& Crate();
    static const Sprite& Barrel();
    static const Sprite& Chest();
    static const Sprite& Altar();
    static const Sprite& Pedestal();
    static const Sprite& Stairs();
    static const Sprite& Core();
    // The sprite of a prop kind; an unknown kind gives the crate.
    static const Sprite& Prop(PropKind kind);
    // A wall torch; rooms draw their torches procedurally, so nothing shows this one.
    static const Sprite& Torch();

    // Bullet looks 0 … 3, indexed by a bullet's kind.
    static const std::array<Sprite, BulletCount>& Bullets();

    static const Sprite& HeartPickup();
    static const Sprite& ScrapPickup();

    // 8 × 8 interface icons.
    static const Sprite& HeartIcon();
    static const Sprite& HeartEmptyIcon();
    static const Sprite& ScrapIcon();
    static const Sprite& DepthIcon();
    static const Sprite& SkullIcon();
    static const Sprite& DashIcon();
    static const Sprite& AttackIcon();
    static const Sprite& ShardIcon();

    // 14 × 14, one per BoonId, indexed by its value.
    static const std::array<Sprite, BoonIconCount>& BoonIcons();
    // The icon of a boon's icon number, wrapped into the catalogue so that a bad table entry cannot read
    // past it.
    static const Sprite& BoonIcon(int icon);
    // 8 × 8 skill bar icons: 0 fan shot, 1 overdrive, 2 EMP pulse, 3 shield, 4 turret.
    static const std::array<Sprite, SkillIconCount>& SkillIcons();

    // The parameterised pictures behind HeartPickup and ScrapPickup: a w × h heart in col, and a size × size
    // gear in col with a darker hub, a transparent 2 × 2 hole in the middle and four teeth.
    static Sprite MakeHeart(int w, int h, Rgba col);
    static Sprite MakeGear(int size, Rgba col);
};

}  // namespace Halvane::Core::Rendering
