// The cinematics' keyed actions: the head-height override of priority 8 set and cleared alone, the
// teleport mark on the group's mesh, and the lens effect on the local player's camera.
#include "3C/GloamHeadHeightComponent.h"
#include "GloamCamera.h"
#include "GloamEmitCameraLens.h"
#include "GloamInterpActions.h"
#include "GloamInterpActor.h"
#include "GloamSeqEvt_Hit.h"
#include "HitReactions/GloamHitReactionSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnInterp.h"
#include "UnLocalPlayer.h"
#include "UnParticleSystemComponent.h"
#include "UnStaticMeshComponent.h"

namespace InterpActionsTest {

class InterpActionsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->mHeadHeightComponent);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Player);
    Player->Player = ConstructObject<ULocalPlayer>(Level->GetPackage());
  }
  // A track instance whose group drives the actor.
  UInterpTrackInst* InstanceFor(AActor* _Actor) {
    auto* Group = ConstructObject<UInterpGroupInst>(Level->GetPackage());
    Group->GroupActor = _Actor;
    return Cast<UInterpTrackInst>(UObject::StaticConstructObject(UInterpTrackInstMove::StaticClass(), Group));
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
};

TEST_F(InterpActionsTest, ClearingTheHeadHeightLeavesTheLowerOverridesAsTheyAre) {
  UGloamHeadHeightComponent* HeadHeight = Hero->mHeadHeightComponent;
  HeadHeight->PushHeightOverride(3, 40.f, 0.f);
  auto* Action = ConstructObject<UGloamInterpAction_HeadHeight>(Level->GetPackage());
  Action->bSet = 1;
  Action->mHeight = 70.f;
  Action->Execute(nullptr, nullptr);
  EXPECT_TRUE(HeadHeight->IsHeightOverrideActive(8));
  Action->bSet = 0;
  Action->mBlendTime = 0.5f;
  Action->Execute(nullptr, nullptr);
  EXPECT_FALSE(HeadHeight->IsHeightOverrideActive(8));
  EXPECT_TRUE(HeadHeight->IsHeightOverrideActive(3)) << "only priority 8 is cleared";
}

TEST_F(InterpActionsTest, ATeleportMarksTheGroupsMeshOnlyWhenItHasOne) {
  auto* Prop = Level->Spawn<AStaticMeshActor>(FVector(300, 0, 50));
  ASSERT_TRUE(Prop && Prop->StaticMeshComponent);
  auto* Action = ConstructObject<UGloamInterpAction_ReactToTeleportation>(Level->GetPackage());
  Action->Execute(nullptr, InstanceFor(Prop));
  EXPECT_FALSE(Prop->StaticMeshComponent->bTeleported) << "no mesh to draw yet";
  Prop->StaticMeshComponent->StaticMesh = ConstructObject<UStaticMesh>(Level->GetPackage());
  Action->Execute(nullptr, InstanceFor(Prop));
  EXPECT_TRUE(Prop->StaticMeshComponent->bTeleported);
  Action->Execute(nullptr, nullptr);  // no group: nothing
}

TEST_F(InterpActionsTest, TheLensEffectPlaysOnTheLocalPlayersCameraOnce) {
  auto* Action = ConstructObject<UGloamInterpAction_CameraLensEffect>(Level->GetPackage());
  Action->mParticleSystem = ConstructObject<UParticleSystem>(Level->GetPackage());
  Action->mParameter = 0.25f;
  auto* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  if (!Camera) {
    Action->Execute(nullptr, nullptr);  // no camera: nothing
    Camera = Level->Spawn<AGloamCamera>(FVector());
    ASSERT_TRUE(Camera);
    Player->PlayerCamera = Camera;
  }
  Action->Execute(nullptr, nullptr);
  AGloamEmitCameraLensGeneric* Lens = Camera->GetCameraLensEmitter();
  ASSERT_TRUE(Lens);
  EXPECT_EQ(Lens->mParameter, 0.25f);
  EXPECT_EQ(Lens->ParticleSystemComponent->Template, Action->mParticleSystem);
  Camera->AddCameraLensEffect(Lens);
  EXPECT_EQ(Camera->mCameraLensEffects.Num(), 1) << "an emitter is among them once";
}

TEST_F(InterpActionsTest, AnInterpActorFiresItsHitEventsOnlyForTheTypesItReactsTo) {
  auto* Mover = Level->Spawn<AGloamInterpActor>(FVector(400, 0, 50));
  ASSERT_TRUE(Mover);
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(Level->GetPackage());
  Event->Originator = Mover;
  Mover->GeneratedEvents.AddItem(Event);
  FGloamHitRecord Hit;
  Hit.mSource = Hero;
  Hit.SetHitTypes(1u << HT_Projectile);
  EXPECT_FALSE(Mover->OnHitReceived(Hit)) << "no hit reaction: it reacts to nothing";
  Mover->mHitReaction = ConstructObject<UGloamHitReactionSettings>(Mover);
  Mover->mHitReaction->mReactingTypeMask = 1u << HT_Melee;
  EXPECT_FALSE(Mover->OnHitReceived(Hit));
  EXPECT_EQ(Event->mHitCount, 0);
  Hit.SetHitTypes(1u << HT_Melee);
  Mover->OnHitReceived(Hit);
  EXPECT_EQ(Event->mHitCount, 1);
  EXPECT_FALSE(Mover->IsReactingToElementType(0));
}

}  // namespace InterpActionsTest
