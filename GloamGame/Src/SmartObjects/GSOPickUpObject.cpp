#include "GSOPickUpObject.h"

#include "GloamInventoryItemDatabase.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamSOItemHandle, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mCount, CPF_Edit);
}

IMPLEMENT_CLASS(AGSOPickUpObject) {
  CONFIG(Engine);
  PROPERTY_INT(mInteractionFlags);
  PROPERTY(mItems, CPF_Edit);
}

void AGSOPickUpObject::GetItemHandles(TArray<FGloamSOItemHandle>& _Out) const {
  for (const FGloamSOItemHandle& Handle : mItems) _Out.AddItem(Handle);
}
