// What the tests of the engine object's saves share: an engine object whose steps a test can
// watch, the platform's save service over the test's own save folder (emptied around each test),
// a task pool whose reads wait until the test runs them, and helpers that write save files.
#pragma once

#include "GloamCheckpoint.h"
#include "GloamEngine.h"
#include "GloamPlatformSaveService.h"
#include "UnTaskPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An engine that records its tick's stages and the reads it files, and whose save test answers as
// the test says (or as the engine's own rules say).
class UGloamEngineProbe : public UGloamEngine {
  DECLARE_CLASS(UGloamEngineProbe, UGloamEngine, CLASS_Config | CLASS_Transient, GloamSaveTest)

public:
  NOT_REFLECTED std::vector<std::string> Stages;
  NOT_REFLECTED TArray<INT> SlotsRead;
  // Empty: the engine's rules answer.
  NOT_REFLECTED std::vector<UBOOL> CanSaveAnswers;
  NOT_REFLECTED TArray<BYTE> KindsAsked;

  void ServiceSaveInfoReads() override;
  void UpdateFreeSpaceCheck() override;
  void ServiceCheckpointRequest() override;
  void TickPendingTravel() override;
  void RedrawViewports() override;
  void OnSaveSlotRead(INT _SaveSlot) override;
  UBOOL CanSave(BYTE _Kind) override;
};

// A checkpoint save's header: the kind, the map and when it was made.
FCheckpointInfo MakeSaveInfo(INT _Kind, const TCHAR* _Map, INT _Year, INT _Month, INT _Day, INT _Hour = 12,
                             INT _Minute = 0, INT _Second = 0);

class FSaveTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a save of (slot, kind) with that header, as a checkpoint writes one.
  void WriteSave(INT _Slot, INT _Kind, const FCheckpointInfo& _Info);
  // Writes the file of (slot, kind) with exactly these bytes.
  void WriteRawFile(INT _Slot, INT _Kind, const std::string& _Bytes);
  std::string ReadRawFile(INT _Slot, INT _Kind) const;
  // Queues the reads of the slot's four files and runs them to the end.
  void ReadSlot(INT _Slot);
  // Runs the engine's read service and the pool until nothing is queued.
  void RunReads();

  FQueuedThreadPool Pool;
  FQueuedThreadPool* PreviousPool = nullptr;
  FGloamPlatformSaveService Service;
  UGloamEngineProbe* Engine = nullptr;
};
