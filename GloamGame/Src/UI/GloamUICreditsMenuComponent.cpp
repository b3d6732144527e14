#include "GloamUICreditsMenuComponent.h"

#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUICreditsMenuComponent) {}
IMPLEMENT_CLASS(UGloamUICreditsMenu) {}

UGloamUICreditsMenuComponent::UGloamUICreditsMenuComponent() {
  Kind = UIKIND_CreditsMenu;
  MenuClass = UGloamUICreditsMenu::StaticClass();
}

UAkEvent* UGloamUICreditsMenu::GetMenuSound(INT _Kind) const {
  if (mSoundSet && _Kind >= MENUSOUND_OwnOpen && _Kind <= MENUSOUND_Close) {
    const UBOOL bOwnSet = _Kind == MENUSOUND_OwnOpen || _Kind == MENUSOUND_OwnClose;
    const UGloamUIAudioSettings* Set = bOwnSet ? mMenuSoundSet : mSoundSet;
    const UBOOL bOpening = _Kind == MENUSOUND_OwnOpen || _Kind == MENUSOUND_Open;
    UAkEvent* Event = Set ? (bOpening ? Set->mCreditsOpenEvent : Set->mCreditsCloseEvent) : nullptr;
    if (Event) return Event;
  }
  return Super::GetMenuSound(_Kind);
}
