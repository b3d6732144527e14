// The game's kinds of streamed sub-level: one that stays loaded, and one that is loaded only while
// something asks for it (the play-verozada smart objects, the game framework). Each kind has a
// colour, which is how tools tell them apart.
#pragma once

#include "UnColor.h"
#include "UnStreaming.h"

class ULevel;

class UGloamLevelStreaming : public ULevelStreaming {
  DECLARE_ABSTRACT_CLASS(UGloamLevelStreaming, ULevelStreaming, CLASS_Config, GloamGame)

public:
  // Loaded unless an unload was asked for; shown and blocking as it is loaded.
  UBOOL ShouldBeLoaded(const FVector& ViewLocation) override;
  UBOOL ShouldBeVisible(const FVector& ViewLocation) override { return ShouldBeLoaded(ViewLocation); }
  UBOOL ShouldBlockOnLoad() override { return ShouldBeLoaded(FVector(0.f, 0.f, 0.f)); }
  virtual FColor GetDrawColor() const { return FColor(255, 255, 255, 255); }
};

class UGloamLevelStreamingAlwaysLoaded : public UGloamLevelStreaming {
  DECLARE_CLASS(UGloamLevelStreamingAlwaysLoaded, UGloamLevelStreaming, 0, GloamGame)

public:
  // While the world's game has started its match, what level scripting asked for; before, loaded
  // unless an unload was asked for.
  UBOOL ShouldBeLoaded(const FVector& ViewLocation) override;
  UBOOL IsAlwaysLoaded() override { return TRUE; }
  FColor GetDrawColor() const override { return FColor(0, 0, 0, 255); }
};

class UGloamLevelStreamingOnDemand : public UGloamLevelStreaming {
  DECLARE_CLASS(UGloamLevelStreamingOnDemand, UGloamLevelStreaming, 0, GloamGame)

public:
  INT mRequestCount = 0;
  // The world's current level when the last request came.
  ULevel* mRequestingLevel = nullptr;

  // Loaded while requested, unless an unload was asked for.
  UBOOL ShouldBeLoaded(const FVector& ViewLocation) override;
  UBOOL IsReferencedByStreamingTrigger() override { return TRUE; }
  void CopyStreamingState(const ULevelStreaming* Other) override;
  FColor GetDrawColor() const override { return FColor(128, 128, 128, 255); }

  void AddRequest();
  // Only a request of the world's current level is taken back: after a map change the count stays.
  void RemoveRequest();
};
