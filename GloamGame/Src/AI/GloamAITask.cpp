#include "GloamAITask.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAITask) {
  CONFIG(Engine);
  PROPERTY(mTaskValue, 0);
  PROPERTY(mTaskState, 0);
  PROPERTY_INT(mTaskSetting, 0);
  PROPERTY_INT(mTaskFlags, 0);
  PROPERTY(mReferenceCount, 0);
  PROPERTY(mTaskValue2, 0);
  PROPERTY(mTaskValue3, 0);
  NATIVE(IsTaskRunning);
  NATIVE(StartTask);
  NATIVE(ResetTask);
}

UBOOL UGloamAITask::IsTaskRunning() { return FALSE; }

void UGloamAITask::StartTask() { mTaskState = TASKSTATE_Started; }

void UGloamAITask::FinishTask(QWORD /*_Arg*/) { mTaskState = TASKSTATE_Finished; }

void UGloamAITask::UpdateTask(QWORD /*_Arg*/) {}

UBOOL UGloamAITask::ResetTask() {
  mTaskFlags &= ~TASKFLAG_WantsUpdate;
  mTaskValue = 0;
  mTaskState = TASKSTATE_NotStarted;
  mTaskData = 0;
  mTaskData2 = 0;
  mReferenceCount = 0;
  mTaskValue2 = 0;
  mTaskValue3 = 0;
  mTaskData3 = 0;
  return FALSE;
}

IMPLEMENT_CLASS(UGAIT_Simple) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGAIT_Composite) {
  CONFIG(Engine);
  PROPERTY(mSubTasks, 0);
  NATIVE(AddTask);
  NATIVE(RemoveTask);
}

UBOOL UGAIT_Composite::IsTaskRunning() {
  for (UGloamAITask* Task : mSubTasks) {
    if (Task && Task->mTaskState != TASKSTATE_Finished) return TRUE;
  }
  return FALSE;
}

void UGAIT_Composite::StartTask() {
  if (mTaskState == TASKSTATE_NotStarted) mTaskState = TASKSTATE_Started;
}

void UGAIT_Composite::FinishTask(QWORD _Arg) {
  mTaskState = TASKSTATE_Finished;
  // A sub-task's own finish may change the list: walk what was there.
  const TArray<UGloamAITask*> Tasks = mSubTasks;
  for (UGloamAITask* Task : Tasks) {
    if (Task) Task->FinishTask(_Arg);
  }
}

void UGAIT_Composite::UpdateTask(QWORD _Arg) {
  const TArray<UGloamAITask*> Tasks = mSubTasks;
  for (UGloamAITask* Task : Tasks) {
    if (Task && Task->WantsUpdate()) Task->UpdateTask(_Arg);
  }
}

UBOOL UGAIT_Composite::ResetTask() {
  Super::ResetTask();
  // Each removal takes every entry of that task, so a task listed twice is counted off once.
  while (mSubTasks.Num() > 0) RemoveTask(mSubTasks.Last());
  mSubTasks.Empty();
  return FALSE;
}

void UGAIT_Composite::AddTask(UGloamAITask* _Task) {
  if (!_Task) return;
  ++_Task->mReferenceCount;
  mSubTasks.AddItem(_Task);
}

void UGAIT_Composite::RemoveTask(UGloamAITask* _Task) {
  if (_Task) --_Task->mReferenceCount;
  // Also for a null one: the collector clears the entries of tasks it took.
  mSubTasks.RemoveItem(_Task);
}

void UGAIT_Composite::BeginDestroy() {
  mSubTasks.Empty();
  Super::BeginDestroy();
}
