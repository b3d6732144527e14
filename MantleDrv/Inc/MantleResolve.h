// Moving textures in and out of the pipeline on Mantle: a surface's contents copied into the texture
// shaders read it from (surfaces are single-sampled, so a resolve is an image copy), and the
// pixel-shader texture and sampler slots.
#pragma once

#include <cstdint>

#include "RHI.h"

class MantleRenderState;

void MantleCopyToResolveTarget(MantleRenderState& _Context, FRHISurface* _Surface, const FResolveParams& _Params);
// Neither setter raises a dirty flag: textures and samplers are read at every commit.
void MantleSetPixelTexture(MantleRenderState& _Context, uint32_t _Slot, FRHITexture* _Texture);
void MantleSetPixelTextureAndSampler(MantleRenderState& _Context, uint32_t _TextureSlot, uint32_t _SamplerSlot,
                                     FRHITexture* _Texture, FRHISamplerState* _Sampler);
