/*
 * Lets a developer pick an NPC, move a cursor over the ground and order the NPC about from there:
 * walk to it, be knocked back, be moved there at once, or turn its head or hips to it. Tick drives
 * it: while enabled, it reads the debug actions, which change the chosen pawn, cursor, mode and
 * facing, and then draws them unless the game is paused. The tool remembers its focus control and
 * the behaviors it started, so switching pawns can stop the focus and drop a listener no longer
 * needed.
 */
#include "GloamAIDebugTool.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GameTick.h"
#include "GloamAIController.h"
#include "GloamAIEvent.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamActionMapManager.h"
#include "GloamDebugDraw.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnCoreGlobals.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnWorld.h"

// The names stand in the order of the mode values, since Draw looks up the label by the value of
// mMode.
IMPLEMENT_ENUM(GloamAIDebugToolMode, GloamGame, "AIDEBUGMODE_Goto", "AIDEBUGMODE_GotoCalm", "AIDEBUGMODE_GotoCalmB",
               "AIDEBUGMODE_GotoUrgent", "AIDEBUGMODE_GotoCalmC", "AIDEBUGMODE_GotoFlagged", "AIDEBUGMODE_KnockBack",
               "AIDEBUGMODE_Teleport", "AIDEBUGMODE_HipsFocus", "AIDEBUGMODE_HeadFocus", "AIDEBUGMODE_StopFocus");

IMPLEMENT_CLASS(UGloamAIDebugTool) {
  CONFIG(AI);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mDebugPawn, CPF_Transient);
  PROPERTY(mCursorLocation, CPF_Transient);
  PROPERTY(mCursorYaw, CPF_Transient);
  PROPERTY_BOOL(mUseFinalDirection, CPF_Transient);
  PROPERTY_BOOL(mIsEnabled, CPF_Transient);
  PROPERTY_BOOL(mAreControlsEnabled, CPF_Transient);
  PROPERTY_ENUM(mMode, GloamAIDebugToolMode, CPF_Transient);
  PROPERTY(mBehaviorListener, CPF_Transient);
  PROPERTY(mFocusControl, CPF_Transient);
  PROPERTY(mDebugBehaviors, CPF_Transient);
  NATIVE(SetEnabled);
  NATIVE(OnBehaviorEnded);
}

namespace {

const FName& AIDebugGroup() {
  static const FName Name(TEXT("AIDebug"));
  return Name;
}

struct FAIDebugActions {
  FName ToggleControls{TEXT("DebugMenuToggleControls")};
  FName CycleLeft{TEXT("DebugMenuCycleLeft")};
  FName CycleRight{TEXT("DebugMenuCycleRight")};
  FName CursorX{TEXT("DebugMenuCursorX")};
  FName CursorY{TEXT("DebugMenuCursorY")};
  FName RotateRight{TEXT("DebugMenuRotateRight")};
  FName RotateLeft{TEXT("DebugMenuRotateLeft")};
  FName Select1{TEXT("DebugMenuSelect1")};
  FName Select2{TEXT("DebugMenuSelect2")};
  FName Select3{TEXT("DebugMenuSelect3")};
  FName Select4{TEXT("DebugMenuSelect4")};
};

// Built on first use and shared afterwards, so the names are not looked up again each frame.
const FAIDebugActions& Actions() {
  static const FAIDebugActions Names;
  return Names;
}

// Goto urgencies by mode; the other modes are no goto.
constexpr INT NoGoto = -1;
// Indexed by mMode, one entry for each mode in enum order: AIDEBUGMODE_GotoUrgent, the fourth,
// gives 3, and AIDEBUGMODE_Teleport, the eighth, gives NoGoto. A new mode needs its entry at the
// same place, as a left-out one at the end would become 0 and count as a goto.
constexpr INT GotoUrgency[AIDEBUGMODE_MAX] = {2, 0, 0, 3, 0, 2, NoGoto, NoGoto, NoGoto, NoGoto, NoGoto};

// On the ground plane, unit length, or zero when too short to have a direction.
FVector FlatDirection(FVector _Direction) {
  _Direction.Z = 0.f;
  const FLOAT SizeSquared = _Direction.SizeSquared();
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return _Direction * (1.f / appSqrt(SizeSquared));
}

// Overload resolution takes the actor version below for pawns and this one for behaviors and other
// plain objects.
UBOOL IsAlive(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }
// A destroyed actor is gone before the collector takes it.
UBOOL IsAlive(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor(); }

AGloamAIController* GetAIController(APawn* _Pawn) {
  return _Pawn ? Cast<AGloamAIController>(_Pawn->Controller) : nullptr;
}

}  // namespace

// mIsEnabled is set first because SetControlsEnabled reads it to decide whether the toggle action
// stays live.
void UGloamAIDebugTool::SetEnabled(UBOOL _bEnabled) {
  mIsEnabled = _bEnabled ? 1 : 0;
  SetControlsEnabled(_bEnabled);
}

// Without a local player nothing changes, not even mAreControlsEnabled, so Tick tries again each
// frame to switch the controls off after the tool is disabled.
void UGloamAIDebugTool::SetControlsEnabled(UBOOL _bEnabled) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player) return;
  if (UGloamActionMapManager* Map = Player->mActionMapManager) {
    if (_bEnabled) {
      Map->UnlockGroup(AIDebugGroup(), ACTIONLOCK_Debug);
    } else {
      Map->LockGroup(AIDebugGroup(), ACTIONLOCK_Debug);
      // The toggle is of the group too: while the tool is on it stays live, or the controls could
      // never be switched back on.
      if (mIsEnabled) Map->UnlockAction(Actions().ToggleControls, ACTIONLOCK_Debug);
    }
  }
  mAreControlsEnabled = _bEnabled ? 1 : 0;
  Player->ClientMessage(_bEnabled ? TEXT("AI Debug Controls Enabled") : TEXT("AI Debug Controls Disabled"));
}

// Moves the choice to the next or previous NPC in the manager's list, passing over pawns of other
// classes and wrapping at both ends. The old pawn loses the tool's focus, and also its listener
// unless a behavior of the tool still runs there.
void UGloamAIDebugTool::CycleDebugPawn(UBOOL _bForward) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  if (!Manager || Manager->mNPCs.Num() == 0) return;
  const TArray<APawn*>& Pawns = Manager->mNPCs;
  // With no living choice the first NPC in the list is taken, whichever direction was asked for.
  if (!IsAlive(mDebugPawn)) {
    mDebugPawn = nullptr;
    for (APawn* Pawn : Pawns) {
      if (auto* NPC = Cast<AGloamPawn_NPC>(Pawn)) {
        mDebugPawn = NPC;
        return;
      }
    }
  }
  const INT Current = Pawns.FindItemIndex(mDebugPawn);
  if (Current == INDEX_NONE) return;
  const INT Count = Pawns.Num();
  AGloamPawn_NPC* Choice = mDebugPawn;
  // At worst a full round comes back to the current NPC.
  for (INT Step = 1; Step <= Count; ++Step) {
    // The second modulo makes a negative remainder positive: from index 0 one step back among 4
    // gives -1, then 3, then 3.
    const INT Index = ((Current + (_bForward ? Step : -Step)) % Count + Count) % Count;
    if (auto* NPC = Cast<AGloamPawn_NPC>(Pawns(Index))) {
      Choice = NPC;
      break;
    }
  }
  if (Choice == mDebugPawn) return;
  // Both calls need the old pawn, so they come before the new choice is stored.
  StopWatchingPawn(mDebugPawn);
  StopFocusControl(mDebugPawn);
  mDebugPawn = Choice;
}

// Clears the pawn's behaviors, then listens before starting the new one, so that an end reported
// during the start is not missed by the manager's listener list.
void UGloamAIDebugTool::StartDebugBehavior(UGloamAIBehavior* _Behavior) {
  if (!_Behavior || !mDebugPawn) return;
  AGloamAIController* AI = GetAIController(mDebugPawn);
  UGloamAIBehaviorManager* Behaviors = AI ? AI->mBehaviorManager : nullptr;
  if (!Behaviors) return;
  Behaviors->DestroyAllBehaviors();
  Behaviors->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  Behaviors->StartBehavior(_Behavior);
  // The list tells the tool's own behaviors from others when OnBehaviorEnded is called.
  mDebugBehaviors.AddUniqueItem(_Behavior);
}

// Keeps the listener as long as a living behavior of the tool still belongs to this pawn's
// controller; its end must still be heard to take it off the list.
void UGloamAIDebugTool::StopWatchingPawn(APawn* _Pawn) {
  AGloamAIController* AI = GetAIController(_Pawn);
  if (!AI || !AI->mBehaviorManager) return;
  for (const UGloamAIBehavior* Behavior : mDebugBehaviors) {
    if (IsAlive(Behavior) && Behavior->mController == AI) return;
  }
  AI->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

// RemoveItem returning zero means the behavior was not started here. The chosen pawn stays
// watched; one that was left behind is dropped once its last behavior of the tool has ended.
void UGloamAIDebugTool::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  if (!_Behavior || mDebugBehaviors.RemoveItem(_Behavior) == 0) return;
  AGloamPawn_NPC* Pawn = _Behavior->GetPawn();
  if (Pawn && Pawn != mDebugPawn) StopWatchingPawn(Pawn);
}

// The class default object and objects being destroyed must not tick, and the tool does not run in
// the editor.
UBOOL UGloamAIDebugTool::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed) && !GIsEditor;
}

void UGloamAIDebugTool::Tick(FLOAT _DeltaTime) {
  // Also covers mIsEnabled being cleared without SetEnabled: the controls are then locked on the
  // next tick.
  if (!mIsEnabled) {
    if (mAreControlsEnabled) SetControlsEnabled(FALSE);
    return;
  }
  if (!mBehaviorListener) {
    mBehaviorListener = ConstructObject<UGloamAIBehaviorListener>(UObject::GetTransientPackage());
    mBehaviorListener->__OnBehaviorEnded__Delegate.Bind(this, FName(TEXT("OnBehaviorEnded")));
  }
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) ReadControls(Player, _DeltaTime);
  if (!IsGamePaused(GWorld)) Draw();
}

void UGloamAIDebugTool::ReadControls(AGloamPlayerController* _Player, FLOAT _DeltaTime) {
  UGloamActionMapManager* Map = _Player->mActionMapManager;
  if (!Map) return;
  const FAIDebugActions& Names = Actions();
  if (Map->IsActionRequested(Names.ToggleControls)) SetControlsEnabled(!mAreControlsEnabled);

  const UBOOL bLeft = Map->IsActionRequested(Names.CycleLeft);
  const UBOOL bRight = Map->IsActionRequested(Names.CycleRight);
  if (bLeft || bRight) {
    // If both directions are pressed in one frame, right wins. The cursor then jumps to the chosen
    // pawn.
    CycleDebugPawn(bRight);
    if (mDebugPawn) mCursorLocation = mDebugPawn->Location;
  }

  // The stick moves the cursor along the view's forward (x) and right (y) axes on the ground.
  const FLOAT X = Map->GetAnalogAction(Names.CursorX);
  const FLOAT Y = Map->GetAnalogAction(Names.CursorY);
  FVector ViewLocation;
  FRotator ViewRotation;
  _Player->GetPlayerViewPoint(ViewLocation, ViewRotation);
  FVector Forward, Right, Up;
  FRotationMatrix(ViewRotation).GetAxes(Forward, Right, Up);
  // The axes are flattened and brought back to unit length, so the cursor moves at the same speed
  // however far the view looks up or down; looking straight down, forward has no ground direction
  // and adds nothing.
  mCursorLocation += FlatDirection(Forward) * (CursorSpeed * X * _DeltaTime) +
                     FlatDirection(Right) * (CursorSpeed * Y * _DeltaTime);
  // The cursor stays at the pawn's height, as the stick moves it only on the plane.
  if (mDebugPawn) mCursorLocation.Z = mDebugPawn->Location.Z;

  mCursorYaw += (Map->GetAnalogAction(Names.RotateRight) - Map->GetAnalogAction(Names.RotateLeft)) * TurnSpeed * _DeltaTime;
  // One turn is enough to bring the yaw back into -PI to PI as long as a frame adds less than a
  // full turn: 3.2 becomes about -3.08.
  if (mCursorYaw > PI) mCursorYaw -= 2.f * PI;
  if (mCursorYaw < -PI) mCursorYaw += 2.f * PI;

  if (mDebugPawn && mDebugPawn->Controller) {
    if (Map->IsActionRequested(Names.Select1)) RunModeAction();
    // Puts the tool's focus back when something else has replaced it, so it holds until it is
    // stopped or the pawn changes.
    if (mDebugPawn && mFocusControl && !mDebugPawn->IsActiveFocus(mFocusControl)) {
      mDebugPawn->ActivateFocus(mFocusControl, GetFName());
    }
  }

  if (Map->IsActionRequested(Names.Select2)) mMode = NextMode(mMode);
  if (Map->IsActionRequested(Names.Select3)) mMode = PreviousMode(mMode);
  if (Map->IsActionRequested(Names.Select4)) mUseFinalDirection = !mUseFinalDirection;
}

// Relies on ReadControls having checked that there is a chosen pawn with a controller, since the
// knock back, teleport and focus cases use mDebugPawn directly.
void UGloamAIDebugTool::RunModeAction() {
  if (mMode >= AIDEBUGMODE_MAX) return;
  // The range check above protects this table lookup.
  if (GotoUrgency[mMode] != NoGoto) {
    StartGoto((BYTE)GotoUrgency[mMode], mMode == AIDEBUGMODE_GotoFlagged);
    return;
  }
  switch (mMode) {
    case AIDEBUGMODE_KnockBack: SendKnockBack(); break;
    case AIDEBUGMODE_Teleport:
      if (UWorld* World = mDebugPawn->GetWorld()) World->FarMoveActor(mDebugPawn, mCursorLocation, FALSE, TRUE);
      break;
    case AIDEBUGMODE_HipsFocus: StartFocus(FALSE); break;
    case AIDEBUGMODE_HeadFocus: StartFocus(TRUE); break;
    case AIDEBUGMODE_StopFocus: StopFocusControl(mDebugPawn); break;
    default: break;
  }
}

// Builds a goto to the cursor and hands it to StartDebugBehavior. The whole set-up is done before
// the start, so the behavior begins with its destination, facing and urgency in place.
void UGloamAIDebugTool::StartGoto(BYTE _Urgency, UBOOL _bRequestFlagA) {
  AGloamAIController* AI = GetAIController(mDebugPawn);
  if (!AI) return;
  // Not from the pawn's pool: the tool's goto must not be recycled under it.
  auto* Goto = ConstructObject<UGloamAIBehaviorGoto>(UObject::GetTransientPackage());
  Goto->Init(AI);
  Goto->SetDestination(mCursorLocation, TRUE);
  if (mUseFinalDirection) {
    Goto->SetFinalDirection(GetCursorRotation().Vector());
  } else {
    Goto->ClearFinalDirection();
  }
  if (_bRequestFlagA) Goto->SetRequestFlagA(TRUE);
  Goto->SetUrgency(_Urgency);
  StartDebugBehavior(Goto);
}

// Fakes a push through the pawn's override events. With the cursor yaw at 0 the hit direction is
// +X and the hit normal -X, both placed at the cursor.
void UGloamAIDebugTool::SendKnockBack() {
  auto* Override = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
  Override->InitEvent(mDebugPawn, AIOVERRIDE_NPCPushed, mCursorLocation, mCursorLocation, -1);
  Override->mOverrideOptions |= 1u << 0;
  // Pushed the way the cursor faces, as if from a pawn standing on the cursor.
  const FVector Back = -GetCursorRotation().Vector().SafeNormal();
  Override->mHit.HitLocation = mCursorLocation;
  Override->mHit.HitNormal = Back;
  Override->mHit.HitDirection = -Back;
  mDebugPawn->SendOverrideEvent(Override);
}

void UGloamAIDebugTool::StartFocus(UBOOL _bHead) {
  // The tool remembers one focus control only, so the old one is stopped before its pointer is
  // overwritten.
  StopFocusControl(mDebugPawn);
  UGloamFocusControl* Focus = nullptr;
  if (_bHead) {
    auto* Head = ConstructObject<UGloamFocusControlHead>(UObject::GetTransientPackage());
    Head->mChannel = NPCFOCUS_Head;
    Head->mDuration = FocusDuration;
    Focus = Head;
  } else {
    Focus = ConstructObject<UGloamFocusControlHips>(UObject::GetTransientPackage());
  }
  // Aimed at the cursor's place at this moment; moving the cursor later does not call AimAt again.
  Focus->AimAt(nullptr, mCursorLocation, GetFName(), nullptr);
  mDebugPawn->ActivateFocus(Focus, GetFName());
  mFocusControl = Focus;
}

// The pointer is cleared even if the pawn is gone, which keeps ReadControls from activating this
// focus on the next pawn.
void UGloamAIDebugTool::StopFocusControl(AGloamPawn_NPC* _Pawn) {
  if (mFocusControl && IsAlive(_Pawn)) _Pawn->StopFocus(mFocusControl);
  mFocusControl = nullptr;
}

FRotator UGloamAIDebugTool::GetCursorRotation() const { return FRotator(0, appTrunc(mCursorYaw * RadiansToRotator), 0); }

void UGloamAIDebugTool::Draw() const {
  const FColor Red(255, 0, 0, 255);
  const FColor White(255, 255, 255, 255);
  constexpr INT SphereSegments = 8;
  if (mDebugPawn) {
    const FLOAT Height = mDebugPawn->CylinderComponent ? mDebugPawn->CylinderComponent->CollisionHeight : 0.f;
    // The location is the middle of the collision cylinder, so its half height brings the marker
    // to the top of the pawn before the lift is added.
    const FVector Marker = mDebugPawn->Location + FVector(0.f, 0.f, Height + PawnMarkerLift);
    DrawDebugSphere(Marker, PawnMarkerRadius, SphereSegments, Red, FALSE, 0.f);
    DrawDebugText2D(mDebugPawn->GetName(), Red, FVector2D(0.f, 0.f), Marker + FVector(0.f, 0.f, PawnNameOffset));
  }
  DrawDebugSphere(mCursorLocation, CursorRadius, SphereSegments, White, FALSE, 0.f);
  const UEnum* Modes = TEnumTraits<GloamAIDebugToolMode>::StaticEnum();
  // A value past the enum's names is shown as a number instead of being looked up.
  const FString ModeName = mMode < Modes->NumEnums() ? Modes->GetEnum(mMode).ToString() : FString::Printf(TEXT("%d"), mMode);
  const FString Label = FString::Printf(TEXT("%.1f %.1f %.1f "), mCursorLocation.X, mCursorLocation.Y, mCursorLocation.Z) +
                        FString::Printf(TEXT("(%s)"), *ModeName);
  DrawDebugText2D(Label, White, FVector2D(0.f, 0.f), mCursorLocation + FVector(0.f, 0.f, CursorLabelOffset));
  if (mUseFinalDirection) {
    DrawDebugLine(mCursorLocation, mCursorLocation + FRotator(0, appTrunc(mCursorYaw * RadiansToRotator), 0).Vector() * FacingLineLength,
                  White, FALSE, 0.f);
  }
}

// Writes the names in rows and moves _Position down, so a caller can go on below. Five objects at
// two per line give rows of two, two and one. Null entries take no place in a row, and the last
// row is drawn and counted even if it holds only the indentation.
void DrawObjectNameList(const TArray<UObject*>& _Objects, INT _NamesPerLine, INT _Indent, FVector2D& _Position,
                        FLOAT _LineStep) {
  const FColor White(255, 255, 255, 255);
  FString Indentation;
  for (INT i = 0; i < _Indent; ++i) Indentation += TEXT("   ");
  // At least one name per line, whatever the caller passes.
  const INT PerLine = Max(_NamesPerLine, 1);
  FString Line = Indentation;
  INT OnLine = 0;
  for (const UObject* Object : _Objects) {
    if (!Object) continue;
    Line += Object->GetName();
    Line += TEXT(", ");
    if (++OnLine < PerLine) continue;
    DrawDebugText2D(Line, White, _Position);
    _Position.Y += 1.5f * _LineStep;
    Line = Indentation;
    OnLine = 0;
  }
  DrawDebugText2D(Line, White, _Position);
  _Position.Y += 1.5f * _LineStep;
}
