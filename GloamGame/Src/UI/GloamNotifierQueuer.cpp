/*
 * Collects pickup notices in a transient array and, separately, posts a subtitle record to the
 * HUD's notifier for new map data.
 */
#include "GloamNotifierQueuer.h"

#include "GloamUISubtitlesManager.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"

IMPLEMENT_STRUCT(FGloamPickupNotice, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mLocation);
  PROPERTY(mCount);
}

IMPLEMENT_CLASS(UGloamNotifierQueuer) { PROPERTY(mPickups, CPF_Transient); }

void UGloamNotifierQueuer::QueuePickup(UObject* _Item, const FVector& _Location, INT _Count) {
  // Zero and negative counts queue nothing. Repeated pickups of one item are appended as separate
  // notices, not merged.
  if (_Count <= 0) return;
  FGloamPickupNotice Notice;
  Notice.mItem = _Item;
  Notice.mLocation = _Location;
  Notice.mCount = _Count;
  mPickups.AddItem(Notice);
}

void UGloamNotifierQueuer::ShowNewMapDataNotification(UObject* _Region) {
  UGloamUINotifierSystem* Notifier = GetHUDComponent<UGloamUINotifierSystem>(GLOAMUI_Notifier);
  // Without a notifier or region the request is dropped, not kept for later.
  if (!Notifier || !_Region) return;
  FGloamSubtitleRecord Record;
  Record.mTexts[0] = Localize(TEXT("MapData"), TEXT("HUD_NewMapData"), TEXT("Tst_Global_UI"));
  Record.mTexts[1] = _Region->GetName();
  Record.mbDisplay = TRUE;
  Notifier->PostNotification(Record);
}
