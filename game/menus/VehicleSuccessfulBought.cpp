/*
 * Drives the show for an obtained car, from filling the strip to offering the take button.
 * ShowWindow stores the car and the roulette flag, and OnShow hides the closing elements and
 * passes OnFinishAnim to the roulette as its callback. SetupRoulette either shows one card at once
 * or builds a strip with the obtained car last and starts ScrollingSequence. Both routes end in
 * Finish, which hands control back to the popup. Until then finished_ stays false and holds the
 * popup open.
 */
#include "game/menus/VehicleSuccessfulBought.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/CustomExtensions.h"
#include "game/profile/Player.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIUtils.h"
#include "game/ui/VehicleRarityGraphics.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(VehicleRouletteItem);
RIDGELINE_COMPONENT(VehicleRoulette);
RIDGELINE_COMPONENT(VehicleSuccessfulBought);

namespace {

GameLog& Log() { return GameLog::GetLogger("VehicleSuccessfulBought"); }

}  // namespace

// ---- a card -----------------------------------------------------------------------------

void VehicleRouletteItem::Fields(engine::FieldVisitor& v) {
  v("garageGroup", garageGroup);
  v("lockedGroup", lockedGroup);
  v("garageIcon", garageIcon);
  v("lockedIcon", lockedIcon);
  v("rarityLabel", rarityLabel);
}

void VehicleRouletteItem::SetupVehicle(const VehicleEntity& entity) {
  vehicleId_ = entity.Id;
  gameObject()->SetName("Card_" + std::to_string(entity.Id));
  UIUtils::SetImageSprite(garageIcon, entity.GarageIconName);
  UIUtils::SetImageSprite(lockedIcon, entity.LockedIconName);
  if (!rarityLabel) return;
  const VehicleRarityGraphics* look = VehicleRarityGraphics::Find(entity.Rarity);
  // A rarity without graphics leaves the label with the text and colour of its template.
  if (!look) return;
  rarityLabel->SetText(look->rarityLocKey);
  if (auto* text = rarityLabel->gameObject()->GetComponent<engine::Text>()) text->color = look->rarityColor;
}

// Sets both end values directly, so it serves as the whole reveal when there is no roulette and as
// the last step of the animated one.
void VehicleRouletteItem::ShowItem() {
  if (lockedGroup) lockedGroup->alpha = 0.f;
  if (garageGroup) garageGroup->alpha = 1.f;
}

void VehicleRouletteItem::StartAnim(float vehicleShowingTime) {
  // The routine hands both groups to fades, so a card lacking either one keeps its present look.
  if (!lockedGroup || !garageGroup) return;
  StartRoutine(StartShowingAnim(vehicleShowingTime));
}

engine::Routine VehicleRouletteItem::StartShowingAnim(float time) {
  // The picture's fade runs as a routine of its own while the silhouette's fade is awaited below.
  // Both therefore cover the same time: at 0.5 the card turns in half a second, not in a whole
  // one.
  engine::Routine toPicture = UIUtils::ChangeAlphaGroupAsync(garageGroup, 0.f, 1.f, time);
  StartRoutine(std::move(toPicture));
  co_await UIUtils::ChangeAlphaGroupAsync(lockedGroup, 1.f, 0.f, time);
  // The timed fades stop short of their last step; the card settles on its end look so no
  // trace of the silhouette stays over the picture.
  ShowItem();
}

// ---- the strip --------------------------------------------------------------------------

void VehicleRoulette::Fields(engine::FieldVisitor& v) {
  v("scrollRect", scrollRect);
  v("glowGroup", glowGroup);
  v("vehicleItemTemplate", vehicleItemTemplate);
  v("scrollingTime", scrollingTime);
  v("delayBeforeScrolling", delayBeforeScrolling);
  v("delayAfterScrolling", delayAfterScrolling);
  v("vehicleShowingTime", vehicleShowingTime);
}

// Forgets the cards without touching them, unlike ClearItems. Dropping the callback also means
// that a roulette being destroyed no longer holds the popup's function.
void VehicleRoulette::OnItemDestroy() {
  vehicleList.clear();
  curVehicleItem = nullptr;
  callbackFinishAnim = nullptr;
}

// The routines stop before the cards go. A scroll still running would otherwise reach StartAnim
// through curVehicleItem, which is null after this call, and would move the content against the
// next strip.
void VehicleRoulette::ClearItems() {
  StopAllRoutines();
  for (VehicleRouletteItem* item : vehicleList) {
    // Off at once so this frame's layout no longer counts it; gone at the frame's end.
    item->gameObject()->SetActive(false);
    item->DestroySelf();
  }
  vehicleList.clear();
  curVehicleItem = nullptr;
}

// Cards join the strip in the order of the calls, which is why the obtained car is created after
// the others. Returns null when the template, the scroll content or the card component is missing,
// and callers have to check for that.
VehicleRouletteItem* VehicleRoulette::CreateItem(const VehicleEntity& entity) {
  const engine::Template* prefab =
      vehicleItemTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(vehicleItemTemplate.path);
  if (!prefab || !scrollRect || !scrollRect->content) return nullptr;
  engine::GameObject* go = engine::Instantiate(*prefab, &scrollRect->content->transform());
  auto* item = go->GetComponent<VehicleRouletteItem>();
  if (!item) {
    Log().Error(vehicleItemTemplate.path + " has no VehicleRouletteItem at its root");
    engine::Destroy(go);
    return nullptr;
  }
  item->SetupRect(&scrollRect->content->transform());
  item->SetupVehicle(entity);
  vehicleList.push_back(item);
  return item;
}

// Uses scrollRect and its content unchecked; SetupRoulette has tested both before it calls this.
// The vertical position is kept.
void VehicleRoulette::ResetContentX() {
  engine::RectTransform* content = scrollRect->content;
  content->anchoredPosition = {0.f, content->anchoredPosition.y};
}

void VehicleRoulette::SetupRoulette(int vehicleID, bool isNeedRouletteAnim, std::function<void()> callback) {
  const engine::Template* prefab =
      vehicleItemTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(vehicleItemTemplate.path);
  // Stored ahead of the checks because the failure route below already calls Finish, which takes
  // the callback from this field.
  callbackFinishAnim = std::move(callback);
  if (!prefab || !scrollRect || !scrollRect->content) {
    // Without a strip there is nothing to watch, but the popup must still offer its take button.
    Log().Error("The roulette has no card template or scroll view");
    Finish();
    return;
  }
  ClearItems();
  const VehicleEntity* entity = VehicleAssets::GetVehicleEntity(vehicleID);
  if (!isNeedRouletteAnim) {
    if (entity) {
      curVehicleItem = CreateItem(*entity);
      if (curVehicleItem) curVehicleItem->ShowItem();
    }
    if (glowGroup) glowGroup->alpha = 1.f;
    ResetContentX();
    // The callback runs here, before SetupRoulette returns, so the caller must have its own state
    // ready before the call.
    Finish();
    return;
  }
  // The other cars come first: this puts the obtained card at the end, where the strip stops, and
  // lets PickVehicles count vehicleList as other cars only.
  PickVehicles(vehicleID);
  // An unknown id leaves curVehicleItem null, as ClearItems set it, and ScrollingSequence then
  // finishes without scrolling.
  if (entity) curVehicleItem = CreateItem(*entity);
  ResetContentX();
  StartRoutine(ScrollingSequence());
}

// Ten distinct other cars of the four rarities that can be bought, drawn from a shuffled
// pool with the shared seeded generator, so a seed decides the strip. A smaller catalogue
// shows as many as it has.
void VehicleRoulette::PickVehicles(int vehicleID) {
  vehicles.clear();
  for (EVehicleRarity rarity : {EVehicleRarity::SIMPLE, EVehicleRarity::RARE, EVehicleRarity::EPIC, EVehicleRarity::LEGENDARY})
    if (const auto* list = VehicleAssets::GetVehiclesEntityListByRarity(rarity))
      vehicles.insert(vehicles.end(), list->begin(), list->end());
  CustomExtensions::Shuffle(vehicles);
  // The obtained car is taken out of the pool, so its card cannot glide past before the strip
  // stops on it.
  std::erase_if(vehicles, [vehicleID](const VehicleEntity* v) { return v->Id == vehicleID; });
  std::string ids;
  // Erasing each pick keeps the cards distinct and shrinks the range of the next draw. A pool of 6
  // ends the loop after six draws, and a card that could not be made still uses up one of the ten.
  for (int i = 0; i < ROULETTE_VEHICLES_COUNT && !vehicles.empty(); ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(vehicles.size()));
    const VehicleEntity* picked = vehicles[static_cast<size_t>(index)];
    vehicles.erase(vehicles.begin() + index);
    if (!CreateItem(*picked)) continue;
    ids += std::to_string(picked->Id) + " ";
  }
  const int shown = static_cast<int>(vehicleList.size());
  Log().Info("Roulette: " + ids + "then " + std::to_string(vehicleID) +
             (shown < ROULETTE_VEHICLES_COUNT ? " (only " + std::to_string(shown) + " other cars to show)" : ""));
}

engine::Routine VehicleRoulette::ScrollingSequence() {
  // An earlier show leaves the glow at full, so it is put out before the strip moves.
  if (glowGroup) glowGroup->alpha = 0.f;
  if (!curVehicleItem) {
    Finish();
    co_return;
  }
  co_await engine::WaitSeconds(delayBeforeScrolling);
  // The width is read after the delay rather than when the cards are made, which gives the layout
  // time to count the new ones.
  engine::RectTransform* content = scrollRect->content;
  // The strip starts with its first card in the middle of the view and its width is the
  // run from the first card's centre to the last one's (paddings of minus half a card), so
  // moving it by its whole width leaves the last card in the middle at every screen shape.
  movingCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, scrollingTime, -content->sizeDelta.x);
  // For a strip 3000 wide and a scrollingTime of 1.5, x goes from 0 to -3000 in 1.5 seconds. The
  // vertical position is read back on each step, so only x is driven.
  float t = 0.f;
  while (t < scrollingTime) {
    content->anchoredPosition = {movingCurve.Evaluate(t), content->anchoredPosition.y};
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
  // The loop ends once t reaches scrollingTime, with the last written position from an earlier
  // moment. This step puts the strip exactly on its end.
  content->anchoredPosition = {movingCurve.Evaluate(scrollingTime), content->anchoredPosition.y};
  co_await engine::WaitSeconds(delayAfterScrolling);
  // StartAnim returns at once, so the card's reveal and the glow begin together. The glow takes
  // half as long again, 0.75 seconds for a reveal of 0.5, so the card has time to settle before
  // Finish.
  curVehicleItem->StartAnim(vehicleShowingTime);
  co_await UIUtils::ChangeAlphaGroupAsync(glowGroup, 0.f, 1.f, vehicleShowingTime * 1.5f);
  if (glowGroup) glowGroup->alpha = 1.f;
  Finish();
}

void VehicleRoulette::Finish() {
  // Taken out first: the callback may set up the next strip.
  std::function<void()> callback = std::move(callbackFinishAnim);
  // A moved-from std::function has unspecified contents, so the field is emptied explicitly and a
  // later Finish cannot run the old callback again.
  callbackFinishAnim = nullptr;
  UIUtils::RunActionSafe(callback);
}

// ---- the popup --------------------------------------------------------------------------

void VehicleSuccessfulBought::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("vehicleRoulette", vehicleRoulette);
  v("titleGroup", titleGroup);
  v("takeButton", takeButton);
  v("vehicleName", vehicleName);
  v("vehicleRarity", vehicleRarity);
}

void VehicleSuccessfulBought::OnAwake() {
  BasePopupWindow::OnAwake();
  if (takeButton) takeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnTakeButtonClicked();
    });
}

VehicleSuccessfulBought* VehicleSuccessfulBought::ShowWindow(const VehicleEntity* vehicleEntity, bool isNeedRouletteAnim) {
  VehicleSuccessfulBought* w = instance();
  if (!w) return nullptr;
  // Both fields are set before ShowNow because OnShow reads them.
  w->vehicleEntity = vehicleEntity;
  w->isNeedRouletteAnim = isNeedRouletteAnim;
  w->ShowNow();
  return w;
}

void VehicleSuccessfulBought::OnShow() {
  BasePopupWindow::OnShow();
  // The window object is reused, so the flag left true by the last car has to be lowered before
  // the new show.
  finished_ = false;
  if (!vehicleEntity) return;
  AnalyticsController::TrackEvent("Buying vehicle");
  if (vehicleName) vehicleName->SetText(vehicleEntity->LocName);
  SetupRarityText();
  // Hidden before the roulette is set up. SetupRoulette may call OnFinishAnim before it returns,
  // and hiding afterwards would take away the button it has just shown.
  UIUtils::SetVisibleObject(titleGroup, false);
  UIUtils::SetVisibleObject(vehicleRarity, false);
  UIUtils::SetVisibleObject(takeButton, false);
  Logger().Info("Shown: vehicle " + std::to_string(vehicleEntity->Id) + (isNeedRouletteAnim ? " with the roulette" : ""));
  if (vehicleRoulette) vehicleRoulette->SetupRoulette(vehicleEntity->Id, isNeedRouletteAnim, [this] { OnFinishAnim(); });
  else OnFinishAnim();
}

// This label holds finished text rather than a key, so it has to be rebuilt when the language
// changes. A rarity without graphics gives an empty line.
void VehicleSuccessfulBought::SetupRarityText() {
  const VehicleRarityGraphics* look = vehicleEntity ? VehicleRarityGraphics::Find(vehicleEntity->Rarity) : nullptr;
  if (vehicleRarity) vehicleRarity->text = look ? UIUtils::GetText(look->openLocKey) : std::string();
}

// A hidden popup needs no update, since OnShow fills the text again.
void VehicleSuccessfulBought::SetLocalization(int32_t /*language*/) {
  if (visible()) SetupRarityText();
}

// Raises finished_, which lets OnCloseWindow through, and brings back what OnShow hid. The focus
// moves only while this popup is the current window, so one opened above it keeps its own.
void VehicleSuccessfulBought::OnFinishAnim() {
  finished_ = true;
  UIUtils::SetVisibleObject(titleGroup, true);
  UIUtils::SetVisibleObject(vehicleRarity, true);
  UIUtils::SetVisibleObject(takeButton, true);
  PlayWindowSound("StartCar");
  Logger().Info("Take button shown");
  // Nothing could take the focus before; keys and pads start on the take button now.
  if (takeButton && WindowsManager::IsCurrentWindows(this))
    if (engine::UiSystem* ui = engine::UiSystem::Find()) ui->focus().SetFocus(takeButton->gameObject());
}

// A close request during the show is dropped, not remembered. Without a vehicle no show ever
// starts to raise finished_, so that case is let through.
void VehicleSuccessfulBought::OnCloseWindow() {
  if (!finished_ && vehicleEntity) return;
  BasePopupWindow::OnCloseWindow();
}

void VehicleSuccessfulBought::OnTakeButtonClicked() { CloseWindow(); }

}  // namespace game
