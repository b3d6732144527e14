// A sound emitter: the sound engine's game object that an actor's sounds play on, at a bone or
// socket of the actor (none: the actor itself). The emitter registers its game object on first use
// and unregisters it when it detaches or goes, which ends what still plays on it.
#pragma once

#include "AkSoundEngine.h"
#include "UnComponent.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnVector.h"

// Set once the engine's audio device has started the sound engine, until it stops it: sound calls
// that need a running engine check it (UAkAudioDevice::IsSoundEngineInitialized).
UBOOL IsAkSoundEngineInitialized();
void SetAkSoundEngineInitialized(UBOOL bInitialized);
// The process's one audio lock: what the sound engine's callbacks and the game thread both change
// is changed under it.
class FCriticalSection;
FCriticalSection& GetAkAudioLock();

// One way a sound reaches the listener: its occlusion and obstruction (0 to 100), the point where
// it enters the listener's space, the path's length (engine units) and its kind.
struct FGloamEmitterPath {
  FLOAT Occlusion = 100.f;
  FLOAT Obstruction = 100.f;
  FVector Point;
  FLOAT Spare = 0.f;
  FLOAT Length = 0.f;
  BYTE Kind = 0;
};

class UAkComponent : public UActorComponent {
  DECLARE_CLASS(UAkComponent, UActorComponent, 0, Engine)

public:
  // The bone or socket it sounds at; none: the owner's location.
  FName BoneName;

  // The game object (registered now when it is not yet); AK_INVALID_GAME_OBJECT while the sound
  // engine does not run.
  AkGameObjectID GetGameObjectID();
  UBOOL IsRegistered() const { return bRegistered; }
  void BeginDestroy() override;
  // Where it sounds: the owner's location and rotation, or the bone's or socket's of the owner's
  // skeletal mesh. FALSE without an owner.
  UBOOL GetPlacement(FVector& OutLocation, FRotator& OutRotation) const;
  // The attached emitters, in the order they attached.
  static const TArray<UAkComponent*>& GetLiveComponents();

  // Game additions.
  enum : DWORD {
    AKCOMP_Updated = 1u << 1,
    // The next update takes its smoothed values without smoothing.
    AKCOMP_FirstUpdate = 1u << 2,
    // Sounds at mFixedLocation and mFixedRotation.
    AKCOMP_FixedPlacement = 1u << 3,
    AKCOMP_NeverOccluded = 1u << 4,
    // The path list is emptied before the next update uses it.
    AKCOMP_DiscardPaths = 1u << 5,
  };
  DWORD mComponentFlags = AKCOMP_FirstUpdate;
  // The eye mode's value for an NPC's emitters (0 while the mode is closed).
  FLOAT mEyeAudioValue = 0.f;
  FLOAT mSmoothedOcclusion = 0.f;
  FLOAT mSmoothedObstruction = 0.f;
  // A grouped emitter's values of its last refresh.
  FLOAT mGroupOcclusion = 0.f;
  FLOAT mGroupObstruction = 0.f;
  DWORD mUpdateCount = 0;
  TArray<FGloamEmitterPath> mPaths;
  FVector mFixedLocation;
  FRotator mFixedRotation;
  FLOAT mAttenuationScale = 1.f;
  // Stores the scale; the sound engine gets it while the engine's audio device runs it.
  void SetAttenuationScale(FLOAT Scale);

protected:
  void Attach() override;
  void Detach() override;

private:
  void Unregister();
  NOT_REFLECTED UBOOL bRegistered = FALSE;
};
