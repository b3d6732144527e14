#include "MantleResolve.h"

#include <algorithm>

#include "MantleCommands.h"
#include "MantleRenderState.h"
#include "MantleResourceStates.h"
#include "MantleResources.h"
#include "MantleStateCommit.h"

void MantleCopyToResolveTarget(MantleRenderState& _Context, FRHISurface* _Surface, const FResolveParams& _Params) {
  MantleSurface* Surface = GetMantleSurface(_Surface);
  if (!Surface) return;
  FRHITexture* Destination = _Params.ResolveTarget;
  if (!Destination) Destination = Surface->ResolveTargetTexture.GetReference();
  MantleRenderTarget* Color = Surface->Color;
  MantleDepthTarget* Depth = Color ? nullptr : Surface->Depth;
  const GR_IMAGE Source = Color ? Color->Image : Depth ? Depth->Image : 0;
  MantleTextureImage* Image = GetTextureImage(Destination);
  if (!Destination || !Source || (Image && Image->Image == Source)) return;

  // A surface bound as a colour target cannot be copied from while bound: the targets go without it.
  int32_t Unbound = -1;
  for (uint32_t Slot = 0; Slot < MantleRenderTargets; ++Slot) {
    if (_Context.ColorTargets[Slot].GetReference() == _Surface) {
      _Context.ColorTargets[Slot].SafeRelease();
      _Context.Dirty.bTargets = 1;
      CommitGraphicsState(_Context, true, 0);
      Unbound = (int32_t)Slot;
      break;
    }
  }
  if (!Image || !Image->Image) return;

  const uint32_t SourceAspect = Color ? GR_IMAGE_ASPECT_COLOR : GR_IMAGE_ASPECT_DEPTH;
  const uint32_t SourceWidth = (uint32_t)std::max(Color ? Color->Width : Depth->Width, 0);
  const uint32_t SourceHeight = (uint32_t)std::max(Color ? Color->Height : Depth->Height, 0);
  GR_IMAGE_COPY Region;
  Region.srcSubresource = {SourceAspect, 0, 0};
  Region.destSubresource = {Image->bDepth ? GR_IMAGE_ASPECT_DEPTH : GR_IMAGE_ASPECT_COLOR, 0,
                            _Params.CubeFace >= 1 && _Params.CubeFace <= 5 ? (uint32_t)_Params.CubeFace : 0u};
  Region.destOffset = {_Params.DestX, _Params.DestY, 0};
  if (_Params.X1 < 0) {
    Region.srcOffset = {0, 0, 0};
    Region.extent = {(int32_t)std::min(std::max(Image->Width, 1u), SourceWidth),
                     (int32_t)std::min(std::max(Image->Height, 1u), SourceHeight), 1};
  } else {
    Region.srcOffset = {_Params.X1, _Params.Y1, 0};
    Region.extent = {_Params.X2 - _Params.X1, _Params.Y2 - _Params.Y1, 1};
  }
  // No copy reaches outside either image: the extent is clipped to both.
  const auto Clip = [](int32_t _Extent, int32_t _SourceOffset, int32_t _DestOffset, uint32_t _SourceSize,
                       uint32_t _DestSize) {
    const int64_t Room = std::min<int64_t>((int64_t)_SourceSize - _SourceOffset, (int64_t)_DestSize - _DestOffset);
    return (int32_t)std::max<int64_t>(0, std::min<int64_t>(_Extent, Room));
  };
  Region.extent.width = Clip(Region.extent.width, Region.srcOffset.x, Region.destOffset.x, SourceWidth, Image->Width);
  Region.extent.height = Clip(Region.extent.height, Region.srcOffset.y, Region.destOffset.y, SourceHeight, Image->Height);

  if (Region.extent.width > 0 && Region.extent.height > 0 && Region.srcOffset.x >= 0 && Region.srcOffset.y >= 0 &&
      Region.destOffset.x >= 0 && Region.destOffset.y >= 0) {
    if (Color) {
      if (Color->States) {
        TransitionImage(*Color->States, MantleContext_Universal, IMAGE_STATE_COPY_SOURCE, Color->Memory, Color->Image,
                        GR_IMAGE_ASPECT_COLOR, false, false, false);
      }
    } else {
      TransitionImage(Depth->States, MantleContext_Universal, IMAGE_STATE_COPY_SOURCE, Depth->Memory(), Depth->Image,
                      GR_IMAGE_ASPECT_DEPTH, false, false, false);
    }
    TransitionImage(Image->States, MantleContext_Universal, IMAGE_STATE_COPY_DESTINATION,
                    Image->Memory(), Image->Image, Region.destSubresource.aspect, false, false, false);
    grCmdCopyImage(ThreadCommandBuffer(MantleContext_Universal)->Handle, Source, Image->Image, 1, &Region);
  }
  if (Unbound >= 0) {
    _Context.ColorTargets[Unbound] = _Surface;
    _Context.Dirty.bTargets = 1;
  }
}

void MantleSetPixelTexture(MantleRenderState& _Context, uint32_t _Slot, FRHITexture* _Texture) {
  if (_Slot >= MantleStageResources) return;
  _Context.Resources[1][_Slot] = _Texture;
  const MantleTextureImage* Image = GetTextureImage(_Texture);
  if (!Image) Image = GetMantleCommitDefaults().DefaultTexture;
  if (Image) RaiseUnusedMemoryPriority(Image->Block);
}

void MantleSetPixelTextureAndSampler(MantleRenderState& _Context, uint32_t _TextureSlot, uint32_t _SamplerSlot,
                                     FRHITexture* _Texture, FRHISamplerState* _Sampler) {
  MantleSetPixelTexture(_Context, _TextureSlot, _Texture);
  if (_SamplerSlot >= MantleRenderState::NumSamplers) return;
  const auto* Sampler = static_cast<const MantleSamplerState*>(_Sampler);
  _Context.SamplerHolders[_SamplerSlot] = Sampler ? Sampler->Sampler : nullptr;
}
