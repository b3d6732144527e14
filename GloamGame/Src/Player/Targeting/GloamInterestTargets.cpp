// The pick-ups the hero looks at from a distance: each is told when it enters and when it leaves
// the set, so that it shows its highlight while looked at.
#include "GSOPickUpObject.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObjectCandidates.h"
#include "GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// A pick-up not drawn for this long is no longer looked at.
constexpr FLOAT InterestRenderWindow = 0.5f;

// Compares identity, not position or score, so a pick-up that merely moved counts as the same one.
UBOOL ContainsTarget(const TArray<FGloam3CActionData>& _Set, const FGloam3CActionData& _Record) {
  for (const FGloam3CActionData& Other : _Set) {
    if (Other.IsSameTarget(_Record)) return TRUE;
  }
  return FALSE;
}

}  // namespace

// Builds the set anew and compares it with the old one in both directions, so a pick-up that stays
// in the set gets no notice. Without settings or a hero the new set stays empty, and the valid old
// records are told that they were left.
void UGloamTargetingComponent::UpdateInterestTargets(const FTargetingCone& _Cone) {
  TArray<FGloam3CActionData> Previous = std::move(mInterestTargets);
  mInterestTargets.Empty();
  if (mInterestTargetingSettings && mHero) {
    TArray<FGloamSmartObjectCandidate> Candidates;
    GatherSmartObjectCandidates(Candidates);
    FilterCandidatesByReach(Candidates, _Cone.Apex, mInterestTargetingSettings->mRange);
    FilterCandidatesByCone(Candidates, _Cone);
    const AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
    const FLOAT Now = WorldInfo ? WorldInfo->TimeSeconds : 0.f;
    for (const FGloamSmartObjectCandidate& Candidate : Candidates) {
      IGloamSmartObjectInterface* Interface = Candidate.mInterface.GetInterface() ? &*Candidate.mInterface : nullptr;
      UObject* Implementor = Interface && Interface->GetImplementor() ? Interface->GetImplementor() : Candidate.mActor;
      AGSOPickUpObject* PickUp = Cast<AGSOPickUpObject>(Implementor);
      // With Now at 10.0, a pick-up last drawn at 9.5 is dropped and one drawn at 9.6 is kept.
      if (!PickUp || !Interface || PickUp->LastRenderTime <= Now - InterestRenderWindow) continue;
      // A reference into the array: adding another record while it is in use could move the
      // storage and leave it dangling.
      FGloam3CActionData& Record = mInterestTargets(mInterestTargets.AddItem(FGloam3CActionData()));
      Record.mTargetActor = PickUp;
      Record.mInterface = Candidate.mInterface;
      UPrimitiveComponent* Mesh = Interface->GetMainMesh();
      Record.mTargetMesh = Mesh;
      // The centre of the mesh's bounds is preferred to the actor's location, which need not lie
      // in the middle of what is seen.
      Record.mLocation = Record.mAimPoint = Mesh ? Mesh->Bounds.Origin : PickUp->Location;
      Record.mRadius = Mesh ? Mesh->Bounds.SphereRadius : 0.f;
      Record.mDistance = Candidate.mDistance;
      Record.mScore = _Cone.GetSphereCosineSquared(Record.mLocation, Record.mRadius);
      Record.mHotspotIndex = -1;
    }
  }
  // The leaving notices go out before the entering ones, from the copy that was moved out above.
  for (const FGloam3CActionData& Old : Previous) {
    if (!ContainsTarget(mInterestTargets, Old) && Old.IsValidTarget()) Old.mInterface->OnOutsideInterestingTargetRange(mHero);
  }
  for (const FGloam3CActionData& New : mInterestTargets) {
    if (!ContainsTarget(Previous, New) && New.IsValidTarget()) New.mInterface->OnInsideInterestingTargetRange(mHero);
  }
}
