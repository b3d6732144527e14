/*
 * Waypoints are the nodes of the routes NPCs follow: each holds links to next and previous nodes,
 * a list of actions and a list of attributes. Walking code calls GetMovementPath, which steps
 * through SelectNextWaypoint and collects locations until a node asks for a stop. Route-wide data
 * such as the Duty attribute and the copies of variable attributes is reached through the shared
 * action path, which is owned by the first node. When a level is placed, the hook at the end gives
 * the placed waypoints their own copies of the template's items and then binds them.
 */
#include "Waypoint.h"

#include "GloamInvestigationGraph.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointAttributes.h"
#include "Navigation/WaypointConditionExpression.h"
#include "Navigation/WaypointFlowActions.h"
#include "UnCString.h"
#include "UnComponent.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPlacedActorReferences.h"
#include "UnSequence.h"
#include "UnString.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"
#include "WaypointRenderingComponents.h"

#include <cmath>

namespace {

UObject* WaypointObjectOf(IWaypointInterface* _Waypoint) { return _Waypoint ? _Waypoint->GetWaypointObject() : nullptr; }

// Links are stored as objects and viewed as interfaces on demand, so comparisons are made on
// object pointers. A stored object without the interface gives null, which readers of the lists
// have to expect.
IWaypointInterface* WaypointViewOf(UObject* _Object) { return InterfaceCast<IWaypointInterface>(_Object); }

// The first attribute of the class (or a subclass) on the waypoint.
template <class T> T* FindAttributeOfClass(IWaypointInterface* _Waypoint) {
  if (!_Waypoint) return nullptr;
  const INT Index = _Waypoint->FindAttribute(T::StaticClass(), 0);
  return Index == INDEX_NONE ? nullptr : Cast<T>(_Waypoint->GetWaypointAttribute(Index));
}

// A list index the setters and removals may touch: a negative one never does.
template <class T> UBOOL IsListIndex(const TArray<T>& _List, INT _Index) { return _Index >= 0 && _Index < _List.Num(); }

// Radians to rotator units, as the facing of a motion root takes them.
INT ToRotatorUnits(DOUBLE _Radians) { return appRound(static_cast<FLOAT>(_Radians * 65535.0 / 6.283185307179586)); }

}  // namespace

// -- AWaypoint ------------------------------------------------------------------------------------

INT AWaypoint::GetInteractionKind() {
  for (UWaypointAction* Action : mActions) {
    if (!Action) continue;
    if (const INT Kind = Action->GetInteractionKind()) return Kind;
  }
  return 0;
}

void AWaypoint::RefreshEditorLabels() {
  mEditorLabels.Empty();
  // The limit of 4 applies to list positions, not to labels: a null among the first four actions
  // costs a label, and the fifth action does not move up.
  for (INT Index = 0; Index < mActions.Num() && Index < 4; ++Index) {
    if (mActions(Index)) mEditorLabels.AddItem(mActions(Index)->GetDescription());
  }
  if (UWaypointAttribute_Duty* Duty = FindAttributeOfClass<UWaypointAttribute_Duty>(this)) mEditorLabels.AddItem(Duty->GetDescription());
}

// Limits apply to the exact Duty class alone; other attributes pass. A Duty is valid when it is
// the one the action path resolves to and its waypoint either starts the route or has a spawner as
// its first previous link.
UBOOL AWaypoint::IsAttributeValid(UWaypointAttribute* _Attribute) {
  if (!_Attribute || _Attribute->GetClass() != UWaypointAttribute_Duty::StaticClass()) return TRUE;
  if (_Attribute != GetActionPathOccupation()) return FALSE;
  return mPreviousWaypoints.Num() == 0 || Cast<AWaypointNPCSpawnerBase>(mPreviousWaypoints(0)) != nullptr;
}

UBOOL AWaypoint::PruneAttributes() {
  UBOOL bRemoved = FALSE;
  // Runs backwards so that a removal does not shift entries still to be looked at. Attributes
  // without bit 2 in mItemFlags are kept, valid or not.
  for (INT Index = mAttributes.Num() - 1; Index >= 0; --Index) {
    UWaypointAttribute* Attribute = mAttributes(Index);
    if (!Attribute || !(Attribute->mItemFlags & (1u << 2)) || IsAttributeValid(Attribute)) continue;
    mAttributes.Remove(Index);
    bRemoved = TRUE;
  }
  return bRemoved;
}

AWaypoint::AWaypoint() {
  mPathRenderer = CreateComponent<UWaypointRenderingComponent>(TEXT("PathRenderer"));
  Components.AddItem(mPathRenderer);
  Components.AddItem(CreateComponent<UWaypointInteractionRenderingComponent>(TEXT("InteractionRenderer")));
}

void AWaypoint::MarkPathRendererDirty() {
  // The flag has to be set before the reattach is requested, so that the component finds it when
  // it is attached again.
  if (UWaypointRenderingComponent* Renderer = Cast<UWaypointRenderingComponent>(mPathRenderer)) Renderer->mbRebuildLines = 1;
  if (mPathRenderer) mPathRenderer->BeginDeferredReattach();
}

void AWaypoint::SetColorLink(INT _ColorLink) {
  mColorLink = _ColorLink;
  MarkPathRendererDirty();
}

UBOOL AWaypoint::IsRenderingLinkLastWithFirst() {
  // The end-of-routine mode comes from the route's Duty: 0 draws a link from the last node to the
  // first, and 1, tested below, draws the last onto itself. A waypoint without a path or a Duty
  // draws neither.
  const UWaypointAttribute_Duty* Duty = mActionPath ? GetActionPathOccupation() : nullptr;
  return Duty && Duty->mEndOfRoutineMode == 0;
}

UBOOL AWaypoint::IsRenderingLinkLastOnItself() {
  const UWaypointAttribute_Duty* Duty = mActionPath ? GetActionPathOccupation() : nullptr;
  return Duty && Duty->mEndOfRoutineMode == 1;
}

UBOOL AWaypoint::GetLocation(FWaypointLocation& _OutLocation, UActionPathExecutionContext* _Context, INT _Extra) {
  // The waypoint's own position without an orientation is the default; the visitor gets the same
  // struct and may overwrite it while it goes through the waypoint. Its result tells
  // GetMovementPath whether the path stops here.
  _OutLocation.mLocation = Location;
  _OutLocation.mOrientation = FRotator();
  _OutLocation.mbOrientationValid = 0;
  LocationVisitor Visitor(_Context, _Extra, _OutLocation);
  Visitor.Begin(this);
  return Visitor.GetResult();
}

// Returns an index, not a truth value: 0 is a hit on the first link, and a miss is INDEX_NONE.
// Compare with INDEX_NONE instead of testing it as a condition.
INT AWaypoint::HasNextWaypoint(IWaypointInterface* _Waypoint) {
  return _Waypoint ? mNextWaypoints.FindItemIndex(WaypointObjectOf(_Waypoint)) : INDEX_NONE;
}

INT AWaypoint::HasPreviousWaypoint(IWaypointInterface* _Waypoint) {
  return _Waypoint ? mPreviousWaypoints.FindItemIndex(WaypointObjectOf(_Waypoint)) : INDEX_NONE;
}

void AWaypoint::SetPreviousWaypoint(INT _Index, IWaypointInterface* _Waypoint) {
  // A null waypoint is stored as a null entry, which keeps the indexes of the other links
  // unchanged.
  if (IsListIndex(mPreviousWaypoints, _Index)) mPreviousWaypoints(_Index) = WaypointObjectOf(_Waypoint);
}

void AWaypoint::SetNextWaypoint(INT _Index, IWaypointInterface* _Waypoint) {
  if (IsListIndex(mNextWaypoints, _Index)) mNextWaypoints(_Index) = WaypointObjectOf(_Waypoint);
}

void AWaypoint::ClearPreviousWaypoints() { mPreviousWaypoints.Empty(); }

void AWaypoint::ClearNextWaypoints() { mNextWaypoints.Empty(); }

void AWaypoint::AddNextWaypoint(IWaypointInterface* _Waypoint) {
  UObject* Object = WaypointObjectOf(_Waypoint);
  if (!Object) return;
  // Links one way; the other waypoint's previous list is not touched, so the caller has to add
  // that side too.
  mNextWaypoints.AddUniqueItem(Object);
  if (!HasMotionRoot()) return;
  // A motion root's animation starts along its rotation: it faces where it leads.
  const FVector Direction = _Waypoint->GetLocation() - Location;
  const DOUBLE Yaw = std::atan2(static_cast<DOUBLE>(Direction.Y), static_cast<DOUBLE>(Direction.X));
  const DOUBLE Pitch = std::atan2(static_cast<DOUBLE>(Direction.Z),
                                  std::sqrt(static_cast<DOUBLE>(Direction.X) * Direction.X + static_cast<DOUBLE>(Direction.Y) * Direction.Y));
  // Done even if the link already existed, so the waypoint passed last sets the facing. A
  // direction of (100, 100, 0) gives a yaw of 45 degrees, 8191.9 units rounded to 8192, and a
  // pitch of 0.
  SetRotation(FRotator(ToRotatorUnits(Pitch), ToRotatorUnits(Yaw), 0));
}

INT AWaypoint::RemoveNextWaypoint(IWaypointInterface* _Waypoint) {
  return _Waypoint ? mNextWaypoints.RemoveItem(WaypointObjectOf(_Waypoint)) : 0;
}

INT AWaypoint::AddPreviousWaypoint(IWaypointInterface* _Waypoint) {
  UObject* Object = WaypointObjectOf(_Waypoint);
  // Plain AddItem, unlike AddNextWaypoint: a waypoint passed twice is listed twice.
  return Object ? mPreviousWaypoints.AddItem(Object) : INDEX_NONE;
}

INT AWaypoint::RemovePreviousWaypoint(IWaypointInterface* _Waypoint) {
  return _Waypoint ? mPreviousWaypoints.RemoveItem(WaypointObjectOf(_Waypoint)) : 0;
}

IWaypointInterface* AWaypoint::GetNextWaypoint(INT _Index) {
  return mNextWaypoints.IsValidIndex(_Index) ? WaypointViewOf(mNextWaypoints(_Index)) : nullptr;
}

IWaypointInterface* AWaypoint::GetNextWaypoint(INT _Index) const { return const_cast<AWaypoint*>(this)->GetNextWaypoint(_Index); }

IWaypointInterface* AWaypoint::GetPreviousWaypoint(INT _Index) {
  return mPreviousWaypoints.IsValidIndex(_Index) ? WaypointViewOf(mPreviousWaypoints(_Index)) : nullptr;
}

IWaypointInterface* AWaypoint::GetPreviousWaypoint(INT _Index) const { return const_cast<AWaypoint*>(this)->GetPreviousWaypoint(_Index); }

// Searches backwards depth first for a waypoint without predecessors. For a route A, B, C asked at
// C, it visits C, then B, and returns A. Visited keeps circular links from looping for ever.
IWaypointInterface* AWaypoint::FindFirstWaypoint() {
  TArray<IWaypointInterface*> Stack;
  TArray<IWaypointInterface*> Visited;
  Stack.AddItem(this);
  while (Stack.Num() > 0) {
    IWaypointInterface* Waypoint = Stack.Pop();
    const INT Count = Waypoint->GetPreviousWaypointCount();
    if (Count == 0) return Waypoint;
    // Pushed in reverse so that the previous waypoint at index 0 is popped and followed first.
    for (INT Index = Count - 1; Index >= 0; --Index) {
      IWaypointInterface* Previous = Waypoint->GetPreviousWaypoint(Index);
      if (!Previous || Visited.ContainsItem(Previous)) continue;
      Visited.AddItem(Previous);
      Stack.AddItem(Previous);
    }
  }
  // Reached when every way back runs in a circle or ends in an unusable link. The asking waypoint
  // then counts as the first, so each node of a ring would name itself.
  return this;
}

// The order of preference is an enabled waypoint that accepts the pawn's role, then the first
// enabled one, then whatever can be reached through disabled ones. Without an NPC in the context
// the role is None, so the first enabled link wins at once.
IWaypointInterface* AWaypoint::SelectNextWaypoint(BYTE _Direction, UActionPathExecutionContext* _Context) {
  FName Role = NAME_None;
  if (_Context && _Context->mPawns.Num() > 0) {
    if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Context->mPawns(0))) Role = NPC->GetRole(_Context);
  }
  const TArray<UObject*>& Links = _Direction == UActionPathExecutionContext::DIRECTION_Backwards ? mPreviousWaypoints : mNextWaypoints;
  IWaypointInterface* FirstEnabled = nullptr;
  for (UObject* Link : Links) {
    IWaypointInterface* Waypoint = WaypointViewOf(Link);
    if (!Waypoint || !Waypoint->IsEnabled()) continue;
    if (Waypoint->IsRoleAccepted(Role)) return Waypoint;
    if (!FirstEnabled) FirstEnabled = Waypoint;
  }
  if (FirstEnabled) return FirstEnabled;
  // Nothing enabled: NPCs pass through the disabled ones. A ring of disabled waypoints would ask
  // itself for ever, so a waypoint already asking answers nothing.
  if (mbSelectingThroughDisabled) return nullptr;
  // The flag covers just the recursive calls and has to be cleared on the way out. Returning from
  // inside the loop would leave this waypoint answering null from then on.
  mbSelectingThroughDisabled = TRUE;
  IWaypointInterface* Answer = nullptr;
  for (INT Index = 0; Index < Links.Num() && !Answer; ++Index) {
    if (IWaypointInterface* Waypoint = WaypointViewOf(Links(Index))) Answer = Waypoint->SelectNextWaypoint(_Direction, _Context);
  }
  mbSelectingThroughDisabled = FALSE;
  return Answer;
}

UBOOL AWaypoint::IsRoleAccepted(FName _Role) {
  if (_Role == NAME_None) return TRUE;
  // Without an AcceptRoles attribute a named role is refused. SelectNextWaypoint can still fall
  // back on such a waypoint when no enabled link accepts the role.
  const UWaypointAttribute_AcceptRoles* Roles = FindAttributeOfClass<UWaypointAttribute_AcceptRoles>(this);
  return Roles && Roles->Contains(_Role);
}

void AWaypoint::UpdateWaypoint() {
  FPropertyChangedEvent Change;
  PostEditChangeProperty(Change);
}

// First half of copying a group: it spawns the copy and notes which original it stands for.
// ResolveWaypointDependencies looks copies up in the same map, so all waypoints have to pass
// through here before it is used.
IWaypointInterface* AWaypoint::UpdateWaypoint(TMap<UObject*, UObject*>& _Copies) {
  UWorld* World = GetWorld();
  AActor* Copy = World ? World->SpawnActor(GetClass(), NAME_None, Location, Rotation) : nullptr;
  if (!Copy) return nullptr;
  _Copies.Set(this, Copy);
  return WaypointViewOf(Copy);
}

IWaypointInterface* AWaypoint::ResolveWaypointDependencies(TMap<UObject*, UObject*>& _Copies) {
  UObject** Copy = _Copies.Find(this);
  return Copy ? WaypointViewOf(*Copy) : nullptr;
}

UWaypointAction* AWaypoint::GetWaypointAction(INT _Index) { return mActions.IsValidIndex(_Index) ? mActions(_Index) : nullptr; }

UWaypointAction* AWaypoint::GetWaypointAction(INT _Index) const { return mActions.IsValidIndex(_Index) ? mActions(_Index) : nullptr; }

UWaypointAction* AWaypoint::GetPreviousWaypointAction(UWaypointAction* _Action, UBOOL _bSameClassOnly) {
  const INT Index = _Action ? mActions.FindItemIndex(_Action) : INDEX_NONE;
  // Covers both an action that is not in the list and the first one, which has no predecessor.
  if (Index <= 0) return nullptr;
  UWaypointAction* Previous = mActions(Index - 1);
  if (_bSameClassOnly && (!Previous || Previous->GetClass() != _Action->GetClass())) return nullptr;
  return Previous;
}

UWaypointAction* AWaypoint::GetNextWaypointAction(UWaypointAction* _Action, UBOOL _bSameClassOnly) {
  const INT Index = _Action ? mActions.FindItemIndex(_Action) : INDEX_NONE;
  if (Index == INDEX_NONE || Index + 1 >= mActions.Num()) return nullptr;
  UWaypointAction* Next = mActions(Index + 1);
  if (_bSameClassOnly && (!Next || Next->GetClass() != _Action->GetClass())) return nullptr;
  return Next;
}

void AWaypoint::AddWaypointAction(UWaypointAction* _Action) {
  if (_Action) mActions.AddItem(_Action);
}

INT AWaypoint::RemoveWaypointAction(UWaypointAction* _Action) { return _Action ? mActions.RemoveItem(_Action) : 0; }

void AWaypoint::RemoveWaypointAction(INT _Index) {
  if (IsListIndex(mActions, _Index)) mActions.Remove(_Index);
}

void AWaypoint::ChangeWaypointAction(UWaypointAction* _Action, INT _Index) {
  // Null is accepted here, unlike in AddWaypointAction, so mActions can contain gaps. That is why
  // loops over the list test their entries.
  if (IsListIndex(mActions, _Index)) mActions(_Index) = _Action;
}

UWaypointAction* AWaypoint::GetLastWaypointAction(UClass* _Class) {
  // A null class asks for the last entry as it stands, which may itself be null; with a class,
  // null entries are passed over and subclasses count.
  if (!_Class) return mActions.Num() > 0 ? mActions.Last() : nullptr;
  for (INT Index = mActions.Num() - 1; Index >= 0; --Index) {
    if (mActions(Index) && mActions(Index)->IsA(_Class)) return mActions(Index);
  }
  return nullptr;
}

INT AWaypoint::FindAllActions(UClass* _Class, TArray<UWaypointAction*>& _OutActions) {
  // Emptied before the class is checked, so that a failed call does not leave the caller with old
  // results.
  _OutActions.Empty();
  if (!_Class) return 0;
  ActionFinderVisitor Finder(_Class, &_OutActions);
  Finder.Begin(this);
  return _OutActions.Num();
}

INT AWaypoint::FindAction(UWaypointAction* _Action) { return _Action ? mActions.FindItemIndex(_Action) : INDEX_NONE; }

// Looks through the waypoint's own list, ignoring case. The overload that takes just a class sends
// a visitor through the waypoint instead.
UWaypointAction* AWaypoint::FindAction(FName _Name) {
  const FString Name = _Name.ToString();
  for (UWaypointAction* Action : mActions) {
    if (Action && appStricmp(*Action->GetName(), *Name) == 0) return Action;
  }
  return nullptr;
}

UWaypointAction* AWaypoint::FindAction(UClass* _Class) {
  if (!_Class) return nullptr;
  ActionFinderVisitor Finder(_Class, nullptr);
  Finder.Begin(this);
  return Finder.GetFound();
}

INT AWaypoint::FindAction(UClass* _Class, INT _StartIndex) {
  if (!_Class || _StartIndex < 0) return INDEX_NONE;
  for (INT Index = _StartIndex; Index < mActions.Num(); ++Index) {
    // Compares the exact class, so subclasses are not found. FindAttribute by class uses IsA and
    // does accept them.
    if (mActions(Index) && mActions(Index)->GetClass() == _Class) return Index;
  }
  return INDEX_NONE;
}

void AWaypoint::GetWaypointItems(TArray<UWaypointItem*>& _OutItems, UBOOL _bActions, UBOOL _bAttributes) {
  if (_bActions) {
    // FindAllActions empties the array it is given, so a local one is used. _OutItems is added to
    // and keeps what the caller already had in it.
    TArray<UWaypointAction*> Actions;
    FindAllActions(UWaypointAction::StaticClass(), Actions);
    for (UWaypointAction* Action : Actions) _OutItems.AddUniqueItem(Action);
  }
  if (_bAttributes) {
    for (UWaypointAttribute* Attribute : mAttributes) {
      if (Attribute) _OutItems.AddUniqueItem(Attribute);
    }
  }
}

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT _Index) { return mAttributes.IsValidIndex(_Index) ? mAttributes(_Index) : nullptr; }

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT _Index) const {
  return mAttributes.IsValidIndex(_Index) ? mAttributes(_Index) : nullptr;
}

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT _Index, UBOOL _bRunTimeCopy) {
  UWaypointAttribute* Attribute = GetWaypointAttribute(_Index);
  // Variable attributes on a route are answered with the copy the action path keeps for this
  // waypoint. Other attributes, and waypoints without a path, give the listed object itself.
  if (!_bRunTimeCopy || !mActionPath || !Cast<UWaypointVariableAttribute>(Attribute)) return Attribute;
  return mActionPath->GetAttributeCopy(this, Attribute);
}

UWaypointAttribute* AWaypoint::GetWaypointAttributeToModify(FName _Key, INT /*_Extra*/) {
  if (!mActionPath) return nullptr;
  UWaypointAttribute* Attribute = GetWaypointAttribute(FindAttribute(_Key));
  // A key that is not found gives INDEX_NONE, which the attribute getter turns into null. By key
  // the answer is a path copy or null; the overload by index below falls back on the listed
  // attribute.
  return Cast<UWaypointVariableAttribute>(Attribute) ? mActionPath->GetAttributeCopy(this, Attribute) : nullptr;
}

UWaypointAttribute* AWaypoint::GetWaypointAttributeToModify(INT _Index) {
  UWaypointAttribute* Attribute = GetWaypointAttribute(_Index);
  if (!mActionPath || !Cast<UWaypointVariableAttribute>(Attribute)) return Attribute;
  return mActionPath->GetAttributeCopy(this, Attribute);
}

INT AWaypoint::AddWaypointAttribute(UWaypointAttribute* _Attribute) {
  if (!_Attribute) return INDEX_NONE;
  FGloamWaypointRef Owner;
  Owner.mObject = this;
  Owner.mInterface = this;
  // The owner is handed over as both object and interface, and the list position is written into
  // the attribute once AddItem has returned it.
  _Attribute->SetOwnerWaypoint(Owner);
  const INT Index = mAttributes.AddItem(_Attribute);
  _Attribute->mIndex = Index;
  return Index;
}

INT AWaypoint::RemoveWaypointAttribute(UWaypointAttribute* _Attribute) { return _Attribute ? mAttributes.RemoveItem(_Attribute) : 0; }

void AWaypoint::RemoveWaypointAttribute(INT _Index) {
  if (IsListIndex(mAttributes, _Index)) mAttributes.Remove(_Index);
}

INT AWaypoint::FindAttribute(FName _VariableName) {
  for (INT Index = 0; Index < mAttributes.Num(); ++Index) {
    const UWaypointVariableAttribute* Variable = Cast<UWaypointVariableAttribute>(mAttributes(Index));
    if (Variable && Variable->mVariableName == _VariableName) return Index;
  }
  return INDEX_NONE;
}

INT AWaypoint::FindAttribute(UClass* _Class, INT _StartIndex) {
  if (!_Class || _StartIndex < 0) return INDEX_NONE;
  for (INT Index = _StartIndex; Index < mAttributes.Num(); ++Index) {
    if (mAttributes(Index) && mAttributes(Index)->IsA(_Class)) return Index;
  }
  return INDEX_NONE;
}

// Answers whether a match exists, not how many. An attribute can pass itself as _Ignored to learn
// whether the waypoint has another of its kind.
UBOOL AWaypoint::GetAttributesCount(UClass* _Class, UWaypointAttribute* _Ignored) {
  if (!_Class) return FALSE;
  for (UWaypointAttribute* Attribute : mAttributes) {
    if (Attribute && Attribute != _Ignored && Attribute->IsA(_Class)) return TRUE;
  }
  return FALSE;
}

// The Duty is looked for on the path's owner and then on the owner's first next waypoint. The
// second step serves routes that start with a spawner, where IsAttributeValid allows the Duty on
// the node after it.
UWaypointAttribute_Duty* AWaypoint::GetActionPathOccupation() {
  IWaypointInterface* Owner = mActionPath ? WaypointViewOf(mActionPath->GetOwnerWaypoint()) : nullptr;
  if (!Owner) return nullptr;
  if (UWaypointAttribute_Duty* Duty = FindAttributeOfClass<UWaypointAttribute_Duty>(Owner)) return Duty;
  return Owner->GetNextWaypointCount() > 0 ? FindAttributeOfClass<UWaypointAttribute_Duty>(Owner->GetNextWaypoint(0)) : nullptr;
}

void AWaypoint::UpdateActionPath() {
  // A missing path is built from the route's first waypoint, whichever node asks. It is stored
  // here before its nodes are labelled.
  if (!mActionPath) {
    AWaypoint* First = Cast<AWaypoint>(WaypointObjectOf(FindFirstWaypoint()));
    UActionPathObject* Path = First ? CreateActionPath(First) : nullptr;
    if (Path) {
      SetActionPath(Path);
      // Labelled from the start, so that a record saved before anyone walks the route names its nodes.
      Path->LabelNodes();
    }
  }
  // An existing path can lack an owner. GetActionPathOccupation starts from the owner, so without
  // one the Duty cannot be found.
  if (mActionPath && !mActionPath->GetOwnerWaypoint()) mActionPath->SetOwnerWaypoint(FindFirstWaypoint());
}

void AWaypoint::SetActionPath(UActionPathObject* _ActionPath) {
  if (_ActionPath == mActionPath) return;
  // The owner setter ignores null, so a path this waypoint owned keeps it as owner.
  if (mActionPath && mActionPath->GetOwnerWaypoint() == this) mActionPath->SetOwnerWaypoint(nullptr);
  mActionPath = _ActionPath;
  RefreshEditorLabels();
}

INT AWaypoint::GetMovementPath(UActionPathExecutionContext* _Context, TArray<FWaypointLocation>& _OutPath, INT _Extra, UBOOL _bForce) {
  APawn* Pawn = _Context && _Context->mPawns.Num() > 0 ? _Context->mPawns(0) : nullptr;
  // A pawn busy with an interaction gets an empty path instead of one that would lead it away.
  if (IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(Pawn)) {
    if (Interactant->IsInteracting()) {
      _OutPath.Empty();
      return 0;
    }
  }
  const BYTE Direction = _Context ? _Context->mDirection : BYTE(UActionPathExecutionContext::DIRECTION_Forwards);
  IWaypointInterface* Current = this;
  // A forced request, or a disabled start, leaves this waypoint out and begins at the one selected
  // after it. If nothing can be selected the path is empty.
  if (_bForce || !IsEnabled()) Current = SelectNextWaypoint(Direction, _Context);
  _OutPath.Empty();
  // Every waypoint selected after the first: a circle ends on its first waypoint once more.
  TArray<IWaypointInterface*> Visited;
  // On a circle A, B, C the start is not in Visited, so the path is A, B, C, A: the second A is
  // added, then B is found in Visited and the loop ends. A null Next goes through and ends the
  // loop at its condition.
  while (Current) {
    FWaypointLocation Point;
    // The point is added before the stop is obeyed, so the waypoint that asks for the stop is the
    // last one on the path.
    const UBOOL bStops = Current->GetLocation(Point, _Context, _Extra);
    _OutPath.AddItem(Point);
    if (bStops) break;
    IWaypointInterface* Next = Current->SelectNextWaypoint(Direction, _Context);
    if (Next == Current || Visited.ContainsItem(Next)) break;
    Visited.AddItem(Next);
    Current = Next;
  }
  return _OutPath.Num();
}

UBOOL AWaypoint::NeedMovementStop(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  StopRequirementVisitor Visitor(_Context, _OutStopKind);
  Visitor.Begin(this);
  return Visitor.GetResult();
}

FString AWaypoint::GetObjectName() { return GetFName() == NAME_None ? FString(TEXT("<uninitialized>")) : GetName(); }

ULevel* AWaypoint::GetObjectLevel() { return GetLevel(); }

void AWaypoint::DebugDrawNode(APawn* /*_DebuggedNPC*/) {
  // The sprite and the action previews are the editor's components, which this build does not
  // make; what is left to draw are the texts beside the node.
  if (!GWorld) return;
  FDebugDrawRecorder& Lines = GWorld->DebugDraw.LineBatcher;
  const FVector TextStart = Location + FVector(0.f, 20.f, 25.f);
  // A disabled waypoint shows that word alone, in the place where its roles would otherwise stand.
  if (!IsEnabled()) {
    Lines.DrawString(TextStart, TEXT("Disabled"), FLinearColor(1.f, 1.f, 1.f, 1.f));
    return;
  }
  if (const UWaypointAttribute_AcceptRoles* Roles = FindAttributeOfClass<UWaypointAttribute_AcceptRoles>(this)) {
    // Roles are stacked downwards 15 units apart: the third, index 2, is drawn 30 below the first.
    for (INT Index = 0; Index < Roles->mAcceptedRoles.Num(); ++Index) {
      Lines.DrawString(TextStart - FVector(0.f, 0.f, 15.f * Index), Roles->mAcceptedRoles(Index).ToString(), FLinearColor(1.f, 1.f, 1.f, 1.f));
    }
  }
}

FString AWaypoint::GetDebugText() { return GetName(); }

void AWaypoint::DirtyPathRenderer(UBOOL _bPropagate) {
  MarkPathRendererDirty();
  if (!_bPropagate) return;
  // Neighbours are called with FALSE, which limits the spread to one step. Passing TRUE on would
  // make two linked waypoints call each other without end.
  for (UObject* Next : mNextWaypoints) {
    if (IWaypointInterface* Waypoint = WaypointViewOf(Next)) Waypoint->DirtyPathRenderer(FALSE);
  }
  for (UObject* Previous : mPreviousWaypoints) {
    if (IWaypointInterface* Waypoint = WaypointViewOf(Previous)) Waypoint->DirtyPathRenderer(FALSE);
  }
}

void AWaypointInvestigation::SetActionPath(UActionPathObject* _ActionPath) {
  // The graph's walk hands each member the graph it already holds: leaving and rejoining would
  // reorder the member list under the walk.
  if (_ActionPath == mActionPath) return;
  // Has to run before the base setter replaces mActionPath, as the old graph can no longer be
  // reached from here afterwards. Both of its lists drop the waypoint; joining the new graph
  // enters it as a member.
  if (UInvestigationGraph* Old = Cast<UInvestigationGraph>(mActionPath)) {
    Old->mMemberWaypoints.RemoveItem(this);
    Old->mLinkedWaypoints.RemoveItem(this);
  }
  Super::SetActionPath(_ActionPath);
  if (UInvestigationGraph* New = Cast<UInvestigationGraph>(mActionPath)) New->mMemberWaypoints.AddUniqueItem(this);
}

// -- The items' owner ---------------------------------------------------------------------------

namespace {

// Declared ahead because the two functions call each other: an action binds its sub-lists, and a
// list binds its actions.
void BindActionList(const TArray<UWaypointAction*>& _Actions, IWaypointInterface* _Waypoint, TArray<UWaypointAction*>& _Bound);

// A flow action's condition first, then the action and what it holds; an action listed twice (or
// holding itself) is walked once.
void BindAction(UWaypointAction* _Action, IWaypointInterface* _Waypoint, TArray<UWaypointAction*>& _Bound) {
  if (!_Action || _Bound.ContainsItem(_Action)) return;
  // Entered before going down into sub-actions, so that an action that contains itself is found in
  // the list and the recursion ends.
  _Bound.AddItem(_Action);
  auto* Condition = Cast<UWaypointActionConditionExpression>(_Action->GetCondition());
  if (Condition) {
    FGloamWaypointRef Owner;
    Owner.mObject = _Waypoint->GetWaypointObject();
    Owner.mInterface = _Waypoint;
    Condition->SetExpressionOwner(Owner);
  }
  _Action->BindToWaypoint(_Waypoint);
  BindActionList(_Action->SubActions, _Waypoint, _Bound);
  // The branches of an If are lists of their own beside SubActions, so they have to be walked
  // separately or their actions would stay without a waypoint.
  if (auto* If = Cast<UWaypointAction_If>(_Action)) {
    BindActionList(If->mThenActions, _Waypoint, _Bound);
    BindActionList(If->mElseActions, _Waypoint, _Bound);
  }
}

void BindActionList(const TArray<UWaypointAction*>& _Actions, IWaypointInterface* _Waypoint, TArray<UWaypointAction*>& _Bound) {
  for (UWaypointAction* Action : _Actions) BindAction(Action, _Waypoint, _Bound);
}

}  // namespace

void AWaypoint::BindItems() {
  // One list serves the whole walk, so an action that appears under two parents is bound once.
  TArray<UWaypointAction*> Bound;
  BindActionList(mActions, this, Bound);
  for (INT Index = 0; Index < mAttributes.Num(); ++Index) {
    if (!mAttributes(Index)) continue;
    mAttributes(Index)->BindToWaypoint(this);
    // Makes mIndex agree with the list position again, as AddWaypointAttribute first set it.
    mAttributes(Index)->mIndex = Index;
  }
}

void AWaypoint::TakeOwnItems(FPlacedActorReferences& _Copies) {
  UObject* Template = GetArchetype();
  // Items are taken from an actor template. An archetype that is the class default object means
  // the waypoint was not placed from one, and there is nothing to copy.
  if (!Template || Template == this || Template->HasAnyFlags(RF_ClassDefaultObject)) return;
  TArray<UWaypointItem*> Items;
  GetWaypointItems(Items, TRUE, TRUE);
  for (UWaypointItem* Item : Items) {
    // What sits inside another item comes along with it.
    if (Item->GetOuter() != Template) continue;
    // The copy gets this waypoint as its outer and keeps the item's name. The pair is recorded,
    // since the lists still point at the template's item until the references are rewritten.
    if (UObject* Copy = StaticDuplicateObject(Item, this, *Item->GetName())) _Copies.Add(Item, Copy);
  }
}

// The level plays copies of its package's scripts (same names): what refers to the package's script
// objects is meant for the copies.
void AddLevelScriptCopies(ULevel* _Level, FPlacedActorReferences& _Copies) {
  UPackage* Package = _Level->GetOutermost();
  for (USequence* Copy : _Level->GameSequences) {
    if (!Copy) continue;
    UObject* Original = UObject::StaticFindObjectFast(USequence::StaticClass(), Package, Copy->GetFName(), TRUE);
    if (!Original || Original == Copy) continue;
    _Copies.Add(Original, Copy);
    for (FObjectIterator It; It; ++It) {
      if (!It->IsIn(Original)) continue;
      // Objects inside a sequence are matched by class and by their path relative to its root:
      // what sits at Sub.Event_0 in the original is looked up at Sub.Event_0 in the copy. An
      // object without a counterpart is not mapped.
      if (UObject* Same = UObject::StaticFindObject(It->GetClass(), Copy, *It->GetPathName(Original), TRUE)) _Copies.Add(*It, Same);
    }
  }
}

namespace {

// The placed waypoint an object sits in, or null.
AWaypoint* PlacedWaypointOf(UObject* _Object, const TArray<AWaypoint*>& _Placed) {
  for (UObject* Outer = _Object; Outer; Outer = Outer->GetOuter()) {
    // The nearest waypoint on the way out decides. If it is not one of those just placed the
    // answer is null, even if a placed one were further out.
    if (AWaypoint* Waypoint = Cast<AWaypoint>(Outer)) return _Placed.ContainsItem(Waypoint) ? Waypoint : nullptr;
  }
  return nullptr;
}

void TakePlacedWaypointItems(UWorld* /*_World*/, ULevel* _Level, const TArray<AActor*>& _Templates, const TArray<AActor*>& _Placed) {
  TArray<AWaypoint*> Waypoints;
  for (AActor* Actor : _Placed) {
    if (AWaypoint* Waypoint = Cast<AWaypoint>(Actor)) Waypoints.AddItem(Waypoint);
  }
  // Returns early because the steps below go through every object in memory, which is wasted work
  // when no waypoint was placed.
  if (Waypoints.Num() == 0) return;
  FPlacedActorReferences Copies(_Templates, _Placed);
  AddLevelScriptCopies(_Level, Copies);
  // The three passes must keep this order. Items of one waypoint may refer to those of another, so
  // all copies have to be recorded before any reference is rewritten, and binding comes last
  // because it walks lists that must already hold the copies.
  for (AWaypoint* Waypoint : Waypoints) Waypoint->TakeOwnItems(Copies);
  for (FObjectIterator It; It; ++It) {
    // Serializing through Copies is what replaces the references. It covers the placed waypoints
    // and whatever sits inside them; other objects are left as they are.
    if (PlacedWaypointOf(*It, Waypoints)) It->Serialize(Copies);
  }
  for (AWaypoint* Waypoint : Waypoints) Waypoint->BindItems();
}

}  // namespace

// After the level's scripts are copied (at the default order).
void RegisterPlacedWaypointItems() { GPopulateLevelHook.AddPermanent(&TakePlacedWaypointItems, 1); }
