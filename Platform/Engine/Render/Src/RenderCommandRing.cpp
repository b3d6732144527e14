/*
 * Passes render commands from a writer to a reader in order through one circular block of memory.
 * AllocateCommand finds contiguous space, the command must be built there, and only then may
 * Publish expose it to RunCommands, which executes and destroys it. Written and Read are running
 * byte totals, taken modulo Capacity only to form an address, so equal totals mean an empty ring.
 */
#include "RenderCommandRing.h"

#include "UnOutputDevice.h"

#include <chrono>
#include <cstdlib>
#include <thread>

FRenderCommandRing::FRenderCommandRing(UINT InCapacity)
    : Capacity(RoundUp(InCapacity > (UINT)MinCapacity ? InCapacity : (UINT)MinCapacity)) {
  Data = static_cast<BYTE*>(std::aligned_alloc(Alignment, Capacity));
  checkf(Data, "No memory for a render command ring of %u bytes", Capacity);
}

FRenderCommandRing::~FRenderCommandRing() {
  // Commands never run are still destroyed, as a reader would.
  while (Read.load() != Written.load()) {
    FRingRenderCommand* Command = reinterpret_cast<FRingRenderCommand*>(Data + Read.load() % Capacity);
    const UINT Bytes = Command->RingBytes;
    Command->~FRingRenderCommand();
    Read.fetch_add(Bytes);
  }
  std::free(Data);
}

UINT FRenderCommandRing::GetNumPendingBytes() const { return (UINT)(Written.load() - Read.load()); }

void* FRenderCommandRing::AllocateCommand(UINT Bytes) {
  auto WaitForRoom = [&](UINT _Wanted) {
    // The worker frees room as it runs commands; a full ring is rare, so it is waited for plainly.
    while (Capacity - (UINT)(Written.load() - Read.load()) < _Wanted) {
      Wake();
      std::this_thread::sleep_for(std::chrono::milliseconds(0));
      std::this_thread::yield();
    }
  };
  const UINT Offset = (UINT)(Written.load() % Capacity);
  const UINT Left = Capacity - Offset;
  // A command never wraps. With a Capacity of 1024 and Written at 4000, the offset is 928 and 96
  // bytes are left; a 128-byte command first publishes a 96-byte skip, moving Written to 4096 and
  // the offset to 0.
  if (Left < Bytes) {
    WaitForRoom(Left);
    FSkipRenderCommand* Skip = new (Data + Offset) FSkipRenderCommand();
    Skip->RingBytes = Left;
    Publish(Left);
  }
  WaitForRoom(Bytes);
  return Data + Written.load() % Capacity;
}

void FRenderCommandRing::Publish(UINT Bytes) {
  {
    // Raising Written under the mutex keeps the wake-up from falling between a reader's empty
    // check and its sleep.
    std::lock_guard<std::mutex> Lock(WaitMutex);
    Written.fetch_add(Bytes);
    WriteOffset.store((UINT)(Written.load() % Capacity));
  }
  WaitCondition.notify_one();
}

void FRenderCommandRing::Wake() { WaitCondition.notify_all(); }

INT FRenderCommandRing::RunCommands(UINT WaitMilliseconds, std::mutex* Lock) {
  {
    std::unique_lock<std::mutex> Waiting(WaitMutex);
    if (Read.load() == Written.load()) {
      WaitCondition.wait_for(Waiting, std::chrono::milliseconds(WaitMilliseconds),
                             [&] { return Read.load() != Written.load(); });
    }
  }
  INT NumRun = 0;
  while (Read.load() != Written.load()) {
    FRingRenderCommand* Command = nullptr;
    {
      std::unique_lock<std::mutex> Taking;
      if (Lock) Taking = std::unique_lock<std::mutex>(*Lock);
      Command = reinterpret_cast<FRingRenderCommand*>(Data + Read.load() % Capacity);
    }
    // Read before the destructor ends the command's life.
    const UINT Bytes = Command->RingBytes;
    Command->Execute();
    Command->~FRingRenderCommand();
    // Advanced only after destruction, since this lets the writer reuse the bytes.
    Read.fetch_add(Bytes);
    ReadOffset.store((UINT)(Read.load() % Capacity));
    // Skip commands are counted too.
    ++NumRun;
  }
  return NumRun;
}
