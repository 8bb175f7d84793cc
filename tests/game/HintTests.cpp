// Hints: the hint objects on a track act once per attempt; the hint panel fills itself
// from the hints catalogue, fades in on unscaled time and only lets a tap dismiss it once
// its lock has passed; the pedal hints show once each and pause the race. The race is a
// stand-in; the engine is ticked by hand.
#include "ProfileTestSupport.h"
#include "TrackRaceFake.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LocalizedText.h"
#include "game/flow/GlobalGameController.h"
#include "game/profile/GlobalTutorialController.h"
#include "game/race/hints/HintController.h"
#include "game/race/hints/TrackHintObjects.h"
#include "game/race/hints/TutorialController.h"
#include "game/vehicle/PlayerController.h"

using namespace game;
using namespace ridgeline_test;

namespace {

// Every timing below is a whole number of these steps: 0.5 s is 25 frames, 0.04 s is 2.
constexpr double kFrame = 0.02;

class HintTest : public ProfileTest {
 protected:
  // The base fixture must be ready before its constants are replaced. A hiding delay of exactly 1
  // s is what the panel tests count on when they work out when a hint unlocks.
  void SetUp() override {
    ProfileTest::SetUp();
    nlohmann::json constants = BaseConstants();
    constants["TrackHintHidingDelay"] = 1.0;
    UseConstants(constants);
  }
  // Half a frame is added before the cast because the cast cuts off the fraction: 0.7 / 0.02 may
  // come out just below 35 and would otherwise lose a frame. A time under half a frame runs none.
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine::Engine::Get().Frame(kFrame);
  }
  TrackRaceFake race;
};

// ---- hint objects -----------------------------------------------------------------------

TEST_F(HintTest, HintObjectsActOncePerAttempt) {
  auto* hintObject = engine::GameObject::Create("Hint");
  hintObject->SetTag("TrackHint");
  hintObject->AddComponent<engine::BoxCollider2D>()->SetTrigger(true);
  auto* hint = hintObject->AddComponent<TrackHintObject>();
  hint->hint = ETrackHint::PORTAL;

  auto* signObject = engine::GameObject::Create("Sign");
  signObject->SetTag("TrackRoadSignHint");
  // The height matters: with the offset of 4 set below, the message is expected at y = 3 + 4 = 7.
  signObject->transform().SetPosition({40.f, 3.f, 0.f});
  auto* sign = signObject->AddComponent<TrackRoadSignHintObject>();
  sign->hintCollider = signObject->AddComponent<engine::BoxCollider2D>();
  sign->hintCollider->SetTrigger(true);
  sign->hintLocKey = "UI/Hint/SAW/DescShort";
  sign->hintOffsetY = 4;
  sign->fadeHintAnimDelay = 2.5f;

  // The car finds both through its trigger contacts.
  auto* car = engine::GameObject::Create("Car")->AddComponent<PlayerController>();
  // The counts are totals since the start of the test, not what a single row adds, so a row that
  // expects no reaction repeats the numbers of the row before.
  struct Case {
    const char* what;
    bool resetBefore;
    size_t hints, messages;
  };
  const Case cases[] = {
      {"first reach", false, 1, 1},
      {"reached again in the same attempt", false, 1, 1},
      {"after a restart or respawn", true, 2, 2},
      {"and once more in that attempt", false, 2, 2},
  };
  // The rows share one hint, one sign and one car, and must run in this order: each row starts
  // from the state the previous one left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both objects need the reset, as each remembers its own use. After it the third row counts 2
    // and 2.
    if (c.resetBefore) {
      hint->ResetObject();
      sign->ResetObject();
    }
    // The contact is delivered by a direct call, with no physics step. From the second row on the
    // hint's object is already switched off, so it is the used state itself that must refuse the
    // contact, not a collider that no longer reports.
    car->OnTriggerEnter2D(hintObject->GetComponent<engine::BoxCollider2D>());
    car->OnTriggerEnter2D(sign->hintCollider);
    EXPECT_EQ(race.shownHints.size(), c.hints);
    EXPECT_EQ(race.messages.size(), c.messages);
    EXPECT_FALSE(hint->IsActive());
    EXPECT_FALSE(hintObject->activeSelf()) << "a used track hint switches its object off";
    EXPECT_FALSE(sign->hintCollider->enabled()) << "a used sign switches its trigger off";
    // Unlike the hint, a used sign stays in view; it gives up just its collider.
    EXPECT_TRUE(signObject->activeSelf());
  }
  EXPECT_EQ(race.shownHints.back(), ETrackHint::PORTAL);
  EXPECT_TRUE(race.paused) << "a track hint pauses the race";
  const TrackRaceFake::Message& m = race.messages.back();
  // x and z are the sign's own; only y is moved by hintOffsetY.
  EXPECT_EQ(m.position, (engine::Vector3{40.f, 7.f, 0.f}));
  EXPECT_EQ(m.locKey, "UI/Hint/SAW/DescShort");
  EXPECT_FLOAT_EQ(m.fadeAnimDelay, 2.5f);
}

// ---- the hint panel ---------------------------------------------------------------------

class HintPanelTest : public HintTest {
 protected:
  // The catalogue is loaded before the panel exists. It goes through the real binary writer and
  // reader, so the tests also cover that round trip.
  void SetUp() override {
    HintTest::SetUp();
    std::vector<TrackHintsEntity> hints;
    // Just these two kinds get an entry. LIFT is left out on purpose, as the layout test needs an
    // object hint that the catalogue does not know.
    for (ETrackHint type : {ETrackHint::PORTAL, ETrackHint::SAW}) {
      const std::string name = ToString(type);
      hints.push_back({static_cast<int>(type), type, "UI/Hints/" + name, "UI/Hints/" + name + "_Sign",
                       "UI/Hint/" + name + "/Title", "UI/Hint/" + name + "/Desc", "UI/Hint/" + name + "/DescShort"});
    }
    BinaryTableWriter writer;
    TrackHintsAssets::Write(hints, writer);
    // The reader works over these bytes, so they are kept in a named local that lasts until
    // loading is done.
    const std::vector<uint8_t> bytes = writer.TakeBytes();
    BinaryTableReader reader(bytes);
    TrackHintsAssets::LoadFrom(reader);

    hud = engine::GameObject::Create("HUD");
    // The controller sits on the HUD and not on the group it shows and hides, so switching the
    // group off does not switch off the controller's own object.
    panel = hud->AddComponent<HintController>();
    auto child = [&](const char* name, engine::GameObject* parent) {
      return engine::GameObject::Create(name, &parent->transform());
    };
    panel->hintGroup = child("Hint", hud);
    // The group starts switched off, so a test that finds it visible knows that a show call did
    // it.
    panel->hintGroup->SetActive(false);
    panel->hintGroupAlpha = panel->hintGroup->AddComponent<engine::CanvasGroup>();
    panel->trackObjectHintGroup = child("TrackObject", panel->hintGroup);
    panel->drivingHintGroup = child("Driving", panel->hintGroup);
    panel->rotationHintGroup = child("Rotation", panel->hintGroup);
    panel->hintTitle = child("Title", panel->trackObjectHintGroup)->AddComponent<LocalizedText>();
    panel->hintDesc = child("Desc", panel->trackObjectHintGroup)->AddComponent<LocalizedText>();
    panel->hintDescShort = child("DescShort", panel->trackObjectHintGroup)->AddComponent<LocalizedText>();
    panel->hintImage = child("Image", panel->trackObjectHintGroup)->AddComponent<engine::Image>();
    panel->hintRoadSignImage = child("Sign", panel->trackObjectHintGroup)->AddComponent<engine::Image>();
  }
  float Alpha() const { return panel->hintGroupAlpha->alpha; }

  engine::GameObject* hud = nullptr;
  HintController* panel = nullptr;
};

TEST_F(HintPanelTest, TheLayoutFollowsTheKindAndObjectHintsComeFromTheCatalogue) {
  // Exactly one of the three flags is true in each row, since the layouts exclude one another.
  struct Case {
    ETrackHint hint;
    bool driving, rotation, object;
    const char* title;  // "" when the catalogue has no entry
  };
  const Case cases[] = {
      {ETrackHint::DRIVING, true, false, false, ""},
      {ETrackHint::ROTATION, false, true, false, ""},
      {ETrackHint::PORTAL, false, false, true, "UI/Hint/PORTAL/Title"},
      {ETrackHint::SAW, false, false, true, "UI/Hint/SAW/Title"},
      {ETrackHint::LIFT, false, false, true, ""},
  };
  // One panel serves all five rows, so each row must clear what the one before left. Without that,
  // SAW's title could still stand there when LIFT expects an empty one.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.hint));
    panel->hintTitle->SetText("");
    panel->hintImage->spritePath.path.clear();
    events.clear();
    panel->ShowTrackHin(c.hint, false);
    EXPECT_TRUE(panel->IsVisibled());
    // No frame has run since the show call, so the fade has not begun even though the group is
    // already on.
    EXPECT_EQ(Alpha(), 0.f);
    EXPECT_EQ(panel->drivingHintGroup->activeSelf(), c.driving);
    EXPECT_EQ(panel->rotationHintGroup->activeSelf(), c.rotation);
    EXPECT_EQ(panel->trackObjectHintGroup->activeSelf(), c.object);
    EXPECT_EQ(panel->hintTitle->Text(), c.title);
    // An empty title marks a row without a catalogue entry, for which there are no pictures or
    // texts to compare.
    if (*c.title) {
      const std::string name = ToString(c.hint);
      EXPECT_EQ(panel->hintImage->spritePath.path, "UI/Hints/" + name);
      EXPECT_EQ(panel->hintRoadSignImage->spritePath.path, "UI/Hints/" + name + "_Sign");
      EXPECT_EQ(panel->hintDesc->Text(), "UI/Hint/" + name + "/Desc");
      EXPECT_EQ(panel->hintDescShort->Text(), "UI/Hint/" + name + "/DescShort");
    }
    // The assertion stops the test before events[0] is read from an empty list. Exactly one event
    // is expected because the list was cleared just before the show.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::string("Track hint was shown Type=") + ToString(c.hint));
    panel->HideTrackHintImmediately();
  }
  EXPECT_EQ(race.hiddenHints, 0) << "hiding at once does not tell the race";
}

TEST_F(HintPanelTest, ATapOnlyDismissesTheHintOnceItsLockHasPassed) {
  panel->ShowTrackHin(ETrackHint::PORTAL, false);
  // The times in this test add up from the show call: the fade-in starts at 0.5 s and ends at
  // about 1.5 s, and the lock lasts one more second, to about 2.5 s.
  Run(0.5);
  EXPECT_EQ(Alpha(), 0.f) << "the fade-in waits showAnimDelay";
  Run(0.5);
  // At 1.0 s half of the fade is done. One frame moves the alpha by about 0.02, so the tolerance
  // of 0.03 allows for a step more or less.
  EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
  Run(0.52);
  EXPECT_EQ(Alpha(), 1.f);
  panel->HideTrackHint();  // within TrackHintHidingDelay of the fade-in: ignored
  // 1.92 s: had the tap been accepted, the alpha would be falling by now.
  Run(0.4);
  EXPECT_EQ(Alpha(), 1.f);
  EXPECT_FALSE(panel->IsCanHidingHint());
  // 2.62 s, just past the end of the lock.
  Run(0.7);
  EXPECT_TRUE(panel->IsCanHidingHint());
  // Drops the event of the show, so that the final comparison covers the hiding alone.
  events.clear();
  // Taps on every frame of the fade-out neither restart nor prolong it.
  for (int i = 0; i < 25; ++i) {
    panel->HideTrackHint();
    Run(0.02);
  }
  EXPECT_TRUE(panel->IsVisibled());
  EXPECT_LT(Alpha(), 1.f);
  // 1.1 s since the first tap but only about 0.6 s since the last. A fade that each tap restarted
  // would still be running, as the hint was still visible after the first 0.5 s.
  Run(0.6);
  EXPECT_FALSE(panel->IsVisibled());
  EXPECT_EQ(race.hiddenHints, 1) << "the race is told once";
  // The hint was shown with false as its second argument, so the race gets the ordinary notice and
  // not the one for a start hint.
  EXPECT_EQ(race.hiddenStartHints, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Track hint was hide Type=PORTAL"}));
}

TEST_F(HintPanelTest, HidingAStartHintStartsTheCountdownAndTheNextHintIsLockedAgain) {
  panel->ShowTrackHin(ETrackHint::DRIVING, true);
  // Well past the 2.5 s at which the lock ends.
  Run(3.0);
  ASSERT_TRUE(panel->IsCanHidingHint());
  panel->HideTrackHint();
  Run(1.1);
  EXPECT_EQ(race.hiddenStartHints, 1);
  EXPECT_EQ(race.hiddenHints, 0);
  // The next hint: a tap during its fade-in must not dismiss it before it was seen.
  panel->ShowTrackHin(ETrackHint::SAW, false);
  // The first hint left the panel unlocked. Showing another must lock it at once, before any frame
  // runs.
  EXPECT_FALSE(panel->IsCanHidingHint());
  // The tap comes 0.2 s into the fade-in. Had it been accepted, the 1.1 s that follow would have
  // hidden the panel, as they did for the first hint.
  Run(0.7);
  panel->HideTrackHint();
  Run(1.1);
  EXPECT_TRUE(panel->IsVisibled());
  EXPECT_EQ(race.hiddenHints, 0);
  Run(3.0);
  panel->HideTrackHint();
  Run(1.1);
  EXPECT_FALSE(panel->IsVisibled());
  EXPECT_EQ(race.hiddenHints, 1);
}

TEST_F(HintPanelTest, HidingWithoutCheckingIgnoresTheLock) {
  panel->ShowTrackHin(ETrackHint::ROTATION, false);
  // Still inside the wait before the fade-in, so the lock is certainly on. The race must be told
  // all the same.
  Run(0.2);
  panel->HideTrackHintWithoutChecking();
  Run(1.1);
  EXPECT_FALSE(panel->IsVisibled());
  EXPECT_EQ(race.hiddenHints, 1);
}

TEST_F(HintPanelTest, ThePanelFadesWhileScaledTimeIsStopped) {
  engine::Time::SetTimeScale(0.f);
  panel->ShowTrackHin(ETrackHint::SAW, false);
  // 1.6 s covers the 0.5 s wait and the 1 s fade. On scaled time the alpha would stay at 0.
  Run(1.6);
  EXPECT_EQ(Alpha(), 1.f);
  // The time scale is global, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1.f);
}

// ---- pedal hints ------------------------------------------------------------------------

class PedalHintTest : public HintTest {
 protected:
  void SetUp() override {
    HintTest::SetUp();
    globals = engine::GameObject::Create("Game");
    globals->AddComponent<GlobalGameController>();
    overlay = engine::GameObject::Create("Overlay");
    tutorial = overlay->AddComponent<TutorialController>();
    // The pointers start switched off, so the one that is on later was switched on by the hint
    // under test.
    auto pointer = [&](const char* name) {
      auto* go = engine::GameObject::Create(name, &overlay->transform());
      go->SetActive(false);
      return go->AddComponent<engine::RectTransform>();
    };
    tutorial->gasHint = pointer("Gas");
    tutorial->brakeHint = pointer("Brake");
    tutorial->turnBackHint = pointer("TurnBack");
    tutorial->turnForwardHint = pointer("TurnForward");
    // Whether a hint was shown is kept in Prefs, outside the scene. Clearing it lets every test
    // start with all four hints unused.
    GlobalTutorialController::ResetTutorial();
  }
  // The order is gas, brake, turn back, turn forward, the same as in the expected rows below.
  std::vector<bool> Pointers() const {
    return {tutorial->gasHint->gameObject()->activeSelf(), tutorial->brakeHint->gameObject()->activeSelf(),
            tutorial->turnBackHint->gameObject()->activeSelf(), tutorial->turnForwardHint->gameObject()->activeSelf()};
  }

  engine::GameObject* globals = nullptr;
  engine::GameObject* overlay = nullptr;
  TutorialController* tutorial = nullptr;
};

TEST_F(PedalHintTest, EachPedalHintShowsOncePausingTheRace) {
  using H = ETutorialHint;
  const struct {
    H hint;
    std::vector<bool> pointers;
  } cases[] = {{H::GAS_CONTROL, {true, false, false, false}},
               {H::BRAKE_CONTROL, {false, true, false, false}},
               {H::TURN_BACK_CONTROL, {false, false, true, false}},
               {H::TURN_FORWARD_CONTROL, {false, false, false, true}}};
  // The rows share one overlay, so each must end with the hint hidden, the race running and the
  // driving lock gone, or the next would start from the wrong state.
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.hint));
    ASSERT_TRUE(TutorialController::ShowHint(c.hint));
    EXPECT_EQ(Pointers(), c.pointers);
    EXPECT_TRUE(TutorialController::IsShowingHint());
    EXPECT_EQ(tutorial->CurrentHint(), c.hint);
    EXPECT_TRUE(race.paused);
    // The hint is marked as used when it appears, not when it is hidden.
    EXPECT_EQ(engine::Prefs::GetInt(GlobalTutorialController::HintKey(c.hint)), 1);
    EXPECT_TRUE(GlobalGameController::IsLockedDrivingControl());
    // The lock must hold at 0.4 s and be gone at 0.6 s. It runs out while the race is paused and
    // the hint is still on screen.
    Run(0.4);
    EXPECT_TRUE(GlobalGameController::IsLockedDrivingControl());
    Run(0.2);
    EXPECT_FALSE(GlobalGameController::IsLockedDrivingControl()) << "unlocked after HINT_DELAY";
    TutorialController::HideHint(H::NONE);  // not the hint on screen: ignored
    EXPECT_TRUE(TutorialController::IsShowingHint());
    TutorialController::HideHint(c.hint);
    EXPECT_FALSE(TutorialController::IsShowingHint());
    EXPECT_FALSE(race.paused);
    EXPECT_EQ(Pointers(), (std::vector<bool>{false, false, false, false}));
    // Nothing is on screen by now, so the refusal can only come from the stored mark.
    EXPECT_FALSE(TutorialController::ShowHint(c.hint)) << "already shown";
  }
}

TEST_F(PedalHintTest, NoPedalHintOnceTheTutorialIsCompleted) {
  GlobalTutorialController::SetWasTutorialCompleted(true);
  // The setup cleared the mark of this hint, so it is the completed tutorial alone that refuses
  // it.
  EXPECT_FALSE(TutorialController::ShowHint(ETutorialHint::GAS_CONTROL));
  EXPECT_FALSE(race.paused);
  // With the tutorial not completed, every start makes the hints showable again.
  GlobalTutorialController::SetWasTutorialCompleted(false);
  // The hint is marked as used first, so that the show below succeeds only if Setup() clears the
  // mark.
  GlobalTutorialController::SetHintState(ETutorialHint::GAS_CONTROL, true);
  GlobalTutorialController::Setup();
  EXPECT_TRUE(TutorialController::ShowHint(ETutorialHint::GAS_CONTROL));
}

TEST_F(PedalHintTest, TheDrivingLockGoesWithTheOverlay) {
  ASSERT_TRUE(TutorialController::ShowHint(ETutorialHint::BRAKE_CONTROL));
  engine::Destroy(overlay);
  // Two frames let the destruction take effect. That is far less than the 0.4 s for which the lock
  // holds by itself, so the lock can only have gone with the overlay.
  Run(0.04);
  EXPECT_EQ(TutorialController::instance, nullptr);
  EXPECT_FALSE(GlobalGameController::IsLockedDrivingControl());
  EXPECT_FALSE(TutorialController::ShowHint(ETutorialHint::GAS_CONTROL)) << "nothing without an overlay";
}

}  // namespace

namespace {

// The templates the track scenes place: tagged for the car, triggered, with their pictures.
TEST(HintTemplates, TheTrackTemplatesCarryTheirHintObjects) {
  // This test uses no fixture, so it needs an engine of its own before it can load and instantiate
  // anything.
  engine::Engine engine;
  const std::filesystem::path previousRoot = engine::Resources::Root();
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
  struct Case {
    const char* path;
    const char* tag;
  };
  for (const Case c : {Case{"Prefabs/Track/TrackHint", "TrackHint"}, Case{"Prefabs/Track/TrackRoadSignHint", "TrackRoadSignHint"}}) {
    SCOPED_TRACE(c.path);
    const engine::Template* prefab = engine::Resources::LoadTemplate(c.path);
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* go = engine::Instantiate(*prefab);
    EXPECT_EQ(go->tag(), c.tag);
    // The lookup is by interface, which both kinds of hint object have to answer to.
    EXPECT_NE(go->GetComponent<ITrackObjectActions>(), nullptr);
    const auto* trigger = go->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    const auto* picture = go->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    // The picture is really loaded, so a template that names a file that does not exist fails
    // here.
    EXPECT_FALSE(engine::Resources::LoadAsset(picture->spritePath.path, engine::ResourceKind::Image).empty());
    // Only the road sign template has this component. Its collider field must point at the trigger
    // on the same object, because that is the collider the sign switches off after use.
    if (auto* sign = go->GetComponent<TrackRoadSignHintObject>()) {
      EXPECT_EQ(sign->hintCollider, trigger);
    }
  }
  // The root is shared by the whole process, so later tests get back the one they had.
  engine::Resources::SetRoot(previousRoot);
}

}  // namespace
