// Room for draws from caller memory: a thread that draws directly appends to buffers of its own; a
// recording thread takes room from one of two rings of pages that every thread shares, so that
// recorded data stays where it is until the command lists run.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

#include <atomic>
#include <mutex>

class FCriticalSection;
class ID3D11Buffer;
class ID3D11Device;
class ID3D11DeviceContext;

enum { NumRingPages = 32, VertexRingPageBytes = 1048576, IndexRingPageBytes = 524288 };

// One dynamic Direct3D buffer and its mapping.
struct DynamicBufferPage {
  ID3D11Buffer* Buffer = nullptr;
  DWORD Size = 0;
  BYTE* Mapped = nullptr;
  ~DynamicBufferPage();
};

class DynamicBufferManager {
public:
  // _ImmediateLock guards every Map and Unmap of the immediate context.
  explicit DynamicBufferManager(FCriticalSection& _ImmediateLock);
  ~DynamicBufferManager();

  void SetDevice(ID3D11Device* _Device, ID3D11DeviceContext* _Immediate);
  // Releases every page (with the device).
  void ReleasePages();

  // Copies _ElementSize x _NumElements bytes into room for them: the thread's own buffer, or a ring
  // page while it records. Returns the page and the offset, or null with the error flag set when a
  // recording needs a whole page or more. With the error flag already set nothing is copied.
  // _bUnmap: the page is unmapped again once the data is in (one lock for both).
  DynamicBufferPage* AllocateAndCopy(INT _ContextIndex, UINT _ElementSize, UINT _NumElements, const void* _Data,
                                     UBOOL _bIndexData, UINT& _OutOffset, UBOOL& _bInOutError,
                                     UBOOL _bUnmap = FALSE);
  void Unmap(DynamicBufferPage* _Page);
  void BeginRecording(INT _ContextIndex);
  void EndRecording(INT _ContextIndex);
  // At the start of a frame: the rings and the own buffers from their beginning.
  void ResetFrame();

  // What tests read: the ring counters, whether a ring page exists, the last map type.
  DWORD GetRingCounter(UBOOL _bIndex) const { return Rings[_bIndex ? 1 : 0].Counter.load(); }
  const DynamicBufferPage* GetRingPage(UBOOL _bIndex, INT _Page) const { return Rings[_bIndex ? 1 : 0].Pages[_Page]; }
  uint32_t GetLastMapType() const { return LastMapType; }

private:
  struct FRing {
    DynamicBufferPage* Pages[NumRingPages] = {};
    std::atomic<DWORD> Counter{0};
    DWORD PageBytes = 0;
  };
  struct FThreadRecord {
    DynamicBufferPage* OwnPages[2] = {};  // vertex, index
    DWORD Used[2] = {};
    UBOOL bRecording = FALSE;
  };
  DynamicBufferPage* MakePage(DWORD _Bytes, UBOOL _bIndex) const;

  FCriticalSection& ImmediateLock;
  // Guards the creation of ring pages and the wrap of a ring's counter.
  std::mutex RingPageLock;
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Immediate = nullptr;
  FRing Rings[2];
  FThreadRecord Threads[MaxSceneRecordingThreads];
  uint32_t LastMapType = 0;
};
