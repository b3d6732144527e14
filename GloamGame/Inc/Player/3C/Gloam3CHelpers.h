// What the 3C code (the hero's components, moves and targeting) shares: the hero of a 3C
// controller, his player controller, its action maps and stick, his camera aim, a pawn's mesh and
// animation-tree variables, the transitions that end or replace a move's state, the climbing
// checks' trace flags, and small vector and angle operations.
#pragma once

#include "3C/GloamMoveState.h"
#include "CoreTypes.h"
#include "GameStateMachineBase.h"
#include "UnName.h"
#include "UnVector.h"

#include <initializer_list>

class AActor;
class AGloamPawn_Hero;
class AGloamPlayerController;
class FGloam3CController;
class UGloamActionMapManager;
class UGloamCameraAimComponent;
class UGloamUIContextualActionsComponent;
class USkeletalMeshComponent;

// The climbing checks: the cosine of 45 degrees, and what the body and sweep traces hit.
inline constexpr FLOAT Cos45 = 0.70710677f;
inline constexpr DWORD TraceBodyFlags = 0xC022DF;
inline constexpr DWORD TraceSweepFlags = 0xC020DF;

// Each null without what it goes through.
AGloamPawn_Hero* HeroOf(const FGloam3CController* _Controller);
// Whether a "Fall" may take the hero into his fall: not with the floor still within the probe
// below his feet (that "Fall" is spent without a transition). Without a hero to ask, it may.
UBOOL MayEnterFall(const FGloam3CController* _Controller);
AGloamPlayerController* PlayerOf(const AGloamPawn_Hero* _Hero);
AGloamPlayerController* PlayerOf(const FGloam3CController* _Controller);
UGloamActionMapManager* GetActionMaps(const AGloamPawn_Hero* _Hero);
UGloamActionMapManager* GetActionMaps(const FGloam3CController* _Controller);
UGloamCameraAimComponent* GetAim(const AGloamPawn_Hero* _Hero);
// The running game's contextual-actions UI component.
UGloamUIContextualActionsComponent* GetContextualActions();
// The player's forward stick (0 without a player input).
FLOAT GetForwardStick(const AGloamPawn_Hero* _Hero);
// Neither stick axis is off its rest.
UBOOL IsStickAtRest(const FVector2D& _Stick);

// A pawn's skeletal mesh; null for other actors.
USkeletalMeshComponent* MeshOf(const AActor* _Actor);
// A variable of the pawn's animation tree; nothing without a mesh.
void SetAnimBool(const AActor* _Pawn, const TCHAR* _Name, UBOOL _bValue);
void SetAnimInt(const AActor* _Pawn, const TCHAR* _Name, INT _Value);
void SetAnimFloat(const AActor* _Pawn, const TCHAR* _Name, FLOAT _Value);

// Whether the hero's 3C machine is in a state of that type.
UBOOL InHeroState(const AGloamPawn_Hero* _Hero, INT _TypeId);
// Whether the action is one of the names.
UBOOL IsAction(FName _Action, std::initializer_list<const TCHAR*> _Names);
// A name made on first use, into the slot the caller keeps.
const FName& CachedName(const TCHAR* _Text, FName& _Slot);
// The components of a vector, each within _Tolerance of the other's.
UBOOL IsWithin(const FVector& _A, const FVector& _B, FLOAT _Tolerance);
// 0 to 1; a NaN stays one.
inline FLOAT Clamp01(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 1.f ? 1.f : _Value); }
// 1/6 as the smoothing has it, in single precision.
inline constexpr FLOAT OneSixth = 0.16666667f;
// On the ground plane: Z dropped; the ground-plane right of a forward direction (the engine's Y
// axis for that yaw).
inline FVector Flat(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }
inline FVector RightOf(const FVector& _Forward) { return FVector(-_Forward.Y, _Forward.X, 0.f).SafeNormal(); }
// A rotator axis within one turn, signed (-32768 to 32767).
inline INT WrapUnits(INT _Units) { return (INT)(SWORD)(WORD)(_Units & 0xFFFF); }

// A state's context, as transitions carry it.
inline QWORD ContextWord(const void* _Pointer) { return reinterpret_cast<QWORD>(_Pointer); }
// The transition that ends a sub-machine: to its terminal state.
FGameStateTransition Done();
// To a state of class T, with its context.
template <class T> FGameStateTransition ReplaceBy(void* _Context) {
  return FGameStateTransition::Replace(Gloam3CFactory<T>(), ContextWord(_Context));
}
