// The boss fight's data: the phase records and their difficulty entries, the boss's light and its
// fades, the boss's phase from his health, his tricks and forced phases, and the light-weight
// animation definition's value strings.
#include "GloamAIRVKLightSource.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnCurve.h"
#include "UnLightComponent.h"
#include "UnObjPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

// Phase numbers are clamped into the two records, so 5 reads record 1 (0.5) and -200 reads record
// 0 (1.0). The difficulty index is not clamped: outside the list the lookup answers null, and a
// caller must test the pointer before it reads an entry.
TEST(BossFightDataTest, PhaseRecordsBeyondTheTwoReadTheNearestAndDifficultyEntriesEndWithTheList) {
  auto* Settings = ConstructObject<UGloamAIRVKFightSettings>(UObject::GetTransientPackage());
  Settings->mPhaseSettings[0].mHealthThreshold = 1.f;
  Settings->mPhaseSettings[1].mHealthThreshold = 0.5f;
  Settings->mPhaseSettings[1].mDifficultyEntries.AddItem(FGloamRVKDifficultyEntry{0.25f});
  Settings->mPhaseSettings[1].mDifficultyEntries.AddItem(FGloamRVKDifficultyEntry{0.75f});
  const struct {
    INT Phase;
    FLOAT Threshold;
  } Cases[] = {{0, 1.f}, {1, 0.5f}, {2, 0.5f}, {5, 0.5f}, {-1, 1.f}, {-200, 1.f}};
  for (const auto& C : Cases) EXPECT_EQ(Settings->GetPhaseSettings(C.Phase).mHealthThreshold, C.Threshold) << C.Phase;

  // Phase 5 lands on record 1, whose list holds 0.25 and 0.75, so index 1 gives 0.75. The pointer
  // is asserted first because the next line reads through it.
  ASSERT_NE(Settings->GetDifficultyEntry(5, 1), nullptr);
  EXPECT_EQ(Settings->GetDifficultyEntry(5, 1)->mAttackChance, 0.75f);
  // With two entries, index 2 is the first one past the end.
  EXPECT_EQ(Settings->GetDifficultyEntry(1, 2), nullptr) << "no entry past the list";
  EXPECT_EQ(Settings->GetDifficultyEntry(1, -1), nullptr);
  EXPECT_EQ(Settings->GetDifficultyEntry(0, 0), nullptr) << "phase 0 has none";
}

class BossFightDataWorldTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Light = Level.Spawn<AGloamAIRVKLightSource>(FVector(0, 0, 100));
    // A fatal failure here makes the test framework skip the test body, so the tests use Light
    // without checking it.
    ASSERT_TRUE(Light);
    Light->mLightComponent->Brightness = 2.f;
    Light->mParticleComponent->Template = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
    // Brightness has to be 2 before this call, since the tests expect 2 as the rest brightness the
    // light returns to after a fade.
    Light->PostBeginPlay();
  }
  // Keys are pairs of seconds and brightness. An empty list yields a curve without keys, which the
  // duration check relies on.
  static UCurve* Curve(std::initializer_list<FCurveKey> _Keys) {
    auto* Result = ConstructObject<UCurve>(UObject::GetTransientPackage());
    for (const FCurveKey& Key : _Keys) Result->AddKey(Key.InVal, Key.OutVal);
    return Result;
  }
  // Reads the component and not the light's own switch, so a light that is switched off but still
  // fading out counts as lit.
  UBOOL IsLit() const { return Light->mLightComponent->bEnabled; }
  UBOOL IsShowing() const { return Light->mParticleComponent->bIsActive; }

  FTestLevelBuilder Level{TEXT("BossDataMap")};
  AGloamAIRVKLightSource* Light = nullptr;
};

TEST_F(BossFightDataWorldTest, TheLightFadesInAlongItsOnCurveAndSwitchingItOnAgainChangesNothing) {
  EXPECT_FALSE(IsLit()) << "dark until lit";
  EXPECT_EQ(Light->mRestBrightness, 2.f);
  Light->mOnCurve = Curve({{0.f, 0.f}, {1.f, 4.f}});
  Light->SetLightEnabled(TRUE);
  EXPECT_TRUE(Light->IsLightEnabled());
  EXPECT_TRUE(IsLit());
  EXPECT_TRUE(IsShowing());
  EXPECT_EQ(Light->mCurrentCurve, Light->mOnCurve);
  // Between its keys the curve runs straight from 0 to 4 over one second: 0.25 s gives 1, and 0.75
  // s gives the 3 expected further down.
  Light->TickSpecial(0.25f);
  EXPECT_FLOAT_EQ(Light->mLightComponent->Brightness, 1.f) << "the curve at 0.25 s";

  Light->SetLightEnabled(TRUE);
  EXPECT_FLOAT_EQ(Light->mRemainingTime, 0.75f) << "the second switch does not restart the fade";
  Light->TickSpecial(0.5f);
  EXPECT_FLOAT_EQ(Light->mLightComponent->Brightness, 3.f);

  // Only 0.25 s of the fade is left, so this tick overshoots its end. The remaining time must stop
  // at 0 and not at -0.25.
  Light->TickSpecial(0.5f);
  EXPECT_EQ(Light->mCurrentCurve, nullptr);
  EXPECT_EQ(Light->mRemainingTime, 0.f);
  EXPECT_EQ(Light->mLightComponent->Brightness, 2.f) << "back at the brightness play began with";
  EXPECT_TRUE(IsLit());
}

TEST_F(BossFightDataWorldTest, OffWithoutAnOffCurveGoesDarkAtOnceAndARunningFadeEndsDark) {
  Light->mOnCurve = Curve({{0.f, 0.f}, {1.f, 4.f}});
  Light->SetLightEnabled(TRUE);
  Light->TickSpecial(0.25f);
  Light->SetLightEnabled(FALSE);
  EXPECT_FALSE(Light->IsLightEnabled());
  EXPECT_FALSE(IsLit()) << "no off curve: dark at once";
  EXPECT_FALSE(IsShowing());
  EXPECT_EQ(Light->mCurrentCurve, Light->mOnCurve) << "the on fade runs out";
  // The fade had 0.75 s to go. Its end restores the rest brightness even though the light is dark,
  // while the enabled state stays as the switch left it.
  Light->TickSpecial(1.f);
  EXPECT_EQ(Light->mCurrentCurve, nullptr);
  EXPECT_EQ(Light->mLightComponent->Brightness, 2.f);
  EXPECT_FALSE(IsLit()) << "still switched off";

  // With an off curve the light fades out first and goes dark at its end.
  Light->mOffCurve = Curve({{0.f, 2.f}, {0.5f, 0.f}});
  Light->SetLightEnabled(TRUE);
  // No tick lies between the two switches, so the off curve has to replace the on curve that has
  // just started. Halfway through its 0.5 s the brightness is 1 and the light is still lit.
  Light->SetLightEnabled(FALSE);
  EXPECT_EQ(Light->mCurrentCurve, Light->mOffCurve);
  Light->TickSpecial(0.25f);
  EXPECT_TRUE(IsLit());
  EXPECT_FLOAT_EQ(Light->mLightComponent->Brightness, 1.f);
  Light->TickSpecial(0.25f);
  EXPECT_FALSE(IsLit());

  // A curve without keys never ends.
  EXPECT_EQ(AGloamAIRVKLightSource::GetCurveDuration(Curve({})), FLT_MAX);
  // A missing curve is treated like one without keys, so the caller needs no null check of its
  // own.
  EXPECT_EQ(AGloamAIRVKLightSource::GetCurveDuration(nullptr), FLT_MAX);
}

TEST_F(BossFightDataWorldTest, TheBossPhaseFollowsHisHealthUpwardsOnlyAndForcedPhasesAndTricksAreKept) {
  auto* Boss = Level.Spawn<AGloamPawn_RVK>(FVector(300, 0, 100));
  ASSERT_TRUE(Boss);
  EXPECT_EQ(Boss->mDefinitionType, 8);
  EXPECT_FALSE(Boss->UpdatePhase()) << "no settings, no phase";
  Boss->mFightSettings = ConstructObject<UGloamAIRVKFightSettings>(Boss);
  Boss->mFightSettings->mPhaseSettings[1].mHealthThreshold = 0.5f;
  Boss->HealthMax = 100;
  // One boss goes through these steps in order, each starting from the phase the last one left. 50
  // of 100 is not below 0.5 and stays in phase 0, 49 gives phase 1, and 0 gives phase 2. Healing
  // to 80 or 90 lowers nothing.
  const struct {
    INT Health;
    BYTE Phase;
  } Steps[] = {{60, 0}, {50, 0}, {49, 1}, {80, 1}, {0, 2}, {90, 2}};
  for (const auto& S : Steps) {
    Boss->Health = S.Health;
    Boss->UpdatePhase();
    EXPECT_EQ(Boss->mPhase, S.Phase) << S.Health;
  }

  Boss->ForcePhase(3);
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Boss->mForcedPhase, 3) << "3 asks for nothing";
  // A request below the current phase is still consumed: it goes back to 3, the value for no
  // request, so it cannot take effect later.
  Boss->ForcePhase(1);
  EXPECT_EQ(Boss->mPhase, 2) << "the phase never goes down";
  EXPECT_EQ(Boss->mForcedPhase, 3) << "the forced phase is used up";

  EXPECT_TRUE(Boss->AdaptToTrick(2));
  EXPECT_FALSE(Boss->AdaptToTrick(2)) << "once only";
  EXPECT_TRUE(Boss->AdaptToTrick(4)) << "no trick animation set: nothing taken on";
  // One bit stands for each trick, here 4 + 16 = 20. The refused numbers -1 and 32 must leave the
  // word as it is.
  EXPECT_EQ(Boss->mAdaptedTricks, (1u << 2) | (1u << 4));
  EXPECT_FALSE(Boss->AdaptToTrick(-1));
  EXPECT_FALSE(Boss->AdaptToTrick(32));
  EXPECT_EQ(Boss->mAdaptedTricks, (1u << 2) | (1u << 4));

  // Trick 4's animation set is lent to the boss at every call and outlives his rebuilds.
  auto* TrickSet = ConstructObject<UAnimSet>(Boss);
  Boss->mFightSettings->mTrickAnimSet = TrickSet;
  Boss->Mesh = ConstructObject<USkeletalMeshComponent>(Boss);
  Boss->AttachComponent(Boss->Mesh);
  // His own sets come from a bundle, as a rebuild finds them.
  Boss->mAnimSetBundleOverride = ConstructObject<UGloamNPCAnimSetLink>(Boss);
  Boss->mAnimSetBundleOverride->mAnimSets.AddItem(ConstructObject<UAnimSet>(Boss));
  const auto Copies = [&] {
    INT Count = 0;
    // Adds 1 for every match, so the same set listed twice counts as 2.
    for (UAnimSet* Set : Boss->Mesh->AnimSets) Count += Set == TrickSet;
    return Count;
  };
  // FALSE says that the trick is not new, not that nothing happened: the call still lends the boss
  // the animation set.
  EXPECT_FALSE(Boss->AdaptToTrick(4)) << "met before";
  EXPECT_EQ(Copies(), 1);
  Boss->RebuildAnimSets();
  EXPECT_EQ(Copies(), 1) << "a rebuild (a stance change) keeps it";
  Boss->AdaptToTrick(4);
  // Calls append without looking for duplicates, so the second one leaves two entries, and the
  // next rebuild puts both on the mesh.
  EXPECT_EQ(Boss->mExtraAnimSets.Num(), 2) << "taken on again";
  Boss->RebuildAnimSets();
  EXPECT_EQ(Copies(), 2);

  Boss->mShotCounter = 1;
  Boss->mShotCooldownPeriod = 2.f;
  Boss->NotifyShotFired();
  // Cleared by hand so that the second shot's restart shows. That shot finds the counter at 0 and
  // must leave it there instead of going to -1.
  Boss->mShotCooldown = 0.f;
  Boss->NotifyShotFired();
  EXPECT_EQ(Boss->mShotCounter, 0);
  EXPECT_EQ(Boss->mShotCooldown, 2.f) << "a shot at a count of 0 still restarts the cool-down";
}

TEST(BossFightDataTest, TheLiteDefinitionListsItsSetsSequencesAfterTheEngineEntries) {
  auto* Lite = ConstructObject<UGloamNPCAnimationDefinitionLite>(UObject::GetTransientPackage());
  TArray<FString> Defaults;
  // The qualified call bypasses the override and yields the engine's own entries, so the test
  // compares against them without naming them.
  Lite->UObject::GetPropertyValueChoices(nullptr, Defaults);
  TArray<FString> Choices;
  Lite->GetPropertyValueChoices(nullptr, Choices);
  EXPECT_EQ(Choices, Defaults) << "no sets: the engine's entries only";

  auto* First = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
  First->AddSequence(FName(TEXT("Idle")));
  First->AddSequence(FName(TEXT("Walk")));
  auto* Second = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
  Second->AddSequence(FName(TEXT("Sit")));
  Lite->mAnimSets.AddItem(First);
  // A null set between two real ones must be skipped without ending the list: Sit still has to
  // follow Walk.
  Lite->mAnimSets.AddItem(nullptr);
  Lite->mAnimSets.AddItem(Second);
  Choices.Empty();
  Lite->GetPropertyValueChoices(nullptr, Choices);
  TArray<FString> Expected = Defaults;
  for (const TCHAR* Name : {TEXT("Idle"), TEXT("Walk"), TEXT("Sit")}) Expected.AddItem(Name);
  EXPECT_EQ(Choices, Expected);
}

}  // namespace
