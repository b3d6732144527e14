// The library's lock, event, clock, callback queue and worker.
#include "NimbrelTestSupport.h"
#include "ZCallback.h"
#include "ZClock.h"
#include "ZEvent.h"
#include "ZMutex.h"
#include "ZWorker.h"

#include "UnClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Covers the threading pieces from the lock up to the worker. Two small recorders do the
// observing: one is queued as a callback and writes its name when run and again when deleted, the
// other stands in a worker step and writes its number. From these logs the tests read order,
// thread and lifetime. The recorders lock nothing, so a log is read only after the writing thread
// was joined or when the test itself did the dispatching.
class FRecordingCallback : public ZCallback {
public:
  FRecordingCallback(std::vector<std::string>* _Log, const char* _Name, std::thread::id* _Thread = nullptr)
      : mLog(_Log), mName(_Name), mThread(_Thread) {}
  ~FRecordingCallback() override {
    if (mLog) mLog->push_back(std::string("~") + (mName ? mName : ""));
  }
  void Execute() override {
    mLog->push_back(mName);
    if (mThread) *mThread = std::this_thread::get_id();
  }
  // An instance counts as empty when it has neither log nor name. The queue has to drop such a one
  // unrun, because Execute uses both unchecked.
  bool IsEmpty() const override { return !mLog && !mName; }

private:
  std::vector<std::string>* mLog;
  const char* mName;
  std::thread::id* mThread;
};

class FRecordingTask : public ZWorkerTask {
public:
  FRecordingTask(std::vector<int>* _Log, int _Step, ZWorker* _StopIn = nullptr)
      : mLog(_Log), mStep(_Step), mStopIn(_StopIn) {}
  void RunWorkerStep() override {
    mLog->push_back(mStep);
    if (mStopIn) mStopIn->Stop();
  }

private:
  std::vector<int>* mLog;
  int mStep;
  ZWorker* mStopIn;
};

}  // namespace

TEST(ZMutexTest, ReentrantAndReleasedByAnotherThreadWithAWarning) {
  ZMutex Mutex;
  Mutex.Lock();
  Mutex.Lock();
  EXPECT_EQ(Mutex.Depth(), 2);
  Mutex.Unlock();
  Mutex.Unlock();
  EXPECT_FALSE(Mutex.IsLocked());

  FLogCapture Log;
  Mutex.Lock();
  std::thread Other([&] { Mutex.Unlock(); });
  Other.join();
  EXPECT_FALSE(Mutex.IsLocked()) << "the release by another thread released it";
  ASSERT_EQ(Log.With("a different thread, than the one originally used to lock the mutex").size(), 1u);
  EXPECT_NE(Log.Lines()[0].find("[ZMutex::Unlock]"), std::string::npos);
  // And it can be taken again.
  std::thread Taker([&] {
    // Had the mutex still been held, this Lock would block and the join below would hang.
    Mutex.Lock();
    Mutex.Unlock();
  });
  Taker.join();
}

TEST(ZEventTest, WaitsWholeMillisecondsAndZeroWaitsForTheSignal) {
  ZEvent Auto(false);
  // The argument is in microseconds and is cut to whole milliseconds: 999 / 1000 = 0, which only
  // polls. An argument of exactly 0 means the opposite and blocks until the signal.
  EXPECT_EQ(Auto.Wait(999), ZWAIT_TIMEOUT) << "999 µs are 0 ms";
  std::thread Signaller([&] { Auto.Signal(); });
  // The signal may come before or after this wait begins; an auto-reset event keeps it until one
  // wait consumes it.
  EXPECT_EQ(Auto.Wait(0), ZWAIT_OBJECT_0);
  Signaller.join();
  EXPECT_EQ(Auto.Wait(999), ZWAIT_TIMEOUT) << "the wait took the signal";
  ZEvent Manual(true);
  Manual.Signal();
  EXPECT_EQ(Manual.Wait(999), ZWAIT_OBJECT_0);
  EXPECT_EQ(Manual.Wait(999), ZWAIT_OBJECT_0);
}

TEST(ZClockTest, UnitsAndTheFakeClock) {
  // Conversion to a coarser unit drops the remainder, so 1999 ms are 1 s. The unknown unit 7 gives
  // 0, and a negative time is not clamped: -1 wraps to 2^64 - 1.
  EXPECT_EQ(ZClock::ToUnit(1999, ZClock::Seconds), 1u);
  EXPECT_EQ(ZClock::ToUnit(5, ZClock::Microseconds), 5000u);
  EXPECT_EQ(ZClock::ToUnit(5, ZClock::Ticks), 5u);
  EXPECT_EQ(ZClock::ToUnit(5, 7), 0u);
  EXPECT_EQ(ZClock::ToUnit(-1, ZClock::Milliseconds), 18446744073709551615ull);
  EXPECT_EQ(ZClock::FromUnit(2, ZClock::Seconds), 2000);
  EXPECT_EQ(ZClock::FromUnit(1999, ZClock::Microseconds), 1);
  FScopedFakeClock Clock;
  const int64_t Before = ZClock::Now();
  Clock.Advance(1.5);
  EXPECT_EQ(ZClock::Now() - Before, 1500);
}

TEST(ZCallbackManagerTest, CallbacksRunInQueueOrderOnTheDispatchingThread) {
  ZCallbackManager Queue;
  std::vector<std::string> Log;
  FLogCapture Lines;
  Queue.AddCallback(new FRecordingCallback(nullptr, nullptr));
  EXPECT_EQ(Queue.QueuedCount(), 0u);
  EXPECT_TRUE(Lines.With("Adding").empty()) << "an empty callback is deleted without a word";
  std::thread::id Ran;
  std::thread Worker([&] {
    Queue.AddCallback(new FRecordingCallback(&Log, "A", &Ran));
    Queue.AddCallback(new FRecordingCallback(&Log, "B"));
  });
  Worker.join();
  Queue.ProcessCallbacks();
  // Each callback is deleted right after it ran, before the next one starts.
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "~A", "B", "~B"}));
  EXPECT_EQ(Ran, std::this_thread::get_id());
  Log.clear();
  ZCallbackManager::ExecuteCallback(new FRecordingCallback(&Log, "now"));
  EXPECT_EQ(Log, (std::vector<std::string>{"now", "~now"}));
}

TEST(ZWorkerTest, OnePassRunsTheFiveStepsInOrderAndAStopEndsIt) {
  ZWorker* Worker = ZWorker::GetInstance();
  std::vector<std::string> Callbacks;
  Worker->GetCallbackManager()->AddCallback(new FRecordingCallback(&Callbacks, "early"));
  Worker->DispatchCallbacks();
  EXPECT_TRUE(Callbacks.empty()) << "nothing runs before the worker runs";

  std::vector<int> Steps;
  std::vector<FRecordingTask> Tasks;
  // SetTask is given addresses inside this vector, and growing it can move its elements, so the
  // tasks are registered only once it is complete.
  for (int Step = 0; Step < ZWorker::Step_Count; ++Step) Tasks.emplace_back(&Steps, Step, Step == 2 ? Worker : nullptr);
  Worker->Update();
  EXPECT_TRUE(Steps.empty()) << "a worker that does not run makes no pass";
  Worker->Begin();
  for (int Step = 0; Step < ZWorker::Step_Count; ++Step) Worker->SetTask(Step, &Tasks[Step]);
  Worker->Update();
  EXPECT_EQ(Steps, (std::vector<int>{0, 1, 2})) << "the stop in step 2 ends the pass";
  Worker->Begin();
  EXPECT_EQ(Worker->GetState(), ZWorker::Stopping) << "a stop stands";
  // A stopped worker still hands out callbacks that were queued earlier, in contrast to one that
  // was never begun.
  Worker->DispatchCallbacks();
  EXPECT_EQ(Callbacks, (std::vector<std::string>{"early", "~early"}));

  // A new worker, running: one whole pass.
  for (int Step = 0; Step < ZWorker::Step_Count; ++Step) Worker->SetTask(Step, nullptr);
  Worker->End();
  ZWorker::Destroy();
  Worker = ZWorker::GetInstance();
  // Assigned in place, this replaces the task that stopped the old worker. A new worker is needed
  // because Begin does not undo a stop.
  Tasks[2] = FRecordingTask(&Steps, 2);
  Worker->Begin();
  for (int Step = 0; Step < ZWorker::Step_Count; ++Step) Worker->SetTask(Step, &Tasks[Step]);
  Steps.clear();
  Worker->Update();
  EXPECT_EQ(Steps, (std::vector<int>{0, 1, 2, 3, 4}));

  Worker->GetCallbackManager()->AddCallback(new FRecordingCallback(&Callbacks, "late"));
  // The queued callback has written nothing yet, so clearing removes just the earlier entries.
  Callbacks.clear();
  Worker->Stop();
  for (int Step = 0; Step < ZWorker::Step_Count; ++Step) Worker->SetTask(Step, nullptr);
  Worker->End();
  EXPECT_EQ(Callbacks, (std::vector<std::string>{"~late"})) << "deleted unrun";
  EXPECT_EQ(Worker->GetCallbackManager(), nullptr);
  Worker->DispatchCallbacks();
  ZWorker::Destroy();
}

TEST(ZWorkerTest, TheThreadEndsAfterItsWaitAndDestroysTheSingletonsNewestFirst) {
  ZSingletonList::DestroyAll();
  ZWorker* Worker = ZWorker::GetInstance();
  // Two instances registered in order, whose deletion order is recorded.
  static std::vector<int> Deleted;
  struct FInstance : ZObject {
    explicit FInstance(int _Id) : mId(_Id) {}
    ~FInstance() override { Deleted.push_back(mId); }
    int mId;
  };
  Deleted.clear();
  static FInstance* First = nullptr;
  static FInstance* Second = nullptr;
  First = new FInstance(1);
  // The list is given the address of the pointer too, so that destruction can set it to null.
  ZSingletonList::Register(First, &First);
  Second = new FInstance(2);
  ZSingletonList::Register(Second, &Second);
  Worker->Start();
  ASSERT_TRUE(Worker->IsStarted());
  while (Worker->GetPassCount() == 0) std::this_thread::yield();
  EXPECT_EQ(Worker->GetWorkerThreadId(), Worker->GetSystemId());
  Worker->Stop();
  // The worker's thread deletes the instances, so their log may be read only after the join.
  Worker->Join();
  EXPECT_EQ(Deleted, (std::vector<int>{2, 1}));
  EXPECT_EQ(First, nullptr);
  EXPECT_EQ(Second, nullptr);
  EXPECT_EQ(ZSingletonList::Count(), 0u);
  ZWorker::Destroy();
}
