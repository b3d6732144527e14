// The world information's revisit values as script sets and reads them, and the streaming
// volumes' per-level info kept in step with their levels.
#include "EngineChangesTestClasses.h"

#include "UnLevel.h"
#include "UnProp.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "ZazeRevisitLevelStreamingVolume.h"

#include <string>
#include <vector>

namespace {

class RevisitStateTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterEngineChangesTestNatives();
    World = UWorld::CreateNew(TEXT("RevisitStateMap"), FALSE);
    // A fatal failure returns before the world is dereferenced; TearDown still runs then, hence
    // its null check.
    ASSERT_NE(World, nullptr);
    Info = World->GetWorldInfo();
  }
  void TearDown() override {
    // The flag is global, so it is cleared here whatever a test did with it; otherwise the next
    // test would run under editor rules.
    GIsEditor = FALSE;
    if (World) World->CleanupWorld();
    UObject::CollectGarbage();
  }
  ULevelStreaming* NewLevel(const TCHAR* _PackageName) {
    ULevelStreamingKismet* Level = ConstructObject<ULevelStreamingKismet>(World);
    Level->PackageName = FName(_PackageName);
    return Level;
  }
  ALevelStreamingVolume* NewVolume(UClass* _Class = ALevelStreamingVolume::StaticClass()) {
    return Cast<ALevelStreamingVolume>(World->SpawnActor(_Class));
  }
  // The editor's notice of an edit of the volume's property Name.
  static void Edit(ALevelStreamingVolume* _Volume, const TCHAR* _Name) {
    FPropertyChangedEvent Event;
    // Looked up on the base class even for the revisit volume, which inherits the property. The
    // assertion below ends only this helper, not the test that called it.
    Event.Property = ALevelStreamingVolume::StaticClass()->FindPropertyByName(FName(_Name));
    ASSERT_NE(Event.Property, nullptr) << _Name;
    _Volume->PostEditChangeProperty(Event);
  }
  static std::vector<std::string> Levels(const ALevelStreamingVolume* _Volume) {
    std::vector<std::string> Out;
    // Empty slots are written out as "null", so the expected lists can also state where they end
    // up.
    for (const ULevelStreaming* Level : _Volume->StreamingLevels) Out.push_back(Level ? *Level->PackageName.ToString() : "null");
    return Out;
  }
  static std::vector<std::string> Infos(const ALevelStreamingVolume* _Volume) {
    std::vector<std::string> Out;
    for (const FStreamingLevelInfoEntry& Entry : _Volume->StreamingLevelInfo) {
      // One text per entry, as package|label|setting.
      Out.push_back(std::string(*Entry.mPackageName.ToString()) + "|" + *Entry.mLabel + "|" + std::to_string(Entry.mSetting));
    }
    return Out;
  }
  static void MoveInfo(ALevelStreamingVolume* _Volume, INT _From, INT _To) {
    // Copied by value, since Remove shifts the array under a reference. _To counts in the array
    // after the removal: moving 3 to 0 turns A B C D into D A B C.
    const FStreamingLevelInfoEntry Entry = _Volume->StreamingLevelInfo[_From];
    _Volume->StreamingLevelInfo.Remove(_From);
    _Volume->StreamingLevelInfo.Insert(_To);
    _Volume->StreamingLevelInfo[_To] = Entry;
  }

  UWorld* World = nullptr;
  AWorldInfo* Info = nullptr;
};

TEST_F(RevisitStateTest, TheSoftRevisitIDIsTheHighestBitOfTheMask) {
  struct FCase {
    const char* What;
    INT SetID;  // INDEX_NONE: the mask is stored as Mask
    INT Mask;
    INT ExpectedMask, ExpectedID;
  };
  const FCase Cases[] = {
      {"ID 3", 3, 0, 8, 3},
      {"mask 10: bits 1 and 3", INDEX_NONE, 10, 10, 3},
      {"ID 33 keeps its low five bits", 33, 0, 2, 1},
      {"ID 31: the sign bit", 31, 0, (INT)0x80000000u, 31},
      {"no bit: the first", INDEX_NONE, 0, 0, 0},
      {"every bit", INDEX_NONE, -1, -1, 31},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Bit 6 is set beforehand. A setter that added bits instead of replacing the mask, or did
    // nothing, would leave it there and report 6 as the ID.
    Info->mCurrentSoftRevisitValue = 0x40;
    // ID 33 is cut to 33 & 31 = 1 and so stores mask 2. ID 31 stores the sign bit, and the mask
    // must be searched as unsigned bits for it to read back as 31.
    if (Case.SetID != INDEX_NONE) Info->SetCurrentSoftRevisitID(Case.SetID);
    else Info->SetCurrentSoftRevisitValue(Case.Mask);
    EXPECT_EQ(Info->GetCurrentSoftRevisitValue(), Case.ExpectedMask);
    EXPECT_EQ(Info->GetCurrentSoftRevisitID(), Case.ExpectedID);
  }
}

TEST_F(RevisitStateTest, TheEditorKeepsTheSoftIDAndScriptNeverMovesTheEpicIndex) {
  GIsEditor = TRUE;
  Info->mCurrentSoftRevisitValue = 4;
  Info->SetCurrentSoftRevisitID(3);
  // Outside the editor, ID 3 would have stored 8. The mask setter below is not held back in the
  // same way.
  EXPECT_EQ(Info->GetCurrentSoftRevisitValue(), 4);
  Info->SetCurrentSoftRevisitValue(10);
  EXPECT_EQ(Info->GetCurrentSoftRevisitValue(), 10);
  GIsEditor = FALSE;

  Info->mCurrentZazeRevisit = 1;
  Info->SetCurrentZazeRevisit(2);
  // The setter returns without effect even with the editor flag off.
  EXPECT_EQ(Info->GetCurrentZazeRevisit(), 1);
}

TEST_F(RevisitStateTest, NewLevelsGetAnEntryAndGoneLevelsLoseTheirs) {
  ALevelStreamingVolume* Volume = NewVolume();
  ASSERT_NE(Volume, nullptr);
  ULevelStreaming* Market = NewLevel(TEXT("Map_Market"));
  ULevelStreaming* Docks = NewLevel(TEXT("Map_Docks"));
  // A loaded level is labelled by its package.
  Docks->LoadedLevel = World->PersistentLevel;
  Volume->StreamingLevels.AddItem(Market);
  Volume->StreamingLevels.AddItem(Docks);
  Volume->StreamingLevels.AddItem(nullptr);
  Edit(Volume, TEXT("StreamingLevels"));
  // New entries get a default label and setting 6. Docks takes its label from the loaded level's
  // package, and the empty slot gets no entry.
  EXPECT_EQ(Infos(Volume), (std::vector<std::string>{"Map_Market|Map_Market Unknown Level|6",
                                                     "Map_Docks|RevisitStateMap|6"}));
  EXPECT_EQ(Levels(Volume), (std::vector<std::string>{"Map_Market", "Map_Docks", "null"}));

  // A designer's label and setting stay; a removed level's entry goes, the others keep their order.
  Volume->StreamingLevelInfo[1].mLabel = TEXT("Docks");
  Volume->StreamingLevelInfo[1].mSetting = 2;
  // The new level goes in at the front, yet its entry is appended behind the existing ones. The
  // levels are then put in the order of the entries, which moves Tower to third place and the
  // empty slot to the end.
  Volume->StreamingLevels.Insert(0);
  Volume->StreamingLevels[0] = NewLevel(TEXT("Map_Tower"));
  Edit(Volume, TEXT("StreamingLevels"));
  EXPECT_EQ(Infos(Volume), (std::vector<std::string>{"Map_Market|Map_Market Unknown Level|6", "Map_Docks|Docks|2",
                                                     "Map_Tower|Map_Tower Unknown Level|6"}));
  EXPECT_EQ(Levels(Volume), (std::vector<std::string>{"Map_Market", "Map_Docks", "Map_Tower", "null"}));
  Volume->StreamingLevels.RemoveItem(Market);
  Edit(Volume, TEXT("StreamingLevels"));
  EXPECT_EQ(Infos(Volume), (std::vector<std::string>{"Map_Docks|Docks|2", "Map_Tower|Map_Tower Unknown Level|6"}));
}

TEST_F(RevisitStateTest, ReorderedEntriesReorderTheLevels) {
  // The revisit volume is a streaming volume in every respect here.
  ALevelStreamingVolume* Volume = NewVolume(AZazeRevisitLevelStreamingVolume::StaticClass());
  ASSERT_NE(Volume, nullptr);
  for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D")}) Volume->StreamingLevels.AddItem(NewLevel(Name));
  Edit(Volume, TEXT("StreamingLevels"));
  // The first move makes D A B C of A B C D, the second takes B from index 2 to 1 and gives D B A
  // C. The levels must follow exactly that order.
  MoveInfo(Volume, 3, 0);
  MoveInfo(Volume, 2, 1);
  Edit(Volume, TEXT("StreamingLevelInfo"));
  EXPECT_EQ(Levels(Volume), (std::vector<std::string>{"D", "B", "A", "C"}));
  EXPECT_EQ(Volume->StreamingLevelInfo.Num(), 4);

  // An edit of another property leaves the lists alone.
  MoveInfo(Volume, 0, 3);
  // The entries now read B A C D while the levels still read D B A C. That mismatch has to survive
  // this edit and is settled only by the import below.
  Edit(Volume, TEXT("bDisabled"));
  EXPECT_EQ(Levels(Volume), (std::vector<std::string>{"D", "B", "A", "C"}));
  // Pasted properties synchronise too.
  Volume->PostEditImport();
  EXPECT_EQ(Levels(Volume), (std::vector<std::string>{"B", "A", "C", "D"}));
}

TEST_F(RevisitStateTest, ASharedPackageEndsTheReorderWithTheDuplicatesLast) {
  ALevelStreamingVolume* Volume = NewVolume();
  ASSERT_NE(Volume, nullptr);
  ULevelStreaming* FirstA = NewLevel(TEXT("A"));
  ULevelStreaming* SecondA = NewLevel(TEXT("A"));
  ULevelStreaming* B = NewLevel(TEXT("B"));
  Volume->StreamingLevels.AddItem(FirstA);
  Volume->StreamingLevels.AddItem(nullptr);
  Volume->StreamingLevels.AddItem(SecondA);
  Volume->StreamingLevels.AddItem(B);
  Edit(Volume, TEXT("StreamingLevels"));
  // Four slots make two entries: both levels of package A share one, and the empty slot has none.
  ASSERT_EQ(Infos(Volume).size(), 2u);
  // Gives B, A; the copy added next makes it B, A, A.
  MoveInfo(Volume, 1, 0);
  // Two entries for one package: the first counts, and no level is lost.
  Volume->StreamingLevelInfo.AddItem(Volume->StreamingLevelInfo[1]);
  Edit(Volume, TEXT("StreamingLevelInfo"));
  ASSERT_EQ(Volume->StreamingLevels.Num(), 4);
  // B comes first as its entry does, then the first level of package A. The second A entry claims
  // nothing, so the empty slot and SecondA follow in their old relative order, and all four slots
  // remain.
  EXPECT_EQ(Volume->StreamingLevels[0], B);
  EXPECT_EQ(Volume->StreamingLevels[1], FirstA);
  EXPECT_EQ(Volume->StreamingLevels[2], nullptr);
  EXPECT_EQ(Volume->StreamingLevels[3], SecondA);
}

}  // namespace
