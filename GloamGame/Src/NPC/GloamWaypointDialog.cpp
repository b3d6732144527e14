#include "GloamWaypointDialog.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointDialog_InteractionItem) {}
IMPLEMENT_CLASS(UWaypointDialog_AnimationItem) {}

UBOOL FWaypointDialogTrackPlayer::AcceptsItem(const UClass* _ItemKind) const {
  if (mbAcceptAll) return TRUE;
  return _ItemKind && _ItemKind != UWaypointDialog_InteractionItem::StaticClass() &&
         _ItemKind != UWaypointDialog_AnimationItem::StaticClass();
}
