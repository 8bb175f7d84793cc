/*
 * Holds the constant table of track object kinds and answers lookups by component, template path
 * or source word. Each lookup scans the rows in order and returns the first exact match, so a key
 * repeated in a later row would never be found. Results point into the static table: they stay
 * valid for the whole run, and callers do not own them. A miss gives null, or an empty match for a
 * source word.
 */
#include "game/track_objects/TrackObjectKinds.h"

#include <algorithm>

namespace game {

namespace {

using M = ERehearsalModel;

// Widths are the second number of the pieces that have one; lifts add their rise.
constexpr TrackObjectKind kKinds[] = {
    {"SoftCurrencyTrackObject", "Prefabs/Track/SoftCurrency", M::PICKUP, true, false,
     {{{"coin", 1, 0, "up"}, {"coins", 3, 0, "up arc"}}}},
    {"CollectableTrackObject", "Prefabs/Track/Collectable", M::PICKUP, false, false, {{{"collectable", 1, 0, "up"}}}},
    {"TrackCheckpoint", "Prefabs/Track/TrackCheckpoint", M::CHECKPOINT, false, true, {{{"checkpoint", 1, 0, ""}}}},
    {"EndTrackFlag", "Prefabs/Track/EndTrackFlag", M::FINISH, false, true, {{{"finish", 1, 0, ""}}}},
    {"TrackHintObject", "Prefabs/Track/TrackHint", M::SCENERY, false, false, {{{"hint", 1, 1, ""}}}},
    {"TrackRoadSignHintObject", "Prefabs/Track/TrackRoadSignHint", M::SCENERY, false, false, {{{"sign", 1, 1, ""}}}},
    {"TrackPortalEntrance", "Prefabs/Track/PortalEntrance", M::PORTAL, false, true,
     {{{"portal", 2, 0, "up exit-up"}}}},
    // The rehearsal stands in for each of these with a fixed edge where its deck is placed.
    {"FallingDownTrack", "Prefabs/Track/FallingDownTrack", M::STATIC_GROUND, true, true, {{{"falling", 2, 0, "up"}}}},
    {"DisappearTrack", "Prefabs/Track/DisappearTrack", M::STATIC_GROUND, true, true, {{{"vanishing", 2, 0, "up"}}}},
    {"SuspensionBridge", "Prefabs/Track/SuspensionBridge", M::STATIC_GROUND, true, true, {{{"bridge", 2, 0, "up"}}}},
    {"SimpleGround", "Prefabs/Track/SimpleGround", M::STATIC_GROUND, true, true, {{{"plank", 2, 0, "up"}}}},
    {"RotatedBridge", "Prefabs/Track/RotatedBridge", M::STATIC_GROUND, true, true, {{{"drawbridge", 1, 0, "angle"}}}},
    {"RestrictedRotatedTrack", "Prefabs/Track/RestrictedRotatedTrack", M::STATIC_GROUND, true, true,
     {{{"seesaw", 2, 0, "up"}}}},
    {"LiftedTrack", "Prefabs/Track/LiftedTrack", M::LIFT, true, true, {{{"lift", 3, 0, "up"}}}},
    {"Lift", "Prefabs/Track/Lift", M::LIFT, true, true, {{{"simplelift", 3, 0, "up"}}}},
    {"RotationTrack", "Prefabs/Track/RotationTrack", M::STATIC_GROUND, true, true, {{{"rotating", 2, 0, "up speed"}}}},
    // Hazards: the rehearsal leaves them out; the race's own autopilot runs meet them.
    {"RotationDeathObject", "Prefabs/Track/RotationDeathObject", M::DEADLY, true, false, {{{"saw", 1, 0, "up speed"}}}},
    {"Propeller", "Prefabs/Track/Propeller", M::DEADLY, true, false, {{{"windmill", 1, 0, "up speed"}}}},
    // Placed by the compiler itself: no source names them.
    {"StartPlayerPositionObject", "Prefabs/Track/StartPlayerPosition", M::START, false, false, {}},
    {"StartingTrafficLight", "Prefabs/Track/StartingTrafficLight", M::SCENERY, false, false, {}},
    {"TrackPortalExit", "Prefabs/Track/PortalExit", M::PORTAL_EXIT, false, false, {}},
};

}  // namespace

// Compares whole words, not parts of them: "exit" is not found in "up exit-up". For "speed" in "up
// speed", the first word ends at 2, the search resumes at 3, and the rest, clamped to the length
// 8, matches. An empty list takes no option.
bool TrackSourceForm::TakesOption(std::string_view option) const {
  for (size_t at = 0; at < options.size();) {
    // The last word has no space after it, so find returns npos. Without the clamp, end + 1 would
    // wrap to 0 and a miss would loop forever.
    const size_t end = std::min(options.find(' ', at), options.size());
    if (options.substr(at, end - at) == option) return true;
    at = end + 1;
  }
  return false;
}

std::span<const TrackObjectKind> TrackObjectKinds() { return kKinds; }

const TrackObjectKind* FindTrackObjectKind(std::string_view component) {
  for (const TrackObjectKind& k : kKinds)
    if (k.component == component) return &k;
  return nullptr;
}

// The path must match in full, including the "Prefabs/Track/" prefix and the letter case.
const TrackObjectKind* FindTrackObjectKindByTemplate(std::string_view templatePath) {
  for (const TrackObjectKind& k : kKinds)
    if (k.templatePath == templatePath) return &k;
  return nullptr;
}

TrackSourceMatch FindTrackSourceWord(std::string_view word) {
  // Unused form slots hold an empty word. Without this test an empty query would match the spare
  // second slot of CollectableTrackObject.
  if (word.empty()) return {};
  // Both the row and the form are returned, since one kind can have two forms: "coins" gives the
  // SoftCurrencyTrackObject row with its second form, which takes three numbers where "coin" takes
  // one.
  for (const TrackObjectKind& k : kKinds)
    for (const TrackSourceForm& f : k.forms)
      if (f.word == word) return {&k, &f};
  return {};
}

}  // namespace game
