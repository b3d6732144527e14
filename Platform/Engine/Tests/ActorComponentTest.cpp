// Components: attachment with their owner, transforms and deferred updates, skeletal meshes with
// bones and sockets, and the state holders (sound, effects, lights).
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include <functional>
#include <set>
#include <vector>

namespace {

class ActorComponentTest : public FWorldTest {};

// A skeleton: Root at the origin, Spine 100 up, Hand 50 along x from the spine; a socket on the hand.
USkeletalMesh* MakeSkeleton(UObject* Outer) {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Outer, FName(TEXT("Skeleton")));
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector()), 0);
  // Indices follow the order of adding, and positions are relative to the parent: the hand ends at
  // (0, 0, 100) + (50, 0, 0) = (50, 0, 100).
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Spine")), FName(TEXT("Root")), FVector(0, 0, 100)), 1);
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Hand")), FName(TEXT("Spine")), FVector(50, 0, 0)), 2);
  // The socket sits 10 along the hand's x and is turned a quarter, 16384 of 65536 units.
  EXPECT_TRUE(Mesh->AddSocket(FName(TEXT("Grip")), FName(TEXT("Hand")), FVector(10, 0, 0), FRotator(0, 16384, 0)));
  // Refused: a second root, an unknown parent, a name in use, a socket on no bone.
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Other")), NAME_None, FVector()), INDEX_NONE);
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Foot")), FName(TEXT("Leg")), FVector()), INDEX_NONE);
  EXPECT_EQ(Mesh->AddBone(FName(TEXT("Hand")), FName(TEXT("Root")), FVector()), INDEX_NONE);
  EXPECT_EQ(Mesh->AddSocket(FName(TEXT("Belt")), FName(TEXT("Hip"))), nullptr);
  return Mesh;
}

// One cylinder, hung 50 to the side of an actor at x = 100, goes through every stage. Each stage
// starts from the offset, flags and actor rotation the one before left, so the order of the blocks
// matters.
TEST_F(ActorComponentTest, ComponentsAttachWithTheirOwnerAndFollowIt) {
  FTestLevelBuilder Level;
  ATestActor* Actor = Level.Spawn<ATestActor>(FVector(100, 0, 0));
  UCylinderComponent* Extra = ConstructObject<UCylinderComponent>(Actor);
  Extra->Translation = FVector(0, 50, 0);
  Extra->SetCylinderSize(10.f, 10.f);
  // Set before attaching, so that the cylinder is found in the collision hash right after it.
  Actor->bCollideActors = 1;
  Actor->AttachComponent(Extra);
  EXPECT_TRUE(Extra->IsAttached());
  EXPECT_EQ(Extra->GetWorld(), Level.GetWorld());
  EXPECT_VECTOR_NEAR(Extra->GetOrigin(), FVector(100, 50, 0), 1e-4f);
  EXPECT_TRUE(Extra->IsInCollisionHash());

  // Turned with the actor; an absolute translation stays where it is.
  Actor->SetRotation(FRotator(0, 16384, 0));
  // A quarter turn takes the offset (0, 50, 0) to (-50, 0, 0), and 100 - 50 leaves x = 50.
  EXPECT_VECTOR_NEAR(Extra->GetOrigin(), FVector(50, 0, 0), 1e-3f);
  Extra->AbsoluteTranslation = 1;
  // Assigning the flag recomputes nothing by itself, so the owner's transform is passed in again.
  // The translation (0, 50, 0) then counts as the world position, without the actor's 100.
  Extra->ConditionalUpdateTransform(Actor->LocalToWorld());
  EXPECT_VECTOR_NEAR(Extra->GetOrigin(), FVector(0, 50, 0), 1e-3f);

  // A deferred change waits for the world's component-update pass.
  Extra->AbsoluteTranslation = 0;
  Extra->Translation = FVector(0, 0, 30);
  Extra->BeginDeferredUpdateTransform();
  // Still the old origin: the deferred call has not moved the component yet.
  EXPECT_VECTOR_NEAR(Extra->GetOrigin(), FVector(0, 50, 0), 1e-3f);
  Level.Tick();
  // The yaw turns about z and leaves an offset along z alone: (100, 0, 0) + (0, 0, 30).
  EXPECT_VECTOR_NEAR(Extra->GetOrigin(), FVector(100, 0, 30), 1e-3f);

  Actor->DetachComponent(Extra);
  EXPECT_FALSE(Extra->IsAttached());
  EXPECT_FALSE(Extra->IsInCollisionHash());
  // Detaching also takes the component off the actor's list, which is why it can be attached
  // afresh below.
  EXPECT_FALSE(Actor->Components.ContainsItem(Extra));
  // A destroyed actor's components leave the world with it.
  Actor->AttachComponent(Extra);
  Actor->Destroy();
  EXPECT_FALSE(Extra->IsAttached());
  // No floor or wall was added to this level, so zero shows that the cylinder's entry is gone.
  EXPECT_EQ(Level.GetWorld()->GetNumCollidingPrimitives(), 0);
}

// A skeletal mesh is moved, hung with a cylinder, posed anew and at last swapped for one with
// fewer bones. The actor's quarter turn stays in force from the first move to the end, and the
// expected positions below depend on it.
TEST_F(ActorComponentTest, SkeletalMeshesPoseBonesAndCarryWhatHangsOnThem) {
  FTestLevelBuilder Level;
  ATestSkeletalActor* Actor = Level.Spawn<ATestSkeletalActor>(FVector(0, 0, 0));
  USkeletalMeshComponent* Mesh = Actor->Mesh;
  Mesh->SetSkeletalMesh(MakeSkeleton(Level.GetPackage()));
  EXPECT_EQ(Mesh->MatchRefBone(FName(TEXT("Hand"))), 2);
  EXPECT_VECTOR_NEAR(Mesh->GetBoneLocation(FName(TEXT("Hand"))), FVector(50, 0, 100), 1e-4f);

  // Moved and turned: bones and sockets go with the actor.
  Actor->SetLocation(FVector(1000, 0, 0));
  Actor->SetRotation(FRotator(0, 16384, 0));
  // The turn takes the hand's (50, 0, 100) to (0, 50, 100), and the actor's x = 1000 is added.
  EXPECT_VECTOR_NEAR(Mesh->GetBoneLocation(FName(TEXT("Hand"))), FVector(1000, 50, 100), 1e-2f);
  FVector GripLocation;
  FRotator GripRotation;
  ASSERT_TRUE(Mesh->GetSocketWorldLocationAndRotation(FName(TEXT("Grip")), GripLocation, &GripRotation));
  // The grip's 10 along the hand's x also turns onto y: 50 + 10 = 60.
  EXPECT_VECTOR_NEAR(GripLocation, FVector(1000, 60, 100), 1e-2f);
  // The yaws add up: 16384 from the actor and 16384 from the socket make half a turn. The
  // tolerance is 2 units.
  EXPECT_TRUE(GripRotation.Equals(FRotator(0, 32768, 0), 2));
  EXPECT_FALSE(Mesh->GetSocketWorldLocationAndRotation(FName(TEXT("Belt")), GripLocation));

  // A component hung on the socket follows the posed bone.
  UCylinderComponent* Torch = ConstructObject<UCylinderComponent>(Actor);
  // An unknown socket refuses the component and leaves it free for the attachment on the next
  // line.
  EXPECT_FALSE(Mesh->AttachComponentToSocket(Torch, FName(TEXT("Belt"))));
  ASSERT_TRUE(Mesh->AttachComponentToSocket(Torch, FName(TEXT("Grip"))));
  // Attaching it to the actor as well must not displace the mesh as its attach parent, which is
  // checked below.
  Actor->AttachComponent(Torch);
  EXPECT_TRUE(Torch->IsAttached());
  EXPECT_EQ(Torch->GetAttachParent(), Mesh);
  EXPECT_VECTOR_NEAR(Torch->GetOrigin(), FVector(1000, 60, 100), 1e-2f);
  // Bone 1 is the spine. Its atom is relative to the root, so going from 100 to 150 lifts the
  // hand, the grip and the torch by 50; the quaternion (0, 0, 0, 1) means no rotation.
  Mesh->SetBoneAtom(1, FBoneAtom(FQuat(0, 0, 0, 1), FVector(0, 0, 150)));
  Mesh->RefreshBoneTransforms();
  EXPECT_VECTOR_NEAR(Torch->GetOrigin(), FVector(1000, 60, 150), 1e-2f);
  Actor->SetLocation(FVector(0, 0, 0));
  // Only the location goes back to the origin. The grip is still turned onto y and the spine still
  // raised, hence (0, 60, 150).
  EXPECT_VECTOR_NEAR(Torch->GetOrigin(), FVector(0, 60, 150), 1e-2f) << "the owner's move reaches it through the mesh";

  // A mesh without the bone lets it fall; detaching works either way.
  USkeletalMesh* Stump = ConstructObject<USkeletalMesh>(Level.GetPackage());
  // With a root alone this mesh has neither the hand nor the grip that the torch hangs on.
  Stump->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Mesh->SetSkeletalMesh(Stump);
  EXPECT_FALSE(Mesh->IsComponentAttached(Torch));
  EXPECT_FALSE(Torch->IsAttached());
  EXPECT_EQ(Torch->GetAttachParent(), nullptr);

  // Animation variables are written and read by name.
  EXPECT_FALSE(Mesh->HasAnimVariable(FName(TEXT("Crouch_bActive"))));
  // Writing a name that does not exist yet creates the variable, and TRUE is read back as the
  // float 1.
  EXPECT_TRUE(Mesh->SetAnimVariableBool(FName(TEXT("Crouch_bActive")), TRUE));
  FLOAT Value = 0.f;
  EXPECT_TRUE(Mesh->GetAnimVariable(FName(TEXT("Crouch_bActive")), Value));
  EXPECT_EQ(Value, 1.f);
  // NAME_None cannot name a variable, so the write is refused.
  EXPECT_FALSE(Mesh->SetAnimVariable(NAME_None, 1.f));
}

// The bird is based on a bone rather than on the giant's origin, so moving the giant must carry it
// along the hand's path.
TEST_F(ActorComponentTest, AnActorHungOnABoneRidesWithIt) {
  FTestLevelBuilder Level;
  ATestSkeletalActor* Giant = Level.Spawn<ATestSkeletalActor>(FVector(0, 0, 0));
  Giant->Mesh->SetSkeletalMesh(MakeSkeleton(Level.GetPackage()));
  ATestActor* Bird = Level.Spawn<ATestActor>(FVector(50, 0, 120), FRotator(), FName(TEXT("Bird")));
  Bird->SetBase(Giant, FVector(0, 0, 1), TRUE, Giant->Mesh, FName(TEXT("Hand")));
  EXPECT_EQ(Bird->BaseSkelComponent, Giant->Mesh);
  EXPECT_EQ(Bird->BaseBoneName, FName(TEXT("Hand")));
  // Measured from the hand at (50, 0, 100), the bird at (50, 0, 120) is 20 up.
  EXPECT_VECTOR_NEAR(Bird->RelativeLocation, FVector(0, 0, 20), 1e-3f);
  FCheckResult Hit;
  Level.GetWorld()->MoveActor(Giant, FVector(100, 0, 0), FRotator(0, 16384, 0), 0, Hit);
  // The giant moves 100 along x and turns a quarter, which brings the hand to (100, 50, 100); the
  // bird stays 20 above it.
  EXPECT_VECTOR_NEAR(Bird->Location, FVector(100, 50, 120), 1e-2f);
  // A socket name hangs it on the socket's bone; an unknown name on the base itself.
  Bird->SetBase(Giant, FVector(0, 0, 1), TRUE, Giant->Mesh, FName(TEXT("Grip")));
  EXPECT_EQ(Bird->BaseBoneName, FName(TEXT("Hand")));
  Bird->SetBase(Giant, FVector(0, 0, 1), TRUE, Giant->Mesh, FName(TEXT("Tail")));
  EXPECT_EQ(Bird->Base, Giant);
  EXPECT_EQ(Bird->BaseSkelComponent, nullptr);
}

// The world's lists hold each attached component once, and nothing else.
template <class T> void ExpectExactly(const TArray<T*>& List, std::set<const UObject*> Expected, const char* What) {
  // A multiset keeps duplicates, so a component listed twice fails against Expected, which holds
  // it once. The order of the list does not matter.
  std::multiset<const UObject*> Seen(List.begin(), List.end());
  EXPECT_EQ(Seen, std::multiset<const UObject*>(Expected.begin(), Expected.end())) << What;
}

// Runs a table of attach and detach steps and compares both world lists with expected sets after
// each one. The steps share two cylinders and build on each other, so moving one changes what the
// later ones must expect.
TEST_F(ActorComponentTest, TheWorldListsItsAttachedPrimitivesAndSkeletalMeshesExactly) {
  FTestLevelBuilder Level;
  UWorld* World = Level.GetWorld();
  ATestSkeletalActor* Figure = Level.Spawn<ATestSkeletalActor>(FVector(500, 0, 0));
  ATestActor* Crate = Level.Spawn<ATestActor>(FVector(500, 100, 0));
  USkeletalMeshComponent* Mesh = Figure->Mesh;
  UCylinderComponent* Box = ConstructObject<UCylinderComponent>(Crate);
  UCylinderComponent* Spare = ConstructObject<UCylinderComponent>(Crate);
  std::set<const UObject*> Primitives, Meshes;
  // The expected sets start from what the world lists already, so components the actors brought
  // with them need not be named.
  for (const UPrimitiveComponent* Primitive : World->GetAttachedPrimitives()) Primitives.insert(Primitive);
  for (const USkeletalMeshComponent* Skeletal : World->GetAttachedSkeletalMeshes()) Meshes.insert(Skeletal);
  EXPECT_TRUE(Primitives.count(Mesh) && Meshes.count(Mesh)) << "the figure's mesh attached with it";

  // One action and the entries it should add to or remove from the primitive list. Two empty lists
  // mean that the action must change nothing.
  struct FStep {
    const char* What;
    std::function<void()> Do;
    std::vector<const UObject*> AddedPrimitives, RemovedPrimitives;
  };
  // The actions capture by reference and run in the loop below, not while the table is built. Box
  // is listed after the first step, still once after the fourth and gone after the fifth; the last
  // step destroys Spare while it is listed.
  const FStep Steps[] = {
      {"attach", [&] { Crate->AttachComponent(Box); }, {Box}, {}},
      {"attach a second", [&] { Crate->AttachComponent(Spare); }, {Spare}, {}},
      {"re-attach in place", [&] { Box->ForceUpdate(FALSE); }, {}, {}},
      {"attach again", [&] { Box->ConditionalAttach(World, Crate, Crate->LocalToWorld()); }, {}, {}},
      {"detach the first", [&] { Crate->DetachComponent(Box); }, {}, {Box}},
      {"detach twice", [&] { Box->ConditionalDetach(); }, {}, {}},
      {"attach without a world", [&] { Box->ConditionalAttach(nullptr, Crate, Crate->LocalToWorld()); }, {}, {}},
      {"destroy while attached", [&] { Spare->ConditionalBeginDestroy(); }, {}, {Spare}},
  };
  for (const FStep& Step : Steps) {
    Step.Do();
    for (const UObject* Added : Step.AddedPrimitives) Primitives.insert(Added);
    for (const UObject* Removed : Step.RemovedPrimitives) Primitives.erase(Removed);
    ExpectExactly(World->GetAttachedPrimitives(), Primitives, Step.What);
    // No step alters Meshes: attaching or detaching a cylinder must leave the skeletal mesh list
    // as it was.
    ExpectExactly(World->GetAttachedSkeletalMeshes(), Meshes, Step.What);
  }

  // An owner's destruction takes its skeletal mesh out of both lists.
  Figure->Destroy();
  Primitives.erase(Mesh);
  Meshes.erase(Mesh);
  ExpectExactly(World->GetAttachedPrimitives(), Primitives, "destroyed owner");
  ExpectExactly(World->GetAttachedSkeletalMeshes(), Meshes, "destroyed owner");

  // Once collected, the destroyed ones are never visited by the passes that walk the lists.
  Crate->Destroy();
  UObject::CollectGarbage();
  MarkPrimitivesDrawn(World, FVector(), FRotator(), 90.f, 16.f / 9.f);
  UpdateSkeletalMeshViewDistances(World, FVector(), FRotator(), 90.f, 16.f / 9.f);
  // Waits for queued animation jobs, so that none is still running when the list is read below.
  GetAnimationJobList().Wait();
  for (const UPrimitiveComponent* Primitive : World->GetAttachedPrimitives()) EXPECT_FALSE(Primitive->IsPendingKill());
}

// Time moves only through Level.Tick here, so each check of playing or volume follows from the
// seconds ticked since the last Play or fade.
TEST_F(ActorComponentTest, SoundsPlayFadeAndFinish) {
  FTestLevelBuilder Level;
  ATestActor* Actor = Level.Spawn<ATestActor>(FVector());
  USoundCue* Cue = ConstructObject<USoundCue>(Level.GetPackage());
  Cue->Duration = 0.5f;
  UAudioComponent* Sound = ConstructObject<UAudioComponent>(Actor);
  Sound->SoundCue = Cue;
  Sound->bAutoPlay = 1;
  INT Finished = 0;
  FScopedScriptHandler OnFinished(UAudioComponent::StaticClass(), FName(TEXT("OnAudioFinished")),
                                  [&](FScriptCallContext& Call) {
                                    // The event carries the component that finished in its AC
                                    // parameter.
                                    EXPECT_EQ(Call.Parm<UAudioComponent*>(TEXT("AC")), Sound);
                                    ++Finished;
                                  });
  Actor->AttachComponent(Sound);
  EXPECT_TRUE(Sound->IsPlaying()) << "plays when attached";
  Sound->SetFloatParameter(FName(TEXT("Pitch")), 2.f);
  FLOAT Pitch = 0.f;
  EXPECT_TRUE(Sound->GetFloatParameter(FName(TEXT("Pitch")), Pitch));
  EXPECT_EQ(Pitch, 2.f);
  // Volume was never set, so the read fails; Pitch only lends its storage as the output.
  EXPECT_FALSE(Sound->GetFloatParameter(FName(TEXT("Volume")), Pitch));

  // After 0.4 s the 0.5 s cue still plays; the two ticks that follow reach 0.6 s and finish it.
  Level.Tick(0.1f, 4);
  EXPECT_TRUE(Sound->IsPlaying());
  Level.Tick(0.1f, 2);
  EXPECT_FALSE(Sound->IsPlaying());
  EXPECT_TRUE(Sound->bFinished);
  EXPECT_EQ(Finished, 1);

  // A fade in rises to its level; a fade out stops the sound at its end.
  Cue->Duration = 0.f;
  // The cue's duration is now 0, which sets no end by time: the sound plays on until it is faded
  // out.
  Sound->FadeIn(0.4f, 0.8f);
  EXPECT_EQ(Sound->GetCurrentVolume(), 0.f);
  Level.Tick(0.1f, 2);
  // Halfway through, 0.2 s of a 0.4 s fade towards 0.8 gives 0.4.
  EXPECT_NEAR(Sound->GetCurrentVolume(), 0.4f, 1e-4f);
  Level.Tick(0.1f, 3);
  // At 0.5 s the fade is over, and the volume holds at 0.8 instead of rising further.
  EXPECT_NEAR(Sound->GetCurrentVolume(), 0.8f, 1e-4f);
  Sound->FadeOut(0.2f, 0.f);
  // These 0.3 s outlast the 0.2 s fade, so the sound stops and reports a second finish.
  Level.Tick(0.1f, 3);
  EXPECT_FALSE(Sound->IsPlaying());
  EXPECT_EQ(Finished, 2);
  // One that destroys itself when done leaves its owner.
  Sound->bAutoDestroy = 1;
  Sound->Play();
  Sound->Stop();
  // No tick comes between Stop and these checks, so the component must leave its owner within the
  // call.
  EXPECT_FALSE(Actor->Components.ContainsItem(Sound));
  EXPECT_FALSE(Sound->IsAttached());
}

TEST_F(ActorComponentTest, EffectsActivateCompleteAndKeepTheirParameters) {
  FTestLevelBuilder Level;
  ATestActor* Actor = Level.Spawn<ATestActor>(FVector());
  UParticleSystem* Sparks = ConstructObject<UParticleSystem>(Level.GetPackage());
  Sparks->Duration = 0.25f;
  UParticleSystemComponent* Effect = ConstructObject<UParticleSystemComponent>(Actor);
  Effect->Template = Sparks;
  INT Finished = 0;
  FScopedScriptHandler OnFinished(UParticleSystemComponent::StaticClass(), FName(TEXT("OnSystemFinished")),
                                  [&](FScriptCallContext&) { ++Finished; });
  Actor->AttachComponent(Effect);
  // Attaching alone starts the effect; ActivateSystem has not been called yet.
  EXPECT_TRUE(Effect->bIsActive);
  EXPECT_FALSE(Effect->IsInCollisionHash()) << "effects never collide";
  // These 0.3 s outlast the effect's 0.25 s, so it completes by itself.
  Level.Tick(0.1f, 3);
  EXPECT_FALSE(Effect->bIsActive);
  EXPECT_TRUE(Effect->bWasCompleted);
  EXPECT_EQ(Finished, 1);
  Effect->ActivateSystem();
  Effect->DeactivateSystem();
  EXPECT_TRUE(Effect->bWasDeactivated);
  // Stopping by hand raises the finished event too, and without a tick in between.
  EXPECT_EQ(Finished, 2);

  // Size is first set as a float so that the vector set under the same name has something to
  // replace.
  Effect->SetFloatParameter(FName(TEXT("Size")), 3.f);
  Effect->SetActorParameter(FName(TEXT("Target")), Actor);
  Effect->SetVectorParameter(FName(TEXT("Size")), FVector(1, 2, 3));
  FLOAT Size = 0.f;
  FVector SizeVector;
  AActor* Target = nullptr;
  EXPECT_FALSE(Effect->GetFloatParameter(FName(TEXT("Size")), Size)) << "a parameter has one kind, the last set";
  EXPECT_TRUE(Effect->GetVectorParameter(FName(TEXT("Size")), SizeVector));
  EXPECT_EQ(SizeVector, FVector(1, 2, 3));
  EXPECT_TRUE(Effect->GetActorParameter(FName(TEXT("Target")), Target));
  EXPECT_EQ(Target, Actor);
  Effect->ClearParameter(FName(TEXT("Target")));
  EXPECT_FALSE(Effect->GetActorParameter(FName(TEXT("Target")), Target));
}

TEST_F(ActorComponentTest, LightsHaveIdentitiesAndReach) {
  FTestLevelBuilder Level;
  ATestActor* Actor = Level.Spawn<ATestActor>(FVector(0, 0, 100));
  UPointLightComponent* Lamp = ConstructObject<UPointLightComponent>(Actor);
  USpotLightComponent* Spot = ConstructObject<USpotLightComponent>(Actor);
  Actor->AttachComponent(Lamp);
  Actor->AttachComponent(Spot);
  EXPECT_TRUE(Lamp->LightGuid.IsValid() && Lamp->LightmapGuid.IsValid());
  // Two lights on one actor must still have different identities.
  EXPECT_NE(Lamp->LightGuid, Spot->LightGuid);
  EXPECT_FALSE(GetDefault<UPointLightComponent>()->LightGuid.IsValid()) << "templates have no identity";

  Lamp->Radius = 200.f;
  // The lamp stands with its actor at (0, 0, 100), so the two points are 150 and 250 away against
  // a radius of 200.
  EXPECT_TRUE(Lamp->AffectsPoint(FVector(150, 0, 100)));
  EXPECT_FALSE(Lamp->AffectsPoint(FVector(250, 0, 100)));
  Lamp->SetEnabled(FALSE);
  // The point is only 10 away, well within the radius, so it is the disabled state that excludes
  // it.
  EXPECT_FALSE(Lamp->AffectsPoint(FVector(10, 0, 100)));
  // The spot looks along the actor's facing (x), 44 degrees wide.
  EXPECT_TRUE(Spot->AffectsPoint(FVector(500, 100, 100)));
  // The point before lies about 11 degrees off the x axis (100 across, 500 along) and this one
  // about 79, outside the cone. The next is straight behind the light.
  EXPECT_FALSE(Spot->AffectsPoint(FVector(100, 500, 100)));
  EXPECT_FALSE(Spot->AffectsPoint(FVector(-500, 0, 100)));
}

}  // namespace
