// A texture that the renderer draws into (the UI's item previews): a square or rectangular colour
// target with its clear colour, and the surface and texture made for it on first use.
#pragma once

#include "UnTexture.h"
#include "UnColor.h"

class UTextureRenderTarget2D : public UTexture {
  DECLARE_CLASS(UTextureRenderTarget2D, UTexture, 0, Engine)

public:
  INT SizeX = 0;
  INT SizeY = 0;
  BYTE Format = PF_A8R8G8B8;
  NOT_REFLECTED FLinearColor ClearColor = FLinearColor(0.f, 1.f, 0.f, 1.f);
  // The drawable surface and the texture it resolves into (rendering thread).
  NOT_REFLECTED FTexture2DRHIRef Texture;
  NOT_REFLECTED FSurfaceRHIRef Surface;

  void Init(INT InSizeX, INT InSizeY, BYTE InFormat);
  // Made on the first call (rendering thread); null without an RHI or a size.
  FSurfaceRHIParamRef GetRenderTargetSurface();
};

// Depth surfaces for off-screen targets whose size differs from the scene's. A surface is handed
// out by size for the current frame and kept one frame more, so a target drawn every frame allocates
// its depth once; one no draw asked for during a whole frame is released at the next frame start.
// Requests are made under one process-wide lock; the frame step runs on the rendering thread.
FSurfaceRHIRef GetTemporaryDepthSurface(UINT Width, UINT Height);
void AdvanceTemporaryDepthSurfaces();
// The surfaces held: handed out this frame, and kept from the last.
void GetTemporaryDepthSurfaceCounts(INT& OutHandedOut, INT& OutReleased);
