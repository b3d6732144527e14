// How the stack combines each kind's layers into a view's record, and which layers count.
#include "Camera/GloamPostProcessBlending.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

namespace {

// One case: what a combination gives, and what it must give.
struct FBlendCase {
  const char* Name;
  // Builds its own records and returns a single number, so kinds with different record types fit
  // in one table. Integer results are cast to FLOAT for that reason.
  std::function<FLOAT()> Blend;
  FLOAT Expected;
};

TEST(PostProcessBlendingTest, EachKindCombinesItsLayersByItsOwnRule) {
  const FBlendCase Cases[] = {
      {"Blind over an enabled base of 0",
       [] {
         // With both records enabled the amount moves from base to layer by the weight: 0 + (1 -
         // 0) * 0.5 = 0.5.
         FGloamPostProcessBlindParams Base, Layer;
         Base.Flags = Layer.Flags = 1;
         Layer.Weight = 0.5f;
         Layer.Amount = 1.f;
         return BlendBlindParams(Base, {Layer}).Amount;
       },
       0.5f},
      {"Blind over a disabled base of 0.8 (which counts as 0)",
       [] {
         // The base's flag is left clear, so its 0.8 is ignored and the result is again 0.5.
         // Blending from 0.8 would give 0.9.
         FGloamPostProcessBlindParams Base, Layer;
         Base.Amount = 0.8f;
         Layer.Flags = 1;
         Layer.Weight = 0.5f;
         Layer.Amount = 1.f;
         return BlendBlindParams(Base, {Layer}).Amount;
       },
       0.5f},
      {"Blind whose mask is clear keeps the base's amount",
       [] {
         FGloamPostProcessBlindParams Base, Layer;
         Base.Flags = Layer.Flags = 1;
         Base.Amount = 0.3f;
         Layer.Mask = 0;
         Layer.Amount = 1.f;
         return BlendBlindParams(Base, {Layer}).Amount;
       },
       0.3f},
      {"Pan takes the priority-5 layer, Scale times Weight",
       [] {
         // The second record wins and the first adds nothing: 0.8 * 0.5 = 0.4, with no trace of
         // the 9.
         FGloamPostProcessPanParams Low, High;
         Low.Scale = 9.f;
         High.Scale = 0.8f;
         High.Weight = 0.5f;
         return BlendPanParams(FGloamPostProcessPanParams(), {Low, High}).Scale;
       },
       0.4f},
      {"CloakChase takes the priority-1 layer whole",
       [] {
         // The opposite choice to Pan: the first record is taken, so 0.2 comes out although the
         // second is stronger.
         FGloamPostProcessCloakChaseParams Low, High;
         Low.Intensity = 0.2f;
         High.Intensity = 0.9f;
         return BlendCloakChaseParams(FGloamPostProcessCloakChaseParams(), {Low, High}).Intensity;
       },
       0.2f},
      {"Eye values 3 to 6 take the largest weighted one",
       [] {
         // The weight is applied before the comparison: 0.9 * 0.5 = 0.45 still beats 0.2. The
         // values are neither added nor blended.
         FGloamPostProcessEyeParams A, B;
         A.Flags = B.Flags = 1 | FGloamPostProcessEyeParams::EYEFLAG_SetsValues3To6;
         A.Value3 = A.Value4 = A.Value5 = A.Value6 = 0.2f;
         B.Value3 = B.Value4 = B.Value5 = B.Value6 = 0.9f;
         B.Weight = 0.5f;
         return BlendEyeParams(FGloamPostProcessEyeParams(), {A, B}).Value6;
       },
       0.45f},
      {"ProxyLight's colour moves by whole steps",
       [] {
         // Half way from 10 to 255 is 132.5, and the colour byte keeps 132.
         FGloamPostProcessProxyLightParams Base, Layer;
         Base.Flags = 1;
         Base.Color.R = 10;
         Layer.Color.R = 255;
         Layer.Mask = 2;
         Layer.Weight = 0.5f;
         return (FLOAT)BlendProxyLightParams(Base, {Layer}).Color.R;
       },
       132.f},
      {"MotionBlurFake negates a layer's vectors (x)",
       [] {
         FGloamPostProcessMotionBlurFakeParams Layer;
         Layer.Options = FGloamPostProcessMotionBlurFakeParams::FAKEBLUR_NegateVectors;
         Layer.Vectors[0] = FVector2D(1.f, -2.f);
         return BlendMotionBlurFakeParams(FGloamPostProcessMotionBlurFakeParams(), {Layer}).Vectors[0].X;
       },
       -1.f},
      {"MotionBlurFake negates a layer's vectors (y)",
       [] {
         FGloamPostProcessMotionBlurFakeParams Layer;
         Layer.Options = FGloamPostProcessMotionBlurFakeParams::FAKEBLUR_NegateVectors;
         Layer.Vectors[0] = FVector2D(1.f, -2.f);
         return BlendMotionBlurFakeParams(FGloamPostProcessMotionBlurFakeParams(), {Layer}).Vectors[0].Y;
       },
       2.f},
      {"DOF over a disabled base is the layer with its intensities weighted",
       [] {
         FGloamPostProcessDOFParams Layer;
         Layer.Flags = 1;
         Layer.Weight = 0.5f;
         Layer.ForegroundIntensity = 0.8f;
         return BlendDOFParams(FGloamPostProcessDOFParams(), {Layer}).ForegroundIntensity;
       },
       0.4f},
      {"DOF blur steps truncate",
       [] {
         // The first layer sets 2 over the disabled base, then the second moves it half way to 5.
         // That gives 3.5, which is cut to 3 and not rounded to 4.
         FGloamPostProcessDOFParams A, B;
         A.BlurSteps = 2;
         B.BlurSteps = 5;
         B.Weight = 0.5f;
         return (FLOAT)BlendDOFParams(FGloamPostProcessDOFParams(), {A, B}).BlurSteps;
       },
       3.f},
      {"DOF intensities are clamped",
       [] {
         FGloamPostProcessDOFParams Base, Layer;
         Base.Flags = 1;
         Layer.ForegroundIntensity = 1.4f;
         return BlendDOFParams(Base, {Layer}).ForegroundIntensity;
       },
       1.f},
      {"Wind starts from nothing over a base without its mask bit",
       [] {
         // The base is enabled but its mask bit is clear, so its vector counts as zero: 0 + 2 *
         // 0.5 = 1. Starting from the 9 would give 5.5.
         FGloamPostProcessWindParams Base, Layer;
         Base.Flags = 1;
         Base.WindVector = FVector(9.f, 9.f, 9.f);
         Layer.Mask = 1;
         Layer.Weight = 0.5f;
         Layer.WindVector = FVector(2.f, 0.f, 0.f);
         return BlendWindParams(Base, {Layer}).WindVector.X;
       },
       1.f},
      {"Bloom's third value follows mask bit 3",
       [] {
         // Value4 is set as well but has no mask bit, so the next case can show that the 99 is
         // left out.
         FGloamPostProcessBloomParams Layer;
         Layer.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue3;
         Layer.Value3 = 4.f;
         Layer.Value4 = 99.f;
         return BlendBloomParams(FGloamPostProcessBloomParams(), {Layer}).Value3;
       },
       4.f},
      {"Bloom's fourth value stays without mask bit 2",
       [] {
         FGloamPostProcessBloomParams Layer;
         Layer.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue3;
         Layer.Value4 = 99.f;
         return BlendBloomParams(FGloamPostProcessBloomParams(), {Layer}).Value4;
       },
       0.f},
  };
  // The comparison allows 1e-5 because weighted values such as 0.45 are not exact in floating
  // point. The name tells which case failed.
  for (const FBlendCase& Case : Cases) EXPECT_NEAR(Case.Blend(), Case.Expected, 1e-5f) << Case.Name;
}

TEST(PostProcessBlendingTest, ColorCorrectionDepthBlendedLayersChangeOnlyTheFarSet) {
  FGloamPostProcessColorCorrectionParams Base, Plain, Deep;
  Plain.Near.ZoneScale = 3.f;
  Deep.Near.ZoneScale = 7.f;
  // A depth blend above zero is what sets this layer apart from Plain. Only its near set is filled
  // in, so the 7 expected in the far set can only have come from there.
  Deep.DepthBlend2 = 1.f;
  const FGloamPostProcessColorCorrectionParams Out = BlendColorCorrectionParams(Base, {Plain, Deep});
  EXPECT_EQ(Out.Flags & 1, 1u);
  // Plain brings the near set to 3 and the far set starts from that. The deep layer then moves
  // only the far set, all the way to 7 at a blend of 1.
  EXPECT_FLOAT_EQ(Out.Near.ZoneScale, 3.f);
  EXPECT_FLOAT_EQ(Out.Far.ZoneScale, 7.f) << "from the near set, then towards the deep layer's near set";
  EXPECT_FLOAT_EQ(Out.DepthBlend2, 1.f);
}

TEST(PostProcessBlendingTest, FogPresenceFollowsTheBlendedIntensities) {
  FGloamPostProcessFogParams Layer;
  Layer.Flags = 1;
  Layer.Mask = FGloamPostProcessFogParams::FOGMASK_Indoor | FGloamPostProcessFogParams::FOGMASK_Color;
  // White has a luminance of 1, so dividing by it leaves the intensity at 0.6 within the
  // tolerance.
  Layer.MidColor = FColor(255, 255, 255, 255);
  Layer.IndoorIntensity[0] = 0.6f;
  const FGloamPostProcessFogParams Out = BlendFogParams(FGloamPostProcessFogParams(), {Layer});
  EXPECT_EQ(Out.Flags, 1u);
  EXPECT_EQ(Out.Mask, FGloamPostProcessFogParams::FOGMASK_Indoor | FGloamPostProcessFogParams::FOGMASK_Color);
  EXPECT_EQ(Out.MidColor.R, 255);
  EXPECT_NEAR(Out.IndoorIntensity[0], 0.6f, 1e-4f);
  // Nothing of the layer's at weight 0 but the colour weight: no fog is present.
  Layer.Weight = 0.f;
  // At weight 0 the indoor intensity blends to 0, and the result is disabled even though the layer
  // itself has its flag set.
  EXPECT_EQ(BlendFogParams(FGloamPostProcessFogParams(), {Layer}).Flags, 0u);
}

TEST(PostProcessBlendingTest, FogWithoutLayersKeepsTheBaseAndABlackColourFloorsTheDivisor) {
  struct Case {
    FLOAT Outdoor, Indoor;
    DWORD Flags, Mask;
  };
  // The result's mask is worked out from the intensities, not copied: 4 is the colour bit, 1 is
  // added for indoor and 2 for outdoor. An intensity of 0.0001 counts as fog and 0.00009 does not.
  // With neither kind present the flag is cleared too, though the base had it set.
  const Case Cases[] = {{0.f, 0.f, 0u, 4u}, {0.0001f, 0.f, 1u, 6u}, {0.f, 0.00009f, 0u, 4u}, {0.f, 0.5f, 1u, 5u}};
  for (const Case& C : Cases) {
    FGloamPostProcessFogParams Base;
    Base.Flags = 1;
    Base.Mask = FGloamPostProcessFogParams::FOGMASK_Indoor | FGloamPostProcessFogParams::FOGMASK_Outdoor;
    Base.OutdoorIntensity[0] = C.Outdoor;
    // The second indoor entry is used on purpose: one entry above the floor is enough for indoor
    // fog to be present, whichever it is.
    Base.IndoorIntensity[1] = C.Indoor;
    Base.DepthFar = 900.f;
    const FGloamPostProcessFogParams Out = BlendFogParams(Base, {});
    EXPECT_EQ(Out.Flags, C.Flags) << C.Outdoor << " " << C.Indoor;
    EXPECT_EQ(Out.Mask, C.Mask) << C.Outdoor << " " << C.Indoor;
    // A field that has nothing to do with presence comes through unchanged, even when the fog ends
    // up disabled.
    EXPECT_EQ(Out.DepthFar, 900.f);
  }
  // A black colour (luminance 0) with an outdoor layer of weight 0.5: finite, divided by 0.001.
  FGloamPostProcessFogParams Base;
  Base.Flags = 1;
  Base.Mask = FGloamPostProcessFogParams::FOGMASK_Outdoor | FGloamPostProcessFogParams::FOGMASK_Color;
  Base.MidColor = FColor(0, 0, 0, 255);
  Base.OutdoorIntensity[0] = 0.8f;
  FGloamPostProcessFogParams Layer;
  // The layer has no colour bit, so the base's black stays and the luminance remains 0.
  Layer.Mask = FGloamPostProcessFogParams::FOGMASK_Outdoor;
  Layer.Weight = 0.5f;
  Layer.OutdoorIntensity[0] = 0.4f;
  const FGloamPostProcessFogParams Out = BlendFogParams(Base, {Layer});
  // With a luminance of 0 the weighted intensity is 0 as well. Dividing 0 by 0 would give NaN and
  // fail here, while 0 / 0.001 gives the plain 0 checked next.
  EXPECT_TRUE(std::isfinite(Out.OutdoorIntensity[0]));
  EXPECT_EQ(Out.OutdoorIntensity[0], 0.f);
}

// Runs the manager's whole update on blind layers. Add makes an effect, AddBlind hangs a layer on
// its handle, and Update blends what still counts into Settings.
class PostProcessBlendStepTest : public testing::Test {
protected:
  // AddEffect writes the new handle through its first argument, and the -1 is only the value
  // before that.
  INT Add() {
    INT Handle = -1;
    Manager.AddEffect(Handle, nullptr, FGloamPostProcessBlendParams());
    return Handle;
  }
  // The amount is 1 and the flag is set, so over fresh settings the blended amount equals the
  // weight.
  void AddBlind(INT _Handle, FLOAT _Weight) {
    FGloamPostProcessBlindParams Blind;
    Blind.Flags = 1;
    Blind.Weight = _Weight;
    Blind.Amount = 1.f;
    CameraEffectStackAddLayer(Manager, _Handle, Blind, nullptr, TEXT("Blind"));
  }
  void Update() {
    // The record starts from defaults at each update, so what a test reads afterwards comes from
    // this step alone and not from an earlier one.
    Settings = FPostProcessSettings();
    // Any object will do as the view's context: the layers are bound to none.
    Manager.Update(0.f, UObject::GetTransientPackage(), Settings);
  }
  FGloamPostProcessEffectManager Manager;
  FPostProcessSettings Settings;
};

TEST_F(PostProcessBlendStepTest, TwoGoneLayersAroundALiveOneGoInOneStep) {
  const INT A = Add(), B = Add(), C = Add();
  for (INT Handle : {A, B, C}) AddBlind(Handle, 1.f);
  // The effects are taken out of the map directly, which leaves their layers in mBlindLayers. It
  // is the next update that has to notice the missing handles and drop them.
  Manager.mEffects.Remove(A);
  Manager.mEffects.Remove(C);
  // The gone layers are the first and the last of three. Removing the first shifts the others
  // down, and a single pass must still reach the last one without skipping it.
  Update();
  ASSERT_EQ(Manager.mBlindLayers.Num(), 1);
  EXPECT_EQ(Manager.mBlindLayers(0).mHandle, B);
  EXPECT_FLOAT_EQ(Settings.Blind.Amount, 1.f);
}

TEST_F(PostProcessBlendStepTest, ALayerCountsOnlyAboveTheFloorAndWhileSwitchedOn) {
  // The floor lies between 1e-9 and 2e-8, so a weight can be above zero and still not count.
  const FLOAT Weights[] = {0.f, 1e-9f, 2e-8f};
  const UBOOL Counts[] = {FALSE, FALSE, TRUE};
  for (INT Index = 0; Index < 3; ++Index) {
    // Both lists are emptied for each weight. A layer left over from an earlier turn would be
    // blended along with the new one and blur which weight was tested.
    Manager.mEffects.Empty();
    Manager.mBlindLayers.Empty();
    const INT Handle = Add();
    AddBlind(Handle, Weights[Index]);
    Update();
    EXPECT_EQ((Settings.Blind.Flags & 1) != 0, Counts[Index] != 0) << "weight " << Weights[Index];
  }
  // An empty list, or one of disabled entries, leaves the view's record as it was.
  Manager.SetEffectEnabled(Manager.mBlindLayers(0).mHandle, 0);
  Update();
  EXPECT_EQ(Settings.Blind.Flags, 0u);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 1) << "a disabled entry keeps its layer";
}

}  // namespace
