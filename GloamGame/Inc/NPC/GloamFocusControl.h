// A focus control: where one body part of an NPC points (a location, an actor with an offset, or a
// rotation), for a time or without end. The NPC's focus component keeps the active control of each
// channel (0 head, 1 hips) and updates it every frame; a control does nothing by itself.
#pragma once

#include "UnMath.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;
class AGloamPawn_NPC;

// Focus kinds: 0 the head, 1 the body, 2 both.
inline constexpr INT NPCFOCUS_Head = 0;
inline constexpr INT NPCFOCUS_Body = 1;
inline constexpr INT NPCFOCUS_Both = 2;
inline constexpr INT NPCFOCUS_NumChannels = 2;
// The value of a focus that holds none, and the angle to a focus that has no position.
inline constexpr FLOAT NPCFOCUS_NoValue = 3.4e38f;

// What an aim at a focus may carry; none clears the focus's own block. A head focus takes its
// look-at settings from it (the defaults are a head control's own).
struct FGloamNPCFocusParams {
  enum { NumLookAtLimits = 6 };
  FLOAT mSpeed = 0.f;
  FLOAT mValue = NPCFOCUS_NoValue;
  DWORD mFlags = 0;
  // Clamped to [0, 1] when applied.
  FLOAT mLookAtScale = 1.f;
  FLOAT mLookAtParamA = 45.f;
  FLOAT mLookAtParamC = 0.f;
  BYTE mOutOfRangeMode = 0;
  UBOOL mbStopWhenPawnMoves = FALSE;
  FLOAT mLookAtLimits[NumLookAtLimits] = {};
  FLOAT mStartDelay = 0.f;
  // Degrees.
  FLOAT mMinYawToTurn = 0.f;
  FLOAT mMinPitchToTurn = 0.f;
};

// The game's 32-bit LCG (x <- x * 196314165 + 907633515); a fraction takes the low 23 bits as the
// mantissa of a float in [1, 2). Streams of it are kept as they are, never reseeded.
struct FGloamLCGStream {
  DWORD mState = 0;
  FLOAT NextFraction();
};

class UGloamFocusControl : public UObject {
  DECLARE_CLASS(UGloamFocusControl, UObject, CLASS_Abstract, GloamGame)

public:
  enum : BYTE { FOCUSMODE_Location = 0, FOCUSMODE_Actor = 1, FOCUSMODE_Rotation = 2 };
  // Bits of mStateFlags.
  enum : DWORD {
    // Another control may replace this one in its channel.
    FOCUS_Interruptible = 1u << 0,
    FOCUS_RotationRelativeToPawn = 1u << 1,
    // The hips face their focus.
    FOCUS_Reached = 1u << 2,
  };
  // Bit of mFlags: the body focus is locked.
  enum : DWORD { FOCUS_Locked = 1u << 0 };
  // Seconds left: the active control leaves its channel once they run out. NoLimit: never.
  static constexpr FLOAT NoLimit = -1.f;
  // How far along its rotation a rotation focus aims.
  static constexpr FLOAT RotationFocusDistance = 500.f;
  static const FVector UnsetPoint;

  FName mFocusName;
  FVector mFocusLocation = UnsetPoint;
  AActor* mFocusActor = nullptr;
  FLOAT mDuration = NoLimit;
  BYTE mFocusMode = FOCUSMODE_Location;
  BYTE mChannel = 0;
  FVector mActorOffset = UnsetPoint;
  DWORD mStateFlags = FOCUS_Interruptible;
  FVector mCurrentFocusPosition = UnsetPoint;
  FRotator mFocusRotation;

  // What the behaviours' least aims carry beside the target (value, speed, the body's lock).
  FLOAT mValue = NPCFOCUS_NoValue;
  FLOAT mSpeed = 0.f;
  INT mTimeout = 0;
  DWORD mFlags = 0;
  NOT_REFLECTED FGloamNPCFocusParams mParams;
  // Stopped: what it held is let go.
  INT mStopCount = 0;

  static UBOOL IsUnset(const FVector& _Point) { return _Point.X >= NPCFOCUS_NoValue; }

  virtual void Reset();
  virtual void OnRemoved(AGloamPawn_NPC* /*_Pawn*/) {}
  virtual void OnSuspended(AGloamPawn_NPC* /*_Pawn*/) {}
  virtual void OnResumed(AGloamPawn_NPC* /*_Pawn*/) {}
  // TRUE when the focus is over and must leave its channel.
  virtual UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn);
  virtual FVector ComputeFocusPosition(AGloamPawn_NPC* _Pawn);
  // Signed degrees in the pawn's horizontal plane from its facing to the focus; NPCFOCUS_NoValue
  // without a position.
  virtual FLOAT GetAngleToFocus(AGloamPawn_NPC* _Pawn);
  virtual FVector ComputeFocusPosition_RotationMode(AGloamPawn_NPC* _Pawn);

  void SetFocusActor(FName _Name, AActor* _Actor, FLOAT _Duration);
  void SetFocusLocation(FName _Name, const FVector& _Location, FLOAT _Duration);
  void SetFocusRotation(FName _Name, const FRotator& _Rotation, FLOAT _Duration);
  void ResetWithName(FName _Name);
  // The target changes, nothing else.
  void SetTargetActor(AActor* _Actor);
  void SetTargetLocation(const FVector& _Location);
  void SetTargetRotation(const FRotator& _Rotation);

  // The behaviours' least aim: an actor or a point under a name, with their parameters.
  void AimAt(AActor* _Actor, const FVector& _Point, FName _Name, const FGloamNPCFocusParams* _Params);
  void Stop();

  UBOOL IsInterruptible() const { return (mStateFlags & FOCUS_Interruptible) != 0; }
  UBOOL IsReached() const { return (mStateFlags & FOCUS_Reached) != 0; }

protected:
  // Counts the duration down; TRUE (after telling the listeners) once it runs out.
  UBOOL UpdateDuration(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn);
  // The pawn's rotation composed with the focus rotation when it is relative to the pawn.
  FRotator GetFocusRotationFor(const AGloamPawn_NPC* _Pawn) const;
  // Every focus listener of the pawn's focus component hears that this control reached its focus.
  void NotifyReached(AGloamPawn_NPC* _Pawn);
};
