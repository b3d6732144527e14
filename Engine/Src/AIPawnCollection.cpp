/*
 * Keeps a table from pawn id to pawn, so that a pawn in play can be found by number, and counts
 * the rain volumes an actor stands in. A pawn takes its id in PostInitProperties from a counter
 * shared by the whole process, then registers itself under it; LeavePawnCollection takes it out
 * again.
 */
#include "AIPawnCollection.h"

#include "RainVolume.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnPawn.h"

namespace {

INT GNextPawnId = 0;

}  // namespace

IMPLEMENT_CLASS(UAIPawnCollection) {
  NATIVE(RegisterPawn);
  NATIVE(UnregisterPawn);
}

INT UAIPawnCollection::GetNextPawnId() { return GNextPawnId; }
INT UAIPawnCollection::TakeNextPawnId() { return GNextPawnId++; }

INT UAIPawnCollection::RegisterPawn(UObject* _Object) {
  APawn* Pawn = Cast<APawn>(_Object);
  if (!Pawn) return INDEX_NONE;
  mPawnsById.Set(Pawn->mPawnId, Pawn);
  return Pawn->mPawnId;
}

void UAIPawnCollection::UnregisterPawn(UObject* _Object) {
  if (APawn* Pawn = Cast<APawn>(_Object)) mPawnsById.Remove(Pawn->mPawnId);
}

APawn* UAIPawnCollection::FindPawn(INT _PawnId) const {
  APawn* const* Found = mPawnsById.Find(_PawnId);
  return Found ? *Found : nullptr;
}

void UAIPawnCollection::BeginDestroy() {
  mPawnsById.Empty(mPawnsById.Num());
  Super::BeginDestroy();
}

void APawn::PostInitProperties() {
  Super::PostInitProperties();
  // Class defaults and archetypes are not pawns in play: they take no id.
  if (IsTemplate() || Role != ROLE_Authority) return;
  // The id is taken before the collection is looked for, so a pawn made without one still uses up
  // a number. Numbers start at 0, so 0 is a real id.
  mPawnId = UAIPawnCollection::TakeNextPawnId();
  if (GEngine && GEngine->AIPawnCollection) GEngine->AIPawnCollection->RegisterPawn(this);
}

void APawn::LeavePawnCollection() {
  UAIPawnCollection* Collection = GEngine ? GEngine->AIPawnCollection : nullptr;
  // The entry goes only if it is this pawn's own; another pawn registered later under the same id
  // stays.
  if (Collection && Collection->FindPawn(mPawnId) == this) Collection->mPawnsById.Remove(mPawnId);
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(ARainVolume) {
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}

void ARainVolume::ProcessTouch(AActor* _Other) {
  if (!_Other) return;
  ++_Other->mRainVolumeCount;
  _Other->UpdateRainState();
}

void ARainVolume::ProcessUnTouch(AActor* _Other) {
  if (!_Other) return;
  // A leave without its enter changes nothing.
  if (_Other->mRainVolumeCount > 0) --_Other->mRainVolumeCount;
  _Other->UpdateRainState();
}
