/*
 * Gives the save tests an engine whose steps leave a record, and swaps the process-wide pool, save
 * service and engine for the fixture's own while a test runs. The probe notes a call first and
 * then hands it to the engine, so its lists hold call order even where one stage calls another.
 * Save files are written through the service or as raw bytes, and reads go from the engine's queue
 * to the pool, where they wait until RunReads works them off. SetUp must have finished before a
 * helper is used, because they go through Engine, Service and Pool.
 */
#include "SaveTestSupport.h"

#include "UnArchiveFile.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnFile.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamEngineProbe) {}

void UGloamEngineProbe::ServiceSaveInfoReads() {
  Stages.push_back("ServiceSaveInfoReads");
  Super::ServiceSaveInfoReads();
}
void UGloamEngineProbe::UpdateFreeSpaceCheck() {
  Stages.push_back("UpdateFreeSpaceCheck");
  Super::UpdateFreeSpaceCheck();
}
void UGloamEngineProbe::ServiceCheckpointRequest() {
  Stages.push_back("ServiceCheckpointRequest");
  Super::ServiceCheckpointRequest();
}
void UGloamEngineProbe::TickPendingTravel() {
  Stages.push_back("TickPendingTravel");
  Super::TickPendingTravel();
}
void UGloamEngineProbe::RedrawViewports() {
  Stages.push_back("RedrawViewports");
  Super::RedrawViewports();
}
void UGloamEngineProbe::OnSaveSlotRead(INT _SaveSlot) {
  SlotsRead.AddItem(_SaveSlot);
  Super::OnSaveSlotRead(_SaveSlot);
}
UBOOL UGloamEngineProbe::CanSave(BYTE _Kind) {
  KindsAsked.AddItem(_Kind);
  // Scripted answers are taken from the front, and the last one stays to answer all later calls:
  // {TRUE, FALSE} gives TRUE, FALSE, FALSE and so on. The engine's own rules are not asked while a
  // script is set.
  if (CanSaveAnswers.empty()) return Super::CanSave(_Kind);
  const UBOOL bAnswer = CanSaveAnswers.front();
  if (CanSaveAnswers.size() > 1) CanSaveAnswers.erase(CanSaveAnswers.begin());
  return bAnswer;
}

FCheckpointInfo MakeSaveInfo(INT _Kind, const TCHAR* _Map, INT _Year, INT _Month, INT _Day, INT _Hour, INT _Minute,
                             INT _Second) {
  FCheckpointInfo Info;
  Info.Kind = _Kind;
  Info.WorldName = _Map;
  Info.MapName = _Map;
  Info.SaveTime.Year = _Year;
  Info.SaveTime.Month = _Month;
  Info.SaveTime.Day = _Day;
  Info.SaveTime.Hour = _Hour;
  Info.SaveTime.Minute = _Minute;
  Info.SaveTime.Second = _Second;
  return Info;
}

void FSaveTest::SetUp() {
  UObject::StaticRegisterNativePackage(TEXT("GloamSaveTest"),
                                       [](FNativePackageContents& P) { P.Class<UGloamEngineProbe>(); });
  GFileManager->DeleteDirectory(*GetGloamSaveFolder(), FALSE, TRUE);
  // Reads wait in the pool until the test runs them.
  ASSERT_TRUE(Pool.Create(0));
  PreviousPool = GThreadPool;
  GThreadPool = &Pool;
  Service.SetActiveUser(0);
  SetGloamSaveService(&Service);
  Engine = ConstructObject<UGloamEngineProbe>();
  ASSERT_TRUE(Engine);
  // The root reference keeps the engine through garbage collection until TearDown takes it away.
  Engine->AddToRoot();
  Engine->SetupSaveSlots();
  Engine->mCurrentSaveSlot = 0;
  GEngine = Engine;
}

// The order matters: the globals let go of the engine and the service first, then the engine loses
// its root and is collected, and the former pool is back in place before the fixture's pool is
// destroyed.
void FSaveTest::TearDown() {
  GEngine = nullptr;
  SetGloamSaveService(nullptr);
  UGloamEngine::SetCommandSaveSlot(-1);
  appSetCmdLine(TEXT(""));
  Engine->RemoveFromRoot();
  UObject::CollectGarbage();
  GThreadPool = PreviousPool;
  Pool.Destroy();
  GFileManager->DeleteDirectory(*GetGloamSaveFolder(), FALSE, TRUE);
}

// _Kind picks the file name alone, while the header's kind comes from _Info, so a test can make
// the two disagree.
void FSaveTest::WriteSave(INT _Slot, INT _Kind, const FCheckpointInfo& _Info) {
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>();
  Checkpoint->SetSaveSlot(_Slot);
  Checkpoint->mInfo = _Info;
  FChunkedData Chunks;
  Checkpoint->WriteArchive(Chunks, nullptr);
  ASSERT_TRUE(Service.WriteSaveFile(UGloamEngine::GetSaveFileName(_Slot, _Kind), Chunks));
}

void FSaveTest::WriteRawFile(INT _Slot, INT _Kind, const std::string& _Bytes) {
  TArray<BYTE> Bytes;
  Bytes.Add((INT)_Bytes.size());
  // An empty string makes an empty file. The copy is skipped then, since an empty array need not
  // have storage to point to.
  if (!_Bytes.empty()) std::memcpy(Bytes.GetData(), _Bytes.data(), _Bytes.size());
  ASSERT_TRUE(appSaveArrayToFile(Bytes, *UGloamEngine::GetSaveFileName(_Slot, _Kind)));
}

std::string FSaveTest::ReadRawFile(INT _Slot, INT _Kind) const {
  TArray<BYTE> Bytes;
  // A file that can't be loaded reads back like one without bytes, as an empty string.
  if (!appLoadFileToArray(Bytes, *UGloamEngine::GetSaveFileName(_Slot, _Kind))) return std::string();
  return std::string(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num());
}

void FSaveTest::ReadSlot(INT _Slot) {
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) Engine->QueueSaveSlotRead(_Slot, Kind);
  RunReads();
}

void FSaveTest::RunReads() {
  // The limit of 1000 steps turns a read that never finishes into a failed assertion below instead
  // of a test that hangs.
  for (INT Step = 0; Step < 1000 && Engine->GetNumQueuedSaveSlotReads() > 0; ++Step) {
    Engine->ServiceSaveInfoReads();
    Pool.ProcessQueuedWork();
  }
  ASSERT_EQ(Engine->GetNumQueuedSaveSlotReads(), 0);
}
