// The main menu, a full-screen window of the lobby stage: the selected car on its podium
// with arrows over the owned cars, the coin and collectable totals, the next track and
// the start button, the buy-a-car button, settings, the banner strip and the tab bar. It
// announces waiting cars, the daily reward and the collectables chest one after another,
// each check running again when a popup above it closes. Frame clock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LayoutElement;
class Text;
}  // namespace engine

namespace game {

class LocalizedText;
class MainLobbyButtonGroup;

/// The start button's press effect: shrinks while an interactable button is held.
class LobbyStartTrackButton : public ScalableButton {};

class LobbyWindow : public AbstractWindow, public WindowConvention<LobbyWindow> {
 public:
  // Template fields.
  engine::RectTransform* bannerPanel = nullptr;
  engine::Image* vehicleIcon = nullptr;
  LocalizedText* vehicleNameLabel = nullptr;
  engine::Text* playTrackNameLabel = nullptr;
  CurrencyPanelButton* softCurrencyPanel = nullptr;
  CurrencyPanel* collectablesPanel = nullptr;
  engine::RectTransform* buyVehicleButton = nullptr;
  engine::Text* priceBuyNewVehicleLabel = nullptr;
  engine::RectTransform* prevVehicleButton = nullptr;
  engine::RectTransform* nextVehicleButton = nullptr;
  engine::RectTransform* generatedTrackButton = nullptr;
  MainLobbyButtonGroup* mainLobbyButtonGroup = nullptr;
  /// Everything of the menu but the window itself: hidden while a full-screen window
  /// covers the lobby, so no button of it stays reachable (or tappable by name) below.
  engine::RectTransform* screenContent = nullptr;
  engine::Button* startButton = nullptr;
  engine::Button* settingsButton = nullptr;
  engine::Button* storeButton = nullptr;
  /// The developers' cheat panel entrance: shown in debug builds only.
  engine::Button* cheatButton = nullptr;

  // Run-time state.
  std::vector<int32_t> availableVehiclesIds;
  int curVehicleIdListIdx = 0;

  /// Windows of other screens, replaceable by tests; those not built yet log what they would do.
  static inline std::function<void()> openSettingsWindow;
  static inline std::function<void()> openTracksWindow;
  static inline std::function<void()> openVehiclesWindow;
  static inline std::function<void()> openDailyRewardWindow;
  static inline std::function<void()> openCollectablesChestWindow;
  static inline std::function<void(int vehicleId, bool roulette)> openVehicleBoughtWindow;
  /// The build shows developer entrances (the version's debug flag).
  static bool IsDeveloperBuild();

  void Fields(engine::FieldVisitor& v) override;

  static LobbyWindow* ShowWindow();

  void OnPlayButtonClicked();
  void OnPlayGeneratedTrackButtonClicked();
  void OnSettingsButtonClicked();
  void OnBuyNewVehicleButtonClicked();
  void OnSelectPrevVehicleButtonClicked();
  void OnSelectNextVehicleButtonClicked();
  void OnGarageButtonClicked();
  void OnRaceButtonClicked();
  void OnLevelsButtonClicked();
  void OnStoreButtonClicked();
  /// Opens the cheat panel where the build and the stage allow it; nothing otherwise.
  void OnCheatButtonClicked();
  /// The coin and collectable totals, the car panel, the buy offer and the next track as
  /// the profile has them now (after a cheat changed it underneath).
  void RefreshProfileView();
  void OnBannerLoad(bool wasLoaded);

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;
  void OnShowAfterReturnFromNextWindow() override;
  void OnHideBeforeGoNextWindow() override;
  void SetLocalization(int32_t language) override;

 private:
  void RefreshBanner();
  /// Moves the top bar and the two middle panels down under a strip `height` tall (0: none).
  void PlaceBelowBanner(float height);
  void Subscribe();
  void Unsubscribe();
  void SetupVehiclePanel();
  void ShowVehicle(int vehicleId);
  void SetupOffers();
  void SetupPlayTrack();
  void OpenSubWindow();
  void CheckAnnouncements();
  void CheckCollectablesChest();
  /// A popup (not a full-screen window) is shown above the menu.
  bool PopupAbove() const;
  void SelectVehicleAt(int index);
  void OnVehicleChanged(int vehicleId);
  void OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim);
  void OnDailyRewardReceived();
  void OnSoftCurrencyChanged(int value);
  void OnCollectableObjectChanged(int value);
  void OnEscapeClicked(bool noPopup);
  void OnOpenStore();
  void AskToQuit();

  bool subscribed_ = false;
  /// The panels that make room for the banner strip, with their places without it.
  struct BannerRoom {
    engine::RectTransform* rect;
    float y;
    float share;
  };
  std::vector<BannerRoom> bannerRoom_;
  /// A full-screen window lies above: it announces what it obtains itself.
  bool covered_ = false;
  /// The day was counted while another popup was up; its popup opens when that one closes.
  bool dailyRewardPending_ = false;
};

}  // namespace game
