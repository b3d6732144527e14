/*
 * Registers the properties of the focus settings classes and supplies two small services: tests of
 * whether an object can still be used, and sorting of actor lists by distance to the hero.
 * FGloamReferenceHolder answers its liveness question through IsReferencedObjectLive, which hands
 * actors on to IsActorLiveAndReady. Both SortByHeroDistance overloads pass their array's storage
 * to one template, so they order alike and sort in place.
 */
#include "GloamFocusModeSettings.h"

#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPostProcessAssets.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

#include <algorithm>

IMPLEMENT_STRUCT(FGloamFocusGainPair, GloamGame) { PROPERTY(Amounts, CPF_Edit); }

IMPLEMENT_CLASS(UGloamFocusModeSettings) {
  CONFIG(Engine);
  // Properties that also carry CPF_Config belong to the Engine config category named above; those
  // with CPF_Edit alone do not.
  PROPERTY(MaxFocus, CPF_Edit | CPF_Config);
  PROPERTY(LockpickGain, CPF_Edit);
  PROPERTY(PickpocketGain, CPF_Edit);
  PROPERTY(TakedownGain, CPF_Edit);
  PROPERTY(UnusedGain, CPF_Edit);
  PROPERTY(FrameSearchGainA, CPF_Edit);
  PROPERTY(FrameSearchGainB, CPF_Edit);
  PROPERTY(WitnessRadius, CPF_Edit);
  PROPERTY(ProximityRadius, CPF_Edit);
  PROPERTY(NearNPCsGainRate, CPF_Edit);
  PROPERTY(SensedGainRatePerNPC, CPF_Edit);
  PROPERTY(TheEyeDrainRate, CPF_Edit);
  PROPERTY(TheEyeTimeDilation, CPF_Edit);
  PROPERTY(TheEyePostProcess, CPF_Edit);
  PROPERTY(LockpickDrainRate, CPF_Edit);
  PROPERTY(LockpickTimeDilation, CPF_Edit);
  PROPERTY(LockpickPostProcess, CPF_Edit);
  PROPERTY(PickpocketDrainRate, CPF_Edit);
  PROPERTY(PickpocketTimeDilation, CPF_Edit);
  PROPERTY(PickpocketPostProcess, CPF_Edit);
  PROPERTY(MarksmanDrainRate, CPF_Edit);
  PROPERTY(MarksmanTimeDilation, CPF_Edit);
  PROPERTY(MarksmanShotCost, CPF_Edit);
  PROPERTY(MarksmanPostProcess, CPF_Edit);
  PROPERTY(CombatDrainRate, CPF_Edit);
  PROPERTY(FocusPointCost, CPF_Edit);
  PROPERTY(CombatTimeDilation, CPF_Edit);
  PROPERTY(CombatScanRange, CPF_Edit);
  PROPERTY(CombatCameraRates, CPF_Edit);
  PROPERTY(CombatLimits, CPF_Edit);
  PROPERTY_INT(CombatLimitFlags, CPF_Edit);
  PROPERTY(CombatMaxTurnTime, CPF_Edit);
  PROPERTY(CombatTurnRate, CPF_Edit);
  PROPERTY(CombatScanAngle, CPF_Edit);
  PROPERTY(CombatPostProcess, CPF_Edit);
  PROPERTY(RegenThreshold, CPF_Edit);
  PROPERTY(RegenRate, CPF_Edit);
  PROPERTY(RegenDelay, CPF_Edit);
  PROPERTY(mInFocusHighlightIntensity, CPF_Edit | CPF_Config);
  PROPERTY(mInFocusHighlightBlendTime, CPF_Edit | CPF_Config);
  PROPERTY(mDefaultHighlightBlendTime, CPF_Edit | CPF_Config);
  PROPERTY(mCombatTargetGatherRadius, CPF_Edit | CPF_Config);
  PROPERTY(mCombatTargetKeepRadius, CPF_Edit | CPF_Config);
  PROPERTY(mCombatTargetMaxHeightDifference, CPF_Edit | CPF_Config);
  PROPERTY(mImpactPointFarFactor, CPF_Edit | CPF_Config);
  PROPERTY(mImpactPointNearRadius, CPF_Edit | CPF_Config);
  PROPERTY(mNPCHighlightIntensities, CPF_Edit | CPF_Config);
  PROPERTY(mNPCHighlightColours, CPF_Edit | CPF_Config);
}

IMPLEMENT_CLASS(UGloamNPCFocusPointSettings) {
  PROPERTY(mFocusPoints, CPF_Edit);
  PROPERTY(mScale, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamBoneNameList) { PROPERTY(mBoneNames, CPF_Edit); }
IMPLEMENT_CLASS(UGloamStimulusLocator) { PROPERTY(mRadius, CPF_Edit); }

UBOOL IsActorLiveAndReady(const AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor()) return FALSE;
  // Not being pending kill is not enough: play must have begun and the actor must report itself
  // ready.
  return _Actor->bHasBegunPlay && const_cast<AActor*>(_Actor)->IsReadyForInitialization();
}

UBOOL IsReferencedObjectLive(const UObject* _Object) {
  if (!_Object || _Object->IsPendingKill()) return FALSE;
  const AActor* Actor = Cast<AActor>(_Object);
  // Actors must pass the stricter test, so one that has not begun play counts as not live. Any
  // other object passes once it is known not to be pending kill.
  return Actor ? IsActorLiveAndReady(Actor) : TRUE;
}

UBOOL FGloamReferenceHolder::IsReferencedActorLive() const { return IsReferencedObjectLive(mObject); }

void FGloamReferenceHolder::CollectReferences(TArray<UObject*>& _Objects) const {
  // A held object is reported whether or not it is live; only null is left out.
  if (mObject) _Objects.AddItem(mObject);
}

namespace {
template <typename T>
void SortActorsByHeroDistance(T** _First, INT _Count, const AGloamPawn_Hero* _Hero) {
  // With fewer than two entries or no hero the order stays as it is, and an empty array's data
  // pointer is not touched.
  if (_Count < 2 || !_Hero) return;
  const FVector Origin = _Hero->Location;
  // Squared distances order the same as real ones and save the root: offsets (3,4,0) and (6,0,0)
  // give 25 and 36, so the first comes first. A null entry gets 0 and therefore sorts to the
  // front, level with an actor standing at the hero's location.
  auto DistanceOf = [&Origin](const AActor* _Actor) { return _Actor ? (_Actor->Location - Origin).SizeSquared() : 0.f; };
  // A strict "nearer than": "at least as far" as the order breaks the sort on equal distances.
  std::sort(_First, _First + _Count, [&DistanceOf](const AActor* _A, const AActor* _B) { return DistanceOf(_A) < DistanceOf(_B); });
}
}  // namespace

void SortByHeroDistance(TArray<AActor*>& _Actors, const AGloamPawn_Hero* _Hero) {
  SortActorsByHeroDistance(_Actors.GetData(), _Actors.Num(), _Hero);
}

void SortByHeroDistance(TArray<AGloamPawn_NPC*>& _NPCs, const AGloamPawn_Hero* _Hero) {
  SortActorsByHeroDistance(_NPCs.GetData(), _NPCs.Num(), _Hero);
}
