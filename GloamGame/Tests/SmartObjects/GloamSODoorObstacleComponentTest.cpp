// The door's navigation obstacle follows the door's "AI" open and closing states, and leaves the
// door's listener lists as it found them.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSODoor.h"
#include "GSOPropertyListener.h"
#include "GloamNames.h"
#include "GloamSODoorObstacleComponent.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// A door whose values are the test's: an "AI" group and a "Default" one with the same names.
class ATestObstacleDoor : public AGSODoor {
  DECLARE_CLASS(ATestObstacleDoor, AGSODoor, 0, DoorObstacleTests)

public:
  // SpawnDoor sets this before the obstacle is attached. Without it FindProperty answers FALSE,
  // while the two listener calls need it to be there.
  UGloamSmartObjectDataSystem* Data = nullptr;
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override {
    FGSOPropertyValue* Value = Data ? Data->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
    // On a miss the caller's handle is left as it was; it is filled only when the value exists.
    if (!Value) return FALSE;
    _OutHandle.Init(this, Data, Value);
    return TRUE;
  }
  void RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) override {
    // The data system takes the group first and the property second, the reverse of this method.
    // Both are FName, so the compiler would not notice a swap.
    Data->RegisterListenerByName(_ListKey, _PropertyName, _Listener);
  }
  void UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) override {
    Data->UnregisterListenerByName(_ListKey, _PropertyName, _Listener);
  }
};
IMPLEMENT_CLASS(ATestObstacleDoor) {}

namespace {

class DoorObstacleTest : public testing::Test {
protected:
  DoorObstacleTest() {
    UObject::StaticRegisterNativePackage(TEXT("DoorObstacleTests"), [](FNativePackageContents& P) { P.Class<ATestObstacleDoor>(); });
    // The kit world is created before the world info points to the navigation world, so a
    // component that looks it up there finds it complete.
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
  }

  // A door with a leaf of 10 x 160 x 200 (a physics body's box round the door's origin) and its obstacle.
  ATestObstacleDoor* SpawnDoor() {
    ATestObstacleDoor* Door = Level.Spawn<ATestObstacleDoor>(FVector(0, 0, 0));
    Door->Data = ConstructObject<UGloamSmartObjectDataSystem>(Door);
    // Both groups hold the same two names, so a listener registered under the wrong group would
    // show up. All four values start false: the door is neither open nor closing.
    for (const TCHAR* Group : {TEXT("AI"), TEXT("Default")}) {
      auto* List = new FGSOPropertyList(FName(Group));
      List->AddValue(new FGSOPropertyBool(FName(NAME_mIsOpened), 0));
      List->AddValue(new FGSOPropertyBool(FName(NAME_mIsClosing), 0));
      Door->Data->AddProperty(List);
    }
    // The obstacle is attached last, when the door's values and its leaf are already in place.
    AttachLeafAndObstacle(Door);
    return Door;
  }
  // It takes a plain actor so that the crate test can use it too. Obstacle is overwritten on each
  // call and refers to the component made last.
  void AttachLeafAndObstacle(AActor* _Owner) {
    auto* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Level.GetPackage());
    FKBoxElem Box;
    Box.HalfExtent = FVector(5, 80, 100);
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
    auto* Leaf = ConstructObject<UStaticMeshComponent>(_Owner);
    Leaf->StaticMesh = Mesh;
    _Owner->AttachComponent(Leaf);
    Obstacle = ConstructObject<UGloamSODoorObstacleComponent>(_Owner);
    _Owner->AttachComponent(Obstacle);
  }
  FGSOPropertyBool* Value(ATestObstacleDoor* _Door, const TCHAR* _Group, FName _Name) {
    // The cast is unchecked: the name has to be one of the two that SpawnDoor adds as bools.
    return static_cast<FGSOPropertyBool*>(_Door->Data->FindPropertyInList(FName(_Group), _Name));
  }
  // The value changes as the door's data system tells its listeners.
  void Set(ATestObstacleDoor* _Door, const TCHAR* _Group, FName _Name, UBOOL _bValue) {
    // The value is queued even when it does not change, so setting TRUE twice tells the listeners
    // twice. The reopening step below depends on that. The new value is stored before the
    // notification, so listeners read it and not the old one.
    FGSOPropertyBool* Changed = Value(_Door, _Group, _Name);
    Changed->Value = _bValue ? 1 : 0;
    _Door->Data->QueueChangedValue(Changed);
    _Door->Data->NotifyChanges(_Door, nullptr);
  }
  // This counts what is in the navigation world itself, not what the component believes it has put
  // there.
  INT NumObstacles() { return (INT)GetKyObstacleWorld(Navigation)->GetObstacles().size(); }
  UBOOL Listens(ATestObstacleDoor* _Door, const TCHAR* _Group, FName _Name, UObject* _Listener) {
    // The map is keyed by the value object, not by its name, so "AI" and "Default" have separate
    // lists under the same property name. A value without an entry gives null, which counts as not
    // listening.
    const TArray<UObject*>* Listeners = _Door->Data->Listeners.Find(Value(_Door, _Group, _Name));
    return Listeners && Listeners->ContainsItem(_Listener);
  }

  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = nullptr;
  UGloamSODoorObstacleComponent* Obstacle = nullptr;
};

TEST_F(DoorObstacleTest, OnAnythingButADoorItNeverListensAndKeepsItsOwnState) {
  for (const UBOOL bEnabled : {FALSE, TRUE}) {
    AActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(300, 0, 0), FVector(340, 40, 40)));
    ASSERT_TRUE(Crate);
    AttachLeafAndObstacle(Crate);
    Obstacle->SetObstacleEnabled(bEnabled);
    // Several ticks are run, because on a door the first tick is what registers the listeners;
    // here none of them may do so.
    for (INT Frame = 0; Frame < 3; ++Frame) Obstacle->Tick(1.f / 30.f);
    EXPECT_EQ(Obstacle->mOpenedListener, nullptr);
    EXPECT_EQ(Obstacle->mClosingListener, nullptr);
    // Both sides are reduced to 0 or 1, so a flag stored as another nonzero value still compares
    // equal.
    EXPECT_EQ(Obstacle->bObstacleEnabled != 0, bEnabled != 0);
    Crate->Destroy();
  }
}

// A door whose level is being taken away is left alone: its lists go with it.
TEST_F(DoorObstacleTest, ADoorGoingWithItsLevelIsNeitherListenedToNorLeft) {
  ATestObstacleDoor* Door = SpawnDoor();
  Obstacle->Tick(1.f / 30.f);
  ASSERT_TRUE(Obstacle->mOpenedListener);
  // The pointer is kept here because the component forgets its listener on detaching, and the
  // door's list is searched for it afterwards.
  UGSOPropertyListener* Opened = Obstacle->mOpenedListener;
  // Marking the level is what sets this detach apart from an ordinary one, which takes the
  // listeners out of the lists.
  Door->GetLevel()->SetFlags(RF_PendingKill);
  Door->DetachComponent(Obstacle);
  EXPECT_EQ(Obstacle->mOpenedListener, nullptr) << "forgotten all the same";
  EXPECT_TRUE(Listens(Door, TEXT("AI"), FName(NAME_mIsOpened), Opened)) << "the door's lists untouched";
  Door->AttachComponent(Obstacle);
  Obstacle->Tick(1.f / 30.f);
  EXPECT_EQ(Obstacle->mOpenedListener, nullptr);
  // The tick registered nothing, so the pending flag has to stay set for a later tick.
  EXPECT_TRUE(Obstacle->mDoorObstacleFlags & SODOOROBSTACLE_ListenersPending);
  // The mark is taken off so that the fixture is torn down with the level in its usual state.
  Door->GetLevel()->ClearFlags(RF_PendingKill);
}

TEST_F(DoorObstacleTest, TheDoorOpenedPutsTheLeafInTheNavigationWorldUntilItStartsClosing) {
  ATestObstacleDoor* Door = SpawnDoor();
  EXPECT_EQ(Obstacle->mOpenedListener, nullptr) << "the door's values may not be there before its first tick";
  Obstacle->Tick(1.f / 30.f);
  ASSERT_TRUE(Obstacle->mOpenedListener && Obstacle->mClosingListener);
  EXPECT_TRUE(Listens(Door, TEXT("AI"), FName(NAME_mIsOpened), Obstacle->mOpenedListener));
  EXPECT_TRUE(Listens(Door, TEXT("AI"), FName(NAME_mIsClosing), Obstacle->mClosingListener));
  EXPECT_FALSE(Obstacle->mDoorObstacleFlags & SODOOROBSTACLE_ListenersPending);

  // Values going false, and the same names of another group, leave it off.
  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), FALSE);
  Set(Door, TEXT("Default"), FName(NAME_mIsOpened), TRUE);
  // The tick comes before the check because outlines are put into the world on a tick; without it
  // the count would be 0 even for an enabled obstacle.
  Obstacle->Tick(1.f / 30.f);
  EXPECT_FALSE(Obstacle->bObstacleEnabled);
  EXPECT_EQ(NumObstacles(), 0);

  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), TRUE);
  // The listener switches the flag at once, but the obstacle enters the navigation world on the
  // next tick.
  EXPECT_TRUE(Obstacle->bObstacleEnabled);
  Obstacle->Tick(1.f / 30.f);
  ASSERT_EQ(NumObstacles(), 1);
  // The leaf's box: 10 x 160 in the ground plane (navigation units, y mirrored), 2 high.
  const FKyObstacleShape& Shape = *Obstacle->mObstacles[0].Shape;
  ASSERT_EQ(Shape.Vertices.Num(), 4);
  // The box starts empty and takes its bounds from the vertices, so the checks do not depend on
  // the order in which the corners are stored.
  FBox Outline(0);
  for (const FVector& Vertex : Shape.Vertices) Outline += Vertex;
  // One navigation unit is 100 world units: the half extents 5 and 80 become 0.05 and 0.8, the
  // bottom at -100 becomes -1, and the full height of 200 becomes 2.
  EXPECT_NEAR(Outline.Min.X, -0.05f, 1e-4f);
  EXPECT_NEAR(Outline.Max.X, 0.05f, 1e-4f);
  EXPECT_NEAR(Outline.Min.Y, -0.8f, 1e-4f);
  EXPECT_NEAR(Outline.Max.Y, 0.8f, 1e-4f);
  EXPECT_NEAR(Outline.Min.Z, -1.f, 1e-4f);
  EXPECT_NEAR(Shape.Height, 2.f, 1e-4f);

  // Opened again while open: its outline is made again, still one.
  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), TRUE);
  // The repeated notification takes the old outline out at once; the count is 0 until the next
  // tick makes the new one.
  EXPECT_EQ(NumObstacles(), 0);
  Obstacle->Tick(1.f / 30.f);
  EXPECT_EQ(NumObstacles(), 1);

  Set(Door, TEXT("AI"), FName(NAME_mIsClosing), FALSE);
  EXPECT_TRUE(Obstacle->bObstacleEnabled) << "not closing";
  Set(Door, TEXT("AI"), FName(NAME_mIsClosing), TRUE);
  EXPECT_FALSE(Obstacle->bObstacleEnabled);
  // Closing removes the obstacle within the notification, without waiting for a tick.
  EXPECT_EQ(NumObstacles(), 0);
  // mIsOpened is still true in the group, so this tick also shows that the old open value does not
  // bring the obstacle back.
  Obstacle->Tick(1.f / 30.f);
  EXPECT_EQ(NumObstacles(), 0);
}

// Its listeners leave the group they were registered in: one left behind would call a component
// that is no longer on the door.
TEST_F(DoorObstacleTest, DetachedItsListenersLeaveTheDoorsAIGroup) {
  ATestObstacleDoor* Door = SpawnDoor();
  Obstacle->Tick(1.f / 30.f);
  // Both pointers are saved before the detach clears them, so the door's lists can still be
  // searched for these very listeners.
  UGSOPropertyListener* Opened = Obstacle->mOpenedListener;
  UGSOPropertyListener* Closing = Obstacle->mClosingListener;
  ASSERT_TRUE(Opened && Closing);
  Door->DetachComponent(Obstacle);
  EXPECT_FALSE(Listens(Door, TEXT("AI"), FName(NAME_mIsOpened), Opened));
  EXPECT_FALSE(Listens(Door, TEXT("AI"), FName(NAME_mIsClosing), Closing));
  EXPECT_EQ(Obstacle->mOpenedListener, nullptr);
  EXPECT_EQ(Obstacle->mClosingListener, nullptr);
  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), TRUE);
  EXPECT_FALSE(Obstacle->bObstacleEnabled);

  // Attached again, it listens again from its next tick, once.
  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), FALSE);
  // The value was put back to false first, so the enabling checked below has to come from the new
  // change and not from a value left true.
  Door->AttachComponent(Obstacle);
  Obstacle->Tick(1.f / 30.f);
  ASSERT_TRUE(Obstacle->mOpenedListener);
  // Exactly one entry means both that the old listener is gone and that the new one was registered
  // once. The list is there to read because the assertion above found a listener.
  EXPECT_EQ(Door->Data->Listeners.Find(Value(Door, TEXT("AI"), FName(NAME_mIsOpened)))->Num(), 1);
  Set(Door, TEXT("AI"), FName(NAME_mIsOpened), TRUE);
  EXPECT_TRUE(Obstacle->bObstacleEnabled);
}

}  // namespace
