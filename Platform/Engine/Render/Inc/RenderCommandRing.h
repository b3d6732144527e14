// Rings of render commands: a ring buffer of variable-size commands written by one thread (the
// rendering thread) and run in order by one worker. A command is built in place in the ring; when
// too few bytes are left before the ring's end for the next one, the rest is filled with a skip
// command and the command goes at the ring's start. A writer that finds the ring full waits for the
// worker to free room.
#pragma once

#include "CoreTypes.h"
#include "RenderingThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>

class FRenderCommandRing;

// A command that lives in a ring: it knows how many of the ring's bytes it holds.
class FRingRenderCommand : public FRenderCommand {
public:
  UINT RingBytes = 0;
};

// Fills the end of a ring that the next command did not fit into.
class FSkipRenderCommand final : public FRingRenderCommand {
public:
  void Execute() override {}
  const TCHAR* DescribeCommand() const override { return TEXT("FSkipRenderCommand"); }
};

class FRenderCommandRing {
public:
  // Commands are placed on this grain, so the bytes left before the end always hold a skip.
  enum { Alignment = 16 };
  static_assert(sizeof(FSkipRenderCommand) <= Alignment, "a skip command fills one grain");

  explicit FRenderCommandRing(UINT InCapacity = 64 * 1024);
  ~FRenderCommandRing();
  FRenderCommandRing(const FRenderCommandRing&) = delete;
  FRenderCommandRing& operator=(const FRenderCommandRing&) = delete;

  // Writer: builds a command of type T in the ring and publishes it.
  template <class T, class... ArgTypes> void Enqueue(ArgTypes&&... Args) {
    static_assert(sizeof(T) + Alignment <= (SIZE_T)MinCapacity, "a command larger than a ring");
    const UINT Bytes = RoundUp((UINT)sizeof(T));
    void* Room = AllocateCommand(Bytes);
    T* Command = new (Room) T(std::forward<ArgTypes>(Args)...);
    Command->RingBytes = Bytes;
    Publish(Bytes);
  }

  // Reader: runs the published commands one by one, in order, for at most WaitMilliseconds while
  // none is there; returns how many ran (skip commands included). Commands are taken under Lock
  // when one is given (workers of several rings share one), run outside it.
  INT RunCommands(UINT WaitMilliseconds, std::mutex* Lock = nullptr);
  // Wakes a reader waiting in RunCommands.
  void Wake();

  UINT GetCapacity() const { return Capacity; }
  // Offsets of the next command to write and to read.
  UINT GetWriteOffset() const { return WriteOffset.load(); }
  UINT GetReadOffset() const { return ReadOffset.load(); }
  // Bytes published and not yet run.
  UINT GetNumPendingBytes() const;
  UBOOL IsEmpty() const { return GetNumPendingBytes() == 0; }

  static constexpr UINT RoundUp(UINT Bytes) { return (Bytes + Alignment - 1) / Alignment * Alignment; }
  enum { MinCapacity = 256 };

private:
  void* AllocateCommand(UINT Bytes);
  void Publish(UINT Bytes);
  BYTE* Data;
  UINT Capacity;
  // Total bytes written and read, modulo nothing: offsets are these modulo the capacity.
  std::atomic<QWORD> Written{0};
  std::atomic<QWORD> Read{0};
  std::atomic<UINT> WriteOffset{0};
  std::atomic<UINT> ReadOffset{0};
  std::mutex WaitMutex;
  std::condition_variable WaitCondition;
};
