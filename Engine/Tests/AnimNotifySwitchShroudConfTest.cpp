/*
 * Tests the notify that blends a cloth between its base and alternate configurations, and the
 * component code that carries the blend out. The notify turns its flags, duration, offset and play
 * rate into a blend request, the component stores the time left in signed milliseconds, and
 * AdvanceClothBlend moves the cloth's weight until that time is used up. A positive time runs
 * towards the alternate configuration and a negative one towards the base. The time left also
 * depends on the cloth's present weight, so a cloth already halfway there needs half the blend
 * time.
 */
#include "AnimNotifySwitchShroudConf.h"

#include "ShroudCloth.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// A mesh whose second cloth entry has the alternate configuration, on a component half-way to it.
class SwitchShroudConfTest : public testing::Test {
protected:
  USkeletalMeshComponent* Component = nullptr;
  // The component is given pointers to these, so they have to live as long as it uses them.
  Shroud::FClothInstance Plain, Alternating;

  void SetUp() override {
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // The entries of the mesh and the component's instances are matched by index, so entry 0
    // belongs to Plain and entry 1, the one with an alternate, to Alternating.
    for (UBOOL bAlt : {FALSE, TRUE}) {
      FShroudClothEntry Entry;
      Entry.Asset = ConstructObject<UShroudAsset>(Mesh);
      Entry.Asset->Cloth.bHasAltConfiguration = bAlt;
      Mesh->ShroudEntries.AddItem(Entry);
    }
    Component = ConstructObject<USkeletalMeshComponent>();
    Component->SetSkeletalMesh(Mesh);
    Alternating.AltWeight = 0.5f;
    Component->ClothInstances.AddItem(&Plain);
    Component->ClothInstances.AddItem(&Alternating);
  }
};

// The expected time is half of duration minus offset, because the cloth stays at weight 0.5: (2 -
// 0.5) * 0.5 s gives 750 ms, negative towards the base. A negative play rate reverses the
// direction, so "alt to base" played backwards is positive. When duration and offset cancel out, a
// blend of 1 ms is still started, as a blend time of 0 would be refused.
TEST_F(SwitchShroudConfTest, TheNotifyBlendsTheFirstAlternatingClothByItsDurationAndThePlayDirection) {
  struct FCase {
    const char* Name;
    DWORD Flags;
    FLOAT Duration, Offset, PlayRate;
    INT WantMs;
  } const Cases[] = {
      {"base to alt", 0, 2.f, 0.f, 1.f, 1000},
      {"alt to base", SHROUDCONF_AltToBase, 2.f, 0.5f, 1.f, -750},
      {"played backwards", SHROUDCONF_AltToBase, 2.f, 0.f, -1.f, 1000},
      {"duration equal to the offset", 0, 0.25f, 0.25f, 1.f, 1},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UAnimNotify_SwitchShroudConf* Notify = ConstructObject<UAnimNotify_SwitchShroudConf>();
    Notify->SwitchFlags = Case.Flags;
    Notify->Duration = Case.Duration;
    Notify->NotifyOffset = Case.Offset;
    FAnimNotifyEventRecord Record;
    Record.MeshComponent = Component;
    Record.Notify = Notify;
    Record.PlayRate = Case.PlayRate;
    // The cases share one component, so the time left by the case before is cleared. The weight
    // needs no reset, since nothing here advances the blend.
    Component->ClothBlendRemainingMs = 0;
    Notify->Notify(Record);
    EXPECT_EQ(Component->ClothBlendRemainingMs, Case.WantMs);
  }
}

TEST_F(SwitchShroudConfTest, BlendTimesOutOfRangeLeaveTheClothAndAttachedMeshesFollow) {
  USkeletalMeshComponent* Child = ConstructObject<USkeletalMeshComponent>();
  Child->SetSkeletalMesh(Component->SkeletalMesh);
  Shroud::FClothInstance ChildPlain, ChildAlt;
  Child->ClothInstances.AddItem(&ChildPlain);
  Child->ClothInstances.AddItem(&ChildAlt);
  ASSERT_TRUE(Component->AttachComponent(Child, FName(TEXT("Root"))));
  // Zero, negative and too long times are all refused, and a refusal must not start a blend. The
  // longest time accepted is 32.767 s, just below the last value here.
  for (FLOAT Bad : {0.f, -1.f, 32.768f}) {
    EXPECT_FALSE(Component->SwitchClothConfiguration(Bad, FALSE));
    EXPECT_EQ(Component->ClothBlendRemainingMs, 0);
  }
  EXPECT_TRUE(Component->SwitchClothConfiguration(32.767f, TRUE));
  // Half of 32767 ms, negative because the blend goes to the base. The tolerance of 1 allows for
  // rounding to whole milliseconds.
  EXPECT_NEAR(Component->ClothBlendRemainingMs, -16383.5f, 1.f);
  EXPECT_EQ(Child->ClothBlendRemainingMs, 0) << "its alternating cloth is at the base already";
  // The child has instances of its own, so its time follows from its own weight: from 1 to the
  // base takes the full second, whatever the parent's weight is.
  ChildAlt.AltWeight = 1.f;
  EXPECT_TRUE(Component->SwitchClothConfiguration(1.f, TRUE));
  EXPECT_EQ(Child->ClothBlendRemainingMs, -1000) << "its own cloth blends from its own weight";
}

TEST_F(SwitchShroudConfTest, TheSwitchRunsOverItsBlendTime) {
  struct FStep {
    FLOAT Seconds, WantWeight;
    INT WantMs;
  };
  // Half-way there, 2 s from the alternate configuration to the base: 1 s to go.
  ASSERT_TRUE(Component->SwitchClothConfiguration(2.f, TRUE));
  // The weight is the time left over the full blend time: after 0.25 s, 750 / 2000 = 0.375. The
  // third step is longer than the 250 ms left and must stop at 0 without going past it, and the
  // fourth shows that a finished blend stays finished.
  for (const FStep& Step : {FStep{0.25f, 0.375f, -750}, FStep{0.5f, 0.125f, -250}, FStep{1.f, 0.f, 0},
                            FStep{0.5f, 0.f, 0}}) {
    Component->AdvanceClothBlend(Step.Seconds);
    EXPECT_NEAR(Alternating.AltWeight, Step.WantWeight, 1e-5f) << Step.Seconds;
    EXPECT_EQ(Component->ClothBlendRemainingMs, Step.WantMs) << Step.Seconds;
  }
  ASSERT_TRUE(Component->SwitchClothConfiguration(1.f, FALSE));
  // Now from weight 0 to the alternate in one second, so half the time gives half the weight and a
  // positive 500 ms left.
  Component->AdvanceClothBlend(0.5f);
  EXPECT_NEAR(Alternating.AltWeight, 0.5f, 1e-5f);
  EXPECT_EQ(Component->ClothBlendRemainingMs, 500);
  EXPECT_EQ(Plain.AltWeight, 0.f) << "only the switched cloth blends";
}

TEST(SwitchShroudConf, TheEditorShowsTheDirectionAndTakesTheEventsTiming) {
  UAnimNotify_SwitchShroudConf* Notify = ConstructObject<UAnimNotify_SwitchShroudConf>();
  EXPECT_EQ(Notify->GetEditorColor(), UAnimNotify::DefaultNotifyColor) << "no duration";
  FAnimNotifyEvent Event;
  Event.Time = 1.5f;
  Event.Duration = 0.5f;
  // The event's time and duration are copied into the notify, and with a duration it no longer
  // shows the default colour.
  Notify->AnimNotifyEventChanged(Event);
  EXPECT_EQ(Notify->StartTime, 1.5f);
  EXPECT_EQ(Notify->Duration, 0.5f);
  EXPECT_EQ(Notify->GetEditorComment(), FString(TEXT("Base->Alt")));
  EXPECT_EQ(Notify->GetEditorColor(), FColor(255, 127, 0, 255));
  // Comment and colour are worked out from the flags when asked for, so no new change event is
  // needed.
  Notify->SwitchFlags = SHROUDCONF_AltToBase;
  EXPECT_EQ(Notify->GetEditorComment(), FString(TEXT("Alt->Base")));
  EXPECT_EQ(Notify->GetEditorColor(), FColor(255, 255, 0, 255));
}

}  // namespace
