// The graphics infrastructure's view of the display hardware: a factory that lists the adapters,
// each adapter's outputs (its monitors) and each output's display modes, in the shapes the port
// reads them. Everything comes from the machine's inventory (WinMonitor.h) as it stood when the
// factory listed the adapter.
//
// Objects are reference-counted: the one who got an object from an Enum..., Create... or Get...
// call owns one reference and gives it back with Release.
//
// A swap chain presents the images of a device (Direct3D's, which implements IDXGIDevice) in a
// window. Nothing is shown: the chain keeps its buffers, its full-screen state and what was asked
// of it (FDxgiSwapChainStats), and the system's answers can be set for tests (SetDxgiFullscreen-
// Available, SetDxgiPresentResult).
#pragma once

#include <atomic>
#include <cstdint>

#include "WinMonitor.h"

typedef int32_t HRESULT;

enum : int32_t {
  DXGI_ERROR_INVALID_CALL = (int32_t)0x887A0001u,
  DXGI_ERROR_NOT_FOUND = (int32_t)0x887A0002u,
  DXGI_ERROR_MORE_DATA = (int32_t)0x887A0003u,
  DXGI_ERROR_DEVICE_REMOVED = (int32_t)0x887A0005u,
  DXGI_ERROR_DEVICE_RESET = (int32_t)0x887A0007u,
  DXGI_ERROR_DRIVER_INTERNAL_ERROR = (int32_t)0x887A0020u,
  DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = (int32_t)0x887A0022u,
};

enum DXGI_FORMAT : uint32_t {
  DXGI_FORMAT_UNKNOWN = 0,
  DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
  DXGI_FORMAT_R16G16B16A16_TYPELESS = 9,
  DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
  DXGI_FORMAT_R16G16B16A16_UNORM = 11,
  DXGI_FORMAT_R32G32B32_FLOAT = 6,
  DXGI_FORMAT_R32G32_FLOAT = 16,
  DXGI_FORMAT_R10G10B10A2_UNORM = 24,
  DXGI_FORMAT_R8G8B8A8_TYPELESS = 27,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
  DXGI_FORMAT_R8G8B8A8_UINT = 30,
  DXGI_FORMAT_R16G16_FLOAT = 34,
  DXGI_FORMAT_R16G16_UNORM = 35,
  DXGI_FORMAT_R16G16_SNORM = 37,
  DXGI_FORMAT_R16G16_SINT = 38,
  DXGI_FORMAT_R32_TYPELESS = 39,
  DXGI_FORMAT_D32_FLOAT = 40,
  DXGI_FORMAT_R32_FLOAT = 41,
  DXGI_FORMAT_R24G8_TYPELESS = 44,
  DXGI_FORMAT_D24_UNORM_S8_UINT = 45,
  DXGI_FORMAT_R8G8_SNORM = 51,
  DXGI_FORMAT_R16_TYPELESS = 53,
  DXGI_FORMAT_R16_FLOAT = 54,
  DXGI_FORMAT_D16_UNORM = 55,
  DXGI_FORMAT_R16_UNORM = 56,
  DXGI_FORMAT_R8_UNORM = 61,
  DXGI_FORMAT_R1_UNORM = 66,
  DXGI_FORMAT_BC1_UNORM = 71,
  DXGI_FORMAT_BC2_UNORM = 74,
  DXGI_FORMAT_BC3_UNORM = 77,
  DXGI_FORMAT_BC5_UNORM = 83,
  DXGI_FORMAT_B8G8R8A8_UNORM = 87,
  DXGI_FORMAT_BC6H_SF16 = 96,
  DXGI_FORMAT_BC7_UNORM = 98,
};

struct DXGI_ADAPTER_DESC {
  char16_t Description[128] = {};  // UTF-16, terminated
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
  uint64_t DedicatedVideoMemory = 0;
  uint64_t DedicatedSystemMemory = 0;
  uint64_t SharedSystemMemory = 0;
};

struct DXGI_OUTPUT_DESC {
  char16_t DeviceName[32] = {};  // UTF-16, terminated: the monitor's device name
  RECT DesktopCoordinates;
  bool AttachedToDesktop = false;
  HMONITOR Monitor{};
};

struct DXGI_RATIONAL {
  uint32_t Numerator = 0;
  uint32_t Denominator = 0;
};

enum : uint32_t {
  DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
  DXGI_MODE_SCALING_UNSPECIFIED = 0,
};

struct DXGI_MODE_DESC {
  uint32_t Width = 0;
  uint32_t Height = 0;
  DXGI_RATIONAL RefreshRate;
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
  uint32_t Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
};

struct DXGI_SAMPLE_DESC {
  uint32_t Count = 1;
  uint32_t Quality = 0;
};

enum : uint32_t {
  DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20,
  DXGI_SWAP_EFFECT_DISCARD = 0,
  DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2,
  // MakeWindowAssociation: DXGI leaves the window alone, and does not switch on Alt+Enter.
  DXGI_MWA_NO_WINDOW_CHANGES = 1,
  DXGI_MWA_NO_ALT_ENTER = 2,
};

struct DXGI_SWAP_CHAIN_DESC {
  DXGI_MODE_DESC BufferDesc;
  DXGI_SAMPLE_DESC SampleDesc;
  uint32_t BufferUsage = 0;
  uint32_t BufferCount = 0;
  HWND OutputWindow{};
  bool Windowed = true;
  uint32_t SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
  uint32_t Flags = 0;
};

class IDXGIObject {
 public:
  IDXGIObject() = default;
  IDXGIObject(const IDXGIObject&) = delete;
  IDXGIObject& operator=(const IDXGIObject&) = delete;
  uint32_t AddRef();
  // Deletes the object with its last reference; returns the references left.
  uint32_t Release();
  // The references held now, as the system checks them (a swap chain's buffers may not be held
  // elsewhere when it resizes them).
  uint32_t GetReferenceCount() const { return References.load(); }

 protected:
  virtual ~IDXGIObject() = default;

 private:
  std::atomic<uint32_t> References{1};
};

class IDXGIOutput : public IDXGIObject {
 public:
  virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* Desc) = 0;
  // The output's full-screen modes in that format (all of them: the monitors here offer every
  // mode in every format). Without Desc, Count gets their number; with it, Count in is the room and
  // out the modes written, DXGI_ERROR_MORE_DATA when the room was too small.
  virtual HRESULT GetDisplayModeList(DXGI_FORMAT Format, uint32_t Flags, uint32_t* Count, DXGI_MODE_DESC* Desc) = 0;
};

class IDXGIAdapter : public IDXGIObject {
 public:
  // DXGI_ERROR_NOT_FOUND past the last output.
  virtual HRESULT EnumOutputs(uint32_t Output, IDXGIOutput** Out) = 0;
  virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* Desc) = 0;
};

// What a swap chain presents for: the device whose images its buffers are.
class IDXGIDevice : public IDXGIObject {
 public:
  // A new image of that size and format the device renders into, as a buffer of a swap chain.
  virtual HRESULT CreateSwapChainBuffer(uint32_t Width, uint32_t Height, DXGI_FORMAT Format, IDXGIObject** Buffer) = 0;
};

class IDXGISwapChain : public IDXGIObject {
 public:
  // Shows buffer 0: S_OK, or what SetDxgiPresentResult set.
  virtual HRESULT Present(uint32_t SyncInterval, uint32_t Flags) = 0;
  // A buffer (the device's image); DXGI_ERROR_INVALID_CALL past the last.
  virtual HRESULT GetBuffer(uint32_t Buffer, IDXGIObject** Surface) = 0;
  // Enters exclusive full screen on the target output (null: the one showing the window), or
  // leaves it. DXGI_ERROR_NOT_CURRENTLY_AVAILABLE while the system refuses (another program owns the
  // output, SetDxgiFullscreenAvailable).
  virtual HRESULT SetFullscreenState(bool bFullscreen, IDXGIOutput* Target) = 0;
  // Target, when asked for, gets a reference to the output while in full screen, else null.
  virtual HRESULT GetFullscreenState(bool* bFullscreen, IDXGIOutput** Target) = 0;
  virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* Desc) = 0;
  // New buffers (0 count, size or DXGI_FORMAT_UNKNOWN: keep); DXGI_ERROR_INVALID_CALL while anyone
  // still holds one of the old ones.
  virtual HRESULT ResizeBuffers(uint32_t BufferCount, uint32_t Width, uint32_t Height, DXGI_FORMAT Format,
                                uint32_t Flags) = 0;
  // The full-screen display mode (or the window's size when windowed).
  virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* Target) = 0;
};

// What was asked of a swap chain, and what it shows.
struct FDxgiSwapChainStats {
  uint32_t Presents = 0;
  uint32_t LastSyncInterval = 0;
  uint32_t FullscreenChanges = 0;  // accepted ones
  uint32_t ResizeBuffersCalls = 0;
  uint32_t ResizeTargetCalls = 0;
  bool bFullscreen = false;
  HMONITOR FullscreenMonitor{};  // of the output in full screen
  DXGI_MODE_DESC Target;         // the last ResizeTarget
};
// False for an object that is not one of this layer's swap chains.
bool GetDxgiSwapChainStats(IDXGISwapChain* SwapChain, FDxgiSwapChainStats* Stats);

class IDXGIFactory : public IDXGIObject {
 public:
  // DXGI_ERROR_NOT_FOUND past the last adapter.
  virtual HRESULT EnumAdapters(uint32_t Adapter, IDXGIAdapter** Out) = 0;
  // A chain of Desc->BufferCount buffers of the device for Desc->OutputWindow, windowed or not as
  // Desc says; E_INVALIDARG without a device, a window or a buffer.
  virtual HRESULT CreateSwapChain(IDXGIDevice* Device, const DXGI_SWAP_CHAIN_DESC* Desc, IDXGISwapChain** Out) = 0;
  // What DXGI may do to the window on its own (DXGI_MWA_...).
  virtual HRESULT MakeWindowAssociation(HWND Window, uint32_t Flags) = 0;
  virtual HRESULT GetWindowAssociation(HWND* Window, uint32_t* Flags) = 0;
};

// S_OK with a new factory, or E_INVALIDARG without a place for it. Also "dxgi.dll"'s export of the
// same name (WinModules.h).
HRESULT CreateDXGIFactory(IDXGIFactory** Factory);

// The system's answers, for tests: whether an output may be taken for exclusive full screen (true
// by default), and what Present returns (S_OK by default).
void SetDxgiFullscreenAvailable(bool bAvailable);
void SetDxgiPresentResult(HRESULT Result);
