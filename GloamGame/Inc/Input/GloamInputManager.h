// The game's input manager: the one place where the engine's raw input reaches the game. It is one
// of the game viewport's UI interactions, so it sees every key and axis event of every controller
// (never consuming one), turns the sticks into directions in the frame's directional step and
// ticks once per frame after the world. For each of four controllers it keeps one input object per
// EControllerInputs value (and the directional pad) and answers the game's state queries by
// controller and input; a controller above 3 or an input above 139 gets the neutral answer. It also holds the action locks (action maps enabled and actions blocked by
// lock level: a blocked action or a map that is off gives no input; the levels let several systems
// lock and release input independently) and owns the PC keyboard-and-mouse input object.
#pragma once

#include "UnArray.h"
#include "UnGameViewportClient.h"
#include "UnMath.h"
#include "UnMatrix.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnRotator.h"

class FPCKeyboardMouseInput;
class UGloamControllerInput;
class UGloamDPadInput;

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

// One controller's inputs, indexed by EControllerInputs, and its directional pad.
struct FGloamControllerInputs {
  TArray<UGloamControllerInput*> Inputs;
  UGloamDPadInput* DPad = nullptr;
};
DECLARE_STRUCT(FGloamControllerInputs)

// Told of every press while it listens (the key-binding screens, while a binding is edited).
class UGloamKeyBindingListener : public UObject {
  DECLARE_CLASS(UGloamKeyBindingListener, UObject, 0, GloamGame)

public:
  // The pressed input's EControllerInputs value.
  virtual void NotifyInputPressed(BYTE /*_Input*/) {}
};
typedef UGloamKeyBindingListener KeyBindingListener;

class UGloamInputManager : public UUIInteraction {
  DECLARE_CLASS(UGloamInputManager, UUIInteraction, CLASS_Transient | CLASS_Config, GloamGame)

public:
  // Bits of mInputFlags.
  enum : DWORD {
    INPUTFLAG_MouseMovement = 1u << 0,  // mouse movement drives input 124
    INPUTFLAG_Debug = 1u << 1,          // the input debug display is on
  };

  TArray<FGloamControllerInputs> mControllers;
  DWORD mInputFlags = INPUTFLAG_MouseMovement;
  // The controller the debug display shows.
  INT mDebugControllerId = 0;
  // Inside the editor: ticks during which mouse movement is ignored.
  INT mEditorMouseDelay = 0;
  UGloamKeyBindingListener* mPressListener = nullptr;
  // The debug display's lines of the last tick (also sent to the on-screen output).
  NOT_REFLECTED TArray<FString> mDebugLines;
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
  // The named input action of the actions this manager feeds (the local player's, else the front
  // end's) is asked for now.
  UBOOL IsInputActionPressed(FName _Action) const;

  // -- The engine's interaction -----------------------------------------------------------------
  // Fills the four controllers' inputs (once), copies the window client's mouse routing, makes the
  // PC keyboard-and-mouse input object when the process has none, then the UI interaction's own
  // start.
  void Init() override;
  // The sticks, the mouse movement, the three-axis and head-tracking inputs of every controller
  // take the frame's axis values.
  void UpdateDirectionalInput() override;
  // The debug display, the keyboard-and-mouse frame work (quick save and load, the virtual stick),
  // then every input's tick: the one-frame states end here.
  void Tick(FLOAT _DeltaTime) override;
  // Both hand the event to the input it names and return FALSE: nothing is consumed.
  UBOOL InputKey(INT _ControllerId, FName _Key, EInputEvent _Event, FLOAT _AmountDepressed = 1.f,
                 UBOOL _bGamepad = FALSE) override;
  UBOOL InputAxis(INT _ControllerId, FName _Key, FLOAT _Delta, FLOAT _DeltaTime, UBOOL _bGamepad = FALSE) override;
  // Frees the keyboard-and-mouse input object it made.
  void BeginDestroy() override;
  // Empties the tables.
  void FinishDestroy() override;

  // -- State queries (input 0..139, octant EOctants, controller 0..3) ----------------------------
  // For a stick or the mouse the state queries are FALSE unless its octant is the one asked.
  virtual DWORD GetInputState(BYTE _Input, BYTE _Controller) const;
  virtual UBOOL IsInputJustPressed(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputPressed(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputShortHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputLongHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputJustReleased(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputDoubleTap(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputTap(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual UBOOL IsInputRepeatHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const;
  virtual FVector2D GetInputFilteredValue(BYTE _Input, BYTE _Controller) const;
  virtual FVector2D GetInputRawValue(BYTE _Input, BYTE _Controller) const;
  virtual BYTE GetInputOctant(BYTE _Input, BYTE _Controller) const;
  virtual FLOAT GetInputIntensity(BYTE _Input, BYTE _Controller) const;
  virtual FLOAT GetInputAngle(BYTE _Input, BYTE _Controller) const;
  virtual FLOAT GetInputRawAngle(BYTE _Input, BYTE _Controller) const;
  virtual FVector2D GetInputDelta(BYTE _Input, BYTE _Controller) const;
  virtual FMatrix GetHeadMatrix(BYTE _Input, BYTE _Controller) const;
  virtual FVector GetHeadPosition(BYTE _Input, BYTE _Controller) const;
  virtual FRotator GetHeadRotation(BYTE _Input, BYTE _Controller) const;
  virtual FVector2D GetDPadValue(BYTE _Controller) const;
  virtual BYTE GetDPadOctant(BYTE _Controller) const;
  virtual FLOAT GetTriggerFilteredIntensity(BYTE _Input, BYTE _Controller) const;
  virtual FLOAT GetTriggerRawIntensity(BYTE _Input, BYTE _Controller) const;
  virtual DWORD GetTriggerState(BYTE _Input, BYTE _Controller) const;
  // A trigger's filtered intensity, a stick's filtered component (in the octant asked, or any for
  // octant 8), a three-axis input's component, the head's position component, else 1 while the
  // input is pressed; axis 0 x, 1 y, 2 z.
  virtual FLOAT GetAxisValue(BYTE _Input, BYTE _Axis, BYTE _Octant, BYTE _Controller) const;
  // The debug display's lines for the controller, into mDebugLines and the on-screen output.
  virtual void DrawInputDebug(INT _Controller);

  // -- Inputs -----------------------------------------------------------------------------------
  // The input an engine key name stands for; CONTROLLERINPUT_None for a name outside the table.
  static INT FindInputForKey(FName _Key);
  // The same for a key name's text (without regard to case).
  static INT FindInputForKeyText(const FString& _Key);
  // The first key name of the input; None outside 0..139.
  static FName GetKeyNameOfInput(INT _Input);
  static INT GetInputDeviceClass(INT _Input);
  // The input's object; null outside the table or before Init.
  UGloamControllerInput* GetInput(INT _Input, INT _Controller) const;
  UGloamDPadInput* GetDPad(INT _Controller) const;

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
