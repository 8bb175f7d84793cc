// The desktop's own advertising network: banners made from the program's content (a
// creative the program supplies when a load completes), drawn by our UI over every window
// at the top of the screen, loaded after a short delay of unscaled time so headless runs
// stay deterministic, and opening what the creative points at when clicked. It earns
// nothing, so it never reports a paid value; it shows no videos. Main thread, frame clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/AdNetwork.h"

namespace engine {

/// What one house banner shows and does.
struct HouseAdCreative {
  /// The icon: a sprite sheet and a region of it, or a whole image with an empty region.
  std::string iconPath;
  std::string iconRegion;
  /// Shown in the game's bold face over the plain line below it.
  std::string title;
  std::string line;
  /// Run on a click, after the opened report.
  std::function<void()> open;
};

/// How every house banner looks: its frame, its size and where it draws.
struct HouseAdStyle {
  std::string framePath;
  std::string frameRegion;
  float frameBorder = 16.f;
  Color titleColor{1.f, 1.f, 1.f, 1.f};
  Color lineColor{1.f, 1.f, 1.f, 1.f};
  /// The standard banner in canvas pixels of a 1920×1080 reference canvas (match 0.5).
  Vector2 size{960.f, 112.f};
  /// Room kept clear round the plate inside the banner, so a strip behind it frames it evenly.
  float margin = 0.f;
  /// The banner's canvas order; the program puts it among its windows.
  int sortingOrder = 50;
};

class HouseAdNetwork : public IAdNetwork {
 public:
  using CreativeSource = std::function<std::optional<HouseAdCreative>()>;
  static constexpr const char* NO_CREATIVE = "house network: nothing to advertise";
  static constexpr const char* OBJECT_NAME = "HouseBanner";

  HouseAdNetwork(HouseAdStyle style, CreativeSource source, double loadDelaySeconds);
  ~HouseAdNetwork() override;

  std::string Name() const override { return "house"; }
  void Initialize(const std::string&) override {}
  BannerView* CreateBanner(const std::string& unitId, AdScreenPosition position) override;
  std::unique_ptr<FullScreenAd> CreateRewardedAd(const std::string& unitId) override;
  std::unique_ptr<FullScreenAd> CreateInterstitialAd(const std::string& unitId) override;

  double LoadDelaySeconds() const { return loadDelay_; }

 private:
  class View;
  HouseAdStyle style_;
  CreativeSource source_;
  double loadDelay_;
  std::unique_ptr<View> view_;
};

}  // namespace engine
