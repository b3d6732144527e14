/*
 * Registers the streaming volume config data and its per-placement instance, and reports an
 * instance that names no volume or one whose ContentPlatform does not match.
 */
#include "Data/GSOConfigDataLevelStreamingVolume.h"

#include "Data/GSOConfigDataKinds.h"
#include "UnClassBuilder.h"
#include "UnVolume.h"

IMPLEMENT_CLASS(UGSOConfigDataLevelStreamingVolume) {}
IMPLEMENT_CLASS(UGSOConfigDataLevelStreamingVolumeInstance) {
  PROPERTY(mStreamingVolume, CPF_Edit);
  PROPERTY_BOOL(mUseTransitionScreen, CPF_Edit);
  PROPERTY(mLoadingMovieName, CPF_Edit);
}

void UGSOConfigDataLevelStreamingVolumeInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // The null test comes first, so platforms are compared only when there is a volume, and at most
  // one of the two messages is added.
  if (!mStreamingVolume) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataLevelStreamingVolume: mStreamingVolume can't be set to None"));
  } else if (!GSOContentPlatformsMatch(this, mStreamingVolume)) {
    AddValidationMessage(_Messages, 0,
                         TEXT("GSOConfigDataLevelStreamingVolumeInstance: mStreamingVolume do not have the same value for "
                              "ContentPlatform"));
  }
}
