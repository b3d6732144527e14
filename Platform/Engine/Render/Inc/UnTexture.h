// Textures: the asset that materials and components name, and the 2-D texture with its mips and
// the render-side resource made from it. Content here carries no pixels, so a texture's mips are
// what it says it has (its size, format and mip count) and the resource holds that many levels.
#pragma once

#include "RHI.h"
#include "RenderResource.h"
#include "UnHook.h"
#include "UnObject.h"

class UTexture : public UObject {
  DECLARE_CLASS(UTexture, UObject, 0, Engine)

public:
  // The texture's LOD group (the engine's numbering).
  BYTE LODGroup = 0;
  INT LODBias = 0;
};

class FTexture2DResource;

class UTexture2D : public UTexture {
  DECLARE_CLASS(UTexture2D, UTexture, 0, Engine)

public:
  INT SizeX = 0;
  INT SizeY = 0;
  BYTE Format = PF_A8R8G8B8;
  INT NumMips = 1;
  // Streamed by the texture streamer (else every allowed mip is resident).
  BITFIELD bIsStreamable : 1 = 0;
  // The engine's texture flags (bit 4: the streamer never drops its mips).
  DWORD TextureFlags = 0;
  // The mips that must stay resident whatever is dropped.
  INT NumMipsAlwaysResident = 1;

  // What the resource is made with: its resident mips, an 8 x 8 opaque black stand-in in place of
  // its data, and whether its loaded mip data is released once handed over.
  struct FResourceSetup {
    INT NumResidentMips = 1;
    UBOOL bPlaceholder = FALSE;
    UBOOL bDiscardBulkData = TRUE;
  };
  // The engine's: a non-streamed texture keeps min(GMaxTextureMipCount, NumMips - LODBias) mips, a
  // streamed one its resident minimum; then the listeners change it.
  FResourceSetup ComputeResourceSetup() const;
  static TMulticastHook<void(const UTexture2D&, FResourceSetup&)> OnSetUpResource;

  // Makes the render-side resource (again), and lets it go.
  void CreateResource();
  void ReleaseResource();
  FTexture2DResource* GetResource() const { return Resource; }
  // The loaded copies of the mips were released when the resource took them.
  UBOOL IsBulkDataDiscarded() const { return bBulkDataDiscarded; }

  void BeginDestroy() override;

private:
  NOT_REFLECTED FTexture2DResource* Resource = nullptr;
  NOT_REFLECTED UBOOL bBulkDataDiscarded = FALSE;
};

class FTexture2DResource : public FTexture {
public:
  FTexture2DResource(const UTexture2D* InOwner, const UTexture2D::FResourceSetup& InSetup);
  void InitRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("FTexture2DResource")); }
  const UTexture2D::FResourceSetup& GetSetup() const { return Setup; }

private:
  INT SizeX, SizeY, NumMips;
  EPixelFormat Format;
  UTexture2D::FResourceSetup Setup;
};
