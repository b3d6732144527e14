// The animation tree at run time: compiled trees, their instances on meshes, and the handlers that
// give each node kind its behaviour.
//
// A tree (UAnimTree) is compiled once into a template: one constant record per node (its
// settings, copied from the editor object, shared by every instance) and an instance template,
// with the child links and each node's distinct parents. A mesh instances the template: one
// instance record per node (its state, beginning with the common header FAnimNodeInstance, whose
// child entries start with the child's weight), and the tree's two blackboards. The handler of a
// node's kind, found in one table by kind number, carries every operation on the records; a
// handler of a kind derived from another calls its parent kind's handler where it keeps the
// parent's behaviour.
//
// Each frame, on the game thread, a mesh ticks its instance (parents before children; each node's
// handler sets its children's weights, then the node passes its weight down and keeps its
// relevance), then records the pose into a pose program. The recording's jobs go to the worker
// pool: block decompression, a barrier, sequence sampling, a barrier, the pose program. The mesh
// takes the result once the list has been waited for, at the start of its next update.
#pragma once

#include "AnimationJobs.h"
#include "PoseProgram.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnAnimSkeleton.h"
#include "WorkerPool.h"

#include <memory>

class FAnimNodeHandler;
class FAnimTreeInstance;
struct FAnimTreeTemplate;

// A weight counts only above this.
inline constexpr FLOAT ANIM_RELEVANCE_THRESHOLD = 1e-5f;

// Flags of a node's instance.
enum : DWORD {
  ANIMNODEF_Relevant = 1u << 0,
  ANIMNODEF_ForceZeroWeights = 1u << 1,
  ANIMNODEF_MarkedByParent = 1u << 2,
  ANIMNODEF_JustBecameRelevant = 1u << 5,
  // Copied down to relevant children: the node must not blend (switches take no time).
  ANIMNODEF_NoBlend = 1u << 6,
  ANIMNODEF_ListensToInput = 1u << 7,
  ANIMNODEF_PublishesState = 1u << 8,
  ANIMNODEF_MarksHeaviestChild = 1u << 9,
  ANIMNODEF_HeaviestChild = 1u << 10,
};

// The mesh's animation-update flags.
enum : DWORD {
  // The pose is frozen: weights are not updated.
  ANIMUPDATE_Frozen = 1u << 0,
};

// A curve value a sequence contributes (morph targets and the like).
struct FAnimCurveKey {
  FName CurveName;
  FLOAT Weight = 0.f;
};

struct FAnimChildLink {
  INT Node = INDEX_NONE;  // empty slot
  FName Name;
  UBOOL bAdditive = FALSE;
};

struct FAnimChildEntry {
  FLOAT Weight = 0.f;
  FLOAT BlendWeight = 0.f;
  FLOAT TotalWeight = 0.f;
  UBOOL bHasRootMotion = FALSE;
};

// The common header of every constant record.
struct FAnimNodeConst {
  INT TypeId = ANIMNODE_Node;
  INT NodeIndex = 0;
  FName NodeName;
  UAnimNode* EditorNode = nullptr;
  // ANIMNODEF_ListensToInput, ANIMNODEF_PublishesState, ANIMNODEF_MarksHeaviestChild.
  DWORD InitialFlags = 0;
  DWORD mInputKey = 0;
  // Input names beginning with "./" resolve against this.
  FString SubTreePath;
  const FAnimChildLink* Children = nullptr;
  INT NumChildren = 0;
  const INT* Parents = nullptr;
  INT NumParents = 0;
};

// The common header of every instance record.
struct FAnimNodeInstance {
  DWORD Flags = 0;
  FLOAT NodeTotalWeight = 0.f;
  FLOAT TotalWeightAccumulator = 0.f;
  // The play-rate factor the node's parents hand it this update.
  FLOAT PlayRateFactor = 1.f;
  INT SearchTag = 0;
  INT TickTag = 0;
  // The pose cache of the current frame.
  INT mPoseCacheTag = -1;
  UBOOL mCachedHasRootMotion = FALSE;
  TArray<FAnimCurveKey> mCachedCurveKeys;
  // The published state's binding in the output blackboard.
  INT PublishedOffset = INDEX_NONE;
  FAnimChildEntry* Children = nullptr;
};

struct FAnimRecordSizes {
  INT ConstSize = 0;
  INT ConstAlignment = 1;
  INT InstanceSize = 0;
  INT InstanceAlignment = 1;
};

class FAnimNodeHandler {
public:
  virtual ~FAnimNodeHandler() = default;

  // ---- identity and records ----
  virtual INT GetNodeTypeId() const = 0;
  // TRUE for the node's kind and each kind it derives from.
  virtual UBOOL IsNodeOfType(INT TypeId) const;
  virtual void GetRecordSizes(FAnimRecordSizes& Out) const = 0;
  // Constructs the records in place; the tree fills their headers afterwards.
  virtual void ConstructRecords(void* Const, void* InstanceTemplate) const = 0;
  // The node's blackboard bindings become unbound.
  virtual void ResetBindings(FAnimNodeInstance& Instance) const { (void)Instance; }
  virtual void DestroyRecords(void* Const, void* InstanceTemplate) const = 0;
  // Copies the settings of the editor node into the records.
  virtual void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                           FAnimNodeInstance& InstanceTemplate) const;
  // An instance record made from the template.
  virtual void CopyInstance(void* Dest, const void* InstanceTemplate) const = 0;
  // Binds blackboard variables and caches what the instance needs of its tree.
  virtual void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  // Registers the node's own blackboard entries (its published state).
  virtual void BindNodeState(FName NodeName, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                             FAnimNodeInstance& Instance) const;
  virtual void DestroyInstance(const FAnimNodeConst& Const, void* Instance) const = 0;
  virtual void CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                 const FAnimNodeInstance& Instance) const;

  // ---- the update ----
  // The node's own per-frame work; a node that blends sets its children's weights here.
  virtual void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance) const;
  // Listening, then the zero-weight, relevance and flag steps, then publishing the weight.
  virtual void TickWithInputs(FLOAT DeltaSeconds, FLOAT NodeWeight, FAnimTreeInstance& Tree,
                              const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  virtual void ZeroWeightStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  virtual void RelevanceStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  virtual void FlagStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  virtual void UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                    FAnimNodeInstance& Instance) const;
  // Appends the node's children to the frame's tick list, parents first.
  virtual void AppendChildrenToTickList(FAnimTreeInstance& Tree, const FAnimNodeConst& Const) const;
  // The node just became relevant (or a parent restarted it).
  virtual void OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                FAnimNodeInstance& Instance) const;
  // The node's weight fell to nothing: its children's weights go with it.
  virtual void OnCeaseRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                               FAnimNodeInstance& Instance) const;
  virtual void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;

  // ---- the pose ----
  // Appends the node's pose work; reports whether it leaves a root-motion atom too.
  virtual void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                                TArray<FAnimCurveKey>& OutCurveKeys) const;

  // ---- the tree's structure ----
  // Appends the node and, unless it was found already in this search, what is below it.
  virtual void CollectNodes(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, TArray<INT>& Out,
                            UBOOL bStopAtSubTrees) const;
  // The child with the greatest weight (the first of equals); INDEX_NONE without children.
  virtual INT GetHeaviestChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const;
  virtual void MarkHeaviestChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                 FAnimNodeInstance& Instance) const;
  virtual void RelevantChildrenStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                    FAnimNodeInstance& Instance) const;
  virtual void AccumulateChildWeight(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                     INT ChildIndex) const;
  // Appends the node's export list (sub-tree set-up).
  virtual void ExportList(const FAnimNodeConst& Const, TArray<FAnimNodeExportEntry>& Out) const;

  // ---- playing (sequences) ----
  virtual void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                        UBOOL bLoop, FLOAT Rate, FLOAT StartTime) const;
  virtual void StopAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  virtual FLOAT GetTimeLeft(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const;
  virtual FLOAT GetAnimPlaybackLength(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const;
  // The child being played (blend nodes: the heaviest); INDEX_NONE when none.
  virtual INT GetActiveChildNode(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const;

  // The kind this one derives from; INDEX_NONE for the base.
  virtual INT GetParentTypeId() const { return INDEX_NONE; }
};

// Records of one node kind: ConstT and InstT derive from the headers (or from the records of the
// kind they derive from).
template <class ConstT, class InstT, class SuperT> class TAnimNodeHandler : public SuperT {
public:
  typedef ConstT FConst;
  typedef InstT FInstance;
  void GetRecordSizes(FAnimRecordSizes& Out) const override {
    Out.ConstSize = sizeof(ConstT);
    Out.ConstAlignment = alignof(ConstT);
    Out.InstanceSize = sizeof(InstT);
    Out.InstanceAlignment = alignof(InstT);
  }
  void ConstructRecords(void* Const, void* InstanceTemplate) const override {
    new (Const) ConstT();
    new (InstanceTemplate) InstT();
  }
  void DestroyRecords(void* Const, void* InstanceTemplate) const override {
    static_cast<ConstT*>(Const)->~ConstT();
    static_cast<InstT*>(InstanceTemplate)->~InstT();
  }
  void CopyInstance(void* Dest, const void* InstanceTemplate) const override {
    new (Dest) InstT(*static_cast<const InstT*>(InstanceTemplate));
  }
  void DestroyInstance(const FAnimNodeConst&, void* Instance) const override {
    static_cast<InstT*>(Instance)->~InstT();
  }

protected:
  static const ConstT& C(const FAnimNodeConst& Const) { return static_cast<const ConstT&>(Const); }
  static ConstT& C(FAnimNodeConst& Const) { return static_cast<ConstT&>(Const); }
  static InstT& I(FAnimNodeInstance& Instance) { return static_cast<InstT&>(Instance); }
  static const InstT& I(const FAnimNodeInstance& Instance) { return static_cast<const InstT&>(Instance); }
};

// The handler table, by kind number. Registering a kind again replaces its handler.
void RegisterAnimNodeHandler(INT TypeId, const FAnimNodeHandler* Handler);
// The kind's handler; the engine's own are always there, others once registered.
const FAnimNodeHandler* GetAnimNodeHandler(INT TypeId);

// ---- compiled trees ----

struct FAnimTreeTemplate {
  struct FNode {
    const FAnimNodeHandler* Handler = nullptr;
    FAnimNodeConst* Const = nullptr;
    FAnimNodeInstance* InstanceTemplate = nullptr;
    INT InstanceOffset = 0;
    INT InstanceSize = 0;
  };

  ~FAnimTreeTemplate();

  // Node 0 is the tree itself. Nodes reached twice (shared by parents) are compiled once; a link
  // that would make a cycle is dropped with a warning.
  static std::shared_ptr<FAnimTreeTemplate> Compile(UAnimTree* Tree);

  INT Num() const { return Nodes.Num(); }
  // The node compiled from an editor node; INDEX_NONE when it is not in the tree.
  INT FindNode(const UAnimNode* Editor) const;
  INT FindNodeByName(FName Name) const;

  TArray<FNode> Nodes;
  TArray<FAnimChildLink> Links;
  TArray<INT> ParentTable;
  INT InstanceBytes = 0;
  INT InstanceAlignment = 16;

private:
  TArray<BYTE*> ConstStorage;
  TArray<BYTE*> TemplateStorage;
};

// ---- instances ----

class FAnimTreeInstance {
public:
  FAnimTreeInstance();
  ~FAnimTreeInstance();
  FAnimTreeInstance(const FAnimTreeInstance&) = delete;
  FAnimTreeInstance& operator=(const FAnimTreeInstance&) = delete;

  // Instances a compiled tree for a skeleton; the mesh component is what events name. The
  // blackboards keep their variables.
  void Init(std::shared_ptr<const FAnimTreeTemplate> Template, const FAnimSkeleton* Skeleton, UObject* MeshComponent,
            const TArray<UAnimSet*>& AnimSets);
  // Waits for the instance's jobs and drops the nodes (the blackboards stay).
  void Release();
  UBOOL IsInitialized() const { return Template != nullptr; }

  // ---- the frame ----
  void Tick(FLOAT DeltaSeconds, DWORD AnimUpdateFlags = 0);
  // Records the pose program and its jobs for List (block decompressions go there at once);
  // FALSE (warned once) when the tree needs more than the machine holds, or has no nodes.
  UBOOL RecordPose(FJobListHandle& List);
  // Places the recorded jobs on the list: a barrier after decompressions, sampling, a barrier,
  // the pose program.
  void SubmitJobs();
  // Waits for the submitted jobs; TRUE when a result is there to take.
  UBOOL FinishJobs();
  UBOOL HasJobsInFlight() const { return JobList != nullptr; }
  const TArray<FBoneTransform>& GetOutputPose() const { return OutputPose; }
  // The program recorded last.
  const PoseProgram& GetProgram() const { return Program; }
  // The blended root motion of the last result; FALSE when the tree had none.
  UBOOL GetOutputRootMotion(FBoneTransform& Out) const;

  // ---- nodes ----
  INT NumNodes() const { return Template ? Template->Num() : 0; }
  const FAnimNodeHandler& GetHandler(INT Node) const { return *Template->Nodes[Node].Handler; }
  const FAnimNodeConst& GetConst(INT Node) const { return *Template->Nodes[Node].Const; }
  FAnimNodeInstance& GetInstance(INT Node) {
    return *reinterpret_cast<FAnimNodeInstance*>(InstanceData + Template->Nodes[Node].InstanceOffset);
  }
  const FAnimNodeInstance& GetInstance(INT Node) const {
    return *reinterpret_cast<const FAnimNodeInstance*>(InstanceData + Template->Nodes[Node].InstanceOffset);
  }
  // The node compiled from an editor node (INDEX_NONE when it is not in the tree).
  INT FindNode(const UAnimNode* Editor) const { return Template ? Template->FindNode(Editor) : INDEX_NONE; }
  INT FindNodeByName(FName Name) const { return Template ? Template->FindNodeByName(Name) : INDEX_NONE; }

  // Records one node (a handler's child); a missing node records the reference pose.
  void RecordNode(INT Node, PoseProgram& Program, UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>& OutCurveKeys);
  // The node's parents' links to it that carry weight (0 or 1 with fewer than two parents).
  INT CountRelevantParentLinks(INT Node) const;
  // Every node below Node (itself included) whose editor class is Class, or below it.
  void CollectNodesOfClass(INT Node, UClass* Class, TArray<INT>& Out);
  // Whether Other is Node or one of its ancestors.
  UBOOL IsAncestor(INT Node, INT Other) const;
  // A new search for CollectNodes; a node stamped with it is not collected again.
  INT BeginSearch() { return ++SearchTag; }
  INT GetSearchTag() const { return SearchTag; }
  // The tick list of this frame.
  const TArray<INT>& GetTickList() const { return TickList; }
  INT GetTickTag() const { return TickTag; }
  void AppendToTickList(INT Node);
  INT GetPoseTag() const { return PoseTag; }
  DWORD GetAnimUpdateFlags() const { return AnimUpdateFlags; }

  // ---- what handlers reach ----
  FAnimBlackboard& GetInputs() { return Inputs; }
  FAnimBlackboard& GetOutputs() { return Outputs; }
  const FAnimSkeleton* GetSkeleton() const { return Skeleton; }
  UObject* GetMeshComponent() const { return MeshComponent; }
  const TArray<BYTE>& GetRequiredBones() const { return RequiredBones; }
  // The sequence of that name in the mesh's sets (the last set that has it), and its set's linkup.
  UAnimSequence* FindAnimSequence(FName Name, const FAnimSetLinkup** OutLinkup = nullptr) const;
  // A sampling job, placed by SubmitJobs; queues the decompression of the blocks it reads.
  void AddSampleJob(const FSequenceSampleSetup& Setup);
  FJobListHandle& GetRecordingList() { return *RecordingList; }
  // Each node may ask for a pose buffer of its own that lives with the instance.
  FBoneTransform* GetNodePoseBuffer(INT Node);
  void DecodeQueued() { bDecodeQueued = TRUE; }

  void AddReferencedObjects(TArray<UObject*>& Out) const;

private:
  std::shared_ptr<const FAnimTreeTemplate> Template;
  const FAnimSkeleton* Skeleton = nullptr;
  UObject* MeshComponent = nullptr;
  TArray<UAnimSet*> AnimSets;
  TArray<FAnimSetLinkup> Linkups;
  BYTE* InstanceData = nullptr;
  TArray<FAnimChildEntry> ChildEntries;
  TArray<TArray<FBoneTransform>> NodePoseBuffers;
  TArray<INT> NodePoseBufferIndex;
  TArray<BYTE> RequiredBones;

  FAnimBlackboard Inputs;
  FAnimBlackboard Outputs;

  INT SearchTag = 0;
  INT TickTag = 0;
  INT PoseTag = 0;
  DWORD AnimUpdateFlags = 0;
  TArray<INT> TickList;
  UBOOL bWarnedInvalid = FALSE;

  PoseProgram Program;
  UBOOL bRootMotion = FALSE;
  TArray<FJobDesc> SampleJobs;
  UBOOL bDecodeQueued = FALSE;
  FJobListHandle* RecordingList = nullptr;
  FJobListHandle* JobList = nullptr;
  TArray<FBoneTransform> OutputPose;
  FBoneTransform OutputRoot;
  UBOOL bOutputRootMotion = FALSE;
  UBOOL bResultReady = FALSE;
};

// The list the frame's animation jobs go to: the process's animation list, made when missing.
FJobListHandle& GetAnimationJobList();
