/*
 * Turns the player's answer to a respawn offer into one callback. ShowWindow stores the offer and
 * the callback before ShowNow, and OnShow then fixes the price and shows only the buttons the
 * offer allows. The button handlers end in Choose, which records the answer and starts the close;
 * OnHide passes it on.
 */
#include "game/results/TrackCheckpointWindow.h"

#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/profile/Player.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TrackCheckpointWindow);

namespace {

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// Scripts follow the offer through these lines.
void Say(const std::string& text) { engine::Log::Info("Checkpoint: " + text); }

}  // namespace

void TrackCheckpointWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("buyRespawnButton", buyRespawnButton);
  v("freeRespawnButton", freeRespawnButton);
  v("respawnPriceLabel", respawnPriceLabel);
  v("closeButton", closeButton);
}

TrackCheckpointWindow* TrackCheckpointWindow::ShowWindow(const TrackRespawnOffer& offer, CloseCallback callback) {
  TrackCheckpointWindow* w = instance();
  if (!w) return nullptr;
  w->trackRespawnOffer = offer;
  w->closeCallback = std::move(callback);
  w->ShowNow();
  return w;
}

void TrackCheckpointWindow::DestroyWindow() {
  if (_instance) _instance->closeCallback = nullptr;
  WindowConvention<TrackCheckpointWindow>::DestroyWindow();
}

void TrackCheckpointWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  auto bind = [this](engine::Button* button, void (TrackCheckpointWindow::*press)()) {
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  auto buttonOf = [](engine::GameObject* go) { return go ? go->GetComponent<engine::Button>() : nullptr; };
  bind(buttonOf(buyRespawnButton), &TrackCheckpointWindow::OnBuyRespawnButtonClicked);
  bind(buttonOf(freeRespawnButton), &TrackCheckpointWindow::OnFreeRespawnButtonClicked);
  bind(closeButton, &TrackCheckpointWindow::OnCloseButtonClicked);
}

void TrackCheckpointWindow::OnShow() {
  BasePopupWindow::OnShow();
  // Starts as NONE, so a close that goes through no respawn button reports that nothing was
  // chosen.
  respawnType = ETrackRespawnType::NONE;
  const Player* player = Player::Current();
  // Read once per showing: the label, the affordability test and the payment all use this copy, so
  // the player pays the price on display.
  respawnPrice = player ? player->GetRespawnPrice() : 0;
  if (respawnPriceLabel) respawnPriceLabel->text = std::to_string(respawnPrice);
  SetShown(buyRespawnButton, trackRespawnOffer.forCoins);
  SetShown(freeRespawnButton, trackRespawnOffer.forFree);
  Say("offer" + std::string(trackRespawnOffer.forFree ? " free" : "") +
      (trackRespawnOffer.forCoins ? " coins " + std::to_string(respawnPrice) : ""));
}

void TrackCheckpointWindow::OnBuyRespawnButtonClicked() {
  // The offer is tested again here, so calling the handler while its button is hidden spends
  // nothing.
  if (IsClosing() || ContentMoving() || !trackRespawnOffer.forCoins) return;
  Player* player = Player::Current();
  // At a price of 50, 49 coins are refused and the window stays open for another choice, while
  // exactly 50 is enough.
  if (!player || player->SoftCurrency() < respawnPrice) {
    Say("cannot pay " + std::to_string(respawnPrice));
    return;
  }
  // Paid before the window closes, so the coins are gone whatever happens to the respawn.
  player->SpendSoftCurrency(respawnPrice, true);
  Say("paid " + std::to_string(respawnPrice) + ", " + std::to_string(player->SoftCurrency()) + " left");
  Choose(ETrackRespawnType::COINS);
}

void TrackCheckpointWindow::OnFreeRespawnButtonClicked() {
  if (IsClosing() || ContentMoving() || !trackRespawnOffer.forFree) return;
  Choose(ETrackRespawnType::FREE);
}

void TrackCheckpointWindow::OnCloseButtonClicked() {
  if (IsClosing() || ContentMoving()) return;
  Choose(ETrackRespawnType::NONE);
}

void TrackCheckpointWindow::Choose(ETrackRespawnType type) {
  // Set before the close starts, because OnHide reads it.
  respawnType = type;
  CloseWindow();
}

void TrackCheckpointWindow::OnHide() {
  CloseCallback callback = std::move(closeCallback);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; a second
  // hide then has nothing to report.
  closeCallback = nullptr;
  const ETrackRespawnType chosen = std::exchange(respawnType, ETrackRespawnType::NONE);
  UIUtils::RunActionSafe([&] {
    // Calling an empty std::function would throw, hence the test.
    if (callback) callback(chosen);
  });
}

}  // namespace game
