#include "WinDxgi.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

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
    if (Monitor.bRemoteSession) return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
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

std::atomic<bool> GFullscreenAvailable{true};
std::atomic<HRESULT> GPresentResult{S_OK};

class FSwapChain final : public IDXGISwapChain {
 public:
  FSwapChain(IDXGIDevice* InDevice, const DXGI_SWAP_CHAIN_DESC& InDesc) : Device(InDevice), Desc(InDesc) {
    Device->AddRef();
  }

  // Makes the buffers of the description; false when the device cannot.
  bool MakeBuffers() {
    for (uint32_t Index = 0; Index < Desc.BufferCount; ++Index) {
      IDXGIObject* Buffer = nullptr;
      if (Device->CreateSwapChainBuffer(Desc.BufferDesc.Width, Desc.BufferDesc.Height, Desc.BufferDesc.Format,
                                        &Buffer) != S_OK ||
          !Buffer) {
        ReleaseBuffers();
        return false;
      }
      Buffers.push_back(Buffer);
    }
    return true;
  }

  HRESULT Present(uint32_t SyncInterval, uint32_t /*Flags*/) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    ++Stats.Presents;
    Stats.LastSyncInterval = SyncInterval;
    return GPresentResult.load();
  }

  HRESULT GetBuffer(uint32_t Buffer, IDXGIObject** Surface) override {
    if (!Surface) return E_INVALIDARG;
    std::lock_guard<std::mutex> Lock(Mutex);
    *Surface = nullptr;
    if (Buffer >= Buffers.size()) return DXGI_ERROR_INVALID_CALL;
    Buffers[Buffer]->AddRef();
    *Surface = Buffers[Buffer];
    return S_OK;
  }

  HRESULT SetFullscreenState(bool bFullscreen, IDXGIOutput* Target) override {
    HMONITOR Monitor{};
    if (bFullscreen) {
      if (Target) {
        DXGI_OUTPUT_DESC Output;
        Target->GetDesc(&Output);
        Monitor = Output.Monitor;
      } else {
        Monitor = MonitorFromWindow(Desc.OutputWindow, MONITOR_DEFAULTTONEAREST);
      }
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    if (bFullscreen && !GFullscreenAvailable.load()) return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    if (bFullscreen != Stats.bFullscreen || Monitor != Stats.FullscreenMonitor) ++Stats.FullscreenChanges;
    Stats.bFullscreen = bFullscreen;
    Stats.FullscreenMonitor = Monitor;
    Desc.Windowed = !bFullscreen;
    if (FullscreenOutput) FullscreenOutput->Release();
    FullscreenOutput = bFullscreen ? Target : nullptr;
    if (FullscreenOutput) FullscreenOutput->AddRef();
    return S_OK;
  }

  HRESULT GetFullscreenState(bool* bFullscreen, IDXGIOutput** Target) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (bFullscreen) *bFullscreen = Stats.bFullscreen;
    if (Target) {
      *Target = FullscreenOutput;
      if (FullscreenOutput) FullscreenOutput->AddRef();
    }
    return S_OK;
  }

  HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* Out) override {
    if (!Out) return E_INVALIDARG;
    std::lock_guard<std::mutex> Lock(Mutex);
    *Out = Desc;
    return S_OK;
  }

  HRESULT ResizeBuffers(uint32_t BufferCount, uint32_t Width, uint32_t Height, DXGI_FORMAT Format,
                        uint32_t Flags) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    ++Stats.ResizeBuffersCalls;
    // As the system does: the buffers can only go while nobody else holds them.
    for (IDXGIObject* Buffer : Buffers) {
      if (Buffer->GetReferenceCount() > 1) return DXGI_ERROR_INVALID_CALL;
    }
    const DXGI_SWAP_CHAIN_DESC Old = Desc;
    if (BufferCount) Desc.BufferCount = BufferCount;
    if (Width) Desc.BufferDesc.Width = Width;
    if (Height) Desc.BufferDesc.Height = Height;
    if (Format != DXGI_FORMAT_UNKNOWN) Desc.BufferDesc.Format = Format;
    Desc.Flags = Flags;
    ReleaseBuffers();
    if (!MakeBuffers()) {
      Desc = Old;
      MakeBuffers();
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT ResizeTarget(const DXGI_MODE_DESC* Target) override {
    if (!Target) return E_INVALIDARG;
    std::lock_guard<std::mutex> Lock(Mutex);
    ++Stats.ResizeTargetCalls;
    Stats.Target = *Target;
    return S_OK;
  }

  FDxgiSwapChainStats GetStats() {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Stats;
  }

 protected:
  ~FSwapChain() override {
    ReleaseBuffers();
    if (FullscreenOutput) FullscreenOutput->Release();
    Device->Release();
  }

 private:
  void ReleaseBuffers() {
    for (IDXGIObject* Buffer : Buffers) Buffer->Release();
    Buffers.clear();
  }

  std::mutex Mutex;
  IDXGIDevice* Device;
  DXGI_SWAP_CHAIN_DESC Desc;
  std::vector<IDXGIObject*> Buffers;
  IDXGIOutput* FullscreenOutput = nullptr;
  FDxgiSwapChainStats Stats;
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

  HRESULT CreateSwapChain(IDXGIDevice* Device, const DXGI_SWAP_CHAIN_DESC* Desc, IDXGISwapChain** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    if (!Device || !Desc || !IsWindow(Desc->OutputWindow) || Desc->BufferCount == 0 || Desc->SampleDesc.Count == 0) {
      return E_INVALIDARG;
    }
    FSwapChain* Chain = new FSwapChain(Device, *Desc);
    if (!Chain->MakeBuffers()) {
      Chain->Release();
      return E_FAIL;
    }
    // A chain made for full screen enters it at once, as far as the system lets it.
    if (!Desc->Windowed) Chain->SetFullscreenState(true, nullptr);
    *Out = Chain;
    return S_OK;
  }

  HRESULT MakeWindowAssociation(HWND Window, uint32_t Flags) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    AssociatedWindow = Window;
    AssociationFlags = Flags;
    return S_OK;
  }

  HRESULT GetWindowAssociation(HWND* Window, uint32_t* Flags) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Window) *Window = AssociatedWindow;
    if (Flags) *Flags = AssociationFlags;
    return S_OK;
  }

 private:
  std::mutex Mutex;
  HWND AssociatedWindow{};
  uint32_t AssociationFlags = 0;
};

}  // namespace

bool GetDxgiSwapChainStats(IDXGISwapChain* SwapChain, FDxgiSwapChainStats* Stats) {
  FSwapChain* Chain = dynamic_cast<FSwapChain*>(SwapChain);
  if (!Chain || !Stats) return false;
  *Stats = Chain->GetStats();
  return true;
}

void SetDxgiFullscreenAvailable(bool bAvailable) { GFullscreenAvailable.store(bAvailable); }
void SetDxgiPresentResult(HRESULT Result) { GPresentResult.store(Result); }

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
