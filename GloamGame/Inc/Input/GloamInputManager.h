// The game's input manager: the one place where the engine's raw input reaches the game. It is one
// of the game viewport's interactions, so it sees every key and axis event of every controller
// (never consuming one) and ticks once per frame after the world. For each of four controllers it
// keeps one input object per EControllerInputs value and answers the game's state queries by
// controller and input. It also holds the action locks (action maps enabled and actions blocked by
// lock level: a blocked action or a map that is off gives no input; the levels let several systems
// lock and release input independently) and owns the PC keyboard-and-mouse input object.
#pragma once

#include "UnArray.h"
#include "UnGameViewportClient.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnObject.h"

class FPCKeyboardMouseInput;
class UGloamControllerInput;

// The inputs (EControllerInputs): 0..139, named by the key table; 140 is none.
enum : INT {
  CONTROLLERINPUT_LeftStick = 0,
  CONTROLLERINPUT_RightStick = 1,
  CONTROLLERINPUT_FirstKeyboardMouse = 18,  // BackSpace
  CONTROLLERINPUT_MouseMovement = 124,      // MouseX and MouseY
  CONTROLLERINPUT_Count = 140,
  CONTROLLERINPUT_None = 140,
  CONTROLLER_Count = 4,
};

// The device class of an input, as key-state queries ask for it.
enum : INT {
  INPUTDEVICE_GamePad = 1,
  INPUTDEVICE_KeyboardMouse = 8,
  INPUTDEVICE_Other = 0,
};

struct FGloamInputLock {
  FName mName;
  INT mLevel = 0;
};
DECLARE_STRUCT(FGloamInputLock)

// One controller's inputs, indexed by EControllerInputs.
struct FGloamControllerInputs {
  TArray<UGloamControllerInput*> Inputs;
};
DECLARE_STRUCT(FGloamControllerInputs)

class UGloamInputManager : public UInteraction {
  DECLARE_CLASS(UGloamInputManager, UInteraction, CLASS_Transient | CLASS_Config, GloamGame)

public:
  TArray<FGloamControllerInputs> mControllers;
  // Bit 0: mouse movement drives input 124.
  DWORD mInputFlags = 1;
  TArray<FGloamInputLock> mBlockedActions;
  TArray<FGloamInputLock> mEnabledActionMaps;

  // -- Locks ------------------------------------------------------------------------------------
  // Each (name, level) pair is held once; releasing it at that level undoes only its own lock.
  void BlockAction(FName _Action, INT _Level);
  void UnblockAction(FName _Action, INT _Level);
  void EnableActionMap(FName _Map, INT _Level);
  void DisableActionMap(FName _Map, INT _Level);
  UBOOL IsActionBlocked(FName _Action) const;
  UBOOL IsActionMapEnabled(FName _Map) const;

  // -- The engine's interaction -----------------------------------------------------------------
  // Fills the four controllers' inputs (once) and makes the PC keyboard-and-mouse input object when
  // the process has none.
  void Init() override;
  // The keyboard-and-mouse frame work (quick save and load, the virtual stick), then every input's
  // tick: the one-frame states end here.
  void Tick(FLOAT _DeltaTime) override;
  // Both hand the event to the input it names and return FALSE: nothing is consumed.
  UBOOL InputKey(INT _ControllerId, FName _Key, EInputEvent _Event, FLOAT _AmountDepressed = 1.f,
                 UBOOL _bGamepad = FALSE) override;
  UBOOL InputAxis(INT _ControllerId, FName _Key, FLOAT _Delta, FLOAT _DeltaTime, UBOOL _bGamepad = FALSE) override;
  // Frees the keyboard-and-mouse input object it made.
  void BeginDestroy() override;

  // -- Inputs -----------------------------------------------------------------------------------
  // The input an engine key name stands for; CONTROLLERINPUT_None for a name outside the table.
  static INT FindInputForKey(FName _Key);
  // The first key name of the input; None outside 0..139.
  static FName GetKeyNameOfInput(INT _Input);
  static INT GetInputDeviceClass(INT _Input);
  // The input's object; null outside the table or before Init.
  UGloamControllerInput* GetInput(INT _Input, INT _Controller) const;

  // -- Key states (key code 0..139, the device class asked for, controller 0..3) -----------------
  // Each is TRUE when the key's input has that state and belongs to that device class.
  virtual UBOOL IsKeyJustPressed(INT _Key, INT _DeviceClass, INT _Player) const;
  virtual UBOOL IsKeyPressed(INT _Key, INT _DeviceClass, INT _Player) const;
  virtual UBOOL IsKeyShortHold(INT _Key, INT _DeviceClass, INT _Player) const;
  virtual UBOOL IsKeyJustReleased(INT _Key, INT _DeviceClass, INT _Player) const;
  virtual UBOOL IsKeyTap(INT _Key, INT _DeviceClass, INT _Player) const;
  // The query of the state (EControllerState 1, 2, 3, 5 or 8); FALSE for the other states.
  UBOOL IsKeyInState(BYTE _State, INT _Key, INT _DeviceClass, INT _Player) const;
  // The raw two-axis value of the key's input (the mouse's movement of the frame for 124); zero
  // for inputs without one.
  FVector2D GetKeyAxis2D(INT _Key, INT _Player) const;

  // -- Input names ------------------------------------------------------------------------------
  // The value of an input name: 0 while the name is blocked, else the keyboard-and-mouse share.
  FLOAT GetInputValue(FName _Name) const;
  // The prompt of the name: the game pad's while it is in use (or when forced), else the key's.
  FString GetInputPromptText(FName _Name, UBOOL _bWithState, UBOOL _bForceGamePad = FALSE) const;
  // The keyboard and mouse are not what the player uses now.
  static UBOOL IsUsingGamePad();
};

// The input manager among the game viewport's interactions; null without one.
UGloamInputManager* GetGloamInputManager();
