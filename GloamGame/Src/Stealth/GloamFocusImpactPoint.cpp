/*
 * Gives each impact point on an NPC its place, charge and HUD indicator, and holds the part of the
 * focus mode that updates, tests and chooses those points. UpdateImpactPoints works out a distance
 * factor and the focus cost, passes them to UpdatePoint, then enables the indicator by cost and
 * shows it by line of sight. The indicator is spawned on the first ShowIndicator(TRUE) and dropped
 * by ResetPoint, so code in between has to accept a null one. ChooseImpactPoint stores an accepted
 * point as the context's combat target.
 */
#include "GloamFocusImpactPoint.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamFocusModeContext.h"
#include "GloamPawnWorldQueries.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "UnClass.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamFocusImpactPoint) {
  CONFIG(Engine);
  PROPERTY(mNPC);
  PROPERTY(mBoneIndex, CPF_Edit);
  PROPERTY(mKind, CPF_Edit);
  PROPERTY(mIndicator, CPF_Transient);
  PROPERTY(mCharge);
  PROPERTY(mScale);
  PROPERTY(mBaseScale, CPF_Edit);
  PROPERTY(mCinematicType, CPF_Edit);
  PROPERTY_BOOL(mbSelected, CPF_Transient);
}

// Needs a current game with an audio manager, an event in the chosen slot and an audio device; if
// one is absent the call does nothing, so callers need no checks of their own.
void PostFocusSound(EGloamFocusSound _Sound, AActor* _On) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamAudioManager* Audio = Game ? Game->AudioManager : nullptr;
  if (!Audio) return;
  UAkEvent* const Events[] = {Audio->mFocusOnEvent, Audio->mFocusOffEvent, Audio->mImpactChoiceEvent,
                              Audio->mImpactFeedbackEvent, Audio->mImpactRefusedEvent};
  // The enum value is the index into the table, so EGloamFocusSound and the table must keep the
  // same order when a sound is added.
  UAkEvent* Event = Events[_Sound];
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Event || !Device) return;
  // With an actor the sound is posted on it; without one it is posted globally.
  if (_On) Device->PostEvent(_On, Event->GetEventID(), NAME_None);
  else Device->PostGlobalEvent(Event->GetEventID());
}

namespace {

// Whether the actors are linked through their bases, in either direction.
UBOOL IsBasedOn(const AActor* _Actor, const AActor* _Root) {
  // The walk starts at the actor itself, so an actor counts as based on itself.
  for (const AActor* Link = _Actor; Link; Link = Link->Base) {
    if (Link == _Root) return TRUE;
  }
  return FALSE;
}
UBOOL FocusIsBaseLinked(const AActor* _A, const AActor* _B) { return IsBasedOn(_A, _B) || IsBasedOn(_B, _A); }

// The standard line-of-sight filter: whether the hit blocks sight, the ignored actor and its base
// chain, volumes and actors that block nothing let it through.
UBOOL FocusBlocksLineOfSight(const AActor* _Hit, const AActor* _Ignored) {
  if (!_Hit) return FALSE;
  // Comes before the base link test: if the ignored actor's base chain ends at the world info,
  // that test would let the level's geometry through.
  if (_Hit->IsA(AWorldInfo::StaticClass())) return TRUE;
  if (_Ignored && FocusIsBaseLinked(_Hit, _Ignored)) return FALSE;
  if (_Hit->IsA(AVolume::StaticClass())) return FALSE;
  return _Hit->bBlockActors;
}

}  // namespace

// == The point ======================================================================================

FVector UGloamFocusImpactPoint::GetWorldLocation() const {
  if (!mNPC) return FVector(0.f, 0.f, 0.f);
  const USkeletalMeshComponent* Mesh = mNPC->Mesh;
  // A bone index that is unset, or that has no name in this mesh, falls back to the NPC's
  // location, so a point keeps a usable position after a mesh change.
  if (!Mesh || mBoneIndex == INDEX_NONE || Mesh->GetBoneName(mBoneIndex) == NAME_None) return mNPC->Location;
  return Mesh->GetBoneMatrix(mBoneIndex).GetOrigin();
}

void UGloamFocusImpactPoint::UpdatePoint(FLOAT _DeltaTime, FLOAT _DistanceFactor, FLOAT _CostFraction,
                                         FLOAT _FocusFraction) {
  if (mIndicator) {
    mIndicator->SetIndicatorWorldPosition(GetWorldLocation());
    mIndicator->SetGaugeValues(_CostFraction, _FocusFraction);
  }
  // mBaseScale sizes the point itself, while the indicator is given the plain distance factor.
  mScale = _DistanceFactor * mBaseScale;
  if (mIndicator) mIndicator->SetSize(_DistanceFactor);
  // The charge only falls. Once it is at or below the curve's end value, or if there is no curve,
  // it is left alone.
  if (mChargeCurve && mCharge > mChargeCurve->mEnd) {
    // A curve of no duration holds its charge.
    const FLOAT Rate = mChargeCurve->mDuration > 0.f ? _DeltaTime / mChargeCurve->mDuration : 0.f;
    // Linear fall from mStart to mEnd over mDuration seconds. With a start of 1, an end of 0, a
    // duration of 2 and a step of 0.5, the rate is 0.25 and the charge drops by 0.25. Max keeps a
    // long step from going below the end value.
    mCharge = Max(mCharge - Rate * (mChargeCurve->mStart - mChargeCurve->mEnd), mChargeCurve->mEnd);
  }
}

void UGloamFocusImpactPoint::ShowIndicator(UBOOL _bShow) {
  // Only a request to show creates the widget; hiding a point that has none does nothing.
  if (!mIndicator && _bShow) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    // The global manager is asked only when there is no current game. A game whose own manager is
    // null leaves the point without an indicator.
    UGloamUIComponentManager* UI = Game ? Game->UIComponentManager : GetUIComponentManager();
    UGloamUIFocusModeComponent* HUD = UI ? UI->GetComponent<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode) : nullptr;
    if (HUD) mIndicator = HUD->SpawnImpactPoint();
  }
  if (!mIndicator) return;
  if (_bShow) {
    // Placed before it is shown, so it does not appear at the position it had when it was last
    // hidden.
    mIndicator->SetIndicatorWorldPosition(GetWorldLocation());
    mIndicator->Show();
  } else {
    mIndicator->Hide();
  }
}

void UGloamFocusImpactPoint::SetChosen(UBOOL _bChosen) {
  if (mIndicator) {
    mIndicator->SetTargeted(_bChosen);
  }
  PostFocusSound(FOCUSSOUND_ImpactChoice, mNPC);
}

void UGloamFocusImpactPoint::PlayFeedback(FLOAT /*_Value*/) {
  if (mIndicator) mIndicator->PlayFailFeedback();
  PostFocusSound(FOCUSSOUND_ImpactFeedback, mNPC);
}

// Destroys the indicator and forgets it, so the next ShowIndicator(TRUE) spawns a new one. The
// charge goes to zero here, while ResetCharge puts it at the curve's start.
void UGloamFocusImpactPoint::ResetPoint() {
  mCharge = 0.f;
  if (mIndicator) mIndicator->Destroy();
  mIndicator = nullptr;
}

void UGloamFocusImpactPoint::ResetCharge() {
  if (mChargeCurve) mCharge = mChargeCurve->mStart;
}

// Hidden alone is not enough: while the outro plays, the indicator is still busy. A point without
// an indicator counts as idle.
UBOOL UGloamFocusImpactPoint::IsIndicatorIdle() const {
  return !mIndicator ||
         (mIndicator->State == UGloamUIFocusPoint::STATE_Hidden && !(mIndicator->ImpactFlags & UGloamUIFocusImpactPoint::IMPACT_OutroPlaying));
}

// == The focus mode's side ==========================================================================

FLOAT UGloamFocusModeComponent::DistanceFactor(const AGloamPawn_NPC* _NPC) const {
  if (!_NPC || !mHero) return 1.f;
  const UGloamFocusModeSettings* Settings =
      mSettings ? mSettings : UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
  // Height is left out, as in the range test of IsValidFocusTarget, which uses the same keep
  // radius for listed targets.
  const FLOAT X = _NPC->Location.X - mHero->Location.X, Y = _NPC->Location.Y - mHero->Location.Y;
  const FLOAT Distance = std::sqrt(X * X + Y * Y);
  const FLOAT Near = Settings->mImpactPointNearRadius;
  const FLOAT Span = Settings->mCombatTargetKeepRadius - Near;
  // Equal radii leave no falloff to run along.
  if (Distance <= Near || Span == 0.f) return 1.f;
  // Runs from 1 at the near radius to mImpactPointFarFactor at the keep radius. With radii of 500
  // and 1500 and a far factor of 0.5, a distance of 1000 gives 1 - 0.5 * 0.5 = 0.75. There is no
  // clamp, so beyond the keep radius the line continues.
  return 1.f - (Distance - Near) / Span * (1.f - Settings->mImpactPointFarFactor);
}

void UGloamFocusModeComponent::UpdateImpactPoints(FLOAT _DeltaTime, AGloamPawn_NPC* _NPC) {
  if (!_NPC || !mFocusContext) return;
  const FLOAT Factor = DistanceFactor(_NPC);
  const FLOAT Maximum = mFocusContext->GetMaxFocus();
  const FLOAT Current = mFocusContext->FocusValue;
  for (UGloamFocusImpactPoint* Point : _NPC->mFocusImpactPoints) {
    if (!Point) continue;
    const FLOAT Cost = mFocusContext->ScaleFocusCost(mFocusContext->GetFocusPointCost(Point->mKind));
    // A maximum of zero would divide by zero, so both gauge fractions become 0. Otherwise, with a
    // maximum of 100, a cost of 25 and a current value of 40, the gauge gets 0.25 and 0.4.
    const UBOOL bKnownMaximum = Maximum > 0.f;
    Point->UpdatePoint(_DeltaTime, Factor, bKnownMaximum ? Cost / Maximum : 0.f, bKnownMaximum ? Current / Maximum : 0.f);
    // Compares absolute amounts, so it works without a known maximum. Focus exactly equal to the
    // cost is enough.
    if (Point->mIndicator) Point->mIndicator->SetEnabled(Current >= Cost);
    if (Point->mIndicator) Point->mIndicator->SetVisible(IsImpactPointVisible(Point));
  }
}

UBOOL UGloamFocusModeComponent::IsImpactPointVisible(const UGloamFocusImpactPoint* _Point) const {
  const AGloamPawn_NPC* NPC = _Point ? _Point->mNPC : nullptr;
  UWorld* World = NPC ? NPC->GetWorld() : nullptr;
  if (!World || !mHero) return FALSE;
  FVector View = mHero->Location;
  FRotator ViewRotation = mHero->Rotation;
  // The hero's own location and rotation are only the fallback; with a controller the trace starts
  // from the player's view point.
  if (const AController* Controller = mPlayerController ? mPlayerController : Cast<AGloamPlayerController>(mHero->Controller)) {
    Controller->GetPlayerViewPoint(View, ViewRotation);
  }
  const DWORD TraceFlags = MapCollisionChannelsToTraceFlags(GCC_BlockingAndWorld);
  // The hits are allocated on the shared memory stack, and the mark releases them when the
  // function returns, so no hit may be kept beyond it.
  FMemMark Mark(GMainThreadMemStack);
  for (FCheckResult* Hit = World->MultiLineCheck(GMainThreadMemStack, _Point->GetWorldLocation(), View,
                                                 FVector(0.f, 0.f, 0.f), TraceFlags, mHero);
       Hit; Hit = Hit->GetNext()) {
    const AActor* Actor = Hit->Actor;
    // The NPC's own body and what rides on it (or it on) never hide its points.
    if (Actor && (Actor == NPC || FocusIsBaseLinked(Actor, NPC))) continue;
    // The levels' geometry carries no component: the hero's trace rules are for actors.
    if (Hit->Component && !FilterTraceHit(mHero, *Hit, TraceFlags)) continue;
    if (FocusBlocksLineOfSight(Actor, mHero)) return FALSE;
  }
  return TRUE;
}

void UGloamFocusModeComponent::ChooseImpactPoint(UGloamFocusImpactPoint* _Point) {
  if (!_Point || !mFocusContext) return;
  const FLOAT Cost = mFocusContext->ScaleFocusCost(mFocusContext->GetFocusPointCost(_Point->mKind));
  // The same cost formula as in UpdateImpactPoints, so a point drawn as enabled is also affordable
  // here. The indicator must be fully in its shown state as well. No focus is spent here.
  const UBOOL bChosen = _Point->mIndicator && _Point->mIndicator->State == UGloamUIFocusPoint::STATE_Shown && mFocusContext->FocusValue >= Cost;
  _Point->SetChosen(bChosen);
  // A refused choice leaves the previous combat target in place.
  if (bChosen) mFocusContext->CombatTarget = _Point;
  else PostFocusSound(FOCUSSOUND_ImpactRefused, mHero);
}

// == The NPC's mark =================================================================================

void AGloamPawn_NPC::SetFocusTargetMark(UBOOL _bOn) {
  // UBOOL is an integer, so the request is reduced to true or false before the comparison.
  if (IsFocusTargetMarked() == (_bOn != 0)) return;
  if (_bOn) mFocusFlags |= NPCFOCUS_FocusTarget;
  else mFocusFlags &= ~NPCFOCUS_FocusTarget;
}
