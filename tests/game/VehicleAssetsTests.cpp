// The vehicle catalogue: prices of the next purchase, counts and rarity lists, texts of
// rarities and unlock rules, loading templates through the graphics preparation, and
// damaged tables.
#include "ProfileTestSupport.h"

#include "engine/core/Prefab.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using R = EVehicleRarity;

// Checks the static vehicle catalogue, from its binary table to the prices, lists and texts read
// from it. Tables and templates are written as resource files, then Load parses the table,
// requires a template for each vehicle and passes it to the preparation callback if one is
// installed. Lookups afterwards read what Load kept. Resources are cached, so the tests that write
// files clear the cache before loading.
class VehicleAssetsTest : public ProfileTest {};

TEST_F(VehicleAssetsTest, PriceOfTheNextPurchase) {
  struct Case {
    int bought, minPrice, price;
  };
  // The price is the larger of the floor and a price that grows with purchases: 300 for the first,
  // then 400 times one more than the number bought, so 1 gives 800 and 99 gives 40000. A floor of
  // 1000 lifts the 800 to 1000. A negative count prices like none bought, and the largest int
  // stops at the int limit and does not overflow.
  const Case cases[] = {
      {0, 300, 300}, {0, 0, 300},     {0, 500, 500},     {1, 300, 800},       {1, 1000, 1000},
      {2, 300, 1200}, {3, 300, 1600}, {99, 300, 40000}, {-5, 300, 300},      {2147483647, 0, 2147483647},
  };
  for (const Case& c : cases) {
    nlohmann::json constants = BaseConstants();
    constants["MinVehiclePrice"] = c.minPrice;
    UseConstants(constants);
    EXPECT_EQ(VehicleAssets::GetBuyNextVehiclePrice(c.bought), c.price) << c.bought << " bought, floor " << c.minPrice;
  }
  // Without an argument it prices for the registered profile.
  Player player;
  player.SetBoughtVehiclesAmount(1, false);
  Player::SetCurrent(&player);
  // The floor is still 0 from the last case, so one purchase costs 800 and none costs 300. The two
  // sides would differ if the profile's count were not read.
  EXPECT_EQ(VehicleAssets::GetBuyNextVehiclePrice(), VehicleAssets::GetBuyNextVehiclePrice(1));
}

TEST_F(VehicleAssetsTest, CountsAndRarityLists) {
  // Vehicle 11 has a rarity outside the known ones. It still counts as not secret: 11 vehicles
  // less the secret 2 and 7 leave 9.
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::SECRET), Vehicle(3, R::RARE), Vehicle(4, R::SIMPLE),
                Vehicle(5, R::EPIC), Vehicle(6, R::LEGENDARY), Vehicle(7, R::SECRET), Vehicle(8, R::RARE),
                Vehicle(9, R::SIMPLE), Vehicle(10, R::SIMPLE), Vehicle(11, static_cast<R>(9))});
  EXPECT_EQ(VehicleAssets::VehiclesCount(), 11);
  EXPECT_EQ(VehicleAssets::VehiclesCountWithoutSecret(), 9);
  EXPECT_EQ(VehicleAssets::GetVehiclesIds(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  struct Case {
    R rarity;
    std::vector<int32_t> ids;
  };
  // Each list keeps the order of the table.
  for (const Case& c : {Case{R::SIMPLE, {1, 4, 9, 10}}, Case{R::RARE, {3, 8}}, Case{R::EPIC, {5}},
                        Case{R::LEGENDARY, {6}}, Case{R::SECRET, {2, 7}}}) {
    const auto* list = VehicleAssets::GetVehiclesEntityListByRarity(c.rarity);
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> ids;
    for (const VehicleEntity* v : *list) ids.push_back(v->Id);
    EXPECT_EQ(ids, c.ids) << static_cast<int>(c.rarity);
  }
  // An unknown rarity gives a null pointer, not an empty list, so a caller has to test it before
  // looping.
  EXPECT_EQ(VehicleAssets::GetVehiclesEntityListByRarity(static_cast<R>(7)), nullptr);
  EXPECT_NE(VehicleAssets::GetVehicleEntity(11), nullptr);  // in the catalogue, in no rarity list
  EXPECT_EQ(VehicleAssets::GetVehicleEntity(12), nullptr);
}

TEST_F(VehicleAssetsTest, RarityAndUnlockRuleTexts) {
  BinaryTableWriter writer;
  auto entry = [](const char* key, const char* english) { return LocaleEntry{key, "", english, "", "", "", ""}; };
  // The keys of the unlock rules contain a Cyrillic letter that looks like a Latin C. Retyped in
  // Latin, a key would no longer match, and the lookup would return the key as the text.
  LocalizedAssets::Write({entry("UI/VehicleRarity/Epic", "Epic"), entry("UI/VehicleRarity/Secret", "Secret"),
                          entry("UI/VehicleUnlockСondition/Crashed", "Crash {0} times"),
                          entry("UI/VehicleUnlockСondition/CompleteLevelsetAllStars", "Get every star of a pack"),
                          entry("UI/VehicleUnlockСondition/EarnStars", "Earn {0} stars")},
                         writer);
  BinaryTableReader reader(writer.Bytes());
  LocalizedAssets::LoadFrom(reader);
  using U = EVehicleUnlockCondition;
  struct Case {
    U condition;
    int value;
    const char* text;
  };
  // The value replaces {0}, so 10 gives "Crash 10 times". A text without the placeholder ignores
  // its value, as the 5 of the all-stars rule shows.
  const Case cases[] = {
      {U::CRASHED, 10, "Crash 10 times"},
      {U::EARN_STARS, 30, "Earn 30 stars"},
      {U::COMPLETE_LEVELSET_ALL_STARS, 5, "Get every star of a pack"},
      {U::OPEN_GAME, 3, "UI/VehicleUnlockСondition/OpenGame"},  // the Cyrillic key itself when the text is missing
      {U::NONE, 3, ""},
      {static_cast<U>(42), 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VehicleAssets::GetVehicleUnlockСonditionText(c.condition, c.value), c.text) << static_cast<int>(c.condition);
  EXPECT_EQ(VehicleAssets::GetVehicleRarityText(R::EPIC), "Epic");
  EXPECT_EQ(VehicleAssets::GetVehicleRarityText(R::SECRET), "Secret");
  // Simple has no row in the table above, so its key comes back.
  EXPECT_EQ(VehicleAssets::GetVehicleRarityText(R::SIMPLE), "UI/VehicleRarity/Simple");
  EXPECT_EQ(VehicleAssets::GetVehicleRarityText(static_cast<R>(7)), "");
}

TEST_F(VehicleAssetsTest, LoadPreparesEveryTemplateOnce) {
  WriteResource("Data/VehiclesData.bytes", VehicleTable({Vehicle(1, R::SIMPLE), Vehicle(2, R::RARE)}));
  WriteResource("Prefabs/Vehicles/Car1.prefab", std::string(R"({"name": "Car1"})"));
  WriteResource("Prefabs/Vehicles/Car2.prefab", std::string(R"({"name": "Car2"})"));
  UseResources();
  // Makes the load read the files just written, not something cached earlier.
  engine::Resources::ClearCache();

  VehicleAssets::Load();  // no preparation installed: the templates are only checked
  EXPECT_TRUE(VehicleAssets::IsLoaded());
  EXPECT_EQ(VehicleAssets::GetVehicleGraphics<std::string>(1), nullptr);

  struct Measured {
    std::string name;
  };
  // Records the ids in call order, which shows both that each vehicle is prepared once and that
  // the table's order is kept.
  std::vector<int> prepared;
  VehicleAssets::SetGraphicsPreparation([&](const VehicleEntity& v, const engine::Template& t) -> std::any {
    prepared.push_back(v.Id);
    return Measured{t.root().value("name", "")};
  });
  VehicleAssets::Load();
  EXPECT_EQ(prepared, (std::vector<int>{1, 2}));
  // Asserted, not just expected, because the next line reads through the pointer.
  ASSERT_NE(VehicleAssets::GetVehicleGraphics<Measured>(2), nullptr);
  EXPECT_EQ(VehicleAssets::GetVehicleGraphics<Measured>(2)->name, "Car2");
  EXPECT_EQ(VehicleAssets::GetVehicleGraphics<std::string>(2), nullptr);  // another type: none
  VehicleAssets::GetVehicleEntity(1);
  EXPECT_EQ(prepared.size(), 2u);  // lookups reuse the measurements
}

TEST_F(VehicleAssetsTest, BadTablesAndMissingTemplatesFailTheLoad) {
  const auto whole = VehicleTable({Vehicle(1, R::SIMPLE), Vehicle(2, R::RARE)});
  WriteResource("Prefabs/Vehicles/Car1.prefab", std::string(R"({"name": "Car1"})"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Car1 is the one template written, so the whole table fails on vehicle 2. In the duplicate
  // table both rows have id 1, which leaves the repeated id as the reason to fail. The truncated
  // case only asks that the message names the table.
  const Case cases[] = {
      {"missing template", whole, "vehicle 2: no object template at \"Prefabs/Vehicles/Car2\""},
      {"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + 20), "VehiclesData"},
      {"duplicate id", VehicleTable({Vehicle(1, R::SIMPLE), Vehicle(1, R::RARE)}), "vehicle id 1 appears twice"},
  };
  for (const Case& c : cases) {
    WriteResource("Data/VehiclesData.bytes", c.bytes);
    UseResources();
    // The cases write to the same path, so a cached copy could hide the new bytes.
    engine::Resources::ClearCache();
    // Caught by hand because the message is checked too: it has to tell which vehicle or table is
    // at fault.
    try {
      VehicleAssets::Load();
      ADD_FAILURE() << c.what << " loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_FALSE(VehicleAssets::IsLoaded()) << c.what;
  }
  // A preparation that fails fails the load as well.
  WriteResource("Data/VehiclesData.bytes", VehicleTable({Vehicle(1, R::SIMPLE)}));
  UseResources();
  // The table now holds just vehicle 1, whose template exists, so the callback is the only thing
  // left to fail. It never returns, so its return type is spelled out; otherwise it would be
  // deduced as void.
  VehicleAssets::SetGraphicsPreparation([](const VehicleEntity&, const engine::Template&) -> std::any {
    throw std::runtime_error("no body sprite");
  });
  EXPECT_THROW(VehicleAssets::Load(), std::runtime_error);
  EXPECT_FALSE(VehicleAssets::IsLoaded());
}

}  // namespace
