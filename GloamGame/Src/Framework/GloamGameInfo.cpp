#include "GloamGameInfo.h"

#include "GloamPawn.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"

namespace {
AGloamGameInfo* GCurrentGameInfo = nullptr;
}

IMPLEMENT_CLASS(UGloamHeroRecord) { PROPERTY(mHero); }

IMPLEMENT_CLASS(AGloamGameInfo) { PROPERTY(mHeroRecord); }

void AGloamGameInfo::Init() {
  Super::Init();
  GCurrentGameInfo = this;
  if (!TimeDilationManager) TimeDilationManager = ConstructObject<UTimeDilationManager>(this);
}

void AGloamGameInfo::BeginDestroy() {
  if (GCurrentGameInfo == this) GCurrentGameInfo = nullptr;
  Super::BeginDestroy();
}

AGloamGameInfo* AGloamGameInfo::GetCurrent() {
  if (GCurrentGameInfo && GCurrentGameInfo->IsPendingKillActor()) return nullptr;
  return GCurrentGameInfo;
}

bool GetGloamHeroViewpoint(FVector& _OutViewpoint) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->mHeroRecord || !Game->mHeroRecord->mHero) return false;
  const AGloamPawn_Hero* Hero = Game->mHeroRecord->mHero;
  if (Hero->IsPendingKillActor()) return false;
  _OutViewpoint = Hero->Location;
  return true;
}
