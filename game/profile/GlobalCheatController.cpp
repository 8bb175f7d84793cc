/*
 * Carries out developer commands on the current profile through static methods, so callers need no
 * controller object at hand. The component itself only registers that a controller is alive, which
 * IsAvailable requires along with a debug version. A command that finds its conditions unmet
 * returns without a message.
 */
#include "game/profile/GlobalCheatController.h"

#include "engine/core/Fields.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/GlobalTutorialController.h"
#include "game/profile/Player.h"

namespace game {

RIDGELINE_COMPONENT(GlobalCheatController);

void GlobalCheatController::Awake() { instance = this; }

void GlobalCheatController::OnDestroy() {
  // If a newer controller has already taken over in Awake, the older one's destruction must not
  // clear that registration.
  if (instance == this) instance = nullptr;
}

bool GlobalCheatController::IsAvailable() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return instance && version && version->debug;
}

void GlobalCheatController::ResetProfile() {
  Player* player = Player::Current();
  if (!IsAvailable() || !player) return;
  player->ResetData();
  player->Save();
}

void GlobalCheatController::ResetTutorial() {
  if (!IsAvailable()) return;
  GlobalTutorialController::ResetTutorial();
}

void GlobalCheatController::AddSoftCurrency(int value) {
  Player* player = Player::Current();
  if (!IsAvailable() || !player) return;
  player->AddSoftCurrency(value, true);
}

void GlobalCheatController::ResetSoftCurrency() {
  Player* player = Player::Current();
  // With no coins there is nothing to spend, so SpendSoftCurrency is not called with zero.
  if (!IsAvailable() || !player || player->SoftCurrency() <= 0) return;
  player->SpendSoftCurrency(player->SoftCurrency(), true);
}

void GlobalCheatController::SetCurrentVehicle(int value) {
  Player* player = Player::Current();
  if (!IsAvailable() || !player) return;
  player->SetVehicle(value, true);
}

void GlobalCheatController::UnlockAllVehicles() {
  Player* player = Player::Current();
  if (!player) return;
  for (int32_t id : VehicleAssets::GetVehiclesIds()) player->UnlockVehicle(id, false);
  // Raised after the loop, when the whole catalogue has been processed. The id -1 stands for no
  // single car, so listeners must not look it up as one.
  player->onVehicleUnlocked.Raise(-1, false);
}

void GlobalCheatController::UnlockAllLevels() {
  if (Player* player = Player::Current()) player->AddTrackStars(100, true);
}

void GlobalCheatController::AddTrackStars(int value) {
  Player* player = Player::Current();
  if (!IsAvailable() || !player) return;
  player->AddTrackStars(value, true);
}

}  // namespace game
