// The controller-settings screen's table of action texts: for every action it shows (the UI
// configuration's "mActionControlToDisplay" of "GloamGame.GloamUIControllerSettingsScreen", then
// "JumpDown"), the binding texts for the game pad and for the keyboard and mouse, each with and
// without the state. The action map manager rebuilds it whenever its bindings change.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

class UGloamActionMapManager;

struct FGloamControlDisplayRecord {
  FName mAction;
  FString mGamePadText;
  FString mGamePadTextWithState;
  FString mKeyboardText;
  FString mKeyboardTextWithState;
};

void BuildControlDisplayTable(UGloamActionMapManager* _Manager);
const TArray<FGloamControlDisplayRecord>& GetControlDisplayTable();
