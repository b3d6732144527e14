#include "Data/GSOBehaviorExecutionStack.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnMem.h"

#include <cstring>
#include <new>

IMPLEMENT_CLASS(UGSOBehaviorExecutionStack) {
  PROPERTY(Instance, CPF_Transient);
  PROPERTY(FlowId, CPF_Transient);
  PROPERTY_INT(ArenaCapacity, CPF_Transient);
}

void FGSOBehaviorRootFrame::ReportReferencedObjects(TArray<UObject*>& _Out) const {
  FGSOBehaviorFrame::ReportReferencedObjects(_Out);
  if (Event) Event->ReportReferencedObjects(_Out);
  if (ActiveNode) _Out.AddItem(ActiveNode);
  if (PendingCompletedNode) _Out.AddItem(PendingCompletedNode);
  if (Result.mObject) _Out.AddItem(Result.mObject);
  if (ExtraObject) _Out.AddItem(ExtraObject);
}

void FGSOBehaviorRootFrame::Clear() {
  Event = nullptr;
  ActiveNode = nullptr;
  PendingCompletedNode = nullptr;
  Result.Reset();
  ExtraObject = nullptr;
  ExtraFlags = 0;
}

// ----------------------------------------------------------------------------------------------
// Frame kinds. The kinds of the node classes that have no state of their own here get a node frame
// padded to their record size; the ones with defaults set them in their constructor.

namespace {

// StateBytes: the kind's own state after the flags word (the record rounds up to 16 bytes).
template <INT Kind, INT StateBytes> struct TGSOBehaviorKindFrame : FGSOBehaviorNodeFrame {
  // Zeroed with the rest of the frame when it is made.
  BYTE State[StateBytes];
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};

// A frame whose first state field is a child index (sequences, selectors).
template <INT Kind> struct TGSOBehaviorIndexFrame : FGSOBehaviorNodeFrame {
  BYTE Index = 255;
  INT Value = 0;
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};

struct FGSOBehaviorFrameKind {
  INT Size = 0;
  FGSOBehaviorFrame* (*Construct)(void*) = nullptr;
  FGSOBehaviorFrame* (*Copy)(const FGSOBehaviorFrame&, void*) = nullptr;
};

// Default-initialised over the zeroed bytes: the frame's own defaults only, no second zero fill.
template <class T> FGSOBehaviorFrame* ConstructFrameOfType(void* _Memory) { return new (_Memory) T; }
template <class T> FGSOBehaviorFrame* CopyFrameOfType(const FGSOBehaviorFrame& _Frame, void* _Memory) {
  return new (_Memory) T(static_cast<const T&>(_Frame));
}
template <class T> constexpr FGSOBehaviorFrameKind MakeFrameKind() {
  static_assert(sizeof(T) % 16 == 0, "frame sizes stay 16-byte multiples");
  return FGSOBehaviorFrameKind{static_cast<INT>(sizeof(T)), &ConstructFrameOfType<T>, &CopyFrameOfType<T>};
}

struct FGSOFrameKind5 : TGSOBehaviorIndexFrame<5> {
  FGSOFrameKind5() { Value = 0xFF; }
};
struct FGSOFrameKind9 : TGSOBehaviorKindFrame<9, 8> {
  FGSOFrameKind9() { Flags |= 0x4; }
};
template <INT Kind, INT Initial> struct TGSOBehaviorCountFrame : FGSOBehaviorNodeFrame {
  INT Count = Initial;
  BYTE GetKind() const override { return static_cast<BYTE>(Kind); }
};


const FGSOBehaviorFrameKind GBehaviorFrameKinds[GSOFRAME_KindCount] = {
    MakeFrameKind<FGSOBehaviorRootFrame>(),
    MakeFrameKind<TGSOBehaviorKindFrame<1, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<2, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<3, 24>>(),
    MakeFrameKind<TGSOBehaviorIndexFrame<4>>(),
    MakeFrameKind<FGSOFrameKind5>(),
    MakeFrameKind<FGSOBehaviorActionFrame>(),
    MakeFrameKind<TGSOBehaviorKindFrame<7, 40>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<8, 24>>(),
    MakeFrameKind<FGSOFrameKind9>(),
    MakeFrameKind<TGSOBehaviorKindFrame<10, 24>>(),
    MakeFrameKind<TGSOBehaviorCountFrame<11, 1>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<12, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<13, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<14, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<15, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<16, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<17, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<18, 40>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<19, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<20, 232>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<21, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<22, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<23, 8>>(),
    MakeFrameKind<TGSOBehaviorCountFrame<24, -1>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<25, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<26, 40>>(),
    MakeFrameKind<TGSOBehaviorCountFrame<27, -1>>(),
    MakeFrameKind<TGSOBehaviorCountFrame<28, 3>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<29, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<30, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<31, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<32, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<33, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<34, 40>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<35, 8>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<36, 24>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<37, 40>>(),
    MakeFrameKind<TGSOBehaviorKindFrame<38, 8>>(),
};

BYTE* AlignArenaTop(BYTE* _Address) {
  const UPTRINT Aligned = (reinterpret_cast<UPTRINT>(_Address) + 15) & ~static_cast<UPTRINT>(15);
  return reinterpret_cast<BYTE*>(Aligned);
}

}  // namespace

INT GetBehaviorFrameSize(INT _Kind) {
  return _Kind >= 0 && _Kind < GSOFRAME_KindCount ? GBehaviorFrameKinds[_Kind].Size : 0;
}

FGSOBehaviorFrame* ConstructBehaviorFrame(INT _Kind, void* _Memory) {
  if (_Kind < 0 || _Kind >= GSOFRAME_KindCount || !_Memory) return nullptr;
  std::memset(_Memory, 0, GBehaviorFrameKinds[_Kind].Size);
  return GBehaviorFrameKinds[_Kind].Construct(_Memory);
}

FGSOBehaviorFrame* CopyBehaviorFrame(const FGSOBehaviorFrame& _Frame, void* _Memory) {
  const INT Kind = _Frame.GetKind();
  if (Kind < 0 || Kind >= GSOFRAME_KindCount || !_Memory) return nullptr;
  return GBehaviorFrameKinds[Kind].Copy(_Frame, _Memory);
}

// ----------------------------------------------------------------------------------------------
// The stack.

void UGSOBehaviorExecutionStack::SetArenaSize(INT _Bytes) {
  appFree(ArenaBase);
  Frames.Empty();
  ArenaCapacity = _Bytes > 0 ? _Bytes : 0;
  // Frames are 16-byte aligned; the block is too, so its whole capacity is usable.
  ArenaBase = static_cast<BYTE*>(appMalloc(ArenaCapacity, 16));
  ArenaTop = AlignArenaTop(ArenaBase);
}

void UGSOBehaviorExecutionStack::Initialize(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId, BYTE _MaxDepth) {
  Instance = _Instance;
  FlowId = _FlowId;
  Frames.Reset();
  Frames.Reserve(_MaxDepth);
  ArenaTop = AlignArenaTop(ArenaBase);
  if (auto* Root = static_cast<FGSOBehaviorRootFrame*>(PushFrame(GSOFRAME_Root, _Instance ? _Instance->Tree : nullptr))) {
    Root->Result.Reset();
  }
}

FGSOBehaviorFrame* UGSOBehaviorExecutionStack::AllocateFrame(INT _Kind) {
  const INT Size = GetBehaviorFrameSize(_Kind);
  BYTE* const Memory = ArenaTop;
  if (Size == 0 || !ArenaBase || Memory + Size > ArenaBase + ArenaCapacity) return nullptr;
  // The top moves before the frame is built, so that it is not read back after the build.
  ArenaTop = Memory + Size;
  std::memset(Memory, 0, Size);
  return GBehaviorFrameKinds[_Kind].Construct(Memory);
}

FGSOBehaviorFrame* UGSOBehaviorExecutionStack::PushFrame(INT _Kind, UObject* _Node) {
  FGSOBehaviorFrame* Frame = AllocateFrame(_Kind);
  if (!Frame) return nullptr;
  Frame->Node = _Node;
  Frames.AddItem(Frame);
  return Frame;
}

FGSOBehaviorFrame* UGSOBehaviorExecutionStack::PopFrame() {
  if (Frames.Num() == 0) return nullptr;
  FGSOBehaviorFrame* Frame = Frames.Pop(FALSE);
  // Frames are never destroyed one by one: the arena's top simply moves back.
  ArenaTop -= GBehaviorFrameKinds[Frame->GetKind()].Size;
  return Frame;
}

FGSOBehaviorRootFrame* UGSOBehaviorExecutionStack::GetRootFrame() const {
  return Frames.Num() ? static_cast<FGSOBehaviorRootFrame*>(Frames[0]) : nullptr;
}

FGSOBehaviorFrame* UGSOBehaviorExecutionStack::FindFrameForNode(const UObject* _Node) const {
  for (INT i = Frames.Num() - 1; i >= 0; --i) {
    if (Frames[i]->Node == _Node) return Frames[i];
  }
  return nullptr;
}

void UGSOBehaviorExecutionStack::AdoptFrames(UGSOBehaviorExecutionStack* _Other) {
  if (!_Other) return;
  for (FGSOBehaviorFrame* Frame : _Other->Frames) {
    if (Frame->GetKind() == GSOFRAME_Root) continue;
    FGSOBehaviorFrame* Top = GetTopFrame();
    if (Top && Top->Node == Frame->Node) {
      if (auto* Node = Cast<UGSOBNode>(Frame->Node)) Node->MergeFrames(Top, Frame);
      continue;
    }
    const INT Size = GetBehaviorFrameSize(Frame->GetKind());
    if (Size == 0 || !ArenaBase || ArenaTop + Size > ArenaBase + ArenaCapacity) continue;
    // Frames hold a table of virtual operations: copied through their kind, never as raw bytes.
    FGSOBehaviorFrame* Copy = CopyBehaviorFrame(*Frame, ArenaTop);
    ArenaTop += Size;
    Frames.AddItem(Copy);
  }
}

void UGSOBehaviorExecutionStack::ResetToRoot() {
  if (FGSOBehaviorRootFrame* Root = GetRootFrame()) Root->Clear();
  while (Frames.Num() > 1) PopFrame();
}

void UGSOBehaviorExecutionStack::Release() {
  ResetToRoot();
  Instance = nullptr;
  FlowId = GSOFLOW_None;
  // The frame list keeps its room: the pool's next flow reuses it without allocating.
  Frames.Reset();
  ArenaTop = AlignArenaTop(ArenaBase);
}

void UGSOBehaviorExecutionStack::Discard() {
  appFree(ArenaBase);
  ArenaBase = nullptr;
  ArenaTop = nullptr;
  ArenaCapacity = 0;
  Frames.Empty();
}

void UGSOBehaviorExecutionStack::FinishDestroy() {
  Discard();
  Super::FinishDestroy();
}

void UGSOBehaviorExecutionStack::ReportFrameObjects(TArray<UObject*>& _Out) const {
  for (const FGSOBehaviorFrame* Frame : Frames) Frame->ReportReferencedObjects(_Out);
}

void UGSOBehaviorExecutionStack::DumpDebugText(UGloamDebugDrawComponent* _DrawComponent) {
  if (!_DrawComponent || FlowId == GSOFLOW_None || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  const FGSOBehaviorRootFrame* Root = GetRootFrame();
  const FColor Yellow(0xFFFFFF00);
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this));
  _DrawComponent->AddDebugString(Key, FString::Printf(TEXT("  Flow Id: \"%i\""), FlowId), Yellow, FVector2D(0, 0), 0.f, FVector(0, 0, 0));
  UObject* Active = Root ? Root->ActiveNode : nullptr;
  _DrawComponent->AddDebugString(Key + 1, FString::Printf(TEXT("  ActiveNode: \"%s\""), Active ? *Active->GetName() : TEXT("None")),
                                 Yellow, FVector2D(0, 0), 0.f, FVector(0, 0, 0));
  if (auto* Node = Cast<UGSOBNode>(Active)) Node->AddDebugText(Instance, this, _DrawComponent);
  UObject* Pending = Root ? Root->PendingCompletedNode : nullptr;
  _DrawComponent->AddDebugString(Key + 2,
                                 FString::Printf(TEXT("  PendingCompletedNode: \"%s\""), Pending ? *Pending->GetName() : TEXT("None")),
                                 Yellow, FVector2D(0, 0), 0.f, FVector(0, 0, 0));
  if (auto* Node = Cast<UGSOBNode>(Pending)) Node->AddDebugText(Instance, this, _DrawComponent);
}
