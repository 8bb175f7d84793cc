// The rows of the tracks window: a pack's title row (its number, and while it is locked
// how many stars or which pack opens it, over a band tinted by the lock), a pack's page of
// tiles, and one track's tile (short name, locked / unlocked / completed back, stars, a
// press that shrinks it). Rows are made from templates each time the window shows and
// destroyed when it hides. Frame clock; tiles react to the UI event system's pointer events.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/catalog/TrackAssets.h"
#include "game/ui/UIItems.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class TracksWindowTitleItem : public AbstractUIItem {
 public:
  engine::Text* titleLabel = nullptr;
  engine::Image* nameGroupBack = nullptr;
  engine::Color unlockedColor{1.f, 0.714f, 0.153f, 1.f};
  engine::Color lockedColor{0.604f, 0.647f, 0.694f, 1.f};
  engine::RectTransform* unlockedInfoByStarsGroup = nullptr;
  engine::Text* unlockedInfoByStarsLabel = nullptr;
  engine::RectTransform* unlockedInfoByTracksetGroup = nullptr;
  engine::Text* unlockedInfoByTracksetLabel = nullptr;

  /// The pack shown; a catalogue entry, which outlives the row.
  const TrackPackEntity* PackEntity = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  void SetupTitle(const TrackPackEntity* pack) { PackEntity = pack; }
  /// The title, the lock texts and the band's tint from the pack and the profile now.
  void UpdateTitle();

 protected:
  void OnLanguageChanged(int32_t) override { UpdateTitle(); }
};

class TracksWindowItem;

class TracksWindowPageItem : public AbstractUIItem {
 public:
  engine::RectTransform* tracksLayout = nullptr;
  engine::ResourcePath trackItemTemplate;
  std::vector<TracksWindowItem*> tracksItems;

  void Fields(engine::FieldVisitor& v) override;

  /// One tile per track in order under `tracksLayout`, the generated track left out; nothing
  /// without a layout or a template.
  void SetupPage(const std::vector<const TrackEntity*>& tracks, const std::function<void(TracksWindowItem*)>& callback);

 protected:
  void OnItemDestroy() override;
};

class TracksWindowItem : public BaseScrollItem {
 public:
  engine::Image* back = nullptr;
  SheetSprite lockedBack;
  SheetSprite unlockedBack;
  SheetSprite completeLevelBack;
  engine::Text* trackName = nullptr;
  engine::Text* trackSceneName = nullptr;
  std::vector<engine::Image*> starsList;
  SheetSprite emptyStar;
  SheetSprite fullStar;
  /// Shown on a locked tile in place of the stars; optional.
  engine::GameObject* lockedIcon = nullptr;
  engine::RectTransform* scaleTarget = nullptr;
  float defaultScale = 1.f;
  float pressedScale = 0.92f;

  // Run-time.
  const TrackEntity* trackEntity = nullptr;
  std::function<void(TracksWindowItem*)> buttonCallback;
  /// The profile's record of the track when the tile was set up; none: never played.
  std::optional<TrackData> trackData;
  bool isTrackUnlocked = false;
  bool hasTrackGoals = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Takes the track, its record and lock state from the catalogue and the profile, names
  /// the tile's object "Tile_<id>" and shows it.
  void SetupTrack(const TrackEntity* entity, std::function<void(TracksWindowItem*)> callback);
  void UpdateItem();
  void HideStarsList();
  /// `immediately` is kept for a press effect that eases; ours snaps either way.
  void SetScale(float scale, bool immediately);

 protected:
  void OnClicked() override;
  void OnItemPointerDown() override { SetScale(pressedScale, false); }
  void OnItemPointerUp() override { SetScale(defaultScale, true); }
  void OnItemPointerExit() override { SetScale(defaultScale, true); }
  void OnItemBeginDrag() override { SetScale(defaultScale, true); }
  void OnItemEndDrag() override { SetScale(defaultScale, true); }
};

}  // namespace game
