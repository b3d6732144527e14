/*
 * Runs the hero's climb: the launch state starts it, opens the run state as its child while there
 * is an edge to hold, and tidies up on exit. The move object keeps what they share, chiefly the
 * current and previous edge, the context and the entry target. SetCurrentEdge, SetContext and
 * RefreshEdgeLimits belong together and in that order when the hero changes edge. The animation
 * meshes learn of it through VN_ variables, and sequence events hear of edges left and entered.
 * Its handlers hold the data of single actions, with the rope hands of the rappel among them.
 * Checkpoints store the edge and stage it on load for the next launch.
 */
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "GloamSeqEvt_VNTrigger.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/GloamClawImpact.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamRope.h"
#include "AkSoundAssets.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamDebugDraw.h"
#include "GloamHangTests.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamCameraAnimComponent.h"
#include "GloamCrumblingElement.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVNStates.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

// GetSettings returns the class's default object, so these values are shared by all climbing
// moves. Entries marked CPF_Edit alone, such as the VN angles and mQuery, are not read from the
// config.
IMPLEMENT_CLASS(UGloam3CSettings_VN) {
  CONFIG(Engine);
  PROPERTY_INT(VNFlags, CPF_Edit | CPF_Config);
  PROPERTY(EdgeAngleTolerance, CPF_Edit | CPF_Config);
  PROPERTY(EdgeWalkQuery, CPF_Edit | CPF_Config);
  PROPERTY(TransferQuery, CPF_Edit | CPF_Config);
  PROPERTY(EdgeEndBlendDistance, CPF_Edit | CPF_Config);
  PROPERTY(EdgeReach, CPF_Edit | CPF_Config);
  PROPERTY(PipeDownEdgeReach, CPF_Edit | CPF_Config);
  PROPERTY(LimitTolerance, CPF_Edit | CPF_Config);
  PROPERTY(RappelHandFullRatio, CPF_Edit | CPF_Config);
  PROPERTY(RappelHandStartRatio, CPF_Edit | CPF_Config);
  PROPERTY(EntryStepBack, CPF_Edit | CPF_Config);
  PROPERTY(GroundEntryMinHeight, CPF_Edit | CPF_Config);
  PROPERTY(GrabClearance, CPF_Edit | CPF_Config);
  PROPERTY(ReachableEdgeShape, CPF_Edit | CPF_Config);
  PROPERTY(ReachableEdgeMinHeight, CPF_Edit | CPF_Config);
  PROPERTY(ReachableEdgeMaxHeight, CPF_Edit | CPF_Config);
  PROPERTY(EdgeWalkMargin, CPF_Edit | CPF_Config);
  PROPERTY(PointLimitDepth, CPF_Edit | CPF_Config);
  PROPERTY(TransferAngle, CPF_Edit | CPF_Config);
  PROPERTY(FloorProbeMargin, CPF_Edit | CPF_Config);
  PROPERTY(LedgeProbeHeight, CPF_Edit | CPF_Config);
  PROPERTY(LedgeReach, CPF_Edit | CPF_Config);
  PROPERTY(LedgeStandOffset, CPF_Edit | CPF_Config);
  PROPERTY(LedgeStepOffset, CPF_Edit | CPF_Config);
  PROPERTY(ReattachReach, CPF_Edit | CPF_Config);
  PROPERTY(ReattachShape, CPF_Edit | CPF_Config);
  PROPERTY(ReattachMinHeight, CPF_Edit | CPF_Config);
  PROPERTY(VNMaxSlopeAngle, CPF_Edit);
  PROPERTY(VNBandLowAngle, CPF_Edit);
  PROPERTY(VNBandHighAngle, CPF_Edit);
  PROPERTY(VNDropDepth, CPF_Edit);
  PROPERTY(VNProbeHeight, CPF_Edit);
  PROPERTY(VNBackTraceLength, CPF_Edit);
  PROPERTY(VNForwardReach, CPF_Edit);
  PROPERTY(VNFloorProbeReach, CPF_Edit);
  PROPERTY(VNFloorProbeSize, CPF_Edit);
  PROPERTY(VNFloorProbeDrop, CPF_Edit);
  PROPERTY(ReattachMaxHeight, CPF_Edit | CPF_Config);
  PROPERTY(WallGap, CPF_Edit | CPF_Config);
  PROPERTY(PipeProbeDistance, CPF_Edit | CPF_Config);
  PROPERTY(PipeFastSpeedDelay, CPF_Edit | CPF_Config);
  PROPERTY(PipeDirectionAngle, CPF_Edit | CPF_Config);
  PROPERTY(MaxRappelLength, CPF_Edit | CPF_Config);
  PROPERTY(MaxRopeLength, CPF_Edit | CPF_Config);
  PROPERTY(RappelDropOffset, CPF_Edit | CPF_Config);
  PROPERTY(RappelSound, CPF_Edit | CPF_Config);
  PROPERTY(SurfacePlacementMargin, CPF_Edit | CPF_Config);
  PROPERTY(SurfaceProbeDistance, CPF_Edit | CPF_Config);
  PROPERTY(mTargetRange, CPF_Edit | CPF_Config);
  PROPERTY(mMaxRise, CPF_Edit | CPF_Config);
  PROPERTY(mLinkDistance, CPF_Edit | CPF_Config);
  PROPERTY(mMinRise, CPF_Edit | CPF_Config);
  PROPERTY(mApproachOffset, CPF_Edit | CPF_Config);
  PROPERTY(mMaxViewOffset, CPF_Edit | CPF_Config);
  PROPERTY(mQuery, CPF_Edit);
  PROPERTY(mBandLow, CPF_Edit | CPF_Config);
  PROPERTY(mBandHigh, CPF_Edit | CPF_Config);
  PROPERTY(mBackOffset, CPF_Edit | CPF_Config);
  PROPERTY(mSecondBandLow, CPF_Edit | CPF_Config);
  PROPERTY(mSecondBandHigh, CPF_Edit | CPF_Config);
}

// Read by FindNodesInCone and ScoreConeCandidate. Angles are in degrees, an angle above 90 gets no
// clipping plane, and the four weights scale parts that run from 0 to 1.
IMPLEMENT_STRUCT(FGloamVNNodeQuery, GloamGame) {
  PROPERTY_INT(KindMask);
  PROPERTY(MinDistance);
  PROPERTY(PreferredDistance);
  PROPERTY(MaxDistance);
  PROPERTY(UpAngle);
  PROPERTY(DownAngle);
  PROPERTY(SideAngle);
  PROPERTY(DistanceWeight);
  PROPERTY(FacingWeight);
  PROPERTY(SideWeight);
  PROPERTY(VerticalWeight);
}

namespace {

// Indexed by the context value, so this list and the next must keep the order of the VNC_
// constants.
const TCHAR* const ContextNodes[] = {TEXT("//VNExitNode"), TEXT("//VNLedgeNode"), TEXT("//VNPipeNode"),
                                     TEXT("//VNClawNode"), TEXT("//VNRappelNode")};
const TCHAR* const ContextMostRelevantNodes[] = {TEXT("//VNExitNodeMostRelevant"), TEXT("//VNLedgeNodeMostRelevant"),
                                                 TEXT("//VNPipeNodeMostRelevant"), TEXT("//VNClawNodeMostRelevant"),
                                                 TEXT("//VNRappelNodeMostRelevant")};

// Five handler tags, then the move's own.
const BYTE GTypeTags[FGloam3CVNNodeHandler::KindCount + 1] = {};

// One sixtieth of a second, the time constant of the position and rotation following.
constexpr FLOAT FollowConstant = 0.016666668f;

// Gives 0 at the start and 1 at the end and is not clamped: on a line from 0 to 200, a point at 50
// gives 0.25 and one at -20 gives -0.1. A line without length gives 0.
FLOAT ProjectParameter(const FVector& _Point, const FVector& _Start, const FVector& _End) {
  const FVector Line = _End - _Start;
  const FLOAT Length2 = Line.SizeSquared();
  return Length2 > 0.f ? ((_Point - _Start) | Line) / Length2 : 0.f;
}

// Wraps to the signed 16-bit range, so a difference of angles takes the shorter way round: 64000
// units become -1536.
INT NormalizeAxis(INT _Units) { return (INT)(SWORD)(_Units & 0xFFFF); }

// Filled in by RegisterVNStateTypeId. Until then INDEX_NONE makes IsInVNState answer FALSE. A new
// state needs its own INDEX_NONE here, because an entry left out would start as 0 and pass for a
// real id.
INT GVNStateTypeIds[VNS_Count] = {INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE,
                                  INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE};

// The bus's callback: the objects of the message, handed to the move's counter.
void OnVNBroadcast(const FBroadcastMessage* _Message, void* /*_Context*/) {
  if (!_Message) return;
  TArray<UObject*> Objects;
  for (INT Index = 0; Index < _Message->ValueCount; ++Index) {
    const FBroadcastValue* Value = _Message->GetValue(Index);
    if (Value && Value->Kind == BVK_Object) Objects.AddItem(Value->GetObject());
  }
  FGloam3CVerticalNavigation::OnBroadcastMessage((DWORD)_Message->Channel, Objects);
}

}  // namespace

void RegisterVNStateTypeId(EGloamVNStateKind _Kind, INT _TypeId) {
  if (_Kind >= 0 && _Kind < VNS_Count) GVNStateTypeIds[_Kind] = _TypeId;
}

UBOOL IsHeroInVNLaunchState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CVNLaunchState::StaticStateTypeId());
}

FName GetVNContextNodeName(INT _Context) {
  // Out-of-range contexts give NAME_None, which the exit test in CanStart checks for before it
  // asks for the node.
  return _Context >= 0 && _Context <= VNC_Rappel ? FName(ContextNodes[_Context]) : FName(NAME_None);
}

FName GetVNContextMostRelevantName(INT _Context) {
  return _Context >= 0 && _Context <= VNC_Rappel ? FName(ContextMostRelevantNodes[_Context]) : FName(NAME_None);
}

INT GetEdgeContext(const FGloamTraversalEdge& _Edge) {
  // The claw flag is tested first and wins over the edge's shape.
  if (_Edge.Flags & TEF_Claw) return VNC_Claw;
  if (_Edge.Kind == TEK_Segment && (_Edge.Flags & TEF_LedgeOrPipe)) {
    // 0.8660254 is the cosine of 30 degrees, so a segment within 30 degrees of vertical counts as
    // a pipe. A direction with Z 0.9 is a pipe, one with Z 0.7 a ledge.
    return std::fabs(_Edge.GetDirection().Z) > 0.8660254f ? VNC_Pipe : VNC_Ledge;
  }
  return VNC_Ledge;
}

// ----------------------------------------------------------------------------------------------
// The node handlers.

FGloam3CVNNodeHandler::FGloam3CVNNodeHandler(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller,
                                             FGloam3CVerticalNavigation* _VN, EKind _Kind)
    : FGloam3CMove(_Pawn, _Controller), VN(_VN), Kind(_Kind) {
  if (Kind == Exit) ExitKind = 3;
}

// The address of the byte is the identity, not its value. The handler kinds use the first elements
// and the move itself the last.
const void* FGloam3CVNNodeHandler::GetTypeTag() const { return &GTypeTags[Kind]; }

// Clears the two flags and the target. The rest keeps its value, including bResume and
// ResumeHeightOffset, which LoadCheckpoint sets for a later launch.
void FGloam3CVNNodeHandler::Reset() {
  bForceCrouch = bAbort = 0;
  Target = FGloamTraversalTarget();
}

// ----------------------------------------------------------------------------------------------
// The move.

FGloam3CVerticalNavigation::FGloam3CVerticalNavigation(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  ClawReferenceTransform = FMatrix::Identity;
  if (USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr) {
    for (const TCHAR* Name : {TEXT("VN_bActive"), TEXT("VN_eContextCurrent"), TEXT("VN_eContextPrevious")}) {
      // An existing variable is left alone, so building the move again does not wipe a value in
      // use.
      if (!Mesh->HasAnimVariable(FName(Name))) Mesh->SetAnimVariableInt(FName(Name), 0);
    }
  }
  // A handler's place in the array equals its kind, and lookups such as Handlers[Rappel] depend on
  // that. The move owns them and deletes them in its destructor.
  for (INT Kind = 0; Kind < FGloam3CVNNodeHandler::KindCount; ++Kind) {
    Handlers[Kind] = new FGloam3CVNNodeHandler(_Pawn, _Controller, this, (FGloam3CVNNodeHandler::EKind)Kind);
  }
  if (USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr) {
    FGloam3CVNNodeHandler* Rappel = Handlers[FGloam3CVNNodeHandler::Rappel];
    Rappel->BoneIndices[0] = Mesh->MatchRefBone(FName(TEXT("Bone-L-ReachCurve")));
    Rappel->BoneIndices[1] = Mesh->MatchRefBone(FName(TEXT("Bone-R-ReachCurve")));
  }
  CacheGuidanceBones();
  if (Pawn) {
    // These two objects are garbage collected; AddReferencedObjects reports them so they live as
    // long as the move.
    Subscriber = ConstructObject<UBroadcastSubscriber>(Pawn);
    Subscriber->Subscribe((INT)ChannelAnimSetsLoaded);
    Subscriber->Subscribe((INT)ChannelAnimSetsUnloaded);
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(Pawn);
    Receiver->Bind(Subscriber, &OnVNBroadcast, this, FALSE);
  }
}

void FGloam3CVerticalNavigation::CacheGuidanceBones() {
  const USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  const TCHAR* const Bones[] = {TEXT("Bone-L-Hand-Guidance"), TEXT("Bone-R-Hand-Guidance"), TEXT("Bone-L-Foot-Guidance"),
                                TEXT("Bone-R-Foot-Guidance")};
  for (INT Index = 0; Index < 4; ++Index) GuidanceBones[Index] = Mesh ? Mesh->MatchRefBone(FName(Bones[Index])) : INDEX_NONE;
}

FGloam3CVerticalNavigation::~FGloam3CVerticalNavigation() {
  // The receiver's callback points at this move: it leaves the bus with it.
  if (Receiver && Receiver->Subscriber) Receiver->Unbind();
  Receiver = nullptr;
  for (FGloam3CVNNodeHandler*& Handler : Handlers) {
    delete Handler;
    Handler = nullptr;
  }
}

const void* FGloam3CVerticalNavigation::GetTypeTag() const { return &GTypeTags[FGloam3CVNNodeHandler::KindCount]; }

void FGloam3CVerticalNavigation::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGloam3CVNNodeHandler* Handler : Handlers) Handler->AddReferencedObjects(_Objects);
  if (Subscriber) _Objects.AddItem(Subscriber);
  if (Receiver) _Objects.AddItem(Receiver);
  // An owner is reported when the target names an element; a cleared target holds nothing back.
  if (EntryTarget.Edge.Element && EntryTarget.Edge.Owner) _Objects.AddItem(EntryTarget.Edge.Owner);
  if (RoofTarget.Edge.Element && RoofTarget.Edge.Owner) _Objects.AddItem(RoofTarget.Edge.Owner);
}

void FGloam3CVerticalNavigation::Reset() {
  for (FGloam3CVNNodeHandler* Handler : Handlers) Handler->Reset();
  EntryTarget = FGloamTraversalTarget();
  RoofTarget = FGloamTraversalTarget();
}

void FGloam3CVerticalNavigation::PostMachineUpdate() {
  for (FGloam3CVNNodeHandler* Handler : Handlers) Handler->PostMachineUpdate();
  // Outside the climb and its launch, the targets are dropped. Otherwise the next launch would
  // find an old EntryTarget in OnEnter and put the hero on that edge.
  if (!IsHeroInVNavState(Pawn) && !IsHeroInVNLaunchState(Pawn)) {
    EntryTarget = FGloamTraversalTarget();
    RoofTarget = FGloamTraversalTarget();
  }
}

// The configured tuning (the hero settings hold no VN object of their own yet).
const UGloam3CSettings_VN* FGloam3CVerticalNavigation::GetSettings() const {
  return UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
}

void FGloam3CVerticalNavigation::SetMeshVariable(const TCHAR* _Name, INT _Value, UBOOL _bBothMeshes) const {
  if (!Pawn) return;
  if (Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
  if (_bBothMeshes && Pawn->mCameraAnimComponent) Pawn->mCameraAnimComponent->SetAnimVariableInt(FName(_Name), _Value);
}

void FGloam3CVerticalNavigation::BeginVerticalNavigation() {
  bTeleportRequested = 0;
  // Set directly and not through SetContext, which would overwrite PreviousContext. The context
  // the last climb ended in is what the animation gets as the previous one.
  Context = VNC_Exit;
  SetMeshVariable(TEXT("VN_eContextCurrent"), 0);
  SetMeshVariable(TEXT("VN_eContextPrevious"), PreviousContext);
  if (!Pawn) return;
  // Equal positions make the velocity of the first frame zero instead of a jump from wherever the
  // last climb ended.
  PrevLocation = CurLocation = Pawn->Location;
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Pawn)) Probe->ApplyModeSettings(2);
  // The climbing body collides and blocks but does not give way to movers.
  Pawn->SetCollision(TRUE, TRUE, FALSE);
  Pawn->AttachHeldItem(HELDITEM_ClimbItem, HELDSOCKET_ClimbItemRest, TRUE, FALSE);
  SetMeshVariable(TEXT("VN_bActive"), 1);
}

void FGloam3CVerticalNavigation::EndVerticalNavigation() {
  if (Pawn) {
    // Has to come before the edge is cleared below, or the events would be told of an empty edge.
    FireVNTriggerLeft(FGloamTraversalEdge(CurrentEdge), TRUE);
    SetMeshVariable(TEXT("VN_bActive"), 0);
    Pawn->SetCollision(Pawn->bCollideActors, TRUE, Pawn->bIgnoreEncroachers);
    if (Pawn->Mesh) Pawn->Mesh->RootMotionMode = RMM_Ignore;
    // A climb that ends on the rope lets go of it.
    if (Pawn->mRope && (Pawn->mRope->RopeFlags & UGloamRope::ROPEFLAG_InUse)) Pawn->mRope->Reset();
    Pawn->AttachHeldItem(HELDITEM_ClimbItem, HELDSOCKET_ClimbItemRest, TRUE, FALSE);
    if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Pawn)) Probe->ApplyModeSettings(0);
  }
  // With no edge left, a check of CurrentEdge.Element tells that nothing is held.
  FacingDirection = FVector();
  PreviousEdge = FGloamTraversalEdge();
  CurrentEdge = FGloamTraversalEdge();
}

void FGloam3CVerticalNavigation::SetContext(INT _Context) {
  // The previous context is written even if the context stays the same. Going from ledge to pipe
  // leaves ledge as the previous one; a second call with pipe makes both pipe.
  PreviousContext = Context;
  SetMeshVariable(TEXT("VN_eContextPrevious"), Context);
  if (_Context != Context) {
    Context = _Context;
    SetMeshVariable(TEXT("VN_eContextCurrent"), _Context);
  }
}

// Tells the events about the old edge, switches, then tells them about the new one. The context is
// not touched, so callers follow up with SetContext.
void FGloam3CVerticalNavigation::SetCurrentEdge(const FGloamTraversalEdge& _Edge) {
  // Done before the same-edge test, so taking the same edge again makes both edges equal.
  // SaveCheckpoint stores PreviousEdge while the hero is between edges.
  PreviousEdge = CurrentEdge;
  if (_Edge.IsSameEdge(CurrentEdge)) return;
  // The events get a copy, so one that changes CurrentEdge does not alter what the later ones are
  // told.
  FireVNTriggerLeft(FGloamTraversalEdge(CurrentEdge), FALSE);
  CurrentEdge = _Edge;
  FireVNTriggerEntered(FGloamTraversalEdge(CurrentEdge), FALSE);
  // A crumbling ledge is armed when the hero takes it; it gives way once he rests on it.
  if (CurrentEdge.Element) {
    if (AGloamCrumblingElement* Crumbling = Cast<AGloamCrumblingElement>(CurrentEdge.Owner)) Crumbling->Arm();
  }
}

void FGloam3CVerticalNavigation::FireVNTriggerEntered(const FGloamTraversalEdge& _Edge, UBOOL _bMode) {
  FireVNTrigger(_Edge, _bMode, TRUE);
}

void FGloam3CVerticalNavigation::FireVNTriggerLeft(const FGloamTraversalEdge& _Edge, UBOOL _bMode) {
  FireVNTrigger(_Edge, _bMode, FALSE);
}

void FGloam3CVerticalNavigation::FireVNTrigger(const FGloamTraversalEdge& _Edge, UBOOL _bMode, UBOOL _bEntered) {
  if (!Pawn) return;
  // A copy: an event's output may change the pawn's list.
  const TArray<UObject*> Events = Pawn->GeneratedEvents;
  for (UObject* Object : Events) {
    // An exact class match: events of a derived class are passed over.
    if (!Object || Object->GetClass() != UGloamSeqEvt_VNTrigger::StaticClass()) continue;
    UGloamSeqEvt_VNTrigger* Event = static_cast<UGloamSeqEvt_VNTrigger*>(Object);
    // The two negations reduce both values to 0 or 1, so any nonzero flag matches any nonzero
    // mode.
    if (!Event->bVNFlag != !_bMode) continue;
    // The linked variables are filled in first, so that the event reads current values when it is
    // notified.
    Event->PopulateLinkedVariableValues();
    if (_bEntered) Event->NotifyEnter(Pawn, Pawn, _Edge);
    else Event->NotifyExit(Pawn, Pawn, _Edge);
  }
}

void FGloam3CVerticalNavigation::FollowEdgePosition(FLOAT _DeltaSeconds) {
  if (!Pawn) return;
  const FVector Location = Pawn->Location;
  const FLOAT T = ProjectParameter(Location, CurrentEdge.Start, CurrentEdge.End);
  // The parameter is not clamped, so the ends are handled here; without that the hero would be
  // drawn along the line past the edge.
  const FVector Projection = T <= 0.f   ? CurrentEdge.Start
                             : T >= 1.f ? CurrentEdge.End
                                        : CurrentEdge.Start + (CurrentEdge.End - CurrentEdge.Start) * T;
  if (Projection == Location) return;
  // At a frame of one sixtieth of a second K is 0.5, so half of the gap is closed.
  const FLOAT K = FollowConstant / (_DeltaSeconds + FollowConstant);
  Pawn->SetLocation(Location + (Projection - Location) * K);
  // Standing on the edge's owner makes the hero move along with it.
  if (AActor* Base = Cast<AActor>(CurrentEdge.Owner)) Pawn->SetBase(Base, FVector(0.f, 0.f, 1.f));
}

void FGloam3CVerticalNavigation::FollowEdgeRotation(FLOAT _DeltaSeconds) {
  if (!Pawn || !Controller) return;
  const FVector Facing = CurrentEdge.Kind == TEK_Segment ? GetEdgeFacingNormal() : CurrentEdge.Normal;
  // The edge normal points away from the wall, so the hero faces against it. Pitch and roll aim
  // for 0 to keep the body upright on sloping edges.
  const FRotator Target(0, (-Facing).Rotation().Yaw, 0);
  const FRotator Rotation = Pawn->Rotation;
  // From yaw 1000 to yaw 65000 the plain difference is 64000; wrapped it is -1536, and the hero
  // turns the short way.
  FRotator Difference(NormalizeAxis(Target.Pitch - Rotation.Pitch), NormalizeAxis(Target.Yaw - Rotation.Yaw),
                      NormalizeAxis(Target.Roll - Rotation.Roll));
  if (Difference.Pitch == 0 && Difference.Yaw == 0 && Difference.Roll == 0) return;
  // The same fraction as K in FollowEdgePosition, written differently: half of the remaining angle
  // at a frame of one sixtieth of a second.
  const FLOAT Scale = 1.f - _DeltaSeconds / (_DeltaSeconds + FollowConstant);
  Difference = FRotator((INT)(Difference.Pitch * Scale), (INT)(Difference.Yaw * Scale), (INT)(Difference.Roll * Scale));
  Controller->DesiredRotation = FRotator(NormalizeAxis(Rotation.Pitch + Difference.Pitch),
                                         NormalizeAxis(Rotation.Yaw + Difference.Yaw),
                                         NormalizeAxis(Rotation.Roll + Difference.Roll));
}

// Turns the hero gradually around a corner. Within EdgeEndBlendDistance of an end, the normal is
// mixed with that of the edge that follows; elsewhere, or where nothing follows, the edge's own
// normal is returned.
FVector FGloam3CVerticalNavigation::GetEdgeFacingNormal() const {
  const FVector Normal = CurrentEdge.Normal;
  const UGloam3CSettings_VN* Settings = GetSettings();
  if (!Pawn || !Settings) return Normal;
  const FLOAT M = Settings->EdgeEndBlendDistance;
  const FVector Location = Pawn->Location;
  const FLOAT ToStart = (Location - CurrentEdge.Start).Size();
  const FLOAT ToEnd = (Location - CurrentEdge.End).Size();
  FVector Direction;
  FLOAT D;
  if (ToStart < M) {
    // Out of the edge at its start means against its direction. On an edge so short that both ends
    // are near, the start is the one used.
    Direction = -CurrentEdge.GetDirection();
    D = ToStart;
  } else if (ToEnd < M) {
    Direction = CurrentEdge.GetDirection();
    D = ToEnd;
  } else {
    return Normal;
  }
  FGloamTraversalTarget Next;
  if (!Pawn->FindConnectedEdge(CurrentEdge, Location, Direction, D, M, Next)) return Normal;
  // The next edge faces the same way, so there is no corner to blend.
  if (IsWithin(Next.Edge.Normal, Normal, 1e-4f)) return Normal;
  const FVector Blend = (Normal + Next.Edge.Normal).SafeNormal();
  // At distance M the result is the plain normal, at the end itself it is Blend, halfway between
  // the two. The next edge reaches the same halfway normal from its side, so the facing does not
  // jump at the corner. With M 40 and D 10, a quarter of the way back to Normal remains.
  const FVector Result = (Blend + (Normal - Blend) * (D / M)).SafeNormal();
  if (Settings->VNFlags & 1) DrawDebugLine(Location, Location + Result * 50.f, FColor(0, 0, 255), FALSE, 0.f);
  return Result;
}

void FGloam3CVerticalNavigation::GetAttachTarget(const FBoneAtom& _BoneTransform, FGloamTraversalTarget& _OutTarget) const {
  const FVector Point = _BoneTransform.Translation;
  const UGloam3CSettings_VN* Settings = GetSettings();
  // _OutTarget stays as the caller filled it, which is why FillLimbContact presets it with the
  // current edge.
  if (!Pawn || !Settings) return;
  if (!IsInVNClimbState() && !IsInVNFreeHangState()) {
    if (IsInVNTransferState() || IsInVNLedgeHopState() || IsInVNClawJumpState()) {
      // Between edges the hands take whichever of the two targets is nearer; a tie goes to the
      // placement target.
      FVector Placed;
      FRotator PlacedRotation;
      GetPlacement(Placed, PlacedRotation);
      if (bNoPlacementTarget || (Point - StoredTarget.Point).SizeSquared() < (Point - Placed).SizeSquared()) {
        _OutTarget = StoredTarget;
      } else {
        _OutTarget = MakeTarget(CurrentEdge, Placed);
      }
      return;
    }
    static const TArray<FGloamTraversalEdge> NoEdges;
    UGloamEnvironmentProbeComponent* Probe = Pawn->mEnvironmentProbe;
    // The lists are rebuilt before mEdges is read, so the walk does not run over old edges.
    if (Probe) Probe->RebuildPointLists();
    const TArray<FGloamTraversalEdge>& Edges = Probe ? Probe->mEdges : NoEdges;
    WalkTraversalEdges(CurrentEdge, Point, 1.f, Settings->EdgeWalkQuery.MaxDistance, Settings->EdgeAngleTolerance,
                       CurrentEdge.Flags, Edges, _OutTarget.Edge, _OutTarget.Point, TRUE);
    return;
  }
  const FVector Line = CurrentEdge.End - CurrentEdge.Start;
  const FLOAT T = ProjectParameter(Point, CurrentEdge.Start, CurrentEdge.End);
  // Not clamped to the edge on purpose of the step below: a limb past the end projects beyond it,
  // and the search along that offset can then lead onto the next edge.
  const FVector Projection = CurrentEdge.Start + Line * T;
  const FVector Offset = Projection - Pawn->Location;
  const FLOAT Size2 = Offset.SizeSquared();
  const FLOAT D = appSqrt(Size2);
  // An offset of almost nothing is left as it is, since dividing by its length could be a division
  // by zero.
  const FVector Direction = Size2 > 1e-8f ? Offset / D : Offset;
  // The current edge fills in when the search fails and the caller has preset none.
  if (!Pawn->FindConnectedEdge(CurrentEdge, Pawn->Location, Direction, D, D, _OutTarget) && !_OutTarget.Edge.Element) {
    _OutTarget.Edge = CurrentEdge;
  }
}

void FGloam3CVerticalNavigation::UpdateFeetOnWall(const FVector& _ProbePoint, UBOOL _bForce) {
  ApplyFeetOnWall(HasWallAtFeet(GetHeroSettingsCache(), Pawn, _ProbePoint, CurrentEdge.Normal), _bForce);
}

// One odd probe result does not flip the flag. Starting from 0, the first hit leaves it 0 and the
// second sets it; after that the first miss leaves it 1 and the second clears it. _bForce makes
// the result count at once.
void FGloam3CVerticalNavigation::ApplyFeetOnWall(UBOOL _bHit, UBOOL _bForce) {
  if (_bHit) {
    bFeetOnWall = (bFeetOnWall || bFeetOnWallLast || _bForce) ? 1 : 0;
    bFeetOnWallLast = 1;
  } else {
    bFeetOnWall = (bFeetOnWall && bFeetOnWallLast && !_bForce) ? 1 : 0;
    bFeetOnWallLast = 0;
  }
  SetMeshVariable(TEXT("VN_bFeetOnWall"), bFeetOnWall, TRUE);
}

// bFeetOnWallLast is left alone, so the next probe still weighs against the last probe result and
// not against this value.
void FGloam3CVerticalNavigation::SetFeetOnWall(INT _bValue) {
  bFeetOnWall = _bValue;
  SetMeshVariable(TEXT("VN_bFeetOnWall"), bFeetOnWall, TRUE);
}

// Both variables are written on every call, so they fall back to 0 once the hero moves away from a
// limit or is not on a segment.
void FGloam3CVerticalNavigation::UpdateLimitFlags() {
  INT bClose = 0;
  INT bLeft = 0;
  const UGloam3CSettings_VN* Settings = GetSettings();
  if (Pawn && CurrentEdge.Kind == TEK_Segment) {
    const FLOAT Tolerance = Settings ? Settings->LimitTolerance : 0.f;
    for (const FGloamVNLimit& Limit : Limits) {
      const FVector D = Limit.Point - Pawn->Location;
      if (std::fabs(D.X) <= Tolerance && std::fabs(D.Y) <= Tolerance && std::fabs(D.Z) <= Tolerance) {
        bClose = 1;
        // The Z of the edge normal cross the limit's direction. With a normal of (1,0) the hero
        // faces (-1,0) and has +Y on his left; a limit toward (0,1) gives 1 and counts as left.
        bLeft = Limit.Direction.Y * CurrentEdge.Normal.X - Limit.Direction.X * CurrentEdge.Normal.Y > 0.f;
        break;
      }
    }
  }
  SetMeshVariable(TEXT("VN_bCloseToLimit"), bClose);
  SetMeshVariable(TEXT("VN_bIsLeftLimit"), bLeft);
}

// Adjusts the playing rate once, when the coming root motion would end at a transfer or a limit. A
// rate other than 1 or a half step already requested means it has been done.
void FGloam3CVerticalNavigation::UpdateAnimRate(FLOAT _RootMotionLength, FLOAT _Position, FLOAT _Length) {
  if (AnimRate != 1.f || bHalfAnimRequested || !Pawn) return;
  // Written as negated comparisons so that a NaN is refused as well.
  if (!(_RootMotionLength > 5.f) || !(_Length > 0.f)) return;
  FVector Direction = FacingDirection;
  if (CurrentEdge.Kind == TEK_Segment) {
    Direction = CurrentEdge.GetDirection();
    // The edge has a fixed direction, so it is turned to agree with the way the hero is heading.
    if ((Direction | FacingDirection) < 0.f) Direction = -Direction;
  }
  if (!IsTransferOrLimit(Pawn->Location + Direction * _RootMotionLength, FacingDirection)) return;
  const FLOAT P = _Position / _Length;
  FLOAT T;
  const UBOOL bLong = (Context == VNC_Ledge && bFeetOnWall) || Context == VNC_Pipe || Context == VNC_Rappel;
  // T is the point in the cycle to finish at: 1 the end of this one, 1.5 the middle of the next, 2
  // the end of the next. At P 0.3 the long form gives 1.5 and a rate of 1 / 1.2, about 0.83; at P
  // 0.1 it gives 1 and a rate of about 1.11.
  if (bLong) {
    T = P >= 0.219f ? 2.f : 1.f;
    if (P >= 0.219f && P <= 0.719f) {
      T = 1.5f;
      bHalfAnimRequested = 1;
    }
  } else {
    T = P >= 0.382f ? 2.f : 1.f;
  }
  // The rate stays finite when the animation is already at its target.
  if (T - P > 1e-4f) AnimRate = 1.f / (T - P);
}

FLOAT FGloam3CVerticalNavigation::GetReachSetting() const {
  const UGloam3CSettings_VN* Settings = GetSettings();
  if (!Settings) return 0.f;
  return Context == VNC_Pipe && FacingDirection.Z < 0.f ? Settings->PipeDownEdgeReach : Settings->EdgeReach;
}

UBOOL FGloam3CVerticalNavigation::IsOnMovingBase() const {
  const AActor* Base = Pawn ? Pawn->Base : nullptr;
  return Base && !Base->bStatic && Base->bMovable && Cast<AActor>(CurrentEdge.Owner) == Base;
}

void FGloam3CVerticalNavigation::FillLimbContact(const FBoneAtom& _Effector, FGloamTraversalEdge& _OutContact) const {
  // Preset so that a contact is still filled in when GetAttachTarget leaves its output alone.
  FGloamTraversalTarget Target = MakeTarget(CurrentEdge, _Effector.Translation);
  GetAttachTarget(_Effector, Target);
  _OutContact = Target.Edge;
}

FLOAT FGloam3CVerticalNavigation::GetFeetClearanceDistance() const {
  const UGloam3CSettings_VN* Settings = GetSettings();
  return Settings ? Settings->WallGap - Settings->GrabClearance - Settings->LedgeStepOffset : 0.f;
}

// Holds the animation's motion to the edges. The motion is turned into world space, tested with
// FindConnectedEdge, scaled or stopped, and turned back, because the caller expects it in the
// pawn's frame.
UBOOL FGloam3CVerticalNavigation::ApplyEdgeRootMotion(FBoneAtom& _RootMotion) {
  if (!Pawn) return FALSE;
  const FRotationMatrix Frame(Pawn->Rotation);
  FVector World = Frame.TransformNormal(_RootMotion.Translation);
  const FLOAT U = World.Size();
  // No motion means no direction to look in, and World / U would divide by zero.
  if (U > 0.f) {
    const UGloam3CSettings_VN* Settings = GetSettings();
    FGloamTraversalTarget Next;
    if (Pawn->FindConnectedEdge(CurrentEdge, Pawn->Location, World / U, U,
                                Settings ? Settings->EdgeWalkQuery.MaxDistance : 0.f, Next)) {
      if (!Next.Edge.IsSameEdge(CurrentEdge)) {
        // The order matters: the base and the context are both taken from CurrentEdge, so the edge
        // is switched first. The limits are refreshed last, for the new edge.
        SetCurrentEdge(Next.Edge);
        if (AActor* Base = Cast<AActor>(CurrentEdge.Owner)) Pawn->SetBase(Base, FVector(0.f, 0.f, 1.f));
        SetContext(GetEdgeContext(CurrentEdge));
        RefreshEdgeLimits();
      }
      // The last place from which the hero could go on along the edges; SaveCheckpoint stores it.
      TeleportPoint = Pawn->Location;
      World *= AnimRate;
    } else {
      // Nowhere to go along the edges: the motion stops.
      World = FVector();
    }
  }
  _RootMotion.Translation = Frame.InverseTransformNormal(World);
  return TRUE;
}

void FGloam3CVerticalNavigation::SpawnClawImpact() {
  if (!Pawn) return;
  UWorld* World = Pawn->GetWorld();
  if (!World) return;
  FVector Location;
  FRotator Rotation;
  if (IsHeroInVNavState(Pawn) || IsHeroInVNLaunchState(Pawn)) {
    if (bNoPlacementTarget) return;
    GetPlacement(Location, Rotation);
  } else {
    // The claw-climb and rope-slide moves keep no claw or rope points here: nothing to mark.
    return;
  }
  AGloamClawImpact* Impact = Cast<AGloamClawImpact>(World->SpawnActor(
      AGloamClawImpact::StaticClass(), NAME_None, Location, Rotation, nullptr, TRUE, FALSE, Pawn));
  if (Impact) Impact->PlaceImpact(Location, Rotation);
}

void FGloam3CVerticalNavigation::GetPlacement(FVector& _OutLocation, FRotator& _OutRotation) const {
  // The move's own values are the fallback. A placement target on the controller that has a
  // location replaces both.
  _OutLocation = PlacementLocation;
  _OutRotation = PlacementRotation;
  FGloam3CPlacementTarget* Target = GetPlacementTarget(Controller);
  if (!Target || !Target->bLocationTarget) return;
  _OutLocation = Target->GetTargetLocation();
  _OutRotation = Target->GetTargetRotation();
}

FVector FGloam3CVerticalNavigation::GetClawDirection() const {
  if (bNoPlacementTarget) return FVector();
  FVector Placed;
  FRotator PlacedRotation;
  GetPlacement(Placed, PlacedRotation);
  const FVector Way = Placed - StoredTarget.Point;
  // The limit is on the squared length, so points closer than 0.01 units count as one and give no
  // direction.
  return Way.SizeSquared() < 1e-4f ? FVector() : Way.SafeNormal();
}

FVector FGloam3CVerticalNavigation::GetFrameVelocity() const {
  // A frame without time has no velocity rather than an infinite one.
  const FLOAT DeltaTime = (FLOAT)GDeltaTime;
  return DeltaTime > 0.f ? (CurLocation - PrevLocation) / DeltaTime : FVector();
}

FVector FGloam3CVerticalNavigation::GetArmsSocketLocation() const {
  FVector Location;
  FRotator Rotation;
  if (ArmsMesh && ArmsMesh->GetSocketWorldLocationAndRotation(FName(TEXT("Rope")), Location, &Rotation)) return Location;
  return FVector();
}

FVector FGloam3CVerticalNavigation::GetArmsBoneLocation() const {
  if (!ArmsMesh) return FVector();
  const INT Bone = ArmsMesh->MatchRefBone(FName(TEXT("Pivot")));
  return Bone == INDEX_NONE ? FVector() : ArmsMesh->GetBoneMatrix(Bone).GetOrigin();
}

FVector FGloam3CVerticalNavigation::GetPivotInMeshSpace() const {
  if (!ArmsMesh || !Pawn || !Pawn->Mesh || ClawBoneIndex == INDEX_NONE) return FVector();
  const INT Bone = ArmsMesh->MatchRefBone(FName(TEXT("Pivot")));
  if (Bone == INDEX_NONE) return FVector();
  const FVector Pivot = ArmsMesh->GetBoneMatrix(Bone).GetOrigin();
  return (Pawn->Mesh->GetBoneMatrix(ClawBoneIndex) * Pawn->LocalToWorld()).TransformFVector(Pivot);
}

UBOOL FGloam3CVerticalNavigation::IsInVNState(EGloamVNStateKind _Kind) const {
  // A kind that has not been registered is treated as a state the hero is not in.
  if (_Kind < 0 || _Kind >= VNS_Count || GVNStateTypeIds[_Kind] == INDEX_NONE) return FALSE;
  const UGloam3CComponentManager* Manager = Pawn ? Pawn->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(GVNStateTypeIds[_Kind]);
}

FName FGloam3CVerticalNavigation::GetMostRelevantNodeName() const {
  return IsInVNState(VNS_EntryAnim) ? FName(TEXT("//VNEntryNodeMostRelevant")) : GetContextMostRelevantName();
}

FVector FGloam3CVerticalNavigation::GetEdgeDirection() const {
  return CurrentEdge.Kind == TEK_Segment ? CurrentEdge.GetDirection() : FVector();
}

FVector FGloam3CVerticalNavigation::GetEdgeDirectionAlongFacing() const {
  const FVector Direction = GetEdgeDirection();
  const FLOAT Dot = Direction | FacingDirection;
  // 0.5 is the cosine of 60 degrees. Facing within 60 degrees of the edge, either way along it,
  // gives the direction toward that side; facing more across it gives zero, as does an edge that
  // is no segment.
  if (Dot >= 0.5f) return Direction;
  if (Dot <= -0.5f) return -Direction;
  return FVector();
}

FVector2D FGloam3CVerticalNavigation::GetLocalDirection2D(const FVector& _Direction) const {
  if (!Pawn) return FVector2D();
  const FVector Local = FRotationMatrix(Pawn->Rotation).InverseTransformNormal(_Direction);
  // The local height is dropped before normalising: a local direction of (3, 4, 12) gives (0.6,
  // 0.8). One that points almost straight up or down gives zero.
  const FLOAT Size2 = Local.X * Local.X + Local.Y * Local.Y;
  if (Size2 < 1e-8f) return FVector2D();
  const FLOAT Scale = 1.f / appSqrt(Size2);
  return FVector2D(Local.X * Scale, Local.Y * Scale);
}

// ----------------------------------------------------------------------------------------------
// The message bus's animation sets.

INT& FGloam3CVerticalNavigation::AnimSetCounter() {
  // Static, so the count is shared by all climbing moves and outlives each of them.
  static INT Counter = 0;
  return Counter;
}

void FGloam3CVerticalNavigation::OnBroadcastMessage(DWORD _Channel, const TArray<UObject*>& _Objects) {
  INT Step = 0;
  if (_Channel == ChannelAnimSetsLoaded) Step = 1;
  else if (_Channel == ChannelAnimSetsUnloaded) Step = -1;
  if (!Step) return;
  const FName VNSet(TEXT("Dresk_VN"));
  for (const UObject* Object : _Objects) {
    if (Object && Object->GetFName() == VNSet) {
      AnimSetCounter() += Step;
      // One message moves the count by one step, even if it lists the set more than once.
      return;
    }
  }
}

UBOOL FGloam3CVerticalNavigation::IsVNAnimSetLoaded() { return AnimSetCounter() > 0; }

// ----------------------------------------------------------------------------------------------
// Checkpoints.

void FGloam3CVerticalNavigation::SaveCheckpoint(FArchive& Ar) {
  // The short record for this move kind. LoadCheckpoint makes the same test, so CurrentMoveKind
  // must be the same on loading as it was on saving.
  if (Controller && Controller->CurrentMoveKind == 15) {
    Ar << TeleportPoint.X << TeleportPoint.Y << TeleportPoint.Z;
    return;
  }
  // Between two edges the save keeps the one the hero comes from.
  const UBOOL bBetweenEdges = IsInVNTransferState() || IsInVNClawJumpState() || IsInVNLedgeHopState() ||
                              IsInVNReattachState() || IsInVNExitState();
  FGloamTraversalEdge Edge = bBetweenEdges ? PreviousEdge : CurrentEdge;
  FName OwnerName = Edge.Element && Edge.Owner ? Edge.Owner->GetFName() : FName(NAME_None);
  INT OwnerValues[2] = {0, 0};
  // The record has no field names, so the order and types here must match those in LoadCheckpoint
  // exactly.
  Ar << OwnerName << OwnerValues[0] << OwnerValues[1];
  Ar << Edge.Kind << Edge.ElementIndex;
  Ar << Edge.Start.X << Edge.Start.Y << Edge.Start.Z << Edge.End.X << Edge.End.Y << Edge.End.Z;
  Ar << Edge.Third.X << Edge.Third.Y << Edge.Third.Z;
  Ar << TeleportPoint.X << TeleportPoint.Y << TeleportPoint.Z;
  // The start and stop phases do not count as hanging on the rope, so a load from there does not
  // resume a rappel.
  INT bRappelling = IsInVNRappelState() && !IsInVNState(VNS_RappelStart) && !IsInVNState(VNS_RappelStop) ? 1 : 0;
  // How far the pawn hangs below the teleport point: with the point at Z 500 and the pawn at 380
  // it is 120.
  FLOAT HeightOffset = bRappelling && Pawn ? TeleportPoint.Z - Pawn->Location.Z : 0.f;
  Ar << bRappelling << HeightOffset;
}

UBOOL FGloam3CVerticalNavigation::LoadCheckpoint(FArchive& Ar) {
  if (Controller && Controller->CurrentMoveKind == 15) {
    FVector Point;
    Ar << Point.X << Point.Y << Point.Z;
    // A damaged record places nobody.
    if (Ar.IsError() || !appIsFinite(Point)) return FALSE;
    TeleportPoint = Point;
    if (Pawn) Pawn->SetLocation(TeleportPoint);
    return TRUE;
  }
  FName OwnerName;
  INT OwnerValues[2] = {0, 0};
  BYTE Kind = 0;
  INT Index = 0;
  FGloamTraversalEdge Edge;
  FVector Point;
  INT bRappelling = 0;
  FLOAT HeightOffset = 0.f;
  // Read into locals first, so a refused record leaves the move as it was.
  Ar << OwnerName << OwnerValues[0] << OwnerValues[1];
  Ar << Kind << Index;
  Ar << Edge.Start.X << Edge.Start.Y << Edge.Start.Z << Edge.End.X << Edge.End.Y << Edge.End.Z;
  Ar << Edge.Third.X << Edge.Third.Y << Edge.Third.Z;
  Ar << Point.X << Point.Y << Point.Z;
  Ar << bRappelling << HeightOffset;
  // Nothing is taken from a record that is cut short or holds values no edge can have.
  if (Ar.IsError() || Kind > TEK_Triangle || Index < 0 || !appIsFinite(Edge.Start) || !appIsFinite(Edge.End) ||
      !appIsFinite(Edge.Third) || !appIsFinite(Point) || !std::isfinite(HeightOffset)) {
    return FALSE;
  }
  // The values are stored here and the hero is not moved; the launch state acts on the request.
  TeleportSourceName = OwnerName;
  TeleportSourceValues[0] = OwnerValues[0];
  TeleportSourceValues[1] = OwnerValues[1];
  TeleportListKind = Kind;
  TeleportIndex = Index;
  TeleportEdge.Start = Edge.Start;
  TeleportEdge.End = Edge.End;
  TeleportEdge.Third = Edge.Third;
  TeleportPoint = Point;
  if (FGloam3CVNNodeHandler* Rappel = Handlers[FGloam3CVNNodeHandler::Rappel]) {
    Rappel->bResume = bRappelling != 0;
    Rappel->ResumeHeightOffset = HeightOffset;
  }
  bTeleportRequested = 1;
  return TRUE;
}

void FGloam3CVerticalNavigation::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CVNLaunchState>(), reinterpret_cast<QWORD>(Controller));
  _OutTypeId = FGloam3CVNLaunchState::StaticStateTypeId();
}

FGloam3CVerticalNavigation* GetHeroVerticalNavigation(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  FGloam3CMove* Move = Manager && Manager->Controller ? Manager->Controller->GetMoveRequest(MOVEREQ_VerticalNavigation) : nullptr;
  // The request comes back as the base type and static_cast checks nothing, so the type tag is
  // compared first.
  return Move && Move->IsType(&GTypeTags[FGloam3CVNNodeHandler::KindCount]) ? static_cast<FGloam3CVerticalNavigation*>(Move)
                                                                           : nullptr;
}

// ----------------------------------------------------------------------------------------------
// The launch state.

FGloam3CVerticalNavigation* FGloam3CVNLaunchState::GetVN() const {
  const FGloam3CController* Controller = GetContext<FGloam3CController>();
  return Controller ? GetHeroVerticalNavigation(Controller->Hero) : nullptr;
}

void FGloam3CVNLaunchState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (Controller) Controller->CurrentMoveKind = 14;
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  // Read beforehand because BeginVerticalNavigation clears the request.
  const UBOOL bTeleport = VN->bTeleportRequested;
  VN->BeginVerticalNavigation();
  // An entry target goes before a teleport. With neither, CurrentEdge stays empty and
  // CheckTransition ends the climb.
  if (VN->EntryTarget.Edge.Element) {
    VN->SetCurrentEdge(VN->EntryTarget.Edge);
    VN->SetContext(GetEdgeContext(VN->CurrentEdge));
  } else if (bTeleport && Controller && Controller->Hero) {
    Controller->Hero->SetLocation(VN->TeleportPoint);
  }
}

void FGloam3CVNLaunchState::OnExit() {
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->EndVerticalNavigation();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (!Controller) return;
  // The mesh goes back under the standing body.
  if (AGloamPawn_Hero* Hero = Controller->Hero) {
    // Moves the mesh down by half the height of the body: a half height of 90 gives -90.
    Hero->SetBaseTranslationOffset(-Hero->GetCylinderExtent().Z);
    if (Hero->Mesh) Hero->Mesh->Translation.X = 0.f;
  }
  Controller->ClearCurrentMoveKind();
}

// Returns 1 when the action has been dealt with and 0 to pass it on.
INT FGloam3CVNLaunchState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (_Event.mAction == FName(TEXT("Default"))) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), Controller);
    return 1;
  }
  if (_Event.mAction == FName(TEXT("Death"))) {
    if (Controller) Controller->DeathKind = 1;
    if (Controller && Controller->Hero) Controller->Hero->StartDeathSequence();
    return 1;
  }
  if (_Event.mAction == FName(TEXT("GhostMode_Toggle"))) {
    // Ghost mode not built leaves the press to others.
    const FGloam3CRoute& Ghost = GetGloam3CMoveRoute(ROUTE_Ghost);
    if (!Ghost.Factory) return 0;
    SetPendingTransition(Ghost.Factory, Ghost.TypeId, Controller);
    return 1;
  }
  return 0;
}

void FGloam3CVNLaunchState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition already chosen by the base class is kept.
  if (_Out.Factory) return;
  FGloam3CController* Owner = GetContext<FGloam3CController>();
  const QWORD Controller = reinterpret_cast<QWORD>(Owner);
  const FGloam3CVerticalNavigation* VN = GetVN();
  // The climb runs in the run state's sub-machine; once it is finished the hero falls on if it is
  // in the air, else free movement takes over.
  if (const FGameState* Run = GetChild()) {
    // While the run state is still going, the launch state stays out of the way.
    if (!Run->IsDone()) return;
    const FGloam3CRoute& Fall = GetGloam3CMoveRoute(ROUTE_Fall);
    // The fall route may not be set, in which case even a falling hero goes to the default state.
    if (Fall.Factory && Owner && Owner->Hero && Owner->Hero->Physics == PHYS_Falling) {
      _Out = FGameStateTransition::Replace(Fall.Factory, Controller);
    } else {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Controller);
    }
    return;
  }
  // No edge to hold: the climb ends and free movement takes over.
  if (!VN || !VN->CurrentEdge.Element) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Controller);
    return;
  }
  // The first check after OnEnter gets here with an edge held and no child yet, and this starts
  // the climb proper.
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CVNRunState>(), Controller);
}

void RegisterVerticalNavigationRoute() {
  SetGloam3CMoveRoute(ROUTE_VerticalNavigationEntry,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CVNLaunchState>(), FGloam3CVNLaunchState::StaticStateTypeId()});
}

// ----------------------------------------------------------------------------------------------
// The rappel handler's hands on the rope.

FName FGloam3CVNNodeHandler::GetRappelSocketName() { return FName(TEXT("Socket_Rappel")); }

FName FGloam3CVNNodeHandler::GetRappelHandSocketName(INT _Hand) {
  return FName(_Hand == 0 ? TEXT("Socket_Rappel_Hand_Left") : TEXT("Socket_Rappel_Hand_Right"));
}

UGloamRope* FGloam3CVNNodeHandler::GetRope() const { return Pawn ? Pawn->mRope : nullptr; }

// Moves the rope's anchors to where the animation has the hands. Slot 3 follows the rappel socket,
// slots 1 and 2 the left and right hand.
INT FGloam3CVNNodeHandler::UpdateRappelHands() {
  UGloamRope* Rope = GetRope();
  if (!Rope || !(Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse) || !Pawn || !Pawn->Mesh) return 0;
  USkeletalMeshComponent* Mesh = Pawn->Mesh;
  FVector Socket;
  FRotator SocketRotation;
  if (Mesh->GetSocketWorldLocationAndRotation(GetRappelSocketName(), Socket, &SocketRotation)) Rope->SetAnchor(3, Socket);
  const UGloam3CSettings_VN* Settings = VN ? VN->GetSettings() : nullptr;
  // These ratios are used when there are no settings.
  const FLOAT Full = Settings ? Settings->RappelHandFullRatio : 0.8f;
  const FLOAT Start = Settings ? Settings->RappelHandStartRatio : 0.2f;
  for (INT Hand = 0; Hand < 2; ++Hand) {
    const INT Slot = Hand + 1;
    const INT Bone = BoneIndices[Hand];
    FVector HandSocket;
    FRotator HandRotation;
    const UBOOL bSocket = Mesh->GetSocketWorldLocationAndRotation(GetRappelHandSocketName(Hand), HandSocket, &HandRotation);
    // The reach-curve bone's pitch carries how far the hand has gone for the rope.
    FLOAT Reach = 0.f;
    if (Bone != INDEX_NONE && Bone >= 0) {
      const INT Pitch = (SWORD)(Mesh->GetBoneMatrix(Bone).Rotator().Pitch & 0xFFFF);
      // A pitch of 90 degrees is a full reach: 8192 units are 45 degrees and give 0.5. A negative
      // pitch is clamped to 0.
      Reach = Clamp(Pitch * (360.f / 65536.f) / 90.f, 0.f, 1.f);
    }
    if (!bSocket || Reach < Start) {
      // A hand that has barely started, or has no socket, does not hold the rope.
      Rope->ClearAnchor(Slot);
    } else if (Reach >= Full) {
      Rope->SetAnchor(Slot, HandSocket);
    } else {
      // Full above Start here, so the blend has a range.
      const FVector Current = Rope->Anchors.IsValidIndex(Slot) ? Rope->Anchors(Slot).Location : FVector();
      // Blends from where the anchor is now, or from the hand if it has no place yet. With ratios
      // 0.2 and 0.8, a reach of 0.5 goes half the way on each call.
      const FVector From = Current.IsZero() ? HandSocket : Current;
      Rope->SetAnchor(Slot, From + (HandSocket - From) * ((Reach - Start) / (Full - Start)));
    }
  }
  // The path is built from the anchors and the mesh from the path, so this comes after both hands
  // are set.
  Rope->RebuildPath();
  Rope->BuildMesh();
  Rope->ConditionalUpdateTransform();
  return 0;
}

void FGloam3CVNNodeHandler::AttachRappelHands(const FVector& _Anchor) {
  SetArmsVisible(FALSE);
  UGloamRope* Rope = GetRope();
  if (!Rope) return;
  // A rope still in use is reset before it starts again, so that nothing of the earlier hang
  // remains.
  if (Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse) Rope->Reset();
  Rope->StartAt(_Anchor);
  bActive = 1;
}

void FGloam3CVNNodeHandler::ReleaseRappelHands() {
  UGloamRope* Rope = GetRope();
  if (Rope && (Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse)) Rope->Reset();
  bActive = 0;
  // The arms come back even if there is no rope, since AttachRappelHands hides them before it
  // looks for one.
  SetArmsVisible(TRUE);
}

void FGloam3CVNNodeHandler::SetArmsVisible(UBOOL _bVisible) const {
  USkeletalMeshComponent* Arms = VN ? VN->ArmsMesh : nullptr;
  if (!Arms) return;
  AActor* Owner = Arms->GetOwner();
  if (_bVisible && Pawn && Owner && Owner != Pawn) {
    // The arms' owner is brought to the pawn before it is shown, so it does not appear where it
    // was hidden.
    Owner->SetLocation(Pawn->Location);
    Owner->SetRotation(Pawn->Rotation);
    Owner->SetBase(Pawn);
  }
  // When the pawn itself owns the arms, the actor is left alone; hiding it would hide the whole
  // hero.
  if (Owner && Owner != Pawn) Owner->SetHidden(!_bVisible);
  Arms->SetHiddenGame(!_bVisible);
}
