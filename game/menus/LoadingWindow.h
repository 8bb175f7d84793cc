// The full-screen windows of the stage machine: the loading window that covers every
// stage switch with a progress bar chosen by the stage being entered, and the static
// preloader and trailer screens. Created from their templates; frame clock.
#pragma once

#include <vector>

#include "game/common/GameFlow.h"
#include "game/ui/AbstractWindow.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// One look of the loading screen and the stages it serves.
struct LoadingGroupByStageType {
  engine::GameObject* group = nullptr;
  engine::Image* loadingBar = nullptr;
  std::vector<EGlobalStageType> stageTypes;

  void Fields(engine::FieldVisitor& v);
};

class LoadingWindow : public AbstractWindow, public WindowConvention<LoadingWindow> {
 public:
  std::vector<LoadingGroupByStageType> loadingGroups;
  engine::Text* loadingTrackName = nullptr;
  engine::Text* currentVersionLabel = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  static void ShowWindow();
  /// A stage starts to end (also when it reloads): cover the switch.
  static void OnGlobalStageDeactivating();
  /// A stage has been entered: the cover goes.
  static void OnGlobalStageActivated();
  void OnPressCloseButton() { HideNow(); }

  /// The stage the screen is shown for: the next one while the current one is ending.
  static EGlobalStageType StageTypeToShow();

 protected:
  void OnShow() override;
  void OnUpdate() override;

 private:
  LoadingGroupByStageType* current = nullptr;
};

/// Shows "v." and the game's version on its object's Text (empty without a version), for
/// the static screens whose windows keep no fields of their own.
/// The preloader shows before the version file is read, so the line fills in once it is.
class VersionLabel : public engine::Component {
 public:
  void OnEnable() override { Refresh(); }
  void Update() override {
    if (!shown_) Refresh();
  }

 private:
  void Refresh();
  bool shown_ = false;
};

class PreloaderWindow : public AbstractWindow, public WindowConvention<PreloaderWindow> {
 public:
  static void ShowWindow();
  static bool IsVisibled() { return IsVisible(); }
};

class TrailerWindow : public AbstractWindow, public WindowConvention<TrailerWindow> {
 public:
  static void ShowWindow();
};

}  // namespace game
