/*
 * Shared groundwork for full-view passes: shader lookup, a cached bound shader state, scene colour
 * set-up and resolve, the view quad, and array parameter uploads. A pass calls
 * BeginSceneColorPass, sets its shaders and parameters, calls DrawViewQuad, then
 * FinishSceneColorPass. The same unscaled flag has to go to all three, since each uses it to
 * choose between the raw target with its own rectangle and the ordinary scene colour. Uploads are
 * clipped to the size the shader bound, so a shader may declare shorter arrays than the caller
 * supplies.
 */
#include "GloamRenderPassSupport.h"

#include "ScenePostProcess.h"
#include "SystemSettings.h"
#include "UnMaterialShaderParameters.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"

UBOOL GGloamNextGenRendering = FALSE;
UBOOL GGloamFrozenRendering = FALSE;
FMatrix GGloamFrozenViewMatrix = FMatrix::Identity;

FShader* FindGloamGlobalShader(const FShaderType* _Type, DWORD _PermutationIndex) {
  FShader* Shader = GetGlobalShaderMap(GetRHIShaderPlatform())->GetShader(_Type, _PermutationIndex);
  // appErrorf is fatal, so callers use the result without a null check.
  if (!Shader) appErrorf(TEXT("Failed to find shader type %s"), _Type->GetName());
  return Shader;
}

const FShaderParameterMap& GetGloamParameterMap(const FShader::CompiledShaderInitializerType& _Init) {
  // Static because a reference to it is returned. With this empty map a shader built without
  // parameter data can still run its Bind calls, which then find nothing.
  static const FShaderParameterMap NoParameters;
  return _Init.ParameterMap ? *_Init.ParameterMap : NoParameters;
}

namespace {

// Made on first use and again after the RHI that had it went.
struct FQuadDeclaration {
  FFilterVertexDeclaration Declaration{1};
  // The declaration lives in a function-level static, so this runs at program exit and releases
  // the resource if it is still registered.
  ~FQuadDeclaration() {
    if (Declaration.IsInitialized()) Declaration.ReleaseResource();
  }
};

}  // namespace

FVertexDeclarationRHIParamRef GetGloamQuadVertexDeclaration() {
  static FQuadDeclaration Quad;
  // Being initialised and having an RHI object are separate conditions: a resource can stay
  // registered while its RHI object is gone, hence the second test below. The static keeps
  // ownership of the returned pointer.
  if (!Quad.Declaration.IsInitialized()) Quad.Declaration.InitResource();
  // A new RHI after the last went: made again.
  if (!Quad.Declaration.VertexDeclarationRHI) Quad.Declaration.InitRHI();
  return Quad.Declaration.VertexDeclarationRHI.GetReference();
}

FGloamBoundShaderState::~FGloamBoundShaderState() {
  if (IsInitialized()) ReleaseResource();
}

void FGloamBoundShaderState::ReleaseRHI() {
  State.SafeRelease();
  // The remembered shaders describe the released state, so they are cleared with it and no pointer
  // from the old device is left to compare against.
  VertexShader = PixelShader = nullptr;
}

// Creates the state only when there is none or a shader changed, so one object per pass makes
// repeated frames cheap. The state is built for the quad's vertex declaration and suits only draws
// made of FFilterVertex.
void FGloamBoundShaderState::Set(const FShader* _VertexShader, const FShader* _PixelShader) {
  if (!IsInitialized()) InitResource();
  const FRHIShader* NewVertexShader = _VertexShader ? _VertexShader->GetRHIShader() : nullptr;
  const FRHIShader* NewPixelShader = _PixelShader ? _PixelShader->GetRHIShader() : nullptr;
  // The RHI shaders are compared, not the FShader objects, so a shader whose RHI object was
  // replaced also forces a new state.
  if (!State || NewVertexShader != VertexShader || NewPixelShader != PixelShader) {
    // Stream 0 carries the quad's vertices; the remaining strides are zero-initialised.
    DWORD Strides[MaxVertexElementCount] = {sizeof(FFilterVertex)};
    State = RHICreateBoundShaderState(GetGloamQuadVertexDeclaration(), Strides,
                                      _VertexShader ? _VertexShader->GetVertexShader() : nullptr,
                                      _PixelShader ? _PixelShader->GetPixelShader() : nullptr);
    VertexShader = NewVertexShader;
    PixelShader = NewPixelShader;
  }
  RHISetBoundShaderState(State);
}

void DrawGloamQuad(UINT _MinX, UINT _MinY, UINT _SizeX, UINT _SizeY, UINT _TargetSizeX, UINT _TargetSizeY) {
  // A texture size of 1 by 1 makes the coordinates 0 to 1 span the whole texture whatever its real
  // size.
  DrawDenormalizedQuad((FLOAT)_MinX, (FLOAT)_MinY, (FLOAT)_SizeX, (FLOAT)_SizeY, 0.f, 0.f, 1.f, 1.f, _TargetSizeX,
                       _TargetSizeY, 1, 1);
}

// Moves the quad left and up by this fraction of a pixel, for APIs that put pixel centres on whole
// coordinates. GetViewQuadVertices reads it on each call.
FLOAT GPixelCenterOffset = 0.5f;

// Screen percentage scaling overrides the request, so a pass that asked for unscaled output then
// runs on the ordinary scene colour.
UBOOL IsUnscaledViewPass(UBOOL _bUnscaled) { return _bUnscaled && !GSystemSettings.IsScreenPercentageScaling(); }

void GetViewRenderTargetRect(const FSceneView& _View, FLOAT _OutRect[4]) {
  // The rectangle is stored as x, y, width, height. Without a positive width and height it counts
  // as unset, and the view rectangle is returned in the same form.
  if (_View.RenderTargetRect[2] > 0.f && _View.RenderTargetRect[3] > 0.f) {
    for (INT i = 0; i < 4; ++i) _OutRect[i] = _View.RenderTargetRect[i];
    return;
  }
  _OutRect[0] = (FLOAT)_View.ViewRect.Min.X;
  _OutRect[1] = (FLOAT)_View.ViewRect.Min.Y;
  _OutRect[2] = (FLOAT)_View.ViewRect.Width();
  _OutRect[3] = (FLOAT)_View.ViewRect.Height();
}

void BeginSceneColorPass(const FSceneView& _View, UBOOL _bUnscaled, DWORD /*_TargetFlags*/) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  if (IsUnscaledViewPass(_bUnscaled)) {
    FLOAT Rect[4];
    GetViewRenderTargetRect(_View, Rect);
    RHISetRenderTarget(Targets.GetSurface(SRT_SceneColorRaw), nullptr);
    // The viewport wants corners, so the size is added to the origin: {100, 50, 800, 600} becomes
    // 100 to 900 by 50 to 650. Negative values are clamped while still signed, as the cast to UINT
    // would turn them into huge ones.
    RHISetViewport((UINT)Max((INT)Rect[0], 0), (UINT)Max((INT)Rect[1], 0), 0.f, (UINT)Max((INT)(Rect[0] + Rect[2]), 0),
                   (UINT)Max((INT)(Rect[1] + Rect[3]), 0), 1.f);
    return;
  }
  RHISetRenderTarget(Targets.GetSceneColorSurface(), nullptr);
  const FIntRect& R = _View.ViewRect;
  RHISetViewport((UINT)Max(R.Min.X, 0), (UINT)Max(R.Min.Y, 0), 0.f, (UINT)Max(R.Max.X, 0), (UINT)Max(R.Max.Y, 0), 1.f);
}

void FinishSceneColorPass(const FSceneView& /*_View*/, UBOOL _bUnscaled) {
  if (IsUnscaledViewPass(_bUnscaled)) return;
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  // Opens the viewport to the whole buffer again, so later draws are not confined to this view's
  // rectangle.
  RHISetViewport(0, 0, 0.f, Targets.GetBufferSizeX(), Targets.GetBufferSizeY(), 1.f);
  // Kept: later passes read the scene colour again.
  RHICopyToResolveTarget(Targets.GetSceneColorSurface(), TRUE);
}

void GetViewQuadVertices(const FSceneView& _View, UBOOL _bUnscaled, FFilterVertex _OutVertices[4]) {
  FLOAT X, Y, W, H;
  if (IsUnscaledViewPass(_bUnscaled)) {
    FLOAT Rect[4];
    GetViewRenderTargetRect(_View, Rect);
    // Only the size matters here, because BeginSceneColorPass has already placed the viewport at
    // the rectangle's origin.
    X = 0.f;
    Y = 0.f;
    W = Rect[2];
    H = Rect[3];
  } else {
    X = (FLOAT)_View.ViewRect.Min.X;
    Y = (FLOAT)_View.ViewRect.Min.Y;
    W = (FLOAT)_View.ViewRect.Width();
    H = (FLOAT)_View.ViewRect.Height();
  }
  // Keeps an empty view from dividing by zero below.
  W = Max(W, 1.f);
  H = Max(H, 1.f);
  const FLOAT C = GPixelCenterOffset;
  // With X 0, width 1920 and an offset of 0.5, Left is about -1.0005 and Right about 0.9995, a
  // shift of half a pixel.
  const FLOAT Left = 2.f * (X - C) / W - 1.f, Right = 2.f * (X + W - C) / W - 1.f;
  const FLOAT Top = 1.f - 2.f * (Y - C) / H, Bottom = 1.f - 2.f * (Y + H - C) / H;
  const FLOAT BufferX = (FLOAT)Max<UINT>(GSceneRenderTargets.GetBufferSizeX(), 1);
  const FLOAT BufferY = (FLOAT)Max<UINT>(GSceneRenderTargets.GetBufferSizeY(), 1);
  const FIntRect& R = _View.ViewRect;
  // Texture coordinates come from the view rectangle in both modes: a view 1280 wide in a buffer
  // 1920 wide ends at U 0.667.
  const FLOAT U0 = (FLOAT)R.Min.X / BufferX, U1 = (FLOAT)R.Max.X / BufferX;
  const FLOAT V0 = (FLOAT)R.Min.Y / BufferY, V1 = (FLOAT)R.Max.Y / BufferY;
  // Top left, top right, bottom left, bottom right is the order the two-triangle strip in
  // DrawViewQuad relies on.
  _OutVertices[0] = {FVector4(Left, Top, 0.f, 1.f), FVector2D(U0, V0)};
  _OutVertices[1] = {FVector4(Right, Top, 0.f, 1.f), FVector2D(U1, V0)};
  _OutVertices[2] = {FVector4(Left, Bottom, 0.f, 1.f), FVector2D(U0, V1)};
  _OutVertices[3] = {FVector4(Right, Bottom, 0.f, 1.f), FVector2D(U1, V1)};
}

void DrawViewQuad(const FSceneView& _View, UBOOL _bUnscaled) {
  FFilterVertex Vertices[4];
  GetViewQuadVertices(_View, _bUnscaled, Vertices);
  RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Vertices, sizeof(FFilterVertex));
}

namespace {

// How many bytes of an element fit in what the parameter was bound with; 0 or less: none.
INT BoundBytesFrom(const FShaderParameter& _Parameter, INT _Offset, INT _Wanted) {
  if (!_Parameter.IsBound()) return 0;
  // The cast to INT lets the difference go negative instead of wrapping. With 48 bytes bound, the
  // seven floats at offset 32 are cut from 28 bytes to 16, and an offset of 64 yields -16, so
  // nothing is sent.
  return Min((INT)_Parameter.GetAllocation().Size - _Offset, _Wanted);
}

template <class SetFunction>
void SetArrayBytes(const FShaderParameter& _Parameter, const void* _Data, INT _Offset, INT _Wanted, SetFunction _Set) {
  const INT Bytes = BoundBytesFrom(_Parameter, _Offset, _Wanted);
  if (Bytes <= 0 || !_Data) return;
  const FShaderParameterAllocation& Allocation = _Parameter.GetAllocation();
  // The offset applies to the destination only: _Data must already point at the first value to
  // send.
  _Set(Allocation.BufferIndex, Allocation.BaseIndex + _Offset, (UINT)Bytes, _Data);
}

}  // namespace

void SetVertexShaderMatrixArray(const FShaderParameter& _Parameter, const FMatrix* _Matrices, INT _Count,
                                INT _FirstElement) {
  // _Matrices[0] lands in element _FirstElement, not in element 0.
  SetArrayBytes(_Parameter, _Matrices, 64 * _FirstElement, 64 * _Count, RHISetVertexShaderParameter);
}

void SetPixelShaderSevenFloatElement(const FShaderParameter& _Parameter, const FLOAT _Values[7], INT _Element) {
  // Seven floats take 28 bytes, but array elements start on 16-byte registers, so each element
  // occupies 32. The eighth float is never written.
  SetArrayBytes(_Parameter, _Values, 32 * _Element, 28, RHISetPixelShaderParameter);
}

void SetVertexShaderSevenFloatElement(const FShaderParameter& _Parameter, const FLOAT _Values[7], INT _Element) {
  SetArrayBytes(_Parameter, _Values, 32 * _Element, 28, RHISetVertexShaderParameter);
}
