// The game's groups of a view's settings block and the post-process assets' weight hooks.
#include "GloamPostProcessAssets.h"

#include "UnCurve.h"
#include "UnObjPackage.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(PostProcessAssetsTest, AFreshBlockHasOnlyTheEyeFadeDistanceSwitchedOn) {
  const FPostProcessSettings Block;
  // Bit 0 of a group's Flags is its on switch. The other bits are masked out here and are not
  // checked.
  EXPECT_EQ(Block.EyeFadeDistance.Flags & 1, 1u);
  // Listed by hand, so a group added to the block is covered only once it is added here too.
  const DWORD OffFlags[] = {Block.Cloak.Flags,         Block.CloakChase.Flags, Block.CloakDamage.Flags,
                            Block.Eye.Flags,           Block.Blind.Flags,      Block.Wind.Flags,
                            Block.Fog.Flags,           Block.ColorCorrection.Flags, Block.DOF.Flags,
                            Block.DOFSimple.Flags,     Block.Lens.Flags,       Block.MotionBlur.Flags,
                            Block.MotionBlurFake.Flags, Block.Radialblur.Flags, Block.ProxyLight.Flags,
                            Block.Pan.Flags,           Block.Bloom.Flags};
  for (const DWORD Flags : OffFlags) EXPECT_EQ(Flags & 1, 0u);
  // Its blur ends at (1.5 + 1) x 200.
  EXPECT_FLOAT_EQ(Block.DOF.BlurStart, 200.f);
  EXPECT_FLOAT_EQ((Block.DOF.BlurRangeFactor + 1.f) * Block.DOF.BlurStart, 500.f);
  EXPECT_FLOAT_EQ(Block.CloakDamage.Values[0], 1.f);
  EXPECT_EQ(Block.Pan.LayerFlags & 1, 1u);
  EXPECT_FLOAT_EQ(Block.Pan.GroupB.Range[1], 1.f);
  // 0x1FF has the nine lowest bits set.
  EXPECT_EQ(Block.Radialblur.Mask, 0x1FFu);
}

TEST(PostProcessAssetsTest, TheGameGroupsFollowTheEngineFieldsAndBloomEndsTheBlock) {
  // Cloak must start exactly where SceneShadows, an FVector, ends. A field or padding slipped
  // between them would shift the offsets of the game's groups.
  EXPECT_EQ(offsetof(FPostProcessSettings, Cloak), offsetof(FPostProcessSettings, SceneShadows) + sizeof(FVector));
  const size_t BloomEnd = offsetof(FPostProcessSettings, Bloom) + sizeof(FGloamPostProcessBloomParams);
  // What remains after Bloom has to be smaller than the block's alignment. With an alignment of 4,
  // for example, up to 3 bytes could follow, but not a further 4-byte field.
  EXPECT_LT(sizeof(FPostProcessSettings) - BloomEnd, alignof(FPostProcessSettings)) << "nothing but padding after it";
}

// The hooks take a direction (TRUE blends in, FALSE blends out), a weight and the record to change
// in place. Which field carries the fade differs by kind, so each kind is checked on its own
// record.
TEST(PostProcessAssetsTest, TheWeightHooksScaleTheirKindsFadeField) {
  auto* Pan = ConstructObject<UGloamPostProcessAssetPan>(UObject::GetTransientPackage());
  FGloamPostProcessPanParams PanRecord;
  PanRecord.Weight = 0.9f;
  // The weight replaces the designed value here instead of multiplying it: 0.9 becomes 0.3, not
  // 0.27.
  Pan->ApplyWeight(TRUE, 0.3f, PanRecord);
  EXPECT_FLOAT_EQ(PanRecord.Weight, 0.3f) << "whatever its designed value";

  auto* Chase = ConstructObject<UGloamPostProcessAssetCloakChase>(UObject::GetTransientPackage());
  FGloamPostProcessCloakChaseParams ChaseRecord;
  ChaseRecord.Intensity = 0.8f;
  // This kind fades through Intensity, which is multiplied: 0.8 x 0.5 = 0.4. Its Weight field
  // stays at 1, so the fade is not applied twice.
  Chase->ApplyWeight(FALSE, 0.5f, ChaseRecord);
  EXPECT_FLOAT_EQ(ChaseRecord.Intensity, 0.4f);
  EXPECT_FLOAT_EQ(ChaseRecord.Weight, 1.f);

  auto* Damage = ConstructObject<UGloamPostProcessAssetCloakDamage>(UObject::GetTransientPackage());
  FGloamPostProcessCloakDamageParams DamageRecord;
  DamageRecord.ArrayA.AddItem(3.f);
  // Even at a weight of 0.1 neither the values nor the array change.
  Damage->ApplyWeight(TRUE, 0.1f, DamageRecord);
  EXPECT_FLOAT_EQ(DamageRecord.Values[0], 1.f);
  EXPECT_EQ(DamageRecord.ArrayA, (TArray<FLOAT>{3.f})) << "a cloak-damage layer keeps its record while it blends";

  auto* Dof = ConstructObject<UGloamPostProcessAssetDOF>(UObject::GetTransientPackage());
  FGloamPostProcessDOFParams DofRecord;
  // Like Pan, this kind takes the blend weight directly into its Weight field.
  Dof->ApplyWeight(TRUE, 0.25f, DofRecord);
  EXPECT_FLOAT_EQ(DofRecord.Weight, 0.25f);
}

TEST(PostProcessAssetsTest, TheCloakHookFollowsItsCurves) {
  auto* Cloak = ConstructObject<UGloamPostProcessAssetCloak>(UObject::GetTransientPackage());
  // The two curves climb from 0 to 1 at different speeds, CurveA over inputs 0 to 1 and CurveB
  // over 0 to 2, so a result shows which of them was read.
  Cloak->CurveA = ConstructObject<UCurve>(Cloak);
  Cloak->CurveA->AddKey(0.f, 0.f);
  Cloak->CurveA->AddKey(1.f, 1.f);
  Cloak->CurveB = ConstructObject<UCurve>(Cloak);
  Cloak->CurveB->AddKey(0.f, 0.f);
  Cloak->CurveB->AddKey(2.f, 1.f);
  Cloak->TintColor = FLinearColor(0.2f, 0.4f, 0.6f, 1.f);

  // Blending out, Mode 0: c = 2 x (1 - w); CurveB reaches CurveA's peak (1) at its input 2, so at
  // w = 0 the tint is the asset's whole.
  FGloamPostProcessCloakParams Record;
  Record.Scalar1 = 1.f;
  Cloak->Mode = 0;
  // At weight 0, c = 2 x (1 - 0) = 2, which equals CurveB's input 2, so the asset's share of the
  // tint is 2 / 2 = 1.
  Cloak->ApplyWeight(FALSE, 0.f, Record);
  EXPECT_EQ(Record.TintColor, Cloak->TintColor);
  EXPECT_FLOAT_EQ(Record.Scalar1, 0.f);
  EXPECT_FLOAT_EQ(Record.IntensityVector[0], 1.f) << "CurveA at 2 is its last value, 1";
  // Halfway: c = 1 of g = 2, an even mix of the record's tint and the asset's.
  FGloamPostProcessCloakParams Half;
  // The fresh record's blue is 0 and the asset's 0.6, so the even mix gives 0.3. CurveA at c = 1
  // has just reached its peak, hence an intensity of 1.
  Cloak->ApplyWeight(FALSE, 0.5f, Half);
  EXPECT_NEAR(Half.TintColor.B, 0.3f, 1e-5f);
  EXPECT_NEAR(Half.IntensityVector[0], 1.f, 1e-5f);

  // Blending in, Mode 1: CurveB at its last input x w.
  FGloamPostProcessCloakParams In;
  Cloak->Mode = 1;
  // CurveB's last input is 2, so it is read at 2 x 0.5 = 1, halfway up its slope, giving 0.5.
  // CurveA would give 1 there. The record's Weight stays at 1 because the curve carries the fade.
  Cloak->ApplyWeight(TRUE, 0.5f, In);
  EXPECT_FLOAT_EQ(In.IntensityVector[0], 0.5f);
  EXPECT_FLOAT_EQ(In.Weight, 1.f);

  // Mode 2: only the weight.
  FGloamPostProcessCloakParams Plain;
  Cloak->Mode = 2;
  // The curves and the tint are still set on the asset, but this mode ignores them: intensity and
  // tint keep the values of a fresh record.
  Cloak->ApplyWeight(FALSE, 0.5f, Plain);
  EXPECT_FLOAT_EQ(Plain.Weight, 0.5f);
  EXPECT_FLOAT_EQ(Plain.IntensityVector[0], 1.f);
  EXPECT_EQ(Plain.TintColor, FGloamPostProcessCloakParams().TintColor);
}

TEST(PostProcessAssetsTest, ACopyHelperTakesItsKindsRecordOutOfTheBlock) {
  FPostProcessSettings Block;
  Block.Radialblur.CenterX = 0.25f;
  Block.Radialblur.Flags = 1;
  FGloamPostProcessRadialblurParams Copy;
  // The type of the second argument selects the group to copy. The on switch travels with the
  // values, as Flags is part of the record.
  CopyPostProcessParams(Block, Copy);
  EXPECT_EQ(Copy.Flags, 1u);
  EXPECT_FLOAT_EQ(Copy.CenterX, 0.25f);
}

}  // namespace
