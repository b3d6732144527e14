// The footstep notify: placed on walk and run sequences where a foot (or a hand) meets the floor,
// it asks its game pawn to play the footstep of its kind. It may also say where the surface trace
// starts and goes.
#pragma once

#include "UnAnimSequence.h"

// Bits of UGloamAnimNotify_FootOnFloor::mNotifyFlags.
inline constexpr DWORD FOOTONFLOOR_Active = 1u << 0;        // clear: the notify does nothing
inline constexpr DWORD FOOTONFLOOR_LastMirrored = 1u << 3;  // the last firing played mirrored

// The foot-on-floor types (the kinds the pawns' contact sounds are chosen by).
enum : BYTE {
  FOOTONFLOOR_Walk = 0,
  FOOTONFLOOR_WalkLeft = 1,
  FOOTONFLOOR_WalkRight = 2,
  FOOTONFLOOR_LandSoft = 3,
  FOOTONFLOOR_LandHard = 4,
  FOOTONFLOOR_Scuff = 13,
  FOOTONFLOOR_Slide = 24,
  // This and above name no contact.
  FOOTONFLOOR_NumTypes = 25,
};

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

  // The play direction it fires in (EGloamNotifyPlayDirection).
  BYTE mPlayDirection = 0;
  DWORD mNotifyFlags = FOOTONFLOOR_Active;
  FString mComment;

  // The contact, mirrored when the sequence plays mirrored, reaches the owner of the record's
  // mesh: a game pawn plays its footstep, a light NPC its contact sound. Silent while inactive,
  // in the other play direction or while level scripting silences animations.
  void Notify(const FAnimNotifyEventRecord& Record) override;
  virtual BYTE GetFootstepKind() const { return mFootstepKind; }
  FString GetEditorComment() const override { return mComment; }
  // The type of the same contact on the other side (left and right swap); others stay.
  static BYTE MirrorType(BYTE Type);
};
