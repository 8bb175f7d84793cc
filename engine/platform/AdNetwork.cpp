#include "engine/platform/AdNetwork.h"

namespace engine {

const char* AdValuePrecisionName(AdValuePrecision precision) {
  switch (precision) {
    case AdValuePrecision::Estimated: return "ESTIMATED";
    case AdValuePrecision::PublisherProvided: return "PUBLISHER_PROVIDED";
    case AdValuePrecision::Precise: return "PRECISE";
    case AdValuePrecision::Unknown: break;
  }
  return "UNKNOWN";
}

// ---- banner view ----

void BannerView::SetListener(IBannerListener* listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = listener;
}

// The lock is held through the call, so a listener detached on the main thread is never
// called afterwards by a report already under way on another one.
template <class F>
void BannerView::Report(F&& call) {
  std::lock_guard lock(listenerMutex_);
  if (listener_) call(*listener_);
}

void BannerView::ReportLoaded() {
  Report([](IBannerListener& l) { l.OnBannerLoaded(); });
}
void BannerView::ReportFailedToLoad(const std::string& message) {
  Report([&message](IBannerListener& l) { l.OnBannerFailedToLoad(message); });
}
void BannerView::ReportOpening() {
  Report([](IBannerListener& l) { l.OnBannerOpening(); });
}
void BannerView::ReportClosed() {
  Report([](IBannerListener& l) { l.OnBannerClosed(); });
}
void BannerView::ReportLeftApplication() {
  Report([](IBannerListener& l) { l.OnBannerLeftApplication(); });
}
void BannerView::ReportPaid(const AdValue& value, const std::string& adapterName) {
  Report([&](IBannerListener& l) { l.OnBannerPaid(value, adapterName); });
}

// ---- full-screen adverts ----

void FullScreenAd::SetListener(IFullScreenAdListener* listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = listener;
}

void FullScreenAd::ReportLoaded() {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_->OnAdLoaded();
}

void FullScreenAd::ReportFailedToLoad(const std::string& message) {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_->OnAdFailedToLoad(message);
}

// ---- no network ----

class NoAdNetwork::View : public BannerView {
 public:
  void LoadAd() override { ReportFailedToLoad(FAILURE); }
  void Show() override {}
  void Hide() override {}
  float GetWidthInPixels() const override { return 0.f; }
  float GetHeightInPixels() const override { return 0.f; }
  void Destroy() override {}
};

namespace {

// A full-screen advert that never loads and never says so: the game reloads a video at once
// on a failure, which a network failing on the spot would turn into an endless loop.
class NoFullScreenAd : public FullScreenAd {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
};

}  // namespace

NoAdNetwork::NoAdNetwork() = default;
NoAdNetwork::~NoAdNetwork() = default;

BannerView* NoAdNetwork::CreateBanner(const std::string&, AdScreenPosition) {
  // One banner at a time: a new one replaces the view of the last.
  view_ = std::make_unique<View>();
  return view_.get();
}

std::unique_ptr<FullScreenAd> MakeUnloadedFullScreenAd() { return std::make_unique<NoFullScreenAd>(); }

std::unique_ptr<FullScreenAd> NoAdNetwork::CreateRewardedAd(const std::string&) { return MakeUnloadedFullScreenAd(); }

std::unique_ptr<FullScreenAd> NoAdNetwork::CreateInterstitialAd(const std::string&) {
  return MakeUnloadedFullScreenAd();
}

}  // namespace engine
