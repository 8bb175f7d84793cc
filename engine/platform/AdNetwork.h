// The advertising network as the game sees it: initialised with an app id, it makes banner
// views (the standard size, a unit id, a screen position) that load, show, hide, measure and
// go, and rewarded-video and interstitial objects that load. Views and objects report through
// a listener the caller attaches; a network may report from any thread, so attaching,
// detaching and reporting are serialised. `NoAdNetwork` fails every load. No clock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

enum class AdScreenPosition { Top, Bottom };

/// How sure the network is of a paid value.
enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

/// The precision's name as the network spells it ("ESTIMATED", …).
const char* AdValuePrecisionName(AdValuePrecision precision);

/// What one impression earned.
struct AdValue {
  int64_t valueMicros = 0;
  AdValuePrecision precision = AdValuePrecision::Unknown;
  std::string currencyCode;
};

/// The six things a banner view reports; each may arrive on the network's own thread.
class IBannerListener {
 public:
  virtual ~IBannerListener() = default;
  virtual void OnBannerLoaded() = 0;
  virtual void OnBannerFailedToLoad(const std::string& message) = 0;
  virtual void OnBannerOpening() = 0;
  virtual void OnBannerClosed() = 0;
  virtual void OnBannerLeftApplication() = 0;
  virtual void OnBannerPaid(const AdValue& value, const std::string& adapterName) = 0;
};

/// A banner slot on the screen. The network owns it; after `Destroy()` the caller forgets it.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Null detaches: nothing reported afterwards reaches the old listener.
  void SetListener(IBannerListener* listener);
  /// Asks for an advert (an empty request); the listener hears loaded or failed.
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual float GetWidthInPixels() const = 0;
  virtual float GetHeightInPixels() const = 0;
  virtual void Destroy() = 0;

  // For back-ends, from any thread.
  void ReportLoaded();
  void ReportFailedToLoad(const std::string& message);
  void ReportOpening();
  void ReportClosed();
  void ReportLeftApplication();
  void ReportPaid(const AdValue& value, const std::string& adapterName);

 private:
  template <class F>
  void Report(F&& call);

  std::mutex listenerMutex_;
  IBannerListener* listener_ = nullptr;
};

/// A full-screen advert's loading reports (rewarded video, interstitial).
class IFullScreenAdListener {
 public:
  virtual ~IFullScreenAdListener() = default;
  virtual void OnAdLoaded() {}
  virtual void OnAdFailedToLoad(const std::string& message) = 0;
};

/// A rewarded video or an interstitial. Owned by whoever created it.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  void SetListener(IFullScreenAdListener* listener);
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;

  void ReportLoaded();
  void ReportFailedToLoad(const std::string& message);

 private:
  std::mutex listenerMutex_;
  IFullScreenAdListener* listener_ = nullptr;
};

/// A full-screen advert that never loads and never says so (the desktop shows no videos).
std::unique_ptr<FullScreenAd> MakeUnloadedFullScreenAd();

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  /// A short name for the log ("house", "none").
  virtual std::string Name() const = 0;
  virtual void Initialize(const std::string& appId) = 0;
  /// A hidden banner view of the standard size; owned by the network.
  virtual BannerView* CreateBanner(const std::string& unitId, AdScreenPosition position) = 0;
  virtual std::unique_ptr<FullScreenAd> CreateRewardedAd(const std::string& unitId) = 0;
  virtual std::unique_ptr<FullScreenAd> CreateInterstitialAd(const std::string& unitId) = 0;
};

/// The network of a build without adverts: every load fails at once with a clear message.
class NoAdNetwork : public IAdNetwork {
 public:
  static constexpr const char* FAILURE = "no ad network: adverts are off in this build";

  NoAdNetwork();
  ~NoAdNetwork() override;
  std::string Name() const override { return "none"; }
  void Initialize(const std::string&) override {}
  BannerView* CreateBanner(const std::string& unitId, AdScreenPosition position) override;
  std::unique_ptr<FullScreenAd> CreateRewardedAd(const std::string& unitId) override;
  std::unique_ptr<FullScreenAd> CreateInterstitialAd(const std::string& unitId) override;

 private:
  class View;
  std::unique_ptr<View> view_;
};

}  // namespace engine
