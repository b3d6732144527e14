// The game managers' list in the running game info: who joins it and who never does, leaving it,
// the order in which the list's managers hear of checkpoints and garbage collections, and a
// damaged checkpoint record.
#include "WorldLifeTestSupport.h"

#include "GloamManager.h"
#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnOutputDevice.h"

#include <cstring>

// Records the hooks it hears, as "<name> <hook>", and writes a number and a counted blob of bytes
// as its share of the checkpoint.
class UGloamManagerTestManager : public UGloamManager {
  DECLARE_CLASS(UGloamManagerTestManager, UGloamManager, 0, GloamManagerTest)

public:
  static TArray<FString>& Calls() {
    static TArray<FString> Recorded;
    return Recorded;
  }
  void Record(const TCHAR* _Hook) { Calls().AddItem(GetName() + TEXT(" ") + _Hook); }

  INT Value = 0;
  TArray<BYTE> Blob;

  void PostSaveCheckpoint() override { Record(TEXT("PostSave")); }
  void PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) override {
    Calls().AddItem(GetName() + TEXT(" PreCommit ") + _FromMap + TEXT(" ") + _ToMap);
  }
  void PostCommitMapChange() override { Record(TEXT("PostCommit")); }
  void BeginSqueezeThrough() override { Record(TEXT("Squeeze")); }
  void PreGarbageCollect() override { Record(TEXT("PreGC")); }
  void PostGarbageCollect() override { Record(TEXT("PostGC")); }
  void WriteCheckpointData(FArchive& Ar) override {
    Record(TEXT("Write"));
    INT Count = Blob.Num();
    Ar << Value << Count;
    if (Count > 0) Ar.Serialize(Blob.GetData(), Count);
  }
  void ReadCheckpointData(FArchive& Ar) override {
    Record(TEXT("Read"));
    INT Count = 0;
    Ar << Value << Count;
    Blob.Empty();
    if (Count <= 0 || Count > 0x10000) return;
    Blob.AddZeroed(Count);
    Ar.Serialize(Blob.GetData(), Count);
  }
};
IMPLEMENT_CLASS(UGloamManagerTestManager) {}

namespace {

class GloamManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GloamManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UGloamManagerTestManager>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_EQ(GCurrentGameInfo, Game);
    UGloamManagerTestManager::Calls().Empty();
  }
  void TearDown() override {
    UGloamManagerTestManager::Calls().Empty();
    FWorldLifeTest::TearDown();
  }

  UGloamManagerTestManager* Make(const TCHAR* _Name, UObject* _Outer = nullptr, EObjectFlags _Flags = RF_NoFlags) {
    return ConstructObject<UGloamManagerTestManager>(_Outer ? _Outer : Game, FName(_Name), _Flags);
  }
  // The test managers among the list, in list order.
  TArray<UGloamManager*> Listed() const {
    TArray<UGloamManager*> Result;
    for (UGloamManager* Manager : Game->Managers) {
      if (Cast<UGloamManagerTestManager>(Manager)) Result.AddItem(Manager);
    }
    return Result;
  }
  static TArray<FString> Calls(std::initializer_list<const TCHAR*> _Calls) {
    TArray<FString> Result;
    for (const TCHAR* Call : _Calls) Result.AddItem(FString(Call));
    return Result;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(GloamManagerTest, ManagersHearOfCheckpointsAndCollectionsInTheOrderTheyJoined) {
  UGloamManagerTestManager* A = Make(TEXT("A"));
  UGloamManagerTestManager* B = Make(TEXT("B"));
  UGloamManagerTestManager* C = Make(TEXT("C"));
  ASSERT_EQ(Listed(), TArray<UGloamManager*>({A, B, C}));
  // They join after the game's own managers.
  EXPECT_EQ(Game->Managers.Last(), C);

  A->Value = 1;
  B->Value = 2;
  C->Value = 3;
  FGloamGameInfoCheckpointRecord Record;
  Game->CreateCheckpointRecord(Record);
  A->Value = B->Value = C->Value = 0;
  Game->ApplyCheckpointRecord(Record);
  EXPECT_EQ(A->Value, 1);
  EXPECT_EQ(B->Value, 2);
  EXPECT_EQ(C->Value, 3);
  EXPECT_EQ(UGloamManagerTestManager::Calls(),
            Calls({TEXT("A Write"), TEXT("B Write"), TEXT("C Write"), TEXT("A Read"), TEXT("B Read"), TEXT("C Read")}));

  // Listed managers stay over a collection and hear of it before and after, from their places in
  // the collector's tables (10 of the pre-collection hooks, 4 of the post-collection ones).
  UGloamManagerTestManager::Calls().Empty();
  const auto Mark = [](const TCHAR* _Text) { return [_Text] { UGloamManagerTestManager::Calls().AddItem(_Text); }; };
  FHookRegistration Pre9 = GPreGarbageCollectHook.Add(Mark(TEXT("pre 9")), 9);
  FHookRegistration Pre11 = GPreGarbageCollectHook.Add(Mark(TEXT("pre 11")), 11);
  FHookRegistration Post3 = GPostGarbageCollectHook.Add(Mark(TEXT("post 3")), 3);
  FHookRegistration Post5 = GPostGarbageCollectHook.Add(Mark(TEXT("post 5")), 5);
  UObject::CollectGarbage();
  EXPECT_EQ(UGloamManagerTestManager::Calls(),
            Calls({TEXT("pre 9"), TEXT("A PreGC"), TEXT("B PreGC"), TEXT("C PreGC"), TEXT("pre 11"), TEXT("post 3"),
                   TEXT("A PostGC"), TEXT("B PostGC"), TEXT("C PostGC"), TEXT("post 5")}));
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A, B, C}));

  // Without a running game info no manager hears of a collection.
  UGloamManagerTestManager::Calls().Empty();
  GCurrentGameInfo = nullptr;
  UObject::CollectGarbage();
  GCurrentGameInfo = Game;
  EXPECT_EQ(UGloamManagerTestManager::Calls(), Calls({TEXT("pre 9"), TEXT("pre 11"), TEXT("post 3"), TEXT("post 5")}));
}

// The game info's events as their callers send them: by name, or (a map change) through the engine's
// game info.
TEST_F(GloamManagerTest, TheGameInfoPassesItsEventsOnInListOrder) {
  Make(TEXT("A"));
  Make(TEXT("B"));
  static_cast<AGameInfo*>(Game)->PreCommitMapChange(TEXT("MapOne"), TEXT("MapTwo"));
  static_cast<AGameInfo*>(Game)->PostCommitMapChange();
  for (const TCHAR* Event : {TEXT("PostSaveCheckpoint"), TEXT("BeginSqueezeThrough")}) {
    UFunction* Function = Game->FindFunction(FName(Event));
    ASSERT_NE(Function, nullptr) << Event;
    EXPECT_EQ(Function->ParmsSize, 0) << Event;
    Game->ProcessEvent(Function, nullptr);
  }
  EXPECT_EQ(UGloamManagerTestManager::Calls(),
            Calls({TEXT("A PreCommit MapOne MapTwo"), TEXT("B PreCommit MapOne MapTwo"), TEXT("A PostCommit"),
                   TEXT("B PostCommit"), TEXT("A PostSave"), TEXT("B PostSave"), TEXT("A Squeeze"),
                   TEXT("B Squeeze")}));
}

TEST_F(GloamManagerTest, TemplatesAndManagersMadeWithoutAGameNeverJoin) {
  UObject* DefaultObject = AWorldLifeTestGameInfo::StaticClass()->GetDefaultObject();
  UGloamManagerTestManager* Archetype = Make(TEXT("Archetype"), UObject::GetTransientPackage(), RF_ArchetypeObject);
  struct FCase {
    const char* What;
    UGloamManagerTestManager* Manager;
  };
  const FCase Cases[] = {
      {"made under a class default object", Make(TEXT("UnderDefault"), DefaultObject)},
      {"an archetype", Archetype},
      {"made under an archetype", Make(TEXT("UnderArchetype"), Archetype)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_FALSE(Game->Managers.ContainsItem(Case.Manager));
    Case.Manager->RegisterGloamManager();
    EXPECT_FALSE(Game->Managers.ContainsItem(Case.Manager));
    // Nor does a template's going touch the list.
    Game->Managers.AddItem(Case.Manager);
    Case.Manager->UnregisterGloamManager();
    EXPECT_TRUE(Game->Managers.ContainsItem(Case.Manager));
    Game->Managers.RemoveItem(Case.Manager);
  }

  // One made between games joins when it asks to, at the end; asking again keeps its place.
  GCurrentGameInfo = nullptr;
  UGloamManagerTestManager* Early = Make(TEXT("Early"));
  Early->RegisterGloamManager();
  GCurrentGameInfo = Game;
  UGloamManagerTestManager* A = Make(TEXT("A"));
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A}));
  Early->RegisterGloamManager();
  A->RegisterGloamManager();
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A, Early}));
}

TEST_F(GloamManagerTest, AManagerThatGoesLeavesTheListWhereverItStood) {
  UGloamManagerTestManager* A = Make(TEXT("A"));
  UGloamManagerTestManager* B = Make(TEXT("B"));
  UGloamManagerTestManager* C = Make(TEXT("C"));
  Game->Managers.AddItem(B);
  B->ConditionalBeginDestroy();
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A, C}));

  // Leaving once more, or with no game running, changes nothing.
  C->UnregisterGloamManager();
  C->UnregisterGloamManager();
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A}));
  GCurrentGameInfo = nullptr;
  A->UnregisterGloamManager();
  GCurrentGameInfo = Game;
  EXPECT_EQ(Listed(), TArray<UGloamManager*>({A}));
}

// B's count is damaged: its read runs past the record's end. C must not take B's bytes for its own.
TEST_F(GloamManagerTest, AManagerReadingPastTheRecordLeavesTheLaterOnesUnread) {
  UGloamManagerTestManager* A = Make(TEXT("A"));
  UGloamManagerTestManager* B = Make(TEXT("B"));
  UGloamManagerTestManager* C = Make(TEXT("C"));
  A->Value = 1;
  B->Value = 2;
  B->Blob = {0x07, 0, 0, 0};
  C->Value = 3;
  FGloamGameInfoCheckpointRecord Record;
  Game->CreateCheckpointRecord(Record);
  // The record ends with B's count and blob (4 + 4 bytes), then C's value and count (4 + 4).
  const INT CountOfB = Record.Bytes.Num() - 16;
  ASSERT_GT(CountOfB, 0);
  INT Count = 0;
  std::memcpy(&Count, &Record.Bytes[CountOfB], sizeof(Count));
  ASSERT_EQ(Count, 4);
  Count = 1000;
  std::memcpy(&Record.Bytes[CountOfB], &Count, sizeof(Count));

  A->Value = B->Value = 0;
  C->Value = 33;
  UGloamManagerTestManager::Calls().Empty();
  FOutputDeviceMemory Log;
  GLog->AddOutputDevice(&Log);
  Game->ApplyCheckpointRecord(Record);
  GLog->Flush();
  GLog->RemoveOutputDevice(&Log);
  EXPECT_EQ(A->Value, 1);
  EXPECT_EQ(C->Value, 33);
  EXPECT_EQ(UGloamManagerTestManager::Calls(), Calls({TEXT("A Read"), TEXT("B Read")}));
  bool bWarned = false;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    bWarned |=
        Line.Text == TEXT("The game's checkpoint record is damaged: B read past its end (managers left unread: 1)");
  }
  EXPECT_TRUE(bWarned);

  // The record whole reads as before.
  Count = 4;
  std::memcpy(&Record.Bytes[CountOfB], &Count, sizeof(Count));
  Game->ApplyCheckpointRecord(Record);
  EXPECT_EQ(C->Value, 3);
  EXPECT_EQ(B->Blob, TArray<BYTE>({0x07, 0, 0, 0}));
}

}  // namespace
