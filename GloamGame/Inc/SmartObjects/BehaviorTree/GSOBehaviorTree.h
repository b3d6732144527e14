// A smart object's behaviour tree: the shared asset with its flow budgets and root nodes, the node
// base and the action-node base. The tree runs on the execution stacks of a tree instance: it starts
// the long-running flow, hands events and requests to the nodes and updates, resumes, suspends
// and aborts what runs.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class UGloamDebugDrawComponent;
class UGSOBehaviorTree;
class UGSOBehaviorTreeInstance;

// What a flow needs: the arena bytes and frame depth measured once per tree.
struct FGSOFlowDescriptor {
  WORD mArenaBytes = 0;
  BYTE mMaxDepth = 0;
  BYTE mFlowId = GSOFLOW_None;
};

// One entry of a flow's measure: entry 0 is the flow itself, the others its parallel branches.
struct FGSOFlowMeasure {
  INT mBytes = 0;
  INT mLargestBytes = 0;
  INT mDepth = 0;
  INT mLargestDepth = 0;

  void Push(INT _Bytes) {
    mBytes += _Bytes;
    ++mDepth;
    if (mBytes > mLargestBytes) mLargestBytes = mBytes;
    if (mDepth > mLargestDepth) mLargestDepth = mDepth;
  }
  void Pop(INT _Bytes) {
    mBytes -= _Bytes;
    --mDepth;
  }
};

class UGSOBNode : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOBNode, UObject, 0, GloamGame)

public:
  // The frame kind it pushes while it runs; GSOFLOW_None (255) for none.
  virtual BYTE GetFrameKind() const { return 255; }
  // Adds its frame and its children's to the flow's measure entries.
  virtual void Measure(TArray<FGSOFlowMeasure>& _Entries, INT _Entry) const;
  // Runs the node on the stack; the node reports its end through the tree's CompleteNode.
  virtual void Start(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
    (void)_Tree, (void)_Instance, (void)_Stack;
  }
  virtual void Update(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                      FLOAT _DeltaTime) {
    (void)_Tree, (void)_Instance, (void)_Stack, (void)_DeltaTime;
  }
  virtual void Abort(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // Still running on that instance (a frame of its own on one of its stacks).
  virtual UBOOL IsRunningOn(const UGSOBehaviorTreeInstance* _Instance) const;
  // Two frames of this node, the top one and one carried over from a second stack.
  virtual void MergeFrames(FGSOBehaviorFrame* _Top, FGSOBehaviorFrame* _Other) { (void)_Top, (void)_Other; }
  virtual void AddDebugText(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                            UGloamDebugDrawComponent* _DrawComponent) {
    (void)_Instance, (void)_Stack, (void)_DrawComponent;
  }
};

class UGSOBehaviorTree : public UObject {
  DECLARE_CLASS(UGSOBehaviorTree, UObject, 0, GloamGame)

public:
  // Run on the long-running flow from the instance's start.
  UGSOBNode* mRootNode = nullptr;
  // Run for each event and request on their flows.
  UGSOBNode* mEventNode = nullptr;
  // Measured once per tree, when its first instance starts.
  NOT_REFLECTED TArray<FGSOFlowDescriptor> mFlowDescriptors;

  const FGSOFlowDescriptor* FindFlowDescriptor(BYTE _FlowId) const;
  void SetFlowDescriptor(BYTE _FlowId, INT _ArenaBytes, INT _MaxDepth);
  // Walks the nodes of the flow: entry 0 the flow itself, then one entry per parallel branch; the
  // root frame counts in every entry.
  void MeasureFlow(BYTE _FlowId, TArray<FGSOFlowMeasure>& _OutEntries) const;

  // The instance starts: the root node runs on the long-running flow's stack (none without one).
  void StartOnInstance(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _MainStack);
  virtual void HandleEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event,
                   FGloamSORequestResult& _Result);
  virtual void AnswerRequest(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event,
                     FGloamSORequestResult& _Result);
  virtual void UpdateStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime);
  // The second stack of the flow holds a running node that the main stack lacks: it moves over.
  void ResumeFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Main, UGSOBehaviorExecutionStack* _Second);
  void SuspendStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  void AbortStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // A node reports its end: the awaited one leaves ActiveNode, for PendingCompletedNode on success.
  void CompleteNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBNode* _Node, UBOOL _bSuccess);

private:
  // Starts a node as the stack's awaited one.
  void RunNode(UGSOBNode* _Node, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

// The base of the action nodes: what it acts on is named by its target name.
class UGSOBActionNode : public UGSOBNode {
  DECLARE_ABSTRACT_CLASS(UGSOBActionNode, UGSOBNode, 0, GloamGame)

public:
  FName mTargetName;

  BYTE GetFrameKind() const override { return GSOFRAME_Action; }
  // Whether the node may start for the event.
  virtual UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
    (void)_Instance, (void)_Event;
    return TRUE;
  }
  // No stack of the instance has the node as its root's active or pending-completed node.
  UBOOL IsIdleOnInstance(const UGSOBehaviorTreeInstance* _Instance) const;
  // The group it acts on: its target name, else the group of the flow's event, else the
  // instance's.
  FName ResolveTargetName(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) const;
  void Start(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void AddDebugText(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                    UGloamDebugDrawComponent* _DrawComponent) override;
  // Its line of the stack's debug text: the class and the target name; kinds append their values.
  virtual FString GetDebugText() const;
  // Leaves: clears the running bit of its frame, pops it and reports the end to the tree.
  void FinishAction(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bSuccess);

  // The player nodes' shared steps: the start keeps the flow's interactant in the frame, the exit
  // forgets it, the update answers whether it is still there.
  void PlayerNodeStart(UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorActionFrame& _Frame) const;
  void PlayerNodeExit(FGSOBehaviorActionFrame& _Frame) const;
  UBOOL PlayerNodeUpdate(const FGSOBehaviorActionFrame& _Frame) const;

protected:
  // What the node does when it starts; TRUE when it is done at once (with _bOutSuccess).
  virtual UBOOL OnActionStart(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                              UBOOL& _bOutSuccess) {
    (void)_Tree, (void)_Instance, (void)_Stack;
    _bOutSuccess = TRUE;
    return TRUE;
  }
};

// Tells the tree instance's listeners and the object's level-script event receivers of the group.
class UGSOBActionSendKismetEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSendKismetEventNode, UGSOBActionNode, 0, GloamGame)

protected:
  UBOOL OnActionStart(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                      UBOOL& _bOutSuccess) override;
};
