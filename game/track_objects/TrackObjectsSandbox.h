// The track objects sandbox (`ridgeline --sandbox objects`): every moving object of the
// tracks on one meadow road, in stations of a few each, with parked cars that set them
// off by touching them. The camera glides from station to station; arriving at one
// resets its objects and puts its cars back, so each visit plays the objects from the
// start, and logs the view so scripts can photograph it. Frame clock (unscaled), for
// the camera only; the objects run on their own clocks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/terrain/CameraTour.h"

namespace engine {
class Camera;
class Rigidbody2D;
}  // namespace engine

namespace game {

class GroundController;
class GrassController;

class TrackObjectsSandbox : public engine::Component {
 public:
  engine::Camera* camera = nullptr;
  GroundController* ground = nullptr;
  GrassController* grass = nullptr;
  /// Parent of one child per station, in view order: the objects and the cars there.
  engine::GameObject* stations = nullptr;
  /// Where the camera looks at each station (world points).
  std::vector<engine::Vector2> views;
  /// The road's openings under the objects, as pairs (start x, end x).
  std::vector<engine::Vector2> pits;
  float roadStart = -20.f;
  float roadEnd = 170.f;
  float holdSeconds = 6.f;
  float panSeconds = 1.2f;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  struct ParkedCar {
    engine::Rigidbody2D* body;
    engine::Vector3 position;
    float rotation;
  };

  void BuildRoad();
  void ArriveAt(size_t i);
  void ResetStation(size_t i);
  engine::Vector3 ViewPosition(size_t i) const;

  std::vector<std::vector<ParkedCar>> cars_;
  CameraTour tour_;
};

}  // namespace game
