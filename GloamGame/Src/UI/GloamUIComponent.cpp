/*
 * Keeps a UI component's open flag, its hide counters per layer and its list of sub-movies. A
 * component is hidden while at least one layer's counter is above zero, and the lock methods call
 * OnHide and OnShow from those counters. Tick advances the sub-movies first and then runs Update,
 * either on each tick or once after a change. Opening and closing are announced through the
 * manager, which is found as the component's outer object.
 */
#include "GloamUIComponent.h"

#include "GloamUIComponentManager.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnWorld.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIComponent) {
  CONFIG(UI);
  PROPERTY(ElementName, CPF_Config);
  PROPERTY(Kind);
  PROPERTY(VisibilityState, CPF_Transient);
  PROPERTY_BOOL(bChanged, CPF_Transient);
  PROPERTY_BOOL(bAlwaysUpdate, CPF_Config);
  PROPERTY_BOOL(bTickWhenPaused, CPF_Config);
  PROPERTY_INT(CategoryFlags, CPF_Config);
  PROPERTY(ReferencedObjects, CPF_Transient);
  PROPERTY(SubMovies, CPF_Transient);
  PROPERTY_BOOL(mbOpen, CPF_Transient);
}

UGloamUIComponentManager* UGloamUIComponent::GetManager() const { return Cast<UGloamUIComponentManager>(GetOuter()); }

void UGloamUIComponent::Open() {
  mbOpen = 1;
  if (UGloamUIComponentManager* Manager = GetManager()) Manager->PublishMenuChange(Kind, TRUE);
}

void UGloamUIComponent::Close() {
  if (!mbOpen) return;
  mbOpen = 0;
  if (UGloamUIComponentManager* Manager = GetManager()) Manager->PublishMenuChange(Kind, FALSE);
}

void UGloamUIComponent::Tick(FLOAT _DeltaTime) {
  if (GWorld && GWorld->IsPaused() && !bTickWhenPaused) return;
  // A pending unload counts down before the update, which may load the movie again.
  for (INT Index = 0; Index < SubMovies.Num(); ++Index)
    if (SubMovies(Index)) SubMovies(Index)->TickSubMovie(_DeltaTime);
  if (bAlwaysUpdate) {
    Update(_DeltaTime);
  } else if (bChanged) {
    // Cleared before Update, so a change flagged during the update is kept for the next tick.
    SetChanged(FALSE);
    Update(_DeltaTime);
  }
}

void UGloamUIComponent::OnSubMovieLoaded(FName _MovieName) {
  UGFxHUDComponent* SubMovie = FindSubMovie(_MovieName);
  if (!SubMovie) return;
  UGFxObject* Content = GetGFxContentObject(SubMovie->mLoader, SubMovie->ContentClass);
  // OnContentLoaded can refuse the content by returning false; it is then neither referenced nor
  // attached.
  if (!Content || !OnContentLoaded(_MovieName, Content)) return;
  AddReferencedObject(SubMovie->mLoader);
  OnContentAttached(_MovieName);
  // New content of a hidden component starts hidden.
  if (IsHidden()) OnHide();
}

void UGloamUIComponent::SaveState(FArchive& _Ar) {
  // Only the script layer is saved; locks held by the other layers are not written.
  INT Count = HideCounters[UIHIDE_Script];
  _Ar << Count;
}

void UGloamUIComponent::LoadState(FArchive& _Ar) {
  INT Count = 0;
  _Ar << Count;
  // A saved count of 0 is ignored by AddHideLock, so OnHide runs here only for a component that
  // was really hidden by script.
  AddHideLock(UIHIDE_Script, Count);
}

void UGloamUIComponent::ResetHideCounters() {
  // Clears the counters directly, without a call to OnShow.
  for (INT& Counter : HideCounters) Counter = 0;
}

namespace {
UBOOL AllCountersClear(const INT (&_Counters)[UIHIDE_NumLayers]) {
  for (const INT Counter : _Counters)
    if (Counter > 0) return FALSE;
  return TRUE;
}
}  // namespace

void UGloamUIComponent::AddHideLock(INT _Layer, INT _Count) {
  if (_Count <= 0 || _Layer < 0 || _Layer >= UIHIDE_NumLayers) return;
  // Runs before the counter is raised, so inside this first OnHide call IsHidden still returns
  // FALSE. Further locks, on this or another layer, do not call OnHide again.
  if (AllCountersClear(HideCounters)) OnHide();
  HideCounters[_Layer] += _Count;
}

void UGloamUIComponent::RemoveHideLock(INT _Layer, INT _Count) {
  if (_Count <= 0 || _Layer < 0 || _Layer >= UIHIDE_NumLayers) return;
  // Removing more locks than are held stops at zero: a counter of 1 less 3 gives 0, not -2, so a
  // later single lock still hides.
  HideCounters[_Layer] = Max(0, HideCounters[_Layer] - _Count);
  if (AllCountersClear(HideCounters)) OnShow();
}

void UGloamUIComponent::AddReferencedObject(UGFxObject* _Object) { ReferencedObjects.AddItem(_Object); }

UBOOL UGloamUIComponent::IsHidden() const { return AllCountersClear(HideCounters) ? FALSE : TRUE; }

void UGloamUIComponent::AddSubMovie(UGFxHUDComponent* _SubMovie) {
  if (!_SubMovie) return;
  SubMovies.AddItem(_SubMovie);
  // On-demand movies are only listed here and wait for LoadSubMovieByName.
  if (!(_SubMovie->LoadFlags & HUDLOAD_OnDemand)) _SubMovie->LoadSubMovie();
}

UGFxHUDComponent* UGloamUIComponent::FindSubMovie(FName _MovieName) const {
  for (UGFxHUDComponent* SubMovie : SubMovies)
    if (SubMovie && SubMovie->ClipName == _MovieName) return SubMovie;
  return nullptr;
}

UBOOL UGloamUIComponent::LoadSubMovieByName(FName _MovieName) {
  UGFxHUDComponent* SubMovie = FindSubMovie(_MovieName);
  return SubMovie && SubMovie->LoadSubMovie();
}

UBOOL UGloamUIComponent::UnloadSubMovieByName(FName _MovieName) {
  UGFxHUDComponent* SubMovie = FindSubMovie(_MovieName);
  return SubMovie && SubMovie->UnloadSubMovie();
}

void UGloamUIComponent::BeginDestroy() {
  ReferencedObjects.Empty();
  Super::BeginDestroy();
}
