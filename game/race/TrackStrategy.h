// The strategies of hand-made tracks: TrackStrategy for the ordinary packs (with random
// collectables) and TutorialTrackStrategy for the tutorial packs (with a start hint, no
// collectables). Both build the static ground, gather their objects from the scene's
// groups, reset them for every attempt and keep the race timer in milliseconds. Groups
// left unset in the scene are found by the track layout's names ("Terrain", "Objects").
// Frame clock for the timer.
#pragma once

#include <vector>

#include "game/race/BaseTrackStrategy.h"

namespace game {

class CollectableTrackObject;
class TrackCheckpoint;
class TrackPortalEntrance;

/// What both hand-made strategies share: groups, lists, timer and pause.
class HandMadeTrackStrategy : public BaseTrackStrategy {
 public:
  // Groups: one object per direct child. Several fields may name the same group (the
  // track layout puts every object under "Objects"); each list then takes only its kind.
  engine::GameObject* staticCurves = nullptr;
  engine::GameObject* dynamicCurves = nullptr;
  engine::GameObject* deathCurves = nullptr;
  engine::GameObject* softCurrencyObjects = nullptr;
  engine::GameObject* trackHintsObjects = nullptr;
  engine::GameObject* portalsGroup = nullptr;
  engine::GameObject* checkpointObjects = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  void GeneratedStaticGrounds() override;
  void ResetCheckpoints() override;
  void ResetCalcTrackTimer() override { trackTimer = trackCheckpointTimer = 0.f; }
  void SaveCheckpointTrackTimer() override { trackCheckpointTimer = trackTimer; }
  void SetCheckpointTrackTimer() override { trackTimer = trackCheckpointTimer; }
  void UpdateTrackTimer() override;
  void PauseProcessing(bool paused) override;
  TimeSpan GetTrackTime() const override;
  std::vector<engine::Transform*> GetCheckpointsTransforms() const override;

  float TrackTimer() const { return trackTimer; }
  float TrackCheckpointTimer() const { return trackCheckpointTimer; }
  bool IsPaused() const { return isPaused; }
  const std::vector<BaseTrackObject*>& DynamicTrackObjects() const { return dynamicTrackObjects; }
  const std::vector<BaseTrackObject*>& SoftCurrencyTrackObjects() const { return softCurrencyTrackObjects; }
  const std::vector<BaseTrackObject*>& TrackHintsObjectsList() const { return trackHintsObjectsList; }
  const std::vector<BaseTrackObject*>& CheckpointsObjectsList() const { return checkpointsObjectsList; }
  const std::vector<TrackPortalEntrance*>& PortalTrackObjects() const { return portalTrackObjects; }

 protected:
  /// Unset groups and ground controllers from the track layout's scene names.
  virtual void FindSceneGroups();
  void BuildDynamicObjects();
  void BuildSoftCurrency();
  void BuildHints();
  void BuildDeathCurves();
  void BuildPortals();
  void BuildCheckpoints();
  /// Portals are set up once the car exists.
  void SetupPortals();

  std::vector<BaseTrackObject*> dynamicTrackObjects;
  std::vector<BaseTrackObject*> softCurrencyTrackObjects;
  std::vector<BaseTrackObject*> trackHintsObjectsList;
  std::vector<BaseTrackObject*> checkpointsObjectsList;
  std::vector<engine::LineRenderer*> deathCurvesLineRendererList;
  std::vector<TrackPortalEntrance*> portalTrackObjects;
  float trackTimer = 0.f;            ///< milliseconds
  float trackCheckpointTimer = 0.f;  ///< milliseconds
  bool isPaused = false;
};

class TrackStrategy : public HandMadeTrackStrategy {
 public:
  static inline TrackStrategy* instance = nullptr;
  static TrackStrategy* Instance() { return instance; }

  engine::GameObject* collectableObjects = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void OnAwake() override;
  void OnDestroyObject() override;
  void CreateTrack() override;
  void RestartTrack() override;
  bool HasCollectables() const override { return !collectableTrackObjects.empty(); }

  const std::vector<BaseTrackObject*>& CollectableTrackObjects() const { return collectableTrackObjects; }
  /// Hides every collectable, then shows at most CollectablesTrackMaxAmount of them,
  /// drawn at random and each farther than CollectablesMinTrackDistanceBetweenObjects
  /// from those already shown.
  void PlaceCollectables();

 protected:
  void FindSceneGroups() override;

 private:
  std::vector<BaseTrackObject*> collectableTrackObjects;
};

class TutorialTrackStrategy : public HandMadeTrackStrategy {
 public:
  static inline TutorialTrackStrategy* instance = nullptr;
  static TutorialTrackStrategy* Instance() { return instance; }

  /// Shown before the countdown.
  ETrackHint startTrackHintType = ETrackHint::NONE;

  void Fields(engine::FieldVisitor& v) override;
  void OnAwake() override;
  void OnDestroyObject() override;
  void CreateTrack() override;
  void RestartTrack() override;
  ETrackHint GetTrackHintType() const override { return startTrackHintType; }
};

}  // namespace game
