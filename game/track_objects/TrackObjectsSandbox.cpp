/*
 * Builds the demo road, remembers where each station's cars are parked, and then moves the camera
 * through the views. Start must fill cars_ before the first ArriveAt, because arriving resets the
 * station from those records. Update passes time to the tour and calls ArriveAt again whenever a
 * pan ends. One index links views[i], the i-th child of stations and cars_[i], so all three must
 * keep the same order.
 */
#include "game/track_objects/TrackObjectsSandbox.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/terrain/GroundControllers.h"
#include "game/terrain/TerrainBuilder.h"
#include "game/terrain/TerrainTheme.h"
#include "game/track_objects/BaseTrackObject.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

RIDGELINE_COMPONENT(TrackObjectsSandbox);

void TrackObjectsSandbox::Fields(engine::FieldVisitor& v) {
  v("camera", camera);
  v("ground", ground);
  v("grass", grass);
  v("stations", stations);
  v("views", views);
  v("pits", pits);
  v("roadStart", roadStart);
  v("roadEnd", roadEnd);
  v("holdSeconds", holdSeconds);
  v("panSeconds", panSeconds);
}

void TrackObjectsSandbox::BuildRoad() {
  TerrainTheme theme;
  TerrainTheme::Find("Meadow", theme);
  theme.Apply(ground, grass);
  std::vector<Vector2> road;
  // One point per unit with both ends included: -20 to 170 gives 191 points.
  for (float x = roadStart; x <= roadEnd; x += 1.f) road.emplace_back(x, 0.f);
  std::vector<TerrainPit> openings;
  for (Vector2 p : pits) openings.push_back({p.x, p.y, 6.f});
  TerrainCurves curves = TerrainBuilder::CreateCurves(TerrainLayout::FromProfile(road, openings), &transform());
  TerrainBuilder::BuildGround(ground, grass, curves);
  if (const engine::Template* background = engine::Resources::LoadTemplate(theme.Background()))
    engine::Instantiate(*background, nullptr);
}

void TrackObjectsSandbox::Start() {
  if (camera && !views.empty()) camera->transform().SetPosition(ViewPosition(0));
  BuildRoad();  // the background records the camera's start, so the camera is placed first
  size_t objects = 0;
  if (stations) {
    // Only direct children of a station are looked at here, so a car nested deeper would not be
    // recorded or put back.
    for (const auto& station : stations->transform().children()) {
      std::vector<ParkedCar> parked;
      for (const auto& child : station->transform().children()) {
        // The tag is tested first, so a child tagged as the player is never counted as a track
        // object.
        if (child->CompareTag("Player")) {
          if (auto* body = child->GetComponent<engine::Rigidbody2D>())
            parked.push_back({body, child->transform().position(), child->transform().rotation()});
        } else if (child->GetComponent<BaseTrackObject>()) {
          ++objects;
        }
      }
      // Added even when a station has no cars; skipping it would shift the index of every later
      // station.
      cars_.push_back(std::move(parked));
    }
  }
  engine::Log::Info("Objects sandbox ready: " + std::to_string(cars_.size()) + " stations, " + std::to_string(objects) +
                    " track objects");
  if (!views.empty()) ArriveAt(0);
}

// There may be more views than stations; a view without a station is still shown but resets
// nothing.
void TrackObjectsSandbox::ResetStation(size_t i) {
  if (!stations || i >= stations->transform().childCount()) return;
  engine::GameObject* station = stations->transform().GetChild(i)->gameObject();
  for (BaseTrackObject* object : station->GetComponentsInChildren<BaseTrackObject>(true)) object->ResetObject();
  if (i >= cars_.size()) return;
  for (const ParkedCar& car : cars_[i]) {
    // Both velocities are cleared, or the car would carry its old motion on from the parking
    // place.
    car.body->SetVelocity({});
    car.body->SetAngularVelocity(0.f);
    car.body->SetPosition({car.position.x, car.position.y});
    car.body->SetRotation(car.rotation);
  }
}

// Keeps the camera's own depth and takes only x and y from the view. The index is not checked, so
// it must be below views.size().
Vector3 TrackObjectsSandbox::ViewPosition(size_t i) const {
  const float z = camera ? camera->transform().position().z : -10.f;
  return {views[i].x, views[i].y, z};
}

void TrackObjectsSandbox::ArriveAt(size_t i) {
  tour_.ArriveAt(i);
  ResetStation(i);
  engine::Log::Info("Objects view " + std::to_string(i) + " at x = " + std::to_string(static_cast<int>(views[i].x)));
}

void TrackObjectsSandbox::Update() {
  // With fewer than two views there is nowhere to pan to, so the reset made in Start is the only
  // one.
  if (!camera || views.size() < 2) return;
  const CameraTour::Step s = tour_.Advance(engine::Time::unscaledDeltaTime(), views.size(), holdSeconds, panSeconds);
  if (!s.moving) return;
  camera->transform().SetPosition(Vector3::Lerp(ViewPosition(s.from), ViewPosition(s.to), s.blend));
  // The camera is moved before the arrival is handled, so the view is logged with the camera
  // already at its last position.
  if (s.arrived) ArriveAt(s.to);
}

}  // namespace game
