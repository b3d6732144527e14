// The occlusion manager's propagation: every frame each sound object gets up to four paths to the
// listener, the direct one traced for obstruction on its tenth frames, the others through chains
// of portals with their penalties and an apparent position on the last portal's opening.
#include "GloamAudioOcclusion.h"

#include "GloamAudioManager.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamAudioOutside.h"
#include "GloamAudioPortal.h"
#include "GloamGameInfo.h"
#include "GloamIAVComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSoundEmitter.h"
#include "UnAkComponent.h"
#include "UnCollision.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// Distance along one axis, in world units, that a point must shift before its room is looked up
// again.
constexpr FLOAT LookupMove = 10.f;
constexpr DWORD ObstructionInterval = 10;

// Compares axis by axis, not by straight-line length: with an amount of 10, a shift of (9,9,9)
// does not count although it is about 15.6 long, while (10,0,0) does.
UBOOL MovedBy(const FVector& _A, const FVector& _B, FLOAT _Amount) {
  return std::fabs(_A.X - _B.X) >= _Amount || std::fabs(_A.Y - _B.Y) >= _Amount || std::fabs(_A.Z - _B.Z) >= _Amount;
}

FLOAT Clamp100(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 100.f ? 100.f : _Value); }

// Static actors pass without the begin-play flag; a null actor fails.
UBOOL HasBegunPlay(const AActor* _Actor) { return _Actor && (_Actor->bHasBegunPlay || _Actor->bStatic); }

UAkComponent* FindDefaultSoundObject(AActor* _Actor) {
  for (UActorComponent* Component : _Actor->Components) {
    UAkComponent* SoundObject = Cast<UAkComponent>(Component);
    if (SoundObject && SoundObject->GetKey() == 0) return SoundObject;
  }
  return nullptr;
}

// Of one owner's sound objects, the one already handled this frame that this one takes after.
UAkComponent* FindSibling(AActor* _Owner, UAkComponent* _SoundObject) {
  // An object with a non-zero key gets the default object at once, even if that one has not been
  // handled yet, so the caller must test AKCOMP_Updated itself.
  UAkComponent* Default = FindDefaultSoundObject(_Owner);
  if (Default && _SoundObject->GetKey() != 0) return Default;
  for (UActorComponent* Component : _Owner->Components) {
    UAkComponent* Other = Cast<UAkComponent>(Component);
    // Comparing keys keeps the object from being matched with itself.
    if (Other && (Other->mComponentFlags & UAkComponent::AKCOMP_Updated) && Other->GetKey() != _SoundObject->GetKey())
      return Other;
  }
  return nullptr;
}

// Hands over the room, paths and smoothed values so that objects of one owner agree without
// repeating lookups. mLookupPosition is not copied, so a later lookup still measures movement from
// the object's own last one.
void CopyFromSibling(UAkComponent* _To, const UAkComponent* _From) {
  constexpr DWORD Shared = UAkComponent::AKCOMP_Updated | UAkComponent::AKCOMP_NeverOccluded | UAkComponent::AKCOMP_DiscardPaths;
  _To->mSmoothedOcclusion = _From->mSmoothedOcclusion;
  _To->mSmoothedObstruction = _From->mSmoothedObstruction;
  _To->mVolume = _From->mVolume;
  _To->mOutsideRef = _From->mOutsideRef;
  _To->mPaths = _From->mPaths;
  _To->mCachedObstruction = _From->mCachedObstruction;
  _To->mCachedOcclusion = _From->mCachedOcclusion;
  // The three shared bits are replaced, so a bit clear in the source is cleared here too; other
  // bits, such as AKCOMP_ObstructionTest, stay the object's own.
  _To->mComponentFlags = (_To->mComponentFlags & ~Shared) | (_From->mComponentFlags & Shared);
  _To->mAttenuationScale = _From->mAttenuationScale;
}

}  // namespace

// Works in two stages. The loop settles which room each sound object is in and keeps the actor
// lists in step; Propagate then walks outwards from the listener's room and builds paths from
// those lists. The walk must come last, or it would use the rooms of the previous pass.
void UGloamAudioOcclusionManager::CalculateObstructionOcclusion(const FVector& _Listener,
                                                                const TArray<UAkComponent*>& _SoundObjects) {
  // The stored position changes only when a lookup is made, so slow drift adds up: three steps of
  // 4 units along one axis reach 12 and trigger a new lookup.
  if (MovedBy(_Listener, mLastListenerPosition, LookupMove) || !mListenerVolume) {
    mListenerVolume = FindVolumeAtPoint(_Listener);
    if (!mListenerVolume) mListenerVolume = GetOutsideVolume();
    mLastListenerPosition = _Listener;
  }
  TArray<AGloamAudioPortal*> NoPortals;
  const FPropagationState Start{0.f, 0.f, 0.f, _Listener};
  for (UAkComponent* SoundObject : _SoundObjects) {
    if (!SoundObject) continue;
    AActor* Owner = SoundObject->GetOwner();
    if (!HasBegunPlay(Owner)) continue;
    // If the chosen sibling has not been updated yet, this object goes on to do its own lookup.
    if (UAkComponent* Sibling = FindSibling(Owner, SoundObject);
        Sibling && Sibling != SoundObject && (Sibling->mComponentFlags & UAkComponent::AKCOMP_Updated)) {
      CopyFromSibling(SoundObject, Sibling);
      continue;
    }
    // Set before the room lookup, so that later objects of this owner can copy from this one even
    // if the lookup gives up below.
    SoundObject->mComponentFlags |= UAkComponent::AKCOMP_Updated;
    UBOOL bForceLookup = FALSE;
    // The hero starts with an empty path list and a fresh room lookup whenever this point is
    // reached, moved or not. mHeroActor is also what elevation and room tones use to find the
    // hero.
    if (Owner->IsA(AGloamPawn_Hero::StaticClass())) {
      SoundObject->mPaths.Reset();
      mHeroActor = Owner;
      bForceLookup = TRUE;
    }
    const FVector Position = SoundObject->GetSoundPosition();
    if (AGloamSoundEmitter* Emitter = Cast<AGloamSoundEmitter>(Owner);
        Emitter && Emitter->bReportListenerDistance) {
      UGloamAudioDevice::SetActorGameParameter(Emitter, ListenerDistanceRtpc, (Emitter->Location - _Listener).Size(),
                                               NAME_None, 0, 4);
    }
    // This has to precede the lookup, which stores the new position and would make the movement
    // test fail.
    if (MovedBy(Position, SoundObject->mLookupPosition, LookupMove)) SoundObject->ClearEnvironmentPortal();
    if (MovedBy(Position, SoundObject->mLookupPosition, LookupMove) || bForceLookup || !SoundObject->mVolume) {
      AGloamAudioVolume* Found = FindVolumeAtPoint(Position);
      if (!Found) Found = GetOutsideVolume();
      // Leaving here keeps the old lookup position and room, so an object that has moved or has no
      // room tries again next time.
      if (!Found || !Found->IsActorInitialized()) continue;
      AGloamAudioVolume* Previous = Cast<AGloamAudioVolume>(SoundObject->mVolume);
      // An owner moves between lists only when the room changes. Outside rooms share the manager's
      // mOutsideActors, while other rooms hold their own list, so removal must pick the list by
      // the old room and insertion by the new one.
      if (Found != Previous) {
        if (Previous && Previous->IsA(AGloamAudioOutside::StaticClass())) {
          mOutsideActors.RemoveItem(Owner);
        } else if (Previous) {
          Previous->RemoveSoundActor(Owner);
        }
        if (Found->IsA(AGloamAudioOutside::StaticClass())) {
          mOutsideActors.AddItem(Owner);
        } else {
          Found->AddSoundActor(Owner);
        }
      }
      SoundObject->mVolume = Found;
      SoundObject->mOutsideRef = Found->IsA(AGloamAudioOutside::StaticClass()) ? Found : nullptr;
      SoundObject->mLookupPosition = Position;
    }
    AGloamAudioVolume* Room = Cast<AGloamAudioVolume>(SoundObject->mVolume);
    // With listener and sound both outside, the direct path is built straight away. The walk may
    // meet the object again with no portals, but BuildSoundPath then keeps the existing path
    // unless it is a lone one with both values at 100. The walk skips hero pawns, so this is where
    // they can get a path.
    if (Room && Room->IsA(AGloamAudioOutside::StaticClass()) && mListenerVolume &&
        mListenerVolume->IsA(AGloamAudioOutside::StaticClass())) {
      BuildSoundPath(Owner, SoundObject, _Listener, NoPortals, Start);
    }
  }
  // A null room makes the walk start in the listener's own room, with no portals and no penalties.
  Propagate(nullptr, mListenerVolume, _Listener, PropagationDepth, NoPortals, Start);
}

// A depth-first walk from the listener towards the sounds. _Portals holds the chain so far, with
// the portal nearest the listener first, and _State holds the penalties, length and end point of
// that chain. Sounds in the room are handled before its portals, so they use the chain that led
// into it.
void UGloamAudioOcclusionManager::Propagate(AGloamAudioVolume* _Volume, AGloamAudioVolume* _ListenerVolume,
                                            const FVector& _Listener, INT _Depth, TArray<AGloamAudioPortal*>& _Portals,
                                            const FPropagationState& _State) {
  if (!_ListenerVolume) return;
  AGloamAudioVolume* Room = _Volume ? _Volume : _ListenerVolume;
  const UBOOL bOutside = Room->IsA(AGloamAudioOutside::StaticClass());
  // A copy: a sound actor's paths may not change the room's list, but a room may be left.
  ProcessSoundActors(bOutside ? mOutsideActors : Room->mSoundActors, _Listener, _Portals, _State);
  Room->mAudioVolumeFlags |= AGloamAudioVolume::AUDIOVOLUME_Visited;
  const INT Count = Room->mConnections.Num();
  // The count taken at entry stops connections added meanwhile from being walked, and the second
  // test guards against the list shrinking.
  for (INT Index = 0; Index < Count && Index < Room->mConnections.Num(); ++Index) {
    AGloamAudioPortal* Portal = Cast<AGloamAudioPortal>(Room->mConnections(Index));
    if (!Portal) continue;
    const FVector Centre = GetPortalCentre(Portal);
    // Length runs from portal centre to portal centre: 300 so far and 400 to this centre make 700.
    // A chain beyond the maximum is dropped here with everything behind it.
    const FLOAT Distance = (Centre - _State.Position).Size() + _State.Distance;
    if (Distance * Distance > mMaxDistanceSquared) continue;
    const INT PathIndex = _Portals.Num();
    FPropagationState Next;
    // Penalties add up along the chain and stop at 100, so 60 followed by 70 gives 100. PathIndex
    // is read before the portal is added, making it 0 for the portal nearest the listener.
    Next.Occlusion = std::min(100.f, GetPortalOcclusion(Portal, PathIndex) + _State.Occlusion);
    Next.Obstruction = std::min(100.f, GetPortalObstruction(Portal, PathIndex) + _State.Obstruction);
    Next.Distance = Distance;
    Next.Position = Centre;
    // Paired with the Pop below; each portal of the room must see the same chain the room was
    // entered with.
    _Portals.AddItem(Portal);
    for (INT Side = 0; Side < Portal->mConnections.Num(); ++Side) {
      AGloamAudioVolume* Beyond = Cast<AGloamAudioVolume>(Portal->mConnections(Side));
      // A side that is no room is the outside.
      if (!Beyond) Beyond = GetOutsideVolume();
      // Visited rooms are those on the current chain, so skipping them stops the walk from going
      // in circles.
      if (!Beyond || Beyond == Room || Beyond->IsVisited()) continue;
      // Only a change of zone uses up depth. With _Depth at 0, neighbouring rooms of the same zone
      // are still entered, but a room of another zone gives -1 and is not. Either way the break
      // ends the search of sides.
      const INT NextDepth = Room->mZoneId != Beyond->mZoneId ? _Depth - 1 : _Depth;
      if (NextDepth >= 0) Propagate(Beyond, _ListenerVolume, _Listener, NextDepth, _Portals, Next);
      break;
    }
    _Portals.Pop();
  }
  // Cleared on the way out so that another chain can reach this room and give its sounds a further
  // path.
  Room->mAudioVolumeFlags &= ~(DWORD)AGloamAudioVolume::AUDIOVOLUME_Visited;
}

void UGloamAudioOcclusionManager::ProcessSoundActors(const TArray<AActor*>& _Actors, const FVector& _Listener,
                                                     TArray<AGloamAudioPortal*>& _Portals, const FPropagationState& _State) {
  for (AActor* Actor : _Actors) {
    if (!Actor || Actor->IsA(AGloamPawn_Hero::StaticClass())) continue;
    for (UActorComponent* Component : Actor->Components) {
      UAkComponent* SoundObject = Cast<UAkComponent>(Component);
      if (!SoundObject) continue;
      // This limit is the straight line from the listener; the length of the portal chain was
      // tested in Propagate.
      if ((SoundObject->GetSoundPosition() - _Listener).SizeSquared() < mMaxDistanceSquared) {
        BuildSoundPath(Actor, SoundObject, _Listener, _Portals, _State);
      }
    }
  }
}

// Turns the current chain into one path for one sound object. An empty chain means the direct
// path, the only kind that gets the line trace; otherwise the penalties come from the portals.
void UGloamAudioOcclusionManager::BuildSoundPath(AActor* _Owner, UAkComponent* _SoundObject, const FVector& _Listener,
                                                 TArray<AGloamAudioPortal*>& _Portals, const FPropagationState& _State) {
  TArray<FGloamSoundPath>& Paths = _SoundObject->mPaths;
  // The seed of the last frame goes with the first path of this one (the list keeps its memory).
  if (Paths.Num() == 1 && Paths(0).Occlusion == 100.f && Paths(0).Obstruction == 100.f) Paths.Reset();
  const FVector Source = _SoundObject->GetSoundPosition();
  FGloamSoundPath Path;
  if (_Portals.Num() == 0) {
    // The direct path is added only to an empty list, which keeps a second visit from duplicating
    // it.
    if (Paths.Num() > 0) return;
    Path.Occlusion = 0.f;
    Path.Obstruction = 0.f;
    Path.Position = Source;
    Path.bDirect = 1;
    Path.Distance = (_Listener - Source).Size();
    Path.PenaltyKind = 0;
    // Needs Path.Position to be set already, because the trace runs to that point.
    ApplyObstructionTest(_SoundObject, _Owner, Path, _Listener);
  } else {
    Path.Occlusion = _State.Occlusion;
    Path.Obstruction = _State.Obstruction;
    // Provisional: AddSoundPath replaces it with the apparent position if the path is accepted.
    Path.Position = GetPortalCentre(_Portals(0));
    Path.bDirect = 0;
    // _State.Position is the centre of the portal nearest the sound. With a chain of 300 and the
    // source 200 from that centre, the length is 500.
    Path.Distance = (_State.Position - Source).Size() + _State.Distance;
    Path.PenaltyKind = _Portals.Last()->mDistancePenaltyKind;
  }
  AddSoundPath(_SoundObject, _Listener, Path, _Portals);
}

void UGloamAudioOcclusionManager::ApplyObstructionTest(UAkComponent* _SoundObject, AActor* _Owner, FGloamSoundPath& _Path,
                                                       const FVector& _Listener) {
  // The trace result is refreshed when the counter is a multiple of 10 and reused between: a trace
  // at 20 also serves 21 to 29. Without the test flag, the refresh stores zeros, so turning the
  // flag off takes effect at the next multiple.
  if (_SoundObject->mFrameCounter % ObstructionInterval == 0) {
    FLOAT Obstruction = 0.f;
    FLOAT Occlusion = 0.f;
    if (_SoundObject->mComponentFlags & UAkComponent::AKCOMP_ObstructionTest) {
      CalculateObstruction(_Owner, _Listener, _Path.Position, Obstruction, Occlusion);
    }
    _SoundObject->mCachedObstruction = Obstruction;
    _SoundObject->mCachedOcclusion = Occlusion;
  }
  _Path.Obstruction = Clamp100(_Path.Obstruction + _SoundObject->mCachedObstruction);
  _Path.Occlusion = Clamp100(_Path.Occlusion + _SoundObject->mCachedOcclusion);
}

// Keeps the shortest paths once the list is full. With lengths 500, 900, 700, 800 and room for
// four, a new 600 drops the 900, moves 800 into its slot and is appended, giving 500, 800, 700,
// 600. A new 900 is refused, as ties keep the old path. The list is therefore not sorted.
void UGloamAudioOcclusionManager::AddSoundPath(UAkComponent* _SoundObject, const FVector& _Listener, FGloamSoundPath& _Path,
                                               const TArray<AGloamAudioPortal*>& _Portals) {
  TArray<FGloamSoundPath>& Paths = _SoundObject->mPaths;
  if (Paths.Num() >= UAkComponent::MaxPaths) {
    INT Longest = 0;
    for (INT Index = 1; Index < Paths.Num(); ++Index) {
      if (Paths(Index).Distance > Paths(Longest).Distance) Longest = Index;
    }
    if (Paths(Longest).Distance <= _Path.Distance) return;
    // The last path takes its place.
    if (Longest != Paths.Num() - 1) Paths(Longest) = Paths.Last();
    Paths.Pop();
  }
  // Done after the length test, so refused paths do not cost the geometry work.
  if (_Portals.Num() > 0) _Path.Position = GetPortalApparentPosition(_Listener, _SoundObject->GetSoundPosition(), _Portals);
  Paths.AddItem(_Path);
}

// Finds where the sound should seem to come from. It picks the point on the box outline of the
// chain's last portal that lies nearest the listener, among those closest to the line from
// listener to Far, and then takes the point of that line closest to an upright through it.
FVector UGloamAudioOcclusionManager::GetPortalApparentPosition(const FVector& _Listener, const FVector& _Source,
                                                               const TArray<AGloamAudioPortal*>& _Portals) {
  AGloamAudioPortal* Last = _Portals.Last();
  // A single portal aims at the source itself; a longer chain aims at the centre of the portal
  // before the last.
  const FVector Far = _Portals.Num() == 1 ? _Source : GetPortalCentre(_Portals(_Portals.Num() - 2));
  const FBox Bounds = Last->GetComponentsBoundingBox(TRUE);
  const FLOAT MidZ = (Bounds.Min.Z + Bounds.Max.Z) * 0.5f;
  const FVector Corners[4] = {FVector(Bounds.Min.X, Bounds.Min.Y, MidZ), FVector(Bounds.Max.X, Bounds.Min.Y, MidZ),
                              FVector(Bounds.Max.X, Bounds.Max.Y, MidZ), FVector(Bounds.Min.X, Bounds.Max.Y, MidZ)};
  FVector Nearest = Corners[0];
  // Starts at the largest float so that the first edge is taken; an equal distance later keeps the
  // earlier edge.
  FLOAT NearestSquared = 3.4028235e38f;
  for (INT Edge = 0; Edge < 4; ++Edge) {
    FVector OnEdge, OnLine;
    SegmentDistToSegment(Corners[Edge], Corners[(Edge + 1) % 4], _Listener, Far, OnEdge, OnLine);
    const FLOAT Squared = (OnEdge - _Listener).SizeSquared();
    if (Squared < NearestSquared) {
      NearestSquared = Squared;
      Nearest = OnEdge;
    }
  }
  FVector OnUpright, Apparent;
  SegmentDistToSegment(FVector(Nearest.X, Nearest.Y, Bounds.Min.Z), FVector(Nearest.X, Nearest.Y, Bounds.Max.Z), _Listener,
                       Far, OnUpright, Apparent);
  // Close to the listener the far point is used instead: with a clamp radius of 100, an apparent
  // point at 80 or exactly 100 gives Far, and one at 101 is kept.
  return (_Listener - Apparent).Size() > Last->mClampRadius ? Apparent : Far;
}

// The first thing the trace hits decides both values; they are not summed over several obstacles.
// Both start at 0, which is also the result for a clear line or an unhandled hit.
void UGloamAudioOcclusionManager::CalculateObstruction(AActor* _Source, const FVector& _Listener,
                                                       const FVector& _SoundPosition, FLOAT& _OutObstruction,
                                                       FLOAT& _OutOcclusion) {
  _OutObstruction = 0.f;
  _OutOcclusion = 0.f;
  // Without a source actor the hero stands in, both to find a world and as the actor passed to the
  // trace.
  AActor* Source = _Source ? _Source : mHeroActor;
  UWorld* World = Source && Source->GetWorld() ? Source->GetWorld() : GWorld;
  if (!World) return;
  FCheckResult Hit(1.f);
  // SingleLineCheck takes the end before the start, so the trace runs from listener to sound, and
  // a non-zero result means nothing was hit.
  if (World->SingleLineCheck(Hit, Source, _SoundPosition, _Listener, ObstructionTraceFlags, FVector(0.f, 0.f, 0.f))) return;
  if (const AGloamAudioObstructionVolume* Volume = Cast<AGloamAudioObstructionVolume>(Hit.Actor)) {
    _OutObstruction = Volume->mObstruction;
    _OutOcclusion = Volume->mOcclusion;
    return;
  }
  AActor* HitActor = Hit.Actor;
  if (const UMeshComponent* Mesh = Cast<UMeshComponent>(Hit.Component)) {
    // Meshes of the source itself and of hero pawns are left out, so that they do not muffle the
    // sound as ordinary obstacles. An emitter's chosen actor is ignored as well and leaves both
    // values at 0.
    if (HitActor != Source && !Cast<AGloamPawn_Hero>(HitActor)) {
      const AGloamSoundEmitter* Emitter = Cast<AGloamSoundEmitter>(Source);
      if (Emitter && HitActor && HitActor == Emitter->mIgnoredObstructionActor) return;
      const UGloamGlobalAudioSettings* Settings = GetGlobalAudioSettings();
      // A mesh that asks for the global values still falls back to its own when no settings exist.
      if (Mesh->bUseGlobalSoundValues && Settings) {
        _OutObstruction = Settings->mGlobalMeshObstruction;
        _OutOcclusion = Settings->mGlobalMeshOcclusion;
      } else {
        _OutObstruction = Mesh->SoundObstruction;
        _OutOcclusion = Mesh->SoundOcclusion;
      }
      return;
    }
    // Reached only for a mesh of the source or of a hero pawn, so this covers a smart object that
    // blocks its own sound. It uses the mesh values even if the global ones are asked for.
    if (Cast<AGloamSmartObject>(HitActor)) {
      _OutObstruction = Mesh->SoundObstruction;
      _OutOcclusion = Mesh->SoundOcclusion;
      return;
    }
  }
  if (const UGloamIAVStaticMeshComponent* Instances = Cast<UGloamIAVStaticMeshComponent>(Hit.Component)) {
    _OutObstruction = Instances->SoundObstruction;
    _OutOcclusion = Instances->SoundOcclusion;
  }
}
