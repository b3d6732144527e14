// The worker pool: a few threads that run short, self-contained jobs (animation poses and
// sampling, decompression, IK, bound distances, cloth and mesh updates) off the game thread.
//
// Producers fill an FJobDesc and submit it through a job list. Jobs of one list run in any order
// and concurrently, except across a barrier: everything submitted before a barrier has finished
// before anything submitted after it starts. All lists feed one shared first-in-first-out ring
// that every worker takes from. Nothing is allocated per job; descriptions are copied by value.
//
// Jobs run on the workers, with two exceptions, so jobs must not care which thread runs them: a
// wait on the game thread runs the list's jobs itself while they are next in the shared ring, and
// when no worker thread runs (before the pool starts, after it stops, or in the threads'
// single-threaded mode) jobs run on the thread that submits or waits, so a wait always ends.
// A placed job wakes at most one sleeping worker, none while a worker polls or is on its way from
// an earlier wake-up (it wakes the next itself when it finds more waiting), and none for one that
// its placer will take itself (a worker releasing jobs behind a barrier, or a waiting game
// thread). Nor does a job that a thread which runs jobs in its waits places on a list such waits
// have waited for, while the sentry (the first worker) sleeps on watch: a millisecond at a time,
// starting what is left waiting, until no placement has relied on it for a while.
// An idle worker polls a microsecond or two only when work came that soon
// after its last wait, and otherwise blocks at once; waiters poll a few microseconds, then block.
// Nothing yields the processor.
#pragma once

#include "CoreTypes.h"

class FEvent;
class FJobList;
struct FJobDesc;

enum {
  JOB_MAX_OUTPUTS = 4,
  JOB_MAX_INPUTS = 26,
  JOB_MAX_SCALARS = 26,
  // Entries of the shared ring and of each list's own ring.
  JOB_RING_SIZE = 256,
  WORKER_POOL_MAX_WORKERS = 8,
  WORKER_STACK_SIZE = 131072,
  // Stack scratch a job may ask for: what the worker's stack can hold beside the job's own frames.
  JOB_MAX_SCRATCH_SIZE = 98304,
};

// FJobDesc::mFlags
enum {
  JOBF_TriggerNotifier = 0x2,  // trigger *mNotifier when the job ends
};

struct FJobBuffer {
  void* mData = nullptr;
  int32 mSize = 0;  // bytes
};

typedef void (*FJobEntry)(FJobDesc* _Desc);

// A job: its code and what it reads and writes. The buffers belong to the producer, which keeps
// the inputs unchanged and reads the outputs only after the job's notifier or a wait on its list.
// Everything before mInputs is the fixed head; only the used inputs and scalars are copied.
struct FJobDesc {
  FJobBuffer mOutputs[JOB_MAX_OUTPUTS];
  FEvent** mNotifier = nullptr;
  FJobEntry mEntry = nullptr;
  int32 mNumScalars = 0;
  int32 mNumInputs = 0;
  int32 mNumOutputs = 0;
  int32 mScratchSize = 0;  // bytes of stack scratch the entry provides to the body
  int32 mFlags = 0;
  FJobBuffer mInputs[JOB_MAX_INPUTS];
  uint64 mScalars[JOB_MAX_SCALARS] = {};
};

// ---- the job entry convention ----
//
// An entry function receives the worker's private copy of the description. It rebuilds the job
// object on its stack, provides the scratch memory and runs the body; the object's destruction
// triggers the notifier when asked, so it is triggered even when the body throws.
class FJob {
 public:
  explicit FJob(const FJobDesc& _Desc) : mDesc(_Desc) {}
  virtual ~FJob();
  FJob(const FJob&) = delete;
  FJob& operator=(const FJob&) = delete;

  virtual void Execute() = 0;

  FJobDesc mDesc;
  // mDesc.mScratchSize bytes rounded up to 16, 16-byte aligned, on the running thread's stack;
  // null without scratch. Valid during Execute only.
  void* mScratch = nullptr;
};

// Provides the scratch memory on the calling thread's stack and runs _Job.Execute with it.
void RunJobBody(FJob& _Job);

// The entry function of job kind JobT (constructible from a description): the job's mEntry.
template <class JobT>
void RunJobEntry(FJobDesc* _Desc) {
  JobT Job(*_Desc);
  RunJobBody(Job);
}

// ---- job lists ----

// A producer's hold on a job list. Release it before dropping the handle.
struct FJobListHandle {
  FJobList* mList = nullptr;
  int32 mRegistered = 0;

  // Queues a copy of *_Desc; the description may be reused at once. Waits (in 1 ms sleeps) while
  // the list's own ring or the shared ring is full.
  void Submit(FJobDesc* _Desc);
  // Jobs submitted after this start only once every job submitted before it has finished. On an
  // idle list it adds nothing.
  void Barrier();
  // Returns once nothing of the list is queued or running. On the game thread, the wait runs the
  // list's jobs meanwhile.
  void Wait();
  // Waits until idle and unregisters (when registered), then deletes the list; mList becomes
  // null. Does nothing on a handle without a list.
  void Release();
};

// Makes a list for _Handle; _Register != 0 adds it to the pool's registry, which the pool drains
// when it stops. Returns _Handle.
FJobListHandle* JobListCreate(FJobListHandle* _Handle, int32 _Register);

// For tests and statistics: entries in the list's own ring (jobs queued behind a barrier, and the
// barriers), and its jobs in the shared ring or running.
struct FJobListState {
  int32 mPending = 0;
  int32 mOutstanding = 0;
};
FJobListState JobListGetState(const FJobListHandle& _Handle);
UBOOL JobListIsIdle(const FJobListHandle& _Handle);

// The process-wide lists that pre-initialisation creates (registered) once the pool runs: the
// animation jobs, which the main tick waits for every frame, and the core's one-object jobs.
extern FJobListHandle GAnimationJobList;
extern FJobListHandle GCoreJobList;

// ---- the pool ----

// Logical processors minus 2, at least 1, at most WORKER_POOL_MAX_WORKERS.
int32 WorkerCountForCpu(uint32 _LogicalProcessors);
// Starts WorkerCountForCpu(logical processors of GetLogicalCoreCount) workers. Returns 1.
int32 WorkerPoolStartForCpu();
// Starts _Count workers, at least 1 and at most WORKER_POOL_MAX_WORKERS, unnamed, at normal
// priority, with WORKER_STACK_SIZE stacks (none in the threads' single-threaded mode). Returns 1.
// The pool must not be running.
int32 WorkerPoolStart(int32 _Count);
// Waits until every registered list is idle and empties the registry, lets the workers finish
// what is still queued on any list, and joins them. Later jobs run on their submitter's thread.
void WorkerPoolStop();
// The engine's exit and forced-exit paths: WorkerPoolStop.
void WorkerPoolExit(void* _Ignored);

// Worker threads running now.
int32 WorkerPoolGetWorkerCount();
// Jobs in the shared ring now.
int32 WorkerPoolGetQueuedJobs();
