/*
 * Checks how script-side modifiers become kit modifiers and what a bot's brain ends up holding.
 * Some tests build one modifier with CreateNativeModifier, read the converted value from the kit
 * object and destroy it again. The others fill a setting through MakeSetting, attach it with
 * AddBotHandle and inspect the brain's slots, because attaching is what builds the bot. A built
 * set passes from the setting to the brain, so a test that builds one without a bot has to take it
 * and delete it.
 */
#include "KynapseKitModifiers.h"
#include "KynapseNavigationFixture.h"

namespace {

using KynapseModifiersTest = KynapseNavigationFixture;

// The slot a bot built from a setting holds in place of the setting's own candidate selection.
UBOOL HasSettingSet(const KynapseBot& _Bot) {
  const Ky::Modifier* Candidate = _Bot.GetBrain()->GetModifier(Ky::ModifierRole::SelectPathNodeCandidate);
  // The class must match exactly. An empty slot, or the candidate modifier of the world's default
  // set, answers FALSE.
  return Candidate && Candidate->GetClass() == NoPathNodeUpdateForDummiesModifier::StaticClass();
}

TEST_F(KynapseModifiersTest, TuningValuesReachTheKitAsItTakesThem) {
  struct FCase {
    const TCHAR* Name;
    FLOAT Value;
    FLOAT Expected;
  };
  // Steering takes the cosine of its angle, the short cut the square of its distance, and the
  // direct-way check ignores a negative distance.
  const FCase Steering[] = {{TEXT("0 degrees"), 0.f, 1.f}, {TEXT("180 degrees"), 180.f, -1.f}, {TEXT("60 degrees"), 60.f, 0.5f}};
  for (const FCase& Case : Steering) {
    auto* Modifier = ConstructObject<UKynapseModifierSteering_SimpleBiped>(Level.GetPackage());
    // The value goes in before the build, since the expectation reads the converted copy in the
    // kit object and not this field.
    Modifier->SteeringAngle = Case.Value;
    ASSERT_TRUE(Modifier->CreateNativeModifier());
    auto* Kit = static_cast<Ky::SteeringSimpleBiped*>(Modifier->GetBuiltModifier());
    // The cosine of a converted angle is not exact in floats, hence a tolerance where the squared
    // distance below can use EXPECT_FLOAT_EQ.
    EXPECT_NEAR(Kit->SteeringCosine, Case.Expected, 1e-6f) << Case.Name;
    Modifier->DestroyBuiltModifier();
  }
  auto* ShortCut = ConstructObject<UKynapseModifierComputeTargetPoint_ShortCut>(Level.GetPackage());
  ShortCut->ShortCutDistance = 2.f;
  ASSERT_TRUE(ShortCut->CreateNativeModifier());
  EXPECT_FLOAT_EQ(static_cast<Ky::ComputeTargetPointShortCut*>(ShortCut->GetBuiltModifier())->ShortCutDistanceSquared, 4.f);
  ShortCut->DestroyBuiltModifier();

  // -3 is dropped, so the kit object keeps its own 5; 8 replaces it.
  const FCase DirectWay[] = {{TEXT("negative"), -3.f, 5.f}, {TEXT("positive"), 8.f, 8.f}};
  for (const FCase& Case : DirectWay) {
    auto* Modifier = ConstructObject<UKynapseModifierCheckDirectWay_Distance>(Level.GetPackage());
    Modifier->DirectWayDistance = Case.Value;
    ASSERT_TRUE(Modifier->CreateNativeModifier());
    EXPECT_FLOAT_EQ(static_cast<Ky::CheckDirectWayDistance*>(Modifier->GetBuiltModifier())->DirectWayDistance,
                    Case.Expected)
        << Case.Name;
    Modifier->DestroyBuiltModifier();
  }
}

TEST_F(KynapseModifiersTest, AnyEmptyRoleLeavesTheBotTheWorldsDefaultSet) {
  // Each pass starts from a fresh full setting and empties one role, so a failure names the role
  // that was let through.
  for (INT Role = 0; Role < Ky::ModifierRoleCount; ++Role) {
    UKynapseModifierSetting* Setting = MakeSetting();
    // This is the address of the setting's own reference, so writing through it empties the role
    // in the setting itself.
    UKynapseModifier** Slot = Roles(Setting)[Role];
    UKynapseModifier* Removed = *Slot;
    *Slot = nullptr;
    EXPECT_FALSE(Setting->BuildModifierSet()) << Role;
    EXPECT_EQ(Setting->mKitObject, nullptr) << Role;
    // What the attempt built before the gap is freed again, not left to the script objects.
    for (INT Before = 0; Before < Ky::ModifierRoleCount; ++Before) {
      // The emptied role is null here and has nothing to check.
      if (UKynapseModifier* Modifier = *Roles(Setting)[Before]) {
        EXPECT_EQ(Modifier->GetBuiltModifier(), nullptr) << Role;
      }
    }
    APawn* Pawn = SpawnPawn(FVector(0, 0, 100), *FString::Printf(TEXT("Partial%d"), Role));
    // A setting that cannot be built does not stop the bot: it still gets a brain, just not one
    // with the setting's modifiers.
    KynapseBot* Bot = AddBotHandle(Pawn, Setting)->GetBot();
    ASSERT_NE(Bot, nullptr) << Role;
    ASSERT_NE(Bot->GetBrain(), nullptr) << Role;
    EXPECT_FALSE(HasSettingSet(*Bot)) << Role;
    *Slot = Removed;
  }
}

TEST_F(KynapseModifiersTest, AFullSettingBuildsItsSetWithTheCandidateSlotReplaced) {
  UKynapseModifierSetting* Setting = MakeSetting();
  // The cast relies on MakeSetting having put this concrete class in the role.
  static_cast<UKynapseModifierSelectPathNodeCandidate_NextPathNode*>(Setting->SelectPathNodeCandidate)->CandidateDistance =
      20.f;
  static_cast<UKynapseModifierDetectAccident_PredictMove*>(Setting->DetectAccident)->PredictionFactor = 0.75f;
  KynapseBot* Bot = AddBotHandle(SpawnPawn(FVector(0, 0, 100), TEXT("Tuned")), Setting)->GetBot();
  ASSERT_NE(Bot, nullptr);
  ASSERT_TRUE(HasSettingSet(*Bot));
  const Ky::Brain* Brain = Bot->GetBrain();
  // The setting asked for 20 but the slot reads 50, because the replacement modifier does not take
  // over the distance of the one it displaces.
  EXPECT_FLOAT_EQ(Brain->GetModifier<Ky::SelectNextPathNode>(Ky::ModifierRole::SelectPathNodeCandidate)->CandidateDistance,
                  50.f);
  // The untouched role carries its tuned 0.75 through, which shows that the rest of the set does
  // come from the setting.
  EXPECT_FLOAT_EQ(Brain->GetModifier<Ky::DetectAccidentPredictMove>(Ky::ModifierRole::DetectAccident)->PredictionFactor,
                  0.75f);
  // The set went to the brain; the setting keeps none.
  EXPECT_EQ(Setting->mKitObject, nullptr);
}

TEST_F(KynapseModifiersTest, ServicesTheWorldLacksFailTheSetting) {
  UKynapseModifierSetting* Setting = MakeSetting();
  Setting->Goto = ConstructObject<UKynapseModifierGoto_GapDynamicAvoidance>(Setting);
  // The failure below only means something if the world starts without the gap service; all
  // fourteen roles are filled, so no empty role can cause it.
  ASSERT_EQ(KitWorld()->GetGapService(), nullptr);
  EXPECT_FALSE(Setting->BuildModifierSet());
  KynapseBot* Bot = AddBotHandle(SpawnPawn(FVector(0, 0, 100), TEXT("NoGaps")), Setting)->GetBot();
  ASSERT_NE(Bot, nullptr);
  EXPECT_FALSE(HasSettingSet(*Bot));
  // With the service there, the same setting builds.
  KitWorld()->ActivateService(Ky::ServiceKind::Gap);
  EXPECT_TRUE(Setting->BuildModifierSet());
  // No bot took this set, so the test takes it out of the setting and frees it.
  delete Setting->TakeBuiltSet();
}

TEST_F(KynapseModifiersTest, VelocityObstaclesAvoidOnlyForNPCsThatAskAndUntilTheDestination) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Avoider"));
  KynapseBot* Bot = AddBotHandle(Pawn, MakeSetting())->GetBot();
  ASSERT_NE(Bot, nullptr);
  auto* Goto = static_cast<GloamKynapseGoto_VelocityObstacles*>(Bot->GetVelocityObstaclesGoto());
  ASSERT_NE(Goto, nullptr);
  // The body is put at the target's height, so the way to (3, 4, 1) is level and 5 m long.
  Bot->GetBody().Position = Ky::Vec3(0, 0, 1);
  Goto->Speed = 2.f;
  // Without the NPC's say-so, straight at the target at the modifier's speed.
  const Ky::Vec3 Straight = Goto->ComputeVelocity(*Bot, Ky::Vec3(3, 4, 1), 0.1f);
  // Speed 2 along (3, 4) / 5 gives 2 x 0.6 = 1.2 and 2 x 0.8 = 1.6.
  EXPECT_NEAR(Straight.X, 1.2f, 1e-5f);
  EXPECT_NEAR(Straight.Y, 1.6f, 1e-5f);
  // Within a frame's reach it arrives instead of overshooting.
  const Ky::Vec3 Arriving = Goto->ComputeVelocity(*Bot, Ky::Vec3(0.1f, 0, 1), 0.1f);
  // The target is 0.1 m off and a frame at full speed covers 2 x 0.1 = 0.2 m, so the speed drops
  // to 0.1 m / 0.1 s = 1.
  EXPECT_NEAR(Arriving.X, 1.f, 1e-4f);

  // From the body this is about 0.22 m sideways and 0.5 m up, which still counts as arrived. The
  // next two fail on one measure each: 0.3 m sideways, then 2 m up.
  Bot->GetBrain()->SetDestination(Ky::Vec3(0.2f, 0.1f, 1.5f));
  EXPECT_TRUE(GloamKynapseGoto_VelocityObstacles::IsAtDestination(*Bot));
  Bot->GetBrain()->SetDestination(Ky::Vec3(0.3f, 0.f, 1.f));
  EXPECT_FALSE(GloamKynapseGoto_VelocityObstacles::IsAtDestination(*Bot));
  Bot->GetBrain()->SetDestination(Ky::Vec3(0.f, 0.f, 3.f));
  EXPECT_FALSE(GloamKynapseGoto_VelocityObstacles::IsAtDestination(*Bot));
}

TEST_F(KynapseModifiersTest, AForcedDirectWayLooksFarAndLeavesItsValuesAsTheyWere) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Direct"));
  KynapseBot* Bot = AddBotHandle(Pawn, MakeSetting())->GetBot();
  ASSERT_NE(Bot, nullptr);
  auto* Check = Bot->GetBrain()->GetModifier<GloamKYnapseCheckDirectWay_Distance>(Ky::ModifierRole::CheckDirectWay);
  ASSERT_EQ(Check->GetClass(), GloamKYnapseCheckDirectWay_Distance::StaticClass());
  const FLOAT Width = Bot->GetBody().Width;
  // Both ends lie on the 20 m floor but 16 m apart, well over the check's 5 m, so distance alone
  // refuses the unforced call.
  const Ky::Vec3 From(-8, 0, 0), To(8, 0, 0);
  EXPECT_FALSE(Check->CheckDirectWay(*Bot, From, To));
  // The hook answers for this pawn alone, and it is added after the refusal above so that both
  // answers come from the same bot and points.
  FHookRegistration Forced =
      KynapseBot::OnIsDirectWayForced.Add([Pawn](const APawn* _Pawn) { return _Pawn == Pawn; });
  EXPECT_TRUE(Check->CheckDirectWay(*Bot, From, To));
  // The same 16 m now passes, yet the distance, the flag and the body's width read as before, so
  // forcing one check does not loosen later ones.
  EXPECT_FLOAT_EQ(Check->DirectWayDistance, 5.f);
  EXPECT_FALSE(Check->bDirectWayFlag);
  EXPECT_FLOAT_EQ(Bot->GetBody().Width, Width);
}

}  // namespace
