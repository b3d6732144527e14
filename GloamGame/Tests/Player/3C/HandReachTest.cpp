// What the hero's free hands reach for: sides, scores, switches and their change codes, wall
// chains and the wall query, fades, and the IK transforms the reach node gets.
#include "3C/GloamHandReach.h"
#include "Averagers.h"
#include "GloamSmartObject.h"
#include "HandsTestSupport.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "UnClass.h"
#include "UnCurve.h"
#include "GuidanceTestSupport.h"

namespace {

// Checks how a free hand chooses something to reach for and what then reaches the animation. The
// first tests call the measuring functions directly with plain values: side, score and wall
// chaining. The fixture tests write candidates or targets straight into the hands component, then
// call one step of its choice or tick whole frames, and read the hand record, the animation
// variables or the reach node. The last two hold guidance pieces on the hero and run the wall and
// edge queries over them, without the component.
constexpr INT Left = UGloamDreskHandsComponent::HAND_Left;
constexpr INT Right = UGloamDreskHandsComponent::HAND_Right;

TEST(HandReachMeasures, APointsSideFromTheHero) {
  const struct {
    FVector Point;
    BYTE Side;
  } Cases[] = {
      {FVector(100, 0, 0), HANDSIDE_Front},
      {FVector(100, 19, 0), HANDSIDE_Front},
      {FVector(100, 20, 0), HANDSIDE_Right},  // half the side width is already a side
      {FVector(100, -30, 0), HANDSIDE_Left},
      {FVector(-10, 0, 0), HANDSIDE_Behind},
      {FVector(0, 0, 0), HANDSIDE_Behind},
      {FVector(10, 100, 0), HANDSIDE_Behind},  // beyond the side angle
      {FVector(10, -100, 0), HANDSIDE_Behind},
  };
  // With a side width of 40 the front strip reaches 20 to either side, so Y = 19 is still front
  // and Y = 20 is right. The turned case after the loop puts (30, 100) 100 ahead and 30 towards
  // the mesh's -Y, which makes it left just as (100, -30) is without a turn.
  for (const auto& Case : Cases) {
    EXPECT_EQ(GetHandTargetSide(Case.Point, FVector(), FRotator(), 40.f, 10.f), Case.Side)
        << Case.Point.X << " " << Case.Point.Y;
  }
  // In the mesh's frame: turned a quarter to the left, +X lies on its right.
  EXPECT_EQ(GetHandTargetSide(FVector(30, 100, 0), FVector(), FRotator(0, 16384, 0), 40.f, 10.f), HANDSIDE_Left);
}

TEST(HandReachMeasures, TheScoreOfACandidateForAHand) {
  // Expected values are built from the same class defaults the function is given, so retuning a
  // factor does not break the cases.
  const UGloamPlayerHintingSettings& Settings = *GetDefault<UGloamPlayerHintingSettings>();
  FGloamHandTarget Candidate;
  Candidate.Kind = HANDTARGET_Edge;
  Candidate.Alignment = 1.f;
  Candidate.Facing = 1.f;
  Candidate.Side = HANDSIDE_Right;
  FGloamHandTarget None, OtherHotspot, OtherEdge;
  OtherHotspot.Kind = HANDTARGET_Hotspot;
  OtherHotspot.Score = 5.f;
  OtherHotspot.Side = HANDSIDE_Front;
  OtherEdge.Kind = HANDTARGET_Edge;
  OtherEdge.Score = 5.f;
  // Alignment and facing of 1 with no penalty must give exactly 1, so the other rows read as plain
  // products of the factors that apply.
  const FLOAT Base = 1.f;
  const struct {
    const TCHAR* What;
    INT Hand;
    BYTE Side;
    // A value of 3 leaves both hands eligible, while 1 gives the left hand a score of 0 whatever
    // the rest says.
    BYTE Preferred;
    FLOAT Facing;
    const FGloamHandTarget* Other;
    FLOAT Expected;
  } Cases[] = {
      {TEXT("right side, right hand free"), Left, HANDSIDE_Right, 3, 1.f, &None, Base},
      {TEXT("right side while the right hand holds a better one"), Left, HANDSIDE_Right, 3, 1.f, &OtherHotspot,
       Base * Settings.HandPreferenceFactor},
      {TEXT("behind never counts"), Left, HANDSIDE_Behind, 3, 1.f, &None, 0.f},
      {TEXT("meant for the other hand"), Left, HANDSIDE_Front, 1, 1.f, &None, 0.f},
      {TEXT("facing away from a free hand"), Right, HANDSIDE_Front, 3, -0.5f, &None, Base * Settings.BackFacingFactor},
      {TEXT("the other hand holds the same kind"), Right, HANDSIDE_Left, 3, 1.f, &OtherEdge,
       Base * Settings.SameKindFactor * Settings.HandPreferenceFactor},
  };
  for (const auto& Case : Cases) {
    // Candidate is shared by the cases, so each one has to write all three fields that vary; a
    // skipped one would carry over from the row before.
    Candidate.Side = Case.Side;
    Candidate.PreferredHand = Case.Preferred;
    Candidate.Facing = Case.Facing;
    FGloamHandScoreContext Context;
    Context.Hand = Case.Hand;
    Context.Current = &None;
    // What the other hand holds changes the result: a right-side point costs the left hand nothing
    // while the right hand is empty, but is scaled by HandPreferenceFactor once that hand holds a
    // target scoring 5.
    Context.OtherCurrent = Case.Other;
    EXPECT_FLOAT_EQ(ScoreHandCandidate(Candidate, Settings, Context), Case.Expected) << Case.What;
  }
}

// Builds a record as if no corner had been closed: the adjusted ends equal the real ones and both
// ends are open. Centre and length are derived from the ends, so (100, 0, 100) to (100, 100, 100)
// gives a centre of (100, 50, 100) and a length of 100.
FGloamHandWallRecord MakeWall(const FVector& _First, const FVector& _Second, const FVector& _Normal) {
  FGloamHandWallRecord Record;
  Record.Normal = _Normal;
  Record.FirstEnd = Record.AdjustedFirstEnd = _First;
  Record.SecondEnd = Record.AdjustedSecondEnd = _Second;
  Record.Centre = (_First + _Second) * 0.5f;
  Record.Length = FDist(_First, _Second);
  Record.Flags = HANDWALL_FirstOpen | HANDWALL_SecondOpen | HANDWALL_Accepted;
  return Record;
}

TEST(HandReachMeasures, WallRecordsChainEndToEndOnlyWhenTheyFaceAlike) {
  const UGloamPlayerHintingSettings& Settings = *GetDefault<UGloamPlayerHintingSettings>();
  TArray<FGloamHandWallRecord> Records;
  // Given out of order: the chain still runs from the first end of the wall to its second.
  Records.AddItem(MakeWall(FVector(100, 0, 100), FVector(100, 100, 100), FVector(-1, 0, 0)));
  // This record ends at (100, 0, 100), where the one added before it begins, so the chain has to
  // place it first.
  Records.AddItem(MakeWall(FVector(100, -100, 100), FVector(100, 0, 100), FVector(-1, 0, 0)));
  // Turned 45 degrees: beyond the segment angle.
  Records.AddItem(MakeWall(FVector(100, 100, 100), FVector(50, 150, 100), FVector(-0.70710677f, -0.70710677f, 0)));
  TArray<FGloamHandTarget> Targets;
  // From Y = 10 the nearest wall point is (100, 10, 100). It lies on the stretch from Y = 0 to
  // 100, which is segment 1 once the chain is in order.
  ChainWallRecords(Records, Settings, FVector(0, 10, 100), Targets);
  ASSERT_EQ(Targets.Num(), 2);
  const FGloamHandTarget& Wall = Targets(0);
  EXPECT_EQ(Wall.Kind, HANDTARGET_Wall);
  ASSERT_EQ(Wall.Segments.Num(), 2);
  EXPECT_EQ(Wall.Segments(0).Start, FVector(100, -100, 100));
  EXPECT_EQ(Wall.Segments(1).End, FVector(100, 100, 100));
  EXPECT_EQ(Wall.SegmentIndex, 1) << "the stretch nearest the hero";
  EXPECT_EQ(Wall.ReachPoint, FVector(100, 10, 100));
  // Chaining only builds targets: the score stays at -1 and no segment is chosen yet.
  EXPECT_EQ(Wall.Score, -1.f);
  EXPECT_EQ(Wall.ChosenSegment, INDEX_NONE);
  // The turned piece touches the chain at (100, 100, 100) but still becomes a target of its own,
  // because sharing an end is not enough.
  EXPECT_EQ(Targets(1).Segments.Num(), 1);
}

// Gives each test its own tuning object, so a test can change blend times or curves without
// altering the class defaults that other tests read.
class HandReachTest : public FHandsFixture {
 protected:
  void SetUp() override {
    FHandsFixture::SetUp();
    Tuning = ConstructObject<UGloamPlayerHintingSettings>(Hero);
    Hands->HintingSettings = Tuning;
    ASSERT_FALSE(Hero->IsInMoveStateA()) << "the hands reach only outside free movement";
    // Test points are written in world axes and take +X as ahead and +Y as the hero's right, which
    // holds only at yaw 0.
    ASSERT_EQ(Hero->Rotation.Yaw, 0);
  }

  // A hand-flagged vertical edge whose normal faces the hero from in front of him.
  static FGloamHandTarget FrontEdge(FLOAT _Y = 0.f) {
    // An upright edge 50 ahead, from height 40 to 200, with its reach point at 90. _Y shifts the
    // whole edge sideways, which lets a test make a nearly identical edge. The low alignment of
    // 0.3 lets a test set a better aligned rival against it.
    FGloamHandTarget Target;
    Target.Kind = HANDTARGET_Edge;
    Target.Edge = FGloamTraversalEdge::Make(FVector(50, _Y, 40), FVector(50, _Y, 200), FVector(-1, 0, 0), TEF_Hand);
    Target.Edge.Normal = FVector(-1, 0, 0);
    Target.Edge.Third = FVector(1, 0, 0);
    Target.EdgeDirection = FVector(0, 0, 1);
    Target.ReachPoint = Target.SourcePoint = FVector(50, _Y, 90);
    Target.Alignment = 0.3f;
    return Target;
  }
  FGloamHandTarget Hotspot(UObject* _Object, const FVector& _Point) const {
    FGloamHandTarget Target;
    Target.Kind = HANDTARGET_Hotspot;
    Target.Object = _Object;
    // The cast gives null for an object that is not an actor, so tests that need a usable hotspot
    // pass a spawned actor.
    Target.Hotspot.mTargetActor = Cast<AActor>(_Object);
    Target.ReachPoint = Target.SourcePoint = _Point;
    Target.Alignment = 1.f;
    return Target;
  }

  UGloamPlayerHintingSettings* Tuning = nullptr;
};

TEST_F(HandReachTest, ACandidateBehindTheHeroNeverWins) {
  // Meant for the right hand (its third vector leans to the hero's right), and well aligned.
  FGloamHandTarget Behind = FrontEdge();
  Behind.Edge.Normal = FVector(1, 0, 0);
  Behind.ReachPoint = Behind.SourcePoint = FVector(-50, 0, 90);
  // Alignment 1 against the front edge's 0.3 means only the side can make this candidate lose.
  Behind.Alignment = 1.f;
  FGloamHandTarget Front = FrontEdge();
  // A unit vector leaning towards +Y, the hero's right.
  Front.Edge.Third = FVector(0.8944272f, 0.4472136f, 0.f);

  Hands->EdgeCandidates.AddItem(Behind);
  TArray<FGloamHandTarget> Candidates;
  FGloamHandTarget Chosen;
  // Gathering works out each candidate's side, which the pick then relies on, so the two calls
  // must keep this order.
  Hands->GatherCandidates(Right, Candidates);
  ASSERT_EQ(Candidates.Num(), 1);
  EXPECT_EQ(Candidates(0).Side, HANDSIDE_Behind);
  EXPECT_FALSE(Hands->PickCandidate(Right, Candidates, Chosen));

  Hands->EdgeCandidates.AddItem(Front);
  Hands->GatherCandidates(Right, Candidates);
  // The same array is passed again: two entries, not three, show that gathering starts the list
  // afresh.
  ASSERT_EQ(Candidates.Num(), 2);
  ASSERT_TRUE(Hands->PickCandidate(Right, Candidates, Chosen));
  // Both edges have their reach point at height 90, so X = 50 rather than -50 tells which one won.
  EXPECT_EQ(Chosen.ReachPoint, FVector(50, 0, 90));
  EXPECT_EQ(Chosen.Side, HANDSIDE_Front);
}

TEST_F(HandReachTest, ASwitchSetsTheChangeCodeOfWhatChanged) {
  AActor* First = Level.Spawn<AGloamSmartObject>(FVector(50, 0, 90));
  AActor* Second = Level.Spawn<AGloamSmartObject>(FVector(50, 10, 90));
  ASSERT_TRUE(First && Second);
  FGloamHandRecord& Hand = Hands->Hands[Left];
  // The starting target is written directly, so the first case has something to switch from.
  Hand.CurrentTarget = Hotspot(First, FVector(50, 0, 90));
  const struct {
    const TCHAR* What;
    FGloamHandTarget Choice;
    DWORD Code;
    BYTE Kind;
  } Cases[] = {
      {TEXT("a hotspot of the same kind on another object"), Hotspot(Second, FVector(50, 10, 90)),
       HANDCHANGE_Hotspot | HANDCHANGE_Changed, HANDTARGET_Hotspot},
      {TEXT("from a hotspot to an edge"), FrontEdge(), HANDCHANGE_Other | HANDCHANGE_Changed, HANDTARGET_Edge},
      {TEXT("the same edge within a unit"), FrontEdge(0.5f), 0, HANDTARGET_Edge},
  };
  // The order of the cases matters, since each switches from the target the last one left: first
  // object, second object, edge at Y = 0, edge at Y = 0.5. Only the code and the flags are cleared
  // in between.
  for (const auto& Case : Cases) {
    Hand.ChangeCode = 0;
    Hand.HandFlags = 0;
    Hands->SwitchTarget(Left, &Case.Choice, 0.7f);
    EXPECT_EQ(Hand.ChangeCode, Case.Code) << Case.What;
    EXPECT_EQ((Hand.HandFlags & FGloamHandRecord::HAND_TargetChanged) != 0, Case.Code != 0) << Case.What;
    EXPECT_EQ(Hand.CurrentTarget.Kind, Case.Kind) << Case.What;
    EXPECT_FLOAT_EQ(Hand.CurrentTarget.Score, 0.7f) << Case.What;
  }
  // The half-unit move counted as no change, so the previous kind still dates from the switch from
  // hotspot to edge.
  EXPECT_EQ(Hand.PreviousTargetKind, HANDTARGET_Hotspot);
  EXPECT_EQ(Hand.CurrentTarget.Edge.Start.Y, 0.5f) << "the same target is replaced by the new choice";

  // A null choice lets go of the target and is reported as a change too, with the edge now
  // recorded as the previous kind.
  Hands->SwitchTarget(Left, nullptr, 0.f);
  EXPECT_FALSE(Hand.HasTarget());
  EXPECT_EQ(Hand.ChangeCode, HANDCHANGE_Other | HANDCHANGE_Changed);
  EXPECT_EQ(Hand.PreviousTargetKind, HANDTARGET_Edge);
}

TEST_F(HandReachTest, TheOtherHandKeepsEdgesAndDropsHotspotsThatBecomeUnusable) {
  AActor* Object = Level.Spawn<AGloamSmartObject>(FVector(50, 0, 90));
  ASSERT_TRUE(Object);
  FGloamHandRecord& Hand = Hands->Hands[Left];
  Hand.CurrentTarget = Hotspot(Object, FVector(50, 0, 90));
  Hands->KeepOtherHandTarget(Left);
  EXPECT_EQ(Hand.CurrentTarget.Kind, HANDTARGET_Hotspot) << "kept while usable";

  // Hiding the object is enough to make its hotspot unusable, though the hand's own record is
  // untouched.
  Object->bHidden = 1;
  Hands->KeepOtherHandTarget(Left);
  EXPECT_FALSE(Hand.HasTarget());
  EXPECT_EQ(Hand.PreviousTargetKind, HANDTARGET_Hotspot);

  // Out of reach of the edge gate, an edge still stays.
  Hand.CurrentTarget = FrontEdge();
  Hand.CurrentTarget.SourcePoint = FVector(500, 0, 90);
  Hands->KeepOtherHandTarget(Left);
  EXPECT_EQ(Hand.CurrentTarget.Kind, HANDTARGET_Edge);
}

TEST_F(HandReachTest, AReachingHandWhoseTargetIsGoneFadesOutThenFrees) {
  UCurve* Fade = ConstructObject<UCurve>(Hero);
  // The curve's last key, at 0.2 s, sets how long the fade runs.
  Fade->AddKey(0.f, 0.f);
  Fade->AddKey(0.2f, 1.f);
  Tuning->FadeCurve = Fade;
  FGloamHandRecord& Hand = Hands->Hands[Right];
  Hand.CurrentTarget = FrontEdge();
  // The first frame searches for the right hand; with nothing found its target goes.
  Tick();
  EXPECT_FALSE(Hand.HasTarget());
  EXPECT_TRUE(Hand.IsFading());
  EXPECT_EQ(Variable(TEXT("HandRight_eState")), (FLOAT)HANDSTATE_Reaching) << "fading still reaches";
  // The published kind still names the edge during the fade, although the record has already
  // dropped its target.
  EXPECT_EQ(Variable(TEXT("//HandRight/eCurrentHintTargetType")), (FLOAT)HANDTARGET_Edge);
  // Starts at 1 to count the tick above. The limit of 30 below ends the loop if the fade never
  // does.
  INT Frames = 1;
  while (Hand.IsFading() && Frames < 30) {
    Tick();
    ++Frames;
  }
  EXPECT_FALSE(Hand.IsFading());
  // 0.2 s at 30 frames a second is 6 frames; the upper bound of 8 leaves room for rounding and for
  // the frame that starts the fade.
  EXPECT_GE(Frames, 6) << "over the fade curve's 0.2 s";
  EXPECT_LE(Frames, 8);
  EXPECT_EQ(Variable(TEXT("HandRight_eState")), (FLOAT)HANDSTATE_Free);
}

TEST_F(HandReachTest, ForcedHandsBlendTheReachNodeToTheirPoints) {
  Tuning->HandStateBlendTimes[HANDSTATE_Forced] = 0.2f;
  Hands->SetHandsForced(TRUE);
  Hands->SetForcedHandPoints(FVector(10, 20, 30), FVector(-10, 20, 30));
  Tick();
  // A reference to the averager itself, so the later checks see the same blend move on.
  const UVectorAverager& Blend = *Hands->Hands[Left].IKLocationAverager;
  EXPECT_FLOAT_EQ(Blend.mDuration, 0.2f);
  const FVector Early = Node->HandLocation[Left];
  EXPECT_GT(FDist(Early, FVector(10, 20, 30)), 1.f) << "blending, not there yet";

  // Freed while the blend runs: the running blend goes on rather than starting over.
  Hands->SetHandsForced(FALSE);
  Tick();
  EXPECT_FLOAT_EQ(Blend.mDuration, 0.2f);
  // Two ticks of 1/30 s have run since the hands were forced. A blend that started over when they
  // were freed would show less time than that.
  EXPECT_NEAR(Blend.mElapsedTime, 2.f / 30.f, 1e-5f);

  Hands->SetHandsForced(TRUE);
  // 12 frames are 0.4 s, twice the blend time, so both hands must have arrived.
  for (INT Frame = 0; Frame < 12; ++Frame) Tick();
  EXPECT_LT(FDist(Node->HandLocation[Left], FVector(10, 20, 30)), 0.01f);
  EXPECT_LT(FDist(Node->HandLocation[Right], FVector(-10, 20, 30)), 0.01f);
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), (FLOAT)HANDSTATE_Forced);
}

TEST_F(HandReachTest, WithoutTheReachNodeTheHandsStop) {
  TArray<UAnimNode*> Nodes;
  // The fixture has already linked this node under its proper name, so the search must also drop a
  // link it held before.
  Node->NodeName = FName(TEXT("Other Reach"));
  Nodes.AddItem(Node);
  Hands->FindReachNode(Nodes);
  EXPECT_EQ(Hands->ReachNode, nullptr) << "only the node named for the hands";
  Tick();
  // The component turns its own ticking off on the first tick that finds no node.
  EXPECT_FALSE(Hands->bTickComponent);
}

// A wall quad of two hand-flagged triangles between two floor points, 200 high.
void AddWallQuad(AGloamPawn_Hero& _Hero, const FVector& _A, const FVector& _B, const FVector& _Normal) {
  const FVector Up(0, 0, 200);
  // Both triangles share the diagonal from _B to the top of _A, so together they cover the quad
  // without a gap.
  const FVector Corners[2][3] = {{_A, _B, _A + Up}, {_B, _B + Up, _A + Up}};
  for (const auto& Triangle : Corners) {
    FGloamTraversalEdge Piece = FGloamTraversalEdge::Make(Triangle[0], Triangle[1], FVector(0, 0, 1), TEF_Hand);
    Piece.Kind = TEK_Triangle;
    // For a triangle piece this field holds the third corner, not a direction as in FrontEdge.
    // Make takes only the first two corners, so it has to be filled in here.
    Piece.Third = Triangle[2];
    Piece.Normal = _Normal;
    HoldGuidancePoint(_Hero, Piece);
  }
}

TEST_F(HandReachTest, TheWallQueryJoinsPiecesAndClosesInsideCorners) {
  // The two quads meet at Y = 0 and face the same way, so the query should report one wall from Y
  // = -100 to 100 instead of two.
  AddWallQuad(*Hero, FVector(100, -100, 0), FVector(100, 0, 0), FVector(-1, 0, 0));
  AddWallQuad(*Hero, FVector(100, 0, 0), FVector(100, 100, 0), FVector(-1, 0, 0));
  const UGloamHandWallTargetingSettings& Settings = *GetDefault<UGloamHandWallTargetingSettings>();
  FTargetingCone Cone;
  Cone.Build(FVector(0, 0, 90), FVector(1, 0, 0), 70.f * DEG_TO_RAD);
  TArray<FGloamHandWallRecord> Walls;
  FindHandWallTargets(*Hero, Walls, 150.f, 86.f, Cone, Settings, TGloamHandQueryFilter<FGloamHandWallRecord>(), FALSE);
  ASSERT_EQ(Walls.Num(), 1) << "one flat wall";
  // Two quads of two triangles each: every piece joined into the wall is kept in its list.
  EXPECT_EQ(Walls(0).Edges.Num(), 4);
  EXPECT_NEAR(Walls(0).FirstEnd.Y, -100.f, 0.01f);
  EXPECT_NEAR(Walls(0).SecondEnd.Y, 100.f, 0.01f);
  EXPECT_EQ(Walls(0).Flags, HANDWALL_FirstOpen | HANDWALL_SecondOpen | HANDWALL_Accepted);
  EXPECT_NEAR(Walls(0).Length, 200.f, 0.01f);

  // A wall coming back towards the hero at the far end makes an inside corner.
  AddWallQuad(*Hero, FVector(100, 100, 0), FVector(50, 100, 0), FVector(0, -1, 0));
  FindHandWallTargets(*Hero, Walls, 150.f, 86.f, Cone, Settings, TGloamHandQueryFilter<FGloamHandWallRecord>(), FALSE);
  // Touching at (100, 100) does not merge these walls, because they face different ways.
  ASSERT_EQ(Walls.Num(), 2);
  EXPECT_EQ(Walls(0).Flags, HANDWALL_FirstOpen | HANDWALL_Accepted) << "its corner end is closed";
  EXPECT_EQ(Walls(1).Flags, HANDWALL_SecondOpen | HANDWALL_Accepted);
  // Measured in plan only, so the height at which the ends were taken does not matter.
  EXPECT_NEAR(FDist2D(Walls(0).AdjustedSecondEnd, FVector(100, 100, 0)), 0.f, 0.01f);
  EXPECT_NEAR(FDist2D(Walls(1).AdjustedFirstEnd, FVector(100, 100, 0)), 0.f, 0.01f);

  // The caller's filter sees every finished wall.
  TGloamHandQueryFilter<FGloamHandWallRecord> Short;
  // Lets through walls shorter than 100, so the 200 long front wall goes and the 50 long side wall
  // remains.
  Short.Test = [](const FGloamHandWallRecord& _Wall, const void*) -> UBOOL { return _Wall.Length < 100.f; };
  FindHandWallTargets(*Hero, Walls, 150.f, 86.f, Cone, Settings, Short, FALSE);
  ASSERT_EQ(Walls.Num(), 1);
  EXPECT_NEAR(Walls(0).Length, 50.f, 0.01f);
}

TEST_F(HandReachTest, TheEdgeQueryKeepsHandEdgesThatStandUpright) {
  const struct {
    const TCHAR* What;
    FVector Top;
    DWORD Flags;
    UBOOL bFound;
  } Cases[] = {
      {TEXT("upright hand edge"), FVector(60, 0, 250), TEF_Hand, TRUE},
      {TEXT("without the hand flag"), FVector(60, 0, 250), TEF_Corner, FALSE},
      {TEXT("tilted beyond the corner tolerance"), FVector(60, 200, 100), TEF_Hand, FALSE},
  };
  FTargetingCone Cone;
  Cone.Build(FVector(0, 0, 90), FVector(1, 0, 0), 45.f * DEG_TO_RAD);
  for (const auto& Case : Cases) {
    // Without this, the upright edge held by the first case would still be found in the later
    // ones.
    ClearHeldGuidancePoints(*Hero);
    // The tilted case rises 100 while running 200 sideways, about 63 degrees from upright.
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(60, 0, 0), Case.Top, FVector(-1, 0, 0), Case.Flags);
    Edge.Kind = TEK_Segment;
    Edge.Normal = FVector(-1, 0, 0);
    HoldGuidancePoint(*Hero, Edge);
    TArray<FGloamTraversalTargetRecord> Found;
    FindHandEdgeTargets(*Hero, Found, Cone, *GetDefault<UGloamHandEdgeTargetingSettings>(),
                        TGloamHandQueryFilter<FGloamTraversalTargetRecord>(), FALSE);
    // An assert rather than an expect, so that Found(0) below is not read from an empty array.
    ASSERT_EQ(Found.Num(), Case.bFound ? 1 : 0) << Case.What;
    if (!Case.bFound) continue;
    EXPECT_LT(Found(0).mEdge.End.Z, 251.f) << "clipped to the reach band";
    EXPECT_GE(Found(0).mEdge.End.Z, Found(0).mEdge.Start.Z);
  }
}

}  // namespace
