/*
 * Books each pick-up with the current player, if there is one, then logs it and raises its event,
 * so listeners run after the totals have changed.
 */
#include "game/race/TrackPickups.h"

#include <string>

#include "game/common/GameLog.h"
#include "game/profile/Player.h"
#include "game/race/RaceLog.h"

namespace game {

void TrackPickups::PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  // Counted even without a current player; this total is the track's own, apart from the purse.
  collectedSoftCurrencyAmount += amount;
  if (Player* player = Player::Current()) player->AddSoftCurrency(amount, true);
  RaceLog().Debug("Coin picked up: " + std::to_string(amount));
  onSoftCurrency(sprite, position);
}

void TrackPickups::PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  if (Player* player = Player::Current()) player->AddCollectableObject(amount, true);
  RaceLog().Info("Collectable picked up: " + std::to_string(amount));
  onCollectableObject(sprite, position);
}

}  // namespace game
