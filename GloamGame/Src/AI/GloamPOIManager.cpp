/*
 * Keeps a registry of actors the hero can look at and works out which of them matters now. Tick
 * finds the nearest visible one, copies its action name to the hero and keeps the contextual
 * action list in step with it. FindBestPOI answers a separate question, which actor lies closest
 * to the view direction, and leaves the manager's own state alone. Entries are held under keys
 * rather than pointers, so walks over the registry resolve each key first and pass over those that
 * give no actor.
 */
#include "GloamPOIManager.h"

#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMissionData.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "Moves/Gloam3CPOIFocus.h"
#include "3C/GloamCameraAimComponent.h"
#include "UnCollision.h"
#include "UnController.h"
#include "UnWorld.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamPOIConfig) {
  CONFIG(Engine);
  PROPERTY(PitchLookDivisor, CPF_Edit);
  PROPERTY(YawLookDivisor, CPF_Edit);
  PROPERTY(YawWindow, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(FocusDelay, CPF_Edit);
  PROPERTY(ReleaseTime, CPF_Edit);
  PROPERTY(DOFMargin, CPF_Edit);
  PROPERTY(DOFMinRadius, CPF_Edit);
  PROPERTY(ZoomCurve, CPF_Edit);
  PROPERTY(ModifierReleaseValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPOIDepthOfField) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(NearValue, CPF_Edit);
  PROPERTY(FarValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPOIManager) {
  CONFIG(Game);
  PROPERTY(mNearestPOI, CPF_Transient);
  PROPERTY(CurrentPOI);
  PROPERTY(CandidatePOI);
  PROPERTY(DepthOfField);
  PROPERTY(Settings);
}

// -- Registry ------------------------------------------------------------------------------------

void UGloamPOIManager::RegisterPOI(AActor* _POI, FName _ActionName, const TArray<AActor*>& _Related) {
  // The entry takes its copy of the key before the key itself is moved into the map. Registering
  // an actor again replaces its entry, related actors included.
  FGloamPOIKey Key = FGloamPOIKey::Of(_POI);
  FGloamPOIEntry Entry;
  Entry.mKey = Key;
  Entry.mActionName = _ActionName;
  for (const AActor* Related : _Related) {
    if (Related) Entry.mRelated.AddItem(FGloamPOIKey::Of(Related));
  }
  mRegistry.Set(std::move(Key), std::move(Entry));
}

void UGloamPOIManager::UnregisterPOI(AActor* _POI) { mRegistry.Remove(FGloamPOIKey::Of(_POI)); }

// An unregistered actor leaves the earlier candidate in place; it does not clear it.
void UGloamPOIManager::SetSelectedPOI(AActor* _POI) {
  if (mRegistry.HasKey(FGloamPOIKey::Of(_POI))) CandidatePOI = _POI;
}

// The key cache is indexed by raw actor pointers, so it is dropped whole rather than left to hold
// addresses of actors that are gone.
void UGloamPOIManager::PurgeUnresolvedPOIs() {
  mKeyByActor.Empty();
  for (TMap<FGloamPOIKey, FGloamPOIEntry>::TIterator It(mRegistry); It; ++It) {
    if (!It.Value().mKey.Resolve()) It.RemoveCurrent();
  }
}

// Remembers the key of each actor asked about. An address can be reused by a new actor, so a
// remembered key counts only while it still resolves to this very pointer. The result points into
// the registry: use it before the registry changes.
const FGloamPOIEntry* UGloamPOIManager::FindEntry(const AActor* _POI) const {
  if (!_POI) return nullptr;
  FGloamPOIKey* Key = mKeyByActor.Find(_POI);
  if (!Key || Key->Resolve() != _POI) Key = &mKeyByActor.Set(_POI, FGloamPOIKey::Of(_POI));
  return mRegistry.Find(*Key);
}

void UGloamPOIManager::GetPresentedPOIActors(TArray<AActor*>& _Out) const {
  if (!CurrentPOI) return;
  _Out.AddItem(CurrentPOI);
  const FGloamPOIEntry* Entry = FindEntry(CurrentPOI);
  if (!Entry) return;
  for (const FGloamPOIKey& Related : Entry->mRelated) {
    if (AActor* Actor = Cast<AActor>(Related.Resolve())) _Out.AddUniqueItem(Actor);
  }
}

// -- The nearest POI -----------------------------------------------------------------------------

namespace {


// The world geometry a POI may hide behind; a line stops at the first hit.
constexpr DWORD POISightTraceFlags = TRACE_World | TRACE_StopAtAnyHit;

}  // namespace

void UGloamPOIManager::UpdateNearestPOI(AGloamPawn_Hero* _Hero) {
  mNearestPOI = nullptr;
  if (!_Hero) return;
  UWorld* World = _Hero->GetWorld();
  const AGloamCamera* Camera = GetGloamCamera(_Hero->Controller);
  const FVector View = Camera ? Camera->GetViewLocation() : _Hero->GetPawnViewLocation();
  const UGloamCameraAimComponent* Aim = _Hero->mCameraAimComponent;
  const FLOAT Limit = Aim ? Aim->LookAtVerticalLimit : 1.f;
  FLOAT NearestDistance = 0.f;
  for (const auto& Pair : mRegistry) {
    AActor* POI = Cast<AActor>(Pair.Value.mKey.Resolve());
    if (!POI) continue;
    const FVector Delta = POI->Location - _Hero->Location;
    const FLOAT DistanceSquared = Delta.SizeSquared();
    // The sine of the angle above or below the hero, from -1 to 1. A POI 300 units ahead and 400
    // up gives 400 / 500 = 0.8, which passes the fallback limit of 1 but not a limit of 0.5. The
    // guard keeps a POI at the hero's own position from dividing by zero.
    const FLOAT Elevation = DistanceSquared > 1e-8f ? Delta.Z / std::sqrt(DistanceSquared) : Delta.Z;
    if (std::fabs(Elevation) > Limit) continue;
    if (World) {
      FCheckResult Hit(1.f);
      // The POI itself is no obstacle to the sight of it.
      if (!World->SingleLineCheck(Hit, _Hero, POI->Location, View, POISightTraceFlags) && Hit.Actor != POI) continue;
    }
    // The nearest survivor; of equal distances, the first met.
    if (!mNearestPOI || DistanceSquared < NearestDistance) {
      mNearestPOI = POI;
      NearestDistance = DistanceSquared;
    }
  }
}

void UGloamPOIManager::Tick(FLOAT /*_DeltaSeconds*/) {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!IsLiveActor(Hero) || !IsLiveActor(Hero->Controller)) return;
  // Read before the update overwrites it, to tell a first POI from a change of POI.
  const AActor* Previous = mNearestPOI;
  UpdateNearestPOI(Hero);
  // During focus the nearest POI is still tracked, but the hero's action name and the action list
  // stay as they were.
  if (IsHeroInPOIFocusState(Hero)) return;
  const FName OldName = Hero->mPOIActionName;
  const FGloamPOIEntry* Entry = FindEntry(mNearestPOI);
  const FName NewName = Entry ? Entry->mActionName : NAME_None;
  Hero->mPOIActionName = NewName;
  UGloamUIContextualActionsComponent* Actions = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Actions) return;
  if (!Previous && mNearestPOI) {
    Actions->AddAction(NewName, 0);
    return;
  }
  if (!mNearestPOI) {
    if (OldName != NAME_None) Actions->RemoveAction(OldName, 0);
    return;
  }
  // Neighbouring POIs may share an action name; the list is then left untouched instead of
  // removing and adding the same action.
  if (OldName == NewName) return;
  Actions->RemoveAction(OldName, 0);
  Actions->AddAction(NewName, 0);
}

// -- What the focus move asks --------------------------------------------------------------------

const UGloamPOIConfig* UGloamPOIManager::GetSettings() const {
  return Settings ? Settings : GetDefault<UGloamPOIConfig>();
}

UBOOL IsPOIPresent(const AActor* _POI) { return _POI && !_POI->IsPendingKillActor() && !_POI->bHidden; }

UBOOL IsPOIFocusable(AActor* _POI) {
  if (!IsPOIPresent(_POI)) return FALSE;
  AGloamPointOfInterest* Point = Cast<AGloamPointOfInterest>(_POI);
  if (!Point) return TRUE;
  Point->RefreshFocusFlag();
  return Point->IsFocusable();
}

AActor* UGloamPOIManager::FindBestPOI(const AGloamPawn_Hero* _Hero) const {
  if (!_Hero) return nullptr;
  const FRotator View = _Hero->Controller ? _Hero->Controller->Rotation : _Hero->Rotation;
  const FVector Forward = View.Vector();
  const FVector Eye = _Hero->Location + FVector(0.f, 0.f, _Hero->BaseEyeHeight);
  AActor* Best = nullptr;
  // Starting at 0 leaves out whatever is beside or behind the eye. The dot is the cosine of the
  // angle off the view, whatever the distance: 10 degrees off gives about 0.98 and beats 40
  // degrees at about 0.77.
  FLOAT BestDot = 0.f;
  for (const auto& Pair : mRegistry) {
    AActor* POI = Cast<AActor>(Pair.Value.mKey.Resolve());
    if (!IsPOIFocusable(POI)) continue;
    const FLOAT Dot = (POI->Location - Eye).SafeNormal() | Forward;
    if (Dot > BestDot) {
      BestDot = Dot;
      Best = POI;
    }
  }
  return Best;
}

UGloamPOIManager* GetPOIManager() { return GCurrentGameInfo ? GCurrentGameInfo->POIManager : nullptr; }
