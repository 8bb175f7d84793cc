// What the catalogues' progress queries read of the profile (track records, stars, the
// number of bought vehicles), so the catalogues need not know the profile's class. The
// profile implements it and registers its current instance; without one the queries
// answer as for a fresh profile. Main thread.
#pragma once

#include <cstdint>

#include "game/common/Registration.h"

namespace game {

struct TrackData;

class IPlayerProgress : public Registration<const IPlayerProgress> {
 public:
  virtual ~IPlayerProgress() = default;
  /// The record of one track, or null when it was never played.
  virtual const TrackData* GetTrackData(int trackId) const = 0;
  virtual int32_t TrackStars() const = 0;
  virtual int32_t BoughtVehiclesAmount() const = 0;

  /// The registered profile, or an empty one (no records, nothing owned) when none is.
  static const IPlayerProgress& CurrentOrFresh();
};

}  // namespace game
