// The track and hint catalogues: pack numbering, debug tracks, pack unlocking and
// completion, the track to play and the next one, names and goal texts, and damaged tables.
#include "ProfileTestSupport.h"

#include "game/ui/UIUtils.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using C = ETrackPackUnlockCondition;

// Progress reaches the queries through the profile file and Player::Load(), so these cases
// exercise the same loaded records and star total that a saved profile would give.
class TrackAssetsTest : public ProfileTest {
 protected:
  /// A profile whose file lists these completed tracks (with the given stars) and star total.
  void Progress(Player& player, const std::vector<std::pair<int, int>>& completed, int stars = 0) {
    // An explicit array keeps an empty list as [] in the file; a default json value would be
    // written as null.
    nlohmann::json tracks = nlohmann::json::array();
    // Goals are filled in order from the star count: 2 stars set the first and second goals and
    // leave the third false, and 0 stars is a completed track with no goal met. Tracks not
    // completed are expressed by leaving them out of the list.
    for (auto [id, trackStars] : completed)
      tracks.push_back({{"id", id}, {"passingTime", 1000}, {"starsAmount", trackStars}, {"completed", true},
                        {"firstGoal", trackStars > 0}, {"secondGoal", trackStars > 1}, {"thirdGoal", trackStars > 2}});
    // The star total is written apart from the stars per track and is not their sum, so a case can
    // hold 10 stars without having completed anything.
    WriteProfile(nlohmann::json{{"trackStars", stars}, {"trackDataList", tracks}}.dump());
    // Loading comes after the write because it reads that file. Calling Progress again on the same
    // player replaces the file and loads it anew.
    player.Load();
  }
};

// Numbers restart at 1 in each pack and follow table order. Tracks 2 and 4 carry unlock rules that
// differ from the first record of their pack, to show that later rules are ignored. Pack 0 means
// no pack.
TEST_F(TrackAssetsTest, TracksAreNumberedWithinTheirPacks) {
  LoadTracks({Track(1, 1, C::NONE), Track(2, 1, C::STARS, 99), Track(3, 2, C::STARS, 10), Track(4, 2, C::TRACK_SET, 1),
              Track(5, 2), Track(6, 0), Track(999, 0)});
  struct Case {
    int id, pack, number;
  };
  for (Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 2, 1}, Case{4, 2, 2}, Case{5, 2, 3}, Case{6, 0, 0}}) {
    const TrackEntity* t = TrackAssets::GetTrackEntity(c.id);
    // The assertion ends the test on a missing track, because the next checks dereference the
    // pointer.
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->Pack, c.pack) << c.id;
    EXPECT_EQ(t->Number, c.number) << c.id;
  }
  // Tracks 6 and 999 have pack 0, which does not count as a pack.
  EXPECT_EQ(TrackAssets::PackCount(), 2);
  const TrackPackEntity* pack2 = TrackAssets::GetTrackPackEntity(2);
  ASSERT_NE(pack2, nullptr);
  EXPECT_EQ(pack2->unlockCondition, C::STARS);  // the first record's rule only
  EXPECT_EQ(pack2->unlockConditionValue, 10);
  EXPECT_EQ(pack2->trackIdList, (std::vector<int32_t>{3, 4, 5}));
  // Track 1 opens pack 1 with no rule, so the 99 stars asked for by track 2 have no effect.
  EXPECT_EQ(TrackAssets::GetTrackPackEntity(1)->unlockCondition, C::NONE);
  // The generated track is in the map but not in the list of hand-made tracks.
  EXPECT_NE(TrackAssets::GetTrackEntity(999), nullptr);
  std::vector<int> listed;
  for (const TrackEntity* t : TrackAssets::GetTrackEntityList()) listed.push_back(t->Id);
  EXPECT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Packs are built in one pass over the table. Once track 2 has opened pack 2, track 3 lands there
// as its second track although its record says pack 1, so the order of records matters.
TEST_F(TrackAssetsTest, ARecordOfAnEarlierPackJoinsTheNewestPack) {
  LoadTracks({Track(1, 1), Track(2, 2), Track(3, 1)});
  EXPECT_EQ(TrackAssets::GetTrackPackEntity(2)->trackIdList, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(TrackAssets::GetTrackEntity(3)->Number, 2);
}

TEST_F(TrackAssetsTest, DebugTracksExistOnlyInDebugBuilds) {
  const std::vector<TrackEntity> table{Track(1, 1), Track(2, 1, C::NONE, 0, true), Track(3, 1)};
  struct Case {
    bool debugBuild;
    std::vector<int32_t> pack;
    int numberOf3;
  };
  // Leaving out debug track 2 closes the gap in the numbering: track 3 is number 2 in a release
  // build and number 3 in a debug build.
  for (const Case& c : {Case{false, {1, 3}, 2}, Case{true, {1, 2, 3}, 3}}) {
    LoadTracks(table, c.debugBuild);
    EXPECT_EQ(TrackAssets::GetTrackEntity(2) != nullptr, c.debugBuild);
    EXPECT_EQ(TrackAssets::GetTrackPackEntity(1)->trackIdList, c.pack);
    EXPECT_EQ(TrackAssets::GetTrackEntity(3)->Number, c.numberOf3);
    EXPECT_EQ(TrackAssets::GetTrackEntityList().size(), c.pack.size());
  }
  // Load() takes the flag from the version record.
  WriteResource("Data/TracksData.bytes", TrackTable(table));
  // The same bytes serve both passes, so the filtering happens while loading and not when the
  // table is written. The flag has to be set before Load().
  for (bool debug : {false, true}) {
    UseDebugBuild(debug);
    TrackAssets::Load();
    EXPECT_EQ(TrackAssets::GetTrackEntity(2) != nullptr, debug);
  }
}

TEST_F(TrackAssetsTest, PackUnlockRules) {
  // Pack 2 opens when pack 1 is completed, pack 3 at 10 stars, and pack 4 depends on pack 7, which
  // no record creates.
  LoadTracks({Track(1, 1), Track(2, 1), Track(3, 2, C::TRACK_SET, 1), Track(4, 3, C::STARS, 10), Track(5, 4, C::TRACK_SET, 7)});
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> completed;
    int stars;
    int pack;
    bool unlocked;
  };
  const Case cases[] = {
      {"no rule", {}, 0, 1, true},
      {"pack 1 incomplete", {{1, 0}}, 0, 2, false},
      {"pack 1 completed", {{1, 0}, {2, 0}}, 0, 2, true},
      {"9 stars", {}, 9, 3, false},
      {"exactly 10 stars", {}, 10, 3, true},
      {"11 stars", {}, 11, 3, true},
      {"rule names a missing pack", {{1, 0}, {2, 0}}, 0, 4, false},
      {"missing pack", {}, 50, 8, false},
      {"pack 0", {}, 50, 0, false},
  };
  for (const Case& c : cases) {
    // A new player per case keeps the progress of one case out of the next.
    Player player;
    Progress(player, c.completed, c.stars);
    EXPECT_EQ(TrackAssets::IsTrackPackUnlocked(c.pack, player), c.unlocked) << c.what;
  }
  // Without a registered profile the queries answer as for a fresh one; with one, for it.
  EXPECT_FALSE(TrackAssets::IsTrackPackUnlocked(3));
  Player player;
  Progress(player, {}, 10);
  Player::SetCurrent(&player);
  EXPECT_TRUE(TrackAssets::IsTrackPackUnlocked(3));
  // A track is as open as its pack: track 4 is in pack 3, which the 10 stars open, while track 3
  // is in pack 2, which waits for the two tracks of pack 1.
  EXPECT_TRUE(TrackAssets::IsTrackUnlocked(4));
  EXPECT_FALSE(TrackAssets::IsTrackUnlocked(3));
}

// Completed asks for every track of the pack to be finished; fully completed also asks for all
// goals. With 3 stars on track 1 and 2 on track 2, pack 1 is completed with an amount of 2 but not
// full, as the third goal of track 2 is open.
TEST_F(TrackAssetsTest, PackCompletion) {
  LoadTracks({Track(1, 1), Track(2, 1), Track(3, 2, C::NONE, 0, false, false), Track(4, 2)});
  struct Case {
    std::vector<std::pair<int, int>> completed;
    bool pack1Completed, pack1Full;
    int pack1Amount;
    bool pack2Completed, pack2Full;
  };
  const Case cases[] = {
      {{}, false, false, 0, false, false},
      {{{1, 3}}, false, false, 1, false, false},
      {{{1, 3}, {2, 2}}, true, false, 2, false, false},
      {{{1, 3}, {2, 3}}, true, true, 2, false, false},
      // A pack with a track without goals is never fully completed.
      {{{3, 3}, {4, 3}}, false, false, 0, true, false},
  };
  for (const Case& c : cases) {
    Player player;
    Progress(player, c.completed);
    EXPECT_EQ(TrackAssets::IsTrackPackCompleted(1, player), c.pack1Completed);
    EXPECT_EQ(TrackAssets::IsTrackPackFullyCompleted(1, player), c.pack1Full);
    EXPECT_EQ(TrackAssets::GetTrackPackCompletedLevelsAmount(1, player), c.pack1Amount);
    EXPECT_EQ(TrackAssets::IsTrackPackCompleted(2, player), c.pack2Completed);
    EXPECT_EQ(TrackAssets::IsTrackPackFullyCompleted(2, player), c.pack2Full);
  }
  // An unknown pack answers false and 0, so having no tracks to check is not taken for having
  // completed them.
  Player player;
  EXPECT_FALSE(TrackAssets::IsTrackPackCompleted(9, player));
  EXPECT_FALSE(TrackAssets::IsTrackPackFullyCompleted(9, player));
  EXPECT_EQ(TrackAssets::GetTrackPackCompletedLevelsAmount(9, player), 0);
}

// The expected walk follows the track list and answers with the first uncompleted track. If it
// meets a locked track or one without a pack, or runs into the end, it answers with the last
// completed track it passed.
TEST_F(TrackAssetsTest, LastUnplayedTrack) {
  struct Case {
    const char* what;
    std::vector<TrackEntity> tracks;
    std::vector<std::pair<int, int>> completed;
    int expected;
  };
  // With nothing passed the answer is the fixed id 1, even where the table has no such track: the
  // second case lists just 5 and 6.
  const Case cases[] = {
      {"empty catalogue", {}, {}, 1},
      {"first listed track locked", {Track(5, 1, C::STARS, 10), Track(6, 1)}, {}, 1},
      {"first uncompleted", {Track(5, 1), Track(6, 1), Track(7, 1)}, {{5, 0}}, 6},
      {"all of pack 1 done, pack 2 locked",
       {Track(5, 1), Track(6, 1), Track(7, 1), Track(8, 2, C::STARS, 10)},
       {{5, 0}, {6, 0}, {7, 0}},
       7},
      {"pack 2 opened by pack 1", {Track(5, 1), Track(6, 2, C::TRACK_SET, 1), Track(7, 2)}, {{5, 0}}, 6},
      {"a track of no pack stops the walk", {Track(5, 1), Track(6, 0), Track(7, 1)}, {{5, 0}}, 5},
      {"the generated track is skipped", {Track(5, 1), Track(999, 1), Track(7, 1)}, {{5, 0}}, 7},
  };
  for (const Case& c : cases) {
    LoadTracks(c.tracks);
    Player player;
    // The star total stays at its default of 0, so the packs that ask for 10 stars are locked in
    // these cases.
    Progress(player, c.completed);
    EXPECT_EQ(TrackAssets::GetLastUnplayedTrackId(player), c.expected) << c.what;
  }
}

// The next track is the following one in the list, across pack borders and without regard to
// locks: 2 leads to 3 although pack 2 needs 50 stars. Zero means there is none, which covers the
// last hand-made track, the generated one and an unknown id.
TEST_F(TrackAssetsTest, NextTrack) {
  LoadTracks({Track(1, 1), Track(2, 1), Track(3, 2, C::STARS, 50), Track(999, 0)});
  struct Case {
    int current, next;
  };
  for (Case c : {Case{1, 2}, Case{2, 3}, Case{3, 0}, Case{999, 0}, Case{42, 0}})
    EXPECT_EQ(TrackAssets::GetNextTrackId(c.current), c.next) << c.current;
}

TEST_F(TrackAssetsTest, TutorialQueriesAndRewards) {
  nlohmann::json constants = BaseConstants();
  // The range of tracks with start hints includes both ends, so track 3 is in it and track 1 is
  // not, though both belong to tutorial packs.
  constants["FirstTutorialTrackWithStartHintsId"] = 2;
  constants["LastTutorialTrackWithStartHintsId"] = 3;
  UseConstants(constants);
  LoadTracks({Track(1, 1), Track(2, 2), Track(3, 2), Track(4, 3), Track(999, 0)});
  struct Case {
    int id;
    bool tutorialPack, startHints, generated;
    int reward;
  };
  // The reward follows the tutorial pack and not the hints: tracks 1 and 3 give 50. An unknown id
  // such as 77 is treated as an ordinary track and gives 100.
  for (Case c : {Case{1, true, false, false, 50}, Case{3, true, true, false, 50}, Case{4, false, false, false, 100},
                 Case{999, false, false, true, 100}, Case{77, false, false, false, 100}}) {
    EXPECT_EQ(TrackAssets::IsTutorialPackTrack(c.id), c.tutorialPack) << c.id;
    EXPECT_EQ(TrackAssets::IsTutorialTrackWithStartHints(c.id), c.startHints) << c.id;
    EXPECT_EQ(TrackAssets::IsGeneratedTrack(c.id), c.generated) << c.id;
    EXPECT_EQ(TrackAssets::GetTrackReward(c.id), c.reward) << c.id;
  }
  EXPECT_EQ(TrackAssets::GetLastTutorialTrackId(), 3);
  Player player;
  // Track 1 is all of pack 1, which is enough for the part before the lobby. The whole tutorial
  // also needs tracks 2 and 3 of pack 2.
  Progress(player, {{1, 0}});
  EXPECT_TRUE(TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted(player));
  EXPECT_FALSE(TrackAssets::IsWholeTutorialPacksCompleted(player));
  Progress(player, {{1, 0}, {2, 0}, {3, 0}});
  EXPECT_TRUE(TrackAssets::IsWholeTutorialPacksCompleted(player));
  constants["LastTutorialTrackSetId"] = 0;  // an empty range
  // The changed constants have to be applied again, but the track table is not reloaded: the
  // tutorial range is taken from the constants when a query runs. With no packs in the range, a
  // fresh player counts as having completed them and the last track id is 0.
  UseConstants(constants);
  EXPECT_TRUE(TrackAssets::IsWholeTutorialPacksCompleted(Player()));
  EXPECT_EQ(TrackAssets::GetLastTutorialTrackId(), 0);
}

TEST_F(TrackAssetsTest, NamesAndGoalTexts) {
  BinaryTableWriter writer;
  // Just the key and the English text are filled in; the other columns stay empty.
  auto entry = [](const char* key, const char* english) { return LocaleEntry{key, "", english, "", "", "", ""}; };
  LocalizedAssets::Write({entry("UI/Track/Title", "Track {0}-{1}"), entry("UI/TrackGeneratorInfoWindow/Title", "Endless"),
                          entry("UI/TrackGoal/Timing", "Finish in {0}"), entry("UI/TrackGoal/Vehicle", "Drive the {0}"),
                          entry("Vehicle/1", "Pickup"), entry("UI/TrackGoal/BackSpinOnce", "{0} back flips in one jump"),
                          entry("UI/TrackGoal/GenTrackMaxDistance", "Drive {0} m"), entry("Glossary/Time/m_s", "{0}:{1}")},
                         writer);
  BinaryTableReader reader(writer.Bytes());
  LocalizedAssets::LoadFrom(reader);
  // Goal and track names get their texts through this source, so it must be set before the name
  // queries below.
  UIUtils::SetTextSource([](std::string_view key) { return LocalizedAssets::GetLocaleByKey(key); });
  // The vehicle goal turns its value into a vehicle name: value 1 leads to the text of Vehicle/1,
  // which is Pickup.
  LoadVehicles({Vehicle(1, EVehicleRarity::SIMPLE)});
  LoadTracks({Track(1, 1), Track(2, 2), Track(3, 2), Track(999, 0)});

  // Track 3 is the second track of pack 2, hence 2-2; the numbers come from the pack and not from
  // the id.
  EXPECT_EQ(TrackAssets::GetTrackNameById(3), "Track 2-2");
  EXPECT_EQ(TrackAssets::GetTrackShortNameById(3), "2.2");
  EXPECT_EQ(TrackAssets::GetTrackNameById(999), "Endless");
  EXPECT_EQ(TrackAssets::GetTrackShortNameById(999), "Endless");
  EXPECT_EQ(TrackAssets::GetTrackNameById(5), "");
  EXPECT_EQ(TrackAssets::GetTrackShortNameById(5), "");

  struct Case {
    ETrackGoals goal;
    int value;
    const char* text;
  };
  // The timing value is in seconds and goes through the m_s text with two digits per part: 90 is 1
  // minute and 30 seconds, so 01:30. No goal and a value outside the enum both give an empty text.
  const Case cases[] = {
      {ETrackGoals::TIMING, 90, "Finish in 01:30"},
      {ETrackGoals::VEHICLE, 1, "Drive the Pickup"},
      {ETrackGoals::BACK_SPIN_ONCE, 4, "4 back flips in one jump"},
      {ETrackGoals::GEN_TRACK_MAX_DISTANCE, 1500, "Drive 1500 m"},
      {ETrackGoals::FORWARD_SPIN_LEVEL, 2, "UI/TrackGoal/ForwardSpinLevel"},  // no text in the table: the key
      {ETrackGoals::NONE, 3, ""},
      {static_cast<ETrackGoals>(40), 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackAssets::GetTrackGoalByStr(c.goal, c.value), c.text) << static_cast<int>(c.goal);
  // The source is shared by the whole process, so it is cleared to keep this table's texts out of
  // later tests.
  UIUtils::SetTextSource({});
}

TEST_F(TrackAssetsTest, HasTrackGoalsNeedsAllThree) {
  // Track 2 lacks just the third goal, which is enough for the answer to be false. Track 3 is not
  // in the table and answers false too.
  TrackEntity twoGoals = Track(2, 1);
  twoGoals.ThirdGoalType = ETrackGoals::NONE;
  LoadTracks({Track(1, 1), twoGoals});
  EXPECT_TRUE(TrackAssets::HasTrackGoals(1));
  EXPECT_FALSE(TrackAssets::HasTrackGoals(2));
  EXPECT_FALSE(TrackAssets::HasTrackGoals(3));
}

TEST_F(TrackAssetsTest, DamagedTablesFailTheLoadAndLeaveTheCatalogueEmpty) {
  // Three bytes are cut from the end of this table below, so the damage shows up after the first
  // record has been read.
  const auto whole = TrackTable({Track(1, 1), Track(2, 1)});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"truncated", std::vector<uint8_t>(whole.begin(), whole.end() - 3), "TracksData"},
      {"no bytes", {}, "TracksData"},
      {"duplicate id", TrackTable({Track(1, 1), Track(1, 2)}), "track id 1 appears twice"},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, "negative record count"},
  };
  for (const Case& c : cases) {
    // A good catalogue is loaded first, so the final check shows that a failed load drops the old
    // tracks instead of keeping them.
    LoadTracks({Track(7, 1)});
    WriteResource("Data/TracksData.bytes", c.bytes);
    UseResources();
    try {
      TrackAssets::Load();
      ADD_FAILURE() << c.what << " loaded";
    } catch (const std::exception& e) {
      // The message is searched for a part of the text, so its wording around the table name or
      // the id is free to change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_FALSE(TrackAssets::IsLoaded()) << c.what;
  }
  // A debug record skipped in a release build is not a duplicate.
  LoadTracks({Track(1, 1, C::NONE, 0, true), Track(1, 1)});
  EXPECT_TRUE(TrackAssets::IsLoaded());
}

TEST_F(TrackAssetsTest, HintCatalogue) {
  // The id is repeated in the image and title names, so a lookup can be traced to the record it
  // came from.
  auto hint = [](int id, ETrackHint type) {
    TrackHintsEntity h;
    h.Id = id;
    h.Type = type;
    h.ImageName = "Hints/" + std::to_string(id);
    h.LocTitle = "Hint/Title/" + std::to_string(id);
    return h;
  };
  BinaryTableWriter writer;
  TrackHintsAssets::Write({hint(1, ETrackHint::PORTAL), hint(2, ETrackHint::LIFT)}, writer);
  WriteResource("Data/TrackHintsData.bytes", writer.Bytes());
  UseResources();
  TrackHintsAssets::Load();
  // Hints are found by type and not by id: LIFT leads to record 2. A type without a record gives
  // null.
  ASSERT_NE(TrackHintsAssets::GetTrackHintEntity(ETrackHint::LIFT), nullptr);
  EXPECT_EQ(TrackHintsAssets::GetTrackHintEntity(ETrackHint::LIFT)->ImageName, "Hints/2");
  EXPECT_EQ(TrackHintsAssets::GetTrackHintEntity(ETrackHint::SAW), nullptr);

  // The ids differ but both records have type PORTAL. As the type is the lookup key, this is a
  // duplicate and the load throws.
  BinaryTableWriter twice;
  TrackHintsAssets::Write({hint(1, ETrackHint::PORTAL), hint(2, ETrackHint::PORTAL)}, twice);
  BinaryTableReader reader(twice.Bytes());
  EXPECT_THROW(TrackHintsAssets::LoadFrom(reader), std::runtime_error);
  // The catalogue loaded above is gone as well, so a failed load leaves no hints behind.
  EXPECT_FALSE(TrackHintsAssets::IsLoaded());
}

}  // namespace
