// The fog's per-frame state (layer depth ranges, colours, height range and constant block from the
// view's blended fog record and its perceived-distance history), the indoor fog mask and the fog
// pass, on the rendering thread.
#include "GloamFogRendering.h"

#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "ScenePostProcess.h"
#include "UnCurve.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

// One mask serves all views and is redrawn for each of them, so a view's fog quad has to be drawn
// before the next view's mask. RenderFogPass keeps that order by doing both for one view.
FGloamFogIndoorMask GGloamFogIndoorMask;
FGloamLocalizedFogBuffer GGloamLocalizedFogBuffer;
// The second number is the layer count. UpdateFogState swaps in a six-layer store when next-gen
// rendering is on.
PerceivedDistanceHistory GGloamFogHistory(1, 3);

void FGloamLocalizedFogBuffer::InitDynamicRHI() {
  // Quarter resolution, with a floor of 1 so that a tiny scene buffer doesn't ask for a zero-sized
  // texture.
  const UINT SizeX = Max<UINT>(GSceneRenderTargets.GetBufferSizeX() / 4, 1);
  const UINT SizeY = Max<UINT>(GSceneRenderTargets.GetBufferSizeY() / 4, 1);
  const FTexture2DRHIRef Texture = RHICreateTexture2D(SizeX, SizeY, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  TextureRHI = Texture.GetReference();
}

void FGloamFogIndoorMask::InitDynamicRHI() {
  const UINT BufferX = GSceneRenderTargets.GetBufferSizeX(), BufferY = GSceneRenderTargets.GetBufferSizeY();
  // The sizes are stored before the early return below. RenderIndoorMask compares them with the
  // scene buffer, so leaving them stale would make it rebuild the targets on every call.
  MaskSizeX = BufferX / 4;
  MaskSizeY = BufferY / 4;
  // A side of 3 pixels or less divides down to 0, so no targets are created and the slots stay
  // empty.
  if (BufferX <= 3 || BufferY <= 3) return;
  bDepthTextures = GSupportsDepthTextures;
  for (FSlot& Slot : Slots) {
    if (bDepthTextures) {
      // With depth textures the depth surface itself resolves into the slot's texture, and no
      // colour surface is needed.
      Slot.Texture = RHICreateTexture2D(MaskSizeX, MaskSizeY, PF_DepthStencil, 1, TexCreate_ResolveTargetable | TexCreate_DepthStencil);
      Slot.Depth = RHICreateTargetableSurface(MaskSizeX, MaskSizeY, PF_DepthStencil, Slot.Texture, 0,
                                              TEXT("GloamFogIndoorDepth"));
    } else {
      Slot.Texture = RHICreateTexture2D(MaskSizeX, MaskSizeY, PF_R32F, 1, TexCreate_ResolveTargetable);
      Slot.Color = RHICreateTargetableSurface(MaskSizeX, MaskSizeY, PF_R32F, Slot.Texture, 0,
                                              TEXT("GloamFogIndoorMaskColor"));
      // On this path the mask is read from the R32F colour texture. The depth surface serves the
      // depth test alone, so it has no texture to resolve into.
      Slot.Depth = RHICreateTargetableSurface(MaskSizeX, MaskSizeY, PF_DepthStencil, nullptr, 0,
                                              TEXT("GloamFogIndoorDepth"));
    }
  }
}

void FGloamFogIndoorMask::ReleaseDynamicRHI() {
  for (FSlot& Slot : Slots) {
    Slot.Texture.SafeRelease();
    Slot.Color.SafeRelease();
    Slot.Depth.SafeRelease();
  }
}

// The low bit picks the slot, so any index lands on 0 or 1.
FRHITexture* FGloamFogIndoorMask::GetMaskTexture(INT _Slot) const { return Slots[_Slot & 1].Texture.GetReference(); }

void FGloamFogIndoorMask::SetMaskTarget(INT _Slot, const FSceneView& /*_View*/) {
  const FSlot& Slot = Slots[_Slot & 1];
  RHISetRenderTarget(Slot.Color.GetReference(), Slot.Depth.GetReference());
  // The slot has no colour surface on this path, so colour writes are switched off. ResolveMask
  // switches them back on, so each SetMaskTarget needs its ResolveMask or later passes would draw
  // without colour.
  if (bDepthTextures) RHISetColorWriteMask(0);
  RHISetViewport(0, 0, 0.f, MaskSizeX, MaskSizeY, 1.f);
}

void FGloamFogIndoorMask::ResolveMask(INT _Slot) {
  const FSlot& Slot = Slots[_Slot & 1];
  if (bDepthTextures) {
    RHICopyToResolveTarget(Slot.Depth.GetReference(), FALSE);
    RHISetColorWriteMask(CW_RGBA);
  } else {
    RHICopyToResolveTarget(Slot.Color.GetReference(), FALSE);
  }
}

namespace {

// A box's twelve triangles, wound outwards.
void DrawVolumeBox(const FBox& _Box) {
  const FVector& A = _Box.Min;
  const FVector& B = _Box.Max;
  // Corners 0 to 3 go round the box at Min.Z, and 4 to 7 are the same corners at Max.Z. The face
  // table relies on this numbering.
  const FVector C[8] = {FVector(A.X, A.Y, A.Z), FVector(B.X, A.Y, A.Z), FVector(B.X, B.Y, A.Z), FVector(A.X, B.Y, A.Z),
                        FVector(A.X, A.Y, B.Z), FVector(B.X, A.Y, B.Z), FVector(B.X, B.Y, B.Z), FVector(A.X, B.Y, B.Z)};
  static const INT Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  FVector Vertices[36];
  INT Count = 0;
  for (const auto& Face : Faces) {
    // Splits each quad along its first diagonal: {0, 3, 2, 1} becomes triangles 0, 3, 2 and 0, 2,
    // 1. Both keep the face's winding, which the culling in DrawMask depends on. Six faces of six
    // vertices fill the 36 entries.
    const INT Order[6] = {Face[0], Face[1], Face[2], Face[0], Face[2], Face[3]};
    for (INT Corner : Order) Vertices[Count++] = C[Corner];
  }
  RHIDrawPrimitiveUP(PT_TriangleList, 12, Vertices, sizeof(FVector));
}

}  // namespace

void FGloamFogIndoorMask::DrawMask(INT _Slot, const FSceneView& /*_View*/, const TArray<FBox>& _Volumes,
                                   const FGloamFogViewConstants* /*_Constants*/) {
  // Front faces nearest for slot 0, back faces nearest for slot 1.
  FRasterizerStateInitializerRHI Rasterizer;
  Rasterizer.CullMode = (_Slot & 1) ? CM_CW : CM_CCW;
  RHISetRasterizerState(GetSceneRasterizerState(Rasterizer));
  for (const FBox& Volume : _Volumes) DrawVolumeBox(Volume);
}

UBOOL FGloamFogIndoorMask::RenderIndoorMask(const FSceneView& _View, const FGloamFogViewConstants* _Constants) {
  // The targets follow the scene buffer.
  if (!IsInitialized()) {
    InitResource();
  } else if (MaskSizeX != GSceneRenderTargets.GetBufferSizeX() / 4 || MaskSizeY != GSceneRenderTargets.GetBufferSizeY() / 4) {
    // Release comes first because InitDynamicRHI can return early for a tiny buffer, which would
    // otherwise leave surfaces of the old size in the slots.
    ReleaseDynamicRHI();
    InitDynamicRHI();
  }
  // Tested after the size check, so the targets keep up with the scene buffer even while no view
  // has indoor volumes.
  if (!_View.bHasIndoorFogVolumes) return FALSE;
  if (!Slots[0].Depth) return TRUE;
  for (INT Slot = 0; Slot < 2; ++Slot) {
    RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
    RHISetDepthState(GetCommonDepthStencilState(CDS_WriteLessEqual));
    SetMaskTarget(Slot, _View);
    // Colour is cleared only where the slot has a colour surface. Depth starts at 1, the far end,
    // so with the less-equal test the nearest drawn face wins where volumes overlap.
    RHIClear(!bDepthTextures, FLinearColor(0.f, 0.f, 0.f, 1.f), TRUE, 1.f, FALSE, 0);
    RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
    DrawMask(Slot, _View, _View.IndoorFogVolumes, _Constants);
    ResolveMask(Slot);
  }
  return TRUE;
}

FGloamPerceivedDistanceHistoryEntry& PerceivedDistanceHistory::FindOrCreate(const FSceneView& _View) {
  auto It = Entries.find(_View.ViewStateId);
  // An entry made under another configuration is replaced whole, because its slots and matrices
  // were laid out for a different layer count.
  if (It == Entries.end() || It->second.Config[1] != Config[1] || It->second.Config[0] != Config[0]) {
    FGloamPerceivedDistanceHistoryEntry Entry;
    Entry.Config[0] = Config[0];
    Entry.Config[1] = Config[1];
    It = Entries.insert_or_assign(_View.ViewStateId, Entry).first;
  }
  return It->second;
}

void PerceivedDistanceHistory::Update(FGloamPerceivedDistanceHistoryEntry& _History, const FSceneView& _View,
                                      FLOAT _LayerDistance, FLOAT _Depth, INT _LayerParam, const FVector& _WindVector,
                                      const UCurve* _IntensityCurve, FGloamPerceivedDistanceBlock& _Block) const {
  // With no layers the block is left as the caller passed it, and the division by Count below is
  // avoided.
  const INT Count = Clamp(_History.Config[1], 0, 7);
  if (Count == 0) return;
  const FLOAT Intensity = _IntensityCurve ? Clamp(_IntensityCurve->GetSafeValueAt(_View.CurrentWorldTime), 0.f, 1.f) : 1.f;
  // A negative CurrentIndex marks an entry without an earlier update. Old values then copy the new
  // ones, so the first frame shows no jump.
  const UBOOL bFirst = _History.CurrentIndex < 0;
  const FLOAT Spacing = Max(_LayerDistance, 0.0001f) / (FLOAT)Count;
  // A depth of zero or less means no separate limit. With a layer distance of 3000, three layers
  // and a depth of 2500, the layers sit at 1000, 2000 and 2500; with depth 0 the last is at 3000.
  const FLOAT Far = _Depth > 0.f ? _Depth : Spacing * (FLOAT)Count;
  // The remainder of a negative number is negative in C++, so Count is added before the second
  // modulo. For -1 and three layers, First is 2 and the slots get indices 2, 0, 1.
  const INT First = ((_LayerParam % Count) + Count) % Count;
  for (INT i = 0; i < Count; ++i) {
    FGloamPerceivedDistanceSlot& Slot = _History.Slots[i];
    const FLOAT Distance = Min(Spacing * (FLOAT)(i + 1), Far);
    // Must run before the next line overwrites the distance kept from the previous update.
    Slot.OldPerceivedDistance = bFirst ? Distance : Slot.PerceivedDistance;
    Slot.PerceivedDistance = Distance;
    Slot.BlendingRatio = Intensity * Slot.Weight;
    // The drift adds up in the history entry from one update to the next. It is subtracted in
    // world units before the division by distance, so 100 units move a layer at 1000 by 0.1 and
    // one at 2000 by 0.05, which gives parallax between layers.
    Slot.Position += _WindVector;
    Slot.Index = (First + i) % Count;
    // The layer's texture space: the screen's world ray scaled by the layer's distance, drifted by
    // the wind.
    const FMatrix ScreenToUV =
        _View.InvViewProjectionMatrix * FTranslationMatrix(-Slot.Position) * FScaleMatrix(FVector(1.f / Distance, 1.f / Distance, 1.f / Distance));
    // Reads the stored matrix before it is replaced two lines down; swapping the two would make
    // old and new equal.
    _Block.OldScreenToUV[i] = bFirst ? ScreenToUV : _History.ScreenToUV[i];
    _Block.ScreenToUV[i] = ScreenToUV;
    _History.ScreenToUV[i] = ScreenToUV;
    _Block.PerceivedDistance[i] = Slot.PerceivedDistance;
    _Block.OldPerceivedDistance[i] = Slot.OldPerceivedDistance;
    _Block.BlendingRatio[i] = Slot.BlendingRatio;
  }
  _History.Position = _View.ViewOrigin;
  // First is zero or more, so this also ends the entry's first-update state.
  _History.CurrentIndex = First;
  ++_History.Counter;
}

namespace {

// Going through FLinearColor means UpdateFogState mixes the converted colours and not the raw
// bytes.
FVector4 LinearOf(const FColor& _Color) {
  const FLinearColor Linear(_Color);
  return FVector4(Linear.R, Linear.G, Linear.B, Linear.A);
}

}  // namespace

// Fills in what the fog shaders read from the view, so it has to run before RenderFogPass. With
// the fog's flag bit clear it returns before touching the view or the history.
UBOOL UpdateFogState(FSceneView& _View) {
  const FGloamPostProcessFogParams& Fog = _View.PostProcessSettings.Fog;
  if (!(Fog.Flags & 1)) return FALSE;
  const UBOOL bNextGen = GGloamNextGenRendering;
  const INT Layers = bNextGen ? 6 : 3;

  PerceivedDistanceHistory* const Store = &GGloamFogHistory;
  // Changing the layer count drops the histories of all views, and each view starts again as on
  // its first update.
  if (Store->GetConfig(1) != Layers) *Store = PerceivedDistanceHistory(1, Layers);
  const FGloamPostProcessWindParams& Wind = _View.PostProcessSettings.Wind;
  const FVector WindVector = (Wind.Flags & 1) && (Wind.Mask & 1) ? Wind.WindVector : FVector();
  FGloamPerceivedDistanceBlock Block;
  Store->Update(Store->FindOrCreate(_View), _View, Fog.LayerDistance, Fog.DepthFar, (INT)Fog.PassValues[0], WindVector,
                Fog.IntensityCurve, Block);

  // The block lives on the rendering thread's memory stack: it is not deleted, and the view's
  // pointer to it is good only until that stack is released. Don't keep it beyond the frame.
  FGloamFogViewConstants* Constants = new (GRenderingThreadMemStack.PushBytes(sizeof(FGloamFogViewConstants), 16))
      FGloamFogViewConstants();
  const FVector Plane = _View.GetViewDirection();
  // An offset along the view direction, without the view origin added: a near depth of 500 looking
  // along X gives (500, 0, 0).
  const FVector Start = Plane * Fog.DepthNear;
  for (INT i = 0; i < 3; ++i) {
    Constants->Plane[i] = (&Plane.X)[i];
    Constants->SecondStart[i] = (&Start.X)[i];
  }
  for (INT i = 0; i < Layers; ++i) Constants->ScreenToUV[i] = Block.ScreenToUV[i];
  // Finds the same entry Update has just filled, since the configuration hasn't changed in
  // between.
  const FGloamPerceivedDistanceHistoryEntry& History = Store->FindOrCreate(_View);
  for (INT i = 0; i < 3; ++i) Constants->LayerSlots[i] = History.Slots[i].Index;
  // The first layer's ratio, which is the curve's value times that slot's weight, scales the
  // outdoor and indoor blends alike.
  const FLOAT Intensity = Block.BlendingRatio[0];
  Constants->OutdoorBlend = FVector4(Fog.OutdoorIntensity[0] * Intensity, Fog.OutdoorIntensity[1] * Intensity, 0.f, 0.f);
  Constants->IndoorBlend = FVector4(Fog.IndoorIntensity[0] * Intensity, Fog.IndoorIntensity[1] * Intensity, 0.f, 0.f);
  Constants->LocalizedBlend = FVector4(_View.bGloamLocalizedFog ? 1.f : 0.f, Intensity, 0.f, 0.f);
  _View.GloamFogConstants = Constants;

  // Sized for two four-component vectors. Entries past the layer count stay zero, so unused lanes
  // add nothing.
  FLOAT Scale[8] = {}, Offset[8] = {};
  for (INT i = 0; i < Layers; ++i) {
    const FLOAT Distance = Max(Block.PerceivedDistance[i], 0.0001f);
    Scale[i] = 1.f / Distance;
    // Together these give depth * Scale + Offset = (depth - near) / distance. With near 200 and
    // distance 1000, a depth of 700 gives 0.7 - 0.2 = 0.5.
    Offset[i] = -Fog.DepthNear / Distance;
  }
  for (INT i = 0; i < 2; ++i) {
    _View.LayerDepthScale[i] = FVector4(Scale[i * 4], Scale[i * 4 + 1], Scale[i * 4 + 2], Scale[i * 4 + 3]);
    _View.LayerDepthOffset[i] = FVector4(Offset[i * 4], Offset[i * 4 + 1], Offset[i * 4 + 2], Offset[i * 4 + 3]);
  }
  _View.LayerBlend = FVector4(Block.BlendingRatio[0], Block.BlendingRatio[1], Block.BlendingRatio[2], Intensity);
  const FVector4 Mid = LinearOf(Fog.MidColor), High = LinearOf(Fog.HighColor);
  _View.FogMidColor = Mid;
  _View.FogHighColor = Mid + (High - Mid) * Fog.ColorMix;
  // Equal heights would make the span's inverse infinite.
  const FLOAT Span = Max(Fog.HeightHigh - Fog.HeightLow, 0.0001f);
  // The last two components map a height to -1 at the low end and 1 at the high end, as (height -
  // middle) * W. For 0 and 400 they are 200 and 0.005, so height 400 gives 1. Reversed heights
  // also fall back to the minimum span.
  _View.FogHeights = FVector4(Fog.HeightLow, Fog.HeightHigh, (Fog.HeightLow + Fog.HeightHigh) * 0.5f, 2.f / Span);
  return TRUE;
}

namespace {

FShader* FindFogPixelShader(EGloamFogKind _Kind, UBOOL _bNextGen) {
  if (_bNextGen) {
    switch (_Kind) {
      case FOG_OUTDOOR: return FindGloamGlobalShader<TGloamFogPostProcessPixelShaderNG<FOG_OUTDOOR>>();
      case FOG_EVERYWHERE: return FindGloamGlobalShader<TGloamFogPostProcessPixelShaderNG<FOG_EVERYWHERE>>();
      // Any kind without a next-gen permutation of its own ends up here, the localized ones
      // included.
      default: return FindGloamGlobalShader<TGloamFogPostProcessPixelShaderNG<FOG_INDOOR>>();
    }
  }
  switch (_Kind) {
    case FOG_OUTDOOR: return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_OUTDOOR>>();
    case FOG_EVERYWHERE: return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_EVERYWHERE>>();
    case FOG_INDOOR_LOCALIZED: return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_INDOOR_LOCALIZED>>();
    case FOG_OUTDOOR_LOCALIZED: return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_OUTDOOR_LOCALIZED>>();
    case FOG_EVERYWHERE_LOCALIZED:
      return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>>();
    default: return FindGloamGlobalShader<TGloamFogPostProcessPixelShader<FOG_INDOOR>>();
  }
}

// One cached state per permutation and path.
FGloamBoundShaderState GFogBoundStates[2][6];

}  // namespace

UBOOL RenderFogPass(const FSceneView& _View, EGloamFogKind* _OutKind) {
  const FGloamPostProcessFogParams& Fog = _View.PostProcessSettings.Fog;
  if (!(Fog.Flags & 1)) return FALSE;
  const UBOOL bNextGen = GGloamNextGenRendering;
  const EGloamFogKind Kind = ChooseFogPixelShaderKind(Fog.Mask, _View.bGloamLocalizedFog, bNextGen);
  // Written before anything is drawn, and left untouched when the fog is off.
  if (_OutKind) *_OutKind = Kind;
  // Stands in when no constants were set on the view. It is a local of the whole function because
  // Constants may refer to it until the draw.
  const FGloamFogViewConstants Defaults;
  const FGloamFogViewConstants& Constants = _View.GloamFogConstants ? *_View.GloamFogConstants : Defaults;

  // The mask comes first because it binds its own targets, viewport, and depth and rasterizer
  // states; the fog pass sets all of these again below.
  const UBOOL bMaskDrawn = GGloamFogIndoorMask.RenderIndoorMask(_View, &Constants);

  FSceneRenderTargets& Targets = GSceneRenderTargets;
  FSurfaceRHIRef FogBuffer = Targets.GetSurface(SRT_FogBuffer);
  RHISetRenderTarget(FogBuffer ? FogBuffer.GetReference() : Targets.GetSceneColorSurface().GetReference(), nullptr);
  RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteAlways));
  RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));
  // The fog buffer is the small one.
  const UINT Factor = Max<UINT>(Targets.GetSmallColorBufferDownsampleFactor(), 1);
  const FIntRect& R = _View.ViewRect;
  // Negative edges are clamped before the cast, as they would wrap to huge unsigned values. With a
  // factor of 2, a rectangle from 0 to 1280 becomes 0 to 640.
  RHISetViewport((UINT)Max(R.Min.X, 0) / Factor, (UINT)Max(R.Min.Y, 0) / Factor, 0.f, (UINT)Max(R.Max.X, 0) / Factor,
                 (UINT)Max(R.Max.Y, 0) / Factor, 1.f);
  FGloamFogVertexShaderBase* VertexShader =
      bNextGen ? static_cast<FGloamFogVertexShaderBase*>(FindGloamGlobalShader<FGloamFogPostProcessVertexShaderNG>())
               : static_cast<FGloamFogVertexShaderBase*>(FindGloamGlobalShader<FGloamFogPostProcessVertexShader>());
  auto* PixelShader = static_cast<FGloamFogPixelShaderBase*>(FindFogPixelShader(Kind, bNextGen));
  // Kind is used directly as an index, so the enum's values must stay within 0 to 5; a new kind
  // needs a larger table.
  GFogBoundStates[bNextGen ? 1 : 0][Kind].Set(VertexShader, PixelShader);
  VertexShader->SetParameters(_View, Constants, Fog.DepthFar, bNextGen);
  PixelShader->SetParameters(_View, Constants, MakeFogPassInputs(Fog, _View.CurrentWorldTime, bMaskDrawn), bNextGen);
  DrawViewQuad(_View, FALSE);
  // Resolved so that later passes can sample the fog buffer. When the scene colour was the target,
  // no resolve happens here.
  if (FogBuffer) RHICopyToResolveTarget(FogBuffer.GetReference(), FALSE);
  return TRUE;
}

// Draws in the world depth group only, so the fog isn't applied again for other groups. All views
// share _OutKind, so it ends up with the kind of the last view that had fog.
UBOOL DispatchFogPass(INT _DepthPriorityGroup, const TArray<FSceneView*>& _Views, EGloamFogKind* _OutKind) {
  if (_DepthPriorityGroup != SDPG_World) return FALSE;
  UBOOL bAny = FALSE;
  for (FSceneView* View : _Views) {
    if (View && RenderFogPass(*View, _OutKind)) bAny = TRUE;
  }
  return bAny;
}

// Has to run before DispatchFogPass on the same views, which otherwise draws with default
// constants. Null views are skipped, and the result is TRUE if at least one view has fog.
UBOOL DispatchFogStateUpdate(INT _DepthPriorityGroup, const TArray<FSceneView*>& _Views) {
  if (_DepthPriorityGroup != SDPG_World) return FALSE;
  UBOOL bAny = FALSE;
  for (FSceneView* View : _Views) {
    if (View && UpdateFogState(*View)) bAny = TRUE;
  }
  return bAny;
}
