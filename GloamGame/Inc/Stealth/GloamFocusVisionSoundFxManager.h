// What focus vision lets the hero hear: the NPCs near him that he sees light up, make a short notice
// sound when first noticed and at each footstep, and a repeated sound while they speak (or, for a
// critter, while it plays a reaction). One record per tracked actor; each frame the manager
// updates highlights and sounds and forgets actors that stay out of range.
#pragma once

#include "GloamManager.h"
#include "GloamSmartObjectCandidates.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnTick.h"

class AActor;
class AGloamPawn_Hero;

// The record states.
enum EGloamFocusSoundState : BYTE {
  FOCUSSOUNDSTATE_Notice = 0,
  FOCUSSOUNDSTATE_Speaking = 1,
  FOCUSSOUNDSTATE_CritterReaction = 2,
  FOCUSSOUNDSTATE_Idle = 3,
};

struct FGloamFocusSoundRecord {
  enum : DWORD { RECORD_InRange = 0x1, RECORD_Highlighted = 0x2 };
  BYTE State = FOCUSSOUNDSTATE_Idle;
  // World time of the last sound or state change.
  FLOAT LastTime = 0.f;
  // The actor's mesh socket the sounds play at; none: the actor's feet.
  FName SoundSocket;
  DWORD RecordFlags = 0;
};

class UGloamFocusVisionSoundFxSettings : public UObject {
  DECLARE_CLASS(UGloamFocusVisionSoundFxSettings, UObject, CLASS_Config, GloamGame)

public:
  // Effect templates (AGloamFXEvent archetypes).
  UObject* NoticeSound = nullptr;
  UObject* AttentionSound1 = nullptr;
  UObject* AttentionSound2 = nullptr;
  // Added to the focus-vision range for actors already tracked.
  FLOAT RangeMargin = 200.f;
  // Seconds between repeated sounds, and before an idle record out of range is dropped.
  FLOAT RepeatTime = 2.f;
  // Degrees either side of the camera's view direction.
  FLOAT ViewConeAngle = 45.f;
};

class UGloamFocusVisionSoundFxManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamFocusVisionSoundFxManager, UGloamManager, CLASS_Config, GloamGame)

public:
  enum : DWORD { FOCUSSOUNDFX_Active = 0x1 };

  NOT_REFLECTED TMap<AActor*, FGloamFocusSoundRecord> mRecords;
  DWORD mFlags = 0;
  AGloamPawn_Hero* mHero = nullptr;
  UGloamFocusVisionSoundFxSettings* mSettings = nullptr;

  // State 0 re-arms the notice of a tracked actor in range (not while it speaks); states 1 and 2
  // track the actor with that state. A dead actor, or another state, is ignored.
  void SetNPCFocusSoundState(AActor* _Actor, INT _State, FName _Socket);
  // No more repeated sounds for the actor.
  void SetNPCFocusSoundIdle(AActor* _Actor);
  UBOOL IsActive() const { return (mFlags & FOCUSSOUNDFX_Active) != 0; }
  void SetActive(UBOOL _bActive);
  const FGloamFocusSoundRecord* FindRecord(const AActor* _Actor) const { return mRecords.Find(const_cast<AActor*>(_Actor)); }

  UBOOL IsTickable() const override;
  void Tick(FLOAT _DeltaSeconds) override;
  void PreLoadCheckpoint() override;
  void PreGarbageCollect() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
  // A save game keeps the records after the object's own data (their sockets excepted).
  void Serialize(FArchive& Ar) override;

  // Where a sound plays at the actor: the socket's place (a foot keeps its horizontal position at
  // the actor's feet height), else the actor's feet.
  static FVector GetSoundPoint(const AActor* _Actor, FName _Socket);

protected:
  // The effect at the actor's sound point, owned by it, its particles told whether the camera's
  // line to it is blocked by anything but the actor and the hero.
  virtual void PlaySound(AActor* _Actor, const FGloamFocusSoundRecord& _Record, UObject* _Template);

private:
  // Reused from frame to frame.
  NOT_REFLECTED TArray<FGloamSmartObjectCandidate> mScratchCandidates;
  NOT_REFLECTED TArray<AActor*> mScratchActors;
  NOT_REFLECTED TArray<AActor*> mScratchRemovals;

  FLOAT GetNow() const;
  void UpdateActive(FLOAT _Now);
  void UpdateInactive(FLOAT _Now);
};

// The running game's manager, or null.
UGloamFocusVisionSoundFxManager* GetFocusVisionSoundFxManager();
// What the NPC, AI and critter code call; nothing without a running game's manager.
void SetNPCFocusSoundState(AActor* _Actor, INT _State, FName _Socket = NAME_None);
void SetNPCFocusSoundIdle(AActor* _Actor);
