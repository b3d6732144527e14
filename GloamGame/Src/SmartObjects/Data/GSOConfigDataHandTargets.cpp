/*
 * Registers the hand target entries with the property system and finds one by action id, scanning
 * in order and giving null for None or no match.
 */
#include "Data/GSOConfigDataHandTargets.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGSOHandTargetEntry, GloamGame) {
  PROPERTY(mActionId);
  PROPERTY(mLeftHand);
  PROPERTY(mRightHand);
}
IMPLEMENT_CLASS(UGSOConfigDataHandTargets) { PROPERTY(mEntries, CPF_Edit); }

const FGSOHandTargetEntry* UGSOConfigDataHandTargets::FindEntry(FName _ActionId) const {
  if (_ActionId.IsNone()) return nullptr;
  for (const FGSOHandTargetEntry& Entry : mEntries) {
    if (Entry.mActionId == _ActionId) return &Entry;
  }
  return nullptr;
}
