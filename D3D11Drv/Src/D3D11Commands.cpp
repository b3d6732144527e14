/*
 * Carries out one rendering thread's engine calls on a Direct3D 11 context. A setter first passes
 * its call to the forwarding base class, then remembers the value and usually marks it dirty;
 * before a draw, Commit resolves the remembered values to device objects through the shared state
 * cache and binds those that differ from what the device already has. Targets, viewport and
 * scissor rectangle skip that wait and go to the device at once. Code that binds something past
 * these caches has to call InvalidateBindings and mark the thread's constants dirty afterwards, or
 * later draws skip bindings they need. Without a device context, calls are still forwarded, but
 * nothing is drawn here.
 */
#include "D3D11Commands.h"

#include <cstring>
#include <utility>
#include <vector>

#include "D3D11.h"
#include "D3D11Resources.h"
#include "D3D11Util.h"
#include "D3D11StateCache.h"
#include "RHIDrawRecording.h"
#include "PortServices.h"
#include "UnErrors.h"
#include "UnMathBase.h"

namespace {
// Scratch blocks are never smaller than this: the usual draws from memory fit the first one.
constexpr SIZE_T MinScratchBytes = 1572864;
}  // namespace

// Only context 0 starts with a device context, the immediate one. The others start with null,
// which is why the methods below test DeviceContext before touching the device.
D3D11CommandContext::D3D11CommandContext(D3D11Rhi& _Rhi, INT _ContextIndex, FRHICommandContext* _Target,
                                         D3D11Rhi::FPassLists& _Lists,
                                         D3D11Rhi::D3D11RecordingContext* const* _Recorders, INT _NumContexts)
    : FForwardingThreadRenderContext(_Target), Rhi(_Rhi), ContextIndex(_ContextIndex),
      DeviceContext(_ContextIndex == 0 ? _Rhi.GetImmediateContext() : nullptr), Lists(_Lists), Recorders(_Recorders),
      NumContexts(_NumContexts) {}

D3D11CommandContext::~D3D11CommandContext() = default;

// The finished list goes first, through the same release that replaces a list, then the deferred
// context. Either may be null.
CommandListObject::~CommandListObject() {
  SetCommandList(nullptr);
  if (DeferredContext) DeferredContext->Release();
}

// Takes over the caller's reference: nothing is added here, and the list held before is released.
// Passing null just drops the held list.
void CommandListObject::SetCommandList(ID3D11CommandList* _List) {
  if (CommandList) CommandList->Release();
  CommandList = _List;
}

// Running a command list leaves the context without its bindings. Shaders, states, streams,
// textures and constants come back lazily through the next Commit, but that does not cover
// targets, viewport or scissor rectangle, so these three are set again here from the remembered
// values.
void D3D11CommandContext::RestoreAfterCommandList() {
  InvalidateBindings();
  Rhi.GetShaderConstants().MarkAllDirty(ContextIndex);
  if (!DeviceContext) return;
  BindTargets();
  ApplyViewport();
  if (bScissor) {
    D3D11_RECT Rect;
    Rect.left = Scissor[0];
    Rect.top = Scissor[1];
    Rect.right = Scissor[2];
    Rect.bottom = Scissor[3];
    DeviceContext->RSSetScissorRects(1, &Rect);
  }
}

// Replays what each recorder kept for this list, in thread order, so that thread 0's calls reach
// the device before thread 1's. Without a forwarding target nothing is replayed.
void D3D11CommandContext::ExecuteCommandList(INT _List) {
  if (!GetTarget()) return;
  // The recorded calls come back through this context, so that they reach the device too.
  for (INT Thread = 0; Thread < NumContexts; ++Thread) Rhi.ReplayPassList(Recorders[Thread], _List, *this, TRUE);
  // The draws after the replay must not rely on the bindings remembered from before it, so all of
  // them are bound and uploaded anew.
  InvalidateBindings();
  Rhi.GetShaderConstants().MarkAllDirty(ContextIndex);
}

// Forgets what the device has bound while keeping what the engine asked for (streams, textures,
// samplers, state objects), so that the next Commit can rebuild the bindings from the latter.
// Nothing is sent to the device here.
void D3D11CommandContext::InvalidateBindings() {
  BoundRasterizer = nullptr;
  bRasterizerChanged = TRUE;
  ResolvedRasterizer = nullptr;
  for (ID3D11SamplerState*& Sampler : BoundSamplers) Sampler = nullptr;
  // One bit per slot, all set: with 16 slots the expression gives 0xFFFF. Commit then visits every
  // slot, even those no setter has touched since.
  DirtySamplers = (1u << MaxPixelSamplers) - 1;
  // No topology has this value, so the next draw finds a difference and sets its own.
  BoundTopology = ~0u;
  BlendResolvedFor = nullptr;
  ResolvedBlend = nullptr;
  BoundBlend = nullptr;
  bDepthStencilChanged = TRUE;
  ResolvedDepthStencil = nullptr;
  // The stencil reference needs no reset of its own: a resolved state differs from null, and that
  // alone makes Commit set the state and the reference together.
  BoundDepthStencil = nullptr;
  bShaderStateChanged = TRUE;
  BoundLayout = nullptr;
  BoundVertexShader = nullptr;
  BoundPixelShader = nullptr;
  // Null is a normal value for the hull and domain shaders, so a null pointer could not say
  // "unknown". The flag makes the next shader commit set both stages even when both are to be
  // empty.
  bTessellationStagesKnown = FALSE;
  DirtyStreams = (1u << MaxVertexStreams) - 1;
  DirtyTextures = (1u << MaxPixelSamplers) - 1;
  for (ID3D11ShaderResourceView*& View : BoundTextures) View = nullptr;
}

void D3D11CommandContext::SetStreamSource(UINT _Index, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                                          UINT _NumInstances) {
  FForwardingThreadRenderContext::SetStreamSource(_Index, _Buffer, _Stride, _Offset, _NumInstances);
  // The instance count belongs to the context, not to the stream, and is taken before the range
  // check: whichever stream was set last decides it for the following draws.
  NumInstances = _NumInstances;
  // A slot out of range has been forwarded but is not remembered; the shift below would otherwise
  // mark a bit that stands for no stream.
  if (_Index >= MaxVertexStreams) return;
  Streams[_Index] = _Buffer;
  StreamStrides[_Index] = _Stride;
  StreamOffsets[_Index] = _Offset;
  DirtyStreams |= 1u << _Index;
}

// Remembers the texture only. Its shader view is looked up at the next Commit, so setting a slot
// several times between two draws costs one lookup and at most one binding.
void D3D11CommandContext::SetPixelTexture(UINT _Index, FTextureRHIParamRef _Texture) {
  FForwardingThreadRenderContext::SetPixelTexture(_Index, _Texture);
  if (_Index >= MaxPixelSamplers) return;
  PixelTextures[_Index] = _Texture;
  DirtyTextures |= 1u << _Index;
}

// Keeps the four channel bits, so 0x1F becomes 15. No dirty flag is needed, as Commit compares the
// mask with the one its blend state was resolved for.
void D3D11CommandContext::SetColorWriteMask(DWORD _Mask) {
  FForwardingThreadRenderContext::SetColorWriteMask(_Mask);
  WriteMask = (BYTE)(_Mask & 15u);
}

// Copies a surface into a texture. The surface's own slice counts only when its own resolve target
// is used; with a texture in the parameters, the face comes from the parameters instead.
void D3D11CommandContext::CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL _bKeepOriginalSurface,
                                              const FResolveParams& _Params) {
  FForwardingThreadRenderContext::CopyToResolveTarget(_Surface, _bKeepOriginalSurface, _Params);
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  if (!DeviceContext || !Surface) return;
  // The parameters' texture, else the one the surface resolves to.
  FRHITexture* Target = _Params.ResolveTarget ? _Params.ResolveTarget : Surface->ResolveTargetTexture.GetReference();
  D3D11TextureData* Resolved = GetD3D11TextureData(Target);
  if (!Resolved) return;
  // A cube's face (a surface over one, or the parameters' face of a cube) is the first mip of its slice.
  UINT Face = Surface->ResolveSlice;
  // A face outside 1 to 5, or a texture that is no cube, means slice 0. Face 3 of a cube with 5
  // mips gives subresource 3 * 5 = 15, the first mip of that face.
  if (_Params.ResolveTarget) Face = Target->GetResourceType() == RRT_TextureCube && _Params.CubeFace >= 1 && _Params.CubeFace <= 5 ? (UINT)_Params.CubeFace : 0u;
  ResolveInto(Surface, Resolved, Face * Resolved->GetNumMips(), Face == 0, &_Params);
}

// Picks one of three copies: a multisample resolve, a copy of the whole resource, or a copy of one
// region. The caller must have checked DeviceContext. A null _Params means no rectangle and a
// destination at the corner.
void D3D11CommandContext::ResolveInto(D3D11Surface* _Surface, D3D11TextureData* _Destination, UINT _Subresource,
                                      UBOOL _bWhole, const FResolveParams* _Params) {
  ID3D11Texture2D* Source = _Surface->Data.GetTexture();
  ID3D11Texture2D* Destination = _Destination->GetTexture();
  // A surface drawn straight into its texture has nothing to copy.
  if (!Source || !Destination || Source == Destination) return;
  // Multisampled texels cannot be copied into a single-sampled texture and have to be resolved.
  // That call works on a whole subresource, so the rectangle and the destination offset play no
  // part on this path.
  if (_Surface->Data.GetSampleCount() > 1) {
    D3D11_TEXTURE2D_DESC Desc;
    Destination->GetDesc(&Desc);
    DeviceContext->ResolveSubresource(Destination, _Subresource, Source, 0, Desc.Format);
    return;
  }
  // A rectangle counts only when none of its four values is negative.
  const UBOOL bRectangle =
      _Params && _Params->X1 >= 0 && _Params->Y1 >= 0 && _Params->X2 >= 0 && _Params->Y2 >= 0;
  const UINT DestX = _Params ? (UINT)Max(_Params->DestX, 0) : 0u, DestY = _Params ? (UINT)Max(_Params->DestY, 0) : 0u;
  // CopyResource copies every subresource and takes no offset, so it serves only when the
  // destination has a single mip, the first slice is meant and neither a rectangle nor an offset
  // was given.
  if (_bWhole && !bRectangle && DestX == 0 && DestY == 0 && _Destination->GetNumMips() == 1) {
    DeviceContext->CopyResource(Destination, Source);
    return;
  }
  D3D11_BOX Box;
  if (bRectangle) {
    Box.left = (UINT)_Params->X1;
    Box.top = (UINT)_Params->Y1;
    Box.right = (UINT)_Params->X2;
    Box.bottom = (UINT)_Params->Y2;
  }
  // Without a rectangle the null box stands for the whole source subresource, placed at DestX,
  // DestY.
  DeviceContext->CopySubresourceRegion(Destination, _Subresource, DestX, DestY, 0, Source, 0, bRectangle ? &Box : nullptr);
}

void D3D11CommandContext::CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL _bKeep,
                                                   FTextureRHIParamRef _Destination, UINT _Mip, UINT _Slice,
                                                   UINT _NumMips) {
  FForwardingThreadRenderContext::CopyToResolveTargetSlice(_Surface, _bKeep, _Destination, _Mip, _Slice, _NumMips);
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  D3D11TextureData* Destination = GetD3D11TextureData(_Destination);
  if (!DeviceContext || !Surface || !Destination) return;
  // Direct3D numbers subresources mip first, then slice: mip 2 of slice 3 with 4 mips is 2 + 3 * 4
  // = 14. _NumMips therefore has to be the destination's own mip count. Passing FALSE keeps
  // ResolveInto from copying the whole resource when only this slice is meant.
  ResolveInto(Surface, Destination, _Mip + _Slice * _NumMips, FALSE);
}

void D3D11CommandContext::UpdateTextureMip(FTextureRHIParamRef _Texture, UINT _Mip, const void* _Data) {
  UpdateTextureSliceMip(_Texture, 0, _Mip, _Data);
}

// Writes one mip by one of two ways: straight into the device texture when there is one that takes
// updates, else row by row through a lock. _Data must hold the full mip with tightly packed rows,
// since both sizes are computed here and not passed in.
void D3D11CommandContext::UpdateTextureSliceMip(FTextureRHIParamRef _Texture, UINT _Slice, UINT _Mip,
                                                const void* _Data) {
  FForwardingThreadRenderContext::UpdateTextureSliceMip(_Texture, _Slice, _Mip, _Data);
  D3D11TextureData* Data = GetD3D11TextureData(_Texture);
  if (!Data || !_Data || _Mip >= Data->GetNumMips()) return;
  const EPixelFormat Format = Data->GetFormat();
  const UINT Pitch = CalcTextureMipPitch(Data->GetSizeX(), Format, _Mip);
  const SIZE_T Bytes = CalcTextureMipSize(Data->GetSizeX(), Data->GetSizeY(), Format, _Mip);
  const UINT Subresource = _Mip + _Slice * Data->GetNumMips();
  ID3D11Texture2D* Texture = DeviceContext ? Data->GetLockableTexture() : nullptr;
  if (!Texture || Data->IsDynamic()) {
    // No default texture to update (none yet, one that maps, or one that uploads transcoded): the
    // mip goes through a lock, which keeps it for those.
    UINT Stride = 0;
    // The lock reports its own row stride, which may be larger than the pitch of the source, so
    // rows are copied one at a time with a separate step for each side.
    BYTE* Locked = static_cast<BYTE*>(Rhi.LockTextureCore(*Data, _Mip, _Slice, TRUE, FALSE, Stride));
    if (!Locked) return;
    // The row count is the mip's size over its pitch: 4096 bytes at a pitch of 256 make 16 rows.
    // Testing Pitch first keeps a zero pitch from being divided by.
    for (SIZE_T Row = 0; Pitch && Row < Bytes / Pitch; ++Row) {
      memcpy(Locked + Row * Stride, static_cast<const BYTE*>(_Data) + Row * Pitch, Pitch);
    }
    Rhi.UnlockTextureCore(*Data, _Mip, _Slice, TRUE);
    return;
  }
  const BYTE* Rows = static_cast<const BYTE*>(_Data);
  std::vector<BYTE> Swapped;
  // The caller's data is const, so the channels are swapped in a copy. Swapped is declared outside
  // this block because Rows points into it until the end of the method.
  if (Format == PF_A8R8G8B8) {
    // The device stores red first.
    Swapped.assign(Rows, Rows + Bytes);
    // Four bytes make a texel in this format, so a pitch of 256 is a row of 64 texels.
    SwapRedAndBlue(Swapped.data(), Pitch / 4, (UINT)(Bytes / Pitch), Pitch);
    Rows = Swapped.data();
  }
  DeviceContext->UpdateSubresource(Texture, Subresource, nullptr, Rows, Pitch, 0);
  // A later device gets it too.
  Data->KeepLevel(Subresource, Rows, Pitch);
}

void D3D11CommandContext::UpdateTextureRegions(FTexture2DRHIParamRef _Texture, UINT _Mip, UINT _NumRegions,
                                               const FUpdateTextureRegion2D* _Regions, UINT _Pitch,
                                               UINT _BytesPerPixel, const BYTE* _Data) {
  FForwardingThreadRenderContext::UpdateTextureRegions(_Texture, _Mip, _NumRegions, _Regions, _Pitch, _BytesPerPixel,
                                                       _Data);
  D3D11TextureData* Data = GetD3D11TextureData(_Texture);
  ID3D11Texture2D* Texture = DeviceContext && Data ? Data->GetLockableTexture() : nullptr;
  if (!Texture || !_Regions || !_Data) return;
  for (UINT Index = 0; Index < _NumRegions; ++Index) {
    const FUpdateTextureRegion2D& Region = _Regions[Index];
    D3D11_BOX Box;
    Box.left = Region.DestX;
    Box.top = Region.DestY;
    Box.right = Region.DestX + Region.Width;
    Box.bottom = Region.DestY + Region.Height;
    // Start of the region's first row in the source: with 4 bytes per pixel, a pitch of 256,
    // SourceX 8 and SourceY 2 it is 4 * 8 + 256 * 2 = 544 bytes in. The casts make the products
    // SIZE_T, so that a large source does not overflow 32 bits. Later rows follow _Pitch bytes
    // apart.
    const BYTE* From = _Data + (SIZE_T)_BytesPerPixel * Region.SourceX + (SIZE_T)_Pitch * Region.SourceY;
    DeviceContext->UpdateSubresource(Texture, _Mip, &Box, From, _Pitch, 0);
  }
}

// Copies all mips and slices in one call, which Direct3D allows only between textures of the same
// dimensions and compatible formats. If either side has no device texture, only the forwarded call
// takes place.
void D3D11CommandContext::CopyTexture(FTextureRHIParamRef _Destination, FTextureRHIParamRef _Source) {
  FForwardingThreadRenderContext::CopyTexture(_Destination, _Source);
  auto* Destination = dynamic_cast<D3D11Texture2D*>(_Destination);
  auto* Source = dynamic_cast<D3D11Texture2D*>(_Source);
  if (!DeviceContext || !Destination || !Source) return;
  ID3D11Texture2D* To = Destination->Data.GetTexture();
  ID3D11Texture2D* From = Source->Data.GetTexture();
  if (To && From) DeviceContext->CopyResource(To, From);
}

// Direct3D's clear calls ignore viewport and scissor and fill the whole view, while the engine
// expects only the viewport's area to change. The method therefore decides between those calls and
// a drawn quad.
void D3D11CommandContext::Clear(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth,
                                UBOOL _bClearStencil, DWORD _Stencil) {
  FForwardingThreadRenderContext::Clear(_bClearColor, _Color, _bClearDepth, _Depth, _bClearStencil, _Stencil);
  if (!DeviceContext) return;
  // Directly only when the viewport starts at the corner, nothing is scissored and it covers the
  // whole target (the colour target's, else the depth target's) or is a line or a point.
  const FRHISurface* Sized = TargetSurfaces[0] ? TargetSurfaces[0].GetReference() : DepthSurface.GetReference();
  // With a 1280 by 720 target, a viewport of the same size counts as whole and one of 640 by 720
  // does not. Without any surface there is nothing to compare with and it counts as whole.
  const UBOOL bWhole = !Sized || (Viewport[2] >= (FLOAT)Sized->SizeX && Viewport[3] >= (FLOAT)Sized->SizeY);
  const UBOOL bDirect =
      Viewport[0] == 0.f && Viewport[1] == 0.f && !bScissor && (bWhole || Viewport[2] <= 1.f || Viewport[3] <= 1.f);
  if (!bDirect) {
    ClearByQuad(_bClearColor, _Color, _bClearDepth, _Depth, _bClearStencil, _Stencil);
    return;
  }
  // Only slot 0 is cleared on this path; targets in slots 1 to 3 keep their contents.
  if (_bClearColor && BoundTarget) {
    const float Color[4] = {_Color.R, _Color.G, _Color.B, _Color.A};
    DeviceContext->ClearRenderTargetView(BoundTarget, Color);
  }
  const UINT DepthFlags = (_bClearDepth ? D3D11_CLEAR_DEPTH : 0u) | (_bClearStencil ? D3D11_CLEAR_STENCIL : 0u);
  // A clear writes, so the writable view is asked for even while the targets are bound with the
  // read-only one. A null view, as when there is no depth surface, skips the clear.
  ID3D11DepthStencilView* Depth = DepthFlags ? GetD3D11DepthView(DepthSurface, FALSE) : nullptr;
  if (Depth) DeviceContext->ClearDepthStencilView(Depth, DepthFlags, _Depth, (uint8_t)_Stencil);
}

// Clears by drawing four vertices over the current viewport. It sets its states directly on the
// device context, past the remembered bindings, and so ends by invalidating them. The caller must
// have checked DeviceContext.
void D3D11CommandContext::ClearByQuad(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth,
                                      UBOOL _bClearStencil, DWORD _Stencil) {
  const UBOOL bColor = _bClearColor && BoundTarget;
  ID3D11DepthStencilView* WritableDepth = GetD3D11DepthView(DepthSurface, FALSE);
  const UBOOL bDepthOrStencil = (_bClearDepth || _bClearStencil) && WritableDepth;
  // Leaving before the first device call keeps the bindings as they were, so this path needs no
  // invalidation.
  if (!bColor && !bDepthOrStencil) return;
  auto* Shaders = dynamic_cast<D3D11BoundShaderState*>(Rhi.GetClearShaderState().GetReference());
  if (!Shaders) return;
  D3D11StateCache& Cache = Rhi.GetStateCache();
  // Colour writes only when colour is cleared; depth always passes and is written only when it is
  // cleared; the stencil is replaced only when it is cleared; solid, nothing culled.
  FDepthStateInitializerRHI Depth;
  Depth.bEnableDepthWrite = _bClearDepth;
  Depth.DepthTest = CF_Always;
  FStencilStateInitializerRHI Stencil;
  if (_bClearStencil) {
    Stencil.bEnableFrontFaceStencil = TRUE;
    Stencil.FrontFacePassStencilOp = SO_Replace;
    Stencil.StencilRef = _Stencil;
  }
  static const FLOAT BlendFactor[4] = {};
  // With a mask of 0 a depth or stencil clear leaves the colour target untouched. A colour clear
  // still respects the current write mask.
  DeviceContext->OMSetBlendState(Cache.GetBlend(FBlendStateInitializerRHI(), bColor ? WriteMask : 0), BlendFactor,
                                 0xffffffffu);
  DeviceContext->OMSetDepthStencilState(Cache.GetDepthStencilState(Depth, Stencil), _Stencil);
  DeviceContext->RSSetState(Cache.GetRasterizerState(FRasterizerStateInitializerRHI(), FALSE));
  static ID3D11ShaderResourceView* const NoViews[MaxPixelSamplers] = {};
  // Direct3D does not keep a resource bound for reading and writing at once. Read-only depth can
  // be sampled as a texture too, so the texture slots are emptied before depth may be bound
  // writable below.
  DeviceContext->PSSetShaderResources(0, MaxPixelSamplers, NoViews);
  // Depth bound read-only is bound writable for the clear.
  const UBOOL bRebind = bDepthOrStencil && !BoundDepthWrites;
  if (bRebind) {
    UINT Count = 0;
    for (UINT Index = 0; Index < 4; ++Index) {
      if (BoundTargets[Index]) Count = Index + 1;
    }
    DeviceContext->OMSetRenderTargets(Count, BoundTargets, WritableDepth);
  }
  DeviceContext->IASetInputLayout(Shaders->GetInputLayout());
  DeviceContext->VSSetShader(Shaders->GetVertexShader(), nullptr, 0);
  DeviceContext->PSSetShader(Shaders->GetPixelShader(), nullptr, 0);
  if (ID3D11Buffer* ColorBuffer = Rhi.GetClearColorBuffer()) {
    const FLOAT Color[4] = {_Color.R, _Color.G, _Color.B, _Color.A};
    // The clear colour takes pixel constant slot 0, which the thread's own constants may use as
    // well. That is one reason why they are all marked dirty at the end.
    DeviceContext->UpdateSubresource(ColorBuffer, 0, nullptr, Color, sizeof(Color), 0);
    DeviceContext->PSSetConstantBuffers(0, 1, &ColorBuffer);
  }
  const FLOAT Z = _Depth;
  // Four corners as x, y, z, w: top left, top right, bottom left, bottom right, the order a
  // triangle strip needs. With w at 1 they are clip-space positions, and z is the clear depth
  // itself. Each vertex is 4 floats, hence the stride of 16.
  const FLOAT Quad[16] = {-1.f, 1.f, Z, 1.f, 1.f, 1.f, Z, 1.f, -1.f, -1.f, Z, 1.f, 1.f, -1.f, Z, 1.f};
  UINT Stride = 16;
  UINT Offset = 0;
  UBOOL bError = FALSE;
  DynamicBufferPage* Page =
      Rhi.GetDynamicBuffers().AllocateAndCopy(ContextIndex, Stride, 4, Quad, FALSE, Offset, bError, TRUE);
  // If the vertices cannot be placed, only the draw is left out. The restoring calls below still
  // have to run, because the states above are already changed.
  if (Page && !bError && Page->Buffer) {
    DeviceContext->IASetVertexBuffers(0, 1, &Page->Buffer, &Stride, &Offset);
    DeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    DeviceContext->Draw(4, 0);
  }
  // The read-only depth view comes back here. Targets are not part of what Commit restores, so
  // leaving this out would keep depth writable.
  if (bRebind) BindTargets();
  InvalidateBindings();
  Rhi.GetShaderConstants().MarkAllDirty(ContextIndex);
}

// ---- setters: remembered, committed by the next draw ----

void D3D11CommandContext::SetRasterizerState(FRasterizerStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetRasterizerState(_State);
  // The test needs the old values, so it comes before the assignments. Coming back from immediate
  // values counts as a change even with the same object, since the values in effect were others.
  if (_State != RasterizerState.GetReference() || bRasterizerFromValues) bRasterizerChanged = TRUE;
  RasterizerState = _State;
  bRasterizerFromValues = FALSE;
}

// No comparison with the earlier values is made. Setting equal ones again costs a cache lookup at
// the next Commit, but no binding if the cache returns the object already bound.
void D3D11CommandContext::SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) {
  FForwardingThreadRenderContext::SetRasterizerStateImmediate(_Initializer);
  RasterizerValues = _Initializer;
  bRasterizerFromValues = TRUE;
  bRasterizerChanged = TRUE;
}

void D3D11CommandContext::SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) {
  FForwardingThreadRenderContext::SetViewportDepth(_MinZ, _MaxZ);
  Viewport[4] = _MinZ;
  Viewport[5] = _MaxZ;
  ApplyViewport();
}

void D3D11CommandContext::SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) {
  // Forwarding comes before the scaling, so the target receives the coordinates as the caller gave
  // them.
  FForwardingThreadRenderContext::SetViewport(_MinX, _MinY, _MinZ, _MaxX, _MaxY, _MaxZ);
  // Passes laid out in UI units are drawn at the UI scale.
  if (GetPerThreadRenderState().UiScaleActive) {
    // The edges are scaled and the size is taken from them afterwards. At a scale of 1.5, columns
    // 100 to 300 become 150 to 450, a width of 300; two viewports that share an edge still share
    // it after rounding.
    const FLOAT Scale = GetPortServices().GetPortUIScale();
    _MinX = (UINT)((FLOAT)_MinX * Scale);
    _MinY = (UINT)((FLOAT)_MinY * Scale);
    _MaxX = (UINT)((FLOAT)_MaxX * Scale);
    _MaxY = (UINT)((FLOAT)_MaxY * Scale);
  }
  // Stored as left, top, width, height, then the depth range, not as two corners. The differences
  // are unsigned, so the maxima must not be smaller than the minima.
  Viewport[0] = (FLOAT)_MinX;
  Viewport[1] = (FLOAT)_MinY;
  Viewport[2] = (FLOAT)(UINT)(_MaxX - _MinX);
  Viewport[3] = (FLOAT)(UINT)(_MaxY - _MinY);
  Viewport[4] = _MinZ;
  Viewport[5] = _MaxZ;
  ApplyViewport();
}

void D3D11CommandContext::ApplyViewport() {
  // A viewport without area is kept, not applied.
  if (!DeviceContext || Viewport[2] <= 0.f || Viewport[3] <= 0.f) return;
  D3D11_VIEWPORT View;
  View.TopLeftX = Viewport[0];
  View.TopLeftY = Viewport[1];
  View.Width = Viewport[2];
  View.Height = Viewport[3];
  View.MinDepth = Viewport[4];
  View.MaxDepth = Viewport[5];
  DeviceContext->RSSetViewports(1, &View);
}

// Enabling sets the rectangle now, but clipping itself is part of the rasterizer state: the flag
// makes the next Commit resolve a state with or without it. Disabling therefore needs no device
// call.
void D3D11CommandContext::SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) {
  FForwardingThreadRenderContext::SetScissorRect(_bEnable, _MinX, _MinY, _MaxX, _MaxY);
  bScissor = _bEnable;
  if (!_bEnable || !DeviceContext) return;
  // Passes laid out in UI units are clipped at the UI scale.
  const FLOAT Scale = GetPerThreadRenderState().UiScaleActive ? GetPortServices().GetPortUIScale() : 1.f;
  D3D11_RECT Rect;
  Rect.left = Scissor[0] = (INT)((FLOAT)_MinX * Scale);
  Rect.top = Scissor[1] = (INT)((FLOAT)_MinY * Scale);
  Rect.right = Scissor[2] = (INT)((FLOAT)_MaxX * Scale);
  Rect.bottom = Scissor[3] = (INT)((FLOAT)_MaxY * Scale);
  DeviceContext->RSSetScissorRects(1, &Rect);
}

void D3D11CommandContext::SetBoundShaderState(FBoundShaderStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetBoundShaderState(_State);
  if (_State != ShaderState.GetReference()) {
    ShaderState = _State;
    bShaderStateChanged = TRUE;
  }
  Rhi.GetBoundShaderStateRing().Push(_State);
  // The port's tessellation setting decides whether the state's tessellation stages are bound.
  const UBOOL bTessellation = GetPortServices().IsPortTessellationEnabled();
  // The port's setting may change while the same state object stays set. Comparing it with the
  // last value seen makes Commit choose the hull and domain shaders again in that case.
  if (bTessellation != bTessellationRequested) {
    bTessellationRequested = bTessellation;
    bShaderStateChanged = TRUE;
  }
  // DrawIndexedPrimitive reads this flag and turns its primitives into patches.
  bHullShaderBound = _State && _State->HullShader && bTessellation;
}

// A null state is remembered like any other, but Commit skips such a slot, so the device keeps the
// sampler it had there.
void D3D11CommandContext::SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetPixelSamplerState(_Index, _State);
  if (_Index >= MaxPixelSamplers) return;
  PixelSamplers[_Index] = _State;
  DirtySamplers |= 1u << _Index;
}

// The value goes into this thread's CPU shadow and reaches the device with the next Commit.
// Several parameters set between two draws thus share an upload. The pixel, hull and domain
// versions differ only in the stage.
void D3D11CommandContext::SetVertexShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  FForwardingThreadRenderContext::SetVertexShaderParameter(_Buffer, _Base, _NumBytes, _Value);
  Rhi.GetShaderConstants().SetParameter(ContextIndex, SS_Vertex, _Buffer, _Base, _NumBytes, _Value);
}

void D3D11CommandContext::SetPixelShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  FForwardingThreadRenderContext::SetPixelShaderParameter(_Buffer, _Base, _NumBytes, _Value);
  Rhi.GetShaderConstants().SetParameter(ContextIndex, SS_Pixel, _Buffer, _Base, _NumBytes, _Value);
}

// Binds a whole block of constants at once, bypassing the shadows but using the same device
// buffers they upload to. Stages past the domain stage are treated as the domain stage.
void D3D11CommandContext::SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Parameter, UBOOL _bInvalidate) {
  FForwardingThreadRenderContext::SetShaderConstantBuffer(_Parameter, _bInvalidate);
  const INT Stage = _Parameter.Stage <= SS_Domain ? (INT)_Parameter.Stage : SS_Domain;
  const INT Buffer = ShaderConstantManager::LookupBuffer(Stage, (INT)_Parameter.Slot);
  if (Buffer == NoConstantBuffer || !DeviceContext) return;
  ShaderConstantManager& Constants = Rhi.GetShaderConstants();
  // The pointer is loaded once, so the test and the copy use the same address. The range test adds
  // in 64 bits: an offset of 0xFFFFFFF0 plus 32 bytes would wrap to 16 in 32 bits and pass. When
  // the test fails the upload is skipped, but the buffer is still bound below.
  const BYTE* Source = _Parameter.Buffer ? static_cast<const BYTE*>(_Parameter.Buffer->Source.load()) : nullptr;
  // Only bytes inside the object are read.
  const UBOOL bInside = Source && (QWORD)_Parameter.Offset + _Parameter.NumBytes <= _Parameter.Buffer->Size;
  ID3D11Buffer* Device = Constants.GetDeviceBuffer(Buffer, ShaderConstantManager::GetSizeClass(_Parameter.NumBytes));
  if (Device && bInside && _Parameter.NumBytes) {
    // The size class may be smaller than the parameter: what does not fit is cut.
    const DWORD Capacity = ShaderConstantManager::GetSizeClassBytes(ShaderConstantManager::GetSizeClass(_Parameter.NumBytes));
    // UpdateSubresource without a box reads as many bytes as the buffer holds, so the parameter is
    // padded with zeros up to the class size. In a class of 256 bytes, a parameter of 100 bytes is
    // followed by 156 zeros.
    std::vector<BYTE> Bytes(Capacity, 0);
    memcpy(Bytes.data(), Source + _Parameter.Offset, Min<DWORD>(Capacity, _Parameter.NumBytes));
    DeviceContext->UpdateSubresource(Device, 0, nullptr, Bytes.data(), Capacity, 0);
  }
  ID3D11Buffer* Bound[1] = {Device};
  const UINT Slot = _Parameter.Slot;
  switch (Stage) {
    case SS_Pixel: DeviceContext->PSSetConstantBuffers(Slot, 1, Bound); break;
    case SS_Vertex: DeviceContext->VSSetConstantBuffers(Slot, 1, Bound); break;
    case SS_Hull: DeviceContext->HSSetConstantBuffers(Slot, 1, Bound); break;
    default: DeviceContext->DSSetConstantBuffers(Slot, 1, Bound); break;
  }
  // The thread's shadow no longer describes what is bound at this slot. Forget leaves it empty,
  // and a commit uploads only shadows in use, so this buffer stays bound until the shadow is
  // written again.
  if (_bInvalidate) Constants.Forget(ContextIndex, Buffer);
}

void D3D11CommandContext::SetHullShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  FForwardingThreadRenderContext::SetHullShaderParameter(_Buffer, _Base, _NumBytes, _Value);
  Rhi.GetShaderConstants().SetParameter(ContextIndex, SS_Hull, _Buffer, _Base, _NumBytes, _Value);
}

void D3D11CommandContext::SetDomainShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  FForwardingThreadRenderContext::SetDomainShaderParameter(_Buffer, _Base, _NumBytes, _Value);
  Rhi.GetShaderConstants().SetParameter(ContextIndex, SS_Domain, _Buffer, _Base, _NumBytes, _Value);
}

void D3D11CommandContext::UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  FForwardingThreadRenderContext::UpdateIndexBuffer(_Buffer, _Data, _NumBytes);
  // DeviceContext can be null here, so the buffer's Update has to cope with that. The same holds
  // for vertex buffers.
  if (auto* Buffer = dynamic_cast<D3D11IndexBuffer*>(_Buffer)) Buffer->Data.Update(DeviceContext, _Data, _NumBytes);
}

void D3D11CommandContext::UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  FForwardingThreadRenderContext::UpdateVertexBuffer(_Buffer, _Data, _NumBytes);
  if (auto* Buffer = dynamic_cast<D3D11VertexBuffer*>(_Buffer)) Buffer->Data.Update(DeviceContext, _Data, _NumBytes);
}

void D3D11CommandContext::SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) {
  FForwardingThreadRenderContext::SetRenderTarget(_Color, _Depth);
  if (DeviceContext) {
    ID3D11RenderTargetView* View = GetD3D11TargetView(_Color);
    // A back buffer of the engine's own draws into the port's game image.
    if (!View && _Color && _Color->bBackBuffer) View = GetPortServices().GetPortBackBufferSurface(1);
    BoundTarget = View;
    BoundTargets[0] = View;
    TargetSurfaces[0] = _Color;
    DepthSurface = _Depth;
    // Setting the first target empties the other three slots. A caller with several targets has to
    // set them after this call, as ExecuteDrawRecord does.
    for (INT Index = 1; Index < 4; ++Index) {
      BoundTargets[Index] = nullptr;
      TargetSurfaces[Index].SafeRelease();
    }
    // No texture stays bound that may be the new target: the next draw binds its textures again.
    static ID3D11ShaderResourceView* const NoViews[MaxPixelSamplers] = {};
    DeviceContext->PSSetShaderResources(0, MaxPixelSamplers, NoViews);
    // Matches the emptied device slots. Without it, Commit would take a texture for still bound
    // and skip it.
    for (ID3D11ShaderResourceView*& Bound : BoundTextures) Bound = nullptr;
    DirtyTextures = (1u << MaxPixelSamplers) - 1;
    BindTargets();
  }
  // The viewport: the one being drawn, within each target that is set.
  UINT SizeX = 0;
  UINT SizeY = 0;
  // The size starts from the viewport being drawn and shrinks to fit each target: 1920 by 1080
  // with a 1024 by 1024 target gives 1024 by 1024. With no viewport being drawn it stays 0 by 0,
  // which ApplyViewport does not send to the device.
  if (const FRHIViewport* Drawing = Rhi.GetDrawingViewport()) {
    SizeX = Drawing->SizeX;
    SizeY = Drawing->SizeY;
  }
  for (const FRHISurface* Target : {_Color, _Depth}) {
    if (!Target) continue;
    SizeX = Min(SizeX, Target->SizeX);
    SizeY = Min(SizeY, Target->SizeY);
  }
  // Changing targets thus also resets the viewport and its depth range, so a viewport of the
  // caller's own must be set afterwards. The scissor is left as it is.
  SetViewport(0, 0, 0.f, SizeX, SizeY, 1.f);
}

// Binds all targets together, as Direct3D replaces colour and depth in one call. The callers check
// DeviceContext first.
void D3D11CommandContext::BindTargets() {
  UINT Count = 0;
  for (UINT Index = 0; Index < 4; ++Index) {
    // The count runs to the last slot in use, not over the number of targets: with slots 0 and 2
    // set it is 3, and the empty slot 1 is passed as null.
    if (BoundTargets[Index]) Count = Index + 1;
  }
  // Depth is bound read-only while the depth state does not write it.
  const UBOOL bDepthWrites = !DepthState || DepthState->Initializer.bEnableDepthWrite;
  // Remembered so that SetDepthState can tell whether a new depth state needs the other depth
  // view. The read-only view lets the same depth be sampled as a texture while it is tested
  // against.
  BoundDepthWrites = bDepthWrites;
  DeviceContext->OMSetRenderTargets(Count, BoundTargets, GetD3D11DepthView(DepthSurface, !bDepthWrites));
}

void D3D11CommandContext::SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) {
  FForwardingThreadRenderContext::SetRenderTargetSlot(_Target, _Index);
  // Slot 0 is refused here because SetRenderTarget owns it, together with the depth surface and
  // the viewport.
  if (!DeviceContext || _Index < 1 || _Index > 3) return;
  BoundTargets[_Index] = GetD3D11TargetView(_Target);
  TargetSurfaces[_Index] = _Target;
  BindTargets();
}

void D3D11CommandContext::SetBlendState(FBlendStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetBlendState(_State);
  // No dirty flag is set: Commit compares this pointer with the one it last resolved.
  BlendState = _State;
}

void D3D11CommandContext::SetColorWriteEnable(UBOOL _bEnable) {
  FForwardingThreadRenderContext::SetColorWriteEnable(_bEnable);
  // Shares the mask with SetColorWriteMask, so the later of the two calls decides. Enabling again
  // opens all four channels and does not bring back an earlier partial mask.
  WriteMask = _bEnable ? 15 : 0;
}

void D3D11CommandContext::SetDepthState(FDepthStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetDepthState(_State);
  DepthState = _State;
  bDepthStencilChanged = TRUE;
  // Writing depth or not changes the depth view the targets are bound with.
  const UBOOL bDepthWrites = !_State || _State->Initializer.bEnableDepthWrite;
  // The targets are bound again only when the need for writing really changes; switching between
  // two states that both write depth costs nothing here.
  if (DeviceContext && DepthSurface && bDepthWrites != BoundDepthWrites) BindTargets();
}

void D3D11CommandContext::SetStencilState(FStencilStateRHIParamRef _State) {
  FForwardingThreadRenderContext::SetStencilState(_State);
  StencilState = _State;
  bDepthStencilChanged = TRUE;
}

// ---- draws ----

UINT D3D11CommandContext::CountFor(INT _Type, UINT _NumPrimitives) const {
  // Vertices or indices consumed by the primitives. Ten of them take 30 as a list, 12 as a strip,
  // 20 as lines and 30 as three-point patches. An unknown type is logged and gives 0, so a draw
  // with it covers nothing.
  switch (_Type) {
    case 0: return 3 * _NumPrimitives;
    case 1: return _NumPrimitives + 2;
    case 2: return 2 * _NumPrimitives;
    case 4: return 3 * _NumPrimitives;
    default: GError->Logf(TEXT("Unknown primitive type: %u"), (UINT)_Type); return 0;
  }
}

UINT D3D11CommandContext::TopologyFor(INT _Type) const {
  switch (_Type) {
    case 0: return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    case 1: return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
    case 2: return D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
    case 4:
      // Both topologies take three points per primitive, so CountFor needs no knowledge of the
      // tessellation setting.
      return GetPortServices().IsPortTessellationEnabled() ? D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST
                                                           : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    default: GError->Logf(TEXT("Unknown primitive type: %u"), (UINT)_Type); return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
  }
}

// Brings the device up to date before a draw, for the most part in two steps: a Resolved value is
// what the cache returned for the current settings, a Bound value is what the device was last
// given. The first avoids cache lookups, the second avoids device calls. DeviceContext must not be
// null.
void D3D11CommandContext::Commit() {
  D3D11StateCache& Cache = Rhi.GetStateCache();
  // The null test makes a failed creation be tried again at the next draw.
  if (BlendState.GetReference() != BlendResolvedFor || WriteMask != MaskResolvedFor || !ResolvedBlend) {
    BlendResolvedFor = BlendState.GetReference();
    MaskResolvedFor = WriteMask;
    ResolvedBlend = Cache.GetBlend(BlendResolvedFor ? BlendResolvedFor->Initializer : FBlendStateInitializerRHI(),
                                   WriteMask);
  }
  if (ResolvedBlend != BoundBlend) {
    BoundBlend = ResolvedBlend;
    static const FLOAT BlendFactor[4] = {};
    DeviceContext->OMSetBlendState(BoundBlend, BlendFactor, 0xffffffffu);
  }
  if (bDepthStencilChanged || !ResolvedDepthStencil) {
    bDepthStencilChanged = FALSE;
    ResolvedDepthStencil =
        Cache.GetDepthStencilState(DepthState ? DepthState->Initializer : FDepthStateInitializerRHI(),
                              StencilState ? StencilState->Initializer : FStencilStateInitializerRHI());
  }
  const DWORD StencilRef = StencilState ? StencilState->Initializer.StencilRef : 0;
  // The reference value is passed beside the state object in Direct3D 11, so two draws that share
  // an object but use references 1 and 2 still need this call.
  if (ResolvedDepthStencil != BoundDepthStencil || StencilRef != BoundStencilRef) {
    BoundDepthStencil = ResolvedDepthStencil;
    BoundStencilRef = StencilRef;
    DeviceContext->OMSetDepthStencilState(BoundDepthStencil, StencilRef);
  }
  // Scissoring is a field of the rasterizer object, so switching it needs another object even if
  // the engine's state is unchanged.
  if (bRasterizerChanged || bScissor != bResolvedScissor || !ResolvedRasterizer) {
    bRasterizerChanged = FALSE;
    bResolvedScissor = bScissor;
    const FRasterizerStateInitializerRHI Values =
        bRasterizerFromValues ? RasterizerValues
                              : RasterizerState ? RasterizerState->Initializer : FRasterizerStateInitializerRHI();
    ResolvedRasterizer = Cache.GetRasterizerState(Values, bScissor);
  }
  if (ResolvedRasterizer != BoundRasterizer) {
    BoundRasterizer = ResolvedRasterizer;
    DeviceContext->RSSetState(BoundRasterizer);
  }
  // Visits only the marked slots: the lowest set bit gives the slot, and Dirty & (Dirty - 1)
  // removes it. For binary 10100 the loop handles slot 2, then slot 4, then stops.
  for (DWORD Dirty = DirtySamplers; Dirty; Dirty &= Dirty - 1) {
    const UINT Slot = (UINT)__builtin_ctz(Dirty);
    if (!PixelSamplers[Slot]) continue;
    ID3D11SamplerState* Sampler = Cache.GetSampler(PixelSamplers[Slot]->Initializer);
    if (Sampler == BoundSamplers[Slot]) continue;
    BoundSamplers[Slot] = Sampler;
    DeviceContext->PSSetSamplers(Slot, 1, &Sampler);
  }
  DirtySamplers = 0;
  if (bShaderStateChanged) {
    bShaderStateChanged = FALSE;
    auto* State = dynamic_cast<D3D11BoundShaderState*>(ShaderState.GetReference());
    ID3D11InputLayout* Layout = State ? State->GetInputLayout() : nullptr;
    ID3D11VertexShader* Vertex = State ? State->GetVertexShader() : nullptr;
    ID3D11PixelShader* Pixel = State ? State->GetPixelShader() : nullptr;
    // Two shader states may share a layout or a shader, so each part is compared by itself and
    // only what differs is set.
    if (Layout != BoundLayout) DeviceContext->IASetInputLayout(BoundLayout = Layout);
    if (Vertex != BoundVertexShader) DeviceContext->VSSetShader(BoundVertexShader = Vertex, nullptr, 0);
    if (Pixel != BoundPixelShader) DeviceContext->PSSetShader(BoundPixelShader = Pixel, nullptr, 0);
    // Without tessellation in the port's settings both stages stay empty.
    const UBOOL bTessellation = State && bTessellationRequested;
    ID3D11HullShader* Hull = bTessellation ? State->GetHullShader() : nullptr;
    ID3D11DomainShader* Domain = bTessellation ? State->GetDomainShader() : nullptr;
    if (!bTessellationStagesKnown || Hull != BoundHullShader) DeviceContext->HSSetShader(BoundHullShader = Hull, nullptr, 0);
    if (!bTessellationStagesKnown || Domain != BoundDomainShader) {
      DeviceContext->DSSetShader(BoundDomainShader = Domain, nullptr, 0);
    }
    bTessellationStagesKnown = TRUE;
  }
  for (DWORD Dirty = DirtyStreams; Dirty; Dirty &= Dirty - 1) {
    const UINT Slot = (UINT)__builtin_ctz(Dirty);
    auto* Stream = dynamic_cast<D3D11VertexBuffer*>(Streams[Slot].GetReference());
    ID3D11Buffer* Buffer = Stream ? Stream->Data.GetBuffer() : nullptr;
    // Streams are bound without a comparison, because stride and offset can change under the same
    // buffer. A slot with no stream is given a null buffer.
    DeviceContext->IASetVertexBuffers(Slot, 1, &Buffer, &StreamStrides[Slot], &StreamOffsets[Slot]);
  }
  DirtyStreams = 0;
  for (DWORD Dirty = DirtyTextures; Dirty; Dirty &= Dirty - 1) {
    const UINT Slot = (UINT)__builtin_ctz(Dirty);
    // The view is looked up for marked slots only, and one equal to the bound view is not set
    // again.
    ID3D11ShaderResourceView* View = GetD3D11ShaderView(PixelTextures[Slot].GetReference());
    if (View == BoundTextures[Slot]) continue;
    BoundTextures[Slot] = View;
    DeviceContext->PSSetShaderResources(Slot, 1, &View);
  }
  DirtyTextures = 0;
  // A worker's constants are uploaded in its command list, in order with its draws.
  Rhi.GetShaderConstants().Commit(ContextIndex, ContextIndex == 0 ? Rhi.GetImmediateContext() : DeviceContext,
                                  DeviceContext);
}

// Draws from the streams already set. Commit comes first so that the draw sees every remembered
// change; the topology is handled here because it depends on the primitive type of each call.
void D3D11CommandContext::DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertex, UINT _NumPrimitives) {
  FForwardingThreadRenderContext::DrawPrimitive(_Type, _BaseVertex, _NumPrimitives);
  if (!DeviceContext) return;
  Commit();
  const UINT Count = CountFor(_Type, _NumPrimitives);
  const UINT Topology = TopologyFor(_Type);
  if (Topology != BoundTopology) {
    BoundTopology = Topology;
    DeviceContext->IASetPrimitiveTopology((D3D11_PRIMITIVE_TOPOLOGY)Topology);
  }
  // Counts of 0 and 1 both mean an ordinary draw.
  if (NumInstances >= 2) {
    DeviceContext->DrawInstanced(Count, NumInstances, _BaseVertex, 0);
  } else {
    DeviceContext->Draw(Count, _BaseVertex);
  }
}

void D3D11CommandContext::DrawIndexedPrimitive(FIndexBufferRHIParamRef _IndexBuffer, EPrimitiveType _Type,
                                               INT _BaseVertex, UINT _MinIndex, UINT _NumVertices, UINT _StartIndex,
                                               UINT _NumPrimitives) {
  FForwardingThreadRenderContext::DrawIndexedPrimitive(_IndexBuffer, _Type, _BaseVertex, _MinIndex, _NumVertices,
                                                       _StartIndex, _NumPrimitives);
  if (!DeviceContext) return;
  // A bound hull shader draws patches whatever the caller asked for.
  const INT Type = bHullShaderBound ? 4 : (INT)_Type;
  Commit();
  // Count and topology must both come from the replaced type, since a hull shader accepts only
  // patch topologies.
  const UINT Count = CountFor(Type, _NumPrimitives);
  const UINT Topology = TopologyFor(Type);
  if (Topology != BoundTopology) {
    BoundTopology = Topology;
    DeviceContext->IASetPrimitiveTopology((D3D11_PRIMITIVE_TOPOLOGY)Topology);
  }
  auto* Indices = dynamic_cast<D3D11IndexBuffer*>(_IndexBuffer);
  // The index buffer is bound for every draw and not remembered, so InvalidateBindings has nothing
  // to reset for it. A stride of 2 means 16-bit indices, anything else 32-bit ones.
  DeviceContext->IASetIndexBuffer(Indices ? Indices->Data.GetBuffer() : nullptr,
                                  _IndexBuffer && _IndexBuffer->Stride == 2 ? DXGI_FORMAT_R16_UINT : DXGI_FORMAT_R32_UINT, 0);
  if (NumInstances >= 2) {
    DeviceContext->DrawIndexedInstanced(Count, NumInstances, _StartIndex, _BaseVertex, 0);
  } else {
    DeviceContext->DrawIndexed(Count, _StartIndex, _BaseVertex);
  }
}

// Replays one recorded draw through this context's own setters, so forwarding and dirty tracking
// work as for direct calls. The flags say which fields of the record count; what they do not name
// keeps the context's current value. A missing table or an index out of range does nothing.
void D3D11CommandContext::ExecuteDrawRecord(INT _Index, const FDrawRecordScratch* _Scratch) {
  const DrawRecord* Records = Rhi.GetDrawRecords();
  if (!Records || _Index < 0 || _Index >= NumDrawRecords) return;
  const DrawRecord& Record = Records[_Index];
  const DWORD Flags = Record.Flags;
  // The record draws with its own instance count; the context's stays for its own draws.
  const UINT DirectInstances = NumInstances;
  // Targets come first, because SetRenderTarget resets the viewport and empties slots 1 to 3. Done
  // later, it would undo the record's viewport.
  if (Flags & DrawRecord::RenderTargetsSet) {
    if (Flags & DrawRecord::SingleTargetSet) {
      SetRenderTarget(Record.RenderTargets[0], Record.DepthTarget);
    } else {
      if (Record.RenderTargets[0]) SetRenderTarget(Record.RenderTargets[0], Record.DepthTarget);
      for (UINT Slot = 1; Slot < 4; ++Slot) {
        if (Record.RenderTargets[Slot]) SetRenderTargetSlot(Record.RenderTargets[Slot], Slot);
      }
    }
  }
  if (Flags & DrawRecord::BlendSet) {
    if (Flags & DrawRecord::BlendRecordChanged) SetBlendState(Record.BlendState);
    if (Flags & DrawRecord::WriteMaskChanged) SetColorWriteMask(Record.ColorWriteMask & 15u);
  }
  if (Flags & DrawRecord::DepthStencilSet) {
    if (Flags & DrawRecord::DepthDescChanged) SetDepthState(Record.DepthState);
    if (Flags & DrawRecord::StencilDescChanged) SetStencilState(Record.StencilState);
  }
  // Recorded values win over a recorded object when both flags are set.
  if (Flags & DrawRecord::RasterizerValuesSet) {
    SetRasterizerStateImmediate(Record.RasterizerValues);
  } else if (Flags & DrawRecord::RasterizerObjectSet) {
    SetRasterizerState(Record.RasterizerState);
  }
  if (Flags & DrawRecord::ViewportSet) {
    const FLOAT* View = Record.Viewport;
    // The record keeps two corners and then the depth range, whereas this context's own array
    // holds width and height; hence the order of the arguments.
    SetViewport((UINT)View[0], (UINT)View[1], View[4], (UINT)View[2], (UINT)View[3], View[5]);
  } else if (Flags & DrawRecord::ViewportDepthSet) {
    SetViewportDepth(Record.Viewport[4], Record.Viewport[5]);
  }
  if (Flags & DrawRecord::ScissorSet) {
    SetScissorRect(Record.bScissorEnabled, (UINT)Record.Scissor[0], (UINT)Record.Scissor[1], (UINT)Record.Scissor[2],
                   (UINT)Record.Scissor[3]);
  }
  if (Flags & DrawRecord::BoundShaderStateSet) SetBoundShaderState(Record.BoundShaderState);
  if ((Flags & DrawRecord::ConstantsRecorded) && _Scratch) {
    // The bound keeps the loop inside the record's array even if the count is larger. An entry
    // whose bytes cannot be resolved is skipped alone.
    for (INT Entry = 0; Entry < Min(Record.NumConstantParameters, (INT)DrawRecord::MaxConstantParameters); ++Entry) {
      const DrawRecord::FConstantParameter& Parameter = Record.ConstantParameters[Entry];
      const BYTE* Value = _Scratch->Resolve(Parameter.ScratchOffset);
      if (!Value) continue;
      if (Parameter.Stage == 0) {
        SetVertexShaderParameter(Parameter.Buffer, Parameter.Offset, Parameter.NumBytes, Value);
      } else {
        SetPixelShaderParameter(Parameter.Buffer, Parameter.Offset, Parameter.NumBytes, Value);
      }
    }
  }
  const DrawRecord::FBindings& Bindings = Record.Bindings;
  if (Flags & DrawRecord::StreamsSet) {
    // All streams are set, the null ones too, so nothing of the previous draw stays behind.
    // Textures below work the same way, while null samplers are skipped and keep the current one.
    for (UINT Stream = 0; Stream < DrawRecord::MaxStreams; ++Stream) {
      SetStreamSource(Stream, Bindings.Streams[Stream], Record.StreamStrides[Stream], Record.StreamOffsets[Stream]);
    }
  }
  if (Flags & DrawRecord::PixelTexturesSet) {
    for (UINT Slot = 0; Slot < DrawRecord::MaxBoundTextures; ++Slot) SetPixelTexture(Slot, Bindings.PixelTextures[Slot]);
  }
  if (Flags & DrawRecord::PixelSamplersSet) {
    for (UINT Slot = 0; Slot < DrawRecord::MaxBoundTextures; ++Slot) {
      if (Bindings.PixelSamplers[Slot]) SetPixelSamplerState(Slot, Bindings.PixelSamplers[Slot]);
    }
  }
  auto* Query = static_cast<FOcclusionQueryRHIParamRef>(Record.OcclusionQuery);
  if ((Flags & DrawRecord::BeginsQuery) && Query) BeginOcclusionQuery(Query);
  if (!(Flags & DrawRecord::DrawSkipped)) {
    const EPrimitiveType Type = (EPrimitiveType)Bindings.PrimitiveType;
    // Has to follow the stream setup, as SetStreamSource also writes NumInstances. A recorded 0
    // counts as one instance.
    NumInstances = Max(Bindings.NumInstances, 1u);
    if (Flags & DrawRecord::IndexedDraw) {
      DrawIndexedPrimitive(Bindings.IndexBuffer, Type, Bindings.BaseVertexIndex, Bindings.MinIndex, Bindings.NumVertices,
                           Bindings.StartIndex, Bindings.NumPrimitives);
    } else if (Flags & DrawRecord::MemoryIndexedDraw) {
      const UINT NumIndices = CountFor(Type, Bindings.NumPrimitives);
      // The record keeps total byte counts, and the strides are derived from them: 600 index bytes
      // for 300 indices give 2 bytes each. The test keeps both divisions from dividing by zero.
      if (NumIndices > 0 && Bindings.NumVertices > 0) {
        DrawIndexedPrimitiveFromMemory(Type, Bindings.MinIndex, Bindings.NumVertices, Bindings.NumPrimitives,
                                       Record.MemoryIndices, Record.MemoryIndexBytes / NumIndices, Record.MemoryVertices,
                                       Record.MemoryVertexBytes / Bindings.NumVertices);
      }
    } else if (Flags & DrawRecord::MemoryDraw) {
      const UINT NumVertices = CountFor(Type, Bindings.NumPrimitives);
      if (NumVertices > 0) {
        DrawPrimitiveFromMemory(Type, Bindings.NumPrimitives, Record.MemoryVertices,
                                Record.MemoryVertexBytes / NumVertices);
      }
    } else {
      // A draw without indices uses the base vertex field as its first vertex.
      DrawPrimitive(Type, (UINT)Bindings.BaseVertexIndex, Bindings.NumPrimitives);
    }
    NumInstances = DirectInstances;
  }
  // The query is ended after the draw, and also when the draw itself was skipped, so that a query
  // begun earlier is still closed.
  if ((Flags & DrawRecord::EndsQuery) && Query) EndOcclusionQuery(Query);
}

// Returns a block of at least that many bytes, reused from call to call. It only grows, and
// growing replaces it: earlier pointers become invalid and the contents are not carried over. A
// first request of 1000 bytes allocates the minimum, one of 2000000 exactly that.
BYTE* D3D11CommandContext::Scratch(SIZE_T _Bytes) {
  if (_Bytes > ScratchBytes || !ScratchBlock) {
    ScratchBytes = Max(_Bytes, MinScratchBytes);
    ScratchBlock = std::make_unique<BYTE[]>(ScratchBytes);
  }
  return ScratchBlock.get();
}

// Hands out memory for the caller to fill and remembers the draw until EndDrawPrimitiveUp. Nothing
// is forwarded or drawn yet. A second Begin before the End would reuse the same block and
// overwrite the pending values.
void D3D11CommandContext::BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                               UINT _Stride, void*& _OutVertices) {
  PendingType = _Type;
  PendingPrimitives = _NumPrimitives;
  PendingVertices = _NumVertices;
  PendingStride = _Stride;
  _OutVertices = Scratch((SIZE_T)_NumVertices * _Stride);
}

void D3D11CommandContext::EndDrawPrimitiveUp() {
  DrawPrimitiveFromMemory(PendingType, PendingPrimitives, ScratchBlock.get(), PendingStride);
}

void D3D11CommandContext::BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                                      UINT _VertexStride, void*& _OutVertices, UINT _MinVertexIndex,
                                                      UINT _NumIndices, UINT _IndexStride, void*& _OutIndices) {
  PendingType = _Type;
  PendingPrimitives = _NumPrimitives;
  PendingVertices = _NumVertices;
  PendingStride = _VertexStride;
  PendingMinIndex = _MinVertexIndex;
  PendingIndexStride = _IndexStride;
  const SIZE_T VertexBytes = (SIZE_T)_NumVertices * _VertexStride;
  // Vertices and indices share one request, because a second one could replace the block and
  // invalidate the first pointer. The indices follow the vertices: 100 vertices of 32 bytes put
  // them at byte 3200.
  BYTE* Block = Scratch(VertexBytes + (SIZE_T)_NumIndices * _IndexStride);
  PendingIndices = Block + VertexBytes;
  _OutVertices = Block;
  _OutIndices = PendingIndices;
}

// The number of indices drawn is computed again from the primitive count, so the caller must have
// asked for and filled at least that many.
void D3D11CommandContext::EndDrawIndexedPrimitiveUp() {
  DrawIndexedPrimitiveFromMemory(PendingType, PendingMinIndex, PendingVertices, PendingPrimitives, PendingIndices,
                                 PendingIndexStride, ScratchBlock.get(), PendingStride);
  PendingIndices = nullptr;
}

void D3D11CommandContext::DrawPrimitiveFromMemory(EPrimitiveType _Type, UINT _NumPrimitives, const void* _Vertices,
                                                  UINT _Stride) {
  // Serves both direct calls and the Begin and End pair, so the target receives a single complete
  // call in either case. It is told even when this context has no device.
  if (GetTarget()) GetTarget()->DrawPrimitiveUP(_Type, _NumPrimitives, _Vertices, _Stride);
  if (!DeviceContext) return;
  // Commit must run before the vertices are bound: with stream 0 marked dirty it would put the
  // engine's buffer back into slot 0.
  Commit();
  const UINT Count = CountFor(_Type, _NumPrimitives);
  DynamicBufferManager& Buffers = Rhi.GetDynamicBuffers();
  UINT Offset = 0;
  UBOOL bError = FALSE;
  DynamicBufferPage* Page =
      Buffers.AllocateAndCopy(ContextIndex, _Stride, Count, _Vertices, FALSE, Offset, bError, TRUE);
  // When no space was found the draw is dropped, with the states of Commit already in place and
  // still correctly remembered.
  if (!Page || bError || !Page->Buffer) return;
  DeviceContext->IASetVertexBuffers(0, 1, &Page->Buffer, &_Stride, &Offset);
  // The engine's stream 0 is bound again by the next draw that has one.
  if (Streams[0]) DirtyStreams |= 1u;
  const UINT Topology = TopologyFor(_Type);
  if (Topology != BoundTopology) {
    BoundTopology = Topology;
    DeviceContext->IASetPrimitiveTopology((D3D11_PRIMITIVE_TOPOLOGY)Topology);
  }
  // The byte offset given with the buffer already points at the first copied vertex, so the draw
  // starts at 0. Draws from memory use a single instance whatever NumInstances holds.
  DeviceContext->Draw(Count, 0);
}

void D3D11CommandContext::DrawIndexedPrimitiveFromMemory(EPrimitiveType _Type, UINT _MinVertexIndex,
                                                         UINT _NumVertices, UINT _NumPrimitives, const void* _Indices,
                                                         UINT _IndexStride, const void* _Vertices,
                                                         UINT _VertexStride) {
  if (GetTarget()) {
    GetTarget()->DrawIndexedPrimitiveUP(_Type, _MinVertexIndex, _NumVertices, _NumPrimitives, _Indices, _IndexStride,
                                        _Vertices, _VertexStride);
  }
  if (!DeviceContext) return;
  Commit();
  const UINT Count = CountFor(_Type, _NumPrimitives);
  DynamicBufferManager& Buffers = Rhi.GetDynamicBuffers();
  UINT VertexOffset = 0;
  UINT IndexOffset = 0;
  UBOOL bError = FALSE;
  // Vertices and indices are placed by separate allocations, each with its own offset. The draw
  // needs both, so a missing page on either side drops it before anything is bound.
  DynamicBufferPage* Vertices = Buffers.AllocateAndCopy(ContextIndex, _VertexStride, _NumVertices, _Vertices, FALSE,
                                                        VertexOffset, bError, TRUE);
  DynamicBufferPage* Indices =
      Buffers.AllocateAndCopy(ContextIndex, _IndexStride, Count, _Indices, TRUE, IndexOffset, bError, TRUE);
  if (!Vertices || !Indices || bError || !Vertices->Buffer || !Indices->Buffer) return;
  DeviceContext->IASetVertexBuffers(0, 1, &Vertices->Buffer, &_VertexStride, &VertexOffset);
  // Slot 0 now holds the copied vertices, so the engine's stream is marked for the next Commit.
  // The index buffer needs no such mark, since each indexed draw binds its own.
  if (Streams[0]) DirtyStreams |= 1u;
  DeviceContext->IASetIndexBuffer(Indices->Buffer, _IndexStride == 2 ? DXGI_FORMAT_R16_UINT : DXGI_FORMAT_R32_UINT,
                                  IndexOffset);
  const UINT Topology = TopologyFor(_Type);
  if (Topology != BoundTopology) {
    BoundTopology = Topology;
    DeviceContext->IASetPrimitiveTopology((D3D11_PRIMITIVE_TOPOLOGY)Topology);
  }
  DeviceContext->DrawIndexed(Count, 0, (INT)_MinVertexIndex);
}
