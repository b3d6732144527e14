// IAV instances take part in the collision queries through a body handle each (kind 2): made for a
// collidable instance with a mesh, found again by its key, flagged from its physics entry, and
// answering a query channel through the entry's response, the mesh's and the engine's.
#include "CollisionCandidates.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamIAVComponent.h"
#include "PhysicsObject.h"
#include "TestLevelBuilder.h"
#include "TraceCollisionMeshUsage.h"
#include "UnCollision.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Builds one small level holding an IAV actor with three instances, 100 units apart along X, and
// checks the handles made for them. The fixture fills the mesh, physics and display tables first,
// then the instances that index them, and refreshes the handles last. The tests reach a handle in
// two ways, by its key through Handle and by a line through the collision query in LineHit, and
// compare the pointers. CountShapes asks a handle directly which shapes it gives. A separate test
// at the end covers the proxy handle a mover uses for a mesh it holds.
class IAVBodyHandleTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Box;
    Box.HalfExtent = FVector(10, 10, 10);
    // The box and the sphere give the mesh two simple shapes, so a count of 2, 1 or 0 tells which
    // of them were gathered.
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
    FKSphereElem Sphere;
    Sphere.Radius = 5.f;
    Mesh->BodySetup->AggGeom.SphereElems.AddItem(Sphere);
    Actor = Level.Spawn<AGloamIAVActor>(FVector(500, 0, 0));
    ASSERT_TRUE(Actor && Actor->IAVComponent);
    Component = Actor->IAVComponent;
    Actor->bCollideActors = 1;
    Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
    Component->MeshEntries(0).Mesh = Mesh;
    // Entry 0 collides, blocks actors and is a floor; entry 1 does not collide.
    FGloamIAVPhysicsEntry Colliding;
    Colliding.Flags = IAVPHYS_Collision | IAVPHYS_BlockActors | IAVPHYS_CanBeFloor;
    Component->PhysicsEntries.AddItem(Colliding);
    // A default entry has no collision flag, which is why instance 1, the one that points here,
    // gets no handle.
    Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
    Component->DisplaySettings.AddItem(FGloamIAVDisplaySettings());
    const struct {
      FVector Location;
      BYTE Physics;
    } Placed[] = {{FVector(500, 0, 50), 0}, {FVector(600, 0, 50), 1}, {FVector(700, 0, 50), 0}};
    for (const auto& Place : Placed) {
      FGloamIAVInstance Instance;
      Instance.Location = Place.Location;
      Instance.PhysicsIndex = Place.Physics;
      Instance.LocalBox = FBox(FVector(-10, -10, -10), FVector(10, 10, 10));
      // The transform is worked out from the location before AddItem copies the instance into the
      // array.
      Instance.UpdateTransform();
      Component->Instances.AddItem(Instance);
    }
    // Handles follow from the instances and their physics entries, so this comes after both are
    // filled; a test that changes an entry's flags calls it again.
    Component->RefreshHandles();
  }
  // Builds the key by hand and resolves it, so an index without a handle, or outside the
  // instances, comes back as null.
  FPhysicsObject* Handle(INT _Index) const { return FPhysicsObjectHandle{Component, _Index, PHYSOBJKIND_IAVInstance}.GetPhysicsObject(); }
  INT CountShapes(const FPhysicsObject& _Handle, DWORD _TraceFlags, INT _Channel) const {
    FMemStack& Mem = GetThreadMemStack();
    // The mark gives back what the gathering takes from the thread's stack when the function ends;
    // only the count leaves, so nothing points into that memory afterwards.
    FMemMark Mark(Mem);
    TArray<FCollisionShape> Shapes;
    _Handle.GatherCollisionGeometry(Mem, Shapes, _TraceFlags, _Channel);
    return Shapes.Num();
  }
  // The handle a line across the instance's place meets; null when it meets none.
  FPhysicsObject* LineHit(const FVector& _At) const {
    TArray<FCollisionQueryHit> Hits;
    // The line runs 200 units along Y through the instance's centre. The boxes reach 10 units each
    // way and stand 100 apart in X, so one line can meet one instance at most.
    FCollisionQuery::GatherHits(FCollisionQuery::Line(_At + FVector(0, -100, 0), _At + FVector(0, 100, 0), GCC_Blocking),
                                nullptr, Hits);
    for (const FCollisionQueryHit& Hit : Hits) {
      // Hits on anything else in the level are passed over by their kind.
      if (Hit.PhysicsObject && Hit.PhysicsObject->Kind == PHYSOBJKIND_IAVInstance) return Hit.PhysicsObject;
    }
    return nullptr;
  }

  FTestLevelBuilder Level{TEXT("IAVBodyHandleTest")};
  UStaticMesh* Mesh = nullptr;
  AGloamIAVActor* Actor = nullptr;
  UGloamIAVComponent* Component = nullptr;
};

TEST_F(IAVBodyHandleTest, EachCollidingInstanceHasAHandleItsKeyFindsAgain) {
  static_assert(sizeof(FPhysicsObjectHandle) == 16, "the key is 16 bytes");
  ASSERT_NE(Handle(0), nullptr);
  EXPECT_EQ(Handle(1), nullptr) << "no collision: no handle";
  ASSERT_NE(Handle(2), nullptr);
  for (INT Index : {0, 2}) {
    // The round trip from handle to key and back must end at the same object, not at an equal one.
    const FPhysicsObjectHandle Key = Handle(Index)->GetHandle();
    EXPECT_EQ(Key.Component, Component);
    EXPECT_EQ(Key.InstanceIndex, Index);
    EXPECT_EQ(Key.Kind, PHYSOBJKIND_IAVInstance);
    EXPECT_EQ(Key.GetPhysicsObject(), Handle(Index));
  }
  // With three instances, -1 and 3 are the nearest indexes outside the range.
  EXPECT_EQ(Handle(-1), nullptr);
  EXPECT_EQ(Handle(3), nullptr);
  // The entry's bits 2, 4, 5 become handle bits 1, 4, 5; bit 7 marks the IAV handle.
  const DWORD Flags = Handle(0)->Flags;
  EXPECT_TRUE(Flags & PHYSOBJF_BlockActors);
  EXPECT_FALSE(Flags & PHYSOBJF_CanStepUpOn);
  EXPECT_TRUE(Flags & PHYSOBJF_CanBeFloor);
  EXPECT_TRUE(Flags & PHYSOBJF_WorldGeometry);
  // A body setup on the mesh does not count as a body: the fixture never creates a physics one.
  EXPECT_FALSE(Flags & PHYSOBJF_HasBody);
  EXPECT_EQ(Handle(0)->Mesh.StaticMesh, Mesh);
  EXPECT_EQ(Handle(0)->Mesh.BodySetup, Mesh->BodySetup);

  // An entry that stops colliding takes the handle away.
  Component->PhysicsEntries(0).Flags = 0;
  // Instances 0 and 2 share entry 0, so clearing its flags concerns both.
  Component->RefreshHandles();
  EXPECT_EQ(Handle(0), nullptr);
}

TEST_F(IAVBodyHandleTest, ALineMeetsACollidingInstanceThroughItsHandle) {
  EXPECT_EQ(LineHit(FVector(500, 0, 50)), Handle(0));
  EXPECT_EQ(LineHit(FVector(600, 0, 50)), nullptr) << "the instance without collision";
  EXPECT_EQ(LineHit(FVector(700, 0, 50)), Handle(2));
}

TEST_F(IAVBodyHandleTest, TheEntrysResponseThenTheQueryFlagsDecideWhichShapesAreAppended) {
  UTraceCollisionMeshUsage* Response = ConstructObject<UTraceCollisionMeshUsage>(Level.GetPackage());
  Response->Usage[3] = COLLISIONRESPONSE_Complex;  // 2: neither blocks nor ignores
  Response->Usage[4] = COLLISIONRESPONSE_Simple;
  Response->Usage[5] = COLLISIONRESPONSE_Ignore;
  // The override is set after the handles were made and no refresh follows, so the cases depend on
  // the gathering reading the entry's response when it is called.
  Component->PhysicsEntries(0).ResponseOverride = Response;
  const FPhysicsObject& Body = *Handle(0);
  const struct {
    DWORD TraceFlags;
    INT Channel;
    INT Shapes;
  } Cases[] = {
      {0, 3, 0},                       // response 2: nothing, though nothing is ignored
      {0, 4, 2},                       // the box and the sphere
      {TRACE_ComplexCollision, 4, 2},  // the response overrides the flags
      {0, 5, 0},                       // ignored
      {0, 16, 2},                      // channel 16: the flags alone (bit 17 clear)
      {TRACE_ComplexCollision, 16, 0},
  };
  // The complex flag shows who decides: on channel 4 the Simple response still gives 2 shapes,
  // while on channel 16, which has no say of its own, the same flag leaves 0.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.TraceFlags << " " << Case.Channel);
    EXPECT_EQ(CountShapes(Body, Case.TraceFlags, Case.Channel), Case.Shapes);
  }
  // A non-uniform scale keeps the box but drops the sphere.
  Component->Instances(0).Scale3D = FVector(1, 2, 1);
  // The scale reaches the shapes through the instance's transform, so that is rebuilt first; the
  // count on channel 4 then falls from 2 to 1.
  Component->Instances(0).UpdateTransform();
  EXPECT_EQ(CountShapes(Body, 0, 4), 1);
}

TEST(MoverProxyHandleTest, TheProxysBoundsAreTheMeshsWhereTheMoverHoldsItGrownByAUnit) {
  FTestLevelBuilder Level(TEXT("MoverProxyHandleTest"));
  Level.Build();
  AStaticMeshActor* Prop = Level.SpawnStaticMeshBox(FBox(FVector(-10, -20, -30), FVector(10, 20, 30)));
  ASSERT_TRUE(Prop && Prop->StaticMeshComponent && Prop->StaticMeshComponent->StaticMesh);
  UStaticMeshComponent* Moved = Prop->StaticMeshComponent;
  const FBox MeshBox = Moved->StaticMesh->GetBounds();
  const FMatrix Held = FTranslationMatrix(FVector(100, 0, 0));
  FPhysicsObject Proxy;
  // The bounds passed in differ on purpose from the mesh's own, so the checks can tell the stored
  // origin (1, 2, 3) from the bounds worked out from the mesh and the matrix.
  InitMoverProxyHandle(Proxy, Moved, Held, FBoxSphereBounds(FVector(1, 2, 3), FVector(4, 5, 6), 7.f));
  EXPECT_EQ(Proxy.Kind, PHYSOBJKIND_OwnBounds);
  EXPECT_EQ(Proxy.ProxyOrigin, FVector(1, 2, 3)) << "the mover's copy of the bounds";
  EXPECT_EQ(Proxy.Mesh.StaticMesh, Moved->StaticMesh);
  const FBoxSphereBounds Bounds = Proxy.GetMoverProxyBounds();
  // For half extents of 10, 20 and 30 the centre moves to X 100, the extents grow to 11, 21 and
  // 31, and the radius is the square root of 1400, about 37.42, plus 1.
  EXPECT_TRUE(Bounds.Origin.Equals(MeshBox.GetCenter() + FVector(100, 0, 0), 1e-3f));
  EXPECT_TRUE(Bounds.BoxExtent.Equals(MeshBox.GetExtent() + FVector(1, 1, 1), 1e-3f));
  EXPECT_NEAR(Bounds.SphereRadius, MeshBox.GetExtent().Size() + 1.f, 1e-3f);
}

}  // namespace
