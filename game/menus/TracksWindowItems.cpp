/*
 * Fills the rows of the tracks window from the track catalogue and the player's profile. A page
 * instantiates one tile per track and hands it the window's callback. SetupTrack caches the record
 * and the lock state in the tile, and UpdateItem paints from that cache. A tap goes back through
 * the callback with the tile itself as argument. The title row stores its pack in SetupTitle and
 * paints nothing until UpdateTitle runs, which a language change also triggers.
 */
#include "game/menus/TracksWindowItems.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/PlayerProgressView.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalVersionController.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TracksWindowTitleItem);
RIDGELINE_COMPONENT(TracksWindowPageItem);
RIDGELINE_COMPONENT(TracksWindowItem);

namespace {

// Without version data the build counts as a release one, so tiles hide their scene names.
bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

// ---- title row --------------------------------------------------------------------------

void TracksWindowTitleItem::Fields(engine::FieldVisitor& v) {
  v("titleLabel", titleLabel);
  v("nameGroupBack", nameGroupBack);
  v("unlockedColor", unlockedColor);
  v("lockedColor", lockedColor);
  v("unlockedInfoByStarsGroup", unlockedInfoByStarsGroup);
  v("unlockedInfoByStarsLabel", unlockedInfoByStarsLabel);
  v("unlockedInfoByTracksetGroup", unlockedInfoByTracksetGroup);
  v("unlockedInfoByTracksetLabel", unlockedInfoByTracksetLabel);
}

// Runs on a language change as well as on request, so it has to cope with a row that has no pack
// yet.
void TracksWindowTitleItem::UpdateTitle() {
  if (!PackEntity) return;
  const TrackPackEntity& pack = *PackEntity;
  SetText(titleLabel, LocalizedAssets::GetLocaleByKey("UI/TrackPack/Title", pack.id));
  const bool unlocked = TrackAssets::IsTrackPackUnlocked(pack.id);
  // A pack has one unlock condition, so at most one of the two flags is true. Both are false for
  // an open pack, and for a locked pack with some other condition, which then shows the locked
  // tint without a hint.
  const bool byStars = !unlocked && pack.unlockCondition == ETrackPackUnlockCondition::STARS;
  const bool byTrackset = !unlocked && pack.unlockCondition == ETrackPackUnlockCondition::TRACK_SET;
  if (byStars) {
    // The text gets the stars still missing, not the threshold: a pack that needs 30 with 12
    // earned shows 18.
    const int missing = pack.unlockConditionValue - IPlayerProgress::CurrentOrFresh().TrackStars();
    SetText(unlockedInfoByStarsLabel, LocalizedAssets::GetLocaleByKey("UI/TrackPack/UnlockedInfo/Stars", missing));
  }
  // Here the condition value goes into the text as it is, with nothing subtracted.
  if (byTrackset)
    SetText(unlockedInfoByTracksetLabel,
            LocalizedAssets::GetLocaleByKey("UI/TrackPack/UnlockedInfo/Trackset", pack.unlockConditionValue));
  if (nameGroupBack) nameGroupBack->color = unlocked ? unlockedColor : lockedColor;
  // Both groups are set on each update, so a row refreshed after its pack opens loses the hint it
  // showed before.
  UIUtils::SetVisibleObject(unlockedInfoByStarsGroup, byStars);
  UIUtils::SetVisibleObject(unlockedInfoByTracksetGroup, byTrackset);
}

// ---- page -------------------------------------------------------------------------------

void TracksWindowPageItem::Fields(engine::FieldVisitor& v) {
  v("tracksLayout", tracksLayout);
  v("trackItemTemplate", trackItemTemplate);
}

// Appends to tracksItems without clearing it, so a page is meant to be set up once.
void TracksWindowPageItem::SetupPage(const std::vector<const TrackEntity*>& tracks,
                                     const std::function<void(TracksWindowItem*)>& callback) {
  if (!tracksLayout || trackItemTemplate.empty()) return;
  const engine::Template* prefab = engine::Resources::LoadTemplate(trackItemTemplate.path);
  if (!prefab) {
    GameLog::GetLogger("TracksWindow").Warning("no tile template " + trackItemTemplate.path);
    return;
  }
  for (const TrackEntity* track : tracks) {
    // Skipped entries leave no gap, so an index in tracksItems may differ from the one in tracks:
    // for a track, the generated track and another track, the last one is tile 1, not 2.
    if (!track || TrackAssets::IsGeneratedTrack(track->Id)) continue;
    engine::GameObject* go = engine::Instantiate(*prefab, &tracksLayout->transform());
    auto* item = go->GetComponent<TracksWindowItem>();
    // The same template serves all the tiles, so one without the component would fail for the next
    // track too; the loop stops at the first.
    if (!item) {
      GameLog::GetLogger("TracksWindow").Warning(trackItemTemplate.path + " has no TracksWindowItem at its root");
      engine::Destroy(go);
      return;
    }
    item->SetupRect(&tracksLayout->transform());
    // The tile receives its own copy of the callback, so the caller's function object need not
    // outlive this call.
    item->SetupTrack(track, callback);
    tracksItems.push_back(item);
  }
}

void TracksWindowPageItem::OnItemDestroy() { UIUtils::ClearList(tracksItems); }

// ---- tile -------------------------------------------------------------------------------

void TracksWindowItem::Fields(engine::FieldVisitor& v) {
  v("back", back);
  v("lockedBack", lockedBack);
  v("unlockedBack", unlockedBack);
  v("completeLevelBack", completeLevelBack);
  v("trackName", trackName);
  v("trackSceneName", trackSceneName);
  v("starsList", starsList);
  v("emptyStar", emptyStar);
  v("fullStar", fullStar);
  v("lockedIcon", lockedIcon);
  v("scaleTarget", scaleTarget);
  v("defaultScale", defaultScale);
  v("pressedScale", pressedScale);
}

// The cached state is reset before the entity is looked at, so a tile set up again keeps nothing
// of its former track. With a null entity only the scale is applied, since UpdateItem returns at
// once.
void TracksWindowItem::SetupTrack(const TrackEntity* entity, std::function<void(TracksWindowItem*)> callback) {
  trackEntity = entity;
  buttonCallback = std::move(callback);
  trackData.reset();
  isTrackUnlocked = false;
  hasTrackGoals = false;
  if (entity) {
    // The record is copied into the tile. Progress made later shows up after another SetupTrack,
    // not after UpdateItem alone.
    if (const TrackData* d = IPlayerProgress::CurrentOrFresh().GetTrackData(entity->Id)) trackData = *d;
    isTrackUnlocked = TrackAssets::IsTrackUnlocked(entity->Id);
    hasTrackGoals = TrackAssets::HasTrackGoals(entity->Id);
    // Scripts and the focus walk find a tile by its track.
    gameObject()->SetName("Tile_" + std::to_string(entity->Id));
  }
  SetScale(defaultScale, true);
  UpdateItem();
}

void TracksWindowItem::UpdateItem() {
  if (!trackEntity) return;
  SetText(trackName, TrackAssets::GetTrackShortNameById(trackEntity->Id));
  SetText(trackSceneName, trackEntity->SceneName);
  UIUtils::SetVisibleObject(trackSceneName, IsDebugBuild());

  // The lock is tested first, so a locked track with a completed record still gets the locked
  // back.
  const SheetSprite& look = !isTrackUnlocked                       ? lockedBack
                            : trackData && trackData->completed ? completeLevelBack
                                                                : unlockedBack;
  look.ApplyTo(back);
  UIUtils::SetVisibleObject(lockedIcon, !isTrackUnlocked);

  if (!isTrackUnlocked || !hasTrackGoals) {
    HideStarsList();
    return;
  }
  // With 2 stars and three images the tile shows full, full, empty. A track without a record shows
  // all of them empty, and stars beyond the length of the list are ignored.
  const int stars = trackData ? trackData->starsAmount : 0;
  for (size_t i = 0; i < starsList.size(); ++i) {
    if (!starsList[i]) continue;
    UIUtils::SetVisibleObject(starsList[i], true);
    (static_cast<int>(i) < stars ? fullStar : emptyStar).ApplyTo(starsList[i]);
  }
}

void TracksWindowItem::HideStarsList() {
  for (engine::Image* star : starsList) UIUtils::SetVisibleObject(star, false);
}

void TracksWindowItem::SetScale(float scale, bool /*immediately*/) {
  if (scaleTarget) scaleTarget->transform().SetLocalScale({scale, scale, 1.f});
}

// There is no lock test here: a locked tile calls back too, and the receiver can read
// isTrackUnlocked from the tile.
void TracksWindowItem::OnClicked() {
  if (buttonCallback) buttonCallback(this);
}

}  // namespace game
