/*
 * Collects named requests to run an actor faster or slower and, in ApplyCustomTimeDilations, turns
 * them into one dilation per actor. Setting and resetting only change the request maps and the
 * list of pending resets, and the actors themselves change when the requests are applied or when
 * PreLoadCheckpoint clears them. The maps hold raw actor pointers, so the passes that call into
 * the actors first drop those that are gone, and the garbage collector is told about the rest. The
 * debug dilation is a separate value that also waits for the next apply.
 */
#include "TimeDilationManager.h"

#include "UnActor.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnPawn.h"

namespace {

// The floor of an actor's custom time dilation: an actor is slowed down, never stopped.
constexpr FLOAT MinCustomTimeDilation = 0.1f;

UBOOL IsGone(const AActor* _Actor) { return !_Actor || _Actor->IsPendingKillActor(); }

// The pawn a player controller controls now; requests for the controller are also the pawn's.
APawn* ControlledPawn(AActor* _Actor) {
  APlayerController* Controller = Cast<APlayerController>(_Actor);
  return Controller && !IsGone(Controller->Pawn) ? Controller->Pawn : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The actor's side.

void AActor::SetCustomTimeDilation(FLOAT _NewTimeDilation) {
  // Requests are stored as given and meet the floor here: 0.02 becomes 0.1, while 3.0 stays, as
  // there is no upper limit.
  CustomTimeDilation = Max(_NewTimeDilation, MinCustomTimeDilation);
}

FLOAT AActor::GetCustomTimeDilation() { return CustomTimeDilation; }

// ----------------------------------------------------------------------------------------------
// The manager.

IMPLEMENT_CLASS(UTimeDilationManager) {
  PROPERTY(mDebugTimeDilation);
  PROPERTY(mPendingDebugTimeDilation);
  NATIVE(SetCustomTimeDilation);
  NATIVE(ResetCustomTimeDilation);
  NATIVE(GetDebugTimeDilation);
  NATIVE(SetDebugTimeDilation);
  NATIVE(PreLoadCheckpoint);
}

void UTimeDilationManager::SetCustomTimeDilation(AActor* _Actor, FLOAT _Dilation, FName _RequestName) {
  if (IsGone(_Actor)) return;
  // The pawn goes first because its call may create the group. Looked up before that, the group
  // would still be missing, and the Set below would replace the pawn's new entry with an empty
  // map.
  if (APawn* Pawn = ControlledPawn(_Actor)) SetCustomTimeDilation(Pawn, _Dilation, _RequestName);
  // A request made after a reset of the same actor and name wins, or the next apply would remove
  // it again.
  mPendingResets.RemoveItem(FPendingReset{_Actor, _RequestName});
  TMap<AActor*, FLOAT>* Group = mCustomTimeDilations.Find(_RequestName);
  if (!Group) Group = &mCustomTimeDilations.Set(_RequestName, TMap<AActor*, FLOAT>());
  Group->Set(_Actor, _Dilation);
}

void UTimeDilationManager::ResetCustomTimeDilation(AActor* _Actor, FName _RequestName) {
  if (!_Actor) return;
  if (APawn* Pawn = ControlledPawn(_Actor)) ResetCustomTimeDilation(Pawn, _RequestName);
  const TMap<AActor*, FLOAT>* Group = mCustomTimeDilations.Find(_RequestName);
  // A reset waits for the next apply, where the entry is removed and the actor recomputed. Without
  // a matching request nothing is queued.
  if (Group && Group->HasKey(_Actor)) mPendingResets.AddUniqueItem(FPendingReset{_Actor, _RequestName});
}

FLOAT UTimeDilationManager::GetDebugTimeDilation() { return mDebugTimeDilation; }

void UTimeDilationManager::SetDebugTimeDilation(FLOAT _Factor) { mPendingDebugTimeDilation = _Factor; }

void UTimeDilationManager::PreLoadCheckpoint() {
  // Must come first, as the loop calls into each actor that is left.
  DropDeadActors();
  for (TMap<FName, TMap<AActor*, FLOAT>>::TIterator Group(mCustomTimeDilations); Group; ++Group) {
    for (TMap<AActor*, FLOAT>::TIterator Entry(Group.Value()); Entry; ++Entry) Entry.Key()->SetCustomTimeDilation(1.f);
  }
  mCustomTimeDilations.Empty();
  mPendingResets.Empty();
}

void UTimeDilationManager::ApplyCustomTimeDilations(FLOAT /*_DeltaTime*/) {
  // Published once per apply, so that GetDebugTimeDilation gives the same value between two
  // applies.
  mDebugTimeDilation = mPendingDebugTimeDilation;
  DropDeadActors();

  // Each actor runs at the smallest of its own requests, whatever other actors ask under other
  // names. A request reset now still counts the actor as seen, so that one whose last request
  // went gets 1.0 once.
  struct FActorDilation {
    FLOAT mSmallest = 1.f;
    UBOOL mbHasRequest = FALSE;
  };
  TMap<AActor*, FActorDilation> Seen;
  for (TMap<FName, TMap<AActor*, FLOAT>>::TIterator Group(mCustomTimeDilations); Group; ++Group) {
    for (TMap<AActor*, FLOAT>::TIterator Entry(Group.Value()); Entry; ++Entry) {
      AActor* Actor = Entry.Key();
      FActorDilation* Dilation = Seen.Find(Actor);
      if (!Dilation) Dilation = &Seen.Set(Actor, FActorDilation());
      if (mPendingResets.ContainsItem(FPendingReset{Actor, Group.Key()})) {
        Entry.RemoveCurrent();
        continue;
      }
      // The first request replaces the default 1.0 instead of being compared with it, so a lone
      // 2.0 speeds the actor up. Requests of 2.0 and 0.5 give 0.5.
      Dilation->mSmallest = Dilation->mbHasRequest ? Min(Dilation->mSmallest, Entry.Value()) : Entry.Value();
      Dilation->mbHasRequest = TRUE;
    }
    if (Group.Value().Num() == 0) Group.RemoveCurrent();
  }
  mPendingResets.Empty();
  // Written after all groups are read, since an actor's requests can lie under several names.
  for (TMap<AActor*, FActorDilation>::TIterator It(Seen); It; ++It) It.Key()->SetCustomTimeDilation(It.Value().mSmallest);
}

void UTimeDilationManager::DropDeadActors() {
  for (TMap<FName, TMap<AActor*, FLOAT>>::TIterator Group(mCustomTimeDilations); Group; ++Group) {
    for (TMap<AActor*, FLOAT>::TIterator Entry(Group.Value()); Entry; ++Entry) {
      if (IsGone(Entry.Key())) Entry.RemoveCurrent();
    }
    if (Group.Value().Num() == 0) Group.RemoveCurrent();
  }
  // Runs backwards because removing an item moves the later ones down.
  for (INT i = mPendingResets.Num() - 1; i >= 0; --i) {
    if (IsGone(mPendingResets(i).mActor)) mPendingResets.Remove(i);
  }
}

void UTimeDilationManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Other archives get nothing from the maps, so requests are not saved with the object.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (TMap<FName, TMap<AActor*, FLOAT>>::TIterator Group(mCustomTimeDilations); Group; ++Group) {
    for (TMap<AActor*, FLOAT>::TIterator Entry(Group.Value()); Entry; ++Entry) {
      UObject* Actor = Entry.Key();
      Ar << Actor;
    }
  }
}

void UTimeDilationManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The collector frees destroyed actors whoever refers to them: their requests go first.
  DropDeadActors();
  for (TMap<FName, TMap<AActor*, FLOAT>>::TIterator Group(mCustomTimeDilations); Group; ++Group) {
    // An actor with requests under several names is listed once.
    for (TMap<AActor*, FLOAT>::TIterator Entry(Group.Value()); Entry; ++Entry) ObjectArray.AddUniqueItem(Entry.Key());
  }
}
