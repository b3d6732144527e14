/*
 * Hands out space in dynamic vertex and index buffers and copies the caller's data into it. A
 * context that is recording reserves space from ring pages shared by all contexts, through an
 * atomic counter, while a context that isn't recording appends to a page of its own. RingPageLock
 * covers ring page creation and wraparound, and ImmediateLock covers mapping, copying and
 * unmapping. SetDevice must come before allocations, since pages made without a device have no
 * buffer.
 */
#include "D3D11DynamicBuffers.h"

#include <cstring>

#include "D3D11.h"
#include "UnSync.h"
#include "WinError.h"

DynamicBufferPage::~DynamicBufferPage() {
  if (Buffer) Buffer->Release();
}

// Slot 0 holds vertices and slot 1 indices; OwnPages and Used follow the same order.
DynamicBufferManager::DynamicBufferManager(FCriticalSection& _ImmediateLock) : ImmediateLock(_ImmediateLock) {
  Rings[0].PageBytes = VertexRingPageBytes;
  Rings[1].PageBytes = IndexRingPageBytes;
}

DynamicBufferManager::~DynamicBufferManager() { ReleasePages(); }

void DynamicBufferManager::SetDevice(ID3D11Device* _Device, ID3D11DeviceContext* _Immediate) {
  // Must run first, because it also nulls Device and Immediate.
  ReleasePages();
  Device = _Device;
  Immediate = _Immediate;
}

void DynamicBufferManager::ReleasePages() {
  for (FRing& Ring : Rings) {
    for (DynamicBufferPage*& Page : Ring.Pages) {
      delete Page;
      Page = nullptr;
    }
    Ring.Counter.store(0);
  }
  for (FThreadRecord& Thread : Threads) {
    for (INT Kind = 0; Kind < 2; ++Kind) {
      delete Thread.OwnPages[Kind];
      Thread.OwnPages[Kind] = nullptr;
      Thread.Used[Kind] = 0;
    }
  }
  Device = nullptr;
  Immediate = nullptr;
}

// Doesn't return null on failure: the page comes back with a null Buffer and stays cached, so
// callers must test Buffer.
DynamicBufferPage* DynamicBufferManager::MakePage(DWORD _Bytes, UBOOL _bIndex) const {
  DynamicBufferPage* Page = new DynamicBufferPage;
  Page->Size = _Bytes;
  D3D11_BUFFER_DESC Desc;
  Desc.ByteWidth = _Bytes;
  Desc.Usage = D3D11_USAGE_DYNAMIC;
  Desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  Desc.BindFlags = _bIndex ? D3D11_BIND_INDEX_BUFFER : D3D11_BIND_VERTEX_BUFFER;
  if (!Device || Device->CreateBuffer(&Desc, nullptr, &Page->Buffer) != S_OK) Page->Buffer = nullptr;
  return Page;
}

DynamicBufferPage* DynamicBufferManager::AllocateAndCopy(INT _ContextIndex, UINT _ElementSize, UINT _NumElements,
                                                          const void* _Data, UBOOL _bIndexData, UINT& _OutOffset,
                                                          UBOOL& _bInOutError, UBOOL _bUnmap) {
  const INT Kind = _bIndexData ? 1 : 0;
  FRing& Ring = Rings[Kind];
  FThreadRecord& Thread = Threads[_ContextIndex];
  const QWORD Wanted = (QWORD)_ElementSize * _NumElements;
  DynamicBufferPage* Page = nullptr;
  DWORD Offset = 0;
  if (Thread.bRecording) {
    // A request this large could not pass the fit test below, so the loop would never end. The
    // check also keeps the cast to DWORD lossless.
    if (Wanted >= Ring.PageBytes) {
      _bInOutError = TRUE;
      return nullptr;
    }
    const DWORD Bytes = (DWORD)Wanted;
    for (;;) {
      // The counter is a running byte position across the whole ring. With 1000-byte pages, an Old
      // of 2300 means page 2, offset 300.
      const DWORD Old = Ring.Counter.fetch_add(Bytes);
      const DWORD PageIndex = Old / Ring.PageBytes;
      Offset = Old % Ring.PageBytes;
      if (PageIndex >= NumRingPages) {
        // Past the last page: the first thread here starts the ring over.
        std::lock_guard<std::mutex> Lock(RingPageLock);
        // If another thread has already reset the counter, it is normally below Old, and a second
        // reset would hand out the same space twice.
        if (Ring.Counter.load() > Old) Ring.Counter.store(0);
        continue;
      }
      // Data never straddles a page end: the rest of the page is given up.
      if (Offset + Bytes >= Ring.PageBytes) continue;
      if (!Ring.Pages[PageIndex]) {
        std::lock_guard<std::mutex> Lock(RingPageLock);
        // Tested again under the lock, as another thread may have made the page meanwhile.
        if (!Ring.Pages[PageIndex]) Ring.Pages[PageIndex] = MakePage(Ring.PageBytes, _bIndexData);
      }
      Page = Ring.Pages[PageIndex];
      break;
    }
  } else {
    const DWORD Bytes = Wanted > 0xffffffffull ? 0xffffffffu : (DWORD)Wanted;
    DynamicBufferPage*& Own = Thread.OwnPages[Kind];
    if (!Own) Own = MakePage(Ring.PageBytes, _bIndexData);
    if (Own->Size < Bytes) {
      delete Own;
      Own = MakePage(Bytes, _bIndexData);
    }
    // An oversized request fails this test too, so a page just enlarged starts at offset 0. Offset
    // 0 leads to a discarding map below, while later offsets promise not to overwrite earlier
    // data.
    if (Thread.Used[Kind] + (QWORD)Bytes < Ring.PageBytes) {
      Offset = Thread.Used[Kind];
      Thread.Used[Kind] += Bytes;
    } else {
      Offset = 0;
      Thread.Used[Kind] = Bytes;
    }
    Page = Own;
  }
  _OutOffset = Offset;
  if (_bInOutError || !Page->Buffer) return Page;
  const uint32_t MapType = Offset == 0 || Thread.bRecording ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE;
  FScopeLock Lock(&ImmediateLock);
  LastMapType = MapType;
  // A page left mapped by an earlier call is reused without mapping again.
  if (!Page->Mapped && Immediate) {
    D3D11_MAPPED_SUBRESOURCE Mapped;
    if (Immediate->Map(Page->Buffer, 0, MapType, 0, &Mapped) == S_OK) Page->Mapped = (BYTE*)Mapped.pData;
  }
  if (Page->Mapped && _Data) memcpy(Page->Mapped + Offset, _Data, (SIZE_T)Wanted);
  if (_bUnmap && Page->Mapped) {
    Immediate->Unmap(Page->Buffer, 0);
    Page->Mapped = nullptr;
  }
  return Page;
}

// Ends a mapping that AllocateAndCopy left open because _bUnmap was false.
void DynamicBufferManager::Unmap(DynamicBufferPage* _Page) {
  if (!_Page || !_Page->Mapped || !Immediate) return;
  FScopeLock Lock(&ImmediateLock);
  Immediate->Unmap(_Page->Buffer, 0);
  _Page->Mapped = nullptr;
}

void DynamicBufferManager::BeginRecording(INT _ContextIndex) { Threads[_ContextIndex].bRecording = TRUE; }

void DynamicBufferManager::EndRecording(INT _ContextIndex) {
  if (_ContextIndex == 0) {
    // What is drawn after the recording never shares a page with what was recorded.
    for (FRing& Ring : Rings) {
      DWORD Current = Ring.Counter.load();
      // Rounds up to the next page start, so 2300 becomes 3000 with 1000-byte pages, and 3000
      // stays put. A failed exchange reloads Current and the test repeats.
      while (Current % Ring.PageBytes != 0 &&
             !Ring.Counter.compare_exchange_weak(Current, (Current / Ring.PageBytes + 1) * Ring.PageBytes)) {
      }
    }
  }
  Threads[_ContextIndex].bRecording = FALSE;
}

// Rewinds positions but keeps the pages for reuse.
void DynamicBufferManager::ResetFrame() {
  for (FRing& Ring : Rings) Ring.Counter.store(0);
  for (FThreadRecord& Thread : Threads) Thread.Used[0] = Thread.Used[1] = 0;
}
