// What the two win windows share: the race time, the best time, the run's reward (credited
// once, shown doubled), the finish music on the window's own music source, the restart
// (debug builds) and continue buttons, and handing over the vehicles the profile holds
// waiting, one announcement after another. The run's figures come from the track
// controller's record of the finished run and from the profile. Frame clock; nothing animates.
#pragma once

#include <functional>
#include <string>

#include "game/catalog/TrackAssets.h"
#include "game/ui/AbstractWindow.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// What a finished run earned, as the win windows add it up.
struct RunEarnings {
  int trackReward = 0;           ///< the track's first-completion reward
  int collectedSoftCurrency = 0; ///< coins of the run, the goal rewards of the run included
  int performedTricks = 0;
  int trickReward = 0;           ///< coins per trick
};

/// The run's reward before doubling: the first-completion reward once per run record (its
/// reward-shown flag is set here), the coins of the run and the tricks. Negative figures add nothing.
int CountRunReward(const TrackCompletedData& run, const RunEarnings& earnings);
/// Sets the reward-shown flag of every goal the run achieved.
void MarkGoalRewardsShown(const TrackCompletedData& run);

class TrackWinWindowBase : public AbstractWindow {
 public:
  static constexpr const char* FINISH_MUSIC = "TrackFinished";

  // ---- template fields ----
  engine::Text* trackTimeLabel = nullptr;
  engine::Text* trackRecordTimeLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* trackRecordTimePanel = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* continueButton = nullptr;
  /// Made on the window's object at creation when the template has none; plays on the music group.
  engine::AudioSource* musicSource = nullptr;

  /// The window that announces a vehicle the run unlocked (the vehicle-bought window) opens
  /// through this, above the win window; when it closes the next waiting vehicle follows.
  /// While nothing is installed each announcement is a log line and the next follows at once.
  using VehicleAnnouncement = std::function<void(int vehicleId, bool isNeedRouletteAnim)>;
  static inline VehicleAnnouncement openVehicleBoughtWindow;
  /// Opens the rating popup when the profile may be asked; set by the menus. While nothing
  /// is installed the offer is only a log line.
  static inline std::function<void()> openRateGameWindow;

  void Fields(engine::FieldVisitor& v) override;

  /// Like the window sounds, but on `musicSource` and skipped while music is muted; seconds played.
  float PlayWindowMusic(const std::string& preset);
  void OnContinueButtonClicked();
  void OnRestartButtonClicked();

  /// The reward shown by the last showing (the doubled figure).
  int CommonReward() const { return commonReward; }

 protected:
  void OnAwake() override;
  void OnHide() override;
  void OnShowAfterReturnFromNextWindow() override;

  virtual void Continue() = 0;

  /// The steps every showing begins with: the banner advert shown once loaded, the restart
  /// button for debug builds only, the unlock announcements, the finish music; the run's
  /// texts cleared.
  void BeginShow();
  /// Time, best time and reward of the run; credits the reward to the profile.
  void ShowRunResult(const TrackCompletedData& run, const TrackData* data);
  void ReportCompletedLevel(int trackId, bool tutorial) const;
  /// Hands the profile's waiting vehicles over; each one is announced.
  void HandOverUnlockedVehicles();
  void OfferRating();
  void ShowContinue();
  /// The window's part of the "Results: …" line scripts compare with the profile's part.
  std::string ShownSummary() const;
  static std::string ProfileSummary(const TrackData* data);

  int commonReward = 0;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim);
  void SetupBanner();
  void OnBannerLoad(bool wasLoaded);

  bool subscribed_ = false;
  bool announced_ = false;
};

/// "Results: " + text, the lines scripts follow.
void SayResults(const std::string& text);

}  // namespace game
