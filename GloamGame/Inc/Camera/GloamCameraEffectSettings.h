// The player camera's post effects as content gives them: how long each blends in and out, and
// the layer it puts on the post-process effect stack. Each is the stack's asset of its kind, so
// the layer's blend runs through the kind's weight rule.
#pragma once

#include "GloamPostProcessAssets.h"

class UGloamCameraColorCorrectionSettings : public UGloamPostProcessAssetColorCorrection {
  DECLARE_CLASS(UGloamCameraColorCorrectionSettings, UGloamPostProcessAssetColorCorrection, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FGloamPostProcessColorCorrectionParams Parameters;
};

class UGloamCameraLensSettings : public UGloamPostProcessAssetLens {
  DECLARE_CLASS(UGloamCameraLensSettings, UGloamPostProcessAssetLens, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FGloamPostProcessLensParams Parameters;
};

// The simple depth of field a transition back into first person fades in (its flags' bit 0 on).
class UGloamCameraDOFSettings : public UGloamPostProcessAssetDOFSimple {
  DECLARE_CLASS(UGloamCameraDOFSettings, UGloamPostProcessAssetDOFSimple, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FGloamPostProcessDOFSimpleParams Parameters;
};
