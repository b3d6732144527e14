// A head focus control: a focus of the head channel that a behaviour owns and starts on a target
// for a while (or without limit), carrying the head settings and the two tuning values the
// focus code reads while it holds the head.
#pragma once

#include "GloamNPCActionTasks.h"
#include "UnMath.h"

class UActionLookAtSettings;

class UGloamFocusControlHead : public UGloamPawn_NPCFocusComponent {
  DECLARE_CLASS(UGloamFocusControlHead, UGloamPawn_NPCFocusComponent, 0, GloamGame)

public:
  enum { NumHeadSettings = 6, NumTuningSettings = 2 };
  // Values of mFocusMode.
  enum : BYTE { FOCUSMODE_Location = 0, FOCUSMODE_Actor = 1, FOCUSMODE_Rotation = 2 };
  // Bits of mHeadFlags.
  enum : DWORD { HEADFLAG_RotationRelativeToPawn = 1u << 1 };
  // How far along its rotation a rotation focus aims.
  static constexpr FLOAT RotationFocusDistance = 500.f;
  // Seconds left: the active control leaves its channel once they run out. NoLimit: never.
  static constexpr FLOAT NoLimit = -1.f;
  FLOAT mDuration = NoLimit;
  FLOAT mHeadSettings[NumHeadSettings] = {};
  FLOAT mTuningSettings[NumTuningSettings] = {};
  // How much the head follows the focus, 0 to 1.
  FLOAT mWeight = 1.f;
  BYTE mFocusMode = FOCUSMODE_Actor;
  DWORD mHeadFlags = 0;
  // Added to the actor's point in actor mode.
  FVector mActorOffset = FVector(0.f, 0.f, 0.f);
  // The direction in rotation mode (relative to the pawn with HEADFLAG_RotationRelativeToPawn).
  FRotator mFocusRotation;

  // Aims the head at the actor under the name; the owner activates it on the pawn.
  void Start(FName _Name, AActor* _Target, FLOAT _Duration);
  // Names the control and aims it as the look-at settings say: at their resolved target plus
  // their offset, else in the direction of their clamped angles, for their duration.
  void InitFromLookAtSettings(FName _Name, const UActionLookAtSettings* _Settings);
  // Clamped to [0, 1].
  void SetWeight(FLOAT _Weight);
  FLOAT GetRemainingTime() const { return mDuration; }

  // Follows its target and counts its time down; TRUE once the time has run out.
  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override;
};
