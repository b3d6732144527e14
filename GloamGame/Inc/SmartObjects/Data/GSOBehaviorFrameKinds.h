// The record of every frame kind, and the typed push for callers that know the kind they push:
// a bump of the arena's top and the kind's own construction, with no jump on the kind number.
// Included only where frames are built; the stack's header stays free of the kinds.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

#include "Camera/BlendedValues.h"
#include "Data/GSOPropertyHandle.h"
#include "Interactions/GSOApproachExitFrames.h"
#include "Interactions/GSOComboLockFrame.h"
#include "Interactions/GSOFrameSearchFrame.h"
#include "Interactions/GSOHandwheelFrame.h"
#include "Interactions/GSOHidingSpotFrames.h"
#include "Interactions/GSOInteractionAnimFrames.h"
#include "Interactions/GSOMedallionFrame.h"
#include "Interactions/GSOPickPocketFrames.h"
#include "Interactions/GSOPicklockFrame.h"
#include "Interactions/GSOQuestGiverFrame.h"
#include "Interactions/GSOSafeDialFrame.h"
#include "Interactions/GSOVoyeurFrame.h"
#include "Interactions/GSOSqueezeThroughFrame.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

// The kinds of the node classes that have no state of their own here get a node frame padded to
// their record size; the ones with defaults set them in their constructor.

// StateBytes: the kind's own state after the flags word (the record rounds up to 16 bytes).
template <INT Kind, INT StateBytes> struct TGSOBehaviorKindFrame : FGSOBehaviorNodeFrame {
  static_assert(StateBytes % 8 == 0, "the state is cleared in 8-byte words");
  BYTE Data[StateBytes];
  // Cleared as a run of word stores: a block clear the size of the larger states costs more than
  // the rest of a push.
  TGSOBehaviorKindFrame() { ClearState(std::make_index_sequence<StateBytes / 8>{}); }
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }

private:
  template <size_t... Words> void ClearState(std::index_sequence<Words...>) {
    constexpr QWORD Zero = 0;
    (std::memcpy(Data + Words * 8, &Zero, 8), ...);
  }
};

// A frame whose byte is a child index, none chosen yet (sequences, selectors, conditionals).
template <INT Kind> struct TGSOBehaviorIndexFrame : FGSOBehaviorNodeFrame {
  INT Value = 0;
  TGSOBehaviorIndexFrame() { State = GSOFRAME_NoChild; }
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};

template <INT Kind, INT Initial> struct TGSOBehaviorCountFrame : FGSOBehaviorNodeFrame {
  INT Count = Initial;
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};

// A parallel flow's frame: the flow id of its branch, none yet.
struct FGSOFrameKind5 : FGSOBehaviorNodeFrame {
  BYTE FlowId = GSOFRAME_NoChild;
  BYTE GetKind() const override { return GSOFRAME_ParallelFlow; }
};
// A sub-tree root's frame: the hooks through which the flow entered it, most recent last. The list
// lives in the record: frames are copied byte for byte and never destroyed one by one.
struct FGSOFrameKind2 : FGSOBehaviorNodeFrame {
  enum { MaxHooks = 5 };
  BYTE HookCount = 0;
  UObject* Hooks[MaxHooks] = {};
  BYTE GetKind() const override { return GSOFRAME_SubTreeRoot; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    for (INT i = 0; i < HookCount; ++i) _Out.AddItem(Hooks[i]);
  }
};
// A wait: what it waits for, how long, and how long it has waited.
struct FGSOFrameKind17 : FGSOBehaviorNodeFrame {
  FName WaitName;
  FLOAT Duration = 0.f;
  FLOAT Elapsed = 0.f;
  BYTE GetKind() const override { return GSOFRAME_Wait; }
};
// A wait for a condition: how long it has waited.
struct FGSOFrameKind19 : FGSOBehaviorNodeFrame {
  FLOAT Elapsed = 0.f;
  BYTE Spare[4] = {};
  BYTE GetKind() const override { return GSOFRAME_WaitForCondition; }
};

// The player's stash menu while it is open: whether its close was heard, and the receiver that
// hears it for this run (the node is shared by every run).
struct FGSOFrameKind30 : FGSOBehaviorNodeFrame {
  UBOOL mStashClosed = FALSE;
  UObject* mReceiver = nullptr;
  BYTE GetKind() const override { return 30; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mReceiver) _Out.AddItem(mReceiver);
  }
};

// A handwheel winding: the turn-counter and completion blends and the two properties they drive.
struct FGSOFrameKind37 : FGSOBehaviorNodeFrame {
  FBlendedFloat mTurnCounterBlend;
  FBlendedFloat mCompletionBlend;
  FGSOPropertyHandle mTurnCounter;
  FGSOPropertyHandle mCompletionAmount;
  BYTE GetKind() const override { return 37; }
};

// The NPC interaction actions: the listeners and requests they hold for one run (the node is
// shared by every run). Kind 22: a wake-up's request listener and request; kind 28: a sleeping
// interaction's skip count, alarm flag and time, and audio-cue listener; kind 31: a fill-in's
// animation listener (a dialogue keeps its own in kind 30's receiver).
struct FGSOFrameKind22 : FGSOBehaviorNodeFrame {
  UObject* mRequestListener = nullptr;
  UObject* mRequest = nullptr;
  QWORD Spare = 0;
  BYTE GetKind() const override { return 22; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mRequestListener) _Out.AddItem(mRequestListener);
    if (mRequest) _Out.AddItem(mRequest);
  }
};
struct FGSOFrameKind28 : FGSOBehaviorNodeFrame {
  INT mSkipCount = 3;
  INT mAlarmFlag = 0;
  FLOAT mAlarmTime = 0.f;
  UObject* mAudioCueListener = nullptr;
  BYTE GetKind() const override { return 28; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mAudioCueListener) _Out.AddItem(mAudioCueListener);
  }
};
struct FGSOFrameKind31 : FGSOBehaviorNodeFrame {
  UObject* mAnimListener = nullptr;
  BYTE GetKind() const override { return 31; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (mAnimListener) _Out.AddItem(mAnimListener);
  }
};

// Every kind in number order: the size table, the construction switch and the typed pushes are
// made from it.
#define GSO_BEHAVIOR_FRAME_KINDS(X) \
  X(0, FGSOBehaviorRootFrame) \
  X(1, TGSOBehaviorKindFrame<1, 8>) \
  X(2, FGSOFrameKind2) \
  X(3, TGSOBehaviorKindFrame<3, 24>) \
  X(4, TGSOBehaviorIndexFrame<4>) \
  X(5, FGSOFrameKind5) \
  X(6, FGSOBehaviorActionFrame) \
  X(7, FComplexInteractionFrame) \
  X(8, FHandwheelFrame) \
  X(9, FPicklockFrame) \
  X(10, FFrameSearchFrame) \
  X(11, TGSOInteractantAnimFrame<11>) \
  X(12, TGSOInteractantAnimFrame<12>) \
  X(13, FGSOPlayerApproachFrame) \
  X(14, TGSOObjectAnimFrame<14>) \
  X(15, TGSOObjectAnimFrame<15>) \
  X(16, TGSOBehaviorKindFrame<16, 24>) \
  X(17, FGSOFrameKind17) \
  X(18, FSqueezeThroughFrame) \
  X(19, FGSOFrameKind19) \
  X(20, FGSOBehaviorThrowFrame) \
  X(21, TGSOBehaviorKindFrame<21, 8>) \
  X(22, FGSOFrameKind22) \
  X(23, FPickPocketFrame) \
  X(24, FGSOVoyeurFrame) \
  X(25, TGSOBehaviorKindFrame<25, 24>) \
  X(26, FGSOMedallionFrame) \
  X(27, FSingleLootPickpocketFrame) \
  X(28, FGSOFrameKind28) \
  X(29, TGSOBehaviorKindFrame<29, 8>) \
  X(30, FGSOFrameKind30) \
  X(31, FGSOFrameKind31) \
  X(32, FGSOHidingSpotFrame) \
  X(33, FQuestGiverFrame) \
  X(34, FGSOSafeDialFrame) \
  X(35, FGSOAssemblyLineFrame) \
  X(36, FGSOComboLockFrame) \
  X(37, FGSOFrameKind37) \
  X(38, FGSOPlayerExitFrame)

static_assert(sizeof(FComplexInteractionFrame) == 128 && sizeof(FGSOBehaviorThrowFrame) == 256, "the player kinds' record sizes");

// The record of kind number Kind.
template <INT Kind> struct TGSOBehaviorFrameOfKind;
#define GSO_FRAME_KIND_RECORD(Kind, ...)                                              \
  template <> struct TGSOBehaviorFrameOfKind<Kind> {                                  \
    using Type = __VA_ARGS__;                                                         \
    static_assert(sizeof(Type) % 16 == 0, "frame sizes stay 16-byte multiples");      \
  };
GSO_BEHAVIOR_FRAME_KINDS(GSO_FRAME_KIND_RECORD)
#undef GSO_FRAME_KIND_RECORD

// Bumps the top by the record's size and builds it there: only the kind's own defaults are
// written, and the top never passes _End. The top moves before the build, so that it is not read
// back after the record's stores.
template <class T> [[gnu::always_inline]] inline T* EmplaceBehaviorFrame(BYTE*& _Top, BYTE* _End) {
  BYTE* const Memory = _Top;
  if (static_cast<size_t>(_End - Memory) < sizeof(T)) return nullptr;
  _Top = Memory + sizeof(T);
  return new (Memory) T;
}

template <class T> [[gnu::always_inline]] inline T* UGSOBehaviorExecutionStack::PushFrameOf(UObject* _Node) {
  // The list's top is read before the record is built: its stores could otherwise be taken to
  // change it.
  FGSOBehaviorFrame** const Slot = Frames.Top;
  T* const Frame = EmplaceBehaviorFrame<T>(ArenaTop, ArenaBase + ArenaCapacity);
  if (!Frame) return nullptr;
  Frame->Node = _Node;
  *Slot = Frame;
  Frames.Top = Slot + 1;
  return Frame;
}

template <INT Kind> inline typename TGSOBehaviorFrameOfKind<Kind>::Type* UGSOBehaviorExecutionStack::PushFrame(UObject* _Node) {
  return PushFrameOf<typename TGSOBehaviorFrameOfKind<Kind>::Type>(_Node);
}
