/*
 * Gives the CPU access to texture mips and reads surfaces back into arrays. LockTextureCore picks
 * one of four routes, a CPU copy, a packed shadow, a direct map or a staging texture, and stores
 * what it opened in LockMap. UnlockTextureCore takes that record out and finishes the route it
 * names, so a change to a route has to be made in both. A second lock of the same subresource
 * hands the older record to UndoLock. ReadSurface leaves LockMap alone: it copies a rectangle to a
 * temporary staging texture and passes its rows to a callback.
 */
#include "D3D11TextureLocks.h"

#include <cstring>
#include <memory>

#include "D3D11.h"
#include "D3D11Drv.h"
#include "D3D11Util.h"
#include "D3D11Resources.h"
#include "RHI.h"
#include "UnErrors.h"
#include "UnMathBase.h"
#include "UnSync.h"
#include "WinError.h"

// The old record is handed back instead of dropped, because it may own a staging texture, a shadow
// buffer or an open map that the caller has to let go. _OutReplaced is untouched when the key is
// new.
UBOOL D3D11LockMap::Store(const D3D11LockKey& _Key, const D3D11LockRecord& _Record, D3D11LockRecord& _OutReplaced) {
  std::lock_guard<std::mutex> Guard(Mutex);
  auto Found = Records.find(_Key);
  if (Found == Records.end()) {
    Records.emplace(_Key, _Record);
    return FALSE;
  }
  _OutReplaced = Found->second;
  Found->second = _Record;
  return TRUE;
}

// Finding and erasing happen under one hold of the mutex, so when two unlocks race for a key just
// one gets the record and the other sees FALSE.
UBOOL D3D11LockMap::Take(const D3D11LockKey& _Key, D3D11LockRecord& _OutRecord) {
  std::lock_guard<std::mutex> Guard(Mutex);
  auto Found = Records.find(_Key);
  if (Found == Records.end()) return FALSE;
  _OutRecord = Found->second;
  Records.erase(Found);
  return TRUE;
}

UBOOL D3D11LockMap::Find(const D3D11LockKey& _Key, D3D11LockRecord& _OutRecord) {
  std::lock_guard<std::mutex> Guard(Mutex);
  auto Found = Records.find(_Key);
  if (Found == Records.end()) return FALSE;
  _OutRecord = Found->second;
  return TRUE;
}

INT D3D11LockMap::Num() {
  std::lock_guard<std::mutex> Guard(Mutex);
  return (INT)Records.size();
}

namespace {
struct FMipLayout {
  UINT Width = 0, Height = 0, BlocksX = 0, BlocksY = 0, BlockBytes = 0;
};

// Tail mips still take a whole block: an 8 texel wide texture with 4 texel blocks has mip 2 at 8
// >> 2 = 2, raised to 4, so BlocksX is (4 + 3) / 4 = 1. The Max with 1 keeps a zero block size
// from dividing by zero.
FMipLayout MeasureMip(const D3D11TextureData& _Data, UINT _Mip) {
  const FPixelFormatInfo& Info = GPixelFormats[_Data.GetFormat()];
  const UINT BlockX = (UINT)Max(Info.BlockSizeX, 1), BlockY = (UINT)Max(Info.BlockSizeY, 1);
  FMipLayout Layout;
  Layout.Width = Max(_Data.GetSizeX() >> _Mip, BlockX);
  Layout.Height = Max(_Data.GetSizeY() >> _Mip, BlockY);
  Layout.BlocksX = (Layout.Width + BlockX - 1) / BlockX;
  Layout.BlocksY = (Layout.Height + BlockY - 1) / BlockY;
  Layout.BlockBytes = (UINT)Max(Info.BlockBytes, 1);
  return Layout;
}
}  // namespace

// The order of the tests matters: staging and shadow records never mapped the texture itself, so
// the last branch must be left to direct maps. A CPU copy has nothing to release here;
// LockTextureCore closes it through _Data.Unlock.
void D3D11Rhi::UndoLock(ID3D11Texture2D* _Texture, UINT _Subresource, D3D11LockRecord& _Record) {
  if (_Record.Staging) {
    if (ImmediateContext) ImmediateContext->Unmap(_Record.Staging, 0);
    _Record.Staging->Release();
    _Record.Staging = nullptr;
  } else if (_Record.bShadow) {
    delete[] static_cast<BYTE*>(_Record.Data);
  } else if (!_Record.bCpuCopy && _Texture && ImmediateContext) {
    ImmediateContext->Unmap(_Texture, _Subresource);
  }
  _Record.Data = nullptr;
}

void* D3D11Rhi::LockTextureCore(D3D11TextureData& _Data, UINT _Mip, UINT _Slice, UBOOL _bWrite, UBOOL _bShadow,
                                UINT& _OutRowPitch) {
  checkf(_Mip < _Data.GetNumMips(), "Mip %u of a texture with %u mips", _Mip, _Data.GetNumMips());
  // D3D11 numbers subresources mip first, then slice: mip 2 of slice 3 with 10 mips is 2 + 3 * 10
  // = 32.
  const UINT Subresource = _Mip + _Slice * _Data.GetNumMips();
  ID3D11Texture2D* Texture = ImmediateContext ? _Data.GetLockableTexture() : nullptr;
  D3D11LockRecord Record;
  Record.bWrite = _bWrite;
  // The texture may come into being between lock and unlock, so the key is whichever pointer
  // exists now and UnlockTextureCore tries both.
  D3D11LockKey Key{Texture ? (const void*)Texture : (const void*)&_Data, Subresource};
  if (!Texture) {
    // Nothing to map yet: the texture's CPU copy takes the bytes and uploads them when it can.
    Record.bCpuCopy = TRUE;
    D3D11LockRecord Earlier;
    // An open lock is closed first, so that a repeated _Data.Lock is still paired with its
    // _Data.Unlock.
    if (LockMap->Take(Key, Earlier)) _Data.Unlock(_Mip, _Slice);
    Record.Data = _Data.Lock(_Mip, Record.RowPitch, _Slice);
  } else {
    D3D11_TEXTURE2D_DESC Desc;
    Texture->GetDesc(&Desc);
    const FMipLayout Layout = MeasureMip(_Data, _Mip);
    FScopeLock Guard(&ImmediateContextLock);
    if (_bWrite && Desc.Usage == D3D11_USAGE_DYNAMIC) {
      if (_bShadow) {
        Record.bShadow = TRUE;
        Record.RowPitch = Layout.BlocksX * Layout.BlockBytes;
        // The parentheses zero the buffer, so blocks the caller skips upload as zeros. A 64 by 64
        // mip of 4 by 4 blocks at 16 bytes has a pitch of 16 * 16 = 256 and takes 256 * 16 = 4096
        // bytes.
        Record.Data = new BYTE[(SIZE_T)Record.RowPitch * Layout.BlocksY]();
      } else {
        D3D11_MAPPED_SUBRESOURCE Mapped;
        // Discard gives memory with undefined contents, so a caller on this route has to write the
        // whole mip.
        if (ImmediateContext->Map(Texture, Subresource, D3D11_MAP_WRITE_DISCARD, 0, &Mapped) == S_OK) {
          Record.Data = Mapped.pData;
          Record.RowPitch = Mapped.RowPitch;
        }
      }
    } else {
      D3D11_TEXTURE2D_DESC Staging;
      Staging.Width = Layout.Width;
      Staging.Height = Layout.Height;
      Staging.MipLevels = 1;
      Staging.ArraySize = 1;
      Staging.Format = Desc.Format;
      Staging.Usage = D3D11_USAGE_STAGING;
      Staging.CPUAccessFlags = _bWrite ? D3D11_CPU_ACCESS_WRITE : D3D11_CPU_ACCESS_READ;
      ID3D11ShaderResourceView* NoView = nullptr;
      // The pool is asked first and a texture is created when it has none to give; either way the
      // record keeps it until it is released.
      if (!GetTexturePool().TakePooledTexture(Staging, FALSE, &Record.Staging, &NoView) &&
          Device->CreateTexture2D(&Staging, nullptr, &Record.Staging) != S_OK) {
        Record.Staging = nullptr;
      }
      if (Record.Staging) {
        // Also for a write: the texels the caller leaves alone keep their contents.
        ImmediateContext->CopySubresourceRegion(Record.Staging, 0, 0, 0, 0, Texture, Subresource, nullptr);
        D3D11_MAPPED_SUBRESOURCE Mapped;
        if (ImmediateContext->Map(Record.Staging, 0, _bWrite ? D3D11_MAP_WRITE : D3D11_MAP_READ, 0, &Mapped) == S_OK) {
          Record.Data = Mapped.pData;
          Record.RowPitch = Mapped.RowPitch;
        }
      }
    }
  }
  D3D11LockRecord Replaced;
  if (LockMap->Store(Key, Record, Replaced)) {
    // A second lock of the same mip replaces the first: what the first mapped or held goes now.
    UndoLock(Texture, Subresource, Replaced);
  }
  _OutRowPitch = Record.RowPitch;
  return Record.Data;
}

void D3D11Rhi::UnlockTextureCore(D3D11TextureData& _Data, UINT _Mip, UINT _Slice, UBOOL _bUpload) {
  const UINT Subresource = _Mip + _Slice * _Data.GetNumMips();
  ID3D11Texture2D* Texture = ImmediateContext ? _Data.GetLockableTexture() : nullptr;
  D3D11LockRecord Record;
  if (!(Texture && LockMap->Take({Texture, Subresource}, Record)) && !LockMap->Take({&_Data, Subresource}, Record)) {
    return;
  }
  // Done before the routes split, so the CPU copy, the kept level and the upload get the same byte
  // order.
  if (Record.bWrite && Record.Data && _Data.GetFormat() == PF_A8R8G8B8) {
    // The device stores red first: what the engine wrote as BGRA is swapped in place.
    SwapRedAndBlue(static_cast<BYTE*>(Record.Data), Max(_Data.GetSizeX() >> _Mip, 1u), Max(_Data.GetSizeY() >> _Mip, 1u),
                   Record.RowPitch);
  }
  if (Record.bCpuCopy) {
    _Data.Unlock(_Mip, _Slice);
    return;
  }
  const FMipLayout Layout = MeasureMip(_Data, _Mip);
  FScopeLock Guard(&ImmediateContextLock);
  if (Record.Staging) {
    // KeepLevel reads the mapped memory and so must come before Unmap. The copy to the texture
    // must come after it, as the GPU cannot use a resource that is still mapped.
    if (Record.bWrite && Record.Data) _Data.KeepLevel(Subresource, static_cast<const BYTE*>(Record.Data), Record.RowPitch);
    ImmediateContext->Unmap(Record.Staging, 0);
    if (Record.bWrite) ImmediateContext->CopySubresourceRegion(Texture, Subresource, 0, 0, 0, Record.Staging, 0, nullptr);
    Record.Staging->Release();
    Record.Staging = nullptr;
  } else if (Record.bShadow) {
    D3D11_MAPPED_SUBRESOURCE Mapped;
    // Without _bUpload the shadow is freed unused, and neither the texture nor the kept level
    // changes.
    if (_bUpload && ImmediateContext->Map(Texture, Subresource, D3D11_MAP_WRITE_DISCARD, 0, &Mapped) == S_OK) {
      // The shadow is packed; the mapping has its own pitch: the locked mip's rows of blocks go over.
      const UINT RowBytes = Min(Record.RowPitch, Mapped.RowPitch);
      // With a packed pitch of 100 and a mapped pitch of 256, row 2 is read at 200 and written at
      // 512, 100 bytes long; the smaller pitch bounds the copy on both sides.
      for (UINT Row = 0; Row < Layout.BlocksY; ++Row) {
        memcpy(static_cast<BYTE*>(Mapped.pData) + (SIZE_T)Row * Mapped.RowPitch,
               static_cast<const BYTE*>(Record.Data) + (SIZE_T)Row * Record.RowPitch, RowBytes);
      }
      _Data.KeepLevel(Subresource, static_cast<const BYTE*>(Record.Data), Record.RowPitch);
      ImmediateContext->Unmap(Texture, Subresource);
    }
    delete[] static_cast<BYTE*>(Record.Data);
  } else {
    if (Record.bWrite && Record.Data) _Data.KeepLevel(Subresource, static_cast<const BYTE*>(Record.Data), Record.RowPitch);
    ImmediateContext->Unmap(Texture, Subresource);
  }
}

namespace {
// The texture a surface's pixels are read from: its resolve texture when it has one.
ID3D11Texture2D* GetReadBackSource(FSurfaceRHIParamRef _Surface) {
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  if (!Surface) return nullptr;
  if (D3D11TextureData* Resolved = GetD3D11TextureData(Surface->ResolveTargetTexture.GetReference())) {
    if (ID3D11Texture2D* Texture = Resolved->GetTexture()) return Texture;
  }
  return Surface->Data.GetTexture();
}
}  // namespace

template <class FElement, class FRowCopy>
void D3D11Rhi::ReadSurface(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                           TArray<FElement>& _Out, INT _CubeFace, UBOOL _bAppend, FRowCopy&& _CopyRow) {
  // The context lock is held until return, row callbacks included. _Out is emptied before the
  // checks, so a failure leaves an empty array rather than stale pixels.
  FScopeLock Guard(&ImmediateContextLock);
  ID3D11Texture2D* Source = GetReadBackSource(_Surface);
  _Out.Empty();
  if (!Source || !Device || !ImmediateContext || _MaxX < _MinX || _MaxY < _MinY) return;
  D3D11_TEXTURE2D_DESC Desc;
  Source->GetDesc(&Desc);
  // The maximum corner belongs to the rectangle: 0 to 63 gives 64 columns. D3D11_BOX excludes its
  // right and bottom edges, hence the + 1 there.
  const UINT Width = _MaxX - _MinX + 1, Height = _MaxY - _MinY + 1;
  _Out.Reserve((INT)(Width * Height));
  D3D11_TEXTURE2D_DESC Staging;
  Staging.Width = Width;
  Staging.Height = Height;
  Staging.Format = Desc.Format;
  Staging.Usage = D3D11_USAGE_STAGING;
  Staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  ID3D11Texture2D* Copy = nullptr;
  if (Device->CreateTexture2D(&Staging, nullptr, &Copy) != S_OK || !Copy) return;
  // Faces outside 1 to 5 read face 0. A cube face owns MipLevels subresources in a row, so with 7
  // mips the top mip of face 2 is 2 * 7 = 14.
  const UINT Face = _CubeFace >= 1 && _CubeFace <= 5 ? (UINT)_CubeFace : 0u;
  const UINT Subresource = Desc.MiscFlags == D3D11_RESOURCE_MISC_TEXTURECUBE ? Face * Desc.MipLevels : 0u;
  D3D11_BOX Box;
  Box.left = _MinX;
  Box.top = _MinY;
  Box.front = 0;
  Box.right = _MaxX + 1;
  Box.bottom = _MaxY + 1;
  Box.back = 1;
  ImmediateContext->CopySubresourceRegion(Copy, 0, 0, 0, 0, Source, Subresource, &Box);
  D3D11_MAPPED_SUBRESOURCE Mapped;
  if (ImmediateContext->Map(Copy, 0, D3D11_MAP_READ, 0, &Mapped) == S_OK) {
    // Appending callers add their own items; the others write by index and need the array at full
    // size first.
    if (!_bAppend) _Out.AddZeroed((INT)(Width * Height));
    for (UINT Row = 0; Mapped.pData && Row < Height; ++Row) {
      _CopyRow(static_cast<const BYTE*>(Mapped.pData) + (SIZE_T)Row * Mapped.RowPitch, Row, Width);
    }
    ImmediateContext->Unmap(Copy, 0);
  }
  Copy->Release();
}

void D3D11Rhi::ReadSurfaceData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                               TArray<FColor>& _OutData, INT _CubeFace) {
  ReadSurface(_Surface, _MinX, _MinY, _MaxX, _MaxY, _OutData, _CubeFace, TRUE,
              [&](const BYTE* _Row, UINT, UINT _Width) {
                // Stored red first; the engine's colours are blue first.
                for (UINT Column = 0; Column < _Width; ++Column, _Row += 4) {
                  _OutData.AddItem(FColor(_Row[0], _Row[1], _Row[2], _Row[3]));
                }
              });
}

// Copies the stored bytes as they are, with no channel reordering, unlike ReadSurfaceData.
void D3D11Rhi::ReadSurfaceRawData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                                  TArray<FColor>& _OutData, INT _CubeFace) {
  ReadSurface(_Surface, _MinX, _MinY, _MaxX, _MaxY, _OutData, _CubeFace, FALSE,
              [&](const BYTE* _Row, UINT _Index, UINT _Width) {
                // Row 2 of a 64 wide read starts at item 128.
                memcpy(&_OutData((INT)(_Index * _Width)), _Row, (SIZE_T)_Width * sizeof(FColor));
              });
}

void D3D11Rhi::ReadSurfaceFloatData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                                    TArray<FFloat16Color>& _OutData, INT _CubeFace) {
  ReadSurface(_Surface, _MinX, _MinY, _MaxX, _MaxY, _OutData, _CubeFace, FALSE,
              [&](const BYTE* _Row, UINT _Index, UINT _Width) {
                memcpy(&_OutData((INT)(_Index * _Width)), _Row, (SIZE_T)_Width * sizeof(FFloat16Color));
              });
}
