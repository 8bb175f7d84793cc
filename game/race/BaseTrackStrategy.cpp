/*
 * Shared helpers of the track strategies: they fill in unset scene references and pass a reset, a
 * pause or a switch-off along lists of objects, skipping null entries.
 */
#include "game/race/BaseTrackStrategy.h"

#include "engine/core/Fields.h"
#include "engine/render/LineRenderer.h"
#include "game/terrain/GroundControllers.h"
#include "game/track_objects/BaseTrackObject.h"

namespace game {

void BaseTrackStrategy::Fields(engine::FieldVisitor& v) {
  v("groundController", groundController);
  v("grassController", grassController);
}

void BaseTrackStrategy::FindInScene(engine::GameObject*& field, const char* path) const {
  // A reference that is already set is kept, so a repeated call never replaces it.
  if (!field && gameObject()->scene()) field = gameObject()->scene()->Find(path);
}

void BaseTrackStrategy::ResetDynamicObjects(const std::vector<BaseTrackObject*>& list) {
  for (BaseTrackObject* object : list)
    if (object) object->ResetObject();
}

void BaseTrackStrategy::SetPauseDynamicObjects(const std::vector<BaseTrackObject*>& list, bool paused) {
  for (BaseTrackObject* object : list)
    if (object) object->SetPauseObject(paused);
}

void BaseTrackStrategy::ResetDeathGroundLineRenderer(const std::vector<engine::LineRenderer*>& list) {
  for (engine::LineRenderer* line : list)
    if (line) line->SetEnabled(false);
}

}  // namespace game
