// The six global stages: what each does when it is entered and left. The preloader runs
// the start-up sequence; the lobby, track and generated-track stages load their scene and
// then create its content (a scene that cannot be loaded sends the game to the lobby; a
// lobby that cannot be loaded ends the run with exit code 1); the trailer and loading
// stages exist for completeness (the game's own flow never enters them). Frame clock.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/core/Routine.h"
#include "game/flow/GlobalStageController.h"

namespace game {

class GlobalStagePreloader : public AbstractGlobalStage {
 public:
  GlobalStagePreloader();
  EGlobalStageType type() const override { return EGlobalStageType::PRELOADER; }
  bool dontDestroyLoadingWindow() const override { return true; }

  /// The fixed start-up sequence; any failure logs "preloader cant start, quit now." and
  /// quits with exit code 1; a `--track` id the catalogue lacks quits with exit code 2.
  void RunStartupSequence();

 protected:
  void OnStageActivating() override;
  void OnStageActivated() override;
  void OnStageDeactivating() override;

 private:
  /// Runs one loader of the sequence and notes it in the log.
  void Step(const char* name, const std::function<void()>& load);
  engine::Routine PreloaderRoutine();
};

class GlobalStageTrailer : public AbstractGlobalStage {
 public:
  GlobalStageTrailer();
  EGlobalStageType type() const override { return EGlobalStageType::TRAILER; }

 protected:
  void OnStageActivating() override;
  void OnStageDeactivating() override;
  void OnStageDeactivated() override;

 private:
  void OnTrailerFinished();
};

class GlobalStageLobby : public AbstractGlobalStage {
 public:
  GlobalStageLobby();
  EGlobalStageType type() const override { return EGlobalStageType::LOBBY; }

 protected:
  void OnStageActivating() override;
  void OnStageActivated() override;
  void OnStageDeactivating() override;
  void OnStageDeactivated() override;

 private:
  void OnLobbyCreated();
};

/// Both track stages: load the current track's scene, then create the race on it.
class GlobalStageTrackBase : public AbstractGlobalStage {
 protected:
  using AbstractGlobalStage::AbstractGlobalStage;

  void OnStageActivating() override;
  void OnStageActivated() override;
  void OnStageDeactivated() override;
  /// Creates the race with the stage's strategy.
  virtual void CreateTrack() = 0;
  /// Stops the track ambience and destroys the windows `full` or the generated-track subset.
  void DestroyTrackWindows(bool full);

 private:
  void OnTrackCreated();
};

class GlobalStageTrack : public GlobalStageTrackBase {
 public:
  GlobalStageTrack();
  EGlobalStageType type() const override { return EGlobalStageType::TRACK; }

 protected:
  void CreateTrack() override;
  void OnStageDeactivating() override;
};

class GlobalStageGeneratedTrack : public GlobalStageTrackBase {
 public:
  GlobalStageGeneratedTrack();
  EGlobalStageType type() const override { return EGlobalStageType::GENERATED_TRACK; }

 protected:
  void CreateTrack() override;
  void OnStageDeactivating() override;
};

class GlobalStageLoading : public AbstractGlobalStage {
 public:
  GlobalStageLoading();
  EGlobalStageType type() const override { return EGlobalStageType::LOADING; }

 protected:
  void OnStageActivating() override;
  void OnStageDeactivating() override;
};

}  // namespace game
