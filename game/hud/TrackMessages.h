// The race's short messages on the HUD: top-screen banners (a goal completed, a number of
// flips) that slide in from above, stay, fade and are shown strictly one after another
// from a queue, and floating texts pinned to a point of the track that follow it while the
// camera moves and fade after a delay. TrackMessagesController owns the queue and creates
// every message under its container; each message ends itself. Scaled frame time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/catalog/TrackAssets.h"
#include "game/ui/UIItems.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace engine

namespace game {

class BaseTrackMessageItem : public AbstractUIItem {
 public:
  /// Fades the whole message; a message without it ends as soon as it is shown.
  engine::CanvasGroup* messageGroupAlpha = nullptr;
  /// Raised once, as the message ends (just before it is destroyed).
  engine::Event<BaseTrackMessageItem*> OnDead;

  void Fields(engine::FieldVisitor& v) override;

  float GroupAlpha() const;
  void SetGroupAlpha(float alpha);
  void ShowingMessageAnim() { OnShowingMessageAnim(); }
  void StopAnim() { Die(); }
  /// Stops its routines, cleans up, raises OnDead and destroys the message; once only.
  void Die();
  bool IsDead() const { return isDead; }
  /// What the message says on screen (its texts in order, joined by spaces).
  virtual std::string MessageText() const { return {}; }

 protected:
  virtual void OnShowingMessageAnim() {}
  virtual void OnDie() {}
  /// Puts the pivot at a screen point (pixels from the bottom left) inside the parent rect.
  void PlaceAtScreenPoint(engine::Vector2 screen);
  /// Screen pixels per canvas pixel of the canvas drawing this message (1 without one).
  float CanvasScale() const;
  void EndWithoutGroupAlpha();

 private:
  bool isDead = false;
};

/// A banner that slides down from above the top edge, rests, then fades out.
class BaseTrackTopScreenMessageItem : public BaseTrackMessageItem {
 public:
  /// Reference-canvas pixels above the top edge where the message starts.
  float outFrameOffset = 200.f;
  /// Reference-canvas pixels below the top edge where it rests.
  float inFrameOffset = 200.f;
  float animDelay = 0.5f;
  float moveAnimTime = 0.2f;
  float fadeAnimDelay = 0.5f;
  float fadeAnimTime = 1.f;
  /// Screen positions of the start and the rest, set as the animation starts.
  engine::Vector3 outFramePos;
  engine::Vector3 pos;

  void Fields(engine::FieldVisitor& v) override;
  /// animDelay + moveAnimTime + fadeAnimDelay + fadeAnimTime.
  float LifeTime() const { return animDelay + moveAnimTime + fadeAnimDelay + fadeAnimTime; }

 protected:
  void OnShowingMessageAnim() override;
  virtual void SetupPosition();

 private:
  engine::Routine ShowRoutine();
  engine::Routine MoveRoutine(engine::Vector3 from, engine::Vector3 to, float time);
};

class TrackRotationMessageItem : public BaseTrackTopScreenMessageItem {
 public:
  /// Element i is the picture for i + 1 flips in that direction.
  std::vector<engine::RectTransform*> forwardSpinList;
  std::vector<engine::RectTransform*> backSpinList;

  void Fields(engine::FieldVisitor& v) override;
  /// Hides every picture, then shows the one for `amount` flips (the last for more, none for ≤ 0).
  void Setup(bool forwardRotation, int amount);
  /// The picture shown, or null.
  engine::RectTransform* ShownPicture() const { return shownPicture; }
  std::string MessageText() const override;

 private:
  engine::RectTransform* shownPicture = nullptr;
};

class TrackGoalCompletedMessageItem : public BaseTrackTopScreenMessageItem {
 public:
  /// The picture shown: trackGoalIcon or getTrackGoalIcon, whichever the goal asks for.
  engine::Image* goalIcon = nullptr;
  /// The pictures of a hand-made track's goal and of the generated track's goal; the
  /// one not chosen is hidden.
  engine::Image* trackGoalIcon = nullptr;
  engine::Image* getTrackGoalIcon = nullptr;
  engine::Text* goalTextLabel = nullptr;
  engine::Text* goalRewardLabel = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Setup(ETrackGoals goalType, int goalValue, int reward);
  std::string MessageText() const override;
};

/// A floating text pinned to a world point; it ends on a reset, a respawn, the finish and
/// leaving for the lobby.
class TrackShortTextMessageItem : public BaseTrackMessageItem {
 public:
  engine::Text* messageLabel = nullptr;
  /// A dark copy of the text laid behind it so it reads over any sky; optional.
  engine::Text* messageShadowLabel = nullptr;
  float fadeAnimDelay = 1.f;
  float fadeAnimTime = 0.5f;
  engine::Vector3 targetPosition;
  /// Screen pixels, as last projected.
  engine::Vector3 currentPosition;
  bool isVisible = false;

  void Fields(engine::FieldVisitor& v) override;
  void LateUpdate() override;
  /// A delay ≥ 0 replaces the template's fadeAnimDelay.
  void Setup(const std::string& messageText, engine::Vector3 position, float delay);
  std::string MessageText() const override;

 protected:
  void OnShowingMessageAnim() override;
  void OnDie() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnTrackEnded() { Die(); }
  void FollowTarget();
  engine::Routine ShowRoutine();
};

class TrackMessagesController : public engine::Component {
 public:
  /// The parent of every message (its own rect when unset).
  engine::RectTransform* container = nullptr;
  engine::ResourcePath rotationMessageTemplate{"Prefabs/UI/HUD/TrackRotationMessage"};
  engine::ResourcePath goalCompletedMessageTemplate{"Prefabs/UI/HUD/TrackGoalCompletedMessage"};
  engine::ResourcePath letsDriveMessageTemplate{"Prefabs/UI/HUD/TrackLetsDriveMessage"};
  engine::ResourcePath shortTextMessageTemplate{"Prefabs/UI/HUD/TrackShortTextMessage"};

  void Fields(engine::FieldVisitor& v) override;

  /// A top-screen message is shown or queued; floating texts do not count.
  bool HasMessages() const;
  /// Ends the message shown and drops the queued ones unseen.
  void ClearAllMessages();
  /// The start message keeps its template's delay.
  void AddLetsDriveMessage(const std::string& messageText, engine::Vector3 pos);
  void AddShortTextMessage(const std::string& messageText, engine::Vector3 pos, float fadeAnimDelay);
  void AddRotationMessage(bool forwardRotation, int rotationAmount);
  void AddGoalCompletedMessage(ETrackGoals goalType, int goalValue);

  BaseTrackTopScreenMessageItem* CurrentMessage() const { return currentMessage.Get(); }
  size_t QueuedCount() const;
  /// The floating texts alive now, oldest first.
  std::vector<TrackShortTextMessageItem*> FloatingMessages() const;
  /// The texts on screen: the top-screen message shown, then the floating texts.
  std::vector<std::string> ShownTexts() const;

 private:
  engine::RectTransform* Container() const;
  /// A live copy of the template under the container with a T at its root, or null.
  template <class T>
  T* Create(const engine::ResourcePath& path);
  void AddTextMessage(const engine::ResourcePath& path, const std::string& messageText, engine::Vector3 pos,
                      float fadeAnimDelay);
  void Add(BaseTrackTopScreenMessageItem* item, std::string logLine);
  void ShowNextMessage();
  void OnMessageDead(BaseTrackMessageItem* item);

  struct Queued {
    engine::Ref<BaseTrackTopScreenMessageItem> item;
    std::string logLine;
  };
  std::vector<Queued> messagesList;
  engine::Ref<BaseTrackTopScreenMessageItem> currentMessage;
  std::vector<engine::Ref<TrackShortTextMessageItem>> floatingMessages;
};

}  // namespace game
