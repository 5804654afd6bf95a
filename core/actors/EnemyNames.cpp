/*
 * Maps an enemy kind to its name message, handing the boss kinds to BossTable so that their names
 * are set in one place.
 */
#include "core/actors/EnemyNames.hpp"

#include "core/actors/BossTable.hpp"

namespace Halvane::Core {

MsgId EnemyNames::Name(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Crawler: return MsgId::EnemyCrawler;
        case EnemyKind::Sentry: return MsgId::EnemySentry;
        case EnemyKind::Drifter: return MsgId::EnemyDrifter;
        case EnemyKind::Brute: return MsgId::EnemyBrute;
        case EnemyKind::Charger: return MsgId::EnemyCharger;
        case EnemyKind::Bomber: return MsgId::EnemyBomber;
        case EnemyKind::Splitter: return MsgId::EnemySplitter;  // as the message of its split says
        case EnemyKind::Warden:
        case EnemyKind::Colossus:
        case EnemyKind::AbyssCore: return BossTable::Name(kind);
        // Listed instead of a default, so compilers that check enum switches can point out a new
        // kind without a case. Count and values outside the enum end at EnemyUnknown.
        case EnemyKind::Count: break;  // not a kind
    }
    return MsgId::EnemyUnknown;
}

}  // namespace Halvane::Core
