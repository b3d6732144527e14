/*
 * Keeps the state of routes made of linked waypoints: the path object shared by a route's nodes,
 * the context of one run along it, and the manager that knows the route roots. A context starts on
 * a path, picks its first node, and registers itself there, which lets the path save the running
 * position. Saving turns nodes and actions into names, labels and indexes; loading puts them back
 * on the path, and the next start of a context uses them. Waypoints build their path first and
 * then register its root, at which point the manager applies a record still waiting for it.
 */
#include "Navigation/ActionPath.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamInvestigationGraph.h"
#include "GloamNPCMoveOps.h"
#include "GloamPawn_NPC.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointNodeIterator.h"
#include "UnActor.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnWorld.h"
#include "Waypoint.h"

// -- Saved records -------------------------------------------------------------------------------

FArchive& operator<<(FArchive& _Ar, FActionPathAttributeValue& _Value) {
  // The same operator both reads and writes, so the order of the fields is the stored layout.
  // Changing it makes existing records unreadable.
  return _Ar << _Value.mKey << _Value.mIntValue << _Value.mFloatValue;
}

FArchive& operator<<(FArchive& _Ar, FActionPathNodeAttributes& _Node) { return _Ar << _Node.mWaypointName << _Node.mValues; }

// The count is stored ahead of the name.
FArchive& operator<<(FArchive& _Ar, FActionPathExecutionCount& _Count) { return _Ar << _Count.mCount << _Count.mActionName; }

FArchive& operator<<(FArchive& _Ar, FActionPathRecord& _Record) {
  return _Ar << _Record.mAttributes << _Record.mExecutionCounts << _Record.mActionPairs << _Record.mNodeLabel
             << _Record.mActionIndex << _Record.mFlags;
}

namespace {

// Labels compare as unsigned numbers: a node never labelled (-1) counts as the last.
UBOOL IsWalkingForwards(const UActionPathExecutionContext* _Context) {
  // With no previous node the walk counts as forwards, with no current node it does not. From
  // label 3 to 4 is forwards and 4 to 3 is not. A previous label of -1 becomes 0xFFFFFFFF, which
  // is below no other label, so the result is false.
  if (!_Context->mPreviousNode.mInterface) return TRUE;
  if (!_Context->mCurrentNode.mInterface) return FALSE;
  return (DWORD)_Context->mPreviousNode.mInterface->GetLabel() < (DWORD)_Context->mCurrentNode.mInterface->GetLabel();
}

// A record names nodes and actions by their object names, which the templates a level was filled
// from share with its placed waypoints: the route's own node or action of that name comes first.
AWaypoint* FindRecordWaypoint(UActionPathObject* _Path, const FString& _Name) {
  for (FWaypointNodeIterator It(_Path->GetWaypointInterface()); It; It.Next()) {
    auto* Node = Cast<AWaypoint>(It.GetCurrent()->GetWaypointObject());
    if (Node && Node->GetName() == _Name) return Node;
  }
  // Reached only when the route has no such node; the search then covers all loaded packages and
  // may return a waypoint of another route.
  return FindObject<AWaypoint>(ANY_PACKAGE, *_Name);
}

UWaypointAction* FindRecordAction(UActionPathObject* _Path, const FString& _Name) {
  for (FWaypointNodeIterator It(_Path->GetWaypointInterface()); It; It.Next()) {
    auto* Node = Cast<AWaypoint>(It.GetCurrent()->GetWaypointObject());
    TArray<UWaypointAction*> Actions;
    // The list is fresh for each node, and a node that is no AWaypoint leaves it empty.
    if (Node) Node->FindAllActions(UWaypointAction::StaticClass(), Actions);
    for (UWaypointAction* Action : Actions) {
      if (Action && Action->GetName() == _Name) return Action;
    }
  }
  return FindObject<UWaypointAction>(ANY_PACKAGE, *_Name);
}

// Fills object and interface together, so that the two fields describe the same node; a null node
// gives a default reference.
FGloamWaypointRef MakeRef(IWaypointInterface* _Node) {
  FGloamWaypointRef Ref;
  if (_Node) {
    Ref.mObject = _Node->GetWaypointObject();
    Ref.mInterface = _Node;
  }
  return Ref;
}

}  // namespace

// -- UActionPathObject ---------------------------------------------------------------------------

IMPLEMENT_CLASS(UActionPathObject) {
  CONFIG(Engine);
  // The execution counts and the running context are transient. The counts outlive a session only
  // through the record, where actions stand under their names.
  PROPERTY(mActionExecutions, CPF_Transient);
  PROPERTY(mSavedNodeIndex);
  PROPERTY(mSavedActionIndex);
  PROPERTY_INT(mPathFlags);
  PROPERTY(mRootWaypoint);
  PROPERTY(mExecutingContext, CPF_Transient);
}

void UActionPathObject::BeginDestroy() {
  mExecutingContext = nullptr;
  for (FActionPathAttributeEntry& Entry : mAttributeEntries) Entry.mAttributes.Empty();
  mAttributeEntries.Empty();
  Super::BeginDestroy();
}

void UActionPathObject::Serialize(FArchive& _Ar) { Super::Serialize(_Ar); }

void UActionPathObject::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // The copies are held only through these maps.
  for (const FActionPathAttributeEntry& Entry : mAttributeEntries) {
    if (Entry.mNode) _Objects.AddItem(Entry.mNode);
    for (const auto& Pair : Entry.mAttributes) {
      if (Pair.Value) _Objects.AddItem(Pair.Value);
    }
  }
}

// Writes three things: the changed variable values, the execution counts, and, if a context is
// running, its position and bound actions. ApplyPersistentRecord is the counterpart, and the two
// must agree on every encoding used here.
void UActionPathObject::CreatePersistentRecord(FActionPathRecord& _Record) {
  _Record.mAttributes.Empty();
  for (const FActionPathAttributeEntry& Entry : mAttributeEntries) {
    FActionPathNodeAttributes& Node = _Record.mAttributes(_Record.mAttributes.AddZeroed());
    Node.mWaypointName = Entry.mNode ? Entry.mNode->GetName() : FString();
    for (const auto& Pair : Entry.mAttributes) {
      FActionPathAttributeValue Value;
      Value.mKey = Pair.Key;
      // The type of the value is not stored. A bool goes into the int field as 1 or 0, and on
      // loading the class of the attribute found under the key decides which field is read back.
      if (const UWaypointVariableAttributeBool* Bool = Cast<UWaypointVariableAttributeBool>(Pair.Value)) {
        Value.mIntValue = Bool->mValue ? 1 : 0;
      } else if (const UWaypointVariableAttributeInt* Int = Cast<UWaypointVariableAttributeInt>(Pair.Value)) {
        Value.mIntValue = Int->mValue;
      } else if (const UWaypointVariableAttributeFloat* Float = Cast<UWaypointVariableAttributeFloat>(Pair.Value)) {
        Value.mFloatValue = Float->mValue;
      }
      Node.mValues.AddItem(Value);
    }
  }

  _Record.mExecutionCounts.Empty();
  for (const auto& Pair : mActionExecutions) {
    FActionPathExecutionCount Count;
    Count.mCount = Pair.Value;
    Count.mActionName = Pair.Key ? Pair.Key->GetName() : FString();
    _Record.mExecutionCounts.AddItem(Count);
  }

  _Record.mFlags = 0;
  if (mPathFlags & PATHFLAG_RestoredPending) _Record.mFlags |= FActionPathRecord::RECORDFLAG_RestoredPending;
  UActionPathExecutionContext* Context = mExecutingContext;
  // Without a running context the position fields are not written. ApplyPersistentRecord reads
  // them only if RECORDFLAG_ContextRunning is set, so whatever they hold does no harm.
  if (!Context) return;
  _Record.mFlags |= FActionPathRecord::RECORDFLAG_ContextRunning;
  if (IsWalkingForwards(Context)) _Record.mFlags |= FActionPathRecord::RECORDFLAG_Forwards;
  IWaypointInterface* Current = Context->mCurrentNode.mInterface;
  if (Current) {
    _Record.mNodeLabel = Current->GetLabel();
    // An index of -1 stands for no current action.
    _Record.mActionIndex = Context->mCurrentAction ? Current->FindAction(Context->mCurrentAction) : -1;
  }
  _Record.mActionPairs.Empty();
  for (const auto& Pair : Context->mBoundActions) {
    UWaypointAction* Action = Pair.Value;
    IWaypointInterface* Node = Action ? Action->GetOwnerWaypoint() : nullptr;
    if (!Node) continue;
    // Label goes into the low 32 bits and index into the high ones: label 5 with index 2 gives
    // 0x0000000200000005. The DWORD cast must come before the widening, since a label of -1 would
    // otherwise be sign-extended and fill the index half with ones too.
    const QWORD Label = (DWORD)Node->GetLabel();
    const QWORD Index = (DWORD)Node->FindAction(Action);
    _Record.mActionPairs.AddItem(Label | (Index << 32));
  }
}

// Replaces the path's variable copies and counts with those of the record. The position is only
// stored here; a context takes it up later through StartAtNode and BindPendingActions.
void UActionPathObject::ApplyPersistentRecord(const FActionPathRecord& _Record) {
  for (FActionPathAttributeEntry& Entry : mAttributeEntries) Entry.mAttributes.Empty();
  mAttributeEntries.Empty();
  for (const FActionPathNodeAttributes& Node : _Record.mAttributes) {
    // An entry whose node was gone at save time was written with an empty name and cannot be
    // matched.
    if (Node.mWaypointName.Len() == 0) continue;
    AWaypoint* Waypoint = FindRecordWaypoint(this, Node.mWaypointName);
    if (!Waypoint) continue;
    for (const FActionPathAttributeValue& Value : Node.mValues) {
      UWaypointAttribute* Attribute = Waypoint->GetWaypointAttributeToModify(Value.mKey);
      // Mirrors the choice of field made when saving: a stored int of 1 turns a bool to true,
      // while an int variable receives the number itself. A key that yields none of the three
      // types is skipped.
      if (UWaypointVariableAttributeBool* Bool = Cast<UWaypointVariableAttributeBool>(Attribute)) {
        Bool->mValue = Value.mIntValue != 0;
      } else if (UWaypointVariableAttributeInt* Int = Cast<UWaypointVariableAttributeInt>(Attribute)) {
        Int->mValue = Value.mIntValue;
      } else if (UWaypointVariableAttributeFloat* Float = Cast<UWaypointVariableAttributeFloat>(Attribute)) {
        Float->mValue = Value.mFloatValue;
      }
    }
  }

  mActionExecutions.Empty();
  for (const FActionPathExecutionCount& Count : _Record.mExecutionCounts) {
    if (Count.mActionName.Len() == 0) continue;
    UWaypointAction* Action = FindRecordAction(this, Count.mActionName);
    // A count whose action cannot be found is dropped, so a later action starts from zero.
    if (Action) mActionExecutions.Set(Action, Count.mCount);
  }

  if (_Record.mFlags & FActionPathRecord::RECORDFLAG_RestoredPending) mPathFlags |= PATHFLAG_RestoredPending;
  else mPathFlags &= ~PATHFLAG_RestoredPending;
  // A record made without a running context leaves the saved position and the pending actions of
  // this path as they are.
  if (!(_Record.mFlags & FActionPathRecord::RECORDFLAG_ContextRunning)) return;
  // A label is kept as an index. This works because LabelNodes numbers the nodes in the same order
  // in which GetNodeAtIndex counts them.
  mSavedNodeIndex = _Record.mNodeLabel;
  mSavedActionIndex = _Record.mActionIndex;
  if (_Record.mFlags & FActionPathRecord::RECORDFLAG_Forwards) mPathFlags |= PATHFLAG_RestoredForwards;
  else mPathFlags &= ~PATHFLAG_RestoredForwards;
  mPendingActions.Empty();
  for (QWORD Pair : _Record.mActionPairs) {
    FActionPathPendingAction Pending;
    // Undoes the packing: 0x0000000200000005 gives label 5 and index 2. A half of 0xFFFFFFFF
    // becomes -1 again, and GetNodeAtIndex answers null for a label like that.
    Pending.mNodeLabel = (INT)(DWORD)(Pair & 0xFFFFFFFFull);
    Pending.mActionIndex = (INT)(DWORD)(Pair >> 32);
    mPendingActions.AddItem(Pending);
  }
}

void UActionPathObject::CreateCheckpointRecord(FActionPathRecord& _Record) { CreatePersistentRecord(_Record); }

void UActionPathObject::ApplyCheckpointRecord(const FActionPathRecord& _Record) { ApplyPersistentRecord(_Record); }

// Makes every node reachable from the root point back to this path, which is how a waypoint finds
// its route state.
void UActionPathObject::SetActionPathOnNodes(IWaypointInterface* _Root) {
  for (FWaypointNodeIterator It(_Root); It; It.Next()) It.GetCurrent()->SetActionPath(this);
}

// Numbers the nodes 0, 1, 2 and so on in iterator order. Saved positions and the test for walking
// forwards both rest on this order, so it has to match the one in GetNodeAtIndex.
void UActionPathObject::LabelNodes() {
  INT Label = 0;
  for (FWaypointNodeIterator It(GetWaypointInterface()); It; It.Next()) It.GetCurrent()->SetLabel(Label++);
}

// Walks the route from its root each time. A negative index or one past the last node gives null,
// which callers use to detect a saved position that no longer fits.
IWaypointInterface* UActionPathObject::GetNodeAtIndex(INT _Index) {
  if (_Index < 0) return nullptr;
  INT Position = 0;
  for (FWaypointNodeIterator It(GetWaypointInterface()); It; It.Next()) {
    if (Position++ == _Index) return It.GetCurrent();
  }
  return nullptr;
}

IWaypointInterface* UActionPathObject::GetWaypointInterface() const { return InterfaceCast<IWaypointInterface>(mRootWaypoint); }

void UActionPathObject::SetOwnerWaypoint(IWaypointInterface* _Waypoint) {
  // A null waypoint is ignored and the former root stays.
  if (_Waypoint) mRootWaypoint = _Waypoint->GetWaypointObject();
}

void UActionPathObject::IncrementActionExecutions(UWaypointAction* _Action) {
  // A MaxExecutions of 0 means no limit, so such actions are not counted and do not appear in the
  // record.
  if (!_Action || _Action->MaxExecutions == 0) return;
  if (INT* Count = mActionExecutions.Find(_Action)) ++*Count;
  else mActionExecutions.Set(_Action, 1);
}

UBOOL UActionPathObject::IsBelowExecutionLimit(const UWaypointAction* _Action) const {
  if (!_Action || _Action->MaxExecutions == 0) return TRUE;
  const INT* Count = mActionExecutions.Find(const_cast<UWaypointAction*>(_Action));
  // With a limit of 2, an action with no count or a count of 1 may run, and one with a count of 2
  // may not.
  return !Count || *Count < _Action->MaxExecutions;
}

// The result selects a case in ChooseStartNodeByMode.
INT UActionPathObject::GetRouteStartMode() const { return GetDutyKind(this); }

UBOOL UActionPathObject::HasSavedStart() const {
  if (mPathFlags & PATHFLAG_RestoredPending) return TRUE;
  // Node 0 with action 0 is the very start of the route and so not worth resuming. Node 0 with
  // action 2 counts as a saved start, as does node 3 with action 0; a node index of -1 does not.
  return mSavedNodeIndex >= 0 && !(mSavedNodeIndex == 0 && mSavedActionIndex == 0);
}

// Gives the route's own copy of a variable attribute, made on first request and returned again
// afterwards, so that changes last for the life of the path. Other kinds of attribute get null, as
// they are not copied.
UWaypointAttribute* UActionPathObject::GetAttributeCopy(UObject* _Node, UWaypointAttribute* _Attribute) {
  if (!_Node || !Cast<UWaypointVariableAttribute>(_Attribute)) return nullptr;
  INT Key = _Attribute->mIndex;
  // An attribute without an index of its own is keyed by its place in the node's attribute list.
  // The key also goes into the record, so reordering that list would move saved values to other
  // attributes.
  if (Key < 0) {
    IWaypointInterface* Node = InterfaceCast<IWaypointInterface>(_Node);
    TArray<UWaypointAttribute*> Attributes;
    if (Node) Node->GetWaypointAttributes(Attributes);
    Key = Attributes.FindItemIndex(_Attribute);
  }
  FActionPathAttributeEntry* Entry = nullptr;
  for (FActionPathAttributeEntry& Each : mAttributeEntries) {
    if (Each.mNode == _Node) {
      Entry = &Each;
      break;
    }
  }
  if (!Entry) {
    // Entry points into the array and would dangle once the array grows, so it must not be kept
    // beyond this call.
    Entry = &mAttributeEntries(mAttributeEntries.AddZeroed());
    Entry->mNode = _Node;
  }
  if (UWaypointAttribute** Copy = Entry->mAttributes.Find(Key)) return *Copy;
  // The placed attribute keeps its designed value; the route changes only its copy.
  UWaypointAttribute* Copy = ConstructObject<UWaypointAttribute>(_Attribute->GetClass(), this, NAME_None, RF_NoFlags, _Attribute);
  Entry->mAttributes.Set(Key, Copy);
  return Copy;
}

// Picks the path class by the type of the root, creates the path beside the root in the same
// outer, and links it to all nodes of the route. The nodes get no labels here; that is the work of
// LabelNodes.
UActionPathObject* CreateActionPath(AWaypoint* _Root) {
  if (!_Root) return nullptr;
  UClass* Class = _Root->IsA(AWaypointInvestigation::StaticClass()) ? UInvestigationGraph::StaticClass() : UActionPathObject::StaticClass();
  UActionPathObject* Path = ConstructObject<UActionPathObject>(Class, _Root->GetOuter(), NAME_None, RF_Transactional);
  if (!Path) return nullptr;
  Path->mRootWaypoint = _Root;
  _Root->SetActionPath(Path);
  Path->SetActionPathOnNodes(_Root);
  return Path;
}

// -- UActionPathExecutionContext -----------------------------------------------------------------

IMPLEMENT_CLASS(UActionPathExecutionContext) {
  CONFIG(Engine);
  PROPERTY(mPawns, CPF_Transient);
  PROPERTY(mBoundActions, CPF_Transient);
  PROPERTY(mActionPath, CPF_Transient);
  PROPERTY(mJustStarted, CPF_Transient);
  PROPERTY(mStartTimer, CPF_Transient);
  PROPERTY(mUpdateTimer, CPF_Transient);
  PROPERTY(mCurrentAction, CPF_Transient);
  PROPERTY(mResumeCount, CPF_Transient);
  PROPERTY(mResumeActionIndex, CPF_Transient);
  PROPERTY(mFlagGroup, CPF_Transient);
  PROPERTY(mDirection, CPF_Transient);
  PROPERTY(mActionData, CPF_Transient);
  PROPERTY(mActionScratch, CPF_Transient);
  PROPERTY(mPendingAction, CPF_Transient);
  PROPERTY(mActionTime, CPF_Transient);
  PROPERTY(mLastRandomChoice, CPF_Transient);
  PROPERTY(mLookAtIndex, CPF_Transient);
  PROPERTY(mSavedSwitches, CPF_Transient);
}

void UActionPathExecutionContext::Serialize(FArchive& _Ar) { Super::Serialize(_Ar); }

// The node references and the four objects below are not in the property table above, so the
// garbage collector learns of them only here. A new object field without a property needs a line
// here too.
void UActionPathExecutionContext::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FGloamWaypointRef* Node : {&mCurrentNode, &mPreviousNode, &mTargetNode}) {
    if (Node->mObject) _Objects.AddItem(Node->mObject);
  }
  // The static_cast gives the braced list one common element type, without which the loop would
  // not compile.
  for (UObject* Object : {mRunningBehavior, mCreatorData, mDialogueAction, static_cast<UObject*>(mAttackTarget)}) {
    if (Object) _Objects.AddItem(Object);
  }
}

void UActionPathExecutionContext::HandAnimNotifyToPawn(AGloamPawn_NPC* _NPC) {
  if (!(mPathStatus & PATHSTATUS_AnimNotify)) return;
  // The notify is used up even when there is no NPC to receive it, so it cannot reach a later one.
  mPathStatus &= ~PATHSTATUS_AnimNotify;
  if (_NPC) _NPC->mWaypointAnimDone = 1;
}

void UActionPathExecutionContext::Start(UActionPathObject* _Path, IWaypointInterface* _StartNode, APawn* _Pawn, UBOOL _bKeepPosition) {
  if (_Pawn) mPawns.AddItem(_Pawn);
  // Pawn and path must be in place before StartAtNode, which reads the path for the root and the
  // saved position and may read the first pawn to find the nearest node.
  mActionPath = _Path;
  StartAtNode(_StartNode, _Pawn, _bKeepPosition);
  // Only whether the route has exactly one enabled node matters: counting stops at two.
  INT Enabled = 0;
  for (FWaypointNodeIterator It(mCurrentNode.mInterface); It && Enabled < 2; It.Next()) {
    if (It.GetCurrent()->IsEnabled()) ++Enabled;
  }
  if (Enabled == 1) mFlags |= CTXFLAG_SingleEnabledNode;
  else mFlags &= ~CTXFLAG_SingleEnabledNode;
  mJustStarted = 0;
}

// Picks the first node in this order: the node given by the caller, then, if the position is to be
// kept or there is no pawn, the saved one or the root, and otherwise the one nearest to the pawn.
// It then sets up the previous node and prepares the pawn.
void UActionPathExecutionContext::StartAtNode(IWaypointInterface* _StartNode, APawn* _Pawn, UBOOL _bKeepPosition) {
  mTargetNode = FGloamWaypointRef();
  if (!mActionPath) {
    mCurrentNode = FGloamWaypointRef();
    return;
  }
  IWaypointInterface* Root = mActionPath->GetWaypointInterface();
  IWaypointInterface* Current = nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  if (_StartNode) {
    Current = _StartNode;
  } else if (_bKeepPosition || !_Pawn) {
    if ((mActionPath->mPathFlags & UActionPathObject::PATHFLAG_RestoredPending) || mActionPath->mSavedNodeIndex >= 0) {
      Current = ChooseStartNode(Root);
      // A saved position serves one start only. ChooseStartNode clears the restored flag and this
      // line the index, so the next start of this kind begins at the root.
      mActionPath->mSavedNodeIndex = -1;
    } else {
      Current = Root;
    }
  } else {
    Current = FindNearestInChain(this, Root, _Pawn->Location);
    IWaypointInterface* Next = Current ? Current->GetNextWaypoint(0) : nullptr;
    INT StopKind = 0;
    // A pawn already between the nearest node and the next one goes on to the next instead of
    // walking back. With nodes at 0 and 100 and the pawn at 30, the nearest is 0 but 100 is
    // chosen, unless the node at 0 demands a stop.
    if (Next && IsProjectionOnSegment(Current->GetLocation(), Next->GetLocation(), _Pawn->Location) &&
        !Current->NeedMovementStop(this, StopKind)) {
      Current = Next;
    }
  }
  mCurrentNode = MakeRef(Current);

  // From here on the path saves the position of this context.
  mActionPath->mExecutingContext = this;
  IWaypointInterface* Previous = nullptr;
  // The node behind depends on the direction: walking backwards, it is the next one in the chain.
  // ChooseStartNode can turn mDirection around, so this must come after the choice of the node.
  if (Current) Previous = mDirection == DIRECTION_Forwards ? Current->GetPreviousWaypoint(0) : Current->GetNextWaypoint(0);
  mPreviousNode = MakeRef(Previous);

  if (!_Pawn || !Current) return;
  if (NPC) {
    // The caps of an earlier node are removed first, so that only those of the start node apply.
    NPC->mWaypointFillInCaps.Reset();
    NPC->mWaypointFillInCaps.AddItem(Current->GetFillInCaps());
    NPC->mHeroCloseByLookAtCaps = Current->GetHeroCloseByLookAtCaps();
    ResetRouteFillIns(this, NPC);
  }
  if (Current->HasMotionRoot()) {
    _Pawn->SetPhysics((EPhysics)NPC_WaypointActionPhysics);
    // The flag remembers that this context changed the physics. Walking is restored only in that
    // case, so a pawn in some other physics state is not disturbed.
    mFlags |= CTXFLAG_RootMotionPhysics;
  } else if (mFlags & CTXFLAG_RootMotionPhysics) {
    _Pawn->SetPhysics(PHYS_Walking);
    mFlags &= ~CTXFLAG_RootMotionPhysics;
  }
}

// Tries the route's own start mode and falls back on mode 2, the search near the pawn, if that
// finds no node. The result can still be null, for instance when there is no pawn.
IWaypointInterface* UActionPathExecutionContext::ChooseStartNode(IWaypointInterface* _Given) {
  if (!mActionPath) return nullptr;
  const INT Mode = mActionPath->GetRouteStartMode();
  IWaypointInterface* Node = ChooseStartNodeByMode(Mode, _Given);
  mActionPath->mPathFlags &= ~UActionPathObject::PATHFLAG_RestoredPending;
  // Mode 2 has just failed if it was the first choice, so it is not tried twice.
  if (!Node && Mode != 2) Node = ChooseStartNodeByMode(2, _Given);
  return Node;
}

// Modes 1 and 4 resume from the saved position, 2 looks near the first pawn, and 3 takes the given
// node. Any other mode gives null and so leads to the fallback in ChooseStartNode.
IWaypointInterface* UActionPathExecutionContext::ChooseStartNodeByMode(INT _Mode, IWaypointInterface* _Given) {
  switch (_Mode) {
    case 1:
    case 4: {
      // A saved label the route no longer has gives no node, and the fallback below takes over.
      IWaypointInterface* Node = mActionPath->GetNodeAtIndex(mActionPath->mSavedNodeIndex);
      if (!(mActionPath->mPathFlags & UActionPathObject::PATHFLAG_RestoredForwards)) mDirection = DIRECTION_Backwards;
      if (!Node) return nullptr;
      // Mode 4 goes on to the node after the saved one. If the saved node is the last, it is used
      // itself, together with its saved action, just as in mode 1.
      IWaypointInterface* Next = _Mode == 4 ? Node->GetNextWaypoint(0) : nullptr;
      if (Next) return Next;
      // Nor is a saved action index the node does not have kept.
      const INT Action = mActionPath->mSavedActionIndex;
      // On a node with three actions, a saved index of 2 is kept, while 3 becomes -1.
      mResumeActionIndex = Action >= 0 && Action < Node->GetWaypointActionCount() ? Action : -1;
      return Node;
    }
    case 2: {
      APawn* Pawn = mPawns.Num() > 0 ? mPawns(0) : nullptr;
      if (!Pawn) return nullptr;
      IWaypointInterface* Nearest = FindNearestInChain(this, _Given, Pawn->Location);
      if (!Nearest) return nullptr;
      IWaypointInterface* After = Nearest->SelectNextWaypoint(DIRECTION_Forwards, this);
      // Without a following node there is nothing to compare, so the nearest is the start.
      if (!After) return Nearest;
      return PickFarther(Nearest->GetWaypointObject(), After->GetWaypointObject(), Pawn->Location) == After->GetWaypointObject() ? After
                                                                                                                             : Nearest;
    }
    case 3: return _Given;
    default: return nullptr;
  }
}


void UActionPathExecutionContext::Reset() {
  // Must run before mFlags is set to zero below. The flag is the only sign that this context holds
  // the engine state, and losing it would leave the hold in place.
  DropRoutineLock();
  mPawns.Empty();
  mBoundActions.Empty();
  mCurrentNode = FGloamWaypointRef();
  mPreviousNode = FGloamWaypointRef();
  mTargetNode = FGloamWaypointRef();
  mJustStarted = 0;
  mStartTimer = -1.f;
  mUpdateTimer = -1.f;
  mCurrentAction = nullptr;
  mResumeCount = -1;
  mResumeActionIndex = -1;
  mActionData.Empty();
  mActionScratch = nullptr;
  mPendingAction = nullptr;
  mActionTime = 0.f;
  mLastRandomChoice = -1;
  mLookAtIndex = -1;
  mSavedSwitches = 0;
  mFlags = 0;
  mPathStatus = 0;
  mSuspension = SUSPENSION_Running;
  mRunningBehavior = nullptr;
  mCreatorData = nullptr;
  mDialogueAction = nullptr;
  mAttackTarget = nullptr;
  mAttackMode = 0;
  mTotalTime = 0.f;
  // The path may already belong to another context, which must then stay registered.
  if (mActionPath && mActionPath->mExecutingContext == this) mActionPath->mExecutingContext = nullptr;
  mActionPath = nullptr;
}

// Turns the label and index pairs of a loaded record back into actions, each bound under its owner
// object.
void UActionPathExecutionContext::BindPendingActions() {
  if (!mActionPath) return;
  for (const FActionPathPendingAction& Pending : mActionPath->mPendingActions) {
    // Saved labels and indexes may name nodes or actions the route no longer has.
    IWaypointInterface* Node = mActionPath->GetNodeAtIndex(Pending.mNodeLabel);
    UWaypointAction* Action = Node ? Node->GetWaypointAction(Pending.mActionIndex) : nullptr;
    if (!Action) continue;
    UObject* Linked = Action->GetOwnerObject();
    // A binding already present for the same object wins, as does the first of several pending
    // ones.
    if (!mBoundActions.Find(Linked)) mBoundActions.Set(Linked, Action);
  }
}

void UActionPathExecutionContext::SetFindOrAdd(UWaypointAction* _Key, UWaypointActionData* _Value) { mActionData.Set(_Key, _Value); }

FGloamWaypointRef UActionPathExecutionContext::GetNextWaypoint() { return ChooseNextRoutineWaypoint(this); }

// Setting the same node again must change nothing: otherwise the previous node would become equal
// to the current one and the walking direction, which is read from their labels, would be lost. A
// real change also clears the target, which was chosen from the old node.
void UActionPathExecutionContext::SetCurrentNode(const FGloamWaypointRef& _Node) {
  if (_Node == mCurrentNode) return;
  mPreviousNode = mCurrentNode;
  mCurrentNode = _Node;
  mTargetNode = FGloamWaypointRef();
}

UBOOL UActionPathExecutionContext::IsAtTarget() const { return mCurrentNode == mTargetNode; }

void UActionPathExecutionContext::TakeRoutineLock() {
  // The flag makes repeated calls add just one hold, matching the single one that DropRoutineLock
  // removes.
  if (mFlags & CTXFLAG_RoutineLock) return;
  mFlags |= CTXFLAG_RoutineLock;
  if (GCurrentGameInfo && GCurrentGameInfo->AIManager) GCurrentGameInfo->AIManager->AddEngineStateHold();
}

void UActionPathExecutionContext::DropRoutineLock() {
  if (!(mFlags & CTXFLAG_RoutineLock)) return;
  mFlags &= ~CTXFLAG_RoutineLock;
  if (GCurrentGameInfo && GCurrentGameInfo->AIManager) GCurrentGameInfo->AIManager->RemoveEngineStateHold();
}

// Looks at the first pawn only. The result is null without pawns or when that pawn is no NPC, so
// callers have to check it.
AGloamPawn_NPC* UActionPathExecutionContext::GetNPC() const { return mPawns.Num() > 0 ? Cast<AGloamPawn_NPC>(mPawns(0)) : nullptr; }

// -- UActionPathManager --------------------------------------------------------------------------

IMPLEMENT_STRUCT(FGloamActionPathEntry, GloamGame) {
  PROPERTY(mActor);
  PROPERTY(mDestination);
  PROPERTY(mPoints);
}

IMPLEMENT_CLASS(UActionPathManager) {
  CONFIG(Engine);
  PROPERTY(mRegisteredWaypoints, CPF_Transient);
  PROPERTY(mReserved, CPF_Transient);
  PROPERTY(mCachedPaths, CPF_Transient);
  PROPERTY(mPendingPaths, CPF_Transient);
}

void UActionPathManager::Reset() {
  mRegisteredWaypoints.Empty();
  mPendingRecords.Empty();
  ForgetCachedPaths();
}

void UActionPathManager::ForgetCachedPaths() {
  // The entries are overwritten rather than removed, so the number of cache slots stays the same.
  for (FGloamActionPathEntry& Entry : mCachedPaths) Entry = FGloamActionPathEntry();
  mPendingPaths.Reset();
}

// Adds a route root and applies the record waiting under its name, if there is one. It may be
// called repeatedly for the same waypoint: the list takes it once, and a later call can still
// deliver a record that found no path before.
void UActionPathManager::RegisterWaypoint(AWaypoint* _Waypoint) {
  if (!_Waypoint) return;
  ULevel* Level = _Waypoint->GetLevel();
  // A waypoint that is not among the actors of its level, such as a template, is refused.
  if (!Level || !Level->Actors.ContainsItem(_Waypoint)) return;
  mRegisteredWaypoints.AddUniqueItem(_Waypoint);
  const FActionPathRecord* Pending = mPendingRecords.Find(_Waypoint->GetFName());
  UActionPathObject* Path = _Waypoint->GetActionPath();
  // Without its path the record stays until one registers that can take it.
  if (!Pending || !Path) return;
  Path->ApplyPersistentRecord(*Pending);
  // Removed only after use, because Pending points into this map. Removal also keeps a later
  // registration from resetting the route to the loaded state.
  mPendingRecords.Remove(_Waypoint->GetFName());
}

void UActionPathManager::UnregisterWaypoint(AWaypoint* _Waypoint) {
  if (_Waypoint) mRegisteredWaypoints.RemoveItem(_Waypoint);
}

// Searches the routes of all registered roots and returns the first node of that name. A null
// level matches every level; otherwise it is the root's level that is compared, not that of the
// node found.
IWaypointInterface* UActionPathManager::FindNodeByName(FName _Name, ULevel* _Level) {
  for (AWaypoint* Waypoint : mRegisteredWaypoints) {
    if (!Waypoint || (_Level && Waypoint->GetLevel() != _Level) || !Waypoint->GetActionPath()) continue;
    for (FWaypointNodeIterator It(Waypoint); It; It.Next()) {
      UObject* Object = It.GetCurrent()->GetWaypointObject();
      if (Object && Object->GetFName() == _Name) return It.GetCurrent();
    }
  }
  return nullptr;
}

IWaypointInterface* UActionPathManager::FindNodeByName(const FString& _Name, ULevel* _Level) { return FindNodeByName(FName(*_Name), _Level); }

// The room tells apart nodes that share a name. Only an AWaypoint carries a room, so other kinds
// of node are never matched.
IWaypointInterface* UActionPathManager::FindNodeByNameInRoom(FName _Name, INT _RoomID) {
  for (AWaypoint* Waypoint : mRegisteredWaypoints) {
    if (!Waypoint || !Waypoint->GetActionPath()) continue;
    for (FWaypointNodeIterator It(Waypoint); It; It.Next()) {
      const AWaypoint* Node = Cast<AWaypoint>(It.GetCurrent()->GetWaypointObject());
      if (Node && Node->mRoomID == _RoomID && Node->GetFName() == _Name) return It.GetCurrent();
    }
  }
  return nullptr;
}

// -- The route's set-up on its waypoints -----------------------------------------------------------

namespace {

// The game's action-path manager while it also has its AI manager; null otherwise.
UActionPathManager* GetRouteManager() {
  if (!GCurrentGameInfo || !GCurrentGameInfo->AIManager) return nullptr;
  return GCurrentGameInfo->ActionPathManager;
}

// Whether the waypoint is the first waypoint of its action path.
UBOOL IsPathHead(AWaypoint* _Waypoint) {
  UActionPathObject* Path = _Waypoint->GetActionPath();
  IWaypointInterface* Head = Path ? Path->GetWaypointInterface() : nullptr;
  return Head && Head->GetWaypointObject() == _Waypoint;
}

// Only the root of a route registers, and only while the game has the managers that keep routes.
void RegisterRouteRoot(AWaypoint* _Waypoint) { _Waypoint->RegisterPathHead(); }

}  // namespace

// Called from loading, from the start of play and from the record functions, since the managers
// may not exist yet at the earlier moments. A call that comes too early does nothing, and a later
// one makes up for it.
void AWaypoint::RegisterPathHead() {
  if (!IsPathHead(this)) return;
  if (UActionPathManager* Manager = GetRouteManager()) Manager->RegisterWaypoint(this);
}

void AWaypoint::PostLoad() {
  Super::PostLoad();
  BindItems();
  // The path has to be built before registering, because the test for the route's head reads it.
  UpdateActionPath();
  if (!HasAnyFlags(RF_ClassDefaultObject)) RegisterPathHead();
}

void AWaypoint::PostBeginPlay() {
  Super::PostBeginPlay();
  RegisterPathHead();
}

void AWaypoint::Spawned() {
  Super::Spawned();
  RequestPruneAttributes();
}

void AWaypoint::BeginDestroy() {
  mNextWaypoints.Empty();
  mPreviousWaypoints.Empty();
  mAttributes.Empty();
  mActionPath = nullptr;
  Super::BeginDestroy();
}

void AWaypoint::PostScriptDestroyed() {
  // Done here and not in BeginDestroy, which clears mActionPath; without the path the waypoint
  // would no longer be recognised as a head and would stay in the manager's list.
  if (!HasAnyFlags(RF_ClassDefaultObject) && IsPathHead(this)) {
    if (UActionPathManager* Manager = GetRouteManager()) Manager->UnregisterWaypoint(this);
  }
  Super::PostScriptDestroyed();
}

// Writes nothing to the record; the call only serves as another chance to register.
void AWaypoint::CreatePersistentRecord(FWaypointRecord& /*_OutRecord*/) { RegisterPathHead(); }

void AWaypoint::ApplyPersistentRecord(const FWaypointRecord& /*_Record*/) { RegisterPathHead(); }

void AWaypoint::CreateCheckpointRecord(FWaypointRecord& _OutRecord) { CreatePersistentRecord(_OutRecord); }

void AWaypoint::ApplyCheckpointRecord(const FWaypointRecord& _Record) { ApplyPersistentRecord(_Record); }

namespace {
// A level filled from content: its placed waypoints came with the route their templates built as
// they loaded, whose nodes are the templates. Each placed route is built again on the placed ones.
void BuildPlacedRoutes(UWorld* /*_World*/, ULevel* /*_Level*/, const TArray<AActor*>& /*_Templates*/,
                       const TArray<AActor*>& _Placed) {
  // The first pass clears every path whose root is not among the placed actors, and only then does
  // the second build new ones. In a single pass, a route would be built while some of its nodes
  // still carried the path of the templates.
  for (AActor* Actor : _Placed) {
    auto* Waypoint = Cast<AWaypoint>(Actor);
    UActionPathObject* Path = Waypoint ? Waypoint->GetActionPath() : nullptr;
    if (Path && !_Placed.ContainsItem(Cast<AActor>(Path->mRootWaypoint))) Waypoint->mActionPath = nullptr;
  }
  for (AActor* Actor : _Placed) {
    auto* Waypoint = Cast<AWaypoint>(Actor);
    if (!Waypoint) continue;
    Waypoint->UpdateActionPath();
    RegisterRouteRoot(Waypoint);
  }
}
}  // namespace

// Has to run before a level is filled, as the hook acts only on later fills.
void RegisterPlacedRoutes() { GPopulateLevelHook.AddPermanent(&BuildPlacedRoutes); }

// Catches up for waypoints that began play while the managers were absent and whose own
// registration therefore did nothing.
void UActionPathManager::RegisterRoutesInPlay(UWorld* _World) {
  if (!_World) return;
  for (FActorIterator It(_World); It; ++It) {
    auto* Waypoint = Cast<AWaypoint>(*It);
    // Waypoints that have not begun play are left out, as they register in their own
    // PostBeginPlay. Those about to be destroyed must not enter the list again.
    if (Waypoint && Waypoint->bHasBegunPlay && !Waypoint->IsPendingKillActor()) RegisterRouteRoot(Waypoint);
  }
}
