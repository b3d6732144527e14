/*
 * Keeps the RHI's shaders, buffers and textures together with the Direct3D objects that stand for
 * them. Most objects here are made lazily: a resource holds its bytes on the CPU, and a getter
 * creates the device object at its first use. Owners of device objects register with the device
 * slot's registry, so one call releases them all when the device goes, and the next getter can
 * build them again from the kept bytes. Getters return borrowed pointers, and each resource guards
 * its state with its own mutex. Textures that are not targets pass through a pool on destruction,
 * and vertex declarations and bound shader states are shared through caches.
 */
#include "D3D11Resources.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "D3D11Drv.h"
#include "D3D11Transcode.h"
#include "D3D11Util.h"
#include "D3DX11.h"
#include "PortServices.h"
#include "SystemSettings.h"
#include "UnClock.h"
#include "UnErrors.h"
#include "UnMathBase.h"
#include "WinError.h"

namespace {

// Nulling the pointer makes a second release harmless and tells the lazy getters to create the
// object again.
template <class FObject> void ReleaseObject(FObject*& _Object) {
  if (_Object) _Object->Release();
  _Object = nullptr;
}

FNullRHIResourceRecord SizeRecord(UINT _Size, UINT _Stride, DWORD _Usage) {
  FNullRHIResourceRecord Record;
  Record.Size = _Size;
  Record.Stride = _Stride;
  Record.Usage = _Usage;
  return Record;
}

FNullRHIResourceRecord TextureRecord(UINT _SizeX, UINT _SizeY, UINT _NumMips, EPixelFormat _Format, DWORD _Flags) {
  FNullRHIResourceRecord Record;
  Record.SizeX = _SizeX;
  Record.SizeY = _SizeY;
  Record.NumMips = _NumMips;
  Record.Format = _Format;
  Record.Flags = _Flags;
  return Record;
}

}  // namespace

// ---- the registry ----

void D3D11DeviceObjectRegistry::Add(D3D11DeviceObjectOwner* _Owner) {
  // The mutex guards the set alone. Owners enter it at the end of their construction and leave it
  // first thing in their destructors.
  std::lock_guard<std::mutex> Guard(Mutex);
  Owners.insert(_Owner);
}

void D3D11DeviceObjectRegistry::Remove(D3D11DeviceObjectOwner* _Owner) {
  std::lock_guard<std::mutex> Guard(Mutex);
  Owners.erase(_Owner);
}

void D3D11DeviceObjectRegistry::ReleaseAll() {
  // The registry's mutex is held while each owner takes its own, so ReleaseDeviceObjects must not
  // add or remove an owner: that would lock this mutex twice. Owners stay registered, ready for
  // the next device.
  std::lock_guard<std::mutex> Guard(Mutex);
  for (D3D11DeviceObjectOwner* Owner : Owners) Owner->ReleaseDeviceObjects();
}

// ---- the released-texture pool ----

void D3D11ReleasedTexturePool::Release(FEntry& _Entry) {
  ReleaseObject(_Entry.View);
  ReleaseObject(_Entry.Texture);
}

// Looks for an entry whose description matches byte for byte and which has a view exactly when one
// is asked for. The pool's references pass to the caller with no AddRef, and the entry goes. On a
// miss the out pointers are left untouched. The texture still holds its former owner's texels.
UBOOL D3D11ReleasedTexturePool::TakePooledTexture(const D3D11_TEXTURE2D_DESC& _Desc, UBOOL _bWithView,
                                     ID3D11Texture2D** _OutTexture, ID3D11ShaderResourceView** _OutView) {
  std::lock_guard<std::mutex> Guard(Mutex);
  for (auto It = Entries.begin(); It != Entries.end(); ++It) {
    if ((It->View != nullptr) != (_bWithView != 0) || memcmp(&It->Desc, &_Desc, sizeof(_Desc)) != 0) continue;
    *_OutTexture = It->Texture;
    *_OutView = It->View;
    TotalBytes -= It->Bytes;
    Entries.erase(It);
    return TRUE;
  }
  return FALSE;
}

// Takes over the caller's references to the texture and view, so the caller must forget both
// pointers. The byte count is the caller's own and must be the same amount that is subtracted when
// the entry leaves, which is why it is stored in the entry.
void D3D11ReleasedTexturePool::ReturnTextureToPool(ID3D11Texture2D* _Texture, ID3D11ShaderResourceView* _View,
                                      const D3D11_TEXTURE2D_DESC& _Desc, SQWORD _Bytes) {
  std::lock_guard<std::mutex> Guard(Mutex);
  FEntry Entry;
  Entry.Texture = _Texture;
  Entry.View = _View;
  Entry.Desc = _Desc;
  Entry.Tick = appMilliseconds();
  Entry.Bytes = _Bytes;
  Entries.push_back(Entry);
  TotalBytes += _Bytes;
}

void D3D11ReleasedTexturePool::Trim() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // Entries are appended at the end, so the front one has waited longest and goes first until the
  // total is within MaxBytes. A total exactly at the limit is kept.
  while (TotalBytes > MaxBytes && !Entries.empty()) {
    TotalBytes -= Entries.front().Bytes;
    Release(Entries.front());
    Entries.erase(Entries.begin());
  }
  const DWORD Now = appMilliseconds();
  // Walks backwards, so erasing an entry shifts only those already looked at. Testing before the
  // decrement lets the unsigned index stop at zero instead of wrapping.
  for (size_t Index = Entries.size(); Index-- > 0;) {
    // The unsigned difference stays right when the millisecond counter wraps: a tick of 0xFFFFFFF0
    // and a time of 0x10 give 0x20, an age of 32 ms.
    if ((DWORD)(Now - Entries[Index].Tick) < MaxAgeMilliseconds) continue;
    TotalBytes -= Entries[Index].Bytes;
    Release(Entries[Index]);
    Entries.erase(Entries.begin() + (ptrdiff_t)Index);
  }
}

void D3D11ReleasedTexturePool::Empty() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // Releases the objects before the list is cleared, since an entry holds plain pointers and would
  // drop its references without a release.
  for (FEntry& Entry : Entries) Release(Entry);
  Entries.clear();
  TotalBytes = 0;
}

SQWORD D3D11ReleasedTexturePool::GetTotalBytes() {
  std::lock_guard<std::mutex> Guard(Mutex);
  return TotalBytes;
}

INT D3D11ReleasedTexturePool::Num() {
  std::lock_guard<std::mutex> Guard(Mutex);
  return (INT)Entries.size();
}

// ---- vertex declarations ----

DXGI_FORMAT GetVertexElementFormat(INT _Type) {
  // The format decides what the shader receives: UByte4 arrives as whole numbers from 0 to 255,
  // UByte4N and PackedNormal as fractions from 0 to 1, and Color has its blue and red bytes
  // swapped against those. An unknown type raises an error.
  switch (_Type) {
    case VET_Float1: return DXGI_FORMAT_R32_FLOAT;
    case VET_Float2: return DXGI_FORMAT_R32G32_FLOAT;
    case VET_Float3: return DXGI_FORMAT_R32G32B32_FLOAT;
    case VET_Float4: return DXGI_FORMAT_R32G32B32A32_FLOAT;
    case VET_PackedNormal: return DXGI_FORMAT_R8G8B8A8_UNORM;
    case VET_UByte4: return DXGI_FORMAT_R8G8B8A8_UINT;
    case VET_UByte4N: return DXGI_FORMAT_R8G8B8A8_UNORM;
    case VET_Color: return DXGI_FORMAT_B8G8R8A8_UNORM;
    case VET_Short2: return DXGI_FORMAT_R16G16_SINT;
    case VET_Short2N: return DXGI_FORMAT_R16G16_SNORM;
    case VET_Half2: return DXGI_FORMAT_R16G16_FLOAT;
    default: appErrorf(TEXT("Unknown RHI vertex element type %u"), (UINT)_Type); return DXGI_FORMAT_UNKNOWN;
  }
}

const char* GetVertexElementSemantic(INT _Usage) {
  static const char* const Names[] = {"POSITION", "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES",
                                      "NORMAL",   "TANGENT",  "BINORMAL",    "COLOR"};
  // The table is indexed by the usage number, so its order must follow the usage values. A number
  // outside the table gives null rather than a read past its end.
  return _Usage >= 0 && _Usage < (INT)ARRAY_COUNT(Names) ? Names[_Usage] : nullptr;
}

D3D11VertexDeclaration::D3D11VertexDeclaration(const std::shared_ptr<FNullRHITracker>& _Tracker,
                                               const FVertexDeclarationElementList& _List)
    : TNullRHIResource(_Tracker, {}, _List) {
  // Elements past MaxVertexElementCount are dropped, as InputElements has a fixed size.
  NumInputElements = (UINT)Min(_List.Num(), (INT)MaxVertexElementCount);
  for (UINT Index = 0; Index < NumInputElements; ++Index) {
    const FVertexElement& Element = _List[Index];
    D3D11_INPUT_ELEMENT_DESC& Desc = InputElements[Index];
    Desc.SemanticName = GetVertexElementSemantic(Element.Usage);
    Desc.SemanticIndex = Element.UsageIndex;
    Desc.Format = GetVertexElementFormat(Element.Type);
    Desc.InputSlot = Element.StreamIndex;
    Desc.AlignedByteOffset = Element.Offset;
    Desc.InputSlotClass = Element.bPerInstance ? D3D11_INPUT_PER_INSTANCE_DATA : D3D11_INPUT_PER_VERTEX_DATA;
    // Direct3D wants a step rate of 0 for per-vertex data; 1 moves on to the next element with
    // each instance.
    Desc.InstanceDataStepRate = Element.bPerInstance ? 1 : 0;
  }
  std::stable_sort(InputElements, InputElements + NumInputElements,
                   [](const D3D11_INPUT_ELEMENT_DESC& _A, const D3D11_INPUT_ELEMENT_DESC& _B) {
                     // Orders by slot, then by offset within the slot: slot 0 at offset 12 gives
                     // 12 and slot 1 at offset 0 gives 65535. This holds while offsets stay below
                     // 65535. Elements at the same place keep the list's order, as the sort is
                     // stable.
                     return _A.InputSlot * 65535u + _A.AlignedByteOffset < _B.InputSlot * 65535u + _B.AlignedByteOffset;
                   });
}

FVertexDeclarationRHIRef D3D11VertexDeclarationCache::Find(const std::shared_ptr<FNullRHITracker>& _Tracker,
                                                           const FVertexDeclarationElementList& _List) {
  // Held through both the search and the insertion, so two threads asking for the same elements
  // get one declaration.
  FScopeLock Guard(&Lock);
  // The key: every element's fields in one number, sorted, so that the order of the list does not
  // matter.
  std::vector<QWORD> Key;
  const INT Count = Min(_List.Num(), (INT)MaxVertexElementCount);
  for (INT Index = 0; Index < Count; ++Index) {
    const FVertexElement& Element = _List[Index];
    // Each field has its own bit range, with the offset lowest. Stream 1, type 2 and offset 12,
    // with the rest zero, give 134217728 + 16777216 + 12 = 150994956. An offset must stay below
    // 1024 to keep clear of the per-instance bit, or two different elements could share a number.
    Key.push_back(((QWORD)Element.StreamIndex << 27) + ((QWORD)Element.Type << 23) + ((QWORD)Element.Usage << 19) +
                  ((QWORD)Element.UsageIndex << 15) + ((QWORD)Element.bPerInstance << 10) + Element.Offset);
  }
  std::sort(Key.begin(), Key.end());
  auto Found = Declarations.find(Key);
  if (Found != Declarations.end()) return Found->second;
  // The declaration gets just the elements that went into the key, so an overlong list and its
  // shortened form share one entry that fits both.
  FVertexDeclarationElementList Used;
  for (INT Index = 0; Index < Count; ++Index) Used.AddItem(_List[Index]);
  FVertexDeclarationRHIRef Declaration = new D3D11VertexDeclaration(_Tracker, Used);
  Declarations.emplace(std::move(Key), Declaration);
  return Declaration;
}

void D3D11VertexDeclarationCache::Empty() {
  FScopeLock Guard(&Lock);
  Declarations.clear();
}

// ---- shaders ----

std::vector<BYTE> GetDeviceShaderCode(const TArray<BYTE>& _Code, char _Stage) {
  // Returns the bytes the device can load for one stage, or an empty vector, which the shader
  // classes take as having nothing to create. Real compiled code is copied as it is; a text
  // description is turned into a small stub shader.
  FD3DXShaderInfo Info;
  if (DescribeD3DXShader(_Code.GetData(), (size_t)_Code.Num(), &Info)) {
    // The profile's first letter names the stage, as in vs_5_0 for 'v'. Code for another stage is
    // refused here and never reaches the text path below.
    if (Info.Profile.empty() || Info.Profile[0] != _Stage) return {};
    return std::vector<BYTE>(_Code.GetData(), _Code.GetData() + _Code.Num());
  }
  // The headless compiler's description names its entry point on a line "Entry=...".
  const std::string Text((const char*)_Code.GetData(), (size_t)_Code.Num());
  const size_t At = Text.find("Entry=");
  // The match counts only at the start of the text or right after a line break, so a longer word
  // that ends in the same letters is not taken for it. Just the first match is looked at.
  if (At == std::string::npos || (At > 0 && Text[At - 1] != '\n')) return {};
  const size_t End = Text.find('\n', At);
  // Skips the six characters of the tag. For "Entry=Main" and a line break, At is 0 and End is 10,
  // so 10 - 0 - 6 = 4 characters remain: "Main". Without a line break the name runs to the end of
  // the text.
  const std::string Entry = Text.substr(At + 6, End == std::string::npos ? std::string::npos : End - At - 6);
  if (Entry.empty()) return {};
  const std::string Source = "void " + Entry + "() {}\n";
  // A stage letter other than v, h or d gets the pixel profile.
  const char* Profile = _Stage == 'v' ? "vs_5_0" : _Stage == 'h' ? "hs_5_0" : _Stage == 'd' ? "ds_5_0" : "ps_5_0";
  ID3D10Blob* Blob = nullptr;
  if (D3DX11CompileFromMemory(Source.data(), Source.size(), nullptr, nullptr, nullptr, Entry.c_str(), Profile, 0, 0,
                              nullptr, &Blob, nullptr, nullptr) != S_OK ||
      !Blob) {
    return {};
  }
  const BYTE* Bytes = (const BYTE*)Blob->GetBufferPointer();
  // The bytes are copied out first, since releasing the blob frees the memory they lie in.
  std::vector<BYTE> Result(Bytes, Bytes + Blob->GetBufferSize());
  Blob->Release();
  return Result;
}

// The code is prepared once, here, and needs no device. ByteCode is then kept for the shader's
// whole life, because the shader object and its input layouts are made from it again after a
// device change.
D3D11VertexShader::D3D11VertexShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Code.Num(), 0, 0), _Code), Site(_Site),
      ByteCode(GetDeviceShaderCode(_Code, 'v')) {
  Site.Slot->Registry.Add(this);
}

D3D11VertexShader::~D3D11VertexShader() {
  // Leaves the registry before anything is released, so a ReleaseAll on another thread cannot
  // reach an object that is being destroyed.
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

void D3D11VertexShader::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // Layouts belong to the old device as much as the shader does, so both go. A later
  // GetInputLayout fills the map again.
  for (auto& Layout : Layouts) Layout.second->Release();
  Layouts.clear();
  ReleaseObject(Shader);
}

// Creates the shader at first use. Without a device or code, or when creation fails, the result is
// null and nothing is remembered, so a later call tries again. The caller gets a borrowed pointer
// that lasts until the device objects are released.
ID3D11VertexShader* D3D11VertexShader::GetShader() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ID3D11Device* Device = Site.GetDevice();
  if (!Shader && Device && !ByteCode.empty() &&
      Device->CreateVertexShader(ByteCode.data(), ByteCode.size(), nullptr, &Shader) != S_OK) {
    Shader = nullptr;
  }
  return Shader;
}

ID3D11InputLayout* D3D11VertexShader::GetInputLayout(const D3D11VertexDeclaration* _Declaration) {
  if (!_Declaration) return nullptr;
  std::lock_guard<std::mutex> Guard(Mutex);
  // Layouts are kept by the declaration's address. They live with the vertex shader because
  // Direct3D checks a layout against the input signature in that shader's code, so one declaration
  // needs its own layout for each shader.
  auto Found = Layouts.find(_Declaration);
  if (Found != Layouts.end()) return Found->second;
  ID3D11Device* Device = Site.GetDevice();
  ID3D11InputLayout* Layout = nullptr;
  if (!Device || ByteCode.empty() || _Declaration->NumInputElements == 0 ||
      Device->CreateInputLayout(_Declaration->InputElements, _Declaration->NumInputElements, ByteCode.data(),
                                ByteCode.size(), &Layout) != S_OK) {
    // A failure is not stored: the next call for this declaration tries to create it again. A
    // declaration without elements also ends here.
    return nullptr;
  }
  Layouts.emplace(_Declaration, Layout);
  return Layout;
}

INT D3D11VertexShader::GetNumInputLayouts() {
  std::lock_guard<std::mutex> Guard(Mutex);
  return (INT)Layouts.size();
}

// Works as the vertex shader does, but accepts just pixel code, and has no layouts to keep.
D3D11PixelShader::D3D11PixelShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Code.Num(), 0, 0), _Code), Site(_Site),
      ByteCode(GetDeviceShaderCode(_Code, 'p')) {
  Site.Slot->Registry.Add(this);
}

D3D11PixelShader::~D3D11PixelShader() {
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

void D3D11PixelShader::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ReleaseObject(Shader);
}

ID3D11PixelShader* D3D11PixelShader::GetShader() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ID3D11Device* Device = Site.GetDevice();
  // An existing shader is returned without a look at the device, and empty code never reaches it:
  // code of the wrong stage shows up as a null shader.
  if (!Shader && Device && !ByteCode.empty() &&
      Device->CreatePixelShader(ByteCode.data(), ByteCode.size(), nullptr, &Shader) != S_OK) {
    Shader = nullptr;
  }
  return Shader;
}

// Registers in the body, after ByteCode and the other members have been set up, so the registry
// never sees a half-built shader.
D3D11HullShader::D3D11HullShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Code.Num(), 0, 0), _Code), Site(_Site),
      ByteCode(GetDeviceShaderCode(_Code, 'h')) {
  Site.Slot->Registry.Add(this);
}

D3D11HullShader::~D3D11HullShader() {
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

void D3D11HullShader::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ReleaseObject(Shader);
}

// The lock covers the check and the creation together, so two threads asking at once cannot both
// create a shader and lose one of them.
ID3D11HullShader* D3D11HullShader::GetShader() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ID3D11Device* Device = Site.GetDevice();
  if (!Shader && Device && !ByteCode.empty() &&
      Device->CreateHullShader(ByteCode.data(), ByteCode.size(), nullptr, &Shader) != S_OK) {
    Shader = nullptr;
  }
  return Shader;
}

// Code for another stage leaves ByteCode empty, and GetShader then returns null for good.
D3D11DomainShader::D3D11DomainShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Code.Num(), 0, 0), _Code), Site(_Site),
      ByteCode(GetDeviceShaderCode(_Code, 'd')) {
  Site.Slot->Registry.Add(this);
}

D3D11DomainShader::~D3D11DomainShader() {
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

// Drops the device's shader and keeps ByteCode, from which GetShader can make it anew.
void D3D11DomainShader::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ReleaseObject(Shader);
}

ID3D11DomainShader* D3D11DomainShader::GetShader() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ID3D11Device* Device = Site.GetDevice();
  if (!Shader && Device && !ByteCode.empty() &&
      Device->CreateDomainShader(ByteCode.data(), ByteCode.size(), nullptr, &Shader) != S_OK) {
    Shader = nullptr;
  }
  return Shader;
}

// ---- bound shader states ----

bool D3D11BoundShaderStateCache::FKey::operator<(const FKey& _Other) const {
  // Compares raw bytes of the pointers, then of the strides. The order means nothing in itself;
  // the map just needs it to be the same each time and to call two keys equal when all their bytes
  // agree.
  const int Order = memcmp(Objects, _Other.Objects, sizeof(Objects));
  if (Order != 0) return Order < 0;
  return memcmp(Strides, _Other.Strides, sizeof(Strides)) < 0;
}

D3D11BoundShaderStateCache::FKey D3D11BoundShaderStateCache::MakeKey(FRHIVertexDeclaration* _Declaration,
                                                                     const DWORD* _Strides,
                                                                     FRHIVertexShader* _VertexShader,
                                                                     FRHIPixelShader* _PixelShader,
                                                                     FRHIHullShader* _HullShader,
                                                                     FRHIDomainShader* _DomainShader) {
  FKey Key;
  Key.Objects[0] = _Declaration;
  Key.Objects[1] = _VertexShader;
  Key.Objects[2] = _PixelShader;
  Key.Objects[3] = _HullShader;
  Key.Objects[4] = _DomainShader;
  // Without strides the key keeps the ones it was constructed with.
  if (_Strides) memcpy(Key.Strides, _Strides, sizeof(Key.Strides));
  return Key;
}

FBoundShaderStateRHIRef D3D11BoundShaderStateCache::Find(const FKey& _Key) {
  // Neither Find nor Add takes the mutex, while Remove does. A caller that shares the cache
  // between threads must hold it itself, over the lookup and the Add that follows a miss.
  auto Found = States.find(_Key);
  // The map holds states without owning them, so one may be on its way to destruction, its last
  // reference gone. TryAddRef refuses such a state and the lookup counts as a miss.
  if (Found == States.end() || !Found->second->TryAddRef()) return FBoundShaderStateRHIRef();
  FBoundShaderStateRHIRef State = Found->second;
  // The returned handle has its own reference by now, so the temporary one from TryAddRef is given
  // back. Released any earlier, it might have been the last.
  Found->second->Release();
  return State;
}

// Replaces an entry with the same key, which happens when a dying state is still in the map as its
// successor is made.
void D3D11BoundShaderStateCache::Add(const FKey& _Key, D3D11BoundShaderState* _State) { States[_Key] = _State; }

void D3D11BoundShaderStateCache::Remove(const D3D11BoundShaderState* _State) {
  std::lock_guard<std::mutex> Guard(Mutex);
  // Searches by state and not by key: if a newer state has taken over the key, the dying one finds
  // no entry and leaves its successor alone. The price is a walk over the map.
  for (auto It = States.begin(); It != States.end(); ++It) {
    if (It->second == _State) {
      States.erase(It);
      return;
    }
  }
}

D3D11BoundShaderState::D3D11BoundShaderState(const std::shared_ptr<FNullRHITracker>& _Tracker,
                                             const std::shared_ptr<D3D11BoundShaderStateCache>& _Cache,
                                             FRHIVertexDeclaration* _Declaration, const DWORD* _Strides,
                                             FRHIVertexShader* _VertexShader, FRHIPixelShader* _PixelShader,
                                             FRHIHullShader* _HullShader, FRHIDomainShader* _DomainShader)
    : TNullRHIResource(_Tracker, {}, _Declaration, _Strides, _VertexShader, _PixelShader, _HullShader, _DomainShader),
      Cache(_Cache) {}

// The state shares ownership of the cache, so the cache is still there even when the state is the
// last to go.
D3D11BoundShaderState::~D3D11BoundShaderState() { Cache->Remove(this); }

ID3D11InputLayout* D3D11BoundShaderState::GetInputLayout() {
  // The cast gives null for a missing shader and for one of another class; both end in a null
  // layout. A declaration that fails its cast also gives null, through GetInputLayout.
  auto* Shader = dynamic_cast<D3D11VertexShader*>(VertexShader.GetReference());
  return Shader ? Shader->GetInputLayout(dynamic_cast<const D3D11VertexDeclaration*>(VertexDeclaration.GetReference()))
                : nullptr;
}

ID3D11VertexShader* D3D11BoundShaderState::GetVertexShader() {
  auto* Shader = dynamic_cast<D3D11VertexShader*>(VertexShader.GetReference());
  return Shader ? Shader->GetShader() : nullptr;
}

ID3D11HullShader* D3D11BoundShaderState::GetHullShader() {
  // A state without a hull shader returns null here, which is the normal case when nothing is
  // tessellated.
  auto* Shader = dynamic_cast<D3D11HullShader*>(HullShader.GetReference());
  return Shader ? Shader->GetShader() : nullptr;
}

ID3D11DomainShader* D3D11BoundShaderState::GetDomainShader() {
  auto* Shader = dynamic_cast<D3D11DomainShader*>(DomainShader.GetReference());
  return Shader ? Shader->GetShader() : nullptr;
}

ID3D11PixelShader* D3D11BoundShaderState::GetPixelShader() {
  auto* Shader = dynamic_cast<D3D11PixelShader*>(PixelShader.GetReference());
  return Shader ? Shader->GetShader() : nullptr;
}

void BoundShaderStateRing::Push(FRHIBoundShaderState* _State) {
  if (!_State) return;
  DWORD Index = Cursor.load();
  // Claims an entry for this thread without the lock. When another thread moved the cursor first,
  // the exchange fails and loads the new position into Index, so the next try starts from there.
  // From the last entry, NumEntries - 1, the cursor goes back to 0.
  while (!Cursor.compare_exchange_weak(Index, (Index + 1) % NumEntries)) {
  }
  // Declared outside the locked block so that the replaced state loses this reference after the
  // mutex is free. If it was the last one, the destructor goes on to lock the cache's mutex.
  FBoundShaderStateRHIRef Previous;
  {
    // Two threads reach one entry only after a whole lap of the ring.
    std::lock_guard<std::mutex> Guard(Mutex);
    Previous = Entries[Index];
    Entries[Index] = _State;
  }
}

void BoundShaderStateRing::Empty() {
  // Holds the references while the ring is cleared, one place for each entry.
  FBoundShaderStateRHIRef* Taken = new FBoundShaderStateRHIRef[NumEntries];
  {
    std::lock_guard<std::mutex> Guard(Mutex);
    for (INT Index = 0; Index < NumEntries; ++Index) {
      Taken[Index] = Entries[Index];
      // No state can die on this line, as Taken has a reference to it already.
      Entries[Index].SafeRelease();
    }
  }
  // The states go outside the lock: their destruction takes the state cache's.
  delete[] Taken;
}

// ---- buffers ----

D3D11BufferData::D3D11BufferData(const D3D11ResourceSite& _Site, UINT _Size, const void* _Initial, UINT _BindFlags)
    : Site(_Site), BindFlags(_BindFlags), Bytes(_Size, 0) {
  // The CPU copy starts as zeros and takes the initial data over it, so a buffer made without data
  // has known contents. No device is needed here; GetBuffer hands this copy over later.
  if (_Initial && _Size) memcpy(Bytes.data(), _Initial, _Size);
  Site.Slot->Registry.Add(this);
}

D3D11BufferData::~D3D11BufferData() {
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

void D3D11BufferData::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ReleaseObject(Buffer);
}

// Gives out a pointer into the CPU copy, so writing needs no device and no mapping. The mutex is
// let go on return: bLocked, not the mutex, marks the time the caller is writing.
void* D3D11BufferData::Lock(UINT _Offset, UINT _Size, const TCHAR* _What) {
  std::lock_guard<std::mutex> Guard(Mutex);
  checkf(!bLocked, "%s is locked already", _What);
  // Subtracting avoids the sum of offset and size, which could wrap in 32 bits. Of 256 bytes,
  // offset 200 allows a size of 56 but not 57, and offset 16 with size 0xFFFFFFF8 fails although
  // the wrapped sum would be 8.
  checkf(_Offset <= Bytes.size() && _Size <= Bytes.size() - _Offset, "Lock of %s out of range (offset %u, size %u of %u)",
         _What, _Offset, _Size, (UINT)Bytes.size());
  bLocked = TRUE;
  return Bytes.data() + _Offset;
}

void D3D11BufferData::Unlock(const TCHAR* _What) {
  std::lock_guard<std::mutex> Guard(Mutex);
  checkf(bLocked, "%s is not locked", _What);
  bLocked = FALSE;
  ID3D11DeviceContext* Context = Site.GetContext();
  // Sends the whole copy even when a part was locked. If the device buffer does not exist yet
  // nothing is sent, and GetBuffer creates it with these bytes.
  if (Buffer && Context) Context->UpdateSubresource(Buffer, 0, nullptr, Bytes.data(), 0, 0);
}

void D3D11BufferData::Update(ID3D11DeviceContext* _Context, const void* _Data, UINT _NumBytes) {
  if (!_Data) return;
  // Fetched before the lock is taken, as GetBuffer locks the same mutex and it cannot be locked
  // twice by one thread.
  ID3D11Buffer* Device = GetBuffer();
  std::lock_guard<std::mutex> Guard(Mutex);
  // Data beyond the buffer's size is ignored, and a shorter block leaves the rest of the copy as
  // it was. In a 256-byte buffer, 64 new bytes keep bytes 64 to 255.
  memcpy(Bytes.data(), _Data, Min((SIZE_T)_NumBytes, Bytes.size()));
  // The whole buffer goes over: a shorter block never has the device read past the caller's data.
  if (Device && _Context) _Context->UpdateSubresource(Device, 0, nullptr, Bytes.data(), (uint32_t)Bytes.size(), 0);
}

ID3D11Buffer* D3D11BufferData::GetBuffer() {
  std::lock_guard<std::mutex> Guard(Mutex);
  ID3D11Device* Device = Site.GetDevice();
  if (!Buffer && Device && !Bytes.empty()) {
    D3D11_BUFFER_DESC Desc;
    Desc.ByteWidth = (uint32_t)Bytes.size();
    Desc.BindFlags = BindFlags;
    D3D11_SUBRESOURCE_DATA Initial;
    // The current CPU copy is the initial contents, so writes made before there was a device, or
    // under an earlier one, are in the new buffer from the start.
    Initial.pSysMem = Bytes.data();
    if (Device->CreateBuffer(&Desc, &Initial, &Buffer) != S_OK) Buffer = nullptr;
  }
  return Buffer;
}

D3D11VertexBuffer::D3D11VertexBuffer(const D3D11ResourceSite& _Site, UINT _Size, const void* _Initial, DWORD _Usage)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Size, 0, _Usage), _Size, _Usage),
      Data(_Site, _Size, _Initial, D3D11_BIND_VERTEX_BUFFER) {}

// The stride is just recorded with the resource; the data behind it is a plain run of bytes, as
// for a vertex buffer.
D3D11IndexBuffer::D3D11IndexBuffer(const D3D11ResourceSite& _Site, UINT _Stride, UINT _Size, const void* _Initial,
                                   DWORD _Usage)
    : TNullRHIResource(_Site.Tracker, SizeRecord(_Size, _Stride, _Usage), _Stride, _Size, _Usage),
      Data(_Site, _Size, _Initial, D3D11_BIND_INDEX_BUFFER) {}

// ---- textures and surfaces ----

D3D11TextureData::D3D11TextureData(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _NumMips,
                                   EPixelFormat _Format, DWORD _Flags, UBOOL _bTarget, UINT _NumSlices, UBOOL _bCube)
    : Site(_Site), SizeX(_SizeX), SizeY(_SizeY), NumMips(Max(_NumMips, 1u)), Format(_Format), Flags(_Flags),
      bTarget(_bTarget), NumSlices(_bCube ? 6u : Max(_NumSlices, 1u)), bCube(_bCube) {
  // Registered for its whole life, whether or not Create has made anything yet. The mip and slice
  // counts were raised to at least 1 before this, so they can be divided by and multiplied later;
  // a cube has 6 slices whatever was asked.
  Site.Slot->Registry.Add(this);
}

D3D11TextureData::~D3D11TextureData() {
  Site.Slot->Registry.Remove(this);
  // A texture without a target view lives on in the pool while the device does.
  if (Texture && !TargetView && !DepthView && !bTarget && !bExternal && !SharedFrom && Site.GetDevice()) {
    D3D11_TEXTURE2D_DESC Desc;
    Texture->GetDesc(&Desc);
    // The size the pool counts against its limit, for all mips of all slices. A cube whose one
    // face takes 1000 bytes counts as 6000; depth formats count as 0.
    const SQWORD Bytes = IsDepthFormat(Format) ? 0 : (SQWORD)CalcTextureSize(SizeX, SizeY, Format, NumMips) * NumSlices;
    Site.Slot->TexturePool.ReturnTextureToPool(Texture, ShaderView, Desc, Bytes);
    // The pool owns both references now. Without nulling them the release below would drop them a
    // second time.
    Texture = nullptr;
    ShaderView = nullptr;
  }
  ReleaseDeviceObjects();
}

void D3D11TextureData::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // Views go before the texture they were made from. The CPU copies in Levels stay, and Create
  // uploads them again to a new texture.
  ReleaseObject(TargetView);
  ReleaseObject(DepthView);
  ReleaseObject(ReadOnlyDepthView);
  ReleaseObject(UnorderedView);
  ReleaseObject(ShaderView);
  ReleaseObject(Texture);
}

namespace {
// The depth format a depth view of a texture of this format reads and writes.
DXGI_FORMAT TypedDepthFormat(DXGI_FORMAT _Format) {
  // A texture made typeless can be both sampled and used for depth, but a depth view must name a
  // real depth format. A format that is typed already passes through.
  switch (_Format) {
    case DXGI_FORMAT_R32_TYPELESS: return DXGI_FORMAT_D32_FLOAT;
    case DXGI_FORMAT_R24G8_TYPELESS: return DXGI_FORMAT_D24_UNORM_S8_UINT;
    case DXGI_FORMAT_R16_TYPELESS: return DXGI_FORMAT_D16_UNORM;
    default: return _Format;
  }
}
}  // namespace

// Makes the writable and the read-only depth view. Called from Create with the mutex held and
// Texture set; a view that fails is left null without undoing the other.
void D3D11TextureData::MakeDepthViews(ID3D11Device* _Device) {
  D3D11_TEXTURE2D_DESC Made;
  Texture->GetDesc(&Made);
  D3D11_DEPTH_STENCIL_VIEW_DESC View;
  // Taken from the texture itself and not from this object's format, since the texture may belong
  // to the one it is shared from.
  View.Format = TypedDepthFormat(Made.Format);
  if (Made.SampleDesc.Count > 1) View.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DMS;
  // Comes after the multisample case on purpose: a view of one slice is addressed as an array
  // view, and this replaces the dimension.
  if (SharedSlice >= 0) {
    View.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
    View.FirstArraySlice = (UINT)SharedSlice;
  }
  if (_Device->CreateDepthStencilView(Texture, &View, &DepthView) != S_OK) DepthView = nullptr;
  // The read-only flag lets the same depth be tested and sampled together. Below feature level
  // 11.0 the flag stays off, and the second view is an ordinary one.
  if (GetPortServices().DeviceHasFeatureLevel11()) View.Flags = D3D11_DSV_READ_ONLY_DEPTH;
  if (_Device->CreateDepthStencilView(Texture, &View, &ReadOnlyDepthView) != S_OK) ReadOnlyDepthView = nullptr;
}

void D3D11TextureData::AdoptTargetView(ID3D11RenderTargetView* _View) {
  std::lock_guard<std::mutex> Guard(Mutex);
  bExternal = TRUE;
  // The new view gains its reference before the old one is released, so adopting the view already
  // held does not destroy it. bExternal was set above, and it keeps Create from making a texture
  // beside it.
  if (_View) _View->AddRef();
  ReleaseObject(TargetView);
  TargetView = _View;
}

// Makes the texture and its views once; the getters call it each time with the mutex held, and it
// returns at once when the texture exists. A texture that could not be made leaves Texture null,
// so the next getter tries again. The order matters: the format and sample count must be settled
// before the texture, and the texture before its views.
void D3D11TextureData::Create() {
  ID3D11Device* Device = Site.GetDevice();
  if (bExternal || Texture || !Device || SizeX == 0 || SizeY == 0) return;
  DXGI_FORMAT PlatformFormat =
      Format > PF_Unknown && Format < PF_MAX ? (DXGI_FORMAT)GPixelFormats[Format].PlatformFormat : DXGI_FORMAT_UNKNOWN;
  // Formats without a platform counterpart never get a texture, and the getters keep returning
  // null for them.
  if (PlatformFormat == DXGI_FORMAT_UNKNOWN) return;
  // Below feature level 11.0 BC7 cannot be sampled: its mips are transcoded to BC3 as they upload.
  bTranscodeBc7 = Format == PF_BC7 && !GetPortServices().DeviceHasFeatureLevel11();
  if (bTranscodeBc7) {
    // Keeps the color space: a texture flagged sRGB gets the sRGB form of BC3, so sampling
    // converts it as it would have done for BC7.
    PlatformFormat = GetSrgbFormat((DXGI_FORMAT)DXGI_FORMAT_BC3_UNORM, (Flags & TexCreate_SRGB) != 0);
  }
  const UBOOL bDepth = IsDepthFormat(Format);
  D3D11_TEXTURE2D_DESC Desc;
  Desc.Width = SizeX;
  Desc.Height = SizeY;
  Desc.MipLevels = NumMips;
  Desc.ArraySize = NumSlices;
  Desc.MiscFlags = bCube ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0u;
  Desc.Format = PlatformFormat;
  Desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | (bTarget ? (bDepth ? D3D11_BIND_DEPTH_STENCIL : D3D11_BIND_RENDER_TARGET) : 0u);
  if (IsDynamic()) {
    // Dynamic usage allows writing through a map and needs the CPU write flag with it. UploadLevel
    // makes the same IsDynamic choice, and the two must agree.
    Desc.Usage = D3D11_USAGE_DYNAMIC;
    Desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  }
  // A cube is drawn into face by face, through the surfaces over its faces.
  const UBOOL bTargetView = bTarget && !bDepth && (!bCube || SharedFrom);
  const UBOOL bUnorderedView = bTargetView && bUnorderedAccess;
  if (bUnorderedView) Desc.BindFlags |= D3D11_BIND_UNORDERED_ACCESS;
  const UBOOL bDepthView = bTarget && bDepth;
  // The most samples up to the request that the format has a quality level for.
  if (bTarget && RequestedSamples > 1) {
    // Tries rising counts and keeps the last that worked. A request for 8 on a format with levels
    // for 1, 2 and 4 ends with 4; when none works the description keeps its default count.
    for (UINT Count = 1; Count <= Min(RequestedSamples, 32u); ++Count) {
      uint32_t Levels = 0;
      if (Device->CheckMultisampleQualityLevels(PlatformFormat, Count, &Levels) == S_OK && Levels > 0) {
        Desc.SampleDesc.Count = Count;
      }
    }
    Desc.SampleDesc.Quality = 0;
  }
  const UBOOL bMultisampled = Desc.SampleDesc.Count > 1;
  if (SharedFrom) {
    // Takes the other object's mutex while this one's is held, and may create that texture on the
    // way. Sharing must therefore never run in a circle, or the locks would wait for each other.
    Texture = SharedFrom->GetTexture();
    if (!Texture) return;
    // This object holds a reference of its own, so ReleaseDeviceObjects can treat a shared texture
    // like one it made.
    Texture->AddRef();
    if (SharedSlice >= 0) {
      // Views of the one slice: a target of it, and its texels sampled.
      D3D11_RENDER_TARGET_VIEW_DESC Target;
      Target.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
      // Limits drawing to the slice this surface stands for, such as face 2 of a cube.
      Target.FirstArraySlice = (UINT)SharedSlice;
      if (bTargetView && Device->CreateRenderTargetView(Texture, &Target, &TargetView) != S_OK) TargetView = nullptr;
      if (bDepthView) MakeDepthViews(Device);
      D3D11_SHADER_RESOURCE_VIEW_DESC View;
      View.ViewDimension = GetPortServices().DeviceHasFeatureLevel11() ? D3D11_SRV_DIMENSION_TEXTURE2D : D3D11_SRV_DIMENSION_TEXTURECUBE;
      if (Device->CreateShaderResourceView(Texture, &View, &ShaderView) != S_OK) ShaderView = nullptr;
      return;
    }
    // A null description makes a view of the entire texture in its own format.
    if (bTargetView && Device->CreateRenderTargetView(Texture, nullptr, &TargetView) != S_OK) TargetView = nullptr;
    if (bUnorderedView && Device->CreateUnorderedAccessView(Texture, nullptr, &UnorderedView) != S_OK) {
      UnorderedView = nullptr;
    }
    if (bDepthView) MakeDepthViews(Device);
    return;
  }
  // A texture the engine let go of with this description is taken back as it is.
  if (bTarget || !Site.Slot->TexturePool.TakePooledTexture(Desc, TRUE, &Texture, &ShaderView)) {
    // Targets are always made new. For the rest this runs when the pool had no match; a pooled
    // texture comes with its shader view, and so skips both creations.
    if (Device->CreateTexture2D(&Desc, nullptr, &Texture) != S_OK) {
      Texture = nullptr;
      return;
    }
    SampleCount = Desc.SampleDesc.Count;
    // Every mip of every slice; a cube is sampled as one.
    D3D11_SHADER_RESOURCE_VIEW_DESC View;
    // The first match wins: multisampling comes before the cube, and the cube before the array,
    // since a cube has 6 slices and would otherwise be taken for an array.
    View.ViewDimension = bMultisampled ? D3D11_SRV_DIMENSION_TEXTURE2DMS
                         : bCube       ? D3D11_SRV_DIMENSION_TEXTURECUBE
                         : NumSlices > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY
                                         : D3D11_SRV_DIMENSION_TEXTURE2D;
    View.MipLevels = NumMips;
    if (Device->CreateShaderResourceView(Texture, &View, &ShaderView) != S_OK) ShaderView = nullptr;
  }
  // What was locked before the device was there is uploaded now.
  ID3D11DeviceContext* Context = Site.GetContext();
  for (size_t Subresource = 0; Context && Subresource < Levels.size(); ++Subresource) {
    // A level that was never locked or kept has no bytes to send, and its texels stay as the
    // texture came.
    if (Levels[Subresource].empty()) continue;
    UploadLevel(Context, (UINT)Subresource);
  }
  D3D11_RENDER_TARGET_VIEW_DESC TargetDesc;
  // Must agree with the texture's sample count, as Direct3D refuses a plain 2D view of a
  // multisampled texture.
  TargetDesc.ViewDimension = bMultisampled ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
  if (bTargetView && Device->CreateRenderTargetView(Texture, &TargetDesc, &TargetView) != S_OK) {
    TargetView = nullptr;
  }
  if (bUnorderedView && Device->CreateUnorderedAccessView(Texture, nullptr, &UnorderedView) != S_OK) {
    UnorderedView = nullptr;
  }
  if (bDepthView) MakeDepthViews(Device);
}

ID3D11DepthStencilView* D3D11TextureData::GetDepthView(UBOOL _bReadOnly) {
  std::lock_guard<std::mutex> Guard(Mutex);
  Create();
  // Both views show the same depth; the caller picks the read-only one when the depth is also
  // sampled.
  return _bReadOnly ? ReadOnlyDepthView : DepthView;
}

ID3D11ShaderResourceView* D3D11TextureData::GetShaderView() {
  std::lock_guard<std::mutex> Guard(Mutex);
  Create();
  return ShaderView;
}

ID3D11RenderTargetView* D3D11TextureData::GetTargetView() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // For an adopted view Create returns at once, and the view handed in from outside is what comes
  // back.
  Create();
  return TargetView;
}

ID3D11UnorderedAccessView* D3D11TextureData::GetUnorderedView() {
  std::lock_guard<std::mutex> Guard(Mutex);
  Create();
  // Null unless unordered access was allowed before the texture was made, as the bind flag has to
  // be in its description.
  return UnorderedView;
}

ID3D11Texture2D* D3D11TextureData::GetTexture() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // A surface that shares this texture calls here from its own Create, so the texture is made by
  // its owner even when the surface is used first.
  Create();
  return Texture;
}

void* D3D11TextureData::Lock(UINT _MipIndex, UINT& _OutStride, UINT _Slice) {
  std::lock_guard<std::mutex> Guard(Mutex);
  checkf(_MipIndex < NumMips, "Mip %u of a texture with %u mips", _MipIndex, NumMips);
  checkf(_Slice < NumSlices, "Slice %u of a texture with %u slices", _Slice, NumSlices);
  if (Levels.empty()) {
    // Sized once for all mips of all slices and never resized after that, so the pointer to one
    // level stays good while others are locked.
    Levels.resize((size_t)NumMips * NumSlices);
    LockedLevels.assign((size_t)NumMips * NumSlices, FALSE);
    TranscodedLevels.assign((size_t)NumMips * NumSlices, FALSE);
  }
  // Direct3D's numbering: all mips of slice 0, then those of slice 1. With 4 mips, slice 2 and mip
  // 1 is 2 * 4 + 1 = 9.
  const UINT Subresource = _Slice * NumMips + _MipIndex;
  checkf(!LockedLevels[Subresource], "A texture mip is locked already");
  LockedLevels[Subresource] = TRUE;
  std::vector<BYTE>& Level = Levels[Subresource];
  // Bytes from an earlier lock are still there, since resizing to the same size changes nothing;
  // the first lock gives zeros.
  Level.resize(CalcTextureMipSize(SizeX, SizeY, Format, _MipIndex));
  _OutStride = CalcTextureMipPitch(SizeX, Format, _MipIndex);
  return Level.data();
}

void D3D11TextureData::Unlock(UINT _MipIndex, UINT _Slice) {
  std::lock_guard<std::mutex> Guard(Mutex);
  const UINT Subresource = _Slice * NumMips + _MipIndex;
  // The mip is checked on its own, because mip 4 of a 4-mip texture would otherwise land on mip 0
  // of the next slice. The size check catches an unlock before the first lock, when the lists are
  // still empty.
  checkf(_MipIndex < NumMips && Subresource < LockedLevels.size() && LockedLevels[Subresource],
         "Unlock of a mip that was never locked");
  LockedLevels[Subresource] = FALSE;
  // The caller may have written fresh BC7 blocks, so the level has to be transcoded again before
  // it is uploaded.
  TranscodedLevels[Subresource] = FALSE;
  ID3D11DeviceContext* Context = Site.GetContext();
  // With no texture yet, the bytes wait in Levels until Create uploads them.
  if (Texture && Context) UploadLevel(Context, Subresource);
}

// Sends one level from the CPU copy to the texture. Callers hold the mutex and have checked that
// Texture is there.
void D3D11TextureData::UploadLevel(ID3D11DeviceContext* _Context, UINT _Subresource) {
  const UINT Mip = _Subresource % NumMips;
  std::vector<BYTE>& Level = Levels[_Subresource];
  if (bTranscodeBc7 && !TranscodedLevels[_Subresource]) {
    // BC3 blocks are as large as BC7's: the pitch and size stay.
    TranscodeBc7MipToBc3(Level.data(), Max(SizeX >> Mip, 1u), Max(SizeY >> Mip, 1u));
    // Transcoding writes over the level in place, so a second pass would read BC3 blocks as BC7.
    // The flag prevents that when the level is uploaded again for a new device.
    TranscodedLevels[_Subresource] = TRUE;
  }
  const UINT Pitch = CalcTextureMipPitch(SizeX, Format, Mip);
  if (!IsDynamic()) {
    _Context->UpdateSubresource(Texture, _Subresource, nullptr, Level.data(), Pitch, 0);
    return;
  }
  // A dynamic texture is only written through a map of the whole subresource.
  D3D11_MAPPED_SUBRESOURCE Mapped;
  // Discarding drops the old texels, which is why all rows are written below. If the map fails the
  // upload is skipped; the bytes remain in Levels.
  if (_Context->Map(Texture, _Subresource, D3D11_MAP_WRITE_DISCARD, 0, &Mapped) != S_OK || !Mapped.pData) return;
  const UINT Rows = Pitch ? (UINT)(Level.size() / Pitch) : 0;
  for (UINT Row = 0; Row < Rows; ++Row) {
    // Copied row by row because the driver may pad its rows. With a pitch of 20 and a mapped pitch
    // of 32, row 2 moves from offset 40 to offset 64.
    memcpy((BYTE*)Mapped.pData + (SIZE_T)Row * Mapped.RowPitch, Level.data() + (SIZE_T)Row * Pitch, Pitch);
  }
  _Context->Unmap(Texture, _Subresource);
}

// Stores texels that reached the texture some other way, so that Create can restore them on a new
// device. Nothing is uploaded here. Null rows or a subresource out of range are ignored.
void D3D11TextureData::KeepLevel(UINT _Subresource, const BYTE* _Rows, UINT _RowPitch) {
  std::lock_guard<std::mutex> Guard(Mutex);
  if (!_Rows || _Subresource >= NumMips * NumSlices) return;
  if (Levels.empty()) {
    Levels.resize((size_t)NumMips * NumSlices);
    LockedLevels.assign((size_t)NumMips * NumSlices, FALSE);
    TranscodedLevels.assign((size_t)NumMips * NumSlices, FALSE);
  }
  const UINT Mip = _Subresource % NumMips;
  const UINT Pitch = CalcTextureMipPitch(SizeX, Format, Mip);
  std::vector<BYTE>& Level = Levels[_Subresource];
  Level.resize(CalcTextureMipSize(SizeX, SizeY, Format, Mip));
  const UINT Rows = Pitch ? (UINT)(Level.size() / Pitch) : 0;
  for (UINT Row = 0; Row < Rows; ++Row) {
    // The source may have wider rows than the copy, so each side steps by its own pitch and just
    // the packed bytes are taken.
    memcpy(Level.data() + (SIZE_T)Row * Pitch, _Rows + (SIZE_T)Row * _RowPitch, Pitch);
  }
}

ID3D11Texture2D* D3D11TextureData::GetLockableTexture() {
  std::lock_guard<std::mutex> Guard(Mutex);
  Create();
  // A caller writing straight into the texture would put BC7 blocks into one made as BC3. Null
  // tells it to go through Lock, where they are transcoded.
  return bTranscodeBc7 ? nullptr : Texture;
}

UBOOL IsDepthFormat(EPixelFormat _Format) {
  // These formats get depth views instead of target views, and count as 0 bytes in the pool.
  return _Format == PF_DepthStencil || _Format == PF_ShadowDepth || _Format == PF_FilteredShadowDepth ||
         _Format == PF_D24;
}

D3D11Texture2D::D3D11Texture2D(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _NumMips,
                               EPixelFormat _Format, DWORD _Flags)
    : TNullRHIResource(_Site.Tracker, TextureRecord(_SizeX, _SizeY, _NumMips, _Format, _Flags), _SizeX, _SizeY, _NumMips,
                       _Format, _Flags),
      Data(_Site, _SizeX, _SizeY, _NumMips, _Format, _Flags, (_Flags & TexCreate_ResolveTargetable) != 0) {
  if (!(_Flags & TexCreate_ResolveTargetable) && !IsDepthFormat(_Format)) {
    // Counts plain textures toward the memory total; resolve targets and depth formats are left
    // out. The amount is stored so that the destructor takes off exactly what was added here.
    CountedBytes = (SQWORD)CalcTextureSize(_SizeX, _SizeY, _Format, _NumMips);
    AllocatedTextureMemory.fetch_add(CountedBytes);
  }
}

D3D11Texture2D::~D3D11Texture2D() { AllocatedTextureMemory.fetch_sub(CountedBytes); }

D3D11TextureCube::D3D11TextureCube(const D3D11ResourceSite& _Site, UINT _Size, UINT _NumMips, EPixelFormat _Format,
                                   DWORD _Flags)
    : TNullRHIResource(_Site.Tracker, TextureRecord(_Size, _Size, _NumMips, _Format, _Flags), _Size, _NumMips, _Format,
                       _Flags),
      Data(_Site, _Size, _Size, _NumMips, _Format, _Flags, (_Flags & TexCreate_ResolveTargetable) != 0, 6, TRUE) {
  if (!IsDepthFormat(_Format)) {
    // All six faces are counted. Unlike the 2D texture, a cube that can be resolved into is
    // counted too.
    CountedBytes = 6 * (SQWORD)CalcTextureSize(_Size, _Size, _Format, _NumMips);
    AllocatedTextureMemory.fetch_add(CountedBytes);
  }
}

D3D11TextureCube::~D3D11TextureCube() { AllocatedTextureMemory.fetch_sub(CountedBytes); }

D3D11Texture2DArray::D3D11Texture2DArray(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _SizeZ,
                                         UINT _NumMips, EPixelFormat _Format, DWORD _Flags)
    : TNullRHIResource(_Site.Tracker,
                       [&] {
                         FNullRHIResourceRecord Record = TextureRecord(_SizeX, _SizeY, _NumMips, _Format, _Flags);
                         // The slice count goes into the record's Size field, as it has no field
                         // for depth. The same number becomes the slice count of the texture data,
                         // which is never a target.
                         Record.Size = _SizeZ;
                         return Record;
                       }(),
                       _SizeX, _SizeY, _SizeZ, _NumMips, _Format, _Flags),
      Data(_Site, _SizeX, _SizeY, _NumMips, _Format, _Flags, FALSE, _SizeZ, FALSE) {}

D3D11TextureData* GetD3D11TextureData(FRHITexture* _Texture) {
  // Tries each class in turn, since they have no common base that holds the data. A null pointer
  // or a volume texture fails all three casts and gives null.
  if (auto* Plain = dynamic_cast<D3D11Texture2D*>(_Texture)) return &Plain->Data;
  if (auto* Cube = dynamic_cast<D3D11TextureCube*>(_Texture)) return &Cube->Data;
  if (auto* Slices = dynamic_cast<D3D11Texture2DArray*>(_Texture)) return &Slices->Data;
  return nullptr;
}

D3D11Surface::D3D11Surface(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                           DWORD _Flags, FRHITexture* _ResolveTarget, const TCHAR* _Usage)
    : TNullRHIResource(_Site.Tracker,
                       [&] {
                         FNullRHIResourceRecord Record = TextureRecord(_SizeX, _SizeY, 1, _Format, _Flags);
                         Record.UsageName = _Usage ? _Usage : TEXT("");
                         return Record;
                       }(),
                       _SizeX, _SizeY, _Format, _Flags, _ResolveTarget, FALSE, _Usage),
      Data(_Site, _SizeX, _SizeY, 1, _Format, _Flags, TRUE) {
  // Multisampled, it draws into a texture of its own and resolves into the other.
  const UBOOL bMultisample = (_Flags & TargetSurfCreate_Multisample) && GSystemSettings.MaxMultiSamples != 0 &&
                             _Site.Slot->bMultisampleAllowed.load();
  // A request and not a promise: Create lowers it to what the format supports. It has to be made
  // before the first getter, as the texture is made just once.
  if (bMultisample) Data.RequestMultisample((UINT)Max(GSystemSettings.MaxMultiSamples, 1));
  // Without a texture of its own asked for, it draws straight into the texture it resolves to.
  auto* Resolved = dynamic_cast<D3D11Texture2D*>(_ResolveTarget);
  // Sharing needs three things at once: a 2D texture to resolve to, no dedicated flag and no
  // multisampling. Sharing despite multisampling would tie the surface to a texture with a single
  // sample.
  if (Resolved && !(_Flags & TargetSurfCreate_Dedicated) && !bMultisample) Data.ShareTextureOf(&Resolved->Data);
  if (_Flags & TargetSurfCreate_UnorderedAccess) Data.AllowUnorderedAccess();
}

D3D11Surface::D3D11Surface(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, ID3D11RenderTargetView* _View,
                           const TCHAR* _Usage)
    : TNullRHIResource(_Site.Tracker,
                       [&] {
                         FNullRHIResourceRecord Record = TextureRecord(_SizeX, _SizeY, 1, PF_A8R8G8B8, 0);
                         Record.UsageName = _Usage;
                         return Record;
                       }(),
                       _SizeX, _SizeY, PF_A8R8G8B8, 0u, nullptr, TRUE, _Usage),
      Data(_Site, _SizeX, _SizeY, 1, PF_A8R8G8B8, 0, TRUE) {
  // The surface draws into a view made elsewhere and never has a texture or shader view of its
  // own. It gains its own reference, so the caller still has to release the one it holds.
  Data.AdoptTargetView(_View);
}

D3D11Surface::D3D11Surface(const D3D11ResourceSite& _Site, UINT _Size, EPixelFormat _Format, DWORD _Flags,
                           FRHITexture* _Texture, UINT _Face)
    : TNullRHIResource(_Site.Tracker, TextureRecord(_Size, _Size, 1, _Format, _Flags), _Size, _Size, _Format, _Flags,
                       _Texture, FALSE, TEXT("")),
      Data(_Site, _Size, _Size, 1, _Format, _Flags, TRUE) {
  // Recorded even when the surface has its own texture, because a resolve still has to know which
  // face it goes to.
  ResolveSlice = _Face;
  D3D11TextureData* Owner = GetD3D11TextureData(_Texture);
  // Without the dedicated flag the surface is a window onto one face of the owner, and drawing
  // lands there with no resolve.
  if (Owner && !(_Flags & TargetSurfCreate_Dedicated)) Data.ShareSliceOf(Owner, _Face);
}

ID3D11ShaderResourceView* GetD3D11ShaderView(FRHITexture* _Texture) {
  // Volumes come first, as they keep their own texture and view and GetD3D11TextureData does not
  // know them.
  if (auto* Volume = dynamic_cast<D3D11Texture3D*>(_Texture)) return Volume->GetShaderView();
  D3D11TextureData* Data = GetD3D11TextureData(_Texture);
  return Data ? Data->GetShaderView() : nullptr;
}

namespace {
// A volume mip's packed row pitch and row count, in blocks of its format.
void MeasureVolumeMip(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT& _OutRowPitch, UINT& _OutRows) {
  const FPixelFormatInfo& Info = GPixelFormats[_Format];
  // Guards the divisions below against a format whose block size is zero.
  const UINT BlockX = Max(Info.BlockSizeX, 1), BlockY = Max(Info.BlockSizeY, 1);
  // Rounds up to whole blocks. With blocks of 4 by 4 texels and 16 bytes, a mip of 10 by 6 takes 3
  // blocks across and 2 down: a pitch of 48 bytes and 2 rows.
  _OutRowPitch = (_SizeX + BlockX - 1) / BlockX * (UINT)Info.BlockBytes;
  _OutRows = (_SizeY + BlockY - 1) / BlockY;
}
}  // namespace

D3D11Texture3D::D3D11Texture3D(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _SizeZ, UINT _NumMips,
                               EPixelFormat _Format, DWORD _Flags, const void* _Data)
    : TNullRHIResource(_Site.Tracker,
                       [&] {
                         FNullRHIResourceRecord Record = TextureRecord(_SizeX, _SizeY, _NumMips, _Format, _Flags);
                         Record.Size = _SizeZ;
                         return Record;
                       }(),
                       _SizeX, _SizeY, _SizeZ, Max(_NumMips, 1u), _Format, _Flags),
      Site(_Site) {
  if (_Data && _Format > PF_Unknown && _Format < PF_MAX) {
    UINT RowPitch = 0, Rows = 0;
    MeasureVolumeMip(_SizeX, _SizeY, _Format, RowPitch, Rows);
    const BYTE* Bytes = static_cast<const BYTE*>(_Data);
    // Copies the caller's top mip, packed, for all depth slices, so the caller can free its memory
    // and the texture can be made again after a device change. The data must be at least pitch
    // times rows times depth long.
    TopMip.assign(Bytes, Bytes + (SIZE_T)RowPitch * Rows * _SizeZ);
  }
  Site.Slot->Registry.Add(this);
}

D3D11Texture3D::~D3D11Texture3D() {
  Site.Slot->Registry.Remove(this);
  ReleaseDeviceObjects();
}

void D3D11Texture3D::ReleaseDeviceObjects() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // TopMip is kept, so the volume comes back with its contents at the next GetShaderView or
  // GetTexture.
  ReleaseObject(ShaderView);
  ReleaseObject(Texture);
}

void D3D11Texture3D::Create() {
  ID3D11Device* Device = Site.GetDevice();
  // Covers three cases in one: made already, no device, or a size or format that cannot become a
  // texture. The format check must come before GPixelFormats is indexed below.
  if (Texture || !Device || SizeX == 0 || SizeY == 0 || SizeZ == 0 || Format <= PF_Unknown || Format >= PF_MAX) return;
  const DXGI_FORMAT PlatformFormat = GetSrgbFormat((DXGI_FORMAT)GPixelFormats[Format].PlatformFormat, (Flags & TexCreate_SRGB) != 0);
  if (PlatformFormat == DXGI_FORMAT_UNKNOWN) return;
  D3D11_TEXTURE3D_DESC Desc;
  Desc.Width = SizeX;
  Desc.Height = SizeY;
  Desc.Depth = SizeZ;
  Desc.MipLevels = NumMips;
  Desc.Format = PlatformFormat;
  Desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  // Only the top mip is given: the others start empty.
  std::vector<D3D11_SUBRESOURCE_DATA> Initial(NumMips);
  UINT RowPitch = 0, Rows = 0;
  MeasureVolumeMip(SizeX, SizeY, Format, RowPitch, Rows);
  std::vector<BYTE> Empty;
  for (UINT Mip = 0; Mip < NumMips && !TopMip.empty(); ++Mip) {
    UINT MipPitch = 0, MipRows = 0;
    MeasureVolumeMip(Max(SizeX >> Mip, 1u), Max(SizeY >> Mip, 1u), Format, MipPitch, MipRows);
    if (Mip == 0) {
      Initial[Mip].pSysMem = TopMip.data();
    } else {
      // One block of zeros serves all lower mips. Mip 1 is the largest of them and sets the size;
      // the later ones fit in it, so the vector does not move and the pointers stored earlier stay
      // valid. For 16 by 16 by 16 texels of 4 bytes that is 8 * 8 * 8 * 4 = 2048 bytes.
      Empty.resize(Max(Empty.size(), (SIZE_T)MipPitch * MipRows * Max(SizeZ >> Mip, 1u)));
      Initial[Mip].pSysMem = Empty.data();
    }
    Initial[Mip].SysMemPitch = MipPitch;
    // The distance between two depth slices, as the rows are packed with no gap.
    Initial[Mip].SysMemSlicePitch = MipPitch * MipRows;
  }
  // Without a top mip no initial data is passed, and Direct3D leaves the contents undefined.
  if (Device->CreateTexture3D(&Desc, TopMip.empty() ? nullptr : Initial.data(), &Texture) != S_OK) {
    Texture = nullptr;
    return;
  }
  D3D11_SHADER_RESOURCE_VIEW_DESC View;
  View.Format = PlatformFormat;
  View.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
  View.MostDetailedMip = 0;
  View.MipLevels = NumMips;
  // The texture is kept without its view. As Create returns once Texture is set, the view stays
  // null until the device objects are released.
  if (Device->CreateShaderResourceView(Texture, &View, &ShaderView) != S_OK) ShaderView = nullptr;
}

ID3D11ShaderResourceView* D3D11Texture3D::GetShaderView() {
  std::lock_guard<std::mutex> Guard(Mutex);
  // The view and the texture are made in one go, whichever getter is called first.
  Create();
  return ShaderView;
}

ID3D11Texture3D* D3D11Texture3D::GetTexture() {
  std::lock_guard<std::mutex> Guard(Mutex);
  Create();
  return Texture;
}

ID3D11RenderTargetView* GetD3D11TargetView(FRHISurface* _Surface) {
  // A null surface and one of another class both fail the cast and give null. The call may create
  // the texture, so even a simple lookup can do device work.
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  return Surface ? Surface->Data.GetTargetView() : nullptr;
}

ID3D11UnorderedAccessView* GetD3D11UnorderedView(FRHISurface* _Surface) {
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  return Surface ? Surface->Data.GetUnorderedView() : nullptr;
}

ID3D11DepthStencilView* GetD3D11DepthView(FRHISurface* _Surface, UBOOL _bReadOnly) {
  auto* Surface = dynamic_cast<D3D11Surface*>(_Surface);
  // Null also comes back for a color surface, since depth views are made just for targets with a
  // depth format.
  return Surface ? Surface->Data.GetDepthView(_bReadOnly) : nullptr;
}
