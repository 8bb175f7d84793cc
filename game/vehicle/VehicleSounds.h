// The car's sounds by preset name: the engine loop chosen by body type and the one-shots
// (start, slow-down, crash, portal). The audio controller installs the loader and the
// player that pick a clip of a preset; until then the engine plays the template's clip
// and the one-shots stay silent. Main thread.
#pragma once

#include <functional>
#include <string>

#include "game/catalog/VehicleAssets.h"

namespace engine {
class AudioSource;
}

namespace game {

class VehicleSounds {
 public:
  static constexpr const char* START_CAR = "StartCar";
  static constexpr const char* VEHICLE_SLOW_DOWN = "VehicleSlowDown";
  static constexpr const char* VEHICLE_SLOW_DOWN_SHORT = "VehicleSlowDownShort";
  static constexpr const char* VEHICLE_CRASH = "VehicleCrash";
  static constexpr const char* ENTRANCE_INTO_PORTAL = "EntranceIntoPortal";
  /// With the landing dust, after a confirmed flight.
  static constexpr const char* VEHICLE_LANDING = "VehicleLanding";

  /// The engine preset of a body type ("VehicleEngineSmallCar" …; "VehicleEngineCar" for
  /// CAR and unknown values).
  static const char* EnginePreset(EVehicleType type);
  /// The engine loop of a body type without presets: "Sounds/Engine/" + the type's name.
  static std::string EngineClipPath(EVehicleType type);

  /// Loads a random variant of `preset` into `source` as its main clip and answers the
  /// variant's volume; false when the preset yields nothing.
  using EngineLoader = std::function<bool(engine::AudioSource& source, const std::string& preset, float& volume)>;
  /// Plays a one-shot of `preset` on `source`; false when nothing played.
  using OneShotPlayer = std::function<bool(engine::AudioSource& source, const std::string& preset)>;
  using MutedQuery = std::function<bool()>;

  static void SetEngineLoader(EngineLoader loader);
  static void SetOneShotPlayer(OneShotPlayer player);
  static void SetMutedQuery(MutedQuery query);

  static bool HasEngineLoader();
  static bool LoadEngine(engine::AudioSource& source, const std::string& preset, float& volume);
  static bool PlayOneShot(engine::AudioSource& source, const std::string& preset);
  static bool AreSoundsMuted();
};

}  // namespace game
