// The facial animation of an NPC-like speaker: on an NPC it plays the face of the NPC's current
// state (a first animation, a second one at random intervals, or one it is asked for) on the
// NPC's mesh; on any speaker it plays and stops the face of a bark.
#pragma once

#include "UnArray.h"
#include "UnComponent.h"
#include "UnString.h"

class UFaceFXAnimSet;
class UGloamBarkRequestBase;
class USkeletalMeshComponent;
class USoundCue;

// The faces of one NPC state: an animation set, a group and two animations in it.
struct FGloamNPCFacialState {
  BYTE mState = 0;
  UFaceFXAnimSet* mAnimSet = nullptr;
  FString mGroupName;
  // The first plays while nothing else does; the second when the random countdown runs out.
  FString mAnimNames[2];
};
DECLARE_STRUCT(FGloamNPCFacialState)

// An NPC's facial-state data: the faces by the NPC's state byte.
class UGloamNPCFacialStateData : public UObject {
  DECLARE_CLASS(UGloamNPCFacialStateData, UObject, 0, GloamGame)

public:
  TArray<FGloamNPCFacialState> mStates;
  // The first entry of that state; null when none.
  const FGloamNPCFacialState* FindState(BYTE _State) const;
};

class UGloamNPCFaceFXComponent : public UActorComponent {
  DECLARE_CLASS(UGloamNPCFaceFXComponent, UActorComponent, 0, GloamGame)

public:
  enum EPlayMode : BYTE { PLAYMODE_None = 0, PLAYMODE_Second = 1, PLAYMODE_First = 2, PLAYMODE_Random = 3 };
  enum EWhich : BYTE { FACIAL_First = 0, FACIAL_Second = 1 };

  // The owner NPC's mesh, taken when attached (a speaker that is no NPC sets it).
  USkeletalMeshComponent* mFaceMesh = nullptr;
  BYTE mPlayMode = PLAYMODE_None;
  FName mLastAnimName;
  FLOAT mMinInterval = 3.f;
  FLOAT mMaxInterval = 6.f;
  FLOAT mCountdown = 0.f;
  BITFIELD mbEnabled : 1 = 1;
  // The bark whose face animation plays; null when none does.
  UGloamBarkRequestBase* mPlayingBark = nullptr;
  BITFIELD mbAnimPlaying : 1 = 0;

  void SetMesh(USkeletalMeshComponent* _Mesh) { mFaceMesh = _Mesh; }
  // Called by the NPC's tick.
  void Tick(FLOAT _DeltaTime) override;
  // From mode 0 (or 1, the second face over): the random mode, the mesh's face stopped.
  void StartRandomMode();
  // The same, stopping and letting go of the face's sound first (the animation code's entry).
  void StartRandomModeAndStopSound();
  void PlayStateFacialAnim(EWhich _Which);
  // Mounts the set when one is given; mode 0 afterwards. The mesh's play result.
  UBOOL PlayFacialAnim(UFaceFXAnimSet* _AnimSet, const FString& _GroupName, const FString& _AnimName, USoundCue* _Sound);

  // FALSE without a mesh to play on or without a request.
  // The bark's animation of the set (none: the face plays on as it is).
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName, UGloamBarkRequestBase* _Request);
  void StopBarkFaceFX();
  void StopFaceFXAnim();

  // The random interval generator's state (it starts at 0 for every component).
  NOT_REFLECTED DWORD mRandomSeed = 0;

protected:
  void Attach() override;

private:
  // The one step every play goes through: the mesh plays, then the mode and the name are kept.
  UBOOL PlayOnMesh(UFaceFXAnimSet* _AnimSet, const FString& _GroupName, const FString& _AnimName, USoundCue* _Sound,
                   BYTE _PlayMode);
  UBOOL IsFacePlaying() const;
};
