#include <algorithm>

#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleResources.h"
#include "MantleResourceStates.h"

namespace {

int32_t AtLeastOne(int64_t _Value) { return (int32_t)std::max<int64_t>(_Value, 1); }

void ToState(ImageStateCache& _States, uint32_t _State, GR_GPU_MEMORY _Memory, GR_IMAGE _Image, uint32_t _Aspect) {
  TransitionImage(_States, MantleContext_Universal, _State, _Memory, _Image, _Aspect, false, false, false);
}

MantleCommandBuffer* UniversalBuffer() {
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  return Context ? CurrentCommandBuffer(*Context) : nullptr;
}

}  // namespace

void CopyToResolveTargetSlice(MantleSurface& _Source, MantleTexture2D& _Destination, uint32_t _Mip, uint32_t _Slice) {
  MantleTextureImage* Dest = _Destination.Image;
  if (!Dest || !Dest->Image || !ThreadContext(MantleContext_Universal)) return;
  const bool bColour = _Source.Color && _Source.Color->Image && _Source.Color->Image != Dest->Image;
  const bool bDepth = _Source.Depth && _Source.Depth->Image && _Source.Depth->Image != Dest->Image;
  // A surface that renders straight into the texture has nothing to copy.
  if (!bColour && !bDepth) return;
  GR_IMAGE_COPY Region;
  Region.extent.width = std::min<int32_t>(AtLeastOne((Dest->Width >> _Mip) / Dest->BlockDim), (int32_t)_Source.SizeX);
  Region.extent.height =
      std::min<int32_t>(AtLeastOne((Dest->Height >> _Mip) / Dest->BlockDim), (int32_t)_Source.SizeY);
  Region.extent.depth = 1;
  GR_IMAGE SourceImage = 0;
  if (bColour) {
    MantleRenderTarget& Target = *_Source.Color;
    SourceImage = Target.Image;
    ToState(*Target.States, IMAGE_STATE_COPY_SOURCE, Target.Memory, Target.Image, GR_IMAGE_ASPECT_COLOR);
    Region.srcSubresource = {GR_IMAGE_ASPECT_COLOR, 0, 0};
  } else {
    MantleDepthTarget& Target = *_Source.Depth;
    SourceImage = Target.Image;
    ToState(Target.States, IMAGE_STATE_COPY_SOURCE, Target.Memory(), Target.Image, GR_IMAGE_ASPECT_DEPTH);
    ToState(Target.States, IMAGE_STATE_COPY_SOURCE, Target.Memory(), Target.Image, GR_IMAGE_ASPECT_STENCIL);
    Region.srcSubresource = {GR_IMAGE_ASPECT_DEPTH, 0, 0};
  }
  ToState(Dest->States, IMAGE_STATE_COPY_DESTINATION, Dest->Memory(), Dest->Image, Dest->Aspect());
  Region.destSubresource = {Dest->Aspect(), _Mip, _Slice};
  grCmdCopyImage(UniversalBuffer()->Handle, SourceImage, Dest->Image, 1, &Region);
}

void CopyTextureRegions(MantleTexture2D& _Destination, uint32_t _Mip, uint32_t _Width, uint32_t _Height,
                        EPixelFormat _Format, const std::vector<MantleCopyRegion>& _Regions) {
  MantleTextureImage* Dest = _Destination.Image;
  if (!Dest || !Dest->Image || !ThreadContext(MantleContext_Universal)) return;
  const int32_t BlockX = _Format > PF_Unknown && _Format < PF_MAX ? std::max(GPixelFormats[_Format].BlockSizeX, 1) : 1;
  const int32_t BlockY = _Format > PF_Unknown && _Format < PF_MAX ? std::max(GPixelFormats[_Format].BlockSizeY, 1) : 1;
  const bool bBlocks = BlockX == 4;
  const int32_t MipWidth = std::max<int32_t>((int32_t)(_Width >> _Mip), BlockX);
  const int32_t MipHeight = std::max<int32_t>((int32_t)(_Height >> _Mip), BlockY);
  for (const MantleCopyRegion& R : _Regions) {
    SplitThreadCommandBuffer(MantleContext_Universal);
    MantleTexture2D* SourceTexture = GetMantleTexture(R.Source);
    if (!SourceTexture || !SourceTexture->Image || !SourceTexture->Image->Image) continue;
    MantleTextureImage& Source = *SourceTexture->Image;
    int32_t X = std::max(std::min(R.X, MipWidth - BlockX), 0);
    int32_t Y = std::max(std::min(R.Y, MipHeight - BlockY), 0);
    X -= X % BlockX;
    Y -= Y % BlockY;
    int32_t Width = MipWidth;
    int32_t Height = MipHeight;
    if (R.Width != -1 && R.Height != -1) {
      Width = std::min((std::max(R.Width, 0) + BlockX - 1) / BlockX * BlockX, MipWidth);
      Height = std::min((std::max(R.Height, 0) + BlockY - 1) / BlockY * BlockY, MipHeight);
    }
    // No copy reaches outside either image: the extent ends at both mips' edges.
    const int32_t SourceWidth = std::max<int32_t>((int32_t)(Source.Width >> _Mip), BlockX);
    const int32_t SourceHeight = std::max<int32_t>((int32_t)(Source.Height >> _Mip), BlockY);
    Width = std::min(Width, std::min(MipWidth, SourceWidth) - X);
    Height = std::min(Height, std::min(MipHeight, SourceHeight) - Y);
    if (Width <= 0 || Height <= 0) continue;
    if (bBlocks) {
      X /= 4;
      Y /= 4;
      Width = AtLeastOne(Width / 4);
      Height = AtLeastOne(Height / 4);
    }
    ToState(Source.States, IMAGE_STATE_COPY_SOURCE, Source.Memory(), Source.Image, Source.Aspect());
    ToState(Dest->States, IMAGE_STATE_COPY_DESTINATION, Dest->Memory(), Dest->Image, Dest->Aspect());
    GR_IMAGE_COPY Region;
    Region.srcSubresource = {Source.Aspect(), _Mip, 0};
    Region.srcOffset = {X, Y, 0};
    Region.destSubresource = {Dest->Aspect(), _Mip, 0};
    Region.destOffset = {X, Y, 0};
    Region.extent = {Width, Height, 1};
    grCmdCopyImage(UniversalBuffer()->Handle, Source.Image, Dest->Image, 1, &Region);
  }
}

void CopyTextureMip(MantleTexture2D& _Source, uint32_t _Mip, MantleTexture2D& _Destination, uint32_t _DestinationMip) {
  MantleTextureImage* Source = _Source.Image;
  MantleTextureImage* Dest = _Destination.Image;
  if (!Source || !Dest || !Source->Image || !Dest->Image || !ThreadContext(MantleContext_Universal)) return;
  ToState(Source->States, IMAGE_STATE_COPY_SOURCE, Source->Memory(), Source->Image, Source->Aspect());
  ToState(Dest->States, IMAGE_STATE_COPY_DESTINATION, Dest->Memory(), Dest->Image, Dest->Aspect());
  const uint32_t Slices = std::max<uint32_t>(Source->Desc.arraySize, 1);
  std::vector<GR_IMAGE_COPY> Regions(Slices);
  for (uint32_t Slice = 0; Slice < Slices; ++Slice) {
    GR_IMAGE_COPY& Region = Regions[Slice];
    Region.srcSubresource = {Source->Aspect(), _Mip, Slice};
    Region.destSubresource = {Dest->Aspect(), _DestinationMip, Slice};
    Region.extent = {AtLeastOne((Dest->Width >> _DestinationMip) / Dest->BlockDim),
                     AtLeastOne((Dest->Height >> _DestinationMip) / Dest->BlockDim),
                     AtLeastOne(Source->Desc.extent.depth)};
  }
  grCmdCopyImage(UniversalBuffer()->Handle, Source->Image, Dest->Image, Slices, Regions.data());
}

void CopyImageMip(MantleTextureImage& _Destination, MantleTextureImage& _Source, uint32_t _Mip, uint32_t _Slice) {
  if (!_Destination.Image || !_Source.Image || !ThreadContext(MantleContext_Universal)) return;
  SplitThreadCommandBuffer(MantleContext_Universal);
  ToState(_Source.States, IMAGE_STATE_COPY_SOURCE, _Source.Memory(), _Source.Image, _Source.Aspect());
  ToState(_Destination.States, IMAGE_STATE_COPY_DESTINATION, _Destination.Memory(), _Destination.Image,
          _Destination.Aspect());
  const int32_t Divisor = IsMantleBlockFormat(_Source.Desc.format) ? 4 : 1;
  GR_IMAGE_COPY Region;
  Region.srcSubresource = {_Source.Aspect(), 0, 0};
  Region.destSubresource = {_Destination.Aspect(), _Mip, _Slice};
  Region.extent = {AtLeastOne((int32_t)_Source.Width / Divisor), AtLeastOne((int32_t)_Source.Height / Divisor), 1};
  grCmdCopyImage(UniversalBuffer()->Handle, _Source.Image, _Destination.Image, 1, &Region);
}

void CopyBuffer(MantleGpuBuffer& _Destination, MantleGpuBuffer& _Source, uint64_t _Size) {
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Context || !_Destination.Block || !_Source.Block) return;
  SplitThreadCommandBuffer(MantleContext_Universal);
  const bool bDestVisible = (_Destination.Block->HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE) != 0;
  const bool bSourceVisible = (_Source.Block->HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE) != 0;
  TransitionMemoryState(*Context, _Destination.Block->Memory, MEMORY_STATE_COPY_DESTINATION, bDestVisible, false, 0,
                        0, false);
  TransitionMemoryState(*Context, _Source.Block->Memory, MEMORY_STATE_COPY_SOURCE, bSourceVisible, false, 0, 0, false);
  GR_MEMORY_COPY Region;
  Region.srcOffset = _Source.Block->Offset;
  Region.destOffset = _Destination.Block->Offset;
  Region.copySize = _Size ? _Size : _Source.Block->Size;
  grCmdCopyMemory(CurrentCommandBuffer(*Context)->Handle, _Source.Block->Memory, _Destination.Block->Memory, 1,
                  &Region);
}

// ---- clears ----

void ClearDepthStencil(MantleSurface& _Target, uint32_t _Kind, uint32_t _Flags, float _Depth, uint32_t _Stencil) {
  MantleDepthTarget* Target = _Target.Depth;
  if (!Target || !Target->Image || !ThreadContext(_Kind)) return;
  _Target.bCleared = true;
  TransitionImage(Target->States, _Kind, IMAGE_STATE_CLEAR, Target->Memory(), Target->Image, GR_IMAGE_ASPECT_DEPTH,
                  false, false, false);
  if (Target->bHasStencil) {
    TransitionImage(Target->States, _Kind, IMAGE_STATE_CLEAR, Target->Memory(), Target->Image,
                    GR_IMAGE_ASPECT_STENCIL, false, false, false);
  }
  SplitThreadCommandBuffer(_Kind);
  GR_IMAGE_SUBRESOURCE_RANGE Ranges[2];
  uint32_t Count = 0;
  const uint32_t Slices = std::max<uint32_t>(Target->Desc.arraySize, 1);
  const uint32_t Mips = std::max<uint32_t>(Target->Desc.mipLevels, 1);
  if (_Flags & 1) Ranges[Count++] = {GR_IMAGE_ASPECT_DEPTH, 0, Mips, 0, Slices};
  if ((_Flags & 2) && Target->bHasStencil) Ranges[Count++] = {GR_IMAGE_ASPECT_STENCIL, 0, Mips, 0, Slices};
  grCmdClearDepthStencil(ThreadCommandBuffer(_Kind)->Handle, Target->Image, _Depth, (uint8_t)_Stencil, Count, Ranges);
}

void ClearColorSurface(MantleSurface& _Surface, uint32_t _Kind, const float _Colour[4]) {
  MantleRenderTarget* Target = _Surface.Color;
  if (!Target || !Target->Image || !ThreadContext(_Kind)) return;
  _Surface.bCleared = true;
  TransitionImage(*Target->States, _Kind, IMAGE_STATE_CLEAR, Target->Memory, Target->Image, GR_IMAGE_ASPECT_COLOR,
                  false, false, false);
  const GR_IMAGE_SUBRESOURCE_RANGE Range = {GR_IMAGE_ASPECT_COLOR, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu};
  MantleCommandBuffer& Buffer = *ThreadCommandBuffer(_Kind);
  grCmdClearColorImage(Buffer.Handle, Target->Image, _Colour, 1, &Range);
  AddMemoryReference(Buffer, Target->Memory, false);
}

void ClearNewColorTarget(MantleRenderTarget& _Target, bool _bSkip) {
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!_Target.Image || !Context) return;
  TransitionImage(*_Target.States, MantleContext_Universal, IMAGE_STATE_CLEAR, _Target.Memory, _Target.Image,
                  GR_IMAGE_ASPECT_COLOR, false, false, false);
  if (_bSkip) return;
  const float Black[4] = {0, 0, 0, 0};
  const GR_IMAGE_SUBRESOURCE_RANGE Range = {GR_IMAGE_ASPECT_COLOR, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu};
  grCmdClearColorImage(CurrentCommandBuffer(*Context)->Handle, _Target.Image, Black, 1, &Range);
}
