/*
 * Checks the data tables of one content build against each other, against the resource names and
 * against the text keys in use, and carries on after a fault so that one run can report many.
 * ValidateContent() makes one Checker, whose early passes index texts, vehicles, tracks and packs
 * while checking them; the later passes look ids and keys up in those indexes, so the order of the
 * passes matters. ResourceIndex answers whether a picture or template exists, and PhysicsCheck
 * holds a vehicle's numbers to their bounds. Nothing is returned: the faults in the Diagnostics
 * are the result.
 */
#include "tools/content/ContentValidation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "game/catalog/RecordJson.h"

namespace fs = std::filesystem;

namespace game::content {

using engine::ResourceKind;

// Names are taken relative to the root with forward slashes, so they compare equal to the paths in
// the tables on every platform. A root that cannot be opened gives an empty index, and each lookup
// in it then fails.
ResourceIndex ResourceIndex::FromFolder(const fs::path& root) {
  ResourceIndex index;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) index.Add(fs::relative(it->path(), root).generic_string());
  return index;
}

// "UI/Panel.svg" is stored as the name "UI/Panel" with the kind Image. Files that differ only in
// their extension share one entry, whose set holds the kinds of them all. The extension is
// compared exactly, so ".PNG" gives no kind.
void ResourceIndex::Add(std::string_view file) {
  static const std::pair<const char*, ResourceKind> kKinds[] = {
      {".json", ResourceKind::Text},   {".txt", ResourceKind::Text},      {".xml", ResourceKind::Text},
      {".bytes", ResourceKind::Bytes}, {".bin", ResourceKind::Bytes},     {".prefab", ResourceKind::Template},
      {".scene", ResourceKind::Scene}, {".png", ResourceKind::Image},     {".svg", ResourceKind::Image},
      {".wav", ResourceKind::Sound},   {".ogg", ResourceKind::Sound},     {".ttf", ResourceKind::Font},
      {".otf", ResourceKind::Font}};
  fs::path p(file);
  // The extension has to be read first, because replace_extension() below changes the path itself.
  std::string ext = p.extension().string();
  std::string name = p.replace_extension().generic_string();
  for (const auto& [e, kind] : kKinds)
    if (ext == e) names_[name].insert(kind);
  names_[name];  // any file counts for HasPrefix
}

bool ResourceIndex::Has(std::string_view path, ResourceKind kind) const {
  auto it = names_.find(path);
  return it != names_.end() && it->second.count(kind);
}

// Names that start with the prefix sort together, beginning at the first name not less than it, so
// looking at that single entry is enough.
bool ResourceIndex::HasPrefix(std::string_view prefix) const {
  auto it = names_.lower_bound(prefix);
  return it != names_.end() && std::string_view(it->first).starts_with(prefix);
}

namespace {

std::string At(const Place& p) { return Cat(p.file, ":", p.line); }

/// Holds each number of a vehicle to what the driving model can use: a finite value (a
/// dumped table read back as a source may spell NaN and the infinities) within the
/// field's bound.
class PhysicsCheck final : public RecordVisitor {
 public:
  using Report = std::function<void(const char* field, const std::string& message)>;
  // The report function is called once for each value out of bounds; the visitor only reads the
  // values and never corrects them.
  PhysicsCheck(Report report, int32_t vehicleId) : report_(std::move(report)), vehicleId_(vehicleId) {}

  // An int32_t converts to double exactly, so whole and real numbers can share one bound check.
  void Int(const FieldInfo& field, int32_t& v) override { Bound(field, v); }
  void Real(const FieldInfo& field, float& v) override {
    // NaN and the infinities are reported here and never reach Bound(). There a NaN would slip
    // through the NonNegative and Fraction tests, since its comparisons are all false.
    if (std::isfinite(v))
      Bound(field, v);
    else
      report_(field.name, Cat("vehicle ", vehicleId_, ": \"", field.name, "\" is ", RealJson(v).get<std::string>(),
                              "; the game needs a finite number"));
  }
  // Flags, texts and enum values have no numeric bound to keep.
  void Bool(const FieldInfo&, bool&) override {}
  void String(const FieldInfo&, std::string&) override {}
  void Enum(const FieldInfo&, int32_t&) override {}

 private:
  // Positive excludes zero and NonNegative allows it; Fraction includes both of its ends, so 0 and
  // 1 pass while 1.01 is reported.
  void Bound(const FieldInfo& field, double v) {
    const char* name = field.name;
    switch (field.bound) {
      case FieldBound::Any:
        break;
      case FieldBound::Positive:
        if (!(v > 0)) report_(name, Cat("\"", name, "\" must be above 0"));
        break;
      case FieldBound::NonNegative:
        if (v < 0) report_(name, Cat("\"", name, "\" cannot be negative"));
        break;
      case FieldBound::Fraction:
        if (v < 0 || v > 1) report_(name, Cat("\"", name, "\" lies between 0 and 1"));
        break;
    }
  }

  Report report_;
  int32_t vehicleId_;
};

struct PackInfo {
  // The row that opens the pack and alone carries its unlock rule. It points into the ContentSet,
  // which must stay unchanged while the checks run.
  const Row<TrackEntity>* first = nullptr;
  // Counts the tracks of the pack with or without goals, debug tracks included.
  int tracks = 0;
  /// Non-debug tracks with three goals: each can give three stars in every build.
  int starTracks = 0;
};

// Holds the indexes that the passes share. It keeps references to the caller's data and pointers
// into its rows, so it must not outlive the ValidateContent() call that makes it.
class Checker {
 public:
  // The constants are used only when they were read as valid. Otherwise k_ is null, and each check
  // that needs them must test for that first.
  Checker(const ContentSet& content, const std::vector<KeyUse>& keyUses, const ResourceIndex& resources,
          Diagnostics& diagnostics)
      : c_(content), uses_(keyUses), res_(resources), d_(diagnostics),
        k_(content.constants.valid ? &content.constants.data : nullptr) {}

  // Texts() comes first because the table checks look up their keys in texts_. Vehicles() and
  // Tracks() must precede Packs(), VehicleRules() and Constants(), which read vehicles_, tracks_,
  // packs_ and vehicleGoals_; run earlier, those would report ids as missing that are in the
  // tables.
  void Run() {
    Texts();
    Vehicles();
    Hints();
    Tracks();
    Packs();
    VehicleRules();
    Constants();
    KeyUses();
  }

 private:
  // Places the fault at the line of the named field instead of the start of the row, so `key` must
  // be the field's name as the source table spells it.
  template <class R>
  void Fault(const Row<R>& row, std::string_view key, const std::string& message) {
    d_.Error(row.place.file, row.LineOf(key), message);
  }
  void ConstantFault(std::string_view key, const std::string& message) {
    d_.Error(c_.constants.place.file, c_.constants.LineOf(key), message);
  }

  // An empty key and an unknown key get different messages, and a field gets at most one of them.
  // Depends on texts_ being filled.
  template <class R>
  void RequireText(const Row<R>& row, std::string_view field, const std::string& key) {
    if (key.empty())
      Fault(row, field, Cat("\"", field, "\" needs a localisation key"));
    else if (!texts_.count(key))
      Fault(row, field, Cat("the text key \"", key, "\" has no row in the localisation tables"));
  }

  // The resource must exist with the right kind: a sound called "UI/Panel" does not satisfy a
  // field that needs an image of that name.
  template <class R>
  void RequireResource(const Row<R>& row, std::string_view field, const std::string& path, ResourceKind kind,
                       const char* what) {
    if (path.empty())
      Fault(row, field, Cat("\"", field, "\" needs a resource path"));
    else if (!res_.Has(path, kind))
      Fault(row, field, Cat("the ", what, " \"", path, "\" is not in the resources"));
  }

  void Texts() {
    for (const Row<LocaleEntry>& row : c_.texts) {
      // A row without a key is left out of the index, so several such rows do not count as
      // duplicates of each other.
      if (row.value.Key.empty()) continue;
      // emplace() keeps the entry already there, so a second and a third copy of a key are both
      // reported against the first one. The id checks below work the same way.
      auto [it, fresh] = texts_.emplace(row.value.Key, &row);
      if (!fresh)
        Fault(row, "key", Cat("the key \"", row.value.Key, "\" appears twice (first at ", At(it->second->place), ")"));
    }
  }

  void Vehicles() {
    for (const Row<VehicleEntity>& row : c_.vehicles) {
      const VehicleEntity& v = row.value;
      // An id below 1 is reported but still indexed, so references to it do not bring a second
      // fault about a missing vehicle.
      if (v.Id <= 0) Fault(row, "Id", "vehicle ids start at 1");
      auto [it, fresh] = vehicles_.emplace(v.Id, &row);
      if (!fresh)
        Fault(row, "Id", Cat("the vehicle id ", v.Id, " appears twice (first at ", At(it->second->place), ")"));
      RequireResource(row, "TemplateName", v.TemplateName, ResourceKind::Template, "vehicle template");
      RequireResource(row, "GarageIconName", v.GarageIconName, ResourceKind::Image, "garage icon");
      RequireResource(row, "LockedIconName", v.LockedIconName, ResourceKind::Image, "locked icon");
      RequireText(row, "LocName", v.LocName);
      Physics(row);
    }
  }

  // Runs PhysicsCheck over the fields of one vehicle and turns each report into a fault at that
  // field's line. The lambda captures `row` by reference, which holds because `check` ends with
  // this call.
  void Physics(const Row<VehicleEntity>& row) {
    PhysicsCheck check([&](const char* field, const std::string& message) { Fault(row, field, message); },
                       row.value.Id);
    VisitFields(row.value, check);
  }

  void Hints() {
    // Ids and types are each unique across the hints. Both maps are local because no other pass
    // looks hints up.
    std::map<int32_t, const Row<TrackHintsEntity>*> ids, types;
    for (const Row<TrackHintsEntity>& row : c_.hints) {
      const TrackHintsEntity& h = row.value;
      if (auto [it, fresh] = ids.emplace(h.Id, &row); !fresh)
        Fault(row, "Id", Cat("the hint id ", h.Id, " appears twice (first at ", At(it->second->place), ")"));
      if (h.Type == ETrackHint::NONE) Fault(row, "Type", "a hint needs a type other than NONE");
      if (auto [it, fresh] = types.emplace(static_cast<int32_t>(h.Type), &row); !fresh)
        Fault(row, "Type", Cat("the hint type ", EnumText(TrackHintNames(), static_cast<int32_t>(h.Type)),
                               " appears twice (first at ", At(it->second->place), ")"));
      RequireResource(row, "ImageName", h.ImageName, ResourceKind::Image, "hint picture");
      RequireResource(row, "RoadSignImageName", h.RoadSignImageName, ResourceKind::Image, "road sign picture");
      RequireText(row, "LocTitle", h.LocTitle);
      RequireText(row, "LocDesc", h.LocDesc);
      RequireText(row, "LocDescShort", h.LocDescShort);
    }
  }

  // True as soon as one goal is set, so a half-filled track goes on to Goals(), where each empty
  // slot is reported.
  static bool HasGoals(const TrackEntity& t) {
    return t.FirstGoalType != ETrackGoals::NONE || t.SecondGoalType != ETrackGoals::NONE ||
           t.ThirdGoalType != ETrackGoals::NONE;
  }

  // Depends on row order: the tracks of a pack must be adjacent and the packs ascending, since the
  // first row of a new pack number becomes the holder of its unlock rule. Fills tracks_, packs_
  // and, through Goals(), vehicleGoals_.
  void Tracks() {
    // Without valid constants this is 0, and the test below then treats no track as the generated
    // one.
    const int32_t generatedId = k_ ? k_->GeneratedTrackId : 0;
    std::map<std::string, const Row<TrackEntity>*> scenes;
    int32_t maxPack = 0;
    for (const Row<TrackEntity>& row : c_.tracks) {
      const TrackEntity& t = row.value;
      if (auto [it, fresh] = tracks_.emplace(t.Id, &row); !fresh)
        Fault(row, "Id", Cat("the track id ", t.Id, " appears twice (first at ", At(it->second->place), ")"));
      if (!t.SceneName.empty())
        if (auto [it, fresh] = scenes.emplace(t.SceneName, &row); !fresh)
          Fault(row, "SceneName", Cat("the scene \"", t.SceneName, "\" is used twice (first at ", At(it->second->place), ")"));
      if (t.SceneName.empty()) Fault(row, "SceneName", "a track needs a scene");
      // The generated track is checked for its own rules and then skipped, so it enters no pack
      // and adds nothing to the track and star totals that unlock thresholds are held against.
      if (t.Id == generatedId && generatedId != 0) {
        if (t.Pack != 0) Fault(row, "Pack", "the generated track belongs to no pack (Pack 0)");
        if (HasGoals(t)) Fault(row, "FirstGoalType", "the generated track draws its goals at run time; leave its goals NONE");
        continue;
      }
      if (t.Pack <= 0) {
        Fault(row, "Pack", "a track outside every pack can never be played (only the generated track has Pack 0)");
        continue;
      }
      // Track 305 gives 305 / 100 = 3 and 305 % 100 = 5, so it fits pack 3. Track 300 also divides
      // to 3 but is refused by its remainder of 0.
      if (t.Id / 100 != t.Pack || t.Id % 100 == 0)
        Fault(row, "Id", Cat("track ids are pack × 100 + n with n from 1 to 99 (this track of pack ", std::to_string(t.Pack),
                             " would be ", t.Pack * 100 + 1, "…", t.Pack * 100 + 99, ")"));
      // maxPack is the pack of the current run of rows. With packs 1, 1, 2, 1 the third row opens
      // pack 2 and the fourth is reported, because it falls back to 1.
      if (t.Pack < maxPack) {
        Fault(row, "Pack", Cat("pack ", t.Pack, " comes after pack ", std::to_string(maxPack),
                               ": keep each pack's tracks together and the packs in ascending order"));
      } else if (t.Pack > maxPack) {
        maxPack = t.Pack;
        packs_[t.Pack].first = &row;
      } else if (t.UnlockCondition != ETrackPackUnlockCondition::NONE || t.UnlockConditionValue != 0) {
        Fault(row, "UnlockCondition", "only the first track of a pack gives the pack's unlock rule");
      }
      // After the branches above maxPack is at least t.Pack, so a track out of order is counted
      // with the pack now open. Using its own number could create an entry whose `first` is null,
      // which Packs() would dereference.
      PackInfo& pack = packs_[std::max(t.Pack, maxPack)];
      ++pack.tracks;
      Goals(row, pack);
    }
  }

  // Checks the goals of a track that has at least one and decides whether it counts for stars. A
  // track with no goals at all is allowed and gives no stars.
  void Goals(const Row<TrackEntity>& row, PackInfo& pack) {
    const TrackEntity& t = row.value;
    if (!HasGoals(t)) return;
    const struct {
      const char* typeKey;
      const char* valueKey;
      ETrackGoals type;
      int32_t value;
    } goals[] = {{"FirstGoalType", "FirstGoalValue", t.FirstGoalType, t.FirstGoalValue},
                 {"SecondGoalType", "SecondGoalValue", t.SecondGoalType, t.SecondGoalValue},
                 {"ThirdGoalType", "ThirdGoalValue", t.ThirdGoalType, t.ThirdGoalValue}};
    // Cleared only by a missing goal or one meant for the generated track. A wrong target is
    // reported but leaves the track in the star count, so it does not also make later star
    // thresholds look out of reach.
    bool complete = true;
    for (const auto& g : goals) {
      // The goals of the generated track are those from FIRST_GEN_TRACK_GOAL upwards, so the test
      // depends on the order of the enum: a new goal for ordinary tracks must be placed before
      // that value.
      int32_t type = static_cast<int32_t>(g.type);
      if (g.type == ETrackGoals::NONE) {
        Fault(row, g.typeKey, "a track has all three goals or none: stars and full completion count three");
        complete = false;
      } else if (type >= static_cast<int32_t>(ETrackGoals::FIRST_GEN_TRACK_GOAL)) {
        Fault(row, g.typeKey, Cat(EnumText(TrackGoalNames(), type), " is a goal of the generated track only"));
        complete = false;
      } else if (g.type == ETrackGoals::VEHICLE) {
        VehicleGoal(row, g.valueKey, g.value);
      } else if (g.value < 1) {
        Fault(row, g.valueKey, "the goal's target must be at least 1");
      } else if (g.type == ETrackGoals::TIMING && g.value > 600) {
        Fault(row, g.valueKey, "a timing goal above ten minutes is no goal");
      }
    }
    if (complete && !t.IsDebugTrack) ++pack.starTracks;
  }

  // For a vehicle goal the value is a vehicle id, not an amount. It is kept with its row and field
  // name so that Packs() can report at the right line.
  void VehicleGoal(const Row<TrackEntity>& row, const char* valueKey, int32_t id) {
    vehicleGoals_.push_back({&row, valueKey, id});
  }

  // A vehicle goal must not ask for luck: purchases draw at random, so only vehicles that
  // every player can earn count.
  bool Earnable(const VehicleEntity& v) const {
    // Vehicles named by the constants count whatever their rarity. Without valid constants this
    // step is skipped and only the rule for secret vehicles below remains.
    if (k_ && (v.Id == k_->DefaultVehicleId || v.Id == k_->SecondTutorialTrackSetRewardVehicleId ||
               v.Id == k_->ThirdTutorialTrackSetRewardVehicleId ||
               std::count(k_->ExtraVehicleList.begin(), k_->ExtraVehicleList.end(), v.Id)))
      return true;
    if (v.Rarity != EVehicleRarity::SECRET) return false;
    switch (v.UnlockСondition) {
      case EVehicleUnlockCondition::NONE:
      case EVehicleUnlockCondition::OPEN_IN_SPEC_OFFER:
      case EVehicleUnlockCondition::DRIVE_GEN_LEVEL:          // the lobby hides the generated track
      case EVehicleUnlockCondition::COMPLETE_GOALS_GEN_LEVEL:
        return false;
      default:
        return true;
    }
  }

  // Sums three stars for each star track in the packs with a lower id. If pack 1 has 5 star tracks
  // and pack 2 has 4, the result for pack 3 is 3 × 5 + 3 × 4 = 27.
  int StarsBefore(int32_t packId) const {
    int stars = 0;
    for (const auto& [id, info] : packs_)
      if (id < packId) stars += 3 * info.starTracks;
    return stars;
  }

  // Checks that each pack can be opened using only the packs before it, then settles the vehicle
  // goals collected by Goals().
  void Packs() {
    for (const auto& [id, info] : packs_) {
      const Row<TrackEntity>& row = *info.first;
      const TrackEntity& t = row.value;
      switch (t.UnlockCondition) {
        case ETrackPackUnlockCondition::NONE:
          break;
        case ETrackPackUnlockCondition::TRACK_SET:
          // Requiring a lower pack number rules out a pack that waits for itself and two packs
          // that wait for each other.
          if (!packs_.count(t.UnlockConditionValue) || t.UnlockConditionValue >= id)
            Fault(row, "UnlockConditionValue", Cat("pack ", id, " opens with pack ",
                                                   std::to_string(t.UnlockConditionValue), ", which must be an earlier pack"));
          break;
        case ETrackPackUnlockCondition::STARS:
          // With 27 stars available before the pack, a threshold from 1 to 27 passes and 28 is
          // reported, as the player could not collect it in earlier packs.
          if (t.UnlockConditionValue < 1 || t.UnlockConditionValue > StarsBefore(id))
            Fault(row, "UnlockConditionValue", Cat("pack ", id, " asks for ",
                                                   std::to_string(t.UnlockConditionValue), " stars; the packs before it give ",
                                                   std::to_string(StarsBefore(id))));
          break;
        default:
          Fault(row, "UnlockCondition", "unknown unlock rule");
      }
    }
    // The map is ordered by id, so begin() is the lowest pack. Nothing comes before it that could
    // open it.
    if (!packs_.empty() && packs_.begin()->second.first->value.UnlockCondition != ETrackPackUnlockCondition::NONE)
      Fault(*packs_.begin()->second.first, "UnlockCondition", "the first pack must be open from the start (NONE)");
    // A vehicle missing from the table is reported as such and not tested further, because
    // Earnable() needs its row.
    for (const auto& g : vehicleGoals_) {
      auto it = vehicles_.find(g.id);
      if (it == vehicles_.end())
        Fault(*g.row, g.valueKey, Cat("the vehicle goal names vehicle ", g.id, ", which is not in the vehicle table"));
      else if (!Earnable(it->second->value))
        Fault(*g.row, g.valueKey, Cat("the vehicle goal names vehicle ", std::to_string(g.id),
                                      ", which only a random purchase gives; use one every player can earn (the default, an "
                                      "extra or tutorial reward vehicle, or a secret vehicle)"));
    }
  }

  // Holds the unlock rule of each secret vehicle to a threshold the tables can satisfy. Vehicles
  // of other rarities are passed over.
  void VehicleRules() {
    // INT32_MAX as the limit makes StarsBefore() add up the packs of the whole table.
    int tracks = 0, stars = StarsBefore(INT32_MAX);
    for (const auto& [id, info] : packs_) tracks += info.tracks;
    for (const Row<VehicleEntity>& row : c_.vehicles) {
      const VehicleEntity& v = row.value;
      const int32_t p = v.UnlockParameter;
      if (v.Rarity != EVehicleRarity::SECRET) continue;
      switch (v.UnlockСondition) {
        case EVehicleUnlockCondition::NONE:
        case EVehicleUnlockCondition::OPEN_IN_SPEC_OFFER:
          Fault(row, kUnlockConditionField, "a secret vehicle cannot be bought; it needs an unlock rule that can hold");
          break;
        case EVehicleUnlockCondition::COMPLETE_LEVELS:
          if (p < 1 || p > tracks) Fault(row, "UnlockParameter", Cat("the threshold lies between 1 and the ", tracks, " tracks"));
          break;
        case EVehicleUnlockCondition::EARN_STARS:
          if (p < 1 || p > stars) Fault(row, "UnlockParameter", Cat("the threshold lies between 1 and the ", stars, " stars the tracks give"));
          break;
        case EVehicleUnlockCondition::OPEN_VEHICLES:
          if (p < 1 || p > static_cast<int32_t>(c_.vehicles.size()))
            Fault(row, "UnlockParameter", "the threshold lies between 1 and the number of vehicles");
          break;
        case EVehicleUnlockCondition::OPEN_GAME:
        case EVehicleUnlockCondition::COMPLETE_GOALS_GEN_LEVEL:
        case EVehicleUnlockCondition::DRIVE_GEN_LEVEL:
        case EVehicleUnlockCondition::CRASHED:
          // These rules have no total in the tables to compare with, so only the lower bound is
          // checked. The two rules about the generated track are accepted here, although
          // Earnable() does not let them serve a vehicle goal.
          if (p < 1) Fault(row, "UnlockParameter", "the threshold must be at least 1");
          break;
        default:
          break;
      }
    }
  }

  // Both ends belong to the range. Without constants, or with the first id above the last, no pack
  // is a tutorial pack.
  bool IsTutorialPack(int32_t pack) const {
    return k_ && pack >= k_->FirstTutorialTrackSetId && pack <= k_->LastTutorialTrackSetId;
  }

  void RequireVehicle(const char* key, int32_t id) {
    if (!vehicles_.count(id)) ConstantFault(key, Cat("\"", key, "\" names vehicle ", id, ", which is not in the vehicle table"));
  }
  void RequirePack(const char* key, int32_t id) {
    if (!packs_.count(id)) ConstantFault(key, Cat("\"", key, "\" names pack ", id, ", which has no tracks"));
  }
  // An unknown track and a track outside the tutorial packs give the same fault.
  void RequireTutorialTrack(const char* key, int32_t id) {
    auto it = tracks_.find(id);
    if (it == tracks_.end() || !IsTutorialPack(it->second->value.Pack))
      ConstantFault(key, Cat("\"", key, "\" names track ", id, ", which is not a tutorial track"));
  }
  // The upper bound is excluded, so 5 … 6 holds the single value 5 while 5 … 5 is empty and
  // reported. The fault is placed at the upper key even when the lower one is wrong.
  void RequireRange(const char* minKey, int32_t min, const char* maxKey, int32_t max) {
    if (min < 1 || max <= min)
      ConstantFault(maxKey, Cat("\"", minKey, "\" … \"", maxKey, "\" must be a range of at least one value from 1 up (the upper bound is excluded)"));
  }

  // Checks that the ids in the constants lead to rows of the tables, then the numeric ranges and
  // the economy. Does nothing when the constants are not valid.
  void Constants() {
    if (!k_) return;
    const ConstantsData& k = *k_;
    RequireVehicle("DefaultVehicleId", k.DefaultVehicleId);
    RequireVehicle("SecondTutorialTrackSetRewardVehicleId", k.SecondTutorialTrackSetRewardVehicleId);
    RequireVehicle("ThirdTutorialTrackSetRewardVehicleId", k.ThirdTutorialTrackSetRewardVehicleId);
    for (int32_t id : k.ExtraVehicleList) RequireVehicle("ExtraVehicleList", id);
    // Only the existence of the record is tested here; its pack and goals are checked in Tracks().
    if (!tracks_.count(k.GeneratedTrackId))
      ConstantFault("GeneratedTrackId", Cat("\"GeneratedTrackId\" ", k.GeneratedTrackId, " has no track record"));
    if (k.FirstTutorialTrackSetId > k.LastTutorialTrackSetId)
      ConstantFault("LastTutorialTrackSetId", "the tutorial packs run from \"FirstTutorialTrackSetId\" to \"LastTutorialTrackSetId\"");
    // Each pack of the range must have tracks, including those in between. For packs 1 to 3, a
    // fault about pack 1 is placed at the first key and faults about 2 and 3 at the last. The
    // limit of 100 packs keeps a mistyped last id from producing an endless list of faults.
    for (int32_t p = k.FirstTutorialTrackSetId; p <= k.LastTutorialTrackSetId && p - k.FirstTutorialTrackSetId < 100; ++p)
      RequirePack(p == k.FirstTutorialTrackSetId ? "FirstTutorialTrackSetId" : "LastTutorialTrackSetId", p);
    if (!IsTutorialPack(k.TutorialTrackSetBeforeLobbyId))
      ConstantFault("TutorialTrackSetBeforeLobbyId", "\"TutorialTrackSetBeforeLobbyId\" must be one of the tutorial packs");
    RequirePack("TrackPackOpenedGeneratorId", k.TrackPackOpenedGeneratorId);
    RequireTutorialTrack("FirstTutorialTrackWithStartHintsId", k.FirstTutorialTrackWithStartHintsId);
    RequireTutorialTrack("LastTutorialTrackWithStartHintsId", k.LastTutorialTrackWithStartHintsId);
    // Equal ids are allowed and mean a single track with start hints.
    if (k.FirstTutorialTrackWithStartHintsId > k.LastTutorialTrackWithStartHintsId)
      ConstantFault("LastTutorialTrackWithStartHintsId", "the start-hint tracks run from the first id to the last");
    RequireTutorialTrack("TrackIdForSkipTutorial", k.TrackIdForSkipTutorial);
    RequireRange("GeneratedTrackGoalMaxDistanceMinValue", k.GeneratedTrackGoalMaxDistanceMinValue,
                 "GeneratedTrackGoalMaxDistanceMaxValue", k.GeneratedTrackGoalMaxDistanceMaxValue);
    RequireRange("GeneratedTrackGoalSpinMinValue", k.GeneratedTrackGoalSpinMinValue, "GeneratedTrackGoalSpinMaxValue",
                 k.GeneratedTrackGoalSpinMaxValue);
    RequireRange("GeneratedTrackGoalSpinOneRaceMinValue", k.GeneratedTrackGoalSpinOneRaceMinValue,
                 "GeneratedTrackGoalSpinOneRaceMaxValue", k.GeneratedTrackGoalSpinOneRaceMaxValue);
    // Written as a negated comparison so that a NaN is reported too; `<= 0` would let it pass.
    if (!(k.VehicleTrackScale > 0)) ConstantFault("VehicleTrackScale", "\"VehicleTrackScale\" must be above 0");
    if (!(k.TimeForStartRace > 0)) ConstantFault("TimeForStartRace", "\"TimeForStartRace\" must be above 0");
    Economy(k);
  }

  // Checks the chances and the daily rewards. The chances are whole percentages, so the sums can
  // be compared exactly.
  void Economy(const ConstantsData& k) {
    const int chances[] = {k.DefaultSimpleVahicleChance, k.DefaultRareVahicleChance, k.DefaultEpicVahicleChance,
                           k.DefaultLegendaryVahicleChance};
    // The sum alone is not enough: 50, 60, -10 and 0 add up to 100 but contain a negative chance.
    if (std::accumulate(std::begin(chances), std::end(chances), 0) != 100 ||
        std::any_of(std::begin(chances), std::end(chances), [](int c) { return c < 0; }))
      ConstantFault("DefaultSimpleVahicleChance", "the four rarity chances are percentages that add up to 100");
    int conditionPercent = 0;
    for (const auto& condition : k.CollectableSoftCurrencyRewardConditions) {
      conditionPercent += condition.percent;
      if (condition.value < 1 || condition.percent < 0)
        ConstantFault("CollectableSoftCurrencyRewardConditions", "each chest coin amount is at least 1 with a chance of 0 % or more");
    }
    // An empty list adds up to 0 and is therefore reported as well.
    if (conditionPercent != 100)
      ConstantFault("CollectableSoftCurrencyRewardConditions", "the chances of the chest coin amounts add up to 100");
    // The two chances may stay below 100 together: 60 and 30 pass and leave 10 % for neither.
    if (k.CollectablesChestSoftCurrencyPercent < 0 || k.CollectablesChestVehiclePercent < 0 ||
        k.CollectablesChestSoftCurrencyPercent + k.CollectablesChestVehiclePercent > 100)
      ConstantFault("CollectablesChestVehiclePercent", "the chest's coin and vehicle chances are percentages of at most 100 together");
    if (k.DailyRewardDaysAmount < 1) ConstantFault("DailyRewardDaysAmount", "the daily-reward cycle lasts at least one day");
    // Collects the valid days already seen, both to find repeats and to find gaps after the loop.
    std::set<int32_t> days;
    for (const auto& day : k.DailyRewardSoftCurrency) {
      // With a cycle of 7 days the list covers days 1 to 6. A day outside that range is not added
      // to the set, so it cannot fill a gap.
      if (day.day < 1 || day.day >= k.DailyRewardDaysAmount)
        ConstantFault("DailyRewardSoftCurrency", Cat("day ", day.day, " is outside days 1 … ",
                                                     std::to_string(k.DailyRewardDaysAmount - 1), " (the last day gives a vehicle)"));
      else if (!days.insert(day.day).second)
        ConstantFault("DailyRewardSoftCurrency", Cat("day ", day.day, " is given twice"));
      if (day.reward < 1) ConstantFault("DailyRewardSoftCurrency", "each daily reward is at least 1 coin");
    }
    // Reports each day before the last that has no entry. The limit of 1000 bounds the number of
    // faults when the cycle length is mistyped.
    for (int32_t day = 1; day < k.DailyRewardDaysAmount && day < 1000; ++day)
      if (!days.count(day))
        ConstantFault("DailyRewardSoftCurrency", Cat("day ", day, " of the cycle has no reward"));
  }

  // Keys from prefabs and scenes must match a row exactly. Literals from code are only known to
  // look like keys, so they get two more ways to pass.
  void KeyUses() {
    for (const KeyUse& use : uses_) {
      if (texts_.count(use.key)) continue;
      if (use.fromCode) {
        // A literal may be a resource path ("UI/Panel") or the start of keys built at run time.
        auto next = texts_.lower_bound(use.key);
        // As in HasPrefix(), the first key not below the literal decides: "UI/Menu" passes when a
        // row "UI/MenuTitle" exists.
        if (next != texts_.end() && std::string_view(next->first).starts_with(use.key)) continue;
        if (res_.HasPrefix(use.key)) continue;
      }
      d_.Error(use.place.file, use.place.line,
               Cat("the text key \"", use.key, "\" has no row in the localisation tables",
                   (use.fromCode ? " (and no resource has that name)" : "")));
    }
  }

  struct VehicleGoalUse {
    const Row<TrackEntity>* row;
    const char* valueKey;
    int32_t id;
  };

  const ContentSet& c_;
  const std::vector<KeyUse>& uses_;
  const ResourceIndex& res_;
  Diagnostics& d_;
  const ConstantsData* k_;
  // The transparent comparison allows lookups by string_view without building a string. The row
  // pointer serves to name the first place of a duplicated key.
  std::map<std::string, const Row<LocaleEntry>*, std::less<>> texts_;
  std::map<int32_t, const Row<VehicleEntity>*> vehicles_;
  std::map<int32_t, const Row<TrackEntity>*> tracks_;
  // Kept in ascending order of pack id; Packs() relies on this to find the first pack.
  std::map<int32_t, PackInfo> packs_;
  std::vector<VehicleGoalUse> vehicleGoals_;
};

}  // namespace

// The Checker lives for this one call, so no index carries over from one validation to the next.
void ValidateContent(const ContentSet& content, const std::vector<KeyUse>& keyUses, const ResourceIndex& resources,
                     Diagnostics& diagnostics) {
  Checker(content, keyUses, resources, diagnostics).Run();
}

}  // namespace game::content
