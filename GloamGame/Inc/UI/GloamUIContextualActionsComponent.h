// The contextual actions shown on the HUD (UI kind 12): the state of each action by its id.
#pragma once

#include "GloamUIComponentManager.h"
#include "UnMap.h"

class AActor;
class USkeletalMeshComponent;

// A contextual action on screen, anchored on a bone of a mesh (none: on the HUD's own place).
struct FGloamShownContextualAction {
  INT Action = 0;
  USkeletalMeshComponent* AnchorMesh = nullptr;
  FName AnchorBone;
};
DECLARE_STRUCT(FGloamShownContextualAction)

// What a prompt shows beside its action: its label and a second text (either may be empty).
struct FGloamContextualActionData {
  FString mLabel;
  FString mSecondText;
};
DECLARE_STRUCT(FGloamContextualActionData)

inline constexpr INT GLOAMUI_ContextualActions = 12;
// The action state the hero clears when it starts.
inline constexpr INT CONTEXTUALACTION_HeroStart = 0x0A01;

class UGloamUIContextualActionsComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIContextualActionsComponent, UGloamUIComponent, 0, GloamGame)

public:
  TMap<INT, INT> mActionStates;
  // The actions shown now, in the order they were added; each at most once.
  TArray<FGloamShownContextualAction> mShownActions;

  UGloamUIContextualActionsComponent() { mKind = GLOAMUI_ContextualActions; }
  // The running game's HUD prompts; none without a game or its UI.
  static UGloamUIContextualActionsComponent* GetCurrent();
  virtual void SetActionState(INT _Action, INT _State) { mActionStates.Set(_Action, _State); }
  // -1 for an action never set.
  INT GetActionState(INT _Action) const;
  // Shows the action (again: its anchor is replaced).
  virtual void AddAction(INT _Action, USkeletalMeshComponent* _AnchorMesh, FName _AnchorBone);
  // _bAtOnce: without the action's outro.
  virtual void RemoveAction(INT _Action, UBOOL _bAtOnce);
  UBOOL IsActionShown(INT _Action) const;

  // The prompts shown now, by name, in the order they came; and those last taken down because
  // their action was used.
  TArray<FName> mShownPrompts;
  TArray<FName> mUsedPrompts;
  // Shows the prompt (once); _Flags is passed on to the HUD.
  virtual void AddAction(FName _Prompt, INT _Flags);
  // Takes the prompt down; _Flags 1: its action was used.
  virtual void RemoveAction(FName _Prompt, INT _Flags);
  UBOOL IsPromptShown(FName _Prompt) const { return mShownPrompts.ContainsItem(_Prompt); }
  // The state flag of a prompt (its highlight while its action runs); 0 for one never set.
  TMap<FName, INT> mPromptStates;
  virtual void UpdateAction(FName _Prompt, INT _State) { mPromptStates.Set(_Prompt, _State); }
  // The state a prompt is to show with, set before it is added (the interactions' prompts).
  virtual void SetActionState(FName _Prompt, INT _State) { mPromptStates.Set(_Prompt, _State); }
  // Shows the prompt as the smart objects' slots ask: _Flags as above, _Extra passed on to the HUD.
  virtual void AddAction(FName _Prompt, INT _Flags, INT _Extra);
  // The texts a shown prompt carries.
  virtual void UpdateAction(FName _Prompt, const FGloamContextualActionData& _Data);
  NOT_REFLECTED TMap<FName, FGloamContextualActionData> mPromptData;
  NOT_REFLECTED TMap<FName, INT> mPromptExtras;
  INT GetPromptState(FName _Prompt) const;
  // Where a prompt is shown: on a bone of a mesh (the drag's prompt at the body's pelvis).
  NOT_REFLECTED TMap<FName, FGloamShownContextualAction> mPromptAnchors;
  virtual void SetActionAnchor(FName _Prompt, USkeletalMeshComponent* _Mesh, FName _Bone);
};
