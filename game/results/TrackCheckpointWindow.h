// The respawn offer after a death: a free respawn at the last checkpoint, or one bought
// with coins at the run's current price. It reports the player's choice (NONE when the
// window is closed or backed out of) to the action it was shown with, once, when it hides.
// Owns nothing but its template's objects; lives in the track stage. Its animations run
// on unscaled time.
#pragma once

#include <functional>

#include "game/catalog/TrackAssets.h"
#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TrackCheckpointWindow : public BasePopupWindow, public WindowConvention<TrackCheckpointWindow> {
 public:
  using CloseCallback = std::function<void(ETrackRespawnType)>;

  // ---- template fields ----
  engine::GameObject* buyRespawnButton = nullptr;
  engine::GameObject* freeRespawnButton = nullptr;
  engine::Text* respawnPriceLabel = nullptr;
  engine::Button* closeButton = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the offer; `closeCallback` hears the choice when the window hides.
  static TrackCheckpointWindow* ShowWindow(const TrackRespawnOffer& offer, CloseCallback closeCallback);
  /// Forgets the pending callback first, so a window destroyed with its stage reports nothing.
  static void DestroyWindow();

  void OnBuyRespawnButtonClicked();
  void OnFreeRespawnButtonClicked();
  void OnCloseButtonClicked();

  // ---- run-time state ----
  int respawnPrice = 0;
  TrackRespawnOffer trackRespawnOffer;
  ETrackRespawnType respawnType = ETrackRespawnType::NONE;

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void Choose(ETrackRespawnType type);

  CloseCallback closeCallback;
};

}  // namespace game
