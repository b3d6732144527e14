// The game's player input: after the engine's input of each frame it decides which of the
// player's requested actions reach the hero. It gathers the requested actions some active 3C
// state accepts and whose table entry says available, settles conflicts by priority, and offers
// the survivors, highest first, to the hero's 3C manager until one is taken; a refused action
// kept by the 3C controller is retried on the next frame.
#pragma once

#include "UnPlayerInput.h"

#include "UnArray.h"
#include "UnName.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloamActionMapManager;
struct FActionRequestDelegate;
class UGloamUIContextualActionsComponent;

class UGloamPlayerInput : public UGamePlayerInput {
  DECLARE_CLASS(UGloamPlayerInput, UGamePlayerInput, CLASS_Config | CLASS_Transient, GloamGame)

public:
  // What the engine's own key bindings put on its stick axes this frame (right, forward), before
  // the move input takes their place; the controller's move input adds it.
  NOT_REFLECTED FVector2D mBoundStick;

  // The engine's input, then the arbitration.
  void PlayerInput(FLOAT _DeltaTime) override;
  virtual void InternalPlayerInput(FLOAT _DeltaTime);

  // Not locked, registered, and its entry says available now (remembered in bWasAvailable).
  UBOOL IsActionRequestUsable(FName _Action);
  // Not locked, registered, and among this frame's available requests.
  UBOOL IsActionRequestAvailable(FName _Action);
  void GatherAvailableRequests(TArray<FActionRequestDelegate*>& _OutList);
  // Interact with its negative feedback both set aside; of two conflicting actions the higher
  // priority stays (the earlier one on a tie).
  void ResolveRequestConflicts(TArray<FActionRequestDelegate*>& _List);
  // Highest priority first.
  static void SortRequestsByPriority(TArray<FActionRequestDelegate*>& _List);
  // The entry's priority for this frame, computed once and clamped to [0, 1] (NaN: 0).
  static FLOAT GetCachedPriority(FActionRequestDelegate& _Entry);

  AGloamPlayerController* GetGloamController() const;

protected:
  // Per-frame working lists, emptied at each use and kept for their storage, so that a frame in
  // steady state allocates nothing.
  NOT_REFLECTED TArray<FName> mGatheredNames;
  NOT_REFLECTED TArray<FName> mConflicts;
  NOT_REFLECTED TArray<FActionRequestDelegate*> mExecutionList;

  UGloamActionMapManager* GetActionMap() const;
  // The HUD's prompts, when a running game has them.
  virtual UGloamUIContextualActionsComponent* GetContextualActions() const;
  // Every registered action's prompt follows whether it was available this frame.
  void UpdatePrompts(AGloamPawn_Hero* _Hero, UGloamUIContextualActionsComponent* _Prompts);
  // What follows an accepted action: its callback, its prompt used, the hero's crouch, the action
  // map told and the level scripts' action-handled events.
  void OnActionExecuted(AGloamPawn_Hero* _Hero, FActionRequestDelegate& _Entry,
                        UGloamUIContextualActionsComponent* _Prompts);
  // The actions that may not run together with this one.
  virtual void GetConflictingActions(FName _Action, TArray<FName>& _OutActions) const;
};
