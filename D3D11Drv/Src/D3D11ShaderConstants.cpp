/*
 * Shader constants are written into CPU-side shadow copies, one per constant buffer and context
 * index, and reach the GPU when Commit runs. A write finds its buffer from stage and slot, is
 * compared with the shadow, and on a change raises the shadow's dirty flag plus a bit in that
 * context's dirty mask. Commit walks the mask, picks the smallest GPU buffer that holds the used
 * bytes, uploads and binds it. Shadows exist from construction on, but CreateDeviceBuffers has to
 * run before Commit has anything to upload into.
 */
#include "D3D11ShaderConstants.h"

#include <cstring>

#include "D3D11.h"
#include "UnMathBase.h"
#include "WinError.h"

namespace {

// Ascending order matters, because GetSizeClass returns the first entry that is large enough.
// D3D11 also requires constant buffer widths to be multiples of 16.
constexpr DWORD SizeClasses[NumConstantSizeClasses] = {128, 256, 512, 1024, 2048, 3072, 4096, 5120, 6144};

// Per buffer: the stages it is bound to, its slot there, the bytes reserved for it.
struct FBufferInfo {
  DWORD Stages;
  INT Slot;
  DWORD Reserved;
};
constexpr DWORD VS = 1u << SS_Vertex, PS = 1u << SS_Pixel, HS = 1u << SS_Hull, DS = 1u << SS_Domain;
// The row number is the buffer index used for the shadows, the device buffers and the dirty bits.
// Moving rows would break the fixed indices 0, 1, 4 and 5 in SetGlobalSizes and SetViewUniforms.
constexpr FBufferInfo Buffers[NumConstantBuffers] = {
    {PS, 0, 6144}, {VS, 0, 6144},    {HS, 0, 6144},   {DS, 0, 6144},   {VS | HS | DS, 1, 96},
    {PS, 2, 64},   {VS, 3, 3600},    {VS | PS, 6, 4096}, {VS | PS, 7, 4096}, {VS | PS, 8, 4096},
};

// Inverts the table above at compile time, so a stage and slot lead to a buffer index with one
// read.
struct FLookup {
  BYTE Table[SS_Num][NumConstantSlots];
  constexpr FLookup() : Table() {
    // Filled first because zero is itself a valid buffer index and cannot stand for an unused
    // slot.
    for (auto& Stage : Table) {
      for (BYTE& Entry : Stage) Entry = NoConstantBuffer;
    }
    for (INT Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) {
      for (INT Stage = 0; Stage < SS_Num; ++Stage) {
        if (Buffers[Buffer].Stages & (1u << Stage)) Table[Stage][Buffers[Buffer].Slot] = (BYTE)Buffer;
      }
    }
  }
};
constexpr FLookup ConstantBufferLookup;

}  // namespace

ShaderConstantManager::ShaderConstantManager() {
  for (INT Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) {
    // Rounded up to a full size class, so 3600 becomes 4096: UpdateSubresource without a box reads
    // the target buffer's whole width from the shadow.
    const DWORD Capacity = GetSizeClassBytes(GetSizeClass(Buffers[Buffer].Reserved));
    for (ConstantShadow& Shadow : Shadows[Buffer]) {
      Shadow.Data = std::make_unique<BYTE[]>(Capacity);
      Shadow.Capacity = Capacity;
    }
  }
}

ShaderConstantManager::~ShaderConstantManager() { ReleaseDeviceBuffers(); }

INT ShaderConstantManager::LookupBuffer(INT _Stage, INT _Slot) {
  if (_Stage < 0 || _Stage >= SS_Num || _Slot < 0 || _Slot >= NumConstantSlots) return NoConstantBuffer;
  return ConstantBufferLookup.Table[_Stage][_Slot];
}

// Picks the first class that fits: 129 bytes gives class 1 (256 bytes) and 0 gives class 0. Sizes
// above 6144 get the last class.
INT ShaderConstantManager::GetSizeClass(DWORD _Size) {
  for (INT Class = 0; Class < NumConstantSizeClasses; ++Class) {
    if (SizeClasses[Class] >= _Size) return Class;
  }
  return NumConstantSizeClasses - 1;
}

DWORD ShaderConstantManager::GetSizeClassBytes(INT _Class) { return SizeClasses[Clamp(_Class, 0, NumConstantSizeClasses - 1)]; }

DWORD ShaderConstantManager::GetBufferStages(INT _Buffer) { return Buffers[_Buffer].Stages; }
INT ShaderConstantManager::GetBufferSlot(INT _Buffer) { return Buffers[_Buffer].Slot; }
DWORD ShaderConstantManager::GetBufferReservedBytes(INT _Buffer) { return Buffers[_Buffer].Reserved; }

void ShaderConstantManager::CreateDeviceBuffers(ID3D11Device* _Device) {
  // Releasing first lets this run again for another device without leaking the earlier buffers; a
  // null device then leaves none.
  ReleaseDeviceBuffers();
  if (!_Device) return;
  for (auto& Buffer : DeviceBuffers) {
    for (INT Class = 0; Class < NumConstantSizeClasses; ++Class) {
      D3D11_BUFFER_DESC Desc;
      Desc.ByteWidth = Min(SizeClasses[Class], (DWORD)16384);
      // Default usage lets Commit fill the buffer through UpdateSubresource.
      Desc.Usage = D3D11_USAGE_DEFAULT;
      Desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
      // A failed creation leaves no buffer, which binds as none.
      if (_Device->CreateBuffer(&Desc, nullptr, &Buffer[Class]) != S_OK) Buffer[Class] = nullptr;
    }
  }
}

void ShaderConstantManager::ReleaseDeviceBuffers() {
  for (auto& Buffer : DeviceBuffers) {
    for (ID3D11Buffer*& Class : Buffer) {
      if (Class) Class->Release();
      // Cleared so that a second release, such as the destructor's, finds nothing to do.
      Class = nullptr;
    }
  }
}

void ShaderConstantManager::Copy(ConstantShadow& _Shadow, UINT _Offset, UINT _NumBytes, const void* _Data) {
  const DWORD Offset = (WORD)_Offset;
  DWORD Count = (WORD)_NumBytes;
  if (!_Data || Offset >= _Shadow.Capacity) return;
  // Limited to the space left, then cut to whole 4-byte values: with 10 bytes left, a 16-byte
  // write copies 8.
  Count = Min(Count, _Shadow.Capacity - Offset) & ~3u;
  BYTE* Target = _Shadow.Data.get() + Offset;
  _Shadow.UsedSize = Max(_Shadow.UsedSize, Offset + Count);
  // Equal values change nothing; changed ones dirty the shadow.
  if (memcmp(Target, _Data, Count) == 0) return;
  memcpy(Target, _Data, Count);
  _Shadow.bDirty = TRUE;
}

void ShaderConstantManager::SetParameter(INT _ContextIndex, INT _Stage, UINT _Slot, UINT _Offset, UINT _NumBytes,
                                         const void* _Data) {
  const INT Buffer = LookupBuffer(_Stage, (INT)_Slot);
  if (Buffer == NoConstantBuffer) return;
  ConstantShadow& Shadow = Shadows[Buffer][_ContextIndex];
  Copy(Shadow, _Offset, _NumBytes, _Data);
  // Tests the flag, not this write's outcome, so a shadow that was already dirty gets its bit too.
  if (Shadow.bDirty) DirtyBuffers[_ContextIndex] |= 1u << Buffer;
}

void ShaderConstantManager::SetScalar(INT _ContextIndex, INT _Stage, UINT _Slot, UINT _Offset, DWORD _Value) {
  SetParameter(_ContextIndex, _Stage, _Slot, _Offset, 4, &_Value);
}

// The byte counts match the reserved sizes of rows 4 and 5. A null pointer leaves its shadow's
// contents as they are.
void ShaderConstantManager::SetViewUniforms(INT _ContextIndex, const void* _VertexData, const void* _PixelData) {
  Copy(Shadows[4][_ContextIndex], 0, 96, _VertexData);
  Copy(Shadows[5][_ContextIndex], 0, 64, _PixelData);
  if (Shadows[4][_ContextIndex].bDirty) DirtyBuffers[_ContextIndex] |= 1u << 4;
  if (Shadows[5][_ContextIndex].bDirty) DirtyBuffers[_ContextIndex] |= 1u << 5;
}

void ShaderConstantManager::SetGlobalSizes(INT _ContextIndex, INT _VertexSize, INT _PixelSize) {
  const auto Set = [](ConstantShadow& _Shadow, INT _Size) {
    _Shadow.bDirty = TRUE;
    // Rounds up to 128-byte steps, so 130 becomes 256. A negative size keeps the current one.
    if (_Size >= 0) _Shadow.UsedSize = Min(((DWORD)_Size + 127) & ~127u, _Shadow.Capacity);
  };
  Set(Shadows[1][_ContextIndex], _VertexSize);
  Set(Shadows[0][_ContextIndex], _PixelSize);
  DirtyBuffers[_ContextIndex] |= 3u;
}

void ShaderConstantManager::Commit(INT _ContextIndex, ID3D11DeviceContext* _Immediate, ID3D11DeviceContext* _Bind) {
  if (!_Immediate || !_Bind) return;
  DWORD Keep = 0;
  // Clearing the lowest set bit each round visits just the marked buffers: a mask of 18 handles
  // buffer 1, then buffer 4.
  for (DWORD Dirty = DirtyBuffers[_ContextIndex]; Dirty; Dirty &= Dirty - 1) {
    const INT Buffer = __builtin_ctz(Dirty);
    ConstantShadow& Shadow = Shadows[Buffer][_ContextIndex];
    if (!Shadow.bDirty) continue;
    // An empty shadow stays dirty until something is in it.
    if (Shadow.UsedSize == 0) {
      Keep |= 1u << Buffer;
      continue;
    }
    // The used size can move to another class between commits, which changes the buffer object, so
    // binding follows each upload.
    ID3D11Buffer* Target = DeviceBuffers[Buffer][GetSizeClass(Shadow.UsedSize)];
    if (Target) _Immediate->UpdateSubresource(Target, 0, nullptr, Shadow.Data.get(), Shadow.UsedSize, 0);
    Shadow.bDirty = FALSE;
    const DWORD Stages = Buffers[Buffer].Stages;
    const UINT Slot = (UINT)Buffers[Buffer].Slot;
    if (Stages & PS) _Bind->PSSetConstantBuffers(Slot, 1, &Target);
    if (Stages & VS) _Bind->VSSetConstantBuffers(Slot, 1, &Target);
    if (Stages & HS) _Bind->HSSetConstantBuffers(Slot, 1, &Target);
    if (Stages & DS) _Bind->DSSetConstantBuffers(Slot, 1, &Target);
  }
  DirtyBuffers[_ContextIndex] = Keep;
}

void ShaderConstantManager::ResetFrame() {
  for (auto& Buffer : Shadows) {
    for (ConstantShadow& Shadow : Buffer) {
      // Must come before UsedSize is reset, since that is the number of bytes cleared.
      memset(Shadow.Data.get(), 0, Shadow.UsedSize);
      Shadow.UsedSize = 0;
      Shadow.bDirty = TRUE;
    }
  }
  for (DWORD& Dirty : DirtyBuffers) Dirty = (1u << NumConstantBuffers) - 1;
}

// Drops the size but leaves the bytes. The raised flag matters because Copy would not raise it for
// a later write that equals those old bytes.
void ShaderConstantManager::Forget(INT _ContextIndex, INT _Buffer) {
  if (_Buffer < 0 || _Buffer >= NumConstantBuffers || _ContextIndex < 0 || _ContextIndex >= MaxSceneRecordingThreads) return;
  ConstantShadow& Shadow = Shadows[_Buffer][_ContextIndex];
  Shadow.bDirty = TRUE;
  Shadow.UsedSize = 0;
  DirtyBuffers[_ContextIndex] |= 1u << _Buffer;
}

// Unlike ResetFrame, this keeps contents and sizes, so the next Commit uploads and rebinds each
// non-empty buffer of this context.
void ShaderConstantManager::MarkAllDirty(INT _ContextIndex) {
  for (auto& Buffer : Shadows) Buffer[_ContextIndex].bDirty = TRUE;
  DirtyBuffers[_ContextIndex] = (1u << NumConstantBuffers) - 1;
}
