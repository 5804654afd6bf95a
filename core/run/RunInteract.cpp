#include "core/run/RunState.hpp"

namespace Halvane::Core {

bool RunState::IsInteractable(PropKind) { return false; }
std::string RunState::PromptFor(PropKind) { return {}; }
void RunState::UpdatePrompt() {}
void RunState::CheckInteraction(const InputFrame&) {}
void RunState::Interact(Prop*) {}
void RunState::OfferBoon(const std::string&) {}
void RunState::ApplyBoon(BoonId) {}
void RunState::SkipBoon() {}
void RunState::AddSfxDeny() {}
void RunState::OpenShop() {}
void RunState::CloseShop() {}
void RunState::GenerateStock(RoomRuntime&) {}
void RunState::BuyShopItem(int32_t) {}

}  // namespace Halvane::Core
