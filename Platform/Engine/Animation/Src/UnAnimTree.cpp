// The animation tree at run time: the base handler, the handler table, compiled trees and instances.
#include "UnAnimTree.h"

#include "UnAnimNodeHandlers.h"
#include "UnMem.h"
#include "UnOutputDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

// ---- the base handler: what every node does ----

UBOOL FAnimNodeHandler::IsNodeOfType(INT TypeId) const {
  // The kind is matched here first, then up the chain of parent kinds through the handler table,
  // so a derived kind also answers to the kinds above it. A parent of INDEX_NONE or one without a
  // handler ends the climb with FALSE, and the test against this keeps a kind that names itself as
  // parent from recursing for ever.
  if (TypeId == GetNodeTypeId()) return TRUE;
  const INT ParentId = GetParentTypeId();
  const FAnimNodeHandler* Parent = ParentId == INDEX_NONE ? nullptr : GetAnimNodeHandler(ParentId);
  return Parent && Parent != this && Parent->IsNodeOfType(TypeId);
}

void FAnimNodeHandler::CompileNode(const UAnimNode&, FAnimTreeTemplate&, FAnimNodeConst&, FAnimNodeInstance&) const {}

void FAnimNodeHandler::InitInstance(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}

void FAnimNodeHandler::BindNodeState(FName, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                     FAnimNodeInstance& Instance) const {
  // The flag is read from the instance, whose flags came over with the template copy in
  // FAnimTreeInstance::Init. TickWithInputs, OnBecomeRelevant and OnCeaseRelevant reach the state
  // through the offset stored here, so binding has to come before the first tick.
  if (!(Instance.Flags & ANIMNODEF_PublishesState) || !Const.mInputKey) return;
  const FAnimPublishedNodeState Initial;
  Instance.PublishedOffset = Tree.GetOutputs().FindOrAdd(Const.mInputKey, sizeof(Initial), &Initial);
}

void FAnimNodeHandler::CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                         const FAnimNodeInstance&) const {
  if (Const.EditorNode) Out.AddItem(Const.EditorNode);
}

void FAnimNodeHandler::TickNode(FLOAT, FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}

void FAnimNodeHandler::TickWithInputs(FLOAT, FLOAT, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                      FAnimNodeInstance& Instance) const {
  // A changed input restarts a listening node as if it had just gained weight. This runs before
  // the steps below so that they see the flag in the same tick, and clearing the changed bit keeps
  // one change from counting again on the next tick.
  if ((Instance.Flags & ANIMNODEF_ListensToInput) && Const.mInputKey) {
    FAnimBlackboard& Inputs = Tree.GetInputs();
    const INT Entry = Inputs.FindEntry(Const.mInputKey);
    if (Entry != INDEX_NONE && (Inputs.GetEntry(Entry).Flags & ANIMVAR_Changed)) {
      Instance.Flags |= ANIMNODEF_JustBecameRelevant;
      Inputs.GetEntry(Entry).Flags &= ~ANIMVAR_Changed;
    }
  }
  ZeroWeightStep(Tree, Const, Instance);
  RelevanceStep(Tree, Const, Instance);
  FlagStep(Tree, Const, Instance);
  // The weight is published after the three steps, so a change that an override makes to
  // NodeTotalWeight is included.
  if ((Instance.Flags & ANIMNODEF_PublishesState) && Const.mInputKey) {
    if (FAnimPublishedNodeState* State = Tree.GetOutputs().Get<FAnimPublishedNodeState>(Instance.PublishedOffset)) {
      State->Weight = Instance.NodeTotalWeight;
    }
  }
}

void FAnimNodeHandler::ZeroWeightStep(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
void FAnimNodeHandler::RelevanceStep(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
void FAnimNodeHandler::FlagStep(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
void FAnimNodeHandler::UpdateChildRelevance(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}

// Builds the tick list depth first but admits a child only once all its parents carry the current
// tick tag, so parents always stand before their children. With A over B and C, both over D, the
// visit through B skips D because C is untagged; the visit through C then adds it, giving A, B, C,
// D. Tick relies on this order to have a node's weight complete before the node runs.
void FAnimNodeHandler::AppendChildrenToTickList(FAnimTreeInstance& Tree, const FAnimNodeConst& Const) const {
  for (INT i = 0; i < Const.NumChildren; ++i) {
    const INT Child = Const.Children[i].Node;
    if (Child == INDEX_NONE || Tree.GetInstance(Child).TickTag == Tree.GetTickTag()) continue;
    const FAnimNodeConst& ChildConst = Tree.GetConst(Child);
    UBOOL bParentsTicked = TRUE;
    for (INT p = 0; p < ChildConst.NumParents && bParentsTicked; ++p) {
      bParentsTicked = Tree.GetInstance(ChildConst.Parents[p]).TickTag == Tree.GetTickTag();
    }
    if (!bParentsTicked) continue;
    Tree.AppendToTickList(Child);
    Tree.GetHandler(Child).AppendChildrenToTickList(Tree, ChildConst);
  }
}

// Tick calls this once as the weight rises past the threshold, not on each relevant tick. The
// published flag set here stays until OnCeaseRelevant clears it.
void FAnimNodeHandler::OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                        FAnimNodeInstance& Instance) const {
  if (Const.EditorNode) Const.EditorNode->eventOnBecomeRelevant();
  if ((Instance.Flags & ANIMNODEF_PublishesState) && Const.mInputKey) {
    if (FAnimPublishedNodeState* State = Tree.GetOutputs().Get<FAnimPublishedNodeState>(Instance.PublishedOffset)) {
      State->Flags |= ANIMPUBLISH_Relevant;
    }
  }
}

void FAnimNodeHandler::OnCeaseRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                       FAnimNodeInstance& Instance) const {
  if (Const.EditorNode) Const.EditorNode->eventOnCeaseRelevant();
  if ((Instance.Flags & ANIMNODEF_PublishesState) && Const.mInputKey) {
    if (FAnimPublishedNodeState* State = Tree.GetOutputs().Get<FAnimPublishedNodeState>(Instance.PublishedOffset)) {
      State->Flags &= ~ANIMPUBLISH_Relevant;
    }
  }
}

void FAnimNodeHandler::OnInit(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}

void FAnimNodeHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance&, const FAnimNodeConst&,
                                        FAnimNodeInstance&, UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>&) const {
  // A handler that emits nothing of its own still leaves one pose on the program, so a parent that
  // expects a pose from each child finds one.
  bOutHasRootMotion = FALSE;
  Program.PushRefPose();
}

// Gathers the node and what lies below it, parents first. The search tag marks visited nodes, so a
// node shared by several parents is listed once; the caller must have started a new search, or
// nodes tagged by the previous one would be skipped. The base only hands bStopAtSubTrees on.
void FAnimNodeHandler::CollectNodes(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, TArray<INT>& Out,
                                    UBOOL bStopAtSubTrees) const {
  FAnimNodeInstance& Instance = Tree.GetInstance(Const.NodeIndex);
  if (Instance.SearchTag == Tree.GetSearchTag()) return;
  Instance.SearchTag = Tree.GetSearchTag();
  Out.AddItem(Const.NodeIndex);
  for (INT i = 0; i < Const.NumChildren; ++i) {
    const INT Child = Const.Children[i].Node;
    if (Child != INDEX_NONE) Tree.GetHandler(Child).CollectNodes(Tree, Tree.GetConst(Child), Out, bStopAtSubTrees);
  }
}

// Returns a slot in Children, not a node index; GetActiveChildNode does that translation. Empty
// slots are passed over and the strict comparison lets the first of equal weights win: 0.3, 0.5,
// 0.5 gives slot 1. If all linked children weigh 0, the first linked slot is returned, and
// INDEX_NONE means that none is linked.
INT FAnimNodeHandler::GetHeaviestChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const {
  INT Best = INDEX_NONE;
  for (INT i = 0; i < Const.NumChildren; ++i) {
    if (Const.Children[i].Node == INDEX_NONE) continue;
    if (Best == INDEX_NONE || Instance.Children[i].Weight > Instance.Children[Best].Weight) Best = i;
  }
  return Best;
}

void FAnimNodeHandler::MarkHeaviestChild(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
void FAnimNodeHandler::RelevantChildrenStep(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
void FAnimNodeHandler::AccumulateChildWeight(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&,
                                             INT) const {}
void FAnimNodeHandler::ExportList(const FAnimNodeConst&, TArray<FAnimNodeExportEntry>&) const {}

void FAnimNodeHandler::PlayAnim(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&, UBOOL, FLOAT,
                                FLOAT) const {}
void FAnimNodeHandler::StopAnim(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const {}
FLOAT FAnimNodeHandler::GetTimeLeft(const FAnimNodeConst&, const FAnimNodeInstance&) const { return 0.f; }
FLOAT FAnimNodeHandler::GetAnimPlaybackLength(const FAnimNodeConst&, const FAnimNodeInstance&) const { return 0.f; }

INT FAnimNodeHandler::GetActiveChildNode(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const {
  const INT Child = GetHeaviestChild(Const, Instance);
  return Child == INDEX_NONE ? INDEX_NONE : Const.Children[Child].Node;
}

// ---- the handler table ----

namespace {

struct FHandlerTable {
  const FAnimNodeHandler* Handlers[ANIMNODE_MAX] = {};
  UBOOL bEngineRegistered = FALSE;
};

FHandlerTable& Handlers() {
  static FHandlerTable Table;
  if (!Table.bEngineRegistered) {
    // The flag must be set before the registration call: registering goes through
    // RegisterAnimNodeHandler, which calls Handlers() again, and with the flag still clear that
    // would recurse without end.
    Table.bEngineRegistered = TRUE;
    RegisterEngineAnimNodeHandlers();
  }
  return Table;
}

}  // namespace

// Handlers() puts the engine's own handlers in on first use, before this store, so a later
// registration of the same kind replaces the engine's. A null handler empties the slot.
void RegisterAnimNodeHandler(INT TypeId, const FAnimNodeHandler* Handler) {
  checkf(TypeId >= 0 && TypeId < ANIMNODE_MAX, "Animation node kind %d is out of the handler table", TypeId);
  checkf(!Handler || Handler->GetNodeTypeId() == TypeId, "Handler of kind %d registered as kind %d",
         Handler ? Handler->GetNodeTypeId() : -1, TypeId);
  Handlers().Handlers[TypeId] = Handler;
}

// Null covers both a kind outside the table and one with no handler; HandlerFor depends on that to
// choose its fallback.
const FAnimNodeHandler* GetAnimNodeHandler(INT TypeId) {
  if (TypeId < 0 || TypeId >= ANIMNODE_MAX) return nullptr;
  return Handlers().Handlers[TypeId];
}

// ---- compiled trees ----

namespace {

// Rounds up to a multiple of Alignment, which must be positive: 20 with 16 gives 35 / 16 * 16 =
// 32, and 32 stays 32.
INT AlignUp(INT Value, INT Alignment) { return (Value + Alignment - 1) / Alignment * Alignment; }

// Depth first from the tree, parents before children; nodes get their index on first visit.
struct FTreeWalk {
  struct FVisit {
    UAnimNode* Editor;
    FString SubTreePath;
    TArray<FAnimNodeChildSource> Children;
    TArray<INT> ChildIndices;
  };
  TArray<FVisit> Visits;
  TArray<UAnimNode*> OnPath;
  const UAnimTree* Tree = nullptr;

  INT IndexOf(const UAnimNode* Node) const {
    for (INT i = 0; i < Visits.Num(); ++i) {
      if (Visits[i].Editor == Node) return i;
    }
    return INDEX_NONE;
  }

  // Returns the node's index, adding the node and all below it on the first visit. A shared node
  // is therefore compiled once and keeps the sub-tree path by which it was first reached. The tree
  // itself is visited first and gets index 0, which Tick and RecordPose take as the root.
  INT Visit(UAnimNode* Node, const FString& Path) {
    const INT Known = IndexOf(Node);
    if (Known != INDEX_NONE) return Known;
    const INT Index = Visits.Add();
    Visits[Index].Editor = Node;
    Visits[Index].SubTreePath = Path;
    Node->GetChildSources(Visits[Index].Children);
    const TCHAR* OwnPath = Node->GetSubTreePath();
    // A node with a sub-tree path of its own stays under the path it was reached by; only the
    // nodes below it get the new one.
    const FString ChildPath = OwnPath ? FString(OwnPath) : Path;
    OnPath.AddItem(Node);
    // The sources are copied because the recursive visits below add to Visits, which can move its
    // elements and leave a reference into them dangling. For the same reason the entry is looked
    // up again by Index afterwards.
    TArray<FAnimNodeChildSource> Sources = Visits[Index].Children;
    TArray<INT> Indices;
    for (const FAnimNodeChildSource& Source : Sources) {
      if (!Source.Node) {
        Indices.AddItem(INDEX_NONE);
      } else if (OnPath.ContainsItem(Source.Node)) {
        // OnPath holds just the nodes between the root and this one, so a node reached twice by
        // separate branches is no cycle. A dropped link keeps its slot as INDEX_NONE, so that
        // ChildIndices still matches Children entry for entry. Without cycles, the recursive walks
        // over children and parents are sure to end.
        warnf(TEXT("%s: the link from %s to %s would make a cycle and is dropped"), *Tree->GetPathName(),
              *Node->GetName(), *Source.Node->GetName());
        Indices.AddItem(INDEX_NONE);
      } else {
        Indices.AddItem(Visit(Source.Node, ChildPath));
      }
    }
    OnPath.Pop();
    Visits[Index].ChildIndices = Indices;
    return Index;
  }
};

// An unknown kind falls back to the blend base or the plain node, according to its class. The
// constant record then takes its TypeId from that handler and not from the editor node.
const FAnimNodeHandler* HandlerFor(const UAnimNode& Node) {
  if (const FAnimNodeHandler* Handler = GetAnimNodeHandler(Node.GetNodeKind())) return Handler;
  warnf(TEXT("%s: no handler for animation node kind %d; it is evaluated as its base"), *Node.GetPathName(),
        Node.GetNodeKind());
  return GetAnimNodeHandler(Node.IsA(UAnimNodeBlendBase::StaticClass()) ? ANIMNODE_BlendBase : ANIMNODE_Node);
}

}  // namespace

FAnimTreeTemplate::~FAnimTreeTemplate() {
  for (INT i = 0; i < Nodes.Num(); ++i) {
    // The handler built the records in raw memory, so it has to destroy them before the two blocks
    // are freed.
    if (Nodes[i].Handler) Nodes[i].Handler->DestroyRecords(Nodes[i].Const, Nodes[i].InstanceTemplate);
    appFree(ConstStorage[i]);
    appFree(TemplateStorage[i]);
  }
}

// Flattens the editor's tree into records that instances share. The order matters: the link and
// parent tables are filled completely before records take pointers into them, since further growth
// could move the tables. A null tree gives a null template.
std::shared_ptr<FAnimTreeTemplate> FAnimTreeTemplate::Compile(UAnimTree* Tree) {
  if (!Tree) return nullptr;
  FTreeWalk Walk;
  Walk.Tree = Tree;
  Walk.Visit(Tree, FString());

  auto Result = std::make_shared<FAnimTreeTemplate>();
  const INT NumNodes = Walk.Visits.Num();
  // Links first, so that the records can point into them.
  TArray<INT> FirstLink(NumNodes);
  for (INT i = 0; i < NumNodes; ++i) {
    // Links of all nodes lie end to end, and this is where node i's run starts: child counts of 2,
    // 3 and 0 give starts 0, 2 and 5. The last start is one past the end, which is why a node
    // without children gets a null pointer below.
    FirstLink[i] = Result->Links.Num();
    const FTreeWalk::FVisit& Visit = Walk.Visits[i];
    for (INT c = 0; c < Visit.Children.Num(); ++c) {
      FAnimChildLink Link;
      Link.Node = Visit.ChildIndices[c];
      Link.Name = Visit.Children[c].Name;
      Link.bAdditive = Visit.Children[c].bAdditive;
      Result->Links.AddItem(Link);
    }
  }
  // Each node's distinct parents.
  TArray<TArray<INT>> Parents(NumNodes);
  for (INT i = 0; i < NumNodes; ++i) {
    for (INT Child : Walk.Visits[i].ChildIndices) {
      if (Child != INDEX_NONE) Parents[Child].AddUniqueItem(i);
    }
  }
  TArray<INT> FirstParent(NumNodes);
  for (INT i = 0; i < NumNodes; ++i) {
    FirstParent[i] = Result->ParentTable.Num();
    Result->ParentTable.Append(Parents[i]);
  }

  INT InstanceBytes = 0;
  for (INT i = 0; i < NumNodes; ++i) {
    const FTreeWalk::FVisit& Visit = Walk.Visits[i];
    FNode Node;
    Node.Handler = HandlerFor(*Visit.Editor);
    FAnimRecordSizes Sizes;
    Node.Handler->GetRecordSizes(Sizes);
    BYTE* ConstMemory = (BYTE*)appMalloc(Sizes.ConstSize, Max(Sizes.ConstAlignment, 16));
    BYTE* TemplateMemory = (BYTE*)appMalloc(Sizes.InstanceSize, Max(Sizes.InstanceAlignment, 16));
    Node.Handler->ConstructRecords(ConstMemory, TemplateMemory);
    Node.Const = reinterpret_cast<FAnimNodeConst*>(ConstMemory);
    Node.InstanceTemplate = reinterpret_cast<FAnimNodeInstance*>(TemplateMemory);
    // Lays all instance records out in one block, so an instance needs a single allocation. With
    // 16-byte alignment, records of 40 and 24 bytes go to offsets 0 and 48, and the block is 72
    // bytes long.
    InstanceBytes = AlignUp(InstanceBytes, Max(Sizes.InstanceAlignment, 16));
    Node.InstanceOffset = InstanceBytes;
    Node.InstanceSize = Sizes.InstanceSize;
    InstanceBytes += Sizes.InstanceSize;

    FAnimNodeConst& Const = *Node.Const;
    Const.TypeId = Node.Handler->GetNodeTypeId();
    Const.NodeIndex = i;
    Const.NodeName = Visit.Editor->NodeName;
    Const.EditorNode = Visit.Editor;
    Const.SubTreePath = Visit.SubTreePath;
    Const.Children = Visit.Children.Num() ? &Result->Links[FirstLink[i]] : nullptr;
    Const.NumChildren = Visit.Children.Num();
    Const.Parents = Parents[i].Num() ? &Result->ParentTable[FirstParent[i]] : nullptr;
    Const.NumParents = Parents[i].Num();
    Const.mInputKey = ResolveAnimInputKey(Visit.Editor->mInputKeyName, *Visit.SubTreePath);
    if (Visit.Editor->bListenToInput) Const.InitialFlags |= ANIMNODEF_ListensToInput;
    if (Visit.Editor->bPublishState) Const.InitialFlags |= ANIMNODEF_PublishesState;
    if (const UAnimNodeBlendBase* Blend = Cast<UAnimNodeBlendBase>(Visit.Editor)) {
      if (Blend->bMarkHeaviestChild) Const.InitialFlags |= ANIMNODEF_MarksHeaviestChild;
    }
    // Instances are made by copying this template record, so flags set here are the ones each new
    // instance starts with.
    Node.InstanceTemplate->Flags = Const.InitialFlags;
    Result->ConstStorage.AddItem(ConstMemory);
    Result->TemplateStorage.AddItem(TemplateMemory);
    Result->Nodes.AddItem(Node);
  }
  Result->InstanceBytes = InstanceBytes;
  // Settings last: a handler may look at other nodes' headers.
  for (INT i = 0; i < NumNodes; ++i) {
    FNode& Node = Result->Nodes[i];
    Node.Handler->CompileNode(*Walk.Visits[i].Editor, *Result, *Node.Const, *Node.InstanceTemplate);
  }
  return Result;
}

INT FAnimTreeTemplate::FindNode(const UAnimNode* Editor) const {
  for (INT i = 0; i < Nodes.Num(); ++i) {
    if (Nodes[i].Const->EditorNode == Editor) return i;
  }
  return INDEX_NONE;
}

// Names need not be unique: the first match in visit order wins, and None matches nothing, so
// unnamed nodes cannot be found this way.
INT FAnimTreeTemplate::FindNodeByName(FName Name) const {
  if (Name.IsNone()) return INDEX_NONE;
  for (INT i = 0; i < Nodes.Num(); ++i) {
    if (Nodes[i].Const->NodeName == Name) return i;
  }
  return INDEX_NONE;
}

// ---- instances ----

FAnimTreeInstance::FAnimTreeInstance() = default;

FAnimTreeInstance::~FAnimTreeInstance() { Release(); }

// Builds the run-time state for one mesh and may be called again, since it releases the old state
// first. On a missing template or skeleton, or a bad bone count, it returns with no template set,
// and Tick and RecordPose then do nothing.
void FAnimTreeInstance::Init(std::shared_ptr<const FAnimTreeTemplate> InTemplate, const FAnimSkeleton* InSkeleton,
                             UObject* InMeshComponent, const TArray<UAnimSet*>& InAnimSets) {
  Release();
  if (!InTemplate || !InSkeleton || InTemplate->Num() == 0) return;
  if (InSkeleton->Num() == 0 || InSkeleton->Num() > POSE_MAX_BONES) {
    warnf(TEXT("%s: a skeleton of %d bones cannot be animated (1 to %d)"),
          InMeshComponent ? *InMeshComponent->GetPathName() : TEXT("An animation tree"), InSkeleton->Num(),
          (INT)POSE_MAX_BONES);
    return;
  }
  Template = std::move(InTemplate);
  Skeleton = InSkeleton;
  MeshComponent = InMeshComponent;
  AnimSets = InAnimSets;
  // A null set gets an empty linkup so that Linkups stays parallel to AnimSets; FindAnimSequence
  // uses one index for both.
  for (UAnimSet* Set : AnimSets) Linkups.AddItem(Set ? Set->MakeLinkup(*Skeleton) : FAnimSetLinkup());
  const INT NumBones = Skeleton->Num();
  RequiredBones.Empty(NumBones);
  for (INT b = 0; b < NumBones; ++b) RequiredBones.AddItem((BYTE)b);
  OutputPose = Skeleton->RefPose;

  InstanceData = (BYTE*)appMalloc(Max(Template->InstanceBytes, 16), 16);
  ChildEntries.Empty();
  ChildEntries.AddZeroed(Template->Links.Num());
  NodePoseBufferIndex.Init(INDEX_NONE, Template->Num());
  for (INT i = 0; i < Template->Num(); ++i) {
    const FAnimTreeTemplate::FNode& Node = Template->Nodes[i];
    Node.Handler->CopyInstance(InstanceData + Node.InstanceOffset, Node.InstanceTemplate);
    FAnimNodeInstance& Instance = GetInstance(i);
    const FAnimNodeConst& Const = *Node.Const;
    // The copied record is pointed at this instance's own weights, which lie in the same order as
    // the template's links. A node whose links start at element 5 of Links gets its entries from
    // ChildEntries[5] on.
    Instance.Children = Const.NumChildren ? &ChildEntries[(INT)(Const.Children - Template->Links.GetData())] : nullptr;
  }
  // Child weights start from the editor's.
  for (INT i = 0; i < Template->Num(); ++i) {
    const FAnimNodeConst& Const = GetConst(i);
    TArray<FAnimNodeChildSource> Sources;
    if (Const.EditorNode) Const.EditorNode->GetChildSources(Sources);
    FAnimNodeInstance& Instance = GetInstance(i);
    // The editor node is asked afresh here, so the loop is bounded by both counts; slots beyond
    // the sources keep their zero weight.
    for (INT c = 0; c < Const.NumChildren && c < Sources.Num(); ++c) {
      Instance.Children[c].Weight = Sources[c].Weight;
      Instance.Children[c].BlendWeight = Sources[c].Weight;
    }
  }
  for (INT i = 0; i < Template->Num(); ++i) {
    GetHandler(i).InitInstance(*this, GetConst(i), GetInstance(i));
    GetHandler(i).BindNodeState(GetConst(i).NodeName, *this, GetConst(i), GetInstance(i));
  }
  // A separate pass, so that OnInit may look at other nodes and find them initialised and bound.
  for (INT i = 0; i < Template->Num(); ++i) GetHandler(i).OnInit(*this, GetConst(i), GetInstance(i));
}

void FAnimTreeInstance::Release() {
  // Jobs may still be writing the output pose or reading this tree's data, so they have to finish
  // before anything is torn down.
  FinishJobs();
  bResultReady = FALSE;
  // Handlers and offsets are reached through the template, so the records must be destroyed before
  // it is let go.
  if (Template && InstanceData) {
    for (INT i = 0; i < Template->Num(); ++i) {
      GetHandler(i).DestroyInstance(GetConst(i), InstanceData + Template->Nodes[i].InstanceOffset);
    }
  }
  appFree(InstanceData);
  InstanceData = nullptr;
  Template.reset();
  Skeleton = nullptr;
  MeshComponent = nullptr;
  AnimSets.Empty();
  Linkups.Empty();
  ChildEntries.Empty();
  NodePoseBuffers.Empty();
  NodePoseBufferIndex.Empty();
  TickList.Empty();
  SampleJobs.Empty();
}

// Tagging and listing go together: AppendChildrenToTickList reads the tag both to avoid listing a
// node twice and to see whether a child's parents are in.
void FAnimTreeInstance::AppendToTickList(INT Node) {
  GetInstance(Node).TickTag = TickTag;
  TickList.AddItem(Node);
}

void FAnimTreeInstance::Tick(FLOAT DeltaSeconds, DWORD InAnimUpdateFlags) {
  if (!Template) return;
  AnimUpdateFlags = InAnimUpdateFlags;
  ++TickTag;
  TickList.Reset();
  AppendToTickList(0);
  GetHandler(0).AppendChildrenToTickList(*this, GetConst(0));

  // A frozen mesh passes no weights: every node keeps the weight it had.
  const UBOOL bFrozen = (AnimUpdateFlags & ANIMUPDATE_Frozen) != 0;
  // Resets the whole list before any handler runs. Resetting inside the next loop would wipe the
  // weights, marks and rate factors that parents had already passed to a later node.
  for (INT Node : TickList) {
    FAnimNodeInstance& Instance = GetInstance(Node);
    if (!bFrozen) Instance.TotalWeightAccumulator = 0.f;
    Instance.PlayRateFactor = 1.f;
    Instance.Flags &= ~(ANIMNODEF_MarkedByParent | ANIMNODEF_HeaviestChild);
  }
  for (INT Node : TickList) {
    const FAnimNodeHandler& Handler = GetHandler(Node);
    const FAnimNodeConst& Const = GetConst(Node);
    FAnimNodeInstance& Instance = GetInstance(Node);
    // The root always weighs 1. Other nodes take what their parents, which ran earlier in the
    // list, have accumulated: shares of 0.25 and 0.5 make 0.75.
    const FLOAT Weight = Node == 0 ? 1.f : bFrozen ? Instance.NodeTotalWeight : Instance.TotalWeightAccumulator;
    Instance.NodeTotalWeight = Weight;
    const UBOOL bRelevant = Weight > ANIM_RELEVANCE_THRESHOLD;
    // The events fire only when the threshold is crossed. A node below it is still ticked, so
    // handlers must cope with zero weight.
    if (bRelevant && !(Instance.Flags & ANIMNODEF_Relevant)) {
      Instance.Flags |= ANIMNODEF_Relevant | ANIMNODEF_JustBecameRelevant;
      Handler.OnBecomeRelevant(*this, Const, Instance);
    } else if (!bRelevant && (Instance.Flags & ANIMNODEF_Relevant)) {
      Instance.Flags &= ~ANIMNODEF_Relevant;
      Handler.OnCeaseRelevant(*this, Const, Instance);
    }
    Handler.TickNode(DeltaSeconds, *this, Const, Instance);
    Handler.TickWithInputs(DeltaSeconds, Weight, *this, Const, Instance);
    // A play-rate factor other than 1 reaches every child that carries weight.
    if (Abs(Instance.PlayRateFactor - 1.f) >= 1e-8f) {
      for (INT c = 0; c < Const.NumChildren; ++c) {
        const INT Child = Const.Children[c].Node;
        if (Child != INDEX_NONE && Instance.Children[c].Weight > 0.f) {
          // Since parents run first, factors multiply down the tree: a node at 2 makes a weighted
          // child 2, and if that child's handler sets no other factor, it passes 2 on to its own
          // weighted children.
          GetInstance(Child).PlayRateFactor *= Instance.PlayRateFactor;
        }
      }
    }
  }
}

// Turns the tree's present state into a pose program and sample jobs; SubmitJobs then places them
// on the list. List must outlive the work, as its address is kept until FinishJobs.
UBOOL FAnimTreeInstance::RecordPose(FJobListHandle& List) {
  if (!Template) return FALSE;
  // The last frame's jobs may still be using the program that is about to be overwritten.
  FinishJobs();
  ++PoseTag;
  Program.Reset();
  SampleJobs.Reset();
  bDecodeQueued = FALSE;
  RecordingList = &List;
  TArray<FAnimCurveKey> CurveKeys;
  bRootMotion = FALSE;
  RecordNode(0, Program, bRootMotion, CurveKeys);
  RecordingList = nullptr;
  if (!Program.IsComplete(bRootMotion)) {
    if (!bWarnedInvalid) {
      bWarnedInvalid = TRUE;
      warnf(TEXT("%s: its animation tree needs more than the pose machine holds; the pose stays as it was"),
            MeshComponent ? *MeshComponent->GetPathName() : TEXT("An animation tree"));
    }
    // The list is remembered only if decompressions are on it, so that FinishJobs still waits for
    // them. bResultReady stays FALSE, so the caller is not told of a new pose.
    SampleJobs.Reset();
    // Decompressions already placed finish on their own.
    JobList = bDecodeQueued ? &List : nullptr;
    return FALSE;
  }
  JobList = &List;
  return TRUE;
}

void FAnimTreeInstance::SubmitJobs() {
  // The second test matters after a failed RecordPose, which can leave JobList set for
  // decompressions while the program is incomplete.
  if (!JobList || !Program.IsComplete(bRootMotion)) return;
  FJobListHandle& List = *JobList;
  // The barriers order three stages: decompression, sampling of the decoded data, then the pose
  // program that blends the samples. A barrier is left out where its stage has no jobs.
  if (bDecodeQueued) List.Barrier();
  for (FJobDesc& Desc : SampleJobs) List.Submit(&Desc);
  if (SampleJobs.Num()) List.Barrier();
  FJobDesc Desc;
  SetupPoseProgramJob(Desc, Program.GetData(), Program.GetLength(), RequiredBones.GetData(), RequiredBones.Num(),
                      Skeleton->RefPose.GetData(), Skeleton->Parents.GetData(), Skeleton->MirrorTable.GetData(),
                      Skeleton->Num(), Skeleton->MirrorAxis, Skeleton->DefaultFlipAxis, OutputPose.GetData(),
                      bRootMotion ? &OutputRoot : nullptr);
  List.Submit(&Desc);
  bResultReady = TRUE;
  bOutputRootMotion = bRootMotion;
  SampleJobs.Reset();
}

// TRUE means that a submitted pose program has completed, and it is reported once: a second call
// finds no list and returns FALSE.
UBOOL FAnimTreeInstance::FinishJobs() {
  if (!JobList) return FALSE;
  JobList->Wait();
  JobList = nullptr;
  const UBOOL bReady = bResultReady;
  bResultReady = FALSE;
  return bReady;
}

// This does not wait. The flag is set at submission, so the transform is to be read only after
// FinishJobs.
UBOOL FAnimTreeInstance::GetOutputRootMotion(FBoneTransform& Out) const {
  if (!bOutputRootMotion) return FALSE;
  Out = OutputRoot;
  return TRUE;
}

void FAnimTreeInstance::RecordNode(INT Node, PoseProgram& InProgram, UBOOL& bOutHasRootMotion,
                                   TArray<FAnimCurveKey>& OutCurveKeys) {
  // A missing child still yields one pose, the reference pose, which keeps the program's pose
  // count right for the parent that blends it.
  if (Node == INDEX_NONE || !Template || Node >= Template->Num()) {
    bOutHasRootMotion = FALSE;
    InProgram.PushRefPose();
    return;
  }
  GetHandler(Node).EmitPoseCommands(InProgram, *this, GetConst(Node), GetInstance(Node), bOutHasRootMotion,
                                    OutCurveKeys);
}

INT FAnimTreeInstance::CountRelevantParentLinks(INT Node) const {
  const FAnimNodeConst& Const = GetConst(Node);
  if (Const.NumParents == 0) return 0;
  if (Const.NumParents == 1) return 1;
  INT Count = 0;
  for (INT p = 0; p < Const.NumParents; ++p) {
    const INT Parent = Const.Parents[p];
    const FAnimNodeInstance& ParentInstance = GetInstance(Parent);
    if (!(ParentInstance.Flags & ANIMNODEF_Relevant)) continue;
    const FAnimNodeConst& ParentConst = GetConst(Parent);
    for (INT c = 0; c < ParentConst.NumChildren; ++c) {
      // Links are counted, not parents: a relevant parent that holds this node in two slots above
      // the threshold adds 2.
      if (ParentConst.Children[c].Node == Node && ParentInstance.Children[c].Weight > ANIM_RELEVANCE_THRESHOLD) ++Count;
    }
  }
  return Count;
}

// Appends to Out without emptying it, and a null Class accepts each node that has an editor node.
// BeginSearch has to come before CollectNodes, which skips nodes already carrying the current
// search tag.
void FAnimTreeInstance::CollectNodesOfClass(INT Node, UClass* Class, TArray<INT>& Out) {
  if (!Template || Node == INDEX_NONE) return;
  BeginSearch();
  TArray<INT> All;
  GetHandler(Node).CollectNodes(*this, GetConst(Node), All, FALSE);
  for (INT Found : All) {
    const UAnimNode* Editor = GetConst(Found).EditorNode;
    if (Editor && (!Class || Editor->IsA(Class))) Out.AddItem(Found);
  }
}

// Tells whether Other is Node itself or lies above it, by climbing through every parent.
UBOOL FAnimTreeInstance::IsAncestor(INT Node, INT Other) const {
  if (Node == Other) return TRUE;
  const FAnimNodeConst& Const = GetConst(Node);
  for (INT p = 0; p < Const.NumParents; ++p) {
    if (IsAncestor(Const.Parents[p], Other)) return TRUE;
  }
  return FALSE;
}

UAnimSequence* FAnimTreeInstance::FindAnimSequence(FName Name, const FAnimSetLinkup** OutLinkup) const {
  // Searches from the last set to the first, so a later set overrides an earlier one that has a
  // sequence of the same name. The linkup returned points into this instance and is lost on
  // Release.
  for (INT i = AnimSets.Num() - 1; i >= 0; --i) {
    if (UAnimSequence* Sequence = AnimSets[i] ? AnimSets[i]->FindAnimSequence(Name) : nullptr) {
      if (OutLinkup) *OutLinkup = &Linkups[i];
      return Sequence;
    }
  }
  return nullptr;
}

// The job waits in SampleJobs until SubmitJobs places it behind the decompressions.
void FAnimTreeInstance::AddSampleJob(const FSequenceSampleSetup& Setup) {
  SampleJobs.AddItem(FJobDesc());
  SetupSequenceSampleJob(SampleJobs.Last(), Setup);
}

// Buffers are made on first request, so nodes that never ask cost only an index. A new one starts
// as the reference pose; later calls return the same storage with whatever was last written there.
FBoneTransform* FAnimTreeInstance::GetNodePoseBuffer(INT Node) {
  if (!Template || !Skeleton || Node < 0 || Node >= Template->Num()) return nullptr;
  if (NodePoseBufferIndex[Node] == INDEX_NONE) {
    // A buffer's storage never moves once made, so jobs may hold it while others are added.
    NodePoseBufferIndex[Node] = NodePoseBuffers.Add();
    NodePoseBuffers.Last() = Skeleton->RefPose;
  }
  return NodePoseBuffers[NodePoseBufferIndex[Node]].GetData();
}

void FAnimTreeInstance::AddReferencedObjects(TArray<UObject*>& Out) const {
  for (UAnimSet* Set : AnimSets) {
    if (Set) Out.AddItem(Set);
  }
  if (!Template) return;
  for (INT i = 0; i < Template->Num(); ++i) GetHandler(i).CollectReferences(Out, GetConst(i), GetInstance(i));
}

FJobListHandle& GetAnimationJobList() {
  // The list is created on first use, so callers need no set-up of their own.
  if (!GAnimationJobList.mList) JobListCreate(&GAnimationJobList, 1);
  return GAnimationJobList;
}
