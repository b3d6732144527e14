/*
 * Gives whole-scene shadows cells in one shared depth atlas and draws their casters into it. A
 * setup function writes a shadow's matrices, flags and resolution; LayoutWholeSceneShadows then
 * places its cell and has ComputeShadowAtlasCoordinates shrink the matrices to leave a border;
 * GatherShadowCasters records its element range; RenderShadowAtlas draws the shadows that have a
 * cell. Atlas sizes are recomputed from settings, shader platform and port services at each call,
 * so these must stay the same from layout to drawing.
 */
#include "GloamShadowAtlas.h"

#include "GloamSceneTargetResolve.h"
#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "RHI.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "SystemSettings.h"
#include "UnCoreGlobals.h"
#include "UnMathBase.h"

#include <cmath>

// ---- atlas values ----

UINT GetShadowAtlasCellSize() {
  const INT Base = Max(1, Min(GWholeSceneShadowCellResolution, GSystemSettings.MaxWholeSceneShadowResolution));
  return GetPortServices().ScaleShadowResolution((DWORD)Base);
}

UINT GetShadowAtlasHeight() {
  const UINT K = GetShadowAtlasCellSize();
  return IsShaderModel4OrLater(GetRHIShaderPlatform()) ? K * 4 : K * 3;
}

UINT GetShadowAtlasMainWidth() {
  const UINT K = GetShadowAtlasCellSize();
  return IsShaderModel4OrLater(GetRHIShaderPlatform()) ? K * 10 : K * 6;
}

UBOOL AreContactHardeningShadowsActive() {
  return IsShaderModel5(GetRHIShaderPlatform()) && GetPortServices().GetContactHardeningShadowsEnabled();
}

// The extra half is as wide as mip level 1, which GetShadowMipPlacement puts there: a main width
// of 10240 gives 15360, leaving 5120 for the mips.
UINT GetShadowAtlasWidth() {
  const UINT Width = GetShadowAtlasMainWidth();
  return AreContactHardeningShadowsActive() ? (UINT)((FLOAT)Width * 1.5f) : Width;
}

UINT GetWholeSceneShadowResolution() {
  return GetPortServices().ScaleShadowResolution(IsShaderModel4OrLater(GetRHIShaderPlatform()) ? 2048 : 1024);
}

// ---- projections ----

namespace {

FMatrix Rows(const FPlane& _A, const FPlane& _B, const FPlane& _C, const FPlane& _D) { return FMatrix(_A, _B, _C, _D); }

// Any stable pair of axes perpendicular to the direction.
void MakePerpendicularAxes(const FVector& _Direction, FVector& _OutX, FVector& _OutY) {
  // The cross product degenerates for nearly parallel vectors, so a direction close to vertical
  // takes X as its helper. A zero direction yields two zero axes.
  const FVector Up = Abs(_Direction.Z) < 0.999f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
  _OutX = (Up ^ _Direction).SafeNormal();
  _OutY = _Direction ^ _OutX;
}

FMatrix Rotation3x3(const FMatrix& _Matrix) {
  FMatrix Result = _Matrix.RemoveTranslation();
  Result.M[0][3] = Result.M[1][3] = Result.M[2][3] = 0.f;
  Result.M[3][3] = 1.f;
  return Result;
}

}  // namespace

void SetupPointLightShadow(FGloamProjectedShadow& _Shadow, const FVector& _LightPosition, FLOAT _Near, FLOAT _Far) {
  _Shadow.Origin = _LightPosition;
  _Shadow.Flags = (_Shadow.Flags & ~(SHADOWFLAG_Snap | SHADOWFLAG_CallerOrHalfResolution)) | SHADOWFLAG_LightShadow |
                  SHADOWFLAG_Perspective;
  _Shadow.bDirectional = FALSE;
  _Shadow.ResolutionX = _Shadow.ResolutionY = GetWholeSceneShadowResolution();
  const FLOAT Range = _Far - _Near;
  // Depth after the division by w is 0 at the near plane and 1 at the far one. Near 10 and far
  // 1010 give scale 1.01 and offset -10.1: z = 10 becomes 0, z = 1010 becomes 1010 / 1010 = 1.
  const FLOAT ZScale = Range != 0.f ? _Far / Range : 1.f;
  const FLOAT ZOffset = Range != 0.f ? -_Near * _Far / Range : 0.f;
  const FMatrix Projection = Rows(FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f), FPlane(0.f, 0.f, ZScale, 1.f),
                                  FPlane(0.f, 0.f, ZOffset, 0.f));
  _Shadow.ShadowMatrices[0] = _Shadow.ShadowMatrices[1] = Projection;
  _Shadow.DepthScale = ZScale;
  _Shadow.DepthOffset = ZOffset;
  _Shadow.FarDistance = _Far;
  _Shadow.ConstantOne = 1.f;
  _Shadow.AtlasScaleX = _Shadow.AtlasScaleY = 1.f;
  _Shadow.AtlasOffsetX = _Shadow.AtlasOffsetY = 0.f;
}

// The table turns +X, -X, +Y, -Y, +Z and -Z in that order onto +Z, the depth axis of the point
// light projection. An odd face negates the one before it, so its determinant is -1 and it mirrors
// as well as turns.
FMatrix GetPointLightShadowFaceMatrix(INT _Face, const FMatrix& _WorldToLight) {
  static const FLOAT Bases[6][3][3] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},     {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},     {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},     {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
  };
  const INT Face = Clamp(_Face, 0, 5);
  FMatrix Basis = FMatrix::Identity;
  for (INT Row = 0; Row < 3; ++Row) {
    for (INT Column = 0; Column < 3; ++Column) Basis.M[Row][Column] = Bases[Face][Row][Column];
  }
  return Basis * _WorldToLight;
}

// The four projection values form the w column, w = x*P0 + y*P1 + z*P2 + P3, so (0, 0, 0, 1) gives
// a parallel projection and (0, 0, 1, 0) a perspective one.
void SetupDirectionalShadow(FGloamProjectedShadow& _Shadow, const FMatrix& _WorldMatrix, const FVector& _Origin,
                            const FVector& _Direction, const FLOAT _Projection[4], FLOAT _Near, FLOAT _Far,
                            UBOOL _bSnap, UBOOL _bCallerBit) {
  _Shadow.Origin = _Origin;
  _Shadow.Flags = (_Shadow.Flags & ~0xFu) | SHADOWFLAG_LightShadow | (_bSnap ? SHADOWFLAG_Snap : 0u) |
                  (_bCallerBit ? SHADOWFLAG_CallerOrHalfResolution : 0u);
  _Shadow.bDirectional = TRUE;
  _Shadow.ResolutionX = _Shadow.ResolutionY = GetWholeSceneShadowResolution();

  FVector Direction = _Direction;
  const FLOAT SizeSquared = Direction.SizeSquared();
  if (SizeSquared < 1e-8f) {
    Direction = FVector(0.f, 0.f, 0.f);
  } else if (SizeSquared != 1.f) {
    Direction = Direction * (1.f / appSqrt(SizeSquared));
  }
  FVector AxisX, AxisY;
  MakePerpendicularAxes(Direction, AxisX, AxisY);
  FMatrix View = FMatrix::Identity;
  const FVector Columns[3] = {-AxisX, AxisY, Direction};
  for (INT Column = 0; Column < 3; ++Column) {
    View.M[0][Column] = Columns[Column].X;
    View.M[1][Column] = Columns[Column].Y;
    View.M[2][Column] = Columns[Column].Z;
  }

  const FLOAT P0 = _Projection[0], P1 = _Projection[1], P2 = _Projection[2], P3 = _Projection[3];
  const FLOAT Range = _Far - _Near;
  // Puts z = near at 0 and z = far at P2*far + P3, which equals w there while P0 and P1 are 0,
  // hence depth 1. With (0, 0, 0, 1), near 0 and far 100, Z is 0.01 and z = 50 lands at 0.5.
  const FLOAT Z = Range != 0.f ? (P2 * _Far + P3) / Range : 0.f;
  const FLOAT ZPrime = Range != 0.f ? -(P2 * _Far + P3) * _Near / Range : 0.f;
  const FMatrix Projection =
      Rows(FPlane(1.f, 0.f, 0.f, P0), FPlane(0.f, 1.f, 0.f, P1), FPlane(0.f, 0.f, Z, P2), FPlane(0.f, 0.f, ZPrime, P3));
  _Shadow.DepthScale = Z;
  _Shadow.DepthOffset = ZPrime;
  _Shadow.FarDistance = _Far;
  const FMatrix Combined = _WorldMatrix * View * Projection;
  _Shadow.ShadowMatrices[0] = _Shadow.ShadowMatrices[1] = Combined;

  if (_bSnap) {
    const FLOAT K = (FLOAT)GetShadowAtlasCellSize();
    if (K > 12.f) {
      // Clip space is 2 wide and the cell gives up 6 texels on either side, so K = 1036 makes a
      // texel 2 / 1024. With K at 12 or less no texels remain.
      const FLOAT Texel = 2.f / (K - 12.f);
      // The point put on the texel grid is the negated origin, negated again after the way back.
      // Only Origin moves; the matrices stored above stay as they are.
      FVector4 Projected = Combined.TransformFVector4(FVector4(-_Origin.X, -_Origin.Y, -_Origin.Z, 1.f));
      Projected.X -= std::fmod(Projected.X, Texel);
      Projected.Y -= std::fmod(Projected.Y, Texel);
      const FVector4 Back = Combined.Inverse().TransformFVector4(Projected);
      _Shadow.Origin = FVector(-Back.X, -Back.Y, -Back.Z);
    }
  }
}

// Halves go up for either sign: 1.5 gives rint(3.5) = 4 and then 2, -1.5 gives rint(-2.5) = -2 and
// then -1. This needs the default rounding mode, where rint takes ties to even.
INT ShadowRoundNearest(FLOAT _Value) { return (INT)std::floor(std::rint(2.f * _Value + 0.5f) / 2.f); }
// Rounds up by negating a rounding down: 1.1 gives rint(-2.7) = -3, floor(-1.5) = -2 and so 2,
// while 1.0 gives rint(-2.5) = -2 and stays 1.
INT ShadowRoundUp(FLOAT _Value) { return -(INT)std::floor(std::rint(-0.5f - 2.f * _Value) / 2.f); }

// Fits a box around a sphere whose centre is first moved to whole texels in light space, which
// keeps shadow edges from crawling as the centre moves. The matrices leave the centre out, so
// positions must first be made relative to it by adding Origin.
void SetupWholeSceneCascade(FGloamProjectedShadow& _Shadow, const FMatrix& _LightRotation, const FVector& _Center,
                            FLOAT _Radius, FLOAT _TexelSize, FLOAT _DepthExtension, UBOOL _bHalfResolution) {
  // The flag halves the texel, so the same radius asks for twice as many texels below.
  const FLOAT S = _bHalfResolution ? _TexelSize * 0.5f : _TexelSize;
  const FMatrix L3 = Rotation3x3(_LightRotation);
  const FVector P = L3.TransformNormal(_Center);
  const INT U = S != 0.f ? ShadowRoundNearest(P.X / S) : 0;
  const INT W = S != 0.f ? ShadowRoundNearest(P.Y / S) : 0;
  const INT V = S != 0.f ? ShadowRoundNearest(P.Z / S) : 0;
  const FVector Snapped = L3.Transpose().TransformNormal(FVector((FLOAT)U, (FLOAT)W, (FLOAT)V) * S);
  _Shadow.Origin = -Snapped;

  // Texels across the diameter, rounded up: radius 1000 and texel size 2 ask for 1000 before the
  // port's scaling. R is then made even, so whole texels lie on either side of the centre.
  INT R = (INT)GetPortServices().ScaleShadowResolution((DWORD)Max(0, S != 0.f ? ShadowRoundUp(2.f * _Radius / S) : 0));
  if (R & 1) ++R;
  R = Max(R, 2);
  _Shadow.ResolutionX = _Shadow.ResolutionY = (UINT)R;

  auto CeilToEight = [](INT _N) { return (INT)std::ceil((DOUBLE)_N / 8.0) * 8; };
  const FLOAT Scale = (FLOAT)(R + 12) / 8.f;
  _Shadow.AtlasScaleX = _Shadow.AtlasScaleY = Scale;
  // The first term is the snapped centre's place within a tile of eight texels, from -7/8 to 0. U
  // = 13 gives (13 - 16) / 8 = -0.375; with R = 1000 the scale is 126.5 and the offset -63.625.
  _Shadow.AtlasOffsetX = (FLOAT)(U - CeilToEight(U)) / 8.f - Scale / 2.f;
  _Shadow.AtlasOffsetY = (FLOAT)(W - CeilToEight(W)) / 8.f - Scale / 2.f;

  const FLOAT A = _DepthExtension;
  const FLOAT G = (FLOAT)R * 0.5f * S;
  const FVector ThirdAxis(_LightRotation.M[0][2], _LightRotation.M[1][2], _LightRotation.M[2][2]);
  // Along the light's axis the box runs from -G to (2A - 1)G around the snapped centre, so its
  // middle is at (A - 1)G and its half depth is A*G. A = 3 and G = 1000 give a middle at 2000, a
  // far end at 5000 and a half diagonal of about 3317.
  _Shadow.ReferencePoint = Snapped + ThirdAxis * ((A - 1.f) * G);
  _Shadow.FarDistance = (2.f * A - 1.f) * G;
  _Shadow.BoundingRadius = appSqrt(2.f * G * G + (A * G) * (A * G));
  _Shadow.DepthScale = G != 0.f ? 1.f / (2.f * G) : 0.f;
  _Shadow.DepthOffset = A - 1.f;
  _Shadow.ConstantOne = 1.f;

  const FMatrix L0 = _LightRotation.RemoveTranslation();
  FMatrix First = FMatrix::Identity, Second = FMatrix::Identity;
  if (G != 0.f) {
    // Both matrices give depth 0 at z = -G. The first reaches 1 at z = G, the second at (2A - 1)G:
    // with A = 3, z = G is 1 in the first and 1/3 in the second.
    First.M[0][0] = Second.M[0][0] = 1.f / G;
    First.M[1][1] = Second.M[1][1] = -1.f / G;
    First.M[2][2] = 1.f / (2.f * G);
    First.M[3][2] = 0.5f;
    Second.M[2][2] = A != 0.f ? 1.f / (2.f * A * G) : 0.f;
    Second.M[3][2] = A != 0.f ? 1.f / (2.f * A) : 0.f;
  }
  _Shadow.ShadowMatrices[0] = L0 * First;
  _Shadow.ShadowMatrices[1] = L0 * Second;
  _Shadow.Flags = (_Shadow.Flags & ~(SHADOWFLAG_LightShadow | SHADOWFLAG_Perspective | SHADOWFLAG_CallerOrHalfResolution)) |
                  SHADOWFLAG_Snap | (_bHalfResolution ? SHADOWFLAG_CallerOrHalfResolution : 0u);
  _Shadow.bDirectional = TRUE;
}

// ---- atlas coordinates ----

namespace {

// Scales clip x and y and leaves w alone, so the image shrinks about the cell's centre. The
// factors multiply what is there, so a second call shrinks the shadow again.
void ScaleProjectionXY(FGloamProjectedShadow& _Shadow, FLOAT _ScaleX, FLOAT _ScaleY) {
  for (FMatrix& Matrix : _Shadow.ShadowMatrices) {
    for (INT Row = 0; Row < 4; ++Row) {
      Matrix.M[Row][0] *= _ScaleX;
      Matrix.M[Row][1] *= _ScaleY;
    }
  }
}

}  // namespace

// Must run once per setup and after the cell is placed, because it shrinks the matrices in place.
// A cell without size leaves the shadow untouched.
void ComputeShadowAtlasCoordinates(FGloamProjectedShadow& _Shadow, INT _Border, const FVector& _ReferencePoint) {
  const FLOAT SizeX = (FLOAT)_Shadow.CellSizeX, SizeY = (FLOAT)_Shadow.CellSizeY;
  if (SizeX <= 0.f || SizeY <= 0.f) return;
  const FLOAT D = (FLOAT)_Border;
  const FLOAT B = IsShaderModel4OrLater(GetRHIShaderPlatform()) ? Max(D - 2.8284f, 0.f) : D;
  if (2.f * D < SizeX && 2.f * D < SizeY) {
    // A cell of 1036 with border 6 scales by 1024 / 1036, so the shadow fills the inner 1024
    // texels. The clamp rectangle is in fractions of the cell, not of the atlas.
    ScaleProjectionXY(_Shadow, (SizeX - 2.f * D) / SizeX, (SizeY - 2.f * D) / SizeY);
    _Shadow.ClampRect[0] = B / SizeX;
    _Shadow.ClampRect[1] = B / SizeY;
    _Shadow.ClampRect[2] = 1.f - B / SizeX;
    _Shadow.ClampRect[3] = 1.f - B / SizeY;
  }
  const FLOAT AtlasW = (FLOAT)Max<UINT>(GetShadowAtlasWidth(), 1), AtlasH = (FLOAT)Max<UINT>(GetShadowAtlasHeight(), 1);
  // Scale comes first and bias second here, while StoreScaleBias writes the origin first and the
  // size second.
  _Shadow.AtlasScaleBias[0] = SizeX / AtlasW;
  _Shadow.AtlasScaleBias[1] = SizeY / AtlasH;
  _Shadow.AtlasScaleBias[2] = (FLOAT)_Shadow.CellX / AtlasW;
  _Shadow.AtlasScaleBias[3] = (FLOAT)_Shadow.CellY / AtlasH;
  // The screen-to-texture mapping (0.5, -0.5, 0.5, 0.5) comes before the scale and bias.
  const FVector4 Clip = _Shadow.ShadowMatrices[0].TransformFVector4(
      FVector4(_ReferencePoint.X, _ReferencePoint.Y, _ReferencePoint.Z, 1.f));
  // Works with the matrices after the shrink. A point at clip centre has U = 0.5; for a 1024 cell
  // at x = 1024 in an atlas 10240 wide this gives 0.5 * 0.1 + 0.1 = 0.15.
  if (Clip.W != 0.f) {
    const FLOAT U = Clip.X / Clip.W * 0.5f + 0.5f, V = Clip.Y / Clip.W * -0.5f + 0.5f;
    _Shadow.AtlasReference[0] = U * _Shadow.AtlasScaleBias[0] + _Shadow.AtlasScaleBias[2];
    _Shadow.AtlasReference[1] = V * _Shadow.AtlasScaleBias[1] + _Shadow.AtlasScaleBias[3];
  }
}

void ShrinkShadowProjection(FGloamProjectedShadow& _Shadow, INT _CellSize, INT _Border) {
  if (_CellSize <= 0 || 2 * _Border >= _CellSize) return;
  const FLOAT Scale = (FLOAT)(_CellSize - 2 * _Border) / (FLOAT)_CellSize;
  ScaleProjectionXY(_Shadow, Scale, Scale);
}

// Measures how far the projected point moves when _E is added to _Q: doubled for light type 2,
// otherwise relative to the point's distance from the origin. _Q = (2, 0, 0, 2) and _E = (1, 0, 0,
// 0) project to 1 and 1.5, giving 1 for type 2 and 0.5 otherwise.
FLOAT ComputeCHSKernelSize(const FVector4& _Q, const FVector4& _E, INT _LightType) {
  const FLOAT A = _Q.W != 0.f ? 1.f / _Q.W : 0.f;
  const FLOAT C = (_Q.W + _E.W) != 0.f ? 1.f / (_Q.W + _E.W) : 0.f;
  const FVector D((_Q.X + _E.X) * C - _Q.X * A, (_Q.Y + _E.Y) * C - _Q.Y * A, (_Q.Z + _E.Z) * C - _Q.Z * A);
  if (_LightType == 2) return 2.f * D.Size();
  const FLOAT CenterSize = FVector(_Q.X * A, _Q.Y * A, _Q.Z * A).Size();
  return CenterSize != 0.f ? D.Size() / CenterSize : 0.f;
}

// ---- layout ----

INT ComputeShadowContactBorder(const FGloamShadowLayoutLight& _Light) {
  if (!_Light.bContactHardening || !AreContactHardeningShadowsActive()) return 0;
  // A source radius of 0.5 gives 48 * 0.5 + 10 = 34 texels, limited to half the cell.
  return Min(_Light.CellSize / 2, (INT)(48.f * _Light.SourceRadius + 10.f));
}

namespace {

// Appends the shadow to its slot's list and returns its place there; a negative slot means no list
// and index 0. Nothing here empties the lists, so laying out the same layout twice continues the
// count.
void JoinSlot(FGloamShadowLayout& _Layout, INT _Slot, FGloamProjectedShadow* _Shadow, INT& _OutIndex) {
  _OutIndex = 0;
  if (_Slot < 0) return;
  while (_Layout.SlotLists.Num() <= _Slot) _Layout.SlotLists.AddItem(TArray<FGloamProjectedShadow*>());
  _OutIndex = _Layout.SlotLists[_Slot].Num();
  _Layout.SlotLists[_Slot].AddItem(_Shadow);
}

void PlaceRow(FGloamShadowLayout& _Layout, const FGloamShadowLayoutGroup& _Group, INT _CellSize, INT _Border) {
  for (FGloamProjectedShadow* Shadow : _Group.Shadows) {
    if (!Shadow) continue;
    INT Index = 0;
    JoinSlot(_Layout, _Group.Slot, Shadow, Index);
    // Groups sharing a slot continue one count: with two shadows already in the slot and cells of
    // 1024, the next one starts 2048 right of its group's origin.
    Shadow->CellX = _Group.OriginX + (_Group.Slot >= 0 ? Index * _CellSize : 0);
    Shadow->CellY = _Group.OriginY;
    Shadow->CellSizeX = Shadow->CellSizeY = _CellSize;
    Shadow->Border = _Border;
  }
}

void StoreScaleBias(FLOAT _Out[4], const FGloamShadowLayoutGroup& _Group, INT _CellSize) {
  const FLOAT AtlasW = (FLOAT)Max<UINT>(GetShadowAtlasWidth(), 1), AtlasH = (FLOAT)Max<UINT>(GetShadowAtlasHeight(), 1);
  _Out[0] = (FLOAT)_Group.OriginX / AtlasW;
  _Out[1] = (FLOAT)_Group.OriginY / AtlasH;
  _Out[2] = (FLOAT)_CellSize / AtlasW;
  _Out[3] = (FLOAT)_CellSize / AtlasH;
}

}  // namespace

// A shadow may stand in just one group, since each appearance shrinks its matrices again. Groups A
// and B take the border out of a fixed cell, so 1024 with border 40 keeps 944 texels; in group C
// the cell grows around the shadow.
void LayoutWholeSceneShadows(FGloamShadowLayout& _Layout) {
  for (FGloamShadowLayoutLight& Light : _Layout.Lights) {
    const INT ContactBorder = ComputeShadowContactBorder(Light);
    const INT Border = ContactBorder + 6;
    PlaceRow(_Layout, Light.GroupA, Light.CellSize, Border);
    PlaceRow(_Layout, Light.GroupB, Light.CellSize, Border);
    const UBOOL bContact = Light.bContactHardening && AreContactHardeningShadowsActive();
    for (FGloamShadowLayoutRect& Rect : Light.GroupC) {
      FGloamProjectedShadow* Shadow = Rect.Shadow;
      if (!Shadow) continue;
      const INT Width = (INT)Shadow->ResolutionX, Height = (INT)Shadow->ResolutionY;
      const INT F = bContact ? Min(Min(Rect.MaxWidth, Width) / 2, (INT)(48.f * Light.SourceRadius + 10.f)) : 0;
      Shadow->CellX = Rect.X;
      Shadow->CellY = Rect.Y;
      // Width 1024 with F = 34 needs 1024 + 68 + 12 = 1104; taking off border 40 twice leaves 1024
      // again. If the maximum cuts the cell, the shadow gets fewer texels.
      Shadow->CellSizeX = Min(Rect.MaxWidth, Width + 2 * F + 12);
      Shadow->CellSizeY = Min(Rect.MaxHeight, Height + 2 * F + 12);
      Shadow->Border = F + 6;
      INT Index = 0;
      JoinSlot(_Layout, Rect.Slot, Shadow, Index);
      ComputeShadowAtlasCoordinates(*Shadow, Shadow->Border, _Layout.ReferencePoint);
    }
    for (const FGloamShadowLayoutGroup* Group : {&Light.GroupA, &Light.GroupB}) {
      for (FGloamProjectedShadow* Shadow : Group->Shadows) {
        if (Shadow) ComputeShadowAtlasCoordinates(*Shadow, Border, _Layout.ReferencePoint);
      }
    }
    StoreScaleBias(Light.UVScaleBiasA, Light.GroupA, Light.CellSize);
    StoreScaleBias(Light.UVScaleBiasB, Light.GroupB, Light.CellSize);
  }
}

// ---- casters ----

namespace {
// Frame of the cap's last log line; far enough back that the first hit is logged.
SQWORD GCasterCapLogFrame = -1000000;
}  // namespace

void ResetShadowCasterCapLog() { GCasterCapLogFrame = -1000000; }

void GatherShadowCasters(FGloamProjectedShadow& _Shadow, const TArray<FGloamShadowCasterPrimitive>& _Casters,
                         TArray<FGloamShadowCasterElement>& _ViewElements) {
  const INT First = _ViewElements.Num();
  for (const FGloamShadowCasterPrimitive& Caster : _Casters) {
    // Tested between primitives, so the last one goes in whole and can carry the list past the
    // limit. Later shadows then add nothing and get an empty range.
    if (_ViewElements.Num() >= MaxShadowCasterElements) break;
    for (const FGloamShadowCasterElement& Element : Caster.Elements) _ViewElements.AddItem(Element);
  }
  INT Last = _ViewElements.Num();
  // At frame 5 the difference to the start value is 1000005, so the first hit is logged; after
  // that more than 1000 frames must pass.
  if (_ViewElements.Num() > MaxShadowCasterElements && (SQWORD)GFrameCounter - GCasterCapLogFrame > 1000) {
    PortDebugLogf(TEXT("Render"), TEXT("Maximum shadow caster limit was exceeded. Capping to %i casters."),
                  (INT)MaxShadowCasterElements);
    GCasterCapLogFrame = (SQWORD)GFrameCounter;
  }
  UBOOL bAnyCaster = FALSE;
  for (INT Index = First; Index < Last && !bAnyCaster; ++Index) {
    bAnyCaster = (_ViewElements[Index].Flags & SHADOWCASTER_CastsShadow) != 0;
  }
  // Without a casting element the range becomes empty and RenderShadowDepths draws nothing, though
  // the elements stay in the shared list.
  if (!bAnyCaster) Last = First;
  _Shadow.FirstCaster = First;
  _Shadow.LastCaster = Last;
}

// ---- rendering ----

void RenderShadowDepths(const FGloamProjectedShadow& _Shadow, const TArray<FGloamShadowCasterElement>& _ViewElements,
                        INT _FirstElement, INT _EndElement) {
  const UINT X = (UINT)Max(_Shadow.CellX, 0), Y = (UINT)Max(_Shadow.CellY, 0);
  const UINT SizeX = (UINT)Max(_Shadow.CellSizeX, 0), SizeY = (UINT)Max(_Shadow.CellSizeY, 0);
  RHISetViewport(X, Y, 0.f, X + SizeX, Y + SizeY, 1.f);
  // A cascade may draw into the outer half of its border, other shadows into none of it: in a 1036
  // cell with border 6 the scissor spans 3 to 1033 for a cascade and 6 to 1030 otherwise.
  const INT Border = _Shadow.CascadeIndex >= 0 ? _Shadow.Border / 2 : _Shadow.Border;
  const UINT Inset = (UINT)Max(Border, 0);
  if (2 * Inset < SizeX && 2 * Inset < SizeY) {
    RHISetScissorRect(TRUE, X + Inset, Y + Inset, X + SizeX - Inset, Y + SizeY - Inset);
  }
  // The caster bias for the static elements, none for the rest, as the shadow's two bias pairs.
  FRasterizerStateInitializerRHI Biased;
  Biased.DepthBias = 0.0001f;
  Biased.SlopeScaleDepthBias = 2.f;
  RHISetRasterizerState(GetSceneRasterizerState(Biased));
  for (INT Index = Max(_FirstElement, _Shadow.FirstCaster); Index < Min(_EndElement, _Shadow.LastCaster); ++Index) {
    const FGloamShadowCasterElement& Element = _ViewElements[Index];
    if (Element.Flags & SHADOWCASTER_CastsShadow) RHIDrawPrimitive(PT_TriangleList, 0, Element.NumPrimitives);
  }
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));
}

void BeginShadowAtlas() {
  const FSceneRenderTargetEntry& Color = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0);
  const FSceneRenderTargetEntry& Depth = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthZ, 0);
  RHISetRenderTarget(Color.Surface, Depth.Surface);
  RHISetViewport(0, 0, 0.f, GetShadowAtlasWidth(), GetShadowAtlasHeight(), 1.f);
  // White and depth 1 both stand for the far plane, so with the less-equal test below the nearest
  // caster remains.
  RHIClear(TRUE, FLinearColor::White, TRUE, 1.f, FALSE, 0);
  RHISetDepthState(GetCommonDepthStencilState(CDS_WriteLessEqual));
  FBlendStateInitializerRHI Opaque;
  RHISetBlendState(GetSceneBlendState(Opaque));
}

void EndShadowAtlas() {
  // The last cell's scissor would otherwise clip the mip quads. The atlas is resolved before
  // BuildShadowMipChain because level 1 is read from its texture.
  RHISetScissorRect(FALSE, 0, 0, 0, 0);
  const FSceneRenderTargetEntry& Color = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0);
  if (Color.Surface) RHICopyToResolveTarget(Color.Surface, FALSE);
  BuildShadowMipChain();
}

void RenderShadowAtlas(const TArray<FGloamProjectedShadow*>& _Shadows,
                       const TArray<FGloamShadowCasterElement>& _ViewElements) {
  BeginShadowAtlas();
  for (const FGloamProjectedShadow* Shadow : _Shadows) {
    if (Shadow && Shadow->HasAtlasCell()) RenderShadowDepths(*Shadow, _ViewElements, 0, _ViewElements.Num());
  }
  EndShadowAtlas();
}

// Each level goes below the one before and ends at the same right edge. For a main area of 10240 x
// 4096, level 1 is 5120 x 2048 at (10240, 0) and level 2 is 2560 x 1024 at (12800, 2048). Levels
// outside 1 to 5 are clamped.
void GetShadowMipPlacement(INT _Level, UINT& _OutX, UINT& _OutY, UINT& _OutSizeX, UINT& _OutSizeY) {
  UINT Width = GetShadowAtlasMainWidth(), Height = GetShadowAtlasHeight();
  UINT X = Width & ~1u, Y = 0;
  UINT SizeX = (Width + 1) / 2, SizeY = (Height + 1) / 2;
  for (INT Level = 2; Level <= Clamp(_Level, 1, 5); ++Level) {
    const UINT NextX = (SizeX + 1) / 2, NextY = (SizeY + 1) / 2;
    Y += SizeY;
    X += NextX;
    SizeX = NextX;
    SizeY = NextY;
  }
  _OutX = X;
  _OutY = Y;
  _OutSizeX = SizeX;
  _OutSizeY = SizeY;
}

UBOOL BuildShadowMipChain() {
  if (!AreContactHardeningShadowsActive()) return FALSE;
  const FSceneRenderTargetEntry& Atlas = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0);
  if (!Atlas.Texture || !Atlas.Surface) return FALSE;
  RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteAlways));
  // Each level from the one before, at half size: the first from the atlas's main area.
  FRHITexture* Source = Atlas.Texture;
  // For level 1 the source region is the main area of a wider texture, so region and texture size
  // are kept apart; from level 2 on they are equal.
  UINT SourceX = GetShadowAtlasMainWidth(), SourceY = GetShadowAtlasHeight();
  UINT SourceTextureX = Atlas.Texture->SizeX, SourceTextureY = Atlas.Texture->SizeY;
  for (INT Level = 1; Level <= 5; ++Level) {
    const FSceneRenderTargetEntry& Mip = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColorMip1 + Level - 1, 0);
    if (!Mip.Surface || !Mip.Texture) return FALSE;
    // Must round up as GetShadowMipPlacement does, because the copy back takes its sizes from
    // there.
    const UINT SizeX = (SourceX + 1) / 2, SizeY = (SourceY + 1) / 2;
    DrawSceneTargetResampleQuad(Source, 0, 0, SourceX, SourceY, SourceTextureX, SourceTextureY, Mip.Surface, 0, 0,
                                SizeX, SizeY, FALSE);
    RHICopyToResolveTarget(Mip.Surface, FALSE);
    Source = Mip.Texture;
    SourceX = SourceTextureX = SizeX;
    SourceY = SourceTextureY = SizeY;
  }
  // The levels back into the atlas's right part, stacked downwards to its right edge.
  for (INT Level = 1; Level <= 5; ++Level) {
    const FSceneRenderTargetEntry& Mip = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColorMip1 + Level - 1, 0);
    UINT X = 0, Y = 0, SizeX = 0, SizeY = 0;
    GetShadowMipPlacement(Level, X, Y, SizeX, SizeY);
    DrawSceneTargetResampleQuad(Mip.Texture, 0, 0, SizeX, SizeY, SizeX, SizeY, Atlas.Surface, X, Y, SizeX, SizeY,
                                FALSE);
  }
  RHICopyToResolveTarget(Atlas.Surface, FALSE);
  return TRUE;
}
