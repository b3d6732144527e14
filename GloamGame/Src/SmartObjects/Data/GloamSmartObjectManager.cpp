#include "Data/GloamSmartObjectManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectManager) { PROPERTY(DebugFlags); }

UBOOL IsSmartObjectDebugFlagSet(BYTE _Flags) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->SmartObjectManager && (Game->SmartObjectManager->DebugFlags & _Flags) != 0;
}
