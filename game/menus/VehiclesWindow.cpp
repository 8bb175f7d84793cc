/*
 * Runs the garage window, where the player looks through the cars, picks one or buys a new one.
 * OnShow subscribes to the player, escape and banner events, builds one page per rarity that has
 * cars and scrolls to the current car; OnHide undoes the subscriptions and the pages. Taps on
 * cards arrive in Select. Changes in the profile come back as events, whose handlers refresh the
 * balance, the pages, the count and the buy button.
 */
#include "game/menus/VehiclesWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameLog.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/NeedMoneyWindow.h"
#include "game/menus/SettingsWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/menus/VehicleUnlockConditionWindow.h"
#include "game/menus/VehiclesWindowItems.h"
#include "game/profile/Player.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/BannerStrip.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(VehiclesWindow);

// The windows opened from here go through replaceable functions, which may be empty; call sites
// test them before the call.
std::function<void()> VehiclesWindow::openSettingsWindow = [] { SettingsWindow::ShowWindow(); };
std::function<void(int)> VehiclesWindow::openUnlockConditionWindow = [](int vehicleId) {
  VehicleUnlockConditionWindow::ShowWindow(VehicleAssets::GetVehicleEntity(vehicleId));
};
std::function<void(int)> VehiclesWindow::openNeedMoneyWindow = [](int missing) { NeedMoneyWindow::ShowWindow(missing); };

namespace {

void Report(const std::string& event) { AnalyticsController::TrackEvent(event); }

// The order in which pages are created. A rarity missing from this list gets no page.
constexpr EVehicleRarity kPageOrder[] = {EVehicleRarity::SIMPLE, EVehicleRarity::RARE, EVehicleRarity::EPIC,
                                         EVehicleRarity::LEGENDARY, EVehicleRarity::SECRET};

}  // namespace

void VehiclesWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("bannerPanel", bannerPanel);
  v("vehiclesLayout", vehiclesLayout);
  v("vehiclesScrollView", vehiclesScrollView);
  v("softCurrencyPanel", softCurrencyPanel);
  v("buyVehicleButton", buyVehicleButton);
  v("priceBuyNewVehicleLabel", priceBuyNewVehicleLabel);
  v("vehicleAmountLabel", vehicleAmountLabel);
  v("mainLobbyButtonGroup", mainLobbyButtonGroup);
  v("pageItemTemplate", pageItemTemplate);
  v("closeButton", closeButton);
  v("settingsButton", settingsButton);
}

VehiclesWindow* VehiclesWindow::ShowWindow() {
  VehiclesWindow* w = instance();
  if (w) w->ShowNow();
  return w;
}

// The button handlers are added once here, unlike the event subscriptions, which OnShow and OnHide
// add and remove.
void VehiclesWindow::OnAwake() {
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
  if (settingsButton) settingsButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnSettingsButtonClicked();
    });
  // The buy handler gets no tap sound around it because it plays the sound itself, once it has
  // found a player.
  engine::Button* buy = buyVehicleButton ? buyVehicleButton->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (buy) buy->onClick.Add(this, [this] { OnBuyNewVehicleButtonClicked(); });
}

void VehiclesWindow::OnShow() {
  // Shown again while shown (a tab and a script may both open it): one subscription each.
  Unsubscribe();
  // A leave request left from before must not close the window on its first update.
  leaveRequested_ = false;
  SetupBanner();
  SetupTabs();
  Player* player = Player::Current();
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(player ? player->SoftCurrency() : 0);
  if (player) {
    player->onSoftCurrencyChanged.Add(this, &VehiclesWindow::OnSoftCurrencyChanged);
    player->onVehicleUnlocked.Add(this, &VehiclesWindow::OnVehicleUnlocked);
  }
  WindowsManager::onEscapeClicked.Add(this, &VehiclesWindow::OnEscapeClicked);
  // The pages have to exist before ScrollToCurrentVehicle, which looks for the current card in
  // them.
  FillPages();
  UpdateAmountLabel();
  UpdateBuyNewVehicleButton();
  ScrollToCurrentVehicle();
  Logger().Info("Shown with " + std::to_string(vehiclesPages.size()) + " pages");
  // Comes last because OnVehicleUnlocked needs the subscription and the finished pages to show a
  // car that this check unlocks.
  if (player) player->CheckGettingUnlockedVehicles();
}

void VehiclesWindow::OnHide() {
  Unsubscribe();
  leaveRequested_ = false;
  ClearPages();
}

// Mirrors the subscriptions made in OnShow and SetupBanner. One added there needs its removal
// here, or showing the window twice would leave two handlers.
void VehiclesWindow::Unsubscribe() {
  if (Player* player = Player::Current()) {
    player->onSoftCurrencyChanged.Remove(this, &VehiclesWindow::OnSoftCurrencyChanged);
    player->onVehicleUnlocked.Remove(this, &VehiclesWindow::OnVehicleUnlocked);
  }
  WindowsManager::onEscapeClicked.Remove(this, &VehiclesWindow::OnEscapeClicked);
  AdsController::onBannerLoad.Remove(this, &VehiclesWindow::OnBannerLoad);
}

// Carries out the leave that OnEscapeClicked asked for. Closing inside that handler would make
// OnHide remove it from the event while the event is still being raised. The flag is lowered
// first, so one request closes once.
void VehiclesWindow::OnUpdate() {
  if (!leaveRequested_) return;
  leaveRequested_ = false;
  OnCloseButtonClicked();
}

// Repeats the last step of OnShow, so that progress made in the window above can bring its car on
// return.
void VehiclesWindow::OnShowAfterReturnFromNextWindow() {
  if (Player* player = Player::Current()) player->CheckGettingUnlockedVehicles();
}

// The strip follows the banner the lobby asked for; this window requests none.
void VehiclesWindow::SetupBanner() {
  // The subscription reports later changes only, so the present state is applied by hand right
  // after it.
  AdsController::onBannerLoad.Add(this, &VehiclesWindow::OnBannerLoad);
  OnBannerLoad(AdsController::IsBannerLoaded());
}

void VehiclesWindow::OnBannerLoad(bool wasLoaded) {
  BannerStrip::Apply(bannerPanel ? bannerPanel->gameObject() : nullptr, wasLoaded);
}

void VehiclesWindow::SetupTabs() {
  if (!mainLobbyButtonGroup) return;
  // The three callbacks have the same type, so nothing but their order ties them to garage, race
  // and levels.
  mainLobbyButtonGroup->Setup([this] { OnGarageButtonClicked(); }, [this] { OnRaceButtonClicked(); },
                              [this] { OnLevelsButtonClicked(); });
  mainLobbyButtonGroup->SetButton(EMainLobbyButton::GARAGE);
}

// ---- the pages --------------------------------------------------------------------------

void VehiclesWindow::FillPages() {
  // OnShow may run again while the window is shown, so the old pages go before new ones are added.
  ClearPages();
  if (!vehiclesLayout || pageItemTemplate.empty()) return;
  const engine::Template* prefab = engine::Resources::LoadTemplate(pageItemTemplate.path);
  if (!prefab) {
    Logger().Warning("no page template " + pageItemTemplate.path);
    return;
  }
  const auto select = [this](VehiclesWindowItem* item) { Select(item); };
  for (EVehicleRarity rarity : kPageOrder) {
    const auto* vehicles = VehicleAssets::GetVehiclesEntityListByRarity(rarity);
    // A rarity without cars gets no page, so vehiclesPages can be shorter than kPageOrder.
    if (!vehicles || vehicles->empty()) continue;
    engine::GameObject* go = engine::Instantiate(*prefab, &vehiclesLayout->transform());
    auto* page = go->GetComponent<VehiclesWindowPageItem>();
    // All pages share the template, so the fill stops here rather than fail again for the next
    // rarity. Pages are named after the number of their rarity, not after their position.
    if (!page) {
      Logger().Warning(pageItemTemplate.path + " has no VehiclesWindowPageItem at its root");
      engine::Destroy(go);
      return;
    }
    go->SetName("Page_" + std::to_string(static_cast<int>(rarity)));
    page->SetupRect(&vehiclesLayout->transform());
    page->SetupPage(rarity, *vehicles, select);
    vehiclesPages.push_back(page);
  }
}

// Pages go at the end of the frame; they leave the screen now, so pages built again in the
// same frame never show two cards of one car.
void VehiclesWindow::ClearPages() {
  // The default focus may be a card on one of these pages, so it is dropped with them;
  // ScrollToCurrentVehicle sets it again.
  defaultFocus = nullptr;
  for (VehiclesWindowPageItem* page : vehiclesPages)
    if (page) page->gameObject()->SetActive(false);
  UIUtils::ClearList(vehiclesPages);
}

// Shows available cars against the whole catalogue: 3 of 24 reads 3/24, and without a player the
// first number is 0.
void VehiclesWindow::UpdateAmountLabel() {
  const Player* p = Player::Current();
  if (vehicleAmountLabel)
    vehicleAmountLabel->text =
        std::to_string(p ? p->GetAvailableVehiclesCount() : 0) + "/" + std::to_string(VehicleAssets::VehiclesCount());
}

// Shown whenever a car is left to buy, money or not: a tap without enough coins says how
// many are missing.
void VehiclesWindow::UpdateBuyNewVehicleButton() {
  const Player* p = Player::Current();
  UIUtils::SetVisibleObject(buyVehicleButton, p && p->CanBuyNewVehicle());
  if (priceBuyNewVehicleLabel) priceBuyNewVehicleLabel->text = std::to_string(VehicleAssets::GetBuyNextVehiclePrice());
}

// Asks the pages one after another for the player's car. Null when there is no player or no page
// holds that car.
VehiclesWindowItem* VehiclesWindow::CurrentVehicleItem() const {
  const Player* p = Player::Current();
  if (!p) return nullptr;
  for (const VehiclesWindowPageItem* page : vehiclesPages)
    if (VehiclesWindowItem* item = page ? page->GetSelectedVehicle(p->VehicleId()) : nullptr) return item;
  return nullptr;
}

// The current card's page heads the view when the card still shows below its title;
// otherwise the card's own top does. Near the end the view stops at the last page rather
// than running past it. Keys start on that card.
void VehiclesWindow::ScrollToCurrentVehicle() {
  VehiclesWindowItem* item = CurrentVehicleItem();
  if (!item || !item->RectTransform() || !vehiclesScrollView || !vehiclesScrollView->content) return;
  defaultFocus = item->gameObject();
  // The pages may have been made moments ago in the same OnShow, so the layout is forced here; the
  // rectangles read below would otherwise not yet be those of the new pages.
  engine::Canvas::ForceUpdateCanvases();
  engine::RectTransform* content = vehiclesScrollView->content;
  // The viewport is optional; without one the scroll view's own rectangle is the visible area.
  engine::RectTransform* view = vehiclesScrollView->viewport
                                    ? vehiclesScrollView->viewport
                                    : vehiclesScrollView->gameObject()->GetComponent<engine::RectTransform>();
  if (!view) return;
  const engine::Rect c = content->rect(), v = view->rect(), card = item->RectTransform()->rect();
  // In these rectangles y is the lower edge and grows upwards, so y plus height is the top.
  float top = card.y + card.height;
  for (const VehiclesWindowPageItem* page : vehiclesPages) {
    if (!page || !page->RectTransform() || !page->GetSelectedVehicle(item->vehicleEntity->Id)) continue;
    const engine::Rect p = page->RectTransform()->rect();
    // Take a page top at 900 and a card from 300 to 500. A view 700 high holds the 600 from page
    // top to card bottom, so the page's top is used; a view 500 high does not, and the card's top
    // at 500 stays.
    if (p.y + p.height - card.y <= v.height) top = p.y + p.height;
  }
  // The distance the content can scroll. It is kept at zero or more because std::clamp needs an
  // upper bound that is not below the lower one.
  const float room = std::max(0.f, c.height - v.height);
  // How far the content's top should stand above the view's top. With content from 0 to 1000 and a
  // view 400 high the room is 600: a target at 500 gives 500, while one at 200 would give 800 and
  // is cut to 600.
  const float offset = std::clamp((c.y + c.height) - top, 0.f, room);
  // Adds the difference between the wanted top and the present one, so the result is right from
  // whatever position the list was in.
  content->anchoredPosition.y += (v.y + v.height + offset) - (c.y + c.height);
  content->UpdateRect();
  // Stops leftover scrolling speed from carrying the list away from the card.
  vehiclesScrollView->StopMovement();
}

// ---- reactions --------------------------------------------------------------------------

void VehiclesWindow::Select(VehiclesWindowItem* item) {
  PlayButtonTapSound();
  Player* p = Player::Current();
  if (!p || !item || !item->vehicleEntity) return;
  const VehicleEntity& vehicle = *item->vehicleEntity;
  // Of the cars not yet available, only a secret one leads anywhere, to the window that explains
  // its rule. For the rest the tap ends with its sound.
  if (!item->isAvailableCar) {
    if (vehicle.Rarity == EVehicleRarity::SECRET && openUnlockConditionWindow) openUnlockConditionWindow(vehicle.Id);
    return;
  }
  if (vehicle.Id == p->VehicleId()) return;
  p->SetVehicle(vehicle.Id, true);
  Logger().Info("Vehicle " + std::to_string(vehicle.Id) + " selected");
  // All pages are refreshed, since the card that loses its mark may be on a different page from
  // the one tapped.
  for (VehiclesWindowPageItem* page : vehiclesPages)
    if (page) page->UpdateCurrentState();
}

void VehiclesWindow::OnSoftCurrencyChanged(int value) {
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(value);
}

void VehiclesWindow::OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim) {
  Player* p = Player::Current();
  if (!p) return;
  const bool known = VehicleAssets::GetVehicleEntity(vehicleId) != nullptr;
  // The developers' unlock-all names no car: every page still shows what it opened.
  if (known) p->SetVehicle(vehicleId, true);
  // Follows SetVehicle, so UpdateCurrentState already sees the new car as the current one.
  for (VehiclesWindowPageItem* page : vehiclesPages) {
    if (!page) continue;
    page->UpdateItem();
    page->UpdateCurrentState();
    page->UpdateAmount();
  }
  if (known && LobbyWindow::openVehicleBoughtWindow) LobbyWindow::openVehicleBoughtWindow(vehicleId, isNeedRouletteAnim);
  // The unlocked car may have been the last one to buy, so the button's visibility is worked out
  // again along with the price and the count.
  UpdateBuyNewVehicleButton();
  UpdateAmountLabel();
}

// Acts only when the escape had nothing else to close and this window is the current one, and
// leaves the closing to OnUpdate.
void VehiclesWindow::OnEscapeClicked(bool nothingToClose) {
  if (nothingToClose && WindowsManager::IsCurrentWindows(this)) leaveRequested_ = true;
}

// ---- buttons ----------------------------------------------------------------------------

void VehiclesWindow::OnBuyNewVehicleButtonClicked() {
  Player* p = Player::Current();
  if (!p) return;
  PlayButtonTapSound();
  // Read before the purchase, because afterwards the same call may give the price of the next car,
  // and the log below reports what was paid.
  const int price = VehicleAssets::GetBuyNextVehiclePrice();
  // A balance equal to the price is enough. With 350 coins and a price of 500 the window is told
  // that 150 are missing.
  if (p->SoftCurrency() < price) {
    if (openNeedMoneyWindow) openNeedMoneyWindow(price - p->SoftCurrency());
    return;
  }
  // A result of zero or less means that no car was bought. The pages, balance and button are not
  // touched here; OnVehicleUnlocked and OnSoftCurrencyChanged look after them.
  const int id = p->BuyNewVehicle();
  if (id > 0) Logger().Info("Bought vehicle " + std::to_string(id) + " for " + std::to_string(price));
}

void VehiclesWindow::OnCloseButtonClicked() { HideNow(); }

void VehiclesWindow::OnSettingsButtonClicked() {
  Report("Tapped on Settings button (lobby)");
  if (openSettingsWindow) openSettingsWindow();
}

// The garage tab stands for this window, so a tap on it has nothing to open.
void VehiclesWindow::OnGarageButtonClicked() { PlayButtonTapSound(); }

// Hides this window and opens no other.
void VehiclesWindow::OnRaceButtonClicked() {
  Report("Tapped on Race button (lobby)");
  HideNow();
  PlayButtonTapSound();
}

void VehiclesWindow::OnLevelsButtonClicked() {
  PlayButtonTapSound();
  Report("Tapped on Tracks button (lobby)");
  // This window goes before the tracks window opens. An empty hook falls back to opening that
  // window directly, whereas the other hooks used here do nothing when empty.
  HideNow();
  if (LobbyWindow::openTracksWindow) LobbyWindow::openTracksWindow();
  else TracksWindow::ShowWindow();
}

}  // namespace game
