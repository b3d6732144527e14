#include "WinDxgi.h"

#include <atomic>
#include <string>

#include "WinError.h"

namespace {

// UTF-8 to UTF-16 into a fixed field, cut to fit and terminated. Malformed bytes become '?'.
template <size_t N> void ToUtf16(char16_t (&Out)[N], const std::string& Text) {
  size_t Written = 0;
  for (size_t Index = 0; Index < Text.size() && Written + 1 < N;) {
    const uint8_t Lead = (uint8_t)Text[Index];
    uint32_t CodePoint = '?';
    size_t Length = 1;
    if (Lead < 0x80) {
      CodePoint = Lead;
    } else if ((Lead & 0xE0) == 0xC0) {
      Length = 2;
    } else if ((Lead & 0xF0) == 0xE0) {
      Length = 3;
    } else if ((Lead & 0xF8) == 0xF0) {
      Length = 4;
    }
    if (Length > 1) {
      bool bValid = Index + Length <= Text.size();
      uint32_t Value = Lead & (0x7F >> Length);
      for (size_t Next = 1; bValid && Next < Length; ++Next) {
        const uint8_t Byte = (uint8_t)Text[Index + Next];
        bValid = (Byte & 0xC0) == 0x80;
        Value = (Value << 6) | (Byte & 0x3F);
      }
      CodePoint = bValid ? Value : '?';
      if (!bValid) Length = 1;
    }
    Index += Length;
    if (CodePoint >= 0x10000) {
      if (Written + 2 >= N) break;
      CodePoint -= 0x10000;
      Out[Written++] = (char16_t)(0xD800 + (CodePoint >> 10));
      Out[Written++] = (char16_t)(0xDC00 + (CodePoint & 0x3FF));
    } else {
      Out[Written++] = (char16_t)CodePoint;
    }
  }
  Out[Written] = 0;
}

class FOutput final : public IDXGIOutput {
 public:
  explicit FOutput(const FSystemMonitor& InMonitor) : Monitor(InMonitor) {}

  HRESULT GetDesc(DXGI_OUTPUT_DESC* Desc) override {
    if (!Desc) return E_INVALIDARG;
    *Desc = DXGI_OUTPUT_DESC();
    ToUtf16(Desc->DeviceName, Monitor.DeviceName);
    Desc->DesktopCoordinates = Monitor.Rect;
    Desc->AttachedToDesktop = true;
    Desc->Monitor = Monitor.Handle;
    return S_OK;
  }

  HRESULT GetDisplayModeList(DXGI_FORMAT Format, uint32_t /*Flags*/, uint32_t* Count, DXGI_MODE_DESC* Desc) override {
    if (!Count) return E_INVALIDARG;
    const uint32_t Available = (uint32_t)Monitor.Modes.size();
    if (!Desc) {
      *Count = Available;
      return S_OK;
    }
    const uint32_t Written = *Count < Available ? *Count : Available;
    for (uint32_t Index = 0; Index < Written; ++Index) {
      const FSystemDisplayMode& Mode = Monitor.Modes[Index];
      Desc[Index].Width = Mode.Width;
      Desc[Index].Height = Mode.Height;
      Desc[Index].RefreshRate.Numerator = Mode.RefreshNumerator;
      Desc[Index].RefreshRate.Denominator = Mode.RefreshDenominator;
      Desc[Index].Format = Format;
    }
    *Count = Written;
    return Written < Available ? (HRESULT)DXGI_ERROR_MORE_DATA : (HRESULT)S_OK;
  }

 private:
  FSystemMonitor Monitor;
};

class FAdapter final : public IDXGIAdapter {
 public:
  explicit FAdapter(const FSystemAdapter& InAdapter) : Adapter(InAdapter) {}

  HRESULT EnumOutputs(uint32_t Output, IDXGIOutput** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    if (Output >= Adapter.Outputs.size()) return DXGI_ERROR_NOT_FOUND;
    *Out = new FOutput(Adapter.Outputs[Output]);
    return S_OK;
  }

  HRESULT GetDesc(DXGI_ADAPTER_DESC* Desc) override {
    if (!Desc) return E_INVALIDARG;
    *Desc = DXGI_ADAPTER_DESC();
    ToUtf16(Desc->Description, Adapter.Description);
    Desc->VendorId = Adapter.VendorId;
    Desc->DeviceId = Adapter.DeviceId;
    Desc->SubSysId = Adapter.SubSysId;
    Desc->Revision = Adapter.Revision;
    Desc->DedicatedVideoMemory = Adapter.DedicatedVideoMemory;
    Desc->DedicatedSystemMemory = Adapter.DedicatedSystemMemory;
    Desc->SharedSystemMemory = Adapter.SharedSystemMemory;
    return S_OK;
  }

 private:
  FSystemAdapter Adapter;
};

class FFactory final : public IDXGIFactory {
 public:
  HRESULT EnumAdapters(uint32_t Index, IDXGIAdapter** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    const std::vector<FSystemAdapter> Adapters = GetSystemDisplays();
    if (Index >= Adapters.size()) return DXGI_ERROR_NOT_FOUND;
    *Out = new FAdapter(Adapters[Index]);
    return S_OK;
  }
};

}  // namespace

uint32_t IDXGIObject::AddRef() { return ++References; }

uint32_t IDXGIObject::Release() {
  const uint32_t Left = --References;
  if (Left == 0) delete this;
  return Left;
}

HRESULT CreateDXGIFactory(IDXGIFactory** Factory) {
  if (!Factory) return E_INVALIDARG;
  *Factory = new FFactory();
  return S_OK;
}
