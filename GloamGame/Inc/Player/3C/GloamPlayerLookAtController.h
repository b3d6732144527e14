// The hero's look-at controller: turns the hero's gaze towards a socket of a mesh (a smart object's
// handle, a keyhole) and back. Smart objects start and stop it; the controller keeps where it
// looks and how it blends, and its tick advances the blend.
#pragma once

#include "UnComponent.h"
#include "UnName.h"
#include "UnVector.h"

class UPrimitiveComponent;

class UGloamPlayerLookAtController : public UActorComponent {
  DECLARE_CLASS(UGloamPlayerLookAtController, UActorComponent, 0, GloamGame)

public:
  // What the controller does: 0 nothing, 1 blending in, 2 stopped (held until its end time), 3
  // blending out, 4 looking. States 1 to 3 are its blending states.
  enum : BYTE { LOOKAT_Idle = 0, LOOKAT_BlendIn = 1, LOOKAT_Stopped = 2, LOOKAT_BlendOut = 3, LOOKAT_Looking = 4 };

  BITFIELD mbActive : 1 = 0;
  // Passed by the caller with the look-at and the blend-out (what it means is the caller's).
  BITFIELD mbFlag : 1 = 0;
  BYTE mState = LOOKAT_Idle;
  BYTE mMode = 0;
  FLOAT mBlendTime = 0.f;
  // The current blend's elapsed time and the look-at's weight (0 none, 1 full).
  FLOAT mElapsed = 0.f;
  FLOAT mWeight = 0.f;
  // Once a stop was asked: the seconds the controller still holds before it goes idle.
  FLOAT mEndTime = 0.f;
  UPrimitiveComponent* mTargetMesh = nullptr;
  FName mTargetSocket;
  FVector mTargetLocation;
  FLOAT mSettingsValue = 0.f;
  FLOAT mConfigValue = 0.f;

  // Looks at the socket of the mesh (the location is where the socket is now).
  virtual void StartLookAt(UPrimitiveComponent* _Mesh, FName _SocketName, FLOAT _SettingsValue, FLOAT _ConfigValue,
                           const FVector& _Location, UBOOL _bFlag);
  virtual void SetModeAndBlendTime(BYTE _Mode, FLOAT _BlendTime);
  virtual void BlendOut(FLOAT _BlendTime, UBOOL _bFlag);
  // Stops at once: the controller holds state 2 for _EndTime seconds, then goes idle.
  virtual void Stop(FLOAT _EndTime);
  UBOOL IsActive() const { return mbActive != 0; }
  UBOOL IsBlending() const { return mState >= LOOKAT_BlendIn && mState <= LOOKAT_BlendOut; }

  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  void Reset();
};
