#include "game/catalog/PlayerProgressView.h"

namespace game {

namespace {
// Tools and early start-up have no profile: the queries answer as for a fresh one.
class FreshProgress final : public IPlayerProgress {
 public:
  const TrackData* GetTrackData(int) const override { return nullptr; }
  int32_t TrackStars() const override { return 0; }
  int32_t BoughtVehiclesAmount() const override { return 0; }
};
}  // namespace

const IPlayerProgress& IPlayerProgress::CurrentOrFresh() {
  static const FreshProgress fresh;
  return current ? *current : fresh;
}

}  // namespace game
