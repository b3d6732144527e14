/*
 * Decides whether a streamed level is wanted: by default it is until an unload is requested. The
 * always-loaded kind ignores that request once the match runs and follows bShouldBeLoaded instead,
 * while the on-demand kind also needs a positive request count.
 */
#include "GloamLevelStreaming.h"

#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnLevel.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamLevelStreaming) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamLevelStreamingAlwaysLoaded) {}
IMPLEMENT_CLASS(UGloamLevelStreamingOnDemand) {
  PROPERTY(mRequestCount, CPF_Transient);
  PROPERTY(mRequestingLevel, CPF_Transient);
}

UBOOL UGloamLevelStreaming::ShouldBeLoaded(const FVector& /*ViewLocation*/) { return !bUnloadRequested; }

UBOOL UGloamLevelStreamingAlwaysLoaded::ShouldBeLoaded(const FVector& ViewLocation) {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const AGameInfo* Game = Info ? Info->Game : nullptr;
  // With no world, world info or game, or while the match still waits to start, the base test
  // decides.
  if (Game && !Game->bWaitingToStartMatch) return bShouldBeLoaded;
  return Super::ShouldBeLoaded(ViewLocation);
}

UBOOL UGloamLevelStreamingOnDemand::ShouldBeLoaded(const FVector& ViewLocation) {
  return Super::ShouldBeLoaded(ViewLocation) && mRequestCount > 0;
}

void UGloamLevelStreamingOnDemand::CopyStreamingState(const ULevelStreaming* Other) {
  Super::CopyStreamingState(Other);
  // The cast gives null for another streaming class, in which case the count and the requesting
  // level are not copied.
  if (const auto* OnDemand = Cast<UGloamLevelStreamingOnDemand>(const_cast<ULevelStreaming*>(Other))) {
    mRequestCount = OnDemand->mRequestCount;
    mRequestingLevel = OnDemand->mRequestingLevel;
  }
}

void UGloamLevelStreamingOnDemand::AddRequest() {
  ++mRequestCount;
  mRequestingLevel = GWorld ? GWorld->CurrentLevel : nullptr;
}

void UGloamLevelStreamingOnDemand::RemoveRequest() {
  if (mRequestingLevel == (GWorld ? GWorld->CurrentLevel : nullptr)) --mRequestCount;
}
