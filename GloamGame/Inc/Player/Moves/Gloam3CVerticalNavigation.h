// The hero's climbing (vertical navigation): hanging from ledges, shinning along pipes, clinging to
// claw surfaces and rappelling. The move holds the edge the hero holds, the context of the node
// the hero is on, the transfer and limit points along the edge and the entry and teleport
// requests, and gives the climbing states the operations they share. It is the controller's move
// request for move kinds 14 and 15.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "GloamGuidance.h"
#include "UnBoneAtom.h"
#include "GloamTraversalEdge.h"
#include "UnActor.h"
#include "UnObject.h"
#include "UnSequence.h"

class AActor;
class UBroadcastFunctorReceiver;
class UBroadcastSubscriber;
class UAkEvent;
class UGloamRope;
class USkeletalMeshComponent;
class FGloam3CVerticalNavigation;

// The kind of node the hero is on.
enum EGloamVNContext : INT {
  VNC_Exit = 0,
  VNC_Ledge = 1,
  VNC_Pipe = 2,
  VNC_Claw = 3,
  VNC_Rappel = 4,
};

// The animation node of a context, and its most-relevant companion (None outside 0-4).
FName GetVNContextNodeName(INT _Context);
FName GetVNContextMostRelevantName(INT _Context);
// Claw for a claw surface; pipe for a ledge-or-pipe segment steeper than 60 degrees; else ledge.
INT GetEdgeContext(const FGloamTraversalEdge& _Edge);

struct FGloamVNTransferPoint {
  FVector Point;
  INT bLeftAllowed = 0;
  INT bRightAllowed = 0;
};

struct FGloamVNTransfer {
  FVector From;
  FGloamTraversalTarget Target;
  FVector SideA;
  FVector SideB;
};

struct FGloamVNLimit {
  FVector Point;
  FVector Direction;
};

// The parameters of one node search of the climbing moves.
struct FGloamVNNodeQuery {
  // An edge takes part when this shares a bit with its Flags.
  INT KindMask = TEF_LedgeOrPipe | TEF_Claw;
  FLOAT MinDistance = 0.f;
  FLOAT PreferredDistance = 0.f;
  FLOAT MaxDistance = 0.f;
  // Degrees; above 90 removes that bound (SideAngle: both side bounds).
  FLOAT UpAngle = 90.f;
  FLOAT DownAngle = 90.f;
  FLOAT SideAngle = 90.f;
  FLOAT DistanceWeight = 1.f;
  FLOAT FacingWeight = 1.f;
  FLOAT SideWeight = 1.f;
  FLOAT VerticalWeight = 1.f;
};
DECLARE_STRUCT(FGloamVNNodeQuery)

// The climbing searches' query: the nodes and edges one climbs (ledges, pipes, claw holds; the
// hands' corners and surfaces would offer a hold at any height of a wall), no side planes, the
// normal scored from facing the move (0) to square to it (90 degrees).
inline FGloamGuidanceQuery MakeVNSearchQuery() {
  FGloamGuidanceQuery Query;
  Query.bNodes = Query.bEdges = 1;
  Query.mFlagMask = TEF_LedgeOrPipe | TEF_Claw;
  Query.mNormalAngleMax = 90.f;
  return Query;
}

// The climbing tuning, reached from the hero settings.
class UGloam3CSettings_VN : public UObject {
  DECLARE_CLASS(UGloam3CSettings_VN, UObject, CLASS_Config, GloamGame)

public:
  // Bit 0: draw the searches and the blended facing normal.
  INT VNFlags = 0;
  // Degrees: the largest angle between two edges' normals an edge walk crosses; node-edge
  // candidates this close to the vertical are skipped.
  FLOAT EdgeAngleTolerance = 30.f;
  // Its MaxDistance: how far an edge walk looks for the next edge at an edge end, and the step of
  // the walk that finds the held edge's limits; its KindMask the edges that walk takes.
  FGloamVNNodeQuery EdgeWalkQuery{TEF_LedgeOrPipe | TEF_Claw, 0.f, 0.f, 10.f};
  // Its PreferredDistance: how far a transfer reaches; MinDistance and MaxDistance bound the
  // transfer from a dead end.
  FGloamVNNodeQuery TransferQuery{TEF_LedgeOrPipe | TEF_Claw, 20.f, 60.f, 100.f};
  // Distance from an edge end over which the facing normal turns toward the next edge.
  FLOAT EdgeEndBlendDistance = 30.f;
  FLOAT EdgeReach = 60.f;
  FLOAT PipeDownEdgeReach = 40.f;
  // Per-axis distance within which a limit point counts as reached.
  FLOAT LimitTolerance = 5.f;
  // Fractions of 90 degrees of hand-bone pitch: a rappel hand holds the rope fully, or starts to.
  FLOAT RappelHandFullRatio = 0.8f;
  FLOAT RappelHandStartRatio = 0.2f;
  // How far an entry steps back from the wall; half of it separates an outward or inward move.
  FLOAT EntryStepBack = 40.f;
  // The lowest a ground entry grabs above the feet, and the room kept between the hanging body
  // and the wall.
  FLOAT GroundEntryMinHeight = 40.f;
  FLOAT GrabClearance = 10.f;
  // The reachable-edge search: its query and height window.
  FGloamGuidanceQuery ReachableEdgeShape = MakeVNSearchQuery();
  FLOAT ReachableEdgeMinHeight = 100.f;
  FLOAT ReachableEdgeMaxHeight = 250.f;
  // How far past the pawn the limit walk goes, and the depth of the limit below a point edge.
  FLOAT EdgeWalkMargin = 100.f;
  FLOAT PointLimitDepth = 100.f;
  // Degrees: a transfer matches a move whose direction is this close to the way to its target.
  FLOAT TransferAngle = 45.f;
  // How far past the collision radius behind the hero the hanging floor probe looks down.
  FLOAT FloorProbeMargin = 10.f;
  // The ledge tests: the height of the probes above a ledge's top (twice it is the lowest room a
  // crouched body needs), how far in from the rim the hands reach, and the two heights by which
  // the body standing behind a ledge is lowered and raised.
  FLOAT LedgeProbeHeight = 50.f;
  FLOAT LedgeReach = 80.f;
  FLOAT LedgeStandOffset = 0.f;
  FLOAT LedgeStepOffset = 5.f;
  // The detach's reattach search: how far it reaches past the step back, its shape and its height
  // window about the mesh origin.
  FLOAT ReattachReach = 60.f;
  FGloamGuidanceQuery ReattachShape = MakeVNSearchQuery();
  FLOAT ReattachMinHeight = -150.f;
  // -- The hero settings cache's traversal probes: the steepest move direction and the forbidden
  // band of edge normals (degrees), how deep a floor beyond an edge may lie without stopping a
  // drop, the probed space's height, the back line's length, the reach beyond the edge, and the
  // landing floor probe (reach, box size, drop).
  FLOAT VNMaxSlopeAngle = 45.f;
  FLOAT VNBandLowAngle = 30.f;
  FLOAT VNBandHighAngle = 30.f;
  FLOAT VNDropDepth = 150.f;
  FLOAT VNProbeHeight = 100.f;
  FLOAT VNBackTraceLength = 60.f;
  FLOAT VNForwardReach = 30.f;
  FLOAT VNFloorProbeReach = 80.f;
  FLOAT VNFloorProbeSize = 10.f;
  FLOAT VNFloorProbeDrop = 20.f;
  FLOAT ReattachMaxHeight = 50.f;
  // The room a fall round a corner keeps from the wall.
  FLOAT WallGap = 40.f;
  // On a pipe: how far a transfer point reaches the hands and feet, how long the stick holds one
  // way before the fast climb, and how far (degrees) it may turn meanwhile.
  FLOAT PipeProbeDistance = 30.f;
  FLOAT PipeFastSpeedDelay = 1.f;
  FLOAT PipeDirectionAngle = 30.f;
  // The rappel: how far down the rope lets the hero go, the rope length past which the guided
  // descent is held up at the rope's clamp point, and how far off the wall a descent that does not
  // climb keeps; the sound that plays while the hero rappels.
  FLOAT MaxRappelLength = 1000.f;
  FLOAT MaxRopeLength = 1200.f;
  FLOAT RappelDropOffset = 5.f;
  UAkEvent* RappelSound = nullptr;
  // The walkable-surface test: how far ahead of the body it looks and how far down it probes.
  FLOAT SurfacePlacementMargin = 5.f;
  FLOAT SurfaceProbeDistance = 10.f;
  // The probe's vertical-navigation target search: how far it reaches, the rise of the end above
  // the feet, how close two edges' ends must be to meet, the approach room before the end, how far
  // off the view the end may lie, its query, and the two height bands searched from an origin
  // mBackOffset behind the feet.
  FLOAT mTargetRange = 200.f;
  FLOAT mMaxRise = 320.f;
  FLOAT mLinkDistance = 5.f;
  FLOAT mMinRise = 100.f;
  FLOAT mApproachOffset = 40.f;
  FLOAT mMaxViewOffset = 0.5f;
  FGloamGuidanceQuery mQuery;
  FLOAT mBandLow = 100.f;
  FLOAT mBandHigh = 330.f;
  FLOAT mBackOffset = 50.f;
  FLOAT mSecondBandLow = -50.f;
  FLOAT mSecondBandHigh = 100.f;
};

// The VN states the move asks about, by kind; each state registers its type id with
// RegisterVNStateTypeId when its class is set up, and a kind nobody registered is never active.
enum EGloamVNStateKind : INT {
  VNS_Attach,
  VNS_Exit,
  VNS_Climb,
  VNS_FreeHang,
  VNS_Transfer,
  VNS_LedgeHop,
  VNS_ClawJump,
  VNS_Reattach,
  VNS_Fall,
  VNS_Rappel,
  VNS_RappelStart,
  VNS_RappelStop,
  VNS_EntryAnim,
  VNS_Count
};
void RegisterVNStateTypeId(EGloamVNStateKind _Kind, INT _TypeId);

// The node handlers: one per kind of climbing node, each a move of its own with a back pointer.
class FGloam3CVNNodeHandler : public FGloam3CMove {
public:
  enum EKind : INT { Exit, LedgeHop, Claw, Rappel, Detach, KindCount };
  FGloam3CVNNodeHandler(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller, FGloam3CVerticalNavigation* _VN,
                        EKind _Kind);
  const void* GetTypeTag() const override;
  void Reset() override;

  // The best edge of the guidance's candidates that the hanging body fits on: between the height
  // window (widened by the clearance), not the held edge unless allowed, not near the vertical,
  // its top free and the way up to it clear. The out target is left as it is when none.
  UBOOL FindNodeEdge(const FVector& _Origin, const FVector& _Direction, const FGloamGuidanceQuery& _Shape,
                     FLOAT _Radius, FLOAT _MinHeight, FLOAT _MaxHeight, FGloamTraversalTarget& _OutTarget,
                     UBOOL _bDebug, UBOOL _bAllowCurrent) const;
  FGloam3CVerticalNavigation* VN;
  EKind Kind;
  // Exit: the exit kind (3 none) and the crouch and abort flags.
  INT ExitKind = 0;
  INT bForceCrouch = 0;
  INT bAbort = 0;
  FGloamTraversalTarget Target;
  INT Value = 0;
  FVector Vector;
  // Rappel: active, and what a checkpoint taken while rappelling restores.
  INT bActive = 0;
  INT BoneIndices[2] = {0, 0};
  INT bResume = 0;
  FLOAT ResumeHeightOffset = 0.f;
  // Detach: no reattach.
  INT bNoReattach = 0;

  // -- The rappel handler's hands on the hero's rope.
  // The rappel sub-state shared with the animation, the one before it, and where the rope hangs
  // from.
  INT RappelState = 0;
  INT PreviousRappelState = 0;
  FVector RappelPoint;
  // The pawn sockets the rope runs through: the harness, and the two hands.
  static FName GetRappelSocketName();
  static FName GetRappelHandSocketName(INT _Hand);
  // The hero's rappel rope (null without one).
  UGloamRope* GetRope() const;
  // Each hand holds the rope by how far its reach curve has gone, the harness end follows the
  // pawn, and the rope takes its new shape. Nothing unless the rope is in use; 0: nothing to
  // report to the state.
  INT UpdateRappelHands();
  // The arms go away and the rope hangs from the anchor.
  void AttachRappelHands(const FVector& _Anchor);
  // The rope goes away and the arms come back.
  void ReleaseRappelHands();
  // Shows or hides the move's VN arms; shown, they are put on the pawn first.
  void SetArmsVisible(UBOOL _bVisible) const;
};

class FGloam3CVerticalNavigation : public FGloam3CMove {
public:
  // The move-bus channels that announce and withdraw animation sets.
  static constexpr DWORD ChannelAnimSetsLoaded = 0x020F0001;
  static constexpr DWORD ChannelAnimSetsUnloaded = 0x020F0002;

  FGloam3CVerticalNavigation(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  ~FGloam3CVerticalNavigation() override;

  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void PostMachineUpdate() override;

  // The hands' and feet's guidance bones of the hero's mesh, in that order.
  void CacheGuidanceBones();
  void BeginVerticalNavigation();
  void EndVerticalNavigation();
  void SetContext(INT _Context);
  void SetCurrentEdge(const FGloamTraversalEdge& _Edge);
  void FireVNTriggerEntered(const FGloamTraversalEdge& _Edge, UBOOL _bMode);
  void FireVNTriggerLeft(const FGloamTraversalEdge& _Edge, UBOOL _bMode);
  void FollowEdgePosition(FLOAT _DeltaSeconds);
  void FollowEdgeRotation(FLOAT _DeltaSeconds);
  FVector GetEdgeFacingNormal() const;
  // The edge and point the hands reach for from a bone's place: along the held edge while
  // climbing, the nearer of the stored and placement targets while moving between edges, else a
  // short walk along the edges.
  void GetAttachTarget(const FBoneAtom& _BoneTransform, FGloamTraversalTarget& _OutTarget) const;
  // The wall test at the probe point, debounced (ApplyFeetOnWall).
  void UpdateFeetOnWall(const FVector& _ProbePoint, UBOOL _bForce);
  // The wall test's result debounced: it changes after two equal results in a row, or at once
  // when forced.
  void ApplyFeetOnWall(UBOOL _bHit, UBOOL _bForce);
  void SetFeetOnWall(INT _bValue);
  void UpdateLimitFlags();
  // The rate of a VN move animation whose whole root motion is RootMotionLength long, played to
  // Position of Length seconds.
  void UpdateAnimRate(FLOAT _RootMotionLength, FLOAT _Position, FLOAT _Length);
  // -- The searches along the held edge.
  // The best reachable edge in the direction: facing mode keeps only edges facing the given way,
  // else the hero's body must get to the hang point unhindered. The out target is left as it is
  // when none.
  UBOOL FindReachableEdge(const FVector& _Direction, FLOAT _Radius, UBOOL _bFacingMode, FGloamTraversalTarget& _OutTarget,
                          const FVector& _FacingDirection, UBOOL _bDebug) const;
  // Rebuilds the limits, transfers and transfer points of the held edge from scratch.
  void RefreshEdgeLimits();
  void AddTransfer(const FGloamTraversalTarget& _Target, const FVector& _From, const FVector& _SideA,
                   const FVector& _SideB);
  // The first transfer near the point whose target lies in the direction (the target to the out
  // target when given).
  UBOOL MatchTransfer(const FVector& _Point, const FVector& _Direction, FGloamTraversalTarget* _OutTarget) const;
  // Whether the point is one of the transfer or limit points of the held edge.
  UBOOL IsTransferOrLimit(const FVector& _Point, const FVector& _Direction) const;
  // The first transfer point within the tolerance on every axis: its distance and flags.
  UBOOL FindTransferPoint(const FVector& _Point, FLOAT _Tolerance, FLOAT& _OutDistance, INT& _bOutLeft,
                          INT& _bOutRight) const;
  // Whether the hero can hang at the target.
  UBOOL IsEdgeUsable(const FGloamTraversalTarget& _Target) const;
  // How a move from one target to another goes: with agreeing normals 5 outward, 6 inward, 0
  // along the wall; round a corner 1-4 by its side and whether it turns out.
  INT ClassifyTransition(const FGloamTraversalTarget& _From, const FGloamTraversalTarget& _To) const;
  static FGloamTraversalTarget MakeTarget(const FGloamTraversalEdge& _Edge, const FVector& _Point);
  // By descending score, in place, without allocating; a score that is not a number sorts last.
  static void SortCandidates(FGloamTraversalCandidate* _Candidates, INT _Count);
  void ClearHoldCounters() { bTransferRequested = bQueuedTransferRequested = bClawRequested = 0; }
  FLOAT GetReachSetting() const;
  // A VN state's root motion (its local translation) carried along the held edge and onto the
  // next one; TRUE: handled.
  UBOOL ApplyEdgeRootMotion(FBoneAtom& _RootMotion);
  // The claw-impact notify: an impact actor where the claw bites.
  void SpawnClawImpact();
  // From the stored target's point toward the placement target; zero without one.
  FVector GetClawDirection() const;
  // The pawn's move over the last frame, per second (zero for a frame without time).
  FVector GetFrameVelocity() const;
  FVector GetArmsSocketLocation() const;
  FVector GetArmsBoneLocation() const;
  FVector GetPivotInMeshSpace() const;
  FVector GetEdgeDirection() const;
  FVector GetEdgeDirectionAlongFacing() const;
  FVector2D GetLocalDirection2D(const FVector& _Direction) const;
  // The VN state tests: whether a state of that kind is active anywhere in the hero's machine.
  UBOOL IsInVNState(EGloamVNStateKind _Kind) const;
  UBOOL IsInVNAttachState() const { return IsInVNState(VNS_Attach); }
  UBOOL IsInVNExitState() const { return IsInVNState(VNS_Exit); }
  UBOOL IsInVNClimbState() const { return IsInVNState(VNS_Climb); }
  UBOOL IsInVNFreeHangState() const { return IsInVNState(VNS_FreeHang); }
  UBOOL IsInVNTransferState() const { return IsInVNState(VNS_Transfer); }
  UBOOL IsInVNLedgeHopState() const { return IsInVNState(VNS_LedgeHop); }
  UBOOL IsInVNClawJumpState() const { return IsInVNState(VNS_ClawJump); }
  UBOOL IsInVNReattachState() const { return IsInVNState(VNS_Reattach); }
  UBOOL IsInVNFallState() const { return IsInVNState(VNS_Fall); }
  UBOOL IsInVNRappelState() const { return IsInVNState(VNS_Rappel); }
  // He hangs or climbs on his edge now, not on his way to it.
  UBOOL RestsOnSupport() const { return IsInVNClimbState() || IsInVNFreeHangState(); }
  // What the climbing camera asks: the grab onto the first edge, the fall off an edge, the
  // reattach that may end it, the move along or round a corner to another edge, and the claw jump.
  UBOOL IsVNavInMoveStateA() const { return IsInVNAttachState(); }
  UBOOL IsVNavInExitState() const { return IsInVNFallState(); }
  UBOOL IsVNavInReattachState() const { return IsInVNReattachState(); }
  UBOOL IsVNavInCornerTransferState() const { return IsInVNTransferState(); }
  UBOOL IsVNavInCornerState() const { return IsInVNClawJumpState(); }
  // "//VNEntryNodeMostRelevant" while the entry animation plays, else the context's.
  FName GetMostRelevantNodeName() const;
  FName GetContextNodeName() const { return GetVNContextNodeName(Context); }
  FName GetContextMostRelevantName() const { return GetVNContextMostRelevantName(Context); }
  const UGloam3CSettings_VN* GetSettings() const;

  // -- What the hero's limb placement (UGloamDreskVNComponent) asks each frame.
  // The limbs look for the wall afresh while the hero grabs an edge or catches one again.
  UBOOL IsLimbRetraceState() const { return IsInVNAttachState() || IsInVNReattachState(); }
  // The limbs keep what they hold while the hero lets go or climbs off.
  UBOOL IsLimbHoldState() const { return IsInVNExitState() || IsInVNFallState(); }
  UBOOL IsLimbTransferState() const { return IsInVNTransferState() || IsInVNLedgeHopState() || IsInVNClawJumpState(); }
  // The feet hold the hands' edge: on a pipe, and as a hop lands on a ledge.
  UBOOL AreFeetOnPipe() const { return Context == VNC_Pipe; }
  UBOOL AreFeetOnHopLedge() const { return IsInVNLedgeHopState(); }
  // The hero hangs on something that may move under him (a mover, not the level).
  UBOOL IsOnMovingBase() const;
  UBOOL IsLimbIndexMirrored() const { return bMirrorTransfer != 0; }
  // 0 along the held edge, 3 and 4 round a corner onto another (ClassifyTransition's kinds).
  INT GetLimbTransferKind() const { return IsInVNTransferState() || IsInVNClawJumpState() ? TransitionKind : 0; }
  UBOOL HasLimbContact() const { return CurrentEdge.Element != nullptr || CurrentEdge.Owner != nullptr; }
  FVector GetLimbContactNormal() const { return HasLimbContact() ? CurrentEdge.Normal : FVector(); }
  // The edge the hero leaves and the one he holds or reaches.
  const FGloamTraversalEdge& GetLimbFromContact() const { return PreviousEdge; }
  const FGloamTraversalEdge& GetLimbToContact() const { return CurrentEdge; }
  // The hero's animation variable that plays the animation of the current move.
  FName GetTransferAnimVariableName() const { return GetMostRelevantNodeName(); }
  // The edge a limb at the effector holds now (the hands' attach target).
  void FillLimbContact(const FBoneAtom& _Effector, FGloamTraversalEdge& _OutContact) const;
  // How far the feet keep from where two edges cross: the wall gap less the grab clearance
  // less the ledge step.
  FLOAT GetFeetClearanceDistance() const;

  // The message bus's animation-set announcements: "Dresk_VN" counted once per message.
  static void OnBroadcastMessage(DWORD _Channel, const TArray<UObject*>& _Objects);
  static UBOOL IsVNAnimSetLoaded();
  static INT& AnimSetCounter();

  FGloam3CVNNodeHandler* Handlers[FGloam3CVNNodeHandler::KindCount] = {};
  // The handlers by name.
  FGloam3CVNNodeHandler* GetExitHandler() const { return Handlers[FGloam3CVNNodeHandler::Exit]; }
  FGloam3CVNNodeHandler* GetLedgeHopHandler() const { return Handlers[FGloam3CVNNodeHandler::LedgeHop]; }
  FGloam3CVNNodeHandler* GetClawHandler() const { return Handlers[FGloam3CVNNodeHandler::Claw]; }
  FGloam3CVNNodeHandler* GetRappelHandler() const { return Handlers[FGloam3CVNNodeHandler::Rappel]; }
  FGloam3CVNNodeHandler* GetDetachHandler() const { return Handlers[FGloam3CVNNodeHandler::Detach]; }
  // The move's message-bus subscriber and the receiver that hands its messages on.
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  INT Context = VNC_Exit;
  INT PreviousContext = VNC_Exit;
  FGloamTraversalEdge PreviousEdge;
  FGloamTraversalEdge CurrentEdge;
  FVector FacingDirection;
  FLOAT InputAxes[2] = {0.f, 0.f};
  INT GuidanceBones[4] = {INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE};
  TArray<FGloamVNTransferPoint> TransferPoints;
  TArray<FGloamVNTransfer> Transfers;
  TArray<FGloamVNLimit> Limits;
  FLOAT AnimRate = 1.f;
  INT bHalfAnimRequested = 0;
  INT bHalfAnim = 0;
  INT bNoPlacementTarget = 1;
  // Where the placement target stands (its based position, else its actor's location) and the
  // rotation kept with it, refreshed by the VN states with bNoPlacementTarget.
  FVector PlacementLocation;
  FRotator PlacementRotation;
  // The controller's placement target when it holds a location, else the two values above.
  void GetPlacement(FVector& _OutLocation, FRotator& _OutRotation) const;
  INT bFeetOnWall = 1;
  INT bFeetOnWallLast = 1;
  FGloamTraversalTarget EntryTarget;
  FGloamTraversalTarget RoofTarget;
  INT TransitionKind = 0;
  INT EntryKind = 1;
  FVector EntryLocation;
  FRotator EntryRotation;
  FGloamTraversalEdge AttachEdge;
  AActor* AttachBase = nullptr;
  FVector AttachPoint;
  FRotator AttachRotation;
  FGloamTraversalTarget HoldTarget;
  INT bTransferRequested = 0;
  FGloamTraversalTarget StoredTarget;
  INT bMirrorTransfer = 0;
  INT bQueuedTransferRequested = 0;
  FGloamTraversalTarget QueuedTransferTarget;
  INT ClawBoneIndex = INDEX_NONE;
  FMatrix ClawReferenceTransform;
  INT bClawRequested = 0;
  // The skeletal mesh of the hero's VN arms.
  USkeletalMeshComponent* ArmsMesh = nullptr;
  FVector PrevLocation;
  FVector CurLocation;
  INT bTeleportRequested = 0;
  BYTE TeleportListKind = 0;
  INT TeleportIndex = 0;
  // The stored edge's owner, by name; resolved only among the world's own edges.
  FName TeleportSourceName;
  INT TeleportSourceValues[2] = {0, 0};
  FVector TeleportPoint;
  FGloamTraversalEdge TeleportEdge;
  // A level script's teleport may ask for a climbing mode of its own.
  INT bTeleportModeOverride = 0;
  INT TeleportMode = 0;

private:
  void SetMeshVariable(const TCHAR* _Name, INT _Value, UBOOL _bBothMeshes = FALSE) const;
  void FireVNTrigger(const FGloamTraversalEdge& _Edge, UBOOL _bMode, UBOOL _bEntered);
};

// The VN move of the hero's controller (null without one).
FGloam3CVerticalNavigation* GetHeroVerticalNavigation(const AGloamPawn_Hero* _Hero);

// The state the VN entry inputs lead to, under which the whole climb runs: it begins the climb on
// entry and ends it on exit, and hands back to the default state when there is no edge to hold.
class FGloam3CVNLaunchState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CVNLaunchState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  // "Default" and "GhostMode_Toggle" leave the climb for those states; "Death" starts dying.
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CVerticalNavigation* GetVN() const;
};

// Whether the hero's "3C" machine runs a climb (the launch state is active).
UBOOL IsHeroInVNLaunchState(const AGloamPawn_Hero* _Hero);

// Puts the launch state on the default state's VN entry route.
void RegisterVerticalNavigationRoute();
