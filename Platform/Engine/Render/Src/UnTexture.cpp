/*
 * Decides how many mips of a 2D texture stay resident and creates the RHI texture for them.
 * CreateResource computes a setup, which a hook may change, and passes it to a FTexture2DResource
 * that is initialised for the rendering thread. The texture owns that resource and flushes it
 * before deletion.
 */
#include "UnTexture.h"

#include "UnClassBuilder.h"
#include "UnMathBase.h"

#include <cstring>

IMPLEMENT_CLASS(UTexture) {
  PROPERTY(LODGroup, CPF_Edit);
  PROPERTY(LODBias, CPF_Edit);
}

IMPLEMENT_CLASS(UTexture2D) {
  PROPERTY(SizeX, CPF_Edit);
  PROPERTY(SizeY, CPF_Edit);
  PROPERTY(Format, CPF_Edit);
  PROPERTY(NumMips, CPF_Edit);
  PROPERTY_BOOL(bIsStreamable, CPF_Edit);
  PROPERTY_INT(TextureFlags, CPF_Edit);
  PROPERTY(NumMipsAlwaysResident, CPF_Edit);
}

// Constant initialisation makes the hook usable by static objects in other files while they are
// being built.
constinit TMulticastHook<void(const UTexture2D&, UTexture2D::FResourceSetup&)> UTexture2D::OnSetUpResource;

UTexture2D::FResourceSetup UTexture2D::ComputeResourceSetup() const {
  FResourceSetup Setup;
  const INT Mips = Max(NumMips, 1);
  if (bIsStreamable) {
    Setup.NumResidentMips = Clamp(NumMipsAlwaysResident, 1, Mips);
  } else {
    // LODBias removes the largest mips, but NumMipsAlwaysResident sets a floor. With 10 mips, a
    // high GMaxTextureMipCount and a floor of 3, a bias of 2 keeps 8 and a bias of 9 keeps 3. A
    // bias of -2 gives 12, which the clamp below brings back to 10.
    Setup.NumResidentMips = Max(Min(GMaxTextureMipCount, Mips - LODBias), Max(NumMipsAlwaysResident, 1));
  }
  Setup.NumResidentMips = Clamp(Setup.NumResidentMips, 1, Mips);
  // Handlers run after the clamp and may set any count, which is why InitRHI clamps again.
  OnSetUpResource.Broadcast(*this, Setup);
  return Setup;
}

void UTexture2D::CreateResource() {
  ReleaseResource();
  const FResourceSetup Setup = ComputeResourceSetup();
  Resource = new FTexture2DResource(this, Setup);
  BeginInitResource(Resource);
  bBulkDataDiscarded = Setup.bDiscardBulkData;
}

void UTexture2D::ReleaseResource() {
  if (!Resource) return;
  // Waits for the rendering thread to let go of the resource, so the delete cannot pull it away in
  // mid-use.
  ReleaseResourceAndFlush(Resource);
  delete Resource;
  Resource = nullptr;
}

void UTexture2D::BeginDestroy() {
  ReleaseResource();
  Super::BeginDestroy();
}

// Copies what InitRHI needs, so it does not have to read the owner later. Sizes and mip count are
// raised to at least 1.
FTexture2DResource::FTexture2DResource(const UTexture2D* InOwner, const UTexture2D::FResourceSetup& InSetup)
    : SizeX(Max(InOwner->SizeX, 1)),
      SizeY(Max(InOwner->SizeY, 1)),
      NumMips(Max(InOwner->NumMips, 1)),
      Format((EPixelFormat)InOwner->Format),
      Setup(InSetup) {}

void FTexture2DResource::InitRHI() {
  if (!GDynamicRHI) return;
  if (Setup.bPlaceholder) {
    FTexture2DRHIRef Placeholder = RHICreateTexture2D(8, 8, PF_A8R8G8B8, 1, 0);
    UINT Stride = 0;
    if (BYTE* Data = static_cast<BYTE*>(RHILockTexture2D(Placeholder, 0, TRUE, Stride))) {
      const DWORD Black = 0xFF000000u;
      // Writes 64 opaque black texels row by row. Stride may be larger than the 32 bytes of a row,
      // so texel 19 goes to row 2, column 3, at 2 * Stride + 12.
      for (UINT Texel = 0; Texel < 64; ++Texel) memcpy(Data + (Texel / 8) * Stride + (Texel % 8) * 4, &Black, 4);
    }
    RHIUnlockTexture2D(Placeholder, 0);
    TextureRHI = Placeholder.GetReference();
    return;
  }
  // The resident mips are the smallest ones.
  const INT Dropped = NumMips - Clamp(Setup.NumResidentMips, 1, NumMips);
  // With 10 mips and 8 resident, 2 are dropped and 1024 by 512 becomes 256 by 128. Max keeps a
  // narrow side from shifting down to 0.
  const UINT X = Max(SizeX >> Dropped, 1), Y = Max(SizeY >> Dropped, 1);
  TextureRHI = RHICreateTexture2D(X, Y, Format, (UINT)Clamp(Setup.NumResidentMips, 1, NumMips), 0).GetReference();
}
