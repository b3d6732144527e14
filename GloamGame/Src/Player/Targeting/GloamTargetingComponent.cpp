/*
 * Finds what the hero could act on and keeps the results for the getters. Tick updates the targets
 * and then the aim assist. The update builds a cone from the camera's cached view for each
 * search's settings and runs the searches through it. Interaction targets go from hotspot records
 * through scoring by input action to reservation and visibility checks, and then the objects are
 * told. The results and shared flags stay until the next update or a reset, and records that hold
 * objects must be reported to the garbage collector.
 */
#include "Targeting/GloamTargetingComponent.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamCamera.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObjectInterface.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <cmath>

UBOOL GGloamEnableAimAssist = TRUE;
UBOOL GGloamDebugNewAimAssist = FALSE;
INT GGloamTargetingVisibilityLines = 0;

IMPLEMENT_CLASS(UGloamTargetingComponent) {
  CONFIG(Engine);
  PROPERTY(mAimTargetingSettings, CPF_Edit);
  PROPERTY(mDragTargetingSettings, CPF_Edit);
  PROPERTY(mSOTargetingSettings, CPF_Edit);
  PROPERTY(mCornerTargetingSettings, CPF_Edit);
  PROPERTY(mCrouchedCornerTargetingSettings, CPF_Edit);
  PROPERTY(mInterestTargetingSettings, CPF_Edit);
  PROPERTY(mRopeTargetingSettings, CPF_Edit);
  PROPERTY(mRopeExitTargetingSettings, CPF_Edit);
  PROPERTY(mCornerReachSettings, CPF_Edit);
  PROPERTY(mDragBody, CPF_Transient);
  PROPERTY(mNPCTargetActor, CPF_Transient);
  PROPERTY(mNPCTargetScore, CPF_Transient);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY_INT(mTargetingFlags);
}

namespace {

// The smallest cone: a zero opening would make the sphere tests divide by sin(0).
constexpr FLOAT MinHalfAngle = 1e-4f;
// The visibility lines stop short of the aim point, so the target's own surface does not count.
constexpr FLOAT VisibilityLineShortfall = 2.f;
constexpr DWORD VisibilityChannels = GCC_BlockingAndWorld;

// Null counts as not in play, so callers may pass a pointer that was never set.
UBOOL IsActorInPlay(const AActor* _Actor) {
  return _Actor && !_Actor->IsPendingKillActor() && !_Actor->bDeleteMe;
}

// From (0,0,0) towards (100,0,0) the line ends at (98,0,0). If the two points coincide there is no
// direction to back off along, and the point is returned as it is.
FVector ShortOf(const FVector& _Origin, const FVector& _Point) {
  const FVector Back = _Origin - _Point;
  return Back.SizeSquared() > 1e-8f ? _Point + Back.SafeNormal() * VisibilityLineShortfall : _Point;
}

}  // namespace

// Looks through the ignored actors and reports the first thing that is not one of them, so an
// ignored actor in front does not hide a wall behind it. A hit without an owner counts as
// blocking.
UBOOL UGloamTargetingComponent::IsLineBlocked(const FVector& _Start, const FVector& _End, const TArray<const AActor*>& _Ignored) {
  ++GGloamTargetingVisibilityLines;
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  if (!FCollisionQuery::GatherHits(FCollisionQuery::Line(_Start, _End, VisibilityChannels), nullptr, Hits))
    return FALSE;
  for (const FCollisionQueryHit& Hit : Hits) {
    const AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    if (Owner && _Ignored.ContainsItem(Owner)) continue;
    return TRUE;
  }
  return FALSE;
}

// == Records =========================================================================================

UBOOL FGloam3CActionData::IsSameTarget(const FGloam3CActionData& _Other) const {
  // Distance, score and location are left out on purpose of identity: they change from frame to
  // frame while the target stays the same. A different mesh on the same actor does count as a new
  // target.
  return mTargetActor == _Other.mTargetActor && mTargetMesh == _Other.mTargetMesh &&
         mInterface.GetObject() == _Other.mInterface.GetObject() && mGroupName == _Other.mGroupName &&
         mHotspotName == _Other.mHotspotName && mHotspotIndex == _Other.mHotspotIndex;
}

// Resets only the fields IsSameTarget compares. Location, distance, score and flags keep their old
// values, so a search that reuses the record must write the ones it needs.
void FGloam3CActionData::ClearTarget() {
  mTargetActor = nullptr;
  mTargetMesh = nullptr;
  mInterface = TScriptInterface<IGloamSmartObjectInterface>();
  mGroupName = NAME_None;
  mHotspotName = NAME_None;
  mHotspotIndex = -1;
}

// Asks for an attached mesh but no interface, so it also holds for targets without one.
// IsTargetInterfaceLive asks the reverse: an interface with a live object, but no mesh.
UBOOL FGloam3CActionData::IsTargetLive() const {
  return IsActorInPlay(mTargetActor) && mTargetMesh && !mTargetMesh->IsPendingKill() && mTargetMesh->IsAttached();
}

UBOOL FGloam3CActionData::IsTargetInterfaceLive() const {
  if (!IsActorInPlay(mTargetActor) || !mInterface.GetInterface()) return FALSE;
  const UObject* Implementor = mInterface.GetObject();
  return Implementor && !Implementor->IsPendingKill();
}

void FGloam3CActionData::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mTargetActor) _Objects.AddItem(mTargetActor);
  if (mTargetMesh) _Objects.AddItem(mTargetMesh);
  if (mInterface.GetObject()) _Objects.AddItem(mInterface.GetObject());
}

// == Engine ==========================================================================================

void UGloamTargetingComponent::BeginPlay() {
  Super::BeginPlay();
  if (UGloamCheatMenuBase* Menu = GCurrentGameInfo ? GCurrentGameInfo->CheatMenu : nullptr) {
    // Registering happens once per menu. The default is set inside the same check, so a later
    // component does not undo a choice already made in the menu.
    if (!Menu->FindParameter(TEXT("Targeting"), TEXT("Enable Aim Assist"))) {
      GGloamEnableAimAssist = TRUE;
      Menu->RegisterBoolOption(TEXT("Targeting"), TEXT("Enable Aim Assist"), &GGloamEnableAimAssist, nullptr, NAME_None);
    }
    if (!Menu->FindParameter(TEXT("Targeting"), TEXT("Debug New Aim Assist"))) {
      GGloamDebugNewAimAssist = FALSE;
      Menu->RegisterBoolOption(TEXT("Targeting"), TEXT("Debug New Aim Assist"), &GGloamDebugNewAimAssist, nullptr, NAME_None);
    }
  }
}

void UGloamTargetingComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // Without a controller or hero the update is skipped and the last results stay as they are.
  if (!mController || !mHero) return;
  UpdateTargets();
  UpdateAimAssist(DeltaSeconds);
}

// The record containers are not among the properties declared above, so their objects are reported
// by hand. A new container of records has to be added here too, or the collector could free
// objects it still points to.
void UGloamTargetingComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamInteractionTarget& Target : mInteractionTargets) Target.mData.AddReferencedObjects(ObjectArray);
  for (const FGloam3CActionData& Record : mHotspotCandidates) Record.AddReferencedObjects(ObjectArray);
  for (const FGloam3CActionData& Record : mInterestTargets) Record.AddReferencedObjects(ObjectArray);
  mAimedTarget.AddReferencedObjects(ObjectArray);
  mNPCTarget.AddReferencedObjects(ObjectArray);
}

// == The frame =======================================================================================

UBOOL UGloamTargetingComponent::IsHeroAiming() const {
  const UGloamMarksmanComponent* Marksman = mHero ? mHero->mMarksmanComponent : nullptr;
  // TRUE also means that the hero and the component exist, which UpdateTargets relies on when it
  // reads the component's settings.
  return Marksman && !Marksman->IsPendingKill() && Marksman->IsMarksmanActive();
}

void UGloamTargetingComponent::UpdateTargets() {
  const AGloamCamera* Camera = GetGloamCamera(mController);
  // A camera that has not produced a view yet has nothing to look through.
  if (!Camera || (Camera->CameraCache.POV.Location.IsZero() && Camera->CameraCache.POV.Rotation == FRotator())) return;

  FTargetingCone Cone;
  // Without its settings there is no NPC target and no body either.
  const UBOOL bNPCCone = BuildTargetingCone(mDragTargetingSettings, FALSE, Cone);
  // If the cone could not be built it is passed on unset, but with null settings, and
  // UpdateNPCTarget returns on those before it reads the cone. The call is still made so that the
  // old NPC target and body are cleared.
  mNPCTargetActor = UpdateNPCTarget(mNPCTargetActor, mDragBody, Cone, bNPCCone ? mDragTargetingSettings : nullptr);
  const UGloamCornerTargetingSettings* Corner =
      mHero->IsHeroCrouched() ? mCrouchedCornerTargetingSettings : mCornerTargetingSettings;
  if (BuildTargetingCone(Corner, FALSE, Cone)) {
    // Room for the usual handful; it grows when more corners are acceptable.
    TArray<FGloamTraversalTargetRecord> Corners;
    Corners.Reserve(16);
    UpdateCornerTarget(Corners, mCornerTarget, Cone, Corner, FALSE);
  }
  if (BuildTargetingCone(mInterestTargetingSettings, FALSE, Cone)) UpdateInterestTargets(Cone);
  const UBOOL bAiming = IsHeroAiming();
  // Runs before the aimed search: outside aiming it resets TARGETINGFLAG_HasTarget, while in
  // aiming it drops the interaction targets and leaves the flag to UpdateAimedTarget.
  if (BuildTargetingCone(mSOTargetingSettings, FALSE, Cone)) UpdateInteractionTargets(Cone, bAiming);
  // The marksman asks with its own aim cone while the bow aims.
  if (bAiming) UpdateAimedTarget(mHero->mMarksmanComponent->GetSettings()->AimConeSettings);
}

// == Shared measures =================================================================================

UBOOL UGloamTargetingComponent::BuildTargetingCone(const UGloamAimConeSettings* _Settings, UBOOL /*_bAimView*/,
                                                   FTargetingCone& _OutCone) const {
  const AGloamCamera* Camera = GetGloamCamera(mController);
  if (!Camera || !_Settings) return FALSE;
  // The camera keeps one view; the aim view is the same one here.
  const FTPOV& View = Camera->CameraCache.POV;
  FRotator Rotation = View.Rotation;
  // Settings are in degrees, rotators in 65536 units per turn: an offset of 10 takes off 1820
  // units, which tilts the cone downwards.
  Rotation.Pitch -= appTrunc(_Settings->mPitchOffset * DEG_TO_UNR_ROT);
  // A view of 80 degrees with a ratio of 0.5 gives a half-angle of 20 degrees, about 0.349
  // radians.
  const FLOAT HalfAngle = View.FOV * _Settings->mFOVRatio * 0.5f * 0.017453292f;
  _OutCone.Build(View.Location, Rotation.Vector(), Max(HalfAngle, MinHalfAngle));
  return TRUE;
}

// Tries the camera first and, for a crouched hero only, the hero's own eye after it. _OutVisible
// is 0 when the camera sees the target and 1 when only the crouched eye does; on FALSE it is 0.
UBOOL UGloamTargetingComponent::CheckTargetVisibility(const FTargetingCone& _Cone, const FGloam3CActionData& _Target,
                                                      BYTE& _OutVisible) const {
  _OutVisible = 0;
  TArray<const AActor*> Ignored;
  Ignored.AddItem(mHero);
  if (_Target.mTargetActor) Ignored.AddItem(_Target.mTargetActor);
  if (const AActor* Base = _Target.mTargetActor ? _Target.mTargetActor->Base : nullptr) {
    if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(Base))) {
      // The limit below is the cosine of 75 degrees. A hero 60 degrees off the NPC's forward
      // direction gives 0.5 and is refused; one at its side gives 0 and goes on to the line test.
      // Without a hero the vector is zero and passes.
      const FVector ToHero = mHero ? (mHero->Location - NPC->Location).SafeNormal() : FVector();
      // What an NPC carries in front of it is never in reach of the hero's eyes unseen.
      if ((ToHero | NPC->Rotation.Vector()) > 0.25881904f) return FALSE;
      // An aware NPC is not ignored, so its own body can still block the line to what it carries.
      if (!NPC->IsAware()) Ignored.AddItem(NPC);
    } else {
      Ignored.AddItem(Base);
    }
  }
  if (!IsLineBlocked(_Cone.Apex, ShortOf(_Cone.Apex, _Target.mAimPoint), Ignored)) return TRUE;
  if (!mHero || !mHero->IsHeroCrouched()) return FALSE;
  const FVector Eye = mHero->Location + FVector(0.f, 0.f, mHero->GetExtraEyeHeight());
  if (IsLineBlocked(Eye, ShortOf(Eye, _Target.mAimPoint), Ignored)) return FALSE;
  _OutVisible = 1;
  return TRUE;
}

UBOOL UGloamTargetingComponent::TestHotspotVerticalArc(const FGloamTargetingHotspot& _Hotspot,
                                                       const FTargetingCone& _Cone) {
  // An arc of 360 or more means no limit.
  if (_Hotspot.mVerticalArc >= 360.f) return TRUE;
  const FVector Local = _Hotspot.mFacing.Rotation().UnrotateVector(_Cone.Apex - _Hotspot.mCentre);
  // Normalizing brings the pitch into the signed range first: 65000 becomes -536, which a small
  // arc accepts. An arc of 90 allows about 8192 units, or 45 degrees, either way.
  const INT Pitch = FRotator::NormalizeAxis(Local.Rotation().Pitch);
  const INT Limit = appTrunc(_Hotspot.mVerticalArc * 0.5f * DEG_TO_UNR_ROT);
  return Pitch >= -Limit && Pitch <= Limit;
}

// Mixes nearness and alignment by weight, then adds the sticky bonus. With range 400, a target 200
// away gives 1 - 40000 / 160000 = 0.75. A squared cosine of 0.9 against a cone limit of 0.75 gives
// 0.15 / 0.25 = 0.6. Weights 1 and 3 make (0.75 + 1.8) / 4 = 0.6375, and a bonus of 0.1 lifts it
// to 0.7375. mDistance must be squared and mScore a squared cosine.
void UGloamTargetingComponent::ScoreTargetCandidates(const TArray<FGloam3CActionData>& _Records,
                                                     const FGloam3CActionData* _Previous, FLOAT _CosSquaredHalfAngle,
                                                     FLOAT _Range, FLOAT _StickyBonus, FLOAT _DistanceWeight,
                                                     FLOAT _AngleWeight, TArray<FGloamTargetScore>& _OutScores) {
  _OutScores.Empty(_Records.Num());
  const FLOAT WeightSum = _DistanceWeight + _AngleWeight;
  const FLOAT RangeSquared = _Range * _Range;
  const FLOAT AngleSpan = 1.f - _CosSquaredHalfAngle;
  for (INT Index = 0; Index < _Records.Num(); ++Index) {
    const FGloam3CActionData& Record = _Records(Index);
    // A zero range or a closed cone leaves no span to measure in: all or nothing.
    const FLOAT E = RangeSquared > 1e-8f ? Clamp(1.f - Record.mDistance / RangeSquared, 0.f, 1.f) : 0.f;
    const FLOAT F = AngleSpan > 1e-8f ? Clamp((Record.mScore - _CosSquaredHalfAngle) / AngleSpan, 0.f, 1.f)
                                      : (Record.mScore >= _CosSquaredHalfAngle ? 1.f : 0.f);
    // Added after the weighting, so its effect does not shrink as the weights grow, and a score
    // can exceed 1.
    const FLOAT G = Abs(_StickyBonus) >= 1e-8f && _Previous && Record.IsSameTarget(*_Previous) ? _StickyBonus : 0.f;
    FLOAT Score = WeightSum != 0.f ? (E * _DistanceWeight + F * _AngleWeight) / WeightSum + G : G;
    // A NaN would break the ordering the sort depends on; the lowest value puts such a record
    // last.
    if (!std::isfinite(Score)) Score = -3.4028235e38f;
    _OutScores.AddItem({Score, Index});
  }
  // Stable, so equal scores keep the order in which the records came in.
  std::stable_sort(_OutScores.GetData(), _OutScores.GetData() + _OutScores.Num(),
                   [](const FGloamTargetScore& A, const FGloamTargetScore& B) { return A.mScore > B.mScore; });
}

INT UGloamTargetingComponent::PickBestTargetCandidate(const TArray<FGloam3CActionData>& _Records,
                                                      const FGloam3CActionData* _Previous, FLOAT _CosSquaredHalfAngle,
                                                      FLOAT _Range, FLOAT _StickyBonus, FLOAT _DistanceWeight,
                                                      FLOAT _AngleWeight) {
  if (_Records.Num() == 0) return -1;
  // With weights this small there is nothing to rank by, and the first record wins.
  // ChooseInteractionTargets picks nothing in the same case.
  if (_DistanceWeight + _AngleWeight < GLOAMTARGETING_MinValue) return 0;
  TArray<FGloamTargetScore> Scores;
  ScoreTargetCandidates(_Records, _Previous, _CosSquaredHalfAngle, _Range, _StickyBonus, _DistanceWeight, _AngleWeight,
                        Scores);
  return Scores(0).mIndex;
}

// == Interaction targets =============================================================================

void UGloamTargetingComponent::GetSmartObjectCandidates(
    const FVector& _Point, FLOAT _Range, TArray<TScriptInterface<IGloamSmartObjectInterface>>& _OutCandidates) const {
  _OutCandidates.Empty();
  if (!GWorld) return;
  // Walks all the world's actors on each call, so the cost grows with the level and not with the
  // range.
  for (FActorIterator It; It; ++It) {
    AActor* Actor = *It;
    if (!InterfaceCast<IGloamSmartObjectInterface>(Actor)) continue;
    for (const UActorComponent* Component : Actor->Components) {
      const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(const_cast<UActorComponent*>(Component));
      if (!Primitive) continue;
      // The component's bounding sphere only has to touch the range: with range 1000 and radius
      // 50, a centre up to 1050 away is accepted.
      const FLOAT Reach = _Range + Primitive->Bounds.SphereRadius;
      if ((Primitive->Bounds.Origin - _Point).SizeSquared() <= Reach * Reach) {
        _OutCandidates.AddItem(TScriptInterface<IGloamSmartObjectInterface>(Actor));
        // One component in reach is enough; going on would add the same actor again.
        break;
      }
    }
  }
}

// Turns the smart objects near the hero into one record per usable hotspot, in the objects' own
// order, without ranking. The list is emptied first, so a missing probe, hero or settings leaves
// no old records.
void UGloamTargetingComponent::GatherHotspotCandidates(TArray<FGloam3CActionData>& _OutList,
                                                       const FTargetingCone& _Cone, const FVector& _Point,
                                                       const UGloamSOTargetingSettings* _Settings) const {
  _OutList.Empty();
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(mHero);
  if (!_Settings || !mHero || !Probe) return;
  // The smart objects the hero's probe keeps near the view this frame, those in reach of the point.
  TArray<FGloamGuidanceCandidate> Near;
  Probe->GetCandidates(FALSE, Near);
  TArray<FGloamSmartObjectCandidate> Candidates;
  Candidates.Reserve(Near.Num());
  for (const FGloamGuidanceCandidate& Entry : Near) {
    if (!Entry.mActor || !Entry.mInterface) continue;
    // A reference into the array, good only until the next item is added.
    FGloamSmartObjectCandidate& Candidate = Candidates(Candidates.AddItem(FGloamSmartObjectCandidate()));
    Candidate.mActor = Entry.mActor;
    Candidate.mInterface = TScriptInterface<IGloamSmartObjectInterface>(Entry.mActor);
  }
  FilterCandidatesByReach(Candidates, _Point, _Settings->mRange);
  _OutList.Reserve(Candidates.Num() * 2);
  const AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = WorldInfo ? WorldInfo->TimeSeconds : 0.f;
  const FVector Eye = mHero->Location + FVector(0.f, 0.f, mHero->EyeHeight);
  for (const FGloamSmartObjectCandidate& Entry : Candidates) {
    const TScriptInterface<IGloamSmartObjectInterface>& Candidate = Entry.mInterface;
    IGloamSmartObjectInterface* Interface = Candidate.GetInterface() ? &*Candidate : nullptr;
    if (!Interface) continue;
    AActor* Actor = Cast<AActor>(Interface->GetImplementor() ? Interface->GetImplementor() : Candidate.GetObject());
    if (!Actor || Actor->bHidden) continue;
    // Something not drawn in the last half second is taken as out of sight, unless the object
    // exempts itself from this check.
    if (!Interface->IsExemptFromRenderCheck() && Actor->LastRenderTime <= Now - 0.5f) continue;
    const INT Count = Interface->GetTargetingHotspotCount();
    for (INT Index = 0; Index < Count; ++Index) {
      FGloamTargetingHotspot Hotspot;
      if (!Interface->GetTargetingHotspot(Index, Hotspot)) continue;
      // Bow hotspots belong to FindAimedTarget, so they are kept out of this list.
      if (Hotspot.mFlags & (HOTSPOTFLAG_Bow | HOTSPOTFLAG_Point)) continue;
      if (!Interface->IsTargetingHotspotEnabled(Hotspot.mEnableKey)) continue;
      if (!TestHotspotVerticalArc(Hotspot, _Cone)) continue;
      const FVector ToHotspot = Hotspot.mCentre - _Cone.Apex;
      const FLOAT DistanceSquared = ToHotspot.SizeSquared();
      if (IsOutsideFacingAngle(ToHotspot, Hotspot.mFacing, Hotspot.mHorizontalArc)) continue;
      // The range is widened by the hotspot's radius, so a large hotspot counts as soon as its
      // edge is in range.
      const FLOAT Reach = Hotspot.mRadius + _Settings->mRange;
      if (DistanceSquared > Reach * Reach) continue;
      const FLOAT Alignment = _Cone.GetSphereCosineSquared(Hotspot.mCentre, Hotspot.mRadius);
      if (!_Cone.Contains(Hotspot.mCentre, Alignment)) continue;
      if (!IsWithinTargetCylinder(Hotspot.mCentre, Hotspot.mRadius, _Cone, Eye, DistanceSquared,
                                  _Settings->mReachRadius, _Settings->mReachBelow, _Settings->mReachAbove)) {
        continue;
      }
      FGloam3CActionData& Record = _OutList(_OutList.AddItem(FGloam3CActionData()));
      Record.mTargetActor = Actor;
      Record.mInterface = Candidate;
      Record.mTargetMesh = Interface->GetTargetableMesh(Hotspot.mGroupName);
      Record.mLocation = Record.mAimPoint = Hotspot.mCentre;
      // The object's own hotspot number, not a count of those accepted, so skipped hotspots leave
      // gaps.
      Record.mHotspotIndex = Index;
      Record.mHotspotName = Hotspot.mName;
      Record.mRadius = Hotspot.mRadius;
      Record.mDistance = DistanceSquared;
      Record.mScore = Alignment;
      Record.mGroupName = Hotspot.mGroupName;
      Record.mDisplayName = Hotspot.mOverrideName.IsNone() ? Hotspot.mName : Hotspot.mOverrideName;
      Record.mHandFlags |= ACTIONDATA_RightHand;
    }
  }
}

UBOOL UGloamTargetingComponent::ChooseHandForTarget(const FGloam3CActionData& _Record) const {
  // Without reach targets of the hands, the nearer hand bone takes it.
  const USkeletalMeshComponent* Mesh = mHero ? mHero->Mesh : nullptr;
  // Without a mesh the answer is FALSE, as it is when both bones are equally far away. The caller
  // sets the right-hand flag on TRUE, when the first bone is strictly nearer.
  if (!Mesh) return FALSE;
  const FLOAT D1 = (Mesh->GetBoneLocation(mHero->mHandBoneNames[0]) - _Record.mAimPoint).SizeSquared();
  const FLOAT D2 = (Mesh->GetBoneLocation(mHero->mHandBoneNames[1]) - _Record.mAimPoint).SizeSquared();
  return D1 < D2;
}

// Picks at most one target per input action. Candidates are grouped by action and scored within
// their group, and the best one that passes the checks is taken, so the costly questions are asked
// only until one succeeds.
void UGloamTargetingComponent::ChooseInteractionTargets(const TArray<FGloam3CActionData>& _Candidates,
                                                        const TArray<FGloamInteractionTarget>& _Previous,
                                                        TArray<FGloamInteractionTarget>& _OutChosen,
                                                        const FTargetingCone& _Cone,
                                                        const UGloamSOTargetingSettings* _Settings) const {
  _OutChosen.Empty();
  if (!_Settings || _Settings->mDistanceWeight + _Settings->mAngleWeight < GLOAMTARGETING_MinValue) return;
  // The candidates by the input action that uses them, in their order.
  TArray<FName> Keys;
  // Parallel to Keys: group i holds the candidates for action i, and both grow together.
  TArray<TArray<FGloam3CActionData>> Groups;
  for (const FGloam3CActionData& Candidate : _Candidates) {
    IGloamSmartObjectInterface* Interface = Candidate.mInterface.GetInterface() ? &*Candidate.mInterface : nullptr;
    const UGSOConfigDataGlobal* Config = Interface ? Interface->FindConfigDataGlobal(Candidate.mGroupName) : nullptr;
    // Without its configuration the input action is unknown, so the candidate has no group and is
    // dropped.
    if (!Config) continue;
    INT Group = Keys.FindItemIndex(Config->mInputActionName);
    if (Group == INDEX_NONE) {
      Group = Keys.AddItem(Config->mInputActionName);
      Groups.AddItem(TArray<FGloam3CActionData>());
    }
    Groups(Group).AddItem(Candidate);
  }
  const UObject* UsedObject = mHero ? (const UObject*)mHero->GetInteractingSmartObject() : nullptr;
  for (INT Group = 0; Group < Keys.Num(); ++Group) {
    const FGloam3CActionData* Sticky = nullptr;
    for (const FGloamInteractionTarget& Previous : _Previous) {
      if (Previous.mActionName == Keys(Group)) Sticky = &Previous.mData;
    }
    TArray<FGloamTargetScore> Scores;
    ScoreTargetCandidates(Groups(Group), Sticky, _Cone.CosAngleSquared, _Settings->mRange, _Settings->mStickyBonus,
                          _Settings->mDistanceWeight, _Settings->mAngleWeight, Scores);
    for (const FGloamTargetScore& Scored : Scores) {
      // A copy, since the checks below fill in and change it; a rejected candidate leaves the
      // group untouched.
      FGloam3CActionData Record = Groups(Group)(Scored.mIndex);
      // Needs no null check: a candidate without an interface never got into a group.
      IGloamSmartObjectInterface* Interface = &*Record.mInterface;
      // The object the hero is already using is not offered again.
      if (UsedObject && Record.mInterface.GetObject() == UsedObject) continue;
      // Could the hero take the object's slot now (a shared reservation, by hand, any action)?
      if (!Interface->CanReserveInteractionSlot(mHero, 1, 0, NAME_None, Record.mGroupName)) continue;
      FName ActionName;
      UBOOL bRedirect = FALSE;
      FString Texts[5];
      if (!Interface->IsTargetableSlow(mHero, 0, ActionName, bRedirect, Texts, Record.mGroupName)) continue;
      Record.mContextualActionName = ActionName;
      for (INT Text = 0; Text < 5; ++Text) Record.mTexts[Text] = Texts[Text];
      BYTE Visible = 0;
      if (!CheckTargetVisibility(_Cone, Record, Visible)) continue;
      if (ChooseHandForTarget(Record))
        Record.mHandFlags |= ACTIONDATA_RightHand;
      else
        Record.mHandFlags &= ~ACTIONDATA_RightHand;
      // The target passes to what the object stands on or is attached to, only after visibility
      // and hand were judged on the object itself. Location and hotspot stay those of the
      // original.
      if (bRedirect && Record.mTargetActor && Record.mTargetActor->Base) {
        AActor* Base = Record.mTargetActor->Base;
        Record.mTargetActor = Base;
        Record.mInterface = TScriptInterface<IGloamSmartObjectInterface>(Base);
        Record.mTargetMesh = Record.mInterface.GetInterface() ? Record.mInterface->GetMainMesh() : nullptr;
        Record.mGroupName = FName(TEXT("Default"));
      }
      // From here mScore holds the weighted score and no longer the squared cosine, so a chosen
      // record must not be scored again as a candidate.
      Record.mScore = Scored.mScore;
      Record.mVisibility = Visible;
      _OutChosen.AddItem({Keys(Group), Record});
      break;
    }
  }
}

void UGloamTargetingComponent::UpdateInteractionTargets(const FTargetingCone& _Cone, UBOOL _bAiming) {
  // The old set is moved out and kept as the source of the sticky bonus and of the leaving
  // notices.
  TArray<FGloamInteractionTarget> Previous = std::move(mInteractionTargets);
  mInteractionTargets.Empty();
  const UBOOL bEnabled = (mTargetingFlags & TARGETINGFLAG_InteractionEnabled) != 0;
  if (!_bAiming) {
    // Only outside aiming; while the bow aims the flag belongs to the aimed search.
    mTargetingFlags &= ~TARGETINGFLAG_HasTarget;
    if (bEnabled) GatherHotspotCandidates(mHotspotCandidates, _Cone, _Cone.Apex, mSOTargetingSettings);
  }
  if (bEnabled && !_bAiming) {
    ChooseInteractionTargets(mHotspotCandidates, Previous, mInteractionTargets, _Cone, mSOTargetingSettings);
    UGloamPlayerInput* Input = mController ? Cast<UGloamPlayerInput>(mController->PlayerInput) : nullptr;
    for (const FGloamInteractionTarget& Target : mInteractionTargets) {
      if (!Target.mData.IsValidTarget()) continue;
      mTargetingFlags |= TARGETINGFLAG_HasTarget;
      for (const FGloamInteractionTarget& Old : Previous) {
        if (Old.mActionName != Target.mActionName || !Old.mData.IsValidTarget()) continue;
        if (!Old.mData.IsSameTarget(Target.mData))
          Old.mData.mInterface->OnOutsidePlayerInteractionRange(mHero, Old.mData);
        break;
      }
      // Sent in each update for a target that stays as well, unlike UpdateAimedTarget, so the
      // object must cope with repeated calls. The group is set first, so it is in place when the
      // object hears of the hero.
      Target.mData.mInterface->SetTargetingGroup(Target.mData.mGroupName);
      // Prompts only when the action can be requested and at least one of the first two texts is
      // empty.
      const UBOOL bPrompt = Input && Input->IsActionRequestAvailable(Target.mActionName) &&
                            (Target.mData.mTexts[0].IsEmpty() || Target.mData.mTexts[1].IsEmpty());
      Target.mData.mInterface->OnInsidePlayerInteractionRange(mHero, Target.mData, bPrompt);
    }
  } else if (bEnabled == (_bAiming != 0)) {
    // Enabled while aiming, or disabled while not: every previous target is left.
    for (const FGloamInteractionTarget& Old : Previous) {
      if (Old.mData.IsValidTarget()) Old.mData.mInterface->OnOutsidePlayerInteractionRange(mHero, Old.mData);
    }
  }
}

// == Results =========================================================================================

UBOOL UGloamTargetingComponent::FindInteractionTarget(FName _ActionName, FGloam3CActionData& _OutRecord) const {
  for (const FGloamInteractionTarget& Target : mInteractionTargets) {
    if (Target.mActionName == _ActionName) {
      _OutRecord = Target.mData;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL UGloamTargetingComponent::GetAimedTarget(FGloam3CActionData& _OutRecord) const {
  // The flag alone is not enough, since UpdateInteractionTargets sets it too; the record must also
  // hold a live actor and mesh.
  if (!mAimedTarget.IsTargetLive() || !(mTargetingFlags & TARGETINGFLAG_HasTarget)) return FALSE;
  _OutRecord = mAimedTarget;
  return TRUE;
}

UBOOL UGloamTargetingComponent::GetCornerTarget(FGloamTraversalTargetRecord& _OutRecord) const {
  if (!mCornerTarget.bValid) return FALSE;
  _OutRecord = mCornerTarget;
  return TRUE;
}

void UGloamTargetingComponent::ClearAimedTarget() {
  // Has to come before the clearing, which drops the interface the notice goes through.
  if (mAimedTarget.IsValidTarget()) mAimedTarget.mInterface->OnOutsidePlayerInteractionRange(mHero, mAimedTarget);
  mAimedTarget.ClearTarget();
}

// The order is fixed: NPC, then body, then corner. Scores are not compared, so a live NPC wins
// whatever the corner scored. At most one output is set, and the lowest float means none. The
// record pointers lead into this component and see its next update.
FLOAT UGloamTargetingComponent::GetBestBodyTarget(const FGloam3CActionData*& _OutNPC,
                                                  const FGloamTraversalTargetRecord*& _OutCorner,
                                                  AActor*& _OutBody) const {
  _OutNPC = nullptr;
  _OutCorner = nullptr;
  _OutBody = nullptr;
  if (mNPCTarget.IsTargetLive()) {
    _OutNPC = &mNPCTarget;
    return mNPCTargetScore;
  }
  if (IsActorInPlay(mDragBody)) {
    _OutBody = mDragBody;
    return 1.f;
  }
  if (mCornerTarget.bValid) {
    _OutCorner = &mCornerTarget;
    return mCornerTarget.mScore;
  }
  return -3.4028235e38f;
}

// Forgets everything without telling the objects, unlike ClearAimedTarget. Emptying with the
// current capacity keeps the arrays' memory for the next frame.
void UGloamTargetingComponent::ResetTargets() {
  mHotspotCandidates.Empty(mHotspotCandidates.Max());
  mInterestTargets.Empty(mInterestTargets.Max());
  mInteractionTargets.Empty(mInteractionTargets.Max());
  mAimedTarget.ClearTarget();
  mNPCTarget.ClearTarget();
  // The rest of the record stays; the getters look at bValid before they use it.
  mCornerTarget.bValid = FALSE;
  mTargetingFlags &= ~(TARGETINGFLAG_AimedSurfaceAccepted | TARGETINGFLAG_HasTarget);
  mDragBody = nullptr;
  mNPCTargetActor = nullptr;
  mNPCTargetScore = 0.f;
}

AActor* UGloamTargetingComponent::SelectDodgeTarget(const UObject* /*_SelectionSettings*/) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mNPCTargetActor);
  // Checked again here, because the NPC may have died or been removed since the last update picked
  // it.
  if (!NPC || NPC->IsPendingKillActor() || NPC->IsDead()) return nullptr;
  return NPC;
}
