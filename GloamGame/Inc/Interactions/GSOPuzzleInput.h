// What the three puzzles (medallion, safe dial, combination lock) share: a latch over four
// directional actions, so that one press makes one step however long it is held and a press made
// while the puzzle is busy is carried out once it can act; the action groups they take over while
// they run; their auto-solve debug switch; and the writes of their properties through handles.
#pragma once

#include "UnName.h"

class UGloamActionMapManager;
class UObject;
struct FComplexInteractionFrame;
struct FGSOPropertyHandle;

namespace GSOPuzzle {

// The level of every lock and unlock of the puzzles' groups (ACTIONLOCK_Gameplay).
inline constexpr BYTE GroupLockLevel = 6;
// The bit of the game info's debug settings word that starts every puzzle solved.
inline constexpr DWORD DebugStartSolved = 0x1000;

// The action map of the frame's player controller; null without one.
UGloamActionMapManager* ActionMap(const FComplexInteractionFrame& _Frame);

// Once per tick. While consumed, the latch holds until its action is released, then clears. While
// not consumed, the first of A, B, C, D requested becomes the latched action; with none requested
// the latched action stays, so a press the node could not act on waits for it. The node sets
// _LatchConsumed when it acts on _LatchedAction. Without a map nothing counts as requested.
void UpdateInputLatch(FName _A, FName _B, FName _C, FName _D, UGloamActionMapManager* _Manager, FName& _LatchedAction,
                      DWORD& _LatchConsumed);

// At the start: "ToolsMenu" and "UIMiniMap" locked, "Medallion" unlocked, at GroupLockLevel.
void BeginInputConduct(UGloamActionMapManager* _Manager);
// At the end: the reverse.
void EndInputConduct(UGloamActionMapManager* _Manager);

// DebugStartSolved is set on the running game info's debug settings.
UBOOL StartsSolved();

// Writes with notification. A float goes into a float property, an integer into an integer or a
// byte property; a bool property takes either as non-zero; any other kind ignores the write.
void WriteFloat(const FGSOPropertyHandle& _Handle, FLOAT _Value, UObject* _Instigator);
void WriteInt(const FGSOPropertyHandle& _Handle, INT _Value, UObject* _Instigator);
// The value as a float, an integer or a bool; 0 for any other kind or an invalid handle.
FLOAT ReadFloat(const FGSOPropertyHandle& _Handle);
INT ReadInt(const FGSOPropertyHandle& _Handle);

}  // namespace GSOPuzzle
