// The starting light: three lamps lit one after another over TimeForStartRace seconds of
// unpaused race time, the third with the start sound, then the race starts. Its lamps
// (StartingTrafficLightLamp) also serve as the checkpoints' signs. The countdown is a
// routine resumed every frame on scaled time.
#pragma once

#include "engine/core/Routine.h"
#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class GameObject;
}

namespace game {

/// One lamp: the lit and the unlit look, exactly one of them shown.
class StartingTrafficLightLamp : public engine::Component {
 public:
  engine::GameObject* activeState = nullptr;
  engine::GameObject* inactiveState = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void SetActiveLamp(bool active);
  bool IsLit() const { return lit; }

 private:
  bool lit = false;
};

class StartingTrafficLight : public SimpleDynamicTrackObject {
 public:
  StartingTrafficLightLamp* firstLamp = nullptr;
  StartingTrafficLightLamp* secondLamp = nullptr;
  StartingTrafficLightLamp* thirdLamp = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  bool IsInitialized() const { return isInitialized; }
  float TimeToOneLamp() const { return timeToOneLamp; }
  /// The countdown is running.
  bool IsCountingDown() const { return isCounting; }
  /// The lamps lit so far (0–3).
  int LitLamps() const;
  engine::Vector3 GetPosition() const;

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnActionObject() override;

 private:
  void SetAllLamps(bool lit);
  engine::Routine CountdownRoutine();

  bool isInitialized = false;
  bool isCounting = false;
  float timeToOneLamp = 0.5f;
  engine::RoutineHandle countdown;
};

}  // namespace game
