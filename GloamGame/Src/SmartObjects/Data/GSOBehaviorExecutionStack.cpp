#include "Data/GSOBehaviorExecutionStack.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnMem.h"

#include <new>

IMPLEMENT_CLASS(UGSOBehaviorExecutionStack) {
  PROPERTY(Instance, CPF_Transient);
  PROPERTY(FlowId, CPF_Transient);
  PROPERTY_INT(ArenaCapacity, CPF_Transient);
}

void FGSOBehaviorRootFrame::ReportReferencedObjects(TArray<UObject*>& _Out) const {
  FGSOBehaviorFrame::ReportReferencedObjects(_Out);
  if (Event) Event->AddReferencedObjects(_Out);
  if (ActiveNode) _Out.AddItem(ActiveNode);
  if (PendingCompletedNode) _Out.AddItem(PendingCompletedNode);
  if (Result.mObject) _Out.AddItem(Result.mObject);
  if (InterruptedNode) _Out.AddItem(InterruptedNode);
}

void FGSOBehaviorRootFrame::Clear() {
  Event = nullptr;
  ActiveNode = nullptr;
  PendingCompletedNode = nullptr;
  Result.ResetRequestResult();
  InterruptedNode = nullptr;
  FlowFlags &= ~(GSOFLOWFLAG_Interrupted | GSOFLOWFLAG_ResumePassed | GSOFLOWFLAG_Replaced);
}

// ----------------------------------------------------------------------------------------------
// Frame kinds.

namespace {

struct FGSOBehaviorFrameKind {
  INT Size = 0;
  FGSOBehaviorFrame* (*Copy)(const FGSOBehaviorFrame&, void*) = nullptr;
};

template <class T> FGSOBehaviorFrame* CopyFrameOfType(const FGSOBehaviorFrame& _Frame, void* _Memory) {
  return new (_Memory) T(static_cast<const T&>(_Frame));
}
template <class T> constexpr FGSOBehaviorFrameKind MakeFrameKind() {
  static_assert(sizeof(T) % 16 == 0, "frame sizes stay 16-byte multiples");
  return FGSOBehaviorFrameKind{static_cast<INT>(sizeof(T)), &CopyFrameOfType<T>};
}

#define GSO_FRAME_KIND_ENTRY(Kind, ...) MakeFrameKind<__VA_ARGS__>(),
const FGSOBehaviorFrameKind GBehaviorFrameKinds[GSOFRAME_KindCount] = {GSO_BEHAVIOR_FRAME_KINDS(GSO_FRAME_KIND_ENTRY)};
#undef GSO_FRAME_KIND_ENTRY

// The smallest record: an arena of n bytes holds at most n / this many frames.
constexpr INT SmallestFrameSize() {
  INT Smallest = 0;
#define GSO_FRAME_KIND_SIZE(Kind, ...) \
  if (Smallest == 0 || static_cast<INT>(sizeof(__VA_ARGS__)) < Smallest) Smallest = static_cast<INT>(sizeof(__VA_ARGS__));
  GSO_BEHAVIOR_FRAME_KINDS(GSO_FRAME_KIND_SIZE)
#undef GSO_FRAME_KIND_SIZE
  return Smallest;
}
constexpr INT GSmallestFrameSize = SmallestFrameSize();
static_assert(GSmallestFrameSize >= 16, "every frame holds at least its table and node");

// A jump on the kind, then a direct construction: no call through the table on the push path.
[[gnu::always_inline]] inline FGSOBehaviorFrame* EmplaceFrameOfKind(INT _Kind, BYTE*& _Top, BYTE* _End) {
  switch (_Kind) {
#define GSO_FRAME_KIND_CASE(Kind, ...) \
  case Kind:                           \
    return EmplaceBehaviorFrame<__VA_ARGS__>(_Top, _End);
    GSO_BEHAVIOR_FRAME_KINDS(GSO_FRAME_KIND_CASE)
#undef GSO_FRAME_KIND_CASE
    default:
      return nullptr;
  }
}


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
  BYTE* Top = static_cast<BYTE*>(_Memory);
  return EmplaceFrameOfKind(_Kind, Top, Top + GBehaviorFrameKinds[_Kind].Size);
}

FGSOBehaviorFrame* CopyBehaviorFrame(const FGSOBehaviorFrame& _Frame, void* _Memory) {
  const INT Kind = _Frame.GetKind();
  if (Kind < 0 || Kind >= GSOFRAME_KindCount || !_Memory) return nullptr;
  return GBehaviorFrameKinds[Kind].Copy(_Frame, _Memory);
}

// ----------------------------------------------------------------------------------------------
// The stack.

void UGSOBehaviorExecutionStack::SetArenaSize(INT _Bytes) {
  Discard();
  ArenaCapacity = _Bytes > 0 ? _Bytes : 0;
  // Frames are 16-byte aligned; the block is too, so its whole capacity is usable.
  ArenaBase = static_cast<BYTE*>(appMalloc(ArenaCapacity, 16));
  ArenaTop = AlignArenaTop(ArenaBase);
  // Room for every frame the arena can hold: pushes then never check the list, only the arena.
  const INT MostFrames = ArenaCapacity / GSmallestFrameSize;
  Frames.Items = static_cast<FGSOBehaviorFrame**>(appMalloc(static_cast<size_t>(MostFrames > 0 ? MostFrames : 1) * sizeof(FGSOBehaviorFrame*), 8));
  Frames.Top = Frames.Items;
}

void UGSOBehaviorExecutionStack::Initialize(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId, BYTE _MaxDepth) {
  Instance = _Instance;
  FlowId = _FlowId;
  // The list already has room for as many frames as the arena holds, which bounds any depth.
  (void)_MaxDepth;
  Frames.Top = Frames.Items;
  ArenaTop = AlignArenaTop(ArenaBase);
  if (FGSOBehaviorRootFrame* Root = PushFrame<GSOFRAME_Root>(_Instance ? _Instance->Tree : nullptr)) {
    Root->Result.ResetRequestResult();
  }
}

// Without an arena, base, top and capacity are null, null and 0: every kind fails the room test.
FGSOBehaviorFrame* UGSOBehaviorExecutionStack::AllocateFrame(INT _Kind) {
  // The top moves before the frame is built, so that it is not read back after the build.
  return EmplaceFrameOfKind(_Kind, ArenaTop, ArenaBase + ArenaCapacity);
}

FGSOBehaviorFrame* UGSOBehaviorExecutionStack::PushFrame(INT _Kind, UObject* _Node) {
  // As the typed push: the list's top is read before the record's stores.
  FGSOBehaviorFrame** const Slot = Frames.Top;
  FGSOBehaviorFrame* Frame = EmplaceFrameOfKind(_Kind, ArenaTop, ArenaBase + ArenaCapacity);
  if (!Frame) return nullptr;
  Frame->Node = _Node;
  *Slot = Frame;
  Frames.Top = Slot + 1;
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
      // The node already has its frame here: what the pass marked on it (an event handled) joins.
      if (Top->GetKind() != GSOFRAME_Root) static_cast<FGSOBehaviorNodeFrame*>(Top)->Flags |= static_cast<const FGSOBehaviorNodeFrame*>(Frame)->Flags;
      continue;
    }
    const INT Size = GetBehaviorFrameSize(Frame->GetKind());
    if (Size == 0 || !ArenaBase || ArenaTop + Size > ArenaBase + ArenaCapacity) continue;
    // Frames hold a table of virtual operations: copied through their kind, never as raw bytes.
    FGSOBehaviorFrame* Copy = CopyBehaviorFrame(*Frame, ArenaTop);
    ArenaTop += Size;
    *Frames.Top++ = Copy;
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
  Frames.Top = Frames.Items;
  ArenaTop = AlignArenaTop(ArenaBase);
}

void UGSOBehaviorExecutionStack::Discard() {
  appFree(ArenaBase);
  ArenaBase = nullptr;
  ArenaTop = nullptr;
  ArenaCapacity = 0;
  appFree(Frames.Items);
  Frames.Items = nullptr;
  Frames.Top = nullptr;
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
  if (auto* Node = Cast<UGSOBehaviorTreeNode>(Active)) Node->DrawDebug(1, this, _DrawComponent);
  UObject* Pending = Root ? Root->PendingCompletedNode : nullptr;
  _DrawComponent->AddDebugString(Key + 2,
                                 FString::Printf(TEXT("  PendingCompletedNode: \"%s\""), Pending ? *Pending->GetName() : TEXT("None")),
                                 Yellow, FVector2D(0, 0), 0.f, FVector(0, 0, 0));
  if (auto* Node = Cast<UGSOBehaviorTreeNode>(Pending)) Node->DrawDebug(2, this, _DrawComponent);
}
