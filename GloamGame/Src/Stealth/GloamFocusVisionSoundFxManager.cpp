/*
 * Highlights NPCs near the hero while they are in the camera's view cone and plays positioned
 * effects for their notice, speaking and critter reaction states. Game code sets states through
 * the free functions at the end, which only change mRecords; the sounds and highlights follow on a
 * later Tick. While active with a hero, UpdateActive adds, refreshes and drops records; otherwise
 * UpdateInactive switches highlights off and lets idle records run out. The records hold raw actor
 * pointers, so the garbage collection hooks and Serialize have to handle them by hand.
 */
#include "GloamFocusVisionSoundFxManager.h"

#include "GloamCritterBase.h"
#include "GloamFXEvent.h"
#include "GloamFocusModeManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUpgradeManager.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "FMemStack.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamFocusVisionSoundFxSettings) {
  CONFIG(Engine);
  PROPERTY(NoticeSound, CPF_Edit);
  PROPERTY(AttentionSound1, CPF_Edit);
  PROPERTY(AttentionSound2, CPF_Edit);
  PROPERTY(RangeMargin, CPF_Edit);
  PROPERTY(RepeatTime, CPF_Edit);
  PROPERTY(ViewConeAngle, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFocusVisionSoundFxManager) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
}

namespace {

const FName& LeftFootSocket() {
  static const FName Name(TEXT("Bone-L-Foot"));
  return Name;
}
const FName& RightFootSocket() {
  static const FName Name(TEXT("Bone-R-Foot"));
  return Name;
}

// Pawns by their alive tests, light NPCs while not dismissed, critters until they die.
UBOOL IsActorAlive(const AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor()) return FALSE;
  // The NPC test comes before the general pawn test because it also demands that the NPC is not
  // dead.
  if (const auto* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor))) return NPC->IsAliveAndWell() && !NPC->IsDead();
  if (const auto* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor))) return Pawn->IsAliveAndWell();
  if (const auto* Lite = Cast<AGloamNPCLite>(const_cast<AActor*>(_Actor))) return Lite->IsAliveNPCLite();
  if (const auto* Critter = Cast<AGloamCritterBase>(const_cast<AActor*>(_Actor))) return Critter->IsAlive();
  return TRUE;
}

FLOAT HalfHeightOf(const AActor* _Actor) {
  const auto* Cylinder = Cast<UCylinderComponent>(_Actor->CollisionComponent);
  // A pawn's own cylinder wins over its collision component. With no cylinder at all the half
  // height is 0, and the feet are taken to be at the actor's location.
  if (const auto* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor)); Pawn && Pawn->CylinderComponent) Cylinder = Pawn->CylinderComponent;
  return Cylinder ? Cylinder->CollisionHeight : 0.f;
}

USkeletalMeshComponent* SoundMeshOf(const AActor* _Actor) {
  if (const auto* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor))) return Pawn->Mesh;
  if (const auto* Lite = Cast<AGloamNPCLite>(const_cast<AActor*>(_Actor))) return Lite->SkeletalMeshComponent;
  return nullptr;
}

FLOAT HighlightIntensityOf(const AActor* _Actor) {
  const auto* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor));
  return NPC && NPC->mNPCDefinition ? NPC->mNPCDefinition->mFocusHighlightIntensity : 1.f;
}

UBOOL IsInRange(const AActor* _Actor, const AActor* _Hero, FLOAT _Range) {
  return (_Actor->Location - _Hero->Location).SizeSquared() <= _Range * _Range;
}

// The camera of the hero's player, or of the local player.
UBOOL GetCameraView(const AGloamPawn_Hero* _Hero, FVector& _Location, FVector& _Direction) {
  // The two outputs are written only on success, so a caller must check the result or preset them.
  AGloamPlayerController* Controller = _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
  if (!Controller) Controller = GetLocalGloamPlayerController();
  if (!Controller) return FALSE;
  FRotator Rotation;
  // The qualified call runs the base controller's view point code and bypasses any override in
  // AGloamPlayerController.
  Controller->APlayerController::GetPlayerViewPoint(_Location, Rotation);
  _Direction = Rotation.Vector();
  return TRUE;
}

}  // namespace

FVector UGloamFocusVisionSoundFxManager::GetSoundPoint(const AActor* _Actor, FName _Socket) {
  // The location is taken as the cylinder's middle: at Z 100 with a half height of 44 the feet are
  // at Z 56.
  const FVector Feet = _Actor->Location - FVector(0.f, 0.f, HalfHeightOf(_Actor));
  if (_Socket == NAME_None) return Feet;
  FVector Point(0.f, 0.f, 0.f);
  if (const USkeletalMeshComponent* Mesh = SoundMeshOf(_Actor)) Mesh->GetSocketWorldLocationAndRotation(_Socket, Point);
  // Point starts at zero, so a missing mesh and a lookup that leaves it unset both show up here as
  // the world origin. All three coordinates must be near zero; a socket that lies on just one axis
  // plane is kept.
  if (Abs(Point.X) < 1e-4f && Abs(Point.Y) < 1e-4f && Abs(Point.Z) < 1e-4f) return Feet;
  // A foot keeps its place on the ground, not where its bone is in the step.
  if (_Socket == LeftFootSocket() || _Socket == RightFootSocket()) Point.Z = Feet.Z;
  return Point;
}

FLOAT UGloamFocusVisionSoundFxManager::GetNow() const {
  const UWorld* World = mHero ? mHero->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

void UGloamFocusVisionSoundFxManager::SetActive(UBOOL _bActive) {
  if (_bActive) mFlags |= FOCUSSOUNDFX_Active;
  else mFlags &= ~FOCUSSOUNDFX_Active;
}

void UGloamFocusVisionSoundFxManager::SetNPCFocusSoundState(AActor* _Actor, INT _State, FName _Socket) {
  // States for dead or vanished actors are dropped here, before they can create a record.
  if (!IsActorAlive(_Actor)) return;
  FGloamFocusSoundRecord* Record = mRecords.Find(_Actor);
  switch (_State) {
    case FOCUSSOUNDSTATE_Notice:
      // A notice needs a record that UpdateActive has marked as in range, so it cannot create one,
      // and it does not interrupt an actor who is speaking.
      if (!IsActive() || !Record || !(Record->RecordFlags & FGloamFocusSoundRecord::RECORD_InRange) ||
          Record->State == FOCUSSOUNDSTATE_Speaking) {
        return;
      }
      *Record = FGloamFocusSoundRecord{FOCUSSOUNDSTATE_Notice, 0.f, _Socket, 0};
      return;
    // These two states are accepted while the manager is inactive and for actors without a record.
    // They last until SetNPCFocusSoundIdle or another state replaces them, or the record is
    // dropped.
    case FOCUSSOUNDSTATE_Speaking:
    case FOCUSSOUNDSTATE_CritterReaction:
      if (Record) {
        // LastTime is kept, so a change of state does not cut short the wait between repeated
        // sounds.
        Record->State = (BYTE)_State;
        Record->SoundSocket = _Socket;
      } else {
        mRecords.Set(_Actor, FGloamFocusSoundRecord{(BYTE)_State, 0.f, _Socket, 0});
      }
      return;
    default: return;
  }
}

void UGloamFocusVisionSoundFxManager::SetNPCFocusSoundIdle(AActor* _Actor) {
  // The record itself stays; the update methods remove it later. No alive test is made, so this
  // works for a dead actor too.
  if (FGloamFocusSoundRecord* Record = mRecords.Find(_Actor)) Record->State = FOCUSSOUNDSTATE_Idle;
}

// Remaining records keep the manager ticking after it is switched off, because UpdateInactive
// still has to clear their highlights and let them expire.
UBOOL UGloamFocusVisionSoundFxManager::IsTickable() const { return !IsTemplate() && (IsActive() || mRecords.Num() > 0); }

void UGloamFocusVisionSoundFxManager::Tick(FLOAT /*_DeltaSeconds*/) {
  const FLOAT Now = GetNow();
  // An active manager without a hero takes the inactive path, since UpdateActive uses mHero
  // unchecked.
  if (IsActive() && mHero) UpdateActive(Now);
  else UpdateInactive(Now);
}

void UGloamFocusVisionSoundFxManager::UpdateActive(FLOAT _Now) {
  const UGloamUpgradeManagerBase* Upgrades = mHero->mUpgradeManagers[HEROUPGRADES_Second];
  const FLOAT Range = Upgrades ? Upgrades->GetFocusVisionRange() : 0.f;
  const FLOAT Margin = mSettings ? mSettings->RangeMargin : 0.f;
  const FLOAT Repeat = mSettings ? mSettings->RepeatTime : 0.f;
  // The angle is measured from the view direction to the edge of the cone. At 60 degrees the
  // cosine is 0.5, so an actor 45 degrees off centre (0.707) is in view. Without settings the
  // angle is 0 and the limit 1, which leaves only points straight ahead.
  const FLOAT ConeCos = std::cos((mSettings ? mSettings->ViewConeAngle : 0.f) * (PI / 180.f));
  FVector Camera(0.f, 0.f, 0.f), Direction(1.f, 0.f, 0.f);
  const UBOOL bCamera = GetCameraView(mHero, Camera, Direction);
  auto InView = [&](const AActor* _Actor, FName _Socket) {
    if (!bCamera) return false;
    const FVector ToActor = GetSoundPoint(_Actor, _Socket) - Camera;
    const FLOAT Size = ToActor.Size();
    // The size check comes first because a sound point at the camera itself would otherwise divide
    // by zero.
    return Size > 1e-4f && ((ToActor / Size) | Direction) >= ConeCos;
  };

  // The secondary guidance candidates that are NPCs in play, in range.
  TArray<FGloamSmartObjectCandidate>& Found = mScratchCandidates;
  Found.Reset();
  if (mHero->mEnvironmentProbe) mHero->mEnvironmentProbe->GetTargetCandidates(FALSE, Found);
  TArray<AActor*>& Candidates = mScratchActors;
  Candidates.Reset();
  for (const FGloamSmartObjectCandidate& Entry : Found) {
    AActor* Actor = Entry.mActor;
    if (auto* NPC = Cast<AGloamPawn_NPC>(Actor)) {
      if (NPC->IsExcludedFromFocus()) continue;
    } else if (auto* Lite = Cast<AGloamNPCLite>(Actor)) {
      if (Lite->LiteFlags & AGloamNPCLite::LITEFLAG_Dismissed) continue;
    } else {
      continue;
    }
    // New actors enter at the plain range, whereas existing records are tested below with the
    // margin added. With range 1000 and margin 200, an actor enters at 1000 and is in range until
    // beyond 1200, so it does not flicker at the border.
    if (IsInRange(Actor, mHero, Range)) Candidates.AddUniqueItem(Actor);
  }

  // Removals are gathered first and applied after the loop, because mRecords must not lose entries
  // while it is being iterated. The scratch array is shared with UpdateInactive and
  // PreGarbageCollect, so each of them resets it before use.
  TArray<AActor*>& Removals = mScratchRemovals;
  Removals.Reset();
  for (auto& Pair : mRecords) {
    AActor* Actor = Pair.Key;
    FGloamFocusSoundRecord& Record = Pair.Value;
    if (!IsActorAlive(Actor)) {
      Removals.AddItem(Actor);
      continue;
    }
    // An actor with a live record leaves the candidates, or the last loop would overwrite its
    // state with a fresh idle record.
    Candidates.RemoveItem(Actor);
    const UBOOL bInRange = IsInRange(Actor, mHero, Range + Margin);
    Record.RecordFlags = bInRange ? (Record.RecordFlags | FGloamFocusSoundRecord::RECORD_InRange)
                                  : (Record.RecordFlags & ~FGloamFocusSoundRecord::RECORD_InRange);
    const UBOOL bHighlighted = (Record.RecordFlags & FGloamFocusSoundRecord::RECORD_Highlighted) != 0;
    if (bInRange) {
      const UBOOL bSeen = InView(Actor, Record.SoundSocket);
      // Materials are written only when visibility changes, not on each tick. The flag can simply
      // be toggled because the two values are known to differ.
      if (bSeen != bHighlighted) {
        Record.RecordFlags ^= FGloamFocusSoundRecord::RECORD_Highlighted;
        SetActorFocusHighlight(Actor, bSeen, HighlightIntensityOf(Actor));
      }
      switch (Record.State) {
        case FOCUSSOUNDSTATE_Notice:
          PlaySound(Actor, Record, mSettings ? mSettings->NoticeSound : nullptr);
          Record.State = FOCUSSOUNDSTATE_Idle;
          Record.LastTime = _Now;
          break;
        case FOCUSSOUNDSTATE_Speaking:
        case FOCUSSOUNDSTATE_CritterReaction:
          // The repeat time is a strict minimum: with 5 seconds and a last sound at 10, the next
          // one comes after 15. LastTime advances even when no sound is set.
          if (_Now - Record.LastTime > Repeat) {
            UObject* Sound = mSettings ? (Record.State == FOCUSSOUNDSTATE_Speaking ? mSettings->AttentionSound1 : mSettings->AttentionSound2)
                                       : nullptr;
            PlaySound(Actor, Record, Sound);
            Record.LastTime = _Now;
          }
          break;
        default: break;
      }
      continue;
    }
    if (bHighlighted) {
      SetActorFocusHighlight(Actor, FALSE, 1.f);
      Record.RecordFlags &= ~FGloamFocusSoundRecord::RECORD_Highlighted;
    }
    // A pending notice is still played once out of range. The time stored with it then keeps the
    // record for another repeat period before the idle case can remove it.
    if (Record.State == FOCUSSOUNDSTATE_Notice) {
      PlaySound(Actor, Record, mSettings ? mSettings->NoticeSound : nullptr);
      Record.State = FOCUSSOUNDSTATE_Idle;
      Record.LastTime = _Now;
    } else if (Record.State == FOCUSSOUNDSTATE_Idle && _Now - Record.LastTime > Repeat) {
      Removals.AddItem(Actor);
    }
  }
  for (AActor* Actor : Removals) mRecords.Remove(Actor);

  for (AActor* Actor : Candidates) {
    // Even an unseen actor gets a record, because SetNPCFocusSoundState accepts a notice only for
    // one marked as in range.
    FGloamFocusSoundRecord Record{FOCUSSOUNDSTATE_Idle, 0.f, NAME_None, FGloamFocusSoundRecord::RECORD_InRange};
    if (InView(Actor, NAME_None)) {
      Record.RecordFlags |= FGloamFocusSoundRecord::RECORD_Highlighted;
      SetActorFocusHighlight(Actor, TRUE, HighlightIntensityOf(Actor));
    }
    mRecords.Set(Actor, Record);
  }
}

void UGloamFocusVisionSoundFxManager::UpdateInactive(FLOAT _Now) {
  const FLOAT Repeat = mSettings ? mSettings->RepeatTime : 0.f;
  TArray<AActor*>& Removals = mScratchRemovals;
  Removals.Reset();
  for (auto& Pair : mRecords) {
    FGloamFocusSoundRecord& Record = Pair.Value;
    if (Record.RecordFlags & FGloamFocusSoundRecord::RECORD_Highlighted) {
      SetActorFocusHighlight(Pair.Key, FALSE, 1.f);
      Record.RecordFlags &= ~FGloamFocusSoundRecord::RECORD_Highlighted;
    }
    // A notice that was still waiting is discarded without a sound, after which the record can
    // expire like any idle one.
    if (Record.State == FOCUSSOUNDSTATE_Notice) Record.State = FOCUSSOUNDSTATE_Idle;
    if (Record.State == FOCUSSOUNDSTATE_Idle && _Now - Record.LastTime > Repeat) Removals.AddItem(Pair.Key);
  }
  for (AActor* Actor : Removals) mRecords.Remove(Actor);
}

void UGloamFocusVisionSoundFxManager::PlaySound(AActor* _Actor, const FGloamFocusSoundRecord& _Record, UObject* _Template) {
  UWorld* World = _Actor ? _Actor->GetWorld() : nullptr;
  if (!World || !_Template) return;
  const FVector Point = GetSoundPoint(_Actor, _Record.SoundSocket);
  AGloamFXEvent* Event = AGloamFXEvent::SpawnFXEvent(World, _Template, Point, FRotator(), _Actor);
  if (!Event) return;
  FVector Camera, Direction;
  UBOOL bOccluded = FALSE;
  if (GetCameraView(mHero, Camera, Direction)) {
    // The mark releases the hit list from the memory stack at the end of this block, so no hit may
    // be used after it.
    FMemMark Mark(GMainThreadMemStack);
    constexpr DWORD Flags = TRACE_World | TRACE_Pawns | TRACE_Others | TRACE_SkeletalMeshes;
    for (FCheckResult* Hit = World->MultiLineCheck(GMainThreadMemStack, Point, Camera, FVector(), Flags, mHero); Hit;
         Hit = Hit->GetNext()) {
      // The line starts at the actor and the event has already been spawned there, so both are
      // ignored along with the hero. All hits are needed because the first may be one of these.
      // Without a camera the effect counts as not occluded.
      if (Hit->Actor != _Actor && Hit->Actor != mHero && Hit->Actor != Event) {
        bOccluded = TRUE;
        break;
      }
    }
  }
  // The occlusion flag is set before Start, so that the effect has it from the beginning.
  if (UGloamFXParticleSystem* Particles = Event->GetParticles()) Particles->mbOccluded = bOccluded ? 1 : 0;
  Event->Start();
}

void UGloamFocusVisionSoundFxManager::PreLoadCheckpoint() {
  Super::PreLoadCheckpoint();
  mFlags &= ~FOCUSSOUNDFX_Active;
  mRecords.Empty();
}

void UGloamFocusVisionSoundFxManager::PreGarbageCollect() {
  Super::PreGarbageCollect();
  TArray<AActor*>& Removals = mScratchRemovals;
  Removals.Reset();
  for (auto& Pair : mRecords) {
    // AddReferencedObjects reports the key of each record that remains, so a record left here for
    // a dead actor would keep that actor from being collected.
    if (!IsActorAlive(Pair.Key)) Removals.AddItem(Pair.Key);
  }
  for (AActor* Actor : Removals) mRecords.Remove(Actor);
}

void UGloamFocusVisionSoundFxManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // mRecords is not among the properties registered for this class, so its actors have to be
  // reported explicitly.
  for (auto& Pair : mRecords) _Objects.AddItem(Pair.Key);
}

void UGloamFocusVisionSoundFxManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (Ar.IsObjectReferenceCollector()) {
    for (auto& Pair : mRecords) {
      // The archive works on a copy of the pointer, so the key stored in the table is not altered.
      UObject* Actor = Pair.Key;
      Ar << Actor;
    }
    return;
  }
  // Save games (persistent archives) keep the records; loading content never holds any.
  if (!Ar.IsPersistent()) return;
  INT Count = mRecords.Num();
  Ar << Count;
  if (Ar.IsLoading()) {
    mRecords.Empty();
    for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) {
      UObject* Actor = nullptr;
      FGloamFocusSoundRecord Record;
      INT InRange = 0, Highlighted = 0;
      // The order and types must match the saving loop at the end. The two flags travel as
      // separate integers, which keeps the saved form independent of their bit values.
      Ar << Actor << Record.State << Record.LastTime << InRange << Highlighted;
      Record.RecordFlags = (InRange ? FGloamFocusSoundRecord::RECORD_InRange : 0u) |
                           (Highlighted ? FGloamFocusSoundRecord::RECORD_Highlighted : 0u);
      // An entry whose actor does not resolve is skipped only after all its values are read, so
      // the next entry starts at the right place.
      if (auto* Loaded = Cast<AActor>(Actor)) mRecords.Set(Loaded, Record);
    }
    return;
  }
  for (auto& Pair : mRecords) {
    UObject* Actor = Pair.Key;
    FGloamFocusSoundRecord& Record = Pair.Value;
    INT InRange = (Record.RecordFlags & FGloamFocusSoundRecord::RECORD_InRange) ? 1 : 0;
    INT Highlighted = (Record.RecordFlags & FGloamFocusSoundRecord::RECORD_Highlighted) ? 1 : 0;
    Ar << Actor << Record.State << Record.LastTime << InRange << Highlighted;
  }
}

UGloamFocusVisionSoundFxManager* GetFocusVisionSoundFxManager() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  // Without a current game there is no manager, and the two functions below then do nothing.
  return Game ? Game->FocusVisionSoundFxManager : nullptr;
}

void SetNPCFocusSoundState(AActor* _Actor, INT _State, FName _Socket) {
  if (UGloamFocusVisionSoundFxManager* Manager = GetFocusVisionSoundFxManager()) Manager->SetNPCFocusSoundState(_Actor, _State, _Socket);
}

void SetNPCFocusSoundIdle(AActor* _Actor) {
  if (UGloamFocusVisionSoundFxManager* Manager = GetFocusVisionSoundFxManager()) Manager->SetNPCFocusSoundIdle(_Actor);
}
