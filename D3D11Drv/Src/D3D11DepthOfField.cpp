/*
 * Blurs a texture into a target surface with compute shaders, one horizontal dispatch followed by
 * one vertical. InitComputeDepthOfField compiles eight shaders and makes two dynamic constant
 * buffers, and a blur runs only when all ten exist. The two entry points on the command context go
 * through RunDepthOfFieldBlur, which fills the constants, dispatches both axes and clears the
 * views and shader it bound. They then put back the render targets that the blur had to take off.
 */
#include "D3D11Drv.h"

#include <cmath>
#include <cstring>

#include "D3D11.h"
#include "D3D11Commands.h"
#include "D3D11Resources.h"
#include "D3DX11.h"
#include "WinError.h"

UBOOL ShaderModel5Enabled = TRUE;

namespace {

struct FDepthOfFieldShader {
  const wchar_t* File;
  const char* Entry;
};
// In the order of DepthOfFieldShaders.
constexpr FDepthOfFieldShader Shaders[8] = {
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "MainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "MainVertical"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "BokehMainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "BokehMainVertical"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "MainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "MainVertical"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "BokehMainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "BokehMainVertical"},
};
constexpr uint32_t DepthOfFieldCompileFlags = 2048;  // D3D10_SHADER_ENABLE_STRICTNESS
constexpr INT Taps = 15;
constexpr UINT GroupPixels = 128;

template <class T> void Release(T*& _Object) {
  if (_Object) _Object->Release();
  _Object = nullptr;
}

// 31 entries for i = -15 to 15: (trunc(0.577 i), i, trunc(-0.577 i), i).
void WriteOffsetTable(BYTE* _Out) {
  for (INT I = -Taps; I <= Taps; ++I) {
    // The casts cut toward zero, which keeps the table symmetric: i = 15 gives 8.655 and so 8, i =
    // -15 gives -8, and i = 1 gives 0.
    const int32_t Entry[4] = {(int32_t)(0.577 * I), I, (int32_t)(-0.577 * I), I};
    memcpy(_Out + 16 * (I + Taps), Entry, 16);
  }
}

// Rounds up so that a last partial group still runs: 1280 pixels need 10 groups, 1281 need 11.
UINT GroupsFor(UINT _Pixels) { return (_Pixels + GroupPixels - 1) / GroupPixels; }

}  // namespace

void BuildDepthOfFieldBackgroundConstants(FLOAT _BlurScale, BYTE* _Out) {
  memset(_Out, 0, DepthOfFieldBackgroundBytes);
  const FLOAT Scale[4] = {_BlurScale, _BlurScale, _BlurScale, _BlurScale};
  memcpy(_Out, Scale, 16);
  WriteOffsetTable(_Out + 16);
}

void BuildDepthOfFieldForegroundConstants(FLOAT _BlurSize, BYTE* _Out) {
  memset(_Out, 0, DepthOfFieldForegroundBytes);
  // The weight falls to 0.03 at |i| = d.
  const double D = (double)_BlurSize * Taps;
  // With a blur size of 1, D is 15 and K is 9 (9.9 cut down), so the third value of each entry is
  // 1 / 19. A size of 0 gives K = 0 and a third value of 1.
  const FLOAT K = (FLOAT)(INT)(D * 0.66);
  FLOAT Sum = 0.f;
  for (INT I = -Taps; I <= Taps; ++I) {
    // A D of zero would divide by zero, so the whole weight then goes to the centre tap and the
    // sum is 1.
    const FLOAT Weight = D > 0.0 ? (FLOAT)std::exp((double)(I * I) * std::log(0.03) / (D * D)) : (I == 0 ? 1.f : 0.f);
    const FLOAT Entry[4] = {Weight, K, 1.f / (2.f * K + 1.f), 0.f};
    memcpy(_Out + 16 * (I + Taps), Entry, 16);
    Sum += Weight;
  }
  const FLOAT Normalise[4] = {Sum > 0.f ? 1.f / Sum : 0.f, 0.f, 0.f, 1.f};
  memcpy(_Out + 496, Normalise, 16);
  // The weights end at byte 496 and the normalising entry at 512, so this table runs up to byte
  // 1008, which DepthOfFieldForegroundBytes must cover.
  WriteOffsetTable(_Out + 512);
}

void D3D11Rhi::InitComputeDepthOfField() {
  if (!Device) return;
  for (INT Index = 0; Index < 8; ++Index) {
    const std::wstring Path = DepthOfFieldEngineDir + Shaders[Index].File;
    ID3D10Blob* Code = nullptr;
    // The compiler's message is not reported: a shader that does not compile leaves the blurs off.
    D3DX11CompileFromFileW(Path.c_str(), nullptr, nullptr, Shaders[Index].Entry, "cs_5_0", DepthOfFieldCompileFlags, 0,
                           nullptr, &Code, nullptr, nullptr);
    // Dropped before the new shader is made, so a repeated call leaks nothing and a failed compile
    // leaves the slot null.
    Release(DepthOfFieldShaders[Index]);
    if (Code) {
      if (Device->CreateComputeShader(Code->GetBufferPointer(), Code->GetBufferSize(), nullptr,
                                      &DepthOfFieldShaders[Index]) != S_OK) {
        DepthOfFieldShaders[Index] = nullptr;
      }
      Code->Release();
    }
  }
  const UINT Sizes[2] = {DepthOfFieldBackgroundBytes, DepthOfFieldForegroundBytes};
  for (INT Index = 0; Index < 2; ++Index) {
    Release(DepthOfFieldConstants[Index]);
    D3D11_BUFFER_DESC Desc;
    Desc.ByteWidth = Sizes[Index];
    Desc.Usage = D3D11_USAGE_DYNAMIC;
    Desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    Desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    if (Device->CreateBuffer(&Desc, nullptr, &DepthOfFieldConstants[Index]) != S_OK) {
      DepthOfFieldConstants[Index] = nullptr;
    }
  }
}

void D3D11Rhi::ReleaseComputeDepthOfField() {
  for (ID3D11ComputeShader*& Shader : DepthOfFieldShaders) Release(Shader);
  for (ID3D11Buffer*& Buffer : DepthOfFieldConstants) Release(Buffer);
}

UBOOL D3D11Rhi::HasComputeDepthOfField() const {
  for (ID3D11ComputeShader* Shader : DepthOfFieldShaders) {
    if (!Shader) return FALSE;
  }
  return DepthOfFieldConstants[0] && DepthOfFieldConstants[1];
}

UBOOL D3D11Rhi::RunDepthOfFieldBlur(D3D11CommandContext& _Context, UBOOL _bForeground, FSurfaceRHIParamRef _Target,
                                    FTextureRHIParamRef _Source, UINT _Width, UINT _Height, FLOAT _Blur,
                                    UBOOL _bBokeh) {
  ID3D11DeviceContext* Context = _Context.GetDeviceContext();
  ID3D11UnorderedAccessView* TargetView = GetD3D11UnorderedView(_Target);
  ID3D11ShaderResourceView* SourceView = GetD3D11ShaderView(_Source);
  if (!Context || !TargetView || !SourceView || !HasComputeDepthOfField()) return FALSE;
  // Direct3D 11 does not let a resource be bound as a render target and for unordered access at
  // once, so the targets come off first.
  Context->OMSetRenderTargets(0, nullptr, nullptr);

  ID3D11Buffer* Constants = DepthOfFieldConstants[_bForeground ? 1 : 0];
  BYTE Data[DepthOfFieldForegroundBytes];
  UINT Bytes = DepthOfFieldBackgroundBytes;
  if (_bForeground) {
    BuildDepthOfFieldForegroundConstants(_Blur, Data);
    Bytes = DepthOfFieldForegroundBytes;
  } else {
    BuildDepthOfFieldBackgroundConstants(_Blur, Data);
  }
  D3D11_MAPPED_SUBRESOURCE Mapped;
  // Discard hands out fresh memory, so earlier dispatches keep the constants they were given. The
  // old contents are gone, so the whole block is written.
  if (Context->Map(Constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &Mapped) == S_OK && Mapped.pData) {
    memcpy(Mapped.pData, Data, Bytes);
    Context->Unmap(Constants, 0);
  }

  // The shaders lie in pairs, horizontal then vertical: foreground with bokeh gives 4 + 2 = 6, so
  // entries 6 and 7 run.
  ID3D11ComputeShader* const* Pass = &DepthOfFieldShaders[(_bForeground ? 4 : 0) + (_bBokeh ? 2 : 0)];
  // The groups are counted in 128s along the blurred axis and singly across it: 1920 x 1080
  // dispatches 15 x 1080 groups, then 1920 x 9.
  const UINT Groups[2][2] = {{GroupsFor(_Width), _Height}, {_Width, GroupsFor(_Height)}};
  for (INT Axis = 0; Axis < 2; ++Axis) {
    Context->CSSetShaderResources(0, 1, &SourceView);
    Context->CSSetUnorderedAccessViews(0, 1, &TargetView, nullptr);
    Context->CSSetConstantBuffers(0, 1, &Constants);
    Context->CSSetShader(Pass[Axis], nullptr, 0);
    Context->Dispatch(Groups[Axis][0], Groups[Axis][1], 1);
    _Context.CopyToResolveTarget(_Target, FALSE);
  }
  ID3D11ShaderResourceView* const NoSource = nullptr;
  ID3D11UnorderedAccessView* const NoTarget = nullptr;
  // A surface still bound for unordered access cannot be read as a shader resource, so the views
  // come off before later draws sample it.
  Context->CSSetShaderResources(0, 1, &NoSource);
  Context->CSSetUnorderedAccessViews(0, 1, &NoTarget, nullptr);
  Context->CSSetShader(nullptr, nullptr, 0);
  return TRUE;
}

UBOOL D3D11CommandContext::DepthOfFieldBlurBackground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source,
                                                      UINT _Width, UINT _Height, FLOAT _BlurScale, UBOOL _bBokeh) {
  if (!Rhi.RunDepthOfFieldBlur(*this, FALSE, _Target, _Source, _Width, _Height, _BlurScale, _bBokeh)) return FALSE;
  BindTargets();
  return TRUE;
}

UBOOL D3D11CommandContext::DepthOfFieldBlurForeground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source,
                                                      UINT _Width, UINT _Height, FLOAT _BlurSize, UBOOL _bBokeh) {
  if (!Rhi.RunDepthOfFieldBlur(*this, TRUE, _Target, _Source, _Width, _Height, _BlurSize, _bBokeh)) return FALSE;
  BindTargets();
  return TRUE;
}
