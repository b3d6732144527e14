#include "GloamInputManager.h"

#include "GloamControllerInput.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "WindowDriverFlags.h"

#include <unordered_map>

IMPLEMENT_STRUCT(FGloamInputLock, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mLevel);
}

IMPLEMENT_STRUCT(FGloamControllerInputs, GloamGame) { PROPERTY(Inputs); }

IMPLEMENT_CLASS(UGloamInputManager) {
  CONFIG(Input);
  PROPERTY(mControllers);
  PROPERTY_INT(mInputFlags, CPF_Config);
  PROPERTY(mBlockedActions);
  PROPERTY(mEnabledActionMaps);
}

namespace {

// The keyboard-and-mouse input object of the process, and the manager that made it.
FPCKeyboardMouseInput* GPCKeyboardMouseInput = nullptr;

INT FindLock(const TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  for (INT Index = 0; Index < _Locks.Num(); ++Index) {
    if (_Locks(Index).mName == _Name && _Locks(Index).mLevel == _Level) return Index;
  }
  return INDEX_NONE;
}

void AddLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  if (FindLock(_Locks, _Name, _Level) == INDEX_NONE) _Locks.AddItem(FGloamInputLock{_Name, _Level});
}

void RemoveLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  const INT Index = FindLock(_Locks, _Name, _Level);
  if (Index != INDEX_NONE) _Locks.Remove(Index);
}

UBOOL HasAnyLock(const TArray<FGloamInputLock>& _Locks, FName _Name) {
  for (const FGloamInputLock& Lock : _Locks) {
    if (Lock.mName == _Name) return TRUE;
  }
  return FALSE;
}

// The engine's key names of each input, in input order; an input with several names (a stick's
// two axes) lists them all, its first name leading.
struct FKeyTableEntry {
  INT Input;
  const TCHAR* Name;
};

// clang-format off
const FKeyTableEntry KeyTable[] = {
  {0, "XboxTypeS_LeftX"}, {0, "XboxTypeS_LeftY"}, {1, "XboxTypeS_RightX"}, {1, "XboxTypeS_RightY"},
  {2, "XboxTypeS_LeftTrigger"}, {3, "XboxTypeS_RightTrigger"},
  {4, "XboxTypeS_A"}, {5, "XboxTypeS_B"}, {6, "XboxTypeS_X"}, {7, "XboxTypeS_Y"},
  {8, "XboxTypeS_LeftShoulder"}, {9, "XboxTypeS_RightShoulder"},
  {10, "XboxTypeS_LeftThumbstick"}, {11, "XboxTypeS_RightThumbstick"},
  {12, "XboxTypeS_DPad_Up"}, {13, "XboxTypeS_DPad_Down"}, {14, "XboxTypeS_DPad_Left"}, {15, "XboxTypeS_DPad_Right"},
  {16, "XboxTypeS_Start"}, {17, "XboxTypeS_Back"},
  {18, "BackSpace"}, {19, "Tab"}, {20, "Enter"}, {21, "Pause"}, {22, "CapsLock"}, {23, "Escape"}, {24, "SpaceBar"},
  {25, "PageUp"}, {26, "PageDown"}, {27, "End"}, {28, "Home"}, {29, "Left"}, {30, "Up"}, {31, "Right"},
  {32, "Down"}, {33, "Insert"}, {34, "Delete"},
  {35, "Zero"}, {36, "One"}, {37, "Two"}, {38, "Three"}, {39, "Four"}, {40, "Five"}, {41, "Six"}, {42, "Seven"},
  {43, "Eight"}, {44, "Nine"},
  {45, "A"}, {46, "B"}, {47, "C"}, {48, "D"}, {49, "E"}, {50, "F"}, {51, "G"}, {52, "H"}, {53, "I"}, {54, "J"},
  {55, "K"}, {56, "L"}, {57, "M"}, {58, "N"}, {59, "O"}, {60, "P"}, {61, "Q"}, {62, "R"}, {63, "S"}, {64, "T"},
  {65, "U"}, {66, "V"}, {67, "W"}, {68, "X"}, {69, "Y"}, {70, "Z"},
  {71, "NumPadZero"}, {72, "NumPadOne"}, {73, "NumPadTwo"}, {74, "NumPadThree"}, {75, "NumPadFour"},
  {76, "NumPadFive"}, {77, "NumPadSix"}, {78, "NumPadSeven"}, {79, "NumPadEight"}, {80, "NumPadNine"},
  {81, "Multiply"}, {82, "Add"}, {83, "Subtract"}, {84, "Decimal"}, {85, "Divide"},
  {86, "F1"}, {87, "F2"}, {88, "F3"}, {89, "F4"}, {90, "F5"}, {91, "F6"}, {92, "F7"}, {93, "F8"}, {94, "F9"},
  {95, "F10"}, {96, "F11"}, {97, "F12"},
  {98, "NumLock"}, {99, "ScrollLock"}, {100, "LeftShift"}, {101, "RightShift"}, {102, "LeftControl"},
  {103, "RightControl"}, {104, "LeftAlt"}, {105, "RightAlt"},
  {106, "Semicolon"}, {107, "Equals"}, {108, "Comma"}, {109, "Underscore"}, {110, "Period"}, {111, "Slash"},
  {112, "Tilde"}, {113, "LeftBracket"}, {114, "Backslash"}, {115, "RightBracket"}, {116, "Quote"},
  {117, "LeftMouseButton"}, {118, "RightMouseButton"}, {119, "MiddleMouseButton"},
  {120, "MouseScrollUp"}, {121, "MouseScrollDown"}, {122, "ThumbMouseButton"}, {123, "ThumbMouseButton2"},
  {124, "MouseX"}, {124, "MouseY"},
  {125, "Touchpad_A"}, {126, "Touchpad_B"},
  {127, "Touchpad_A_X"}, {127, "Touchpad_A_Y"}, {128, "Touchpad_B_X"}, {128, "Touchpad_B_Y"},
  {129, "Gamepad_Orientation_X"}, {129, "Gamepad_Orientation_Y"}, {129, "Gamepad_Orientation_Z"},
  {130, "Gamepad_AngularVelocity_X"}, {130, "Gamepad_AngularVelocity_Y"}, {130, "Gamepad_AngularVelocity_Z"},
  {131, "Gamepad_Acceleration_X"}, {131, "Gamepad_Acceleration_Y"}, {131, "Gamepad_Acceleration_Z"},
  {132, "Body_Lean_Forward"}, {132, "Body_Lean_Sideways"}, {133, "Body_Lean_Speed_Forward"},
  {133, "Body_Lean_Speed_Sideways"},
  {134, "X1_System_Play"}, {135, "X1_System_Pause"}, {136, "X1_System_Back"}, {137, "Voice_Shout"},
  {138, "VR_HeadPosX"}, {138, "VR_HeadPosY"}, {138, "VR_HeadPosZ"}, {138, "VR_HeadRotX"}, {138, "VR_HeadRotY"},
  {138, "VR_HeadRotZ"}, {138, "VR_HeadRotW"},
  {139, "Nop"},
};
// clang-format on

struct FKeyTable {
  // By the name's index and number; built once, never changed.
  std::unordered_map<INT, INT> InputOfName;
  FName FirstNames[CONTROLLERINPUT_Count];

  FKeyTable() {
    for (const FKeyTableEntry& Entry : KeyTable) {
      const FName Name(Entry.Name);
      InputOfName.emplace(Name.GetIndex(), Entry.Input);
      if (FirstNames[Entry.Input].IsNone()) FirstNames[Entry.Input] = Name;
    }
  }
};

const FKeyTable& GetKeyTable() {
  static const FKeyTable Table;
  return Table;
}

UBOOL IsDirectionalInput(INT _Input) {
  return _Input == CONTROLLERINPUT_LeftStick || _Input == CONTROLLERINPUT_RightStick ||
         _Input == CONTROLLERINPUT_MouseMovement;
}

}  // namespace

// -- Locks ----------------------------------------------------------------------------------------

void UGloamInputManager::BlockAction(FName _Action, INT _Level) { AddLock(mBlockedActions, _Action, _Level); }
void UGloamInputManager::UnblockAction(FName _Action, INT _Level) { RemoveLock(mBlockedActions, _Action, _Level); }
void UGloamInputManager::EnableActionMap(FName _Map, INT _Level) { AddLock(mEnabledActionMaps, _Map, _Level); }
void UGloamInputManager::DisableActionMap(FName _Map, INT _Level) { RemoveLock(mEnabledActionMaps, _Map, _Level); }
UBOOL UGloamInputManager::IsActionBlocked(FName _Action) const { return HasAnyLock(mBlockedActions, _Action); }
UBOOL UGloamInputManager::IsActionMapEnabled(FName _Map) const { return HasAnyLock(mEnabledActionMaps, _Map); }

// -- The engine's interaction -----------------------------------------------------------------

void UGloamInputManager::Init() {
  Super::Init();
  if (mControllers.Num() == 0) {
    for (INT Controller = 0; Controller < CONTROLLER_Count; ++Controller) {
      FGloamControllerInputs& Entry = mControllers(mControllers.AddZeroed());
      for (INT Input = 0; Input < CONTROLLERINPUT_Count; ++Input) {
        UClass* Class = IsDirectionalInput(Input) ? UGloamDirectionalInput::StaticClass()
                                                  : UGloamPressableInput::StaticClass();
        UGloamControllerInput* Object = ConstructObject<UGloamControllerInput>(Class, this);
        Object->mControllerId = (BYTE)Controller;
        Object->mInputId = (BYTE)Input;
        Entry.Inputs.AddItem(Object);
      }
    }
  }
  if (!GPCKeyboardMouseInput) GPCKeyboardMouseInput = new FPCKeyboardMouseInput(this);
}

void UGloamInputManager::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  if (GPCKeyboardMouseInput && GPCKeyboardMouseInput->GetOwner() == this) GPCKeyboardMouseInput->UpdateFrame(_DeltaTime);
  for (FGloamControllerInputs& Controller : mControllers) {
    for (UGloamControllerInput* Input : Controller.Inputs) {
      if (Input) Input->Tick(_DeltaTime);
    }
  }
}

UBOOL UGloamInputManager::InputKey(INT _ControllerId, FName _Key, EInputEvent _Event, FLOAT _AmountDepressed,
                                   UBOOL /*_bGamepad*/) {
  const INT Input = FindInputForKey(_Key);
  if (Input == CONTROLLERINPUT_None) return FALSE;
  if (UGloamControllerInput* Object = GetInput(Input, _ControllerId)) Object->UpdateState((BYTE)_Event, _AmountDepressed);
  return FALSE;
}

UBOOL UGloamInputManager::InputAxis(INT _ControllerId, FName _Key, FLOAT _Delta, FLOAT /*_DeltaTime*/,
                                    UBOOL /*_bGamepad*/) {
  static const FName LeftX(TEXT("XboxTypeS_LeftX")), LeftY(TEXT("XboxTypeS_LeftY"));
  static const FName RightX(TEXT("XboxTypeS_RightX")), RightY(TEXT("XboxTypeS_RightY"));
  static const FName MouseX(TEXT("MouseX")), MouseY(TEXT("MouseY"));
  INT Input = CONTROLLERINPUT_None;
  UBOOL bY = FALSE;
  FLOAT Value = _Delta;
  if (_Key == LeftX || _Key == LeftY) {
    Input = CONTROLLERINPUT_LeftStick;
    bY = _Key == LeftY;
  } else if (_Key == RightX || _Key == RightY) {
    Input = CONTROLLERINPUT_RightStick;
    bY = _Key == RightY;
    // The right stick's vertical axis is stored negated.
    if (bY) Value = -_Delta;
  } else if ((_Key == MouseX || _Key == MouseY) && (mInputFlags & 1)) {
    Input = CONTROLLERINPUT_MouseMovement;
    bY = _Key == MouseY;
  }
  if (UGloamDirectionalInput* Directional = Cast<UGloamDirectionalInput>(GetInput(Input, _ControllerId))) {
    (bY ? Directional->mRawValue.Y : Directional->mRawValue.X) = Value;
  }
  return FALSE;
}

void UGloamInputManager::BeginDestroy() {
  if (GPCKeyboardMouseInput && GPCKeyboardMouseInput->GetOwner() == this) {
    GPCKeyboardMouseInput->DestroyInputNameTable();
    delete GPCKeyboardMouseInput;
    GPCKeyboardMouseInput = nullptr;
  }
  mControllers.Empty();
  Super::BeginDestroy();
}

// -- Inputs ---------------------------------------------------------------------------------------

INT UGloamInputManager::FindInputForKey(FName _Key) {
  const FKeyTable& Table = GetKeyTable();
  const auto Found = Table.InputOfName.find(_Key.GetIndex());
  // A numbered name ("A_2") is another name.
  return Found != Table.InputOfName.end() && _Key.GetNumber() == 0 ? Found->second : CONTROLLERINPUT_None;
}

FName UGloamInputManager::GetKeyNameOfInput(INT _Input) {
  return _Input >= 0 && _Input < CONTROLLERINPUT_Count ? GetKeyTable().FirstNames[_Input] : FName();
}

INT UGloamInputManager::GetInputDeviceClass(INT _Input) {
  if (_Input >= 0 && _Input < CONTROLLERINPUT_FirstKeyboardMouse) return INPUTDEVICE_GamePad;
  if (_Input >= CONTROLLERINPUT_FirstKeyboardMouse && _Input <= CONTROLLERINPUT_MouseMovement) {
    return INPUTDEVICE_KeyboardMouse;
  }
  return INPUTDEVICE_Other;
}

UGloamControllerInput* UGloamInputManager::GetInput(INT _Input, INT _Controller) const {
  if (_Controller < 0 || _Controller >= mControllers.Num() || _Input < 0 || _Input >= CONTROLLERINPUT_Count) {
    return nullptr;
  }
  const TArray<UGloamControllerInput*>& Inputs = mControllers(_Controller).Inputs;
  return _Input < Inputs.Num() ? Inputs(_Input) : nullptr;
}

// -- Key states -----------------------------------------------------------------------------------

UBOOL UGloamInputManager::IsKeyInState(BYTE _State, INT _Key, INT _DeviceClass, INT _Player) const {
  switch (_State) {
    case CONTROLLERSTATE_JustPressed:
      return IsKeyJustPressed(_Key, _DeviceClass, _Player);
    case CONTROLLERSTATE_Pressed:
      return IsKeyPressed(_Key, _DeviceClass, _Player);
    case CONTROLLERSTATE_ShortHold:
      return IsKeyShortHold(_Key, _DeviceClass, _Player);
    case CONTROLLERSTATE_JustReleased:
      return IsKeyJustReleased(_Key, _DeviceClass, _Player);
    case CONTROLLERSTATE_Tap:
      return IsKeyTap(_Key, _DeviceClass, _Player);
    default:
      return FALSE;
  }
}

namespace {

UBOOL KeyHasState(const UGloamInputManager& _Manager, INT _Key, INT _DeviceClass, INT _Player, BYTE _State) {
  if (UGloamInputManager::GetInputDeviceClass(_Key) != _DeviceClass) return FALSE;
  const UGloamControllerInput* Input = _Manager.GetInput(_Key, _Player);
  return Input && Input->IsInState(_State);
}

}  // namespace

UBOOL UGloamInputManager::IsKeyJustPressed(INT _Key, INT _DeviceClass, INT _Player) const {
  return KeyHasState(*this, _Key, _DeviceClass, _Player, CONTROLLERSTATE_JustPressed);
}
UBOOL UGloamInputManager::IsKeyPressed(INT _Key, INT _DeviceClass, INT _Player) const {
  return KeyHasState(*this, _Key, _DeviceClass, _Player, CONTROLLERSTATE_Pressed);
}
UBOOL UGloamInputManager::IsKeyShortHold(INT _Key, INT _DeviceClass, INT _Player) const {
  return KeyHasState(*this, _Key, _DeviceClass, _Player, CONTROLLERSTATE_ShortHold);
}
UBOOL UGloamInputManager::IsKeyJustReleased(INT _Key, INT _DeviceClass, INT _Player) const {
  return KeyHasState(*this, _Key, _DeviceClass, _Player, CONTROLLERSTATE_JustReleased);
}
UBOOL UGloamInputManager::IsKeyTap(INT _Key, INT _DeviceClass, INT _Player) const {
  return KeyHasState(*this, _Key, _DeviceClass, _Player, CONTROLLERSTATE_Tap);
}

FVector2D UGloamInputManager::GetKeyAxis2D(INT _Key, INT _Player) const {
  const UGloamDirectionalInput* Input = Cast<UGloamDirectionalInput>(GetInput(_Key, _Player));
  return Input ? Input->GetRawValue() : FVector2D(0.f, 0.f);
}

// -- Input names ----------------------------------------------------------------------------------

FLOAT UGloamInputManager::GetInputValue(FName _Name) const {
  if (IsActionBlocked(_Name)) return 0.f;
  FLOAT Value = 0.f;
  if (GPCKeyboardMouseInput) GPCKeyboardMouseInput->GetInputValue(Value, _Name);
  return Value;
}

FString UGloamInputManager::GetInputPromptText(FName _Name, UBOOL _bWithState, UBOOL _bForceGamePad) const {
  // The game pad's prompts come with its action tables.
  if (_bForceGamePad || IsUsingGamePad()) return FString();
  return GPCKeyboardMouseInput ? GPCKeyboardMouseInput->GetInputPromptText(_Name, _bWithState) : FString();
}

UBOOL UGloamInputManager::IsUsingGamePad() { return GKeyboardMouseActive == 0; }

FPCKeyboardMouseInput* GetPCKeyboardMouseInput() { return GPCKeyboardMouseInput; }

UGloamInputManager* GetGloamInputManager() {
  UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (!Client) return nullptr;
  for (UInteraction* Interaction : Client->GlobalInteractions) {
    if (UGloamInputManager* Manager = Cast<UGloamInputManager>(Interaction)) return Manager;
  }
  return nullptr;
}
