// The result window of a tutorial track: the race time, the best time and the run's reward
// (doubled), and the progress towards the car the track's pack gives (its locked picture,
// "Tracks: n/m" and a bar); finishing the pack hands the car over. Continue goes on to the
// next tutorial track, or to the lobby once the pack before it is done; after the first
// completion of the skip track it first offers to skip the rest of the tutorial. Shown by the
// race HUD at the end of its finish sequence, destroyed with the track stage. Frame clock.
#pragma once

#include <string>
#include <vector>

#include "game/results/TrackWinWindowBase.h"
#include "game/ui/UIItems.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class TrackTutorialWinWindow : public TrackWinWindowBase, public WindowConvention<TrackTutorialWinWindow> {
 public:
  static constexpr const char* SKIP_TUTORIAL_BUTTON = "SkipTutorialButton";

  // ---- template fields ----
  engine::GameObject* unlockConditionGroup = nullptr;
  engine::Text* unlockProgressLabel = nullptr;
  engine::Image* vehicleLockedImage = nullptr;
  /// Exactly two: the locked pictures of the second and of the third tutorial pack's car.
  std::vector<SheetSprite> vehicleLockedIcons;
  /// A filled image: completed tracks of the pack ÷ its tracks.
  engine::Image* unlockProgressBar = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  static void ShowWindow();

  bool NeedOfferSkipTutorial() const { return needOfferSkipTutorial; }
  /// What the window shows next to the profile's record, as its "Results: …" line says it.
  std::string Summary() const;

 protected:
  void OnShow() override;
  void Continue() override;

 private:
  void ShowVehicleReward(const TrackEntity& track);
  void UpdateVehicleRewardPanel(int trackPackId, int vehicleId, const SheetSprite& vehicleIcon);
  void OfferSkipTutorial();
  void GoOn();

  bool needOfferSkipTutorial = false;
  int trackId_ = 0;
};

}  // namespace game
