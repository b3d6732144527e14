/*
 * Turns engine key and axis events into per-controller input objects that the rest of the game
 * queries by input number. Engine key names are mapped to input numbers through one static table;
 * InputKey passes presses to the matching object, while InputAxis stores raw axis values that
 * UpdateDirectionalInput later has the objects process. Init must run first, since it registers
 * the key names and creates the objects, and Tick then advances them once per frame. The state
 * queries go through GetInput, whose null result they turn into zero, FALSE or an identity value.
 * Action blocks and enabled action maps are kept as name-and-level locks, and one process-wide
 * keyboard-and-mouse object belongs to the manager that created it.
 */
#include "GloamInputManager.h"

#include "GloamActionMapManager.h"
#include "GloamControllerInput.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnClient.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnQuat.h"
#include "WindowDriverFlags.h"

#include <cmath>

#include <unordered_map>

// One hold on a name. The name and level together identify it, so the same name may be held at
// several levels at once.
IMPLEMENT_STRUCT(FGloamInputLock, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mLevel);
}

// The inputs of one controller. The position in Inputs is the input number, so the array must be
// filled in input order without gaps.
IMPLEMENT_STRUCT(FGloamControllerInputs, GloamGame) {
  PROPERTY(Inputs);
  PROPERTY(DPad);
}

// Receives NotifyInputPressed from InputKey while it is set as the manager's mPressListener.
IMPLEMENT_CLASS(UGloamKeyBindingListener) {}

IMPLEMENT_CLASS(UGloamInputManager) {
  CONFIG(Input);
  PROPERTY(mControllers);
  // Loaded from config, but Init may overwrite the mouse movement bit with the client's own flag.
  PROPERTY_INT(mInputFlags, CPF_Config);
  // Used as an index into mControllers. A value outside the array leaves the debug text empty.
  PROPERTY(mDebugControllerId, CPF_Config);
  // Counted in ticks, not seconds. In the editor, mouse axes are ignored until Tick has brought it
  // to 0: a value of 3 takes three ticks.
  PROPERTY(mEditorMouseDelay, CPF_Config);
  PROPERTY(mPressListener);
  PROPERTY(mBlockedActions);
  PROPERTY(mEnabledActionMaps);
}

namespace {

// The keyboard-and-mouse input object of the process, and the manager that made it.
FPCKeyboardMouseInput* GPCKeyboardMouseInput = nullptr;

// Matches on both name and level; returns INDEX_NONE when that exact pair is not held.
INT FindLock(const TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  for (INT Index = 0; Index < _Locks.Num(); ++Index) {
    if (_Locks(Index).mName == _Name && _Locks(Index).mLevel == _Level) return Index;
  }
  return INDEX_NONE;
}

// Adding a pair that is already held does nothing, so locks are not counted: two adds at one level
// are undone by a single remove.
void AddLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  if (FindLock(_Locks, _Name, _Level) == INDEX_NONE) _Locks.AddItem(FGloamInputLock{_Name, _Level});
}

// Takes away just the one level. With a name held at levels 1 and 2, removing level 1 leaves it
// held through level 2. Removing a pair that is not held has no effect.
void RemoveLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  const INT Index = FindLock(_Locks, _Name, _Level);
  if (Index != INDEX_NONE) _Locks.Remove(Index);
}

// The level is ignored here: a name counts as held as long as one level still holds it.
UBOOL HasAnyLock(const TArray<FGloamInputLock>& _Locks, FName _Name) {
  for (const FGloamInputLock& Lock : _Locks) {
    if (Lock.mName == _Name) return TRUE;
  }
  return FALSE;
}

// The engine's key names of each input, in input order; an input with several names (a stick's
// two axes) lists them all, its first name leading.
struct FKeyTableEntry {
  // Slot in a controller's Inputs array and in FirstNames. Entries that share a number feed the
  // same input object.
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
  // The reverse lookup, from input to name. The constructor indexes it with the table's numbers
  // unchecked, so CONTROLLERINPUT_Count must stay above the highest one, 139.
  FName FirstNames[CONTROLLERINPUT_Count];

  FKeyTable() {
    for (const FKeyTableEntry& Entry : KeyTable) {
      // Constructing the FName also registers it, which the later FNAME_Find lookups depend on.
      const FName Name(Entry.Name);
      // The key is the name's index alone; FindInputForKey checks the number part separately.
      InputOfName.emplace(Name.GetIndex(), Entry.Input);
      // Later names of the same input do not replace the first, so input 0 keeps XboxTypeS_LeftX
      // and not XboxTypeS_LeftY. Reordering such entries in the table changes the name that
      // GetKeyNameOfInput reports.
      if (FirstNames[Entry.Input].IsNone()) FirstNames[Entry.Input] = Name;
    }
  }
};

// Built on the first call, so the names are registered at that moment and not during static
// initialisation. Code that looks a key up with FNAME_Find needs this call to have happened
// before.
const FKeyTable& GetKeyTable() {
  static const FKeyTable Table;
  return Table;
}

// Inputs with an x and a y that are read as a direction, with an octant, angle and magnitude.
UBOOL IsDirectionalInput(INT _Input) {
  return _Input == CONTROLLERINPUT_LeftStick || _Input == CONTROLLERINPUT_RightStick ||
         _Input == CONTROLLERINPUT_MouseMovement;
}

// The class of each slot of a controller's table.
UClass* GetInputClass(INT _Input) {
  // The class picked here decides which queries work on a slot, because they cast to the class
  // they need and fall back to a zero value if the cast fails.
  if (IsDirectionalInput(_Input)) return UGloamDirectionalInput::StaticClass();
  if (_Input == CI_LeftTrigger || _Input == CI_RightTrigger) return UGloamTriggerInput::StaticClass();
  if (_Input >= CI_FirstThreeAxis && _Input <= CI_LastThreeAxis) return UGloam3DInput::StaticClass();
  if (_Input == CI_HeadTracking) return UGloamHeadMatrixInput::StaticClass();
  // Everything else is a plain button, including the four D-pad directions: each has its own slot
  // here besides feeding the controller's combined DPad object.
  return UGloamPressableInput::StaticClass();
}

}  // namespace

// -- Locks ----------------------------------------------------------------------------------------

void UGloamInputManager::BlockAction(FName _Action, INT _Level) { AddLock(mBlockedActions, _Action, _Level); }
// The level must be the one passed to BlockAction, otherwise the block stays in place.
void UGloamInputManager::UnblockAction(FName _Action, INT _Level) { RemoveLock(mBlockedActions, _Action, _Level); }
// Maps use the same locks with the opposite sense: a map without a lock is disabled, and one lock
// at some level is enough to enable it.
void UGloamInputManager::EnableActionMap(FName _Map, INT _Level) { AddLock(mEnabledActionMaps, _Map, _Level); }
void UGloamInputManager::DisableActionMap(FName _Map, INT _Level) { RemoveLock(mEnabledActionMaps, _Map, _Level); }
UBOOL UGloamInputManager::IsActionBlocked(FName _Action) const { return HasAnyLock(mBlockedActions, _Action); }
UBOOL UGloamInputManager::IsActionMapEnabled(FName _Map) const { return HasAnyLock(mEnabledActionMaps, _Map); }

// -- The engine's interaction -----------------------------------------------------------------

void UGloamInputManager::Init() {
  // Registers every key name the routing looks up.
  GetKeyTable();
  // A repeated Init keeps the existing objects, so pointers handed out earlier stay valid and no
  // second set is appended.
  if (mControllers.Num() == 0) {
    for (INT Controller = 0; Controller < CONTROLLER_Count; ++Controller) {
      // The reference points into the array's storage and is only good until the next AddZeroed,
      // which is why it is taken afresh for each controller.
      FGloamControllerInputs& Entry = mControllers(mControllers.AddZeroed());
      // Appending in ascending order is what makes slot N hold input N; GetInput relies on it.
      for (INT Input = 0; Input < CONTROLLERINPUT_Count; ++Input) {
        UGloamControllerInput* Object = ConstructObject<UGloamControllerInput>(GetInputClass(Input), this);
        Object->mControllerId = (BYTE)Controller;
        Object->mInputId = (BYTE)Input;
        Entry.Inputs.AddItem(Object);
      }
      Entry.DPad = ConstructObject<UGloamDPadInput>(UGloamDPadInput::StaticClass(), this);
    }
  }
  // Without an engine, a client or a flag pointer, the configured mouse setting stands. With one,
  // the client's value sets or clears just that bit and leaves the other flags alone.
  if (const UBOOL* bRouteMouse = GEngine && GEngine->Client ? GEngine->Client->GetMouseRoutingFlag() : nullptr) {
    mInputFlags = *bRouteMouse ? (mInputFlags | INPUTFLAG_MouseMovement) : (mInputFlags & ~INPUTFLAG_MouseMovement);
  }
  // A listener set before Init is dropped and has to be set again.
  mPressListener = nullptr;
  // The first manager to get here creates the object and becomes its owner. Later managers share
  // it, but neither update nor delete it.
  if (!GPCKeyboardMouseInput) GPCKeyboardMouseInput = new FPCKeyboardMouseInput(this);
  Super::Init();
}

// Processes the inputs that are fed by axis events, for each controller in turn. Tick does not
// call it, so its caller must run it after the frame's InputAxis calls for those values to take
// part. Slots that are empty or of another class fail the cast and are skipped.
void UGloamInputManager::UpdateDirectionalInput() {
  for (INT Controller = 0; Controller < CONTROLLER_Count; ++Controller) {
    for (INT Input : {CI_LeftStick, CI_RightStick, CI_MouseMovement}) {
      if (auto* Directional = Cast<UGloamDirectionalInput>(GetInput(Input, Controller))) Directional->UpdateDirection();
    }
    for (INT Input = CI_FirstThreeAxis; Input <= CI_LastThreeAxis; ++Input) {
      if (auto* ThreeAxis = Cast<UGloam3DInput>(GetInput(Input, Controller))) ThreeAxis->UpdateFromDevice();
    }
    if (auto* Head = Cast<UGloamHeadMatrixInput>(GetInput(CI_HeadTracking, Controller))) Head->UpdateFromDevice();
  }
}

void UGloamInputManager::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  // Runs before the inputs are ticked below, so the text shows them as the last tick and the
  // events since then left them.
  if (mInputFlags & INPUTFLAG_Debug) DrawInputDebug(mDebugControllerId);
  // The owner check keeps the shared object from being advanced more than once a frame when
  // several managers tick.
  if (GPCKeyboardMouseInput && GPCKeyboardMouseInput->GetOwner() == this) GPCKeyboardMouseInput->UpdateFrame(_DeltaTime);
  for (FGloamControllerInputs& Controller : mControllers) {
    for (UGloamControllerInput* Input : Controller.Inputs) {
      if (Input) Input->Tick(_DeltaTime);
    }
    if (Controller.DPad) Controller.DPad->Tick(_DeltaTime);
  }
  // The count stops at 0, the value at which InputAxis starts to accept mouse movement in the
  // editor.
  if (GIsEditor && mEditorMouseDelay > 0) --mEditorMouseDelay;
}

// Routes one key event to its input object, then to the listener and the D-pad. The amount
// depressed is passed on unchanged.
UBOOL UGloamInputManager::InputKey(INT _ControllerId, FName _Key, EInputEvent _Event, FLOAT _AmountDepressed,
                                   UBOOL /*_bGamepad*/) {
  const INT Input = FindInputForKey(_Key);
  // Keys missing from the table and controller numbers out of range are dropped before anything is
  // changed or notified.
  if (_ControllerId < 0 || _ControllerId >= CONTROLLER_Count || Input == CONTROLLERINPUT_None) return FALSE;
  if (UGloamControllerInput* Object = GetInput(Input, _ControllerId)) Object->UpdateState((BYTE)_Event, _AmountDepressed);
  // Repeats and releases are not reported. The call comes after UpdateState, so the input object
  // has already taken the press when the listener runs.
  if (mPressListener && _Event == IE_Pressed) mPressListener->NotifyInputPressed((BYTE)Input);
  // The range test needs the four D-pad inputs to be consecutive; the table has them at 12 to 15.
  // They go to the DPad object as well, which combines them into one value and octant.
  if (Input >= CI_DPadUp && Input <= CI_DPadRight) {
    if (UGloamDPadInput* DPad = GetDPad(_ControllerId)) DPad->SetDirection((BYTE)Input, (BYTE)_Event);
  }
  // FALSE tells the engine the event was not consumed, so handled keys stay available to whatever
  // else listens.
  return FALSE;
}

namespace {

// Where an axis key's value goes: the input and the component (0 x, 1 y, 2 z, 3 w).
struct FAxisRoute {
  const TCHAR* Key;
  // Must equal the number KeyTable gives the same key, because it is used directly as the slot to
  // write to.
  INT Input;
  // Not the order of the names in KeyTable: there Body_Lean_Forward comes first, but here it is 1
  // and Body_Lean_Sideways is 0.
  INT Component;
};

// clang-format off
const FAxisRoute ThreeAxisRoutes[] = {
  {"Gamepad_Orientation_X", 129, 0}, {"Gamepad_Orientation_Y", 129, 1}, {"Gamepad_Orientation_Z", 129, 2},
  {"Touchpad_A_X", 127, 0}, {"Touchpad_A_Y", 127, 1}, {"Touchpad_B_X", 128, 0}, {"Touchpad_B_Y", 128, 1},
  {"Gamepad_AngularVelocity_X", 130, 0}, {"Gamepad_AngularVelocity_Y", 130, 1}, {"Gamepad_AngularVelocity_Z", 130, 2},
  {"Gamepad_Acceleration_X", 131, 0}, {"Gamepad_Acceleration_Y", 131, 1}, {"Gamepad_Acceleration_Z", 131, 2},
  {"Body_Lean_Sideways", 132, 0}, {"Body_Lean_Forward", 132, 1},
  {"Body_Lean_Speed_Sideways", 133, 0}, {"Body_Lean_Speed_Forward", 133, 1},
};
// Position and rotation have separate tables because both belong to input 138 and reuse the
// component numbers: VR_HeadPosX and VR_HeadRotX are both 0 but are stored in different members.
const FAxisRoute HeadPositionRoutes[] = {{"VR_HeadPosX", 138, 0}, {"VR_HeadPosY", 138, 1}, {"VR_HeadPosZ", 138, 2}};
// Component 3 fits only the four-element mRawRotation, so these routes index that array instead of
// going through Component().
const FAxisRoute HeadRotationRoutes[] = {
  {"VR_HeadRotX", 138, 0}, {"VR_HeadRotY", 138, 1}, {"VR_HeadRotZ", 138, 2}, {"VR_HeadRotW", 138, 3},
};
// clang-format on

const FAxisRoute* FindRoute(const FAxisRoute* _Routes, INT _Count, FName _Key) {
  for (INT Index = 0; Index < _Count; ++Index) {
    // FNAME_Find yields None for a name that is not registered. The IsNone test keeps an empty key
    // from matching such a route.
    if (_Key == FName(_Routes[Index].Key, FNAME_Find) && !_Key.IsNone()) return &_Routes[Index];
  }
  return nullptr;
}

// Returns a reference so that InputAxis can write through it. Every number other than 0 and 1
// gives Z, so callers have to check the range themselves.
FLOAT& Component(FVector& _Vector, INT _Component) {
  return _Component == 0 ? _Vector.X : _Component == 1 ? _Vector.Y : _Vector.Z;
}

}  // namespace

// Stores one axis value in the object it belongs to. Values are overwritten, not added up, so the
// last event for an axis before the objects are processed is the one that counts.
UBOOL UGloamInputManager::InputAxis(INT _ControllerId, FName _Key, FLOAT _Delta, FLOAT /*_DeltaTime*/,
                                    UBOOL /*_bGamepad*/) {
  if (_ControllerId < 0 || _ControllerId >= CONTROLLER_Count) return FALSE;
  // Made once, on the first call that gets this far; after that, comparing keys costs no string
  // lookups.
  static const FName LeftX(TEXT("XboxTypeS_LeftX")), LeftY(TEXT("XboxTypeS_LeftY"));
  static const FName RightX(TEXT("XboxTypeS_RightX")), RightY(TEXT("XboxTypeS_RightY"));
  static const FName MouseX(TEXT("MouseX")), MouseY(TEXT("MouseY"));
  // Sticks and mouse.
  INT Input = CONTROLLERINPUT_None;
  // Chooses the component: the x and y of a stick arrive as separate events, and each must leave
  // the other half untouched.
  UBOOL bY = FALSE;
  FLOAT Value = _Delta;
  if (_Key == LeftX || _Key == LeftY) {
    Input = CONTROLLERINPUT_LeftStick;
    bY = _Key == LeftY;
  } else if (_Key == RightX || _Key == RightY) {
    // Only the vertical axis changes sign: 0.5 on XboxTypeS_RightY is stored as -0.5, while 0.5 on
    // XboxTypeS_LeftY stays 0.5.
    Input = CONTROLLERINPUT_RightStick;
    bY = _Key == RightY;
    // The right stick's vertical axis is stored negated.
    if (bY) Value = -_Delta;
  } else if ((_Key == MouseX || _Key == MouseY) && (mInputFlags & INPUTFLAG_MouseMovement) &&
             (!GIsEditor || mEditorMouseDelay == 0)) {
    // Reached only with the mouse movement flag set and, in the editor, once the delay has run
    // out; otherwise the mouse event is not stored.
    Input = CONTROLLERINPUT_MouseMovement;
    bY = _Key == MouseY;
  }
  if (UGloamDirectionalInput* Directional = Cast<UGloamDirectionalInput>(GetInput(Input, _ControllerId))) {
    (bY ? Directional->mRawValue.Y : Directional->mRawValue.X) = Value;
  }
  // Touch, motion and lean.
  if (const FAxisRoute* Route = FindRoute(ThreeAxisRoutes, ARRAY_COUNT(ThreeAxisRoutes), _Key)) {
    // These values go into mValue directly, one component per event.
    if (auto* ThreeAxis = Cast<UGloam3DInput>(GetInput(Route->Input, _ControllerId))) {
      Component(ThreeAxis->mValue, Route->Component) = _Delta;
    }
  }
  // Head tracking.
  if (auto* Head = Cast<UGloamHeadMatrixInput>(GetInput(CI_HeadTracking, _ControllerId))) {
    if (const FAxisRoute* Route = FindRoute(HeadPositionRoutes, ARRAY_COUNT(HeadPositionRoutes), _Key)) {
      // Written to the raw members. The queries read mPosition and mRotation instead, so a new
      // value is not visible to them through this write alone.
      Component(Head->mRawPosition, Route->Component) = _Delta;
    } else if (const FAxisRoute* Rotation = FindRoute(HeadRotationRoutes, ARRAY_COUNT(HeadRotationRoutes), _Key)) {
      Head->mRawRotation[Rotation->Component] = _Delta;
    }
  }
  return FALSE;
}

void UGloamInputManager::BeginDestroy() {
  // A manager that does not own the shared object must leave it alone, since the owner still uses
  // it.
  if (GPCKeyboardMouseInput && GPCKeyboardMouseInput->GetOwner() == this) {
    GPCKeyboardMouseInput->DestroyInputNameTable();
    delete GPCKeyboardMouseInput;
    // Callers of GetPCKeyboardMouseInput then get null instead of a dangling pointer, and a later
    // Init can create a new object.
    GPCKeyboardMouseInput = nullptr;
  }
  // From here on GetInput and GetDPad return null, so queries during destruction give their
  // default values.
  mControllers.Empty();
  Super::BeginDestroy();
}

void UGloamInputManager::FinishDestroy() {
  for (FGloamControllerInputs& Controller : mControllers) Controller.Inputs.Empty();
  mControllers.Empty();
  Super::FinishDestroy();
}

// -- Inputs ---------------------------------------------------------------------------------------

INT UGloamInputManager::FindInputForKey(FName _Key) {
  const FKeyTable& Table = GetKeyTable();
  const auto Found = Table.InputOfName.find(_Key.GetIndex());
  // A numbered name ("A_2") is another name.
  return Found != Table.InputOfName.end() && _Key.GetNumber() == 0 ? Found->second : CONTROLLERINPUT_None;
}

INT UGloamInputManager::FindInputForKeyText(const FString& _Key) {
  // The table registers the key names, so it is made before the name is looked up.
  GetKeyTable();
  // The length is checked before an FName is built from the text, as a longer one cannot be a key
  // name.
  if (_Key.IsEmpty() || _Key.LenChars() > FName::MaxNameLength) return CONTROLLERINPUT_None;
  // Only looks the name up, so arbitrary text does not add entries to the global name table.
  const FName Key(*_Key, FNAME_Find);
  return Key.IsNone() ? CONTROLLERINPUT_None : FindInputForKey(Key);
}

// Gives the input's first name in the table, or None for a number out of range.
FName UGloamInputManager::GetKeyNameOfInput(INT _Input) {
  return _Input >= 0 && _Input < CONTROLLERINPUT_Count ? GetKeyTable().FirstNames[_Input] : FName();
}

// Sorts by number range alone, so it depends on the order of the enum: game pad inputs first, then
// keyboard and mouse up to and including mouse movement. Negative numbers and those above that
// range are INPUTDEVICE_Other.
INT UGloamInputManager::GetInputDeviceClass(INT _Input) {
  if (_Input >= 0 && _Input < CONTROLLERINPUT_FirstKeyboardMouse) return INPUTDEVICE_GamePad;
  if (_Input >= CONTROLLERINPUT_FirstKeyboardMouse && _Input <= CONTROLLERINPUT_MouseMovement) {
    return INPUTDEVICE_KeyboardMouse;
  }
  return INPUTDEVICE_Other;
}

// The central bounds check: the queries pass input and controller numbers on unchecked and rely on
// null for bad ones. It also returns null before Init has filled mControllers.
UGloamControllerInput* UGloamInputManager::GetInput(INT _Input, INT _Controller) const {
  if (_Controller < 0 || _Controller >= mControllers.Num() || _Input < 0 || _Input >= CONTROLLERINPUT_Count) {
    return nullptr;
  }
  const TArray<UGloamControllerInput*>& Inputs = mControllers(_Controller).Inputs;
  // The count of the array itself is tested too, since an entry can hold fewer slots than
  // CONTROLLERINPUT_Count.
  return _Input < Inputs.Num() ? Inputs(_Input) : nullptr;
}

UGloamDPadInput* UGloamInputManager::GetDPad(INT _Controller) const {
  return _Controller >= 0 && _Controller < mControllers.Num() ? mControllers(_Controller).DPad : nullptr;
}

// -- State queries --------------------------------------------------------------------------------

namespace {

// The input's state bit, in the octant asked for a stick or the mouse.
UBOOL HasStateInOctant(const UGloamInputManager& _Manager, BYTE _Input, BYTE _Octant, BYTE _Controller,
                       EControllerState _State) {
  const UGloamControllerInput* Input = _Manager.GetInput(_Input, _Controller);
  if (!Input) return FALSE;
  // The octant must match exactly, so OCTANT_None matches just a stick that is in no octant; it is
  // not a wildcard as in GetAxisValue. Inputs without a direction ignore the argument.
  if (const auto* Directional = Cast<UGloamDirectionalInput>(Input); Directional && Directional->mOctant != _Octant) {
    return FALSE;
  }
  return Input->IsInState(_State);
}

}  // namespace

// Returns the whole set of state bits, with no octant test; 0 also stands for an input that does
// not exist.
DWORD UGloamInputManager::GetInputState(BYTE _Input, BYTE _Controller) const {
  const UGloamControllerInput* Input = GetInput(_Input, _Controller);
  return Input ? Input->GetState() : 0;
}
UBOOL UGloamInputManager::IsInputJustPressed(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_JustPressed);
}
UBOOL UGloamInputManager::IsInputPressed(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_Pressed);
}
UBOOL UGloamInputManager::IsInputShortHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_ShortHold);
}
UBOOL UGloamInputManager::IsInputLongHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_LongHold);
}
UBOOL UGloamInputManager::IsInputJustReleased(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_JustReleased);
}
UBOOL UGloamInputManager::IsInputDoubleTap(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_DoubleTap);
}
UBOOL UGloamInputManager::IsInputTap(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_Tap);
}
UBOOL UGloamInputManager::IsInputRepeatHold(BYTE _Input, BYTE _Octant, BYTE _Controller) const {
  return HasStateInOctant(*this, _Input, _Octant, _Controller, CONTROLLERSTATE_RepeatHold);
}

// Like the direction queries after it, gives the neutral value when the input is missing or is not
// a stick or the mouse.
FVector2D UGloamInputManager::GetInputFilteredValue(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetFilteredValue() : FVector2D(0.f, 0.f);
}
FVector2D UGloamInputManager::GetInputRawValue(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetRawValue() : FVector2D(0.f, 0.f);
}
BYTE UGloamInputManager::GetInputOctant(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->mOctant : (BYTE)OCTANT_None;
}
FLOAT UGloamInputManager::GetInputIntensity(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetMagnitude() : 0.f;
}
FLOAT UGloamInputManager::GetInputAngle(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetAngle() : 0.f;
}
FLOAT UGloamInputManager::GetInputRawAngle(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetRawAngle() : 0.f;
}
FVector2D UGloamInputManager::GetInputDelta(BYTE _Input, BYTE _Controller) const {
  auto* Directional = Cast<UGloamDirectionalInput>(GetInput(_Input, _Controller));
  return Directional ? Directional->GetFilteredDelta() : FVector2D(0.f, 0.f);
}
// Built from the processed position and rotation, not the raw ones. The identity returned without
// a head input equals a zero position with zero rotation.
FMatrix UGloamInputManager::GetHeadMatrix(BYTE _Input, BYTE _Controller) const {
  const auto* Head = Cast<UGloamHeadMatrixInput>(GetInput(_Input, _Controller));
  return Head ? FMatrix(FRotationTranslationMatrix(Head->mRotation, Head->mPosition)) : FMatrix::Identity;
}
FVector UGloamInputManager::GetHeadPosition(BYTE _Input, BYTE _Controller) const {
  const auto* Head = Cast<UGloamHeadMatrixInput>(GetInput(_Input, _Controller));
  return Head ? Head->mPosition : FVector(0.f, 0.f, 0.f);
}
FRotator UGloamInputManager::GetHeadRotation(BYTE _Input, BYTE _Controller) const {
  const auto* Head = Cast<UGloamHeadMatrixInput>(GetInput(_Input, _Controller));
  return Head ? Head->mRotation : FRotator(0, 0, 0);
}
FVector2D UGloamInputManager::GetDPadValue(BYTE _Controller) const {
  const UGloamDPadInput* DPad = _Controller < CONTROLLER_Count ? GetDPad(_Controller) : nullptr;
  return DPad ? DPad->GetValue() : FVector2D(0.f, 0.f);
}
BYTE UGloamInputManager::GetDPadOctant(BYTE _Controller) const {
  const UGloamDPadInput* DPad = _Controller < CONTROLLER_Count ? GetDPad(_Controller) : nullptr;
  return DPad ? DPad->GetOctant() : (BYTE)OCTANT_None;
}
FLOAT UGloamInputManager::GetTriggerFilteredIntensity(BYTE _Input, BYTE _Controller) const {
  auto* Trigger = Cast<UGloamTriggerInput>(GetInput(_Input, _Controller));
  return Trigger ? Trigger->GetFilteredIntensity() : 0.f;
}
FLOAT UGloamInputManager::GetTriggerRawIntensity(BYTE _Input, BYTE _Controller) const {
  auto* Trigger = Cast<UGloamTriggerInput>(GetInput(_Input, _Controller));
  return Trigger ? Trigger->GetRawIntensity() : 0.f;
}
// Same bits as GetInputState, but 0 for an input that is not a trigger.
DWORD UGloamInputManager::GetTriggerState(BYTE _Input, BYTE _Controller) const {
  const auto* Trigger = Cast<UGloamTriggerInput>(GetInput(_Input, _Controller));
  return Trigger ? Trigger->GetState() : 0;
}

// Reduces an input of whatever class to one number. The class decides which arguments matter:
// triggers ignore axis and octant, and buttons give 1 or 0.
FLOAT UGloamInputManager::GetAxisValue(BYTE _Input, BYTE _Axis, BYTE _Octant, BYTE _Controller) const {
  UGloamControllerInput* Input = GetInput(_Input, _Controller);
  if (!Input) return 0.f;
  if (auto* Trigger = Cast<UGloamTriggerInput>(Input)) return Trigger->GetFilteredIntensity();
  if (auto* Directional = Cast<UGloamDirectionalInput>(Input)) {
    // OCTANT_None accepts every direction here. With a filtered value of (0.3, 0.8), axis 1 gives
    // 0.8 for OCTANT_None or the current octant, and 0 for another octant.
    if (_Axis > 1 || (_Octant != OCTANT_None && _Octant != Directional->mOctant)) return 0.f;
    const FVector2D Value = Directional->GetFilteredValue();
    return _Axis == 0 ? Value.X : Value.Y;
  }
  if (auto* ThreeAxis = Cast<UGloam3DInput>(Input)) {
    FVector Value = ThreeAxis->GetVector();
    // The range test is needed because Component() would answer Z for an axis above 2.
    return _Axis <= 2 ? Component(Value, _Axis) : 0.f;
  }
  if (auto* Head = Cast<UGloamHeadMatrixInput>(Input)) {
    FVector Position = Head->mPosition;
    return _Axis <= 2 ? Component(Position, _Axis) : 0.f;
  }
  // Just inputs without a direction get this far, so the octant passed along has no effect.
  return IsInputPressed(_Input, _Octant, _Controller) ? 1.f : 0.f;
}

// Builds the text in mDebugLines from scratch; Tick calls it each frame while the debug flag is
// set.
void UGloamInputManager::DrawInputDebug(INT _Controller) {
  // Cleared before the range check, so an invalid controller does not leave old lines behind.
  mDebugLines.Empty();
  if (_Controller < 0 || _Controller >= mControllers.Num()) return;
  mDebugLines.AddItem(FString(TEXT("Input debugging enabled:")));
  for (INT Index = 0; Index < CONTROLLERINPUT_Count; ++Index) {
    UGloamControllerInput* Input = GetInput(Index, _Controller);
    if (!Input) continue;
    // The label is padded to 22 characters to line the columns up: "XboxTypeS_A, " has 13 and gets
    // 9 spaces. Longer labels are not cut.
    FString Label = GetKeyNameOfInput(Index).ToString() + TEXT(", ");
    while (Label.Len() < 22) Label += TEXT(" ");
    // Includes the just-released state, so that a release still appears in the list after the
    // press has ended.
    const UBOOL bActive = Input->IsPressed() || Input->IsJustReleased();
    const int Pressed = Input->IsPressed(), JustPressed = Input->IsJustPressed(), ShortHold = Input->IsShortHold(),
              LongHold = Input->IsLongHold(), RepeatHold = Input->IsRepeatHold(), Tap = Input->IsTap(),
              DoubleTap = Input->IsDoubleTap(), JustReleased = Input->IsJustReleased();
    if (auto* Directional = Cast<UGloamDirectionalInput>(Input)) {
      const FLOAT Magnitude = Directional->GetMagnitude();
      // Sticks and the mouse are listed by deflection, not by press state, so a slight push shows
      // up too. The angle is converted from radians to degrees for printing: PI / 2 appears as
      // 90.000.
      if (Magnitude > 0.f) {
        mDebugLines.AddItem(FString::Printf(
            TEXT("Name: %s Pressed: %i, JustPressed: %i, ShortHold: %i, LongHold: %i, RepeatHold: %i, Tap: %i, DoubleTap: %i, JustReleased: %i, Intensity: %1.3f, Angle: %1.3f, Octant: %d"),
            *Label, Pressed, JustPressed, ShortHold, LongHold, RepeatHold, Tap, DoubleTap, JustReleased, Magnitude,
            Directional->GetAngle() * 180.f / PI, (int)Directional->mOctant));
      }
    } else if (auto* Trigger = Cast<UGloamTriggerInput>(Input)) {
      if (bActive) {
        mDebugLines.AddItem(FString::Printf(
            TEXT("Name: %s Pressed: %i, JustPressed: %i, ShortHold: %i, LongHold: %i, RepeatHold: %i, Tap: %i, DoubleTap: %i, JustReleased: %i, Intensity: %1.3f"),
            *Label, Pressed, JustPressed, ShortHold, LongHold, RepeatHold, Tap, DoubleTap, JustReleased,
            Trigger->GetFilteredIntensity()));
      }
    } else if (auto* Head = Cast<UGloamHeadMatrixInput>(Input)) {
      const FLOAT* Q = Head->mRawRotation;
      const FVector& P = Head->mRawPosition;
      const FVector& Pos = Head->mPosition;
      const FRotator& Rot = Head->mRotation;
      const UBOOL bAny = Pos.X != 0.f || Pos.Y != 0.f || Pos.Z != 0.f || Rot.Pitch != 0 || Rot.Yaw != 0 || Rot.Roll != 0;
      // A head at the origin with no rotation is treated as not tracked and takes up no lines.
      if (!bAny) continue;
      mDebugLines.AddItem(FString::Printf(TEXT("Name: %s"), *Label));
      mDebugLines.AddItem(FString(TEXT("Unreal values")));
      mDebugLines.AddItem(FString::Printf(TEXT("        Pos x %06.3f y %06.3f z %06.3f, Rot Pitch %6.5d Yaw %6.5d, Roll %6.5d"),
                                          Pos.X, Pos.Y, Pos.Z, (int)Rot.Pitch, (int)Rot.Yaw, (int)Rot.Roll));
      mDebugLines.AddItem(FString(TEXT("VR raw matrix")));
      // Rebuilt from the raw quaternion and position so they can be compared with the processed
      // values printed above. The fourth row holds the translation.
      const FMatrix Raw = FQuatRotationTranslationMatrix(FQuat(Q[0], Q[1], Q[2], Q[3]), P);
      for (INT Row = 0; Row < 4; ++Row) {
        mDebugLines.AddItem(FString::Printf(TEXT("        x %06.3f y %06.3f z %06.3f"), Raw.M[Row][0], Raw.M[Row][1],
                                            Raw.M[Row][2]));
      }
    } else if (Cast<UGloam3DInput>(Input)) {
      // Three-axis inputs are left out on purpose; without this branch, an active one would be
      // printed as a button.
      continue;
    } else if (bActive) {
      mDebugLines.AddItem(FString::Printf(
          TEXT("Name: %s Pressed: %i, JustPressed: %i, ShortHold: %i, LongHold: %i, RepeatHold: %i, Tap: %i, DoubleTap: %i, JustReleased: %i"),
          *Label, Pressed, JustPressed, ShortHold, LongHold, RepeatHold, Tap, DoubleTap, JustReleased));
    }
  }
}

// -- Key states -----------------------------------------------------------------------------------

UBOOL UGloamInputManager::IsKeyInState(BYTE _State, INT _Key, INT _DeviceClass, INT _Player) const {
  // Covers five states. Long hold, repeat hold and double tap fall to the default and give FALSE,
  // even if the input is in that state.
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
  // The device class has to fit the key's number, so a keyboard key asked for as
  // INPUTDEVICE_GamePad is FALSE even while held down.
  if (UGloamInputManager::GetInputDeviceClass(_Key) != _DeviceClass) return FALSE;
  const UGloamControllerInput* Input = _Manager.GetInput(_Key, _Player);
  // Unlike the IsInput queries, no octant is compared: a stick's state counts in whichever
  // direction it points.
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

// Returns the raw value, without the filtering of GetInputFilteredValue, and (0, 0) for a key that
// has no direction.
FVector2D UGloamInputManager::GetKeyAxis2D(INT _Key, INT _Player) const {
  const UGloamDirectionalInput* Input = Cast<UGloamDirectionalInput>(GetInput(_Key, _Player));
  return Input ? Input->GetRawValue() : FVector2D(0.f, 0.f);
}

// -- Input names ----------------------------------------------------------------------------------

FLOAT UGloamInputManager::GetInputValue(FName _Name) const {
  // The block list belongs to this manager, while the value below comes from the object shared by
  // the process.
  if (IsActionBlocked(_Name)) return 0.f;
  FLOAT Value = 0.f;
  // Value is passed in as 0, so it stays 0 if there is no keyboard-and-mouse object.
  if (GPCKeyboardMouseInput) GPCKeyboardMouseInput->GetInputValue(Value, _Name);
  return Value;
}

// Text is produced for keyboard and mouse alone. An empty string means that the game pad is in use
// or forced, or that no keyboard-and-mouse object exists.
FString UGloamInputManager::GetInputPromptText(FName _Name, UBOOL _bWithState, UBOOL _bForceGamePad) const {
  // The game pad's prompts come with its action tables.
  if (_bForceGamePad || IsUsingGamePad()) return FString();
  return GPCKeyboardMouseInput ? GPCKeyboardMouseInput->GetInputPromptText(_Name, _bWithState) : FString();
}

UBOOL UGloamInputManager::IsUsingGamePad() { return GUsingKeyboardMouse == 0; }

FPCKeyboardMouseInput* GetPCKeyboardMouseInput() { return GPCKeyboardMouseInput; }

// Finds the manager among the viewport's global interactions and returns the first one. Gives null
// while there is no engine or viewport, so early callers must check the result.
UGloamInputManager* GetGloamInputManager() {
  UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (!Client) return nullptr;
  for (UInteraction* Interaction : Client->GlobalInteractions) {
    if (UGloamInputManager* Manager = Cast<UGloamInputManager>(Interaction)) return Manager;
  }
  return nullptr;
}

UBOOL UGloamInputManager::IsInputActionPressed(FName _Action) const {
  UGloamActionMapManager* Actions = GetPlayerActionMapManager();
  // The front end is consulted only when there is no player manager at all. If one exists, its
  // answer is final, even when it is FALSE.
  if (!Actions) Actions = GetFrontEndActionMapManager();
  return Actions && Actions->IsActionRequested(_Action);
}
