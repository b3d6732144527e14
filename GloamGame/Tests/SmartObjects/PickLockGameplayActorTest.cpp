// The lock-picking view's actor hands every animation event it receives to its listeners, in
// order, through their delegates with their context and payload; it reads its meshes' bones and
// sockets in its own frame, and a copy made from it has meshes of its own.
#include "AnimNotifyEvents.h"
#include "GSOPickLockGameplayActor.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lock-picking logic's side: records who it heard from.
class UTestPickLockLogic : public UObject {
  // The last argument names the package this class belongs to; SetUp registers a native package of
  // that same name, and the two must stay in step.
  DECLARE_CLASS(UTestPickLockLogic, UObject, 0, PickLockGameplayActorTest)

public:
  // One "event payload context" line per call, in order of arrival, for example "PickEnd A Chest".
  // Comparing the whole list checks order, count and arguments at once.
  std::vector<std::string> Heard;
  // Declared as a script native because the delegate finds its target by name. The same name has
  // to appear here, in the NATIVE entry of the class and in the string that MakeListener binds.
  SCRIPT_NATIVE(void, OnPicklockVisualActorAnimEnd,
                (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Context, UObject* _Payload))
};
IMPLEMENT_CLASS(UTestPickLockLogic) { NATIVE(OnPicklockVisualActorAnimEnd); }
void UTestPickLockLogic::OnPicklockVisualActorAnimEnd(FName _EventName, UAnimNotify_AnimationEvent*, UObject* _Context,
                                                      UObject* _Payload) {
  // The context may be null and is then written as "none". The payload is used directly, so every
  // listener bound to this class needs one, as MakeListener provides.
  Heard.push_back(std::string(*_EventName.ToString()) + " " + std::string(*_Payload->GetName()) + " " +
                  std::string(_Context ? *_Context->GetName() : "none"));
}

namespace {

class PickLockGameplayActorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs once per test but the registration lasts for the whole process, so it is made
    // only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("PickLockGameplayActorTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PickLockGameplayActorTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestPickLockLogic>(); });
    }
    Package = UPackage::CreatePackage(TEXT("PickLockGameplayActorTestLevel"));
    Actor = ConstructObject<AGSOPickLockGameplayActor>(Package);
    Logic = ConstructObject<UTestPickLockLogic>(Package);
    // The context can be any object; this one is of the test's own class just to have something
    // with a known name.
    Chest = ConstructObject<UTestPickLockLogic>(Package, FName(TEXT("Chest")));
  }
  // Bound as the lock-picking node binds it; the payload's name tells the listeners apart.
  UGloamSmartObjectAnimListener* MakeListener(UObject* _Logic, const TCHAR* _Payload) {
    auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(_Logic);
    // Without a logic the delegate stays unbound, which is the state the skipping test needs.
    if (_Logic) Listener->__OnAnimationEvent__Delegate.Bind(_Logic, FName(TEXT("OnPicklockVisualActorAnimEnd")));
    Listener->ListenerContext = Chest;
    Listener->ListenerPayload = ConstructObject<UTestPickLockLogic>(Package, FName(_Payload));
    return Listener;
  }
  // Calls the actor's handler directly, so no animation has to play for an event to arrive.
  void Send(const TCHAR* _EventName) {
    FAnimNotifyEventRecord Event;
    Event.EventName = FName(_EventName);
    // The engine's delivery of a mesh's event to its owner.
    Actor->OnAnimationEvent(Event, nullptr);
  }

  UPackage* Package = nullptr;
  AGSOPickLockGameplayActor* Actor = nullptr;
  UTestPickLockLogic* Logic = nullptr;
  UObject* Chest = nullptr;
};

TEST_F(PickLockGameplayActorTest, ListenersHearEachEventInRegistrationOrderOncePerRegistration) {
  // With no listeners yet, the event must pass without effect; the exact comparison at the end
  // would show anything heard from it.
  Send(TEXT("Nobody"));
  UGloamSmartObjectAnimListener* A = MakeListener(Logic, TEXT("A"));
  Actor->AddAnimListener(A);
  Actor->AddAnimListener(MakeListener(Logic, TEXT("B")));
  // A second registration of the same listener is kept, not merged with the first, so A is told
  // twice and in both of its places.
  Actor->AddAnimListener(A);
  Actor->AddAnimListener(nullptr);
  // A, B and A again; the null was not stored.
  EXPECT_EQ(Actor->AnimListeners.Num(), 3);
  Send(TEXT("PickEnd"));
  EXPECT_EQ(Logic->Heard, (std::vector<std::string>{"PickEnd A Chest", "PickEnd B Chest", "PickEnd A Chest"}));
}

TEST_F(PickLockGameplayActorTest, AnUnboundListenerIsSkippedOneWhoseLogicHasGoneIsDropped) {
  UTestPickLockLogic* Gone = ConstructObject<UTestPickLockLogic>(Package);
  Actor->AddAnimListener(MakeListener(Logic, TEXT("A")));
  UGloamSmartObjectAnimListener* Unbound = MakeListener(nullptr, TEXT("U"));
  Actor->AddAnimListener(Unbound);
  // Placed before B on purpose: B still hears the event, so dropping this listener does not make
  // delivery skip the one after it.
  Actor->AddAnimListener(MakeListener(Gone, TEXT("G")));
  Actor->AddAnimListener(MakeListener(Logic, TEXT("B")));
  // This only marks the object. Its memory remains until garbage collection, so its record can
  // still be read below.
  Gone->MarkPendingKill();

  Send(TEXT("PickEnd"));
  EXPECT_EQ(Logic->Heard, (std::vector<std::string>{"PickEnd A Chest", "PickEnd B Chest"}));
  EXPECT_TRUE(Gone->Heard.empty());
  // Four were added and only the one bound to the dead object leaves.
  ASSERT_EQ(Actor->AnimListeners.Num(), 3) << "the gone logic's listener is dropped";
  EXPECT_EQ(Actor->AnimListeners(1), Unbound) << "an unbound one stays: it may be bound later";
}

TEST_F(PickLockGameplayActorTest, RemovingAListenerTakesOutEveryRegistrationOfItOnly) {
  UGloamSmartObjectAnimListener* A = MakeListener(Logic, TEXT("A"));
  Actor->AddAnimListener(A);
  Actor->AddAnimListener(MakeListener(Logic, TEXT("B")));
  Actor->AddAnimListener(A);
  // One call has to remove both registrations of A, and the null that follows must change nothing:
  // B is then heard exactly once.
  Actor->RemoveAnimListener(A);
  Actor->RemoveAnimListener(nullptr);
  Send(TEXT("PickEnd"));
  EXPECT_EQ(Logic->Heard, (std::vector<std::string>{"PickEnd B Chest"}));
}

// A mesh with a bone one unit up and a socket on it, and a recorded socket of the component.
USkeletalMesh* MakeLockMesh(UObject* _Outer) {
  auto* Mesh = ConstructObject<USkeletalMesh>(_Outer);
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // The location is relative to the parent bone, so in the reference pose Pin stands at (0, 0, 1)
  // in the mesh.
  Mesh->AddBone(FName(TEXT("Pin")), FName(TEXT("Root")), FVector(0.f, 0.f, 1.f));
  // One unit along X from the bone, turned by a yaw of 16384, a quarter of the engine's 65536
  // units per full turn.
  Mesh->AddSocket(FName(TEXT("OnPin")), FName(TEXT("Pin")), FVector(1.f, 0.f, 0.f), FRotator(0, 16384, 0));
  FSocketTransformRecord Record;
  Record.SocketName = FName(TEXT("Fixed"));
  Record.Location = FVector(0.f, 5.f, 0.f);
  // This socket is stored with a location of its own and no bone, so moving the pose must not move
  // it.
  Mesh->mSocketTransforms.AddItem(Record);
  return Mesh;
}

// Failures are reported at these lines and not at the caller's, so the text in _What is what
// identifies the failing check.
void ExpectNear(const FVector& _Actual, const FVector& _Expected, const char* _What) {
  EXPECT_NEAR(_Actual.X, _Expected.X, 1e-3f) << _What;
  EXPECT_NEAR(_Actual.Y, _Expected.Y, 1e-3f) << _What;
  EXPECT_NEAR(_Actual.Z, _Expected.Z, 1e-3f) << _What;
}

TEST_F(PickLockGameplayActorTest, BonesAndSocketsAreReadInTheLockFrameInTheMeshCurrentPose) {
  USkeletalMeshComponent* Main = Actor->mMainMesh;
  ASSERT_TRUE(Main && Actor->Components.ContainsItem(Main) && Actor->Components.ContainsItem(Actor->mEndMesh));
  EXPECT_FALSE(Actor->Components.ContainsItem(Actor->mTumblerMeshes[0])) << "a tumbler joins when it is placed";
  // The component at index 0 exists, as the line above shows; the getter returns null until it has
  // a skeletal mesh to show.
  EXPECT_EQ(Actor->GetTumblerMesh(0), nullptr) << "no skeletal mesh yet";
  Main->SetSkeletalMesh(MakeLockMesh(Package));
  // This offset and the scale of 2 below differ from the defaults, so a lookup that ignored either
  // one would give a wrong position.
  Main->Translation = FVector(10.f, 0.f, 0.f);
  Main->Scale3D = FVector(2.f, 2.f, 2.f);

  // None of the expected positions equals this start value, so a lookup that wrote nothing would
  // be noticed.
  FVector Location(-1.f, -1.f, -1.f);
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Main, FName(TEXT("Pin")), Location));
  // Scale first, then offset: (0, 0, 1) * 2 + (10, 0, 0) = (10, 0, 2).
  ExpectNear(Location, FVector(10.f, 0.f, 2.f), "the bone, scaled and moved with its mesh");
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(TEXT("OnPin")), Location));
  // The socket is at (1, 0, 1) in the mesh, which gives (2, 0, 2) + (10, 0, 0) = (12, 0, 2).
  ExpectNear(Location, FVector(12.f, 0.f, 2.f), "the socket on the bone");
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(TEXT("Fixed")), Location));
  // (0, 5, 0) * 2 + (10, 0, 0) = (10, 10, 0).
  ExpectNear(Location, FVector(10.f, 10.f, 0.f), "the recorded socket");

  // The pose moves the bone and the socket on it, not the recorded one.
  FBoneAtom Raised = Main->LocalAtoms[1];
  Raised.Translation = FVector(0.f, 0.f, 3.f);
  Main->SetBoneAtom(1, Raised);
  // SetBoneAtom changes the bone's local pose only; the refresh carries it into the transforms
  // that the lookup reads.
  Main->RefreshBoneTransforms();
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(TEXT("OnPin")), Location));
  // With the bone at height 3 the socket is at (1, 0, 3) in the mesh, so (2, 0, 6) + (10, 0, 0) =
  // (12, 0, 6).
  ExpectNear(Location, FVector(12.f, 0.f, 6.f), "the socket follows the pose");

  const FVector Untouched(-1.f, -1.f, -1.f);
  Location = Untouched;
  EXPECT_FALSE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(TEXT("Missing")), Location));
  EXPECT_FALSE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Main, FName(TEXT("Missing")), Location));
  EXPECT_FALSE(AGSOPickLockGameplayActor::GetBoneLocationInLock(nullptr, 0, Location));
  // A failed lookup returns false and leaves the output alone, whether the name is unknown or the
  // mesh component is null.
  EXPECT_EQ(Location, Untouched);

  // A tumbler goes where the main mesh's socket is, turned and scaled as it is.
  USkeletalMeshComponent* Tumbler = Actor->mTumblerMeshes[2];
  Tumbler->SetSkeletalMesh(MakeLockMesh(Package));
  EXPECT_EQ(Actor->GetTumblerMesh(2), Tumbler);
  // This index is one past the last tumbler, and the getter answers null for it.
  EXPECT_EQ(Actor->GetTumblerMesh(PICKLOCKVISUAL_TumblerMeshes), nullptr);
  // The socket is taken in the raised pose set above, hence a height of 6 and not 2.
  ASSERT_TRUE(Actor->PlaceAtMainMeshSocket(Tumbler, FName(TEXT("OnPin"))));
  ExpectNear(Tumbler->Translation, FVector(12.f, 0.f, 6.f), "placed at the socket");
  // The main mesh is not turned, so the yaw is the socket's own. The tolerance of 2 units, about
  // 0.01 degrees, allows for rounding when the rotation is converted.
  EXPECT_NEAR(Tumbler->Rotation.Yaw, 16384, 2);
  ExpectNear(Tumbler->Scale3D, FVector(2.f, 2.f, 2.f), "scaled as the main mesh");
  // Moved away from the socket first, so that staying put can be told from being placed there
  // again.
  Tumbler->Translation = FVector(7.f, 7.f, 7.f);
  EXPECT_FALSE(Actor->PlaceAtMainMeshSocket(Tumbler, FName(TEXT("Missing"))));
  ExpectNear(Tumbler->Translation, FVector(7.f, 7.f, 7.f), "a missing socket leaves it");
}

TEST_F(PickLockGameplayActorTest, ACopyMadeFromTheActorHasItsOwnMeshesShowingTheSameAssets) {
  USkeletalMesh* Asset = MakeLockMesh(Package);
  Actor->mMainMesh->SetSkeletalMesh(Asset);
  // Only the first tumbler gets an asset; the second stays without one to show what the copy and
  // the variable setters do with an empty one.
  Actor->mTumblerMeshes[0]->SetSkeletalMesh(Asset);
  // The last argument makes the existing actor the template for the new one, so its values are
  // copied, including those set above.
  auto* Copy = Cast<AGSOPickLockGameplayActor>(
      UObject::StaticConstructObject(AGSOPickLockGameplayActor::StaticClass(), Package, NAME_None, RF_NoFlags, Actor));
  ASSERT_TRUE(Copy);
  for (USkeletalMeshComponent* Mesh : {Copy->mMainMesh, Copy->mTumblerMeshes[0], Copy->mEndMesh}) {
    ASSERT_TRUE(Mesh);
    // The outer shows that the copy has mesh components of its own and does not share the
    // template's, while the assets they display are shared.
    EXPECT_EQ(Mesh->GetOuter(), Copy);
  }
  EXPECT_EQ(Copy->mMainMesh->SkeletalMesh, Asset);
  EXPECT_EQ(Copy->GetTumblerMesh(0)->SkeletalMesh, Asset);
  EXPECT_EQ(Copy->GetTumblerMesh(1), nullptr);
  EXPECT_TRUE(Copy->Components.ContainsItem(Copy->mMainMesh));
  // If the template's mesh were still in this list, the copy would be attached to a component that
  // belongs to another actor.
  EXPECT_FALSE(Copy->Components.ContainsItem(Actor->mMainMesh));

  // Animation variables reach the meshes asked for, and only those with a mesh among the tumblers.
  Copy->SetMeshesAnimVariableInt(FName(TEXT("Lockpick_iGameplayState")), 2, TRUE, TRUE);
  // The first flag selects the main mesh and the second the tumblers, so this value must reach the
  // first tumbler and stay away from the main mesh.
  Copy->SetMeshesAnimVariable(FName(TEXT("Tumbler_fSize")), 0.5f, FALSE, TRUE);
  INT State = 0;
  FLOAT Size = 0.f;
  EXPECT_TRUE(Copy->mMainMesh->GetAnimVariableInt(FName(TEXT("Lockpick_iGameplayState")), State));
  EXPECT_EQ(State, 2);
  EXPECT_FALSE(Copy->mMainMesh->HasAnimVariable(FName(TEXT("Tumbler_fSize"))));
  EXPECT_TRUE(Copy->mTumblerMeshes[0]->GetAnimVariable(FName(TEXT("Tumbler_fSize")), Size));
  EXPECT_FLOAT_EQ(Size, 0.5f);
  // The tumblers were asked for, but this one has no skeletal mesh and is passed over.
  EXPECT_FALSE(Copy->mTumblerMeshes[1]->HasAnimVariable(FName(TEXT("Tumbler_fSize"))));
}

}  // namespace
