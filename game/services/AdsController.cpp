/*
 * Runs the game's adverts through one replaceable network back-end, with the class-wide operations
 * acting on the live instance. Initialize must come before RequestBanner, which needs the network;
 * a requested banner stays hidden until ShowBanner. The network's listeners may be called on any
 * thread, so they put reports in a locked queue and set atomic flags. DeliverReports empties that
 * queue at the start of a frame, updates the banner state and only then raises onBannerLoad, so
 * handlers run on the frame's thread and see the new state.
 */
#include "game/services/AdsController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/TextFormat.h"
#include "engine/platform/CommandLine.h"
#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalVersionController.h"
#include "game/services/AnalyticsController.h"

namespace game {

RIDGELINE_COMPONENT(AdsController);

namespace {

constexpr const char* PLATFORM_SETTINGS = "Data/Platform";

// The constant exists for its side effect: initialising it registers the flag during start-up.
// Order between source files is unspecified there, so AddFlag must not depend on another file's
// globals being ready.
[[maybe_unused]] const bool kAdsFlag = [] {
  engine::CommandLine::AddFlag("ads", "house|none",
                               "banner adverts: the game's own (house, the default) or none at all");
  return true;
}();

GameLog& Log() { return GameLog::GetLogger<AdsController>(); }

// Without a version this is false, which selects the regular unit ids instead of the test ones.
bool IsVideoAdsTest() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->videoAdsTest;
}

// The house banner's look: the menus' dark name plate with its accent lip, white text.
engine::HouseAdStyle HouseStyle() {
  engine::HouseAdStyle style;
  style.framePath = "UI/Menus/Sheet";
  style.frameRegion = "NameBand";
  style.frameBorder = 40.f;
  // The hex pairs divided by 255: FF gives 1, B6 is 182 and gives 0.714, 27 is 39 and gives 0.153.
  style.titleColor = {1.f, 0.714f, 0.153f, 1.f};  // the accent, #FFB627
  style.lineColor = {1.f, 1.f, 1.f, 1.f};
  style.margin = 10.f;
  // Over the full-screen windows (lobby 10, win windows 20, level list and garage 30) and
  // under every popup, whose backdrop dims it: it never covers a popup's buttons.
  style.sortingOrder = 50;
  return style;
}

}  // namespace

// ---- the network's listeners (any thread) ----

class AdsController::BannerListener : public engine::IBannerListener {
 public:
  explicit BannerListener(AdsController& ads) : ads_(ads) {}

  void OnBannerLoaded() override {
    // The result and its line are stored before the flag is set. DeliverReports takes the flag
    // first, so once it sees the flag, both are already there; setting the flag earlier could
    // deliver the previous banner's result.
    ads_.bannerWasLoaded = true;
    ads_.Queue({Report::Kind::LOADED, "Banner was loaded", {}});
    ads_.canInvokeBannerCallback = true;
  }
  void OnBannerFailedToLoad(const std::string& message) override {
    ads_.Queue({Report::Kind::ERROR, "Banner failed to load. Error message: " + message, {}});
    // Must precede the flag as well, or a failure could be announced with the true left by an
    // earlier load.
    ads_.bannerWasLoaded = false;
    ads_.canInvokeBannerCallback = true;
  }
  // Opening, closing, leaving and paying only queue a report; the callback flag belongs to load
  // results, so these events never raise onBannerLoad.
  void OnBannerOpening() override { ads_.Queue({Report::Kind::OPENED, "Open banner", {}}); }
  void OnBannerClosed() override { ads_.Queue({Report::Kind::INFO, "Close banner", {}}); }
  void OnBannerLeftApplication() override {
    ads_.Queue({Report::Kind::INFO, "Leaving app when tap on banner", {}});
  }
  // Micros are millionths of the currency unit: 1500000 stands for 1.5. The whole value travels
  // with the report because the analytics event is built later, in HandleReport.
  void OnBannerPaid(const engine::AdValue& value, const std::string& adapterName) override {
    const std::string line = engine::Format("HandleAdPaidEvent received with ad value (in micros): {0}, ", value.valueMicros) +
                             engine::Format("precision: {0}, ", engine::AdValuePrecisionName(value.precision)) +
                             "currency: " + value.currencyCode + " from ad network adapter " + adapterName;
    ads_.Queue({Report::Kind::PAID, line, value});
  }

 private:
  AdsController& ads_;
};

class AdsController::RewardedListener : public engine::IFullScreenAdListener {
 public:
  explicit RewardedListener(AdsController& ads) : ads_(ads) {}

  void OnAdFailedToLoad(const std::string& message) override {
    ads_.Queue({Report::Kind::INFO, "rewarded video failed to load. Event received with message: " + message, {}});
    ads_.Queue({Report::Kind::INFO, "prepare to reload video.", {}});
    // The status is the main thread's: it is set there, with the flag the step reads.
    ads_.Queue({Report::Kind::VIDEO_FAILED, "", {}});
    if (ads_.rewardedVideo) ads_.rewardedVideo->LoadAd();
  }

 private:
  AdsController& ads_;
};

// A failed interstitial is only logged; it changes neither the status nor the video callback flag,
// unlike a failed rewarded video.
class AdsController::InterstitialListener : public engine::IFullScreenAdListener {
 public:
  explicit InterstitialListener(AdsController& ads) : ads_(ads) {}

  void OnAdFailedToLoad(const std::string& message) override {
    ads_.Queue({Report::Kind::INFO, "Interstitial failed to load. Error message: " + message, {}});
  }

 private:
  AdsController& ads_;
};

// ---- component ----

AdsController::AdsController() = default;
// Has to stay below the listener classes: destroying a unique_ptr needs the full definition of its
// class, and the nested listeners are defined only in this file.
AdsController::~AdsController() = default;

void AdsController::Fields(engine::FieldVisitor& v) {
  v("AndroidAppId", AndroidAppId);
  v("bannerUnitId", bannerUnitId);
  v("interstitialUnitId", interstitialUnitId);
  v("rewardedVideoUnitId", rewardedVideoUnitId);
  v("testBannerUnitId", testBannerUnitId);
  v("testInterstitialUnitId", testInterstitialUnitId);
  v("testRewardedVideoUnitId", testRewardedVideoUnitId);
  v("houseBannerLoadDelay", houseBannerLoadDelay);
}

void AdsController::Awake() {
  // From here on the class-wide operations find a controller; before this they return without
  // doing anything.
  instance = this;
  bannerListener_ = std::make_unique<BannerListener>(*this);
  rewardedListener_ = std::make_unique<RewardedListener>(*this);
  interstitialListener_ = std::make_unique<InterstitialListener>(*this);
  // At the very start of a frame, so whatever was reported during a frame, on whichever
  // thread, reaches the windows in the next one and never in the frame of the report.
  if (engine::Engine* running = engine::Engine::Current())
    frameHook_ = running->AddHook(engine::FrameSlot::Input, [this] { DeliverReports(); });
}

// Ads are detached from their listeners here, since the listeners refer to this object and an
// event arriving later would reach a destroyed controller.
void AdsController::OnDestroy() {
  // -1 means no hook was added, as when no engine was running in Awake.
  if (frameHook_ >= 0)
    if (engine::Engine* running = engine::Engine::Current()) running->RemoveHook(frameHook_);
  frameHook_ = -1;
  if (bannerView) {
    bannerView->SetListener(nullptr);
    bannerView->Destroy();
    bannerView = nullptr;
  }
  if (rewardedVideo) rewardedVideo->SetListener(nullptr);
  if (interstitial) interstitial->SetListener(nullptr);
  // Another controller may have registered itself since; its registration is left alone.
  if (instance == this) instance = nullptr;
}

// Takes ownership. Call it before Initialize, which creates a network only when none is set; the
// ads made there come from the network present at that moment.
void AdsController::UseNetwork(std::unique_ptr<engine::IAdNetwork> network) { network_ = std::move(network); }

std::string AdsController::BannerUnitId() const { return IsVideoAdsTest() ? testBannerUnitId : bannerUnitId; }
std::string AdsController::InterstitialUnitId() const {
  return IsVideoAdsTest() ? testInterstitialUnitId : interstitialUnitId;
}
std::string AdsController::RewardedVideoUnitId() const {
  return IsVideoAdsTest() ? testRewardedVideoUnitId : rewardedVideoUnitId;
}

// ---- back-end ----

std::optional<std::string> AdsController::CheckFlag() {
  // An empty result means the flag is acceptable, and leaving it out counts as that. "--ads foo"
  // returns the text "--ads expects house or none, got 'foo'".
  if (!engine::CommandLine::Has("ads")) return std::nullopt;
  const std::string value = engine::CommandLine::Get("ads");
  if (value == BACK_END_HOUSE || value == BACK_END_NONE) return std::nullopt;
  return "--ads expects house or none, got '" + value + "'";
}

// A valid flag wins over the settings, and the settings win over the default: with "--ads none" a
// settings value of "house" is not even read. An invalid flag is passed over as if absent.
std::string AdsController::ChosenBackEnd() {
  if (engine::CommandLine::Has("ads") && !CheckFlag()) return engine::CommandLine::Get("ads");
  // Parsing runs with exceptions off: malformed text yields a discarded value, which is no object,
  // so the house back-end is chosen without a warning.
  const nlohmann::json settings =
      nlohmann::json::parse(FileUtils::LoadJsonFromResources(PLATFORM_SETTINGS), nullptr, false);
  if (settings.is_object()) {
    auto it = settings.find("ads");
    if (it != settings.end() && it->is_string() && (*it == BACK_END_HOUSE || *it == BACK_END_NONE))
      return it->get<std::string>();
    // Reached when the key exists with a wrong type or value; a missing key falls through to the
    // default silently.
    if (it != settings.end())
      Log().Warning(std::string(PLATFORM_SETTINGS) + ": \"ads\" is house or none; the house banners run");
  }
  return BACK_END_HOUSE;
}

void AdsController::CreateNetwork() {
  if (ChosenBackEnd() == BACK_END_NONE) {
    network_ = std::make_unique<engine::NoAdNetwork>();
    return;
  }
  // houseCreative is looked up each time the network calls the function, so it may be installed
  // after this point. While it is unset the network gets nullopt.
  network_ = std::make_unique<engine::HouseAdNetwork>(
      HouseStyle(), [] { return houseCreative ? houseCreative() : std::nullopt; }, houseBannerLoadDelay);
}

// ---- class-wide operations ----

void AdsController::Initialize() {
  AdsController* ads = instance;
  if (!ads) return;
  if (!ads->network_) ads->CreateNetwork();
  ads->network_->Initialize(ads->AndroidAppId);
  Log().Info("Ad network: " + ads->network_->Name());
  ads->rewardedVideo = ads->network_->CreateRewardedAd(ads->RewardedVideoUnitId());
  // Attached before LoadAd, so a failure reported during the call itself is not lost. The
  // interstitial below follows the same order.
  ads->rewardedVideo->SetListener(ads->rewardedListener_.get());
  ads->rewardedVideo->LoadAd();
  ads->interstitial = ads->network_->CreateInterstitialAd(ads->InterstitialUnitId());
  ads->interstitial->SetListener(ads->interstitialListener_.get());
  ads->interstitial->LoadAd();
  // Loses no failure from the loads above: the listener only queues VIDEO_FAILED, and the flag is
  // set when that report is handled.
  ads->canInvokeVideoCallback = false;
  ads->videoAdsShowing = false;
}

bool AdsController::HasBanner() { return instance && instance->bannerView; }

// Follows the delivered state, so it stays false from the moment the network reports a load until
// DeliverReports has run.
bool AdsController::IsBannerLoaded() { return HasBanner() && instance->bannerState_ == EBannerState::LOADED; }

bool AdsController::IsBannerLoading() { return HasBanner() && instance->bannerState_ == EBannerState::LOADING; }

void AdsController::RequestBanner(AdPosition position) {
  AdsController* ads = instance;
  if (!ads || !ads->network_) return;
  // One banner at a time: the old one goes first, together with any result still pending. If the
  // network then gives no banner, the state remains NONE.
  DestroyBanner();
  const auto where = position == AdPosition::TOP ? engine::AdScreenPosition::Top : engine::AdScreenPosition::Bottom;
  ads->bannerView = ads->network_->CreateBanner(ads->BannerUnitId(), where);
  if (!ads->bannerView) return;
  ads->bannerState_ = EBannerState::LOADING;
  ads->bannerShown_ = false;
  ads->bannerView->SetListener(ads->bannerListener_.get());
  ads->bannerView->LoadAd();
  // Loading must not make the banner visible; a window decides that later through ShowBanner.
  ads->bannerView->Hide();
}

void AdsController::ShowBanner() {
  if (!HasBanner()) return;
  instance->bannerView->Show();
  // bannerShown_ only limits the log to real changes; Show itself is passed on at every call, and
  // HideBanner works the same way.
  if (!instance->bannerShown_) Log().Info("Banner shown");
  instance->bannerShown_ = true;
}

void AdsController::HideBanner() {
  if (!HasBanner()) return;
  instance->bannerView->Hide();
  if (instance->bannerShown_) Log().Info("Banner hidden");
  instance->bannerShown_ = false;
}

void AdsController::BannerSize(float& width, float& height) {
  // Both outputs are set in any case; 0 by 0 means there is no banner.
  width = height = 0.f;
  if (!HasBanner()) return;
  width = instance->bannerView->GetWidthInPixels();
  height = instance->bannerView->GetHeightInPixels();
}

void AdsController::DestroyBanner() {
  AdsController* ads = instance;
  if (!ads || !ads->bannerView) return;
  // Detached before Destroy, so events raised while the banner is torn down are not queued.
  ads->bannerView->SetListener(nullptr);
  ads->bannerView->Destroy();
  ads->bannerView = nullptr;
  ads->bannerState_ = EBannerState::NONE;
  ads->bannerShown_ = false;
  // A result still waiting belongs to the banner just gone: the next request brings its own.
  ads->canInvokeBannerCallback = false;
}

bool AdsController::ShowVideoAd(AdTypes, VideoCallback) { return false; }
bool AdsController::ShowInterstitialAd(AdTypes, VideoCallback) { return false; }

// ---- the per-frame step ----

void AdsController::Queue(Report report) {
  // Held just for the append, since any thread may call this while the frame step swaps the list
  // out.
  std::lock_guard lock(reportsMutex_);
  reports_.push_back(std::move(report));
}

void AdsController::HandleReport(const Report& report) {
  switch (report.kind) {
    case Report::Kind::LOADED:
      // Hidden again in case loading made it visible. This runs before DeliverReports raises
      // onBannerLoad, so a handler that calls ShowBanner has the last word.
      if (bannerView) bannerView->Hide();
      bannerShown_ = false;
      Log().Info(report.text);
      break;
    case Report::Kind::INFO: Log().Info(report.text); break;
    case Report::Kind::VIDEO_FAILED:
      // Set here and not in the listener, so status changes on the frame's thread only; the flag
      // is consumed by DeliverVideoCallback at the end of the same step.
      status = AdStatusTypes::FAILED;
      canInvokeVideoCallback = true;
      break;
    case Report::Kind::ERROR: Log().Error(report.text); break;
    case Report::Kind::OPENED:
      Log().Info(report.text);
      AnalyticsController::TrackEvent("Open ads banner");
      break;
    case Report::Kind::PAID: {
      Log().Info(report.text);
      AnalyticsMap map = AnalyticsMap::object();
      // Nested by currency, with the amount sent as text in micros: 1500000 micros in USD becomes
      // "Banner ads", then "USD", then value "1500000" and the precision's name.
      map["Banner ads"][report.value.currencyCode] = {
          {"value", std::to_string(report.value.valueMicros)},
          {"precision", engine::AdValuePrecisionName(report.value.precision)}};
      AnalyticsController::TrackMultiLevelEvent("Receive ads paid value", map);
      break;
    }
  }
}

void AdsController::DeliverReports() {
  // The flag first: a report queues its lines before it sets the flag, so they are taken below.
  const bool bannerResult = canInvokeBannerCallback.exchange(false);
  std::vector<Report> reports;
  {
    std::lock_guard lock(reportsMutex_);
    // The list is taken out under the lock and handled after it is released: the mutex is not
    // recursive, so a handler that led to Queue would deadlock otherwise. Reports queued meanwhile
    // wait for the next frame.
    reports.swap(reports_);
  }
  for (const Report& report : reports) HandleReport(report);
  if (bannerResult) {
    const bool loaded = bannerWasLoaded.load();
    // Updated before the event, so a handler that asks IsBannerLoaded gets the new answer. Without
    // a banner the state is left alone, but the result is still raised.
    if (bannerView) bannerState_ = loaded ? EBannerState::LOADED : EBannerState::FAILED;
    onBannerLoad.Raise(loaded);
  }
  // Comes after the reports, because a VIDEO_FAILED among them sets the flag read there; called
  // earlier, it would answer a frame late.
  DeliverVideoCallback();
}

void AdsController::DeliverVideoCallback() {
  // exchange reads and clears the flag in one step, so one result is delivered once. A video that
  // fails to preload with no callback waiting just resets the showing state.
  if (!canInvokeVideoCallback.exchange(false)) return;
  if (videoCallback_) videoCallback_(type, status);
  videoAdsShowing = false;
  videoCallback_ = nullptr;
}

}  // namespace game
