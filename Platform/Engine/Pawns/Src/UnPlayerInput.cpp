// Player input.
#include "UnPlayerInput.h"

#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnControllerPlayer.h"

// One key and the command line it runs. The three flags name modifiers that must be held; a flag
// left off does not forbid that modifier.
IMPLEMENT_STRUCT(FKeyBind, Engine) {
  PROPERTY(Name);
  PROPERTY(Command);
  PROPERTY_BOOL(Control);
  PROPERTY_BOOL(Shift);
  PROPERTY_BOOL(Alt);
}

IMPLEMENT_CLASS(UGamePlayerInput) {}

// InputKey and InputAxis take events as they come: buttons and commands act at once, axis values
// are stored. PlayerInput then turns held keys and stored values into the axis fields once per
// frame. Bindings reach axes and buttons by property name, so a field must be registered here or
// in a subclass to be bound.
IMPLEMENT_CLASS(UPlayerInput) {
  CONFIG(Input);
  PROPERTY(Bindings, CPF_Config);
  PROPERTY(PressedKeys);
  PROPERTY_BOOL(bUsingGamepad);
  PROPERTY_BOOL(bInvertMouse, CPF_Config);
  PROPERTY(MouseSensitivity, CPF_Config);
  PROPERTY(aBaseX);
  PROPERTY(aBaseY);
  PROPERTY(aBaseZ);
  PROPERTY(aMouseX);
  PROPERTY(aMouseY);
  PROPERTY(aForward);
  PROPERTY(aTurn);
  PROPERTY(aStrafe);
  PROPERTY(aUp);
  PROPERTY(aLookUp);
  PROPERTY(bStrafe);
  PROPERTY(bRun);
  PROPERTY(bDuck);
}

namespace {

// Mouse movement is a delta of the frame; sticks and triggers hold their position.
UBOOL IsFrameAxis(FName Key) {
  const FString Name = Key.ToString();
  return Name.StartsWith(TEXT("Mouse"));
}

// Calls Visit(axis name, the rest of the line) for each "Axis <name> ..." command of a binding.
template <typename FVisit>
void ForEachAxisCommand(const FKeyBind& Bind, FVisit&& Visit) {
  FString Line;
  const TCHAR* Stream = *Bind.Command;
  while (ParseLine(&Stream, Line)) {
    const TCHAR* Str = *Line;
    if (!ParseCommand(&Str, TEXT("Axis"))) continue;
    FString Name;
    // For "Axis aBaseY Speed=2", Visit gets the name "aBaseY" and the text after it, where the
    // options are read.
    if (ParseToken(Str, Name, FALSE)) Visit(Name, Str);
  }
}

}  // namespace

APlayerController* UPlayerInput::GetPlayerController() const { return Cast<APlayerController>(GetOuter()); }

// The result points into Bindings, so it must not be used after SetBind has added or removed an
// entry.
const FKeyBind* UPlayerInput::FindBinding(FName Key) const {
  const UBOOL bControl = IsPressed(FName(TEXT("LeftControl"))) || IsPressed(FName(TEXT("RightControl")));
  const UBOOL bShift = IsPressed(FName(TEXT("LeftShift"))) || IsPressed(FName(TEXT("RightShift")));
  const UBOOL bAlt = IsPressed(FName(TEXT("LeftAlt"))) || IsPressed(FName(TEXT("RightAlt")));
  // The binding that asks for the modifiers held wins over the plain one.
  const FKeyBind* Plain = nullptr;
  for (const FKeyBind& Bind : Bindings) {
    if (Bind.Name != Key) continue;
    if (!Bind.Control && !Bind.Shift && !Bind.Alt) {
      if (!Plain) Plain = &Bind;
      continue;
    }
    // The first match in list order wins, not the most specific. With Control and Shift held, a
    // Control binding listed before a Control+Shift one is chosen.
    if ((!Bind.Control || bControl) && (!Bind.Shift || bShift) && (!Bind.Alt || bAlt)) return &Bind;
  }
  return Plain;
}

// Looks only at the binding without modifiers; an empty string means there is none.
FString UPlayerInput::GetBind(FName Key) const {
  for (const FKeyBind& Bind : Bindings) {
    if (Bind.Name == Key && !Bind.Control && !Bind.Shift && !Bind.Alt) return Bind.Command;
  }
  return FString();
}

// Changes only the binding without modifiers. An empty command removes it, or does nothing if the
// key has none.
void UPlayerInput::SetBind(FName Key, const FString& Command) {
  for (INT Index = 0; Index < Bindings.Num(); ++Index) {
    FKeyBind& Bind = Bindings(Index);
    if (Bind.Name != Key || Bind.Control || Bind.Shift || Bind.Alt) continue;
    if (Command.Len() == 0) Bindings.Remove(Index);
    else Bind.Command = Command;
    // Leaving here also keeps the loop from going on over an array that has just shifted.
    return;
  }
  if (Command.Len() == 0) return;
  FKeyBind Bind;
  Bind.Name = Key;
  Bind.Command = Command;
  Bindings.AddItem(Bind);
}

// Returns null when the class has no float property of that name; callers then skip the command.
FLOAT* UPlayerInput::FindAxis(FName Name) {
  UFloatProperty* Property = FindField<UFloatProperty>(GetClass(), Name);
  return Property ? Property->ContainerPtrToValuePtr<FLOAT>(this) : nullptr;
}

BYTE* UPlayerInput::FindButton(FName Name) {
  UByteProperty* Property = FindField<UByteProperty>(GetClass(), Name);
  return Property ? Property->ContainerPtrToValuePtr<BYTE>(this) : nullptr;
}

void UPlayerInput::ExecInputCommands(const TCHAR* Command, EInputEvent Event) {
  FString Line;
  const TCHAR* Stream = Command;
  while (ParseLine(&Stream, Line)) {
    const TCHAR* Str = *Line;
    // Read first because it comes before the command itself; a match moves Str past the word.
    const UBOOL bOnRelease = ParseCommand(&Str, TEXT("OnRelease"));
    if (ParseCommand(&Str, TEXT("Axis"))) {
      // Axes are read every frame in PlayerInput, not here.
      continue;
    }
    if (ParseCommand(&Str, TEXT("Button"))) {
      FString Name;
      if (ParseToken(Str, Name, FALSE)) {
        if (BYTE* Button = FindButton(FName(*Name))) {
          // Other events, such as repeats, leave the button as it is.
          if (Event == IE_Pressed) *Button = 1;
          else if (Event == IE_Released) *Button = 0;
        }
      }
      continue;
    }
    if (ParseCommand(&Str, TEXT("Toggle"))) {
      FString Name;
      // Flips on the press alone, so the release does not undo it.
      if (Event == IE_Pressed && ParseToken(Str, Name, FALSE)) {
        if (BYTE* Button = FindButton(FName(*Name))) *Button = *Button ? 0 : 1;
      }
      continue;
    }
    // A command of the controller, on the press (or, marked, on the release).
    const UBOOL bRuns = bOnRelease ? Event == IE_Released : Event == IE_Pressed;
    if (!bRuns) continue;
    if (APlayerController* PC = GetPlayerController()) PC->ConsoleCommand(FString(Str), FALSE);
  }
}

UBOOL UPlayerInput::InputKey(INT /*ControllerId*/, FName Key, EInputEvent Event, FLOAT /*AmountDepressed*/,
                             UBOOL bGamepad) {
  bUsingGamepad = bGamepad ? 1 : 0;
  if (Event == IE_Pressed) {
    // A press of a key already held (a lost release) counts once.
    if (IsPressed(Key)) return FindBinding(Key) != nullptr;
    PressedKeys.AddItem(Key);
  } else if (Event == IE_Released) {
    // A release without a known press is ignored, for instance after FlushPressedKeys.
    if (!IsPressed(Key)) return FALSE;
  }
  // Looked up while the key still counts as held, so releasing a Shift key still finds a binding
  // of that key that asks for Shift.
  const FKeyBind* Bind = FindBinding(Key);
  // A copy, because the command may change the bindings while it runs and leave Bind pointing at
  // nothing valid.
  const FString Command = Bind ? Bind->Command : FString();
  if (Event == IE_Released) PressedKeys.RemoveItem(Key);
  if (!Bind) return FALSE;
  if (Event == IE_Pressed || Event == IE_Released) ExecInputCommands(*Command, Event);
  return TRUE;
}

UBOOL UPlayerInput::InputAxis(INT /*ControllerId*/, FName Key, FLOAT Delta, FLOAT /*DeltaTime*/, UBOOL bGamepad) {
  if (bGamepad) bUsingGamepad = 1;
  if (IsFrameAxis(Key)) {
    // Movement adds up within a frame.
    FLOAT* Existing = AxisValues.Find(Key);
    // Moves of 3 and 4 in the same frame are stored as 7.
    AxisValues.Set(Key, (Existing ? *Existing : 0.f) + Delta);
    FrameAxes.AddUniqueItem(Key);
  } else {
    // The newest position replaces the last one and stays until the next report.
    AxisValues.Set(Key, Delta);
  }
  return FindBinding(Key) != nullptr;
}

void UPlayerInput::ResetInput() {
  // Bindings may name axes beyond the fixed ones cleared below, such as those of a subclass, so
  // these are cleared by name.
  for (const FKeyBind& Bind : Bindings) {
    ForEachAxisCommand(Bind, [this](const FString& Name, const TCHAR*) {
      if (FLOAT* Axis = FindAxis(FName(*Name))) *Axis = 0.f;
    });
  }
  aBaseX = aBaseY = aBaseZ = aMouseX = aMouseY = 0.f;
  aForward = aTurn = aStrafe = aUp = aLookUp = 0.f;
}

void UPlayerInput::PlayerInput(FLOAT DeltaTime) {
  // The axes are summed with += below, so they have to start each frame from zero.
  ResetInput();
  for (const FKeyBind& Bind : Bindings) {
    // Digital keys count while held; analog ones by their value.
    FLOAT Amount = 0.f;
    UBOOL bAnalog = FALSE;
    if (const FLOAT* Value = AxisValues.Find(Bind.Name)) {
      Amount = *Value;
      bAnalog = TRUE;
    } else if (IsPressed(Bind.Name)) {
      Amount = 1.f;
    } else {
      continue;
    }
    // A key may have several bindings; only the one that wins under the modifiers now held adds to
    // the axes.
    if (FindBinding(Bind.Name) != &Bind) continue;
    ForEachAxisCommand(Bind, [&](const FString& Name, const TCHAR* Str) {
      FLOAT Speed = 1.f, DeadZone = 0.f;
      Parse(Str, TEXT("Speed="), Speed);
      Parse(Str, TEXT("DeadZone="), DeadZone);
      // Inside the dead zone nothing is added; outside it the value is not rescaled. With
      // DeadZone=0.2 and Speed=2, a stick at 0.1 gives 0 and one at 0.5 gives 1.
      if (bAnalog && Abs(Amount) < DeadZone) return;
      // Keys on the same axis add up, so two held together with speeds 1 and -1 cancel out.
      if (FLOAT* Axis = FindAxis(FName(*Name))) *Axis += Amount * Speed;
    });
  }
  PostProcessInput(DeltaTime);
  // Mouse movement is used up by this frame; without this the view would keep turning after the
  // mouse stopped. Stick positions stay.
  for (FName Key : FrameAxes) AxisValues.Remove(Key);
  FrameAxes.Empty();
}

// Folds the base and mouse axes into the final ones. With a MouseSensitivity of 0.5, an aMouseX of
// 10 adds 5 to aTurn.
void UPlayerInput::PostProcessInput(FLOAT /*DeltaTime*/) {
  aForward += aBaseY;
  aTurn += aBaseX + aMouseX * MouseSensitivity;
  aLookUp += (bInvertMouse ? -aMouseY : aMouseY) * MouseSensitivity;
  aUp += aBaseZ;
}

void UPlayerInput::FlushPressedKeys() {
  // A copy, since each InputKey call below removes a key from PressedKeys.
  const TArray<FName> Held = PressedKeys;
  // Real releases are sent so that buttons go up and OnRelease commands run. Going backwards lets
  // go of the last key first, so a modifier pressed before it still counts when its binding is
  // looked up.
  for (INT Index = Held.Num() - 1; Index >= 0; --Index) InputKey(0, Held(Index), IE_Released);
  PressedKeys.Empty();
  AxisValues.Empty();
  FrameAxes.Empty();
  ResetInput();
  bStrafe = bRun = bDuck = 0;
}
