// The head's focus control: turns the head through the pawn's head look-at control, with natural
// noise, distance and angle thresholds and a blended weight. The head range makes it glance at
// random inside an angular range.
#pragma once

#include "GloamFocusControl.h"
#include "GloamNPCAnimComponent.h"

class UActionLookAtSettings;

// Bit of the NPC's mNPCFlags2: a head focus ran this frame; the look bit its removal clears.
inline constexpr DWORD NPCFLAG2_HeadFocusUpdated = 1u << 3;

// The pawn's head look-at control: what the head focus hands the animation (two tuning values, a
// weight, six limits and the point it aims at). It reports a target beyond its yaw range as out
// of range.
class UGloamNPCHeadLookAtControl : public UObject {
  DECLARE_CLASS(UGloamNPCHeadLookAtControl, UObject, 0, GloamGame)

public:
  enum { NumLimits = 6 };
  UBOOL mbEnabled = FALSE;
  FLOAT mParamA = 0.f;
  FLOAT mParamC = 0.f;
  FLOAT mWeight = 0.f;
  FLOAT mLimits[NumLimits] = {};
  // The head focus's flag word, left here when it is removed.
  DWORD mFlags = 0;
  FVector mTarget;
  // Degrees either side of the pawn's facing.
  FLOAT mRangeYaw = 120.f;
  // Aims so far, and the last head-aim direction handed to the mesh (pawn frame, y and z).
  INT mAimCount = 0;
  FLOAT mAimDirection[2] = {0.f, 0.f};

  void SetEnabled(UBOOL _bOn) { mbEnabled = _bOn ? TRUE : FALSE; }
  void SetParams(FLOAT _ParamA, FLOAT _ParamC, FLOAT _Weight);
  void SetLimits(const FLOAT (&_Limits)[NumLimits]);
  void AimAt(const FVector& _Target);
  // _PawnFrame: the pawn's rotation matrix.
  UBOOL IsTargetOutOfRange(const AActor* _Pawn, const FMatrix& _PawnFrame, const FVector& _Target) const;
};

class UGloamFocusControlHead : public UGloamFocusControl {
  DECLARE_CLASS(UGloamFocusControlHead, UGloamFocusControl, 0, GloamGame)

public:
  enum { NumLookAtLimits = 6 };
  // Values of mOutOfRangeMode: what a target beyond the look-at control's range does.
  enum : BYTE { OUTOFRANGE_KeepAiming = 0, OUTOFRANGE_EndFocus = 1, OUTOFRANGE_StopAiming = 2 };
  // Bits of mHeadFlags.
  enum : DWORD { HEADFLAG_SettingsApplied = 1u << 0, HEADFLAG_StopWhenPawnMoves = 1u << 1 };
  // Seconds the weight takes to reach a new target.
  static constexpr FLOAT WeightBlendTime = 0.3f;

  FLOAT mLookAtParamA = 45.f;
  FLOAT mLookAtParamB = 0.f;
  // 0 to 1.
  FLOAT mLookAtScale = 1.f;
  FLOAT mLookAtParamC = 0.f;
  // Radians.
  FLOAT mNoiseAmplitude = 0.1f;
  FLOAT mNoiseFrequency = 0.5f;
  FLOAT mNoisePersistence = 0.5f;
  // -1: the pawn's head bone.
  INT mBoneIndex = -1;
  FLOAT mElapsed = 0.f;
  // In [0, 1), drawn by every setter.
  FLOAT mRandomPhase = 0.f;
  FLOAT mMinDistance = 0.f;
  FLOAT mStartDelay = 0.f;
  BYTE mOutOfRangeMode = OUTOFRANGE_KeepAiming;
  DWORD mHeadFlags = 0;
  FLOAT mLookAtLimits[NumLookAtLimits] = {};
  // Degrees.
  FLOAT mMinYawToTurn = 0.f;
  FLOAT mMinPitchToTurn = 0.f;
  FVector mStartLocation = UnsetPoint;
  NOT_REFLECTED FGloamRampedValue mWeightBlend;
  // The pawn's frame and the rotation it was made from (no rotation: the identity); pawns turn far
  // less often than heads update.
  NOT_REFLECTED FRotator mFrameRotation;
  NOT_REFLECTED FMatrix mFrame = FMatrix::Identity;

  UGloamFocusControlHead() { mChannel = NPCFOCUS_Head; }

  void Reset() override;
  void OnRemoved(AGloamPawn_NPC* _Pawn) override;
  void OnSuspended(AGloamPawn_NPC* _Pawn) override;
  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override;
  FVector ComputeFocusPosition(AGloamPawn_NPC* _Pawn) override;
  FVector ComputeFocusPosition_RotationMode(AGloamPawn_NPC* _Pawn) override;
  virtual void SetFocusRotation(FName _Name, const FRotator& _Rotation, FLOAT _Duration);
  virtual void SetFocusLocation(FName _Name, const FVector& _Location, FLOAT _Duration);
  // On the actor's "Bone-Head".
  virtual void SetFocusActor(FName _Name, AActor* _Actor, FLOAT _Duration);
  virtual void SetFocusActorBone(FName _Name, AActor* _Actor, FName _BoneName, FLOAT _Duration);

  // Aims the head at the actor under the name; the owner activates it on the pawn.
  void Start(FName _Name, AActor* _Target, FLOAT _Duration) { SetFocusActor(_Name, _Target, _Duration); }
  // Names the control and aims it as the look-at settings say: at their resolved target plus
  // their offset, else in the direction of their clamped angles, for their duration.
  void InitFromLookAtSettings(FName _Name, const UActionLookAtSettings* _Settings);
  // Focus settings handed with a focus: they replace the look-at values, and a head so set
  // follows its target without noise.
  void ApplyFocusSettings(const FGloamNPCFocusParams& _Settings);
  // The look-at scale, clamped to [0, 1].
  void SetWeight(FLOAT _Weight);
  FLOAT GetWeight() const { return mLookAtScale; }
  FLOAT GetRemainingTime() const { return mDuration; }
  // The blended weight the look-at control gets (times the scale).
  FLOAT GetBlendedWeight() const { return mWeightBlend.Current; }

  // The noise rotation at a world time; zero without noise (amplitude or frequency 0).
  FRotator ComputeNoiseRotation(FLOAT _WorldTime) const;
  // The stream RandomPhase comes from.
  static FGloamLCGStream& PhaseStream();

protected:
  void DrawRandomPhase();
  // 1 once the start delay is over and the focus lies far enough off the pawn's facing (_PawnFrame,
  // the pawn's rotation matrix; _HeadBone, where its head is).
  FLOAT ComputeBlendTarget(const FMatrix& _PawnFrame, const FVector& _HeadBone) const;
};

class UGloamFocusControlHeadRange : public UGloamFocusControlHead {
  DECLARE_CLASS(UGloamFocusControlHeadRange, UGloamFocusControlHead, 0, GloamGame)

public:
  // Degrees, then seconds.
  FLOAT mYawRange = 30.f;
  FLOAT mPitchRange = 10.f;
  FLOAT mMinInterval = 1.f;
  FLOAT mMaxInterval = 3.f;
  FLOAT mTimeToNextGlance = 0.f;
  INT mScriptValue = 0;
  FQuat mGlanceRotation = FQuat::Identity;

  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override;
  // The stream the glance intervals come from.
  static FGloamLCGStream& IntervalStream();
};
