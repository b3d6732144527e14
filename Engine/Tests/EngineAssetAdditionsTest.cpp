/*
 * Checks four separate engine additions on objects built by hand, without engine start-up: the
 * named streaming priorities, the release of global variable records, the decal material's usage
 * check and the tick manager interface's default bodies. The tests share no fixture. They do touch
 * process-wide state (GEngine, GIsEditor and the entries of one enumeration), so each test that
 * changes it keeps the old value and puts it back at its end.
 */
#include "LevelStreamingPriority.h"

#include "DecalMaterial.h"
#include "GlobalVariables.h"
#include "SmartObjectTickManagerInterface.h"
#include "UnCoreGlobals.h"
#include "UnErrors.h"
#include "UnClass.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnProp.h"
#include "UnStreaming.h"

#include <gtest/gtest.h>

namespace {

UEnum* FindPriorityEnum() {
  return Cast<UEnum>(UObject::StaticFindObject(UEnum::StaticClass(), ANY_PACKAGE, TEXT("ELoadPriorityType")));
}

TEST(LevelStreamingPriorityTest, TheEntriesNameTheEnumerationAndAStreamingLevelTakesItsPriority) {
  UEnum* Enum = FindPriorityEnum();
  ASSERT_NE(Enum, nullptr);
  TArray<FName> SavedNames;
  // The construction below replaces the enumeration's entries, so the old names are copied out
  // first for the SetEnums call at the end.
  for (INT i = 0; i < Enum->NumEnums(); ++i) SavedNames.AddItem(Enum->GetEnum(i));

  // Made from a template that holds the list, as content or defaults give it.
  ULevelStreamingPriority* Template = ConstructObject<ULevelStreamingPriority>();
  // Positions (0, 1, 2) and priorities (0, 5, 10) differ on purpose: an index returned in place of
  // a priority would fail the checks below.
  for (const auto& [Name, Priority] : {std::pair{TEXT("Low"), 0}, {TEXT("Normal"), 5}, {TEXT("High"), 10}}) {
    FLevelStreamingPriorityEntry Entry;
    Entry.Name = FName(Name);
    Entry.Priority = Priority;
    Template->mPriorities.AddItem(Entry);
  }
  ULevelStreamingPriority* Priorities = ConstructObject<ULevelStreamingPriority>(
      ULevelStreamingPriority::StaticClass(), UObject::GetTransientPackage(), FName(), (EObjectFlags)0, Template);
  // Exactly three: the list takes the place of earlier entries and is not added to them.
  ASSERT_EQ(Enum->NumEnums(), 3);
  EXPECT_EQ(Enum->GetEnum(0), FName(TEXT("Low")));
  EXPECT_EQ(Enum->GetEnum(2), FName(TEXT("High")));
  // -1 is no entry's priority, so the 10 expected next must have been written by the call.
  INT Priority = -1;
  EXPECT_TRUE(Priorities->FindPriority(FName(TEXT("High")), Priority));
  EXPECT_EQ(Priority, 10);
  EXPECT_FALSE(Priorities->FindPriority(FName(TEXT("Urgent")), Priority));

  UEngine* const SavedEngine = GEngine;
  UGameEngine* Engine = ConstructObject<UGameEngine>();
  // The streaming level is never handed the list; it is reachable through the engine object
  // installed as GEngine.
  Engine->LevelStreamingPriority = Priorities;
  GEngine = Engine;
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>();
  // The type is an index into the enumeration: 1 gives the name Normal, whose entry holds priority
  // 5.
  Streaming->LoadPriorityType = 1;
  FPropertyChangedEvent Event;
  Event.Property = ULevelStreaming::StaticClass()->FindPropertyByName(FName(TEXT("LoadPriorityType")));
  ASSERT_NE(Event.Property, nullptr);
  Streaming->PostEditChangeProperty(Event);
  EXPECT_EQ(Streaming->LoadPriorityName, FName(TEXT("Normal")));
  EXPECT_EQ(Streaming->LoadPriority, 5);
  // Past the end: no name, no priority.
  Streaming->LoadPriorityType = 7;
  // Index 7 lies beyond the entries 0 to 2, and the Normal and 5 left by the previous change must
  // be cleared, not kept.
  Streaming->PostEditChangeProperty(Event);
  EXPECT_EQ(Streaming->LoadPriorityName, FName());
  EXPECT_EQ(Streaming->LoadPriority, 0);
  GEngine = SavedEngine;

  TArray<FString> Displays;
  // SetEnums gets one display string beside each name, so as many empty ones are made as names
  // were saved.
  Displays.AddZeroed(SavedNames.Num());
  Enum->SetEnums(SavedNames, Displays);
}

TEST(GlobalVariableManagerTest, FreesItsRecords) {
  UGlobalVariableManager* Manager = ConstructObject<UGlobalVariableManager>();
  Manager->Initialize();
  Manager->mEntries.Set(0x1122334455667788ull, new FGlobalVariableRecord);
  Manager->mEntries.Set(42ull, new FGlobalVariableRecord);
  // Called directly, not through garbage collection, so the manager can still be inspected
  // afterwards. The test deletes neither record itself.
  Manager->BeginDestroy();
  EXPECT_EQ(Manager->mEntries.Num(), 0);
}

TEST(DecalMaterialTest, ModeTwoMayAlwaysServeUsageSix) {
  const UBOOL bSavedEditor = GIsEditor;
  // With the editor flag on, asking for a usage grants it, and the refusals in the table could not
  // be seen.
  GIsEditor = FALSE;
  // The second and third rows each change one value of the allowed pair (2, 6), showing that mode
  // and usage must both match.
  const struct {
    BYTE Mode;
    INT Usage;
    UBOOL bAllowed;
  } Cases[] = {{2, 6, TRUE}, {1, 6, FALSE}, {2, 5, FALSE}, {0, 3, FALSE}};
  for (const auto& Case : Cases) {
    // A new material for each row, so no usage marked earlier can carry over.
    UDecalMaterial* Material = ConstructObject<UDecalMaterial>();
    Material->mDecalMode = Case.Mode;
    EXPECT_EQ(Material->CheckMaterialUsage(Case.Usage), Case.bAllowed) << (INT)Case.Mode << " " << Case.Usage;
  }
  // Otherwise the engine's check: in the editor a usage is marked and allowed from then on.
  UDecalMaterial* Material = ConstructObject<UDecalMaterial>();
  GIsEditor = TRUE;
  EXPECT_TRUE(Material->CheckMaterialUsage(3));
  GIsEditor = FALSE;
  EXPECT_TRUE(Material->CheckMaterialUsage(3));
  // Usage 4 was not asked for while the editor flag was on, so unlike usage 3 it stays refused.
  EXPECT_FALSE(Material->CheckMaterialUsage(4));
  GIsEditor = bSavedEditor;
}

}  // namespace


namespace {

// Implements none of the interface's operations.
class FNoTickManager : public ISmartObjectTickManagerInterface {};

TEST(SmartObjectTickManagerInterfaceTest, EachOperationLeftUnimplementedSaysWhich) {
  FNoTickManager Manager;
  const struct {
    void (*Call)(ISmartObjectTickManagerInterface&);
    const char* Report;
  } Cases[] = {
      {[](ISmartObjectTickManagerInterface& M) { M.Update(); }, "SmartObjectTickManagerInterface::Update"},
      {[](ISmartObjectTickManagerInterface& M) { M.TickActor(TG_PreAsyncWork, LEVELTICK_All, 0.f); },
       "SmartObjectTickManagerInterface::TickActor"},
      {[](ISmartObjectTickManagerInterface& M) { M.TickPriorityActor(TG_PreAsyncWork, LEVELTICK_All, 0.f); },
       "SmartObjectTickManagerInterface::TickPriorityActor"},
      {[](ISmartObjectTickManagerInterface& M) { M.UpdateComponents(); },
       "SmartObjectTickManagerInterface::UpdateComponents"},
      {[](ISmartObjectTickManagerInterface& M) { M.SetIsTickable(nullptr, TRUE); },
       "SmartObjectTickManagerInterface::SetIsTickable"},
      {[](ISmartObjectTickManagerInterface& M) { M.SetTickPriority(nullptr, 1); },
       "SmartObjectTickManagerInterface::SetTickPriority"},
  };
  for (const auto& Case : Cases) {
    // The capture returns the fatal report as text and lets the loop go on. The first row, for
    // example, must give "Pure virtual not implemented (SmartObjectTickManagerInterface::Update)".
    EXPECT_EQ(appCaptureFatalReport([&] { Case.Call(Manager); }),
              std::string("Pure virtual not implemented (") + Case.Report + ")");
  }
}

}  // namespace
