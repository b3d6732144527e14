// The waypoints of the waypoint system as AI actors: the base placed in levels, which every
// waypoint view reaches, and the investigation waypoints that searches walk.
#pragma once

#include "GloamAIActor.h"
#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnString.h"
#include "UnVector.h"

class FPlacedActorReferences;
class ULevel;
class UActorComponent;

// What a waypoint keeps in records: nothing of its own (the record's occasion is what counts).
struct FWaypointRecord {
  DWORD mReserved = 0;
};
DECLARE_STRUCT(FWaypointRecord)

// A waypoint placed in a level: its links, actions and attributes, its route's action path and
// how the editor draws it. The subclasses keep its waypoint behaviour.
class AWaypoint : public AGloamAIActor, public IWaypointInterface {
  DECLARE_CLASS(AWaypoint, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  // Bits of mWaypointFlags.
  enum : DWORD {
    WAYPOINTSTATE_Disabled = 1u << 0,
    WAYPOINTSTATE_MotionRoot = 1u << 1,
    WAYPOINTSTATE_InsidePatrol = 1u << 4,
  };

  FGuid mGuid;
  // Bit 0: an NPC saved while alerted comes back calm here (container 1) rather than searching (2).
  INT mFlags = 0;
  // Its number on its route, kept in NPC records.
  INT mNumber = 0;

  TArray<UObject*> mNextWaypoints;
  TArray<UObject*> mPreviousWaypoints;
  TArray<UWaypointAction*> mActions;
  TArray<UWaypointAttribute*> mAttributes;
  TArray<UObject*> mExtraItems;
  UActionPathObject* mActionPath = nullptr;
  // The routine's colour in the editor.
  INT mColorLink = 0;
  DWORD mWaypointFlags = 0;
  // Orders the waypoints of a routine.
  INT mLabel = 0;
  INT mNextMaxCount = 0;
  FWaypointFillInCaps mFillInCaps;
  FWaypointHeroCloseByLookAtCaps mHeroCloseByLookAtCaps;
  // Draws the links; marked dirty when they change.
  UActorComponent* mPathRenderer = nullptr;

  // Its editor drawings: the links and the smart objects its interact actions use.
  AWaypoint();

  // Its GUID; none for a class default object, an archetype or what lies inside one.
  FGuid* GetPersistenceGuid() override;

  // The first non-zero interaction kind among its actions in list order, 0 when none.
  INT GetInteractionKind();
  // Its editor labels: one per action (at most four) and one for its duty attribute.
  void RefreshEditorLabels();
  // Whether the attribute may stay here: only the route's own duty, and only on a route's first
  // waypoint or right after a spawner (spawners have their own rules besides).
  virtual UBOOL IsAttributeValid(UWaypointAttribute* _Attribute);
  // Drops the flagged attributes that may not stay, from the last; TRUE when it dropped any.
  virtual UBOOL PruneAttributes();
  virtual void RequestPruneAttributes() { PruneAttributes(); }
  // Its route's set-up: after loading the route gets its action path; its root registers with the
  // game's action-path manager then and when play begins.
  void PostLoad() override;
  void PostBeginPlay() override;
  // A spawned waypoint drops what may not stay on it.
  void Spawned() override;
  // Its links and attributes go (its actions stay until it is deleted).
  void BeginDestroy() override;
  // A route's first waypoint leaves the action-path manager.
  void PostScriptDestroyed() override;

  // -- Saved state: nothing of its own; a route's first waypoint registers with each record ------
  UBOOL MayRecord() const override { return TRUE; }
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FWaypointRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FWaypointRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FWaypointRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FWaypointRecord& _Record))
  // Registers it with the action-path manager when it is the first waypoint of its action path
  // and the game has its AI and action-path managers.
  void RegisterPathHead();

  // -- Set by loading: the waypoint's items are its own --
  // Its actions (nested ones depth first, a flow action's condition before it and its branches
  // after) and then its attributes are bound to it.
  virtual void BindItems();
  // A waypoint placed from another (a level's waypoint spawned from its content) holds that one's
  // items: it takes copies of its own, recorded in _Copies so that references can follow.
  void TakeOwnItems(FPlacedActorReferences& _Copies);

  // -- IWaypointInterface -------------------------------------------------------------------------
  UObject* GetWaypointObject() override { return this; }
  INT GetColorLink() const override { return mColorLink; }
  void SetColorLink(INT _ColorLink) override;
  UBOOL IsRenderingLinkLastWithFirst() override;
  UBOOL IsRenderingLinkLastOnItself() override;
  void PropagateColor() override {}
  void GetConnectPointRecursive() override {}
  UBOOL GetLocation(FWaypointLocation& _OutLocation, UActionPathExecutionContext* _Context, INT _Extra) override;
  FVector GetLocation() const override { return Location; }
  INT HasNextWaypoint(IWaypointInterface* _Waypoint) override;
  INT HasPreviousWaypoint(IWaypointInterface* _Waypoint) override;
  void SetPreviousWaypoint(INT _Index, IWaypointInterface* _Waypoint) override;
  void SetNextWaypoint(INT _Index, IWaypointInterface* _Waypoint) override;
  void ClearPreviousWaypoints() override;
  void ClearNextWaypoints() override;
  void AddNextWaypoint(IWaypointInterface* _Waypoint) override;
  INT RemoveNextWaypoint(IWaypointInterface* _Waypoint) override;
  INT AddPreviousWaypoint(IWaypointInterface* _Waypoint) override;
  INT RemovePreviousWaypoint(IWaypointInterface* _Waypoint) override;
  INT GetNextMaxCount() const override { return mNextMaxCount; }
  INT GetNextWaypointCount() const override { return mNextWaypoints.Num(); }
  IWaypointInterface* GetNextWaypoint(INT _Index) override;
  IWaypointInterface* GetNextWaypoint(INT _Index) const override;
  INT GetPreviousWaypointCount() const override { return mPreviousWaypoints.Num(); }
  IWaypointInterface* GetPreviousWaypoint(INT _Index) override;
  IWaypointInterface* GetPreviousWaypoint(INT _Index) const override;
  IWaypointInterface* FindFirstWaypoint() override;
  IWaypointInterface* SelectNextWaypoint(BYTE _Direction, UActionPathExecutionContext* _Context) override;
  UBOOL IsRoleAccepted(FName _Role) override;
  UBOOL HasMotionRoot() const override { return (mWaypointFlags & WAYPOINTSTATE_MotionRoot) != 0; }
  INT GetLabel() const override { return mLabel; }
  void SetLabel(INT _Label) override { mLabel = _Label; }
  UBOOL IsInsidePatrol() const override { return (mWaypointFlags & WAYPOINTSTATE_InsidePatrol) != 0; }
  void IsolateWaypoint() override {}
  void UpdateWaypoint() override;
  IWaypointInterface* UpdateWaypoint(TMap<UObject*, UObject*>& _Copies) override;
  IWaypointInterface* ResolveWaypointDependencies(TMap<UObject*, UObject*>& _Copies) override;
  void UpdateConnectionsReachability() override {}
  INT GetWaypointActionCount() const override { return mActions.Num(); }
  UWaypointAction* GetWaypointAction(INT _Index) override;
  UWaypointAction* GetWaypointAction(INT _Index) const override;
  UWaypointAction* GetPreviousWaypointAction(UWaypointAction* _Action, UBOOL _bSameClassOnly) override;
  UWaypointAction* GetNextWaypointAction(UWaypointAction* _Action, UBOOL _bSameClassOnly) override;
  void AddWaypointAction(UWaypointAction* _Action) override;
  INT RemoveWaypointAction(UWaypointAction* _Action) override;
  void RemoveWaypointAction(INT _Index) override;
  void ChangeWaypointAction(UWaypointAction* _Action, INT _Index) override;
  UWaypointAction* GetLastWaypointAction(UClass* _Class) override;
  INT FindAllActions(UClass* _Class, TArray<UWaypointAction*>& _OutActions) override;
  INT FindAction(UWaypointAction* _Action) override;
  UWaypointAction* FindAction(FName _Name) override;
  UWaypointAction* FindAction(UClass* _Class) override;
  INT FindAction(UClass* _Class, INT _StartIndex) override;
  void GetWaypointItems(TArray<UWaypointItem*>& _OutItems, UBOOL _bActions, UBOOL _bAttributes) override;
  INT GetWaypointAttributeCount() const override { return mAttributes.Num(); }
  void GetWaypointAttributes(TArray<UWaypointAttribute*>& _OutAttributes) const override { _OutAttributes = mAttributes; }
  UWaypointAttribute* GetWaypointAttribute(INT _Index) override;
  UWaypointAttribute* GetWaypointAttribute(INT _Index) const override;
  UWaypointAttribute* GetWaypointAttribute(INT _Index, UBOOL _bRunTimeCopy) override;
  UWaypointAttribute* GetWaypointAttributeToModify(FName _Key, INT _Extra = 0) override;
  UWaypointAttribute* GetWaypointAttributeToModify(INT _Index) override;
  INT AddWaypointAttribute(UWaypointAttribute* _Attribute) override;
  INT RemoveWaypointAttribute(UWaypointAttribute* _Attribute) override;
  void RemoveWaypointAttribute(INT _Index) override;
  INT FindAttribute(FName _VariableName) override;
  INT FindAttribute(UClass* _Class, INT _StartIndex) override;
  UBOOL GetAttributesCount(UClass* _Class, UWaypointAttribute* _Ignored) override;
  UActionPathObject* GetActionPath() override { return mActionPath; }
  UActionPathObject* GetActionPath() const override { return mActionPath; }
  UWaypointAttribute_Duty* GetActionPathOccupation() override;
  void UpdateActionPath() override;
  void SetActionPath(UActionPathObject* _ActionPath) override;
  INT GetMovementPath(UActionPathExecutionContext* _Context, TArray<FWaypointLocation>& _OutPath, INT _Extra, UBOOL _bForce) override;
  UBOOL NeedMovementStop(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  UBOOL IsEnabled() const override { return (mWaypointFlags & WAYPOINTSTATE_Disabled) == 0; }
  FWaypointFillInCaps GetFillInCaps() const override { return mFillInCaps; }
  FWaypointHeroCloseByLookAtCaps GetHeroCloseByLookAtCaps() const override { return mHeroCloseByLookAtCaps; }
  FString GetObjectName() override;
  ULevel* GetObjectLevel() override;
  // Into the world's frame lines: the accepted roles' names, or "Disabled".
  void DebugDrawNode(APawn* _DebuggedNPC) override;
  FString GetDebugText() override;
  UTexture2D* GetDebugSprite() override { return nullptr; }
  void DirtyPathRenderer(UBOOL _bPropagate) override;

private:
  void MarkPathRendererDirty();

  // What the editor shows beside it (RefreshEditorLabels).
  NOT_REFLECTED TArray<FString> mEditorLabels;
  // Set while it asks its disabled links for their next waypoint.
  NOT_REFLECTED UBOOL mbSelectingThroughDisabled = FALSE;
};

// A waypoint an investigation goes to; it enters the AI manager's index a second time at begin play.
class AWaypointInvestigation;
class APawn;

// Marks an investigation waypoint as one an area-clearing NPC may reserve beside the one it searches.
class UWaypointAttribute_Investigation : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_Investigation, UWaypointAttribute, 0, GloamGame)

public:
  UBOOL mbEnabled = TRUE;
};

// A spot around an investigation waypoint an NPC looks at; a disabled one adds no interest.
struct FGloamInvestigationPoint {
  FVector mOffset;
  UBOOL mbEnabled = TRUE;
};
DECLARE_STRUCT(FGloamInvestigationPoint)

class UGloamObjectReferenceBase;
struct FGloamInvestigationSearchNode;
namespace Ky {
struct Vec3;
}  // namespace Ky

class AWaypointInvestigation : public AWaypoint {
  DECLARE_CLASS(AWaypointInvestigation, AWaypoint, CLASS_Placeable, GloamGame)

public:
  // Bits of mInvestigationFlags.
  enum : DWORD {
    INVESTIGATIONFLAG_CoolingDown = 1u << 0,
    // Reads back 0.75 more interest.
    INVESTIGATIONFLAG_Boost = 1u << 1,
    INVESTIGATIONFLAG_Marked = 1u << 3,
  };
  // The time stamp after a full reset: long enough ago for any cool-down.
  static constexpr FLOAT NoCoolDownStart = -100.f;

  // How worth investigating it is now (0 to 1), and for which kind of disturbance (0: none; 1: the
  // hero's activity, which overrides any; 2, which overrides 3; 3).
  FLOAT mInterest = 0.f;
  BYTE mInvestigationKind = 0;
  DWORD mInvestigationFlags = 0;
  // The game time the last cool-down started.
  FLOAT mCoolDownStart = NoCoolDownStart;
  // The NPC that reserved it; none while free.
  APawn* mReservingNPC = nullptr;
  // The NPC whose investigate-waypoint behaviour acts on it.
  APawn* mInvestigator = nullptr;
  // Its door: the object this reference names; it is skipped while the door cannot be used.
  UGloamObjectReferenceBase* mDoorLink = nullptr;
  // A waypoint beside it whose smart object an NPC may use instead.
  AWaypointInvestigation* mLinkedWaypoint = nullptr;
  // Neighbours beyond its next and previous links; the searches do not walk them.
  TArray<AWaypointInvestigation*> mLinkedInvestigationWaypoints;
  // May be none or itself.
  AWaypointInvestigation* mParentWaypoint = nullptr;
  TArray<FGloamInvestigationPoint> mInvestigationPoints;
  // Marked while the hero has been near it.
  BITFIELD mbVisitedByHero : 1 = 0;
  // The searches' bookkeeping: the node of the running search, valid only while the stamp equals
  // that search's number (so nothing is cleared between searches).
  NOT_REFLECTED FGloamInvestigationSearchNode* mSearchNode = nullptr;
  NOT_REFLECTED INT mSearchStamp = 0;

  // The interest, 0.75 more with the boost, at most 1.
  FLOAT GetInterest() const;
  // Takes a positive value of a kind that may replace the one it has, unless it is cooling down
  // (a cool-down older than the AI manager's cool-down time ends here).
  void SetInterest(FLOAT _Value, BYTE _Kind);
  void SetBoost(UBOOL _bBoost);
  void ResetInterest();
  // Investigated: nothing of interest is left for the AI manager's cool-down time.
  void StartCoolDown();
  void ResetAll();
  UBOOL IsCoolingDown() const { return (mInvestigationFlags & INVESTIGATIONFLAG_CoolingDown) != 0; }
  // Not while its cool-down time runs or the AI manager refuses the pair; off the mesh or inside
  // its border it is refused, and the refusal starts a new cool-down period.
  UBOOL CanBeUsedBy(APawn* _NPC);
  UBOOL Reserve(APawn* _NPC);
  void Release();
  // Its door is locked or may not be used.
  UBOOL IsBlockedByDoor() const;
  // Its next, then previous investigation waypoints (unblocked ones unless _bIncludeBlocked), then
  // with _bIncludeLinked its linked ones; each once, appended.
  void GatherNeighbours(TArray<AWaypointInvestigation*>& _OutNeighbours, UBOOL _bIncludeBlocked, UBOOL _bIncludeLinked);
  // The same neighbours handed to _Visit in that order (a neighbour listed twice comes twice).
  template <class FVisit> void VisitNeighbours(UBOOL _bIncludeBlocked, UBOOL _bIncludeLinked, FVisit&& _Visit) {
    UClass* const InvestigationClass = StaticClass();
    auto Take = [&](UObject* _Object) {
      if (!_Object || (_Object->GetClass() != InvestigationClass && !_Object->IsA(InvestigationClass))) return;
      AWaypointInvestigation* Waypoint = static_cast<AWaypointInvestigation*>(_Object);
      if (_bIncludeBlocked || !Waypoint->IsBlockedByDoor()) _Visit(Waypoint);
    };
    for (UObject* Next : mNextWaypoints) Take(Next);
    for (UObject* Previous : mPreviousWaypoints) Take(Previous);
    if (!_bIncludeLinked) return;
    for (AWaypointInvestigation* Linked : mLinkedInvestigationWaypoints) Take(Linked);
  }
  // With _bSelf its own mark; else that of the root of its chain of parents.
  UBOOL IsFlagged(UBOOL _bSelf) const;
  UBOOL HasEnabledInvestigationAttribute() const;
  // Argument 1 marks it visited by the hero; 0 clears the mark.
  void MarkVisited(INT _By) { mbVisitedByHero = _By == 1 ? 1 : 0; }
  UBOOL HasEnabledInvestigationPoint() const;

  void JoinGameManagers() override;
  void ClearComponents() override;
  void SetActionPath(UActionPathObject* _ActionPath) override;
};

// The test of IsPointOutsideNavBorder in the horizontal plane (navigation units): whether the point
// lies inside the polyline by the crossing-number rule, over the segments from each point to the
// next (none closes it back to the first).
UBOOL IsPointInsideNavPolyline(const Ky::Vec3* _Points, INT _Count, FLOAT _X, FLOAT _Y);

// Whether the point (world units) stands on the navigation data of the NPC's bot outside the border
// polyline of the triangle under it. FALSE off the mesh, on a triangle without border polylines and
// for an NPC without a navigation bot.
UBOOL IsPointOutsideNavBorder(const FVector& _Point, APawn* _NPC);

class UGloamRoomSystem;

// A level filled from content: its placed waypoints take their own items, whose references to the
// content's actors and scripts reach the level's (once the level's scripts are copied).
void RegisterPlacedWaypointItems();
// What refers to the level's package's script objects is meant for the level's copies of them (the
// placed waypoints' items, the placed dialog actors' tracks): adds each pair to the copies.
void AddLevelScriptCopies(ULevel* _Level, FPlacedActorReferences& _Copies);

// The first investigation waypoint of the room within the radius of the location; null when there
// is none or no room system.
AWaypointInvestigation* FindInvestigationWaypointNear(const UGloamRoomSystem* _Rooms, const FVector& _Location, INT _RoomId,
                                                      FLOAT _Radius);
