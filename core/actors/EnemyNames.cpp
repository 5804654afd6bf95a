#include "core/actors/EnemyNames.hpp"

#include "core/actors/BossTable.hpp"

namespace Halvane::Core {

std::string EnemyNames::Name(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Crawler: return "锈甲虫";
        case EnemyKind::Sentry: return "哨卫";
        case EnemyKind::Drifter: return "游灵";
        case EnemyKind::Brute: return "蛮兵";
        case EnemyKind::Charger: return "冲锋机";
        case EnemyKind::Bomber: return "自爆虫";
        case EnemyKind::Splitter: return "裂解体";  // as the message of its split says
        case EnemyKind::Warden:
        case EnemyKind::Colossus:
        case EnemyKind::AbyssCore: return BossTable::Name(kind);
        case EnemyKind::Count: break;  // not a kind
    }
    return "?";
}

}  // namespace Halvane::Core
