// The Matinee actions that hang a prop on a socket of the group actor's skeletal mesh and take it
// off again by its name.
#include "GloamGameCrowdAgent.h"
#include "GloamInterpAction_AttachObject.h"
#include "TestLevelBuilder.h"
#include "UnInterp.h"
#include "UnProp.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class InterpAttachActionsTest : public testing::Test {
protected:
  // Builds a figure whose mesh has two sockets on different bones, Grip on Hand_R and Belt on
  // Root, so that a test can tell a prop's socket from its bone.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Level.BeginPlay();
    Figure = Level.Spawn<ASkeletalMeshActor>(FVector(0, 0, 100));
    ASSERT_TRUE(Figure);
    Body = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Body->AddBone(FName(TEXT("Hand_R")), FName(TEXT("Root")), FVector(20.f, 10.f, 100.f));
    Body->AddSocket(FName(TEXT("Grip")), FName(TEXT("Hand_R")));
    Body->AddSocket(FName(TEXT("Belt")), FName(TEXT("Root")));
    Mesh = Figure->SkeletalMeshComponent;
    Mesh->SetSkeletalMesh(Body);
    UInterpGroupInst* Group = ConstructObject<UInterpGroupInst>(Level.GetPackage());
    Group->GroupActor = Figure;
    // The track instance is made inside the group instance because Execute is handed nothing else
    // here: its outer is the way to GroupActor, and tests swap that actor through the same outer.
    TrackInst = ConstructObject<UInterpTrackInstMove>(Group);
  }
  // Makes a new action for each call, so whatever a second call refuses is decided by what already
  // hangs on the mesh and not by state left in an action.
  void Attach(UObject* _Object, const TCHAR* _Name, const TCHAR* _Socket) {
    auto* Action = ConstructObject<UGloamInterpAction_AttachObject>(Level.GetPackage());
    Action->mObjectMesh = _Object;
    Action->AttachName = _Name;
    Action->mSocketName = FName(_Socket);
    Action->Execute(nullptr, TrackInst);
  }
  // Passing NAME_None as the socket takes the name off at whichever sockets hold it.
  void Detach(const TCHAR* _Name, FName _Socket) {
    auto* Action = ConstructObject<UGloamInterpAction_DetachObject>(Level.GetPackage());
    Action->AttachName = _Name;
    Action->mSocketName = _Socket;
    Action->Execute(nullptr, TrackInst);
  }

  FTestLevelBuilder Level;
  ASkeletalMeshActor* Figure = nullptr;
  USkeletalMesh* Body = nullptr;
  // The figure's component; its SocketComponents and Attachments lists are what the tests count.
  USkeletalMeshComponent* Mesh = nullptr;
  UInterpTrackInst* TrackInst = nullptr;
};

TEST_F(InterpAttachActionsTest, AMeshIsAttachedOnceUnderItsNameAtItsSocket) {
  auto* Sword = ConstructObject<USkeletalMesh>(Level.GetPackage());
  auto* Purse = ConstructObject<UStaticMesh>(Level.GetPackage());
  // What must be unique is the pair of name and socket: Sword at Grip is refused the second time,
  // while Sword at Belt is accepted further down.
  Attach(Sword, TEXT("Sword"), TEXT("Grip"));
  Attach(Sword, TEXT("Sword"), TEXT("Grip"));
  ASSERT_EQ(Mesh->SocketComponents.Num(), 1) << "the second attach of the name at the socket is refused";
  ASSERT_EQ(Mesh->Attachments.Num(), 1);
  // The kind of mesh picks the component's class: a skeletal mesh gets a skeletal component here,
  // and the static Purse gets a static one below.
  auto* Held = Cast<USkeletalMeshComponent>(Mesh->SocketComponents[0].Component);
  ASSERT_TRUE(Held);
  EXPECT_EQ(Held->SkeletalMesh, Sword);
  // The component list is asked by bone, so the Grip socket has to be resolved to Hand_R, the bone
  // it sits on.
  EXPECT_TRUE(Mesh->IsComponentAttached(Held, FName(TEXT("Hand_R"))));

  Attach(Purse, TEXT("Purse"), TEXT("Belt"));
  Attach(Purse, TEXT("Sword"), TEXT("Belt")) /* the name is free at another socket */;
  ASSERT_EQ(Mesh->SocketComponents.Num(), 3);
  EXPECT_TRUE(Cast<UStaticMeshComponent>(Mesh->SocketComponents[1].Component));

  // A skeletal-mesh actor stands for its mesh; other objects attach nothing.
  auto* Prop = Level.Spawn<ASkeletalMeshActor>(FVector(300, 0, 100));
  ASSERT_TRUE(Prop);
  Prop->SkeletalMeshComponent->SetSkeletalMesh(Sword);
  Attach(Prop, TEXT("Prop"), TEXT("Grip"));
  // Three props hung before this one, so the actor's mesh becomes the fourth entry, at index 3.
  ASSERT_EQ(Mesh->SocketComponents.Num(), 4);
  EXPECT_EQ(Cast<USkeletalMeshComponent>(Mesh->SocketComponents[3].Component)->SkeletalMesh, Sword);
  Attach(Level.GetPackage(), TEXT("Junk"), TEXT("Grip"));
  Attach(nullptr, TEXT("Nothing"), TEXT("Grip"));
  EXPECT_EQ(Mesh->SocketComponents.Num(), 4);

  // A group without an actor, or whose actor has no mesh, attaches nothing.
  static_cast<UInterpGroupInst*>(TrackInst->GetOuter())->GroupActor = nullptr;
  // The name Other has not been used before, so the count staying at 4 cannot come from a clash of
  // names.
  Attach(Sword, TEXT("Other"), TEXT("Grip"));
  static_cast<UInterpGroupInst*>(TrackInst->GetOuter())->GroupActor = Level.Spawn<AActor>(FVector(0, 300, 100));
  Attach(Sword, TEXT("Other"), TEXT("Grip"));
  EXPECT_EQ(Mesh->SocketComponents.Num(), 4);

  // Neither a pawn nor a mesh actor: its first skeletal mesh takes it.
  auto* Townsperson = Level.Spawn<AGloamGameCrowdAgent>(FVector(0, -300, 0));
  ASSERT_TRUE(Townsperson);
  Townsperson->SkeletalMeshComponent->SetSkeletalMesh(Body);
  static_cast<UInterpGroupInst*>(TrackInst->GetOuter())->GroupActor = Townsperson;
  // Sword at Grip is taken on the figure but free here, since names are kept per component; the
  // townsperson ends with one prop.
  Attach(Sword, TEXT("Sword"), TEXT("Grip"));
  EXPECT_EQ(Townsperson->SkeletalMeshComponent->SocketComponents.Num(), 1);
}

TEST_F(InterpAttachActionsTest, DetachingTakesTheNameAtTheSocketOrAtAnySocket) {
  auto* Purse = ConstructObject<UStaticMesh>(Level.GetPackage());
  struct FCase {
    const char* What;
    const TCHAR* Name;
    const TCHAR* Socket;
    // How many of the three props remain. A hangs at Grip and at Belt, B at Grip only, so taking A
    // at Grip leaves 2 and taking A everywhere leaves 1.
    INT Left;
  } const Cases[] = {
      {"that name at that socket", TEXT("A"), TEXT("Grip"), 2},
      {"that name at any socket", TEXT("A"), nullptr, 1},
      {"a name not attached", TEXT("C"), nullptr, 3},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Mesh->DetachSocketComponents(FString(), NAME_None);
    // After these calls three props hang whatever the case before left, because a pair that is
    // still attached is refused and not doubled.
    Attach(Purse, TEXT("A"), TEXT("Grip"));
    Attach(Purse, TEXT("B"), TEXT("Grip"));
    Attach(Purse, TEXT("A"), TEXT("Belt"));
    Detach(Case.Name, Case.Socket ? FName(Case.Socket) : FName(NAME_None));
    EXPECT_EQ(Mesh->SocketComponents.Num(), Case.Left);
    // Both lists have to shrink together; a component dropped from only one of them would still be
    // attached or still hold its name.
    EXPECT_EQ(Mesh->Attachments.Num(), Case.Left);
  }
  // Detached, the name attaches again.
  Detach(TEXT("A"), NAME_None);
  // The last case left all three props. Taking A off everywhere leaves B, and this attach brings
  // the count to 2.
  Attach(Purse, TEXT("A"), TEXT("Grip"));
  EXPECT_EQ(Mesh->SocketComponents.Num(), 2);
}

TEST_F(InterpAttachActionsTest, TheEditorKeepsOnlyMeshesAndOffersTheGroupMeshsSockets) {
  auto* Action = ConstructObject<UGloamInterpAction_AttachObject>(Level.GetPackage());
  FPropertyChangedEvent Event;
  // The edit handler is told which property changed, so the event has to carry the real
  // mObjectMesh property.
  Event.Property = FindField<UProperty>(UGloamInterpAction_AttachObject::StaticClass(), FName(TEXT("mObjectMesh")));
  ASSERT_TRUE(Event.Property);
  // Never given a mesh, this actor serves both as a value to refuse and as one without sockets.
  auto* Bare = Level.Spawn<ASkeletalMeshActor>(FVector(300, 0, 100));
  ASSERT_TRUE(Bare);
  struct FCase {
    const char* What;
    UObject* Value;
    UBOOL bKept;
  } const Cases[] = {{"a skeletal mesh", Body, TRUE},
                     {"a static mesh", ConstructObject<UStaticMesh>(Level.GetPackage()), TRUE},
                     {"an actor with a mesh", Figure, TRUE},
                     {"an actor without one", Bare, FALSE},
                     {"a package", Level.GetPackage(), FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Action->mObjectMesh = Case.Value;
    Action->PostEditChangeProperty(Event);
    // A refused value is replaced by null, not by the value that was there before.
    EXPECT_EQ(Action->mObjectMesh, Case.bKept ? Case.Value : nullptr);
  }

  TArray<FName> Names;
  GetInterpAttachSocketNames(Figure, Names);
  // The names come in the order in which the set-up added the sockets.
  EXPECT_EQ(Names, (TArray<FName>{FName(TEXT("Grip")), FName(TEXT("Belt"))}));
  // Names still holds two entries from the call above, so a count of 0 shows that the function
  // empties the list it is given.
  GetInterpAttachSocketNames(Bare, Names);
  EXPECT_EQ(Names.Num(), 0);
}

}  // namespace
