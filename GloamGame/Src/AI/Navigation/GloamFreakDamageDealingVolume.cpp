/*
 * A volume that hurts the living Freaks touching it at a fixed interval while its avoidance is
 * active. Tick runs the countdown and ApplyDamage spreads each dose over five body hits sent
 * through the hit reaction interface.
 */
#include "Navigation/GloamFreakDamageDealingVolume.h"

#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_NPC.h"
#include "KynapseObstacleComponent.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamFreakDamageDealingVolume) {
  CONFIG(Engine);
  PROPERTY(mDamageRate, CPF_Edit);
  PROPERTY(mSkipCount, CPF_Transient);
  PROPERTY(mTimeUntilDamage, CPF_Transient);
  PROPERTY(mDamageInterval, CPF_Edit);
}

namespace {

// The avoidance kind of these volumes' obstacles: the navigation layer of their own.
constexpr BYTE FreakAvoidanceLayer = 2;
// One fifth for each of the five BodyHits, so the shares add up to the full amount; change both
// together.
constexpr FLOAT HitShare = 0.2f;
constexpr DWORD DamageVolumeHitFlags = 0x800008;

struct FBodyHit {
  const TCHAR* Bone;
  BYTE Zone;
};
// Spine, then the limbs: left arm, left leg, right arm, right leg.
constexpr FBodyHit BodyHits[] = {
    {TEXT("Bone-Spine2"), 2}, {TEXT("Bone-L-UpperArm"), 6}, {TEXT("Bone-L-Thigh"), 8},
    {TEXT("Bone-R-UpperArm"), 7}, {TEXT("Bone-R-Thigh"), 9},
};

}  // namespace

void AGloamFreakDamageDealingVolume::PostBeginPlay() {
  Super::PostBeginPlay();
  if (mObstacleComponent) mObstacleComponent->mObstacleLayer = FreakAvoidanceLayer;
}

UBOOL AGloamFreakDamageDealingVolume::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = Super::Tick(DeltaSeconds, TickType);
  // The countdown runs while off too: switched on after it ran out, the volume hurts at once.
  mTimeUntilDamage -= DeltaSeconds;
  if (!IsAvoidanceActive() || mTimeUntilDamage > 0.f) return bTicked;
  // Works on a copy, since damage may change Touching during the loop.
  const TArray<AActor*> Touched = Touching;
  for (AActor* Actor : Touched) {
    auto* Freak = Cast<AGloamPawn_Freak>(Actor);
    // Rate times interval keeps damage per second steady: a rate of 20 at an interval of 0.5 gives
    // 10, sent as five hits of 2.
    if (Freak && !Freak->IsPendingKillActor() && !Freak->IsDead()) ApplyDamage(Freak, mDamageInterval * mDamageRate);
  }
  // Restarts from the full interval; time overshot by a long frame is not carried over.
  mTimeUntilDamage = mDamageInterval;
  return bTicked;
}

void AGloamFreakDamageDealingVolume::OnToggleInternal(USeqAct_Toggle* _Action) {
  Super::OnToggleInternal(_Action);
  // The next ApplyDamage call after a toggle is swallowed. It counts calls, not rounds or actors.
  mSkipCount = 1;
}

void AGloamFreakDamageDealingVolume::ApplyDamage(AActor* _Actor, FLOAT _Amount) {
  if (mSkipCount > 0) {
    --mSkipCount;
    return;
  }
  IGloamHitReactionSystemInterface* Reaction = InterfaceCast<IGloamHitReactionSystemInterface>(_Actor);
  if (!Reaction) return;
  FGloamHitDescription Hit;
  Hit.Source = this;
  Hit.SetDamage(_Amount * HitShare);
  Hit.mHitFlags = DamageVolumeHitFlags;
  auto* Pawn = Cast<APawn>(_Actor);
  const USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  for (const FBodyHit& Body : BodyHits) {
    const FName Bone(Body.Bone);
    const INT BoneIndex = Mesh ? Mesh->MatchRefBone(Bone) : INDEX_NONE;
    if (Mesh) {
      Hit.HitLocation = Mesh->GetBoneLocation(Bone);
      // The bone's first axis serves as normal and direction; a bone missing from the mesh leaves
      // both zero.
      const FVector Direction = BoneIndex != INDEX_NONE ? Mesh->GetBoneMatrix(BoneIndex).GetAxis(0) : FVector();
      Hit.HitNormal = Direction;
      Hit.HitDirection = Direction;
    } else {
      Hit.HitLocation = _Actor->Location;
    }
    Hit.HitZone = Body.Zone;
    Reaction->OnHitReceived(Hit);
  }
}
