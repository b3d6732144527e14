#include "GloamGameInfo.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIManager.h"
#include "GloamElements.h"
#include "GloamGameFlow.h"
#include "GloamHelpers.h"
#include "GloamObjective.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectDefinition.h"
#include "GloamUIComponentManager.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"

namespace {
AGloamGameInfo* GCurrentGameInfo = nullptr;
}

IMPLEMENT_CLASS(UGloamHeroRecord) { PROPERTY(mHero); }

IMPLEMENT_CLASS(AGloamGameInfo) {
  PROPERTY(mHeroRecord);
  PROPERTY(mObjectiveManager);
  PROPERTY(mUIComponentManager);
  PROPERTY(mProgressIndex);
  PROPERTY(mEventRecorder);
  PROPERTY(AIManager);
  PROPERTY(ElementInteractionManager);
  PROPERTY(SmartObjectPoolsManager);
  PROPERTY(mGameFlow);
  PROPERTY_BOOL(mbRetainCheckpointOverGC);
}

AGloamGameInfo::AGloamGameInfo() {
  PlayerControllerClass = AGloamPlayerController::StaticClass();
  DefaultPawnClass = AGloamPawn_Hero::StaticClass();
}

void AGloamGameInfo::Init() {
  Super::Init();
  GCurrentGameInfo = this;
  if (!TimeDilationManager) TimeDilationManager = ConstructObject<UTimeDilationManager>(this);
  if (!mEventRecorder) {
    mEventRecorder = ConstructObject<UBroadcastPublisher>(this);
    mEventRecorder->SetChannel(BROADCAST_GameMenuEvents);
  }
}

UBOOL AGloamGameInfo::IsEventRecorderActive() const { return mEventRecorder && mEventRecorder->IsSubscribed(); }

void AGloamGameInfo::RecordEvent(INT _EventId) {
  if (IsEventRecorderActive()) mEventRecorder->PublishEmpty(_EventId);
}

void AGloamGameInfo::BeginDestroy() {
  if (GCurrentGameInfo == this) GCurrentGameInfo = nullptr;
  Super::BeginDestroy();
}

AGloamGameInfo* AGloamGameInfo::GetCurrent() {
  if (GCurrentGameInfo && GCurrentGameInfo->IsPendingKillActor()) return nullptr;
  return GCurrentGameInfo;
}

INT GetWorldProgressIndex() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mProgressIndex : 0;
}

bool GetGloamHeroViewpoint(FVector& _OutViewpoint) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->mHeroRecord || !Game->mHeroRecord->mHero) return false;
  const AGloamPawn_Hero* Hero = Game->mHeroRecord->mHero;
  if (Hero->IsPendingKillActor()) return false;
  _OutViewpoint = Hero->Location;
  return true;
}

INT AGloamGameInfo::IsPlayerOnTutorial() const { return mLevelScriptGlobals.GetValue(GLOBALVAR_PlayerOnTutorial); }

INT AGloamGameInfo::IsPlayerInBossFight() const { return mLevelScriptGlobals.GetValue(GLOBALVAR_PlayerInBossFight); }
