#include "GloamCustomHardestModeManager.h"

#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamCustomHardestModeManager) {
  PROPERTY(mLastFailLocation, CPF_Transient);
  PROPERTY_INT(mFailCount, CPF_Transient);
}

void UGloamCustomHardestModeManager::Fail(const FVector& _Location, UBOOL _bFlag) {
  mLastFailLocation = _Location;
  mbLastFailFlag = _bFlag;
  ++mFailCount;
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) Hero->OpenDeathMenu();
}
