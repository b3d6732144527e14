/*
 * Holds what the melee states have in common: the settings class, the move request they pass among
 * themselves, and helpers for the view, the blade and the hero's current state. SelectMeleeTarget
 * on the request narrows the nearby candidates by distance, class, view cone and condition, then
 * asks HasLineOfSightToTarget for a visible bone. The Target and TargetBone it leaves behind steer
 * the hit tests, the lunge and the camera turn until they are cleared or chosen again. The helpers
 * accept a null hero and answer with a neutral value.
 */
#include "Moves/Gloam3CMelee.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CMeleeAttack.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_STRUCT(FGloamMeleeHitTemplate, GloamGame) {
  PROPERTY(Damage, CPF_Edit);
  PROPERTY(Multiplier, CPF_Edit);
  PROPERTY_INT(TypeBits, CPF_Edit);
}

IMPLEMENT_CLASS(UGloam3CSettings_MeleeCombat) {
  CONFIG(Engine);
  PROPERTY(ConeTargeting, CPF_Edit);
  // Serves twice when no target is in sight: as the radius of the blade sweep and as the length of
  // the straight trace along the view.
  PROPERTY(SweepRadius, CPF_Edit);
  // Radius of the blade sweep against a visible target, and also the range of the cone probe when
  // there is none.
  PROPERTY(TargetSweepRadius, CPF_Edit);
  PROPERTY(BladeTipBoneName, CPF_Edit);
  PROPERTY(SurfaceImpactTable, CPF_Edit);
  // Scales the camera's full field of view, not its half; SelectMeleeTarget halves the product
  // afterwards.
  PROPERTY(TargetConeFovScale, CPF_Edit);
  PROPERTY(TargetSearchRadius, CPF_Edit);
  PROPERTY(TargetClasses, CPF_Edit);
  PROPERTY(LungeStopDistance, CPF_Edit);
  PROPERTY(LungeTimeSide, CPF_Edit);
  PROPERTY(LungeTimeOther, CPF_Edit);
  // Degrees per second; a rate of zero or less makes the turn immediate, and the same holds for
  // FaceTargetTurnRate.
  PROPERTY(LungeTurnRate, CPF_Edit);
  PROPERTY(FaceTargetTurnRate, CPF_Edit);
  PROPERTY(MeleeHit, CPF_Edit);
  // A charge held for exactly this long already counts as full, since only a shorter one falls
  // back to a swing.
  PROPERTY(MinChargeTime, CPF_Edit);
  PROPERTY(BlockHalfAngle, CPF_Edit);
  PROPERTY(GuardedHitEffect, CPF_Edit);
  PROPERTY(NpcImpact, CPF_Edit);
  PROPERTY(HitColorBlendInTime, CPF_Edit);
  PROPERTY(HitColorBlendOutTime, CPF_Edit);
  PROPERTY(HitColorPriority, CPF_Edit);
  PROPERTY(HitColorCorrectionA, CPF_Edit);
  PROPERTY(HitColorCorrectionB, CPF_Edit);
  PROPERTY(FreezeBlendInTime, CPF_Edit);
  PROPERTY(FreezeBlendOutTime, CPF_Edit);
  PROPERTY(FreezeHoldTime, CPF_Edit);
  PROPERTY(FreezeTimeDilation, CPF_Edit);
}

// The class default object stands in for a hero without melee settings, so callers use the result
// without a null test.
const UGloam3CSettings_MeleeCombat* GetMeleeCombatSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mMeleeCombat3CSettings) return _HeroSettings->mMeleeCombat3CSettings;
  return GetDefault<UGloam3CSettings_MeleeCombat>();
}

// The order matters: the first visible bone becomes the target bone, so the neck is preferred over
// the spine and the spine over the pelvis.
const TCHAR* const GGloamMeleeSightBones[GLOAM_MeleeSightBoneCount] = {TEXT("Bone-Neck"), TEXT("Bone-Spine2"),
                                                                      TEXT("Bone-Pelvis")};

DWORD GetMeleeTraceFlags() { return MapCollisionChannelsToTraceFlags(GCC_BlockingAndWorld); }

// Returns a horizontal unit vector, or zero when the horizontal length is below 0.0001. A dot
// product with that zero result is 0, which callers see as a right angle.
FVector GetMeleeFlatDirection(const FVector& _Vector) {
  FVector Flat(_Vector.X, _Vector.Y, 0.f);
  const FLOAT SizeSquared = Flat.SizeSquared();
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return Flat * (1.f / std::sqrt(SizeSquared));
}

// The player camera decides when there is one. Otherwise the view starts at the pawn's eye height
// and follows the body's rotation.
void GetMeleeView(const AGloamPawn_Hero* _Hero, FVector& _OutLocation, FVector& _OutDirection) {
  const AGloamPlayerController* PC = _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
  FRotator Rotation;
  if (PC && PC->PlayerCamera) {
    PC->PlayerCamera->GetCameraViewPoint(_OutLocation, Rotation);
  } else if (_Hero) {
    _OutLocation = _Hero->Location + FVector(0.f, 0.f, _Hero->EyeHeight);
    Rotation = _Hero->Rotation;
  } else {
    _OutLocation = FVector(0.f, 0.f, 0.f);
  }
  _OutDirection = Rotation.Vector();
}

FLOAT GetMeleeViewFOV(const AGloamPawn_Hero* _Hero) {
  const AGloamPlayerController* PC = _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
  return PC && PC->PlayerCamera ? PC->PlayerCamera->GetFOVAngle() : 90.f;
}

// ----------------------------------------------------------------------------------------------
// The request.

FGloamMeleeMoveRequest::FGloamMeleeMoveRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  ResolveBladeTipBone();
}

const void* FGloamMeleeMoveRequest::GetTypeTag() const {
  // The address of this byte identifies the type; its value plays no part.
  static const BYTE Tag = 0;
  return &Tag;
}

void FGloamMeleeMoveRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (Target) _Objects.AddItem(Target);
}

void FGloamMeleeMoveRequest::Reset() {
  // The flags outlive a reset: a dodge resets every request on its way out, and the attack it
  // asked for and the combat stance must reach the states after it.
  Target = nullptr;
  TargetBone = INDEX_NONE;
}

USkeletalMeshComponent* FGloamMeleeMoveRequest::GetBlackjackMesh() const {
  return Pawn ? Cast<USkeletalMeshComponent>(Pawn->GetHeldItem(HELDITEM_Blackjack)) : nullptr;
}

// Leaves BladeTipBone as it was when the mesh is missing. GetBladeTipLocation tries again for as
// long as the index is INDEX_NONE, so a name that matches no bone is looked up on each call.
void FGloamMeleeMoveRequest::ResolveBladeTipBone() {
  const USkeletalMeshComponent* Mesh = GetBlackjackMesh();
  if (!Mesh || !Pawn) return;
  BladeTipBone = Mesh->MatchRefBone(GetMeleeCombatSettings(Pawn->mHeroSettings)->BladeTipBoneName);
}

FVector FGloamMeleeMoveRequest::GetBladeTipLocation() {
  // The blackjack may be given to the hero after the request was built.
  if (BladeTipBone == INDEX_NONE) ResolveBladeTipBone();
  const USkeletalMeshComponent* Mesh = GetBlackjackMesh();
  // The world origin stands for "no blade tip"; the caller gets no other sign of it.
  if (!Mesh || BladeTipBone == INDEX_NONE) return FVector(0.f, 0.f, 0.f);
  return Mesh->GetBoneMatrix(BladeTipBone).GetOrigin();
}

// Traces from the camera to each sight bone in turn and stops at the first clear line. _OutBone is
// written only on success, and bones the mesh lacks are passed over.
UBOOL FGloamMeleeMoveRequest::HasLineOfSightToTarget(INT& _OutBone, AGloamPawn_NPC* _NPC) const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  const USkeletalMeshComponent* Mesh = _NPC ? _NPC->Mesh : nullptr;
  if (!World || !Mesh) return FALSE;
  FVector View, ViewDirection;
  GetMeleeView(Pawn, View, ViewDirection);
  const DWORD TraceFlags = GetMeleeTraceFlags();
  for (const TCHAR* BoneName : GGloamMeleeSightBones) {
    const FName Bone(BoneName);
    const INT BoneIndex = Mesh->MatchRefBone(Bone);
    if (BoneIndex == INDEX_NONE) continue;
    const FVector BoneLocation = Mesh->GetBoneLocation(Bone);
    UBOOL bBlocked = FALSE;
    // The hit list lives on the memory stack and is released when the mark leaves scope, so no hit
    // may be kept beyond this pass of the loop.
    FMemMark Mark(GMainThreadMemStack);
    for (FCheckResult* Hit = World->MultiLineCheck(GMainThreadMemStack, BoneLocation, View, FVector(0.f, 0.f, 0.f),
                                                   TraceFlags, Pawn);
         Hit && !bBlocked; Hit = Hit->GetNext()) {
      // Hits on the NPC itself or on the hero do not count as cover; a hit on anything else does.
      bBlocked = Hit->Actor != _NPC && Hit->Actor != Pawn;
    }
    if (!bBlocked) {
      _OutBone = BoneIndex;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL FGloamMeleeMoveRequest::SelectMeleeTarget() {
  Target = nullptr;
  TargetBone = INDEX_NONE;
  if (!Pawn) return FALSE;
  const UGloam3CSettings_MeleeCombat* Settings = GetMeleeCombatSettings(Pawn->mHeroSettings);
  const FVector HeroLocation = Pawn->Location;

  TArray<FGloamSmartObjectCandidate> Candidates;
  if (Pawn->mEnvironmentProbe) Pawn->mEnvironmentProbe->GetTargetCandidates(TRUE, Candidates);
  RemoveEntriesFartherThan(Candidates, HeroLocation, Settings->TargetSearchRadius);
  RemoveEntriesUnlessClassListed(Candidates, Settings->TargetClasses);
  FinishCandidateList(Candidates);

  // With a 90 degree view and a scale of 0.5, the half angle is 90 * 0.5 * 0.5 = 22.5 degrees and
  // the threshold about 0.924.
  const DOUBLE HalfAngle = (DOUBLE)GetMeleeViewFOV(Pawn) * Settings->TargetConeFovScale * 0.5 * (3.14159265358979323846 / 180.0);
  const FLOAT ConeThreshold = (FLOAT)std::cos(HalfAngle);
  const UBOOL bInCombat = IsHeroInCombat(Pawn);
  const FVector Facing = GetMeleeFlatDirection(Pawn->Rotation.Vector());

  AGloamPawn_NPC* Best = nullptr;
  // The lowest finite float lets the first valid candidate win whatever its score.
  FLOAT BestScore = -3.4028235e38f;
  for (const FGloamSmartObjectCandidate& Entry : Candidates) {
    AActor* Actor = Entry.mActor;
    if (!Actor || (Actor->Location - HeroLocation).Size() > Settings->TargetSearchRadius) continue;
    const FVector ToCandidate = GetMeleeFlatDirection(Actor->Location - HeroLocation);
    // Both directions are flattened, so height does not affect the score. 1 means straight ahead
    // of the body; the cone's width comes from the camera, but its axis is the pawn's facing.
    const FLOAT Score = Facing | ToCandidate;
    if (Score < ConeThreshold) continue;
    IGloamHitReactionSystemInterface* Reaction = InterfaceCast<IGloamHitReactionSystemInterface>(Actor);
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Actor);
    if (!Reaction || !NPC) continue;
    if (!Reaction->IsReactingToHitType(FGloamHitTypeSet(Settings->MeleeHit.TypeBits))) continue;
    if (NPC->IsDead() || NPC->IsInMeleeUntargetableState() || NPC->IsUnavailableAsTarget()) continue;
    // An NPC seen from behind is no target unless the fight is on.
    if (!bInCombat && !((GetMeleeFlatDirection(NPC->Rotation.Vector()) | ToCandidate) < 0.f)) continue;
    const UBOOL bCrippled = NPC->IsCrippled();
    const UBOOL bBestCrippled = Best && Best->IsCrippled();
    // Being crippled outweighs the score. A crippled NPC at 0.99 gives way to an uncrippled one at
    // 0.95, and once an uncrippled one leads, a crippled one cannot replace it.
    if (bCrippled && Best && !bBestCrippled) continue;
    if (!(Score > BestScore || (bBestCrippled && !bCrippled))) continue;
    INT Bone = INDEX_NONE;
    // The traces come last, so they run only for a candidate that would take the lead. A blocked
    // one leaves the earlier best and its bone untouched.
    if (!HasLineOfSightToTarget(Bone, NPC)) continue;
    Best = NPC;
    BestScore = Score;
    TargetBone = Bone;
  }
  Target = Best;
  if (!Target) TargetBone = INDEX_NONE;
  return Target != nullptr;
}

// ----------------------------------------------------------------------------------------------
// What the melee states share.

FGloamMeleeMoveRequest* GetMeleeMoveRequest(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->Controller ? Manager->Controller->GetMeleeMoveRequest() : nullptr;
}

void SetBlackjackExpansion(AGloamPawn_Hero* _Hero, UBOOL _bExpanded) {
  USkeletalMeshComponent* Mesh = _Hero ? Cast<USkeletalMeshComponent>(_Hero->GetHeldItem(HELDITEM_Blackjack)) : nullptr;
  if (!Mesh || !Mesh->AnimTreeTemplate) return;
  Mesh->SetAnimVariableInt(FName(TEXT("Blackjack_eExpansionState")), _bExpanded ? 1 : 0);
}

// The hero only gates the answer: for a null hero it is FALSE, otherwise the current game's
// PollSubManager decides.
UBOOL IsHeroInCombat(const AGloamPawn_Hero* _Hero) {
  const AGloamGameInfo* Game = _Hero ? GCurrentGameInfo : nullptr;
  return Game && Game->PollSubManager();
}

namespace {
// A type id of zero means no state, so a route without an id reads as "not in that state".
UBOOL IsHeroInStateOfType(const AGloamPawn_Hero* _Hero, INT _TypeId) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return _TypeId != 0 && Manager && Manager->StateMachine && Manager->StateMachine->IsInState(_TypeId);
}
}  // namespace

UBOOL IsHeroInMeleeAttackState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInStateOfType(_Hero, FGloam3CMeleeAttackState::StaticStateTypeId());
}

UBOOL IsHeroInMeleeChargeState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInStateOfType(_Hero, FGloam3CMeleeChargeState::StaticStateTypeId());
}

UBOOL IsHeroInMeleeBlockState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInStateOfType(_Hero, GetGloam3CMoveRoute(ROUTE_MeleeBlock).TypeId);
}
