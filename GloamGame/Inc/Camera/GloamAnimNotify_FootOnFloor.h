// The footstep notify: placed on walk and run sequences where a foot (or a hand) meets the floor,
// it asks its game pawn to play the footstep of its kind. It may also say where the surface trace
// starts and goes.
#pragma once

#include "UnAnimSequence.h"

// Bits of UGloamAnimNotify_FootOnFloor::mFootstepFlags.
inline constexpr DWORD FOOTSTEPNOTIFY_TraceFromBone = 1u << 1;   // trace from a bone of the notify's, in its direction
inline constexpr DWORD FOOTSTEPNOTIFY_LocalDirection = 1u << 2;  // the direction is in the pawn's frame
inline constexpr DWORD FOOTSTEPNOTIFY_SecondBone = 1u << 3;      // the second bone name, not the first

class UGloamAnimNotify_FootOnFloor : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_FootOnFloor, UAnimNotify, 0, GloamGame)

public:
  // The footstep kind it plays (1: one foot, 2: the other, ...).
  BYTE mFootstepKind = 1;
  DWORD mFootstepFlags = 0;
  FName mBoneName;
  FName mSecondBoneName;
  FVector mDirection = FVector(0.f, 0.f, -1.f);
  FLOAT mTraceDistance = 60.f;
  // Added to each axis of the bone's location.
  FLOAT mOffset = 0.f;

  // The owner of the record's mesh plays the footstep when it is a game pawn.
  void Notify(const FAnimNotifyEventRecord& Record) override;
  virtual BYTE GetFootstepKind() const { return mFootstepKind; }
};
