// The NPCs' behaviour pool: the process-wide list of pooled classes with their reset properties,
// each pawn's pre-built objects, and the hand-out that resets one to its class defaults.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIBehavior.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamPoolableObject.h"

#include "UnClass.h"
#include "UnLentArray.h"
#include "UnObjPackage.h"
#include "UnProp.h"

TArray<UClass*> GPooledBehaviorClasses;
TSet<UProperty*> GPooledResetProperties;
INT GUseBehaviorPool = 1;

namespace {
// Per pool index, the reset properties of that class in its property order: the reset set cut to
// the class once, so that a hand-out walks a plain list; and those of them that hold something to
// release (strings, arrays, maps, structs, delegates). Clearing a plain value that the defaults
// overwrite next changes nothing, so a hand-out clears only these.
TArray<TArray<UProperty*>> GPooledResetLists;
TArray<TArray<UProperty*>> GPooledReleaseLists;

UBOOL HoldsSomethingToRelease(const UProperty* _Property) {
  const FName Kind = _Property->GetID();
  return Kind == NAME_StrProperty || Kind == NAME_ArrayProperty || Kind == NAME_MapProperty ||
         Kind == NAME_StructProperty || Kind == NAME_DelegateProperty;
}

// Ordinal, case-sensitive: uppercase letters sort before lowercase ones.
bool ClassNameLess(UClass* _A, UClass* _B) {
  const FString NameA = _A->GetName();
  const FString NameB = _B->GetName();
  const BYTE* A = reinterpret_cast<const BYTE*>(*NameA);
  const BYTE* B = reinterpret_cast<const BYTE*>(*NameB);
  while (*A && *A == *B) {
    ++A;
    ++B;
  }
  return *A < *B;
}
}  // namespace

void InitPooledBehaviorClasses() {
  if (GPooledBehaviorClasses.Num() > 0) return;
  UClass* const BehaviorClass = UGloamAIBehavior::StaticClass();
  for (TObjectIterator<UClass> It; It; ++It) {
    UClass* Class = *It;
    if (Class->HasAnyClassFlags(CLASS_Abstract) || !Class->IsChildOf(BehaviorClass)) continue;
    GPooledBehaviorClasses.AddItem(Class);
  }
  GPooledBehaviorClasses.Sort(ClassNameLess);

  // The poolable object's own properties (the object base's with them) are never reset.
  TSet<FName> Kept;
  for (UProperty* Property : UGloamPoolableObject::StaticClass()->GetProperties()) Kept.Add(Property->GetFName());
  GPooledResetProperties.Empty();
  GPooledResetLists.Empty(GPooledBehaviorClasses.Num());
  GPooledReleaseLists.Empty(GPooledBehaviorClasses.Num());
  for (INT Index = 0; Index < GPooledBehaviorClasses.Num(); ++Index) {
    UClass* Class = GPooledBehaviorClasses(Index);
    Class->PoolIndex = Index;
    TArray<UProperty*>& List = GPooledResetLists(GPooledResetLists.AddItem(TArray<UProperty*>()));
    TArray<UProperty*>& Release = GPooledReleaseLists(GPooledReleaseLists.AddItem(TArray<UProperty*>()));
    for (UProperty* Property : Class->GetProperties()) {
      if (Kept.Contains(Property->GetFName())) continue;
      // A native interface placeholder holds what the native constructor set up.
      if (Property->GetName().InStr(TEXT("VfTable_")) != INDEX_NONE) continue;
      GPooledResetProperties.Add(Property);
      List.AddItem(Property);
      if (HoldsSomethingToRelease(Property)) Release.AddItem(Property);
    }
  }
}

const TArray<UProperty*>& GetPooledResetPropertiesOf(INT _PoolIndex) {
  static const TArray<UProperty*> None;
  return GPooledResetLists.IsValidIndex(_PoolIndex) ? GPooledResetLists(_PoolIndex) : None;
}

UGloamAIBehavior* ConstructPooledObject(UObject* _Outer, UClass* _Class) {
  if (!GUseBehaviorPool) {
    UObject* Outer = _Outer == INVALID_OBJECT ? static_cast<UObject*>(UObject::GetTransientPackage()) : _Outer;
    return static_cast<UGloamAIBehavior*>(UObject::StaticConstructObject(_Class, Outer));
  }
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Outer == INVALID_OBJECT ? nullptr : _Outer);
  const INT PoolIndex = _Class ? _Class->PoolIndex : -1;
  UGloamAIBehavior* Pooled = nullptr;
  if (Pawn && PoolIndex >= 0 && PoolIndex < Pawn->mBehaviorPool.Num()) Pooled = Pawn->mBehaviorPool(PoolIndex);
  // A pooled object still in use belongs to its running user: resetting it under that user would
  // corrupt the behaviour it runs, so this request gets an object of its own.
  if (!Pooled || Pooled->IsInUse()) {
    return CastChecked<UGloamAIBehavior>(UObject::StaticConstructObject(_Class, _Outer));
  }

  Pooled->SetInUse(TRUE);
  UObject* Defaults = _Class->GetDefaultObject();
  const INT DefaultsSize = Defaults->GetClass()->GetPropertiesSize();
  const TArray<UProperty*>& Reset = GetPooledResetPropertiesOf(PoolIndex);
  for (UProperty* Property : GPooledReleaseLists(PoolIndex)) Property->ClearValue(Property->ContainerPtrToValuePtr(Pooled));
  // Only the reset properties take the defaults: the poolable bookkeeping (bInUse with it) and
  // the native placeholders keep what they hold.
  UObject::InitProperties(Pooled, _Class->GetPropertiesSize(), Defaults, DefaultsSize, Reset);
  if (_Class->ClassConstructor) _Class->ClassConstructor(Pooled);
  return Pooled;
}

// == The pawn's side ================================================================================

INT AGloamPawn_NPC::FillBehaviorPool() {
  if (GPooledBehaviorClasses.Num() == 0) InitPooledBehaviorClasses();
  mBehaviorPool.Empty(GPooledBehaviorClasses.Num());
  for (UClass* Class : GPooledBehaviorClasses) {
    mBehaviorPool.AddItem(CastChecked<UGloamAIBehavior>(UObject::StaticConstructObject(Class, this)));
  }
  return GPooledBehaviorClasses.Num();
}

void AGloamPawn_NPC::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject)) return;
  FillBehaviorPool();
  EnsureFightTriggers();
  // One publisher on the component of the NPC's news: a subscription to any of its channels
  // enables it.
  if (!mStatePublisher) {
    mStatePublisher = ConstructObject<UBroadcastPublisher>(this);
    mStatePublisher->SetChannel(BROADCAST_NPCNews);
  }
}

void AGloamPawn_NPC::AddActionRequestListenerPair(UObject* _Object, IGloamPawnActionRequestListenerInterface* _Listener) {
  if (_Object && _Listener) mActionRequestListeners.AddItem(FScriptInterface(_Object, _Listener));
}

INT AGloamPawn_NPC::RemoveActionRequestListenerPair(UObject* _Object) {
  INT Removed = 0;
  for (INT Index = mActionRequestListeners.Num() - 1; Index >= 0; --Index) {
    if (mActionRequestListeners(Index).GetObject() != _Object) continue;
    mActionRequestListeners.RemoveSwap(Index);
    ++Removed;
  }
  return Removed;
}

void NotifyActionRequestListener(IGloamPawnActionRequestListenerInterface* _Listener, INT _Event, UObject* _Request) {
  if (!_Listener) return;
  using FNotification = void (IGloamPawnActionRequestListenerInterface::*)(UObject*);
  static constexpr FNotification Notifications[] = {
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionStarted,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionUnnamed1,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionQueued,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionEnded,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionCancelled,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionWillNotPlay,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionUnnamed2,
      &IGloamPawnActionRequestListenerInterface::OnRequestedActionError,
  };
  if (_Event < 0 || _Event >= INT(ARRAY_COUNT(Notifications))) return;
  (_Listener->*Notifications[_Event])(_Request);
}

void AGloamPawn_NPC::NotifyActionRequestListeners(INT _Code, UObject* _Request) {
  // A listener may leave (or join) while it hears: walk what was there.
  TLentArray<FScriptInterface> Lent(mActionRequestListenerWalk);
  TArray<FScriptInterface>& Pairs = *Lent;
  Pairs = mActionRequestListeners;
  for (const FScriptInterface& Pair : Pairs) {
    NotifyActionRequestListener(static_cast<IGloamPawnActionRequestListenerInterface*>(Pair.GetInterface()), _Code, _Request);
  }
}
