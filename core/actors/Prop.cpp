#include "core/actors/Prop.hpp"

namespace Halvane::Core {

Prop Prop::Create(PropKind kind, Vec2 pos, int32_t seed) {
    Prop p;
    p.Kind = kind;
    p.Pos = pos;
    p.Seed = seed;
    p.Bob = static_cast<float>(seed) * 0.01f;  // props of one room do not bob in step
    p.Solid = kind == PropKind::Crate || kind == PropKind::Barrel || kind == PropKind::Chest;
    p.Hp = (kind == PropKind::Crate || kind == PropKind::Barrel) ? 2 : 1;
    p.MaxHp = p.Hp;
    return p;
}

}  // namespace Halvane::Core
