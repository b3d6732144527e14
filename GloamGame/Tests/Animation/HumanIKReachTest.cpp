// The reach nodes on a small skeleton with the reach bones, and the reach component over a tree's
// nodes: curve weights, the disabled feet, attachments that follow an actor, the first update's
// snap, script arguments that name no entry or bone, and the overrides and feet switches.
#include "Averagers.h"
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamAnimNodeHIKReach.h"
#include "GloamPawn_NPC.h"
#include "GloamReachComponent.h"
#include "HumanIKTestSupport.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>
#include "TestLevelBuilder.h"

#include <memory>

namespace {

// Guidance, IK and curve bones of both hands and feet, all hanging from the root.
USkeletalMesh* MakeReachMesh() {
  // Builds the skeleton with the root first, at index 0, and the other bones after it in list
  // order, with their reference positions at the origin. There is one ReachCurve bone for each
  // side and none for the feet, which therefore have to share the hands' curves.
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
  const FName Root(TEXT("Bone-Root"));
  Mesh->AddBone(Root, NAME_None, FVector());
  const TCHAR* Bones[] = {TEXT("Bone-L-Hand"),          TEXT("Bone-L-Hand-IK"),       TEXT("Bone-L-Hand-Guidance"),
                          TEXT("Bone-L-ReachCurve"),    TEXT("Bone-R-Hand"),          TEXT("Bone-R-Hand-IK"),
                          TEXT("Bone-R-Hand-Guidance"), TEXT("Bone-R-ReachCurve"),    TEXT("Bone-L-Toe0"),
                          TEXT("Bone-L-Foot-IK"),       TEXT("Bone-L-Foot-Guidance"), TEXT("Bone-R-Toe0"),
                          TEXT("Bone-R-Foot-IK"),       TEXT("Bone-R-Foot-Guidance")};
  for (const TCHAR* Bone : Bones) Mesh->AddBone(FName(Bone), Root, FVector());
  return Mesh;
}

// Fixture for a single reach node. SetUp poses the mesh but leaves the node uninitialised, so a
// test can still change curves, placement or flags before it calls Init.
class HumanIKReachTest : public ::testing::Test {
protected:
  void SetUp() override {
    Mesh = ConstructObject<USkeletalMeshComponent>();
    // The skeleton has to be set before any Pose call, because Pose writes into the atoms of its
    // bones.
    Mesh->SetSkeletalMesh(MakeReachMesh());
    Pose(TEXT("Bone-L-Hand-Guidance"), FVector(10.f, -20.f, 120.f));
    // The IK bone is an offset from its guidance bone: (10, -20, 120) plus (5, 0, 0) makes the
    // left hand's target (15, -20, 120), the figure many tests below start from.
    Pose(TEXT("Bone-L-Hand-IK"), FVector(5.f, 0.f, 0.f));
    Pose(TEXT("Bone-R-Hand-Guidance"), FVector(10.f, 20.f, 120.f));
    Pose(TEXT("Bone-L-Foot-Guidance"), FVector(0.f, -10.f, 5.f));
    // Both lanes at 1 give hands and feet full weight, so a weight of 0 in a test comes from
    // something other than the curve.
    Curve(TEXT("Bone-L-ReachCurve"), 1.f, 1.f);
    Curve(TEXT("Bone-R-ReachCurve"), 1.f, 1.f);
    Node = ConstructObject<UGloamAnimNodeHIKBaseReach>(UObject::GetTransientPackage());
  }
  // Replaces the whole flag word before the node initialises, so flags set earlier are lost.
  // Without an argument, hands and feet are both on.
  void Init(DWORD _Flags = HIKREACH_Hands | HIKREACH_Feet) {
    Node->mReachFlags = _Flags;
    Node->InitHumanIK(Mesh);
  }
  // Writes the bone's local translation. As the bones hang straight from an unmoved root, this is
  // also the position in the mesh's space. The name must be one that MakeReachMesh adds, because
  // the lookup's result is used as an index unchecked.
  void Pose(const TCHAR* _Bone, const FVector& _Translation) {
    Mesh->LocalAtoms[Mesh->MatchRefBone(FName(_Bone))].Translation = _Translation;
  }
  // The hand's weight goes in X and the foot's in Y, matching the curve axes 0 and 1 of the
  // entries. Each call overwrites both lanes.
  void Curve(const TCHAR* _Bone, FLOAT _HandLane, FLOAT _FootLane) {
    Pose(_Bone, FVector(_HandLane, _FootLane, 0.f));
  }
  // One frame: tick, then evaluate on a new body. The returned record is a member, so the
  // reference is good until the next call.
  FHumanIKRecord& Evaluate(FLOAT _Step = 0.1f) {
    Node->TickHumanIK(_Step);
    Body = std::make_unique<FHumanIKTestBody>();
    Record = std::make_unique<FHumanIKRecord>(Body->Character, Body->State, Body->Effectors);
    Node->EvaluateHumanIK(*Record);
    // Clears the first-evaluation flag by hand, since no mesh drives the node here. Without this,
    // each call would count as the first update again and snap to its target instead of blending.
    Node->HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
    return *Record;
  }
  // Takes an entry index, not an effector id: 0 and 1 are the left and right hand, 2 and 3 the
  // left and right foot. The entry's own index leads to its value.
  const FHumanIKEffectorValue& Effector(INT _Entry) const {
    return Node->Values[Node->mEntries[_Entry].mEffectorIndex];
  }

  USkeletalMeshComponent* Mesh = nullptr;
  UGloamAnimNodeHIKBaseReach* Node = nullptr;
  std::unique_ptr<FHumanIKTestBody> Body;
  std::unique_ptr<FHumanIKRecord> Record;
};

// The order of the entries matters, because the other tests and the component's calls address them
// by number.
TEST_F(HumanIKReachTest, InitialisationMakesTheFourEntriesOnTheirEffectorsAndBones) {
  Init();
  ASSERT_EQ(Node->mEntries.Num(), 4);
  const INT Effectors[] = {HIKEffector_LeftWrist, HIKEffector_RightWrist, HIKEffector_LeftFootReach,
                           HIKEffector_RightFootReach};
  for (INT i = 0; i < 4; ++i) {
    const FGloamReachEntry& Entry = Node->mEntries[i];
    EXPECT_EQ(Effector(i).EffectorId, Effectors[i]);
    // Hands read the X lane of the curve bone and feet the Y lane, which lets one bone serve both.
    EXPECT_EQ(Entry.mCurveAxis, i < 2 ? 0 : 1);
    EXPECT_NE(Entry.mIKBone, INDEX_NONE);
    EXPECT_TRUE(Entry.mEnabled);
  }
  // The foot curve bones are not on this mesh.
  EXPECT_EQ(Node->mEntries[2].mCurveBone, Mesh->MatchRefBone(FName(TEXT("Bone-L-ReachCurve"))));
  // A second initialisation starts over rather than adding.
  Node->InitHumanIK(Mesh);
  // The count would be 8 if the second call had appended to the first call's entries.
  EXPECT_EQ(Node->mEntries.Num(), 4);
  EXPECT_EQ(Node->Values.Num(), 4);
}

// Values very close to 0 or 1 are taken as exactly 0 or 1, others pass through, and the sign is
// dropped: -0.5 weighs the same as 0.5.
TEST_F(HumanIKReachTest, CurveValuesSnapNearZeroAndOneAndFeedBothWeights) {
  const struct {
    FLOAT Curve;
    FLOAT Weight;
  } Cases[] = {{0.003f, 0.f}, {0.997f, 1.f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Curve);
    Curve(TEXT("Bone-L-ReachCurve"), Case.Curve, 0.f);
    // A new initialisation for each case makes the entries afresh, so the weight of one case
    // cannot leak into the next.
    Init(HIKREACH_Hands);
    Evaluate();
    EXPECT_FLOAT_EQ(Effector(0).TranslationReach, Case.Weight);
    EXPECT_FLOAT_EQ(Effector(0).RotationReach, Case.Weight);
    EXPECT_FLOAT_EQ(Node->GetReachEntryTargetWeight(0), Case.Weight);
  }
}

TEST_F(HumanIKReachTest, TheTargetIsTheIKBoneOnItsGuidanceInTheWorld) {
  Mesh->LocalToWorld = FTranslationMatrix(FVector(100.f, 0.f, 0.f));
  Init();
  FHumanIKRecord& Result = Evaluate();
  // In X this is 100 for the mesh, 10 for the guidance bone and 5 for the IK bone, 115 in the
  // world. The solver's value further down is 15 again, with the mesh's 100 taken off.
  EXPECT_TRUE(Effector(0).Translation.Equals(FVector(115.f, -20.f, 120.f), 1e-3f));
  EXPECT_EQ(Node->mRecordSpaces[0].Space, HIKREACH_SpaceWorld);
  // The engine takes the world target into the mesh's space for the solver.
  EXPECT_TRUE(Result.GetEffector(HIKEffector_LeftWrist).Translation.Equals(FVector(15.f, -20.f, 120.f), 1e-3f));
  EXPECT_FLOAT_EQ(Result.GetEffectorParameter(HIKEffector_LeftWrist, HIKParameter_TranslationReach), 1.f);
}

// The fixture's curves ask for full foot weight, so the zeros here are due to the absent flag. The
// hand's pull of 1 shows that the pull flag itself is working.
TEST_F(HumanIKReachTest, WithoutTheFeetFlagTheFeetHaveNoWeightAndNoPull) {
  Init(HIKREACH_Hands | HIKREACH_Pull);
  Evaluate();
  for (INT Foot : {2, 3}) {
    EXPECT_EQ(Effector(Foot).TranslationReach, 0.f);
    EXPECT_EQ(Effector(Foot).RotationReach, 0.f);
    EXPECT_EQ(Effector(Foot).Pull, 0.f);
  }
  EXPECT_EQ(Effector(0).Pull, 1.f);
}

// The text is rebuilt at each evaluation instead of growing: the count goes from 2 to 1 to 0 as
// the selection changes from all entries to entry 0 to none (-1).
TEST_F(HumanIKReachTest, TheDebugTextShowsTheSelectedEnabledEntries) {
  Init(HIKREACH_Hands);
  Evaluate();
  EXPECT_EQ(Node->mDebugText.Num(), 0);
  Node->mDebugEntry = HIKREACH_DebugAllEntries;
  Evaluate();
  // Two lines and not four, because the feet are disabled.
  ASSERT_EQ(Node->mDebugText.Num(), 2);
  EXPECT_STREQ(*Node->mDebugText[1].Text, TEXT("Effector (1): Weight 1.000, Blend 0"));
  EXPECT_EQ(Node->mDebugText[1].Y, 315.f);
  Node->mDebugEntry = 0;
  Evaluate();
  ASSERT_EQ(Node->mDebugText.Num(), 1);
  Node->mDebugEntry = -1;
  Evaluate();
  EXPECT_EQ(Node->mDebugText.Num(), 0);
}

TEST_F(HumanIKReachTest, TheFirstUpdateSnapsToTheTargetEvenWithABlendStarted) {
  Init();
  // Asks for a blend of one second before the first update. After 0.1 s the target is nevertheless
  // reached in full.
  Node->StartReachEntryBlend(0, 1.f, TRUE);
  Evaluate();
  EXPECT_TRUE(Effector(0).Translation.Equals(FVector(15.f, -20.f, 120.f), 1e-3f));
  // Later changes blend.
  Pose(TEXT("Bone-L-Hand-Guidance"), FVector(10.f, -20.f, 220.f));
  Node->StartReachEntryBlend(0, 1.f, FALSE);
  // Half of the one-second blend has passed while the goal rose from 120 to 220. The bounds say
  // that the value is under way, without fixing the shape of the blend.
  Evaluate(0.5f);
  EXPECT_GT(Effector(0).Translation.Z, 121.f);
  EXPECT_LT(Effector(0).Translation.Z, 219.f);
}

TEST_F(HumanIKReachTest, AnActorAttachedTargetFollowsTheActorAndStaysWhereItWasOnceDetached) {
  Init();
  // Gives the entry its world target of (15, -20, 120) before it is attached, so there is a
  // position to express relative to the actor.
  Evaluate();
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0.f, 0.f, -500.f), 500.f, 500.f);
  Level.Build();
  AActor* Ledge = Level.SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 90.f, NAME_None, AGloamPawn_NPC::StaticClass());
  ASSERT_NE(Ledge, nullptr);
  // Set outright, so that the target lies exactly 20 above the actor wherever the spawn has put
  // it.
  Ledge->Location = FVector(0.f, 0.f, 100.f);
  ASSERT_TRUE(Node->SetReachEntryLocalToActor(0, Ledge));
  // Guidance held: only the actor moves the target.
  Node->mEntries[0].mHoldGuidance = TRUE;
  Ledge->Location = FVector(0.f, 0.f, 150.f);
  Evaluate();
  // The actor rose by 50, from 100 to 150, and the target went with it from 120 to 170.
  EXPECT_TRUE(Effector(0).Translation.Equals(FVector(15.f, -20.f, 170.f), 1e-2f));

  Node->SetReachEntryInWorld(0);
  EXPECT_EQ(Node->mEntries[0].mAttachMode, HIKREACH_AttachWorld);
  EXPECT_EQ(Node->mEntries[0].mAttachActor, nullptr);
  // Nothing is evaluated after the switch, so the call itself has to turn the actor-relative value
  // into world coordinates. Otherwise the averager would still hold the offset from the actor.
  EXPECT_TRUE(Node->mEntries[0].mTargetAverager->mCurrent.Translation.Equals(FVector(15.f, -20.f, 170.f), 1e-2f));
}

// With four entries, 4 is the first index past the end; 255 is what -1 becomes in a byte. Bad
// bones are tried on the valid entry 0, so that the bone alone is the reason for the refusal.
TEST_F(HumanIKReachTest, EntriesAndBonesThatAreNotThereAreRefused) {
  Init();
  const INT Bone = Mesh->MatchRefBone(FName(TEXT("Bone-R-Hand")));
  const struct {
    INT Entry;
    INT Bone;
  } Bad[] = {{-1, Bone}, {4, Bone}, {255, Bone}, {0, -1}, {0, 999}};
  for (const auto& Case : Bad) {
    // Packs both numbers into one label that tells the cases apart: the right hand is bone 5, so
    // entry 4 shows as 4005.
    SCOPED_TRACE(Case.Entry * 1000 + Case.Bone);
    EXPECT_FALSE(Node->SetReachEntryLocalToBone(Case.Entry, Case.Bone));
  }
  EXPECT_FALSE(Node->SetReachEntryLocalToActor(4, nullptr));
  // This call reports nothing back, so the loop over the attach modes below is what shows that no
  // entry was touched.
  Node->SetReachEntryInWorld(-3);
  EXPECT_EQ(Node->GetReachEntryWeight(7), 0.f);
  EXPECT_FALSE(Node->HasReachEntryTarget(-1));
  for (const FGloamReachEntry& Entry : Node->mEntries) EXPECT_EQ(Entry.mAttachMode, HIKREACH_AttachWorld);

  // A valid pair goes through after the refusals, so the earlier FALSE results were not a node
  // that refuses everything.
  ASSERT_TRUE(Node->SetReachEntryLocalToBone(0, Bone));
  EXPECT_EQ(Node->mEntries[0].mAttachMode, HIKREACH_AttachBone);
  // The record spaces are looked up by the entry's effector index, as the values are.
  EXPECT_EQ(Node->mRecordSpaces[Node->mEntries[0].mEffectorIndex].AttachBoneIndex, Bone);
}

TEST_F(HumanIKReachTest, ABoneAttachedTargetMovesWithTheBone) {
  Init();
  Evaluate();
  const INT Bone = Mesh->MatchRefBone(FName(TEXT("Bone-R-Hand")));
  ASSERT_TRUE(Node->SetReachEntryLocalToBone(0, Bone));
  Node->mEntries[0].mHoldGuidance = TRUE;
  // The bone was at the origin when the target was attached. Moving it by 30 in Y takes the target
  // from -20 to 10.
  Pose(TEXT("Bone-R-Hand"), FVector(0.f, 30.f, 0.f));
  Evaluate();
  EXPECT_TRUE(Effector(0).Translation.Equals(FVector(15.f, 10.f, 120.f), 1e-2f));
}

TEST_F(HumanIKReachTest, PawnNodesWithoutTheirPawnDoNothing) {
  UGloamAnimNodeHIKReachVNav* VNav = ConstructObject<UGloamAnimNodeHIKReachVNav>(UObject::GetTransientPackage());
  UGloamAnimNodeHIKNPCReach* NPC = ConstructObject<UGloamAnimNodeHIKNPCReach>(UObject::GetTransientPackage());
  // The casts give the list a single element type; the nodes keep their own overrides behind the
  // base pointer.
  for (UGloamAnimNodeHIKBaseReach* Pawnless : {static_cast<UGloamAnimNodeHIKBaseReach*>(VNav),
                                               static_cast<UGloamAnimNodeHIKBaseReach*>(NPC)}) {
    // Init and Evaluate work on the fixture's node, so it is swapped for the one under test.
    Node = Pawnless;
    Init();
    EXPECT_FALSE(Node->IsReachActive());
    Evaluate();
    EXPECT_EQ(Effector(0).TranslationReach, 0.f);
    // A zero translation, where the pose would give (15, -20, 120), shows that the target was not
    // computed at all, not merely given no weight.
    EXPECT_TRUE(Effector(0).Translation.IsZero());
  }
}

// ---- the component ----

class ReachComponentTest : public ::testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0.f, 0.f, 0.f), 500.f, 500.f);
    Level.Build();
    for (INT i = 0; i < 2; ++i) {
      Pawns[i] = Cast<APawn>(Level.SpawnPawn(FVector(200.f * i, 0.f, 90.f), 30.f, 90.f, NAME_None,
                                             AGloamPawn_NPC::StaticClass()));
      ASSERT_NE(Pawns[i], nullptr);
      Meshes[i] = ConstructObject<USkeletalMeshComponent>(Pawns[i]);
      // A feet node is tied to its pawn through its mesh component and that component's owner.
      // Both links are needed for the calls that take a pawn.
      Meshes[i]->Owner = Pawns[i];
      Feet[i] = ConstructObject<UGloamAnimNodeHIKFeetOnFloor>(UObject::GetTransientPackage());
      Feet[i]->SkelComponent = Meshes[i];
    }
    VNav = ConstructObject<UGloamAnimNodeHIKReachVNav>(UObject::GetTransientPackage());
    LookAt = ConstructObject<UGloamAnimNodeHIKLookAt>(UObject::GetTransientPackage());
    Hands = ConstructObject<UGloamAnimNodeHIKBaseReach>(UObject::GetTransientPackage());
    // The hands node has the plain base class, so its name is what marks it out.
    Hands->NodeName = FName(TEXT("Hands Reach"));
    Reach = ConstructObject<UGloamReachComponent>();
  }

  FTestLevelBuilder Level;
  APawn* Pawns[2] = {};
  USkeletalMeshComponent* Meshes[2] = {};
  UGloamAnimNodeHIKFeetOnFloor* Feet[2] = {};
  UGloamAnimNodeHIKReachVNav* VNav = nullptr;
  UGloamAnimNodeHIKLookAt* LookAt = nullptr;
  UGloamAnimNodeHIKBaseReach* Hands = nullptr;
  UGloamReachComponent* Reach = nullptr;
};

TEST_F(ReachComponentTest, CachingFindsEachNodeOnceAndStopsWhenTheThreeReachNodesAreFound) {
  // Starts the look-at node off its rest values, so that the reset done by caching can be seen.
  LookAt->mHeadRotation = FQuat(FVector(0.f, 0.f, 1.f), 0.5f);
  LookAt->mChestWeight = 0.7f;
  Reach->CacheAnimNodes({VNav, LookAt, Hands, Feet[0]});
  EXPECT_EQ(Reach->mVNavReachNode, VNav);
  EXPECT_EQ(Reach->mLookAtNode, LookAt);
  EXPECT_EQ(Reach->mHandsReachNode, Hands);
  // The feet node comes last in the list, after the third reach node has already ended the search.
  EXPECT_EQ(Reach->mFeetOnFloorNode, nullptr);
  EXPECT_TRUE(LookAt->mHeadRotation.Equals(FQuat::Identity));
  EXPECT_EQ(LookAt->mChestWeight, 0.f);

  // A reach node under another name is not the hands node; the feet node is kept across caches.
  Hands->NodeName = FName(TEXT("Other Reach"));
  // With the hands node renamed the three are not complete, so the search does not stop early, and
  // the feet node now comes first anyway.
  Reach->CacheAnimNodes({Feet[0], VNav, Hands, LookAt});
  EXPECT_EQ(Reach->mHandsReachNode, nullptr);
  EXPECT_EQ(Reach->mFeetOnFloorNode, Feet[0]);
  Reach->CacheAnimNodes({});
  EXPECT_EQ(Reach->mFeetOnFloorNode, Feet[0]);
  // An empty list clears the reach nodes but leaves the feet node, unlike the rest.
  EXPECT_EQ(Reach->mVNavReachNode, nullptr);
}

// The look-at node is on before the first toggle. Two toggles restore the bit but not that state:
// clearing the override switches the node off.
TEST_F(ReachComponentTest, ToggledTwiceTheBitIsBackAndTheNodeIsOff) {
  Reach->CacheAnimNodes({Feet[0], VNav, LookAt});
  LookAt->BlendIn(0.f);
  Reach->ToggleLookAtActiveOverride();
  EXPECT_EQ(Reach->mActiveOverrides, (DWORD)REACHOVR_LookAt);
  EXPECT_EQ(LookAt->TargetWeight, 1.f);
  Reach->ToggleLookAtActiveOverride();
  EXPECT_EQ(Reach->mActiveOverrides, 0u);
  EXPECT_EQ(LookAt->TargetWeight, 0.f);

  Reach->ToggleVNavActiveOverride();
  // No tick runs in this test, so the VNav node's weight jumps at once. For the look-at and feet
  // nodes the target weight is checked instead.
  EXPECT_EQ(VNav->NodeWeight, 1.f);
  Reach->ToggleVNavActiveOverride();
  EXPECT_EQ(VNav->NodeWeight, 0.f);
  Reach->ToggleFeetActiveOverride();
  EXPECT_EQ(Feet[0]->TargetWeight, 1.f);

  // No hands node: only the bit moves.
  Reach->ToggleHandsActiveOverride();
  // The feet bit is still set from the toggle above, whereas the look-at and VNav bits were
  // toggled back.
  EXPECT_EQ(Reach->mActiveOverrides, (DWORD)(REACHOVR_Hands | REACHOVR_Feet));
}

TEST_F(ReachComponentTest, FeetSwitchesReachOnlyThatPawnsNodes) {
  // CacheAnimNodes is not called in this test, so the feet nodes are found from the pawn and not
  // from the component's cached pointers.
  Reach->ActivateNPCFeetLock(Pawns[0]);
  EXPECT_EQ(Feet[0]->TargetWeight, 1.f);
  EXPECT_EQ(Feet[1]->TargetWeight, 0.f);
  // The second pawn's node is switched on by hand, so that a deactivation reaching too far would
  // show.
  Feet[1]->BlendIn(0.f);
  Reach->DeactivateNPCFeetLock(Pawns[0]);
  EXPECT_EQ(Feet[0]->TargetWeight, 0.f);
  EXPECT_EQ(Feet[1]->TargetWeight, 1.f);

  // A pawn without feet nodes, and none at all, change nothing.
  Reach->ActivateNPCFeetLock(nullptr);
  EXPECT_EQ(Feet[0]->TargetWeight, 0.f);

  // Debugging one pawn flips both debug bits on its nodes and clears them on the others. The bit
  // set here gives the second pawn something to lose.
  Feet[1]->mFeetFlags |= HIKFEET_DebugA;
  const DWORD Before = Feet[0]->mFeetFlags;
  Reach->DebugFeetPlanting(Pawns[0]);
  EXPECT_EQ(Feet[0]->mFeetFlags, Before ^ (HIKFEET_DebugA | HIKFEET_DebugB));
  EXPECT_EQ(Feet[1]->mFeetFlags & (HIKFEET_DebugA | HIKFEET_DebugB), 0u);
  Reach->DebugFeetPlanting(Pawns[0]);
  EXPECT_EQ(Feet[0]->mFeetFlags, Before);
}

TEST_F(ReachComponentTest, EffectorCallsReachBothReachNodesAndRefuseBadArguments) {
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>();
  Mesh->SetSkeletalMesh(MakeReachMesh());
  VNav->InitHumanIK(Mesh);
  Hands->InitHumanIK(Mesh);
  Reach->CacheAnimNodes({VNav, Hands});
  const INT Bone = Mesh->MatchRefBone(FName(TEXT("Bone-R-Hand")));

  EXPECT_FALSE(Reach->SetEffectorLocalToBone(4, Bone));
  EXPECT_FALSE(Reach->SetEffectorLocalToBone(-1, Bone));
  // Entry 1 is valid, so here the bone is the cause of the refusal.
  EXPECT_FALSE(Reach->SetEffectorLocalToBone(1, 9999));
  EXPECT_FALSE(Reach->SetEffectorLocalToModel(200, nullptr));
  EXPECT_FALSE(Reach->SetEffectorInWorld(4));

  ASSERT_TRUE(Reach->SetEffectorLocalToBone(1, Bone));
  // One call on the component attaches the entry on both nodes, and the world call below likewise
  // detaches both.
  for (UGloamAnimNodeHIKBaseReach* Node : {static_cast<UGloamAnimNodeHIKBaseReach*>(VNav), Hands}) {
    EXPECT_EQ(Node->mEntries[1].mAttachMode, HIKREACH_AttachBone);
  }
  ASSERT_TRUE(Reach->SetEffectorInWorld(1));
  EXPECT_EQ(VNav->mEntries[1].mAttachMode, HIKREACH_AttachWorld);
  EXPECT_EQ(Hands->mEntries[1].mAttachMode, HIKREACH_AttachWorld);

  // Without reach nodes there is nothing to do.
  Reach->CacheAnimNodes({});
  // Entry 0 would be valid on a node, so the FALSE result comes from having no node to pass the
  // call to.
  EXPECT_FALSE(Reach->SetEffectorInWorld(0));
}

}  // namespace
