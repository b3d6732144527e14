// The force-control stack of a skeletal mesh: named physics states of its body pushed and popped by
// game code (a corpse's "Ragdoll", a dragged body's), the top one driving the body, blended in over
// a blend time. The bottom of the stack is the mesh's default state.
#pragma once

#include "UnObject.h"

class USkeletalMeshComponent;

// Stack flags: both must be set before game code pushes or pops states.
inline constexpr DWORD ZUDIDSTACK_Initialized = 0x2;  // the mesh's bodies exist for it
inline constexpr DWORD ZUDIDSTACK_Enabled = 0x8;      // it drives the bodies

// A physics state of the body, registered with the stack by name.
class UZudidState : public UObject {
  DECLARE_CLASS(UZudidState, UObject, 0, Engine)

public:
  FName StateName;
};

struct FZudidStackEntry {
  FName StateName;
  UZudidState* State = nullptr;
  // How the state blends in (seconds) and its second parameter, as pushed.
  FLOAT BlendParam = 0.f;
  FLOAT BlendParam2 = 0.f;
};
DECLARE_STRUCT(FZudidStackEntry)

class UZudidStack : public UObject {
  DECLARE_CLASS(UZudidStack, UObject, 0, Engine)

public:
  DWORD StateFlags = 0;
  // The states that may be pushed, by name.
  TArray<UZudidState*> RegisteredStates;
  // The pushed states; the top is the last.
  TArray<FZudidStackEntry> Entries;
  // The blend toward the top state now running: its length and how far it is.
  FLOAT ActiveBlendTime = 0.f;
  FLOAT ActiveBlendElapsed = 0.f;

  UBOOL IsActive() const {
    constexpr DWORD Both = ZUDIDSTACK_Initialized | ZUDIDSTACK_Enabled;
    return (StateFlags & Both) == Both;
  }
  UBOOL IsEmpty() const { return Entries.Num() == 0; }
  // The top entry's state name; none when empty.
  FName GetTopStateName() const;
  UZudidState* FindRegisteredState(FName StateName) const;

  // Pushes the registered state of that name (the entry already on the stack when it is there).
  // Null while the stack is not active or for a state nobody registered.
  const FZudidStackEntry* PushZudidState(FName StateName, FLOAT BlendParam, FLOAT BlendParam2);
  // Removes the named state; when it was the top, the state below blends in over BlendTime. FALSE
  // when it was not on the stack.
  UBOOL PopZudidState(FName StateName, FLOAT BlendTime);
};
