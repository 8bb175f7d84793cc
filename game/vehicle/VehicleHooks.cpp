/*
 * Connects the catalogue and VehicleSounds to the code that does their work. Install hands over
 * the callbacks; PrepareGraphics then measures a temporary copy of a car template, while the two
 * sound functions look presets up by name and report false when one is unknown, which lets the
 * caller fall back.
 */
#include "game/vehicle/VehicleHooks.h"

#include <stdexcept>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/VehicleSounds.h"

namespace game {

namespace {

bool LoadEngineLoop(engine::AudioSource& source, const std::string& preset, float& volume) {
  const SoundPreset* found = WindowsSounds::Find(preset);
  if (!found) return false;
  GlobalAudioController::SetupSoundsAudioSource(&source, source.priority, true);
  // On failure the source has already been set up, but the caller's volume is left as it was.
  if (!found->SetRandomClip(&source, {})) return false;
  // Read only after the clip is chosen, so it is the level the source has at that point.
  volume = source.volume;
  return true;
}

bool PlayCarSound(engine::AudioSource& source, const std::string& preset) {
  const SoundPreset* found = WindowsSounds::Find(preset);
  return found && GlobalAudioController::PlaySound(&source, found) > 0.f;
}

}  // namespace

void VehicleHooks::Install() {
  VehicleAssets::SetGraphicsPreparation(&VehicleHooks::PrepareGraphics);
  VehicleSounds::SetEngineLoader(&LoadEngineLoop);
  VehicleSounds::SetOneShotPlayer(&PlayCarSound);
  // Asks the controller on each call, so a changed setting counts from the next query on.
  VehicleSounds::SetMutedQuery([] { return GlobalAudioController::AreSoundsMuted(); });
}

// The copy is built under an inactive holder, so none of its components wakes (no
// sound sources, no physics bodies); only the sprites are read.
std::any VehicleHooks::PrepareGraphics(const VehicleEntity& vehicle, const engine::Template& vehicleTemplate) {
  engine::GameObject* holder = engine::GameObject::Create("Vehicle measurement");
  holder->SetActive(false);
  PreparedVehicleGraphics prepared;
  // Failures are kept as text and thrown only after the holder is destroyed, so a bad template
  // leaves no measuring copy behind.
  std::string fault;
  try {
    engine::GameObject* car = engine::Instantiate(vehicleTemplate, &holder->transform());
    const PlayerController* player = car->GetComponentInChildren<PlayerController>(true);
    if (player) {
      // A copy of the record, so Setup fills this one and not the player's. Its sprite pointers
      // still lead into the temporary car, so the measuring must end before the holder is
      // destroyed.
      VehicleGraphics graphics = player->Graphics();
      graphics.Setup();
      prepared = PreparedVehicleGraphics::Of(graphics);
    } else {
      fault = "has no PlayerController";
    }
  } catch (const std::exception& e) {
    fault = e.what();
  }
  engine::Destroy(holder);
  if (!fault.empty()) {
    std::string message = "vehicle ";
    message.append(std::to_string(vehicle.Id)).append(": template ").append(vehicleTemplate.source());
    message.append(": ").append(fault);
    throw std::runtime_error(message);
  }
  return prepared;
}

}  // namespace game
