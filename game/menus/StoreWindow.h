// The shop, a full-screen window over the lobby reached from the coin counter: the coin
// total against the next car's price, what buying gives (a car drawn by rarity) and the
// buy button while it is affordable. It hands over a waiting car whenever it shows, and
// selects and announces a car obtained while it is open. Frame clock.
#pragma once

#include <string>

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class MainLobbyButtonGroup;

class StoreWindow : public AbstractWindow, public WindowConvention<StoreWindow> {
 public:
  // Template fields.
  engine::Text* softCurrencyLabel = nullptr;
  engine::GameObject* offerGroup = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::Button* buyButton = nullptr;
  engine::GameObject* notEnoughLabel = nullptr;
  engine::GameObject* allOwnedLabel = nullptr;
  engine::Button* closeButton = nullptr;
  MainLobbyButtonGroup* mainLobbyButtonGroup = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Opens the shop unless it is open already; null without a window.
  static StoreWindow* ShowWindow();
  /// "N/price" while a car can still be bought, else "N".
  static std::string CoinsText(int coins, bool canBuy, int price);

  void OnBuyButtonClicked();
  void OnCloseButtonClicked();
  void OnGarageButtonClicked();
  void OnRaceButtonClicked();
  void OnLevelsButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;
  void OnShowAfterReturnFromNextWindow() override;

 private:
  void Refresh();
  void OnSoftCurrencyChanged(int value);
  void OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim);
  void OnEscapeClicked(bool noPopup);

  bool subscribed_ = false;
};

}  // namespace game
