// The rating popup the win windows offer: five stars, a line that answers the chosen
// rating, the later button and, for a good rating, the button that takes the player to
// the store page. The later button stays away for a short while after the popup opens, on
// scaled time. Owns nothing but its template's objects; the popup's animation unscaled.
#pragma once

#include <vector>

#include "engine/core/Routine.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class LocalizedText;

class RateGameWindow : public BasePopupWindow, public WindowConvention<RateGameWindow> {
 public:
  // ---- template fields ----
  LocalizedText* descriptionLabel = nullptr;
  engine::Button* laterButton = nullptr;
  engine::Button* rateGameButton = nullptr;
  std::vector<engine::Image*> ratingStarsList;
  SheetSprite emptyStarSprite;
  SheetSprite fullStarSprite;

  /// The stars pressed last, −1 before any.
  int currentRating = -1;

  void Fields(engine::FieldVisitor& v) override;

  static RateGameWindow* ShowWindow();

  /// `rating` counts from 1 for the first star.
  void OnPressRatingStarButton(int rating);
  void OnRateGameButtonClicked();
  /// The later button.
  void OnCloseButtonClicked();

  /// A rating the store page is offered for.
  static bool IsGoodRating(int rating);

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Routine LaterButtonDelay();
  void ShowStars(int rating);

  engine::RoutineHandle laterDelay_;
};

}  // namespace game
