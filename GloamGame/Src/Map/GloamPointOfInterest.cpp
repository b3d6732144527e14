/*
 * Puts a point of interest under the POI manager and gives it a minimap marker that depends on the
 * objectives naming it. GetObjectiveMarkerKind collects those objectives and judges them by the
 * data object that contains them. RefreshObjectiveMarker then registers or unregisters the icon,
 * and HideObjectiveMarker removes it whatever the objectives say.
 */
#include "GloamPointOfInterest.h"

#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPOIManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamPointOfInterest) {
  PROPERTY_BOOL(bFocusable, CPF_Edit);
  PROPERTY_BOOL(bTargetable, CPF_Edit);
  PROPERTY(Points, CPF_Edit);
  PROPERTY(mActionName, CPF_Edit);
  PROPERTY(mRelatedActors, CPF_Edit);
  PROPERTY(mMarkerHeight, CPF_Edit);
  PROPERTY(mMarkerRadius, CPF_Edit);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mObjectiveMarker, CPF_Transient);
}

namespace {

template <class T> UBOOL HasOuterOf(const UObject* _Object) {
  // The walk starts at the object's outer, so the object's own class does not count; a container
  // several levels up does.
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (Outer->IsA(T::StaticClass())) return TRUE;
  }
  return FALSE;
}

template <class T> UBOOL AnyInside(const TArray<UGloamObjectiveBase*>& _Objectives) {
  for (const UObject* Objective : _Objectives) {
    if (HasOuterOf<T>(Objective)) return TRUE;
  }
  return FALSE;
}

}  // namespace

UBOOL AGloamPointOfInterest::IsPlacedForObjectives() const { return !IsPendingKillActor() && GetLevel() != nullptr; }

void AGloamPointOfInterest::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
}

void AGloamPointOfInterest::JoinGameManagers() {
  Super::JoinGameManagers();
  if (UGloamPOIManager* Manager = GetPOIManager()) Manager->RegisterPOI(this, mActionName, mRelatedActors);
}

BYTE AGloamPointOfInterest::GetObjectiveMarkerKind() const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  if (!Objectives) return OBJMARKER_None;
  TArray<UGloamObjectiveBase*> Named;
  Objectives->CollectObjectivesForActor(this, Named);
  // In challenge mode the other kinds of content are not looked at, so a point named just by a
  // mission gets no marker.
  if (Game->IsChallengeModeGame()) return AnyInside<UGloamChallengeData>(Named) ? OBJMARKER_Main : OBJMARKER_None;
  // The order of the tests sets the precedence: a point named by both a mission and a job is
  // marked as main.
  if (AnyInside<UGloamMissionData>(Named)) return OBJMARKER_Main;
  if (AnyInside<UGloamSideContentData>(Named)) return OBJMARKER_Side;
  if (AnyInside<UGloamJobData>(Named)) return OBJMARKER_Job;
  return OBJMARKER_None;
}

void AGloamPointOfInterest::RegisterOnMiniMap() {
  const BYTE Kind = GetObjectiveMarkerKind();
  // Without a matching objective nothing is registered, and mObjectiveMarker keeps its value;
  // RefreshObjectiveMarker is the path that resets it.
  if (Kind == OBJMARKER_None) return;
  mObjectiveMarker = Kind;
  // The icon fields are filled in before the base class registers the icon.
  IconFlags |= 3u;
  IconByte2 = Kind;
  IconByte1 = Kind + 3;
  Super::RegisterOnMiniMap();
}

void AGloamPointOfInterest::RefreshObjectiveMarker() {
  mObjectiveMarker = GetObjectiveMarkerKind();
  if (mObjectiveMarker == OBJMARKER_None) UnregisterFromMiniMap();
  else RegisterOnMiniMap();
}

void AGloamPointOfInterest::HideObjectiveMarker() {
  mObjectiveMarker = OBJMARKER_None;
  UnregisterFromMiniMap();
}
