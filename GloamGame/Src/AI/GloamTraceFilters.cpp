/*
 * Two filters for collision traces that judge a candidate by the actor owning its component.
 * Accept finds the owner and PassesOwner decides, with TRUE keeping the candidate. The first
 * filter skips up to two given actors and, on request, triggers and hero volumes; the second skips
 * one actor and all NPC pawns, triggers and hero volumes.
 */
#include "GloamTraceFilters.h"

#include "FMemStack.h"
#include "GloamBlockingVolume_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnPrimitiveComponent.h"
#include "UnTrigger.h"

namespace {

const AActor* OwnerOf(const FCollisionHashElement& _Candidate) {
  return _Candidate.Component ? _Candidate.Component->GetOwner() : nullptr;
}

}  // namespace

IgnoreActorsTraceFilter* IgnoreActorsTraceFilter::Make(FMemStack* _Mem, const FParams& _Params) {
  // The filter lives on the memory stack, so it is gone once that stack is unwound and must not be
  // deleted. Without a stack there is no filter.
  return _Mem ? new (*_Mem) IgnoreActorsTraceFilter(_Params) : nullptr;
}

UBOOL IgnoreActorsTraceFilter::PassesOwner(const AActor* _Owner) const {
  // An ownerless primitive (level geometry's own) is nobody taking part in the test; it must
  // never match an unset ignored actor.
  if (!_Owner) return TRUE;
  if (_Owner == mParams.mFirstIgnoredActor || _Owner == mParams.mSecondIgnoredActor) return FALSE;
  if (mParams.mSkipTriggers && _Owner->IsA(ATrigger::StaticClass())) return FALSE;
  if (mParams.mSkipHeroVolumes && _Owner->IsA(AGloamBlockingVolume_Hero::StaticClass())) return FALSE;
  return TRUE;
}

UBOOL IgnoreActorsTraceFilter::Accept(const FCollisionHashElement& _Candidate, DWORD /*_Unused*/) const {
  return PassesOwner(OwnerOf(_Candidate));
}

IgnorePawnsTraceFilter* IgnorePawnsTraceFilter::Make(FMemStack* _Mem, AActor* _IgnoredActor) {
  return _Mem ? new (*_Mem) IgnorePawnsTraceFilter(_IgnoredActor) : nullptr;
}

UBOOL IgnorePawnsTraceFilter::PassesOwner(const AActor* _Owner) const {
  // As above, an unset mIgnoredActor must not match a primitive without an owner.
  if (!_Owner) return TRUE;
  if (_Owner == mIgnoredActor) return FALSE;
  // IsA also matches derived classes.
  return !_Owner->IsA(AGloamPawn_NPC::StaticClass()) && !_Owner->IsA(ATrigger::StaticClass()) &&
         !_Owner->IsA(AGloamBlockingVolume_Hero::StaticClass());
}

UBOOL IgnorePawnsTraceFilter::Accept(const FCollisionHashElement& _Candidate, DWORD /*_Unused*/) const {
  return PassesOwner(OwnerOf(_Candidate));
}
