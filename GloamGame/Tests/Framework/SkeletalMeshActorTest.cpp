// Skeletal-mesh actors that hits push, and corpses that switch their ragdoll by visibility.
#include "GloamFXEvent.h"
#include "GloamSkeletalMeshActor.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSurfaceTypes.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

// Remembers what it was told of a hit.
class UTestHitListener : public UObject, public IGloamHitReactionListener {
  DECLARE_CLASS(UTestHitListener, UObject, 0, SkeletalMeshActorTest)

public:
  INT Hits = 0;
  FName Bone;
  AActor* Instigator = nullptr;
  // Keeps the bone and the instigator of the latest hit and counts them all, so a test can tell
  // one report from several.
  void OnHitReaction(UObject*, const FVector&, const FVector&, FName _BoneName, AActor* _Instigator) override {
    ++Hits;
    Bone = _BoneName;
    Instigator = _Instigator;
  }
};
IMPLEMENT_CLASS(UTestHitListener) { IMPLEMENTS(IGloamHitReactionListener); }

// Implements only what it must: the rest are the interface's own bodies.
class UTestBareHitTarget : public UObject, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(UTestBareHitTarget, UObject, 0, SkeletalMeshActorTest)

public:
  // Returns the object itself, and is the one method given a body here. Calls to the other methods
  // therefore land in the interface.
  UObject* GetHitReactionObject() override { return this; }
};
IMPLEMENT_CLASS(UTestBareHitTarget) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

class SkeletalMeshActorTest : public testing::Test {
protected:
  FTestLevelBuilder Level;

  void SetUp() override {
    // SetUp runs before each test while a native package stays registered for the whole process,
    // so the package is registered the first time only.
    if (!UObject::IsNativePackageRegistered(TEXT("SkeletalMeshActorTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SkeletalMeshActorTest"), [](FNativePackageContents& P) {
        P.Class<UTestHitListener>();
        P.Class<UTestBareHitTarget>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    // Game time well past the start, so that "never drawn" is long ago.
    Level.GetWorldInfo()->TimeSeconds = 100.f;
  }

  // A corpse whose mesh has one body and a physics state stack with "FullAnim" at the bottom and
  // "Ragdoll" to push; bReady: the mesh's bodies are in the physics scene.
  AGloamCorpse* SpawnCorpse(UBOOL bEnabled, UBOOL bReady, UBOOL bStartInRagdoll) {
    // The stack is built as if the mesh's bodies were in the physics scene, and the wanted state
    // is set at the end. A corpse that is not ready or not enabled can thus still have the ragdoll
    // on its stack.
    AGloamCorpse* Corpse = Level.Spawn<AGloamCorpse>(FVector(0.f, 0.f, 50.f));
    if (!Corpse) return nullptr;
    USkeletalMeshComponent* Mesh = Corpse->SkeletalMeshComponent;
    USkeletalMesh* SkelMesh = ConstructObject<USkeletalMesh>(Corpse);
    SkelMesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // Both states must be on the mesh before the stack can push them by name.
    for (const TCHAR* Name : {TEXT("FullAnim"), TEXT("Ragdoll")}) {
      UZudidState* State = ConstructObject<UZudidState>(SkelMesh);
      State->StateName = FName(Name);
      SkelMesh->ZudidStates.AddItem(State);
    }
    UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(SkelMesh);
    Asset->BodySetup.AddItem(ConstructObject<URB_BodySetup>(Asset));
    // The body is tied to the mesh's single bone by name, so the two names must agree.
    Asset->BodySetup[0]->BoneName = FName(TEXT("Root"));
    Mesh->SetSkeletalMesh(SkelMesh);
    Mesh->PhysicsAsset = Asset;
    Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
    Mesh->PhysicsAssetInstance->InitInstance(Asset);
    // Linked for the time of the pushes, whatever bReady says; the asked value follows once the
    // stack is filled.
    Mesh->bPhysicsSceneLinked = TRUE;
    UZudidStack* Stack = ConstructObject<UZudidStack>(Mesh);
    Stack->SetOwner(Mesh, TRUE);
    Stack->PushZudidState(FName(TEXT("FullAnim")), 0.f, -1.f);
    if (bStartInRagdoll) Stack->PushZudidState(FName(TEXT("Ragdoll")), 0.f, 0.f);
    // The flag is cleared after the pushes, so a stack that is not enabled still holds its states.
    if (!bEnabled) Stack->StateFlags &= ~ZUDIDSTACK_Enabled;
    Mesh->bPhysicsSceneLinked = bReady;
    // The owner is set a second time, now that the linked flag has its final value.
    Stack->SetOwner(Mesh, FALSE);
    Mesh->ZudidStack = Stack;
    // The game time is 100, so this counts as last drawn 200 seconds ago, well beyond the one
    // second that still passes as seen.
    Corpse->LastRenderTime = -100.f;
    return Corpse;
  }

  // Looks at the top state alone. The mesh must have a stack, so this can't be asked of a corpse
  // whose stack was taken away.
  static UBOOL InRagdoll(const AGloamCorpse* Corpse) {
    return Corpse->SkeletalMeshComponent->ZudidStack->GetTopStateName() == FName(TEXT("Ragdoll"));
  }

  // Sets the draw time to the present, before the next tick moves the clock on. It lasts for about
  // a second of ticks and has to be repeated to keep a corpse seen for longer.
  void Drawn(AGloamCorpse* Corpse) { Corpse->LastRenderTime = Level.GetWorldInfo()->TimeSeconds; }
};

TEST_F(SkeletalMeshActorTest, ACorpseUnseenForNineTenthsOfASecondKeepsItsRagdollAndLetsGoAtOneSecond) {
  AGloamCorpse* Corpse = SpawnCorpse(TRUE, TRUE, TRUE);
  ASSERT_TRUE(Corpse);
  // The first frame already counts as unseen: 1 + 8 frames of a tenth make the 0.9 s checked
  // below, and the tenth frame reaches one second.
  Level.Tick(Frame10Hz, 1);
  EXPECT_EQ(Corpse->mCorpseFlags, CORPSE_RagdollOn | CORPSE_Initialized) << "it starts in the ragdoll it was placed in";
  Level.Tick(Frame10Hz, 8);
  EXPECT_NEAR(Corpse->mUnseenTime, 0.9f, 1e-5f);
  EXPECT_TRUE(InRagdoll(Corpse));
  Level.Tick(Frame10Hz, 1);
  EXPECT_FALSE(InRagdoll(Corpse));
  EXPECT_EQ(Corpse->mCorpseFlags, CORPSE_Initialized);
  // The top entry is now FullAnim, which was pushed with 0 and -1. The 0.1 is neither of these, so
  // it was written when the ragdoll was let go.
  EXPECT_NEAR(Corpse->SkeletalMeshComponent->ZudidStack->GetTopEntry()->BlendTime, 0.1f, 1e-6f)
      << "the state below blends back in over the corpse's blend";
}

TEST_F(SkeletalMeshActorTest, AHiddenCorpseLetsGoOfItsRagdollAndTakesItAgainWhenShownAndDrawn) {
  AGloamCorpse* Corpse = SpawnCorpse(TRUE, TRUE, FALSE);
  ASSERT_TRUE(Corpse);
  // This corpse starts without its ragdoll, so being drawn is what has to bring it on.
  Drawn(Corpse);
  Level.Tick(Frame10Hz, 1);
  EXPECT_TRUE(InRagdoll(Corpse)) << "seen: the ragdoll goes on";
  // Hiding outweighs the draw time. The ten frames that follow add up to the one second after
  // which the ragdoll is let go.
  Corpse->SetHidden(TRUE);
  for (INT i = 0; i < 10; ++i) {
    Drawn(Corpse);  // drawn or not, a hidden corpse is never seen
    Level.Tick(Frame10Hz, 1);
  }
  EXPECT_FALSE(InRagdoll(Corpse));
  // The corpse was last marked as drawn one frame ago, so showing it again is enough and no new
  // draw is needed.
  Corpse->SetHidden(FALSE);
  Level.Tick(Frame10Hz, 1);
  EXPECT_TRUE(InRagdoll(Corpse)) << "shown and drawn within the last second";
  // A seen frame after the push puts the unseen time back to zero.
  Level.Tick(Frame10Hz, 1);
  EXPECT_EQ(Corpse->mUnseenTime, 0.f);
}

// In all three cases the corpse is built with the ragdoll asked for, and still its flags never
// show it on: without a stack that is enabled and ready, the visibility switch does nothing.
TEST_F(SkeletalMeshActorTest, ACorpseWithoutAnActiveStackNeverChangesItsFlagsAfterTheFirstFrame) {
  struct FCase {
    const char* Name;
    UBOOL bEnabled;
    UBOOL bReady;
    bool bStack;
  } const Cases[] = {{"no stack", TRUE, TRUE, false},
                     {"stack not enabled", FALSE, TRUE, true},
                     {"stack not ready", TRUE, FALSE, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamCorpse* Corpse = SpawnCorpse(Case.bEnabled, Case.bReady, TRUE);
    ASSERT_TRUE(Corpse);
    // The stack is removed after the corpse has been built, because building it fills the stack.
    if (!Case.bStack) Corpse->SkeletalMeshComponent->ZudidStack = nullptr;
    Level.Tick(Frame10Hz, 1);
    EXPECT_EQ(Corpse->mCorpseFlags, CORPSE_Initialized);
    Drawn(Corpse);
    // Fifteen frames are 1.5 s, so the corpse is seen at first and then unseen for about half a
    // second. The unseen time must stay at 0 through both.
    Level.Tick(Frame10Hz, 15);
    EXPECT_EQ(Corpse->mCorpseFlags, CORPSE_Initialized);
    EXPECT_EQ(Corpse->mUnseenTime, 0.f);
  }
}

TEST_F(SkeletalMeshActorTest, AHitPushesTheMeshAndTellsItsListenerAndNoKindOfHitIsReactedTo) {
  AGloamSkeletalMeshActor* Actor = Level.Spawn<AGloamSkeletalMeshActor>(FVector(0.f, 0.f, 50.f));
  ASSERT_TRUE(Actor);
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Actor);
  ASSERT_TRUE(Target);
  UTestHitListener* Listener = ConstructObject<UTestHitListener>();
  FGloamHitDescription Hit;
  // The direction has length 1, so the pushed impulse is the direction times 250, along Y alone.
  Hit.HitDirection = FVector(0.f, 1.f, 0.f);
  Hit.Impulse = 250.f;
  Hit.HitLocation = FVector(1.f, 2.f, 3.f);
  Hit.BoneName = FName(TEXT("Spine"));
  // The actor stands in as its own instigator, since the test needs no more than a pointer it can
  // recognise in the listener.
  Hit.mInstigator = Actor;
  Hit.mReactionListener = Listener;
  Target->OnHitReceived(Hit);
  USkeletalMeshComponent* Mesh = Actor->SkeletalMeshComponent;
  EXPECT_EQ(Mesh->PendingImpulse, FVector(0.f, 250.f, 0.f));
  EXPECT_EQ(Mesh->LastImpulsePosition, Hit.HitLocation);
  EXPECT_EQ(Mesh->LastImpulseBone, Hit.BoneName);
  EXPECT_EQ(Listener->Hits, 1);
  EXPECT_EQ(Listener->Bone, Hit.BoneName);
  EXPECT_EQ(Listener->Instigator, Actor);

  // The corpse has neither an enabled nor a ready stack, which shows that the answers below don't
  // depend on its ragdoll.
  AGloamCorpse* Corpse = SpawnCorpse(FALSE, FALSE, FALSE);
  ASSERT_TRUE(Corpse);
  for (IGloamHitReactionSystemInterface* Each : {Target, InterfaceCast<IGloamHitReactionSystemInterface>(Corpse)}) {
    ASSERT_TRUE(Each);
    EXPECT_FALSE(Each->IsReactingToHitType(HT_Melee));
    // A set with all bits on holds every hit type there can be, so the answer cannot hang on a
    // type the test forgot. The three calls go to three overloads: a single type, a set and a
    // source.
    EXPECT_FALSE(Each->IsReactingToHitType(FGloamHitTypeSet(~0u)));
    EXPECT_FALSE(Each->IsReactingToHitType(FGloamHitTypeSource{0.f, 0.f, FGloamHitTypeSet(~0u)}));
    EXPECT_TRUE(Each->IsReactingToElementType(2)) << "elements always reach it";
  }
}

TEST_F(SkeletalMeshActorTest, AHitCarryingImpactEffectsPlaysItsSurfaceEffectAtTheHit) {
  AGloamSkeletalMeshActor* Actor = Level.Spawn<AGloamSkeletalMeshActor>(FVector(0.f, 0.f, 50.f));
  ASSERT_TRUE(Actor);
  auto* Table = ConstructObject<UGloamSurfaceDependentEvent>(Level.GetPackage());
  // The effect is spawned from the class default, so the test needs no effect asset of its own.
  Table->FXEventArchetype = GetDefault<AGloamFXEvent>();
  // Only the default surface gets a particle template, so the effect seen later comes from that
  // row.
  Table->Rows[SURFACE_Default].ParticleTemplate = ConstructObject<UParticleSystem>(Level.GetPackage());
  // Collects the effects alive in the world at the time of the call. Those waiting to be destroyed
  // are passed over, so that an effect already finished is not counted.
  auto Played = [&]() {
    TArray<AGloamFXEvent*> Out;
    for (FActorIterator It(Level.GetWorld()); It; ++It) {
      if (auto* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill()) Out.AddItem(Effect);
    }
    return Out;
  };
  FGloamHitDescription Hit;
  Hit.HitLocation = FVector(5.f, 0.f, 60.f);
  Hit.HitNormal = FVector(-1.f, 0.f, 0.f);
  Hit.HitDirection = FVector(1.f, 0.f, 0.f);
  // The same hit is sent twice, first without a table and then with one, so the single effect
  // counted at the end belongs to the second.
  Actor->OnHitReceived(Hit);
  EXPECT_EQ(Played().Num(), 0) << "no impact effects, no effect";
  Hit.ImpactEffects = Table;
  Actor->OnHitReceived(Hit);
  TArray<AGloamFXEvent*> Effects = Played();
  ASSERT_EQ(Effects.Num(), 1);
  EXPECT_EQ(Effects(0)->Location, Hit.HitLocation);
  // The owner is the actor that was hit, which the hit description itself never names.
  EXPECT_EQ(Effects(0)->Owner, Actor);
}

// A mesh of two bones in the map's package, and a physics asset beside it.
USkeletalMesh* TwoBoneMesh(UObject* _Outer, const TCHAR* _Name) {
  // The mesh gets a name of its own within the package, because the records find it again by its
  // path.
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(_Outer, FName(_Name));
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // The arm's rest position is 40 above the root, which sets it apart from the bent pose used
  // below.
  Mesh->AddBone(FName(TEXT("Arm")), FName(TEXT("Root")), FVector(0, 0, 40));
  return Mesh;
}

TEST_F(SkeletalMeshActorTest, ASpawnableRecordBringsBackItsLoadedMeshPhysicsAssetAndPose) {
  USkeletalMesh* Body = TwoBoneMesh(Level.GetPackage(), TEXT("SpawnedBody"));
  UPhysicsAsset* Physics = ConstructObject<UPhysicsAsset>(Level.GetPackage(), FName(TEXT("SpawnedPhysics")));
  auto* Source = Level.Spawn<AGloamSkeletalMeshActorSpawnable>(FVector(0, 0, 50));
  ASSERT_TRUE(Source);
  Source->SkeletalMeshComponent->SetSkeletalMesh(Body);
  Source->SkeletalMeshComponent->PhysicsAsset = Physics;
  Source->SkeletalMeshComponent->bPauseAnims = 1;
  // Asks for the pose to be saved with the actor. The record then carries one transform per bone,
  // two here.
  Source->bSaveBoneAtoms = 1;
  const FBoneAtom Bent(FQuat::Identity, FVector(5, 0, 35));
  // Moves the arm from its rest at (0, 0, 40) to (5, 0, 35), so a restored pose can't be mistaken
  // for the rest pose.
  Source->SkeletalMeshComponent->LocalAtoms(1) = Bent;
  FSkeletalMeshActorPersistentRecord Record;
  Source->CreatePersistentRecord(Record);
  // All four low bits are set: the mesh hangs on bit 0 (0x1) and the pose on bit 3 (0x8).
  EXPECT_EQ(Record.SpawnFlags, 0xF);
  EXPECT_EQ(Record.SkeletalMeshPath, Body->GetPathName());
  EXPECT_EQ(Record.PhysicsAssetPath, Physics->GetPathName());
  ASSERT_EQ(Record.SpawnedBoneTransforms.Num(), 2);

  auto* Restored = Level.Spawn<AGloamSkeletalMeshActorSpawnable>(FVector(100, 0, 50));
  ASSERT_TRUE(Restored);
  Restored->ApplyPersistentRecord(Record);
  USkeletalMeshComponent* Mesh = Restored->SkeletalMeshComponent;
  // The record holds paths and not pointers, so getting the very same object back shows that the
  // path was looked up among the loaded objects.
  EXPECT_EQ(Mesh->SkeletalMesh, Body);
  EXPECT_EQ(Mesh->PhysicsAsset, Physics);
  EXPECT_TRUE(Mesh->bPauseAnims);
  ASSERT_EQ(Mesh->LocalAtoms.Num(), 2);
  // Setting a mesh puts the bones at rest, so the saved atoms must be applied after it or they
  // would be lost.
  EXPECT_TRUE(Mesh->LocalAtoms(1).Equals(Bent)) << "the atoms after the mesh was set";

  // Without bit 0 the mesh stays as it is; without bit 3 the pose too (the plain record's own
  // mesh name and pose left out).
  USkeletalMesh* Other = TwoBoneMesh(Level.GetPackage(), TEXT("OtherBody"));
  Mesh->SetSkeletalMesh(Other);
  // The record nested inside could bring back a mesh and a pose by itself. With both emptied, the
  // spawn flags are the only thing under test.
  Record.SkeletalMeshComponentRecord.SkeletalMeshName = NAME_None;
  Record.SkeletalMeshComponentRecord.LocalBoneTransforms.Empty();
  // The path and the transforms are still in the record. Clearing bits 0 and 3 is enough to have
  // them ignored.
  Record.SpawnFlags = 0x2;
  Restored->ApplyPersistentRecord(Record);
  EXPECT_EQ(Mesh->SkeletalMesh, Other);
  // The arm is at the rest position of the new mesh, so the saved bend was not applied.
  EXPECT_TRUE(Mesh->LocalAtoms(1).Equals(Other->RefSkeleton(1).BonePos));
}

TEST_F(SkeletalMeshActorTest, ASpawnableRecordTakesOnlyWhatItsPathNamesAndAPoseOfItsSkeleton) {
  USkeletalMesh* Body = TwoBoneMesh(Level.GetPackage(), TEXT("KeptBody"));
  // The decoy really is loaded, so a search by bare name would find it. The record must go by the
  // full path and refuse the name.
  TwoBoneMesh(Level.GetPackage(), TEXT("Decoy"));
  // An object that exists at its path but is a material, so the class has to be checked and not
  // just the name.
  UMaterial* NotAMesh = ConstructObject<UMaterial>(Level.GetPackage(), FName(TEXT("Painted")));
  auto* Actor = Level.Spawn<AGloamSkeletalMeshActorSpawnable>(FVector(0, 0, 50));
  ASSERT_TRUE(Actor);
  USkeletalMeshComponent* Mesh = Actor->SkeletalMeshComponent;
  Mesh->SetSkeletalMesh(Body);
  const struct {
    const char* Name;
    FString Path;
  } Cases[] = {
      {"a bare name found in some package", TEXT("Decoy")},
      {"a path to nothing loaded", Level.GetPackage()->GetName() + TEXT(".NotLoaded")},
      {"a path to another class", NotAMesh->GetPathName()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FSkeletalMeshActorPersistentRecord Record;
    // A new record is made for each case, so that the paths and flags of one don't reach the next.
    Actor->CreatePersistentRecord(Record);
    Record.SkeletalMeshPath = Case.Path;
    Record.PhysicsAssetPath = Case.Path;
    // The actor has no physics asset to record. Setting both low bits makes sure that the bad
    // paths are tried and not skipped.
    Record.SpawnFlags |= 0x3;
    Actor->ApplyPersistentRecord(Record);
    // A path that is refused leaves the current mesh in place and does not clear it.
    EXPECT_EQ(Mesh->SkeletalMesh, Body);
    EXPECT_EQ(Mesh->PhysicsAsset, nullptr);
  }
  // Atoms of another skeleton leave the pose alone.
  FSkeletalMeshActorPersistentRecord Record;
  Actor->CreatePersistentRecord(Record);
  Record.SpawnFlags |= 0x8;
  Record.SpawnedBoneTransforms.Empty();
  // One atom for a skeleton of two bones. The pose is refused as a whole: the root, for which an
  // atom was there, does not move to (9, 9, 9) either.
  Record.SpawnedBoneTransforms.AddItem(FBoneAtom(FQuat::Identity, FVector(9, 9, 9)));
  Actor->ApplyPersistentRecord(Record);
  ASSERT_EQ(Mesh->LocalAtoms.Num(), 2);
  EXPECT_TRUE(Mesh->LocalAtoms(0).Equals(Body->RefSkeleton(0).BonePos));
}

TEST_F(SkeletalMeshActorTest, ACorpseRecordIsThePlainActorsOnly) {
  auto* Corpse = Level.Spawn<AGloamCorpseSpawnable>(FVector(0, 0, 50));
  ASSERT_TRUE(Corpse);
  // The corpse is given a mesh, a physics asset and the wish to save its pose, which is what fills
  // the spawn part of the other spawnable actor's record. Here that part must stay empty all the
  // same.
  Corpse->SkeletalMeshComponent->SetSkeletalMesh(TwoBoneMesh(Level.GetPackage(), TEXT("CorpseBody")));
  Corpse->SkeletalMeshComponent->PhysicsAsset = ConstructObject<UPhysicsAsset>(Level.GetPackage());
  Corpse->bSaveBoneAtoms = 1;
  FSkeletalMeshActorPersistentRecord Record;
  Corpse->CreatePersistentRecord(Record);
  EXPECT_EQ(Record.SpawnFlags, 0);
  EXPECT_TRUE(Record.SkeletalMeshPath.IsEmpty());
  EXPECT_TRUE(Record.PhysicsAssetPath.IsEmpty());
  EXPECT_EQ(Record.SpawnedBoneTransforms.Num(), 0);
  // The placement flag shows that the plain part of the record was written, so the empty fields
  // above don't come from a call that did nothing.
  EXPECT_NE(Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Placement, 0);
}

TEST_F(SkeletalMeshActorTest, TheInterfacesOwnBodiesReportThemselvesAsNotImplemented) {
  UTestBareHitTarget* Bare = ConstructObject<UTestBareHitTarget>();
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Bare);
  ASSERT_TRUE(Target);
  // The call's fatal report is caught and returned as text, so the test can go on after it. The
  // text names the interface and the method without its parameters, which is why the three
  // overloads of IsReactingToHitType give the same words.
  EXPECT_EQ(appCaptureFatalReport([&] { Target->OnHitReceived(FGloamHitDescription()); }),
            "Pure virtual not implemented (IGloamHitReactionSystemInterface::OnHitReceived)");
  EXPECT_EQ(appCaptureFatalReport([&] { Target->IsReactingToHitType(HT_Melee); }),
            "Pure virtual not implemented (IGloamHitReactionSystemInterface::IsReactingToHitType)");
  EXPECT_EQ(appCaptureFatalReport([&] { Target->IsReactingToHitType(FGloamHitTypeSet(2)); }),
            "Pure virtual not implemented (IGloamHitReactionSystemInterface::IsReactingToHitType)");
  EXPECT_EQ(appCaptureFatalReport([&] { Target->IsReactingToHitType(FGloamHitTypeSource()); }),
            "Pure virtual not implemented (IGloamHitReactionSystemInterface::IsReactingToHitType)");
  EXPECT_EQ(appCaptureFatalReport([&] { Target->IsReactingToElementType(1); }),
            "Pure virtual not implemented (IGloamHitReactionSystemInterface::IsReactingToElementType)");
}

TEST_F(SkeletalMeshActorTest, EachGameActorsMeshIsTheGamesComponentUnderTheEnginesName) {
  // The game's component stands where the engine's did: the mesh, the collision and the one
  // skeletal mesh of the component list, for the class default and a spawned actor alike.
  for (UClass* Class : {AGloamSkeletalMeshActor::StaticClass(), AGloamCorpse::StaticClass(),
                        AGloamSkeletalMeshActorSpawnable::StaticClass(), AGloamCorpseSpawnable::StaticClass()}) {
    SCOPED_TRACE(*Class->GetName());
    auto* Spawned = Cast<ASkeletalMeshActor>(Level.Spawn(Class, FVector(0, 0, 50)));
    ASSERT_TRUE(Spawned);
    // The default object and the spawned actor are checked alike, since a component set up right
    // on the one could still be missing or shared on the other.
    for (ASkeletalMeshActor* Actor : {Cast<ASkeletalMeshActor>(Class->GetDefaultObject()), Spawned}) {
      auto* Mesh = Cast<UGloamSkeletalMeshComponent>(Actor->SkeletalMeshComponent);
      ASSERT_TRUE(Mesh);
      EXPECT_EQ(Mesh->GetName(), FString(TEXT("SkeletalMeshComponent0")));
      // The actor itself is the outer, so a spawned actor has a component of its own and does not
      // point at the default object's.
      EXPECT_EQ(Mesh->GetOuter(), Actor);
      EXPECT_EQ(Actor->CollisionComponent, Mesh);
      INT Meshes = 0;
      // Counts by the engine's class, which takes in the game's component as well. An engine
      // component left beside it would make 2.
      for (UActorComponent* Component : Actor->Components) Meshes += Cast<USkeletalMeshComponent>(Component) ? 1 : 0;
      EXPECT_EQ(Meshes, 1);
      EXPECT_TRUE(Actor->Components.ContainsItem(Mesh));
    }
  }

  // Spawned from an archetype, it takes its archetype's variant and answers its sockets from it.
  auto* Body = ConstructObject<UGloamSkeletalMesh>(Level.GetPackage(), FName(TEXT("VariantBody")));
  Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  auto MakeSocket = [&](const TCHAR* Name, FLOAT Z) {
    auto* Socket = ConstructObject<USkeletalMeshSocket>(Body, FName(Name));
    // Both sockets answer to the name Top and differ in their object names, since objects of one
    // class in the same outer need distinct ones. The height tells which of them was found.
    Socket->SocketName = FName(TEXT("Top"));
    Socket->BoneName = FName(TEXT("Root"));
    Socket->RelativeLocation = FVector(0, 0, Z);
    return Socket;
  };
  Body->Sockets.AddItem(MakeSocket(TEXT("PlainTop"), 20.f));
  Body->mVariantSockets.AddItem(FGloamMeshVariationSockets());
  // The first variant stays empty and the second gets the socket, so a variation of 1 is the index
  // that leads to it.
  Body->mVariantSockets.AddItem(FGloamMeshVariationSockets());
  Body->mVariantSockets(1).Sockets.AddItem(MakeSocket(TEXT("FullTop"), 30.f));
  auto* Archetype = ConstructObject<AGloamSkeletalMeshActor>(Level.GetPackage(), FName(TEXT("SackArchetype")), RF_ArchetypeObject);
  auto* ArchetypeMesh = Cast<UGloamSkeletalMeshComponent>(Archetype->SkeletalMeshComponent);
  ASSERT_TRUE(ArchetypeMesh);
  ArchetypeMesh->SkeletalMesh = Body;
  ArchetypeMesh->SocketVariation = 1;
  auto* Sack = Cast<AGloamSkeletalMeshActor>(Level.GetWorld()->SpawnActor(AGloamSkeletalMeshActor::StaticClass(), NAME_None,
                                                                         FVector(0, 0, 50), FRotator(), Archetype, TRUE));
  ASSERT_TRUE(Sack);
  auto* Mesh = Cast<UGloamSkeletalMeshComponent>(Sack->SkeletalMeshComponent);
  ASSERT_TRUE(Mesh);
  EXPECT_EQ(Mesh->GetOuter(), Sack);
  // The variation was set on the archetype's component alone, so finding 1 here shows that the
  // spawned component was built from it.
  EXPECT_EQ(Mesh->SocketVariation, 1);
  const USkeletalMeshSocket* Top = Mesh->GetSocketByName(FName(TEXT("Top")));
  ASSERT_TRUE(Top);
  // 30 is the variant's socket. 20 would mean the lookup went to the mesh's plain list and passed
  // the variation by.
  EXPECT_EQ(Top->RelativeLocation.Z, 30.f);
}

TEST_F(SkeletalMeshActorTest, TheFactoriesPlaceTheGamesClasses) {
  // The class is read from the factory's default object, so nothing has to be placed in a level to
  // check it.
  EXPECT_EQ(GetDefault<UGloamActorFactorySkeletalMesh>()->NewActorClass, AGloamSkeletalMeshActor::StaticClass());
  EXPECT_EQ(GetDefault<UGloamActorFactoryCorpse>()->NewActorClass, AGloamCorpse::StaticClass());
}

}  // namespace
