#include "GpuVendor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "WinError.h"
#include "WinModules.h"

namespace {

struct FVendorDrivers {
  // Recursive, so code run under the lock, such as the caller's allocation function in HandOut,
  // can call back into these functions on the same thread.
  std::recursive_mutex Mutex;
  bool bAmd = false;
  FAmdMachine Amd;
  // Doubles as the "initialised" flag of the display library: null before creation and after
  // destruction.
  ADL_MAIN_MALLOC_CALLBACK Malloc = nullptr;  // set by ADL_Main_Control_Create
  bool bQuadBufferStereoOn = false;
  bool bNvidia = false;
  FNvidiaMachine Nvidia;
  bool bNvInitialized = false;
  HMODULE NvModule = nullptr;
  // A stereo handle is valid exactly as long as it is in this set.
  std::set<StereoHandle> Handles;
  bool bNvActivated = false;
  // Only counts up and is not reset by an uninstall, so a handle from an earlier driver is not
  // mistaken for a new one: the first is 0x5000, the next 0x5001.
  uintptr_t NextHandle = 0x5000;
  // Extension objects plus stereo handles. Each adds one when made and takes one off when given
  // back.
  int LiveObjects = 0;
  // One list for both vendors, so the order between their calls is kept. Installing or removing a
  // driver does not empty it; ClearGpuVendorCalls does.
  std::vector<std::string> Calls;
};

FVendorDrivers& Drivers() {
  // Never deleted, so objects released during static destruction still find the record.
  static FVendorDrivers* Instance = new FVendorDrivers();
  return *Instance;
}

// Records the call; true when it is not made to fail.
bool Enter(const std::set<std::string>& _Failing, const char* _Name, const std::string& _Detail = std::string()) {
  // Takes no lock itself; the entry points already hold it. The call is logged before the failure
  // check, so a call made to fail appears in the log too.
  FVendorDrivers& D = Drivers();
  // The detail follows after one space: adapter 1 with options 0 gives
  // "ADL_Display_DisplayMapConfig_Get 1 0". Without a detail there is no trailing space.
  D.Calls.push_back(_Detail.empty() ? std::string(_Name) : std::string(_Name) + " " + _Detail);
  return _Failing.count(_Name) == 0;
}

// ---- AMD: the display library ----

bool EnterAdl(const char* _Name, const std::string& _Detail = std::string()) {
  FVendorDrivers& D = Drivers();
  // A caller may still hold an export's address or an extension object after the driver is
  // uninstalled. Such a call fails and leaves no log entry.
  if (!D.bAmd) return false;
  return Enter(D.Amd.FailingCalls, _Name, _Detail);
}

// A copy of the list in memory of the caller's allocation function; null for an empty list.
template <typename T>
T* HandOut(const std::vector<T>& _List) {
  // The elements are copied as raw bytes into a single block, so T must stay trivially copyable: a
  // std::string member in one of the ADL records would break this. The block belongs to the
  // caller, and nothing here frees it.
  FVendorDrivers& D = Drivers();
  if (_List.empty() || !D.Malloc) return nullptr;
  void* Block = D.Malloc((int)(sizeof(T) * _List.size()));
  if (!Block) return nullptr;
  memcpy(Block, _List.data(), sizeof(T) * _List.size());
  return (T*)Block;
}

// The adapter index is the position in the machine's list. The pointer leads into the installed
// machine, so it is good only until the next install or uninstall; callers use it under the lock.
const FAdlAdapterSetup* FindAdlAdapter(int _Index) {
  FVendorDrivers& D = Drivers();
  if (_Index < 0 || _Index >= (int)D.Amd.Adapters.size()) return nullptr;
  return &D.Amd.Adapters[(size_t)_Index];
}

// The connected-only argument is logged but does not filter the adapters.
int AdlMainControlCreate(ADL_MAIN_MALLOC_CALLBACK _Malloc, int _ConnectedOnly) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Main_Control_Create", std::to_string(_ConnectedOnly))) return ADL_ERR;
  // A null function is refused after logging, and an allocation function set earlier stays in use.
  if (!_Malloc) return ADL_ERR_INVALID_PARAM;
  Drivers().Malloc = _Malloc;
  return ADL_OK;
}

int AdlMainControlDestroy() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Main_Control_Destroy")) return ADL_ERR;
  // From here on the adapter count and adapter info calls answer ADL_ERR_NOT_INIT until the
  // library is created again.
  Drivers().Malloc = nullptr;
  return ADL_OK;
}

int AdlNumberOfAdapters(int* _Count) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Adapter_NumberOfAdapters_Get")) return ADL_ERR;
  if (!Drivers().Malloc) return ADL_ERR_NOT_INIT;
  if (!_Count) return ADL_ERR_INVALID_PARAM;
  *_Count = (int)Drivers().Amd.Adapters.size();
  return ADL_OK;
}

int AdlAdapterInfo(AdapterInfo* _Info, int _Size) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Adapter_AdapterInfo_Get")) return ADL_ERR;
  if (!Drivers().Malloc) return ADL_ERR_NOT_INIT;
  const std::vector<FAdlAdapterSetup>& Adapters = Drivers().Amd.Adapters;
  // The buffer must hold all adapters or nothing is written: with two adapters 3144 bytes are
  // enough and 3143 are refused.
  if (!_Info || _Size < (int)(sizeof(AdapterInfo) * Adapters.size())) return ADL_ERR_INVALID_PARAM;
  for (size_t Index = 0; Index < Adapters.size(); ++Index) {
    _Info[Index] = Adapters[Index].Info;
    // Size and index are set here whatever the test put in them, so a returned index always works
    // with FindAdlAdapter.
    _Info[Index].iSize = sizeof(AdapterInfo);
    _Info[Index].iAdapterIndex = (int)Index;
  }
  return ADL_OK;
}

int AdlDisplayMapConfig(int _Adapter, int* _NumMaps, ADLDisplayMap** _Maps, int* _NumTargets,
                        ADLDisplayTarget** _Targets, int _Options) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Display_DisplayMapConfig_Get", std::to_string(_Adapter) + " " + std::to_string(_Options))) {
    return ADL_ERR;
  }
  const FAdlAdapterSetup* Adapter = FindAdlAdapter(_Adapter);
  // All pointers are checked before the first write, so a refused call leaves the caller's
  // variables untouched. A valid adapter without maps gives ADL_OK, a count of 0 and a null list.
  if (!Adapter || !_NumMaps || !_Maps || !_NumTargets || !_Targets) return ADL_ERR_INVALID_PARAM;
  *_NumMaps = (int)Adapter->DisplayMaps.size();
  *_Maps = HandOut(Adapter->DisplayMaps);
  *_NumTargets = (int)Adapter->DisplayTargets.size();
  *_Targets = HandOut(Adapter->DisplayTargets);
  return ADL_OK;
}

int AdlSlsMapIndex(int _Adapter, int _NumTargets, ADLDisplayTarget* _Targets, int* _SlsMapIndex) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Display_SLSMapIndex_Get", std::to_string(_Adapter) + " " + std::to_string(_NumTargets))) {
    return ADL_ERR;
  }
  const FAdlAdapterSetup* Adapter = FindAdlAdapter(_Adapter);
  // The targets must be present but their contents are not looked at; the answer is the adapter's
  // one map index.
  if (!Adapter || _NumTargets <= 0 || !_Targets || !_SlsMapIndex) return ADL_ERR_INVALID_PARAM;
  *_SlsMapIndex = Adapter->SLSMapIndex;
  return ADL_OK;
}

int AdlSlsMapConfig(int _Adapter, int _SlsMapIndex, ADLSLSMap* _Map, int* _NumTargets, ADLSLSTarget** _Targets,
                    int* _NumNative, ADLSLSMode** _Native, int* _NumBezel, ADLBezelTransientMode** _Bezel,
                    int* _NumTransient, ADLBezelTransientMode** _Transient, int* _NumOffsets,
                    ADLSLSOffset** _Offsets, int _Option) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Display_SLSMapConfig_Get",
                std::to_string(_Adapter) + " " + std::to_string(_SlsMapIndex) + " " + std::to_string(_Option))) {
    return ADL_ERR;
  }
  const FAdlAdapterSetup* Adapter = FindAdlAdapter(_Adapter);
  // An adapter has a single SLS map here, so only the index that AdlSlsMapIndex hands out is
  // accepted. Every output is required, even for lists that turn out empty.
  if (!Adapter || _SlsMapIndex != Adapter->SLSMapIndex || !_Map || !_NumTargets || !_Targets || !_NumNative ||
      !_Native || !_NumBezel || !_Bezel || !_NumTransient || !_Transient || !_NumOffsets || !_Offsets) {
    return ADL_ERR_INVALID_PARAM;
  }
  *_Map = Adapter->SLSMap;
  *_NumTargets = (int)Adapter->SLSTargets.size();
  *_Targets = HandOut(Adapter->SLSTargets);
  *_NumNative = (int)Adapter->NativeModes.size();
  *_Native = HandOut(Adapter->NativeModes);
  *_NumBezel = (int)Adapter->BezelModes.size();
  *_Bezel = HandOut(Adapter->BezelModes);
  *_NumTransient = (int)Adapter->TransientModes.size();
  *_Transient = HandOut(Adapter->TransientModes);
  *_NumOffsets = (int)Adapter->Offsets.size();
  *_Offsets = HandOut(Adapter->Offsets);
  return ADL_OK;
}

// The display index goes into the log only; all displays of an adapter share one mode list.
int AdlDisplayModes(int _Adapter, int _Display, int* _NumModes, ADLMode** _Modes) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Display_Modes_Get", std::to_string(_Adapter) + " " + std::to_string(_Display))) return ADL_ERR;
  const FAdlAdapterSetup* Adapter = FindAdlAdapter(_Adapter);
  if (!Adapter || !_NumModes || !_Modes) return ADL_ERR_INVALID_PARAM;
  *_NumModes = (int)Adapter->DisplayModes.size();
  *_Modes = HandOut(Adapter->DisplayModes);
  return ADL_OK;
}

// The call is logged when a driver is installed, but it fails in either case and leaves the buffer
// untouched.
int AdlEdidData(int _Adapter, int /*_Display*/, void* /*_Data*/) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // Taken with the others, never asked here.
  EnterAdl("ADL_Display_EdidData_Get", std::to_string(_Adapter));
  return ADL_ERR;
}

int AdlDisplayInfo(int _Adapter, int* _NumDisplays, void** _Info, int /*_ForceDetect*/) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("ADL_Display_DisplayInfo_Get", std::to_string(_Adapter))) return ADL_ERR;
  // Reports no displays. Both outputs are optional here, unlike in the other list calls.
  if (_NumDisplays) *_NumDisplays = 0;
  if (_Info) *_Info = nullptr;
  return ADL_OK;
}

// ---- AMD: the CrossFire library ----

int AgsCrossfireGetGpuCount(int _DisplayIndex, int* _Count) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // Success is 1 and failure 0 in this library, the reverse of ADL_OK being 0. On failure the
  // count is not written.
  if (!EnterAdl("agsCrossfireGetGPUCount", std::to_string(_DisplayIndex)) || !_Count) return 0;
  *_Count = Drivers().Amd.CrossFireGpuCount;
  return 1;
}

// ---- AMD: the Direct3D driver extension ----

class FQuadBufferStereo final : public IAmdDxExtQuadBufferStereo {
 public:
  // Begins with one reference, which belongs to whoever asked for the object.
  FQuadBufferStereo() { ++Drivers().LiveObjects; }
  unsigned AddRef() override { return ++References; }
  unsigned Release() override {
    // The remaining count is kept in a local because the member no longer exists after "delete
    // this".
    const unsigned Left = --References;
    if (Left == 0) delete this;
    return Left;
  }
  HRESULT EnableQuadBufferStereo(bool _bEnable) override {
    std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
    if (!EnterAdl("EnableQuadBufferStereo", _bEnable ? "1" : "0")) return E_FAIL;
    // The switch belongs to the driver, not to this object: releasing the object leaves stereo on
    // until it is disabled or the driver is uninstalled.
    Drivers().bQuadBufferStereoOn = _bEnable;
    return S_OK;
  }
  HRESULT GetDisplayModeList(DXGI_FORMAT _Format, unsigned _Flags, unsigned* _Count, DXGI_MODE_DESC* _Modes) override {
    std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
    if (!EnterAdl("GetDisplayModeList", std::to_string((unsigned)_Format) + " " + std::to_string(_Flags))) {
      return E_FAIL;
    }
    if (!_Count) return E_INVALIDARG;
    const std::vector<DXGI_MODE_DESC>& Listed = Drivers().Amd.StereoModes;
    // First half of the usual two-call pattern: ask for the number, then call again with a buffer
    // of that size.
    if (!_Modes) {
      *_Count = (unsigned)Listed.size();
      return S_OK;
    }
    // With three modes listed, room for two writes two, sets the count to 2 and returns
    // DXGI_ERROR_MORE_DATA; room for five writes three, sets it to 3 and returns S_OK.
    const size_t Written = std::min<size_t>(*_Count, Listed.size());
    for (size_t Index = 0; Index < Written; ++Index) {
      _Modes[Index] = Listed[Index];
      // The requested format replaces the listed one, so one list in the machine serves all
      // formats.
      _Modes[Index].Format = _Format;
    }
    *_Count = (unsigned)Written;
    return Written < Listed.size() ? (HRESULT)DXGI_ERROR_MORE_DATA : (HRESULT)S_OK;
  }
  unsigned GetLineOffset(IDXGISwapChain* _SwapChain) override {
    std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
    // 0 is also the answer for a failing call or a null swap chain. Otherwise the offset comes
    // from the machine, not from the swap chain's size.
    if (!EnterAdl("GetLineOffset") || !_SwapChain) return 0;
    return Drivers().Amd.LineOffset;
  }

 private:
  // Private, so only Release can destroy the object; it cannot live on the stack or be deleted
  // from outside.
  ~FQuadBufferStereo() override { --Drivers().LiveObjects; }
  unsigned References = 1;
};

// Counts its references and itself like FQuadBufferStereo. The interfaces it hands out do not
// refer back to it, so either may be released first.
class FDxExtension final : public IAmdDxExt {
 public:
  FDxExtension() { ++Drivers().LiveObjects; }
  unsigned AddRef() override { return ++References; }
  unsigned Release() override {
    const unsigned Left = --References;
    if (Left == 0) delete this;
    return Left;
  }
  HRESULT GetVersion(unsigned* _Major, unsigned* _Minor) override {
    std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
    // A null output gives E_FAIL here, the same as a call made to fail.
    if (!EnterAdl("GetVersion") || !_Major || !_Minor) return E_FAIL;
    *_Major = 9;
    *_Minor = 14;
    return S_OK;
  }
  IAmdDxExtInterface* GetExtInterface(unsigned _Id) override {
    std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
    if (!EnterAdl("GetExtInterface", std::to_string(_Id))) return nullptr;
    if (_Id != AmdDxExtQuadBufferStereoId || !Drivers().Amd.bQuadBufferStereo) return nullptr;
    // Each request makes a new object with its own reference: asking twice raises the live count
    // by two, and both must be released.
    return new FQuadBufferStereo();
  }

 private:
  ~FDxExtension() override { --Drivers().LiveObjects; }
  unsigned References = 1;
};

HRESULT AmdDxExtCreate11(IDXGIObject* _Device, IAmdDxExt** _Extension) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  if (!EnterAdl("AmdDxExtCreate11")) return E_FAIL;
  // The device only has to be non-null; no reference to it is kept. On failure the extension
  // pointer is not written.
  if (!_Device || !_Extension) return E_INVALIDARG;
  *_Extension = new FDxExtension();
  return S_OK;
}

// ---- NVIDIA ----

// Records the call; the status it fails with, or NVAPI_OK.
NvAPI_Status EnterNv(const char* _Name, const std::string& _Detail = std::string()) {
  FVendorDrivers& D = Drivers();
  // The order decides the answer: a missing library is reported before a missing NvAPI_Initialize,
  // and neither of these refusals is logged. Only a call that reaches an initialised library is
  // recorded and can be made to fail by name.
  if (!D.bNvidia) return NVAPI_LIBRARY_NOT_FOUND;
  if (!D.bNvInitialized) return NVAPI_API_NOT_INITIALIZED;
  return Enter(D.Nvidia.FailingCalls, _Name, _Detail) ? NVAPI_OK : NVAPI_ERROR;
}

// The library's own entry; the port's calls go through the functions of this header.
void* NvQueryInterface(unsigned /*_Id*/) { return nullptr; }

// Handles are compared, never dereferenced, so any value may be tested. Null is not found, since
// the values start at 0x5000.
bool IsNvHandle(StereoHandle _Handle) { return Drivers().Handles.count(_Handle) != 0; }

}  // namespace

NvAPI_Status NvAPI_Initialize() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  FVendorDrivers& D = Drivers();
  // A repeated call succeeds without a log entry and without loading the module again, so one
  // NvAPI_Unload undoes any number of calls.
  if (D.bNvInitialized) return NVAPI_OK;
  HMODULE Module = LoadLibrary("nvapi64.dll");
  // Goes through the real loading path, so presence is decided by whether InstallNvidiaDriver
  // registered the module. A failed attempt is not logged.
  if (!Module || !GetProcAddress(Module, "nvapi_QueryInterface")) {
    if (Module) FreeLibrary(Module);
    return NVAPI_LIBRARY_NOT_FOUND;
  }
  // Calls Enter directly because EnterNv would refuse: the library is not initialised yet. On
  // failure the module is given back, so a later attempt starts from the beginning.
  if (!Enter(D.Nvidia.FailingCalls, "NvAPI_Initialize")) {
    FreeLibrary(Module);
    return NVAPI_ERROR;
  }
  // The load reference is held until NvAPI_Unload or UninstallNvidiaDriver frees it.
  D.NvModule = Module;
  D.bNvInitialized = true;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Unload() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  FVendorDrivers& D = Drivers();
  const NvAPI_Status Status = EnterNv("NvAPI_Unload");
  // An unload made to fail leaves the library loaded and initialised.
  if (Status != NVAPI_OK) return Status;
  if (D.NvModule) FreeLibrary(D.NvModule);
  D.NvModule = nullptr;
  // Stereo handles and the activation flag are not touched, so after another NvAPI_Initialize they
  // are as before.
  D.bNvInitialized = false;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_IsEnabled(NvU8* _IsEnabled) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_IsEnabled");
  if (Status != NVAPI_OK) return Status;
  if (!_IsEnabled) return NVAPI_INVALID_ARGUMENT;
  *_IsEnabled = Drivers().Nvidia.bStereoEnabled ? 1 : 0;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_CreateHandleFromIUnknown(IDXGIObject* _Device, StereoHandle* _Handle) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  FVendorDrivers& D = Drivers();
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_CreateHandleFromIUnknown");
  if (Status != NVAPI_OK) return Status;
  if (!_Device || !_Handle) return NVAPI_INVALID_ARGUMENT;
  // Tested after the pointers: null arguments are reported as such even when 3D Vision is switched
  // off.
  if (!D.Nvidia.bStereoEnabled) return NVAPI_STEREO_NOT_INITIALIZED;
  *_Handle = (StereoHandle)D.NextHandle++;
  // The set and the live count must change together, because UninstallNvidiaDriver subtracts the
  // size of the set from the count.
  D.Handles.insert(*_Handle);
  ++D.LiveObjects;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_DestroyHandle(StereoHandle _Handle) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  FVendorDrivers& D = Drivers();
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_DestroyHandle");
  if (Status != NVAPI_OK) return Status;
  // Erasing an unknown or already destroyed handle removes nothing, so a second destroy is refused
  // and the live count drops only once.
  if (!D.Handles.erase(_Handle)) return NVAPI_INVALID_ARGUMENT;
  --D.LiveObjects;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_SetDriverMode(NvU32 _Mode) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // The mode has no effect beyond the log entry and its value is not checked, so tests read it
  // from there.
  return EnterNv("NvAPI_Stereo_SetDriverMode", std::to_string(_Mode));
}

NvAPI_Status NvAPI_Stereo_SetNotificationMessage(StereoHandle _Handle, uint64_t _Window, uint64_t _Message) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  (void)_Window;
  // Only the message number is logged, not the window. The entry is made before the handle is
  // checked, so a call with a bad handle is recorded as well.
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_SetNotificationMessage", std::to_string(_Message));
  if (Status != NVAPI_OK) return Status;
  return IsNvHandle(_Handle) ? NVAPI_OK : NVAPI_INVALID_ARGUMENT;
}

NvAPI_Status NvAPI_Stereo_Activate(StereoHandle _Handle) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_Activate");
  if (Status != NVAPI_OK) return Status;
  if (!IsNvHandle(_Handle)) return NVAPI_INVALID_ARGUMENT;
  // One flag for the driver, not one per handle: activating through one handle and deactivating
  // through another leaves stereo off.
  Drivers().bNvActivated = true;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_Deactivate(StereoHandle _Handle) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_Deactivate");
  if (Status != NVAPI_OK) return Status;
  if (!IsNvHandle(_Handle)) return NVAPI_INVALID_ARGUMENT;
  Drivers().bNvActivated = false;
  return NVAPI_OK;
}

NvAPI_Status NvAPI_Stereo_SetActiveEye(StereoHandle _Handle, NvU32 _Eye) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_Stereo_SetActiveEye", std::to_string(_Eye));
  if (Status != NVAPI_OK) return Status;
  // The eye is not checked against the two constants; a test sees the value passed, and its order
  // among the other calls, in the log.
  return IsNvHandle(_Handle) ? NVAPI_OK : NVAPI_INVALID_ARGUMENT;
}

NvAPI_Status NvAPI_DISP_GetGDIPrimaryDisplayId(NvU32* _DisplayId) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_DISP_GetGDIPrimaryDisplayId");
  if (Status != NVAPI_OK) return Status;
  if (!_DisplayId) return NVAPI_INVALID_ARGUMENT;
  *_DisplayId = Drivers().Nvidia.PrimaryDisplayId;
  return NVAPI_OK;
}

// Does not go through EnterNv, so it is neither logged nor able to fail by name.
NvAPI_Status NvAPI_GetErrorMessage(NvAPI_Status _Status, NvAPI_ShortString _Text) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // The library answers this one before it is initialised too.
  if (!Drivers().bNvidia) return NVAPI_LIBRARY_NOT_FOUND;
  if (!_Text) return NVAPI_INVALID_ARGUMENT;
  const char* Text = _Status == NVAPI_ERROR                 ? "NVAPI_ERROR"
                     : _Status == NVAPI_LIBRARY_NOT_FOUND   ? "NVAPI_LIBRARY_NOT_FOUND"
                     : _Status == NVAPI_API_NOT_INITIALIZED ? "NVAPI_API_NOT_INITIALIZED"
                     : _Status == NVAPI_INVALID_ARGUMENT    ? "NVAPI_INVALID_ARGUMENT"
                     : _Status == NVAPI_END_ENUMERATION     ? "NVAPI_END_ENUMERATION"
                                                            : "NVAPI_OK";
  // Takes the size of the type, 64, because an array parameter is really a pointer and
  // sizeof(_Text) would give the pointer's size.
  snprintf(_Text, sizeof(NvAPI_ShortString), "%s", Text);
  return NVAPI_OK;
}

NvAPI_Status NvAPI_SYS_GetDriverAndBranchVersion(NvU32* _DriverVersion, NvAPI_ShortString _BranchString) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_SYS_GetDriverAndBranchVersion");
  if (Status != NVAPI_OK) return Status;
  if (!_DriverVersion || !_BranchString) return NVAPI_INVALID_ARGUMENT;
  *_DriverVersion = Drivers().Nvidia.DriverVersion;
  // A branch name of more than 63 characters is cut and still terminated.
  snprintf(_BranchString, sizeof(NvAPI_ShortString), "%s", Drivers().Nvidia.Branch.c_str());
  return NVAPI_OK;
}

NvAPI_Status NvAPI_EnumNvidiaDisplayHandle(NvU32 _Index, NvDisplayHandle* _Display) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_EnumNvidiaDisplayHandle", std::to_string(_Index));
  if (Status != NVAPI_OK) return Status;
  if (!_Display) return NVAPI_INVALID_ARGUMENT;
  // With two displays, indices 0 and 1 give handles 0x7000 and 0x7001, and index 2 ends the
  // enumeration.
  if (_Index >= Drivers().Nvidia.Displays) return NVAPI_END_ENUMERATION;
  *_Display = (NvDisplayHandle)(uintptr_t)(0x7000 + _Index);
  return NVAPI_OK;
}

namespace {
template <typename THandle>
NvAPI_Status EnumGpus(const char* _Name, NvU32 _Available, uintptr_t _Base, THandle* _Gpus, NvU32* _Count) {
  // Shared by both GPU lists, which take the lock before calling. The name passed in is what is
  // logged and looked up in FailingCalls.
  const NvAPI_Status Status = EnterNv(_Name);
  if (Status != NVAPI_OK) return Status;
  if (!_Gpus || !_Count) return NVAPI_INVALID_ARGUMENT;
  *_Count = std::min<NvU32>(_Available, 64);
  // The count was capped at 64, the size of the callers' arrays. The bases 0x8000 and 0x9000 keep
  // the two kinds apart: an SLI pair in one logical GPU gives logical 0x8000 and physical 0x9000
  // and 0x9001.
  for (NvU32 Index = 0; Index < *_Count; ++Index) _Gpus[Index] = (THandle)(_Base + Index);
  return NVAPI_OK;
}
}  // namespace

NvAPI_Status NvAPI_EnumLogicalGPUs(NvLogicalGpuHandle _Gpus[NVAPI_MAX_LOGICAL_GPUS], NvU32* _Count) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  return EnumGpus("NvAPI_EnumLogicalGPUs", Drivers().Nvidia.LogicalGpus, 0x8000, _Gpus, _Count);
}

NvAPI_Status NvAPI_EnumPhysicalGPUs(NvPhysicalGpuHandle _Gpus[NVAPI_MAX_PHYSICAL_GPUS], NvU32* _Count) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  return EnumGpus("NvAPI_EnumPhysicalGPUs", Drivers().Nvidia.PhysicalGpus, 0x9000, _Gpus, _Count);
}

NvAPI_Status NvAPI_Mosaic_GetDisplayViewportsByResolution(NvU32 _DisplayId, NvU32 _Width, NvU32 _Height,
                                                          NV_RECT _Viewports[NVAPI_MAX_VIEWPORTS],
                                                          NvU8* _BezelCorrected) {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  const NvAPI_Status Status = EnterNv("NvAPI_Mosaic_GetDisplayViewportsByResolution",
                                      std::to_string(_Width) + "x" + std::to_string(_Height));
  if (Status != NVAPI_OK) return Status;
  const FNvidiaMachine& Machine = Drivers().Nvidia;
  // Only the primary display is known. Any other id is refused before the outputs are cleared.
  if (!_Viewports || !_BezelCorrected || _DisplayId != Machine.PrimaryDisplayId) return NVAPI_INVALID_ARGUMENT;
  // Clears the whole array first, since readers stop at the first rectangle whose top equals its
  // bottom. With three viewports, entries 3 to 15 stay zero and end the list; otherwise the
  // caller's old contents could be read as viewports.
  for (NvU32 Index = 0; Index < NVAPI_MAX_VIEWPORTS; ++Index) _Viewports[Index] = NV_RECT();
  *_BezelCorrected = 0;
  for (const FNvSurroundSetup& Setup : Machine.Surround) {
    // Width and height must match exactly. If no entry does, the call still succeeds, with all
    // viewports zero and no bezel correction.
    if (Setup.Width != _Width || Setup.Height != _Height) continue;
    // Viewports after the sixteenth are dropped. A full array has no zero entry at its end, so a
    // reader must stop at 16 too.
    for (size_t Index = 0; Index < Setup.Viewports.size() && Index < NVAPI_MAX_VIEWPORTS; ++Index) {
      _Viewports[Index] = Setup.Viewports[Index];
    }
    *_BezelCorrected = Setup.bBezelCorrected ? 1 : 0;
  }
  return NVAPI_OK;
}

// ---- the machines ----

namespace {

// Runs parallel to AdlExportAddresses: a name and its function stand at the same position, so an
// export is added, moved or removed in both.
const char* const AdlExportNames[] = {
    "ADL_Main_Control_Create",          "ADL_Main_Control_Destroy",     "ADL_Adapter_NumberOfAdapters_Get",
    "ADL_Adapter_AdapterInfo_Get",      "ADL_Display_SLSMapIndex_Get",  "ADL_Display_SLSMapConfig_Get",
    "ADL_Display_Modes_Get",            "ADL_Display_DisplayMapConfig_Get", "ADL_Display_EdidData_Get",
    "ADL_Display_DisplayInfo_Get",
};
// ToFarProc drops the signatures, so the compiler cannot check them against the header's typedefs
// that callers cast to; change both together.
const FARPROC AdlExportAddresses[] = {
    ToFarProc(&AdlMainControlCreate), ToFarProc(&AdlMainControlDestroy), ToFarProc(&AdlNumberOfAdapters),
    ToFarProc(&AdlAdapterInfo),       ToFarProc(&AdlSlsMapIndex),        ToFarProc(&AdlSlsMapConfig),
    ToFarProc(&AdlDisplayModes),      ToFarProc(&AdlDisplayMapConfig),   ToFarProc(&AdlEdidData),
    ToFarProc(&AdlDisplayInfo),
};

const FStandInExport AgsExports[] = {{"agsCrossfireGetGPUCount", ToFarProc(&AgsCrossfireGetGpuCount)}};
const FStandInExport DxExtExports[] = {{"AmdDxExtCreate11", ToFarProc(&AmdDxExtCreate11)}};
// Has to be exported for NvAPI_Initialize to succeed, although it is only looked up there and not
// called.
const FStandInExport NvExports[] = {{"nvapi_QueryInterface", ToFarProc(&NvQueryInterface)}};

// The names UninstallAmdDriver removes. A library name newly used by InstallAmdDriver must be
// added here, or its module outlives the driver.
const char* const AmdModuleNames[] = {"atiadlxx.dll", "atiadlxy.dll", "atiags.dll", "atiags64.dll", "atidxx64.dll"};

}  // namespace

void InstallAmdDriver(const FAmdMachine& Machine) {
  // Clears the previous machine's modules first, so changing from "atiadlxx.dll" to "atiadlxy.dll"
  // does not leave both present.
  UninstallAmdDriver();
  FVendorDrivers& D = Drivers();
  std::lock_guard<std::recursive_mutex> Lock(D.Mutex);
  D.bAmd = true;
  // A copy: later changes to the caller's machine have no effect until it is installed again.
  D.Amd = Machine;
  if (!Machine.AdlLibrary.empty()) {
    std::vector<FStandInExport> Exports;
    for (size_t Index = 0; Index < sizeof(AdlExportNames) / sizeof(AdlExportNames[0]); ++Index) {
      // A missing export cannot be looked up at all, whereas one in FailingCalls is found, logged
      // and then fails. One missing name leaves nine of the ten.
      if (!Machine.MissingExports.count(AdlExportNames[Index])) {
        Exports.push_back({AdlExportNames[Index], AdlExportAddresses[Index]});
      }
    }
    RegisterStandInModule(Machine.AdlLibrary.c_str(), Exports.data(), (uint32_t)Exports.size());
  }
  if (!Machine.AgsLibrary.empty()) RegisterStandInModule(Machine.AgsLibrary.c_str(), AgsExports, 1);
  // A Direct3D device on an AMD adapter loads it while it lives.
  if (Machine.bDxExtension) RegisterStandInModule("atidxx64.dll", DxExtExports, 1);
}

void UninstallAmdDriver() {
  FVendorDrivers& D = Drivers();
  std::lock_guard<std::recursive_mutex> Lock(D.Mutex);
  // Goes through all the names, whichever of them this machine had registered.
  for (const char* Name : AmdModuleNames) UnregisterStandInModule(Name);
  D.bAmd = false;
  D.Amd = FAmdMachine();
  D.Malloc = nullptr;
  // Extension objects still held are not destroyed and stay in the live count until released;
  // their driver calls fail from now on.
  D.bQuadBufferStereoOn = false;
}

void InstallNvidiaDriver(const FNvidiaMachine& Machine) {
  UninstallNvidiaDriver();
  FVendorDrivers& D = Drivers();
  std::lock_guard<std::recursive_mutex> Lock(D.Mutex);
  D.bNvidia = true;
  D.Nvidia = Machine;
  RegisterStandInModule("nvapi64.dll", NvExports, 1);
}

void UninstallNvidiaDriver() {
  FVendorDrivers& D = Drivers();
  std::lock_guard<std::recursive_mutex> Lock(D.Mutex);
  // Gives back the reference of an NvAPI_Initialize that was not followed by NvAPI_Unload, before
  // the module is unregistered. Nothing is logged for this.
  if (D.NvModule) FreeLibrary(D.NvModule);
  D.NvModule = nullptr;
  UnregisterStandInModule("nvapi64.dll");
  D.bNvidia = false;
  D.bNvInitialized = false;
  D.Nvidia = FNvidiaMachine();
  // Stereo handles end with the driver, so they leave the count here, while AMD objects remain: a
  // count of 3 with two handles becomes 1.
  D.LiveObjects -= (int)D.Handles.size();
  D.Handles.clear();
  D.bNvActivated = false;
}

std::vector<std::string> GetGpuVendorCalls() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // Returns a copy made under the lock, so later calls do not change the caller's list.
  return Drivers().Calls;
}

std::vector<std::string> GetGpuVendorCalls(const std::string& Prefix) {
  std::vector<std::string> Result;
  for (const std::string& Call : GetGpuVendorCalls()) {
    // Compares plain text, not whole names: "ADL_Display_" selects "ADL_Display_Modes_Get 0 1"
    // among others, and an empty prefix selects everything.
    if (Call.compare(0, Prefix.size(), Prefix) == 0) Result.push_back(Call);
  }
  return Result;
}

void ClearGpuVendorCalls() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  // Only the log is emptied; the drivers, stereo state and handles carry on.
  Drivers().Calls.clear();
}

bool IsAmdQuadBufferStereoOn() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  return Drivers().bQuadBufferStereoOn;
}

bool IsNvStereoActivated() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  return Drivers().bNvActivated;
}

int GetGpuVendorLiveObjectCount() {
  std::lock_guard<std::recursive_mutex> Lock(Drivers().Mutex);
  return Drivers().LiveObjects;
}
