// The layered settings blend and the limb control driven by its actor's properties.
#include "Animation/GloamAnimMath.h"
#include "GloamLimbControl.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

// An actor with one float and one vector property, so that a control can be given names that
// resolve but have the wrong type.
class ALimbTestActor : public AActor {
  DECLARE_CLASS(ALimbTestActor, AActor, 0, LimbControlTest)

 public:
  FLOAT mReach = 0.f;
  FVector mTarget;
};
// Registers the members under the names that the control looks up. A member left out here would be
// as unknown to it as "mMissing".
IMPLEMENT_CLASS(ALimbTestActor) {
  PROPERTY(mReach);
  PROPERTY(mTarget);
}

namespace {

TEST(SettingsLayersTest, LayersBlendInOrderByTheirWeightAndTheFirstAloneMovesSixAndSeven) {
  FGloamSettingsLayer Base;
  Base.Flags = 0;
  for (INT Position = 2; Position <= 19; ++Position) Base.At(Position) = 10.f;
  TArray<FGloamSettingsLayer> Layers;
  FGloamSettingsLayer First;
  for (INT Position = 2; Position <= 19; ++Position) First.At(Position) = 20.f;
  // Position 3 holds the layer's own weight. It is set after the loop, which has just filled it
  // with 20.
  First.At(3) = 0.5f;
  FGloamSettingsLayer Second;
  for (INT Position = 2; Position <= 19; ++Position) Second.At(Position) = 0.f;
  Second.At(3) = 0.25f;
  Layers.AddItem(First);
  Layers.AddItem(Second);
  FGloamSettingsLayer Result;
  BlendSettingsLayers(Result, Layers, Base);
  EXPECT_EQ(Result.Flags & 1u, 1u) << "the result is enabled";
  // The disabled base gives its first value as 0: 0 -> 10 (half of 20) -> 7.5.
  EXPECT_FLOAT_EQ(Result.At(2), 7.5f);
  // The base's 10 stays here, although the layers hold 0.5 and 0.25 at this position.
  EXPECT_FLOAT_EQ(Result.At(3), 10.f) << "the weight's place is not blended";
  // 10 -> 15 -> 11.25 where both layers count; 15 where only the first does.
  EXPECT_FLOAT_EQ(Result.At(4), 11.25f);
  // Half way from 10 to 20 is 15. Had the second layer counted too, a quarter of the way to 0
  // would have left 11.25, as at position 4.
  EXPECT_FLOAT_EQ(Result.At(6), 15.f);
  EXPECT_FLOAT_EQ(Result.At(7), 15.f);
  EXPECT_FLOAT_EQ(Result.At(19), 11.25f);
  Base.Flags = 1;
  // With no layers the result is the base itself, which isolates the effect of its enabled flag on
  // position 2.
  BlendSettingsLayers(Result, TArray<FGloamSettingsLayer>(), Base);
  EXPECT_FLOAT_EQ(Result.At(2), 10.f) << "an enabled base keeps its first value";
}

// The mapping is (value - min) / (max - min), held to 0..1. Reversed ends need no special case: (2
// - 10) / (0 - 10) is 0.8. Equal ends would divide by zero, so the value comes back unchanged,
// even the 7 that lies above 1.
TEST(LimbControlTest, TheStrengthRangeMapsAndClampsAndAnEmptyRangeTakesTheValueAsItIs) {
  const struct {
    FLOAT Value, Min, Max, Expected;
  } Cases[] = {
      {5.f, 0.f, 10.f, 0.5f}, {-3.f, 0.f, 10.f, 0.f}, {30.f, 0.f, 10.f, 1.f},
      {2.f, 10.f, 0.f, 0.8f},  // a reversed range
      {7.f, 4.f, 4.f, 7.f},    // min = max: no mapping, no clamp
  };
  for (const auto& Case : Cases) {
    EXPECT_FLOAT_EQ(UGloamSkelControlLimb::MapStrength(Case.Value, Case.Min, Case.Max), Case.Expected)
        << Case.Value << " in " << Case.Min << ".." << Case.Max;
  }
}

TEST(LimbControlTest, PropertiesThatDoNotResolveOrAreOfAnotherTypeLeaveTheControlAlone) {
  // The package is registered once per process, so the check lets the test run again in the same
  // process.
  if (!UObject::IsNativePackageRegistered(TEXT("LimbControlTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("LimbControlTest"), [](FNativePackageContents& P) { P.Class<ALimbTestActor>(); });
  }
  ALimbTestActor* Owner = ConstructObject<ALimbTestActor>(UObject::GetTransientPackage());
  // Both properties differ from the control's reset values, so a value applied by mistake would
  // show.
  Owner->mReach = 1.f;
  Owner->mTarget = FVector(1.f, 2.f, 3.f);
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Owner);
  // The control gets to the actor, and so to its properties, through the mesh's owner.
  Mesh->Owner = Owner;
  UGloamSkelControlLimb* Limb = ConstructObject<UGloamSkelControlLimb>(UObject::GetTransientPackage());
  const struct {
    const TCHAR* Strength;
    const TCHAR* Effector;
  } Cases[] = {
      {TEXT("mMissing"), TEXT("mTarget")},
      {TEXT("mReach"), TEXT("mMissing")},
      // A vector is no matrix.
      {TEXT("mReach"), TEXT("mTarget")},
      {TEXT("mTarget"), TEXT("mReach")},
  };
  // Both names have to resolve to the right type before either is used: a good strength of 1
  // beside a bad effector still leaves the strength at 0.
  for (const auto& Case : Cases) {
    Limb->mStrengthProperty = Case.Strength;
    Limb->mEffectorProperty = Case.Effector;
    // Each case starts again from zero strength with no blend time, so it cannot pass or fail on
    // what the case before it left.
    Limb->SetSkelControlStrength(0.f, 0.f);
    Limb->EffectorLocation = FVector();
    Limb->TickSkelControl(0.1f, Mesh);
    EXPECT_FLOAT_EQ(Limb->ControlStrength, 0.f) << Case.Strength << " / " << Case.Effector;
    EXPECT_EQ(Limb->EffectorLocation, FVector());
  }
  Limb->TickSkelControl(0.1f, nullptr);
  EXPECT_FLOAT_EQ(Limb->ControlStrength, 0.f) << "no mesh: nothing";
}

}  // namespace
