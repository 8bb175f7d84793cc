// UI items and helpers: alpha changes that disable at zero, the frame-by-frame fade, the
// list entry that ignores the end of a scroll gesture, the press-scaling button and the
// check box.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIItems.h"
#include "game/ui/UIUtils.h"

using namespace game;

namespace {

// Serves two purposes in the fade test: it hosts the routine, since StartRoutine is called on it,
// and samples the image's alpha in each LateUpdate. The null check covers any update that comes
// before image is assigned.
class UiProbe : public engine::Component {
 public:
  std::vector<float> alphas;
  engine::Image* image = nullptr;
  void LateUpdate() override {
    if (image) alphas.push_back(image->color.a);
  }
};

// Overrides just the two hooks and counts their calls, so the tests see which pointer and language
// events the base class lets through.
class CountingItem : public BaseScrollItem {
 public:
  int clicks = 0;
  int languages = 0;
  void OnClicked() override { ++clicks; }
  void OnLanguageChanged(int32_t) override { ++languages; }
};

TEST(UIItemsTest, ChangeAlphaDisablesAtZeroAndReenables) {
  engine::Engine engine;
  auto* image = engine::GameObject::Create("I")->AddComponent<engine::Image>();
  UIUtils::ChangeAlpha(image, 0.f);
  EXPECT_FALSE(image->enabled());
  UIUtils::ChangeAlpha(image, 0.5f);
  EXPECT_TRUE(image->enabled());
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // The separate alpha argument wins over the one inside the colour: 1 goes in with the colour,
  // 0.25 comes out.
  UIUtils::ChangeColor(image, {0.1f, 0.2f, 0.3f, 1.f}, 0.25f);
  EXPECT_FLOAT_EQ(image->color.g, 0.2f);
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
  UIUtils::ChangeAlpha(nullptr, 1.f);  // nothing to change, nothing breaks
}

TEST(UIItemsTest, AOneSecondFadeAppliesItsLastValueAt59Of60) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Fade");
  auto* image = go->AddComponent<engine::Image>();
  auto* probe = go->AddComponent<UiProbe>();
  probe->image = image;
  probe->StartRoutine(UIUtils::ChangeAlphaAsync(image, 0.f, 1.f, 1.f));
  // 70 frames of 1/60 s make about 1.17 s, so a one-second fade has ended with some ten frames to
  // spare.
  for (int i = 0; i < 70; ++i) engine.Frame(1.0 / 60.0);
  EXPECT_EQ(probe->RunningRoutineCount(), 0u);
  // The fade stops one step short of its target: 59/60 is about 0.9833, not 1. The tolerance of
  // 1e-4 is far smaller than that 1/60 gap, so a fade that snapped to its end value would fail
  // here.
  EXPECT_NEAR(image->color.a, 59.f / 60.f, 1e-4f);
}

TEST(UIItemsTest, ScrollItemsIgnoreTheEndOfADragAndFollowTheLanguage) {
  engine::Engine engine;
  auto* item = engine::GameObject::Create("Item")->AddComponent<CountingItem>();
  EXPECT_EQ(item->languages, 1);  // at enable
  UIUtils::onLanguageChanged.Raise(0);
  EXPECT_EQ(item->languages, 2);
  engine::PointerEventData e;
  item->OnPointerClick(e);
  EXPECT_EQ(item->clicks, 1);
  item->OnBeginDrag(e);
  // This click is swallowed and also clears wasPointerDrag, so one drag cancels one click and not
  // the later ones.
  item->OnPointerClick(e);  // the release of a scroll gesture
  EXPECT_EQ(item->clicks, 1);
  EXPECT_FALSE(item->wasPointerDrag);
  item->gameObject()->SetActive(false);
  UIUtils::onLanguageChanged.Raise(0);
  EXPECT_EQ(item->languages, 2);  // not listening while disabled
}

TEST(UIItemsTest, ScalableButtonShrinksOnlyWhenInteractableButAlwaysReturns) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("B");
  go->AddComponent<engine::RectTransform>();
  auto* button = go->AddComponent<engine::Button>();
  auto* scalable = go->AddComponent<ScalableButton>();
  scalable->targetButton = button;
  scalable->scaleTarget = go->GetComponent<engine::RectTransform>();
  engine::PointerEventData e;
  scalable->OnPointerDown(e);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, scalable->pressedScale);
  scalable->OnPointerUp(e);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.f);
  button->interactable = false;
  scalable->OnPointerDown(e);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.f);
  // The ignored press left the scale at 1, so it is set to 0.5 by hand to make the return visible.
  // The exit must restore it even though the button is not interactable; otherwise a button
  // disabled while held would stay shrunk.
  go->transform().SetLocalScale({0.5f, 0.5f, 1.f});
  scalable->OnPointerExit(e);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.f);
}

TEST(UIItemsTest, CheckboxShowsOneStateAtATime) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Check");
  auto* on = engine::GameObject::Create("On", &go->transform())->AddComponent<engine::RectTransform>();
  auto* off = engine::GameObject::Create("Off", &go->transform())->AddComponent<engine::RectTransform>();
  auto* box = go->AddComponent<CheckboxButton>();
  box->activeState = on;
  box->passiveState = off;
  // Applies the initial state, which is checked, once both objects are assigned.
  box->UpdateState();
  EXPECT_TRUE(on->gameObject()->activeSelf());
  EXPECT_FALSE(off->gameObject()->activeSelf());
  // Switch flips the state and refreshes both objects itself; no second UpdateState is needed.
  box->Switch();
  EXPECT_FALSE(on->gameObject()->activeSelf());
  EXPECT_TRUE(off->gameObject()->activeSelf());
}

}  // namespace
