// Townspeople: what they notice, what they play and fall back to, how a group shares its picks, how
// hits send them off, how they are dismissed and how a dismissal comes back from a record.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Behaviors/GloamAIBehaviorDead.h"
#include "GloamAIManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamBarkManager.h"
#include "GloamMathHelpers.h"
#include "GloamNPCLite.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRagdollComponent.h"
#include "GloamSurfaceTypes.h"
#include "UnPhysMaterial.h"
#include "SoundTestSupport.h"
#include "UnAnimSequence.h"
#include "UnWorldInfo.h"
#include "WaypointAttribute_SpawnPoint.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ten steps of this length cover one second, which is the length every test sequence is given, so
// a loop of 12 ticks below runs 1.2 seconds.
constexpr FLOAT LiteFrame = 0.1f;

// Fixture with a running game, one pose definition and one spawn point. Townspeople made by
// SpawnLite are set up from the same Point and read the same Animations, so a test changes their
// set-up by editing Point before spawning and their lists through Pose() afterwards. Step drives
// the state machine alone; tests that need animation time to pass call Tick on the actor instead.
class NPCLiteTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Anims = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
    // The pose lists below refer to sequences by name, so a name used there has to be added here
    // too. One second each makes loop ends and animation ends easy to predict from the tick
    // counts.
    for (const TCHAR* Name : {TEXT("Idle"), TEXT("Shift"), TEXT("Stretch"), TEXT("ReactA"), TEXT("ReactB"), TEXT("ReactC"),
                              TEXT("Watch"), TEXT("Bow")}) {
      Anims->AddSequence(FName(Name))->SequenceLength = 1.f;
    }
    Animations = ConstructObject<UGloamNPCAnimationDefinitionLite>(UObject::GetTransientPackage());
    Animations->mAnimSets.AddItem(Anims);
    // The idle test expects the drawn time to lie between these two bounds, and its tick counts
    // are chosen to fit them.
    Animations->fIdleMinTime = 2.f;
    Animations->fIdleMaxTime = 3.f;
    Animations->fVariationThreshold = 50.f;
    FGloamNPCLitePoseEntry Pose;
    // The same key as the spawn point's mPoseKey below. This is the sole entry, so it has index 0,
    // which is the PoseIndex the reaction test puts back after each case.
    Pose.mPoseKey = FName(TEXT("Standing"));
    // The tests call this list A and mReactionAnims list C. The order counts: a newly spawned
    // townsperson is expected to loop the first entry.
    Pose.mIdleAnims = {FName(TEXT("Idle")), FName(TEXT("Shift"))};
    Pose.mVariationAnims = {FName(TEXT("Stretch"))};
    // With three entries to draw from, two members playing the same reaction for six seeds is a
    // sign of a shared pick; a single entry would match without any sharing.
    Pose.mReactionAnims = {FName(TEXT("ReactA")), FName(TEXT("ReactB")), FName(TEXT("ReactC"))};
    Pose.mLoopAnims = {FName(TEXT("Watch"))};
    Pose.mDismissAnims = {FName(TEXT("Bow"))};
    Animations->mPoseEntries.AddItem(Pose);
    Skinning = ConstructObject<UGloamNPCSkinningDefinition>(UObject::GetTransientPackage());

    // The name matters: a checkpoint record keeps this name instead of a pointer, and a
    // townsperson made from the record finds its spawner by it.
    Spawner = Level->Spawn<AWaypointNPCSpawnerLite>(FVector(0, 0, 100), FRotator(), FName(TEXT("LiteTestSpawner")));
    ASSERT_NE(Spawner, nullptr);
    Point = ConstructObject<UWaypointAttribute_SpawnPointNPCLite>(Spawner);
    Point->mSkinningDefinition = Skinning;
    Point->mAnimationDefinition = Animations;
    Point->mPoseKey = FName(TEXT("Standing"));
    Point->mVoiceSet = Anims;
    Point->mNoticeRadius = 4.f;
    // The dismissal test hands a restored townsperson nothing but a record that names the spawner,
    // yet expects the spawn flags of this point to decide the outcome. The point therefore has to
    // be listed on the spawner.
    Spawner->mAttributes.AddItem(Point);
  }

  // Set up from the spawn point, facing +X.
  AGloamNPCLite* SpawnLite(const FVector& _Where) {
    auto* Lite = Level->Spawn<AGloamNPCLite>(_Where);
    // ASSERT macros return void and cannot be used in a function that returns a value, so a failed
    // spawn is reported here and null is returned for the caller to assert on.
    EXPECT_NE(Lite, nullptr);
    if (!Lite) return nullptr;
    Lite->InitFromSpawnData(Point);
    // One update lets the state machine take up its first state. With no hero in notice the tests
    // expect Idle as soon as this returns.
    Step(Lite);
    return Lite;
  }
  // Gives null when the spawn fails or the pawn is of another class, so callers assert on the
  // result.
  AGloamPawn_Hero* SpawnHero(const FVector& _Where) {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(_Where, 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  // A state asked for with SetNextState or RequestLiteState is taken up in an update, so the tests
  // call this between asking for a state and checking it.
  static void Step(AGloamNPCLite* _Lite, INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) _Lite->StateMachine->Update(LiteFrame);
  }
  // Refers to the entry inside the shared definition, not to a copy. A change made through it
  // affects townspeople already spawned and lasts until the test puts the old value back.
  FGloamNPCLitePoseEntry& Pose() { return Animations->mPoseEntries(0); }

  AGloamGameInfo* Game = nullptr;
  UAnimSet* Anims = nullptr;
  UGloamNPCAnimationDefinitionLite* Animations = nullptr;
  UGloamNPCSkinningDefinition* Skinning = nullptr;
  AWaypointNPCSpawnerLite* Spawner = nullptr;
  UWaypointAttribute_SpawnPointNPCLite* Point = nullptr;
};

// NoticesHero is asked directly, without stepping the state machine, so the cases check the
// geometry and the group link and not what the townsperson does about them.
TEST_F(NPCLiteTest, ItNoticesTheHeroWithinItsRadiusAndAngleOrWhenItsGroupsFirstMemberDoes) {
  AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
  AGloamNPCLite* First = SpawnLite(FVector(0, 1000, 100));
  AGloamPawn_Hero* Hero = SpawnHero(FVector(300, 0, 100));
  ASSERT_TRUE(Lite && First && Hero);
  EXPECT_EQ(Lite->fNoticeRadius, 400.f) << "metres of the spawn data";
  // Distance is measured in the plane: the hero at (0, 399, 500) is 400 units higher and about 565
  // away in space, but 399 away on the ground, and is noticed. The angle is taken from the facing:
  // (300, 100) lies about 18 degrees off and counts at 45, while (200, 200) lies at exactly 45 and
  // does not.
  const struct {
    FVector Hero;
    FLOAT Angle;
    UBOOL bNoticed;
  } Cases[] = {
      // 180: all around, only the radius counts.
      {FVector(-390, 0, 100), 180.f, TRUE},
      {FVector(0, 399, 500), 180.f, TRUE},
      {FVector(-401, 0, 100), 180.f, FALSE},
      // A half angle: in front within it, not at it, not behind.
      {FVector(300, 100, 100), 45.f, TRUE},
      {FVector(200, 200, 100), 45.f, FALSE},
      {FVector(-300, 0, 100), 45.f, FALSE},
      {FVector(500, 0, 100), 45.f, FALSE},
  };
  for (const auto& Case : Cases) {
    Hero->SetLocation(Case.Hero);
    Lite->fNoticeAngle = Case.Angle;
    EXPECT_EQ(Lite->NoticesHero(), Case.bNoticed) << Case.Hero.X << "," << Case.Hero.Y << " at " << Case.Angle;
  }
  // The hero in front of it, then it turned away from him.
  Hero->SetLocation(FVector(300, 0, 100));
  Lite->fNoticeAngle = 45.f;
  EXPECT_TRUE(Lite->NoticesHero());
  // 32768 is half of the 65536 units in a full turn, so it now faces -X with the hero 180 degrees
  // off its facing.
  Lite->SetRotation(FRotator(0, 32768, 0));
  EXPECT_FALSE(Lite->NoticesHero());
  Lite->SetRotation(FRotator());
  // Far from it, near its group's first member: noticed through the link.
  Hero->SetLocation(FVector(0, 900, 100));
  // All-round notice rules out the angle as the reason. The hero stands 900 units from this one,
  // past its 400, but 100 units from First.
  Lite->fNoticeAngle = 180.f;
  EXPECT_FALSE(Lite->NoticesHero());
  // Nothing but the link changes between the two checks, so the different answer can come from
  // nowhere else.
  Lite->GroupLink = First;
  EXPECT_TRUE(Lite->NoticesHero());
}

// Each case takes away what a reaction needs in a different way, then expects a single update to
// end in Watching: the state is entered, finds nothing to play and is left again within the same
// step.
TEST_F(NPCLiteTest, AReactionWithNothingToPlayFallsBackToWatching) {
  AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
  ASSERT_TRUE(Lite);
  // The townsperson is spawned before the hero, so there is nobody to notice in its first step and
  // it starts out idle.
  ASSERT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Idle);
  // Watched, the hero keeps it watching.
  ASSERT_TRUE(SpawnHero(FVector(200, 0, 100)));
  EXPECT_EQ(Lite->ActionNode.Anim, FName(TEXT("Idle"))) << "list A's first, looping";
  EXPECT_TRUE(Lite->ActionNode.bLoop);

  const struct {
    const char* What;
    UBOOL bEmptyList;
    INT PoseIndex;
    UBOOL bSharedUnset;
  } Cases[] = {
      {"an empty list C", TRUE, 0, FALSE},
      {"no pose (-1)", FALSE, -1, FALSE},
      {"a pose index past the entries", FALSE, 5, FALSE},
      {"a shared pick not made yet", FALSE, 0, TRUE},
  };
  for (const auto& Case : Cases) {
    // A copy by value, since the list is emptied in place and has to be restored from something.
    const TArray<FName> Reactions = Pose().mReactionAnims;
    if (Case.bEmptyList) Pose().mReactionAnims.Empty();
    Lite->PoseIndex = Case.PoseIndex;
    // -1 stands for no pick made. It is what leaves nothing to play in the last case alone, where
    // the flag makes the townsperson depend on a shared pick.
    Lite->SharedPickIndex = -1;
    Lite->LiteFlags = Case.bSharedUnset ? (Lite->LiteFlags | AGloamNPCLite::LITEFLAG_SharedPick)
                                        : (Lite->LiteFlags & ~AGloamNPCLite::LITEFLAG_SharedPick);
    Lite->StateMachine->SetNextState(AGloamNPCLite::LITESTATE_Reaction, TRUE);
    Step(Lite);
    EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Watching) << Case.What;
    Pose().mReactionAnims = Reactions;
    // List and pose index are put back before it idles again, so the next case fails to react for
    // its own reason and not for one left over.
    Lite->PoseIndex = 0;
    Lite->StateMachine->SetNextState(AGloamNPCLite::LITESTATE_Idle, TRUE);
    Step(Lite);
  }
  // With something to play it stays until the animation ends, then watches.
  Lite->LiteFlags &= ~AGloamNPCLite::LITEFLAG_SharedPick;
  Lite->StateMachine->SetNextState(AGloamNPCLite::LITESTATE_Reaction, TRUE);
  Step(Lite);
  EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Reaction);
  EXPECT_TRUE(Pose().mReactionAnims.ContainsItem(Lite->ActionNode.Anim));
  // One tick of 1.05 seconds runs past the end of the one-second reaction, and the change of state
  // is expected within that same tick.
  Lite->Tick(1.05f, LEVELTICK_All);
  EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Watching);
}

TEST_F(NPCLiteTest, ItIdlesForItsDrawnTimeThenVariesOnListAAndComesBack) {
  // A fixed seed makes the drawn idle time and start position the same in each run.
  SeedAmbientRand(11);
  AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
  ASSERT_TRUE(Lite);
  EXPECT_GE(Lite->Timer, 2.f);
  EXPECT_LE(Lite->Timer, 3.f);
  // The first action starts part-way through its sequence.
  EXPECT_GE(Lite->ActionNode.StartPosition, 0.f);
  // The sequences are one second long, so this is the end of the sequence.
  EXPECT_LE(Lite->ActionNode.StartPosition, 1.f);
  // Loops of the idle before its time is up change nothing.
  for (INT Frame = 0; Frame < 15; ++Frame) Lite->Tick(LiteFrame, LEVELTICK_All);
  // 15 ticks make 1.5 seconds. A one-second loop has ended at least once by then, but the shortest
  // idle time is 2 seconds, so it must still be idling.
  EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Idle);
  // Bounds the wait at 60 ticks, or 6 seconds. The longest idle time plus one more loop is 4
  // seconds, so a townsperson that never varies fails the assertion instead of hanging the test.
  INT Frames = 0;
  while (Lite->GetLiteState() == AGloamNPCLite::LITESTATE_Idle && Frames++ < 60) Lite->Tick(LiteFrame, LEVELTICK_All);
  ASSERT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Variation) << "at the first loop end past its time";
  // The variation is expected from the idle list; Stretch, the entry in mVariationAnims, would
  // fail this check.
  EXPECT_TRUE(Pose().mIdleAnims.ContainsItem(Lite->ActionNode.Anim));
  EXPECT_FALSE(Lite->ActionNode.bLoop);
  // 1.2 seconds, enough for a one-second animation that does not loop to finish from any start
  // position.
  for (INT Frame = 0; Frame < 12; ++Frame) Lite->Tick(LiteFrame, LEVELTICK_All);
  EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Idle);
}

// The links form a chain: Caller points to Member and Member to First. Syncing from Caller reaches
// Member, which takes over the index First has picked and then plays the animation at that index
// in the list they share.
TEST_F(NPCLiteTest, AMemberCopiesTheFirstMembersPickAndBothPlayTheSameReaction) {
  // Noticed, the hero holds a reacting member.
  ASSERT_TRUE(SpawnHero(FVector(200, 100, 100)));
  // About 224 units from the hero, so inside the 400 unit notice radius.
  AGloamNPCLite* First = SpawnLite(FVector(0, 0, 100));
  ASSERT_TRUE(First);
  for (INT Seed = 1; Seed <= 6; ++Seed) {
    SeedAmbientRand(Seed);
    // Out of the hero's notice until linked, they idle: one that had drawn a reaction of its own
    // would keep it, as asking for the state it is in changes nothing.
    AGloamNPCLite* Member = SpawnLite(FVector(0, 1000, 100));
    AGloamNPCLite* Caller = SpawnLite(FVector(0, 1100, 100));
    ASSERT_TRUE(Member && Caller);
    ASSERT_EQ(Member->GetLiteState(), AGloamNPCLite::LITESTATE_Idle);
    Member->GroupLink = First;
    Caller->GroupLink = Member;
    // First has to have made its pick before the sync, because the index is copied at that moment
    // and would otherwise still be unset.
    First->StateMachine->SetNextState(AGloamNPCLite::LITESTATE_Reaction, TRUE);
    Step(First);
    ASSERT_EQ(First->GetLiteState(), AGloamNPCLite::LITESTATE_Reaction);
    ASSERT_GE(First->SharedPickIndex, 0);
    Caller->SyncGroupState(AGloamNPCLite::LITESTATE_Reaction);
    EXPECT_TRUE(Member->LiteFlags & AGloamNPCLite::LITEFLAG_SharedPick);
    // The index is checked before Member is stepped: it arrives with the sync, and the step
    // afterwards only turns it into an animation.
    EXPECT_EQ(Member->SharedPickIndex, First->SharedPickIndex);
    Step(Member);
    EXPECT_EQ(Member->GetLiteState(), AGloamNPCLite::LITESTATE_Reaction) << Seed;
    EXPECT_EQ(Member->ActionNode.Anim, First->ActionNode.Anim) << Seed;

    // A dismissal asks the member to react, unless it leaves after a hit.
    Caller->SyncGroupState(AGloamNPCLite::LITESTATE_Dismissed);
    Step(Member);
    // Reacting is a state of its own, different from the Reaction asked for by the first sync.
    EXPECT_EQ(Member->GetLiteState(), AGloamNPCLite::LITESTATE_Reacting);
    AGloamNPCLite* Leaving = SpawnLite(FVector(0, 300, 100));
    ASSERT_TRUE(Leaving);
    Leaving->GroupLink = First;
    // Caller now points past Member, so the next sync reaches the one that is leaving.
    Caller->GroupLink = Leaving;
    Leaving->LiteFlags |= AGloamNPCLite::LITEFLAG_LeavesAfterHit;
    Caller->SyncGroupState(AGloamNPCLite::LITESTATE_Dismissed);
    // Next equal to current means that no change of state is waiting, so the request was dropped
    // and no step is needed to see it.
    EXPECT_EQ(Leaving->StateMachine->mNextState, Leaving->StateMachine->mCurrentState);
  }
}

// Each case hits a fresh townsperson twice with an idle spell in between. The first hit makes it
// run whatever the flag says; the second depends on the manager's flag and on whether the
// townsperson still has a body.
TEST_F(NPCLiteTest, AnElementHitRunsFirstAndPublishesOnlyOnALaterOneWhileTheAIManagersFlagIsSet) {
  // Holds the channel and the object of each message heard. The whole vector is compared later, so
  // a second delivery or another channel fails the test as well as a missing message.
  std::vector<std::pair<INT, UObject*>> Heard;
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  // The receiver keeps the address of the local Heard, which is why it is unbound before the test
  // returns.
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Heard) {
    const FBroadcastValue* Value = _Message->GetValue(0);
    static_cast<std::vector<std::pair<INT, UObject*>>*>(_Heard)->push_back({_Message->Channel, Value ? Value->GetObject() : nullptr});
  }, &Heard, FALSE);
  Subscriber->Subscribe(BROADCAST_NPCNews);
  Subscriber->Subscribe(0x02110000);

  UGloamAIManager* Manager = Game->AIManager;
  ASSERT_NE(Manager, nullptr);
  const struct {
    UBOOL bRagdoll;
    UBOOL bFlag;
  } Cases[] = {{FALSE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "ragdoll " << Case.bRagdoll << " flag " << Case.bFlag);
    AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
    ASSERT_TRUE(Lite);
    // Each has its own body, named the townsperson's mesh, for its hits to push.
    ASSERT_NE(Lite->Ragdoll, nullptr);
    EXPECT_TRUE(Lite->Ragdoll->IsAttached());
    EXPECT_NE(Lite->Ragdoll->GetOwnerMesh(), nullptr);
    EXPECT_EQ(Lite->Ragdoll->GetOwnerMesh(), Lite->SkeletalMeshComponent);
    // The body is taken away after the checks above, which need it, and before the first hit.
    if (!Case.bRagdoll) Lite->Ragdoll = nullptr;
    Manager->mStateFlags = Case.bFlag ? AGloamNPCLite::AISTATE_NPCLiteElementHits : 0;
    // Cleared after spawning, so that just the messages caused by the hits are compared.
    Heard.clear();
    FGloamHitDescription Hit;
    Hit.mHitFlags = AGloamNPCLite::LITEHIT_Element;
    Lite->OnHitReceived(Hit);
    Step(Lite);
    EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Run) << "the first runs";
    EXPECT_TRUE(Heard.empty());
    // Without going back to Idle, a second run could not be told from the first one still going
    // on.
    Lite->StateMachine->SetNextState(AGloamNPCLite::LITESTATE_Idle, FALSE);
    Step(Lite);
    Lite->OnHitReceived(Hit);
    Step(Lite);
    const std::vector<std::pair<INT, UObject*>> Message = {{0x02110001, Lite}};
    const std::vector<std::pair<INT, UObject*>> Nothing;
    EXPECT_EQ(Heard, Case.bFlag ? Message : Nothing);
    // Without the flag the second hit makes it run like the first. With the flag it is dismissed
    // if it has a body to push; without one it publishes and stays idle.
    const INT Expected = !Case.bFlag ? AGloamNPCLite::LITESTATE_Run
                                     : (Case.bRagdoll ? AGloamNPCLite::LITESTATE_Dismissed : AGloamNPCLite::LITESTATE_Idle);
    EXPECT_EQ(Lite->GetLiteState(), Expected);
    EXPECT_EQ((Lite->LiteFlags & AGloamNPCLite::LITEFLAG_LeavesAfterHit) != 0, Case.bRagdoll && Case.bFlag);
  }
  // The loop leaves the flag set after its last case, so it is cleared here.
  Manager->mStateFlags = 0;
  Receiver->Unbind();
  Subscriber->UnsubscribeAll();
}

TEST_F(NPCLiteTest, AHitOnItsSurfaceRecordsTheSurfacesValueAndSendsItAway) {
  // Several surfaces share a value: 1 and 10 both record 16. Surface 3 gives 15, the same as a hit
  // without any material, which the table writes as -1.
  const struct {
    INT Surface;
    BYTE Value;
  } Cases[] = {{1, 16}, {10, 16}, {5, 17}, {3, 15}, {-1, 15}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Surface);
    AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
    ASSERT_TRUE(Lite && Lite->Ragdoll);
    FGloamHitDescription Hit;
    Hit.mHitFlags = AGloamNPCLite::LITEHIT_Surface;
    if (Case.Surface >= 0) {
      // The surface type is reached in two steps, from the material of the hit to its property
      // object and from there to mSurfaceType, so both objects are needed.
      UPhysicalMaterial* Material = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
      auto* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Material);
      Property->mSurfaceType = (BYTE)Case.Surface;
      Material->PhysicalMaterialProperty = Property;
      Hit.PhysMaterial = Material;
    }
    Lite->OnHitReceived(Hit);
    Step(Lite);
    EXPECT_EQ(Lite->LastHitSurfaceValue, Case.Value);
    EXPECT_EQ(Lite->GetLiteState(), AGloamNPCLite::LITESTATE_Dismissed) << "its body leaves after the hit";
  }
}

// A death is reported with AlertWitnessRoom, and the room is expected to be alerted only when the
// townsperson in it can see the dying pawn.
TEST_F(NPCLiteTest, ATownspersonWhoSeesAPawnDieAlertsItsRoom) {
  AGloamKynapseRoom* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  ASSERT_NE(Room, nullptr);
  // The same id is given to the townsperson through JoinRoom and to the pawn through
  // mCurrentRoomId, which puts all three together.
  Room->mRoomId = 7;
  Room->mExtent = FVector(3000, 3000, 3000);
  // Sight is set on the spawn point because a townsperson takes its values from there when
  // SpawnLite sets it up; it has to happen before the first spawn.
  Point->mSightRange = 1000.f;
  Point->mSightAngle = 60.f;
  // The townsperson faces +X from the origin. The last case puts the pawn on +Y, 90 degrees off
  // its facing, so the 60 degree sight angle is what excludes it.
  const struct {
    const char* Name;
    FVector Dying;
    UBOOL bBlind;
    UBOOL bAlerted;
  } Cases[] = {
      {"before its eyes", FVector(300, 0, 100), FALSE, TRUE},
      {"blind", FVector(300, 0, 100), TRUE, FALSE},
      {"behind its back", FVector(-300, 0, 100), FALSE, FALSE},
      {"beyond its sight but within reach", FVector(0, 900, 100), FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The room outlives the cases, so an alert from the case before has to be cleared.
    Room->mIsAlerted = 0;
    AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
    ASSERT_TRUE(Lite);
    Lite->JoinRoom(7);
    if (Case.bBlind) Lite->LiteFlags |= AGloamNPCLite::LITEFLAG_Blind;
    auto* Pawn = Cast<AGloamPawn_NPC>(Level->SpawnPawn(Case.Dying, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Room->AddActor(Pawn);
    Pawn->mCurrentRoomId = 7;
    UGloamAIBehaviorDead::AlertWitnessRoom(Pawn);
    EXPECT_EQ(Room->mIsAlerted != 0, Case.bAlerted != 0);
    Pawn->Destroy();
    // A seeing townsperson left in the room would witness the next death too and spoil the blind
    // case.
    Lite->Destroy();
  }
}

TEST_F(NPCLiteTest, ADismissalBowsOutBarksAtFiveHundredUnitsAndIsKeptByItsRecord) {
  // Starts recording before the dismissal, so that the bark it sets off is caught.
  FSoundEventRecording Sounds(Game->SoundManager);
  AGloamNPCLite* Lite = SpawnLite(FVector(100, 200, 100));
  ASSERT_TRUE(Lite && Game->AIManager);
  Lite->RequestLiteState(AGloamNPCLite::LITESTATE_Dismissed);
  Step(Lite);
  EXPECT_TRUE(Lite->IsDismissed());
  EXPECT_EQ(Lite->ActionNode.Anim, FName(TEXT("Bow")));
  EXPECT_EQ(Lite->ActionNode.StartPosition, 1.f) << "started at its end";
  EXPECT_TRUE(Game->AIManager->mDismissedNPCLites.ContainsItem(Lite));
  // Asserted, not just expected, because the lines below index the first entry.
  ASSERT_EQ(Sounds.Heard().size(), 1u) << "its bark, heard";
  EXPECT_EQ(Sounds.Heard()[0].mRadius, 500.f);
  EXPECT_EQ(Sounds.Heard()[0].mInstigator, Lite);
  EXPECT_EQ(Sounds.Heard()[0].mLocation, Lite->Location);
  auto* Bark = Cast<UGloamNPCLiteBarkRequest>(Lite->CurrentBark);
  ASSERT_NE(Bark, nullptr);
  EXPECT_EQ(Bark->GetPriorityType(), 5);
  // Dismissed, nothing asks it for a state any more.
  Lite->RequestLiteState(AGloamNPCLite::LITESTATE_Idle);
  EXPECT_EQ(Lite->StateMachine->mNextState, AGloamNPCLite::LITESTATE_Dismissed);

  FGloamNPCLiteRecord Record;
  Lite->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.SpawnerName, FName(TEXT("LiteTestSpawner")));
  EXPECT_TRUE(Record.Flags & FGloamNPCLiteRecord::Flag_Dismissed);
  EXPECT_EQ(Record.LiteWord & 1u, 0u) << "it stays on the dismissed list";

  // Made again from the record: dismissed again when its spawn data replays it, else it idles.
  for (const UBOOL bReplay : {TRUE, FALSE}) {
    // Set before the record is applied, as the replay is decided while applying it.
    Point->mSpawnFlags = bReplay ? INT(AGloamNPCLite::LITESPAWN_ReplayDismissal) : 0;
    auto* Again = Level->Spawn<AGloamNPCLite>(FVector(100, 200, 100));
    ASSERT_TRUE(Again);
    // This one skips SpawnLite, so it gets neither InitFromSpawnData nor a first step; what it
    // knows of its spawner comes from the record.
    Again->ApplyCheckpointRecord(Record);
    EXPECT_TRUE(Again->LiteFlags & AGloamNPCLite::LITEFLAG_WasDismissed);
    EXPECT_EQ(Again->Spawner, Spawner) << "found by its name";
    // A replayed dismissal holds before the first update, and the state then stays None instead of
    // becoming Dismissed. Ask IsDismissed, not the state, whether a restored townsperson has been
    // dismissed.
    EXPECT_EQ(Again->IsDismissed(), bReplay);
    Step(Again);
    EXPECT_EQ(Again->GetLiteState(), bReplay ? AGloamNPCLite::LITESTATE_None : AGloamNPCLite::LITESTATE_Idle);
  }
}

TEST_F(NPCLiteTest, AWideBarkCarriesTheAIManagersRadiusOrTwelveHundredAndFifty) {
  FSoundEventRecording Sounds(Game->SoundManager);
  // 0 stands for a radius that is not configured and gives 1250; 900 is used as it is.
  for (const FLOAT Configured : {0.f, 900.f}) {
    Game->AIManager->mNPCLiteBarkRadius = Configured;
    AGloamNPCLite* Lite = SpawnLite(FVector(0, 0, 100));
    ASSERT_TRUE(Lite);
    // This kind makes the bark wide. The dismissal test leaves the kind as spawned and hears 500
    // units instead.
    Lite->BarkKind = 15;
    Sounds.Clear();
    Lite->Dismiss(TRUE);
    ASSERT_EQ(Sounds.Heard().size(), 1u);
    EXPECT_EQ(Sounds.Heard()[0].mRadius, Configured > 0.f ? Configured : 1250.f);
  }
  // Without a voice it does not bark.
  Point->mVoiceSet = nullptr;
  AGloamNPCLite* Mute = SpawnLite(FVector(0, 0, 100));
  ASSERT_TRUE(Mute);
  Sounds.Clear();
  Mute->Dismiss(TRUE);
  EXPECT_TRUE(Sounds.Heard().empty());
  // Silence affects the bark alone; the dismissal itself still goes through.
  EXPECT_TRUE(Mute->IsDismissed());
}

}  // namespace

namespace {

// Unseen for more than a tenth of a second with a pick made, its meshes make no pose; seen, or
// without a pick, they do.
TEST_F(NPCLiteTest, ItsSkeletonRestsOnlyWhileUnseenWithAPickMade) {
  AGloamNPCLite* Lite = SpawnLite(FVector(0.f, 0.f, 86.f));
  ASSERT_NE(Lite, nullptr);
  AWorldInfo* Info = Lite->GetWorld()->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  // A clock of 10 seconds keeps the last render time positive even for the case seen 5 seconds
  // ago.
  Info->TimeSeconds = 10.f;
  // Pick 0 is a valid pick, the first entry, and lets the skeleton rest just as 3 does; -1 is no
  // pick and keeps it updating although it has not been seen for 0.2 seconds.
  const struct {
    FLOAT SeenAgo;
    INT Pick;
    UBOOL bUpdates;
  } Cases[] = {{0.05f, 0, TRUE}, {0.2f, 0, FALSE}, {0.2f, -1, TRUE}, {5.f, 3, FALSE}};
  for (const auto& Case : Cases) {
    Lite->LastRenderTime = Info->TimeSeconds - Case.SeenAgo;
    Lite->SharedPickIndex = Case.Pick;
    EXPECT_EQ(Lite->ShouldUpdateSkeleton(), Case.bUpdates) << Case.SeenAgo << " s, pick " << Case.Pick;
  }
}

}  // namespace
