// The kinds of object a track scene places, one row each, keyed by the component class
// its template's root carries: the template, the words a track source names it by with
// what the track compiler checks of them, and how the autopilot's rehearsal stands in
// for it. Read by the content tool and by game/bot; constant data, no clock.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace game {

/// How the autopilot's rehearsal stands in for a kind of track object.
enum class ERehearsalModel {
  START,          ///< where the car sets off (the scene's root "Start")
  FINISH,         ///< the run ends at its x (the scene's root "Finish")
  CHECKPOINT,     ///< a respawn place, passed by position
  STATIC_GROUND,  ///< a fixed one-sided edge where its deck lies
  LIFT,           ///< a platform that rises to its top once the car stands on it
  PORTAL,         ///< carries the car to the exit it names
  PORTAL_EXIT,    ///< where a portal leads; nothing of its own
  PICKUP,         ///< coins and collectables: no bearing on the drive
  SCENERY,        ///< hints, signs, the starting light: no bearing on the drive
  DEADLY,         ///< a hazard off the road's surface: left out of the rehearsal
};

/// One way a track source writes a kind: `word`, then `numbers` positional numbers (the
/// place first), then `words` words (a hint type), then options and overrides.
struct TrackSourceForm {
  std::string_view word;     ///< empty: no such form
  int numbers = 0;
  int words = 0;
  std::string_view options;  ///< the options it takes besides overrides, space-separated

  bool TakesOption(std::string_view option) const;
};

struct TrackObjectKind {
  std::string_view component;  ///< the key: the component class at the template's root
  std::string_view templatePath;
  ERehearsalModel rehearsal = ERehearsalModel::SCENERY;
  bool spansPit = false;  ///< may lie over a pit
  bool solid = false;     ///< takes road space: no other solid object may overlap it
  /// The words a source may use for it; none for what the compiler places itself.
  std::array<TrackSourceForm, 2> forms{};
};

/// A track source's word, resolved.
struct TrackSourceMatch {
  const TrackObjectKind* kind = nullptr;
  const TrackSourceForm* form = nullptr;
  explicit operator bool() const { return kind != nullptr; }
};

/// Every kind; the source words come in the order of the track format's documentation.
std::span<const TrackObjectKind> TrackObjectKinds();
/// The kind whose template's root carries `component`, or null.
const TrackObjectKind* FindTrackObjectKind(std::string_view component);
/// The kind a template path ("Prefabs/Track/Lift") instantiates, or null.
const TrackObjectKind* FindTrackObjectKindByTemplate(std::string_view templatePath);
/// The kind and form a word of a track source names, or nothing.
TrackSourceMatch FindTrackSourceWord(std::string_view word);

}  // namespace game
