/*
 * Registers two stash structs and their fields with the reflection system; the registration order
 * follows the lists below, with no runtime logic.
 */
#include "GloamExtraStashContent.h"

#include "GloamInventoryItemDatabase.h"
#include "GloamObjective.h"
#include "GloamMissionData.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamExtraStashItem, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
  PROPERTY(mQuestData);
  PROPERTY(mObjective);
}

IMPLEMENT_STRUCT(FGloamExtraStashContent, GloamGame) {
  PROPERTY_BOOL(mbSkip);
  PROPERTY(mMarkerItem);
  PROPERTY(mItems);
}
