/*
 * Plays shake events, made of an optional camera shake and an optional force feedback waveform,
 * for the player behind the owner. AddShake lists an event in mEntries with its scales fixed at
 * that moment, after stopping an earlier run of it or making room in its category. StartEntry
 * hands both parts to the player's camera modifier and feedback manager, at once or from Tick when
 * the delay has passed. Tick ages the entries and wraps or drops finished ones, while StopEntry
 * takes an entry's effects back and removes it.
 */
#include "Camera/GloamShakeSystem.h"

#include "Camera/GloamCameraModifiers.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "UnClassBuilder.h"
#include "UnForceFeedback.h"

IMPLEMENT_CLASS(UGloamShakeEvent) {
  PROPERTY(CameraShake, CPF_Edit);
  PROPERTY(Waveform, CPF_Edit);
  PROPERTY(Category, CPF_Edit);
  PROPERTY(Priority, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Delay, CPF_Edit);
  // Transient because AddShake works it out again from the two assets whenever it adds the event.
  PROPERTY(Duration, CPF_Transient);
  PROPERTY(InnerRadius, CPF_Edit);
  PROPERTY(OuterRadius, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamShakeEntry, GloamGame) {
  PROPERTY(Event);
  PROPERTY(Elapsed);
  PROPERTY(State);
  PROPERTY(Intensity);
  PROPERTY(CameraScale);
  PROPERTY(ForceFeedbackScale);
}

IMPLEMENT_STRUCT(FGloamShakeStanceScale, GloamGame) {
  PROPERTY(Key, CPF_Edit);
  PROPERTY(Scales, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamShakeMoveScale, GloamGame) {
  PROPERTY(Key, CPF_Edit);
  PROPERTY(Scale, CPF_Edit);
  PROPERTY(Category2Scale, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamShakeSystemComponent) {
  CONFIG(Game);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mShakeKinds, CPF_Edit);
  PROPERTY(mEntries, CPF_Transient);
  PROPERTY(mStanceScales, CPF_Config);
  PROPERTY(mMoveScales, CPF_Config);
  PROPERTY(mMaxShakes, CPF_Config);
}

namespace {

// The component's owner may be the hero or a player controller, so both routes are tried; null
// when neither leads to a hero.
AGloamPawn_Hero* GetHeroOf(const UGloamShakeSystemComponent& _System) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_System.GetOwner())) return Hero;
  const AGloamPlayerController* Player = _System.GetPlayerController();
  return Player ? Player->GetHero() : nullptr;
}

}  // namespace

AGloamPlayerController* UGloamShakeSystemComponent::GetPlayerController() const {
  if (AGloamPlayerController* Player = Cast<AGloamPlayerController>(GetOwner())) return Player;
  const APawn* Pawn = Cast<APawn>(GetOwner());
  return Pawn ? Cast<AGloamPlayerController>(Pawn->Controller) : nullptr;
}

UGloamShakeEvent* UGloamShakeSystemComponent::GetShakeOfKind(INT _Kind) const {
  return _Kind >= 0 && _Kind < GLOAMSHAKE_NumKinds ? mShakeKinds[_Kind] : nullptr;
}

// Events are matched by pointer. AddShake stops a running event before adding it again, so the
// first match is the only one.
INT UGloamShakeSystemComponent::FindEntry(const UGloamShakeEvent* _Event) const {
  for (INT Index = 0; Index < mEntries.Num(); ++Index) {
    if (mEntries(Index).Event == _Event) return Index;
  }
  return INDEX_NONE;
}

// Looks only within the category. The lowest priority strictly below the newcomer's is picked
// first; failing that, the entry with the largest Elapsed, whatever its priority. Among priorities
// 3, 4 and 7, a newcomer of 5 replaces the 3, while a newcomer of 2 replaces the longest-listed
// one.
INT UGloamShakeSystemComponent::PickReplacement(BYTE _Category, BYTE _Priority) const {
  INT Lowest = INDEX_NONE;
  INT Oldest = INDEX_NONE;
  for (INT Index = 0; Index < mEntries.Num(); ++Index) {
    const UGloamShakeEvent* Event = mEntries(Index).Event;
    if (!Event || Event->Category != _Category) continue;
    if (Event->Priority < _Priority && (Lowest == INDEX_NONE || Event->Priority < mEntries(Lowest).Event->Priority)) {
      Lowest = Index;
    }
    if (Oldest == INDEX_NONE || mEntries(Index).Elapsed > mEntries(Oldest).Elapsed) Oldest = Index;
  }
  return Lowest != INDEX_NONE ? Lowest : Oldest;
}

FLOAT UGloamShakeSystemComponent::GetStanceScale(BYTE _Category) const {
  const AGloamPawn_Hero* Hero = GetHeroOf(*this);
  BYTE Key = 0;
  // Rush is tested first, so it decides when both states hold.
  if (IsHeroInRushState(Hero)) Key = 1;
  else if (IsHeroInVNavState(Hero)) Key = 2;
  if (_Category >= GLOAMSHAKE_NumCategories) return 1.f;
  for (const FGloamShakeStanceScale& Row : mStanceScales) {
    if (Row.Key == Key) return Row.Scales[_Category];
  }
  return 1.f;
}

FLOAT UGloamShakeSystemComponent::GetMoveScale(BYTE _Category) const {
  const AGloamPawn_Hero* Hero = GetHeroOf(*this);
  // Key 2 also stands for having no hero. An active marksman component takes precedence over move
  // state A, and without a row for the key the scale is 1.
  BYTE Key = 2;
  if (Hero && Hero->mMarksmanComponent && Hero->mMarksmanComponent->IsMarksmanActive()) Key = 1;
  else if (Hero && Hero->IsInMoveStateA()) Key = 0;
  for (const FGloamShakeMoveScale& Row : mMoveScales) {
    if (Row.Key == Key) return _Category == 2 ? Row.Category2Scale : Row.Scale;
  }
  return 1.f;
}

void UGloamShakeSystemComponent::AddShake(UGloamShakeEvent* _Event, FLOAT _Intensity, UBOOL _bUseForceFeedbackScale,
                                          UBOOL _bUseCameraScale) {
  if ((mFlags & SHAKESYSTEM_Suspended) || !_Event) return;
  const INT Running = FindEntry(_Event);
  if (Running != INDEX_NONE) {
    StopEntry(Running);
  } else if (_Event->Category < GLOAMSHAKE_NumCategories) {
    INT InCategory = 0;
    for (const FGloamShakeEntry& Entry : mEntries) {
      if (Entry.Event && Entry.Event->Category == _Event->Category) ++InCategory;
    }
    // With a limit of 3 and three entries listed, one is stopped, so the add below brings the
    // count back to 3. The test for more than zero means a limit of 0 still lets one entry in.
    if (InCategory > 0 && InCategory >= mMaxShakes[_Event->Category]) StopEntry(PickReplacement(_Event->Category, _Event->Priority));
  }
  const FLOAT ShakeLength = _Event->CameraShake ? _Event->CameraShake->OscillationDuration : 0.f;
  const FLOAT WaveLength = _Event->Waveform ? _Event->Waveform->GetDuration() : 0.f;
  // The longer part decides: a 0.5 second shake with a 0.8 second waveform gives 0.8. A missing
  // part counts as 0.
  _Event->Duration = Max(ShakeLength, WaveLength);
  FGloamShakeEntry Entry;
  Entry.Event = _Event;
  Entry.Intensity = _Intensity;
  // Scales are read once, here: a later change of stance or movement does not alter a listed
  // entry. Passing false gives 0, which mutes that part but still lists the event.
  Entry.CameraScale = _bUseCameraScale ? GetStanceScale(_Event->Category) : 0.f;
  Entry.ForceFeedbackScale = _bUseForceFeedbackScale ? GetMoveScale(_Event->Category) : 0.f;
  const INT Index = mEntries.AddItem(Entry);
  if (!(_Event->Delay > 0.f)) StartEntry(Index);
}

void UGloamShakeSystemComponent::AddShakeAtLocation(UGloamShakeEvent* _Event, const FVector& _Location) {
  if (!_Event) return;
  FLOAT Intensity = 1.f;
  const AGloamPlayerController* Player = GetPlayerController();
  if (_Event->OuterRadius > 0.f && _Event->OuterRadius > _Event->InnerRadius && Player) {
    const AGloamCamera* Camera = GetGloamCamera(Player);
    const FVector From = Camera ? Camera->GetCameraBoneLocation() : Player->Location;
    const FLOAT Distance = (From - _Location).Size();
    // Full strength up to the inner radius, then a linear fall to 0 at the outer one. With radii
    // 100 and 500, a distance of 200 gives a ratio of 0.25 and an intensity of 0.75. The radius
    // test above keeps the divisor positive.
    const FLOAT Ratio = (Distance - _Event->InnerRadius) / (_Event->OuterRadius - _Event->InnerRadius);
    Intensity = Ratio > 1.f ? 0.f : (Ratio >= 0.f ? 1.f - Ratio : 1.f);
  }
  AddShake(_Event, Intensity, TRUE, TRUE);
}

void UGloamShakeSystemComponent::StartEntry(INT _Index) {
  if (!mEntries.IsValidIndex(_Index)) return;
  FGloamShakeEntry& Entry = mEntries(_Index);
  // Set before the early return, so an entry without a player still counts as playing and Tick
  // does not start it again.
  Entry.State = FGloamShakeEntry::STATE_Playing;
  UGloamShakeEvent* Event = Entry.Event;
  AGloamPlayerController* Player = GetPlayerController();
  if (!Event || !Player) return;
  if (Event->CameraShake) {
    // The flag lives on the camera shake object, so it is written both ways: a loop bit left from
    // an earlier start must not carry over.
    if (Event->Flags & UGloamShakeEvent::SHAKEEVENT_Loop) {
      Event->CameraShake->mShakeFlags |= UGloamCameraShake::SHAKE_Loop;
    } else {
      Event->CameraShake->mShakeFlags &= ~(DWORD)UGloamCameraShake::SHAKE_Loop;
    }
    if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Player)) {
      Shakes->AddShake(Event->CameraShake, Entry.CameraScale * Entry.Intensity);
    }
  }
  if (Event->Waveform && !(Event->Flags & UGloamShakeEvent::SHAKEEVENT_CameraOnly) && Player->ForceFeedbackManager) {
    Player->ForceFeedbackManager->PlayForceFeedbackWaveform(Event->Waveform, Entry.ForceFeedbackScale * Entry.Intensity);
  }
}

// The entry goes even when there is no player to stop effects on. Removal shifts later entries
// down, so indices held above this one are stale afterwards.
void UGloamShakeSystemComponent::StopEntry(INT _Index) {
  if (!mEntries.IsValidIndex(_Index)) return;
  UGloamShakeEvent* Event = mEntries(_Index).Event;
  AGloamPlayerController* Player = GetPlayerController();
  if (Event && Player) {
    if (Event->CameraShake) {
      if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Player)) Shakes->RemoveShake(Event->CameraShake);
    }
    const UBOOL bCameraOnly = (Event->Flags & UGloamShakeEvent::SHAKEEVENT_CameraOnly) != 0;
    if ((Event->Waveform || bCameraOnly) && Player->ForceFeedbackManager) {
      Player->ForceFeedbackManager->StopForceFeedbackWaveform(bCameraOnly ? nullptr : Event->Waveform);
    }
  }
  mEntries.Remove(_Index);
}

void UGloamShakeSystemComponent::RemoveShake(UGloamShakeEvent* _Event) {
  const INT Index = FindEntry(_Event);
  if (Index != INDEX_NONE) StopEntry(Index);
}

void UGloamShakeSystemComponent::PreLoadCheckpoint() {
  // Runs backwards because StopEntry removes the entry it is given; delayed entries that have not
  // started go too.
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) StopEntry(Index);
}

void UGloamShakeSystemComponent::SetShakeScale(UGloamShakeEvent* _Event, FLOAT _Scale) {
  const INT Index = FindEntry(_Event);
  if (Index == INDEX_NONE) return;
  const FGloamShakeEntry Entry = mEntries(Index);
  AGloamPlayerController* Player = GetPlayerController();
  if (!Player) return;
  if (_Event->CameraShake) {
    if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Player)) {
      for (FCameraShakeInstance& Shake : Shakes->ActiveShakes) {
        // Computed from the entry's stored values, not from the current scale, so repeated calls
        // do not pile up: 0.5 * 0.8 * 0.5 gives 0.2 each time.
        if (Shake.SourceShake == _Event->CameraShake) Shake.Scale = Entry.CameraScale * Entry.Intensity * _Scale;
      }
    }
  }
  if (_Event->Waveform && !(_Event->Flags & UGloamShakeEvent::SHAKEEVENT_CameraOnly)) {
    if (!Player->ForceFeedbackManager) {
      RemoveShake(_Event);
    } else if (Player->ForceFeedbackManager->FFWaveform == _Event->Waveform) {
      // This scale belongs to the manager, not to one waveform, so it is written only while the
      // manager holds this event's waveform.
      Player->ForceFeedbackManager->ScaleAllWaveformsBy = Entry.ForceFeedbackScale * Entry.Intensity * _Scale;
    }
  }
}

void UGloamShakeSystemComponent::Tick(FLOAT DeltaTime) {
  // Runs backwards so that removing an entry does not make the loop skip another.
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    FGloamShakeEntry& Entry = mEntries(Index);
    const UGloamShakeEvent* Event = Entry.Event;
    if (!Event) {
      mEntries.Remove(Index);
      continue;
    }
    if (Entry.State == FGloamShakeEntry::STATE_Waiting && Entry.Elapsed > Event->Delay) StartEntry(Index);
    FGloamShakeEntry& Current = mEntries(Index);
    if (Current.State != FGloamShakeEntry::STATE_Playing || Current.Elapsed <= Event->Duration) {
      // Waiting entries age here as well, which is what carries Elapsed past Delay.
      Current.Elapsed += DeltaTime;
      continue;
    }
    if (Event->Flags & UGloamShakeEvent::SHAKEEVENT_Loop) {
      // Subtracting instead of zeroing keeps the overshoot: 0.83 with a duration of 0.8 continues
      // from 0.03.
      Current.Elapsed -= Event->Duration;
    } else if (Event->Waveform && !Event->Waveform->bIsLooping) {
      // Its waveform ends by itself: the entry only leaves the list.
      mEntries.Remove(Index);
    }
  }
}
