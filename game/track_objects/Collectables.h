// Pick-ups: coins (soft currency) and collectables for the collectables chest. Each is a
// trigger the car touches once; it reports to the race, flashes and hides
// until the strategy resets or shows it again. Frame clock (the flash runs on scaled time).
#pragma once

#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BaseCollectableTrackObject : public StaticTrackObject {
 public:
  /// Its sprite goes with the pick-up event (the HUD flies it to the counter).
  engine::SpriteRenderer* image = nullptr;
  /// What is seen of the pick-up; hidden while it is caught or hidden.
  engine::GameObject* coinGroup = nullptr;
  /// Played at the pick-up.
  engine::ParticleSystem* flash = nullptr;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnShowObject() override;
  void OnHideObject() override;
  void OnActionObject() override;
  void OnDieObject() override;
  virtual void OnCaughtObject() {}

  void SetGroupVisible(bool visible);
};

/// A coin.
class SoftCurrencyTrackObject : public BaseCollectableTrackObject {
 public:
  int currencyAmount = 1;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCaughtObject() override;
};

/// A collectable for the chest.
class CollectableTrackObject : public BaseCollectableTrackObject {
 public:
  int amount = 1;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCaughtObject() override;
};

}  // namespace game
