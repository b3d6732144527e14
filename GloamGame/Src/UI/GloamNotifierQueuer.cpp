#include "GloamNotifierQueuer.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamPickupNotice, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mLocation);
  PROPERTY(mCount);
}

IMPLEMENT_CLASS(UGloamNotifierQueuer) { PROPERTY(mPickups, CPF_Transient); }

void UGloamNotifierQueuer::QueuePickup(UObject* _Item, const FVector& _Location, INT _Count) {
  if (_Count <= 0) return;
  FGloamPickupNotice Notice;
  Notice.mItem = _Item;
  Notice.mLocation = _Location;
  Notice.mCount = _Count;
  mPickups.AddItem(Notice);
}
