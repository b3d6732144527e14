/*
 * Keeps track of the contextual actions on show, in two separate sets. Numbered actions sit in one
 * array together with the mesh and bone they are anchored to. Named prompts sit in a list of
 * names, while their text, extra value and anchor are held in maps keyed by the name. The methods
 * here only change or read this stored state and draw nothing themselves.
 */
#include "GloamUIContextualActionsComponent.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamShownContextualAction, GloamGame) {
  PROPERTY(Action);
  PROPERTY(AnchorMesh);
  PROPERTY(AnchorBone);
}

IMPLEMENT_STRUCT(FGloamContextualActionData, GloamGame) {
  PROPERTY(mLabel);
  PROPERTY(mSecondText);
}

IMPLEMENT_CLASS(UGloamUIContextualActionsComponent) {
  PROPERTY(mActionStates, CPF_Transient);
  PROPERTY(mShownActions, CPF_Transient);
  PROPERTY(mShownPrompts, CPF_Transient);
  PROPERTY(mUsedPrompts, CPF_Transient);
  PROPERTY(mPromptStates, CPF_Transient);
}

UGloamUIContextualActionsComponent* UGloamUIContextualActionsComponent::GetCurrent() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->UIComponentManager
             ? Game->UIComponentManager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)
             : nullptr;
}

INT UGloamUIContextualActionsComponent::GetActionState(INT _Action) const {
  const INT* State = mActionStates.Find(_Action);
  // An action without a stored state gives -1, whereas an unknown prompt below gives 0.
  return State ? *State : -1;
}

INT UGloamUIContextualActionsComponent::GetPromptState(FName _Prompt) const {
  const INT* State = mPromptStates.Find(_Prompt);
  return State ? *State : 0;
}

void UGloamUIContextualActionsComponent::AddAction(INT _Action, USkeletalMeshComponent* _AnchorMesh, FName _AnchorBone) {
  for (FGloamShownContextualAction& Shown : mShownActions) {
    // Adding an action that is already shown only moves its anchor, so an action appears in the
    // array at most once and keeps its place.
    if (Shown.Action != _Action) continue;
    Shown.AnchorMesh = _AnchorMesh;
    Shown.AnchorBone = _AnchorBone;
    return;
  }
  FGloamShownContextualAction Shown;
  Shown.Action = _Action;
  Shown.AnchorMesh = _AnchorMesh;
  Shown.AnchorBone = _AnchorBone;
  mShownActions.AddItem(Shown);
}

void UGloamUIContextualActionsComponent::RemoveAction(INT _Action, UBOOL /*_bAtOnce*/) {
  // Runs backwards because Remove shifts the later entries down; going forwards would skip the one
  // after a removed entry.
  for (INT Index = mShownActions.Num() - 1; Index >= 0; --Index) {
    if (mShownActions(Index).Action == _Action) mShownActions.Remove(Index);
  }
}

UBOOL UGloamUIContextualActionsComponent::IsActionShown(INT _Action) const {
  for (const FGloamShownContextualAction& Shown : mShownActions) {
    if (Shown.Action == _Action) return TRUE;
  }
  return FALSE;
}

void UGloamUIContextualActionsComponent::AddAction(FName _Prompt, INT /*_Flags*/) {
  if (!_Prompt.IsNone()) mShownPrompts.AddUniqueItem(_Prompt);
}

void UGloamUIContextualActionsComponent::AddAction(FName _Prompt, INT _Flags, INT _Extra) {
  if (_Prompt.IsNone()) return;
  AddAction(_Prompt, _Flags);
  // The latest extra value replaces an earlier one, even if the prompt was already listed.
  mPromptExtras.Set(_Prompt, _Extra);
}

void UGloamUIContextualActionsComponent::UpdateAction(FName _Prompt, const FGloamContextualActionData& _Data) {
  // The prompt need not be shown yet; its data waits in the map until RemoveAction drops it.
  if (!_Prompt.IsNone()) mPromptData.Set(_Prompt, _Data);
}

void UGloamUIContextualActionsComponent::RemoveAction(FName _Prompt, INT _Flags) {
  // A prompt counts as used only if it was really on show and bit 0 of the flags is set: flags of
  // 3 record it, flags of 2 do not.
  if (mShownPrompts.RemoveItem(_Prompt) > 0 && (_Flags & 1)) mUsedPrompts.AddUniqueItem(_Prompt);
  mPromptData.Remove(_Prompt);
  mPromptExtras.Remove(_Prompt);
}

void UGloamUIContextualActionsComponent::SetActionAnchor(FName _Prompt, USkeletalMeshComponent* _Mesh, FName _Bone) {
  // The map key names the prompt, so Action is not filled in here.
  FGloamShownContextualAction Anchor;
  Anchor.AnchorMesh = _Mesh;
  Anchor.AnchorBone = _Bone;
  mPromptAnchors.Set(_Prompt, Anchor);
}
