/*
 * Runs one rating request from OnShow until the popup closes. OnShow wipes the earlier choice and
 * starts a timed wait that reveals the later button; a pressed star then picks the answer text and
 * which of the two buttons is visible. Both buttons close the popup, and only the rate button also
 * calls the player's RateGame. The wait's handle is kept in laterDelay_ so that hiding or showing
 * again can stop it.
 */
#include "game/menus/RateGameWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(RateGameWindow);

namespace {

// Scripts follow the window through these lines.
void Say(const std::string& text) { engine::Log::Info("Rate: " + text); }

void SetShown(engine::Button* button, bool shown) {
  if (button) UIUtils::SetVisibleObject(button->gameObject(), shown);
}

}  // namespace

void RateGameWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("descriptionLabel", descriptionLabel);
  v("laterButton", laterButton);
  v("rateGameButton", rateGameButton);
  v("ratingStarsList", ratingStarsList);
  v("emptyStarSprite", emptyStarSprite);
  v("fullStarSprite", fullStarSprite);
}

RateGameWindow* RateGameWindow::ShowWindow() {
  RateGameWindow* w = instance();
  if (w) w->ShowNow();
  return w;
}

// The minimum itself counts as good: with a configured minimum of 4, ratings 4 and 5 pass and 3
// does not.
bool RateGameWindow::IsGoodRating(int rating) {
  return rating >= GlobalConstantsController::Constants().RateGameMinRatingCondition;
}

void RateGameWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  auto bind = [this](engine::Button* button, auto press) {
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      press();
    });
  };
  for (size_t i = 0; i < ratingStarsList.size(); ++i) {
    engine::Image* star = ratingStarsList[i];
    // The rating comes from the place in the list, so index 0 gives 1. A null entry is left
    // unbound without shifting the ratings of the stars after it.
    const int rating = static_cast<int>(i) + 1;
    bind(star ? star->gameObject()->GetComponent<engine::Button>() : nullptr,
         [this, rating] { OnPressRatingStarButton(rating); });
  }
  bind(laterButton, [this] { OnCloseButtonClicked(); });
  bind(rateGameButton, [this] { OnRateGameButtonClicked(); });
}

void RateGameWindow::OnShow() {
  BasePopupWindow::OnShow();
  currentRating = -1;
  ShowStars(0);
  SetShown(rateGameButton, false);
  if (descriptionLabel) descriptionLabel->SetText("UI/RateGameWindow/RateRequest");
  // The player first reads the question: the way out comes after a short while.
  SetShown(laterButton, false);
  // A wait left from an earlier showing would otherwise run beside the new one and reveal the
  // button too early.
  StopRoutine(laterDelay_);
  laterDelay_ = StartRoutine(LaterButtonDelay());
  Say("shown");
}

void RateGameWindow::OnHide() {
  StopRoutine(laterDelay_);
  laterDelay_ = {};
}

// Scaled time, so a paused game holds the button back too. The button comes back at the
// end even after a good rating, so the player may still decline the store page.
engine::Routine RateGameWindow::LaterButtonDelay() {
  co_await engine::WaitSeconds(GlobalConstantsController::Constants().TimeHidingLaterButtonRateGameWindows);
  SetShown(laterButton, true);
  laterDelay_ = {};
  Say("later button shown");
}

void RateGameWindow::OnPressRatingStarButton(int rating) {
  if (IsClosing()) return;
  currentRating = rating;
  ShowStars(rating);
  const bool good = IsGoodRating(rating);
  SetShown(rateGameButton, good);
  // A low rating brings the later button at once, without waiting for the delay to end.
  SetShown(laterButton, !good);
  if (descriptionLabel) descriptionLabel->SetText(good ? "UI/RateGameWindow/PositiveRating" : "UI/RateGameWindow/NegativeRating");
  Say("rating " + std::to_string(rating) + (good ? " (good)" : " (low)"));
}

void RateGameWindow::OnRateGameButtonClicked() {
  // Taps during closing are dropped, so a second tap on the way out does not call RateGame again.
  if (IsClosing() || ContentMoving()) return;
  Say("rate");
  CloseWindow();
  if (Player* player = Player::Current()) player->RateGame();
}

void RateGameWindow::OnCloseButtonClicked() {
  if (IsClosing()) return;
  Say("later");
  CloseWindow();
}

void RateGameWindow::ShowStars(int rating) {
  // Rating 3 fills indexes 0 to 2 and empties the rest; rating 0, used by OnShow, empties all of
  // them.
  for (size_t i = 0; i < ratingStarsList.size(); ++i)
    (static_cast<int>(i) < rating ? fullStarSprite : emptyStarSprite).ApplyTo(ratingStarsList[i]);
}

}  // namespace game
