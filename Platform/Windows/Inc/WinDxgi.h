// The graphics infrastructure's view of the display hardware: a factory that lists the adapters,
// each adapter's outputs (its monitors) and each output's display modes, in the shapes the port
// reads them. Everything comes from the machine's inventory (WinMonitor.h) as it stood when the
// factory listed the adapter.
//
// Objects are reference-counted: the one who got an object from an Enum... call or the factory
// owns one reference and gives it back with Release.
#pragma once

#include <atomic>
#include <cstdint>

#include "WinMonitor.h"

typedef int32_t HRESULT;

enum : int32_t {
  DXGI_ERROR_NOT_FOUND = (int32_t)0x887A0002u,
  DXGI_ERROR_MORE_DATA = (int32_t)0x887A0003u,
};

enum DXGI_FORMAT : uint32_t {
  DXGI_FORMAT_UNKNOWN = 0,
  DXGI_FORMAT_R16G16B16A16_UNORM = 11,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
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

struct DXGI_MODE_DESC {
  uint32_t Width = 0;
  uint32_t Height = 0;
  DXGI_RATIONAL RefreshRate;
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
};

class IDXGIObject {
 public:
  IDXGIObject() = default;
  IDXGIObject(const IDXGIObject&) = delete;
  IDXGIObject& operator=(const IDXGIObject&) = delete;
  uint32_t AddRef();
  // Deletes the object with its last reference; returns the references left.
  uint32_t Release();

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

class IDXGIFactory : public IDXGIObject {
 public:
  // DXGI_ERROR_NOT_FOUND past the last adapter.
  virtual HRESULT EnumAdapters(uint32_t Adapter, IDXGIAdapter** Out) = 0;
};

// S_OK with a new factory, or E_INVALIDARG without a place for it.
HRESULT CreateDXGIFactory(IDXGIFactory** Factory);
