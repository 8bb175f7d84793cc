/*
 * Keeps the main menu in step with the player's profile and with the windows opened over it.
 * OnAwake binds the buttons and fills the hooks that open other windows. OnShow subscribes to
 * events, fills the panels and then checks for announcements; OnHide drops the subscriptions.
 * Changes to the profile come back as events, whose handlers redraw the panels concerned. When
 * another window opens on top, OnHideBeforeGoNextWindow hides the start button or the whole
 * content, and OnShowAfterReturnFromNextWindow restores it and takes up the announcements that had
 * to wait.
 */
#include "game/menus/LobbyWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TextCase.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalVersionController.h"
#include "game/menus/CheatPanel.h"
#include "game/menus/CollectablesChestWindow.h"
#include "game/menus/DailyRewardWindow.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/SettingsWindow.h"
#include "game/menus/StoreWindow.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/VehiclesWindow.h"
#include "game/profile/Player.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/BannerStrip.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(LobbyStartTrackButton);
RIDGELINE_COMPONENT(LobbyWindow);

// ---- the start button's press effect ----

// ---- the window ----

namespace {

// Fetched anew at each use and possibly null, so callers check it first.
Player* Profile() { return Player::Current(); }

GameLog& Log() { return GameLog::GetLogger("LobbyWindow"); }

}  // namespace

void LobbyWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("bannerPanel", bannerPanel);
  v("vehicleIcon", vehicleIcon);
  v("vehicleNameLabel", vehicleNameLabel);
  v("playTrackNameLabel", playTrackNameLabel);
  v("softCurrencyPanel", softCurrencyPanel);
  v("collectablesPanel", collectablesPanel);
  v("buyVehicleButton", buyVehicleButton);
  v("priceBuyNewVehicleLabel", priceBuyNewVehicleLabel);
  v("prevVehicleButton", prevVehicleButton);
  v("nextVehicleButton", nextVehicleButton);
  v("generatedTrackButton", generatedTrackButton);
  v("mainLobbyButtonGroup", mainLobbyButtonGroup);
  v("screenContent", screenContent);
  v("startButton", startButton);
  v("settingsButton", settingsButton);
  v("storeButton", storeButton);
  v("cheatButton", cheatButton);
}

// Without a known version the answer is no, which keeps the developer entrances hidden.
bool LobbyWindow::IsDeveloperBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

// A lobby that is already visible is returned as it is, without a second ShowNow. The result is
// null when there is no instance.
LobbyWindow* LobbyWindow::ShowWindow() {
  LobbyWindow* w = instance();
  if (w && !w->visible()) w->ShowNow();
  return w;
}

void LobbyWindow::OnAwake() {
  // Some buttons are held as a RectTransform and others as a Button; this finds the Button on the
  // object and skips a missing one. The handler copies press, because it runs long after this call
  // has ended.
  auto bind = [this](engine::RectTransform* rect, void (LobbyWindow::*press)()) {
    engine::Button* button = rect ? rect->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (button) button->onClick.Add(this, [this, press] { (this->*press)(); });
  };
  // Goes by way of the object's RectTransform so that both kinds of field share one binding path.
  auto bindButton = [&bind](engine::Button* button, void (LobbyWindow::*press)()) {
    if (button) bind(button->gameObject()->GetComponent<engine::RectTransform>(), press);
  };
  bindButton(startButton, &LobbyWindow::OnPlayButtonClicked);
  bindButton(settingsButton, &LobbyWindow::OnSettingsButtonClicked);
  bindButton(storeButton, &LobbyWindow::OnStoreButtonClicked);
  bindButton(cheatButton, &LobbyWindow::OnCheatButtonClicked);
  bind(buyVehicleButton, &LobbyWindow::OnBuyNewVehicleButtonClicked);
  bind(prevVehicleButton, &LobbyWindow::OnSelectPrevVehicleButtonClicked);
  bind(nextVehicleButton, &LobbyWindow::OnSelectNextVehicleButtonClicked);
  bind(generatedTrackButton, &LobbyWindow::OnPlayGeneratedTrackButtonClicked);
  // The hooks are static and are filled only while empty, so one set beforehand, by a test for
  // instance, is kept. They also outlive this window.
  if (!openSettingsWindow) openSettingsWindow = [] { SettingsWindow::ShowWindow(); };
  if (!openTracksWindow) openTracksWindow = [] { TracksWindow::ShowWindow(); };
  if (!openVehiclesWindow) openVehiclesWindow = [] { VehiclesWindow::ShowWindow(); };
  if (!openDailyRewardWindow) openDailyRewardWindow = [] { DailyRewardWindow::ShowWindow(); };
  if (!openCollectablesChestWindow) openCollectablesChestWindow = [] { CollectablesChestWindow::ShowWindow(); };
  if (!openVehicleBoughtWindow)
    openVehicleBoughtWindow = [](int id, bool roulette) {
      VehicleSuccessfulBought::ShowWindow(VehicleAssets::GetVehicleEntity(id), roulette);
    };
}

void LobbyWindow::OnShow() {
  // Removed before it is added, so showing the window again without a hide in between still leaves
  // one subscription. The events added in Subscribe are guarded by subscribed_ instead.
  AdsController::onBannerLoad.Remove(this, &LobbyWindow::OnBannerLoad);
  AdsController::onBannerLoad.Add(this, &LobbyWindow::OnBannerLoad);
  RefreshBanner();
  if (mainLobbyButtonGroup) {
    // Setup unlocks and deselects the tabs, so locking and selecting have to come after it.
    mainLobbyButtonGroup->Setup([this] { OnGarageButtonClicked(); }, [this] { OnRaceButtonClicked(); },
                                [this] { OnLevelsButtonClicked(); });
    // The garage comes with its own window; until then its tab looks and acts locked.
    if (!openVehiclesWindow) mainLobbyButtonGroup->LockedButton(EMainLobbyButton::GARAGE);
    mainLobbyButtonGroup->SetButton(EMainLobbyButton::RACE);
  }
  covered_ = false;
  UIUtils::SetVisibleObject(screenContent, true);
  if (startButton) UIUtils::SetVisibleObject(startButton->gameObject(), true);
  Subscribe();
  // Read directly, since the change events report later changes but not the totals at this moment.
  if (Player* p = Profile()) {
    if (softCurrencyPanel) softCurrencyPanel->SetAmount(p->SoftCurrency());
    if (collectablesPanel) collectablesPanel->SetAmount(p->CollectableObject());
  }
  SetupVehiclePanel();
  SetupOffers();
  // The generated track is entered with --track; debug builds keep the developers' door.
  UIUtils::SetVisibleObject(generatedTrackButton, IsDeveloperBuild());
  UIUtils::SetVisibleObject(cheatButton, IsDeveloperBuild());
  SetupPlayTrack();
  OpenSubWindow();
  // Comes last, with the subscriptions in place, so an event the profile raises during the checks
  // reaches this window.
  CheckAnnouncements();
}

void LobbyWindow::OnHide() {
  AdsController::onBannerLoad.Remove(this, &LobbyWindow::OnBannerLoad);
  Unsubscribe();
}

void LobbyWindow::OnHideBeforeGoNextWindow() {
  // Counts on the manager already naming the next window as the current one. With none, or with
  // the lobby itself, nothing is hidden.
  const AbstractWindow* next = WindowsManager::CurrentWindow();
  if (!next || next == this) return;
  // Popups leave the menu seen behind their backdrop, all but the start button, whose name
  // the track cards' own start buttons share; a full-screen window takes the whole screen.
  if (startButton) UIUtils::SetVisibleObject(startButton->gameObject(), false);
  if (next->type != EWindowType::COMMON) return;
  // Until the return, OnVehicleUnlocked still updates the panels but opens no popup.
  covered_ = true;
  UIUtils::SetVisibleObject(screenContent, false);
}

void LobbyWindow::OnShowAfterReturnFromNextWindow() {
  // Cleared before the profile is checked below; a car unlocked during that check could not open
  // its popup otherwise.
  covered_ = false;
  UIUtils::SetVisibleObject(screenContent, true);
  if (startButton) UIUtils::SetVisibleObject(startButton->gameObject(), true);
  if (mainLobbyButtonGroup) mainLobbyButtonGroup->SetButton(EMainLobbyButton::RACE);
  if (Player* p = Profile()) p->CheckGettingUnlockedVehicles();
  SetupOffers();
  RefreshBanner();
  // The reward held back by OnDailyRewardReceived goes before the chest. Once its popup is on top,
  // the chest check below gives way and is tried again at the next return.
  if (dailyRewardPending_ && !PopupAbove()) {
    dailyRewardPending_ = false;
    if (openDailyRewardWindow) openDailyRewardWindow();
  }
  CheckCollectablesChest();
}

void LobbyWindow::SetLocalization(int32_t /*language*/) {
  // A hidden lobby needs no update, because OnShow sets the track name again.
  if (visible()) SetupPlayTrack();
}

void LobbyWindow::OnCheatButtonClicked() {
  if (!IsDeveloperBuild()) return;
  if (!CheatPanel::ShowWindow()) Log().Info("Lobby: the cheat panel opens only in the loaded lobby");
}

// Redraws like OnShow, but opens no sub-window and checks no announcements.
void LobbyWindow::RefreshProfileView() {
  if (Player* p = Profile()) {
    if (softCurrencyPanel) softCurrencyPanel->SetAmount(p->SoftCurrency());
    if (collectablesPanel) collectablesPanel->SetAmount(p->CollectableObject());
  }
  SetupVehiclePanel();
  SetupOffers();
  SetupPlayTrack();
}

// ---- banner ----

// A banner loaded for another window of the menus is shown at once, and one still loading
// is waited for; otherwise (none, or one that failed) the strip waits hidden for a new one.
void LobbyWindow::RefreshBanner() {
  if (AdsController::IsBannerLoaded()) {
    OnBannerLoad(true);
    return;
  }
  UIUtils::SetVisibleObject(bannerPanel, false);
  // The answer arrives in OnBannerLoad, which OnShow subscribes before it calls this.
  if (!AdsController::IsBannerLoading()) AdsController::RequestBanner(AdPosition::TOP);
}

void LobbyWindow::OnBannerLoad(bool wasLoaded) {
  BannerStrip::Apply(bannerPanel ? bannerPanel->gameObject() : nullptr, wasLoaded);
  // A failed load or a missing panel gives height 0, which puts the moved panels back in their
  // places.
  PlaceBelowBanner(wasLoaded && bannerPanel ? bannerPanel->sizeDelta.y : 0.f);
}

// The menu is laid out by hand, not by a layout group: the top bar goes down by the strip's
// height (keeping a small gap), the car and the start panel by half of it, so the banner
// covers none of the counters and the panels keep their room above the tab bar.
void LobbyWindow::PlaceBelowBanner(float height) {
  // The original places are read once, before anything has moved. Reading them again later would
  // take shifted positions for the originals, and the panels would creep further down with each
  // banner.
  if (bannerRoom_.empty() && bannerPanel) {
    engine::Transform* content = bannerPanel->transform().parent();
    const struct {
      const char* name;
      float share;
    } room[] = {{"TopBar", 1.f}, {"VehiclePanel", 0.5f}, {"PlayPanel", 0.5f}};
    // Names are looked up from the banner's parent; a panel that is not found, or has no
    // RectTransform, is left out and stays where it is.
    for (const auto& r : room)
      if (engine::Transform* t = content ? content->Find(r.name) : nullptr)
        if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>())
          bannerRoom_.push_back({rect, rect->anchoredPosition.y, r.share});
  }
  constexpr float kGap = 8.f;
  for (const BannerRoom& r : bannerRoom_) {
    // For a strip 100 tall, a top bar at y = -20 shifts by 100 - 20 + 8 = 88 and lands at -108,
    // just the gap below the strip. One already at -150 has room enough, so max keeps its shift at
    // 0. A panel with share 0.5 shifts by 50 wherever it is.
    const float shift = r.share >= 1.f ? std::max(0.f, height - (-r.y) + kGap) : height * r.share;
    // Computed from the stored place, so repeated calls do not add up. The height test matters for
    // a top bar close to the edge: at y = -5 and height 0 the formula above would still give a
    // shift of 3.
    r.rect->anchoredPosition.y = r.y - (height > 0.f ? shift : 0.f);
  }
}

// ---- subscriptions ----

void LobbyWindow::Subscribe() {
  // Makes repeated calls harmless. The flag is set before the profile is looked at, so without a
  // profile its events are tried again only after an Unsubscribe.
  if (subscribed_) return;
  subscribed_ = true;
  WindowsManager::onEscapeClicked.Add(this, &LobbyWindow::OnEscapeClicked);
  CurrencyPanelButton::onOpenStore.Add(this, &LobbyWindow::OnOpenStore);
  Player* p = Profile();
  if (!p) return;
  p->onVehicleChanged.Add(this, &LobbyWindow::OnVehicleChanged);
  p->onVehicleUnlocked.Add(this, &LobbyWindow::OnVehicleUnlocked);
  p->onDailyRewardReceived.Add(this, &LobbyWindow::OnDailyRewardReceived);
  p->onSoftCurrencyChanged.Add(this, &LobbyWindow::OnSoftCurrencyChanged);
  p->onCollectableObjectChanged.Add(this, &LobbyWindow::OnCollectableObjectChanged);
}

// The mirror of Subscribe: a handler added there needs its Remove here, or it stays registered
// after the window is hidden.
void LobbyWindow::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  WindowsManager::onEscapeClicked.Remove(this, &LobbyWindow::OnEscapeClicked);
  CurrencyPanelButton::onOpenStore.Remove(this, &LobbyWindow::OnOpenStore);
  Player* p = Profile();
  if (!p) return;
  p->onVehicleChanged.Remove(this, &LobbyWindow::OnVehicleChanged);
  p->onVehicleUnlocked.Remove(this, &LobbyWindow::OnVehicleUnlocked);
  p->onDailyRewardReceived.Remove(this, &LobbyWindow::OnDailyRewardReceived);
  p->onSoftCurrencyChanged.Remove(this, &LobbyWindow::OnSoftCurrencyChanged);
  p->onCollectableObjectChanged.Remove(this, &LobbyWindow::OnCollectableObjectChanged);
}

// ---- vehicle panel, offers, next track ----

void LobbyWindow::SetupVehiclePanel() {
  const Player* p = Profile();
  if (!p) return;
  availableVehiclesIds = p->GetAvailableVehiclesIds();
  const auto at = std::find(availableVehiclesIds.begin(), availableVehiclesIds.end(), p->VehicleId());
  // With cars {1, 4, 7} and car 4 selected the index becomes 1. A selected car that is not in the
  // list leaves the old index alone.
  if (at != availableVehiclesIds.end()) curVehicleIdListIdx = static_cast<int>(at - availableVehiclesIds.begin());
  const bool many = availableVehiclesIds.size() > 1;
  UIUtils::SetVisibleObject(prevVehicleButton, many);
  UIUtils::SetVisibleObject(nextVehicleButton, many);
  // The index may be left over from a longer list, or the list may be empty; then the car shown
  // before stays.
  if (curVehicleIdListIdx >= 0 && curVehicleIdListIdx < static_cast<int>(availableVehiclesIds.size()))
    ShowVehicle(availableVehiclesIds[static_cast<size_t>(curVehicleIdListIdx)]);
}

// Only draws; the selection in the profile is not touched. An unknown id keeps the previous name
// and icon.
void LobbyWindow::ShowVehicle(int vehicleId) {
  const VehicleEntity* vehicle = VehicleAssets::GetVehicleEntity(vehicleId);
  if (!vehicle) return;
  if (vehicleNameLabel) vehicleNameLabel->SetText(vehicle->LocName);
  UIUtils::SetImageSprite(vehicleIcon, vehicle->GarageIconName);
}

void LobbyWindow::SetupOffers() {
  const Player* p = Profile();
  // Both conditions must hold, so the button disappears when the coins do not suffice. The price
  // is written just for a button that is shown.
  const bool offer = p && p->CanBuyNewVehicle() && p->HasMoneyForBuyNewVehicle();
  UIUtils::SetVisibleObject(buyVehicleButton, offer);
  if (offer && priceBuyNewVehicleLabel)
    priceBuyNewVehicleLabel->text = std::to_string(VehicleAssets::GetBuyNextVehiclePrice());
}

void LobbyWindow::SetupPlayTrack() {
  if (playTrackNameLabel) playTrackNameLabel->text = TrackAssets::GetTrackNameById(TrackAssets::GetLastUnplayedTrackId());
}

void LobbyWindow::OpenSubWindow() {
  IGameFlow* flow = GameFlow::Current();
  if (!flow) return;
  // None and Main both stand for the lobby itself, so nothing is opened for them.
  switch (flow->GetLobbySubWindow()) {
    case LobbySubWindow::Vehicles:
      if (openVehiclesWindow) openVehiclesWindow();
      else Log().Info("Lobby: would open VehiclesWindow");
      break;
    case LobbySubWindow::Tracks:
      if (openTracksWindow) openTracksWindow();
      break;
    case LobbySubWindow::None:
    case LobbySubWindow::Main:
      break;
  }
}

// ---- announcements: waiting cars, the day's reward, the chest ----

void LobbyWindow::CheckAnnouncements() {
  Player* p = Profile();
  if (!p) return;
  p->CheckGettingUnlockedVehicles();
  p->CheckOffers();
  // Runs after the other checks, so a popup they have brought up holds the chest back.
  CheckCollectablesChest();
}

void LobbyWindow::CheckCollectablesChest() {
  const Player* p = Profile();
  // One announcement at a time: the chest waits until the popup above has closed.
  if (PopupAbove()) return;
  if (p && p->CanGetCollectableChest() && openCollectablesChestWindow) openCollectablesChestWindow();
}

bool LobbyWindow::PopupAbove() const {
  const AbstractWindow* top = WindowsManager::CurrentWindow();
  // Also false when the lobby itself or a full-screen window is on top.
  return top && top != this && top->type != EWindowType::COMMON && top->visible();
}

// ---- reactions ----

void LobbyWindow::SelectVehicleAt(int index) {
  Player* p = Profile();
  // The index refers to the list as SetupVehiclePanel last built it; one outside that list is
  // ignored.
  if (!p || index < 0 || index >= static_cast<int>(availableVehiclesIds.size())) return;
  curVehicleIdListIdx = index;
  const int id = availableVehiclesIds[static_cast<size_t>(index)];
  // SetVehicle raises onVehicleChanged, which rebuilds the panel.
  if (id > 0 && id != p->VehicleId()) p->SetVehicle(id, true);
}

void LobbyWindow::OnVehicleChanged(int /*vehicleId*/) { SetupVehiclePanel(); }

void LobbyWindow::OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim) {
  Player* p = Profile();
  // A car without a catalog entry is ignored altogether: it is neither selected nor announced.
  if (!p || !VehicleAssets::GetVehicleEntity(vehicleId)) return;
  if (vehicleId > 0 && vehicleId != p->VehicleId()) p->SetVehicle(vehicleId, true);
  SetupOffers();
  // Called even though SetVehicle leads to the same refresh: a car that was already selected is
  // not set again, yet the list may have grown from one car to two, which brings up the arrows.
  SetupVehiclePanel();
  if (!covered_ && openVehicleBoughtWindow) openVehicleBoughtWindow(vehicleId, isNeedRouletteAnim);
}

void LobbyWindow::OnDailyRewardReceived() {
  // The day is counted now; its popup follows the one on screen, if any.
  if (PopupAbove()) {
    // Taken up by OnShowAfterReturnFromNextWindow. It is a flag and not a count, so rewards that
    // arrive while it is set share one popup.
    dailyRewardPending_ = true;
    return;
  }
  if (openDailyRewardWindow) openDailyRewardWindow();
}

void LobbyWindow::OnSoftCurrencyChanged(int value) {
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(value);
}

void LobbyWindow::OnCollectableObjectChanged(int value) {
  if (collectablesPanel) collectablesPanel->SetAmount(value);
}

void LobbyWindow::OnEscapeClicked(bool noPopup) {
  // Only the menu on top asks; a full-screen window above it answers the key itself.
  if (!noPopup || !visible() || !WindowsManager::IsCurrentWindows(this)) return;
  AskToQuit();
}

void LobbyWindow::AskToQuit() {
  Log().Info("Lobby: asking whether to quit");
  // Only the Yes button gets an action; No is passed a null handler. The close button is disabled,
  // which leaves these two as the offered answers.
  MessageWindow::ShowWindow(
      ToUpperInvariant(UIUtils::GetText("UI/ExitGame/Title")), UIUtils::GetText("UI/ExitGame/Desc"),
      UIUtils::GetText("Glossary/Yes"), [] { engine::Application::Quit(); },
      ToUpperInvariant(UIUtils::GetText("Glossary/No")), nullptr, MessageWindow::DISABLE_CLOSE_BUTTON);
}

void LobbyWindow::OnOpenStore() {
  // The event is static and not tied to this window's own coin panel, so a lobby that is not
  // visible leaves it alone.
  if (!visible()) return;
  StoreWindow::ShowWindow();
}

// ---- buttons ----

void LobbyWindow::OnPlayButtonClicked() {
  PlayButtonTapSound();
  Log().Info("Lobby: start the last unplayed track " + std::to_string(TrackAssets::GetLastUnplayedTrackId()));
  if (IGameFlow* flow = GameFlow::Current()) flow->LoadLastUnplayedTrack();
}

void LobbyWindow::OnPlayGeneratedTrackButtonClicked() {
  PlayButtonTapSound();
  TrackGeneratorInfoWindow::ShowWindow();
}

void LobbyWindow::OnSettingsButtonClicked() {
  PlayButtonTapSound();
  AnalyticsController::TrackEvent("Tapped on Settings button (lobby)");
  if (openSettingsWindow) openSettingsWindow();
}

void LobbyWindow::OnBuyNewVehicleButtonClicked() {
  Player* p = Profile();
  if (!p) return;
  PlayButtonTapSound();
  // Read before the purchase, because buying may change the price of the next car and the log
  // should name the one paid.
  const int price = VehicleAssets::GetBuyNextVehiclePrice();
  const int id = p->BuyNewVehicle();
  if (id > 0) Log().Info("Lobby: bought vehicle " + std::to_string(id) + " for " + std::to_string(price));
  else Log().Info("Lobby: nothing to buy");
}

void LobbyWindow::OnSelectPrevVehicleButtonClicked() {
  PlayButtonTapSound();
  AnalyticsController::TrackEvent("Switched of vehicle (lobby)");
  const int n = static_cast<int>(availableVehiclesIds.size());
  // Wraps around: with three cars, index 0 goes to 2. With a single car the index stays 0, and
  // SelectVehicleAt does not set a car that is already selected.
  if (n > 0) SelectVehicleAt(curVehicleIdListIdx <= 0 ? n - 1 : curVehicleIdListIdx - 1);
}

void LobbyWindow::OnSelectNextVehicleButtonClicked() {
  PlayButtonTapSound();
  AnalyticsController::TrackEvent("Switched of vehicle (lobby)");
  const int n = static_cast<int>(availableVehiclesIds.size());
  // Wraps the other way: with three cars, index 2 goes to 0. The >= also brings an index beyond
  // the end of a shortened list back to the start.
  if (n > 0) SelectVehicleAt(curVehicleIdListIdx >= n - 1 ? 0 : curVehicleIdListIdx + 1);
}

void LobbyWindow::OnGarageButtonClicked() {
  PlayButtonTapSound();
  // The tap is reported to analytics only when there is a garage to open.
  if (!openVehiclesWindow) {
    Log().Info("Lobby: the garage is not open yet");
    return;
  }
  AnalyticsController::TrackEvent("Tapped on Garage button (lobby)");
  openVehiclesWindow();
}

// The lobby is itself the race screen, so this tab has nowhere to go.
void LobbyWindow::OnRaceButtonClicked() { PlayButtonTapSound(); }

void LobbyWindow::OnLevelsButtonClicked() {
  PlayButtonTapSound();
  AnalyticsController::TrackEvent("Tapped on Tracks button (lobby)");
  if (openTracksWindow) openTracksWindow();
}

void LobbyWindow::OnStoreButtonClicked() {
  PlayButtonTapSound();
  // The store is reached through the coin panel, so nothing opens without that panel.
  if (softCurrencyPanel) softCurrencyPanel->ToStore();
}

}  // namespace game
