// The top banner advert: initialises the ad network, requests and holds the single banner,
// tells the windows when a banner has loaded (on the main thread, the frame after the
// network reported it) and reports banner revenue to analytics. Video and interstitial
// adverts are prepared but never shown. Persistent component of the start scene;
// class-wide calls, main thread only (the network may report from its own thread).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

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
  static inline AdsController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  static void Initialize();
  /// True while a banner view exists.
  static bool HasBanner();
  /// Replaces the banner with a new, hidden one at `position`.
  static void RequestBanner(AdPosition position);
  static void ShowBanner();
  static void HideBanner();
  /// The banner view's size in pixels, 0 and 0 without one.
  static void BannerSize(float& width, float& height);
  static void DestroyBanner();
  static bool CanShowVideoAd() { return false; }
  static bool CanShowInterstitialAd() { return false; }

  /// Raised on the main thread after each banner request has loaded or failed.
  static inline engine::Event<bool> onBannerLoad;
};

}  // namespace game
