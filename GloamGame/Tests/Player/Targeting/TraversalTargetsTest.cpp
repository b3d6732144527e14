// The hero's targeting of level geometry: the best corner each frame (and the corner lock taking
// it), the rope and rope-exit points the rope move asks for, and the nearest visible point hotspot.
#include "3C/Gloam3CComponentManager.h"
#include "CollisionQuery.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamSmartObject.h"
#include "HeroAimTestSupport.h"
#include "Moves/GloamCornerLock.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "GuidanceTestSupport.h"

#include <vector>

// A smart object the hotspot-point query can see: it collides, reacts to hits and has hotspots.
class ATestPointObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestPointObject, AGloamSmartObject, 0, TraversalTargetsTest)

 public:
  ATestPointObject() {
    bCollideActors = 1;
    Body = CreateComponent<UCylinderComponent>(TEXT("Body0"));
    Body->CollisionRadius = 20.f;
    Body->CollisionHeight = 20.f;
    Components.AddItem(Body);
  }
  UCylinderComponent* Body = nullptr;
  TArray<FGloamTargetingHotspot> Hotspots;
  TArray<FName> Disabled;

  INT GetTargetingHotspotCount() override { return Hotspots.Num(); }
  // The index is used unchecked, so callers must stay below GetTargetingHotspotCount().
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _Out) override {
    _Out = Hotspots(_Index);
    return TRUE;
  }
  // Hotspots are enabled unless their key is listed in Disabled, so a new object needs no setup
  // and a test switches one off by adding its key.
  UBOOL IsTargetingHotspotEnabled(FName _Key) override { return !Disabled.ContainsItem(_Key); }

  // The centre is copied from Location at the time of the call, so add hotspots after the object
  // has been spawned in place; moving it later leaves the centres behind.
  void AddHotspot(DWORD _Flags, FName _Key) {
    FGloamTargetingHotspot Hotspot;
    Hotspot.mCentre = Location;
    Hotspot.mFlags = _Flags;
    Hotspot.mEnableKey = _Key;
    Hotspots.AddItem(Hotspot);
  }
};
IMPLEMENT_CLASS(ATestPointObject) {}

namespace {

class TraversalTargetsTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    // SetUp runs once per test but the native package registration outlives a fixture, so the
    // check keeps a second test from registering the package again.
    if (!UObject::IsNativePackageRegistered(TEXT("TraversalTargetsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TraversalTargetsTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestPointObject>(); });
    }
    FHeroAimFixture::SetUp();
    Targeting = Hero->mTargetingComponent;
    ASSERT_TRUE(Targeting);
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
    // The hero's eye at the camera.
    Camera->mEyeOffset = FVector(0.f, 0.f, 60.f);

    // Corner and Reach are set on the component because its Tick picks the corner by itself. Rope
    // and Exit further down are not: FindRopes and FindExits pass them in as arguments.
    Corner = ConstructObject<UGloamCornerTargetingSettings>(Level.GetPackage());
    Corner->mRange = 400.f;
    Corner->mDistanceWeight = Corner->mAngleWeight = Corner->mFacingWeight = 1.f;
    Corner->mStickyBonus = 0.5f;
    Targeting->mCornerTargetingSettings = Corner;
    // Left at its class defaults. The rejected corners below depend on them: an open-side offset
    // of 50 must pass and one of 120 must fail.
    Reach = ConstructObject<UGloamCornerReachSettings>(Level.GetPackage());
    Targeting->mCornerReachSettings = Reach;

    Rope = ConstructObject<UGloamRopeTargetingSettings>(Level.GetPackage());
    Rope->mRange = 400.f;
    Rope->mMinHeight = 0.f;
    Rope->mMaxHeight = 250.f;
    Rope->mNearRadius = 60.f;
    Rope->mDistanceWeight = Rope->mAngleWeight = 1.f;
    Exit = ConstructObject<UGloamRopeExitTargetingSettings>(Level.GetPackage());
    Exit->mAimDistance = 300.f;
    Exit->mRange = 200.f;
    Exit->mDistanceWeight = Exit->mAngleWeight = 1.f;
  }

  // A wall corner standing at (x, y) from the floor up, its wall facing -x, its open side towards -y.
  static FGloamTraversalEdge CornerEdge(FLOAT _X, FLOAT _Y, FLOAT _Bottom = 0.f, FLOAT _Top = 300.f) {
    // Start is the bottom and End the top, so a corner's direction points up. RopeEdge runs the
    // other way, from top to bottom.
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(_X, _Y, _Bottom), FVector(_X, _Y, _Top),
                                                         FVector(-1.f, 0.f, 0.f), TEF_Corner);
    Edge.Kind = TEK_Segment;
    Edge.Normal = FVector(-1.f, 0.f, 0.f);
    // The open side is turned towards y = 0, where the hero stands, whichever side the corner is
    // on: y = 50 gives (0, -1, 0) and y = -40 gives (0, 1, 0). This makes corners at y and -y
    // exact mirrors, which the equal-score test needs.
    Edge.Outward = FVector(0.f, _Y >= 0.f ? -1.f : 1.f, 0.f);
    return Edge;
  }
  void SetEdges(const std::vector<FGloamTraversalEdge>& _Edges) {
    // Clearing first makes the call replace the held set instead of adding to it, so a case in a
    // loop is not affected by the one before. The edges are then held in the order given, which
    // decides ties.
    ClearHeldGuidancePoints(*Hero);
    for (const FGloamTraversalEdge& Edge : _Edges) HoldGuidancePoint(*Hero, Edge);
  }
  // Reads the stored target without searching again, so a test must tick the component after
  // SetEdges before asking.
  UBOOL HasCorner() const {
    FGloamTraversalTargetRecord Record;
    return Targeting->GetCornerTarget(Record);
  }

  // A rope hanging at (x, y) whose actor hangs from a smart object.
  FGloamTraversalEdge RopeEdge(FLOAT _X, FLOAT _Y, FLOAT _Bottom = 0.f, FLOAT _Top = 400.f, UBOOL _bOnSmartObject = TRUE) {
    AActor* Holder = Level.Spawn<ASkeletalMeshActor>(FVector(_X, _Y, _Top));
    if (_bOnSmartObject) {
      AGloamSmartObject* Object = Level.Spawn<AGloamSmartObject>(FVector(_X, _Y, _Top + 50.f));
      // The smart object is reached from the edge in two steps: the edge's Owner is the holder,
      // and the holder's Base is the object. Without this base the rope query turns the rope down.
      Holder->SetBase(Object);
    }
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(_X, _Y, _Top), FVector(_X, _Y, _Bottom),
                                                         FVector(1.f, 0.f, 0.f), TEF_Rope);
    Edge.Kind = TEK_Segment;
    Edge.Owner = Holder;
    return Edge;
  }
  // A level ledge across the view at x, its normal turned _Degrees from facing the hero.
  static FGloamTraversalEdge Ledge(FLOAT _X, FLOAT _Z, FLOAT _Degrees = 0.f, FLOAT _HalfLength = 200.f) {
    const FLOAT Radians = _Degrees * 0.017453292f;
    // At 0 degrees the normal is (-1, 0, 0), straight back at the hero; at 70 it is about (-0.34,
    // 0.94, 0).
    const FVector Normal(-appCos(Radians), appSin(Radians), 0.f);
    // The normal turned a quarter in the floor plane, so the ledge stays level and square to its
    // normal. At 0 degrees it runs along y from -200 to 200.
    const FVector Along(Normal.Y, -Normal.X, 0.f);
    const FVector Centre(_X, 0.f, _Z);
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(Centre - Along * _HalfLength, Centre + Along * _HalfLength,
                                                         FVector(0.f, 0.f, 1.f), TEF_LedgeOrPipe);
    Edge.Kind = TEK_Segment;
    Edge.Normal = Normal;
    return Edge;
  }
  FTargetingCone ConeOf(const UGloamAimConeSettings* _Settings) const {
    FTargetingCone Cone;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failure the test goes on with the cone as it stands.
    EXPECT_TRUE(Targeting->BuildTargetingCone(_Settings, FALSE, Cone));
    return Cone;
  }
  TArray<FGloamTraversalTargetRecord> FindRopes() const {
    TArray<FGloamTraversalTargetRecord> Found;
    const FTargetingCone Cone = ConeOf(Rope);
    // The search sphere is centred on the cone's own apex, so range and angle are measured from
    // the same point.
    Targeting->FindRopeTargets(Found, {Cone.Apex, Rope->mRange}, Cone, Rope, FALSE);
    return Found;
  }
  TArray<FGloamTraversalTargetRecord> FindExits() const {
    TArray<FGloamTraversalTargetRecord> Found;
    const FTargetingCone Cone = ConeOf(Exit);
    Targeting->FindRopeExitTargets(Found, {Cone.Apex, Exit->mRange}, Cone, Exit, FALSE);
    return Found;
  }

  UGloamTargetingComponent* Targeting = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamCornerTargetingSettings* Corner = nullptr;
  UGloamCornerReachSettings* Reach = nullptr;
  UGloamRopeTargetingSettings* Rope = nullptr;
  UGloamRopeExitTargetingSettings* Exit = nullptr;
};

TEST_F(TraversalTargetsTest, TheAimedCornerBecomesTheTargetAndTheCornerLockIsOfferedIt) {
  SetEdges({CornerEdge(200.f, 50.f)});
  Targeting->Tick(0.03f);
  FGloamTraversalTargetRecord Record;
  ASSERT_TRUE(Targeting->GetCornerTarget(Record));
  EXPECT_EQ(Record.mPoint, FVector(200.f, 50.f, 150.f)) << "the point of the edge nearest the aim";
  // The distance is kept squared: 40000 + 2500 = 42500, about 206 units. There is no height term
  // because the chosen point is level with the eye, at 150.
  EXPECT_FLOAT_EQ(Record.mDistance, 200.f * 200.f + 50.f * 50.f);
  EXPECT_EQ(Record.mDirection, FVector(0.f, 0.f, 1.f));
  EXPECT_GT(Record.mScore, 0.f);

  FGloamCornerCandidate Offered;
  ASSERT_TRUE(FGloamCornerLockProvider::Hook().BroadcastUntilHandled(Hero, Offered));
  EXPECT_TRUE(Offered.bFound);
  EXPECT_EQ(Offered.CornerPoint, Record.mPoint);
  EXPECT_TRUE(Offered.Edge.IsSameEdge(Record.mEdge) && Offered.Edge.Start == Record.mEdge.Start);

  SetEdges({});
  Targeting->Tick(0.03f);
  EXPECT_FALSE(HasCorner()) << "a corner no longer found is no longer the target";
  // Offered still holds the earlier corner here, so the return value alone tells whether one was
  // offered.
  EXPECT_FALSE(FGloamCornerLockProvider::Hook().BroadcastUntilHandled(Hero, Offered));
}

TEST_F(TraversalTargetsTest, TheCornerLockEntersOnTheTargetedCornerAndNoCornerIsTargetedWhileLocked) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->StateMachine);
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->AttachComponent(Mesh);
  Hero->Mesh = Mesh;
  // The state machine has to be running before an action can be requested, hence the restart and a
  // first tick. The request further down likewise takes another Tick3C before the state is
  // checked.
  Manager->Restart3CMachine(TRUE);
  Manager->Tick3C(1.f / 30.f);
  const FGloamTraversalEdge Edge = CornerEdge(200.f, 50.f);
  SetEdges({Edge});
  Targeting->Tick(0.03f);
  ASSERT_TRUE(HasCorner());
  FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(Hero);
  ASSERT_TRUE(Request);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(IsHeroInCornerLockState(Hero));
  EXPECT_EQ(Request->Locked.Edge.Start, Edge.Start) << "the lock took the targeted corner";
  // Height is zeroed on both sides: the check covers where the corner stands, not how high along
  // it the lock holds.
  EXPECT_EQ(FVector(Request->Locked.CornerPoint.X, Request->Locked.CornerPoint.Y, 0.f), FVector(200.f, 50.f, 0.f));
  // The edge is still held, so the lost target comes from the lock and not from a missing corner.
  Targeting->Tick(0.03f);
  EXPECT_FALSE(HasCorner()) << "no corner target while locked to one";
}

TEST_F(TraversalTargetsTest, CornersThatCannotBeLockedOntoAreNotTargeted) {
  struct FCase {
    const char* Name;
    FGloamTraversalEdge Edge;
  };
  // Each case alters one property of the corner at (200, 50) that the first test accepts, so a
  // rejection points to that property.
  std::vector<FCase> Cases;
  Cases.push_back({"no corner flag", CornerEdge(200.f, 50.f)});
  Cases.back().Edge.Flags = TEF_LedgeOrPipe;
  Cases.push_back({"normal along the hero's forward axis", CornerEdge(200.f, 50.f)});
  Cases.back().Edge.Normal = FVector(1.f, 0.f, 0.f);
  Cases.push_back({"tilted far from vertical", CornerEdge(200.f, 50.f)});
  // Start stays at (200, 50, 0), so the edge goes 250 sideways for 150 up, about 59 degrees from
  // vertical.
  Cases.back().Edge.End = FVector(450.f, 50.f, 150.f);
  Cases.push_back({"above the reach band", CornerEdge(200.f, 50.f, 250.f, 400.f)});
  Cases.push_back({"too far out on the closed side", CornerEdge(200.f, 50.f)});
  // With the open side flipped, the hero's 50 units of offset now count towards the closed side.
  Cases.back().Edge.Outward = FVector(0.f, 1.f, 0.f);
  Cases.push_back({"too far out on the open side", CornerEdge(200.f, 120.f)});
  for (const FCase& Case : Cases) {
    SetEdges({Case.Edge});
    Targeting->Tick(0.03f);
    EXPECT_FALSE(HasCorner()) << Case.Name;
  }
  FGloamTraversalEdge OwnLimit = CornerEdge(200.f, 120.f);
  // The same corner 120 out was just refused; a limit of 150 on the edge lets it through.
  OwnLimit.MaxDistance = 150.f;
  SetEdges({OwnLimit});
  Targeting->Tick(0.03f);
  EXPECT_TRUE(HasCorner()) << "the edge's own open-side limit replaces the reach settings'";
}

TEST_F(TraversalTargetsTest, EveryAcceptableCornerIsKeptAndTheFirstOfEqualScoresStaysBest) {
  std::vector<FGloamTraversalEdge> Edges;
  // Twenty pairs mirrored across the aim: each pair scores alike.
  for (INT Pair = 0; Pair < 10; ++Pair) {
    // Ten pairs make twenty corners, x from 150 to 240. The +40 corner goes in first, so a tie
    // must resolve to it.
    Edges.push_back(CornerEdge(150.f + Pair * 10.f, 40.f));
    Edges.push_back(CornerEdge(150.f + Pair * 10.f, -40.f));
  }
  SetEdges(Edges);
  TArray<FGloamTraversalTargetRecord> Scratch;
  FGloamTraversalTargetRecord Best;
  Targeting->UpdateCornerTarget(Scratch, Best, ConeOf(Corner), Corner, FALSE);
  EXPECT_EQ(Scratch.Num(), 20) << "more than the sixteen it reserves for";
  ASSERT_TRUE(Best.bValid);
  EXPECT_EQ(Best.mPoint.Y, 40.f) << "its mirror scores the same and comes later";
  for (const FGloamTraversalTargetRecord& Record : Scratch) EXPECT_LE(Record.mScore, Best.mScore);
}

TEST_F(TraversalTargetsTest, TheStickyBonusKeepsLastFramesCorner) {
  SetEdges({CornerEdge(250.f, 40.f)});
  Targeting->Tick(0.03f);
  ASSERT_TRUE(HasCorner());
  // The 250 corner is built and held anew, so it must be recognised as last frame's by its
  // content. The 240 one is listed first and is nearer, leaving the bonus as the reason it loses.
  SetEdges({CornerEdge(240.f, 40.f), CornerEdge(250.f, 40.f)});
  Targeting->Tick(0.03f);
  FGloamTraversalTargetRecord Record;
  ASSERT_TRUE(Targeting->GetCornerTarget(Record));
  EXPECT_EQ(Record.mPoint.X, 250.f);
  Corner->mStickyBonus = 0.f;
  Targeting->Tick(0.03f);
  ASSERT_TRUE(Targeting->GetCornerTarget(Record));
  EXPECT_EQ(Record.mPoint.X, 240.f) << "without the bonus the nearer one wins";
}

TEST_F(TraversalTargetsTest, RopesInReachAndInViewOrCloseBesideTheCameraAreTargetedBestFirst) {
  struct FCase {
    const char* Name;
    FLOAT X, Y, Bottom, Top;
    UBOOL bOnSmartObject;
    UBOOL bExpected;
  } const Cases[] = {
      {"ahead", 200.f, 0.f, 0.f, 400.f, TRUE, TRUE},
      {"above the reach band though aimed at", 200.f, 0.f, 400.f, 700.f, TRUE, FALSE},
      {"beside the camera, outside the cone, within the near radius", 10.f, 50.f, 0.f, 400.f, TRUE, TRUE},
      {"beside the camera beyond the near radius", 30.f, 80.f, 0.f, 400.f, TRUE, FALSE},
      {"not held by a smart object", 200.f, 0.f, 0.f, 400.f, FALSE, FALSE},
  };
  // The near-radius cases lie well off the aim: (10, 50) is about 51 units away, inside the radius
  // of 60, while (30, 80) is about 85.
  for (const FCase& Case : Cases) {
    SetEdges({RopeEdge(Case.X, Case.Y, Case.Bottom, Case.Top, Case.bOnSmartObject)});
    const TArray<FGloamTraversalTargetRecord> Found = FindRopes();
    EXPECT_EQ(Found.Num(), Case.bExpected ? 1 : 0) << Case.Name;
  }

  // The farther rope is held first, so the expected order can only come from sorting by score.
  SetEdges({RopeEdge(300.f, 60.f), RopeEdge(150.f, 0.f)});
  TArray<FGloamTraversalTargetRecord> Found = FindRopes();
  ASSERT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found(0).mPoint.X, 150.f) << "nearer and nearer the axis first";
  EXPECT_GT(Found(0).mScore, Found(1).mScore);

  // The wall spans y from -200 to 200 at x = 100, in front of both ropes. The edges are not reset,
  // so the wall is the one change since two ropes were found.
  Level.AddWall(FVector(100, -200, 0), FVector(100, 200, 0), 400.f);
  Level.Build();
  Found = FindRopes();
  EXPECT_EQ(Found.Num(), 0) << "a wall between the hero and the ropes";
}

TEST_F(TraversalTargetsTest, RopeExitsAreLedgesBelowTheViewThatFaceTheHeroAndCrossTheAim) {
  struct FCase {
    const char* Name;
    FGloamTraversalEdge Edge;
    UBOOL bExpected;
  };
  FGloamTraversalEdge Vertical = Ledge(150.f, 100.f);
  // Start is the ledge's end at (150, -200, 100), and End now stands 300 straight above it.
  Vertical.End = Vertical.Start + FVector(0.f, 0.f, 300.f);
  FGloamTraversalEdge Aside = Ledge(150.f, 100.f, 0.f, 100.f);
  // A half length of 100 moved by 160 covers y from 60 to 260, so the ledge never crosses the aim
  // at y = 0.
  Aside.Start.Y += 160.f;
  Aside.End.Y += 160.f;
  FGloamTraversalEdge Unflagged = Ledge(150.f, 100.f);
  Unflagged.Flags = TEF_Corner;
  const FCase Cases[] = {
      {"straight ahead", Ledge(150.f, 100.f), TRUE},
      {"turned 70 degrees: it still faces the hero", Ledge(150.f, 100.f, 70.f), TRUE},
      {"turned 80 degrees: it no longer faces the hero", Ledge(150.f, 100.f, 80.f), FALSE},
      {"above the view", Ledge(150.f, 180.f), FALSE},
      {"off to the side of the aim", Aside, FALSE},
      {"vertical", Vertical, FALSE},
      {"not an exit edge", Unflagged, FALSE},
  };
  for (const FCase& Case : Cases) {
    SetEdges({Case.Edge});
    const TArray<FGloamTraversalTargetRecord> Found = FindExits();
    // ASSERT, because Found(0) is read next and an empty array must stop the test. The facing
    // limit lies between the two turned cases, whose cosines towards the hero are about 0.34 and
    // 0.17.
    ASSERT_EQ(Found.Num(), Case.bExpected ? 1 : 0) << Case.Name;
    if (Case.bExpected) {
      // The turned ledge also crosses the aim at its centre: at 70 degrees it still reaches about
      // 68 units to either side of y = 0.
      EXPECT_NEAR(Found(0).mPoint.Y, 0.f, 1.f) << Case.Name;
      EXPECT_GT(Found(0).mLandingPoint.X, Found(0).mPoint.X) << "landed beyond the ledge: " << Case.Name;
    }
  }
}

TEST_F(TraversalTargetsTest, TheNearestVisiblePointHotspotIsFound) {
  UGloamAimConeSettings* Aim = ConstructObject<UGloamAimConeSettings>(Level.GetPackage());
  Aim->mFOVRatio = 0.5f;
  FCollisionQueryHit Hit;
  EXPECT_FALSE(Targeting->FindHotspotPointTarget(Hit, 500.f, Aim)) << "nothing there";

  // Near is about 257 units away and Unflagged about 155, so the closest object is the one without
  // a point hotspot. Both stand clear of the line to Far: with a radius of 20 they cover y from 40
  // to 80 and from -60 to -20.
  ATestPointObject* Far = Level.Spawn<ATestPointObject>(FVector(400, 0, 150));
  ATestPointObject* Near = Level.Spawn<ATestPointObject>(FVector(250, 60, 150));
  ATestPointObject* Unflagged = Level.Spawn<ATestPointObject>(FVector(150, -40, 150));
  ASSERT_TRUE(Far && Near && Unflagged);
  Far->AddHotspot(HOTSPOTFLAG_Point, FName(TEXT("FarKey")));
  // The bow hotspot comes first, so the search has to look past an object's first hotspot to find
  // the point one.
  Near->AddHotspot(HOTSPOTFLAG_Bow, FName(TEXT("NearBow")));
  Near->AddHotspot(HOTSPOTFLAG_Point, FName(TEXT("NearKey")));
  Unflagged->AddHotspot(HOTSPOTFLAG_Bow, FName(TEXT("Other")));
  ASSERT_TRUE(Targeting->FindHotspotPointTarget(Hit, 500.f, Aim));
  EXPECT_EQ(Hit.Component ? Hit.Component->GetOwner() : nullptr, Near);

  // The bow hotspot stays enabled, which shows that an enabled hotspot of another kind does not
  // keep the object eligible.
  Near->Disabled.AddItem(FName(TEXT("NearKey")));
  ASSERT_TRUE(Targeting->FindHotspotPointTarget(Hit, 500.f, Aim));
  EXPECT_EQ(Hit.Component ? Hit.Component->GetOwner() : nullptr, Far) << "its only point hotspot is disabled";

  // In front of the far one, across the line of sight.
  ATestPointObject* Screen = Level.Spawn<ATestPointObject>(FVector(330, 0, 150));
  ASSERT_TRUE(Screen);
  // Screen has no hotspots and so cannot be the result itself, and Near's point is still disabled,
  // which leaves nothing to find.
  EXPECT_FALSE(Targeting->FindHotspotPointTarget(Hit, 500.f, Aim)) << "hidden behind another object";
}

}  // namespace
