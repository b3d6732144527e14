/*
 * Writes switch distances from the action's entries into the world info's current distance table,
 * choosing the entry list that fits that table.
 */
#include "GloamSeqAct_MIAVSetSwitchDistance.h"

#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

IMPLEMENT_STRUCT(FGloamSwitchDistanceEntry, GloamGame) {
  PROPERTY(mSlot, CPF_Edit);
  PROPERTY(mDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_MIAVSetSwitchDistance) {
  CONFIG(Engine);
  PROPERTY(mSwitchDistances, CPF_Edit);
  PROPERTY(mHighEndSwitchDistances, CPF_Edit);
}

void UGloamSeqAct_MIAVSetSwitchDistance::Activated() {
  Super::Activated();
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  FLOAT* Table = Info->GetSwitchDistanceTable();
  // The table's address tells which set is in use, so high-end values go only into the high-end
  // table.
  const TArray<FGloamSwitchDistanceEntry>& Entries = Table == Info->SwitchDistancesHighEnd ? mHighEndSwitchDistances : mSwitchDistances;
  for (const FGloamSwitchDistanceEntry& Entry : Entries) {
    // A slot byte of the level's data past the three entries would write beyond the table.
    if (Entry.mSlot >= AWorldInfo::NumSwitchDistances) continue;
    // Slots without an entry keep their value, and the last of several entries for one slot wins.
    Table[Entry.mSlot] = (FLOAT)Entry.mDistance;
  }
}
