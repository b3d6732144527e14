// How the post-process effect stack combines the layers of one kind: each function takes the
// view's record of the kind (the base) and the layers that count this frame, in list order
// (ascending priority, so later ones pull harder), and gives the view's new record.
#pragma once

#include "UnArray.h"
#include "UnPostProcessSettings.h"

// Reduces the effect stack's contributing layers to one record per post-process kind, with a
// separate function for each of the eighteen record types. The inputs are const and the result is
// returned by value, so a blend takes effect only when the caller stores the returned record. The
// arrays hold bare records without the handles kept in their layers, so choosing and ordering the
// layers must be finished before the call.
FGloamPostProcessBlindParams BlendBlindParams(const FGloamPostProcessBlindParams& _Base,
                                              const TArray<FGloamPostProcessBlindParams>& _Layers);
FGloamPostProcessColorCorrectionParams BlendColorCorrectionParams(
    const FGloamPostProcessColorCorrectionParams& _Base, const TArray<FGloamPostProcessColorCorrectionParams>& _Layers);
// Among equal priorities the older layer has the stronger pull, because the adders insert in front
// of the first layer of at least the same priority. With priorities 1, 5, 5 in the list, a new 5
// goes in at index 1 and is blended before both older ones.
FGloamPostProcessCloakParams BlendCloakParams(const FGloamPostProcessCloakParams& _Base,
                                              const TArray<FGloamPostProcessCloakParams>& _Layers);
FGloamPostProcessCloakChaseParams BlendCloakChaseParams(const FGloamPostProcessCloakChaseParams& _Base,
                                                        const TArray<FGloamPostProcessCloakChaseParams>& _Layers);
FGloamPostProcessCloakDamageParams BlendCloakDamageParams(const FGloamPostProcessCloakDamageParams& _Base,
                                                          const TArray<FGloamPostProcessCloakDamageParams>& _Layers);
// When a stack is built from switched-on groups only, this kind gets a layer if its flags word is
// nonzero.
FGloamPostProcessDOFParams BlendDOFParams(const FGloamPostProcessDOFParams& _Base,
                                          const TArray<FGloamPostProcessDOFParams>& _Layers);
FGloamPostProcessDOFSimpleParams BlendDOFSimpleParams(const FGloamPostProcessDOFSimpleParams& _Base,
                                                      const TArray<FGloamPostProcessDOFSimpleParams>& _Layers);
FGloamPostProcessLensParams BlendLensParams(const FGloamPostProcessLensParams& _Base,
                                            const TArray<FGloamPostProcessLensParams>& _Layers);
FGloamPostProcessEyeParams BlendEyeParams(const FGloamPostProcessEyeParams& _Base,
                                          const TArray<FGloamPostProcessEyeParams>& _Layers);
// Kept apart from the eye record: an effect that touches both needs a layer in each list, which
// can share one handle.
FGloamPostProcessEyeFadeDistanceParams BlendEyeFadeDistanceParams(
    const FGloamPostProcessEyeFadeDistanceParams& _Base, const TArray<FGloamPostProcessEyeFadeDistanceParams>& _Layers);
FGloamPostProcessMotionBlurParams BlendMotionBlurParams(const FGloamPostProcessMotionBlurParams& _Base,
                                                        const TArray<FGloamPostProcessMotionBlurParams>& _Layers);
FGloamPostProcessMotionBlurFakeParams BlendMotionBlurFakeParams(
    const FGloamPostProcessMotionBlurFakeParams& _Base, const TArray<FGloamPostProcessMotionBlurFakeParams>& _Layers);
FGloamPostProcessRadialblurParams BlendRadialblurParams(const FGloamPostProcessRadialblurParams& _Base,
                                                        const TArray<FGloamPostProcessRadialblurParams>& _Layers);
FGloamPostProcessWindParams BlendWindParams(const FGloamPostProcessWindParams& _Base,
                                            const TArray<FGloamPostProcessWindParams>& _Layers);
FGloamPostProcessFogParams BlendFogParams(const FGloamPostProcessFogParams& _Base,
                                          const TArray<FGloamPostProcessFogParams>& _Layers);
// Layers of this kind go in through an overload of the cloak-chase adder; the record type selects
// the list, so the two kinds never mix here.
FGloamPostProcessProxyLightParams BlendProxyLightParams(const FGloamPostProcessProxyLightParams& _Base,
                                                        const TArray<FGloamPostProcessProxyLightParams>& _Layers);
FGloamPostProcessPanParams BlendPanParams(const FGloamPostProcessPanParams& _Base,
                                          const TArray<FGloamPostProcessPanParams>& _Layers);
// Last in the kind order; a new kind needs its own enum entry, layer list and counted list as well
// as a function here.
FGloamPostProcessBloomParams BlendBloomParams(const FGloamPostProcessBloomParams& _Base,
                                              const TArray<FGloamPostProcessBloomParams>& _Layers);

