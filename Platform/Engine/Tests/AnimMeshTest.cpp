/*
 * Runs skeletal mesh animation from keys to finished bones and checks it against values worked out
 * by hand. The fixture builds one small mesh, set and tree on a shared component, and the tests
 * step that component, or ones of their own, with UpdateAnimation. Poses are made by jobs, so
 * bones and summed root motion are read after FinishAnimation has collected them. A test that
 * changes a node or a notify after the fixture has set the tree invalidates the compiled tree and
 * sets the template again. Later tests feed the same path from matinees, IK chains and sets parsed
 * from content text.
 */
#include "AnimTestClasses.h"

#include "HumanIKEffectors.h"
#include "TestLevelBuilder.h"
#include "UnAnimNodeHumanIK.h"
#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnCoreGlobals.h"
#include "UnInterp.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshHumanIK.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// The axis-and-angle constructor takes radians, so 90 degrees goes in as PI / 2.
FQuat TurnZ(FLOAT Degrees) { return FQuat(FVector(0.f, 0.f, 1.f), Degrees * PI / 180.f); }

// A quaternion and its negation stand for the same rotation, and interpolation or compression may
// give either sign, so both are accepted. For small turns about Z the default tolerance is about a
// quarter of a degree, far less than the 10 degrees between keys.
bool SameRotation(const FQuat& A, const FQuat& B, FLOAT Tolerance = 2e-3f) {
  return A.Equals(B, Tolerance) || A.Equals(-B, Tolerance);
}

// A mesh of three bones in a chain along X; its set's sequence "Wave" turns the middle bone
// about Z by 10 degrees a frame over five frames (one second), in blocks of two frames.
class FAnimMeshTest : public FAnimTest {
protected:
  void SetUp() override {
    FAnimTest::SetUp();
    Outer = UObject::GetTransientPackage();
    Mesh = ConstructObject<USkeletalMesh>(Outer);
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Mesh->AddBone(FName(TEXT("Mid")), FName(TEXT("Root")), FVector(10.f, 0.f, 0.f));
    Mesh->AddBone(FName(TEXT("Tip")), FName(TEXT("Mid")), FVector(10.f, 0.f, 0.f));
    Set = ConstructObject<UAnimSet>(Outer);
    // Track i drives the bone named at index i here, so this order must match the order of the
    // Tracks array below. It also equals the mesh's bone order, which is why the tests can use 1
    // for both Mid's track and Mid's bone.
    Set->TrackBoneNames = {FName(TEXT("Root")), FName(TEXT("Mid")), FName(TEXT("Tip"))};
    Wave = Set->AddSequence(FName(TEXT("Wave")));
    // Gives Mid the turns 0, 10, 20, 30 and 40 degrees. The translation stays at its reference
    // offset, so a change in the pose comes from rotation alone.
    for (INT k = 0; k < 5; ++k) {
      MidKeys[k] = TurnZ(10.f * (FLOAT)k);
      MidTranslations[k] = FVector(10.f, 0.f, 0.f);
    }
    const FQuat Still = FQuat(0.f, 0.f, 0.f, 1.f);
    // Three shapes of track: Root has a single rotation key and no translation, Mid has a key of
    // both kinds for each frame, and Tip has no keys at all.
    const FAnimTrackKeys Tracks[3] = {
        {&Still, nullptr, 1, 0}, {MidKeys, MidTranslations, 5, 5}, {nullptr, nullptr, 0, 0}};
    // Five frames span four gaps, so a frame lasts 0.25 s and time t falls on frame 4 * t. Blocks
    // of two frames hold frames 0-1, 2-3 and 4.
    ASSERT_TRUE(Wave->SetKeys(Tracks, 3, 5, 1.f, 2, ACS_Deflate));
    Component = ConstructObject<USkeletalMeshComponent>(Outer);
    Component->SetSkeletalMesh(Mesh);
    Component->AnimSets.AddItem(Set);
    Tree = NewTree();
    Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->NodeName = FName(TEXT("WaveNode"));
    Node->AnimSeqName = FName(TEXT("Wave"));
    Node->bPlaying = 1;
    Tree->Children[0].Anim = Node;
    // Set last, once the node has its name, its sequence and its playing flag. Tests that alter
    // the node afterwards have to compile the tree again.
    Component->SetAnimTreeTemplate(Tree);
    // Tests that build levels collect garbage on the way.
    for (UObject* Object : {(UObject*)Mesh, (UObject*)Set, (UObject*)Tree, (UObject*)Component}) Object->AddToRoot();
  }

  // The order matters: the component's tree instance goes first, then the objects leave the root
  // set, and only then does the base class collect garbage. Unrooted later, they would outlast
  // that collection.
  void TearDown() override {
    Component->AnimTree.Release();
    for (UObject* Object : {(UObject*)Mesh, (UObject*)Set, (UObject*)Tree, (UObject*)Component}) {
      Object->RemoveFromRoot();
    }
    FAnimTest::TearDown();
  }

  UObject* Outer = nullptr;
  USkeletalMesh* Mesh = nullptr;
  UAnimSet* Set = nullptr;
  UAnimSequence* Wave = nullptr;
  UAnimTree* Tree = nullptr;
  UAnimNodeSequence* Node = nullptr;
  USkeletalMeshComponent* Component = nullptr;
  FQuat MidKeys[5];
  FVector MidTranslations[5];
};

TEST_F(FAnimMeshTest, ASequencePlaysThroughDecompressionSamplingAndThePoseProgram) {
  EXPECT_EQ(Wave->Blocks.Num(), 3);
  // Building the sequence decodes nothing. The check at the end of the test finds this same block
  // Ready, after poses that needed it.
  EXPECT_EQ((INT)Wave->Blocks[0].State, (INT)FAnimSequenceBlock::Undecoded);
  Component->UpdateAnimation(0.f);
  EXPECT_TRUE(Component->AnimTree.HasJobsInFlight());
  // The update only puts work in flight; LocalAtoms are compared after this call has brought the
  // result in.
  Component->FinishAnimation();
  EXPECT_TRUE(SameRotation(Component->LocalAtoms[1].Rotation, MidKeys[0]));
  // The tip has no track: it keeps its reference transform.
  EXPECT_TRUE(Component->LocalAtoms[2].Translation.Equals(FVector(10.f, 0.f, 0.f)));

  // 0.375 s is frame 1.5: between keys 1 and 2, which lie in two blocks.
  Component->UpdateAnimation(0.375f);
  Component->FinishAnimation();
  // Halfway between 10 and 20 degrees gives 15. Mid's turn also carries the tip's offset of 10
  // along X with it, so the tip ends at Y = 10 * sin(15 degrees), about 2.59.
  EXPECT_TRUE(SameRotation(Component->LocalAtoms[1].Rotation, TurnZ(15.f)));
  EXPECT_EQ((INT)Wave->Blocks[0].State, (INT)FAnimSequenceBlock::Ready);
  // The space bases follow the pose.
  EXPECT_NEAR(Component->SpaceBases[2].GetOrigin().Y, 10.f * std::sin(15.f * PI / 180.f), 1e-2f);
}

TEST_F(FAnimMeshTest, ATrackIsSampledAtATimeOnTheCallingThread) {
  // Five frames over one second: a frame every quarter second, 10 degrees apart.
  const struct {
    FLOAT Time;
    FLOAT Degrees;
  } Cases[] = {{0.f, 0.f}, {0.5f, 20.f}, {0.375f, 15.f}, {1.f, 40.f}, {3.f, 40.f}, {-1.f, 0.f}};
  // Inside the sequence 0.375 s is frame 1.5, hence 15 degrees. Outside it the time is held at the
  // nearer end instead of wrapping: 3 s gives the last key's 40 degrees and -1 s the first key's
  // 0.
  for (const auto& Case : Cases) {
    FBoneAtom Atom;
    ASSERT_TRUE(Wave->SampleTrack(1, Case.Time, FBoneAtom(), Atom, FALSE)) << Case.Time;
    EXPECT_TRUE(SameRotation(Atom.Rotation, TurnZ(Case.Degrees))) << Case.Time;
    EXPECT_TRUE(Atom.Translation.Equals(FVector(10.f, 0.f, 0.f), 1e-3f)) << Case.Time;
  }
  FBoneAtom Root;
  ASSERT_TRUE(Wave->SampleTrack(0, 0.5f, FBoneAtom(), Root));
  EXPECT_TRUE(SameRotation(Root.Rotation, FQuat(0.f, 0.f, 0.f, 1.f))) << "the root's one still key";
  // Filled with a recognisable value beforehand, so that a failed call which still wrote to its
  // output would show. Track 3 is the first index past the end and -1 the nearest one below the
  // start.
  FBoneAtom Untouched;
  Untouched.Translation = FVector(1.f, 2.f, 3.f);
  EXPECT_FALSE(Wave->SampleTrack(3, 0.5f, FBoneAtom(), Untouched)) << "the set has three tracks";
  EXPECT_FALSE(Wave->SampleTrack(-1, 0.5f, FBoneAtom(), Untouched));
  EXPECT_EQ(Untouched.Translation, FVector(1.f, 2.f, 3.f));
}

TEST_F(FAnimMeshTest, PosesAreEvaluatedOnTheWorkerPool) {
  // The same playback as on the calling thread, now with two workers. Six updates follow one
  // another without a finish between them, and the time must still add up: 6 * 0.1 s is 0.6 s.
  WorkerPoolStart(2);
  for (INT i = 0; i < 6; ++i) Component->UpdateAnimation(0.1f);
  Component->FinishAnimation();
  // Each update ticks before it records: the last pose is of 0.6 s, frame 2.4.
  EXPECT_TRUE(SameRotation(Component->LocalAtoms[1].Rotation, TurnZ(24.f)));
  // Released while the workers still run; with the pool stopped first, any job the instance still
  // held would be left without them.
  Component->AnimTree.Release();
  WorkerPoolStop();
}

TEST_F(FAnimMeshTest, NotifiesAndSequenceEventsReachTheirNotifies) {
  UTestAnimNotify* Placed = ConstructObject<UTestAnimNotify>(Outer);
  FAnimNotifyEvent Event;
  Event.Time = 0.5f;
  Event.Notify = Placed;
  Wave->Notifies.AddItem(Event);
  UTestAnimNotify* LoopEnd = ConstructObject<UTestAnimNotify>(Outer);
  // The notify is registered by event kind and not on a component or sequence, so it is shared
  // state that lasts beyond this test until it is cleared.
  SetSequenceEventNotify(ANIMEVENT_LoopEnd, LoopEnd);
  Node->bLooping = 1;
  Node->bCauseActorAnimEnd = 1;
  // The looping flags and the notify were added after the fixture had set the template.
  // Invalidating the tree and setting it again makes the component play a tree compiled with them.
  Tree->InvalidateCompiledTree();
  Component->SetAnimTreeTemplate(nullptr);
  Component->SetAnimTreeTemplate(Tree);

  Component->UpdateAnimation(0.f);
  // Playback covers 0 to 0.4 s, short of the notify at 0.5 s. The next step runs to 0.6 s and
  // crosses it once.
  Component->UpdateAnimation(0.4f);
  EXPECT_TRUE(Placed->Seen.empty());
  Component->UpdateAnimation(0.2f);
  ASSERT_EQ(Placed->Seen.size(), 1u);
  EXPECT_EQ(Placed->Seen[0].MeshComponent, Component);
  EXPECT_EQ(Placed->Seen[0].Sequence, Wave);
  EXPECT_EQ(LoopEnd->Dispatched, 0);
  // Past the end: the loop wraps and the loop-end event goes to the shared notify.
  Component->UpdateAnimation(0.5f);
  // The step takes playback from 0.6 s to 1.1 s, which wraps to 0.1 s. The end of the sequence is
  // passed once, so one event is dispatched.
  EXPECT_EQ(LoopEnd->Dispatched, 1);
  ASSERT_EQ(LoopEnd->Seen.size(), 1u);
  EXPECT_EQ(LoopEnd->Seen[0].Kind, ANIMEVENT_LoopEnd);
  EXPECT_EQ(LoopEnd->Seen[0].EventName, FName(TEXT("Wave")));
  EXPECT_EQ(LoopEnd->Seen[0].Values[1], 1);
  // Takes the shared registration back, so that later tests that loop a sequence do not reach a
  // notify belonging to this one.
  SetSequenceEventNotify(ANIMEVENT_LoopEnd, nullptr);
}

TEST_F(FAnimMeshTest, ANotifyWithADurationEndsWhenPlaybackPassesItsEnd) {
  UTestAnimNotify* Placed = ConstructObject<UTestAnimNotify>(Outer);
  FAnimNotifyEvent Event;
  // The notify is active from 0.2 s to 0.5 s, its start plus its duration.
  Event.Time = 0.2f;
  Event.Duration = 0.3f;
  Event.Notify = Placed;
  Wave->Notifies.AddItem(Event);
  Tree->InvalidateCompiledTree();
  Component->SetAnimTreeTemplate(nullptr);
  Component->SetAnimTreeTemplate(Tree);

  Component->UpdateAnimation(0.f);
  // Stops at 0.3 s, inside the notify's span: the start has been passed and the end has not. The
  // record carries the whole step, from 0 to 0.3, and not the notify's own time.
  Component->UpdateAnimation(0.3f);
  ASSERT_EQ(Placed->Seen.size(), 1u);
  EXPECT_FLOAT_EQ(Placed->Seen[0].PreviousTime, 0.f);
  EXPECT_FLOAT_EQ(Placed->Seen[0].CurrentTime, 0.3f);
  EXPECT_TRUE(Placed->Ended.empty());
  Component->UpdateAnimation(0.3f);
  EXPECT_EQ(Placed->Seen.size(), 1u);
  ASSERT_EQ(Placed->Ended.size(), 1u);
  // Playback is at 0.6 s by now, but the end is reported at the time where it lies, 0.2 + 0.3 =
  // 0.5 s.
  EXPECT_FLOAT_EQ(Placed->Ended[0], 0.5f);
  EXPECT_FALSE(Placed->Seen[0].Flags & ANIMNOTIFYF_Mirrored);

  // Under a mirroring node the firing says it plays mirrored; mirrored twice, it does not.
  for (INT Mirrors : {1, 2}) {
    UAnimNode* Top = Node;
    // Wraps the sequence node in the given number of mirror nodes, each the parent of the last,
    // and leaves the outermost in Top.
    for (INT i = 0; i < Mirrors; ++i) {
      UAnimNodeMirror* Mirror = ConstructObject<UAnimNodeMirror>(Tree);
      Mirror->Children[0].Anim = Top;
      Top = Mirror;
    }
    Tree->Children[0].Anim = Top;
    Tree->InvalidateCompiledTree();
    Component->SetAnimTreeTemplate(nullptr);
    Component->SetAnimTreeTemplate(Tree);
    // Both rounds share one notify, so the earlier firings are dropped first. The tree set again
    // plays from 0, and a step of 0.3 s passes the start at 0.2 s once more.
    Placed->Seen.clear();
    Component->UpdateAnimation(0.f);
    Component->UpdateAnimation(0.3f);
    ASSERT_EQ(Placed->Seen.size(), 1u);
    // Mirroring twice cancels out, so the flag follows whether the count of mirrors is odd: set
    // for one, clear for two.
    EXPECT_EQ((Placed->Seen[0].Flags & ANIMNOTIFYF_Mirrored) != 0, Mirrors == 1) << Mirrors;
  }
}

TEST_F(FAnimMeshTest, AnimationVariablesKeepTheirSizes) {
  EXPECT_FALSE(Component->HasAnimVariable(FName(TEXT("Crouch_bActive"))));
  // The first set creates the variable, as the failed lookup before it shows. A bool is kept so
  // that it reads back as a float of 1 for TRUE.
  EXPECT_TRUE(Component->SetAnimVariableBool(FName(TEXT("Crouch_bActive")), TRUE));
  FLOAT Value = 0.f;
  EXPECT_TRUE(Component->GetAnimVariable(FName(TEXT("Crouch_bActive")), Value));
  EXPECT_EQ(Value, 1.f);
  EXPECT_TRUE(Component->SetAnimVariableInt(FName(TEXT("BoneIndex")), 7));
  INT Index = 0;
  EXPECT_TRUE(Component->GetAnimVariableInt(FName(TEXT("BoneIndex")), Index));
  EXPECT_EQ(Index, 7);
  // BoneIndex already holds a single int, so a value of two components is refused under that name.
  // A variable without a name is refused as well.
  EXPECT_FALSE(Component->SetAnimVariable2D(FName(TEXT("BoneIndex")), FVector2D(1.f, 2.f)));
  EXPECT_FALSE(Component->SetAnimVariable(NAME_None, 1.f));
  // The tree reads what the mesh holds, before and after it runs.
  Component->UpdateAnimation(0.f);
  // The first update brings the tree to life, and variables set before that must survive it.
  EXPECT_TRUE(Component->HasAnimVariable(FName(TEXT("Crouch_bActive"))));
}

TEST_F(FAnimMeshTest, PlayAndStopReachTheSequenceNode) {
  // The node starts stopped, so any movement in the pose has to come from PlayAnim.
  Node->bPlaying = 0;
  Tree->InvalidateCompiledTree();
  Component->SetAnimTreeTemplate(nullptr);
  Component->SetAnimTreeTemplate(Tree);
  EXPECT_FALSE(Component->PlayAnim(FName(TEXT("NoSuchNode"))));
  // The call comes before the first update, so the request has to hold until the tree runs. An
  // unknown node name returns FALSE.
  ASSERT_TRUE(Component->PlayAnim(FName(TEXT("WaveNode")), FALSE, 2.f, 0.25f));
  Component->UpdateAnimation(0.125f);
  // A step of zero adds no time; it makes one more pose at the time already reached, 0.25 + 2 *
  // 0.125 = 0.5 s.
  Component->UpdateAnimation(0.f);
  Component->FinishAnimation();
  // 0.25 s plus 0.125 s at twice the rate: frame 2.
  EXPECT_TRUE(SameRotation(Component->LocalAtoms[1].Rotation, TurnZ(20.f)));
  EXPECT_TRUE(Component->StopAnim(FName(TEXT("WaveNode"))));
}

TEST_F(FAnimMeshTest, LimbsReachTheirTargetsThroughTheIKKit) {
  // A limb is named from its root to its end, each bone hanging from the one before. Here the end
  // is Root, which is the ancestor of the other two, so the call must fail.
  const TArray<FAnimIKLimb> Limbs = {{FName(TEXT("Mid")), FName(TEXT("Tip")), FName(TEXT("Root"))}};
  EXPECT_FALSE(Component->SetIKLimbs(Limbs)) << "the bones do not hang from each other that way";
  // A chain of four so that the limb's root has a parent.
  USkeletalMesh* Arm = ConstructObject<USkeletalMesh>(Outer);
  Arm->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Arm->AddBone(FName(TEXT("Shoulder")), FName(TEXT("Root")), FVector(0.f, 0.f, 10.f));
  // The elbow is bent by 0.3 radians in the reference pose, so the limb does not start out
  // straight.
  Arm->AddBone(FName(TEXT("Elbow")), FName(TEXT("Shoulder")), FVector(10.f, 0.f, 0.f),
               FQuat(FVector(0.f, 0.f, 1.f), 0.3f));
  Arm->AddBone(FName(TEXT("Hand")), FName(TEXT("Elbow")), FVector(10.f, 0.f, 0.f));
  Component->SetSkeletalMesh(Arm);
  ASSERT_TRUE(Component->SetIKLimbs({{FName(TEXT("Shoulder")), FName(TEXT("Elbow")), FName(TEXT("Hand"))}}));
  // The shoulder sits at (0, 0, 10), so the target is sqrt(12 * 12 + 6 * 6), about 13.4, away. The
  // two limb bones are 10 long each, which leaves it within reach.
  const FVector Target(12.f, 6.f, 10.f);
  Component->SetIKTarget(0, Target, 1.f);
  // Steps of zero keep the animation still while the limb is solved, so the hand's move is due to
  // the target alone.
  for (INT i = 0; i < 3; ++i) Component->UpdateAnimation(0.f);
  Component->FinishAnimation();
  const FVector Hand = Component->SpaceBases[3].GetOrigin();
  EXPECT_TRUE(Hand.Equals(Target, 0.05f)) << Hand.X << " " << Hand.Y << " " << Hand.Z;
}

TEST_F(FAnimMeshTest, TheViewDistanceUpdateFindsMeshesInAndOutOfTheView) {
  FTestLevelBuilder Level;
  // The view used below stands at the origin and, with a zero rotator, looks along +X: one actor
  // is straight ahead and the other directly behind.
  ATestSkeletalActor* Ahead = Level.Spawn<ATestSkeletalActor>(FVector(500.f, 0.f, 0.f));
  ATestSkeletalActor* Behind = Level.Spawn<ATestSkeletalActor>(FVector(-500.f, 0.f, 0.f));
  ASSERT_TRUE(Ahead && Behind);
  Ahead->Mesh->SetSkeletalMesh(Mesh);
  Behind->Mesh->SetSkeletalMesh(Mesh);
  Ahead->Mesh->UpdateBounds();
  Behind->Mesh->UpdateBounds();
  UpdateSkeletalMeshViewDistances(Level.GetWorld(), FVector(0.f, 0.f, 0.f), FRotator(), 90.f, 16.f / 9.f);
  // The distances and the in-view flags are worked out by jobs on this list, so they may be read
  // only after the wait.
  GetAnimationJobList().Wait();
  EXPECT_TRUE(Ahead->Mesh->bLastInView);
  EXPECT_FALSE(Behind->Mesh->bLastInView);
  // The bones reach from 500 to 520 along X.
  EXPECT_NEAR(Ahead->Mesh->LastViewDistanceSquared, 500.f * 500.f, 1.f);

  // A mesh out of the view that need not update there records no pose.
  Behind->Mesh->bUpdateSkelWhenNotRendered = 0;
  Behind->Mesh->AnimSets.AddItem(Set);
  Behind->Mesh->SetAnimTreeTemplate(Tree);
  Behind->Mesh->UpdateAnimation(0.f);
  EXPECT_FALSE(Behind->Mesh->AnimTree.HasJobsInFlight());
  // TearDown releases the tree of the fixture's own component only, so a test that plays a tree on
  // another component releases it here.
  Behind->Mesh->AnimTree.Release();

  // One in the view whose owner declines makes no pose either; let again, it does.
  Ahead->Mesh->AnimSets.AddItem(Set);
  Ahead->Mesh->SetAnimTreeTemplate(Tree);
  Ahead->bSkeletonUpdates = FALSE;
  Ahead->Mesh->UpdateAnimation(0.f);
  EXPECT_FALSE(Ahead->Mesh->AnimTree.HasJobsInFlight());
  // Nothing but the owner's answer changes between the refused update and this one, so the answer
  // is asked for again at each update.
  Ahead->bSkeletonUpdates = TRUE;
  Ahead->Mesh->UpdateAnimation(0.f);
  EXPECT_TRUE(Ahead->Mesh->AnimTree.HasJobsInFlight());
  Ahead->Mesh->FinishAnimation();
  Ahead->Mesh->AnimTree.Release();
}

TEST_F(FAnimMeshTest, TheOwnerRewritesEachPosesRootMotionBeforeItIsSummed) {
  FTestLevelBuilder Level;
  ATestSkeletalActor* Actor = Level.Spawn<ATestSkeletalActor>(FVector(0.f, 0.f, 0.f));
  ASSERT_TRUE(Actor);
  USkeletalMeshComponent* Own = Actor->Mesh;
  Own->SetSkeletalMesh(Mesh);
  Own->AnimSets.AddItem(Set);
  Own->SetAnimTreeTemplate(Tree);
  // The owner writes this motion into each pose it is shown, in place of what the animation made.
  Actor->RootMotionPush = FVector(2.f, 0.f, 1.f);

  Own->UpdateAnimation(0.f);
  EXPECT_TRUE(Actor->RootMotionSteps.empty()) << "no pose taken yet";
  // An update records a pose, and the owner sees it only when the pose is taken later. The poses
  // of steps 0, 0.25 and 0.1 have all been taken once FinishAnimation returns.
  Own->UpdateAnimation(0.25f);
  Own->UpdateAnimation(0.1f);
  Own->FinishAnimation();
  // The sequence has no root track, yet each pose is shown with the step it was made over.
  EXPECT_EQ(Actor->RootMotionSteps, std::vector<FLOAT>({0.f, 0.25f, 0.1f}));
  // The delta is that of the last pose alone, while the sum covers all three: 3 * (2, 0, 1) = (6,
  // 0, 3).
  EXPECT_EQ(Own->RootMotionDelta.Translation, FVector(2.f, 0.f, 1.f));
  EXPECT_EQ(Own->RootMotionTranslation, FVector(6.f, 0.f, 3.f)) << "what the owner wrote is what is summed";
  Own->AnimTree.Release();
}

TEST_F(FAnimMeshTest, AHumanIKChainRunsOnThePoseEachUpdate) {
  // Hips over a leg, and a head on top.
  USkeletalMesh* Body = ConstructObject<USkeletalMesh>(Outer);
  Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Body->AddBone(FName(TEXT("Hips")), FName(TEXT("Root")), FVector(0.f, 0.f, 90.f));
  Body->AddBone(FName(TEXT("Head")), FName(TEXT("Hips")), FVector(0.f, 0.f, 70.f));
  Body->AddBone(FName(TEXT("Thigh")), FName(TEXT("Hips")), FVector(0.f, -10.f, -2.f));
  Body->AddBone(FName(TEXT("Knee")), FName(TEXT("Thigh")), FVector(3.f, 0.f, -40.f));
  Body->AddBone(FName(TEXT("Ankle")), FName(TEXT("Knee")), FVector(-3.f, 0.f, -40.f));
  Component->SetSkeletalMesh(Body);
  const INT Ankle = Component->MatchRefBone(FName(TEXT("Ankle")));
  const INT Head = Component->MatchRefBone(FName(TEXT("Head")));
  // Adding the offsets down the leg puts the ankle at (0, -10, 8): 90 - 2 - 40 - 40 in Z, with the
  // knee's 3 in X taken back.
  const FVector AnkleBefore = Component->SpaceBases[Ankle].GetOrigin();

  UAnimNodeHumanIKEffectorSet* Chain = ConstructObject<UAnimNodeHumanIKEffectorSet>(Outer);
  FHumanIKEffectorValue Lift;
  Lift.EffectorId = HIKEffector_LeftAnkle;
  // This lifts the ankle by 12. From the thigh at Z 88 the target is 68 away and the leg is about
  // 80 long, so the knee has to bend.
  Lift.Translation = FVector(0.f, -10.f, 20.f);
  Lift.TranslationReach = 1.f;
  FHumanIKEffectorValue Look;
  Look.EffectorId = HIKEffector_Head;
  // Only the rotation is given a reach, so the head has to turn without being moved.
  Look.Rotation = TurnZ(90.f);
  Look.RotationReach = 1.f;
  Chain->Values = {Lift, Look};
  // A binding names the effector's bone, then the root of its limb, then the middle joint. Naming
  // the hips skips the thigh, and the whole chain is refused.
  const TArray<FHumanIKBoneBinding> Broken = {{HIKEffector_LeftAnkle, FName(TEXT("Ankle")), FName(TEXT("Hips")),
                                               FName(TEXT("Knee"))}};
  EXPECT_FALSE(Component->SetHumanIKChain(Chain, Broken)) << "the thigh, not the hips, holds the knee";
  const TArray<FHumanIKBoneBinding> Bindings = {
      {HIKEffector_LeftAnkle, FName(TEXT("Ankle")), FName(TEXT("Thigh")), FName(TEXT("Knee"))},
      {HIKEffector_Head, FName(TEXT("Head")), NAME_None, NAME_None}};
  ASSERT_TRUE(Component->SetHumanIKChain(Chain, Bindings));
  for (INT i = 0; i < 3; ++i) Component->UpdateAnimation(0.1f);
  Component->FinishAnimation();

  const FVector AnkleAfter = Component->SpaceBases[Ankle].GetOrigin();
  EXPECT_TRUE(AnkleAfter.Equals(FVector(0.f, -10.f, 20.f), 0.05f)) << AnkleAfter.X << " " << AnkleAfter.Y << " " << AnkleAfter.Z;
  EXPECT_FALSE(AnkleAfter.Equals(AnkleBefore, 1.f));
  // A quarter turn about Z takes the head's X axis onto Y.
  const FVector HeadForward = Component->SpaceBases[Head].TransformNormal(FVector(1.f, 0.f, 0.f));
  EXPECT_TRUE(HeadForward.Equals(FVector(0.f, 1.f, 0.f), 1e-3f));
  // The head keeps its place: only its turn was asked for.
  EXPECT_TRUE(Component->SpaceBases[Head].GetOrigin().Equals(FVector(0.f, 0.f, 160.f), 1e-3f));

  // With nothing reaching, the chain gives the pose back as it was.
  Chain->Values.Empty();
  Component->ResetToRefPose();
  for (INT i = 0; i < 3; ++i) Component->UpdateAnimation(0.1f);
  Component->FinishAnimation();
  EXPECT_TRUE(Component->SpaceBases[Ankle].GetOrigin().Equals(AnkleBefore, 1e-3f));
  Component->AnimTree.Release();
}

// A matinee whose group has an animation track: the group's actor, linked under the group's name.
struct FAnimatedMatinee {
  explicit FAnimatedMatinee(AActor* _Actor) {
    UObject* Outer = UObject::GetTransientPackage();
    Group = ConstructObject<UInterpGroup>(Outer);
    Group->GroupName = FName(TEXT("Dancer"));
    Group->InterpTracks.AddItem(ConstructObject<UInterpTrackAnimControl>(Group));
    Action = ConstructObject<USeqAct_Interp>(Outer);
    Action->InterpData = ConstructObject<UInterpData>(Action);
    Action->InterpData->InterpGroups.AddItem(Group);
    USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(Action);
    Variable->ObjValue = _Actor;
    FSeqVarLink Link;
    // The actor is found by name: this text must equal the group's name, or the variable would not
    // be taken as the group's actor.
    Link.LinkDesc = TEXT("Dancer");
    Link.LinkedVariables.AddItem(Variable);
    Action->VariableLinks.AddItem(Link);
  }
  UInterpGroup* Group = nullptr;
  USeqAct_Interp* Action = nullptr;
};

TEST_F(FAnimMeshTest, AMatineeAnimatesItsActorFromItsStartToItsEndAndItsClothKeepsSimulatingMeanwhile) {
  ASkeletalMeshActor* Actor = ConstructObject<ASkeletalMeshActor>(Outer);
  Actor->SkeletalMeshComponent = Component;
  FAnimatedMatinee Matinee(Actor);
  // Makes sure the flag is off beforehand, so that finding it on later proves that the matinee set
  // it.
  ASSERT_FALSE(Component->bClothKeepSimulating);

  Matinee.Action->Activated();
  ASSERT_EQ(Matinee.Action->GroupInst.Num(), 1) << "the instance data is made when it plays";
  EXPECT_EQ(Matinee.Action->GroupInst[0]->GroupActor, Actor);
  EXPECT_TRUE(Component->bClothKeepSimulating);

  Matinee.Action->DeActivated();
  EXPECT_EQ(Matinee.Action->GroupInst.Num(), 0);
  EXPECT_FALSE(Component->bClothKeepSimulating) << "the control is given back at the end";
}

TEST_F(FAnimMeshTest, AnEditorPreviewPosesTheMeshAtOnceAndTheMatineeKindMakesItsTreeFirst) {
  // A global that other tests share, so its value is kept here and put back at the end.
  const UBOOL bWasEditor = GIsEditor;
  GIsEditor = TRUE;
  // Paused, an update makes no tree: only the matinee kind has one for its first pose.
  Component->bPauseAnims = 1;
  struct FCase {
    UClass* Class;
    bool bTree;
  } const Cases[] = {{ASkeletalMeshActor::StaticClass(), false}, {ASkeletalMeshActorMAT::StaticClass(), true}};
  for (const FCase& Case : Cases) {
    // Each round begins without a tree, space bases or the cloth flag. Three space bases
    // afterwards can then only come from the pose made while the actor was added.
    Component->AnimTree.Release();
    Component->SpaceBases.Empty();
    Component->bClothKeepSimulating = FALSE;
    ASkeletalMeshActor* Actor = ConstructObject<ASkeletalMeshActor>(Case.Class, Outer);
    ASSERT_TRUE(Actor);
    Actor->SkeletalMeshComponent = Component;
    FAnimatedMatinee Matinee(Actor);
    // Adding the actor to its group is the whole preview: the action is not activated and no
    // update is called.
    ASSERT_TRUE(Matinee.Action->AddGroupActor(Matinee.Group, Actor));
    EXPECT_EQ(Component->AnimTree.IsInitialized() != 0, Case.bTree) << NameOf(Case.Class);
    EXPECT_EQ(Component->SpaceBases.Num(), 3) << "posed now: " << NameOf(Case.Class);
    EXPECT_TRUE(Component->bClothKeepSimulating) << "the preview begins the control too";
    Matinee.Action->TermInterp();
    EXPECT_FALSE(Component->bClothKeepSimulating);
  }
  GIsEditor = bWasEditor;
}

}  // namespace

namespace {

// A set written as content: a walk whose root moves 100 along X over its second, a turn whose root
// turns 90 degrees about Z, a stand without root keys, and a sequence whose key count fits no
// frame count.
const char* RootKeyContent = R"(
object AnimSet Walker
{
    TrackBoneNames = (Root,Mid,Tip)
    Sequences = (RootKeyAnims.Walker.Walk,RootKeyAnims.Walker.Turn,RootKeyAnims.Walker.Stand,RootKeyAnims.Walker.Odd)
    object AnimSequence Walk
    {
        SequenceName = Walk
        SequenceLength = 1.0
        NumFrames = 5
        RootKeys = ((Translation=(X=0)),(Translation=(X=25)),(Translation=(X=50)),(Translation=(X=75)),(Translation=(X=100)))
    }
    object AnimSequence Turn
    {
        SequenceName = Turn
        SequenceLength = 1.0
        RootKeys = ((Rotation=(Yaw=0)),(Rotation=(Yaw=8192)),(Rotation=(Yaw=16384)))
    }
    object AnimSequence Stand
    {
        SequenceName = Stand
        SequenceLength = 1.0
        NumFrames = 5
    }
    object AnimSequence Odd
    {
        SequenceName = Odd
        SequenceLength = 1.0
        NumFrames = 5
        RootKeys = ((Translation=(X=0)),(Translation=(X=10)))
    }
}
)";

}  // namespace

TEST_F(FAnimMeshTest, RootKeysFromContentMoveTheOwnerByTheRootsMotionOverEachStep) {
  RegisterEngineTestNatives();
  const TCHAR* PackageName = TEXT("RootKeyAnims");
  // The steps depend on each other: the package is defined, the parsed text fills it, and loading
  // then builds the objects from it.
  FContentPackage& Package = FContentRegistry::Get().DefinePackage(PackageName);
  FString Error;
  ASSERT_TRUE(appParseContentText(RootKeyContent, PackageName, Package, Error)) << *Error;
  UPackage* Loaded = UObject::LoadPackage(nullptr, PackageName, LOAD_None);
  ASSERT_TRUE(Loaded);
  UAnimSet* Walker = Cast<UAnimSet>(UObject::StaticFindObjectFast(nullptr, Loaded, FName(TEXT("Walker"))));
  ASSERT_TRUE(Walker);
  // Turn gives no NumFrames, so its three keys set the count. Stand has no keys and Odd has two
  // for five frames; both load as sequences without blocks and so move nothing.
  EXPECT_EQ(Walker->FindAnimSequence(FName(TEXT("Turn")))->NumFrames, 3) << "one frame per key without a count";
  EXPECT_EQ(Walker->FindAnimSequence(FName(TEXT("Stand")))->Blocks.Num(), 0);
  EXPECT_EQ(Walker->FindAnimSequence(FName(TEXT("Odd")))->Blocks.Num(), 0) << "two keys for five frames";

  const struct {
    const TCHAR* Sequence;
    FLOAT StartTime;
    FLOAT Step;
    FVector Translation;
    FLOAT YawDegrees;
  } Cases[] = {
      {TEXT("Walk"), 0.f, 0.25f, FVector(25.f, 0.f, 0.f), 0.f},
      {TEXT("Walk"), 0.5f, 0.1f, FVector(10.f, 0.f, 0.f), 0.f},
      // Through the loop's end: the rest of the walk, then its start again.
      {TEXT("Walk"), 0.875f, 0.25f, FVector(25.f, 0.f, 0.f), 0.f},
      {TEXT("Turn"), 0.f, 0.5f, FVector(), 45.f},
      {TEXT("Stand"), 0.f, 0.25f, FVector(), 0.f},
      {TEXT("Odd"), 0.f, 0.25f, FVector(), 0.f},
  };
  // Walk from 0.875 s by 0.25 s covers 12.5 up to the end and 12.5 after the wrap, 25 in all; the
  // plain difference of the two positions would be -75. Turn after 0.5 s is at its middle key, a
  // yaw of 8192, which is 45 degrees.
  for (const auto& Case : Cases) {
    // Each case has a tree and a component of its own, so neither the start time nor the summed
    // motion carries over from the case before.
    UAnimTree* Own = NewTree();
    UAnimNodeSequence* Play = ConstructObject<UAnimNodeSequence>(Own);
    Play->AnimSeqName = FName(Case.Sequence);
    Play->bPlaying = 1;
    Play->bLooping = 1;
    Play->CurrentTime = Case.StartTime;
    Own->Children[0].Anim = Play;
    USkeletalMeshComponent* Walking = ConstructObject<USkeletalMeshComponent>(Outer);
    Walking->SetSkeletalMesh(Mesh);
    Walking->AnimSets.AddItem(Walker);
    Walking->SetAnimTreeTemplate(Own);
    Walking->RootMotionMode = RMM_Accel;
    // Makes the first pose at the start time, from which the motion of the next step is measured.
    Walking->UpdateAnimation(0.f);
    Walking->UpdateAnimation(Case.Step);
    Walking->FinishAnimation();
    EXPECT_TRUE(Walking->RootMotionDelta.Translation.Equals(Case.Translation, 1e-2f))
        << *FString(Case.Sequence) << " from " << Case.StartTime << ": X " << Walking->RootMotionDelta.Translation.X;
    EXPECT_TRUE(SameRotation(Walking->RootMotionDelta.Rotation, TurnZ(Case.YawDegrees)))
        << *FString(Case.Sequence) << " from " << Case.StartTime;
    // The first pose, made before any step, moved nothing: the sum an owner takes is this step's.
    EXPECT_TRUE(Walking->RootMotionTranslation.Equals(Case.Translation, 1e-2f)) << *FString(Case.Sequence);
    // The root's motion goes to the owner: the root bone itself stays where the mesh has it.
    EXPECT_TRUE(Walking->LocalAtoms[0].Translation.Equals(FVector(), 1e-3f)) << *FString(Case.Sequence);
    Walking->AnimTree.Release();
  }
  // The registry outlives the test, so the definition is removed from it again.
  FContentRegistry::Get().RemovePackageDefinition(PackageName);
}
