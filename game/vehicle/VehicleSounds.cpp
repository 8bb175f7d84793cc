/*
 * Holds three replaceable callbacks and forwards the car's sound requests to them, which keeps the
 * callers independent of the audio controller. While a callback is unset its request answers
 * false: no loop loaded, no one-shot played, not muted. The preset and clip names for each body
 * type are fixed here.
 */
#include "game/vehicle/VehicleSounds.h"

#include <utility>

namespace game {

namespace {

struct Hooks {
  VehicleSounds::EngineLoader engine;
  VehicleSounds::OneShotPlayer oneShot;
  VehicleSounds::MutedQuery muted;
};

// Built on first use, so a setter may be called at any time, even during static initialisation.
Hooks& H() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

const char* VehicleSounds::EnginePreset(EVehicleType type) {
  switch (type) {
    case EVehicleType::SMALL_CAR: return "VehicleEngineSmallCar";
    case EVehicleType::BIG_CAR: return "VehicleEngineBigCar";
    case EVehicleType::HUGE_CAR: return "VehicleEngineHugeCar";
    case EVehicleType::RACING_CAR: return "VehicleEngineRacingCar";
    case EVehicleType::SPORT_CAR: return "VehicleEngineSportCar";
    case EVehicleType::MUSCLE_CAR: return "VehicleEngineMuscleCar";
    // A type without its own case shares the plain car preset.
    default: return "VehicleEngineCar";
  }
}

std::string VehicleSounds::EngineClipPath(EVehicleType type) {
  const char* name = "CAR";
  switch (type) {
    case EVehicleType::SMALL_CAR: name = "SMALL_CAR"; break;
    case EVehicleType::BIG_CAR: name = "BIG_CAR"; break;
    case EVehicleType::HUGE_CAR: name = "HUGE_CAR"; break;
    case EVehicleType::RACING_CAR: name = "RACING_CAR"; break;
    case EVehicleType::SPORT_CAR: name = "SPORT_CAR"; break;
    case EVehicleType::MUSCLE_CAR: name = "MUSCLE_CAR"; break;
    // Keeps the name set at the top, giving Sounds/Engine/CAR; SPORT_CAR gives
    // Sounds/Engine/SPORT_CAR.
    default: break;
  }
  std::string path = "Sounds/Engine/";
  path.append(name);
  return path;
}

void VehicleSounds::SetEngineLoader(EngineLoader loader) { H().engine = std::move(loader); }
void VehicleSounds::SetOneShotPlayer(OneShotPlayer player) { H().oneShot = std::move(player); }
void VehicleSounds::SetMutedQuery(MutedQuery query) { H().muted = std::move(query); }

bool VehicleSounds::HasEngineLoader() { return static_cast<bool>(H().engine); }

// False covers both a missing loader and one that failed; VehicleEngineSound::Setup then restores
// the template volume and loads a clip by path.
bool VehicleSounds::LoadEngine(engine::AudioSource& source, const std::string& preset, float& volume) {
  return H().engine && H().engine(source, preset, volume);
}

bool VehicleSounds::PlayOneShot(engine::AudioSource& source, const std::string& preset) {
  return H().oneShot && H().oneShot(source, preset);
}

bool VehicleSounds::AreSoundsMuted() { return H().muted && H().muted(); }

}  // namespace game
