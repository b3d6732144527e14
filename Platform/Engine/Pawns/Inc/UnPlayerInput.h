// Player input: the key and axis events of one player (as the viewport client routes them after
// the game's input layer saw them), the keys held, and the bindings that turn them into axes,
// buttons and commands of the player's controller.
//
// A binding's command is one or more commands joined by '|':
//   "Axis aBaseY Speed=1.0 DeadZone=0.2"  while held (digital) or moved (analog), adds to the float
//                                         property aBaseY of this input object
//   "Button bDuck"                        the byte property is 1 while the key is held
//   "Toggle bRun"                         flips the byte property on each press
//   "OnRelease <command>"                 runs the command when the key is released
//   anything else                         a console command of the controller (on press)
// Axes are rebuilt every frame by PlayerInput; analog values hold until the next event, mouse
// movement lasts one frame.
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnViewport.h"

class APlayerController;

struct FKeyBind {
  FName Name;
  FString Command;
  UBOOL Control = FALSE;
  UBOOL Shift = FALSE;
  UBOOL Alt = FALSE;
};
DECLARE_STRUCT(FKeyBind)

class UPlayerInput : public UObject {
  DECLARE_CLASS(UPlayerInput, UObject, CLASS_Config | CLASS_Transient, Engine)

public:
  TArray<FKeyBind> Bindings;
  // Keys held down now, in the order they went down.
  TArray<FName> PressedKeys;
  BITFIELD bUsingGamepad : 1 = 0;
  BITFIELD bInvertMouse : 1 = 0;
  FLOAT MouseSensitivity = 1.f;

  // The axes and buttons of the engine's bindings (the game's classes add their own properties).
  FLOAT aBaseX = 0.f;
  FLOAT aBaseY = 0.f;
  FLOAT aBaseZ = 0.f;
  FLOAT aMouseX = 0.f;
  FLOAT aMouseY = 0.f;
  FLOAT aForward = 0.f;
  FLOAT aTurn = 0.f;
  FLOAT aStrafe = 0.f;
  FLOAT aUp = 0.f;
  FLOAT aLookUp = 0.f;
  BYTE bStrafe = 0;
  BYTE bRun = 0;
  BYTE bDuck = 0;

  // The controller this input belongs to (its outer).
  APlayerController* GetPlayerController() const;

  // -- Events -----------------------------------------------------------------------------------
  // TRUE when a binding used the key.
  virtual UBOOL InputKey(INT ControllerId, FName Key, EInputEvent Event, FLOAT AmountDepressed = 1.f,
                         UBOOL bGamepad = FALSE);
  virtual UBOOL InputAxis(INT ControllerId, FName Key, FLOAT Delta, FLOAT DeltaTime, UBOOL bGamepad = FALSE);
  virtual UBOOL InputChar(INT /*ControllerId*/, DWORD /*Character*/) { return FALSE; }

  // -- Each frame -------------------------------------------------------------------------------
  // Rebuilds the axes from the keys held and the analog values, then lets PostProcessInput combine.
  virtual void PlayerInput(FLOAT DeltaTime);
  // The engine's combination: forward from aBaseY, turn from aBaseX and the mouse, look up from
  // the mouse (inverted when asked).
  virtual void PostProcessInput(FLOAT DeltaTime);

  // -- Keys and bindings ------------------------------------------------------------------------
  UBOOL IsPressed(FName Key) const { return PressedKeys.ContainsItem(Key); }
  // Releases every held key (their OnRelease parts run) and zeroes the axes and buttons.
  virtual void FlushPressedKeys();
  FString GetBind(FName Key) const;
  // Replaces the key's binding (an empty command removes it).
  void SetBind(FName Key, const FString& Command);

  // Runs a binding's command for a press or release: its buttons, toggles and console commands
  // (axes are read by PlayerInput).
  void ExecInputCommands(const TCHAR* Command, EInputEvent Event);

protected:
  const FKeyBind* FindBinding(FName Key) const;
  FLOAT* FindAxis(FName Name);
  BYTE* FindButton(FName Name);
  void ResetInput();

  // Analog values by key, and which of them last one frame only (mouse movement).
  NOT_REFLECTED TMap<FName, FLOAT> AxisValues;
  NOT_REFLECTED TArray<FName> FrameAxes;
};

// The player input the game's own player inputs derive from.
class UGamePlayerInput : public UPlayerInput {
  DECLARE_CLASS(UGamePlayerInput, UPlayerInput, CLASS_Config | CLASS_Transient, Engine)

public:
};
