// The rendering thread and the commands the game thread sends it.
//
// While threaded rendering runs, commands enqueued from any thread but the rendering thread are run
// on the rendering thread one by one, in the order they were enqueued. The thread sleeps while it
// has nothing to run; a fence wakes it (with everything queued before it), and it looks by itself
// every 16 ms, so commands sent between fences run together, once a frame. Without it (the default, and
// the single-threaded mode for tests) a command runs at once on the thread that enqueues it; so does
// one enqueued on the rendering thread itself. Every command has a name (DescribeCommand), which
// FScopedRenderCommandRecorder collects for tests.
//
// Under the core's single-threaded mode (GThreadingSingleThreaded) StartRenderingThread starts no
// system thread: commands queue up and run when a test ticks the thread (TickRenderingThread) or
// when something waits for them (a fence, FlushRenderingCommands, StopRenderingThread), on the
// waiting thread.
//
// A platform that keeps a rendering thread of its own (FRenderingThreadHost) has the engine's loop
// run there instead: StartRenderingThread then lets that thread in (RunRenderingThreadLoop) rather
// than making one.
#pragma once

#include "CoreTypes.h"
#include "FMemStack.h"
#include "UnHook.h"
#include "UnString.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Whether start-up should start a rendering thread at all.
extern UBOOL GUseThreadedRendering;
// Set while the rendering thread runs (commands queue for it).
extern UBOOL GIsThreadedRendering;
// The kernel id of the rendering thread; 0 while none runs or in single-threaded mode.
extern DWORD GRenderingThreadId;
// Temporary memory of the rendering thread's frame.
extern FMemStack GRenderingThreadMemStack;
// The rendering thread's frame begins and ends (a viewport's drawing, on the rendering thread):
// what is pushed on GRenderingThreadMemStack in between is released when it ends. Frames may
// nest (one viewport drawn while another draws); the outermost one marks and releases.
void BeginRenderingThreadFrame();
void EndRenderingThreadFrame();

// Starts the rendering thread ("RenderThread", above-normal priority), or lets the host's thread
// into the loop. Does nothing while it runs.
void StartRenderingThread();
// Runs every command still queued, then stops the thread; afterwards commands run inline again.
void StopRenderingThread();
// One pass of a rendering thread created in single-threaded mode: runs what is queued. TRUE while
// the thread runs.
UBOOL TickRenderingThread();

// TRUE on the rendering thread and its workers, and on any thread while no rendering thread runs.
UBOOL IsInRenderingThread();
// TRUE only on the rendering thread itself (or while commands run for it in single-threaded mode).
UBOOL IsInActualRenderingThread();
// Marks or unmarks the calling thread as a worker of the rendering thread (IsInRenderingThread).
void SetRenderingWorkerThread(UBOOL bIsWorker);

// A thread the platform owns that runs the engine's rendering loop, in place of the engine's own.
class FRenderingThreadHost {
public:
  virtual ~FRenderingThreadHost() = default;
  // Threaded rendering starts: let the thread call RunRenderingThreadLoop. Returns the thread's
  // kernel id.
  virtual DWORD BeginRenderingLoop() = 0;
  // The loop was asked to stop: returns once the thread has left RunRenderingThreadLoop.
  virtual void WaitForRenderingLoopEnd() = 0;
  // No thread runs the loop (tests): commands run when something waits for them or ticks the loop,
  // as under the core's single-threaded mode.
  virtual UBOOL IsSingleThreaded() const = 0;
};
// The host from now on (null: the engine makes its own thread); not while threaded rendering runs.
void SetRenderingThreadHost(FRenderingThreadHost* Host);
FRenderingThreadHost* GetRenderingThreadHost();
// The engine's rendering loop, on the host's thread: runs the commands as they come until
// StopRenderingThread, then returns.
void RunRenderingThreadLoop();

// Broadcast on the rendering thread once for each run of commands and each time its idle wait
// wakes, before the tickables (the platform's per-pass work goes here).
extern TThreadSafeMulticastHook<void()> GRenderingThreadPassHook;
// Broadcast on the game thread while it waits for the rendering thread (a fence that has not passed
// yet), about every millisecond: the platform keeps its window answering meanwhile.
extern TMulticastHook<void()> GRenderingThreadHealthCheckHook;

// A unit of work for the rendering thread. Execute runs once, then the command is deleted.
//
// A frame makes and deletes many commands: their storage comes from free lists kept by size (up
// to RenderCommandPooledBytes), which take from the heap only while more commands are alive at
// once than ever before. Over-aligned commands take the heap's aligned forms, and a command built
// in place (a ring's) the place it is given.
class FRenderCommand {
public:
  enum { RenderCommandPooledBytes = 1024 };

  virtual ~FRenderCommand() = default;
  virtual void Execute() = 0;
  virtual const TCHAR* DescribeCommand() const = 0;

  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory, std::size_t Size) noexcept;
  static void* operator new(std::size_t Size, std::align_val_t Alignment) { return ::operator new(Size, Alignment); }
  static void operator delete(void* Memory, std::size_t Size, std::align_val_t Alignment) noexcept {
    ::operator delete(Memory, Size, Alignment);
  }
  static void* operator new(std::size_t, void* Place) noexcept { return Place; }
  static void operator delete(void*, void*) noexcept {}
};

// Takes ownership of Command and runs it (see above).
void EnqueueRenderCommand(FRenderCommand* Command);

namespace RenderingThreadPrivate {
template <class FunctionType> class TLambdaRenderCommand final : public FRenderCommand {
public:
  TLambdaRenderCommand(const TCHAR* InName, FunctionType&& InFunction)
      : Name(InName), Function(std::move(InFunction)) {}
  void Execute() override { Function(); }
  const TCHAR* DescribeCommand() const override { return Name; }

private:
  const TCHAR* Name;
  FunctionType Function;
};
}  // namespace RenderingThreadPrivate

// A function as a command. Name must outlive the command (a literal).
template <class FunctionType> void EnqueueRenderCommand(const TCHAR* Name, FunctionType&& Function) {
  EnqueueRenderCommand(new RenderingThreadPrivate::TLambdaRenderCommand<std::decay_t<FunctionType>>(
      Name, std::decay_t<FunctionType>(std::forward<FunctionType>(Function))));
}

// The engine's command macros. The last argument is the code, which sees the parameters by name
// (copies taken when the command is enqueued) and may change them:
//   ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(UpdateThingCmd, FThing*, Thing, this, { Thing->Update(); });
#define ENQUEUE_UNIQUE_RENDER_COMMAND(TypeName, ...)                            \
  do {                                                                          \
    class EURCMacro_##TypeName final : public FRenderCommand {                  \
    public:                                                                     \
      void Execute() override { __VA_ARGS__; }                                  \
      const TCHAR* DescribeCommand() const override { return TEXT(#TypeName); } \
    };                                                                          \
    EnqueueRenderCommand(new EURCMacro_##TypeName());                           \
  } while (0)

#define ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ...)    \
  do {                                                                                                    \
    class EURCMacro_##TypeName final : public FRenderCommand {                                            \
    public:                                                                                               \
      explicit EURCMacro_##TypeName(ParamType1 In##ParamName1) : ParamName1(std::move(In##ParamName1)) {} \
      void Execute() override { __VA_ARGS__; }                                                            \
      const TCHAR* DescribeCommand() const override { return TEXT(#TypeName); }                           \
                                                                                                          \
    private:                                                                                              \
      ParamType1 ParamName1;                                                                              \
    };                                                                                                    \
    EnqueueRenderCommand(new EURCMacro_##TypeName(ParamValue1));                                          \
  } while (0)

#define ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ParamType2, \
                                                   ParamName2, ParamValue2, ...)                              \
  do {                                                                                                        \
    class EURCMacro_##TypeName final : public FRenderCommand {                                                \
    public:                                                                                                   \
      EURCMacro_##TypeName(ParamType1 In##ParamName1, ParamType2 In##ParamName2)                              \
          : ParamName1(std::move(In##ParamName1)), ParamName2(std::move(In##ParamName2)) {}                   \
      void Execute() override { __VA_ARGS__; }                                                                \
      const TCHAR* DescribeCommand() const override { return TEXT(#TypeName); }                               \
                                                                                                              \
    private:                                                                                                  \
      ParamType1 ParamName1;                                                                                  \
      ParamType2 ParamName2;                                                                                  \
    };                                                                                                        \
    EnqueueRenderCommand(new EURCMacro_##TypeName(ParamValue1, ParamValue2));                                 \
  } while (0)

#define ENQUEUE_UNIQUE_RENDER_COMMAND_THREEPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ParamType2,    \
                                                     ParamName2, ParamValue2, ParamType3, ParamName3, ParamValue3, \
                                                     ...)                                                          \
  do {                                                                                                             \
    class EURCMacro_##TypeName final : public FRenderCommand {                                                     \
    public:                                                                                                        \
      EURCMacro_##TypeName(ParamType1 In##ParamName1, ParamType2 In##ParamName2, ParamType3 In##ParamName3)        \
          : ParamName1(std::move(In##ParamName1)), ParamName2(std::move(In##ParamName2)),                          \
            ParamName3(std::move(In##ParamName3)) {}                                                               \
      void Execute() override { __VA_ARGS__; }                                                                     \
      const TCHAR* DescribeCommand() const override { return TEXT(#TypeName); }                                    \
                                                                                                                   \
    private:                                                                                                       \
      ParamType1 ParamName1;                                                                                       \
      ParamType2 ParamName2;                                                                                       \
      ParamType3 ParamName3;                                                                                       \
    };                                                                                                             \
    EnqueueRenderCommand(new EURCMacro_##TypeName(ParamValue1, ParamValue2, ParamValue3));                         \
  } while (0)

// Lets the game thread wait until the rendering thread has run every command enqueued before a
// point. Destroying a fence waits for it, so its command never outlives it.
class FRenderCommandFence {
public:
  FRenderCommandFence() = default;
  ~FRenderCommandFence();
  FRenderCommandFence(const FRenderCommandFence&) = delete;
  FRenderCommandFence& operator=(const FRenderCommandFence&) = delete;

  // Marks the point: enqueues a command that passes it.
  void BeginFence();
  // Fences begun and not yet passed.
  UINT GetNumPendingFences() const;
  // Returns once every fence begun has passed. Must not be called on the rendering thread.
  void Wait() const;

private:
  friend class FRenderFenceCommand;
  void Pass();
  std::atomic<INT> NumPendingFences{0};
};

// Waits until every command enqueued so far has run.
void FlushRenderingCommands();
// The fence wait: returns once _Fence (raised as commands are queued, lowered as the rendering
// thread passes them) is at _Target or below. Meanwhile the game thread looks after its window
// (GRenderingThreadHealthCheckHook) about every millisecond, and a failed rendering thread ends the
// game: "Rendering thread exception:\r\n" and what it caught. The time waited adds up in
// GRenderingFenceWaitMicroseconds.
void FlushRenderingCommandsWait(const std::atomic<INT>& _Fence, INT _Target);
extern std::atomic<QWORD> GRenderingFenceWaitMicroseconds;
// FALSE once a command of the rendering thread failed (a fatal error or an exception: the thread
// runs nothing more), until threaded rendering starts again; the text of what it caught.
UBOOL IsRenderingThreadHealthy();
FString GetRenderingThreadError();

// Broadcast on the rendering thread about once a frame (after each run of commands and, while idle,
// every 16 milliseconds), with the seconds since the last call. Without a rendering thread the
// engine loop calls TickRenderingTickables itself.
extern TThreadSafeMulticastHook<void(FLOAT DeltaSeconds)> GRenderingThreadTickHook;
void TickRenderingTickables();

// Records, while it lives, the names of the commands that run, in the order they run.
class FScopedRenderCommandRecorder {
public:
  FScopedRenderCommandRecorder();
  ~FScopedRenderCommandRecorder();
  FScopedRenderCommandRecorder(const FScopedRenderCommandRecorder&) = delete;
  FScopedRenderCommandRecorder& operator=(const FScopedRenderCommandRecorder&) = delete;

  std::vector<FString> GetNames() const;
  // How many commands of that name ran (case-sensitive).
  INT Count(const TCHAR* Name) const;
  void Clear();

  // Called for every command that runs, on the thread that runs it.
  void Record(const TCHAR* Name);

private:
  mutable std::mutex Mutex;
  std::vector<FString> Names;
};
