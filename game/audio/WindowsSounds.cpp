/*
 * Binds and looks up the presets through one table that pairs each plain sound's name with the
 * member holding it. Fields walks the table to visit the presets, Awake puts the object in the
 * shared instance pointer, and through that pointer Find and VehicleEngine answer without an
 * object in hand. OnDestroy withdraws the pointer, after which lookups give null again.
 */
#include "game/audio/WindowsSounds.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/audio/SoundPreset.h"

namespace game {

RIDGELINE_COMPONENT(WindowsSounds);

namespace {

struct Entry {
  const char* name;
  // A pointer to member names the slot, not an object, so the same row serves this in Fields and
  // instance in Find. An AmbientPreset* member does not convert to this type, which keeps the two
  // ambiences out of the table.
  SoundPreset* WindowsSounds::*preset;
};

// The ambience presets are AmbientPreset fields, listed apart in Find.
constexpr Entry kSounds[] = {
    {"WindowOpen", &WindowsSounds::windowOpen},
    {"WindowClose", &WindowsSounds::windowClose},
    {"ButtonTap", &WindowsSounds::buttonTap},
    {"PickupSoftCurrency", &WindowsSounds::pickupSoftCurrency},
    {"PickupCollectableObject", &WindowsSounds::pickupCollectableObject},
    {"TrackFinished", &WindowsSounds::trackFinished},
    {"TrackFinishLine", &WindowsSounds::trackFinishLine},
    {"EntranceIntoPortal", &WindowsSounds::entranceIntoPortal},
    {"TrackActiveCheckpoint", &WindowsSounds::trackActiveCheckpoint},
    {"TrafficLightStartDrive", &WindowsSounds::trafficLightStartDrive},
    {"BridgeLifting", &WindowsSounds::bridgeLifting},
    {"VehicleEngineCar", &WindowsSounds::vehicleEngineCar},
    {"VehicleEngineSmallCar", &WindowsSounds::vehicleEngineSmallCar},
    {"VehicleEngineBigCar", &WindowsSounds::vehicleEngineBigCar},
    {"VehicleEngineHugeCar", &WindowsSounds::vehicleEngineHugeCar},
    {"VehicleEngineRacingCar", &WindowsSounds::vehicleEngineRacingCar},
    {"VehicleEngineSportCar", &WindowsSounds::vehicleEngineSportCar},
    {"VehicleEngineMuscleCar", &WindowsSounds::vehicleEngineMuscleCar},
    {"VehicleCrash", &WindowsSounds::vehicleCrash},
    {"VehicleLanding", &WindowsSounds::vehicleLanding},
    {"VehicleSlowDown", &WindowsSounds::vehicleSlowDown},
    {"VehicleSlowDownShort", &WindowsSounds::vehicleSlowDownShort},
    {"StartCar", &WindowsSounds::startCar},
};

}  // namespace

void WindowsSounds::Fields(engine::FieldVisitor& v) {
  v("LobbyAmbient", lobbyAmbient);
  v("TrackAmbient", trackAmbient);
  for (const Entry& e : kSounds) v(e.name, this->*e.preset);
}

void WindowsSounds::Awake() {
  instance = this;
  // Climbs to the topmost ancestor, so that object is handed over rather than the catalogue's own
  // branch.
  engine::GameObject* root = gameObject();
  while (root->transform().parent()) root = root->transform().parent()->gameObject();
  engine::DontDestroyOnLoad(root);
}

void WindowsSounds::OnDestroy() {
  // A catalogue that woke later has already taken the pointer; destroying the older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

SoundPreset* WindowsSounds::VehicleEngine(EVehicleType vehicleType) {
  switch (vehicleType) {
    case EVehicleType::SMALL_CAR: return VehicleEngineSmallCar();
    case EVehicleType::BIG_CAR: return VehicleEngineBigCar();
    case EVehicleType::HUGE_CAR: return VehicleEngineHugeCar();
    case EVehicleType::RACING_CAR: return VehicleEngineRacingCar();
    case EVehicleType::SPORT_CAR: return VehicleEngineSportCar();
    case EVehicleType::MUSCLE_CAR: return VehicleEngineMuscleCar();
    default: return VehicleEngineCar();
  }
}

SoundPreset* WindowsSounds::Find(std::string_view name) {
  if (name == "LobbyAmbient") return LobbyAmbient();
  if (name == "TrackAmbient") return TrackAmbient();
  // The ambience accessors test instance themselves; the table reads through it directly and needs
  // this check. "VehicleEngine" has no row and gives null, while "VehicleEngineCar" has one.
  if (!instance) return nullptr;
  for (const Entry& e : kSounds)
    if (name == e.name) return instance->*e.preset;
  return nullptr;
}

}  // namespace game
