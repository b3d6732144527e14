/*
 * Works out the hero's eye height as a blended base value plus a per-frame offset from
 * curve-driven events. Callers push and pop overrides by source, and the active one with the
 * highest index sets the blend target, with the hero's default eye height as fallback. Tick
 * samples the events, steers the blend towards the current target and, once a crouching hero has
 * nearly settled, applies the crouched collision. Both halves of the work share mHeight, which
 * BeginPlay must set before the first Tick blends it.
 */
#include "3C/GloamHeadHeightComponent.h"

#include "GloamEnumDisplayName.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"

// The order is also the priority, since overrides are resolved by index: with Crouch at 90 and
// LevelScript at 120 both active, the result is 120.
IMPLEMENT_ENUM(EHeightOverrideSource, GloamGame, "HEIGHTSOURCE_Crouch", "HEIGHTSOURCE_Reserved1",
               "HEIGHTSOURCE_MoveState", "HEIGHTSOURCE_Reserved3", "HEIGHTSOURCE_Reserved4", "HEIGHTSOURCE_Interaction",
               "HEIGHTSOURCE_MoveStateHigh", "HEIGHTSOURCE_LevelScript", "HEIGHTSOURCE_Reserved8", "HEIGHTSOURCE_MAX")
IMPLEMENT_ENUM(EHeightEventSource, GloamGame, "HEIGHTEVENT_Landing", "HEIGHTEVENT_Other", "HEIGHTEVENT_MAX")

IMPLEMENT_CLASS(UGloamHeadHeightComponent) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags);
  PROPERTY(mEventOffset, CPF_Transient);
}

AGloamPawn_Hero* UGloamHeadHeightComponent::GetHero() const {
  return CastChecked<AGloamPawn_Hero>(GetOwner());
}

UBOOL UGloamHeadHeightComponent::IsHigherSourceActive(INT _Source) const {
  for (INT Source = _Source + 1; Source < HEIGHTSOURCE_MAX; ++Source) {
    if (mOverrides[Source].Flags & 1) return TRUE;
  }
  return FALSE;
}

// Goes through the overrides in ascending order without stopping, so the last active one
// overwrites those below it.
FLOAT UGloamHeadHeightComponent::GetResolvedHeight() const {
  FLOAT Height = GetHero()->GetDefaultEyeHeight();
  for (const FOverride& Override : mOverrides) {
    if (Override.Flags & 1) Height = Override.Height;
  }
  return Height;
}

void UGloamHeadHeightComponent::PushHeightOverride(BYTE _Source, FLOAT _Height, FLOAT _BlendTime) {
  if (_Source >= HEIGHTSOURCE_MAX) return;
  mOverrides[_Source].Flags |= 1;
  mOverrides[_Source].Height = _Height;
  // A push below an active source is stored but starts no blend, as the resolved height has not
  // changed. It takes effect when the higher source is popped.
  if (!IsHigherSourceActive(_Source)) BlendedFloatStart(mHeight, GetResolvedHeight(), _BlendTime, 0.f, FALSE);
  // Lets Tick apply the crouched collision again once the new blend settles.
  mFlags &= ~FLAG_CrouchCollisionApplied;
}

void UGloamHeadHeightComponent::PopHeightOverride(BYTE _Source, FLOAT _BlendTime) {
  if (_Source < HEIGHTSOURCE_MAX && (mOverrides[_Source].Flags & 1)) {
    mOverrides[_Source].Flags &= ~1u;
    // The flag is cleared first, so the resolved height already falls back to the next active
    // source or the default.
    if (!IsHigherSourceActive(_Source)) BlendedFloatStart(mHeight, GetResolvedHeight(), _BlendTime, 0.f, FALSE);
  }
  mFlags &= ~FLAG_CrouchCollisionApplied;
}

// Starting an event that is already running restarts its curve from time zero with the new scale.
void UGloamHeadHeightComponent::StartHeightEvent(BYTE _Source, FLOAT _Scale) {
  if (_Source >= HEIGHTEVENT_MAX) return;
  FEvent& Event = mEvents[_Source];
  Event.Flags |= 1;
  Event.Scale = _Scale;
  Event.Time = 0.f;
}

void UGloamHeadHeightComponent::StopHeightEvent(BYTE _Source) {
  if (_Source < HEIGHTEVENT_MAX) mEvents[_Source].Flags &= ~1u;
}

UBOOL UGloamHeadHeightComponent::IsHeightOverrideActive(INT _Source) const {
  return _Source >= 0 && _Source < HEIGHTSOURCE_MAX && (mOverrides[_Source].Flags & 1) != 0;
}

FLOAT UGloamHeadHeightComponent::GetCurrentHeight() const {
  GetHero();
  return mHeight.Value + mEventOffset;
}

// Gives 0 at the crouched height and 1 at the default. With 90 and 160, a blended height of 125
// gives 35 / 70 = 0.5. Event offsets are left out and the result is not clamped.
FLOAT UGloamHeadHeightComponent::GetNormalizedHeight() const {
  const AGloamPawn_Hero* Hero = GetHero();
  const FLOAT Crouched = Hero->mHeroSettings ? Hero->mHeroSettings->mCrouchedEyeHeight : 0.f;
  const FLOAT Range = Hero->GetDefaultEyeHeight() - Crouched;
  // Equal heights leave nothing to normalise against.
  if (Abs(Range) < 1e-4f) return 1.f;
  return (mHeight.Value - Crouched) / Range;
}

void UGloamHeadHeightComponent::SaveHeight(FArchive& Ar) {
  FLOAT Height = GetCurrentHeight();
  Ar << Height;
}

void UGloamHeadHeightComponent::LoadHeight(FArchive& Ar) {
  FLOAT Height = 0.f;
  Ar << Height;
  // A failed read or a non-finite number leaves the current height untouched.
  if (Ar.IsError() || !std::isfinite(Height)) return;
  BlendedFloatSet(mHeight, Height, 0.f);
}

void UGloamHeadHeightComponent::BeginPlay() {
  Super::BeginPlay();
  BlendedFloatSet(mHeight, GetHero()->GetDefaultEyeHeight(), 0.f);
}

void UGloamHeadHeightComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  AGloamPawn_Hero* Hero = GetHero();
  const FLOAT MinTime = Hero->mHeroSettings ? Hero->mHeroSettings->mCrouchBlendTime : 0.f;
  const FLOAT Remaining = BlendedFloatGetRemainingTime(mHeight);

  // Rebuilt from zero each frame, so a finished or stopped event leaves no offset behind.
  mEventOffset = 0.f;
  for (FEvent& Event : mEvents) {
    if (!(Event.Flags & 1)) continue;
    // Sampled before the time advances, so a new event contributes its curve's value at time zero
    // first.
    if (Event.Curve) mEventOffset += Event.Curve->GetSafeValueAt(Event.Time) * Event.Scale;
    Event.Time += DeltaSeconds;
    // An event without a curve has no end time to reach, so it ends on its first tick.
    if (!Event.Curve || Event.Curve->GetLastKeyTime() < Event.Time) Event.Flags &= ~1u;
  }

  // An unchanged target keeps the running blend (and its end): stretched to the least time every
  // frame, a blend would never end and the crouched size never apply.
  BlendedFloatStart(mHeight, GetResolvedHeight(), Max(MinTime, Remaining), 0.f, TRUE);
  BlendedFloatUpdate(mHeight, DeltaSeconds);

  // The flag makes this happen once per push or pop. Waiting until under 0.05 seconds remain keeps
  // the collision from changing while the view is still well above its target.
  if (!(mFlags & FLAG_CrouchCollisionApplied) && Hero->IsHeroCrouched() &&
      BlendedFloatGetRemainingTime(mHeight) < 0.05f) {
    mFlags |= FLAG_CrouchCollisionApplied;
    Hero->ApplyCrouchedCollision();
  }
  if (mFlags & FLAG_ShowDebug) BuildDebugLines();
}

void UGloamHeadHeightComponent::BuildDebugLines() {
  mDebugLines.Empty();
  // Runs from the highest index down, so the first active line is the override in force.
  for (INT Source = HEIGHTSOURCE_MAX - 1; Source >= 0; --Source) {
    const FString Name = GetEnumDisplayName(TEXT("EHeightOverrideSource"), (BYTE)Source);
    if (mOverrides[Source].Flags & 1) {
      mDebugLines.AddItem(FString::Printf(TEXT("%s: active at %.1fcm"), *Name, mOverrides[Source].Height));
    } else {
      mDebugLines.AddItem(FString::Printf(TEXT("%s: inactive"), *Name));
    }
  }
  mDebugLines.AddItem(FString::Printf(TEXT("Actual height: %.1fcm"), mHeight.Value + mEventOffset));
  mDebugLines.AddItem(TEXT("Events:"));
  for (INT Source = 0; Source < HEIGHTEVENT_MAX; ++Source) {
    const FEvent& Event = mEvents[Source];
    const FString Name = GetEnumDisplayName(TEXT("EHeightEventSource"), (BYTE)Source);
    if (Event.Flags & 1) {
      // Tick has already advanced the time, so this value can differ slightly from the one added
      // to mEventOffset this frame.
      const FLOAT Value = Event.Curve ? Event.Curve->GetSafeValueAt(Event.Time) * Event.Scale : 0.f;
      mDebugLines.AddItem(FString::Printf(TEXT("%s: active at %.1fcm"), *Name, Value));
    } else {
      mDebugLines.AddItem(FString::Printf(TEXT("%s: inactive"), *Name));
    }
  }
}

void UGloamHeadHeightComponent::Detach() {
  Super::Detach();
  // Overrides do not survive a detach; the stored heights remain but are ignored while their flags
  // are clear.
  for (FOverride& Override : mOverrides) Override.Flags &= ~1u;
}

void UGloamHeadHeightComponent::BeginDestroy() {
  BlendedFloatSet(mHeight, mHeight.Value, 0.f);
  Super::BeginDestroy();
}
