// The bow-aimed target: what the arrow would reach along the aiming line (an NPC or NPC-lite the
// line hits, a smart object's bow hotspot near the line, or an actor that reacts to the arrow's
// element), kept in mAimedTarget and told to the smart objects concerned.
#include "Targeting/GloamTargetingComponent.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSurfaceTypes.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>
#include <utility>

namespace {

// Used for the aiming line and for the sight queries to the hotspots alike, so an obstacle that
// stops one also stops the other.
constexpr DWORD AimLineChannels = GCC_BlockingAndWorld;
// Half-extent of the box swept to an attracting smart object's hotspot.
constexpr FLOAT AttractSweepExtent = 2.5f;

// An entry as it was found, with the actor behind it resolved once: the implementor if the
// interface names one, else the entry's own object. The comparisons with the actor the line hit
// use Actor, so they hold even when the interface speaks for another object.
struct FBowCandidate {
  TScriptInterface<IGloamSmartObjectInterface> Interface;
  AActor* Actor = nullptr;
};

// With bHit FALSE the other fields hold defaults. With bHit TRUE Actor can still be null, when the
// component hit is missing or has no owner, so code that needs the actor tests it separately.
struct FAimLineHit {
  UBOOL bHit = FALSE;
  FVector Location;
  AActor* Actor = nullptr;
  UPrimitiveComponent* Component = nullptr;
  UPhysicalMaterial* Material = nullptr;
  FName BoneName;
};

AActor* OwnerOf(const FCollisionQueryHit& _Hit) { return _Hit.Component ? _Hit.Component->GetOwner() : nullptr; }

// The first hit of the query that is not the hero's.
UBOOL FirstHitPastHero(const FCollisionQuery& _Query, const AActor* _Hero, FAimLineHit& _Out) {
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  // Reset before the query, so a miss leaves bHit FALSE and Actor null. FindAimedTarget ignores
  // the return value and reads these fields instead.
  _Out = FAimLineHit();
  if (!FCollisionQuery::GatherHits(_Query, nullptr, Hits)) return FALSE;
  // Takes the hits in the order the query returns them and compares no distances, so a change in
  // that order would change which hit wins. A null hero skips nothing.
  for (const FCollisionQueryHit& Hit : Hits) {
    AActor* Owner = OwnerOf(Hit);
    if (_Hero && Owner == _Hero) continue;
    _Out.bHit = TRUE;
    _Out.Location = Hit.Location;
    _Out.Actor = Owner;
    _Out.Component = Hit.Component;
    _Out.Material = Hit.PhysMaterial;
    _Out.BoneName = Hit.BoneName;
    return TRUE;
  }
  return FALSE;
}

// The kind is the object name of the arrow's item settings, so renaming such a settings object
// changes the result. Without an arrow or without settings a default name is compared instead.
UBOOL IsNPCProofArrow(const AGloamProjectile* _Arrow) {
  const FName Kind = _Arrow && _Arrow->mItemSettings ? _Arrow->mItemSettings->GetFName() : FName();
  return Kind == FName(GLOAMARROW_RopeName) || Kind == FName(GLOAMARROW_DryIceName);
}

// The squared distance from the point to the segment.
FLOAT SquaredDistanceToSegment(const FVector& _Point, const FVector& _Start, const FVector& _End) {
  // Length below holds the squared length. From (0,0,0) to (10,0,0), the point (4,3,0) gives T =
  // 40 / 100 = 0.4 and a result of 9. The point (13,4,0) gives 1.3, clamped to 1, so it is
  // measured to the end: 9 + 16 = 25. A segment of almost no length uses T = 0, which avoids the
  // division by zero.
  const FVector Segment = _End - _Start;
  const FLOAT Length = Segment.SizeSquared();
  const FLOAT T = Length > 1e-8f ? Clamp(((_Point - _Start) | Segment) / Length, 0.f, 1.f) : 0.f;
  return (_Point - (_Start + Segment * T)).SizeSquared();
}

// Bone index and the hit point in the frame of the bone's forward axis (its pitch and yaw only).
void FillAttachment(FGloam3CActionData& _Record, USkeletalMeshComponent* _Mesh, const FAimLineHit& _Hit) {
  _Record.mFlags |= ACTIONDATA_Attached;
  _Record.mBoneIndex = _Mesh && !_Hit.BoneName.IsNone() ? _Mesh->MatchRefBone(_Hit.BoneName) : -1;
  if (!_Mesh || _Record.mBoneIndex < 0) {
    _Record.mAttachPoint = FVector();
    return;
  }
  const FMatrix Bone = _Mesh->GetBoneMatrix(_Record.mBoneIndex);
  FRotator Frame = Bone.GetAxis(0).Rotation();
  // Without roll the stored offset does not depend on how the bone is twisted about its forward
  // axis. Code that turns the offset back to world space has to build the same frame without roll.
  // For a bone facing +Y, a hit 10 units ahead of its origin is stored as (10,0,0).
  Frame.Roll = 0;
  _Record.mAttachPoint = Frame.UnrotateVector(_Hit.Location - Bone.GetOrigin());
}

UBOOL SameTarget(const FGloam3CActionData& _A, const FGloam3CActionData& _B) { return _A.IsSameTarget(_B); }

}  // namespace

// Runs the search straight into mAimedTarget, then compares the result with a copy of the old
// record and tells the objects only about a change. The interface pointers are used only after
// IsValidTarget has passed.
void UGloamTargetingComponent::UpdateAimedTarget(const UGloamAimConeSettings* _ConeSettings) {
  // Has to be copied before ClearTarget, which wipes the identity that both the comparison and the
  // leaving notice need.
  const FGloam3CActionData Previous = mAimedTarget;
  mAimedTarget.ClearTarget();
  FTargetingCone Cone;
  if ((mTargetingFlags & TARGETINGFLAG_InteractionEnabled) && BuildTargetingCone(_ConeSettings, TRUE, Cone)) {
    FindAimedTarget(mAimedTarget, Cone, mAimTargetingSettings);
  } else {
    // FindAimedTarget clears these flags itself, but it did not run here; without this line the
    // last search's result would seem to stand.
    mTargetingFlags &= ~(TARGETINGFLAG_AimedSurfaceAccepted | TARGETINGFLAG_HasTarget);
  }
  const UBOOL bNewValid = (mTargetingFlags & TARGETINGFLAG_InteractionEnabled) && mAimedTarget.IsValidTarget();
  if (bNewValid) {
    // The same target gets no second notice, though mAimedTarget already holds its new location,
    // distance and score.
    if (SameTarget(Previous, mAimedTarget)) return;
    // The old target is left before the new one is entered. When both are hotspots of one object,
    // that object therefore hears the entering call last.
    if (Previous.IsValidTarget()) Previous.mInterface->OnOutsidePlayerInteractionRange(mHero, Previous);
    mAimedTarget.mInterface->SetTargetingGroup(mAimedTarget.mGroupName);
    mAimedTarget.mInterface->OnInsidePlayerInteractionRange(mHero, mAimedTarget, TRUE);
    return;
  }
  if (Previous.IsValidTarget()) Previous.mInterface->OnOutsidePlayerInteractionRange(mHero, Previous);
}

// Works through stages in a fixed order: NPC or NPC-lite on the line, bow hotspots, then a reactor
// to the element. A stage that succeeds sets TARGETINGFLAG_HasTarget, which GetAimedTarget
// requires besides a live record.
void UGloamTargetingComponent::FindAimedTarget(FGloam3CActionData& _Out, const FTargetingCone& _Cone,
                                               const UGloamSOTargetingSettings* _Settings) {
  _Out.ClearTarget();
  UGloamMarksmanComponent* Marksman = mHero ? mHero->mMarksmanComponent : nullptr;
  if (Marksman) Marksman->mbAimingHit = 0;
  mTargetingFlags &= ~(TARGETINGFLAG_AimedSurfaceAccepted | TARGETINGFLAG_HasTarget);
  const AGloamProjectile* Arrow = Marksman ? Marksman->GetArchetypeInUse() : nullptr;
  const FLOAT Range = Marksman ? Marksman->GetArrowRange(_Settings ? _Settings->mRange : 0.f)
                               : (_Settings ? _Settings->mRange : 0.f);

  // The aiming line.
  const FVector LineEnd = _Cone.Apex + _Cone.Axis * Range;
  FAimLineHit Hit;
  FirstHitPastHero(FCollisionQuery::Line(_Cone.Apex, LineEnd, AimLineChannels), mHero, Hit);
  if (Hit.bHit) {
    if (Marksman) {
      Marksman->mbAimingHit = 1;
      Marksman->mAimingHitPoint = Hit.Location;
    }
    const INT SurfaceType = GetPhysicalMaterialSurfaceType(Hit.Material);
    // The range is checked before the cast because a byte would wrap: a surface type of 256 would
    // become 0 and be judged as surface 0.
    if (SurfaceType >= 0 && SurfaceType <= 255 && Arrow && Arrow->IsSpecialSurfaceKind((BYTE)SurfaceType)) {
      mTargetingFlags |= TARGETINGFLAG_AimedSurfaceAccepted;
    }
  }
  const UBOOL bLineOnly = (mTargetingFlags & TARGETINGFLAG_AimedLineOnly) != 0;
  if (!Hit.bHit && bLineOnly) return;
  // Squared, as ScoreTargetCandidates and the other searches expect of mDistance.
  const FLOAT HitDistance = (Hit.Location - _Cone.Apex).SizeSquared();

  // The candidates: the smart objects within the arrow's reach, in the cone three times as wide.
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Found;
  GetSmartObjectCandidates(_Cone.Apex, Range, Found);
  TArray<FBowCandidate> Candidates;
  FTargetingCone Wide;
  // The cap keeps the angle just below 90 degrees, since a squared cosine rises again beyond that
  // and could not tell a wider cone from a narrower one. An angle of 0.2 becomes 0.6, while 0.6
  // would become 1.8 and is cut to about 1.57.
  Wide.Build(_Cone.Apex, _Cone.Axis, Min(_Cone.Angle * 3.f, 3.1415926f * 0.5f - 1e-3f));
  for (const TScriptInterface<IGloamSmartObjectInterface>& Entry : Found) {
    IGloamSmartObjectInterface* Interface = Entry.GetInterface() ? &*Entry : nullptr;
    AActor* Actor = Interface ? Cast<AActor>(Interface->GetImplementor() ? Interface->GetImplementor() : Entry.GetObject()) : nullptr;
    if (!Actor) continue;
    // What the line hit lies on the axis, wherever its centre is.
    UBOOL bKeep = Actor == Hit.Actor || Wide.Contains(Actor->Location, Wide.GetSphereCosineSquared(Actor->Location, 0.f));
    if (bKeep && bLineOnly) bKeep = Actor == Hit.Actor;
    if (bKeep) Candidates.AddItem(FBowCandidate{Entry, Actor});
  }
  // The hotspot loop returns at its first accepted object, so the actor on the line is moved to
  // the front to get the first claim. The search starts at 1 because an actor at 0 is already in
  // place.
  if (!bLineOnly && Hit.Actor) {
    for (INT Index = 1; Index < Candidates.Num(); ++Index) {
      if (Candidates(Index).Actor == Hit.Actor) {
        std::swap(Candidates(0), Candidates(Index));
        break;
      }
    }
  }

  // NPCs and NPC-lites the line hits.
  const UBOOL bNPCArrow = !IsNPCProofArrow(Arrow);
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Hit.Actor)) {
    // A dead NPC, an arrow that does not take NPCs or a refusal by the interface does not end the
    // search; the later stages still run.
    if (!NPC->IsDead() && bNPCArrow) {
      TScriptInterface<IGloamSmartObjectInterface> Interface(NPC);
      FName Group(TEXT("Default"));
      UBOOL bRedirect = FALSE;
      if (Interface.GetInterface() && Interface->IsTargetableSlow(mHero, 1, Group, bRedirect, nullptr, FName(TEXT("Default")))) {
        _Out.mTargetActor = NPC;
        _Out.mInterface = Interface;
        _Out.mTargetMesh = Interface->GetTargetableMesh(FName(TEXT("Default")));
        _Out.mLocation = Hit.Location;
        _Out.mGroupName = FName(TEXT("Default"));
        _Out.mScore = 0.f;
        _Out.mVisibility = 0;
        _Out.mHandFlags |= ACTIONDATA_RightHand;
        FillAttachment(_Out, NPC->Mesh, Hit);
        _Out.mDistance = HitDistance;
        mTargetingFlags |= TARGETINGFLAG_HasTarget;
        if (Marksman) {
          Marksman->mbAimingHit = 1;
          Marksman->mAimingHitPoint = _Out.mLocation;
        }
        return;
      }
    }
  } else if (AGloamNPCLite* Lite = Cast<AGloamNPCLite>(Hit.Actor)) {
    if (!(Lite->LiteFlags & AGloamNPCLite::LITEFLAG_Untargetable) && bNPCArrow) {
      // Starts from a fresh record, so no interface or hotspot is carried over. GetAimedTarget can
      // still return it, because IsTargetLive asks for an actor and an attached mesh, not for an
      // interface.
      _Out = FGloam3CActionData();
      _Out.mTargetActor = Lite;
      _Out.mTargetMesh = Hit.Component;
      _Out.mLocation = Hit.Location;
      _Out.mDistance = HitDistance;
      FillAttachment(_Out, Cast<USkeletalMeshComponent>(Hit.Component), Hit);
      // There is no return here: the hotspot loop still runs and may replace the NPC-lite, but
      // while this record is live only with a hotspot whose alignment is greater than its mScore.
      mTargetingFlags |= TARGETINGFLAG_HasTarget;
      if (Marksman) {
        Marksman->mbAimingHit = 1;
        Marksman->mAimingHitPoint = Hit.Location;
      }
    }
  }

  // The smart objects' bow hotspots.
  const UBOOL bSkipPawnBased = GCurrentGameInfo && GCurrentGameInfo->PollSubManager();
  const FVector Eye = mHero ? mHero->Location + FVector(0.f, 0.f, mHero->EyeHeight) : _Cone.Apex;
  FGloamTargetingLimits NoLimits;
  for (const FBowCandidate& Candidate : Candidates) {
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(Candidate.Actor);
    IGloamSmartObjectInterface* Interface = Candidate.Interface.GetInterface() ? &*Candidate.Interface : nullptr;
    if (!Object || !Interface) continue;
    if (bSkipPawnBased && Object->Base && Object->Base->IsA(APawn::StaticClass())) continue;
    const INT Count = Interface->GetTargetingHotspotCount();
    INT Best = -1;
    FGloamTargetingHotspot BestHotspot;
    FLOAT BestValue = 0.f;
    for (INT Index = 0; Index < Count; ++Index) {
      FGloamTargetingHotspot Hotspot;
      // GatherHotspotCandidates leaves out the hotspots with this flag, so a bow hotspot does not
      // also become an ordinary interaction target.
      if (!Interface->GetTargetingHotspot(Index, Hotspot) || !(Hotspot.mFlags & HOTSPOTFLAG_Bow)) continue;
      if (!Interface->IsTargetingHotspotEnabled(Hotspot.mEnableKey) || !TestHotspotVerticalArc(Hotspot, _Cone)) continue;
      FLOAT SquaredDistance = 0.f;
      FLOAT CosineSquared = 0.f;
      if (!IsSphereTargetCandidate(Hotspot.mCentre, Hotspot.mRadius, Hotspot.mFacing, 360.f, _Cone, Eye, NoLimits, 0.f,
                                   Range, FALSE, SquaredDistance, CosineSquared)) {
        continue;
      }
      // The distance from the line to the hotspot's sphere, negative when the line passes through
      // it. A centre 30 units off with radius 50 gives -20 and beats one 10 units off with radius
      // 15, which gives -5. On a tie the lower index stays.
      const FLOAT Value = std::sqrt(SquaredDistanceToSegment(Hotspot.mCentre, _Cone.Apex, LineEnd)) - Hotspot.mRadius;
      if (Best < 0 || Value < BestValue) {
        Best = Index;
        BestHotspot = Hotspot;
        BestValue = Value;
      }
    }
    if (Best < 0) continue;
    const FLOAT Alignment = _Cone.GetSphereCosineSquared(BestHotspot.mCentre, BestHotspot.mRadius);
    const UBOOL bLineHitThis = Hit.Actor == Object;
    if (!bLineHitThis) {
      if (_Out.IsTargetLive() && !(Alignment > _Out.mScore)) continue;
      FAimLineHit Sight;
      const FCollisionQuery Query =
          Object->ShouldAttractProjectile()
              ? FCollisionQuery::SweptBox(_Cone.Apex, BestHotspot.mCentre, FVector(AttractSweepExtent, AttractSweepExtent, AttractSweepExtent), AimLineChannels)
              : FCollisionQuery::Line(_Cone.Apex, BestHotspot.mCentre, AimLineChannels);
      // The object itself must be the first thing met past the hero. An obstacle in between
      // rejects it, and so does a query that meets nothing.
      if (!FirstHitPastHero(Query, mHero, Sight) || Sight.Actor != Object) continue;
    }
    FName Group = BestHotspot.mGroupName;
    UBOOL bRedirect = FALSE;
    // Group is read again after this call, so a name the object writes there is what the mesh
    // lookup and the record use.
    if (!Interface->IsTargetableSlow(mHero, 1, Group, bRedirect, nullptr, BestHotspot.mGroupName)) continue;
    _Out.mTargetActor = Object;
    _Out.mInterface = Candidate.Interface;
    _Out.mTargetMesh = Interface->GetTargetableMesh(Group);
    // mLocation is where the arrow strikes, the real hit point if the line already meets the
    // object; mAimPoint is the hotspot's centre in both cases.
    _Out.mLocation = bLineHitThis ? Hit.Location : BestHotspot.mCentre;
    _Out.mAimPoint = BestHotspot.mCentre;
    _Out.mHotspotName = BestHotspot.mName;
    _Out.mHotspotIndex = Best;
    _Out.mRadius = BestHotspot.mRadius;
    _Out.mScore = Alignment;
    _Out.mGroupName = Group;
    // Taken without a hit the distance still measures to the stored hit point.
    _Out.mDistance = HitDistance;
    _Out.mVisibility = 0;
    _Out.mHandFlags |= ACTIONDATA_RightHand;
    mTargetingFlags |= TARGETINGFLAG_HasTarget;
    return;
  }
  // Only the NPC-lite stage can have left the flag set at this point, since the other stages
  // return when they succeed.
  if (mTargetingFlags & TARGETINGFLAG_HasTarget) return;

  // An actor that reacts to the arrow's element.
  if (!Hit.Actor || Cast<AGloamSmartObject>(Hit.Actor) || !Marksman || !Marksman->IsMarksmanActive() || !Arrow) return;
  IGloamHitReactionSystemInterface* Reactor = InterfaceCast<IGloamHitReactionSystemInterface>(Hit.Actor);
  if (!Reactor || !Arrow->mSurfaceEffects) return;
  FSurfaceEventEntry Entry;
  GetSurfaceTypeEntry(Hit.Material, Arrow->mSurfaceEffects, Entry);
  const AActor* Effect = Cast<AActor>(Entry.ImpactActorTemplate);
  // Stays null if no component matches, because the last failed cast leaves null behind; the loop
  // stops at the first match, so later ones are not considered.
  const UGloamFXElementInteraction* Element = nullptr;
  if (Effect) for (const UActorComponent* Component : Effect->Components) {
    if ((Element = Cast<UGloamFXElementInteraction>(const_cast<UActorComponent*>(Component)))) break;
  }
  // The reactors' test still takes a byte: the effect's first eight elements.
  if (!Element || !Reactor->IsReactingToElementType((BYTE)(Element->mElementMask & 0xFF))) return;
  _Out = FGloam3CActionData();
  _Out.mTargetActor = Hit.Actor;
  _Out.mTargetMesh = Hit.Component;
  _Out.mLocation = Hit.Location;
  _Out.mDistance = HitDistance;
  _Out.mHandFlags |= ACTIONDATA_RightHand;
  mTargetingFlags |= TARGETINGFLAG_HasTarget;
}
