// The mouse-facing half of the keyboard-and-mouse input object: the cursor modes and the virtual
// stick, the quick-save and quick-load keys, the journal map's mouse, the drag of turnable UI
// views, and the flush of the bound keys.
#include "PCKeyboardMouseInput.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamControllerInput.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamMapViewer.h"
#include "GloamPawn.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "GloamUIVideoManager.h"
#include "Menus/GloamUIMenuScreen.h"
#include "PdGameWindow.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnWorld.h"
#include "WinWindow.h"

#include <cmath>

namespace {

// Quick saves and loads are the instant kind.
constexpr BYTE QuickSaveKind = SaveKind_Instant;

// The smart-object use states in which a quick save may still be made.
constexpr INT SmartObjectUseIdle = 1;
constexpr INT SmartObjectUseDone = 4;

// Returns the controller of the first viewport player whose actor is set and not about to be
// destroyed. Null covers a missing engine, a missing viewport and an empty player list alike, so
// one null test is enough for callers.
APlayerController* GetLocalPlayerController() {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (!Client) return nullptr;
  for (const ULocalPlayer* Player : Client->GamePlayers) {
    if (Player && Player->Actor && !Player->Actor->IsPendingKillActor()) return Player->Actor;
  }
  return nullptr;
}

// A missing world counts as not paused, so code that needs the world has to test GWorld itself, as
// UpdateVirtualStick does.
UBOOL IsGamePaused() { return GWorld && GWorld->IsPaused(); }

// The window's client area in screen coordinates; FALSE without a window.
UBOOL GetClientArea(HWND _Window, RECT& _Client, POINT& _Origin) {
  // GetClientRect reports a rectangle whose left and top are zero, so the area's place on the
  // screen has to come from ClientToScreen.
  if (_Window == HWND{} || !GetClientRect(_Window, &_Client)) return FALSE;
  _Origin = POINT();
  return ClientToScreen(_Window, &_Origin);
}

void MoveCursorInClient(const POINT& _Origin, INT _X, INT _Y) { SetCursorPos(_Origin.x + _X, _Origin.y + _Y); }

}  // namespace

// -- Cursor modes ---------------------------------------------------------------------------------

void FPCKeyboardMouseInput::SetCursorMode(INT _Mode) {
  // The mode is stored before the window is looked up, so it changes even when there is no window;
  // the stick centre then keeps its earlier value.
  mCursorMode = _Mode;
  if (_Mode != PCCURSOR_VirtualStick) return;
  RECT Client;
  POINT Origin;
  if (!GetClientArea(GetGameWindowHandle(), Client, Origin)) return;
  // A client area of 1280 by 720 gives the centre 640, 360. The stored centre is the same
  // whole-pixel point the cursor is moved to, so the stick starts with an offset of zero.
  const INT CentreX = (INT)((FLOAT)(Client.right - Client.left) * 0.5f);
  const INT CentreY = (INT)((FLOAT)(Client.bottom - Client.top) * 0.5f);
  mStickCentre = FVector2D((FLOAT)CentreX, (FLOAT)CentreY);
  MoveCursorInClient(Origin, CentreX, CentreY);
}

void FPCKeyboardMouseInput::UpdateFrame(FLOAT /*_DeltaSeconds*/) {
  UpdateQuickSaveKeys();
  UpdateVirtualStick();
}

void FPCKeyboardMouseInput::UpdateQuickSaveKeys() {
  if (IsQuickSaveLoadBlocked()) return;
  APlayerController* Controller = GetLocalPlayerController();
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Controller || !Engine || !Game) return;
  // Saving wins over loading when both keys went down in one frame.
  if (IsActionPressed(PCACTION_SaveGame) && Engine->CanSave(QuickSaveKind) && !IsGamePaused()) {
    Controller->ConsoleCommand(FString(TEXT("quicksave")));
    Game->RecordEvent(BROADCAST_GameSaved);
  } else if (IsActionPressed(PCACTION_LoadGame) && Engine->IsSaveSystemAvailable() && !IsGamePaused() &&
             Engine->IsSaveKindPresent(QuickSaveKind) && !Engine->IsIronManGameOver(QuickSaveKind)) {
    Controller->ConsoleCommand(FString(TEXT("LoadInstant")));
    Game->RecordEvent(BROADCAST_QuickLoaded);
  }
}

void FPCKeyboardMouseInput::UpdateVirtualStick() {
  // The cursor is read and pulled back only while the game window has the focus, so the player can
  // use it freely in other windows.
  if (mCursorMode != PCCURSOR_VirtualStick || !IsGameWindowFocused() || !GWorld || IsGamePaused()) return;
  RECT Client;
  POINT Origin;
  POINT Cursor;
  if (!GetClientArea(GetGameWindowHandle(), Client, Origin) || !GetCursorPos(&Cursor)) return;
  // Width and height set the stick's radius: 1280 by 720 gives 240 pixels.
  const FLOAT Width = (FLOAT)(Client.right - Client.left);
  const FLOAT Height = (FLOAT)(Client.bottom - Client.top);
  // A third of the smaller side.
  const FLOAT Radius = Min(Width * 2.f * 0.16666667f, Height * 2.f * 0.16666667f);
  // A window without area has no stick.
  if (!(Radius > 0.f)) {
    // Leaving here also keeps the divisions by Radius below from dividing by zero.
    mStickOutput = FVector2D(0.f, 0.f);
    return;
  }
  // Taking off the window's origin turns the screen position into a client position, which is what
  // mStickCentre holds.
  FVector2D Offset((FLOAT)(Cursor.x - Origin.x) - mStickCentre.X, (FLOAT)(Cursor.y - Origin.y) - mStickCentre.Y);
  const FLOAT LengthSquared = Offset.X * Offset.X + Offset.Y * Offset.Y;
  // Squared lengths are compared, so the square root is needed only when the cursor has left the
  // circle.
  if (LengthSquared > Radius * Radius) {
    if (LengthSquared <= 1e-8f) {
      Offset = FVector2D(0.f, 0.f);
    } else {
      // With a radius of 240 and an offset of (300, 400), the length is 500 and the scale 0.48, so
      // the offset becomes (144, 192) and the output (0.6, -0.8).
      const FLOAT Scale = Radius / std::sqrt(LengthSquared);
      Offset = FVector2D(Offset.X * Scale, Offset.Y * Scale);
    }
    // The real cursor is put back on the rim too. Otherwise the player would have to undo all the
    // surplus travel before the stick reacted to a move back.
    MoveCursorInClient(Origin, (INT)(mStickCentre.X + Offset.X), (INT)(mStickCentre.Y + Offset.Y));
  }
  // Screen Y grows downwards, so it is negated to make a push upwards positive.
  mStickOutput = FVector2D(Offset.X / Radius, -(Offset.Y / Radius));
}

// Returns TRUE at the first reason found. A missing UI manager or a pawn of another class is no
// reason by itself, but a missing controller is.
UBOOL IsQuickSaveLoadBlocked() {
  APlayerController* Controller = GetLocalPlayerController();
  if (!Controller) return TRUE;
  if (const UGloamUIComponentManager* UI = GetUIComponentManager()) {
    if (UI->UIState != UIState_Game) return TRUE;
    const auto* Video = UI->GetComponent<UGloamUIVideoManager>(GLOAMUI_VideoManager);
    if (Video && Video->IsVideoPlaying()) return TRUE;
    const auto* Menu = UI->GetComponent<UGloamUIMenuLevelComponent>(GLOAMUI_GameMenu);
    if (Menu && Menu->IsMenuOpen()) return TRUE;
  }
  if (const AGloamPawn* Pawn = Cast<AGloamPawn>(Controller->Pawn)) {
    static const FName Mine(TEXT("GSOMine")), SimpleBreakable(TEXT("GSOSimpleBreakable"));
    if (const AGloamSmartObject* Interaction = Pawn->GetInteractingSmartObject()) {
      const FName Type = Interaction->mTypeName;
      // Interacting with an object blocks saving unless it is one of the two named types; an
      // object without a type name blocks as well.
      if (Type.IsNone() || (Type != Mine && Type != SimpleBreakable)) return TRUE;
    }
    const UGloamSmartObjectUse* Use = Pawn->GetCurrentSmartObjectUse();
    if (Use && Use->mState != SmartObjectUseIdle && Use->mState != SmartObjectUseDone) return TRUE;
  }
  return FALSE;
}

// -- Mouse-driven views ---------------------------------------------------------------------------

FLOAT FPCKeyboardMouseInput::UpdateMapViewMouse(UGloamMapViewer* _MapView, FLOAT _DeltaSeconds) {
  // Without a view or an owner the speed goes back as it is, without the decay applied at the end.
  if (!_MapView || !mOwner) return mMapZoomSpeed;
  const FVector2D Cursor = GetGameViewportMousePosition();
  const PdHudRect Hud = GetGameWideHudRect();
  const FVector2D Centre((FLOAT)(Hud.Width / 2), (FLOAT)(Hud.Height / 2));
  const FVector2D Position = _MapView->GetPosition();

  auto Held = [this](INT _Key) { return mOwner->IsKeyPressed(_Key, INPUTDEVICE_KeyboardMouse, 0); };
  auto Pressed = [this](INT _Key) { return mOwner->IsKeyJustPressed(_Key, INPUTDEVICE_KeyboardMouse, 0); };

  if (Held(PCKEY_LeftMouseButton)) {
    const FVector2D OnMap = _MapView->ScreenToMap(Cursor);
    if (Pressed(PCKEY_LeftMouseButton)) {
      mbMapClick = TRUE;
      const FVector2D CentreOnMap = _MapView->ScreenToMap(Centre);
      // Moves the view by the way from the clicked point to the centre. With the view at (0, 0),
      // the click at (10, 4) and the centre at (2, 1), the target is (-8, -3).
      mMapClickTarget = FVector2D(Position.X - OnMap.X + CentreOnMap.X, Position.Y - OnMap.Y + CentreOnMap.Y);
      // Starting the drag at the present cursor makes the first step zero; a position left from an
      // earlier drag would make the map jump.
      mMapLastCursor = Cursor;
    } else {
      mbMapClick = FALSE;
    }
    // Both cursor positions are converted in the same call, so their difference is measured under
    // one state of the view.
    const FVector2D LastOnMap = _MapView->ScreenToMap(mMapLastCursor);
    mMapDragPosition = FVector2D(Position.X + (OnMap.X - LastOnMap.X), Position.Y + (OnMap.Y - LastOnMap.Y));
    mMapLastCursor = Cursor;
  } else {
    mMapDragPosition = Position;
  }

  if (Held(PCKEY_RightMouseButton)) {
    FVector2D Direction(Cursor.X - Centre.X, Cursor.Y - Centre.Y);
    const FLOAT LengthSquared = Direction.X * Direction.X + Direction.Y * Direction.Y;
    if (LengthSquared <= 1e-8f) {
      Direction = FVector2D(0.f, 0.f);
    } else {
      const FLOAT Length = std::sqrt(LengthSquared);
      Direction = FVector2D(Direction.X / Length, Direction.Y / Length);
    }
    const FLOAT Angle = std::atan2(Direction.Y, Direction.X) * 57.295776f;
    if (Pressed(PCKEY_RightMouseButton)) {
      // The angle and rotation at the press make the turn relative: pressed at 30 degrees with the
      // map at 10, then moved to 75, the rotation is 55.
      mMapPressAngle = Angle;
      mMapRotationAtPress = _MapView->GetRotation();
    }
    mMapRotation = Angle - mMapPressAngle + mMapRotationAtPress;
  } else {
    mMapRotation = _MapView->GetRotation();
  }

  if (Pressed(PCKEY_MouseWheelDown)) mMapZoomSpeed -= _DeltaSeconds * 5.f;
  if (Pressed(PCKEY_MouseWheelUp)) mMapZoomSpeed += _DeltaSeconds * 5.f;
  // The output is taken before the decay, while the return value is the decayed speed: a speed of
  // 1 gives an output of 1 and returns 0.71.
  mMapZoomOutput = mMapZoomSpeed;
  mMapZoomSpeed *= 0.71f;
  return mMapZoomSpeed;
}

void FPCKeyboardMouseInput::UpdateDragRate(UGloamUIMenuScreen* _Screen, FLOAT /*_DeltaSeconds*/) {
  const FVector2D Cursor = GetGameViewportMousePosition();
  mbDragging = _Screen && _Screen->AllowsDragging() && mOwner &&
               mOwner->IsKeyPressed(PCKEY_LeftMouseButton, INPUTDEVICE_KeyboardMouse, 0);
  // A cursor going from (100, 100) to (104, 98) gives a rate of (12, 6), Y being flipped so that
  // up is positive.
  mDragRate = mbDragging ? FVector2D((Cursor.X - mDragLastCursor.X) * 3.f, (Cursor.Y - mDragLastCursor.Y) * -3.f)
                         : FVector2D(0.f, 0.f);
  // Kept up to date without a drag as well, so the first frame of a drag measures one call's
  // movement and not the whole way since the last drag.
  mDragLastCursor = Cursor;
}

// Each action has two key slots; a slot for which the owner returns no input is passed over.
void FPCKeyboardMouseInput::FlushBoundKeys() {
  if (!mOwner) return;
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    for (INT Slot = 0; Slot < 2; ++Slot) {
      if (UGloamControllerInput* Input = mOwner->GetInput(mKeyBindings[Action][Slot], 0)) Input->Reset(TRUE, 1.f);
    }
  }
}
