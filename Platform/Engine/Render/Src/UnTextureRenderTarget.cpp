/*
 * Creates a render target's texture and surface on first request, and keeps a pool of temporary
 * depth surfaces matched by exact size. A depth surface handed out is shared by later requests for
 * its size until AdvanceTemporaryDepthSurfaces moves it to the released list. A request can take
 * it back from there; a second advance without one drops the pool's reference.
 */
#include "UnTextureRenderTarget.h"

#include <vector>

#include "UnClassBuilder.h"
#include "UnSync.h"

IMPLEMENT_CLASS(UTextureRenderTarget2D) {
  PROPERTY(SizeX, CPF_Edit);
  PROPERTY(SizeY, CPF_Edit);
  PROPERTY(Format, CPF_Edit);
}

void UTextureRenderTarget2D::Init(INT InSizeX, INT InSizeY, BYTE InFormat) {
  SizeX = InSizeX;
  SizeY = InSizeY;
  Format = InFormat;
  // Dropping both references lets the next GetRenderTargetSurface call build them again with the
  // new size and format.
  Surface.SafeRelease();
  Texture.SafeRelease();
}

FSurfaceRHIParamRef UTextureRenderTarget2D::GetRenderTargetSurface() {
  // Without an RHI or a positive size nothing is created and the null reference is returned, so a
  // later call can try again.
  if (!Surface && GDynamicRHI && SizeX > 0 && SizeY > 0) {
    Texture = RHICreateTexture2D(SizeX, SizeY, (EPixelFormat)Format, 1, TexCreate_ResolveTargetable);
    Surface = RHICreateTargetableSurface(SizeX, SizeY, (EPixelFormat)Format, Texture, 0, TEXT("TextureRenderTarget2D"));
  }
  return Surface;
}

namespace {

struct FTemporaryDepthSurfaces {
  FCriticalSection Lock;
  std::vector<FSurfaceRHIRef> HandedOut;
  std::vector<FSurfaceRHIRef> Released;
};

FTemporaryDepthSurfaces& DepthSurfaces() {
  static FTemporaryDepthSurfaces Pool;
  return Pool;
}

bool HasSize(const FSurfaceRHIRef& Surface, UINT Width, UINT Height) {
  return Surface && Surface->SizeX == Width && Surface->SizeY == Height;
}

}  // namespace

FSurfaceRHIRef GetTemporaryDepthSurface(UINT Width, UINT Height) {
  FTemporaryDepthSurfaces& Pool = DepthSurfaces();
  FScopeLock ScopeLock(&Pool.Lock);
  // Two requests for 512 x 512 between advances get the same surface, and so share its depth
  // contents.
  for (const FSurfaceRHIRef& Surface : Pool.HandedOut) {
    if (HasSize(Surface, Width, Height)) return Surface;
  }
  for (size_t Index = 0; Index < Pool.Released.size(); ++Index) {
    if (!HasSize(Pool.Released[Index], Width, Height)) continue;
    FSurfaceRHIRef Surface = Pool.Released[Index];
    Pool.Released.erase(Pool.Released.begin() + Index);
    Pool.HandedOut.push_back(Surface);
    return Surface;
  }
  if (!GDynamicRHI) return FSurfaceRHIRef();
  FSurfaceRHIRef Surface = RHICreateTargetableSurface(Width, Height, PF_DepthStencil, nullptr, TexCreate_DepthStencil, TEXT("TempDepth"));
  Pool.HandedOut.push_back(Surface);
  return Surface;
}

void AdvanceTemporaryDepthSurfaces() {
  FTemporaryDepthSurfaces& Pool = DepthSurfaces();
  // Under the lock too: the scene's recording threads may ask while the frame starts.
  FScopeLock ScopeLock(&Pool.Lock);
  // What the last frame start kept and no draw took back since goes now.
  Pool.Released.clear();
  // The swap gives Released's contents to HandedOut, so Released must be emptied first for the new
  // frame to start with nothing handed out.
  Pool.Released.swap(Pool.HandedOut);
}

void GetTemporaryDepthSurfaceCounts(INT& OutHandedOut, INT& OutReleased) {
  FTemporaryDepthSurfaces& Pool = DepthSurfaces();
  FScopeLock ScopeLock(&Pool.Lock);
  OutHandedOut = (INT)Pool.HandedOut.size();
  OutReleased = (INT)Pool.Released.size();
}
