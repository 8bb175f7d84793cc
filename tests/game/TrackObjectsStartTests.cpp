// The objects of the start, the finish, the checkpoints, the pick-ups and the portals,
// ticked at the fixed step around a track controller: each pick-up acts once until
// reset, checkpoints save once, the starting light counts unpaused time only, the
// finish flag's fireworks and what stops them, lamps, the start marker and portals; and
// what each object reports to whichever race is registered, with no track controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/track_objects/TrackObjectsRace.h"
#include "game/track_objects/TrackPortals.h"
#include "tests/game/RaceTestKit.h"

using namespace race_test;
using game::TrackController;

namespace {

/// A track controller with no race created: the objects report into it.
class TrackObjectsStartTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    engine::GameObject::Create("Track")->AddComponent<TrackController>();
  }
};

// ---- pick-ups ----

struct PickupCase {
  const char* name;
  bool coin;
  // What one catch is worth. Only MakeCoin is given it; the collectable's maker gets no amount, so
  // its row has to say 1, the amount it pays by itself.
  int amount;
};

class PickupTest : public TrackObjectsStartTest, public testing::WithParamInterface<PickupCase> {};

TEST_P(PickupTest, APickUpActsOnceUntilItIsReset) {
  const PickupCase& c = GetParam();
  game::BaseCollectableTrackObject* pickup = nullptr;
  if (c.coin) pickup = MakeCoin({5.f, 1.f, 0.f}, nullptr, c.amount);
  else pickup = MakeCollectable({5.f, 1.f, 0.f}, nullptr);
  int events = 0;
  engine::Vector3 reported;
  // One handler serves both events, spelled out as a std::function so that the same object can be
  // added twice. It holds references to the locals `events` and `reported`, so it has to leave the
  // static events before the test returns.
  auto count = std::function<void(const engine::Sprite&, engine::Vector3)>(
      [&](const engine::Sprite&, engine::Vector3 p) { ++events, reported = p; });
  // Both events are watched whichever pick-up is under test, so a coin that also announced itself
  // as a collectable would count two events instead of one.
  TrackController::onPlayerGotSoftCurrency.Add(this, count);
  TrackController::onPlayerGotCollectableObject.Add(this, count);
  auto total = [&] { return c.coin ? player->SoftCurrency() : player->CollectableObject(); };

  pickup->ActionObject();
  pickup->ActionObject();  // touched twice: the second touch finds it caught
  EXPECT_EQ(events, 1);
  EXPECT_EQ(total(), c.amount);
  EXPECT_FLOAT_EQ(reported.x, 5.f);
  EXPECT_FALSE(pickup->IsActive());
  EXPECT_FALSE(pickup->coinGroup->activeSelf());
  EXPECT_EQ(TrackController::CollectedSoftCurrencyAmount(), c.coin ? c.amount : 0);

  // A reset arms the pick-up and shows its group again but takes nothing back from the player, so
  // the coin of five brings the total to 5 + 5 = 10 below.
  pickup->ResetObject();
  EXPECT_TRUE(pickup->IsActive());
  EXPECT_TRUE(pickup->coinGroup->activeSelf());
  pickup->ActionObject();
  EXPECT_EQ(events, 2);
  EXPECT_EQ(total(), 2 * c.amount);
  // Handlers are removed by their owner, here the fixture pointer given to Add. The checks above
  // are EXPECT rather than ASSERT, so a failed one still reaches these two lines.
  TrackController::onPlayerGotSoftCurrency.RemoveAll(this);
  TrackController::onPlayerGotCollectableObject.RemoveAll(this);
}

INSTANTIATE_TEST_SUITE_P(Objects, PickupTest,
                         testing::Values(PickupCase{"Coin", true, 1}, PickupCase{"CoinOfFive", true, 5},
                                         PickupCase{"Collectable", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectsStartTest, AHiddenPickUpIsNotCaughtAndShowingItArmsIt) {
  game::CollectableTrackObject* c = MakeCollectable({0.f, 1.f, 0.f}, nullptr);
  c->HideObject();
  c->ActionObject();
  EXPECT_EQ(player->CollectableObject(), 0);
  // Showing alone arms the pick-up again after a hide; no ResetObject is needed in between.
  c->ShowObject();
  EXPECT_TRUE(c->coinGroup->activeSelf());
  c->ActionObject();
  EXPECT_EQ(player->CollectableObject(), 1);
}

// ---- checkpoints and lamps ----

TEST_F(TrackObjectsStartTest, ACheckpointSavesOnceAndLightsItsSignsUntilReset) {
  game::TrackCheckpoint* checkpoint = MakeCheckpoint({30.f, 0.7f, 0.f}, nullptr);
  game::StartingTrafficLightLamp* sign = checkpoint->checkpointSignList[0];
  EXPECT_FALSE(sign->IsLit());
  checkpoint->ActionObject();
  EXPECT_EQ(TrackController::RestartCheckpoint(), checkpoint);
  EXPECT_TRUE(sign->IsLit());
  EXPECT_FALSE(checkpoint->IsActive());

  TrackController::RestartTrack();  // clears the saved checkpoint, not the used one
  checkpoint->ActionObject();
  EXPECT_EQ(TrackController::RestartCheckpoint(), nullptr) << "a used checkpoint saves nothing";

  // The checkpoint's own reset puts out the sign and arms it again. Clearing the saved checkpoint
  // on the controller did not arm it, as the null above shows.
  checkpoint->ResetObject();
  EXPECT_FALSE(sign->IsLit());
  checkpoint->ActionObject();
  EXPECT_EQ(TrackController::RestartCheckpoint(), checkpoint);
}

class LampTest : public TrackObjectsStartTest, public testing::WithParamInterface<bool> {};

TEST_P(LampTest, ExactlyOneLookOfALampShows) {
  game::StartingTrafficLightLamp* lamp = MakeLamp("Lamp", nullptr);
  lamp->SetActiveLamp(GetParam());
  EXPECT_EQ(lamp->activeState->activeSelf(), GetParam());
  // The two looks are separate objects, so both are checked: a lamp that switched only one of them
  // would show both looks or none for one of the two parameter values.
  EXPECT_EQ(lamp->inactiveState->activeSelf(), !GetParam());
}

INSTANTIATE_TEST_SUITE_P(Objects, LampTest, testing::Bool());

// ---- starting light ----

struct CountdownCase {
  const char* name;
  double pauseAt, pauseFor;  ///< seconds after the action; pauseFor 0: no pause
  // Samples have to be in rising time, because the loop keeps one index and moves on only after
  // the current sample has been checked.
  std::vector<std::pair<double, int>> lampsAt;  ///< seconds after the action → lamps lit
  double startedBy;
};

class CountdownTest : public TrackObjectsStartTest, public testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, TheLampsCountUnpausedTimeAndTheThirdStartsTheRace) {
  const CountdownCase& c = GetParam();
  game::StartingTrafficLight* light = MakeLight({3.f, 0.f, 0.f});
  // The times in the cases rest on this value; with another time per lamp they would have to be
  // worked out again.
  EXPECT_FLOAT_EQ(light->TimeToOneLamp(), 0.5f);
  light->ActionObject();
  double t = 0.0;
  size_t next = 0;
  while (t < c.startedBy + 0.05) {
    // The window is half a step wide while `t` moves by a whole step, so the call is made at most
    // once. It comes before Steps, so the frame that follows is already paused.
    if (c.pauseFor > 0 && t >= c.pauseAt && t < c.pauseAt + kStep / 2) light->SetPauseObject(true);
    if (c.pauseFor > 0 && t >= c.pauseAt + c.pauseFor && t < c.pauseAt + c.pauseFor + kStep / 2)
      light->SetPauseObject(false);
    Steps(1);
    t += kStep;
    // Repeated addition of the step leaves a tiny rounding error; the 1e-9 keeps a sample from
    // slipping to the next frame when `t` lands just under its time.
    if (next < c.lampsAt.size() && t >= c.lampsAt[next].first - 1e-9) {
      EXPECT_EQ(light->LitLamps(), c.lampsAt[next].second) << "at " << t << " s";
      ++next;
    }
  }
  EXPECT_TRUE(TrackController::IsTrackStarted());
  EXPECT_EQ(light->LitLamps(), 3);
}

// At 0.5 s a lamp the unpaused lamps come at 0.5, 1.0 and 1.5 s, and the samples lie around those
// times. With the pause, 0.1 s of the second lamp has run by 0.6; the count stands until 1.6, the
// other 0.4 s end at 2.0 and the third lamp comes at 2.5. So 1.96 still shows one lamp, 2.1 shows
// two, and the race runs by 2.6.
INSTANTIATE_TEST_SUITE_P(
    Objects, CountdownTest,
    testing::Values(CountdownCase{"Unpaused", 0, 0, {{0.44, 0}, {0.56, 1}, {1.06, 2}, {1.44, 2}}, 1.56},
                    CountdownCase{"PausedAfterTheFirstLamp", 0.6, 1.0, {{0.56, 1}, {1.5, 1}, {1.96, 1}, {2.1, 2}}, 2.6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectsStartTest, ResettingTheLightStopsItsCountdown) {
  game::StartingTrafficLight* light = MakeLight({3.f, 0.f, 0.f});
  light->ActionObject();
  Seconds(0.7);
  light->ResetObject();
  EXPECT_EQ(light->LitLamps(), 0);
  // Longer than a whole countdown of 1.5 s, so one that had survived the reset would have started
  // the track by now.
  Seconds(2.0);
  EXPECT_FALSE(TrackController::IsTrackStarted());
  EXPECT_FALSE(light->IsCountingDown());
}

// ---- finish flag ----

game::EndTrackFlag* MakeFlag(int fireworks) {
  return MakeObject<game::EndTrackFlag>("Finish", {50.f, 0.f, 0.f}, nullptr,
                                        [fireworks](engine::GameObject& go, game::EndTrackFlag& flag) {
                                          for (int i = 0; i < fireworks; ++i) {
                                            engine::GameObject* f = engine::GameObject::Create("Firework", &go.transform());
                                            auto* p = f->AddComponent<engine::ParticleSystem>();
                                            // With playOnAwake off, a firework seen running was
                                            // started by the flag's sequence and not by its own
                                            // waking.
                                            p->playOnAwake = false;
                                            p->looping = false;
                                            flag.fireworks.push_back(p);
                                          }
                                        });
}

struct FireworksCase {
  int fireworks;
  // Seconds from the first touch to onTrackFinished. The rows follow 1.0 s plus 0.5 s for each
  // firework: 1.0 with none, 1.5 with one, 1.0 + 3 × 0.5 = 2.5 with three.
  double finishAfter;
};

class FireworksTest : public TrackObjectsStartTest, public testing::WithParamInterface<FireworksCase> {};

TEST_P(FireworksTest, TheFinishCompletesAfterTheLastFirework) {
  game::EndTrackFlag* flag = MakeFlag(GetParam().fireworks);
  int finished = 0;
  TrackController::onTrackFinished.Add(this, std::function<void()>([&finished] { ++finished; }));
  flag->ActionObject();
  flag->ActionObject();  // every collider of the car enters
  EXPECT_TRUE(TrackController::IsPlayerCrossFinishLine());
  // Stops 0.06 s short of the expected end and then runs 0.1 s more. For three fireworks that
  // means no event at 2.44 s and exactly one by 2.54 s; a second one would show that the second
  // touch had started a sequence of its own.
  Seconds(GetParam().finishAfter - 0.06);
  EXPECT_EQ(finished, 0);
  for (size_t i = 0; i < flag->fireworks.size(); ++i) EXPECT_TRUE(flag->fireworks[i]->isEmitting() || flag->fireworks[i]->isPlaying()) << i;
  Seconds(0.1);
  // The handler refers to the local `finished` and the event is static, so it is removed before
  // the test can end.
  TrackController::onTrackFinished.RemoveAll(this);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(TrackController::IsTrackFinished());
}

INSTANTIATE_TEST_SUITE_P(Objects, FireworksTest,
                         testing::Values(FireworksCase{0, 1.0}, FireworksCase{1, 1.5}, FireworksCase{3, 2.5}),
                         [](const auto& info) { return "Fireworks" + std::to_string(info.param.fireworks); });

TEST_F(TrackObjectsStartTest, ARestartDuringTheFireworksStopsThemAndTheFinishNeverCompletes) {
  game::EndTrackFlag* flag = MakeFlag(3);
  flag->ActionObject();
  Seconds(0.7);
  ASSERT_TRUE(flag->fireworks[0]->isEmitting() || flag->fireworks[0]->isPlaying());
  TrackController::RestartTrack();
  flag->ResetObject();
  EXPECT_FALSE(flag->fireworks[0]->isEmitting());
  // 0.7 + 3.0 s is well past the 2.5 s at which three fireworks complete the finish, so a sequence
  // still alive would have ended by now.
  Seconds(3.0);
  EXPECT_FALSE(TrackController::IsTrackFinished());
  EXPECT_FALSE(flag->IsFireworksRunning());
}

TEST_F(TrackObjectsStartTest, TheWinWindowSilencesTheFlagAndEndsItsSequence) {
  game::EndTrackFlag* flag = MakeFlag(2);
  flag->ActionObject();
  Seconds(0.6);
  // This call alone ends the sequence, with no reset of the flag or the track. The 3.6 s that pass
  // in all are longer than even three fireworks take.
  flag->OnShowingWinWindow();
  Seconds(3.0);
  EXPECT_FALSE(TrackController::IsTrackFinished());
}

// ---- start marker and portals ----

TEST_F(TrackObjectsStartTest, TheStartMarkerHidesItsLayoutSpriteAndPlaysItsEffectOnDemand) {
  game::StartPlayerPositionObject* marker = MakeObject<game::StartPlayerPositionObject>(
      "Start", {0.f, 0.7f, 0.f}, nullptr, [](engine::GameObject& go, game::StartPlayerPositionObject& m) {
        m.startPlayerMarker = go.AddComponent<engine::SpriteRenderer>();
        m.vehicleAppearanceEffect = engine::GameObject::Create("Effect", &go.transform())->AddComponent<engine::ParticleSystem>();
        m.vehicleAppearanceEffect->playOnAwake = false;
      });
  marker->ResetMarker();
  EXPECT_FALSE(marker->startPlayerMarker->enabled());
  EXPECT_FALSE(marker->vehicleAppearanceEffect->isEmitting());
  marker->ShowVehicleAppearanceEffect();
  EXPECT_TRUE(marker->vehicleAppearanceEffect->isEmitting());
}

class PortalTest : public RaceTest {};

TEST_F(PortalTest, TheInnerPointSitsHalfACarPastTheEntranceAndTheTriggerCarriesTheCarToTheExit) {
  game::TrackPortalEntrance* entrance = nullptr;
  game::TrackPortalEntranceTrigger* trigger = nullptr;
  Build(300.f, [&](engine::Transform* objects) {
    // Made first, since the entrance keeps a pointer to it. The trigger below is given only its
    // entrance, so the way to the exit runs from trigger to entrance to exit.
    game::TrackPortalExit* exit = MakeObject<game::TrackPortalExit>(
        "PortalExit", {80.f, 3.f, 0.f}, objects, [](engine::GameObject& go, game::TrackPortalExit& e) {
          e.centerPosition = engine::GameObject::Create("Center", &go.transform())->AddComponent<engine::SpriteRenderer>();
        });
    entrance = MakeObject<game::TrackPortalEntrance>(
        "PortalEntrance", {20.f, 1.5f, 0.f}, objects, [&](engine::GameObject& go, game::TrackPortalEntrance& e) {
          e.portalExit = exit;
          e.innerPoint = engine::GameObject::Create("InnerPoint", &go.transform())->AddComponent<engine::SpriteRenderer>();
          trigger = MakeObject<game::TrackPortalEntranceTrigger>(
              "Trigger", {19.4f, 1.5f, 0.f}, &go.transform(),
              [&](engine::GameObject& t, game::TrackPortalEntranceTrigger& tr) {
                t.SetTag("PortalEntrance");
                tr.portal = &e;
              });
        });
  });
  CreateAndStart();
  const game::VehicleGraphics& g = Car()->Graphics();
  ASSERT_NE(g.vehicleBody, nullptr);
  EXPECT_TRUE(entrance->IsSetUp());
  EXPECT_FALSE(entrance->innerPoint->enabled()) << "the layout marker is hidden in play";
  // The entrance's x of 20, plus half the body's width in world units, plus a fixed offset. A body
  // size of 200 with a PPU of 100 would be 2 units wide and put the point at 21 plus the offset.
  EXPECT_NEAR(entrance->innerPoint->transform().position().x,
              20.f + g.VehicleBodySize.x / g.VehicleBodySpritePPU * 0.5f + game::TrackPortalEntrance::ADDITIONAL_OFFSET_X,
              1e-4);

  trigger->ActionObject();
  EXPECT_TRUE(TrackController::IsPlayerInsidePortal());
  Seconds(1.0);
  EXPECT_FALSE(TrackController::IsPlayerInsidePortal());
  EXPECT_GT(Car()->transform().position().x, 79.f);
  EXPECT_TRUE(trigger->IsActive()) << "a portal trigger never dies";
}

// ---- what the objects report to the race ----

/// Writes down every report of the track objects, in order.
struct RecordingRace : game::ITrackObjectsRace {
  // Names in order of arrival, with the amount appended for pick-ups, so one comparison of the
  // list checks which events came, how often and in what order.
  std::vector<std::string> calls;
  // Position of the last report that carried one: the pick-up's own, or the exit's for a portal.
  // The other reports leave it untouched.
  engine::Vector3 at;
  const void* checkpoint = nullptr;
  const engine::Transform* portalExit = nullptr;

  void StartLevel() override { calls.push_back("StartLevel"); }
  void StopLevel() override { calls.push_back("StopLevel"); }
  void PlayerCrossFinishLine() override { calls.push_back("PlayerCrossFinishLine"); }
  void PlayerAchieveFinish() override { calls.push_back("PlayerAchieveFinish"); }
  void SaveCheckpoint(game::TrackCheckpoint* c) override {
    calls.push_back("SaveCheckpoint");
    checkpoint = c;
  }
  void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite&) override {
    calls.push_back("PickupSoftCurrency " + std::to_string(amount));
    at = position;
  }
  void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite&) override {
    calls.push_back("PickupCollectableObject " + std::to_string(amount));
    at = position;
  }
  void PlayerEnteredIntoPortal(engine::Vector3, engine::Vector3 exitPortalPosotion, const engine::Transform*,
                               const engine::Transform* exit) override {
    calls.push_back("PlayerEnteredIntoPortal");
    at = exitPortalPosotion;
    portalExit = exit;
  }
};

/// No track controller: the objects report to a recording race.
class ObjectsReportTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    game::TrackObjectsRace::SetCurrent(&race);
  }
  void TearDown() override {
    // The slot is cleared while `race` is still alive, so it does not go on pointing into a
    // destroyed fixture. The call names the race to clear; by this point a test may have left the
    // slot without it, as the last one does.
    game::TrackObjectsRace::ClearCurrent(&race);
    RaceTest::TearDown();
  }

 public:
  using RaceTest::Seconds;
  // Public, along with Seconds, because the functions in the report cases are not members of the
  // fixture and get it as an argument.
  RecordingRace race;
};

struct ReportCase {
  const char* name;
  /// Builds the object and acts on it; returns where its report says it happened.
  std::function<engine::Vector3(ObjectsReportTest&)> act;
  std::vector<std::string> calls;
};

class ObjectReportTest : public ObjectsReportTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(ObjectReportTest, EachObjectReportsItsEventsToTheRegisteredRace) {
  // The case's function runs here and not when the table is built, so its objects are created with
  // the set-up done and the race registered.
  const engine::Vector3 expectedAt = GetParam().act(*this);
  EXPECT_EQ(race.calls, GetParam().calls);
  EXPECT_FLOAT_EQ(race.at.x, expectedAt.x);
}

engine::Vector3 TouchTwice(game::BaseTrackObject* object) {
  object->ActionObject();
  object->ActionObject();
  return object->transform().position();
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectReportTest,
    testing::Values(
        ReportCase{"Coin", [](ObjectsReportTest&) { return TouchTwice(MakeCoin({5.f, 1.f, 0.f}, nullptr, 3)); },
                   {"PickupSoftCurrency 3"}},
        ReportCase{"Collectable",
                   [](ObjectsReportTest&) { return TouchTwice(MakeCollectable({6.f, 1.f, 0.f}, nullptr)); },
                   {"PickupCollectableObject 1"}},
        ReportCase{"Checkpoint",
                   [](ObjectsReportTest& t) {
                     game::TrackCheckpoint* c = MakeCheckpoint({30.f, 0.7f, 0.f}, nullptr);
                     // The position it returns is dropped: a checkpoint's report carries none, so
                     // `at` keeps its initial value and a default vector is the expected one.
                     TouchTwice(c);
                     EXPECT_EQ(t.race.checkpoint, c);
                     return engine::Vector3{};
                   },
                   {"SaveCheckpoint"}},
        ReportCase{"LightCountdownThenReset",
                   [](ObjectsReportTest& t) {
                     game::StartingTrafficLight* light = MakeLight({3.f, 0.f, 0.f});
                     light->ActionObject();
                     // Past the third lamp at 1.5 s, so StartLevel has been reported before the
                     // reset adds StopLevel.
                     t.Seconds(1.6);
                     light->ResetObject();
                     return engine::Vector3{};
                   },
                   {"StartLevel", "StopLevel"}},
        ReportCase{"FinishFlagThenReset",
                   [](ObjectsReportTest& t) {
                     game::EndTrackFlag* flag = MakeFlag(1);
                     TouchTwice(flag);
                     t.Seconds(1.6);
                     flag->ResetObject();
                     return engine::Vector3{};
                   },
                   {"PlayerCrossFinishLine", "PlayerAchieveFinish", "StopLevel"}},
        ReportCase{"PortalTrigger",
                   [](ObjectsReportTest& t) {
                     auto* exit = MakeObject<game::TrackPortalExit>(
                         "PortalExit", {80.f, 3.f, 0.f}, nullptr, [](engine::GameObject& go, game::TrackPortalExit& e) {
                           e.centerPosition =
                               engine::GameObject::Create("Center", &go.transform())->AddComponent<engine::SpriteRenderer>();
                         });
                     auto* entrance = MakeObject<game::TrackPortalEntrance>(
                         "PortalEntrance", {20.f, 1.5f, 0.f}, nullptr,
                         [exit](engine::GameObject&, game::TrackPortalEntrance& e) { e.portalExit = exit; });
                     auto* trigger = MakeObject<game::TrackPortalEntranceTrigger>(
                         "Trigger", {19.4f, 1.5f, 0.f}, nullptr,
                         [entrance](engine::GameObject&, game::TrackPortalEntranceTrigger& tr) { tr.portal = entrance; });
                     trigger->ActionObject();
                     // The report names the exit's own transform, while the position it carries is
                     // that of the centre marker below it.
                     EXPECT_EQ(t.race.portalExit, &exit->transform());
                     return exit->centerPosition->transform().position();
                   },
                   {"PlayerEnteredIntoPortal"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectsReportTest, ATrackControllerTakesTheReportsWhileItLivesAndWithoutARaceTheyGoNowhere) {
  engine::GameObject* track = engine::GameObject::Create("Track");
  track->AddComponent<TrackController>();
  EXPECT_NE(game::TrackObjectsRace::Current(), &race);
  MakeCheckpoint({30.f, 0.7f, 0.f}, nullptr)->ActionObject();
  EXPECT_NE(TrackController::RestartCheckpoint(), nullptr);
  EXPECT_TRUE(race.calls.empty());

  engine::Destroy(track);
  // The frame lets the destruction take effect before the slot is read. The recording race does
  // not come back: the slot is left empty, not handed to its earlier holder.
  Steps(1);
  EXPECT_EQ(game::TrackObjectsRace::Current(), nullptr);
  game::SoftCurrencyTrackObject* coin = MakeCoin({5.f, 1.f, 0.f}, nullptr);
  coin->ActionObject();
  EXPECT_FALSE(coin->IsActive()) << "the coin is caught all the same";
  // The player is paid by the race that receives the report and not by the coin, so without a race
  // the total stays at 0.
  EXPECT_EQ(player->SoftCurrency(), 0);
}

}  // namespace
