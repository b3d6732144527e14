/*
 * Registers the entry sub-manager's class; its EnterGame does nothing.
 */
#include "GloamGameEntrySubManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamGameEntrySubManager) {}

void UGloamGameEntrySubManager::EnterGame() {}
