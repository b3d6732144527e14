// AI tasks: small script objects with a three-state life that script composes into trees. A
// simple task is a leaf; a composite holds sub-tasks, passes its finish and update on to them and
// counts as running while any of them is unfinished. What a task does is the script's.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

class UGloamAITask : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAITask, UObject, CLASS_Config, GloamGame)

public:
  enum : BYTE {
    TASKSTATE_NotStarted = 0,
    TASKSTATE_Started = 1,
    TASKSTATE_Finished = 2,
  };
  enum : DWORD {
    // Bit 0 of mTaskFlags, the script's mWantsUpdate: a composite passes its updates on to this task.
    TASKFLAG_WantsUpdate = 0x1,
  };

  // The script classes give these fields their meaning; the native side only clears them.
  INT mTaskValue = 0;
  BYTE mTaskState = TASKSTATE_NotStarted;
  NOT_REFLECTED QWORD mTaskData = 0;
  DWORD mTaskSetting = 0;
  NOT_REFLECTED QWORD mTaskData2 = 0;
  DWORD mTaskFlags = 0;
  // How many composites hold it (one per AddTask, also when added twice to the same one).
  INT mReferenceCount = 0;
  INT mTaskValue2 = 0;
  INT mTaskValue3 = 0;
  NOT_REFLECTED QWORD mTaskData3 = 0;

  SCRIPT_NATIVE(UBOOL, IsTaskRunning, ())
  SCRIPT_NATIVE(void, StartTask, ())
  // The argument is passed on by composites, never read here. Script has no 64-bit kind, so these
  // two are reached natively only.
  virtual void FinishTask(QWORD _Arg);
  virtual void UpdateTask(QWORD _Arg);
  // Back to not started with every native field cleared but the setting and the flags other than
  // the update bit; answers FALSE.
  SCRIPT_NATIVE(UBOOL, ResetTask, ())

  UBOOL WantsUpdate() const { return (mTaskFlags & TASKFLAG_WantsUpdate) != 0; }
};

class UGAIT_Simple : public UGloamAITask {
  DECLARE_CLASS(UGAIT_Simple, UGloamAITask, CLASS_Config, GloamGame)
};

class UGAIT_Composite : public UGloamAITask {
  DECLARE_CLASS(UGAIT_Composite, UGloamAITask, CLASS_Config, GloamGame)

public:
  // In the order they were added; a task may be in it more than once.
  TArray<UGloamAITask*> mSubTasks;

  // Running while some sub-task has not finished (never for an empty list).
  UBOOL IsTaskRunning() override;
  // Only a composite that never started starts; its sub-tasks are left alone.
  void StartTask() override;
  void FinishTask(QWORD _Arg) override;
  // Only the sub-tasks that want updates hear it.
  void UpdateTask(QWORD _Arg) override;
  // Lets go of every sub-task (without resetting them).
  UBOOL ResetTask() override;

  SCRIPT_NATIVE(void, AddTask, (UGloamAITask* _Task))
  // Counts one membership off, then takes every entry of the task out of the list.
  SCRIPT_NATIVE(void, RemoveTask, (UGloamAITask* _Task))

  // The list goes without touching the members' counts: they may already be gone.
  void BeginDestroy() override;
};
