// The hero's climbing move: its place among the move requests and on the default state's entry
// route, the contexts of edges, taking an edge (with the level-scripting events it fires),
// following it, the debounced feet-on-wall flag, the animation rate, and its checkpoint record.
#include "GloamSeqEvt_VNTrigger.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamRope.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamCrumblingElement.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Moves/GloamClawImpact.h"
#include "TestFrames.h"
#include "UnArchiveMemory.h"
#include "UnClass.h"
#include "UnObjArchive.h"
#include "UnSequence.h"
#include "GuidanceTestSupport.h"

#include <limits>

namespace {

// Builds a straight edge from start to end, with world up as its up vector and a normal along -X
// whatever way the edge runs. The wall is thus on the +X side, and a hero who faces the edge has
// yaw 0. A test that needs another normal or another element sets it on the returned edge.
FGloamTraversalEdge MakeSegment(const FVector& _Start, const FVector& _End, DWORD _Flags, UObject* _Owner, INT _Index) {
  // The edge keeps the address of this byte and not its value, so the byte is static to outlive
  // the call. All segments share that one element: tests tell them apart by owner and index, or
  // give each an element of its own.
  static const BYTE Element = 0;
  FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, FVector(0, 0, 1), _Flags);
  Edge.Kind = TEK_Segment;
  Edge.Owner = _Owner;
  Edge.Element = &Element;
  Edge.ElementIndex = _Index;
  Edge.Normal = FVector(-1, 0, 0);
  return Edge;
}

// Runs each test on the hero of the aiming fixture and adds what climbing needs: the 3C manager,
// the move found on its controller, and a level sequence that is made when the first trigger is
// added. The pointers are borrowed; nothing here frees them.
class VerticalNavigationTest : public FHeroAimFixture {
 protected:
  // The base fixture has to run first, because it provides the hero that the manager and the move
  // are read from. A failed ASSERT here keeps the test body from running, so the tests use Manager
  // and VN without checking them again.
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->Controller);
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN) << "the controller holds the climbing move";
  }
  // Adds a registered trigger that listens for one edge, named by its owner's name and its element
  // index, in one of the two modes. The fields are filled before RegisterEvent, so the event is
  // complete when it is registered. A null owner leaves the name at NAME_None.
  UGloamSeqEvt_VNTrigger* AddTrigger(UBOOL _bMode, UObject* _Owner, INT _Index) {
    // One sequence serves all triggers of a test. It has to stand in the level's GameSequences,
    // since that is where the level keeps the sequences it runs.
    if (!Sequence) {
      Sequence = ConstructObject<USequence>(Level.GetLevel());
      Level.GetLevel()->GameSequences.AddItem(Sequence);
    }
    UGloamSeqEvt_VNTrigger* Event = ConstructObject<UGloamSeqEvt_VNTrigger>(Sequence);
    Sequence->AddSequenceObject(Event);
    Event->bVNFlag = _bMode ? 1 : 0;
    Event->mVNObjectName = _Owner ? _Owner->GetFName() : NAME_None;
    Event->mVNObjectIndex = _Index;
    Event->Originator = Hero;
    Event->RegisterEvent();
    return Event;
  }
  UGloam3CComponentManager* Manager = nullptr;
  FGloam3CVerticalNavigation* VN = nullptr;
  USequence* Sequence = nullptr;
};

// Kinds 14 and 15 lead to one and the same move object, so state written under one kind is there
// under the other. The tests below switch CurrentMoveKind between the two on that ground.
TEST_F(VerticalNavigationTest, BothClimbingKindsGiveTheMoveAndAFreshMoveStartsAsItShould) {
  EXPECT_EQ(Manager->Controller->GetMoveStateForKind(14), VN);
  EXPECT_EQ(Manager->Controller->GetMoveStateForKind(15), VN);
  EXPECT_TRUE(VN->IsType(FGloam3CMove::StaticMoveTag()));
  for (const FGloam3CVNNodeHandler* Handler : VN->Handlers) {
    ASSERT_TRUE(Handler);
    // A handler has a type tag of its own and the move does not answer to it, so a type query on
    // the move cannot be mistaken for one on its handlers. Each handler also points back to the
    // move that holds it.
    EXPECT_NE(Handler->GetTypeTag(), VN->GetTypeTag());
    EXPECT_FALSE(VN->IsType(Handler->GetTypeTag()));
    EXPECT_EQ(Handler->VN, VN);
  }
  EXPECT_EQ(VN->Handlers[FGloam3CVNNodeHandler::Exit]->ExitKind, 3);
  EXPECT_EQ(VN->AnimRate, 1.f);
  EXPECT_EQ(VN->bFeetOnWall, 1);
  EXPECT_EQ(VN->bNoPlacementTarget, 1);
  EXPECT_EQ(VN->EntryKind, 1);
  EXPECT_EQ(VN->ClawBoneIndex, INDEX_NONE);
}

// The slope rows fix the split between pipe and ledge only loosely: 40 across on 100 up (atan 0.4,
// 21.8 degrees) is still a pipe, 45 degrees is already a ledge. Without the ledge-or-pipe flag
// even a vertical edge is a ledge, and the claw flag wins over the ledge-or-pipe flag when both
// are set.
TEST_F(VerticalNavigationTest, EdgesGiveTheirContextAndContextsTheirNodes) {
  const struct {
    FVector End;
    DWORD Flags;
    INT Context;
  } Cases[] = {
      {FVector(0, 0, 100), TEF_LedgeOrPipe, VNC_Pipe},       // vertical
      {FVector(40, 0, 100), TEF_LedgeOrPipe, VNC_Pipe},      // about 22 degrees off vertical
      {FVector(100, 0, 100), TEF_LedgeOrPipe, VNC_Ledge},    // 45 degrees
      {FVector(0, 0, 100), 0, VNC_Ledge},                    // not a ledge-or-pipe edge
      {FVector(100, 0, 0), TEF_LedgeOrPipe | TEF_Claw, VNC_Claw},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(GetEdgeContext(MakeSegment(FVector(), Case.End, Case.Flags, nullptr, 0)), Case.Context) << Case.End.X;
  }
  EXPECT_EQ(GetVNContextNodeName(VNC_Pipe), FName(TEXT("//VNPipeNode")));
  EXPECT_EQ(GetVNContextMostRelevantName(VNC_Rappel), FName(TEXT("//VNRappelNodeMostRelevant")));
  // A context number without a node gives NAME_None, above the range as well as below zero, so a
  // caller can test the name instead of checking the range first.
  EXPECT_EQ(GetVNContextNodeName(5), FName(NAME_None));
  EXPECT_EQ(GetVNContextNodeName(-1), FName(NAME_None));
}

// The counts follow one trigger through its edge's life. OnA goes to 1 when A is taken, stays at 1
// when A is taken again, and goes to 2 when B replaces it. Output 0 carries the entering and
// output 1 the leaving.
TEST_F(VerticalNavigationTest, TakingAnEdgeFiresItsTriggersAndTakingItAgainFiresNothing) {
  // Any object can be an owner here, because the trigger stores just a name and an index;
  // sequences are used as plain named objects.
  UObject* OwnerA = ConstructObject<USequence>(Level.GetPackage());
  UObject* OwnerB = ConstructObject<USequence>(Level.GetPackage());
  UGloamSeqEvt_VNTrigger* OnA = AddTrigger(FALSE, OwnerA, 2);
  UGloamSeqEvt_VNTrigger* OnB = AddTrigger(FALSE, OwnerB, 0);
  // Same owner and index as OnA, differing in the mode flag alone, so a count on it would mean
  // that the mode was not compared.
  UGloamSeqEvt_VNTrigger* OtherMode = AddTrigger(TRUE, OwnerA, 2);
  // A cross-over trigger of the same edge is the cross-over move's alone.
  auto* CrossOver = ConstructObject<UGloamSeqEvt_CrossOverTrigger>(Sequence);
  Sequence->AddSequenceObject(CrossOver);
  CrossOver->mVNObjectName = OwnerA->GetFName();
  CrossOver->mVNObjectIndex = 2;
  CrossOver->Originator = Hero;
  CrossOver->RegisterEvent();
  const FGloamTraversalEdge A = MakeSegment(FVector(0, 0, 200), FVector(0, 300, 200), TEF_LedgeOrPipe, OwnerA, 2);
  const FGloamTraversalEdge B = MakeSegment(FVector(0, 300, 200), FVector(0, 600, 200), TEF_LedgeOrPipe, OwnerB, 0);

  VN->SetCurrentEdge(A);
  EXPECT_EQ(OnA->TriggerCount, 1);
  EXPECT_TRUE(OnA->OutputLinks(0).bHasImpulse) << "entered";
  VN->SetCurrentEdge(A);
  EXPECT_EQ(OnA->TriggerCount, 1) << "the same edge fires nothing";
  // Taking the same edge fires nothing but still moves the current edge into PreviousEdge, which
  // therefore holds A while A is also the current edge.
  EXPECT_TRUE(VN->PreviousEdge.IsSameEdge(A));

  VN->SetCurrentEdge(B);
  EXPECT_EQ(OnA->TriggerCount, 2);
  EXPECT_TRUE(OnA->OutputLinks(1).bHasImpulse) << "left";
  EXPECT_EQ(OnB->TriggerCount, 1);
  EXPECT_EQ(OtherMode->TriggerCount, 0) << "a change of edge is mode 0";
  EXPECT_EQ(CrossOver->TriggerCount, 0) << "climbing never fires cross-over triggers";
  EXPECT_TRUE(VN->PreviousEdge.IsSameEdge(A));
  EXPECT_TRUE(VN->CurrentEdge.IsSameEdge(B));

  ASSERT_NE(Hero->mRope, nullptr);
  // The bit is set by hand, so that finding it cleared below shows the end of the climb doing it
  // and not a rope that was free all along.
  Hero->mRope->RopeFlags |= UGloamRope::ROPEFLAG_InUse;
  VN->EndVerticalNavigation();
  EXPECT_EQ(OnB->TriggerCount, 1) << "ending the climb leaves in mode 1";
  EXPECT_FALSE(VN->CurrentEdge.Element);
  EXPECT_FALSE(Hero->mRope->RopeFlags & UGloamRope::ROPEFLAG_InUse) << "the climb lets go of the rope";
}

// The nearest point of the edge to (60, 0, 90) is (100, 0, 90), 40 away; one step of 1/60 s covers
// half of that and ends at X 80. Y stays at 0, so the pull goes straight to the edge and does not
// slide the hero along it.
TEST_F(VerticalNavigationTest, FollowingTheEdgeHalvesTheDistanceAtSixtyFramesAndLeavesAPawnOnItAlone) {
  VN->CurrentEdge = MakeSegment(FVector(100, -300, 90), FVector(100, 300, 90), TEF_LedgeOrPipe, nullptr, 0);
  Hero->SetLocation(FVector(100, 50, 90));
  VN->FollowEdgePosition(1.f / 60.f);
  // Compared exactly: a hero already on the line must not pick up even a rounding error, which
  // would add up over many frames.
  EXPECT_EQ(Hero->Location, FVector(100, 50, 90));
  Hero->SetLocation(FVector(60, 0, 90));
  VN->FollowEdgePosition(1.f / 60.f);
  EXPECT_NEAR(Hero->Location.X, 80.f, 0.01f);
  EXPECT_NEAR(Hero->Location.Y, 0.f, 0.01f);
}

// A full turn is 65536 units, so 16384 is 90 degrees. The edge's normal is -X and the hero faces
// against it, at yaw 0. Half of 16384 is 8192. A yaw of 35536 is the same heading as -30000, so
// its half is -15000: the turn takes the short way round.
TEST_F(VerticalNavigationTest, FollowingTheEdgeTurnsTheHeroHalfwayToFaceItAtSixtyFrames) {
  VN->CurrentEdge = MakeSegment(FVector(100, -300, 90), FVector(100, 300, 90), TEF_LedgeOrPipe, nullptr, 0);
  const struct {
    INT Yaw;
    INT Expected;
  } Cases[] = {{16384, 8192}, {-16384, -8192}, {35536, -15000}};
  for (const auto& Case : Cases) {
    Hero->SetRotation(FRotator(0, Case.Yaw, 0));
    // The mark (1, 1, 1) is a rotation the code would not produce here. It shows whether
    // DesiredRotation was written at all, and that pitch and roll are then set to zero along with
    // the new yaw.
    Manager->Controller->DesiredRotation = FRotator(1, 1, 1);
    VN->FollowEdgeRotation(1.f / 60.f);
    EXPECT_EQ(Manager->Controller->DesiredRotation, FRotator(0, Case.Expected, 0)) << Case.Yaw;
  }
  Hero->SetRotation(FRotator());
  Manager->Controller->DesiredRotation = FRotator(1, 1, 1);
  VN->FollowEdgeRotation(1.f / 60.f);
  EXPECT_EQ(Manager->Controller->DesiredRotation, FRotator(1, 1, 1)) << "already facing the edge";
}

// The flag starts at 1 and a first miss leaves it there; the second miss in a row drops it to 0.
// The hit at step 2 is cancelled by the miss at step 3, so two fresh hits, steps 4 and 5, are
// needed to bring it back to 1. A forced result needs no partner: steps 6 and 7 switch at once.
// The steps share one move, so their order matters.
TEST_F(VerticalNavigationTest, FeetOnWallChangesOnlyAfterTwoEqualResultsOrAtOnceWhenForced) {
  const struct {
    UBOOL bHit, bForce;
    INT Expected;
  } Steps[] = {{FALSE, FALSE, 1}, {FALSE, FALSE, 0}, {TRUE, FALSE, 0}, {FALSE, FALSE, 0},
               {TRUE, FALSE, 0},  {TRUE, FALSE, 1},  {FALSE, TRUE, 0}, {TRUE, TRUE, 1}};
  INT Index = 0;
  for (const auto& S : Steps) {
    VN->ApplyFeetOnWall(S.bHit, S.bForce);
    EXPECT_EQ(VN->bFeetOnWall, S.Expected) << "step " << Index++;
  }
}

// The three ledge rows fit one pattern. From halfway on, the rate is 1 / (1 + the part still to
// play): at 0.5 that is 1 / 1.5, at 0.8 it is 1 / 1.2. Before halfway it is 1 / (1 - the part
// played): at 0.2, 1 / 0.8. A pipe keeps rate 1 and asks for the half animation instead.
TEST_F(VerticalNavigationTest, TheAnimRateFollowsTheContextsRuleAtALimit) {
  VN->CurrentEdge = MakeSegment(FVector(0, -300, 90), FVector(0, 300, 90), TEF_LedgeOrPipe, nullptr, 0);
  VN->FacingDirection = FVector(0, 1, 0);
  Hero->SetLocation(FVector(0, 0, 90));
  // The limit is 50 ahead of the hero in the direction he faces along the edge. A root motion of
  // 50 ends right on it, while one of 30 stops 20 short and must change nothing.
  VN->Limits.AddItem(FGloamVNLimit{FVector(0, 50, 90), FVector(0, 1, 0)});
  const struct {
    INT Context;
    INT bFeetOnWall;
    FLOAT Position, Length, RootMotion;
    FLOAT Rate;
    INT bHalf;
  } Cases[] = {
      {VNC_Pipe, 0, 0.5f, 1.f, 50.f, 1.f, 1},
      {VNC_Ledge, 0, 0.5f, 1.f, 50.f, 1.f / 1.5f, 0},
      {VNC_Ledge, 1, 0.8f, 1.f, 50.f, 1.f / 1.2f, 0},
      {VNC_Ledge, 0, 0.2f, 1.f, 50.f, 1.f / 0.8f, 0},
      {VNC_Pipe, 0, 0.5f, 1.f, 5.f, 1.f, 0},    // too short a root motion
      {VNC_Pipe, 0, 0.5f, 1.f, 30.f, 1.f, 0},   // the end is no limit
      {VNC_Pipe, 0, 0.5f, 0.f, 50.f, 1.f, 0},   // an animation without length
  };
  for (const auto& Case : Cases) {
    // The results stay on the move, so both are reset for each row. Otherwise a row that expects
    // no change would be checked against what the row before it left behind.
    VN->AnimRate = 1.f;
    VN->bHalfAnimRequested = 0;
    VN->Context = Case.Context;
    VN->bFeetOnWall = Case.bFeetOnWall;
    VN->UpdateAnimRate(Case.RootMotion, Case.Position, Case.Length);
    EXPECT_NEAR(VN->AnimRate, Case.Rate, 1e-5f) << Case.Context << " " << Case.Position << " " << Case.RootMotion;
    EXPECT_EQ(VN->bHalfAnimRequested, Case.bHalf) << Case.Context << " " << Case.Position;
  }
}

// Kind 15 saves just the teleport point, three floats of 4 bytes each. Kind 14 saves the held edge
// too, with its owner's name and its element index.
TEST_F(VerticalNavigationTest, AKindFifteenRecordIsTwelveBytesAndADamagedRecordRestoresNothing) {
  Manager->Controller->CurrentMoveKind = 15;
  VN->TeleportPoint = FVector(10, 20, 30);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  VN->SaveCheckpoint(Writer);
  EXPECT_EQ(Bytes.Num(), 12);
  FMemoryReader Reader(Bytes);
  // The hero is moved off the saved point first, so that his new place can only come from the
  // load.
  Hero->SetLocation(FVector(0, 0, 90));
  EXPECT_TRUE(VN->LoadCheckpoint(Reader));
  EXPECT_EQ(VN->TeleportPoint, FVector(10, 20, 30));
  EXPECT_NEAR(Hero->Location.X, 10.f, 0.01f) << "the hero is placed at the point";
  EXPECT_NEAR(Hero->Location.Y, 20.f, 0.01f);

  TArray<BYTE> Short(Bytes);
  // Cuts the last 4 of the 12 bytes, which leaves X and Y but no Z. The load has to report this
  // instead of using two thirds of a point.
  Short.Remove(8, 4);
  FMemoryReader ShortReader(Short);
  EXPECT_FALSE(VN->LoadCheckpoint(ShortReader)) << "a record cut short";

  Manager->Controller->CurrentMoveKind = 14;
  // The hero serves as the edge's owner, which gives the record a name to check. On loading, the
  // edge, name and index go into the teleport fields and bTeleportRequested is raised.
  VN->CurrentEdge = MakeSegment(FVector(0, 0, 200), FVector(0, 300, 200), TEF_LedgeOrPipe, Hero, 3);
  VN->TeleportPoint = FVector(0, 100, 150);
  TArray<BYTE> Full;
  FObjectWriter FullWriter(Full);
  VN->SaveCheckpoint(FullWriter);
  {
    FObjectReader FullReader(Full);
    EXPECT_TRUE(VN->LoadCheckpoint(FullReader));
    EXPECT_EQ(VN->bTeleportRequested, 1);
    EXPECT_EQ(VN->TeleportIndex, 3);
    EXPECT_EQ(VN->TeleportSourceName, Hero->GetFName());
    EXPECT_EQ(VN->TeleportEdge.End, FVector(0, 300, 200));
    EXPECT_EQ(VN->TeleportPoint, FVector(0, 100, 150));
  }
  // A non-finite point anywhere in the record: nothing is taken.
  VN->bTeleportRequested = 0;
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  TArray<BYTE> Bad(Full);
  // Overwrites the float that starts 12 bytes before the end and keeps the record at its full
  // length, so the refusal comes from the value and not from a short read. Bad is a copy; Full
  // stays as it was saved.
  appMemcpy(&Bad(Bad.Num() - 8 - 4), &NaN, sizeof(NaN));
  FObjectReader BadReader(Bad);
  EXPECT_FALSE(VN->LoadCheckpoint(BadReader));
  // The request was cleared before the load, so a record taken halfway would show up here as a
  // raised flag.
  EXPECT_EQ(VN->bTeleportRequested, 0);
  EXPECT_EQ(VN->TeleportPoint, FVector(0, 100, 150));
}

// RequestAction only files the request: PrevLocation is still zero right after it, and the next
// tick starts the climb and fills it in. The tick that finds no edge also hands the hero back, so
// PrevLocation is the one trace that the climb began.
TEST_F(VerticalNavigationTest, TheEntryRouteStartsTheClimbAndWithoutAnEdgeFreeMovementComesBack) {
  Manager->Tick3C(Frame30Hz);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  ASSERT_TRUE(VN->PrevLocation.IsZero());
  Manager->Tick3C(Frame30Hz);
  EXPECT_EQ(VN->PrevLocation, Hero->Location) << "the default state began the climb";
  EXPECT_FALSE(IsHeroInVNLaunchState(Hero));
  EXPECT_TRUE(Hero->IsInMoveStateA()) << "no edge to hold: back within the same tick";
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);

  // The same request with an edge in EntryTarget stays in the climb. The edge is level, which
  // makes the context a ledge, and two ticks later the hero is in the launch state with kind 15.
  VN->EntryTarget.Edge = MakeSegment(FVector(100, -300, 200), FVector(100, 300, 200), TEF_LedgeOrPipe, Hero, 1);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Manager->Tick3C(Frame30Hz);
  Manager->Tick3C(Frame30Hz);
  EXPECT_TRUE(IsHeroInVNLaunchState(Hero));
  EXPECT_TRUE(VN->CurrentEdge.IsSameEdge(VN->EntryTarget.Edge));
  EXPECT_EQ(VN->Context, VNC_Ledge);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 15) << "attaching to the edge";
}

TEST(VerticalNavigationAnimSetsTest, AMessageCountsTheVNSetOnceAndOtherChannelsAreIgnored) {
  // The counter is static and outlives the test, so it starts from a known zero.
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  // The set is known by its name, not its class: both objects are plain sequences, and just the
  // one named Dresk_VN counts.
  UObject* VNSet = ConstructObject<USequence>(UObject::GetTransientPackage(), FName(TEXT("Dresk_VN")));
  UObject* Other = ConstructObject<USequence>(UObject::GetTransientPackage(), FName(TEXT("Dresk_Bow")));
  TArray<UObject*> Twice;
  Twice.AddItem(Other);
  Twice.AddItem(VNSet);
  // The same set stands in the list twice, and the message must still add 1. If it added 2, the
  // single unload message below might not bring the counter back to zero.
  Twice.AddItem(VNSet);
  FGloam3CVerticalNavigation::OnBroadcastMessage(FGloam3CVerticalNavigation::ChannelAnimSetsLoaded, Twice);
  EXPECT_EQ(FGloam3CVerticalNavigation::AnimSetCounter(), 1);
  EXPECT_TRUE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  FGloam3CVerticalNavigation::OnBroadcastMessage(0x020F0003, Twice);
  EXPECT_EQ(FGloam3CVerticalNavigation::AnimSetCounter(), 1);
  FGloam3CVerticalNavigation::OnBroadcastMessage(FGloam3CVerticalNavigation::ChannelAnimSetsUnloaded, Twice);
  EXPECT_FALSE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
}

TEST_F(VerticalNavigationTest, TakingACrumblingLedgeArmsItAndTakingItAgainChangesNothing) {
  AGloamCrumblingElement* Crumbling = Level.Spawn<AGloamCrumblingElement>(FVector(100, 0, 200));
  ASSERT_TRUE(Crumbling);
  const FGloamTraversalEdge Edge = MakeSegment(FVector(100, -100, 200), FVector(100, 100, 200), TEF_LedgeOrPipe, Crumbling, 0);
  VN->SetCurrentEdge(Edge);
  EXPECT_TRUE(Crumbling->IsArmed());
  // Disarmed by hand, so that a second arming would be visible. Taking the edge that is already
  // held must not arm the element again.
  Crumbling->mArmed = 0;
  VN->SetCurrentEdge(Edge);
  EXPECT_FALSE(Crumbling->IsArmed());
  // An edge without element is no ledge to crumble.
  FGloamTraversalEdge Empty = Edge;
  // This edge still names the crumbling element as its owner and has a new index, so it is not the
  // held edge. The missing element alone must keep it from arming.
  Empty.Element = nullptr;
  Empty.ElementIndex = 7;
  VN->SetCurrentEdge(Empty);
  EXPECT_FALSE(Crumbling->IsArmed());
}

// Three steps along two edges that meet at Y 100: 0 to 15 within the held edge, 90 to 105 over its
// end onto the next, and 290 to 320 past the last end at 300. The call returns TRUE each time,
// also when it stops the hero, so TRUE does not mean that he moves.
TEST_F(VerticalNavigationTest, RootMotionFollowsTheEdgesOntoTheNextAndStopsWhereTheyEnd) {
  UGloam3CSettings_VN* Tuning = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  // The settings are the class default object, which other tests share. The old query is kept here
  // and put back at the end.
  const FGloamVNNodeQuery Saved = Tuning->EdgeWalkQuery;
  Tuning->EdgeWalkQuery.MaxDistance = 10.f;
  static const BYTE Elements[2] = {};
  FGloamTraversalEdge Held = MakeSegment(FVector(100, -100, 200), FVector(100, 100, 200), TEF_LedgeOrPipe, nullptr, 0);
  FGloamTraversalEdge Next = MakeSegment(FVector(100, 100, 200), FVector(100, 300, 200), TEF_LedgeOrPipe, nullptr, 1);
  // MakeSegment gives both edges the same element; separate addresses make them two edges when the
  // walk looks for the next one.
  Held.Element = &Elements[0];
  Next.Element = &Elements[1];
  HoldGuidancePoint(*Hero, Held);
  HoldGuidancePoint(*Hero, Next);
  VN->CurrentEdge = Held;
  Hero->SetLocation(FVector(60, 90, 200));
  Hero->SetRotation(FRotator(0, 16384, 0));  // facing +y: local x is world y
  VN->AnimRate = 0.5f;

  // Along the held edge the motion plays at the animation's rate.
  Hero->SetLocation(FVector(60, 0, 200));
  FBoneAtom Motion(FQuat(0, 0, 0, 1), FVector(30, 0, 0), 1.f);
  EXPECT_TRUE(VN->ApplyEdgeRootMotion(Motion));
  EXPECT_TRUE(VN->CurrentEdge.IsSameEdge(Held));
  // 30 at rate 0.5 is 15. Only the translation takes the rate; the scale stays 1.
  EXPECT_TRUE(Motion.Translation.Equals(FVector(15, 0, 0), 1e-3f));
  EXPECT_EQ(Motion.Scale, 1.f);
  // Over the end onto the connected edge: its limits are rebuilt, which starts it at rate one.
  Hero->SetLocation(FVector(60, 90, 200));
  Motion.Translation = FVector(30, 0, 0);
  EXPECT_TRUE(VN->ApplyEdgeRootMotion(Motion));
  EXPECT_TRUE(VN->CurrentEdge.IsSameEdge(Next));
  EXPECT_EQ(VN->TeleportPoint, Hero->Location);
  // The rate the old edge left behind is dropped before the motion is scaled, so the full 30 comes
  // out and not 15.
  EXPECT_EQ(VN->AnimRate, 1.f);
  EXPECT_TRUE(Motion.Translation.Equals(FVector(30, 0, 0), 1e-3f));

  // Past the far end of the last edge there is nowhere to go.
  Hero->SetLocation(FVector(60, 290, 200));
  Motion.Translation = FVector(30, 0, 0);
  EXPECT_TRUE(VN->ApplyEdgeRootMotion(Motion));
  EXPECT_TRUE(Motion.Translation.IsZero());
  EXPECT_TRUE(VN->CurrentEdge.IsSameEdge(Next));
  Tuning->EdgeWalkQuery = Saved;
}

// The next normal is 20 degrees off the held one, so their average lies 10 degrees from each and
// its dot product with the held normal is cos 10, about 0.985. Inside the blend the product must
// lie between that and 1.
TEST_F(VerticalNavigationTest, NearAnEndTheFacingNormalTurnsTowardTheConnectedEdge) {
  static const BYTE Elements[2] = {};
  FGloamTraversalEdge Held = MakeSegment(FVector(100, -100, 200), FVector(100, 100, 200), TEF_LedgeOrPipe, nullptr, 0);
  FGloamTraversalEdge Next = MakeSegment(FVector(100, 100, 200), FVector(80, 300, 200), TEF_LedgeOrPipe, nullptr, 1);
  Held.Element = &Elements[0];
  Next.Element = &Elements[1];
  const FLOAT Turn = 20.f * (FLOAT)PI / 180.f;
  // Set directly and not worked out from the segment's slope; the blend is tested on this value
  // alone.
  Next.Normal = FVector(-std::cos(Turn), std::sin(Turn), 0);
  HoldGuidancePoint(*Hero, Held);
  HoldGuidancePoint(*Hero, Next);
  VN->CurrentEdge = Held;
  // Far from both ends: the edge's own normal.
  Hero->SetLocation(FVector(100, 0, 200));
  EXPECT_EQ(VN->GetEdgeFacingNormal(), Held.Normal);
  // At the end the normal is the average of the two; halfway into the blend it is between.
  Hero->SetLocation(FVector(100, 100, 200));
  const FVector Average = (Held.Normal + Next.Normal).SafeNormal();
  EXPECT_TRUE(VN->GetEdgeFacingNormal().Equals(Average, 1e-4f));
  Hero->SetLocation(FVector(90, 85, 200));
  const FVector Between = VN->GetEdgeFacingNormal();
  EXPECT_GT(Between | Held.Normal, Average | Held.Normal);
  EXPECT_LT(Between | Held.Normal, 1.f - 1e-5f);
  // With no edge connected at the start, the normal stays.
  Hero->SetLocation(FVector(100, -95, 200));
  // The hero is 5 from the start, as near as a blend would need, but nothing is connected there,
  // so the result is exactly the edge's own normal.
  EXPECT_EQ(VN->GetEdgeFacingNormal(), Held.Normal);
}

// The stored point is at Z 100 and the placement target at Z 300, so the tie is at Z 200. At 199
// the distances are 99 and 101 and the stored target wins; at 200 and 201 the placement target
// does.
TEST_F(VerticalNavigationTest, BetweenEdgesTheHandsTakeTheStoredTargetOnlyWhenItIsStrictlyNearer) {
  // The launch state stands in for the transfer state here.
  RegisterVNStateTypeId(VNS_Transfer, FGloam3CVNLaunchState::StaticStateTypeId());
  // The same entry as in the route test above. It ends in the launch state, which now answers as
  // the transfer state.
  Manager->Tick3C(Frame30Hz);
  VN->EntryTarget.Edge = MakeSegment(FVector(100, -300, 200), FVector(100, 300, 200), TEF_LedgeOrPipe, Hero, 1);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Manager->Tick3C(Frame30Hz);
  Manager->Tick3C(Frame30Hz);
  ASSERT_TRUE(VN->IsInVNTransferState());
  VN->StoredTarget = FGloam3CVerticalNavigation::MakeTarget(
      MakeSegment(FVector(0, 0, 0), FVector(0, 10, 0), TEF_LedgeOrPipe, nullptr, 9), FVector(0, 0, 100));
  // A fresh move starts with this flag at 1; it has to be 0 for the placement target to count.
  VN->bNoPlacementTarget = 0;
  // The controller's placement target is where the hands and the claw go.
  FGloam3CPlacementTarget* Placement = GetPlacementTarget(Manager->Controller);
  ASSERT_NE(Placement, nullptr);
  const FVector Placed(0, 0, 300);
  const FRotator PlacedRotation(0, 8192, 0);
  Placement->SetTarget(NAME_None, Placed, PlacedRotation, nullptr, 0);
  const struct {
    FVector Bone;
    UBOOL bStored;
  } Cases[] = {{FVector(0, 0, 200), FALSE}, {FVector(0, 0, 199), TRUE}, {FVector(0, 0, 201), FALSE}};
  for (const auto& Case : Cases) {
    FGloamTraversalTarget Out;
    VN->GetAttachTarget(FBoneAtom(FQuat(0, 0, 0, 1), Case.Bone), Out);
    if (Case.bStored) {
      EXPECT_EQ(Out.Point, VN->StoredTarget.Point) << Case.Bone.Z;
      EXPECT_TRUE(Out.Edge.IsSameEdge(VN->StoredTarget.Edge));
    } else {
      EXPECT_EQ(Out.Point, Placed) << Case.Bone.Z;
      // The placement target supplies a point but no edge, so the edge reported with it is the one
      // currently held.
      EXPECT_TRUE(Out.Edge.IsSameEdge(VN->CurrentEdge));
    }
  }
  EXPECT_EQ(VN->GetClawDirection(), FVector(0, 0, 1));
  // The claw bites where the placement target stands, and only there.
  VN->SpawnClawImpact();
  INT Impacts = 0;
  // Goes through all actors of the level, so a second impact spawned anywhere else would be
  // counted too.
  for (FActorIterator It(Level.GetWorld()); It; ++It) {
    AGloamClawImpact* Impact = Cast<AGloamClawImpact>(*It);
    if (!Impact) continue;
    ++Impacts;
    EXPECT_EQ(Impact->Location, Placed);
    EXPECT_EQ(Impact->Rotation.Yaw, PlacedRotation.Yaw);
    EXPECT_EQ(Impact->Owner, Hero);
    EXPECT_TRUE(Impact->mFlags & AGloamClawImpact::CLAWIMPACT_Placed) << "placed as soon as it is spawned";
  }
  EXPECT_EQ(Impacts, 1);
  Placement->ClearTargets();
  // A save between edges keeps the edge the hero comes from.
  VN->PreviousEdge = VN->StoredTarget.Edge;
  // Hanging (the climb's attach, which the entry runs into, is kind 15 and saves only a point).
  Manager->Controller->CurrentMoveKind = 14;
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  VN->SaveCheckpoint(Writer);
  FMemoryReader Reader(Bytes);
  VN->bTeleportRequested = 0;
  ASSERT_TRUE(VN->LoadCheckpoint(Reader));
  // The end point tells the edges apart: (0, 10, 0) belongs to the previous edge, while the held
  // one ends at (100, 300, 200).
  EXPECT_EQ(VN->TeleportEdge.End, FVector(0, 10, 0));
  // The registration is not part of the fixture, so it is taken back here for the tests that
  // follow.
  RegisterVNStateTypeId(VNS_Transfer, INDEX_NONE);
}

// Takes the whole way from a publisher over the bus to the move's own subscriber, where the test
// above calls the handler directly. The state is checked right after each publish with no tick
// between, so delivery has to happen within the call.
TEST_F(VerticalNavigationTest, TheMovesSubscriberHearsTheAnimationSetsOnTheBus) {
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  UObject* Set = ConstructObject<USequence>(Level.GetPackage(), FName(TEXT("Dresk_VN")));
  ASSERT_TRUE(Set);
  UBroadcastPublisher* Publisher = ConstructObject<UBroadcastPublisher>(Level.GetPackage());
  Publisher->Channel = (INT)FGloam3CVerticalNavigation::ChannelAnimSetsLoaded;
  Publisher->RegisterPublisher();
  ASSERT_TRUE(Publisher->IsSubscribed());
  ASSERT_TRUE(VN->Subscriber && VN->Receiver);
  Publisher->PublishObject((INT)FGloam3CVerticalNavigation::ChannelAnimSetsLoaded, Set);
  EXPECT_TRUE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  Publisher->PublishObject((INT)FGloam3CVerticalNavigation::ChannelAnimSetsUnloaded, Set);
  EXPECT_FALSE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  Publisher->UnregisterPublisher();
  // Leaves the shared counter at zero for later tests, even if an expectation above has failed.
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
}

}  // namespace
