// The game's registry of the contextual prompts the world's objects show while the player is near
// them: a prompt per key, shown and taken down through the HUD's prompt component.
#pragma once

#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamContextualPromptRegistry : public UObject {
  DECLARE_CLASS(UGloamContextualPromptRegistry, UObject, 0, GloamGame)

public:
  // The prompt each key shows now.
  NOT_REFLECTED TMap<FName, FName> mShownPrompts;

  // The running game's; null without a game.
  static UGloamContextualPromptRegistry* GetCurrent();
  // Shows the prompt of the key with its label, over the anchor actor when there is one (at its
  // socket when one is named; a key shows one prompt: an earlier one goes); nothing without the
  // HUD's prompt component.
  void AddContextualPrompt(FName _Key, FName _Prompt, const FUITextRef& _Label, INT _Value, INT _Extra, AActor* _Anchor = nullptr,
                           FName _AnchorSocket = NAME_None);
  // Takes the key's prompt down; nothing for a key that shows none.
  void RemoveContextualPrompt(FName _Key);
};
