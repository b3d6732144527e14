// A smart object's configuration data marking a passage that streams levels while the hero
// squeezes through it; the placement names the streaming volume.
#pragma once

#include "Data/GSOConfigData.h"
#include "UnString.h"

class AVolume;

class UGSOConfigDataLevelStreamingVolume : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataLevelStreamingVolume, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataLevelStreamingVolumeInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataLevelStreamingVolumeInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  AVolume* mStreamingVolume = nullptr;
  // The squeeze-through's mode: a transition screen and the loading movie instead of mashing.
  BITFIELD mUseTransitionScreen : 1 = 0;
  FString mLoadingMovieName;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};
