// The frames of the interaction animation nodes: the interactant's (kinds 11 and 12) and the
// object's (kinds 14 and 15). Each run keeps its listeners and its animation-end bits here, since
// the node objects are shared by every smart object that runs the tree.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

inline constexpr INT GSOFRAME_InteractantPlayAnim = 11;
inline constexpr INT GSOFRAME_InteractantPlaySoundOccludingAnim = 12;
inline constexpr INT GSOFRAME_ObjectPlayAnim = 14;
inline constexpr INT GSOFRAME_ObjectPlaySoundOccludingAnim = 15;

// Bits of the frames' mAnimFlags.
enum : DWORD {
  GSOANIMFRAME_InteractantAnimEnded = 0x1,
  GSOANIMFRAME_ObjAnimEnded = 0x2,
  GSOANIMFRAME_ObjectAnimRequested = 0x4,
  // The pawn's mesh modes below were saved by this run.
  GSOANIMFRAME_MeshModesSaved = 0x8,
};
// The object frame has only the object's bit, in bit 0.
enum : DWORD { GSOOBJANIMFRAME_ObjAnimEnded = 0x1 };

struct FGSOInteractantAnimFrame : FGSOBehaviorNodeFrame {
  DWORD mAnimFlags = 0;
  UObject* mInteractantAnimListener = nullptr;
  UObject* mObjectAnimListener = nullptr;
  // The interactant pawn's mesh modes from before the node changed them.
  BYTE mSavedRootMotionMode = 0;
  BYTE mSavedRootMotionRotationMode = 0;
  BYTE Spare[2] = {};
  // Counted down by the ticks before a node that does not wait may complete.
  INT mTickDelay = 1;
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mInteractantAnimListener) _Out.AddItem(mInteractantAnimListener);
    if (mObjectAnimListener) _Out.AddItem(mObjectAnimListener);
  }
};
template <INT Kind> struct TGSOInteractantAnimFrame : FGSOInteractantAnimFrame {
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};

struct FGSOObjectAnimFrame : FGSOBehaviorNodeFrame {
  DWORD mAnimFlags = 0;
  UObject* mObjectAnimListener = nullptr;
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mObjectAnimListener) _Out.AddItem(mObjectAnimListener);
  }
};
template <INT Kind> struct TGSOObjectAnimFrame : FGSOObjectAnimFrame {
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};
