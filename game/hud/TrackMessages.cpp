/*
 * Shows a race's messages on the HUD along two paths. Flip and goal banners are created inactive,
 * queued by the controller and shown one at a time: a banner runs its routine, calls Die, and the
 * OnDead it raises makes the controller start the next one. Floating texts skip the queue, so
 * several can be up at once, and they end by their own timer or by a track event. Both kinds end
 * through Die, and a new way of ending a banner must go through it too, or nothing starts the next
 * one. Setup has to run before the animation is started.
 */
#include "game/hud/TrackMessages.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/RecordFields.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/race/TrackController.h"
#include "game/ui/UIUtils.h"
#include "game/vehicle/TrackCameraController.h"

namespace game {

RIDGELINE_COMPONENT(TrackMessagesController);
RIDGELINE_COMPONENT(TrackRotationMessageItem);
RIDGELINE_COMPONENT(TrackGoalCompletedMessageItem);
RIDGELINE_COMPONENT(TrackShortTextMessageItem);

namespace {

GameLog& Logger() { return GameLog::GetLogger<TrackMessagesController>(); }

void Say(const std::string& text) { engine::Log::Info("Race: message " + text); }

// The texts of an object and everything active below it, in hierarchy order.
std::string JoinTexts(const engine::GameObject* root) {
  // An inactive root gives an empty string. Empty texts are skipped before the separator is added,
  // so "A", "", "B" joins to "A B" with a single space.
  std::string joined;
  if (!root || !root->activeInHierarchy()) return joined;
  for (const engine::Text* t : root->GetComponentsInChildren<engine::Text>()) {
    if (t->text.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += t->text;
  }
  return joined;
}

// A linear search of the name table. A goal without an entry is logged by its number, so the log
// line still tells which goal it was.
std::string GoalName(ETrackGoals type) {
  for (const auto& [value, name] : TrackGoalNames())
    if (value == static_cast<int32_t>(type)) return name;
  return std::to_string(static_cast<int32_t>(type));
}

// Both ends are included, so this relies on the generated goals keeping consecutive enum values.
// AddGoalCompletedMessage uses the result to pick the reward.
bool IsGeneratedTrackGoal(ETrackGoals type) {
  return type >= ETrackGoals::FIRST_GEN_TRACK_GOAL && type <= ETrackGoals::LAST_GEN_TRACK_GOAL;
}

}  // namespace

// ---- BaseTrackMessageItem ------------------------------------------------------------------

void BaseTrackMessageItem::Fields(engine::FieldVisitor& v) { v("messageGroupAlpha", messageGroupAlpha); }

// Without a group the alpha reads as 0, the same as a fully faded message.
float BaseTrackMessageItem::GroupAlpha() const { return messageGroupAlpha ? messageGroupAlpha->alpha : 0.f; }

void BaseTrackMessageItem::SetGroupAlpha(float alpha) {
  if (messageGroupAlpha) messageGroupAlpha->alpha = alpha;
}

// The flag is set before anything else, so a second call, even one made from an OnDead handler,
// returns at once. OnDie runs before the event, so listeners see a message that has already
// cleaned up, and DestroySelf comes last because handlers still receive the pointer and use it.
void BaseTrackMessageItem::Die() {
  if (isDead) return;
  isDead = true;
  StopAllRoutines();
  OnDie();
  OnDead.Raise(this);
  DestroySelf();
}

// A message that cannot fade would stay for good, and the finish and death sequences wait
// for the queue to empty: it ends at once instead.
void BaseTrackMessageItem::EndWithoutGroupAlpha() {
  Logger().Warning(gameObject()->name() + ": a message without messageGroupAlpha ends at once");
  Die();
}

float BaseTrackMessageItem::CanvasScale() const {
  const engine::RectTransform* rect = RectTransform();
  const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas ? canvas->scaleFactor() : 1.f;
}

// Overwrites the template's anchors as well as its position. With a canvas scale of 0.5, screen
// point (480, 440) becomes canvas point (960, 880); a parent drawn at offset (960, 540) with scale
// 1 turns that into (0, 340), and a parent rect starting at (-960, -540) gives the anchored
// position (960, 880).
void BaseTrackMessageItem::PlaceAtScreenPoint(engine::Vector2 screen) {
  engine::RectTransform* rect = RectTransform();
  if (!rect) return;
  // Screen pixels → drawn canvas pixels → the parent's own (unscaled) rect space; the
  // anchors sit at the parent's lower-left corner so the position is measured from there.
  const float scale = CanvasScale();
  engine::Vector2 point{screen.x / scale, screen.y / scale};
  if (const engine::RectTransform* parent = rect->parentRectTransform()) {
    const engine::Vector2 s = parent->drawScale(), o = parent->drawOffset();
    // Undoes the parent's own drawing offset and scale. An axis scaled to zero is divided by 1
    // instead, which keeps the result finite.
    point = {(point.x - o.x) / (s.x != 0.f ? s.x : 1.f), (point.y - o.y) / (s.y != 0.f ? s.y : 1.f)};
    const engine::Rect r = parent->rect();
    // The rect's x and y are its lower-left corner, so subtracting them moves the origin from the
    // parent's own zero point to that corner, where the anchors are set below.
    point = {point.x - r.x, point.y - r.y};
  }
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {0.f, 0.f};
  rect->anchoredPosition = point;
}

// ---- BaseTrackTopScreenMessageItem ---------------------------------------------------------

void BaseTrackTopScreenMessageItem::Fields(engine::FieldVisitor& v) {
  BaseTrackMessageItem::Fields(v);
  v("outFrameOffset", outFrameOffset);
  v("inFrameOffset", inFrameOffset);
  v("animDelay", animDelay);
  v("moveAnimTime", moveAnimTime);
  v("fadeAnimDelay", fadeAnimDelay);
  v("fadeAnimTime", fadeAnimTime);
}

void BaseTrackTopScreenMessageItem::OnShowingMessageAnim() { StartRoutine(ShowRoutine()); }

// Works out both ends of the slide in screen pixels with y growing upwards. With the default
// offsets of 200, a height of 1080 and a scale of 1, the banner starts at y 1280 and rests at y
// 880; with a height of 540 and a scale of 0.5 it goes from 640 to 440.
void BaseTrackTopScreenMessageItem::SetupPosition() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // The offsets are canvas pixels, so the banner keeps its place under the HUD's top row
  // in any window size (at 1920×1080 they are screen pixels).
  const float scale = CanvasScale();
  outFramePos = {static_cast<float>(w / 2), static_cast<float>(h) + outFrameOffset * scale, 0.f};
  pos = {static_cast<float>(w / 2), static_cast<float>(h) - inFrameOffset * scale, 0.f};
}

engine::Routine BaseTrackTopScreenMessageItem::ShowRoutine() {
  if (!messageGroupAlpha) {
    EndWithoutGroupAlpha();
    co_return;
  }
  // The positions are computed when the banner's turn comes, not when it was queued, so a window
  // resized during the wait is taken into account. The banner is moved out of the frame before its
  // alpha goes to 1, otherwise it could show at the template's place.
  SetupPosition();
  PlaceAtScreenPoint({outFramePos.x, outFramePos.y});
  SetGroupAlpha(1.f);
  co_await engine::WaitSeconds(animDelay);
  co_await MoveRoutine(outFramePos, pos, moveAnimTime);
  co_await engine::WaitSeconds(fadeAnimDelay);
  co_await UIUtils::ChangeAlphaGroupAsync(messageGroupAlpha, 1.f, 0.f, fadeAnimTime);
  SetGroupAlpha(0.f);
  // Ends the banner, which raises OnDead and so lets the controller move on to the next one.
  Die();
}

// The banner is placed by its rect (the UI ignores a transform's position), and it must
// end exactly at its rest, not a frame short of it.
engine::Routine BaseTrackTopScreenMessageItem::MoveRoutine(engine::Vector3 from, engine::Vector3 to, float time) {
  // t is the fraction of the way covered. With a time of 0.2 s and frames of 0.06 s it runs 0,
  // 0.3, 0.6, 0.9, 1.2; the last value is clamped to 1, so the final placement is exactly `to`.
  float t = 0.f;
  while (true) {
    const engine::Vector3 at = engine::Vector3::Lerp(from, to, std::min(t, 1.f));
    PlaceAtScreenPoint({at.x, at.y});
    // Checked after placing, so the end position is applied before the routine returns.
    if (t >= 1.f) co_return;
    co_await engine::NextFrame();
    // A time of zero or less completes the move on the next frame and avoids the division.
    t += time > 0.f ? engine::Time::deltaTime() / time : 1.f;
  }
}

// ---- TrackRotationMessageItem --------------------------------------------------------------

void TrackRotationMessageItem::Fields(engine::FieldVisitor& v) {
  BaseTrackTopScreenMessageItem::Fields(v);
  v("forwardSpinList", forwardSpinList);
  v("backSpinList", backSpinList);
}

void TrackRotationMessageItem::Setup(bool forwardRotation, int amount) {
  // Both lists are hidden, not just the one in use, because the template may have any picture
  // switched on and an earlier Setup may have shown one.
  for (auto* list : {&forwardSpinList, &backSpinList})
    for (engine::RectTransform* picture : *list) UIUtils::SetVisibleObject(picture, false);
  shownPicture = nullptr;
  const std::vector<engine::RectTransform*>& list = forwardRotation ? forwardSpinList : backSpinList;
  // Caps the count at the pictures available: 5 flips with 3 pictures gives n = 3 and shows
  // element 2. An empty list or an amount of zero or less gives n <= 0, and no picture is shown.
  const int n = std::min(amount, static_cast<int>(list.size()));
  if (n <= 0) return;
  shownPicture = list[static_cast<size_t>(n - 1)];
  UIUtils::SetVisibleObject(shownPicture, true);
}

std::string TrackRotationMessageItem::MessageText() const {
  // Reads only the chosen picture, so texts elsewhere in the banner are not reported.
  return shownPicture ? JoinTexts(shownPicture->gameObject()) : std::string{};
}

// ---- TrackGoalCompletedMessageItem ---------------------------------------------------------

void TrackGoalCompletedMessageItem::Fields(engine::FieldVisitor& v) {
  BaseTrackTopScreenMessageItem::Fields(v);
  v("goalIcon", goalIcon);
  v("trackGoalIcon", trackGoalIcon);
  v("getTrackGoalIcon", getTrackGoalIcon);
  v("goalTextLabel", goalTextLabel);
  v("goalRewardLabel", goalRewardLabel);
}

void TrackGoalCompletedMessageItem::Setup(ETrackGoals goalType, int goalValue, int reward) {
  if (goalTextLabel) goalTextLabel->text = TrackAssets::GetTrackGoalByStr(goalType, goalValue);
  if (goalRewardLabel) goalRewardLabel->text = std::to_string(reward);
  // Any goal numbered after FORWARD_BACK_SPIN takes getTrackGoalIcon, so the order of the enum
  // matters here. This test is separate from IsGeneratedTrackGoal, which decides the reward; when
  // adding goals, look at both. Whatever the template stored in goalIcon is overwritten.
  goalIcon = static_cast<int32_t>(goalType) > static_cast<int32_t>(ETrackGoals::FORWARD_BACK_SPIN) ? getTrackGoalIcon
                                                                                                   : trackGoalIcon;
  // The comparison with goalIcon keeps the picture visible when both fields point at the same
  // image.
  for (engine::Image* icon : {trackGoalIcon, getTrackGoalIcon})
    if (icon && icon != goalIcon) UIUtils::SetVisibleObject(icon, false);
  UIUtils::SetVisibleObject(goalIcon, true);
}

std::string TrackGoalCompletedMessageItem::MessageText() const {
  std::string text = goalTextLabel ? goalTextLabel->text : std::string{};
  // The plus sign is added here and is not part of the label. A goal text "Flip 3" with reward 50
  // reads "Flip 3 +50"; without a goal text it reads "+50".
  if (goalRewardLabel && !goalRewardLabel->text.empty()) text += (text.empty() ? "+" : " +") + goalRewardLabel->text;
  return text;
}

// ---- TrackShortTextMessageItem -------------------------------------------------------------

void TrackShortTextMessageItem::Fields(engine::FieldVisitor& v) {
  BaseTrackMessageItem::Fields(v);
  v("messageLabel", messageLabel);
  v("messageShadowLabel", messageShadowLabel);
  v("fadeAnimDelay", fadeAnimDelay);
  v("fadeAnimTime", fadeAnimTime);
}

// Prepares the text but leaves it transparent until ShowRoutine runs. Call it once per message,
// since it also subscribes to the track events. A negative delay keeps the template's value, while
// 0 is a real delay and starts the fade at once.
void TrackShortTextMessageItem::Setup(const std::string& messageText, engine::Vector3 position, float delay) {
  Subscribe();
  if (delay >= 0.f) fadeAnimDelay = delay;
  if (messageLabel) messageLabel->text = messageText;
  if (messageShadowLabel) messageShadowLabel->text = messageText;
  isVisible = false;
  targetPosition = position;
  // Places the text right away so that it does not first appear at the template's position.
  FollowTarget();
  SetGroupAlpha(0.f);
}

std::string TrackShortTextMessageItem::MessageText() const { return messageLabel ? messageLabel->text : std::string{}; }

// Ties the message to the four track events that end it early. OnDie removes the same four through
// Unsubscribe, so the two lists must be kept in step.
void TrackShortTextMessageItem::Subscribe() {
  TrackController::onTrackReseted.Add(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onTrackRespawn.Add(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onTrackFinished.Add(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onActBeforeMoveToLobby.Add(this, &TrackShortTextMessageItem::OnTrackEnded);
}

void TrackShortTextMessageItem::Unsubscribe() {
  TrackController::onTrackReseted.Remove(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onTrackRespawn.Remove(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onTrackFinished.Remove(this, &TrackShortTextMessageItem::OnTrackEnded);
  TrackController::onActBeforeMoveToLobby.Remove(this, &TrackShortTextMessageItem::OnTrackEnded);
}

void TrackShortTextMessageItem::OnShowingMessageAnim() { StartRoutine(ShowRoutine()); }

engine::Routine TrackShortTextMessageItem::ShowRoutine() {
  if (!messageGroupAlpha) {
    EndWithoutGroupAlpha();
    co_return;
  }
  // Turns on the following in LateUpdate, which goes on through the delay and the fade until OnDie
  // clears the flag.
  isVisible = true;
  SetGroupAlpha(1.f);
  co_await engine::WaitSeconds(fadeAnimDelay);
  co_await UIUtils::ChangeAlphaGroupAsync(messageGroupAlpha, 1.f, 0.f, fadeAnimTime);
  Die();
}

// After the frame's updates, so the text sits where the camera drawn this frame sees its point.
void TrackShortTextMessageItem::LateUpdate() {
  if (isVisible) FollowTarget();
}

// Projects the world point again on each call, so the text tracks it as the camera moves. Without
// a camera the text stays where it was last placed.
void TrackShortTextMessageItem::FollowTarget() {
  const TrackCameraController* trackCamera = TrackController::TrackCamera();
  const engine::Camera* camera = trackCamera ? trackCamera->TrackCamera() : nullptr;
  if (!camera) return;
  currentPosition = camera->WorldToScreenPoint(targetPosition);
  PlaceAtScreenPoint({currentPosition.x, currentPosition.y});
}

// Runs inside Die, before OnDead is raised and the object is destroyed. Dropping the subscriptions
// here keeps later track events from calling a message that has ended.
void TrackShortTextMessageItem::OnDie() {
  SetGroupAlpha(0.f);
  isVisible = false;
  Unsubscribe();
}

// ---- TrackMessagesController ---------------------------------------------------------------

void TrackMessagesController::Fields(engine::FieldVisitor& v) {
  v("container", container);
  v("rotationMessageTemplate", rotationMessageTemplate);
  v("goalCompletedMessageTemplate", goalCompletedMessageTemplate);
  v("letsDriveMessageTemplate", letsDriveMessageTemplate);
  v("shortTextMessageTemplate", shortTextMessageTemplate);
}

engine::RectTransform* TrackMessagesController::Container() const {
  return container ? container : gameObject()->GetComponent<engine::RectTransform>();
}

// Instantiates the template first and looks for T on the copy's root afterwards; a copy without it
// is destroyed so that nothing stray stays in the HUD. An empty path or a missing parent returns
// null without a warning. Callers treat null as "no message" and return.
template <class T>
T* TrackMessagesController::Create(const engine::ResourcePath& path) {
  engine::RectTransform* parent = Container();
  if (path.empty() || !parent) return nullptr;
  const engine::Template* prefab = engine::Resources::LoadTemplate(path.path);
  if (!prefab) {
    Logger().Warning("no message template " + path.path);
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, &parent->transform());
  T* item = go->GetComponent<T>();
  if (!item) {
    Logger().Warning(path.path + " has no " + engine::ShortTypeName(typeid(T).name()) + " at its root");
    engine::Destroy(go);
    return nullptr;
  }
  item->SetupRect(&parent->transform());
  return item;
}

// Dead entries still in the queue do not count, so code waiting for the banners to finish is not
// held up by them.
bool TrackMessagesController::HasMessages() const { return CurrentMessage() != nullptr || QueuedCount() > 0; }

size_t TrackMessagesController::QueuedCount() const {
  return static_cast<size_t>(std::count_if(messagesList.begin(), messagesList.end(),
                                           [](const Queued& q) { return q.item && !q.item->IsDead(); }));
}

// The queue is emptied before the message shown is stopped: stopping it would otherwise
// start the next queued one outside the queue's bookkeeping, a banner nobody waits for
// that could overlap the next one added.
void TrackMessagesController::ClearAllMessages() {
  std::vector<Queued> dropped;
  dropped.swap(messagesList);
  // These banners were never shown, so the controller is not yet listening to their OnDead and
  // ending them starts nothing.
  for (Queued& q : dropped)
    if (q.item) q.item->Die();
  if (BaseTrackTopScreenMessageItem* current = CurrentMessage()) {
    // The handler is removed before the banner is stopped, so its OnDead does not come back into
    // OnMessageDead. Floating texts are left alone by this method.
    current->OnDead.Remove(this, &TrackMessagesController::OnMessageDead);
    currentMessage = nullptr;
    current->StopAnim();
  }
  currentMessage = nullptr;
}

void TrackMessagesController::AddLetsDriveMessage(const std::string& messageText, engine::Vector3 pos) {
  // The negative delay tells Setup to keep the template's own fadeAnimDelay.
  AddTextMessage(letsDriveMessageTemplate, messageText, pos, -1.f);
}

void TrackMessagesController::AddShortTextMessage(const std::string& messageText, engine::Vector3 pos,
                                                  float fadeAnimDelay) {
  AddTextMessage(shortTextMessageTemplate, messageText, pos, fadeAnimDelay);
}

void TrackMessagesController::AddTextMessage(const engine::ResourcePath& path, const std::string& messageText,
                                             engine::Vector3 pos, float fadeAnimDelay) {
  TrackShortTextMessageItem* item = Create<TrackShortTextMessageItem>(path);
  if (!item) return;
  item->Setup(messageText, pos, fadeAnimDelay);
  // Dead entries are dropped whenever a text is added, which keeps the list from growing through a
  // long race. Appending at the end keeps it oldest first.
  std::erase_if(floatingMessages, [](const engine::Ref<TrackShortTextMessageItem>& m) { return !m || m->IsDead(); });
  floatingMessages.emplace_back(item);
  Say(messageText);
  item->ShowingMessageAnim();
}

void TrackMessagesController::AddRotationMessage(bool forwardRotation, int rotationAmount) {
  TrackRotationMessageItem* item = Create<TrackRotationMessageItem>(rotationMessageTemplate);
  if (!item) return;
  item->Setup(forwardRotation, rotationAmount);
  // Transparent until ShowRoutine has placed the banner outside the frame and raises the alpha.
  item->SetGroupAlpha(0.f);
  Add(item, std::string("flip ") + (forwardRotation ? "forward " : "back ") + std::to_string(rotationAmount));
}

void TrackMessagesController::AddGoalCompletedMessage(ETrackGoals goalType, int goalValue) {
  TrackGoalCompletedMessageItem* item = Create<TrackGoalCompletedMessageItem>(goalCompletedMessageTemplate);
  if (!item) return;
  const ConstantsData& constants = GlobalConstantsController::Constants();
  // The reward shown comes from the global constants and depends only on whether the goal is a
  // generated one, not on goalValue. This method only displays it and does not credit the player.
  const int reward = IsGeneratedTrackGoal(goalType) ? constants.GeneratedTrackGoalReward : constants.TrackGoalReward;
  item->Setup(goalType, goalValue, reward);
  item->SetGroupAlpha(0.f);
  Add(item, "goal " + GoalName(goalType) + " " + std::to_string(goalValue));
}

// The item stays inactive while it waits. If no banner is showing, ShowNextMessage takes it up
// within this same call; otherwise it waits for OnMessageDead.
void TrackMessagesController::Add(BaseTrackTopScreenMessageItem* item, std::string logLine) {
  item->gameObject()->SetActive(false);
  messagesList.push_back({item, std::move(logLine)});
  ShowNextMessage();
}

void TrackMessagesController::ShowNextMessage() {
  // Both conditions are read again on each pass, so dead entries are skipped until a live banner
  // becomes current, and the loop also copes with the queue changing while an animation is being
  // started.
  while (!messagesList.empty() && !CurrentMessage()) {
    // Taken out of the queue before it is shown, so QueuedCount does not count the banner on
    // screen.
    Queued next = std::move(messagesList.front());
    messagesList.erase(messagesList.begin());
    BaseTrackTopScreenMessageItem* item = next.item.Get();
    if (!item || item->IsDead()) continue;
    // Set, and the handler added, before the animation starts: OnMessageDead ignores any item that
    // is not the current one, so a banner ending early would otherwise not hand over to the next.
    currentMessage = item;
    item->gameObject()->SetActive(true);
    item->OnDead.Add(this, &TrackMessagesController::OnMessageDead);
    Say(next.logLine);
    item->ShowingMessageAnim();
  }
}

// Called from within Die, before the ended banner is destroyed. Clearing currentMessage first is
// required, because ShowNextMessage does nothing while there is a current banner.
void TrackMessagesController::OnMessageDead(BaseTrackMessageItem* item) {
  item->OnDead.Remove(this, &TrackMessagesController::OnMessageDead);
  if (currentMessage.Get() != item) return;
  currentMessage = nullptr;
  ShowNextMessage();
}

std::vector<TrackShortTextMessageItem*> TrackMessagesController::FloatingMessages() const {
  std::vector<TrackShortTextMessageItem*> alive;
  // Filters on reading, since ended texts remain in floatingMessages until the next one is added.
  for (const auto& m : floatingMessages)
    if (m && !m->IsDead()) alive.push_back(m.Get());
  return alive;
}

std::vector<std::string> TrackMessagesController::ShownTexts() const {
  std::vector<std::string> texts;
  if (const BaseTrackTopScreenMessageItem* current = CurrentMessage(); current && !current->IsDead())
    texts.push_back(current->MessageText());
  for (const TrackShortTextMessageItem* m : FloatingMessages()) texts.push_back(m->MessageText());
  return texts;
}

}  // namespace game
