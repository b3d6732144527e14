// The execution stack a behaviour-tree flow runs on: fixed-size frames of the nodes in progress,
// bump-allocated in an arena the stack owns, so that running a tree allocates nothing.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "GloamSmartObjectEvent.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class UGloamDebugDrawComponent;
class UGSOBehaviorTreeInstance;
// The record of a frame kind (Data/GSOBehaviorFrameKinds.h).
template <INT Kind> struct TGSOBehaviorFrameOfKind;

enum : BYTE {
  GSOFLOW_Event = 0,
  GSOFLOW_Request = 1,
  GSOFLOW_Main = 2,
  GSOFLOW_FirstBranch = 3,
  GSOFLOW_LastBranch = 6,
  GSOFLOW_None = 255,
};

enum : BYTE {
  GSOFRAME_Root = 0,
  GSOFRAME_Logic = 1,
  GSOFRAME_SubTreeRoot = 2,
  GSOFRAME_SubTreeHook = 3,
  // Sequences, selectors and conditionals.
  GSOFRAME_Branch = 4,
  GSOFRAME_ParallelFlow = 5,
  GSOFRAME_Action = 6,
  GSOFRAME_PersistentPickUp = 7,
  GSOFRAME_Wait = 17,
  GSOFRAME_WaitForCondition = 19,
  GSOFRAME_Throw = 20,
  GSOFRAME_KindCount = 39,
  // The tree-node base: a node that never runs has no frame.
  GSOFRAME_None = 39,
};

// The flags word of every frame: bit 0 once the node's event handler took an event.
enum : DWORD { GSOFRAMEFLAG_Handled = 0x1 };

// The flow flags of a base frame.
enum : BYTE {
  // An event handler took an event: the flow resumes at the interrupted node.
  GSOFLOWFLAG_Interrupted = 0x1,
  // The executor came back to the interrupted node.
  GSOFLOWFLAG_ResumePassed = 0x2,
  // The flow's old work was discarded for the handler's.
  GSOFLOWFLAG_Replaced = 0x4,
};

// The state an action node keeps in its frame's byte.
enum EGSOBActionState : BYTE {
  GSOBSTATE_Idle = 0,
  GSOBSTATE_Starting = 1,
  GSOBSTATE_Running = 2,
  GSOBSTATE_Ending = 3,
};

// A branch frame's byte before a child was chosen, and a parallel frame's flow id before its flow.
constexpr BYTE GSOFRAME_NoChild = 255;

// Every frame is a multiple of 16 bytes, so that the frames stacked after the first one stay
// aligned for the pointers they hold.
struct alignas(16) FGSOBehaviorFrame {
  UObject* Node = nullptr;

  virtual ~FGSOBehaviorFrame() = default;
  // Its node first, then every object it holds.
  virtual void ReportReferencedObjects(TArray<UObject*>& _Out) const {
    if (Node) _Out.AddItem(Node);
  }
  virtual BYTE GetKind() const = 0;
};

// The frame of a node: its flags word and the byte its kind uses (a branch's child, 255 for none
// yet; an action's state), then the kind's own state.
struct FGSOBehaviorNodeFrame : FGSOBehaviorFrame {
  DWORD Flags = 0;
  BYTE State = 0;
};

// The frame of an action node: the interactant its player-node steps keep.
struct FGSOBehaviorActionFrame : FGSOBehaviorNodeFrame {
  // Fills the word after the flags and state, so that a frame built where another was starts all
  // clear.
  BYTE Spare[3] = {};
  UObject* Interactant = nullptr;
  BYTE GetKind() const override { return GSOFRAME_Action; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorNodeFrame::ReportReferencedObjects(_Out);
    if (Interactant) _Out.AddItem(Interactant);
  }
};

// The frame of a complex interaction (kind 7, and the start of its subclasses' kinds): the hero and
// his controller, the animation it last asked of the interactant, the interaction sticks as read
// this tick, the rotation-override modes of the free look, the interactant-animation listener and
// the handle of the object's interactant animation state.
struct FComplexInteractionFrame : FGSOBehaviorActionFrame {
  UObject* Hero = nullptr;
  UObject* Controller = nullptr;
  FName RequestedAnimation;
  // "InteractLeftStickX" and "InteractLeftStickY", raw.
  FLOAT StickX = 0.f;
  FLOAT StickY = 0.f;
  // The subclasses' copy or smoothing of the stick; the base never touches it.
  FLOAT StickMemory[2] = {0.f, 0.f};
  // The mode last pushed by the free look, and the one it returns to when the player stops.
  BYTE CurrentRotationOverrideMode = 0;
  BYTE SavedRotationOverrideMode = 0;
  BYTE Spare2[6] = {};
  UObject* AnimListener = nullptr;
  // "mInteractantAnimStateId" of the object's definition; empty without one.
  FGSOPropertyHandle InteractantAnimState;
  // The subclass's contextual-action prompt, removed at its end.
  FName ContextualAction;
  // Fills the record to its 16-byte size, so that a frame built where another was starts all clear;
  // the subclasses' state goes behind it.
  BYTE Spare3[8] = {};
  BYTE GetKind() const override { return GSOFRAME_PersistentPickUp; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorActionFrame::ReportReferencedObjects(_Out);
    if (Hero) _Out.AddItem(Hero);
    if (Controller) _Out.AddItem(Controller);
    if (AnimListener) _Out.AddItem(AnimListener);
    if (InteractantAnimState.Owner) _Out.AddItem(InteractantAnimState.Owner);
  }
};

// The throw's own flags.
enum : DWORD {
  GSOTHROW_Throwing = 0x1,
  GSOTHROW_Release = 0x2,
  GSOTHROW_Aiming = 0x4,
};

struct FGSOBehaviorThrowFrame : FComplexInteractionFrame {
  FVector Direction;
  // Counts down the swap between the throw and release actions.
  FLOAT Timer = 0.f;
  // In the space of the hero's skeletal mesh.
  FVector LaunchOffset;
  DWORD ThrowFlags = 0;
  UObject* AimActor = nullptr;
  // The record keeps the size its kind has always had.
  BYTE Reserved2[88] = {};
  BYTE GetKind() const override { return GSOFRAME_Throw; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (AimActor) _Out.AddItem(AimActor);
  }
};

// A flow's base frame.
struct FGSOBehaviorRootFrame : FGSOBehaviorNodeFrame {
  FGloamSmartObjectEvent* Event = nullptr;
  UObject* ActiveNode = nullptr;
  UObject* PendingCompletedNode = nullptr;
  FGloamSORequestResult Result;
  UObject* InterruptedNode = nullptr;
  // GSOFLOWFLAG_...
  BYTE FlowFlags = 0;

  void ReportReferencedObjects(TArray<UObject*>& _Out) const override;
  BYTE GetKind() const override { return GSOFRAME_Root; }
  // Everything but the node, as a new root has it.
  void Clear();
};

// The record size of a frame kind; 0 for a number that is no kind.
INT GetBehaviorFrameSize(INT _Kind);
// Builds a frame of that kind at _Memory (the kind's size, 16-byte aligned), with the kind's defaults.
FGSOBehaviorFrame* ConstructBehaviorFrame(INT _Kind, void* _Memory);
// Copies a frame through its kind into _Memory (the kind's size); null for an unknown kind.
FGSOBehaviorFrame* CopyBehaviorFrame(const FGSOBehaviorFrame& _Frame, void* _Memory);

// A stack's frames, bottom first. Its room is made with the arena, for as many frames as the arena
// can hold, so a push that fits the arena always fits here and nothing grows while a tree runs.
class FGSOBehaviorFrameList {
public:
  INT Num() const { return static_cast<INT>(Top - Items); }
  FGSOBehaviorFrame* operator[](INT _Index) const { return Items[_Index]; }
  FGSOBehaviorFrame* Last() const { return Top[-1]; }
  FGSOBehaviorFrame* const* begin() const { return Items; }
  FGSOBehaviorFrame* const* end() const { return Top; }

private:
  friend class UGSOBehaviorExecutionStack;
  FGSOBehaviorFrame** Items = nullptr;
  // One past the top frame's entry.
  FGSOBehaviorFrame** Top = nullptr;
};

class UGSOBehaviorExecutionStack : public UObject {
  DECLARE_CLASS(UGSOBehaviorExecutionStack, UObject, 0, GloamGame)

public:
  NOT_REFLECTED FGSOBehaviorFrameList Frames;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  BYTE FlowId = GSOFLOW_None;
  NOT_REFLECTED BYTE* ArenaBase = nullptr;
  NOT_REFLECTED BYTE* ArenaTop = nullptr;
  INT ArenaCapacity = 0;

  // Binds the stack to a flow of an instance and pushes the root frame of the instance's tree.
  void Initialize(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId, BYTE _MaxDepth);
  void SetArenaSize(INT _Bytes);
  FGSOBehaviorFrame* AllocateFrame(INT _Kind);
  // Null when the arena is full or the kind unknown (the stack is then unchanged).
  FGSOBehaviorFrame* PushFrame(INT _Kind, UObject* _Node);
  // The same for a kind known where it is pushed, built without a jump on the kind; defined in
  // Data/GSOBehaviorFrameKinds.h, which its callers include.
  template <INT Kind> typename TGSOBehaviorFrameOfKind<Kind>::Type* PushFrame(UObject* _Node);
  // Frames are never destroyed one by one, and each one was built at the top of the ones below it:
  // the top moves back to where the frame starts.
  FGSOBehaviorFrame* PopFrame() {
    if (Frames.Top == Frames.Items) return nullptr;
    FGSOBehaviorFrame* Frame = *--Frames.Top;
    ArenaTop = reinterpret_cast<BYTE*>(Frame);
    return Frame;
  }
  FGSOBehaviorRootFrame* GetRootFrame() const;
  FGSOBehaviorFrame* GetTopFrame() const { return Frames.Num() ? Frames.Last() : nullptr; }
  FGSOBehaviorFrame* FindFrameForNode(const UObject* _Node) const;
  // Every non-root frame of _Other, the frames of this stack's top node handed to it to merge.
  void AdoptFrames(UGSOBehaviorExecutionStack* _Other);
  void ResetToRoot();
  void Release();
  void Discard();
  void DumpDebugText(UGloamDebugDrawComponent* _DrawComponent);
  // The objects its frames hold.
  void ReportFrameObjects(TArray<UObject*>& _Out) const;

  void FinishDestroy() override;

private:
  template <class T> T* PushFrameOf(UObject* _Node);
};
