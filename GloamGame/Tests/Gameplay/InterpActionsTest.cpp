// The cinematics' keyed actions: the head-height override of priority 8 set and cleared alone, the
// teleport mark on the group's mesh, and the lens effect on the local player's camera.
#include "3C/GloamHeadHeightComponent.h"
#include "GloamCamera.h"
#include "GloamEmitCameraLens.h"
#include "GloamInterpActions.h"
#include "GloamInterpActor.h"
#include "GloamInterpTrackParticleParams.h"
#include "GloamSeqEvt_Hit.h"
#include "HitReactions/GloamHitReactionSystemComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "DebugDraw.h"
#include "UnInterp.h"
#include "UnLocalPlayer.h"
#include "UnParticleSystemComponent.h"
#include "UnStaticMeshComponent.h"

namespace InterpActionsTest {

// Adds a hero with a player controller to the level FHitsTest sets up; the tests act on his
// head-height component, his controller's camera and his mFXComponent.
class InterpActionsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->mHeadHeightComponent);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Player);
    // Some actions below are executed with null arguments, so they must find the hero by
    // themselves; a ULocalPlayer on the controller makes it count as a local one.
    Player->Player = ConstructObject<ULocalPlayer>(Level->GetPackage());
  }
  // A track instance whose group drives the actor.
  UInterpTrackInst* InstanceFor(AActor* _Actor) {
    // The track instance is built with this group instance as its outer, and that link is how an
    // action gets from the instance to GroupActor.
    auto* Group = ConstructObject<UInterpGroupInst>(Level->GetPackage());
    Group->GroupActor = _Actor;
    return Cast<UInterpTrackInst>(UObject::StaticConstructObject(UInterpTrackInstMove::StaticClass(), Group));
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
};

TEST_F(InterpActionsTest, ClearingTheHeadHeightLeavesTheLowerOverridesAsTheyAre) {
  UGloamHeadHeightComponent* HeadHeight = Hero->mHeadHeightComponent;
  // An override below the cinematics' priority is pushed first, to show whether clearing priority
  // 8 touches its neighbours.
  HeadHeight->PushHeightOverride(3, 40.f, 0.f);
  auto* Action = ConstructObject<UGloamInterpAction_HeadHeight>(Level->GetPackage());
  Action->bSet = 1;
  Action->mHeight = 70.f;
  Action->Execute(nullptr, nullptr);
  EXPECT_TRUE(HeadHeight->IsHeightOverrideActive(8));
  Action->bSet = 0;
  // No tick runs between this clear and the check, so the override must stop being active at once
  // even though a blend of 0.5 s is asked for.
  Action->mBlendTime = 0.5f;
  Action->Execute(nullptr, nullptr);
  EXPECT_FALSE(HeadHeight->IsHeightOverrideActive(8));
  EXPECT_TRUE(HeadHeight->IsHeightOverrideActive(3)) << "only priority 8 is cleared";
}

TEST_F(InterpActionsTest, ATeleportMarksTheGroupsMeshOnlyWhenItHasOne) {
  auto* Prop = Level->Spawn<AStaticMeshActor>(FVector(300, 0, 50));
  ASSERT_TRUE(Prop && Prop->StaticMeshComponent);
  auto* Action = ConstructObject<UGloamInterpAction_ReactToTeleportation>(Level->GetPackage());
  // The prop has its component but the component has no StaticMesh, so the flag must stay clear.
  // Once a mesh is assigned the same call sets it, which makes the mesh the deciding condition.
  Action->Execute(nullptr, InstanceFor(Prop));
  EXPECT_FALSE(Prop->StaticMeshComponent->bTeleported) << "no mesh to draw yet";
  Prop->StaticMeshComponent->StaticMesh = ConstructObject<UStaticMesh>(Level->GetPackage());
  Action->Execute(nullptr, InstanceFor(Prop));
  EXPECT_TRUE(Prop->StaticMeshComponent->bTeleported);
  Action->Execute(nullptr, nullptr);  // no group: nothing
}

TEST_F(InterpActionsTest, TheLensEffectPlaysOnTheLocalPlayersCameraOnceForItsTime) {
  auto* Action = ConstructObject<UGloamInterpAction_CameraLensEffect>(Level->GetPackage());
  Action->mParticleSystem = ConstructObject<UParticleSystem>(Level->GetPackage());
  Action->mParameter = 2.5f;
  auto* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  // The controller may come with or without an AGloamCamera. Without one, the action is first run
  // against the missing camera, which has to happen before a camera is assigned for the rest.
  if (!Camera) {
    Action->Execute(nullptr, nullptr);  // no camera: nothing
    Camera = Level->Spawn<AGloamCamera>(FVector());
    ASSERT_TRUE(Camera);
    Player->PlayerCamera = Camera;
  }
  Action->Execute(nullptr, nullptr);
  AGloamEmitCameraLensGeneric* Lens = Camera->GetCameraLensEmitter();
  ASSERT_TRUE(Lens);
  EXPECT_EQ(Lens->LifeSpan, 2.5f) << "the action's value is the effect's life";
  EXPECT_EQ(Lens->BaseCamera, Camera);
  EXPECT_TRUE(Lens->ParticleSystemComponent->bIsActive);
  EXPECT_EQ(Lens->ParticleSystemComponent->Template, Action->mParticleSystem);
  EXPECT_EQ(Lens->ParticleSystemComponent->DepthPriorityGroup, (BYTE)SDPG_Foreground) << "drawn in front of the world";
  // Lens is already in mCameraLensEffects from Execute, so adding it again leaves the count at 1.
  // With bAllowMultipleInstances set, the same pointer is listed twice and the count becomes 2.
  Camera->AddLensEffectEmitter(Lens, nullptr);
  EXPECT_EQ(Camera->mCameraLensEffects.Num(), 1) << "an emitter is among them once";
  Lens->bAllowMultipleInstances = 1;
  Camera->AddLensEffectEmitter(Lens, nullptr);
  EXPECT_EQ(Camera->mCameraLensEffects.Num(), 2) << "unless it allows several";
  // Its life runs out with the world's time.
  for (INT Frame = 0; Frame < 80 && !Lens->IsPendingKillActor(); ++Frame) Level->Tick(1.f / 30.f);
  // A life of 2.5 s is 75 frames of 1/30 s; the loop allows 80 to leave room for rounding and
  // stops ticking as soon as the emitter is marked.
  EXPECT_TRUE(Lens->IsPendingKillActor());
}

TEST_F(InterpActionsTest, AnInterpActorFiresItsHitEventsOnlyForTheTypesItReactsTo) {
  auto* Mover = Level->Spawn<AGloamInterpActor>(FVector(400, 0, 50));
  ASSERT_TRUE(Mover);
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(Level->GetPackage());
  // The event is hooked up from both sides, with the mover as its originator and as one of the
  // mover's generated events; mHitCount then tells whether a hit reached it.
  Event->Originator = Mover;
  Mover->GeneratedEvents.AddItem(Event);
  FGloamHitDescription Hit;
  Hit.Source = Hero;
  Hit.SetHitTypes(1u << HT_Projectile);
  EXPECT_FALSE(Mover->OnHitReceived(Hit)) << "no hit reaction: it reacts to nothing";
  Mover->mHitReaction = ConstructObject<UGloamHitReactionSystemComponent>(Mover);
  // The hit still has only the projectile bit while the reaction now holds only the melee bit. The
  // masks share no bit, so the call returns false and the count stays 0.
  Mover->mHitReaction->AddReactingHitTypes(FGloamHitTypeSet(1u << HT_Melee));
  EXPECT_FALSE(Mover->OnHitReceived(Hit));
  EXPECT_EQ(Event->mHitCount, 0);
  Hit.SetHitTypes(1u << HT_Melee);
  Mover->OnHitReceived(Hit);
  EXPECT_EQ(Event->mHitCount, 1);
  EXPECT_FALSE(Mover->IsReactingToElementType(0));
}

// A particle track's instance in a group driving the actor.
template <class TrackClass> UInterpTrackInst* ParticleTrackInstance(UObject* _Outer, TrackClass* _Track, AActor* _Actor) {
  auto* Group = ConstructObject<UInterpGroupInst>(_Outer);
  Group->GroupActor = _Actor;
  // The track itself chooses the class of its instance, unlike in InstanceFor. Saving and
  // restoring need that class, since it has the field for the saved value, ResetFloat.
  return _Track->CreateTrackInst(Group);
}

TEST_F(InterpActionsTest, ParticleTracksDriveOnlyTheHerosSystemsAndPutTheirValueBack) {
  auto* Lens = ConstructObject<UGloamInterpTrackFloatCameraLensParticleParam>(Level->GetPackage());
  Lens->ParamName = FName(TEXT("Strength"));
  // The curve runs from 0 at time 0 to 2 at time 1, so time 0.5 gives 1 and time 1 gives 2.
  // AddItem copies the key, which lets one variable fill both.
  FCurveKey Key;
  Key.InVal = 0.f;
  Key.OutVal = 0.f;
  Lens->FloatTrack.AddItem(Key);
  Key.InVal = 1.f;
  Key.OutVal = 2.f;
  Lens->FloatTrack.AddItem(Key);
  auto* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  if (!Camera) {
    Camera = Level->Spawn<AGloamCamera>(FVector());
    ASSERT_TRUE(Camera);
    Player->PlayerCamera = Camera;
  }
  AGloamEmitCameraLensGeneric* Emitter = Camera->SpawnLensEffect(ConstructObject<UParticleSystem>(Level->GetPackage()), 0.f, nullptr);
  ASSERT_TRUE(Emitter && Emitter->ParticleSystemComponent);
  UParticleSystemComponent* System = Emitter->ParticleSystemComponent;
  System->SetFloatParameter(Lens->ParamName, 5.f);

  // A group of another actor changes nothing at update, save and restore.
  auto* Prop = Level->Spawn<AStaticMeshActor>(FVector(300, 0, 50));
  UInterpTrackInst* Other = ParticleTrackInstance(Level->GetPackage(), Lens, Prop);
  ASSERT_TRUE(Other);
  Other->SaveActorState(Lens);
  Lens->UpdateTrack(0.5f, Other, FALSE);
  Other->RestoreActorState(Lens);
  FLOAT Value = 0.f;
  ASSERT_TRUE(System->GetFloatParameter(Lens->ParamName, Value));
  EXPECT_EQ(Value, 5.f);

  UInterpTrackInst* Mine = ParticleTrackInstance(Level->GetPackage(), Lens, Hero);
  // Saving has to come before the update, because it keeps the 5 that RestoreActorState writes
  // back; saved afterwards, the track's own 1 would return.
  Mine->SaveActorState(Lens);
  Lens->UpdateTrack(0.5f, Mine, FALSE);
  ASSERT_TRUE(System->GetFloatParameter(Lens->ParamName, Value));
  EXPECT_FLOAT_EQ(Value, 1.f);
  Mine->RestoreActorState(Lens);
  ASSERT_TRUE(System->GetFloatParameter(Lens->ParamName, Value));
  EXPECT_EQ(Value, 5.f) << "the value from before the track";

  // The hero's surrounding effect without the parameter: saved as 0 and put back as 0.
  auto* Surrounding = ConstructObject<UGloamInterpTrackFloatSurroundingParticleParam>(Level->GetPackage());
  Surrounding->ParamName = FName(TEXT("Glow"));
  Surrounding->FloatTrack = Lens->FloatTrack;
  if (!Hero->mFXComponent) Hero->mFXComponent = ConstructObject<UParticleSystemComponent>(Hero);
  UInterpTrackInst* Around = ParticleTrackInstance(Level->GetPackage(), Surrounding, Hero);
  Around->SaveActorState(Surrounding);
  EXPECT_EQ(Cast<UInterpTrackInstFloatParticleParam>(Around)->ResetFloat, 0.f);
  Surrounding->UpdateTrack(1.f, Around, FALSE);
  ASSERT_TRUE(Hero->mFXComponent->GetFloatParameter(Surrounding->ParamName, Value));
  EXPECT_FLOAT_EQ(Value, 2.f);
  Around->RestoreActorState(Surrounding);
  // The parameter still exists after the restore: it is written back as 0, not removed, so the
  // lookup succeeds.
  ASSERT_TRUE(Hero->mFXComponent->GetFloatParameter(Surrounding->ParamName, Value));
  EXPECT_EQ(Value, 0.f);
}

}  // namespace InterpActionsTest
