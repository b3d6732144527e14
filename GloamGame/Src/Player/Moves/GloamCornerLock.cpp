/*
 * Runs the move that holds the hero at a wall corner, lets him peek, switch to another corner and
 * step out again. One request object carries the corner records, flags and timings, and the nested
 * states talk to each other through it. The outer state opens Hold, Hold opens Locked, and Locked
 * opens Enter, which gives way to Idle; Idle can be replaced by Switch, and Hold opens Exit when
 * leaving is asked for. Candidate must be filled before Hold is entered, because Hold copies it
 * into Locked and the later steps read that copy. When Hold is done, the outer state hands over to
 * the default state.
 */
#include "Moves/GloamCornerLock.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDefault3CComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Averagers.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUIComponentManager.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/GloamCornerSearch.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnArchive.h"
#include "UnPackage.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamSeqEvt_PeekStatus) { CONFIG(Engine); }

UGloamSeqEvt_PeekStatus::UGloamSeqEvt_PeekStatus() {
  MaxTriggerCount = 0;
  // The order of the links fixes the numbers passed to FireAll: 0 is the start, sent when Idle is
  // entered, and 1 is the end, sent when Idle is left.
  AddOutputLink(TEXT("Peek Start"));
  AddOutputLink(TEXT("Peek End"));
}

void UGloamSeqEvt_PeekStatus::FireAll(AActor* _Pawn, INT _Output) {
  if (!_Pawn) return;
  // A copy: an output may change the pawn's list.
  const TArray<UObject*> Events = _Pawn->GeneratedEvents;
  for (UObject* Object : Events) {
    // The pawn's list holds events of other classes as well, so the class is checked before the
    // cast; null entries are skipped.
    if (!Object || !Object->IsA(UGloamSeqEvt_PeekStatus::StaticClass())) continue;
    UGloamSeqEvt_PeekStatus* Event = static_cast<UGloamSeqEvt_PeekStatus*>(Object);
    TArray<INT> Outputs;
    // A list with one index limits the activation to that output link. Without it the event could
    // not tell a start from an end.
    Outputs.AddItem(_Output);
    Event->CheckActivate(_Pawn, _Pawn, FALSE, &Outputs);
  }
}

TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamCornerCandidate& _OutCandidate)>& FGloamCornerLockProvider::Hook() {
  // Built on the first call, so code that binds to the hook does not depend on the order in which
  // globals of different source files are initialised.
  static TMulticastHook<bool(const AGloamPawn_Hero*, FGloamCornerCandidate&)> Instance;
  return Instance;
}

namespace {

// Only the address of this byte matters. GetTypeTag returns it and GetHeroCornerLockRequest
// compares against it before casting, so it must stay a single object with its own address.
const BYTE GCornerLockTag = 0;
// While idle, a hero pushed further than this from his spot (squared: 15 units) leaves the lock.
constexpr FLOAT MaxIdleDriftSquared = 225.f;

const FName& NameSwitch() {
  static const FName Name(TEXT("CornerLock_Switch"));
  return Name;
}
const FName& NamePeekLook() {
  static const FName Name(TEXT("CA_PeekLook"));
  return Name;
}

// This and the two setters below do nothing when the hero has no mesh, so the states can call them
// without checking first.
void SetVariable(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, FLOAT _Value) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Hero)) Mesh->SetAnimVariable(FName(_Name), _Value);
}
void SetVariableInt(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, INT _Value) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Hero)) Mesh->SetAnimVariableInt(FName(_Name), _Value);
}
void SetVariableBool(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, UBOOL _bValue) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Hero)) Mesh->SetAnimVariableBool(FName(_Name), _bValue);
}

void ShowPeekPrompt(UBOOL _bShow) {
  if (UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent()) {
    if (_bShow) {
      Prompts->AddAction(NamePeekLook(), 0);
    } else {
      Prompts->RemoveAction(NamePeekLook(), 0);
    }
  }
}

FVector FeetOf(const AGloamPawn_Hero* _Hero) {
  if (!_Hero) return FVector();
  // The location is the middle of the collision cylinder, so half its height is taken off: a
  // location at Z 100 with a CollisionHeight of 44 puts the feet at 56. Without a cylinder the
  // location itself is used.
  const FLOAT Half = _Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionHeight : 0.f;
  return _Hero->Location - FVector(0.f, 0.f, Half);
}

FRotator FacingOf(const FVector& _Direction) {
  // Only the yaw is set, and the height of the direction is ignored. Half a turn is 32768 units,
  // so the direction (0, 1) gives about 16384. A zero vector gives yaw 0.
  return FRotator(0, (INT)(std::atan2(_Direction.Y, _Direction.X) * (32768.f / PI)), 0);
}

INT CameraYawOffset(const AGloamPawn_Hero* _Hero) {
  const UGloamCameraAimComponent* Aim = _Hero ? _Hero->mCameraAimComponent : nullptr;
  // Yaw wraps at 65536, so the low 16 bits are read as a signed number: 65000 becomes -536, a
  // small turn to the other side, instead of almost a full turn. The comparisons with the view
  // limits need this signed form.
  return Aim ? (INT)(SWORD)(Aim->AimOffset.Yaw & 0xFFFF) : 0;
}

// The yaw limits by side: corner on the left -A..B, on the right -B..A.
void SetYawLimits(FGloam3CController* _Controller, const UGloam3CSettings_CornerLock* _Settings, UBOOL _bLeft) {
  if (!_Controller || !_Settings) return;
  // With A at 30 and B at 60 degrees, a left corner allows -30 to 60 and a right corner -60 to 30.
  // Entries 2 and 3 hold the yaw range; Locked fills 0 and 1 with the pitch range.
  const FLOAT Low = _bLeft ? -_Settings->YawLimitA : -_Settings->YawLimitB;
  const FLOAT High = _bLeft ? _Settings->YawLimitB : _Settings->YawLimitA;
  _Controller->ViewLimits[2] = Gloam3CDegreesToRotatorUnits(Low);
  _Controller->ViewLimits[3] = Gloam3CDegreesToRotatorUnits(High);
}

// The length of the sequence a node of that name plays, and of its child named _Variant.
FLOAT SequenceLength(USkeletalMeshComponent* _Mesh, const UAnimNode* _Node) {
  // A node that is not a sequence, or a sequence whose animation is not found, counts as length 0.
  // _Mesh is read without a check, so it must be valid whenever the node is a sequence.
  const UAnimNodeSequence* Sequence = _Node && _Node->IsA(UAnimNodeSequence::StaticClass())
                                          ? static_cast<const UAnimNodeSequence*>(_Node)
                                          : nullptr;
  if (!Sequence) return 0.f;
  const UAnimSequence* Anim = _Mesh->AnimTree.FindAnimSequence(Sequence->AnimSeqName);
  return Anim ? Anim->SequenceLength : 0.f;
}
void ReadNodeLength(USkeletalMeshComponent* _Mesh, const TCHAR* _NodeName, FName _Variant, FLOAT& _OutLength,
                    FLOAT* _OutVariant) {
  UAnimNode* Node =
      _Mesh && _Mesh->AnimTreeTemplate ? FindAnimNodeByName(_Mesh->AnimTreeTemplate, FName(_NodeName)) : nullptr;
  // When the node is missing both outputs keep the values they had, so callers must have set them
  // to something sensible before.
  if (!Node) return;
  _OutLength = std::fabs(SequenceLength(_Mesh, Node));
  if (!_OutVariant || _Variant == NAME_None) return;
  TArray<FAnimNodeChildSource> Children;
  Node->GetChildSources(Children);
  for (const FAnimNodeChildSource& Child : Children) {
    // The variant may be named on the child link or on the child node itself, and the first match
    // ends the search. With no match the variant output is left as it was.
    if (Child.Name == _Variant || (Child.Node && Child.Node->NodeName == _Variant)) {
      *_OutVariant = SequenceLength(_Mesh, Child.Node);
      return;
    }
  }
}

AActor* FindActorByName(FName _Name) {
  // NAME_None is refused at once because a checkpoint saved without an edge owner stores just that
  // name.
  if (!GWorld || _Name == NAME_None) return nullptr;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level) continue;
    for (AActor* Actor : Level->Actors) {
      if (Actor && Actor->GetFName() == _Name) return Actor;
    }
  }
  return nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

FGloamCornerLockRequest::FGloamCornerLockRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  ReadAnimLengths();
  // Outered to the pawn when there is one, otherwise to the transient package.
  // AddReferencedObjects also reports it, since the request holds it by a plain pointer.
  PeekController = ConstructObject<UFloatAverager>(_Pawn ? static_cast<UObject*>(_Pawn) : static_cast<UObject*>(UObject::GetTransientPackage()));
}

const void* FGloamCornerLockRequest::GetTypeTag() const { return &GCornerLockTag; }

void FGloamCornerLockRequest::ReadAnimLengths() {
  USkeletalMeshComponent* Mesh = MeshOf(Pawn);
  // Without a mesh the lengths are not touched.
  if (!Mesh) return;
  const UGloam3CSettings_CornerLock* Settings = GetSettings();
  const FName Variant = Settings ? Settings->AnimVariantName : FName(NAME_None);
  ReadNodeLength(Mesh, TEXT("//VerticalPeekEnterRef"), Variant, EnterAnimLength, &EnterAnimLengthVariant);
  ReadNodeLength(Mesh, TEXT("//VerticalPeekTransRef"), Variant, SwitchAnimLength, &SwitchAnimLengthVariant);
  // The exit has no variant, so no name and no output are passed and only the main length is read.
  ReadNodeLength(Mesh, TEXT("//VerticalPeekExitRef"), NAME_None, ExitAnimLength, nullptr);
}

const UGloam3CSettings_CornerLock* FGloamCornerLockRequest::GetSettings() const {
  const FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
  // Falls back to the class defaults when the cache has no settings object, so the move can run
  // with default tuning.
  return Cache.CornerLock ? Cache.CornerLock : GetDefault<UGloam3CSettings_CornerLock>();
}

void FGloamCornerLockRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  // All three records can point at different edge owners. Each owner is reported so that garbage
  // collection does not destroy an object that a record still points at.
  for (const FGloamCornerCandidate* Record : {&Candidate, &Locked, &SwitchCandidate}) {
    if (Record->Edge.Owner) _Objects.AddItem(Record->Edge.Owner);
  }
  if (PeekController) _Objects.AddItem(PeekController);
  if (SavedSource) _Objects.AddItem(SavedSource);
}

void FGloamCornerLockRequest::Reset() {
  // Only the corner records are emptied. Flags, animation lengths and the saved edge remain, so
  // whoever starts the move again has to clear the flags, as Hold does in OnEnter.
  Candidate.Empty();
  Locked.Empty();
  SwitchCandidate.Empty();
}

void FGloamCornerLockRequest::SaveCheckpoint(FArchive& Ar) {
  FGloamTraversalEdge& Edge = Locked.Edge;
  const AActor* Source = Cast<AActor>(Edge.Owner);
  // The owner is stored by name, since a pointer means nothing in a later session. An owner that
  // is not an actor is stored as NAME_None and cannot be found again on loading.
  FName SourceName = Source ? Source->GetFName() : FName(NAME_None);
  BYTE Kind = Edge.Kind;
  INT Index = Edge.ElementIndex;
  BYTE bFound = Locked.bFound ? 1 : 0;
  // The order and types of the values from here on must match LoadCheckpoint exactly. The archive
  // carries no field names, so a value added on one side only shifts all that follow.
  Ar << SourceName << Kind << Index;
  Ar << Edge.Start.X << Edge.Start.Y << Edge.Start.Z << Edge.End.X << Edge.End.Y << Edge.End.Z;
  Ar << Edge.Outward.X << Edge.Outward.Y << Edge.Outward.Z;
  Ar << bFound << Locked.Extra;
  Ar << Locked.EdgeDirection.X << Locked.EdgeDirection.Y << Locked.EdgeDirection.Z;
  Ar << Locked.ExtraValue;
  Ar << Locked.CornerPoint.X << Locked.CornerPoint.Y << Locked.CornerPoint.Z;
  Ar << Locked.Weight;
}

UBOOL FGloamCornerLockRequest::LoadCheckpoint(FArchive& Ar) {
  // Everything is read into locals first. A record that fails the checks below therefore leaves
  // the request exactly as it was.
  FName SourceName;
  BYTE Kind = 0;
  INT Index = 0;
  FVector Points[3];
  BYTE bFound = 0;
  FGloamCornerCandidate Tail;
  Ar << SourceName << Kind << Index;
  for (FVector& Point : Points) Ar << Point.X << Point.Y << Point.Z;
  Ar << bFound << Tail.Extra;
  Ar << Tail.EdgeDirection.X << Tail.EdgeDirection.Y << Tail.EdgeDirection.Z;
  Ar << Tail.ExtraValue;
  Ar << Tail.CornerPoint.X << Tail.CornerPoint.Y << Tail.CornerPoint.Z;
  Ar << Tail.Weight;
  // A record cut short or holding values no corner can have puts nobody back in the lock.
  if (Ar.IsError() || Kind > 2 || Index < 0 || !appIsFinite(Points[0]) || !appIsFinite(Points[1]) ||
      !appIsFinite(Points[2]) || !appIsFinite(Tail.CornerPoint) || !appIsFinite(Tail.EdgeDirection)) {
    return FALSE;
  }
  // The actor may no longer exist, which leaves this null. The load still succeeds, and
  // GetTransition then chooses the ordinary move.
  SavedSource = FindActorByName(SourceName);
  SavedEdgeList = Kind;
  SavedEdgeIndex = Index;
  for (INT I = 0; I < 3; ++I) SavedEdgePoints[I] = Points[I];
  // The saved Locked values go into Candidate, because Hold copies Candidate into Locked when it
  // is entered. The edge itself is still missing here and is added by GetTransition.
  Candidate.bFound = bFound ? 1 : 0;
  Candidate.Extra = Tail.Extra;
  Candidate.EdgeDirection = Tail.EdgeDirection;
  Candidate.ExtraValue = Tail.ExtraValue;
  Candidate.CornerPoint = Tail.CornerPoint;
  Candidate.Weight = Tail.Weight;
  return TRUE;
}

void FGloamCornerLockRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  FGloamTraversalEdge Edge;
  // The edge is fetched again from its owner by list and index, which supplies what the checkpoint
  // does not hold, such as the edge's normal. A missing owner or an edge that can no longer be
  // fetched ends the attempt.
  if (!SavedSource || !GetTraversalEdge(SavedSource, SavedEdgeList, SavedEdgeIndex, Edge)) {
    // Not back into the lock: walking, so the resume does not wait for a move that cannot come.
    FGloam3CMove::GetTransition(_Out, _OutTypeId);
    return;
  }
  // The saved start, end and outward vector replace the fetched ones, so the hero returns to the
  // corner as it was when saved. The indices follow the order in which LoadCheckpoint read the
  // points.
  Edge.Start = SavedEdgePoints[0];
  Edge.End = SavedEdgePoints[1];
  Edge.Outward = SavedEdgePoints[2];
  // The transition is asked of a const request; the candidate is what it re-enters with.
  const_cast<FGloamCornerLockRequest*>(this)->Candidate.Edge = Edge;
  // The outer state asks the provider only when Candidate.bFound is zero, so a restored corner is
  // not overwritten on entry.
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloamCornerLockState>(), reinterpret_cast<QWORD>(Controller));
  _OutTypeId = FGloamCornerLockState::StaticStateTypeId();
}

void FGloamCornerLockRequest::StartDepthOfField() {
  // The running effect is taken off first, which frees the handle for the new one.
  // CLF_LookingAround must already have its new value at this point, because both the removal and
  // the choice below depend on it.
  StopDepthOfField();
  const UGloam3CSettings_CornerLock* Settings = GetSettings();
  const UGloamCornerLockDepthOfField* Effect =
      Settings ? (HasFlag(CLF_LookingAround) ? Settings->PeekLookDepthOfField : Settings->LockDepthOfField) : nullptr;
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager || !Effect || !Effect->IsEnabled() || !Manager->IsEffectInactive(DofHandle)) return;
  FGloamPostProcessBlendParams Params;
  Params.BlendInTime = Effect->BlendInTime;
  Params.BlendOutTime = Effect->BlendOutTime;
  Params.Priority = 722;
  Manager->AddEffect(DofHandle, Pawn, Params);
  // Worked on as a copy, because a flag is changed below and the settings object is shared.
  FGloamPostProcessDOFSimpleParams Layer = Effect->Params;
  Layer.Flags |= 1;
  CameraEffectStackAddDOFLayer(*Manager, DofHandle, Layer, nullptr, TEXT("DOFSimple"));
}

void FGloamCornerLockRequest::StopDepthOfField() {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  // A handle of -1 means that no effect was added, which makes a repeated call harmless to the
  // manager.
  if (!Manager || DofHandle < 0 || Manager->IsEffectInactive(DofHandle)) return;
  const UGloam3CSettings_CornerLock* Settings = GetSettings();
  // The effect that runs is the one of the other look state (the flag has just changed).
  const UGloamCornerLockDepthOfField* Other =
      Settings ? (HasFlag(CLF_LookingAround) ? Settings->LockDepthOfField : Settings->PeekLookDepthOfField) : nullptr;
  // Without settings or an effect for the other look state, the blend-out takes 0.5.
  Manager->RemoveEffect(DofHandle, Other ? Other->BlendOutTime : 0.5f);
  DofHandle = -1;
}

// ----------------------------------------------------------------------------------------------
// What the lock offers.

FGloamCornerLockRequest* GetHeroCornerLockRequest(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  FGloam3CMove* Move = Manager && Manager->Controller ? Manager->Controller->GetMoveRequest(MOVEREQ_CornerLock) : nullptr;
  // The tag is compared before the cast, so a different kind of move in that slot gives null
  // instead of being read as this request.
  return Move && Move->IsType(&GCornerLockTag) ? static_cast<FGloamCornerLockRequest*>(Move) : nullptr;
}

const FGloamCornerCandidate* GetCornerLockCandidate(FGloamCornerLockRequest& _Request, FGloamCornerCandidate& _Storage) {
  // A hero already in the lock is offered no new entry; moving between corners goes through
  // SwitchCandidate instead.
  if (IsHeroInCornerLockOuterState(_Request.Pawn)) return nullptr;
  _Storage.Empty();
  if (!FGloamCornerLockProvider::Hook().BroadcastUntilHandled(_Request.Pawn, _Storage)) return nullptr;
  // The result points into the caller's storage and is valid only as long as that lives.
  return &_Storage;
}

UBOOL TakeCornerLockCandidate(FGloamCornerLockRequest& _Request) {
  FGloamCornerCandidate Storage;
  // The search fills a local record, so a failed one leaves the earlier Candidate in place.
  const FGloamCornerCandidate* Found = GetCornerLockCandidate(_Request, Storage);
  if (!Found) return FALSE;
  _Request.Candidate = *Found;
  return TRUE;
}

UBOOL IsCornerSwitchAvailable(const FGloamCornerLockRequest& _Request) { return _Request.SwitchCandidate.bFound; }

FVector GetCornerPeekCameraOffset(const FGloamCornerLockRequest& _Request) {
  const UGloam3CSettings_CornerLock* Settings = _Request.GetSettings();
  if (!Settings) return FVector();
  // With Outward (0, 1, 0), Normal (1, 0, 0), a side offset of 20 and a back offset of 10, the
  // result is (-10, 20, 0): sideways past the edge and against the normal.
  return _Request.Locked.Edge.Outward * Settings->PeekCameraSideOffset -
         _Request.Locked.Edge.Normal * Settings->PeekCameraBackOffset;
}

UBOOL GetCornerSide(const FGloamCornerLockRequest& _Request) {
  // The side is judged from a hero facing against the edge's normal, which is how StartApproach
  // turns him. It depends on Locked, so it must be asked only after Locked holds the corner in
  // question.
  return IsEdgeOnLeftSide(_Request.Locked.Edge, FacingOf(-_Request.Locked.Edge.Normal));
}

FLOAT ComputeCornerApproachDuration(const FGloamCornerLockRequest& _Request, const FVector& _Target, FLOAT _Length,
                                    FLOAT _VariantLength) {
  const UGloam3CSettings_CornerLock* Settings = _Request.GetSettings();
  if (!Settings) return 0.f;
  const FLOAT Distance = (_Target - FeetOf(_Request.Pawn)).Size();
  // The speed is blended by distance. With a radius of 200, a near speed of 100 and a far speed of
  // 300, a distance of 100 gives a ratio of 0.5, a speed of 200 and a duration of 0.5, which
  // ApproachMinDuration may still lengthen. A radius of zero uses the far speed throughout.
  const FLOAT Ratio =
      Settings->SideSwitchSearchRadius > 0.f ? Clamp(Distance / Settings->SideSwitchSearchRadius, 0.f, 1.f) : 1.f;
  const FLOAT Speed = Settings->ApproachSpeedNear + (Settings->ApproachSpeedFar - Settings->ApproachSpeedNear) * Ratio;
  // No speed: the approach takes its shortest time.
  const FLOAT Duration = Max(Speed > 0.f ? Distance / Speed : 0.f, Settings->ApproachMinDuration);
  if (_VariantLength > 0.f && _Length > 0.f) {
    // The side's blend time of the variant animation follows the approach.
    UGloam3CSettings_CornerLock* Mutable = const_cast<UGloam3CSettings_CornerLock*>(Settings);
    // The main animation is played at length divided by duration, and the variant's time is scaled
    // the same way: a duration of 0.5, a variant of 0.8 and a length of 1.0 give 0.4. The value is
    // written to the settings object itself, so it stays there after the approach.
    FLOAT& BlendTime = GetCornerSide(_Request) ? Mutable->SwitchBlendTimeLeft : Mutable->SwitchBlendTimeRight;
    BlendTime = Duration * _VariantLength / _Length;
  }
  return Duration;
}

UBOOL IsHeroInCornerLockOuterState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  // A hero without a manager or state machine counts as not in the state; the two queries below
  // follow the same rule.
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloamCornerLockState::StaticStateTypeId());
}

UBOOL IsHeroInCornerLockOrPeekState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine &&
         Manager->StateMachine->IsInState(FGloamCornerLockHoldState::StaticStateTypeId());
}

UBOOL IsHeroInCornerLockVerticalPeekTransitionState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine &&
         Manager->StateMachine->IsInState(FGloamCornerLockSwitchState::StaticStateTypeId());
}

void RegisterCornerLockRoute() {
  // Stores the factory together with the type id, so the lock can be entered through the route
  // table without naming its state class.
  SetGloam3CMoveRoute(ROUTE_CornerLock,
                      FGloam3CRoute{Gloam3CFactory<FGloamCornerLockState>(), FGloamCornerLockState::StaticStateTypeId()});
}

// ----------------------------------------------------------------------------------------------
// The outer state.

namespace {
// OnInputAction has a branch for each of these names except InteractNegativeFeedback, for which it
// returns 0. A new action needs an entry here as well as a branch there.
const TCHAR* const CornerLockAcceptedInputs[] = {
    TEXT("Interact"),  TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowEnter"),
    TEXT("DragNpc"),   TEXT("Ladder"),                   TEXT("CrossOver"),         TEXT("CornerLock_Switch"),
    TEXT("Dash"),      TEXT("Rush_Enter"),               TEXT("Bow_Enter"),         TEXT("Crouch_Enter"),
    TEXT("Crouch_Exit"), TEXT("Cancel"),                 TEXT("GhostMode_Toggle")};
}  // namespace

FGloamCornerLockRequest* FGloamCornerLockState::GetRequest() const {
  const FGloam3CController* Controller = GetController();
  // The request is looked up on each call, not kept, so the result can be null and callers check
  // it.
  return Controller ? GetHeroCornerLockRequest(Controller->Hero) : nullptr;
}

void FGloamCornerLockState::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Name : CornerLockAcceptedInputs) AcceptInput(FName(Name));
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  if (AGloamPlayerController* PC = PlayerOf(Controller->Hero)) {
    if (UGloamActionMapManager* Maps = PC->mActionMapManager) {
      // The buffers are reset before the switch action gets its own; the other way round the reset
      // would undo that setting.
      Maps->ResetAllActionBuffers();
      Maps->SetActionBuffer(NameSwitch(), 0.5f);
    }
  }
  // No corner kept for the entry yet: the provider's current one.
  if (FGloamCornerLockRequest* Request = GetRequest(); Request && !Request->Candidate.bFound) {
    // A local record receives the proposal, so a provider that declines after writing to it cannot
    // alter Candidate.
    FGloamCornerCandidate Proposed;
    if (FGloamCornerLockProvider::Hook().BroadcastUntilHandled(Controller->Hero, Proposed)) Request->Candidate = Proposed;
  }
  // The three changes from here to the end are undone in OnExit. Anything added on one side needs
  // its counterpart on the other.
  Controller->CurrentMoveKind = 1;
  if (Controller->Hero) Controller->Hero->ApplyMaterialSlotParams(FALSE);
  Controller->DefaultStateActive = 1;
}

void FGloamCornerLockState::OnExit() {
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  Controller->CurrentMoveKind = 0;
  if (Controller->Hero) Controller->Hero->ApplyMaterialSlotParams(TRUE);
  Controller->DefaultStateActive = 0;
}

void FGloamCornerLockState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition chosen by the base class wins, and the checks below are skipped. The inner states
  // follow the same pattern.
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  if (!Child) {
    if (FGloamCornerLockRequest* Request = GetRequest()) {
      // The inner states receive the request as their context, whereas the default state receives
      // the controller. The pointer is passed as a plain integer, so mixing the two up would not
      // be caught by the compiler.
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCornerLockHoldState>(), reinterpret_cast<QWORD>(Request));
    } else {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(GetController()));
    }
    return;
  }
  // Hold is done once it has been replaced by the terminal state, and with it the whole move is
  // over.
  if (Child->IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(GetController()));
  }
}

INT FGloamCornerLockState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloamCornerLockRequest* Request = GetRequest();
  auto Is = [&](const TCHAR* _Name) { return Action == FName(_Name); };
  if (Is(TEXT("Cancel"))) {
    // Leaving is only noted here. Hold sees the flag in CheckTransition and opens Exit, so the
    // hero still plays the way out. The action counts as handled even without a request.
    if (Request) Request->Flags |= FGloamCornerLockRequest::CLF_ExitRequested;
    return 1;
  }
  if (Is(TEXT("CornerLock_Switch"))) {
    // The press is remembered only if a corner to switch to has been found, but it is consumed
    // either way. Idle reads LastAction and clears it both on entry and on exit.
    if (Request && Request->SwitchCandidate.bFound) Request->LastAction = NameSwitch();
    return 1;
  }
  if (Is(TEXT("Crouch_Enter")) || Is(TEXT("Crouch_Exit"))) {
    // Crouching and standing up change the height within the lock and do not end it.
    if (Request) SetCornerLockHeight(*Request, Is(TEXT("Crouch_Enter")), -1.f);
    return 1;
  }
  FGloam3CRoute Target;
  if (Is(TEXT("Interact")) || Is(TEXT("InteractShortHold")) || Is(TEXT("InteractThrowEnter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Interaction);
  } else if (Is(TEXT("DragNpc"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Drag);
  } else if (Is(TEXT("Ladder"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ladder);
  } else if (Is(TEXT("CrossOver"))) {
    Target = GetGloam3CMoveRoute(ROUTE_CrossOverPrep);
  } else if (Is(TEXT("Dash"))) {
    // The dash state is named directly, while the other moves are taken from the route table.
    Target = FGloam3CRoute{Gloam3CFactory<FGloam3CDashCompositeState>(), FGloam3CDashCompositeState::StaticStateTypeId()};
  } else if (Is(TEXT("Rush_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Rush);
  } else if (Is(TEXT("Bow_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Marksman);
  } else if (Is(TEXT("GhostMode_Toggle"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else {
    return 0;
  }
  // A move not built yet leaves the action to others.
  if (!Target.Factory) return 0;
  // Leaves the lock for the chosen move. That move belongs to the controller, so it gets the
  // controller as context and not this request.
  SetPendingTransition(Target.Factory, Target.TypeId, GetController());
  return 1;
}

// ----------------------------------------------------------------------------------------------
// Hold.

void FGloamCornerLockHoldState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) {
    SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
    return;
  }
  // Flags left from an earlier use are cleared first. A leftover exit request would open Exit, and
  // a leftover finished flag would end the move, as soon as Hold had a child.
  Request->Flags &= ~(FGloamCornerLockRequest::CLF_ExitRequested | FGloamCornerLockRequest::CLF_ExitFinished);
  Request->Flags |= FGloamCornerLockRequest::CLF_LookingAround;
  if (UFloatAverager* Peek = Request->PeekController) {
    Peek->Reset();
  }
  // From here on the states work on Locked, and Candidate is no more than the corner the move was
  // entered with.
  Request->Locked = Request->Candidate;
  if (Request->Locked.bFound) {
    if (AGloamPawn_Hero* Hero = Request->Pawn) {
      // The hero's own setting is remembered before it is cleared, so hits count during the lock
      // and OnExit can put the old value back.
      bSavedPawnFlag = (Hero->mHeroFlags & HEROFLAG_HitsIgnored) != 0;
      Hero->mHeroFlags &= ~HEROFLAG_HitsIgnored;
    }
  } else {
    // No corner: the move ends in the pass it started.
    SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
  }
}

void FGloamCornerLockHoldState::OnExit() {
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  // Read before Reset, which empties Locked. The hero flag is restored only if a corner was
  // locked, because OnEnter saved it only in that case.
  const UBOOL bWasLocked = Request->Locked.bFound;
  Request->Reset();
  if (bWasLocked && Request->Pawn) {
    if (bSavedPawnFlag) {
      Request->Pawn->mHeroFlags |= HEROFLAG_HitsIgnored;
    } else {
      Request->Pawn->mHeroFlags &= ~HEROFLAG_HitsIgnored;
    }
  }
}

void FGloamCornerLockHoldState::Update(FLOAT _DeltaTime) {
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request || !Request->PeekController) return;
  // Advanced here and not in Idle, so the peek amount keeps moving while Switch runs. Idle and
  // Switch only set the target, and this is where the animation receives the current value.
  Request->PeekController->Update(_DeltaTime);
  SetVariable(Request->Pawn, TEXT("CornerLock_fPeekAmount"), Request->PeekController->mCurrent);
}

INT FGloamCornerLockHoldState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (PawnEvent->mEvent && PawnEvent->mEvent->As<FGloam3CEvent_HitApplied>()) {
      // A hit takes the same way out as Cancel, and the event is not passed on to the base class.
      if (FGloamCornerLockRequest* Request = GetRequest()) Request->Flags |= FGloamCornerLockRequest::CLF_ExitRequested;
      return 1;
    }
  }
  return FGloamCornerLockStateBase::HandleEvent(_Event);
}

void FGloamCornerLockHoldState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloamCornerLockStateBase::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCornerLockRequest* Request = GetRequest();
  const QWORD Context = reinterpret_cast<QWORD>(Request);
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCornerLockLockedState>(), Context);
    return;
  }
  // Tested before the finished flag and the child's state. Exit clears this flag in its OnEnter;
  // if it stayed set, this branch would open Exit anew in each pass.
  if (Request && Request->HasFlag(FGloamCornerLockRequest::CLF_ExitRequested)) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCornerLockExitState>(), Context);
    return;
  }
  // There are two ways to end: Exit reports that it has finished, or the child is done by itself,
  // as Locked is after the hero was pushed away. The second way skips the exit movement.
  if ((Request && Request->HasFlag(FGloamCornerLockRequest::CLF_ExitFinished)) || Child->IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
  }
}

// ----------------------------------------------------------------------------------------------
// Locked.

void FGloamCornerLockLockedState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  bMarkedDone = FALSE;
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  const UGloam3CSettings_CornerLock* Settings = Request->GetSettings();
  if (FGloam3CController* Controller = Request->Controller; Controller && Settings) {
    Controller->ViewLimits[0] = Gloam3CDegreesToRotatorUnits(Settings->PitchMin);
    Controller->ViewLimits[1] = Gloam3CDegreesToRotatorUnits(Settings->PitchMax);
    // The side comes from Locked, which Hold filled before it opened this state.
    SetYawLimits(Controller, Settings, GetCornerSide(*Request));
    Controller->ViewFlags |= 1u;
  }
  SetVariableBool(Request->Pawn, TEXT("CornerLock_bLocked"), TRUE);
}

void FGloamCornerLockLockedState::OnExit() {
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  if (Request->Controller) Request->Controller->ResetViewLimits();
  if (AGloamPawn_Hero* Hero = Request->Pawn) {
    // The view turns back: the hero takes the aim's yaw, and the aim keeps only its pitch.
    if (UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent) {
      // The aim's rotation is read before the hero is turned and the offset changed, since both
      // calls below alter what the view is built from. Clearing the offset's yaw afterwards keeps
      // the same turn from being held twice.
      const FRotator AimRotation = Aim->GetAimRotation();
      Hero->SetRotation(FRotator(Hero->Rotation.Pitch, AimRotation.Yaw, Hero->Rotation.Roll));
      Aim->SetAimOffset(FRotator(Aim->AimOffset.Pitch, 0, 0));
    }
    if (UGloamHeadHeightComponent* Height = Hero->mHeadHeightComponent) {
      // The height override is given up over the length of the exit animation.
      Height->PopHeightOverride(HEIGHTSOURCE_MoveState, Request->ExitAnimLength);
    }
  }
  // The flag is flipped for the next line's sake: StopDepthOfField takes the blend-out time from
  // the effect of the other look state, so after the flip it finds the one that was running.
  // Swapping the two lines would pick the wrong time.
  Request->Flags ^= FGloamCornerLockRequest::CLF_LookingAround;
  Request->StopDepthOfField();
  SetVariableBool(Request->Pawn, TEXT("CornerLock_bLocked"), FALSE);
}

void FGloamCornerLockLockedState::Update(FLOAT /*_DeltaTime*/) {
  FGloamCornerLockRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  if (!Hero) return;
  // Pushed off the spot while idle: the lock ends.
  const FGameState* Child = GetChild();
  // Tested only in Idle, because during an approach the hero is naturally far from the target. A
  // drift of (12, 9, 0) is exactly 225 and still holds, while 16 units give 256 and end the lock.
  // Height counts as well.
  if (Child && Child->GetStateTypeId() == FGloamCornerLockIdleState::StaticStateTypeId() &&
      (FeetOf(Hero) - Request->TargetLocation).SizeSquared() > MaxIdleDriftSquared) {
    bMarkedDone = TRUE;
  }
  const UGloamHeadHeightComponent* Height = Hero->mHeadHeightComponent;
  // The corner point follows the hero's current eye height in each update, so crouching or
  // standing up moves it too.
  Request->Locked.CornerPoint.Z = Hero->Location.Z + (Height ? Height->GetCurrentHeight() : Hero->EyeHeight);
}

void FGloamCornerLockLockedState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloamCornerLockStateBase::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (bMarkedDone) {
    // The terminal state makes this state done, which Hold notices in its own CheckTransition.
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
  } else if (!GetChild()) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCornerLockEnterState>(), reinterpret_cast<QWORD>(GetRequest()));
  }
}

// ----------------------------------------------------------------------------------------------
// Enter and switch.

namespace {
// The approach shared by entering and switching: the target's floor, the duration, the height, the
// camera and the blended move there.
void StartApproach(FGloamCornerLockRequest& _Request, FLOAT _ProbeRange, FLOAT _Length, FLOAT _VariantLength) {
  AGloamPawn_Hero* Hero = _Request.Pawn;
  FVector Floor;
  // The target is set first because the duration, the height change, the blended move and ToTarget
  // all use it. If no floor is found, the corner point is taken at the height of the hero's feet,
  // which keeps him level.
  _Request.TargetLocation = ProbeEdgeGround(_Request.Locked.Edge, _Request.Locked.CornerPoint, Hero, _ProbeRange, Floor)
                                ? Floor
                                : FVector(_Request.Locked.CornerPoint.X, _Request.Locked.CornerPoint.Y, FeetOf(Hero).Z);
  _Request.MoveDuration = ComputeCornerApproachDuration(_Request, _Request.TargetLocation, _Length, _VariantLength);
  // The height changes over the same time as the approach, so both end together.
  SetCornerLockHeight(_Request, Hero && Hero->IsHeroCrouched(), _Request.MoveDuration);
  if (Hero && Hero->mCameraAimComponent) Hero->mCameraAimComponent->ResetAim();
  if (FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(_Request.Controller)) {
    // Emptied first so that nothing from an earlier blended move carries over. The hero ends up
    // facing against the edge's normal.
    Blend->Reset();
    Blend->Duration = _Request.MoveDuration;
    Blend->TargetLocation = _Request.TargetLocation;
    Blend->TargetRotation = FacingOf(-_Request.Locked.Edge.Normal);
  }
  // A hero who already stands on the target gets a zero direction.
  _Request.ToTarget = (_Request.TargetLocation - FeetOf(Hero)).SafeNormal();
}
}  // namespace

void FGloamCornerLockEnterState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  bDepthOfFieldStarted = FALSE;
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  const UGloam3CSettings_CornerLock* Settings = Request->GetSettings();
  StartApproach(*Request, Settings ? Settings->EnterGroundProbeHeight : 0.f, Request->EnterAnimLength,
                Request->EnterAnimLengthVariant);
  SetVariableInt(Request->Pawn, TEXT("CornerLock_eState"), 1);
  // The rate makes the animation last as long as the approach: a length of 1.2 over a duration of
  // 0.6 plays at 2. A duration of zero gives rate 0, which avoids the division. MoveDuration must
  // already have been set by StartApproach.
  SetVariable(Request->Pawn, TEXT("CornerLock_fVerticalPeekInAnimPlayRate"),
              Request->MoveDuration > 0.f ? Request->EnterAnimLength / Request->MoveDuration : 0.f);
  SetVariableInt(Request->Pawn, TEXT("CornerLock_eTransitionType"), 0);
}

void FGloamCornerLockEnterState::Update(FLOAT /*_DeltaTime*/) {
  FGloamCornerLockRequest* Request = GetRequest();
  // The start happens once per entry. StartDepthOfField removes the running effect before adding
  // one, so calling it in each update would keep restarting the blend.
  if (!Request || bDepthOfFieldStarted) return;
  const FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Request->Controller);
  const UGloam3CSettings_CornerLock* Settings = Request->GetSettings();
  const FLOAT BlendIn = Settings && Settings->LockDepthOfField ? Settings->LockDepthOfField->BlendInTime : 0.f;
  // With a blend-in time of 0.3 the effect starts when 0.3 of the approach is left. An approach
  // shorter than that starts it at the first update.
  if (Blend && Blend->GetRemainingTime() <= BlendIn) {
    bDepthOfFieldStarted = TRUE;
    Request->StartDepthOfField();
  }
}

void FGloamCornerLockEnterState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloamCornerLockStateBase::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Child) {
    // The child carries out the blended move that StartApproach has filled in, and Idle follows
    // only when that child is done.
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(),
                                           reinterpret_cast<QWORD>(Request ? Request->Controller : nullptr));
  } else if (Child->IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloamCornerLockIdleState>(), reinterpret_cast<QWORD>(Request));
  }
}

void FGloamCornerLockSwitchState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  // A switch stays within Locked, which removes the effect only on its exit, so no new start is
  // due here.
  bDepthOfFieldStarted = TRUE;
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  const UGloam3CSettings_CornerLock* Settings = Request->GetSettings();
  // Locked must change before anything else: the approach, the corner side and the yaw limits
  // below all read it. Clearing bFound afterwards keeps the same corner from being offered again.
  Request->Locked = Request->SwitchCandidate;
  Request->SwitchCandidate.bFound = 0;
  StartApproach(*Request, Settings ? Settings->VerticalSearchHalfHeight : 0.f, Request->SwitchAnimLength,
                Request->SwitchAnimLengthVariant);
  // The peek returns to zero while the hero moves, driven by Hold's update.
  if (Request->PeekController) AveragerSetTargetFloat(Request->PeekController, 0.f);
  // The new corner can be on the other side, where the two yaw limits trade places.
  SetYawLimits(Request->Controller, Settings, GetCornerSide(*Request));
  // Only the long switch costs stamina. HandleStick offered it only when there was enough, and the
  // cost is taken at the start of the move, not on arrival.
  if (Request->SwitchKind == FGloamCornerLockRequest::SWITCH_LongSide && Settings && Request->Pawn) {
    if (UGloamStaminaComponent* Stamina = Request->Pawn->mStaminaComponent) {
      Stamina->AddCost(Settings->LongSwitchStaminaCost);
    }
  }
  SetVariableInt(Request->Pawn, TEXT("CornerLock_eState"), 1);
  // SwitchKind still holds what HandleStick chose; Idle sets it back to none the next time it is
  // entered.
  SetVariableInt(Request->Pawn, TEXT("CornerLock_eTransitionType"), Request->SwitchKind);
  SetVariable(Request->Pawn, TEXT("CornerLock_fVerticalPeekTransAnimPlayRate"),
              Request->MoveDuration > 0.f ? Request->SwitchAnimLength / Request->MoveDuration : 0.f);
  SetVariableBool(Request->Pawn, TEXT("HeroMainAnimStateForceTranstition"), TRUE);
}

// ----------------------------------------------------------------------------------------------
// Idle.

void FGloamCornerLockIdleState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  bPeeking = bLooking = FALSE;
  PeekAmount = 0.f;
  StickMagnitude = 0.f;
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  AGloamPawn_Hero* Hero = Request->Pawn;
  if (Hero && Hero->mCameraAimComponent) {
    RememberedLookOffset = Hero->mCameraAimComponent->AimOffset;
    Hero->mCameraAimComponent->AimOffsetRate = FRotator();
  }
  // A press remembered from before is dropped, so a switch needs a new press while Idle is active.
  Request->LastAction = NAME_None;
  if (Request->Controller) Request->Controller->DesiredVelocity = FVector();
  ShowPeekPrompt(TRUE);
  SetVariableInt(Hero, TEXT("CornerLock_eState"), 2);
  UGloamSeqEvt_PeekStatus::FireAll(Hero, 0);
  // No corner is on offer until HandleStick finds one from the new position.
  Request->SwitchCandidate.bFound = 0;
  Request->SwitchKind = FGloamCornerLockRequest::SWITCH_None;
}

void FGloamCornerLockIdleState::OnExit() {
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request) return;
  Request->LastAction = NAME_None;
  ShowPeekPrompt(FALSE);
  UGloamSeqEvt_PeekStatus::FireAll(Request->Pawn, 1);
}

void FGloamCornerLockIdleState::Update(FLOAT _DeltaTime) {
  // The stick is read first because UpdatePeek uses the peeking and looking flags and the stick
  // magnitude set there.
  HandleStick();
  UpdatePeek(_DeltaTime);
}

void FGloamCornerLockIdleState::HandleStick() {
  // Cleared in each update, so the early returns below leave both off. UpdatePeek then lowers the
  // peek and drops the looking state.
  bPeeking = bLooking = FALSE;
  FGloamCornerLockRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  const UGloam3CSettings_CornerLock* Settings = Request ? Request->GetSettings() : nullptr;
  const AGloamPlayerController* PC = PlayerOf(Hero);
  if (!Settings || !PC || !PC->PlayerInput) return;
  const FLOAT X = PC->PlayerInput->aStrafe;
  const FLOAT Y = PC->PlayerInput->aForward;

  // The stick in the view's frame.
  const INT YawOffset = CameraYawOffset(Hero);
  const FLOAT Angle = -(FLOAT)YawOffset * (PI / 32768.f);
  // Turns the stick by the negative view offset. With an offset of 16384, a quarter turn, the
  // angle is -PI/2 and a stick of (0, 1) becomes (1, 0), so pushing forward counts as sideways.
  // The turn does not change the length.
  const FLOAT XV = X * std::cos(Angle) - Y * std::sin(Angle);
  const FLOAT YV = X * std::sin(Angle) + Y * std::cos(Angle);
  StickMagnitude = std::sqrt(XV * XV + YV * YV);
  const UBOOL bLeft = GetCornerSide(*Request);
  // Multiplying by this sign mirrors a right corner onto a left one, so one set of yaw limits and
  // angles serves both.
  const FLOAT Side = bLeft ? 1.f : -1.f;

  // Pulled back: out of the corner, whatever a switch would find.
  if (Y <= -Settings->ExitStickThreshold) {
    Request->Flags |= FGloamCornerLockRequest::CLF_ExitRequested;
    return;
  }
  const FLOAT SignedYaw = (FLOAT)YawOffset * Side;
  // With limits of -20 and 60 degrees, an offset of 30 is inside at a left corner, but at a right
  // corner it becomes -30 and is outside.
  if (SignedYaw < Settings->ViewYawMin * DEG_TO_UNR_ROT || SignedYaw > Settings->ViewYawMax * DEG_TO_UNR_ROT) {
    // A strong pull back has already returned above, so only a strong push forward gets here:
    // looking away from the corner and walking on leaves the lock.
    if (std::fabs(Y) >= Settings->ExitStickThreshold) Request->Flags |= FGloamCornerLockRequest::CLF_ExitRequested;
    return;
  }
  bLooking = TRUE;
  const FLOAT XS = XV * Side;
  const FLOAT LengthSquared = XS * XS + YV * YV;
  // The cosine of the angle between stick and side axis: (0.6, 0.8) gives 0.6 and about 53
  // degrees. A centred stick gives 0 and thus 90 degrees. The clamp below keeps a rounding error
  // above 1 from turning acos into NaN.
  const FLOAT C = LengthSquared > 1e-8f ? XS / std::sqrt(LengthSquared) : 0.f;
  const FLOAT AngleToAxis = std::acos(Clamp(C, -1.f, 1.f)) * (180.f / PI);

  FGloamCornerCandidate Found;
  // The forward push is tested first and uses the unturned stick, while the search runs along the
  // hero's own facing. When nothing is found, an earlier SwitchCandidate is left alone.
  if (Y >= Settings->ForwardSwitchStickThreshold) {
    FindCornerSwitchCandidate(*Request, Found, FRotationMatrix(Hero->Rotation).GetAxis(0),
                              Settings->ForwardSwitchSearchRadius, TRUE);
    if (Found.bFound) {
      Request->SwitchCandidate = Found;
      Request->SwitchKind = FGloamCornerLockRequest::SWITCH_Forward;
    }
  } else if (StickMagnitude > Settings->SideSwitchStickThreshold && AngleToAxis < Settings->SideSwitchMaxAngle) {
    // Set before the search, so the hero peeks whether or not there is a corner to reach or
    // stamina to pay for it.
    bPeeking = TRUE;
    FindCornerSwitchCandidate(*Request, Found, -Request->Locked.Edge.Outward, Settings->SideSwitchSearchRadius, FALSE);
    const UGloamStaminaComponent* Stamina = Hero->mStaminaComponent;
    // Too little stamina only withholds the switch; a value equal to the cost is enough.
    if (Found.bFound && Stamina && Stamina->GetStamina() >= Settings->LongSwitchStaminaCost) {
      Request->SwitchCandidate = Found;
      Request->SwitchKind = FGloamCornerLockRequest::SWITCH_LongSide;
    }
  }
  // This is a separate test, not another else, so it can also follow the forward search. A corner
  // found here then replaces the forward one. It is skipped while peeking.
  if (!bPeeking && StickMagnitude > Settings->ShortSwitchStickThreshold && AngleToAxis < Settings->ShortSwitchMaxAngle) {
    // The record may still hold the result of the forward search, which would otherwise pass for a
    // hit of this one.
    Found.Empty();
    FindCornerSwitchCandidate(*Request, Found, Request->Locked.Edge.Outward, Settings->SideSwitchSearchRadius, FALSE);
    if (Found.bFound) {
      Request->SwitchCandidate = Found;
      Request->SwitchKind = FGloamCornerLockRequest::SWITCH_Side;
    }
  }
}

void FGloamCornerLockIdleState::UpdatePeek(FLOAT _DeltaTime) {
  FGloamCornerLockRequest* Request = GetRequest();
  const UGloam3CSettings_CornerLock* Settings = Request ? Request->GetSettings() : nullptr;
  if (!Settings) return;
  // LastAction is not cleared here: the switch press of this frame reaches the transition below.
  const FLOAT YawDegrees = (FLOAT)CameraYawOffset(Request->Pawn) / DEG_TO_UNR_ROT;
  const FLOAT Limit = YawDegrees >= 0.f ? Settings->ViewYawMax : Settings->ViewYawMin;
  // Looking straight ahead gives 1 and the limit gives 0: with a limit of 60 and a yaw of 15
  // degrees the ratio is 0.75. A limit of zero allows no peek.
  const FLOAT ViewRatio = Limit != 0.f ? Clamp(1.f - std::fabs(YawDegrees / Limit), 0.f, 1.f) : 0.f;
  const FLOAT Goal = bPeeking ? ViewRatio : 0.f;
  // A weaker push peeks more slowly: a blend time of 0.3 with the stick at 0.5 takes 0.6. A
  // centred stick uses the time for returning, which avoids dividing by zero.
  const FLOAT Time = bPeeking && StickMagnitude > 0.f ? Settings->PeekBlendTime / StickMagnitude : Settings->UnpeekBlendTime;
  const FLOAT Denominator = Time / 6.f + _DeltaTime;
  // Each update covers a share of the remaining gap. With a time of 0.6 and a step of 0.1 the
  // denominator is 0.2 and the share one half, so 0 moves to 0.5 towards a goal of 1. For positive
  // times the share stays below 1, so the goal is not overshot even on a long frame.
  PeekAmount = Denominator > 0.f ? PeekAmount + _DeltaTime / Denominator * (Goal - PeekAmount) : Goal;

  const UBOOL bFlag = Request->HasFlag(FGloamCornerLockRequest::CLF_LookingAround);
  // Negating both sides compares them as truth values, since a flag test may give any nonzero
  // number. The effect and prompt change only when the looking state does.
  if (!bLooking != !bFlag) {
    // Flipped before StartDepthOfField, which expects the new value in order to remove the old
    // effect and choose the next one.
    Request->Flags ^= FGloamCornerLockRequest::CLF_LookingAround;
    Request->StartDepthOfField();
    ShowPeekPrompt(bLooking);
  }
  if (Request->PeekController) AveragerSetTargetFloat(Request->PeekController, PeekAmount);
}

void FGloamCornerLockIdleState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloamCornerLockStateBase::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCornerLockRequest* Request = GetRequest();
  // LastAction is set only when a switch corner exists, so Switch can rely on SwitchCandidate when
  // it takes over.
  if (Request && Request->LastAction == NameSwitch()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloamCornerLockSwitchState>(), reinterpret_cast<QWORD>(Request));
  }
}

// ----------------------------------------------------------------------------------------------
// Exit.

void FGloamCornerLockExitState::OnEnter() {
  FGloamCornerLockStateBase::OnEnter();
  FGloamCornerLockRequest* Request = GetRequest();
  TimeLeft = 0.f;
  ExitVelocity = FVector();
  if (!Request) return;
  // Acknowledges the request, so Hold does not open this state again.
  Request->Flags &= ~FGloamCornerLockRequest::CLF_ExitRequested;
  const UGloam3CSettings_CornerLock* Settings = Request->GetSettings();
  TimeLeft = Request->ExitAnimLength;
  const FVector Outward = Request->Locked.Edge.Outward;
  const FVector From = Request->Locked.CornerPoint;
  const FVector To = From + Outward * (Settings ? Settings->ExitDistance : 0.f);
  const FVector Hero = Request->Pawn ? Request->Pawn->Location : From;
  FVector Target;
  ProjectPointOnSegment(From, To, FVector(Hero.X, Hero.Y, From.Z), Target);
  // On the ground plane: the corner point is at eye height, the hero's location is not.
  const FLOAT Distance = (Target - Hero).Size2D();
  // An exit length of zero gives no velocity, and the first update then reports the exit as
  // finished.
  ExitVelocity = TimeLeft > 0.f ? Outward * (Distance / TimeLeft) : FVector();
}

void FGloamCornerLockExitState::Update(FLOAT _DeltaTime) {
  FGloamCornerLockRequest* Request = GetRequest();
  if (!Request || Request->HasFlag(FGloamCornerLockRequest::CLF_ExitFinished)) return;
  // Only the part of the frame that still belongs to the exit counts. With 0.02 left and a frame
  // of 0.05 the exit velocity is scaled to 0.4 below, so a long last frame does not carry the hero
  // too far.
  const FLOAT Inside = Min(Max(_DeltaTime, 0.f), TimeLeft);
  TimeLeft = Max(TimeLeft - _DeltaTime, 0.f);
  if (FGloam3CController* Controller = Request->Controller) {
    UGloamDefault3CComponent* Free = Request->Pawn ? Request->Pawn->mDefault3CComponent : nullptr;
    FVector Proposed;
    FRotator Rotation = Request->Pawn ? Request->Pawn->Rotation : FRotator();
    // The player's own movement is added to the exit velocity, so he can already steer on the way
    // out. Without that component the hero keeps his rotation and only the exit velocity acts.
    if (Free) {
      Free->GetMoveVector(Proposed);
      Free->GetDesiredRotation(Rotation);
    }
    Controller->DesiredVelocity = Proposed + (_DeltaTime > 0.f ? ExitVelocity * (Inside / _DeltaTime) : FVector());
    Controller->DesiredRotation = Rotation;
  }
  // Hold reads this flag in CheckTransition and ends the move; further updates here return at the
  // top.
  if (TimeLeft <= 0.f) Request->Flags |= FGloamCornerLockRequest::CLF_ExitFinished;
}
