/*
 * Runs the registered quick-time events and the crosshair that picks their targets. Each tick
 * converts world time to real time, moves a cursor from the analog input, lets every event update
 * with a button mask, and then confirms the crosshair target. Last, the visible crosshair glides
 * towards the target's prompt or back to the cursor. The display flag decides whether the cursor
 * and the glide run, while registered events update either way.
 */
#include "GloamQTEManager.h"

#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamQTEInterface.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "PCKeyboardMouseInput.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamQTESettings) {
  PROPERTY(mBaseTargetRadius, CPF_Edit);
  PROPERTY(mTargetRadiusPerKind, CPF_Edit);
  PROPERTY(mCursorSpeed, CPF_Edit);
  PROPERTY(mCrosshairGlideTime, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamQTEManager) {
  CONFIG(Engine);
  PROPERTY(mActionMapManager, CPF_Transient);
  PROPERTY(mSettings);
  PROPERTY(mCrosshair, CPF_Transient);
  PROPERTY(mCursor, CPF_Transient);
  PROPERTY(mCursorTarget, CPF_Transient);
  PROPERTY(mPrevCursorTarget, CPF_Transient);
  PROPERTY(mCrosshairTarget, CPF_Transient);
  PROPERTY(mPrevCrosshairTarget, CPF_Transient);
  PROPERTY(mCursorTargetDistSq, CPF_Transient);
  PROPERTY(mCrosshairTargetDistSq, CPF_Transient);
  PROPERTY(mDisplayTimeStamp, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mSettingsPath, CPF_Config);
  NATIVE(SetTargetingQTERightStickControlled);
  NATIVE(Initialize);
  NATIVE(RegisterActionMapManager);
}

// Null when no game is running, so callers have to test it.
UGloamQTEManager* GetQTEManager() { return GCurrentGameInfo ? GCurrentGameInfo->QTEManager : nullptr; }

namespace {

FVector2D GetScreenResolution() {
  INT Width, Height;
  GetEngineResolution(Width, Height);
  return FVector2D((FLOAT)Width, (FLOAT)Height);
}

FLOAT GetWorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

FLOAT GetWorldTimeDilation() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->GetEffectiveTimeDilation() : 1.f;
}

}  // namespace

// -- Set-up -------------------------------------------------------------------------------------

void UGloamQTEManager::Initialize() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  UGloamUIComponent* Component = UI ? UI->GetComponent(GLOAMUI_MarksmanCrosshairs) : nullptr;
  mCrosshair = Cast<UGloamUIMarksmanCrosshairs>(Component);
  // Reported, not fatal: without the crosshair the display stays off.
  if (!mCrosshair) {
    debugf(NAME_Warning, "Cast of %s to %s failed", Component ? *Component->GetFullName() : "NULL",
           *UGloamUIMarksmanCrosshairs::StaticClass()->GetName());
  }
  mDisplayTimeStamp = QTE_NoDisplayTimeStamp;
  // An object already set wins over the configured path; nothing is loaded when the path is empty.
  if (!mSettings && !mSettingsPath.IsEmpty()) {
    mSettings = Cast<UGloamQTESettings>(StaticLoadObject(UGloamQTESettings::StaticClass(), nullptr, *mSettingsPath, nullptr, LOAD_None, nullptr));
  }
}

void UGloamQTEManager::RegisterActionMapManager(UGloamActionMapManager* _Manager) { mActionMapManager = _Manager; }

void UGloamQTEManager::RegisterQTE(const TScriptInterface<IGloamQTEInterface>& _QTE) {
  // Both the object and its interface must be present, since later loops call through the list
  // without testing.
  if (!_QTE.GetObject() || !_QTE.GetInterface()) return;
  mQTEs.AddItem(_QTE);
  // Events registered after the control mode was set still get their prompt turned off.
  if (IsRightStickControlled()) _QTE->EnableButtonPrompt(FALSE);
}

void UGloamQTEManager::UnregisterQTE(UObject* _QTE) {
  // Goes backwards so that removals do not shift elements still to be visited, and continues after
  // a match to drop duplicates.
  for (INT Index = mQTEs.Num() - 1; Index >= 0; --Index) {
    if (mQTEs(Index).GetObject() == _QTE) mQTEs.Remove(Index);
  }
  // The target pointers must not outlast the registration, or the next tick would call an event
  // that has left.
  UGloamTargetingQTEBase** Targets[] = {&mCursorTarget, &mPrevCursorTarget, &mCrosshairTarget, &mPrevCrosshairTarget};
  for (UGloamTargetingQTEBase** Target : Targets) {
    if (*Target && *Target == _QTE) *Target = nullptr;
  }
}

void UGloamQTEManager::SetTargetingQTERightStickControlled(UBOOL _bRightStick) {
  if (_bRightStick) mFlags |= QTEFLAG_RightStick;
  else mFlags &= ~QTEFLAG_RightStick;
  // Button prompts are shown just when the right stick is not in control.
  for (INT Index = 0; Index < mQTEs.Num(); ++Index) mQTEs(Index)->EnableButtonPrompt(!_bRightStick);
}

void UGloamQTEManager::PreLoadCheckpoint() {
  Super::PreLoadCheckpoint();
  if (mCrosshair && IsDisplayed()) SetCrosshairDisplayed(FALSE);
}

// -- The display --------------------------------------------------------------------------------

void UGloamQTEManager::SetCrosshairDisplayed(UBOOL _bOn) {
  // Asking for the current state does nothing, so hiding twice does not push the time stamp
  // further on.
  if (!mCrosshair || IsDisplayed() == (_bOn != FALSE)) return;
  if (_bOn) mFlags |= QTEFLAG_Displayed;
  else mFlags &= ~QTEFLAG_Displayed;
  mCrosshair->SetForced(_bOn, FName(GQTEFocusMomentArrow));
  // Hiding stamps a moment one second ahead in world time; showing clears the stamp.
  mDisplayTimeStamp = _bOn ? QTE_NoDisplayTimeStamp : GetWorldTime() + 1.f;
}

void UGloamQTEManager::ShowCrosshairAt(UBOOL _bOn, const FVector2D& _Position) {
  if (_bOn && !IsDisplayed()) {
    const FVector2D Screen = GetScreenResolution();
    // The position comes as a fraction of the screen: (0.5, 0.25) at 1920 by 1080 puts the cursor
    // at (960, 270). This happens just on the change from hidden to shown, so repeated calls do
    // not pull the cursor back.
    mCursor = FVector2D(_Position.X * Screen.X, _Position.Y * Screen.Y);
    mCrosshairGlide.Set(mCursor);
    mFlags &= ~QTEFLAG_OnTarget;
  }
  SetCrosshairDisplayed(_bOn);
}

// -- The frame ----------------------------------------------------------------------------------

DWORD UGloamQTEManager::BuildButtonMask() const {
  const UGloamInputManager* Input = mActionMapManager ? mActionMapManager->mInputManager : nullptr;
  DWORD Mask = 0;
  if (Input) {
    for (INT Bit = 0; Bit < (INT)ARRAY_COUNT(GQTEButtonCodes); ++Bit) {
      // Any octant: these are buttons.
      if (Input->IsInputPressed((BYTE)GQTEButtonCodes[Bit], 8, 0)) Mask |= 1u << Bit;
    }
  }
  // The keyboard and mouse select action sets the same bit as the right stick, so events need no
  // separate test for it.
  if (const FPCKeyboardMouseInput* Keys = GetPCKeyboardMouseInput(); Keys && Keys->IsActionDown(QTE_SelectAction)) {
    Mask |= QTEBUTTON_RightStickBit;
  }
  return Mask;
}

void UGloamQTEManager::Tick(FLOAT _DeltaTime) {
  // The focus moment runs in real time, whatever the world's dilation (none at all: as given).
  const FLOAT Dilation = GetWorldTimeDilation();
  // At a dilation of 0.2, a world step of 0.004 seconds becomes 0.02 real seconds.
  const FLOAT RealDeltaTime = Dilation != 0.f ? _DeltaTime / Dilation : _DeltaTime;
  if (IsDisplayed()) {
    // Last frame's targets are kept before clearing, so that a change of target can be recognised
    // after the events have updated.
    mPrevCursorTarget = mCursorTarget;
    mCursorTarget = nullptr;
    mPrevCrosshairTarget = mCrosshairTarget;
    mCrosshairTarget = nullptr;
    UpdateCursor(RealDeltaTime);
  }
  if (mQTEs.Num() > 0) {
    const DWORD Mask = BuildButtonMask();
    // An event may leave the list from its update: the walk stays where the next one now stands.
    for (INT Index = 0; Index < mQTEs.Num();) {
      // The object is remembered because Update may remove it. If entry 1 leaves, the next one
      // slides into slot 1; the objects then differ and the index stays, so none is skipped.
      UObject* const Object = mQTEs(Index).GetObject();
      mQTEs(Index)->Update(RealDeltaTime, Mask);
      if (Index < mQTEs.Num() && mQTEs(Index).GetObject() == Object) ++Index;
    }
    if (mCrosshairTarget) mCrosshairTarget->OnConfirmInput(TRUE);
    // When the target changes from one event to another, the new one is confirmed first and then
    // the old one is released. An unchanged target gets no release.
    if (mPrevCrosshairTarget && mPrevCrosshairTarget != mCrosshairTarget) mPrevCrosshairTarget->OnConfirmInput(FALSE);
  }
  UpdateGlide(RealDeltaTime);
}

void UGloamQTEManager::UpdateCursor(FLOAT _RealDeltaTime) {
  if (!mActionMapManager || !mSettings) return;
  const UBOOL bRightStick = IsRightStickControlled();
  // Named once: a name made from its text looks the text up in the name table.
  static const FName CameraYaw(TEXT("Camera_Yaw")), CameraPitch(TEXT("Camera_Pitch"));
  static const FName MoveStrafe(TEXT("Move_Strafe")), MoveForward(TEXT("Move_Forward"));
  const FName Horizontal = bRightStick ? CameraYaw : MoveStrafe;
  const FName Vertical = bRightStick ? CameraPitch : MoveForward;
  const FLOAT V = mActionMapManager->GetAnalogAction(Vertical);
  const FLOAT H = mActionMapManager->GetAnalogAction(Horizontal);
  const FLOAT Speed = mSettings->mCursorSpeed;
  mCursor.X += Speed * H * _RealDeltaTime;
  // The vertical input is negated because screen Y grows downwards: a positive value moves the
  // cursor up.
  mCursor.Y += Speed * -V * _RealDeltaTime;
  const FVector2D Screen = GetScreenResolution();
  // Keeps the cursor on the screen, so input held against an edge does not build up a distance to
  // travel back.
  mCursor.X = Clamp(mCursor.X, 0.f, Screen.X);
  mCursor.Y = Clamp(mCursor.Y, 0.f, Screen.Y);
}

void UGloamQTEManager::UpdateGlide(FLOAT _RealDeltaTime) {
  if (!IsDisplayed()) return;
  const FLOAT GlideTime = mSettings ? mSettings->mCrosshairGlideTime : 0.f;
  if (mCursorTarget) {
    mFlags |= QTEFLAG_OnTarget;
    const FVector2D Point = mCursorTarget->GetPromptScreenPosition();
    // The same target as last frame just moves the glide's end point, so a moving prompt is
    // followed without starting the glide anew; a new target starts one.
    if (mCursorTarget == mPrevCursorTarget) mCrosshairGlide.Retarget(Point);
    else mCrosshairGlide.Start(Point, GlideTime, TRUE);
  } else if (mFlags & QTEFLAG_OnTarget) {
    // Clearing the flag makes the glide back to the cursor start once, in the first frame without
    // a target; later frames just follow the cursor.
    mFlags &= ~QTEFLAG_OnTarget;
    mCrosshairGlide.Start(mCursor, GlideTime, FALSE);
  } else {
    mCrosshairGlide.Retarget(mCursor);
  }
  mCrosshairGlide.Advance(_RealDeltaTime);
  if (mCrosshair) mCrosshair->SetPixelPosition(mCrosshairGlide.GetValue(), FALSE);
}

void UGloamQTEManager::BeginDestroy() {
  Super::BeginDestroy();
  mQTEs.Empty();
}

// The event list is not among the declared properties, so its objects are reported to the
// collector here.
void UGloamQTEManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (INT Index = 0; Index < mQTEs.Num(); ++Index) {
    if (UObject* Object = mQTEs(Index).GetObject()) ObjectArray.AddItem(Object);
  }
}
