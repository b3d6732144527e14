// Loose shader constants: each rendering thread writes them into its own CPU shadow of ten constant
// buffers, and a draw uploads only the shadows that changed, into Direct3D buffers of the smallest
// size class that holds them.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

#include <memory>

class ID3D11Buffer;
class ID3D11Device;
class ID3D11DeviceContext;

enum EShaderStage { SS_Vertex = 0, SS_Pixel = 1, SS_Hull = 2, SS_Domain = 3, SS_Num = 4 };
enum { NumConstantBuffers = 10, NumConstantSizeClasses = 9, NumConstantSlots = 9, NoConstantBuffer = 10 };

// One thread's copy of one buffer: its bytes (Capacity of them), how many are in use, and whether
// they changed since the last upload.
struct ConstantShadow {
  std::unique_ptr<BYTE[]> Data;
  DWORD Capacity = 0;
  DWORD UsedSize = 0;
  UBOOL bDirty = FALSE;
};

class ShaderConstantManager {
public:
  ShaderConstantManager();
  ~ShaderConstantManager();

  // The buffer bound at that slot of that stage, NoConstantBuffer where none is.
  static INT LookupBuffer(INT _Stage, INT _Slot);
  // The first size class not smaller than the size (the largest for anything above it), and its bytes.
  static INT GetSizeClass(DWORD _Size);
  static DWORD GetSizeClassBytes(INT _Class);

  // The ninety Direct3D buffers (ten buffers in nine classes each), made with the device and
  // released before it.
  void CreateDeviceBuffers(ID3D11Device* _Device);
  void ReleaseDeviceBuffers();

  // Copies into the thread's shadow of the stage's slot; the offset and count are 16-bit values,
  // and what would pass the shadow's end is cut.
  void SetParameter(INT _ContextIndex, INT _Stage, UINT _Slot, UINT _Offset, UINT _NumBytes, const void* _Data);
  void SetScalar(INT _ContextIndex, INT _Stage, UINT _Slot, UINT _Offset, DWORD _Value);
  // The per-view data: 96 bytes into buffer 4, 64 into buffer 5.
  void SetViewUniforms(INT _ContextIndex, const void* _VertexData, const void* _PixelData);
  // Used sizes of buffers 1 (vertex) and 0 (pixel), rounded up to 128; a negative size leaves it.
  void SetGlobalSizes(INT _ContextIndex, INT _VertexSize, INT _PixelSize);
  // Before a draw: uploads each dirty, used shadow through the immediate context and binds it on
  // the drawing context.
  void Commit(INT _ContextIndex, ID3D11DeviceContext* _Immediate, ID3D11DeviceContext* _Bind);
  // At the start of a frame: every shadow of every thread empty and dirty.
  void ResetFrame();
  // A buffer another source was bound to: the thread's shadow dirty and empty.
  void Forget(INT _ContextIndex, INT _Buffer);
  // After a command list ran (Direct3D cleared the bindings): every buffer of the thread dirty.
  void MarkAllDirty(INT _ContextIndex);
  // The stages a buffer is bound to (bit per stage) and its slot there.
  static DWORD GetBufferStages(INT _Buffer);
  static INT GetBufferSlot(INT _Buffer);
  // The bytes the table reserves for a buffer (the shadows hold at least that).
  static DWORD GetBufferReservedBytes(INT _Buffer);

  const ConstantShadow& GetShadow(INT _Buffer, INT _ContextIndex) const { return Shadows[_Buffer][_ContextIndex]; }
  ID3D11Buffer* GetDeviceBuffer(INT _Buffer, INT _Class) const { return DeviceBuffers[_Buffer][_Class]; }

private:
  void Copy(ConstantShadow& _Shadow, UINT _Offset, UINT _NumBytes, const void* _Data);

  ConstantShadow Shadows[NumConstantBuffers][MaxSceneRecordingThreads];
  // Per thread, a bit per buffer that may be dirty: a commit looks at those only.
  DWORD DirtyBuffers[MaxSceneRecordingThreads] = {};
  ID3D11Buffer* DeviceBuffers[NumConstantBuffers][NumConstantSizeClasses] = {};
};
