/*
 * Keeps one static table of the binding texts to show for a list of actions, for gamepad and
 * keyboard, each with and without state. BuildControlDisplayTable refills it from the UI ini and
 * the action map manager; until it has run, GetControlDisplayTable returns an empty table.
 */
#include "GloamControlDisplayTable.h"

#include "GloamActionMapManager.h"
#include "UnConfig.h"
#include "WindowDriverFlags.h"

namespace {

TArray<FGloamControlDisplayRecord>& GetTable() {
  static TArray<FGloamControlDisplayRecord> Table;
  return Table;
}

}  // namespace

void BuildControlDisplayTable(UGloamActionMapManager* _Manager) {
  TArray<FGloamControlDisplayRecord>& Table = GetTable();
  // Emptied before the manager is tested, so a null manager leaves no texts from an earlier build.
  Table.Empty();
  if (!_Manager) return;
  TArray<FString> Actions;
  if (GConfig) {
    GConfig->GetArray(TEXT("GloamGame.GloamUIControllerSettingsScreen"), TEXT("mActionControlToDisplay"), Actions,
                      GUIIni);
  }
  Actions.AddItem(FString(TEXT("JumpDown")));
  // Each device's texts are taken with that device in use; the flag is put back after.
  const INT KeyboardMouseActive = GKeyboardMouseActive;
  for (const FString& Action : Actions) {
    // Names longer than FName::MaxNameLength are dropped here, before an FName is made from them.
    if (Action.IsEmpty() || Action.LenChars() > FName::MaxNameLength) continue;
    FGloamControlDisplayRecord Record;
    Record.mAction = FName(*Action);
    GKeyboardMouseActive = 0;
    _Manager->GetActionBindingText(Record.mGamePadText, Record.mAction, FALSE, FALSE);
    _Manager->GetActionBindingText(Record.mGamePadTextWithState, Record.mAction, TRUE, FALSE);
    GKeyboardMouseActive = 1;
    _Manager->GetActionBindingText(Record.mKeyboardText, Record.mAction, FALSE, FALSE);
    _Manager->GetActionBindingText(Record.mKeyboardTextWithState, Record.mAction, TRUE, FALSE);
    Table.AddItem(Record);
  }
  GKeyboardMouseActive = KeyboardMouseActive;
}

const TArray<FGloamControlDisplayRecord>& GetControlDisplayTable() { return GetTable(); }
