// The vehicle catalogue "Data/VehiclesData": every vehicle's identity, rarity, pictures,
// name key, unlock rule and the physical values the driving model applies. Loaded once at
// start-up (each vehicle's template is measured then), read-only afterwards. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/catalog/RecordFields.h"
#include "game/common/BinaryTable.h"

namespace engine {
class Template;
}  // namespace engine

namespace game {

enum class EVehicleRarity : int32_t { SIMPLE = 0, RARE = 1, EPIC = 2, LEGENDARY = 3, SECRET = 4 };

enum class EVehicleType : int32_t {
  CAR = 0,
  SMALL_CAR = 1,
  BIG_CAR = 2,
  HUGE_CAR = 3,
  RACING_CAR = 4,
  SPORT_CAR = 5,
  MUSCLE_CAR = 6,
};

enum class EVehicleUnlockCondition : int32_t {
  NONE = 0,
  OPEN_GAME = 1,
  COMPLETE_LEVELS = 2,
  COMPLETE_LEVELSET_ALL_STARS = 3,
  COMPLETE_GOALS_GEN_LEVEL = 4,
  DRIVE_GEN_LEVEL = 5,
  CRASHED = 6,
  OPEN_VEHICLES = 7,
  OPEN_IN_SPEC_OFFER = 8,
  EARN_STARS = 9,
  COMPLETE_TUTORIAL_LEVELSET = 10,
};

// The names the readable tables spell the values with.
const EnumNames& VehicleRarityNames();
const EnumNames& VehicleTypeNames();
const EnumNames& VehicleUnlockNames();

/// One vehicle, in the field order of the table. `UnlockСondition` keeps the Cyrillic Es.
struct VehicleEntity {
  int32_t Id = 0;
  EVehicleType Type = EVehicleType::CAR;
  EVehicleRarity Rarity = EVehicleRarity::SIMPLE;
  std::string TemplateName;
  std::string GarageIconName;
  std::string LockedIconName;
  std::string LocName;
  EVehicleUnlockCondition UnlockСondition = EVehicleUnlockCondition::NONE;
  int32_t UnlockParameter = 0;
  float AccelerationForce = 0;
  float Torque = 0;
  float SpeedLimit = 0;
  float MaxAngularVelocity = 0;
  float Mass = 1;
  float LinearDrag = 0;
  float AngularDrag = 0;
  float GravityScale = 1;
  float ForwardWheelFriction = 1;
  float BackWheelFriction = 1;
  float WheelBouncing = 0;
  float BreakingForce = 0;

  /// The fields in table order. Every value is required: a forgotten physical value must
  /// not drive with a default.
  void Fields(RecordVisitor& v) {
    using enum FieldBound;
    v({.name = "Id", .required = true}, Id);
    v({.name = "Type", .required = true, .names = &VehicleTypeNames()}, Type);
    v({.name = "Rarity", .required = true, .names = &VehicleRarityNames()}, Rarity);
    v({.name = "TemplateName", .required = true}, TemplateName);
    v({.name = "GarageIconName", .required = true}, GarageIconName);
    v({.name = "LockedIconName", .required = true}, LockedIconName);
    v({.name = "LocName", .required = true}, LocName);
    v({.name = "Unlock\u0421ondition", .required = true, .names = &VehicleUnlockNames()}, UnlockСondition);
    v({.name = "UnlockParameter", .required = true}, UnlockParameter);
    v({.name = "AccelerationForce", .required = true, .bound = Positive}, AccelerationForce);
    v({.name = "Torque", .required = true, .bound = NonNegative}, Torque);
    v({.name = "SpeedLimit", .required = true, .bound = Positive}, SpeedLimit);
    v({.name = "MaxAngularVelocity", .required = true, .bound = Positive}, MaxAngularVelocity);
    v({.name = "Mass", .required = true, .bound = Positive}, Mass);
    v({.name = "LinearDrag", .required = true, .bound = NonNegative}, LinearDrag);
    v({.name = "AngularDrag", .required = true, .bound = NonNegative}, AngularDrag);
    v({.name = "GravityScale", .required = true, .bound = Positive}, GravityScale);
    v({.name = "ForwardWheelFriction", .required = true, .bound = NonNegative}, ForwardWheelFriction);
    v({.name = "BackWheelFriction", .required = true, .bound = NonNegative}, BackWheelFriction);
    v({.name = "WheelBouncing", .required = true, .bound = Fraction}, WheelBouncing);
    v({.name = "BreakingForce", .required = true, .bound = Positive}, BreakingForce);
  }

  /// Reads one record in table order. @throws BinaryTableError
  static VehicleEntity Read(BinaryTableReader& reader);
  void Write(BinaryTableWriter& writer) const;
};

/// The vehicle catalogue. Class-level; lookups load the catalogue first when needed.
class VehicleAssets {
 public:
  /// The graphics preparation run once per vehicle at load: it measures the loaded template
  /// and returns what the vehicle presentation keeps (any type; read back with
  /// GetVehicleGraphics<T>). It may throw to fail the load.
  using GraphicsPreparation = std::function<std::any(const VehicleEntity& vehicle, const engine::Template& vehicleTemplate)>;
  /// Installed by the vehicle presentation; with none, the load only checks that every
  /// template loads.
  static void SetGraphicsPreparation(GraphicsPreparation preparation);

  /// Reads "Data/VehiclesData" and loads and prepares every vehicle's template.
  /// @throws BinaryTableError for a missing or damaged table; std::runtime_error for a
  /// duplicate id or a missing template (naming the vehicle and the path).
  static void Load();
  /// Reads a table from `reader`; `withTemplates` false skips the templates (tools, tests).
  /// On any failure the catalogue is left empty and unloaded.
  static void LoadFrom(BinaryTableReader& reader, bool withTemplates);
  static void Unload();
  static bool IsLoaded() { return isLoaded; }
  static void Write(const std::vector<VehicleEntity>& records, BinaryTableWriter& writer);

  static const VehicleEntity* GetVehicleEntity(int id);
  static int VehiclesCount();
  static int VehiclesCountWithoutSecret();
  /// A new list of every id in file order.
  static std::vector<int32_t> GetVehiclesIds();
  /// All vehicles in file order.
  static const std::vector<const VehicleEntity*>& GetVehiclesEntityList();
  /// The shared list of that rarity in file order; null for a value outside 0–4.
  static const std::vector<const VehicleEntity*>* GetVehiclesEntityListByRarity(EVehicleRarity rarity);

  /// The prepared graphics of a vehicle, or null when there are none of type T.
  template <class T>
  static const T* GetVehicleGraphics(int id) {
    auto it = dictGraphics.find(id);
    return it == dictGraphics.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  /// The localised text of an unlock rule with its parameter; "" for NONE and unknown values.
  static std::string GetVehicleUnlockСonditionText(EVehicleUnlockCondition condition, int value);
  /// The localised rarity name; "" outside 0–4.
  static std::string GetVehicleRarityText(EVehicleRarity rarity);

  /// The price of the next purchase for the current profile's BoughtVehiclesAmount.
  static int GetBuyNextVehiclePrice();
  /// The price after `boughtVehiclesAmount` purchases: max(100 × round-half-even((400m − 100/m) / 100), MinVehiclePrice), m = n + 1.
  static int GetBuyNextVehiclePrice(int boughtVehiclesAmount);

 private:
  static void EnsureLoaded();
  static std::vector<const VehicleEntity*>* RarityList(EVehicleRarity rarity);

  static inline std::map<int32_t, VehicleEntity> dict;
  static inline std::vector<const VehicleEntity*> entityList;
  static inline std::vector<const VehicleEntity*> simpleVehicleList, rareVehicleList, epicVehicleList,
      legendaryVehicleList, secretVehicleList;
  static inline std::map<int32_t, std::any> dictGraphics;
  static inline GraphicsPreparation graphicsPreparation;
  static inline bool isLoaded = false;
};

}  // namespace game
