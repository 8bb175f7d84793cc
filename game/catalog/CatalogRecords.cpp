// Record encodings shared by the game's loaders and the content compiler.
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

TrackEntity TrackEntity::Read(BinaryTableReader& reader) {
  TrackEntity t;
  t.Id = reader.ReadInt32();
  t.Pack = reader.ReadInt32();
  t.UnlockCondition = static_cast<ETrackPackUnlockCondition>(reader.ReadInt32());
  t.UnlockConditionValue = reader.ReadInt32();
  t.SceneName = reader.ReadString();
  t.FirstGoalType = static_cast<ETrackGoals>(reader.ReadInt32());
  t.FirstGoalValue = reader.ReadInt32();
  t.SecondGoalType = static_cast<ETrackGoals>(reader.ReadInt32());
  t.SecondGoalValue = reader.ReadInt32();
  t.ThirdGoalType = static_cast<ETrackGoals>(reader.ReadInt32());
  t.ThirdGoalValue = reader.ReadInt32();
  t.IsDebugTrack = reader.ReadInt32() != 0;
  return t;
}

void TrackEntity::Write(BinaryTableWriter& writer) const {
  writer.WriteInt32(Id);
  writer.WriteInt32(Pack);
  writer.WriteInt32(static_cast<int32_t>(UnlockCondition));
  writer.WriteInt32(UnlockConditionValue);
  writer.WriteString(SceneName);
  writer.WriteInt32(static_cast<int32_t>(FirstGoalType));
  writer.WriteInt32(FirstGoalValue);
  writer.WriteInt32(static_cast<int32_t>(SecondGoalType));
  writer.WriteInt32(SecondGoalValue);
  writer.WriteInt32(static_cast<int32_t>(ThirdGoalType));
  writer.WriteInt32(ThirdGoalValue);
  writer.WriteInt32(IsDebugTrack ? 1 : 0);
}

TrackHintsEntity TrackHintsEntity::Read(BinaryTableReader& reader) {
  TrackHintsEntity h;
  h.Id = reader.ReadInt32();
  h.Type = static_cast<ETrackHint>(reader.ReadInt32() & 0xFF);
  h.ImageName = reader.ReadString();
  h.RoadSignImageName = reader.ReadString();
  h.LocTitle = reader.ReadString();
  h.LocDesc = reader.ReadString();
  h.LocDescShort = reader.ReadString();
  return h;
}

void TrackHintsEntity::Write(BinaryTableWriter& writer) const {
  writer.WriteInt32(Id);
  writer.WriteInt32(static_cast<int32_t>(Type));
  writer.WriteString(ImageName);
  writer.WriteString(RoadSignImageName);
  writer.WriteString(LocTitle);
  writer.WriteString(LocDesc);
  writer.WriteString(LocDescShort);
}

VehicleEntity VehicleEntity::Read(BinaryTableReader& reader) {
  VehicleEntity v;
  v.Id = reader.ReadInt32();
  v.Type = static_cast<EVehicleType>(reader.ReadInt32());
  v.Rarity = static_cast<EVehicleRarity>(reader.ReadInt32());
  v.TemplateName = reader.ReadString();
  v.GarageIconName = reader.ReadString();
  v.LockedIconName = reader.ReadString();
  v.LocName = reader.ReadString();
  v.UnlockСondition = static_cast<EVehicleUnlockCondition>(reader.ReadInt32());
  v.UnlockParameter = reader.ReadInt32();
  for (float* f : {&v.AccelerationForce, &v.Torque, &v.SpeedLimit, &v.MaxAngularVelocity, &v.Mass,
                   &v.LinearDrag, &v.AngularDrag, &v.GravityScale, &v.ForwardWheelFriction,
                   &v.BackWheelFriction, &v.WheelBouncing, &v.BreakingForce})
    *f = reader.ReadSingle();
  return v;
}

void VehicleEntity::Write(BinaryTableWriter& writer) const {
  writer.WriteInt32(Id);
  writer.WriteInt32(static_cast<int32_t>(Type));
  writer.WriteInt32(static_cast<int32_t>(Rarity));
  writer.WriteString(TemplateName);
  writer.WriteString(GarageIconName);
  writer.WriteString(LockedIconName);
  writer.WriteString(LocName);
  writer.WriteInt32(static_cast<int32_t>(UnlockСondition));
  writer.WriteInt32(UnlockParameter);
  for (float f : {AccelerationForce, Torque, SpeedLimit, MaxAngularVelocity, Mass, LinearDrag,
                  AngularDrag, GravityScale, ForwardWheelFriction, BackWheelFriction, WheelBouncing,
                  BreakingForce})
    writer.WriteSingle(f);
}

}  // namespace game
