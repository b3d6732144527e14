// The D3DX 11 shader compiler, headless: it checks what a compiler can check without a GPU (the
// entry point is a function of the source, the profile is one of the shader-model 4 and 5 vertex,
// pixel and compute profiles) and gives a DXBC container (DxbcAssembler.h) holding a minimal
// program of the stage and a chunk naming the stage and entry point, which the Direct3D 11 device
// (D3D11.h) takes for shaders of that stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "WinDxgi.h"

// A block of bytes: compiled code or an error text.
class ID3D10Blob : public IDXGIObject {
 public:
  virtual const void* GetBufferPointer() = 0;
  virtual size_t GetBufferSize() = 0;
};
typedef ID3D10Blob ID3DBlob;

// Compiles Entry of the source for Profile ("vs_4_0", "ps_4_0", "cs_4_0", "vs_5_0", "ps_5_0",
// "cs_5_0", "hs_5_0", "ds_5_0"). S_OK with the code in Shader; E_FAIL with the compiler's message in Errors (when asked
// for) when the entry is not a function of the source or the profile is unknown; E_INVALIDARG
// without a source, an entry or a place for the code. Defines, includes and the thread pump are not used. Result, when given,
// gets the result too.
HRESULT D3DX11CompileFromMemory(const char* Source, size_t SourceLength, const char* SourceName, const void* Defines,
                                void* Include, const char* Entry, const char* Profile, uint32_t Flags1,
                                uint32_t Flags2, void* Pump, ID3D10Blob** Shader, ID3D10Blob** Errors,
                                HRESULT* Result);

// The same for a source file: the path is Windows's (backslashes), relative to the current folder.
// E_FAIL with the message in Errors when the file cannot be read.
HRESULT D3DX11CompileFromFileW(const wchar_t* SourceFile, const void* Defines, void* Include, const char* Entry,
                               const char* Profile, uint32_t Flags1, uint32_t Flags2, void* Pump, ID3D10Blob** Shader,
                               ID3D10Blob** Errors, HRESULT* Result);

// What compiled code says of itself: false for bytes the compiler did not make.
struct FD3DXShaderInfo {
  std::string Profile;
  std::string Entry;
};
bool DescribeD3DXShader(const void* Bytecode, size_t Length, FD3DXShaderInfo* Info);
