/*
 * Drives an NPC pawn on a small built level and checks the state it keeps for stances, sensors,
 * focus, flags, perception overrides, sensor configs and HUD registration. A stance request goes
 * through the table in force, then into the pawn's own stance fields, and from there to the
 * animation component. Focus calls go through the pawn to its focus manager, whose head and hips
 * controls hold the result. Most checks write a field directly and then call one method, so the
 * order of the writes and calls is part of what is checked. Two tests also replace the global game
 * info for their duration.
 */
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamFocusModeManager.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GFxMovie.h"
#include "UnGFxObjects.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Gives each test a fresh level and an NPC wired by hand with an animation component and a
// definition. The stance tests rely on the three entries made here, both by stance number and by
// position in the table.
class NPCFocusStanceTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    // Spawned with its centre at height 90 above the origin and no rotation argument. The focus
    // tests place their points relative to that position.
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    NPC->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(NPC);
    // The component is constructed directly, so its link back to the pawn is set here as well as
    // the pawn's link to it.
    NPC->mAnimComponent->mOwnerPawn = NPC;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // Stance 1 is entry 0, stance 2 is entry 1 and stance 4 is entry 2. The gap at 3 gives the
    // tests a number that lies between valid stances and is still missing.
    NPC->mNPCDefinition->mStanceTable = Table({{1, 11}, {2, 22}, {4, 44}});
  }
  // Builds a definition from pairs of stance and animation value, keeping their order and any
  // duplicates. The NPC is the outer object of the result, so it must have been spawned before
  // this is called.
  UGloamNPCMovementDefinition* Table(std::initializer_list<std::pair<BYTE, INT>> _Entries) {
    UGloamNPCMovementDefinition* Result = ConstructObject<UGloamNPCMovementDefinition>(NPC);
    for (const auto& [Stance, Value] : _Entries) {
      FGloamNPCStanceEntry Entry;
      Entry.mStance = Stance;
      Entry.mAnimValue = Value;
      Result->mEntries.AddItem(Entry);
    }
    return Result;
  }
  FTestLevelBuilder Level{TEXT("NPCFocusStanceMap")};
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCFocusStanceTest, AStanceMissingFromTheTableChangesNothingNotEvenTheRequest) {
  NPC->SetStance(2, TRUE);
  // Stance 3 has no entry, so neither the applied nor the requested stance may move. Both stay at
  // 2 from the call before.
  NPC->SetStance(3, TRUE);
  EXPECT_EQ(NPC->mStance, 2);
  EXPECT_EQ(NPC->mRequestedStance, 2);
  // The table check also comes before a request that is not to be applied.
  NPC->SetStance(9, FALSE);
  EXPECT_EQ(NPC->mRequestedStance, 2);
  // Without a table at all nothing is accepted.
  NPC->mNPCDefinition->mStanceTable = nullptr;
  NPC->SetStance(1, TRUE);
  EXPECT_EQ(NPC->mStance, 2);
  EXPECT_EQ(NPC->mRequestedStance, 2);
}

TEST_F(NPCFocusStanceTest, ApplyingAStanceKeepsThePreviousAndSetsTheAnimationComponent) {
  // With FALSE only the request is recorded. The stance stays 0, which is why the next applied
  // stance reports 0 and not 1 as its predecessor.
  NPC->SetStance(1, FALSE);
  EXPECT_EQ(NPC->mRequestedStance, 1);
  EXPECT_EQ(NPC->mStance, 0) << "not applied";
  NPC->SetStance(2, TRUE);
  EXPECT_EQ(NPC->mPreviousStance, 0);
  EXPECT_EQ(NPC->mAnimComponent->mStanceByte, 2);
  EXPECT_EQ(NPC->mAnimComponent->mStanceAnimValue, 22);
  NPC->SetStance(4, TRUE);
  EXPECT_EQ(NPC->mPreviousStance, 2);
  // The stance byte does not simply copy the stance: 2 gave 2, but 4 gives 0. The animation value
  // comes from the entry, here 44.
  EXPECT_EQ(NPC->mAnimComponent->mStanceByte, 0);
  EXPECT_EQ(NPC->mAnimComponent->mStanceAnimValue, 44);
  // ApplyStance skips the table check, and a stance without an entry leaves the animation value.
  NPC->ApplyStance(7);
  EXPECT_EQ(NPC->mStance, 7);
  EXPECT_EQ(NPC->mRequestedStance, 7);
  EXPECT_EQ(NPC->mAnimComponent->mStanceAnimValue, 44);
  // Callers must expect null here, since a stance applied without the check can be one that the
  // table does not hold.
  EXPECT_EQ(NPC->GetCurrentStanceEntry(), nullptr);
}

TEST_F(NPCFocusStanceTest, EnteringAStanceHandsItsSpineParameterToTheHubEachTime) {
  // Entries are addressed by position: index 1 is stance 2 and index 2 is stance 4, as the fixture
  // listed them.
  NPC->mNPCDefinition->mStanceTable->mEntries[1].mSpineParameter = 0.6f;
  NPC->mNPCDefinition->mStanceTable->mEntries[2].mSpineParameter = 0.25f;
  NPC->SetStance(2, TRUE);
  EXPECT_FLOAT_EQ(NPC->mAnimComponent->mSpineParameter, 0.6f);
  // A spine event's value holds only until the next stance is entered, even the same one again.
  NPC->mAnimComponent->mSpineParameter = 0.9f;
  // The stance is already 2, so a shortcut for an unchanged stance would leave 0.9 in place.
  // Entering must write the parameter again.
  NPC->SetStance(2, TRUE);
  EXPECT_FLOAT_EQ(NPC->mAnimComponent->mSpineParameter, 0.6f);
  NPC->SetStance(4, TRUE);
  EXPECT_FLOAT_EQ(NPC->mAnimComponent->mSpineParameter, 0.25f);
  // A stance without an entry has no value to give.
  NPC->ApplyStance(7);
  EXPECT_FLOAT_EQ(NPC->mAnimComponent->mSpineParameter, 0.25f);
}

TEST_F(NPCFocusStanceTest, TheOverrideTableReplacesTheDataTableUntilCleared) {
  // The override holds stance 3 and nothing else, the reverse of the fixture's table. Each of the
  // two requests below therefore succeeds in one table and fails in the other.
  UGloamNPCMovementDefinition* Override = Table({{3, 33}});
  NPC->SetStanceTableOverride(Override);
  EXPECT_EQ(NPC->GetStanceTable(), Override);
  NPC->SetStance(2, TRUE);
  EXPECT_EQ(NPC->mStance, 0) << "the data's stance is not in the override";
  NPC->SetStance(3, TRUE);
  EXPECT_EQ(NPC->mStance, 3);
  // Clearing brings back the definition's own table. The definition was not altered while the
  // override was in force.
  NPC->ClearStanceTableOverride();
  EXPECT_EQ(NPC->GetStanceTable(), NPC->mNPCDefinition->mStanceTable);
}

TEST_F(NPCFocusStanceTest, TheStanceDescriptorCountsOnlyPropsInHand) {
  NPC->ApplyStance(4);
  NPC->mPropInHand[0] = 1;
  // The value 2 is nonzero and still must not count, so the descriptor has to compare with 1
  // instead of testing for any value.
  NPC->mPropInHand[1] = 2;
  NPC->mPropInHand[2] = 1;
  FGloamAIStance Stance;
  NPC->GetStanceDescriptor(Stance);
  EXPECT_EQ(Stance.mStance, 4);
  EXPECT_TRUE(Stance.mFirstHandOut);
  EXPECT_FALSE(Stance.mSecondHandOut) << "dropped is not in hand";
}

TEST_F(NPCFocusStanceTest, SwitchingASenseOnIsRefusedAtOverrideStateSix) {
  using N = AGloamPawn_NPC;
  // A newly spawned NPC has all three senses on without any call to enable them.
  EXPECT_TRUE(NPC->IsVisionEnabled() && NPC->IsHearingEnabled() && NPC->IsTouchEnabled());
  NPC->EnableAllSensors(FALSE);
  EXPECT_EQ(NPC->mSenseSwitches, 0u);
  // The switches are already off at this point, so a refused switch-on shows as a word that stays
  // 0, both for a single sense and for all of them.
  NPC->mOverrideState = N::NPCOVERRIDE_Dead;
  NPC->EnableHearing(TRUE);
  EXPECT_FALSE(NPC->IsHearingEnabled());
  NPC->EnableAllSensors(TRUE);
  EXPECT_EQ(NPC->mSenseSwitches, 0u);
  // Leaving the override state does not bring the senses back by itself. Hearing returns because
  // it is switched on again, and it returns alone.
  NPC->mOverrideState = 0;
  NPC->EnableHearing(TRUE);
  EXPECT_EQ(NPC->mSenseSwitches, (DWORD)N::NPCSENSE_Hearing);
  // The applied word has its own bit order; none means the defaults (all three on).
  const DWORD TouchOnly = N::NPCSENSEDEF_Touch;
  // The word replaces the switches instead of adding to them: hearing was on before the call and
  // is off after it.
  NPC->ApplySenseSwitches(&TouchOnly);
  EXPECT_EQ(NPC->mSenseSwitches, (DWORD)N::NPCSENSE_Touch);
  NPC->ApplySenseSwitches(nullptr);
  EXPECT_EQ(NPC->mSenseSwitches, (DWORD)(N::NPCSENSE_Vision | N::NPCSENSE_Hearing | N::NPCSENSE_Touch));
}

TEST_F(NPCFocusStanceTest, ClearingFocusByKind) {
  struct FCase {
    INT Kind;
    UBOOL bHeadAfter;
    UBOOL bBodyAfter;
  };
  // Kind 0 clears the head, 1 the body, 2 both, and 3 neither, so a kind outside the known ones
  // must leave both focuses alone.
  const FCase Cases[] = {{0, FALSE, TRUE}, {1, TRUE, FALSE}, {2, FALSE, FALSE}, {3, TRUE, TRUE}};
  for (const FCase& Case : Cases) {
    // Kind 2 sets the head and the body together. Repeating it on each pass undoes the previous
    // clear, so the cases do not depend on each other.
    NPC->SetFocusOnLocation(FVector(100, 0, 0), 2, FName(TEXT("Look")));
    UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
    // The reached bit is set by hand because no focus tick runs here. Without it, the check that
    // clearing the body removes the bit would pass trivially.
    Focus->mHipsControl->mStateFlags = UGloamFocusControl::FOCUS_Reached;
    NPC->ClearFocus(Case.Kind);
    EXPECT_EQ(NPC->IsActiveFocus(Focus->mHeadControl), Case.bHeadAfter) << Case.Kind;
    EXPECT_EQ(NPC->IsActiveFocus(Focus->mHipsControl), Case.bBodyAfter) << Case.Kind;
    EXPECT_EQ(!Focus->mHipsControl->IsReached(), !Case.bBodyAfter) << "clearing the body clears its reached bit";
  }
}

TEST_F(NPCFocusStanceTest, FocusLocationsValuesAndBodyAim) {
  // Before any focus is set, asking for a value gives the marker for no value and not zero.
  EXPECT_EQ(NPC->GetFocusValue(2), NPCFOCUS_NoValue);
  FGloamNPCFocusParams Params;
  Params.mValue = 5.f;
  NPC->SetFocusOnLocation(FVector(0, 200, 0), 1, FName(TEXT("Turn")), &Params);
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
  EXPECT_EQ(Focus->mHipsControl->mTimeout, 500);
  // Location and value differ for kind 2. The location is read from the head even while the head
  // has none, whereas the value falls back to the body and gives 5.
  EXPECT_TRUE(UGloamFocusControl::IsUnset(NPC->GetFocusLocation(2))) << "the head's own point, though unset";
  EXPECT_EQ(NPC->GetFocusLocation(1), FVector(0, 200, 0));
  EXPECT_EQ(NPC->GetFocusValue(2), 5.f);
  NPC->SetFocusOnLocation(FVector(50, 0, 0), 0, FName(TEXT("Look")));
  EXPECT_EQ(NPC->GetFocusLocation(2), FVector(50, 0, 0));
  EXPECT_EQ(NPC->GetFocusValue(2), 5.f) << "the head's value is unset, so the body's";
  // A kind outside the known range yields an unset location and no value, so callers can pass it
  // without a check of their own.
  EXPECT_TRUE(UGloamFocusControl::IsUnset(NPC->GetFocusLocation(7)));
  EXPECT_EQ(NPC->GetFocusValue(7), NPCFOCUS_NoValue);
  EXPECT_EQ(NPC->GetFocusComponent(1), Focus->mHipsControl);
  NPC->StopFocus(Focus->mHipsControl);
  EXPECT_EQ(NPC->GetFocusComponent(1), nullptr);
  // Stopping a null control must be accepted. The checks after it show that the focus manager
  // still works.
  NPC->StopFocus(nullptr);
  // Channel 0 reset raises the focus-changed bit; 2 resets both.
  NPC->ResetFocusChannel(2);
  EXPECT_EQ(NPC->GetFocusComponent(0), nullptr);
  EXPECT_TRUE(Focus->mbFocusChanged);
}

// The hips face their focus within 500 rotation units either way; on the point itself they always
// do. A reached hips focus stays in its channel.
TEST_F(NPCFocusStanceTest, TheHipsReachTheirFocusWithinTheirToleranceEitherWay) {
  // Points at (500, 0, 90) lie along +X from the pawn, at yaw 0, and a full turn is 65536 units.
  // Yaw 499 counts as reached and 500 does not. On the other side 65036, which is -500, is reached
  // and 65035, which is -501, is not. The last case puts the point straight above the pawn, where
  // there is no horizontal direction to compare, so a quarter turn away still counts.
  struct FCase {
    INT PawnYaw;
    FVector Point;
    UBOOL bReached;
  } Cases[] = {
      {0, FVector(500, 0, 90), TRUE},       {499, FVector(500, 0, 90), TRUE},  {500, FVector(500, 0, 90), FALSE},
      {65036, FVector(500, 0, 90), TRUE},   {65035, FVector(500, 0, 90), FALSE}, {16384, FVector(0, 0, 300), TRUE},
  };
  for (const FCase& Case : Cases) {
    NPC->Rotation = FRotator(0, Case.PawnYaw, 0);
    NPC->SetFocusOnLocation(Case.Point, NPCFOCUS_Body, FName(TEXT("Turn")));
    UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
    // The reached bit is worked out in the tick from the rotation at that moment, so the rotation
    // and the focus must both be set first.
    Focus->Tick(0.1f);
    EXPECT_EQ((Focus->mHipsControl->mStateFlags & UGloamFocusControl::FOCUS_Reached) != 0, Case.bReached)
        << "yaw " << Case.PawnYaw;
    EXPECT_EQ(NPC->GetFocusComponent(NPCFOCUS_Body), Focus->mHipsControl) << "yaw " << Case.PawnYaw;
  }
}

TEST_F(NPCFocusStanceTest, LookAtSwitchesLetGoOnlyOfTheirOwnFocus) {
  NPC->SetSensorLookAt(TRUE);
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
  EXPECT_TRUE(NPC->IsSensorLookAtOn());
  // The sensor look-at uses the NPC itself as its target.
  EXPECT_EQ(NPC->GetFocusTarget(0), NPC);
  EXPECT_TRUE(NPC->IsActiveFocus(Focus->mHeadControl));
  // Takes over the head while the sensor switch is still on. Turning the switch off must then drop
  // the switch but leave this focus alone.
  NPC->SetFocusOnLocation(FVector(1, 2, 3), 0, FName(TEXT("Other")));
  NPC->SetSensorLookAt(FALSE);
  EXPECT_FALSE(NPC->IsSensorLookAtOn());
  EXPECT_TRUE(NPC->IsActiveFocus(Focus->mHeadControl)) << "another focus owns the head now";
  // This focus carries the name RandomLookAt, so switching the random look-at off lets go of it,
  // unlike the one named Other above.
  NPC->SetFocusOnLocation(FVector(1, 2, 3), 0, FName(TEXT("RandomLookAt")));
  NPC->SetRandomLookAt(TRUE);
  NPC->SetRandomLookAt(FALSE);
  EXPECT_FALSE(NPC->IsActiveFocus(Focus->mHeadControl));
}

TEST_F(NPCFocusStanceTest, TheRandomLookAtDelayComesFromTheGameGenerator) {
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
  Focus->mMinGlanceDelay = 1.f;
  Focus->mMaxGlanceDelay = 3.f;
  // The generator is seeded twice with the same number: once to work out the expected delay here,
  // and again so that the pawn's draw gets the same value.
  appSrand(1234);
  // The draw is scaled from 0..32767 to the span between the limits: 0 gives 1 second, 32767 gives
  // 3, and a draw near the middle gives about 2.
  const FLOAT Expected = 1.f + 2.f * ((FLOAT)appRand() / 32767.f);
  appSrand(1234);
  // Seeds the C library generator differently, so a delay drawn from rand() instead of appRand()
  // would not be expected to match.
  srand(99);
  NPC->SetRandomLookAt(TRUE);
  EXPECT_FLOAT_EQ(Focus->mTimeToNextGlance, Expected);
  EXPECT_GE(Focus->mTimeToNextGlance, 1.f);
  EXPECT_LE(Focus->mTimeToNextGlance, 3.f);
  // Already on: no new draw.
  Focus->mTimeToNextGlance = 0.f;
  NPC->SetRandomLookAt(TRUE);
  EXPECT_EQ(Focus->mTimeToNextGlance, 0.f);
}

TEST_F(NPCFocusStanceTest, BehaviorFlagsIgnoreNumbersOutsideTheWord) {
  // Shifting a 32-bit word by 32 or more, or by a negative count, is undefined in C++. On x86 the
  // count wraps, so 32 would set bit 0 and -1 would set bit 31. The word staying 0 shows that
  // these numbers are rejected before the shift.
  for (INT Bit : {32, 33, 64, -1}) NPC->SetBehaviorFlag(Bit, TRUE);
  EXPECT_EQ(NPC->mBehaviorFlags, 0u);
  // 31 is the highest number accepted. It also stays set when bit 4 is cleared, which shows that
  // clearing touches one bit alone.
  NPC->SetBehaviorFlag(31, TRUE);
  NPC->SetBehaviorFlag(4, TRUE);
  EXPECT_TRUE(NPC->IsBehaviorFlag4Set());
  EXPECT_FALSE(NPC->IsBehaviorFlag1Set());
  NPC->SetBehaviorFlag(4, FALSE);
  EXPECT_EQ(NPC->mBehaviorFlags, 1u << 31);
}

TEST_F(NPCFocusStanceTest, ContainerClassPoseModeAndVariants) {
  // Indexed by container number. Several containers share a class: 2 and 3 give 1, 4 and 5 give 2,
  // while 0 and 6 both give 3.
  const BYTE Expected[] = {3, 0, 1, 1, 2, 2, 3};
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  for (BYTE Container = 0; Container < 7; ++Container) {
    NPC->mContainerManager->mCurrentContainer = Container;
    EXPECT_EQ(NPC->GetContainerClass(), Expected[Container]) << (INT)Container;
  }
  NPC->mContainerManager = nullptr;
  EXPECT_EQ(NPC->GetContainerClass(), 3) << "no manager: container 0";
  EXPECT_EQ(NPC->GetRequestedContainerId(), 0);

  // Asking for mode 3 yields the default mode, so the pawn ends in 1 with the flag clear. When the
  // default is itself 3, the same call raises the flag.
  NPC->mDefaultPoseMode = 1;
  NPC->SetPoseMode(3);
  EXPECT_EQ(NPC->GetPoseMode(), 1);
  EXPECT_EQ(NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_PoseModeDefault, 0u);
  NPC->mDefaultPoseMode = 3;
  NPC->SetPoseMode(3);
  EXPECT_NE(NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_PoseModeDefault, 0u);

  // The check passes for kind 1 with variant 1 when TRUE is asked for. Changing either the
  // argument or the kind makes it fail.
  NPC->mNPCKind = 1;
  NPC->mNPCVariant = 1;
  EXPECT_TRUE(NPC->CheckNPCVariantAndKind(TRUE));
  EXPECT_FALSE(NPC->CheckNPCVariantAndKind(FALSE));
  NPC->mNPCKind = 2;
  EXPECT_FALSE(NPC->CheckNPCVariantAndKind(TRUE));

  NPC->SetPushedByMove(TRUE, FVector(1, 0, 0));
  // Masking both bits shows that they exclude each other: setting one has to clear the other, in
  // both directions.
  EXPECT_EQ(NPC->mNPCFlags2 & (AGloamPawn_NPC::NPCFLAGS2_PushedByMove | AGloamPawn_NPC::NPCFLAGS2_NotPushedByMove),
            (DWORD)AGloamPawn_NPC::NPCFLAGS2_PushedByMove);
  NPC->SetPushedByMove(FALSE, FVector());
  EXPECT_EQ(NPC->mNPCFlags2 & (AGloamPawn_NPC::NPCFLAGS2_PushedByMove | AGloamPawn_NPC::NPCFLAGS2_NotPushedByMove),
            (DWORD)AGloamPawn_NPC::NPCFLAGS2_NotPushedByMove);
}

TEST_F(NPCFocusStanceTest, PerceptionOverridesKeepWhatAZeroLeaves) {
  // Nonzero starting values, so that a zero copied from the record would show up as a change.
  NPC->mFrontConeMode = 4;
  NPC->mFrontConeAngle = 60.f;
  AGloamPawn_NPC::FPerceptionOverrides Record;
  Record.PathMode = 2;
  // The distance is given plainly but stored squared: 300 becomes 90000.
  Record.Distance = 300.f;
  NPC->ApplyPerceptionOverrides(Record);
  EXPECT_EQ(NPC->mPathChoiceMode, 2);
  EXPECT_EQ(NPC->mFrontConeMode, 4);
  EXPECT_EQ(NPC->mFrontConeDistanceSq, 90000.f);
  EXPECT_EQ(NPC->mFrontConeAngle, 60.f);
  // A negative angle is treated like zero and leaves the 60 in place, while the notice mode set in
  // the same record is still applied.
  Record.Angle = -5.f;
  Record.NoticeFocusMode = 3;
  NPC->ApplyPerceptionOverrides(Record);
  EXPECT_EQ(NPC->mFrontConeAngle, 60.f);
  EXPECT_EQ(NPC->mNoticeFocusMode, 3);
}

TEST_F(NPCFocusStanceTest, SensorConfigSetsGetNewIdsAndAreRemovedFromEitherList) {
  AGloamPawn_NPC::FSensorConfigSet Extra;
  AGloamPawn_NPC::FSensorConfigSet Unique;
  // Kind 1 goes to the unique list, and the default kind goes to the extra list.
  Unique.Kind = 1;
  // Both lists draw from one counter, so an id identifies a set without saying which list holds
  // it. Removal therefore has to look in both.
  const INT A = NPC->AddSensorConfigSet(Extra);
  const INT B = NPC->AddSensorConfigSet(Unique);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 2);
  ASSERT_EQ(NPC->mExtraSensorConfigs.Num(), 1);
  ASSERT_EQ(NPC->mUniqueSensorConfigs.Num(), 1);
  NPC->RemoveSensorConfigSet(B);
  EXPECT_EQ(NPC->mUniqueSensorConfigs.Num(), 0);
  EXPECT_EQ(NPC->mExtraSensorConfigs.Num(), 1);
  NPC->RemoveSensorConfigSet(A);
  EXPECT_EQ(NPC->mExtraSensorConfigs.Num(), 0);
  EXPECT_EQ(NPC->AddSensorConfigSet(Extra), 3) << "ids are never reused";
}

TEST_F(NPCFocusStanceTest, TheHeroRoomBitIsClearedWithoutAHeroInTheRoom) {
  // The bit is raised by hand with no hero placed in the level, so the update has to clear it and
  // not merely leave it unset.
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
  NPC->UpdateHeroRoomBit();
  EXPECT_TRUE(NPC->IsFlag12Clear());
  EXPECT_FALSE(NPC->IsInRoom(12345)) << "no room has that id";
}

TEST_F(NPCFocusStanceTest, AFocusModePawnsHighlightFollowsItsContainerUntilCleaned) {
  // Kept so that the global can be put back at the end. The focus mode manager is reached through
  // it in the meantime.
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Game->FocusModeManager = ConstructObject<UGloamFocusModeManager>(Game);
  GCurrentGameInfo = Game;
  NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
  UMaterialInstanceConstant* Instance = ConstructObject<UMaterialInstanceConstant>(NPC);
  // The highlight is written into the mesh's material instances, so one of them is kept here to
  // read the parameters back.
  NPC->Mesh->SetMaterial(0, Instance);
  NPC->Mesh->SetMaterial(1, ConstructObject<UMaterialInstanceConstant>(NPC));
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  // Set before registering, because registering applies the highlight of the container the pawn is
  // in at that moment: intensity index 4.
  NPC->mContainerManager->mCurrentContainer = 4;
  const UGloamFocusModeSettings* Settings = Game->FocusModeManager->GetSettings();
  FLOAT Intensity = 0.f;
  FLinearColor Colour;

  NPC->OnContainerChanged(1, 4, NPC);
  EXPECT_FALSE(Instance->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity)) << "not registered yet";

  NPC->RegisterWithFocusMode(TRUE);
  EXPECT_TRUE(Game->FocusModeManager->IsFocusModePawn(NPC));
  ASSERT_TRUE(Instance->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity));
  EXPECT_FLOAT_EQ(Intensity, Settings->mNPCHighlightIntensities[4]);
  // The manager's current container is still 4 here, so the highlight of 5 must come from the new
  // container passed in the call.
  NPC->OnContainerChanged(4, 5, NPC);
  Instance->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity);
  EXPECT_FLOAT_EQ(Intensity, Settings->mNPCHighlightIntensities[5]);
  ASSERT_TRUE(Instance->GetVectorParameterValue(FName(TEXT("Colour")), Colour));
  EXPECT_EQ(Colour, Settings->mNPCHighlightColours[5]);

  NPC->Clean();
  EXPECT_FALSE(Game->FocusModeManager->IsFocusModePawn(NPC));
  // The pawn is no longer registered, so the change to container 1 is ignored and the intensity of
  // 5 remains.
  NPC->OnContainerChanged(5, 1, NPC);
  Instance->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity);
  EXPECT_FLOAT_EQ(Intensity, Settings->mNPCHighlightIntensities[5]) << "a cleaned pawn keeps what it had";
  GCurrentGameInfo = Saved;
}

TEST_F(NPCFocusStanceTest, TheFocusHUDHearsOfAPawnOnlyWhenItsRegistrationChanges) {
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
  // The component is registered with the manager under the focus mode slot, which is where the
  // pawn's notice has to find it.
  auto* HUD = Cast<UGloamUIFocusModeComponent>(Game->UIComponentManager->RegisterComponent(UGloamUIFocusModeComponent::StaticClass(), GLOAMUI_FocusMode));
  ASSERT_TRUE(HUD);
  // The combat target points live in the focus HUD's holder.
  auto* Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
  HUD->PointsHolder = Player->Wrap(Player->GetMovie()->GetStage().AddChild(L"focusPointsHolder_mc"));
  ASSERT_TRUE(HUD->PointsHolder);
  GCurrentGameInfo = Game;
  NPC->SetUIRegistered(TRUE);
  EXPECT_EQ(HUD->CombatTargets.Num(), 1);
  EXPECT_NE(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_UIRegistered, 0u);
  // The HUD lost it meanwhile: a second "on" changes nothing and tells nobody.
  HUD->RemoveCombatTarget(NPC);
  NPC->SetUIRegistered(TRUE);
  EXPECT_EQ(HUD->CombatTargets.Num(), 0);
  // Puts the pawn back by hand, so that switching off has an entry to remove and the notice can be
  // seen in the count.
  HUD->AddCombatTarget(NPC);
  NPC->SetUIRegistered(FALSE);
  EXPECT_EQ(HUD->CombatTargets.Num(), 0);
  EXPECT_EQ(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_UIRegistered, 0u);
  GCurrentGameInfo = Saved;
}

namespace {

TEST_F(NPCFocusStanceTest, AMovementDefinitionFindsTheFirstEntryOfAStanceAndGathersItsAnimationSets) {
  UGloamNPCMovementDefinition* Definition = Table({{5, 1}, {5, 2}});
  auto* SetA = ConstructObject<UAnimSet>(NPC);
  auto* SetB = ConstructObject<UAnimSet>(NPC);
  Definition->mEntries(0).mAnimSets = {SetA, nullptr, SetB};
  // Gives the second entry of stance 5 a set too. Were both entries gathered, the result below
  // would hold four sets instead of three.
  Definition->mEntries(1).mAnimSets = {SetB};
  ASSERT_NE(Definition->FindStance(5), nullptr);
  EXPECT_EQ(Definition->FindStance(5)->mAnimValue, 1) << "the first of two of the same id";
  EXPECT_EQ(Definition->FindStance(6), nullptr);
  EXPECT_EQ(Table({})->FindStance(0), nullptr);
  // Starts with a set that the entry also holds. The gather keeps it and appends SetB again, so it
  // neither empties the array nor removes duplicates.
  TArray<UAnimSet*> Sets = {SetB};
  EXPECT_TRUE(Definition->GatherStanceAnimSets(5, Sets));
  EXPECT_EQ(Sets, (TArray<UAnimSet*>{SetB, SetA, SetB})) << "appended, the null one left out";
  // An unknown stance returns FALSE and must leave the caller's array as it was.
  EXPECT_FALSE(Definition->GatherStanceAnimSets(6, Sets));
  EXPECT_EQ(Sets.Num(), 3);
}

TEST_F(NPCFocusStanceTest, ALevelScriptsMovementDefinitionIsWalkedByUntilItIsTakenBack) {
  UGloamNPCMovementDefinition* Scripted = Table({{6, 66}});
  // The scripted table takes the place of the definition's table for lookups and stance checks
  // alike, so stance 6 becomes valid. Passing null takes it back.
  NPC->SetScriptedMovementDefinition(Scripted);
  EXPECT_EQ(NPC->GetStanceTable(), Scripted);
  NPC->SetStance(6, TRUE);
  EXPECT_EQ(NPC->mStance, 6);
  NPC->SetScriptedMovementDefinition(nullptr);
  EXPECT_EQ(NPC->GetStanceTable(), NPC->mNPCDefinition->mStanceTable);
}

}  // namespace
