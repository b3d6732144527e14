// Cinematic script-event positions: points following their animation or camera sources, the
// editor's notifications, re-binding after loading, bounds and drawing.
#include "CinematicScriptEventPosition.h"
#include "EngineChangesTestClasses.h"

#include "UnAnimSequence.h"
#include "UnCamera.h"
#include "UnInterp.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"

#include <vector>

namespace {

// Takes the place of a real drawing interface and keeps each line with its colour and depth group,
// so that a test can measure what a proxy drew. Meshes are dropped.
class FLinePDI : public FPrimitiveDrawInterface {
public:
  struct FLine {
    FVector Start, End;
    FLinearColor Color;
    BYTE DepthPriority;
  };
  std::vector<FLine> Lines;
  void DrawMesh(const FMeshElement&) override {}
  void DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color, BYTE _DPG, FLOAT) override {
    Lines.push_back({_Start, _End, _Color, _DPG});
  }
};

void ExpectNear(const FVector& _A, const FVector& _B, FLOAT _Tolerance = 1e-3f) {
  EXPECT_NEAR(_A.X, _B.X, _Tolerance);
  EXPECT_NEAR(_A.Y, _B.Y, _Tolerance);
  EXPECT_NEAR(_A.Z, _B.Z, _Tolerance);
}

// Each test gets its own world with one position actor in it and a listener that records the
// points-changed notifications. GIsEditor, the Matinee cache and the callback registration are not
// part of that world, so TearDown puts them back by hand.
class CinematicScriptEventPositionTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterEngineChangesTestNatives();
    World = UWorld::CreateNew(TEXT("CinematicMap"), FALSE);
    ASSERT_NE(World, nullptr);
    // The actor stands away from the origin so that positions relative to it cannot be mistaken
    // for world positions: a point at x 200 is bounded around world x 1200.
    Position = Cast<ACinematicScriptEventPosition>(
        World->SpawnActor(ACinematicScriptEventPosition::StaticClass(), NAME_None, FVector(1000.f, 0.f, 0.f)));
    ASSERT_NE(Position, nullptr);
    Listening = GCallbackEvent.Add([this](INT _Type, DWORD, UObject* _Object) {
      if (_Type == CINEMATIC_CALLBACK_PointsChanged) Received.emplace_back(_Type, _Object);
    });
  }
  void TearDown() override {
    // Done first, since the callback captures the fixture and the steps below could still send
    // notifications.
    Listening.Reset();
    GIsEditor = FALSE;
    // The cache is static, so it is emptied before the objects of this world are collected and
    // cannot carry over to the next test.
    ACinematicScriptEventPosition::EmptyMatineeCache();
    if (World) World->CleanupWorld();
    UObject::CollectGarbage();
  }
  UAnimSequence* NewSequence(const TCHAR* _Name, const FVector& _Translation, const FRotator& _Rotation) {
    // Made on first use, so the sequences of one test share a set and have to be told apart by
    // their identity.
    if (!Set) Set = ConstructObject<UAnimSet>(World);
    UAnimSequence* Sequence = Set->AddSequence(FName(_Name));
    Sequence->mReferenceTranslation = _Translation;
    Sequence->mReferenceRotation = _Rotation.Quaternion();
    Sequence->mSequenceId = appCreateGuid();
    return Sequence;
  }
  // A Matinee not playing whose group "Cam" moves the actor linked under that name, starting at
  // Start.
  USeqAct_Interp* NewMatinee(AActor* _Linked, const FVector& _Start, const FRotator& _StartRotation) {
    USeqAct_Interp* Matinee = ConstructObject<USeqAct_Interp>(World);
    Matinee->InterpData = ConstructObject<UInterpData>(Matinee);
    UInterpGroup* Group = ConstructObject<UInterpGroup>(Matinee->InterpData);
    // This name, the LinkDesc and the name given to LinkVariable below have to agree, as the name
    // is what ties the group's track to the linked actor.
    Group->GroupName = FName(TEXT("Cam"));
    UInterpTrackMove* Move = ConstructObject<UInterpTrackMove>(Group);
    Move->Keys.AddItem(FInterpMoveKey{0.f, _Start, _StartRotation});
    // A second key 500 further along makes the time of sampling visible: a track starting at x 100
    // gives 100 at time 0 and 600 at time 2.
    Move->Keys.AddItem(FInterpMoveKey{2.f, _Start + FVector(500.f, 0.f, 0.f), _StartRotation});
    Group->InterpTracks.AddItem(Move);
    Matinee->InterpData->InterpGroups.AddItem(Group);
    FSeqVarLink& Link = Matinee->VariableLinks(Matinee->VariableLinks.Add());
    Link.LinkDesc = TEXT("Cam");
    USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(Matinee);
    Variable->ObjValue = _Linked;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(Matinee->LinkVariable(TEXT("Cam"), Variable));
    return Matinee;
  }
  // The reference points into mPoints, whose storage may move when the array grows, so use it
  // before the next AddPoint and go through the index afterwards.
  FCinematicScriptEventPoint& AddPoint(const FVector& _Position = FVector(), const FRotator& _Rotation = FRotator()) {
    FCinematicScriptEventPoint& Point = Position->mPoints(Position->mPoints.Add());
    Point.mPosition = _Position;
    Point.mRotation = _Rotation;
    return Point;
  }

  UWorld* World = nullptr;
  ACinematicScriptEventPosition* Position = nullptr;
  UAnimSet* Set = nullptr;
  // The points-changed notifications sent.
  std::vector<std::pair<INT, UObject*>> Received;
  FHookRegistration Listening;
};

TEST_F(CinematicScriptEventPositionTest, ASequenceGivesItsReferenceTransformRaisedByTheHeightOffset) {
  GIsEditor = TRUE;
  // A full turn is 65536 units, so 16384 is a quarter turn and 8192, used further down, an eighth.
  const FRotator Turned(0, 16384, 0);
  UAnimSequence* Sequence = NewSequence(TEXT("Sit"), FVector(10.f, 20.f, 30.f), Turned);
  FCinematicScriptEventPoint& Point = AddPoint();
  Point.mAnim = Sequence;
  Point.mHeightOffset = 5.f;
  Position->UpdatePointFromSource(0);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(10.f, 20.f, 35.f));
  // Compared through the same quaternion conversion, as the trip from rotator to quaternion and
  // back need not return the exact units.
  EXPECT_EQ(Position->mPoints[0].mRotation, Sequence->mReferenceRotation.Rotator());
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0], (std::pair<INT, UObject*>(CINEMATIC_CALLBACK_PointsChanged, Position)));

  // Below the tolerance on every axis, with the same rotation: untouched and unannounced.
  Sequence->mReferenceTranslation = FVector(10.00005f, 19.99995f, 30.00005f);
  // The comparison is against the raised target, 35.00005 here against the stored 35; against the
  // bare translation the offset of 5 would count as a change each time.
  Position->UpdatePointFromSource(0);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(10.f, 20.f, 35.f));
  EXPECT_EQ(Received.size(), 1u);
  // At the tolerance it moves.
  Sequence->mReferenceTranslation = FVector(10.f, 20.f, 30.0002f);
  Position->UpdatePointFromSource(0);
  EXPECT_NEAR(Position->mPoints[0].mPosition.Z, 35.0002f, 1e-5f);
  EXPECT_EQ(Received.size(), 2u);

  // Outside the editor the point still follows, silently.
  GIsEditor = FALSE;
  Sequence->mReferenceTranslation = FVector(0.f, 0.f, 0.f);
  Position->UpdatePointFromSource(0);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(0.f, 0.f, 5.f));
  EXPECT_EQ(Received.size(), 2u);
}

TEST_F(CinematicScriptEventPositionTest, ACameraPointTakesItsMatineeAtTimeZeroAndOtherActorsAreIgnored) {
  ACameraActor* Camera = Cast<ACameraActor>(World->SpawnActor(ACameraActor::StaticClass()));
  AActor* Prop = World->SpawnActor(ACinematicScriptEventPosition::StaticClass());
  ASSERT_TRUE(Camera && Prop);
  USeqAct_Interp* CameraMatinee = NewMatinee(Camera, FVector(100.f, 0.f, 50.f), FRotator(0, 8192, 0));
  // The prop has a Matinee of its own, so its point staying at (4, 5, 6) shows that the actor's
  // class decides and not the lack of a Matinee.
  NewMatinee(Prop, FVector(7.f, 7.f, 7.f), FRotator());
  AddPoint(FVector(1.f, 2.f, 3.f)).mActor = Camera;
  AddPoint(FVector(4.f, 5.f, 6.f)).mActor = Prop;
  AddPoint(FVector(8.f, 9.f, 10.f));
  Position->UpdateAllPoints();
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(100.f, 0.f, 50.f));
  EXPECT_EQ(Position->mPoints[0].mRotation, FRotator(0, 8192, 0));
  EXPECT_EQ(Position->mPoints[1].mPosition, FVector(4.f, 5.f, 6.f)) << "not a camera";
  EXPECT_EQ(Position->mPoints[2].mPosition, FVector(8.f, 9.f, 10.f)) << "no source";
  EXPECT_EQ(CameraMatinee->GroupInst.Num(), 0) << "the instance data made for the question is let go";
  EXPECT_EQ(ACinematicScriptEventPosition::FindMatineeForActor(Camera), CameraMatinee);

  // A running Matinee keeps its instance data; its group without a move track leaves the point.
  CameraMatinee->InitInterp();
  CameraMatinee->GroupInst[0]->TrackInst[0] = nullptr;
  // Moved off the Matinee's start, so that an update taking place after all would show as (100, 0,
  // 50).
  Position->mPoints[0].mPosition = FVector(1.f, 2.f, 3.f);
  Position->UpdatePointFromSource(0);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(CameraMatinee->GroupInst.Num(), 1);
}

TEST_F(CinematicScriptEventPositionTest, TheEditorsNotificationsRefreshThePoints) {
  ACameraActor* Camera = Cast<ACameraActor>(World->SpawnActor(ACameraActor::StaticClass()));
  ASSERT_NE(Camera, nullptr);
  AddPoint().mActor = Camera;
  // Asked before the Matinee exists and again after: a miss must not be remembered as the answer.
  EXPECT_EQ(ACinematicScriptEventPosition::FindMatineeForActor(Camera), nullptr);
  USeqAct_Interp* Matinee = NewMatinee(Camera, FVector(0.f, 300.f, 0.f), FRotator());
  EXPECT_EQ(ACinematicScriptEventPosition::FindMatineeForActor(Camera), Matinee);

  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_ObjectChanged, 0, World);
  EXPECT_FALSE(Position->mDirty) << "not one of its actors";
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_ObjectChanged, 0, Camera);
  EXPECT_TRUE(Position->mDirty);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector()) << "a change only marks it";

  // Cleared by hand, so that the flag seen in the next steps comes from their own broadcasts and
  // not from the change above.
  Position->mDirty = 0;
  // A map change counts when three things hold: GIsEditor is set, the value sent is 1 and GWorld
  // is a world. The first three broadcasts each lack at least one of them; the fourth has them
  // all, and both marks the actor and refreshes its points.
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_MapChange, 1, nullptr);
  EXPECT_FALSE(Position->mDirty) << "a map change outside the editor";
  GIsEditor = TRUE;
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_MapChange, 0, nullptr);
  EXPECT_FALSE(Position->mDirty) << "not a new map";
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_MapChange, 1, nullptr);
  EXPECT_FALSE(Position->mDirty) << "no world in the editor";
  UWorld* const OldWorld = GWorld;
  GWorld = World;
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_MapChange, 1, nullptr);
  GWorld = OldWorld;
  EXPECT_TRUE(Position->mDirty);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(0.f, 300.f, 0.f));

  Position->mPoints[0].mPosition = FVector();
  Position->mDirty = 0;
  // Sent with GWorld put back to the value that made the map change do nothing, so a refresh does
  // not depend on it.
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_Refresh, 0, nullptr);
  EXPECT_TRUE(Position->mDirty);
  EXPECT_EQ(Position->mPoints[0].mPosition, FVector(0.f, 300.f, 0.f));

  // Once collected it hears nothing more (the sanitizer would report a call into freed memory).
  World->DestroyActor(Position);
  UObject::CollectGarbage();
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_Refresh, 0, nullptr);
  GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_ObjectChanged, 0, Camera);
}

TEST_F(CinematicScriptEventPositionTest, EditingASequenceRecordsItsSetAndIdentityAndLoadingBindsItAgain) {
  // Added before Sit, so a lookup that simply took the set's first sequence would bind the wrong
  // one.
  UAnimSequence* Other = NewSequence(TEXT("Stand"), FVector(), FRotator());
  UAnimSequence* Sit = NewSequence(TEXT("Sit"), FVector(1.f, 2.f, 3.f), FRotator());
  Sit->SequenceName = FName(TEXT("Sit"));
  AddPoint();
  AddPoint().mAnim = Sit;
  FPropertyChangedEvent Event;
  Event.Property = TStructTraits<FCinematicScriptEventPoint>::StaticStruct()->FindPropertyByName(FName(TEXT("mAnim")));
  ASSERT_NE(Event.Property, nullptr);
  TArray<TMap<FString, INT>> Indices;
  Indices.Add();
  Indices[0].Set(TEXT("mPoints"), 1);
  Event.ArrayIndicesPerObject = &Indices;
  Position->PostEditChangeProperty(Event);
  const FCinematicScriptEventPoint& Point = Position->mPoints[1];
  EXPECT_EQ(Point.mAnimSet, Set);
  EXPECT_EQ(Point.mAnimName, FName(TEXT("Sit")));
  EXPECT_EQ(Point.mAnimId, Sit->mSequenceId);
  EXPECT_TRUE(Position->mDirty);
  EXPECT_EQ(Point.mPosition, FVector(1.f, 2.f, 3.f)) << "every point is updated after the edit";

  // After loading the sequence is found by its identity within the set.
  Position->mPoints[1].mAnim = nullptr;
  // Point 0 gets a set and an identity but no name, so the name cannot be what finds its sequence.
  Position->mPoints[0].mAnimSet = Set;
  Position->mPoints[0].mAnimId = Other->mSequenceId;
  Position->PostLoad();
  EXPECT_EQ(Position->mPoints[0].mAnim, Other);
  EXPECT_EQ(Position->mPoints[1].mAnim, Sit);

  // Clearing the sequence clears what described it.
  Position->mPoints[1].mAnim = nullptr;
  Position->PostEditChangeProperty(Event);
  EXPECT_EQ(Position->mPoints[1].mAnimSet, nullptr);
  EXPECT_EQ(Position->mPoints[1].mAnimName, NAME_None);
  EXPECT_FALSE(Position->mPoints[1].mAnimId.IsValid());
}

TEST_F(CinematicScriptEventPositionTest, BoundsCoverTheActorAndItsPointsPaddedBy50) {
  UCinematicScriptEventPositionRenderingComponent* Component = Position->mRenderingComponent;
  ASSERT_NE(Component, nullptr);
  Component->UpdateBounds();
  EXPECT_EQ(Component->Bounds.Origin, FVector(1000.f, 0.f, 0.f));
  EXPECT_EQ(Component->Bounds.BoxExtent, FVector(50.f, 50.f, 50.f));
  AddPoint(FVector(200.f, 0.f, -100.f));
  Component->UpdateBounds();
  // Along x the box runs from 1000 - 50 to 1200 + 50, so its centre is 1100 and its half size 150;
  // along z it runs from -150 to 50, giving -50 and 100.
  EXPECT_EQ(Component->Bounds.Origin, FVector(1100.f, 0.f, -50.f));
  EXPECT_EQ(Component->Bounds.BoxExtent, FVector(150.f, 50.f, 100.f));

  UCinematicScriptEventPositionRenderingComponent* Loose =
      ConstructObject<UCinematicScriptEventPositionRenderingComponent>(World);
  // A component outside any actor has nothing to cover and gets empty bounds, without the padding
  // of 50.
  Loose->UpdateBounds();
  EXPECT_EQ(Loose->Bounds.BoxExtent, FVector());
  EXPECT_EQ(Loose->Bounds.SphereRadius, 0.f);
}

TEST_F(CinematicScriptEventPositionTest, EachPointDrawsASphereAndAnArrowAlongItsForwardAxis) {
  // Turned a quarter to the left: the point's forward is the world's +Y.
  AddPoint(FVector(0.f, 0.f, 100.f), FRotator(0, 16384, 0));
  FPrimitiveSceneProxy* Proxy = Position->mRenderingComponent->GetSceneProxy();
  ASSERT_NE(Proxy, nullptr);
  FLinePDI PDI;
  FSceneView View;
  Proxy->DrawDynamicElements(&PDI, &View, SDPG_World);
  const FVector Centre(1000.f, 0.f, 100.f);
  const FLinearColor Cyan(FColor(15, 220, 220, 255));
  const FLinearColor Yellow(FColor(255, 255, 0, 255));
  // A line that is not cyan counts as arrow, where its colour is checked against yellow, so a
  // third colour cannot slip through.
  std::vector<FLinePDI::FLine> Sphere, Arrow;
  for (const FLinePDI::FLine& Line : PDI.Lines) {
    EXPECT_EQ(Line.DepthPriority, SDPG_World);
    (Line.Color == Cyan ? Sphere : Arrow).push_back(Line);
  }
  EXPECT_EQ(Sphere.size(), 3u * 36u);
  for (const FLinePDI::FLine& Line : Sphere) EXPECT_NEAR((Line.Start - Centre).Size(), 100.f, 1e-2f);
  // One shaft and four strokes of the head, all starting at the tip 120 along +Y. The shaft, drawn
  // first, ends at the centre; the strokes end at y 110, 10 behind the tip.
  ASSERT_EQ(Arrow.size(), 5u);
  for (const FLinePDI::FLine& Line : Arrow) {
    EXPECT_EQ(Line.Color, Yellow);
    ExpectNear(Line.Start, Centre + FVector(0.f, 120.f, 0.f));
  }
  ExpectNear(Arrow[0].End, Centre);
  for (INT i = 1; i < 5; ++i) EXPECT_NEAR((Arrow[i].End - Centre).Y, 110.f, 1e-3f);
}

}  // namespace
