// The top banner advert: initialises the ad network, requests and holds the single banner,
// tells the windows when a banner has loaded (on the main thread, the frame after the
// network reported it) and reports banner revenue to analytics. Video and interstitial
// adverts are prepared but never shown. Persistent component of the start scene;
// class-wide calls, main thread only (the network may report from its own thread).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/HouseAdNetwork.h"

namespace game {

/// The purpose a video advert would serve, passed by callers.
enum class AdTypes {
  NONE = 0,
  SOFT_CURRENCY = 1,
  REWARD_X2 = 2,
  TRACK_DEATH = 3,
  TRACK_COMPLETE_LEVEL = 4,
  TRACK_RESPAWN = 5,
  TRACK_SKIP_LEVEL = 6,
  COLLECTABLES = 7,
};

/// The outcome reported to a video callback.
enum class AdStatusTypes { NOT_AVAIABLE = 0, SHOWN = 1, SKIPPED = 2, FAILED = 3 };

/// Where a banner sits on the screen.
enum class AdPosition { TOP = 0, BOTTOM = 1 };

class AdsController : public engine::Component {
 public:
  using VideoCallback = std::function<void(AdTypes, AdStatusTypes)>;

  static inline AdsController* instance = nullptr;

  // Settings (scene values).
  std::string AndroidAppId;
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedVideoUnitId;
  /// The network's test units, used instead of the ones above under the version's test flag.
  std::string testBannerUnitId;
  std::string testInterstitialUnitId;
  std::string testRewardedVideoUnitId;
  /// Seconds of unscaled time a house banner takes to load.
  float houseBannerLoadDelay = 1.f;

  // Run-time state.
  bool videoAdsShowing = false;
  AdStatusTypes status = AdStatusTypes::NOT_AVAIABLE;
  AdTypes type = AdTypes::NONE;

  AdsController();
  ~AdsController() override;
  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  static void Initialize();
  /// True while a banner view exists.
  static bool HasBanner();
  /// The banner exists and its load has been delivered as a success (main thread's view).
  static bool IsBannerLoaded();
  /// The banner exists and its load result has not been delivered yet.
  static bool IsBannerLoading();
  /// Replaces the banner with a new, hidden one at `position`.
  static void RequestBanner(AdPosition position);
  static void ShowBanner();
  static void HideBanner();
  /// The banner view's size in pixels, 0 and 0 without one.
  static void BannerSize(float& width, float& height);
  static void DestroyBanner();
  static bool CanShowVideoAd() { return false; }
  static bool CanShowInterstitialAd() { return false; }
  /// Shows nothing and returns false; the callback is never called.
  static bool ShowVideoAd(AdTypes adsType, VideoCallback callback);
  static bool ShowInterstitialAd(AdTypes adsType, VideoCallback callback);

  /// Raised on the main thread after each banner request has loaded or failed.
  static inline engine::Event<bool> onBannerLoad;

  /// What a house banner shows when it loads; none makes the load fail. Filled by the game's
  /// flow (the profile and the windows lie above this layer).
  static inline std::function<std::optional<engine::HouseAdCreative>()> houseCreative;

  /// The back-end names `--ads` and the platform settings' "ads" key take.
  static constexpr const char* BACK_END_HOUSE = "house";
  static constexpr const char* BACK_END_NONE = "none";
  /// An error text for a bad `--ads` value.
  static std::optional<std::string> CheckFlag();
  /// The back-end chosen: `--ads`, else the platform settings, else house.
  static std::string ChosenBackEnd();

  /// Uses this network instead of the chosen back-end at the next `Initialize`.
  void UseNetwork(std::unique_ptr<engine::IAdNetwork> network);
  engine::IAdNetwork* Network() const { return network_.get(); }
  /// The unit ids in use (test or production), as handed to the network.
  std::string BannerUnitId() const;
  std::string InterstitialUnitId() const;
  std::string RewardedVideoUnitId() const;

  /// The per-frame step: what the network reported since the last frame reaches the main thread.
  void DeliverReports();

 private:
  class BannerListener;
  class RewardedListener;
  class InterstitialListener;
  /// One thing the network said, carried over to the main thread.
  struct Report {
    enum class Kind { INFO, ERROR, LOADED, OPENED, PAID, VIDEO_FAILED } kind;
    std::string text;
    engine::AdValue value;
  };

  void Queue(Report report);
  void HandleReport(const Report& report);
  void CreateNetwork();
  void DeliverVideoCallback();

  std::unique_ptr<engine::IAdNetwork> network_;
  engine::BannerView* bannerView = nullptr;
  std::unique_ptr<engine::FullScreenAd> rewardedVideo;
  std::unique_ptr<engine::FullScreenAd> interstitial;
  std::unique_ptr<BannerListener> bannerListener_;
  std::unique_ptr<RewardedListener> rewardedListener_;
  std::unique_ptr<InterstitialListener> interstitialListener_;

  // Set by the network from any thread, read by the per-frame step.
  std::atomic<bool> canInvokeBannerCallback{false};
  std::atomic<bool> bannerWasLoaded{false};
  std::atomic<bool> canInvokeVideoCallback{false};
  VideoCallback videoCallback_;

  /// The banner's state as the main thread has been told it.
  enum class EBannerState { NONE, LOADING, LOADED, FAILED } bannerState_ = EBannerState::NONE;
  /// Whether the view was last shown (for the log's "Banner shown" / "Banner hidden").
  bool bannerShown_ = false;

  std::mutex reportsMutex_;
  std::vector<Report> reports_;
  int frameHook_ = -1;
};

}  // namespace game
