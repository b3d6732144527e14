/*
 * Applies the port's graphics options to textures, shaders and scene bounds. The free functions
 * compute a result from their arguments and, for tessellation, the port services.
 * InstallPortGraphicsSettings connects the texture and bounds functions to engine hooks, which
 * read the options at each call. Textures on the never-drop list are marked when streaming adds
 * them, and the wanted-mips hook relies on that mark later.
 */
#include "PdGraphicsSettings.h"

#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "UnCString.h"
#include "UnMathBase.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"
#include "UnShader.h"
#include "UnStreamingManager.h"
#include "UnTexture.h"

#include <set>
#include <utility>

// Computes how many mips stay loaded, at least 1. With a limit of 13, 10 mips, a bias of 1 and 2
// levels to drop: Min(13, 9) is 9, less 2 is 7. An engine lower bound of 8 would raise that to 8.
INT ComputeResidentMipCount(INT _MaxTextureMips, INT _NumMips, INT _LODBias, INT _DropLevels,
                            UBOOL _bImageReflectionWithIBROff, INT _EngineLowerBound) {
  INT Resident = Min(_MaxTextureMips, _NumMips - _LODBias);
  // A negative drop count is ignored, so the option can't add mips.
  Resident = Max(Resident - Max(0, _DropLevels), 1);
  // Zero leaves the decision to the lower bound below: a bound of 5 gives 5, and a bound of 0 ends
  // at 1.
  if (_bImageReflectionWithIBROff) Resident = 0;
  Resident = Max(Resident, _EngineLowerBound);
  return Max(Resident, 1);
}

// Lowers the streamer's wish and keeps it in the allowed range. Wanting 9 with 2 to drop in the
// range 3 to 12 gives 7; wanting 4 gives 3, the minimum; a never-drop texture keeps its 9.
INT AdjustWantedMipCount(INT _Wanted, INT _DropLevels, UBOOL _bNeverDrop, INT _Min, INT _Max) {
  return Clamp(_Wanted - (_bNeverDrop ? 0 : Max(0, _DropLevels)), _Min, _Max);
}

// Compares the name's index and number as integers, so no string is built per texture. Both are
// needed, because names that differ only in their number share an index.
UBOOL IsNeverDropTextureName(FName _Name) {
  // Resolved once, on the first record made.
  static const std::set<std::pair<INT, INT>> Names = [] {
    std::set<std::pair<INT, INT>> Result;
    for (const TCHAR* Name : {TEXT("Medallion01_S"), TEXT("Medallion01_N"), TEXT("Medallion01_D"),
                              TEXT("Medallion01_SymbolMask"), TEXT("Medallion01-Glow"), TEXT("Medallion01-Mask_d"),
                              TEXT("Medallion01-Mask_S"), TEXT("Medallion-Glyphs-01_D"), TEXT("Medallion-Glyphs-02_D"),
                              TEXT("Medallion-Glyphs-03_D"), TEXT("Medallion-Glyphs-04_D"), TEXT("MedallionPT_Tex_01")}) {
      const FName Resolved(Name);
      Result.insert({Resolved.GetIndex(), Resolved.GetNumber()});
    }
    // Adds 32 names, ending in 101 to 108 up to 401 to 408.
    for (INT Group = 1; Group <= 4; ++Group) {
      for (INT Glyph = 1; Glyph <= 8; ++Glyph) {
        const FName Resolved(*FString::Printf(TEXT("LA_000_So_Medallion-Glyph-%d"), Group * 100 + Glyph));
        Result.insert({Resolved.GetIndex(), Resolved.GetNumber()});
      }
    }
    return Result;
  }();
  return Names.count({_Name.GetIndex(), _Name.GetNumber()}) != 0;
}

// Creates the state for one member of the policy. The two second-policy position members bring
// their own vertex declaration and one further stream; other members use the first declaration
// with the strides as given.
FBoundShaderStateRHIRef CreateGloamTessellationBoundShaderState(const FGloamTessellationShaders& _Shaders,
                                                                EGloamTessellationPolicyMember _Member,
                                                                const FGloamTessellationVertexInputs& _Inputs) {
  FVertexDeclarationRHIParamRef Declaration = _Inputs.FirstDeclaration;
  DWORD Strides[MaxVertexElementCount] = {};
  for (INT Stream = 0; Stream < MaxVertexElementCount; ++Stream) Strides[Stream] = _Inputs.StreamStrides[Stream];
  if (_Member == GTPM_SecondPolicyPosition || _Member == GTPM_SecondPolicyPositionSecond) {
    const INT Variant = _Member == GTPM_SecondPolicyPosition ? 0 : 1;
    Declaration = Variant == 0 ? _Inputs.PositionDeclaration : _Inputs.SecondPositionDeclaration;
    // The further stream goes right after the existing ones: with 3 streams its stride lands in
    // slot 3. The range test keeps a full or invalid count from writing outside the array.
    if (_Inputs.NumStreams >= 0 && _Inputs.NumStreams < MaxVertexElementCount) {
      Strides[_Inputs.NumStreams] = _Inputs.ExtraStreamStrides[Variant];
    }
  }
  const UBOOL bTessellation = GetPortServices().GetTessellationEnabled();
  const FShader* VertexShader = _Shaders.VertexShader;
  // A domain shader means the normal vertex shader feeds the tessellation stages. With
  // tessellation off those stages are passed as null below, so the vertex shader made to work
  // alone must replace it, if there is one.
  if (!bTessellation && _Shaders.DomainShader && _Shaders.NonTessellatedVertexShader) {
    VertexShader = _Shaders.NonTessellatedVertexShader;
  }
  return RHICreateBoundShaderState(
      Declaration, Strides, VertexShader ? VertexShader->GetVertexShader() : nullptr,
      _Shaders.PixelShader ? _Shaders.PixelShader->GetPixelShader() : nullptr,
      bTessellation && _Shaders.HullShader ? _Shaders.HullShader->GetHullShader() : nullptr,
      bTessellation && _Shaders.DomainShader ? _Shaders.DomainShader->GetDomainShader() : nullptr);
}

// Picks the shadow depth variant of a mesh element. The result 9 means it has none, which
// MeshNeedsShadowDepthFallback looks for; the four factories of the local family get 0 to 8 and
// others 10 to 12.
INT GetShadowDepthShaderVariant(const TCHAR* _VertexFactoryTypeName, UBOOL _bMaterialFlag6, UBOOL _bTessellates,
                                UBOOL _bSecondTessellationTest, UBOOL _bExcludedByMaterial, INT _Mode) {
  const UBOOL bT = _bTessellates && GetPortServices().GetTessellationEnabled();
  const TCHAR* Name = _VertexFactoryTypeName ? _VertexFactoryTypeName : TEXT("");
  const UBOOL bLocalFamily = appStrcmp(Name, TEXT("FLocalVertexFactory")) == 0 ||
                             appStrcmp(Name, TEXT("FInstancedStaticMeshVertexFactory")) == 0 ||
                             appStrcmp(Name, TEXT("FSplineMeshVertexFactory")) == 0 ||
                             appStrcmp(Name, TEXT("FLocalDecalVertexFactory")) == 0;
  // This test comes before the family and holds for all factories, while _bExcludedByMaterial
  // below is not looked at for the local family.
  if (_bMaterialFlag6) return 9;
  if (bLocalFamily) {
    // Mode 1 takes column 0, mode 0 column 1, other modes column 2. A tessellating element without
    // the second test uses row 1, so in mode 0 it gets Table[1][1], which is 5.
    const INT Column = _Mode == 1 ? 0 : _Mode == 0 ? 1 : 2;
    static const INT Table[3][3] = {{7, 8, 6}, {4, 5, 3}, {1, 2, 0}};
    const INT Row = bT && _bSecondTessellationTest ? 0 : bT ? 1 : 2;
    return Table[Row][Column];
  }
  if (_bExcludedByMaterial) return 9;
  if (bT && _bSecondTessellationTest) return 12;
  return bT ? 11 : 10;
}

// One element without a variant is enough to ask for the fallback. An empty list never does.
UBOOL MeshNeedsShadowDepthFallback(const TArray<INT>& _ElementVariants, UBOOL _bFallbackCheck) {
  UBOOL bAnyWithout = FALSE;
  for (INT Variant : _ElementVariants) bAnyWithout |= Variant == 9;
  return bAnyWithout && _bFallbackCheck;
}

// Returns FALSE while the new box lies strictly inside the stored one, so the scene entry can
// stay. With a stored half size of 25 and a mesh of 10, a move of 14 reaches 24 and stays inside;
// a move of 15 touches 25 and gives new bounds.
UBOOL ComputePaddedSceneBounds(const FBoxSphereBounds& _Stored, const FBoxSphereBounds& _New,
                               FBoxSphereBounds& _OutBounds) {
  const FVector StoredMin = _Stored.Origin - _Stored.BoxExtent, StoredMax = _Stored.Origin + _Stored.BoxExtent;
  const FVector NewMin = _New.Origin - _New.BoxExtent, NewMax = _New.Origin + _New.BoxExtent;
  const UBOOL bInside = NewMin.X > StoredMin.X && NewMin.Y > StoredMin.Y && NewMin.Z > StoredMin.Z &&
                        NewMax.X < StoredMax.X && NewMax.Y < StoredMax.Y && NewMax.Z < StoredMax.Z;
  if (bInside) return FALSE;
  _OutBounds.Origin = _New.Origin;
  // The 15 units of room on each side let small moves pass without another insertion.
  _OutBounds.BoxExtent = _New.BoxExtent + FVector(15.f, 15.f, 15.f);
  // The sphere has to reach the corners of the padded box, so its radius is the length of the
  // extent: about 43.3 for 25 in each direction.
  _OutBounds.SphereRadius = _OutBounds.BoxExtent.Size();
  return TRUE;
}

// Safe to repeat only in the sense that a second call finds the first registration active and
// returns. The registrations are static, so the hooks stay for the rest of the run.
void InstallPortGraphicsSettings() {
  static FHookRegistration Textures, Streamed, Wanted, Moved;
  if (Textures.IsActive()) return;
  Textures = UTexture2D::OnSetUpResource.Add([](const UTexture2D& _Texture, UTexture2D::FResourceSetup& _Setup) {
    IPortServices& Port = GetPortServices();
    const UBOOL bReflections = _Texture.LODGroup == TEXTUREGROUP_ImageReflection;
    const UBOOL bIBR = Port.GetImageReflectionsEnabled();
    // BC6 and BC7 need Shader Model 4: an older device gets an opaque black stand-in.
    if ((_Texture.Format == PF_BC6 || _Texture.Format == PF_BC7) && !IsShaderModel4OrLater(GetRHIShaderPlatform())) {
      _Setup.bPlaceholder = TRUE;
    }
    // Streamed textures are left out here; the wanted-mips hook below lowers theirs.
    if (!_Texture.bIsStreamable) {
      _Setup.NumResidentMips = ComputeResidentMipCount(GMaxTextureMipCount, Max(_Texture.NumMips, 1), _Texture.LODBias,
                                                       Port.GetTextureDropMipLevels(), bReflections && !bIBR,
                                                       Min(Max(_Texture.NumMipsAlwaysResident, 1), Max(_Texture.NumMips, 1)));
    }
    // The reflection textures keep their loaded mips while reflections are on.
    _Setup.bDiscardBulkData = !(bReflections && bIBR);
  });
  Streamed = FStreamingManagerTexture::OnStreamingTextureAdded.Add([](FStreamingTexture& _Record) {
    if (!_Record.Texture || !IsNeverDropTextureName(_Record.Texture->GetFName())) return;
    // The mark is kept in the record, so the name is looked up once and not at each streaming
    // update.
    _Record.bNeverDrop = TRUE;
    _Record.Texture->TextureFlags |= 1u << 4;
  });
  Wanted = FStreamingManagerTexture::OnAdjustWantedMips.Add([](const FStreamingTexture& _Record, INT& _InOutWanted) {
    _InOutWanted = AdjustWantedMipCount(_InOutWanted, GetPortServices().GetTextureDropMipLevels(), _Record.bNeverDrop,
                                        _Record.MinAllowedMips, _Record.MaxAllowedMips);
  });
  Moved = FPrimitiveSceneProxy::OnUpdateSceneTransform.Add(
      [](FPrimitiveSceneProxy& _Proxy, const FBoxSphereBounds& _NewBounds, UBOOL _bPaddedRequest) {
        // Returning false reports the move as not handled.
        if (!_bPaddedRequest && !GetPortServices().GetPortGlobalFlag()) return false;
        FBoxSphereBounds Padded;
        // When the new bounds still fit, nothing is inserted, yet the move counts as handled.
        if (ComputePaddedSceneBounds(_Proxy.SceneBounds, _NewBounds, Padded)) _Proxy.ReinsertIntoScene(Padded);
        return true;
      });
}
