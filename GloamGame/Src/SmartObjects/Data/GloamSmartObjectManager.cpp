/*
 * Keeps the list of registered smart objects and answers gameplay queries over it.
 * FindSmartObjects drives the work: it gathers candidates either from what is attached to a source
 * actor or to the actors of its rooms, or from the whole registered list. It then passes that one
 * array through optional filters that remove entries in place, and sorts what is left. Gathering
 * admits just the actors that IsAvailableForQuery accepts, and the distance steps rely on that
 * when they read a location without a null test.
 */
#include "Data/GloamSmartObjectManager.h"

#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnClassBuilder.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamSmartObjectManager) {
  PROPERTY_INT(DebugFlags);
  PROPERTY(RegisteredObjects, CPF_Transient);
}

// True when at least one of the asked bits is set, not necessarily all: DebugFlags 2 against
// _Flags 6 gives 2, so true. Without a current game or a manager it is false.
UBOOL IsSmartObjectDebugFlagSet(DWORD _Flags) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->SmartObjectManager && (Game->SmartObjectManager->DebugFlags & _Flags) != 0;
}

// Registering twice keeps one entry, so a single unregister takes the actor out again.
void UGloamSmartObjectManager::RegisterSmartObject(AActor* _SmartObject) {
  if (_SmartObject) RegisteredObjects.AddUniqueItem(_SmartObject);
}

void UGloamSmartObjectManager::UnregisterSmartObject(AActor* _SmartObject) {
  RegisteredObjects.RemoveItem(_SmartObject);
  if (FGloamSmartObjectUnregisterListeners* Listeners = UnregisterListeners.Find(_SmartObject)) {
    // The listeners themselves hear of it through the smart object's own hooks; the list goes.
    Listeners->mListeners.Empty();
    UnregisterListeners.Remove(_SmartObject);
  }
}

namespace {

AGloamSmartObject* AsQueriedSmartObject(AActor* _Actor) { return Cast<AGloamSmartObject>(_Actor); }

UBOOL IsQueriedObjectInitialized(const AGloamSmartObject* _SmartObject) {
  return _SmartObject && _SmartObject->mSystemComponent && _SmartObject->mSystemComponent->mbInitialized;
}

// Walks from the end so that removing keeps the others' order.
template <class PredicateType> void RemoveQueriedObjectsIf(TArray<AActor*>& _List, PredicateType&& _ShouldRemove) {
  // Removing index i shifts just the later entries, which have already been tested, so none is
  // skipped.
  for (INT i = _List.Num() - 1; i >= 0; --i) {
    if (_ShouldRemove(_List[i])) _List.Remove(i);
  }
}

}  // namespace

UBOOL UGloamSmartObjectManager::IsAvailableForQuery(const AActor* _Actor) {
  // Dying actors are turned away before any smart-object state is read.
  if (!_Actor || _Actor->IsPendingKillActor() || _Actor->HasAnyFlags(RF_Unreachable)) return FALSE;
  const auto* SmartObject = Cast<AGloamSmartObject>(const_cast<AActor*>(_Actor));
  if (!SmartObject) return FALSE;
  // Built and through its start of play.
  return const_cast<AGloamSmartObject*>(SmartObject)->IsConstructionValid() && SmartObject->mInitStage == SOSTAGE_Complete &&
         IsQueriedObjectInitialized(SmartObject);
}

// Gathers the smart objects attached to the chosen actors, not those actors themselves, and
// appends to _OutList without emptying it. A mode not listed takes no actors and so adds nothing.
void UGloamSmartObjectManager::CollectFromSource(TArray<AActor*>& _OutList, BYTE _Mode, AActor* _Source) {
  if (!_Source) return;
  TArray<AActor*> Taken;
  switch (_Mode) {
  case SOQUERY_SourceActor: Taken.AddItem(_Source); break;
  case SOQUERY_SourceRoom: GetActorsOfSourceRoom(_Source, Taken); break;
  case SOQUERY_SourceRooms: GetActorsOfSourceRooms(_Source, Taken); break;
  default: break;
  }
  for (AActor* Actor : Taken) {
    if (!Actor) continue;
    for (AActor* Attached : Actor->Attached) {
      if (IsAvailableForQuery(Attached)) _OutList.AddItem(Attached);
    }
  }
}

// Compares squares to avoid a root, and the rim counts as inside: with radius 5, an actor at
// distance 5 gives 25 > 25, which is false, so it stays. Squaring loses the sign, so the caller
// has to catch a negative marker value itself.
void UGloamSmartObjectManager::DropBeyondRadius(TArray<AActor*>& _List, const FVector& _Point, FLOAT _Radius) {
  const FLOAT RadiusSquared = _Radius * _Radius;
  RemoveQueriedObjectsIf(_List, [&](AActor* _Actor) { return (_Actor->Location - _Point).SizeSquared() > RadiusSquared; });
}

void UGloamSmartObjectManager::CollectInRadius(TArray<AActor*>& _OutList, const FVector* _Point, FLOAT _Radius) const {
  _OutList.Empty();
  // Without a point, or with radius 0, the distance test is off and each available registered
  // object is taken.
  const UBOOL bTestHotspots = _Radius != 0.f && _Point;
  for (AActor* Actor : RegisteredObjects) {
    if (!IsAvailableForQuery(Actor)) continue;
    if (bTestHotspots) {
      AGloamSmartObject* SmartObject = static_cast<AGloamSmartObject*>(Actor);
      const INT Count = SmartObject->GetTargetingHotspotCount();
      UBOOL bInside = FALSE;
      for (INT Index = 0; Index < Count && !bInside; ++Index) {
        FGloamTargetingHotspot Hotspot;
        if (!SmartObject->GetTargetingHotspot(Index, Hotspot)) continue;
        // The query sphere and the hotspot sphere must overlap: radius 100 and a hotspot of 20
        // reach 120, so a centre 119 away is in and one exactly 120 away is out. One hit ends the
        // loop, and an object that yields no hotspot stays out.
        const FLOAT Reach = _Radius + Hotspot.mRadius;
        bInside = (Hotspot.mCentre - *_Point).SizeSquared() < Reach * Reach;
      }
      if (!bInside) continue;
    }
    _OutList.AddItem(Actor);
  }
}

void UGloamSmartObjectManager::FilterByInteraction(TArray<AActor*>& _List, BYTE _InteractantType, BYTE _Method) {
  const FName Default(TEXT("Default"));
  RemoveQueriedObjectsIf(_List, [&](AActor* _Actor) {
    AGloamSmartObject* SmartObject = AsQueriedSmartObject(_Actor);
    // What cannot be judged stays in the list; an object goes just when its Default config exists
    // and lacks the interaction.
    if (!SmartObject || _Actor->IsPendingKillActor() || !IsQueriedObjectInitialized(SmartObject)) return false;
    const UGSOConfigDataGlobal* Global = SmartObject->FindConfigDataGlobal(Default);
    return Global && !HasGSOInteraction(Global, _InteractantType, _Method);
  });
}

void UGloamSmartObjectManager::FilterByPredicate(TArray<AActor*>& _List, BYTE _Value, UBOOL _bExpected) {
  RemoveQueriedObjectsIf(_List, [&](AActor* _Actor) {
    AGloamSmartObject* SmartObject = AsQueriedSmartObject(_Actor);
    // Both sides are reduced to true or false first, since UBOOL is an integer and two nonzero
    // values could differ. Unlike the other filters, this one drops an entry that is no smart
    // object.
    return !SmartObject || (SmartObject->IsObjectTypeSupported(_Value) != FALSE) != (_bExpected != FALSE);
  });
}

void UGloamSmartObjectManager::FilterByConfigEntry(TArray<AActor*>& _List, FName _Key) {
  const FName Default(TEXT("Default"));
  RemoveQueriedObjectsIf(_List, [&](AActor* _Actor) {
    AGloamSmartObject* SmartObject = AsQueriedSmartObject(_Actor);
    if (!IsQueriedObjectInitialized(SmartObject)) return false;
    const UGSOConfigDataGlobal* Global = SmartObject->FindConfigDataGlobal(Default);
    return Global && !Global->FindAction(_Key);
  });
}

void UGloamSmartObjectManager::FilterByPropertyValue(TArray<AActor*>& _List, const FGSOPropertyValue& _Value, FName _ListName) {
  RemoveQueriedObjectsIf(_List, [&](AActor* _Actor) {
    AGloamSmartObject* SmartObject = AsQueriedSmartObject(_Actor);
    if (!IsQueriedObjectInitialized(SmartObject)) return false;
    FGSOPropertyHandle Handle;
    // A missing property counts as a mismatch, and the handle is read only after FindProperty has
    // succeeded.
    if (!SmartObject->FindProperty(Handle, _Value.Name, _ListName)) return true;
    return !Handle.GetValue()->IsEqual(&_Value);
  });
}

void UGloamSmartObjectManager::SortByDistance(TArray<AActor*>& _List, const FVector& _Point) {
  // Equal distances may come in any order.
  std::sort(_List.GetData(), _List.GetData() + _List.Num(), [&](const AActor* A, const AActor* B) {
    return (A->Location - _Point).SizeSquared() < (B->Location - _Point).SizeSquared();
  });
}

void UGloamSmartObjectManager::FindSmartObjects(TArray<AActor*>& _OutList, BYTE _Mode, AActor* _Source, const FVector* _Point,
                                                FLOAT _Radius, BYTE _InteractantType, BYTE _Method, BYTE _PredicateValue,
                                                FName _ConfigKey, const FGSOPropertyValue* _PropertyValue, FName _PropertyListName,
                                                UBOOL _bSortByDistance) const {
  if (_Source) {
    CollectFromSource(_OutList, _Mode, _Source);
    // On this path -1 means no limit, whereas CollectInRadius switches its test off with 0.
    if (_Radius != -1.f && _Point) DropBeyondRadius(_OutList, *_Point, _Radius);
  } else {
    CollectInRadius(_OutList, _Point, _Radius);
  }
  // Each filter has an argument value that skips it. They all run before the sort, so distances
  // are compared for the survivors alone.
  if (_InteractantType != SOQUERY_AnyInteractant || _Method != SOQUERY_AnyMethod) FilterByInteraction(_OutList, _InteractantType, _Method);
  if (_PredicateValue != 0) FilterByPredicate(_OutList, _PredicateValue, TRUE);
  if (!_ConfigKey.IsNone()) FilterByConfigEntry(_OutList, _ConfigKey);
  if (_PropertyValue) FilterByPropertyValue(_OutList, *_PropertyValue, _PropertyListName);
  if (_bSortByDistance && _Point) SortByDistance(_OutList, *_Point);
}
