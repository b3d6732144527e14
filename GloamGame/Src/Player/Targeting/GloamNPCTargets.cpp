// The NPC the hero could take down or lock on to, the body he could drag, and the NPC most in
// front of him.
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectCandidates.h"
#include "GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// How long after it was last drawn an NPC still counts as seen.
constexpr FLOAT NPCRenderWindow = 1.f;

// Takes the later of the two times, so an NPC counts as seen if either its mesh or the pawn was
// drawn lately.
FLOAT LastRenderTimeOf(const AGloamPawn_NPC& _NPC) {
  return _NPC.Mesh ? Max(_NPC.Mesh->LastRenderTime, _NPC.LastRenderTime) : _NPC.LastRenderTime;
}

// The record of an NPC as a target, with the interface its candidate entry gave.
FGloam3CActionData MakeNPCRecord(AGloamPawn_NPC& _NPC, const TScriptInterface<IGloamSmartObjectInterface>& _Interface,
                                 const FTargetingCone& _Cone) {
  // Distance is squared and mScore is a squared cosine, the units ScoreTargetCandidates works in.
  // The group and hotspot name keep their defaults, so two records of one NPC match as long as
  // mesh and interface agree.
  FGloam3CActionData Record;
  Record.mTargetActor = &_NPC;
  Record.mInterface = _Interface;
  IGloamSmartObjectInterface* Interface = _Interface.GetInterface() ? &*_Interface : nullptr;
  UPrimitiveComponent* MainMesh = Interface ? Interface->GetMainMesh() : nullptr;
  Record.mTargetMesh = MainMesh ? MainMesh : _NPC.Mesh;
  Record.mLocation = Record.mAimPoint = _NPC.Location;
  Record.mRadius = _NPC.GetCylinderExtent().X;
  Record.mDistance = (_NPC.Location - _Cone.Apex).SizeSquared();
  Record.mScore = _Cone.GetSphereCosineSquared(_NPC.Location, Record.mRadius);
  Record.mVisibility = 0;
  Record.mHandFlags |= ACTIONDATA_RightHand;
  Record.mHotspotIndex = -1;
  return Record;
}

}  // namespace

// Filters the candidates by reach, cone and class, then sends each remaining NPC either to the
// drag test or to the target list. The nearest body comes back through _OutDragBody, the best
// target as the return value, and the two are independent. Both outputs are cleared first, so an
// early return leaves nothing old behind.
AActor* UGloamTargetingComponent::UpdateNPCTarget(AActor* _Previous, AActor*& _OutDragBody, const FTargetingCone& _Cone,
                                                  const UGloamDragTargetingSettings* _Settings) {
  _OutDragBody = nullptr;
  mNPCTarget.ClearTarget();
  if (!mHero || !_Settings || _Settings->IsPendingKill()) return nullptr;
  const FLOAT Range = _Settings->mRange;
  const FLOAT RangeSquared = Range * Range;
  // Starts at the range rather than at infinity, so a body has to be nearer than the range to be
  // taken at all.
  FLOAT BestBodyDistance = RangeSquared;

  TArray<FGloamSmartObjectCandidate> Candidates;
  GatherSmartObjectCandidates(Candidates);
  FilterCandidatesByReach(Candidates, _Cone.Apex, Range);
  FilterCandidatesByCone(Candidates, _Cone);
  RemoveEntriesUnlessClassListed(Candidates, _Settings->mNPCClasses);
  SortCandidates(Candidates);

  const AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = WorldInfo ? WorldInfo->TimeSeconds : 0.f;
  const FVector Eye = mHero->GetPawnViewLocation();
  const UBOOL bFreeMove = mHero->IsInMoveStateA();
  TArray<FGloam3CActionData> Records;
  // Runs parallel to Records: the two are filled together, and the index picked below is used in
  // both.
  TArray<AGloamPawn_NPC*> NPCs;
  for (const FGloamSmartObjectCandidate& Candidate : Candidates) {
    IGloamSmartObjectInterface* Interface = Candidate.mInterface.GetInterface() ? &*Candidate.mInterface : nullptr;
    UObject* Implementor = Interface && Interface->GetImplementor() ? Interface->GetImplementor() : Candidate.mActor;
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Implementor);
    if (!NPC) continue;

    TArray<const AActor*> Ignored;
    Ignored.AddItem(mHero);
    Ignored.AddItem(NPC);
    const UBOOL bSimple = NPC->ShouldUseSimpleTakedown();
    if (IsLineBlocked(mHero->Location, NPC->Location, Ignored)) {
      // Behind low cover, an NPC for the simple takedown still counts when the camera sees its head.
      const USkeletalMeshComponent* Mesh = NPC->Mesh;
      if (!bSimple || !Mesh) continue;
      if (IsLineBlocked(_Cone.Apex, Mesh->GetBoneLocation(FName(TEXT("Bone-Head"))), Ignored)) continue;
    }

    // A draggable NPC skips the target tests even when its body is out of reach, so while the hero
    // is in this move state it is never offered as a target.
    if (bFreeMove && NPC->IsDraggable()) {
      const FVector Body = NPC->GetMeshOriginLocation();
      const FLOAT DistanceSquared = (Body - Eye).SizeSquared();
      if (DistanceSquared < BestBodyDistance &&
          IsWithinTargetCylinder(Body, 0.f, _Cone, Eye, DistanceSquared, _Settings->mReachRadius, _Settings->mReachBelow,
                                 _Settings->mReachAbove)) {
        _OutDragBody = NPC;
        BestBodyDistance = DistanceSquared;
      }
      continue;
    }

    // Measured on the ground plane, so a difference in height does not count against the NPC here.
    if (FDistSquared2D(mHero->Location, NPC->Location) > RangeSquared + 1e-8f) continue;
    if (LastRenderTimeOf(*NPC) <= Now - NPCRenderWindow) continue;
    if (bSimple) {
      if (NPC->IsAware()) continue;
    } else {
      // Only from behind: the hero within 90 degrees either side of the NPC's back.
      if (!NPC->IsLockable()) continue;
      // The negated forward vector plays the part of a hotspot's facing, as if a hotspot sat on
      // the NPC's back. The 180 is the full arc, not the half.
      if (IsOutsideFacingAngle(NPC->Location - mHero->Location, -NPC->Rotation.Vector(), 180.f)) continue;
    }
    Records.AddItem(MakeNPCRecord(*NPC, Candidate.mInterface, _Cone));
    NPCs.AddItem(NPC);
  }
  if (Records.Num() == 0) return nullptr;

  // The old target's record is rebuilt with today's mesh and interface. IsSameTarget compares
  // both, so a stale record could miss the match and lose the sticky bonus.
  FGloam3CActionData Sticky;
  if (AGloamPawn_NPC* PreviousNPC = Cast<AGloamPawn_NPC>(_Previous)) {
    // Its interface as its candidate entry would give it.
    TScriptInterface<IGloamSmartObjectInterface> Interface;
    if (InterfaceCast<IGloamSmartObjectInterface>(PreviousNPC)) Interface = TScriptInterface<IGloamSmartObjectInterface>(PreviousNPC);
    Sticky = MakeNPCRecord(*PreviousNPC, Interface, _Cone);
  }
  const INT Best = PickBestTargetCandidate(Records, _Previous ? &Sticky : nullptr, _Cone.CosAngleSquared, Range,
                                           _Settings->mStickyBonus, _Settings->mDistanceWeight, _Settings->mAngleWeight);
  if (Best < 0) return nullptr;
  // An NPC for the simple takedown is returned, but mNPCTarget stays cleared, so GetBestBodyTarget
  // does not report it.
  if (!NPCs(Best)->ShouldUseSimpleTakedown()) mNPCTarget = Records(Best);
  return NPCs(Best);
}

// Judges by direction alone: with the hero facing level, an NPC 45 degrees to the side scores
// about 0.71 and beats a nearer one at 60 degrees with 0.5. The cone only limits who is
// considered.
UBOOL UGloamTargetingComponent::FindFacedNPC(AGloamPawn_NPC*& _OutNPC, const UGloamSOTargetingSettings* _Settings) const {
  _OutNPC = nullptr;
  FTargetingCone Cone;
  if (!mHero || !BuildTargetingCone(_Settings, FALSE, Cone)) return FALSE;
  TArray<FGloamSmartObjectCandidate> Candidates;
  GatherSmartObjectCandidates(Candidates);
  FilterCandidatesByReach(Candidates, Cone.Apex, _Settings->mRange);
  FilterCandidatesByCone(Candidates, Cone);
  TArray<UClass*> NPCClass;
  NPCClass.AddItem(AGloamPawn_NPC::StaticClass());
  RemoveEntriesUnlessClassListed(Candidates, NPCClass);
  SortCandidates(Candidates);

  const FVector Facing = mHero->Rotation.Vector();
  FLOAT BestDot = -3.4028235e38f;
  for (const FGloamSmartObjectCandidate& Candidate : Candidates) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Candidate.mActor);
    if (!NPC || NPC->IsDead()) continue;
    FVector Towards = NPC->Location - mHero->Location;
    Towards.Z = 0.f;
    // An NPC at the hero's own spot has no direction; the zero vector gives it a dot of 0 instead
    // of dividing by zero.
    Towards = Towards.SizeSquared() < 1e-8f ? FVector() : Towards.SafeNormal();
    const FLOAT Dot = Towards | Facing;
    // The strict comparison keeps the earlier candidate on a tie.
    if (Dot > BestDot) {
      BestDot = Dot;
      _OutNPC = NPC;
    }
  }
  return _OutNPC != nullptr;
}
