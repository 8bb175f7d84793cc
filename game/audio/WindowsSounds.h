// The sound catalogue: one preset per sound of the game, read through class-wide
// accessors named after it (ButtonTap(), VehicleEngineSmallCar() ...). A persistent
// component of the start scene whose presets are children of its own object. Every
// accessor answers null when no catalogue exists. No clock.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

// Pointers are all this header needs, so the presets stay incomplete here. Code that turns an
// AmbientPreset* into a SoundPreset*, as Find does, must include SoundPreset.h for the inheritance
// to be known.
class AmbientPreset;
class SoundPreset;

// A new plain sound takes three matching edits: a field, an accessor and a row in the table of
// WindowsSounds.cpp. Without the row the field is neither visited by Fields nor reachable through
// Find, and stays null unless other code sets it.
class WindowsSounds : public engine::Component {
 public:
  // Set by Awake and cleared by OnDestroy when it still points at the object being destroyed. With
  // two catalogues alive, the one that woke last answers all the accessors.
  static inline WindowsSounds* instance = nullptr;

  // The ambiences keep their derived type so that callers can read FadePeriod(). Fields and Find
  // each name these two by hand, so a third needs a line in both.
  AmbientPreset* lobbyAmbient = nullptr;
  AmbientPreset* trackAmbient = nullptr;
  // Plain pointers that this class does not delete; null means the preset was not assigned.
  SoundPreset* windowOpen = nullptr;
  SoundPreset* windowClose = nullptr;
  SoundPreset* buttonTap = nullptr;
  SoundPreset* pickupSoftCurrency = nullptr;
  SoundPreset* pickupCollectableObject = nullptr;
  SoundPreset* trackFinished = nullptr;
  SoundPreset* trackFinishLine = nullptr;
  SoundPreset* entranceIntoPortal = nullptr;
  SoundPreset* trackActiveCheckpoint = nullptr;
  SoundPreset* trafficLightStartDrive = nullptr;
  SoundPreset* bridgeLifting = nullptr;
  SoundPreset* vehicleEngineCar = nullptr;
  // VehicleEngine picks among these by type alone: if this field is null, SMALL_CAR gets null, not
  // the vehicleEngineCar loop.
  SoundPreset* vehicleEngineSmallCar = nullptr;
  SoundPreset* vehicleEngineBigCar = nullptr;
  SoundPreset* vehicleEngineHugeCar = nullptr;
  SoundPreset* vehicleEngineRacingCar = nullptr;
  SoundPreset* vehicleEngineSportCar = nullptr;
  SoundPreset* vehicleEngineMuscleCar = nullptr;
  SoundPreset* vehicleCrash = nullptr;
  SoundPreset* vehicleLanding = nullptr;
  SoundPreset* vehicleSlowDown = nullptr;
  SoundPreset* vehicleSlowDownShort = nullptr;
  SoundPreset* startCar = nullptr;

  // The field keys begin with a capital, as the accessors do: windowOpen is visited as
  // "WindowOpen".
  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // Each accessor reads instance afresh on every call, and its null can mean either no catalogue
  // or an empty field, so callers check the result.
  static AmbientPreset* LobbyAmbient() { return instance ? instance->lobbyAmbient : nullptr; }
  static AmbientPreset* TrackAmbient() { return instance ? instance->trackAmbient : nullptr; }
  static SoundPreset* WindowOpen() { return instance ? instance->windowOpen : nullptr; }
  static SoundPreset* WindowClose() { return instance ? instance->windowClose : nullptr; }
  static SoundPreset* ButtonTap() { return instance ? instance->buttonTap : nullptr; }
  static SoundPreset* PickupSoftCurrency() { return instance ? instance->pickupSoftCurrency : nullptr; }
  static SoundPreset* PickupCollectableObject() { return instance ? instance->pickupCollectableObject : nullptr; }
  static SoundPreset* TrackFinished() { return instance ? instance->trackFinished : nullptr; }
  static SoundPreset* TrackFinishLine() { return instance ? instance->trackFinishLine : nullptr; }
  static SoundPreset* EntranceIntoPortal() { return instance ? instance->entranceIntoPortal : nullptr; }
  static SoundPreset* TrackActiveCheckpoint() { return instance ? instance->trackActiveCheckpoint : nullptr; }
  static SoundPreset* TrafficLightStartDrive() { return instance ? instance->trafficLightStartDrive : nullptr; }
  static SoundPreset* BridgeLifting() { return instance ? instance->bridgeLifting : nullptr; }
  static SoundPreset* VehicleEngineCar() { return instance ? instance->vehicleEngineCar : nullptr; }
  static SoundPreset* VehicleEngineSmallCar() { return instance ? instance->vehicleEngineSmallCar : nullptr; }
  static SoundPreset* VehicleEngineBigCar() { return instance ? instance->vehicleEngineBigCar : nullptr; }
  static SoundPreset* VehicleEngineHugeCar() { return instance ? instance->vehicleEngineHugeCar : nullptr; }
  static SoundPreset* VehicleEngineRacingCar() { return instance ? instance->vehicleEngineRacingCar : nullptr; }
  static SoundPreset* VehicleEngineSportCar() { return instance ? instance->vehicleEngineSportCar : nullptr; }
  static SoundPreset* VehicleEngineMuscleCar() { return instance ? instance->vehicleEngineMuscleCar : nullptr; }
  static SoundPreset* VehicleCrash() { return instance ? instance->vehicleCrash : nullptr; }
  static SoundPreset* VehicleLanding() { return instance ? instance->vehicleLanding : nullptr; }
  static SoundPreset* VehicleSlowDown() { return instance ? instance->vehicleSlowDown : nullptr; }
  static SoundPreset* VehicleSlowDownShort() { return instance ? instance->vehicleSlowDownShort : nullptr; }
  static SoundPreset* StartCar() { return instance ? instance->startCar : nullptr; }

  /// The engine loop of a vehicle type; a type without a loop of its own gets the CAR loop.
  static SoundPreset* VehicleEngine(EVehicleType vehicleType);
  /// A preset by its accessor's name ("ButtonTap"); null for an unknown name.
  static SoundPreset* Find(std::string_view name);
};

}  // namespace game
