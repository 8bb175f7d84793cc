// The level list of the lobby (its LEVELS tab): every track pack as a title row and a
// page of track tiles in a vertical scroll view, scrolled so the first pack not yet
// completed is at the top; the player's stars total, the tab bar, settings and a way back.
// A full-screen window over the lobby; it owns its rows only while shown and builds them
// afresh from the catalogue and the profile at every show. Frame clock.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Fields.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class LayoutElement;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class MainLobbyButtonGroup;
class TracksWindowItem;

class TracksWindow : public AbstractWindow, public WindowConvention<TracksWindow> {
 public:
  // Template fields.
  engine::LayoutElement* bannerPanel = nullptr;
  engine::RectTransform* tracksLayout = nullptr;
  engine::ScrollRect* tracksScrollView = nullptr;
  TextPanel* trackStarsPanel = nullptr;
  MainLobbyButtonGroup* mainLobbyButtonGroup = nullptr;
  /// The title row and the page, each a template with its item at the root.
  engine::ResourcePath titleItemTemplate;
  engine::ResourcePath pageItemTemplate;
  engine::Button* closeButton = nullptr;
  engine::Button* settingsButton = nullptr;

  /// The rows shown, in order: title, page, title, page, ...
  std::vector<AbstractUIItem*> tracksList;

  /// The windows of other screens, which the flow wires in; by default each logs what it
  /// would open. While `openVehiclesWindow` is empty the GARAGE tab is locked.
  static std::function<void()> openSettingsWindow;
  static std::function<void()> openVehiclesWindow;
  static std::function<void(int vehicleId, bool roulette)> openVehicleBoughtWindow;

  void Fields(engine::FieldVisitor& v) override;

  static TracksWindow* ShowWindow();

  void Select(TracksWindowItem* item);
  /// The row the list opens at: the first pack not completed, else the last row; null when empty.
  AbstractUIItem* FirstUncompletedRow() const;

  void OnCloseButtonClicked();
  void OnSettingsButtonClicked();
  void OnGarageButtonClicked();
  void OnRaceButtonClicked();
  void OnLevelsButtonClicked();

 protected:
  void OnAwake() override;
  void OnUpdate() override;
  void OnShow() override;
  void OnHide() override;
  void OnShowAfterReturnFromNextWindow() override;

 private:
  void Unsubscribe();
  void SetupBanner();
  void OnBannerLoad(bool wasLoaded);
  void SetupTabs();
  void FillList();
  void ClearRows();
  void ScrollToFirstUncompletedPack();
  void FocusFirstTileBelow(const AbstractUIItem* title);
  void OnTrackStarsChanged(int stars);
  void OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim);
  void OnEscapeClicked(bool nothingToClose);
  template <class T>
  T* CreateRow(const engine::ResourcePath& path);

  /// The back key asked to leave; the window goes in its next update, once every
  /// listener of that key press has seen it on top.
  bool leaveRequested_ = false;
};

}  // namespace game
