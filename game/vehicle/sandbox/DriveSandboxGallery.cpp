/*
 * Lays the vehicle catalogue out as a grid of frozen cars with a second, tighter grid of icons to
 * the right. Everything happens once in Start: the game data is loaded if needed, then each entry
 * gets its car from the template and its two icons. All objects become children of this one, and
 * its position is the grid's top left corner.
 */
#include "game/vehicle/sandbox/DriveSandboxGallery.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "game/vehicle/PlayerController.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"

namespace game {

RIDGELINE_COMPONENT(DriveSandboxGallery);

void DriveSandboxGallery::Fields(engine::FieldVisitor& v) {
  v("columns", columns);
  v("spacing", spacing);
  v("iconsX", iconsX);
}

// Loads the constants and the vehicle catalogue the way the start-up does, then parks
// every car of the catalogue in file order.
void DriveSandboxGallery::Start() {
  try {
    if (GlobalConstantsController::instance) GlobalConstantsController::Load();
    if (!VehicleAssets::IsLoaded()) VehicleAssets::Load();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Garage: cannot load the game data: ") + e.what());
    // Without the catalogue there is nothing to lay out, so the scene stays empty apart from the
    // logged error.
    return;
  }
  const engine::Vector3 origin = transform().position();
  const auto& vehicles = VehicleAssets::GetVehiclesEntityList();
  for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
    const VehicleEntity& entity = *vehicles[static_cast<size_t>(i)];
    // Cars fill a row from left to right, then go one row down. With 6 columns, entry 7 lands in
    // column 1 of row 1, at 4.4 right of and 3.3 below the origin. columns must be at least 1,
    // because it is a divisor.
    const float x = origin.x + static_cast<float>(i % columns) * spacing.x;
    const float y = origin.y - static_cast<float>(i / columns) * spacing.y;
    if (const engine::Template* prefab = engine::Resources::LoadTemplate(entity.TemplateName)) {
      engine::GameObject* car = engine::Instantiate(*prefab, engine::Vector3{x, y, 0.f}, 0.f, &transform());
      if (auto* player = car->GetComponent<PlayerController>()) {
        player->SetupPlayer(&entity, nullptr, nullptr);
        // Freezing position and rotation keeps the car in its cell, as there is no ground to hold
        // it up.
        if (player->vehicleRigidbody) player->vehicleRigidbody->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
      }
    } else {
      // Only the car is left out; its icons are still placed, so the gap in the grid can be
      // matched to an entry.
      engine::Log::Error("Garage: vehicle template " + entity.TemplateName + " is missing");
    }
    int slot = 0;
    for (const std::string& icon : {entity.GarageIconName, entity.LockedIconName}) {
      engine::GameObject* go = engine::GameObject::Create("Icon " + icon, &transform());
      // Icon columns stand at 0.8 of the car spacing, 3.52 apart by default. The menu icon sits
      // 0.2 below the row's height and the locked icon 1.4 below that.
      go->transform().SetPosition({origin.x + iconsX + static_cast<float>(i % columns) * spacing.x * 0.8f,
                                   y - 0.2f + static_cast<float>(slot) * -1.4f, 0.f});
      go->transform().SetLocalScale({0.45f, 0.45f, 1.f});
      auto* sprite = go->AddComponent<engine::SpriteRenderer>();
      sprite->spritePath.path = icon;
      sprite->pixelsPerUnit = 100.f;
      sprite->sortingLayerName = "Vehicle";
      ++slot;
    }
  }
  engine::Log::Info("Garage: " + std::to_string(vehicles.size()) + " vehicles parked");
}

}  // namespace game
