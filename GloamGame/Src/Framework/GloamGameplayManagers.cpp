#include "GloamGameplayManagers.h"

#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AGloamShortcut) {}

IMPLEMENT_CLASS(UGloamShortcutManager) { PROPERTY(mCurrentShortcut); }

void UGloamShortcutManager::TeleportToShortcut(AActor* _Shortcut, APawn* _Hero) {
  mCurrentShortcut = _Shortcut;
  if (_Shortcut && _Hero) _Hero->TeleportTo(_Shortcut->Location, _Shortcut->Rotation, TRUE);
}

void UGloamShortcutManager::TeleportToLocation(const FVector& _Location, APawn* _Hero) {
  mCurrentShortcut = nullptr;
  if (_Hero) _Hero->TeleportTo(_Location, FRotator(0, 0, 0), TRUE);
}

IMPLEMENT_CLASS(UGloamGameplayEventsWriter) { PROPERTY_BOOL(mbLogging); }
