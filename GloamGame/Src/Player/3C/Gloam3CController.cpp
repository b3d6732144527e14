/*
 * Builds and owns the move requests, one object for each kind of hero movement, and holds the
 * speeds, limits and tunables the states share. Creation fills a block indexed by entry number,
 * then appends further moves that are found by type. Reset and frame cleanup walk the fixed
 * entries in a set order. Saving writes a kind byte and lets the matching request write the rest;
 * loading puts the shared values back, picks the request from that byte and records whether the
 * move can be resumed. Helpers convert angles and check loaded positions.
 */
#include "3C/Gloam3CController.h"

#include "3C/Gloam3CDefaultState.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_NPCInterface.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CGhost.h"
#include "Moves/Gloam3CLadder.h"
#include "Moves/Gloam3CPeekOver.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "Moves/Gloam3CMarksman.h"
#include "Moves/Gloam3CPOIFocus.h"
#include "Moves/Gloam3CPassive.h"
#include "Moves/Gloam3CMeleeBlock.h"
#include "Moves/Gloam3CMeleeFreezeFrame.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "Moves/Gloam3CRopeMove.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "Moves/Gloam3CVNRappelStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Moves/GloamCornerLock.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CMeleeAttack.h"

#include "UnArchive.h"
#include "UnPlayerInput.h"
#include "UnWorldInfo.h"

#include <cmath>

// A full turn is 65536 rotator units. The result is cut toward zero and held to the signed 16-bit
// range: 90 degrees gives 16384, while 180 comes to just over 32768 and is held at 32767.
INT Gloam3CDegreesToRotatorUnits(FLOAT _Degrees) {
  const DOUBLE Units = (DOUBLE)_Degrees * 182.04445;
  // The test is negated so that NaN, which fails any comparison, ends at the lower bound instead
  // of reaching the integer cast, where the result would be undefined.
  if (!(Units > -32768.0)) return -32768;
  if (Units > 32767.0) return 32767;
  return (INT)Units;
}

// Accepts a point inside the world's extent and not below its KillZ. Without a pawn or world info
// the height cannot be judged, and the point passes on its extent alone.
UBOOL IsLoadablePointInWorld(const AActor* _Pawn, const FVector& _Point) {
  // How far from the origin the engine's world reaches on each axis.
  constexpr FLOAT WorldHalfExtent = 262143.f;
  // Finiteness is tested first because NaN would pass the range test below: a greater-than
  // comparison with it is false.
  if (!appIsFinite(_Point.X) || !appIsFinite(_Point.Y) || !appIsFinite(_Point.Z)) return FALSE;
  if (Abs(_Point.X) > WorldHalfExtent || Abs(_Point.Y) > WorldHalfExtent || Abs(_Point.Z) > WorldHalfExtent) return FALSE;
  const AWorldInfo* Info = _Pawn ? _Pawn->GetWorldInfo() : nullptr;
  return !Info || _Point.Z >= Info->KillZ;
}

// The fallback for a move that names no state of its own: it resumes in the default state, with
// the controller as context.
void FGloam3CMove::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(Controller));
  _OutTypeId = FGloam3CDefaultState::StaticStateTypeId();
}

// ----------------------------------------------------------------------------------------------
// The default move request.

FVector2D FGloamDefaultMoveRequest::GetMoveInput() const {
  const AGloamPlayerController* PC = Pawn ? Cast<AGloamPlayerController>(Pawn->Controller) : nullptr;
  if (!PC) return FVector2D();
  if (!(FlagsA & FLAGA_AnimationDriven)) return PC->mMoveInput;
  // Animation-driven walking takes the unfiltered input, which keeps its length: the hero settings
  // hold no response curve yet.
  const FVector2D Input = PC->RawMoveInput;
  // A squared length of 1e-8 is a stick length of 1e-4; anything up to that counts as a centred
  // stick.
  if (Input.X * Input.X + Input.Y * Input.Y <= 1e-8f) return FVector2D();
  return Input;
}

// Turns a stick direction into a world velocity: Y runs forward and X to the right, in the player
// controller's yaw when there is one. The length of the input scales the speed, so (0, 0.5) at an
// effective maximum of 400 gives 200 forward.
FVector FGloamDefaultMoveRequest::DirectionToVelocity(const FVector2D& _Direction) const {
  if (!Pawn || !Controller) return FVector();
  FRotator Frame = Pawn->Rotation;
  if (const AController* PC = Pawn->Controller) Frame.Yaw = PC->Rotation.Yaw;
  const FRotationMatrix Axes(Frame);
  const FVector Forward = Axes.GetAxis(0);
  const FVector Right = Axes.GetAxis(1);
  return (Forward * _Direction.Y + Right * _Direction.X) * Controller->GetEffectiveMaxSpeed();
}

// ----------------------------------------------------------------------------------------------
// The restore request.

void FGloamMoveRestoreRequest::SaveCheckpoint(FArchive& Ar) {
  // The request stands in for the move in Target. The comparison with itself prevents endless
  // recursion, here and in the two methods below.
  if (Target && Target != this) Target->SaveCheckpoint(Ar);
}

// Without a target there is nothing to read with, and the false answer sends LoadCurrentMove back
// to kind 0.
UBOOL FGloamMoveRestoreRequest::LoadCheckpoint(FArchive& Ar) {
  if (!Target || Target == this) return FALSE;
  return Target->LoadCheckpoint(Ar) && !Ar.IsError();
}

// Both outputs are cleared first, so a request without a target reports no factory and type id 0
// rather than what the caller had in them.
void FGloamMoveRestoreRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition();
  _OutTypeId = 0;
  if (Target && Target != this) Target->GetTransition(_Out, _OutTypeId);
}

// ----------------------------------------------------------------------------------------------
// The controller.

void FGloam3CController::CreateMoveRequests() {
  // A list that already holds moves makes a second call do nothing, so neither requests nor route
  // registrations are repeated.
  if (MoveRequests.Num() > 0) return;
  MoveRequests.Reserve(MOVEREQ_Count);
  // The loop counter is also the index under which a request is looked up later, so each pass has
  // to add exactly one item.
  for (INT Entry = 0; Entry < MOVEREQ_Count; ++Entry) {
    FGloam3CMove* Move;
    switch (Entry) {
      case MOVEREQ_Default: Move = new FGloamDefaultMoveRequest(Hero, this); break;
      case MOVEREQ_Marksman:
        Move = new FGloamMarksmanMoveRequest(Hero, this);
        RegisterMarksmanRoute();
        break;
      case MOVEREQ_Interaction:
        Move = new FGloam3CInteractionRequest(Hero, this);
        RegisterInteractionRoute();
        break;
      case MOVEREQ_Dash: Move = new FGloamDashRequest(Hero, this); break;
      case MOVEREQ_Drag:
        Move = new FGloamDragRequest(Hero, this);
        RegisterDragRoute();
        break;
      case MOVEREQ_GapJump:
        Move = new FGloamGapJumpRequest(Hero, this);
        RegisterGapJumpRoute();
        break;
      case MOVEREQ_Dodge:
        Move = new FGloamDodgeRequest(Hero, this);
        RegisterDodgeRoutes();
        break;
      case MOVEREQ_VerticalNavigation:
        Move = new FGloam3CVerticalNavigation(Hero, this);
        RegisterVerticalNavigationRoute();
        break;
      case GLOAM_BlendedMoveEntry: Move = new FGloamBlendedMoveRequest(Hero, this); break;
      case MOVEREQ_CrossOver:
        Move = new FGloamCrossOverRequest(Hero, this);
        RegisterCrossOverRoute();
        break;
      case MOVEREQ_CornerLock:
        Move = new FGloamCornerLockRequest(Hero, this);
        RegisterCornerLockRoute();
        break;
      case MOVEREQ_Fall:
        Move = new FGloamFallRequest(Hero, this);
        RegisterFallRoutes();
        break;
      case MOVEREQ_JumpDown: Move = new FGloamJumpDownRequest(Hero, this); break;
      case MOVEREQ_Ladder:
        Move = new FGloam3CLadderRequest(Hero, this);
        RegisterLadderRoute();
        break;
      case MOVEREQ_PeekOver:
        Move = new FGloamPeekOverRequest(Hero, this);
        RegisterPeekOverRoute();
        break;
      case MOVEREQ_Melee:
        Move = new FGloamMeleeMoveRequest(Hero, this);
        RegisterMeleeAttackRoute();
        RegisterMeleeDefenceRoutes();
        RegisterMeleeHitFeedbackRoutes();
        break;
      case MOVEREQ_Rope:
        Move = new FGloam3CRopeMove(Hero, this);
        RegisterRopeRoute();
        break;
      case MOVEREQ_Restore: Move = new FGloamMoveRestoreRequest(Hero, this); break;
      // An entry without a class of its own still gets a basic request. Skipping it would shift
      // the later entries and break lookup by index.
      default: Move = new FGloam3CBasicMoveRequest(Hero, this); break;
    }
    MoveRequests.AddItem(Move);
  }
  // The moves beyond the request entries.
  MoveRequests.AddItem(new FGloam3CPlacementTarget(Hero, this));
  MoveRequests.AddItem(new FGloamLockToNPCMoveData(Hero, this, Hero ? Hero->mLockToNPCComponent : nullptr));
  MoveRequests.AddItem(new FGloam3CSlide(Hero, this));
  RegisterSlideRoute();
  MoveRequests.AddItem(new FGloam3CRushMove(Hero, this));
  RegisterRushRoute();
  MoveRequests.AddItem(new FGloam3CPOIMove(Hero, this));
  RegisterPOIFocusRoute();
  RegisterFocusHoldRoute();
  MoveRequests.AddItem(new FGloam3CScriptedMove(Hero, this));
  RegisterGhostRoute();
  RegisterVNStateTypeIds();
  RegisterVNRappelStateTypeIds();
}

// Searches the appended moves from MOVEREQ_Count on. The first match in order of addition wins,
// and null means there is none.
FGloam3CMove* FGloam3CController::FindExtraMove(const void* _Tag) const {
  for (INT Index = MOVEREQ_Count; Index < MoveRequests.Num(); ++Index) {
    FGloam3CMove* Move = MoveRequests(Index);
    if (Move && Move->IsType(_Tag)) return Move;
  }
  return nullptr;
}

// The list takes ownership, and DestroyMoveRequests deletes the move. A move added before
// CreateMoveRequests would make that call return early, since it expects an empty list.
void FGloam3CController::AddMove(FGloam3CMove* _Move) {
  if (_Move) MoveRequests.AddItem(_Move);
}

// A slot is nulled as soon as its move is deleted, so a lookup during the loop does not find a
// freed one. The emptied list lets CreateMoveRequests build again.
void FGloam3CController::DestroyMoveRequests() {
  for (FGloam3CMove*& Move : MoveRequests) {
    delete Move;
    Move = nullptr;
  }
  MoveRequests.Empty();
}

// Entries in the order the controller resets and clears them.
static const INT GMoveRequestOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 19, 20, 18, 11, 21, 22};

void FGloam3CController::Reset() {
  // The order table names entries 0 to 22 once each, with 18 and 11 moved behind 20. A new fixed
  // entry has to be added to it, or Reset and ClearForFrame will pass it by.
  for (const INT Entry : GMoveRequestOrder) {
    if (FGloam3CMove* Move = GetMoveRequest(Entry)) Move->Reset();
  }
  // Moves added beyond the fixed entries.
  for (INT Entry = MOVEREQ_Count; Entry < MoveRequests.Num(); ++Entry) MoveRequests(Entry)->Reset();
  BufferedAction = NAME_None;
  LastExecutedAction = NAME_None;
  bResumingFromCheckpoint = FALSE;
  bBowHold = FALSE;
}

// Maps the kind stored in a checkpoint to the request that saves and loads it. Several kinds can
// share one request, as 6, 7 and 8 do for the rope; 0 and unlisted numbers go to the default move.
// Renumbering the kinds would make existing checkpoints pick other moves.
FGloam3CMove* FGloam3CController::GetMoveStateForKind(INT _Kind) const {
  INT Entry = MOVEREQ_Default;
  switch (_Kind) {
    case 1: Entry = MOVEREQ_CornerLock; break;
    case 2: Entry = MOVEREQ_Dash; break;
    case 3: Entry = MOVEREQ_CrossOver; break;
    case 4: Entry = MOVEREQ_GapJump; break;
    case 5: Entry = MOVEREQ_Marksman; break;
    case 6: case 7: case 8: Entry = MOVEREQ_Rope; break;
    case 9: case 10: Entry = MOVEREQ_Ladder; break;
    case 11: Entry = MOVEREQ_Drag; break;
    case 12: case 13: Entry = MOVEREQ_Interaction; break;
    case 14: case 15: Entry = MOVEREQ_VerticalNavigation; break;
    case 16: Entry = MOVEREQ_Dodge; break;
    default: break;
  }
  return GetMoveRequest(Entry);
}

FGloamDefaultMoveRequest* FGloam3CController::GetDefaultMoveRequest() const {
  return static_cast<FGloamDefaultMoveRequest*>(GetMoveRequest(MOVEREQ_Default));
}

// The size test covers the time before the requests are made and after they are destroyed, when
// the list is empty and the answer is null.
FGloamMeleeMoveRequest* FGloam3CController::GetMeleeMoveRequest() const {
  return MoveRequests.Num() > MOVEREQ_Melee ? static_cast<FGloamMeleeMoveRequest*>(MoveRequests(MOVEREQ_Melee)) : nullptr;
}

FGloamMoveRestoreRequest* FGloam3CController::GetRestoreRequest() const {
  return MoveRequests.Num() > MOVEREQ_Restore ? static_cast<FGloamMoveRestoreRequest*>(MoveRequests(MOVEREQ_Restore)) : nullptr;
}

void FGloam3CController::SaveCurrentMove(FArchive& Ar) {
  const AGloamPlayerController* PC = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  // During a cinematic, kind 0 is written, so loading resumes default movement rather than the
  // move under way. The kind is stored in one byte and has to fit 0 to 255.
  const INT Kind = PC && PC->bCinematicMode ? 0 : CurrentMoveKind;
  BYTE KindByte = static_cast<BYTE>(Kind);
  Ar << KindByte;
  if (FGloamMoveRestoreRequest* Restore = GetRestoreRequest()) {
    Restore->Target = GetMoveStateForKind(Kind);
    Restore->SaveCheckpoint(Ar);
  }
}

// The shared values go back to the hero settings before the record is read, so what the abandoned
// move had changed does not carry over into the loaded one.
UBOOL FGloam3CController::LoadCurrentMove(FArchive& Ar) {
  ResetViewLimits();
  SetRestoreFlag();
  ResetMaxSpeed();
  ResetHeroSettingsValue();
  ResetTunables();
  ClearPendingBlendRequest();
  BYTE Kind = 0;
  Ar << Kind;
  // The kind picks the request that reads the rest; a kind no move owns reads through the
  // default move (nothing to read, resumed in the default movement state).
  UBOOL bOk = !Ar.IsError();
  FGloamMoveRestoreRequest* Restore = GetRestoreRequest();
  // The move reads its record knowing the kind it was saved in.
  if (bOk) CurrentMoveKind = Kind;
  if (bOk && Restore) {
    Restore->Target = GetMoveStateForKind(Kind);
    bOk = Restore->LoadCheckpoint(Ar) && !Ar.IsError();
  }
  // A failed read leaves kind 0, no resume flag and no target, so the restarted machine has
  // nothing half-loaded to continue.
  CurrentMoveKind = bOk ? Kind : 0;
  bResumingFromCheckpoint = bOk;
  if (!bOk && Restore) Restore->Target = nullptr;
  return bOk;
}

// The lowest cap wins, and a negative cap counts as unset. With MaxSpeed 500 and caps of -1, 300
// and 450 the result is 300; a cap of 0 holds the hero still.
FLOAT FGloam3CController::GetEffectiveMaxSpeed() const {
  FLOAT Speed = MaxSpeed;
  for (const FLOAT Cap : SpeedCaps) {
    if (Cap >= 0.f && Cap < Speed) Speed = Cap;
  }
  return Speed;
}

// The work takes two passes: the fixed entries drop their frame data first, then the whole list,
// appended moves included, gets its update. An update therefore meets fixed entries that are
// already cleared.
void FGloam3CController::PostMachineUpdate() {
  for (const INT Entry : GMoveRequestOrder) {
    if (FGloam3CMove* Move = GetMoveRequest(Entry)) Move->ClearForFrame();
  }
  for (FGloam3CMove* Move : MoveRequests) Move->PostMachineUpdate();
}

void FGloam3CController::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGloam3CMove* Move : MoveRequests) Move->AddReferencedObjects(_Objects);
  // The pickpocket's victim is held while the hero's state names it.
  if (PickPocketState.Victim) _Objects.AddItem(static_cast<UObject*>(PickPocketState.Victim));
  // Actions still waiting to run hold engine objects too; they are reported so that a collection
  // in between does not free them.
  PendingActionData.AddReferencedObjects(_Objects);
  if (PendingPickPocket.DataBlock) _Objects.AddItem(PendingPickPocket.DataBlock);
  if (PendingPickUpAction.Object) _Objects.AddItem(PendingPickUpAction.Object);
}

static const UGloamHeroSettings* GetSettings(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->mHeroSettings : nullptr; }

// Without hero settings the limits and flags stay as they are; the other resets that read the
// settings behave the same way. The order is pitch minimum and maximum, then yaw minimum and
// maximum.
void FGloam3CController::ResetViewLimits() {
  const UGloamHeroSettings* Settings = GetSettings(Hero);
  if (!Settings) return;
  ViewLimits[0] = Gloam3CDegreesToRotatorUnits(Settings->m3CViewPitchMin);
  ViewLimits[1] = Gloam3CDegreesToRotatorUnits(Settings->m3CViewPitchMax);
  ViewLimits[2] = Gloam3CDegreesToRotatorUnits(Settings->m3CViewYawMin);
  ViewLimits[3] = Gloam3CDegreesToRotatorUnits(Settings->m3CViewYawMax);
  ViewFlags |= 1u;
}

void FGloam3CController::ResetMaxSpeed() {
  if (const UGloamHeroSettings* Settings = GetSettings(Hero)) MaxSpeed = Settings->GetScaledMoveSpeed();
}

void FGloam3CController::ResetHeroSettingsValue() {
  if (const UGloamHeroSettings* Settings = GetSettings(Hero)) HeroSettingsValue = Settings->m3CSettingsValue;
}

// These limits are a quarter turn to either side, 16384 of 65536 units. They are fixed numbers, so
// this reset works without hero settings.
void FGloam3CController::ResetAimLimits() {
  AimPitchMin = -16384;
  AimPitchMax = 16384;
  AimYawMin = -16384;
  AimYawMax = 16384;
  bAimYawLimited = FALSE;
}

void FGloam3CController::ResetPickPocketSettings() {
  const UGloamHeroSettings* Settings = GetSettings(Hero);
  if (!Settings) return;
  PickPocketSettings = {Settings->mPickPocketBaseTime, Settings->mPickPocketExtraTime, Settings->mPickPocketPause,
                        Settings->mPickPocketRotationBlendTime};
}

void FGloam3CController::ResetTunables() {
  const UGloamHeroSettings* Settings = GetSettings(Hero);
  if (!Settings) return;
  Tunables[0] = Settings->m3CTunable0;
  Tunables[1] = Settings->m3CTunable1;
  Tunables[2] = Settings->m3CTurnRate;
  Tunables[3] = Settings->m3CTunable3;
  Tunables[4] = Settings->m3CTunable4;
}

// Projects the location onto the edge and then takes the location's own height, so the stop point
// differs from it in plan only. An edge shorter than 1e-4 has no usable direction; the answer is
// false and the output is left alone.
UBOOL FGloam3CController::GetEdgeStopPoint(const FGloamTraversalEdge& _Edge, const FVector& _Location,
                                           FVector& _OutPoint) const {
  if ((_Edge.End - _Edge.Start).SizeSquared() < 1e-8f) return FALSE;
  ProjectPointOnSegment(_Edge.Start, _Edge.End, _Location, _OutPoint);
  _OutPoint.Z = _Location.Z;
  return TRUE;
}
