/*
 * Builds the scrolling list of track packs and reacts to taps on its tiles and on the lobby's
 * tabs. OnShow subscribes, fills the rows, and then scrolls to the pack to play next and picks the
 * tile for key focus, in that order, because each step works on the result of the one before.
 * OnHide undoes the subscriptions and drops the rows. tracksList ties the parts together: FillList
 * adds a title and its page as a pair, and the pack count, the scroll target and the focus all
 * rely on that order.
 */
#include "game/menus/TracksWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/SettingsWindow.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/menus/TracksWindowItems.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/VehiclesWindow.h"
#include "game/profile/Player.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/BannerStrip.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(TracksWindow);

// These defaults open the windows directly. The hooks can be replaced or emptied from outside, so
// the code below tests a hook before calling it: calling an empty std::function throws.
std::function<void()> TracksWindow::openSettingsWindow = [] { SettingsWindow::ShowWindow(); };
std::function<void()> TracksWindow::openVehiclesWindow = [] { VehiclesWindow::ShowWindow(); };
std::function<void(int, bool)> TracksWindow::openVehicleBoughtWindow = [](int vehicleId, bool roulette) {
  VehicleSuccessfulBought::ShowWindow(VehicleAssets::GetVehicleEntity(vehicleId), roulette);
};

namespace {

void Report(const std::string& event) { AnalyticsController::TrackEvent(event); }

/// The pack the player plays through before the lobby opens: its tracks start at once.
bool StartsAtOnce(const TrackEntity& track) {
  return track.Pack == GlobalConstantsController::Constants().TutorialTrackSetBeforeLobbyId;
}

}  // namespace

void TracksWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("bannerPanel", bannerPanel);
  v("tracksLayout", tracksLayout);
  v("tracksScrollView", tracksScrollView);
  v("trackStarsPanel", trackStarsPanel);
  v("mainLobbyButtonGroup", mainLobbyButtonGroup);
  v("titleItemTemplate", titleItemTemplate);
  v("pageItemTemplate", pageItemTemplate);
  v("closeButton", closeButton);
  v("settingsButton", settingsButton);
}

TracksWindow* TracksWindow::ShowWindow() {
  TracksWindow* w = instance();
  if (w) w->ShowNow();
  return w;
}

void TracksWindow::OnAwake() {
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
  if (settingsButton) settingsButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnSettingsButtonClicked();
    });
}

void TracksWindow::OnShow() {
  // Shown again while shown (the lobby's tab and a script may both open it): one
  // subscription each, never two.
  Unsubscribe();
  // Cleared so that an escape press left over from before does not close the list in its first
  // update.
  leaveRequested_ = false;
  SetupBanner();
  SetupTabs();
  Player* player = Player::Current();
  if (trackStarsPanel) trackStarsPanel->SetAmount(player ? player->TrackStars() : 0);
  if (player) {
    player->onTrackStarsChanged.Add(this, &TracksWindow::OnTrackStarsChanged);
    player->onVehicleUnlocked.Add(this, &TracksWindow::OnVehicleUnlocked);
  }
  WindowsManager::onEscapeClicked.Add(this, &TracksWindow::OnEscapeClicked);
  FillList();
  ScrollToFirstUncompletedPack();
  // Rows are stored in pairs, so 12 rows mean 6 packs; a pack without usable tracks is not
  // counted.
  Logger().Info("Shown with " + std::to_string(tracksList.size() / 2) + " packs");
  // Asked last, with the listener on and the list built, so a car announced during this call
  // reaches OnVehicleUnlocked and its window opens over a finished list.
  if (player) player->CheckGettingUnlockedVehicles();
}

void TracksWindow::OnHide() {
  Unsubscribe();
  leaveRequested_ = false;
  ClearRows();
}

// OnShow calls this before anything was added, so a Remove may find no handler to take away.
void TracksWindow::Unsubscribe() {
  if (Player* player = Player::Current()) {
    player->onTrackStarsChanged.Remove(this, &TracksWindow::OnTrackStarsChanged);
    player->onVehicleUnlocked.Remove(this, &TracksWindow::OnVehicleUnlocked);
  }
  WindowsManager::onEscapeClicked.Remove(this, &TracksWindow::OnEscapeClicked);
  AdsController::onBannerLoad.Remove(this, &TracksWindow::OnBannerLoad);
}

void TracksWindow::OnUpdate() {
  if (!leaveRequested_) return;
  // Cleared before closing, so one press closes the window once.
  leaveRequested_ = false;
  OnCloseButtonClicked();
}

void TracksWindow::OnShowAfterReturnFromNextWindow() {
  // Only the waiting cars are looked for on return; the rows and the scroll position are not
  // rebuilt here.
  if (Player* player = Player::Current()) player->CheckGettingUnlockedVehicles();
}

// The strip follows the banner the lobby asked for; this window requests none.
void TracksWindow::SetupBanner() {
  AdsController::onBannerLoad.Add(this, &TracksWindow::OnBannerLoad);
  // The listener covers later changes; this call applies the banner's state as it is now.
  OnBannerLoad(AdsController::IsBannerLoaded());
}

void TracksWindow::OnBannerLoad(bool wasLoaded) {
  BannerStrip::Apply(bannerPanel ? bannerPanel->gameObject() : nullptr, wasLoaded);
}

void TracksWindow::SetupTabs() {
  if (!mainLobbyButtonGroup) return;
  mainLobbyButtonGroup->Setup([this] { OnGarageButtonClicked(); }, [this] { OnRaceButtonClicked(); },
                              [this] { OnLevelsButtonClicked(); });
  // Locked when there is nothing to open. OnGarageButtonClicked tests the same hook again, so a
  // press that still gets through does nothing but log.
  if (!openVehiclesWindow) mainLobbyButtonGroup->LockedButton(EMainLobbyButton::GARAGE);
  mainLobbyButtonGroup->SetButton(EMainLobbyButton::LEVELS);
}

// ---- the list ---------------------------------------------------------------------------

template <class T>
T* TracksWindow::CreateRow(const engine::ResourcePath& path) {
  // Returns null for an empty path, a missing template or a template without a T at its root, and
  // in the last case destroys the new object so that no stray row stays in the layout. The caller
  // must have checked tracksLayout, which is dereferenced here.
  if (path.empty()) return nullptr;
  const engine::Template* prefab = engine::Resources::LoadTemplate(path.path);
  if (!prefab) {
    Logger().Warning("no row template " + path.path);
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, &tracksLayout->transform());
  T* row = go->GetComponent<T>();
  if (!row) {
    Logger().Warning(path.path + " has no " + engine::ShortTypeName(typeid(T).name()) + " at its root");
    engine::Destroy(go);
    return nullptr;
  }
  row->SetupRect(&tracksLayout->transform());
  return row;
}

// Pack ids need not follow on from each other: the walk goes on until it has met as many
// packs as the catalogue holds, so a gap never hides the packs after it.
void TracksWindow::FillList() {
  ClearRows();
  if (!tracksLayout || titleItemTemplate.empty() || pageItemTemplate.empty()) return;
  const int packCount = TrackAssets::PackCount();
  const auto select = [this](TracksWindowItem* item) { Select(item); };
  // With packs 1, 2 and 4, PackCount is 3: id 3 is passed over, met becomes 3 at id 4 and the walk
  // ends. It ends only once every pack has been met, so pack ids must start at 1 or higher.
  for (int id = 1, met = 0; met < packCount; ++id) {
    const TrackPackEntity* pack = TrackAssets::GetTrackPackEntity(id);
    if (!pack) continue;
    // Counted before the tracks are looked at, because a pack that gets no rows still counts
    // towards packCount.
    ++met;
    std::vector<const TrackEntity*> tracks;
    // Track ids the catalogue does not know are dropped; a pack left with none gets neither title
    // nor page.
    for (int32_t trackId : pack->trackIdList)
      if (const TrackEntity* track = TrackAssets::GetTrackEntity(trackId)) tracks.push_back(track);
    if (tracks.empty()) continue;
    auto* title = CreateRow<TracksWindowTitleItem>(titleItemTemplate);
    auto* page = CreateRow<TracksWindowPageItem>(pageItemTemplate);
    // A pack goes in with both rows or not at all, since a lone one would break the title and page
    // order of tracksList. The same two templates serve all packs, so filling stops here and keeps
    // the pairs already made.
    if (!title || !page) {
      if (title) title->DestroySelf();
      if (page) page->DestroySelf();
      return;
    }
    title->gameObject()->SetName("Pack_" + std::to_string(id));
    title->SetupTitle(pack);
    title->UpdateTitle();
    tracksList.push_back(title);
    page->gameObject()->SetName("Page_" + std::to_string(id));
    page->SetupPage(tracks, select);
    tracksList.push_back(page);
  }
}

// Rows go at the end of the frame; they leave the screen now, so a list built again in the
// same frame never shows two tiles of one track.
void TracksWindow::ClearRows() {
  // The focus may point at a tile of a page that is about to go, so it is dropped before the rows
  // are.
  defaultFocus = nullptr;
  for (AbstractUIItem* row : tracksList)
    if (row) row->gameObject()->SetActive(false);
  UIUtils::ClearList(tracksList);
}

AbstractUIItem* TracksWindow::FirstUncompletedRow() const {
  for (AbstractUIItem* row : tracksList) {
    // The cast gives null for a page, so the search looks at titles only.
    const auto* title = dynamic_cast<const TracksWindowTitleItem*>(row);
    if (title && title->PackEntity && !TrackAssets::IsTrackPackCompleted(title->PackEntity->id)) return row;
  }
  // With all packs completed this is the last pack's page, not its title.
  return tracksList.empty() ? nullptr : tracksList.back();
}

// The target row's top goes to the top of the view, so a pack's title heads the screen;
// near the end of the list the view stops at the last row instead of running past it.
void TracksWindow::ScrollToFirstUncompletedPack() {
  AbstractUIItem* target = FirstUncompletedRow();
  if (!target || !target->RectTransform() || !tracksScrollView || !tracksScrollView->content) return;
  // The rows were created in this same call of OnShow, so their layout must be computed now; the
  // rects read below would otherwise be out of date.
  engine::Canvas::ForceUpdateCanvases();
  engine::RectTransform* content = tracksScrollView->content;
  engine::RectTransform* view = tracksScrollView->viewport
                                    ? tracksScrollView->viewport
                                    : tracksScrollView->gameObject()->GetComponent<engine::RectTransform>();
  if (!view) return;
  const engine::Rect c = content->rect(), v = view->rect(), row = target->RectTransform()->rect();
  // The distance the content can travel: 3000 of content in a view of 1000 leaves 2000, and
  // content shorter than the view leaves 0.
  const float room = std::max(0.f, c.height - v.height);
  // A rect's top edge is y + height, so this is how far the row's top lies below the content's
  // top. With a room of 2000, a row 600 down gives 600, and one 2500 down is held at 2000.
  const float offset = std::clamp((c.y + c.height) - (row.y + row.height), 0.f, room);
  // Moves by the difference between the wanted and the present top of the content, so it is right
  // from any scroll position. With the view's top at 1000 and an offset of 600 the content's top
  // belongs at 1600: from 1000 it moves by 600, from 1300 by 300.
  content->anchoredPosition.y += (v.y + v.height + offset) - (c.y + c.height);
  content->UpdateRect();
  // Ends any scrolling still under way, which could carry the list off the row just placed.
  tracksScrollView->StopMovement();
  FocusFirstTileBelow(target);
}

// Keys start where the eye does: on the first open, unfinished tile of the pack in view.
void TracksWindow::FocusFirstTileBelow(const AbstractUIItem* title) {
  const auto at = std::find(tracksList.begin(), tracksList.end(), title);
  // The page is the row right after its title. When the target is the last row, as with all packs
  // completed, nothing follows it and defaultFocus stays null from ClearRows.
  const auto* page = at != tracksList.end() && at + 1 != tracksList.end() ? dynamic_cast<const TracksWindowPageItem*>(*(at + 1))
                                                                           : nullptr;
  if (!page) return;
  const TracksWindowItem* pick = nullptr;
  for (const TracksWindowItem* tile : page->tracksItems) {
    if (!tile || !tile->isTrackUnlocked) continue;
    // The first open tile is the fallback for a page with nothing left to finish. For tiles done,
    // done, unfinished, locked the third is picked; for done, done, locked it is the first.
    if (!pick) pick = tile;
    // A tile without a record counts as unfinished.
    if (!tile->trackData || !tile->trackData->completed) {
      pick = tile;
      break;
    }
  }
  if (pick) defaultFocus = pick->gameObject();
}

// ---- reactions --------------------------------------------------------------------------

void TracksWindow::Select(TracksWindowItem* item) {
  // Played before the checks, so a tap on a locked tile is heard too.
  PlayButtonTapSound();
  if (!item || !item->trackEntity) return;
  const TrackEntity& track = *item->trackEntity;
  if (!item->isTrackUnlocked) {
    Logger().Info("Track " + std::to_string(track.Id) + " is locked");
    return;
  }
  if (StartsAtOnce(track)) {
    Logger().Info("Play track " + std::to_string(track.Id));
    if (IGameFlow* flow = GameFlow::Current()) flow->LoadTrack(track.Id);
    return;
  }
  TrackInfoWindow::ShowWindow(&track);
}

void TracksWindow::OnTrackStarsChanged(int stars) {
  if (trackStarsPanel) trackStarsPanel->SetAmount(stars);
}

void TracksWindow::OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim) {
  // An id the catalogue does not know stops here, before it could be selected or announced.
  if (!VehicleAssets::GetVehicleEntity(vehicleId)) return;
  // Selected before the window opens, so the new car is already the player's choice when it is
  // announced.
  if (Player* player = Player::Current()) player->SetVehicle(vehicleId, true);
  if (openVehicleBoughtWindow) openVehicleBoughtWindow(vehicleId, isNeedRouletteAnim);
}

void TracksWindow::OnEscapeClicked(bool nothingToClose) {
  // A press that closed something else, or came while another window was on top, does not count as
  // a wish to leave.
  if (nothingToClose && WindowsManager::IsCurrentWindows(this)) leaveRequested_ = true;
}

// ---- buttons ----------------------------------------------------------------------------

void TracksWindow::OnCloseButtonClicked() { HideNow(); }

void TracksWindow::OnSettingsButtonClicked() {
  Report("Tapped on Settings button (lobby)");
  if (openSettingsWindow) openSettingsWindow();
}

void TracksWindow::OnGarageButtonClicked() {
  // Tested before HideNow, so the list is not closed with nothing to take its place.
  if (!openVehiclesWindow) {
    Logger().Info("The garage is locked");
    return;
  }
  Report("Tapped on Garage button (lobby)");
  // The list goes before the garage opens, so the garage replaces it and does not stack on top of
  // it.
  HideNow();
  PlayButtonTapSound();
  openVehiclesWindow();
}

void TracksWindow::OnRaceButtonClicked() {
  Report("Tapped on Race button (lobby)");
  // Hiding is the whole action: this tab leads back to the lobby that lies under the window.
  HideNow();
  PlayButtonTapSound();
}

// The list is already the open tab, so there is nothing to switch and the tap just gets its sound.
void TracksWindow::OnLevelsButtonClicked() { PlayButtonTapSound(); }

}  // namespace game
