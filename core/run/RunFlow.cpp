#include "core/run/RunState.hpp"

namespace Halvane::Core {

RunState::RunState(int32_t, int32_t, MetaProgress*, GameSettings*, bool) {}
bool RunState::IsBossFight() const { return false; }
void RunState::BuildFloor() {}
RoomRuntime* RunState::RoomOf(const DungeonCell*) { return nullptr; }
const RoomRuntime* RunState::RoomOf(const DungeonCell*) const { return nullptr; }
void RunState::InitRoom(RoomRuntime&) {}
void RunState::Update(const InputFrame&, float) {}
void RunState::UpdateShake(float) {}
void RunState::UpdateMessages(float) {}
void RunState::UpdateParticles(float) {}
void RunState::UpdateFloatTexts(float) {}
void RunState::Sfx(const std::string&) {}
void RunState::AddMessage(const std::string&, Rgba) {}
void RunState::AddMessage(const std::string&) {}
void RunState::AddShake(float) {}
void RunState::AddFloatText(Vec2, const std::string&, Rgba, int32_t) {}
void RunState::SpawnParticle(Vec2, Vec2, Rgba, float, float, int32_t, bool, float) {}
void RunState::SpawnBurst(Vec2, Rgba, int32_t, float, float, float, bool) {}
void RunState::LineParticles(Vec2, Vec2, Rgba, int32_t) {}
void RunState::CheckRoomClear() {}
void RunState::ClearCurrentRoom() {}
void RunState::CheckDoorCrossing() {}
void RunState::GoThrough(DoorSide, DoorSide) {}
void RunState::EnterRoom(DungeonCell*, DoorSide) {}
void RunState::Descend() {}
std::string RunState::DepthTitle(int32_t) { return {}; }
std::string RunState::RoomTitle(RoomType) { return {}; }

}  // namespace Halvane::Core
