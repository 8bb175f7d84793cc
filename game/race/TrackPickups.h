// The pick-ups of one race: a caught coin goes to the player's purse and to this track's
// coin count, a caught collectable to the player's chest, and each raises its event with
// the pick-up's sprite and place for the HUD. Owned by the track controller, which hands
// it the two events it raises. No clock.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace game {

class TrackPickups {
 public:
  using PickupEvent = engine::Event<const engine::Sprite&, engine::Vector3>;

  TrackPickups(PickupEvent& onSoftCurrency, PickupEvent& onCollectableObject)
      : onSoftCurrency(onSoftCurrency), onCollectableObject(onCollectableObject) {}

  /// A new track: no coins counted yet.
  void Reset() { collectedSoftCurrencyAmount = 0; }
  void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  /// Coins earned on this track without a pick-up (goal rewards).
  void AddCollectedSoftCurrency(int n) { collectedSoftCurrencyAmount += n; }

  int CollectedSoftCurrencyAmount() const { return collectedSoftCurrencyAmount; }

 private:
  PickupEvent& onSoftCurrency;
  PickupEvent& onCollectableObject;
  int collectedSoftCurrencyAmount = 0;
};

}  // namespace game
