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

// One way a sound reaches the listener: its occlusion and obstruction (0 to 100), where it reaches
// the listener (the source itself for the direct path, else a point on a portal's opening), whether
// it is the direct one, its whole length (cm) and the penalty kind of its last portal.
struct FGloamSoundPath {
  FLOAT Occlusion = 100.f;
  FLOAT Obstruction = 100.f;
  FVector Position;
  BYTE bDirect = 0;
  FLOAT Distance = 0.f;
  BYTE PenaltyKind = 0;
};

class AVolume;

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

  // Game additions: the sound propagation's state of the object.
  enum : DWORD {
    // Handled by the propagation this frame; the device clears it.
    AKCOMP_Updated = 1u << 1,
    // The device takes the next filter values without smoothing.
    AKCOMP_FirstUpdate = 1u << 2,
    // Sounds at mFixedLocation and mFixedRotation.
    AKCOMP_FixedPlacement = 1u << 3,
    // Obstruction and occlusion are forced to 0.
    AKCOMP_NeverOccluded = 1u << 4,
    // The path list is emptied before the device uses it.
    AKCOMP_DiscardPaths = 1u << 5,
    // Direct paths are traced for obstruction.
    AKCOMP_ObstructionTest = 1u << 6,
  };
  DWORD mComponentFlags = AKCOMP_FirstUpdate;
  // Where the propagation last looked its room up, and that room (the outside room also in
  // mOutsideRef while it is outside).
  FVector mLookupPosition;
  AVolume* mVolume = nullptr;
  AVolume* mOutsideRef = nullptr;
  // The eye mode's value for an NPC's emitters (0 while the mode is closed).
  FLOAT mEyeAudioValue = 0.f;
  FLOAT mSmoothedOcclusion = 100.f;
  FLOAT mSmoothedObstruction = 100.f;
  // The last obstruction trace's result, added on the frames between traces.
  FLOAT mCachedObstruction = 0.f;
  FLOAT mCachedOcclusion = 0.f;
  // A grouped emitter's values of its last refresh.
  FLOAT mGroupOcclusion = 0.f;
  FLOAT mGroupObstruction = 0.f;
  // Obstruction traces run when it is a multiple of 10; the random start spreads them over frames.
  DWORD mFrameCounter = 0;
  TArray<FGloamSoundPath> mPaths;
  enum { MaxPaths = 4 };
  // The nearest portal for its reverb sends, and its distance (none: the largest float).
  AVolume* mEnvironmentPortal = nullptr;
  FLOAT mEnvironmentPortalDistance = 3.4028235e38f;
  FVector mFixedLocation;
  FRotator mFixedRotation;
  FLOAT mAttenuationScale = 1.f;
  void PostInitProperties() override;
  // 0 for the owner's default object (no bone or socket).
  QWORD GetKey() const;
  // The explicit position when it has one, else its owner's location.
  FVector GetSoundPosition() const;
  void ClearEnvironmentPortal() {
    mEnvironmentPortal = nullptr;
    mEnvironmentPortalDistance = 3.4028235e38f;
  }
  // Stores the scale; the sound engine gets it while the engine's audio device runs it.
  void SetAttenuationScale(FLOAT Scale);

protected:
  void Attach() override;
  void Detach() override;

private:
  void Unregister();
  NOT_REFLECTED UBOOL bRegistered = FALSE;
};
