/*
 * Holds the corner lock settings with their geometric tests, and a cache of hero settings that is
 * filled on first use. The cache loads the assets, falls back to class defaults for the values it
 * derives, and keeps capsule sizes, slope sines and cosines and floor channels ready. ProbeFloor
 * and RunAttachProbe take their sizes and channels from it, whereas the height and reach tests
 * need only the settings object itself. The tests report success by return value and give the
 * found place through an output parameter.
 */
#include "Gloam3CSettingsCornerLock.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamHeroProbeQueries.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalEdge.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CRopeMove.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "PhysicsObject.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamCornerLockDepthOfField) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY_INT(ParamFlags, CPF_Edit);
  PROPERTY(Params, CPF_Edit);
}

IMPLEMENT_CLASS(UGloam3CSettings_CornerLock) {
  PROPERTY_BOOL(bEdgeQueryFlag, CPF_Edit);
  PROPERTY(SideSwitchClearance, CPF_Edit);
  PROPERTY(ForwardSwitchClearance, CPF_Edit);
  PROPERTY(CrossOverMaxViewYaw, CPF_Edit);
  PROPERTY(PeekCameraSideOffset, CPF_Edit);
  PROPERTY(PeekCameraBackOffset, CPF_Edit);
  // In degrees. The cache takes its cosine once, when it is built, so a later edit doesn't change
  // CornerLockCos by itself.
  PROPERTY(CachedAngle, CPF_Edit);
  PROPERTY(EnterGroundProbeHeight, CPF_Edit);
  PROPERTY(PeekBlendTime, CPF_Edit);
  PROPERTY(UnpeekBlendTime, CPF_Edit);
  PROPERTY(PitchMin, CPF_Edit);
  PROPERTY(PitchMax, CPF_Edit);
  PROPERTY(YawLimitA, CPF_Edit);
  PROPERTY(YawLimitB, CPF_Edit);
  PROPERTY(SideSwitchStickThreshold, CPF_Edit);
  PROPERTY(SideSwitchMaxAngle, CPF_Edit);
  PROPERTY(ViewYawMin, CPF_Edit);
  PROPERTY(ViewYawMax, CPF_Edit);
  PROPERTY(ApproachSpeedNear, CPF_Edit);
  PROPERTY(ApproachSpeedFar, CPF_Edit);
  PROPERTY(ApproachMinDuration, CPF_Edit);
  PROPERTY(AnimVariantName, CPF_Edit);
  PROPERTY(LockDepthOfField, CPF_Edit);
  PROPERTY(PeekLookDepthOfField, CPF_Edit);
  PROPERTY(SideSwitchSearchRadius, CPF_Edit);
  PROPERTY(ForwardSwitchSearchRadius, CPF_Edit);
  PROPERTY(EndpointTolerance3D, CPF_Edit);
  PROPERTY(EndpointTolerance2D, CPF_Edit);
  PROPERTY(VerticalSearchHalfHeight, CPF_Edit);
  PROPERTY(ShortSwitchStickThreshold, CPF_Edit);
  PROPERTY(ShortSwitchMaxAngle, CPF_Edit);
  PROPERTY(ForwardSwitchStickThreshold, CPF_Edit);
  PROPERTY(MaxForwardDistance, CPF_Edit);
  PROPERTY(MaxBackwardDistance, CPF_Edit);
  PROPERTY(MaxLateralOffset, CPF_Edit);
  PROPERTY(MaxNormalAngle, CPF_Edit);
  PROPERTY(ExitDistance, CPF_Edit);
  PROPERTY(ExitStickThreshold, CPF_Edit);
  PROPERTY(LongJumpDistance, CPF_Edit);
  PROPERTY(CrouchHeightThreshold, CPF_Edit);
  PROPERTY(LongSwitchStaminaCost, CPF_Edit);
  PROPERTY(HeightChangeTime, CPF_Edit);
  PROPERTY(SwitchBlendTimeLeft, CPF_Edit);
  PROPERTY(SwitchBlendTimeRight, CPF_Edit);
  PROPERTY(CornerSphereRadius, CPF_Edit);
  PROPERTY(CornerSwingLength, CPF_Edit);
  PROPERTY(CornerSwingStepAngle, CPF_Edit);
  PROPERTY(CornerSwingSteps, CPF_Edit);
  PROPERTY(CornerSideOffset, CPF_Edit);
  PROPERTY(CornerBackOffset, CPF_Edit);
  PROPERTY(CornerMaxReach, CPF_Edit);
  PROPERTY(CornerForwardOffset, CPF_Edit);
  PROPERTY(CornerMinHeight, CPF_Edit);
  PROPERTY(CornerLowMargin, CPF_Edit);
  PROPERTY(mProbeRadius, CPF_Edit);
  PROPERTY(mFloorClearance, CPF_Edit);
}

UBOOL UGloam3CSettings_CornerLock::IsCornerHeightInRange(FLOAT _Height, const FGloamTraversalEdge& _Edge,
                                                         const FVector& _Base, FLOAT& _OutLow, FLOAT& _OutHigh) const {
  // Limits are relative to the base, and the margin raises only the lower one. An edge from Z 100
  // to 260 with margin 20 and base Z 50 accepts heights 70 to 210, both included. The limits are
  // written even when the answer is no.
  _OutLow = Min(_Edge.Start.Z, _Edge.End.Z) + CornerLowMargin - _Base.Z;
  _OutHigh = Max(_Edge.Start.Z, _Edge.End.Z) - _Base.Z;
  return _OutLow <= _Height && _Height <= _OutHigh;
}

UBOOL UGloam3CSettings_CornerLock::TestCornerLockReach(const FVector& _Low, const FVector& _High, const FVector& _Target,
                                                       FVector& _OutLocation, BYTE* _OutReason, FLOAT _ExtraReach) const {
  static const UClass* const Ignored[] = {AGloamPawn::StaticClass()};
  const FGloamClassListHitFilter Filter(GLOAMPROBE_Channels, Ignored, 1);
  FGloamProbeHit Hit;
  // The space from low to high must be free before the reach is tried. This is the only failure
  // that writes a reason, so callers should set their own value beforehand.
  if (ProbeCylinderHit(_Low, _High, CornerSphereRadius, CornerSphereRadius, &Filter, &Hit)) {
    if (_OutReason) *_OutReason = PROBEFAIL_AboveBlocked;
    return FALSE;
  }
  // Only the horizontal direction to the target counts, not its distance: the line always runs the
  // full reach. A target straight above or below gives no direction and fails.
  const FVector Way = FVector(_Target.X - _High.X, _Target.Y - _High.Y, 0.f).SafeNormal();
  if (Way.IsZero() || !ProbeLineHit(_High, _High + Way * (CornerMaxReach + _ExtraReach), &Filter, &Hit)) return FALSE;
  _OutLocation = Hit.Location;
  return TRUE;
}

FGloamHeroSettingsCache& FGloamHeroSettingsCache::Get() {
  static FGloamHeroSettingsCache Cache;
  if (!Cache.mbBuilt) Cache.Build();
  return Cache;
}

void FGloamHeroSettingsCache::Build() {
  // Set before the loads, so that a Get() reached from within them returns the cache as filled so
  // far and does not start Build again.
  mbBuilt = TRUE;
  mFloorChannels[0] = GCC_BlockingAndWorld;
  // What answers the hero's own channel may be a floor too.
  mFloorChannels[1] = GCC_GameChannel12;
  auto Load = [](UClass* _Class, const TCHAR* _Path) {
    UObject* Object = UObject::StaticLoadObject(_Class, nullptr, _Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
    // The cache holds plain pointers that the garbage collector doesn't see; rooting keeps the
    // assets alive. A failed load returns null.
    if (Object) Object->AddToRoot();
    return Object;
  };
  // 1. The hero settings and their capsules (the low one is as wide as the standing one).
  HeroSettings = static_cast<UGloamHeroSettings*>(Load(UGloamHeroSettings::StaticClass(), HEROSETTINGS_AssetPath));
  // The fallback serves only the values derived here. The HeroSettings member stays null when the
  // asset is missing, so its readers must check it.
  const UGloamHeroSettings* Hero = HeroSettings ? HeroSettings : GetDefault<UGloamHeroSettings>();
  if (!HeroSettings) debugf(NAME_Warning, TEXT("Hero settings %s not found: their defaults are used"), HEROSETTINGS_AssetPath);
  CapsuleRadius = Hero->mCollisionRadius;
  CapsuleHalfHeight = Hero->mStandingHalfHeight;
  SmallCapsuleRadius = Hero->mCollisionRadius;
  SmallCapsuleHalfHeight = Hero->mCrouchedHalfHeight;
  // 2. The pawn archetype's step height; no reference is kept.
  const AGloamPawn_Hero* Pawn = Cast<AGloamPawn_Hero>(UObject::StaticLoadObject(
      AGloamPawn_Hero::StaticClass(), nullptr, HEROSETTINGS_ArchetypePath, nullptr, LOAD_NoWarn | LOAD_Quiet));
  if (!Pawn) Pawn = GetDefault<AGloamPawn_Hero>();
  if (Pawn) StepHeight = Pawn->MaxStepHeight;
  // 3. The walkable slope of the hero's move settings.
  const FLOAT Walkable = (Hero->mMoveSettings ? Hero->mMoveSettings : GetDefault<UGloamHeroMoveProbeSettings>())
                             ->mWalkableSlopeAngle * 0.017453292f;
  // The angle is converted from degrees. Sine and cosine are both kept so that ProbeFloor can form
  // the tangent without trigonometry.
  WalkableCos = appCos(Walkable);
  WalkableSin = appSin(Walkable);
  // 4. The other assets, in order.
  Guidances = static_cast<UGloamGuidanceSettings*>(
      Load(UGloamGuidanceSettings::StaticClass(), TEXT("PROG_GP_Settings.Settings_Guidances")));
  CrossOver = static_cast<UGloam3CSettings_CrossOver*>(
      Load(UGloam3CSettings_CrossOver::StaticClass(), TEXT("Prog_GP_CrossOver.Settings_CrossOver")));
  VN = static_cast<UGloam3CSettings_VN*>(Load(UGloam3CSettings_VN::StaticClass(), TEXT("PROG_GP_VN.Settings_VN")));
  CornerLock = static_cast<UGloam3CSettings_CornerLock*>(
      Load(UGloam3CSettings_CornerLock::StaticClass(), TEXT("Prog_GP_CornerLock.Settings_CornerLock")));
  GuidanceBuild = Load(UObject::StaticClass(), TEXT("Prog_GP_Hinting.Settings_GuidanceBuild"));
  Rope = static_cast<UGloamRopeSettings*>(Load(UGloamRopeSettings::StaticClass(), TEXT("PROG_GP_Settings.Settings_Rope")));
  // 5. The corner lock's and the cross-over's limits (class defaults without the assets).
  const UGloam3CSettings_CornerLock* Lock = CornerLock ? CornerLock : GetDefault<UGloam3CSettings_CornerLock>();
  const UGloam3CSettings_CrossOver* Cross = CrossOver ? CrossOver : GetDefault<UGloam3CSettings_CrossOver>();
  CornerLockCos = appCos(Lock->CachedAngle * 0.017453292f);
  CrossOverSin = appSin(Cross->CachedAngle * 0.017453292f);
}

namespace {

// The hero's own sweep (the body query pre-filter for the ignored actor: it, what rides on it and
// what its owners' trace tests refuse), without the pawns and light sources of the game.
class FFloorProbeFilter : public FBodyQueryCandidateFilter {
public:
  explicit FFloorProbeFilter(AActor* InIgnored) : FBodyQueryCandidateFilter(InIgnored) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override {
    // Accept and Filter answer the same question for one candidate and for a batch, so both must
    // go through IsExcluded.
    return !IsExcluded(Element) && FBodyQueryCandidateFilter::Accept(Element, TraceFlags);
  }
  INT Filter(const FCollisionHashElement* const* Elements, INT Count, BYTE* Marks,
             DWORD TraceFlags) const override {
    INT Kept = FBodyQueryCandidateFilter::Filter(Elements, Count, Marks, TraceFlags);
    for (INT i = 0; i < Count; ++i) {
      if (Marks[i] && Elements[i] && IsExcluded(*Elements[i])) {
        // The count is lowered along with the mark, since the return value stands for the
        // candidates still marked.
        Marks[i] = 0;
        --Kept;
      }
    }
    return Kept;
  }

private:
  static UBOOL IsExcluded(const FCollisionHashElement& Element) {
    // The component's owner decides when there is a component, otherwise the element's actor. An
    // element with neither is kept.
    const AActor* Owner = Element.Component ? Element.Component->GetOwner() : Element.Actor;
    if (!Owner) return FALSE;
    if (Owner->IsA(AGloamPawn::StaticClass())) return TRUE;
    for (const TCHAR* ClassName : {TEXT("GSOPointLightSource"), TEXT("GSOPointLightSourceHolder")}) {
      // Walks up the parents comparing names, so derived classes are excluded too and the class
      // types needn't be known here.
      for (const UClass* Class = Owner->GetClass(); Class; Class = Class->GetSuperClass()) {
        if (Class->GetName() == ClassName) return TRUE;
      }
    }
    return FALSE;
  }
};

// The engine's floor test on a check result: no actor or no record answers yes, else the record's
// floor bit.
UBOOL CanBeFloor(const FCheckResult& Hit) {
  if (!Hit.Actor || !Hit.PhysicsObject) return TRUE;
  return (Hit.PhysicsObject->Flags & PHYSOBJF_CanBeFloor) != 0;
}

}  // namespace

UBOOL FGloamHeroSettingsCache::RunAttachProbe(const FGloamAttachProbe& _Probe, FVector& _OutPoint) const {
  _OutPoint = FVector();
  const FVector Out = _Probe.Normal.SafeNormal();
  if (_Probe.Direction.IsZero() || Out.IsZero() || !(_Probe.SearchLength > 0.f)) return FALSE;
  // Picks the point of the edge level with the probe point, from the top back to SearchLength.
  // With direction +Z, top at 300 and length 100, a probe at 250 gives 250, one at 150 gives 200
  // and one at 320 gives 300. Direction is used as passed, so it must be a unit vector.
  const FLOAT Along = Clamp((_Probe.ProbePoint - _Probe.Top) | _Probe.Direction, -_Probe.SearchLength, 0.f);
  const FVector OnEdge = _Probe.Top + _Probe.Direction * Along;
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  // The line starts a capsule radius outside the wall and runs against the normal to mWallDepth
  // behind the edge.
  const FVector From = OnEdge + Out * CapsuleRadius;
  const FVector To = OnEdge - Out * mWallDepth;
  if (!FCollisionQuery::GatherHits(FCollisionQuery::Line(From, To, mFloorChannels[0] | mFloorChannels[1]), nullptr,
                                   Hits)) {
    return FALSE;
  }
  // Sorted by time along the line, so the first hit is the one nearest the outside.
  Hits.Sort(CompareHitTime);
  _OutPoint = Hits[0].Location;
  return TRUE;
}

UBOOL UGloam3CSettings_CornerLock::ProbeFloor(const FVector& _Start, const FVector& _End, const FVector& _Reference,
                                              AActor* _IgnoredActor, FVector& _OutLocation, BYTE* _OutFailure,
                                              UBOOL _bDebugDraw) const {
  const FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
  FMemMark Mark(GetThreadMemStack());
  // Stores the code if the caller wants one and returns FALSE, so each failing step is a single
  // return. _OutLocation is written only on success.
  auto Fail = [&](BYTE Code) {
    if (_OutFailure) *_OutFailure = Code;
    return FALSE;
  };
  const DWORD Channels = Cache.mFloorChannels[0] | Cache.mFloorChannels[1];
  const FFloorProbeFilter Filter(_IgnoredActor);

  // A flat disc of the probe radius finds where to look; the wider hero disc below then tests that
  // spot.
  const FGJKGeomExtentCylinder ProbeDisc(FVector(), mProbeRadius, 0.f);
  TArray<FCollisionQueryHit> Hits;
  if (!FCollisionQuery::GatherHits(FCollisionQuery::ShapeSweep(_Start, _End, ProbeDisc, Channels), &Filter, Hits)) {
    return Fail(FLOORPROBE_FirstSweepMissed);
  }
  const FVector H = Hits[0].Location;

  const FGJKGeomExtentCylinder HeroDisc(FVector(), Cache.CapsuleRadius, 0.f);
  // On the steepest walkable slope, the ground under the disc's rim is radius times tangent higher
  // than under its centre. A radius of 30 at 45 degrees gives 30, so the second sweep starts at
  // least that far above the hit and doesn't begin inside the slope. The test for 0 avoids a
  // division by zero.
  const FLOAT Rise = Cache.WalkableCos != 0.f ? Cache.CapsuleRadius * Cache.WalkableSin / Cache.WalkableCos : 0.f;
  const FVector Top(H.X, H.Y, H.Z + Rise + Cache.mGuidanceHeight);
  const FVector Bottom(H.X, H.Y, H.Z - Cache.mGuidanceHeight);
  if (!FCollisionQuery::GatherHits(FCollisionQuery::ShapeSweep(Top, Bottom, HeroDisc, Channels), &Filter, Hits)) {
    return Fail(FLOORPROBE_SecondSweepMissed);
  }
  FCheckResult Floor;
  Hits[0].ToCheckResult(Floor);
  // A hit without a physics record passes. One with a record needs both flags: able to be a floor
  // and able to be stepped up on.
  if (!CanBeFloor(Floor) || (Floor.PhysicsObject && !(Floor.PhysicsObject->Flags & PHYSOBJF_CanStepUpOn))) {
    return Fail(FLOORPROBE_NotAFloor);
  }
  // The floor must lie at least mFloorClearance below the reference. With clearance 10 and
  // reference 100, a floor at 95 is too high and one at 90 just passes.
  const UBOOL bTooHigh = Floor.Location.Z + mFloorClearance > _Reference.Z;
  // Drawn before the height verdict is returned, so rejected floors show as well: magenta when too
  // high, cyan when accepted.
  if (_bDebugDraw && GWorld) {
    const FLinearColor Color = bTooHigh ? FLinearColor(1.f, 0.f, 1.f) : FLinearColor(0.f, 1.f, 1.f);
    const FLOAT LifeTime = _OutFailure ? -1.f : 0.f;
    GWorld->DebugDraw.GetBatcher(FALSE, LifeTime)
        .DrawCircle(Floor.Location, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), Color, mProbeRadius, 16, SDPG_World,
                    0.f, LifeTime);
  }
  if (bTooHigh) return Fail(FLOORPROBE_TooHigh);
  _OutLocation = Floor.Location;
  return TRUE;
}
