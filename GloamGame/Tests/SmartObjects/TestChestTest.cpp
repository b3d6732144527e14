// The test map's locked chest, built from the shared chest template: at its start of play it
// registers its groups and sets up its instances; its lock's seed survives a checkpoint and a fresh
// map draws another.
#include "SaveTestSupport.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOGameplaySettings.h"
#include "GSOLogicImplementor.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamGuidance.h"
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamLevelScriptTickets.h"
#include "GloamNames.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClock.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds its map through LoadMap, which sets Level, Game and Player; until then they are
// null. Loading a map again replaces all three, so chest pointers and property handles taken from
// the former map must not be carried over.
class TestChestTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // A fatal failure here makes gtest skip the test body but still run TearDown, which therefore
    // has to cope with a Level that was never built; resetting an empty pointer does nothing.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  }
  void TearDown() override {
    // The level goes before the base fixture is torn down, the reverse of the order in which they
    // came up.
    Level.reset();
    FSaveTest::TearDown();
  }

  // The built-in map as the program fills it, under the game's game info, with a player.
  AGloamSmartObject* LoadMap() {
    // The old builder is destroyed first. Left to the assignment below, the new builder would be
    // constructed while the old one still existed, and two would hold the same map name at once.
    Level.reset();
    // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and cannot
    // stand in a function that returns the chest.
    EXPECT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    EXPECT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The game info is attached to the world and initialised before the player is spawned. The
    // tests later reach the smart object manager, the pools and the level script tickets through
    // this same Game.
    Level->GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Player = Cast<AGloamPlayerController>(Level->SpawnPawn(FVector(-700, 0, 100), 30.f, 60.f, NAME_None,
                                                           AGloamPawn::StaticClass(), AGloamPlayerController::StaticClass())
                                              ->Controller);
    AGloamSmartObject* Chest = Cast<AGloamSmartObject>(
        UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChest")));
    // A missing chest is reported here and still returned as null, so each caller asserts on the
    // result before using it.
    EXPECT_TRUE(Chest) << "the map places its chest";
    return Chest;
  }
  // Looks the property up afresh on each call, so it sees the value a checkpoint load has just put
  // back. A lock group without the property reads as 0.
  static INT Seed(AGloamSmartObject* _Chest) {
    FGSOPropertyHandle Handle;
    if (!_Chest->FindProperty(Handle, FName(NAME_mRandomSeedId), FName(TEXT("Lock")))) return 0;
    return static_cast<FGSOPropertyInt*>(Handle.Value)->Value;
  }

  // Owned here and replaced by each load, while Game and Player below are plain pointers into the
  // map it built.
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPlayerController* Player = nullptr;
};

TEST_F(TestChestTest, EveryChestStartsValidAndTheFirstAnswersItsVersionsAndStartingValues) {
  AGloamSmartObject* Chest = LoadMap();
  ASSERT_TRUE(Chest);
  for (const TCHAR* Name : {TEXT("TestChest"), TEXT("TestChestTwin"), TEXT("TestChestVariation")}) {
    auto* Each = Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), Name));
    ASSERT_TRUE(Each) << Name;
    // Not a mere query: this call runs the chest's first stage of play, which builds it. The
    // validity, groups and versions checked below are read only after it.
    ASSERT_TRUE(Each->IsReadyForInitialization()) << Name;
    EXPECT_TRUE(Each->IsConstructionValid()) << Name;
    // Fatal, because the lines below index groups 0 and 1 directly.
    ASSERT_GE(Each->mGroups.Num(), 2) << Name;
    EXPECT_EQ(Each->mGroups[0].mGroupName, FName(TEXT("Lid"))) << Name;
    // Compared as a whole rather than masked, so an additional flag on the lid fails as surely as
    // a missing one.
    EXPECT_EQ(Each->mGroups[0].mGroupFlags, (DWORD)(SOGROUP_Targetable | SOGROUP_MainMesh)) << Name;
    EXPECT_EQ(Each->mGroups[1].mGroupName, FName(TEXT("Body"))) << Name;
    EXPECT_EQ(Each->GetVersion(), Each->GetDefinitionVersion()) << Name;
  }
  auto* Varied = Cast<AGloamSmartObject>(
      UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChestVariation")));
  // The two versions add up: 2 from the variation and 1 from the template give 3, while the plain
  // chest below stays at the template's 1. The loop has already checked that the definition's
  // version agrees.
  EXPECT_EQ(Varied->GetVersion(), 3) << "the variation's 2 over the template's 1";
  EXPECT_EQ(Chest->GetVersion(), 1);
  EXPECT_EQ(Chest->GetDefinitionVersion(), 1);
  FGSOPropertyHandle Opened;
  ASSERT_TRUE(Chest->FindProperty(Opened, FName(NAME_mIsOpened), FName(TEXT("Lid"))));
  // The handle gives the base property type, so its type is asserted before the cast; a cast to
  // the wrong kind would read unrelated memory.
  ASSERT_EQ(Opened.Value->GetType(), GSOPROP_Bool);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Opened.Value)->Value, 0);
  FGSOPropertyHandle Persistent;
  EXPECT_TRUE(Chest->FindProperty(Persistent, FName(NAME_mPersistentState), FName(TEXT("Lid"))));
  FGSOPropertyHandle Action;
  ASSERT_TRUE(Chest->FindProperty(Action, FName(NAME_mCurrentActionId), FName(TEXT("DefaultSlotProperty"))));
  ASSERT_EQ(Action.Value->GetType(), GSOPROP_Name);
  // The empty name: no action is current when play starts.
  EXPECT_EQ(static_cast<FGSOPropertyName*>(Action.Value)->Value, FName());
  // "Open" serves the player by hand and a level script's interactant.
  UGSOConfigDataGlobal* LidGlobal = Chest->FindConfigDataGlobal(FName(TEXT("Lid")));
  ASSERT_TRUE(LidGlobal && LidGlobal->FindAction(FName(TEXT("Open"))));
  EXPECT_TRUE(LidGlobal->FindAction(FName(TEXT("Open")))->HasInteraction(0, 0));
  EXPECT_TRUE(LidGlobal->FindAction(FName(TEXT("Open")))->HasInteraction(2, 2));
  // The refusal shows that the two acceptances above depend on the pair of numbers given. The pair
  // 2, 2 is the one the level script's registry passes when it reserves the slot in the last test.
  EXPECT_FALSE(LidGlobal->FindAction(FName(TEXT("Open")))->HasInteraction(1, 0));
}

TEST_F(TestChestTest, TheChestsTargetingFeedbackIsCheckedAsTheChestIsBuilt) {
  // Finds the feedback by path on each call instead of keeping a pointer, since the content is
  // loaded afresh for each map. Gives null when the global data is absent.
  auto FindFeedback = [] {
    auto* Global = FindObject<UGSOConfigDataGlobal>(nullptr, TEXT("GloamSmartObjects.ChestTemplate.System.Global"));
    return Global ? Global->mTargetingFeedback : nullptr;
  };
  // The map's chest after its first stage of play, which builds it and checks its build, its
  // template's feedback changed first by _Change (the content is loaded afresh for each map).
  auto IsBuiltValid = [&](auto _Change) -> UBOOL {
    // LoadMap cannot serve here, because it loads and populates in one go and leaves no moment to
    // alter the template in between. This path spawns no game info or player, so Game and Player
    // are not renewed by it.
    Level.reset();
    if (!UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None)) return FALSE;
    UGSOTargetingFeedback* Feedback = FindFeedback();
    if (!Feedback) return FALSE;
    // The change must come after the package is loaded, or there would be no template to alter,
    // and before the level is populated and its chest built from that template.
    _Change(*Feedback);
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    if (!PopulateLevel(Level->GetWorld(), Level->GetLevel())) return FALSE;
    auto* Chest = Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChest")));
    if (!Chest) return FALSE;
    // The result is dropped on purpose: the call is made for the build it performs, and the
    // verdict is read from IsConstructionValid.
    Chest->IsReadyForInitialization();
    return Chest->IsConstructionValid() ? TRUE : FALSE;
  };
  ASSERT_TRUE(LoadMap());
  const UGSOTargetingFeedback* Shipped = FindFeedback();
  ASSERT_TRUE(Shipped) << "the chest's global data carries its feedback";
  ASSERT_EQ(Shipped->mFeedbackList.Num(), 2);
  for (const FGSOTargetingFeedbackEntry& Entry : Shipped->mFeedbackList) {
    EXPECT_FALSE(Entry.mTessitId.mSection.IsEmpty() || Entry.mTessitId.mKey.IsEmpty());
  }
  EXPECT_EQ(Shipped->mFeedbackList(0).mValue, 1);
  EXPECT_EQ(Shipped->mFeedbackList(1).mValue, 2);

  // The unchanged run matters because the helper also answers FALSE when loading, populating or
  // finding the chest fails. A TRUE here shows those steps work, so the FALSE results below come
  // from the changes.
  EXPECT_TRUE(IsBuiltValid([](UGSOTargetingFeedback&) {}));
  // Only the second of two entries is spoiled, and only its key: one incomplete entry is enough to
  // make the whole chest invalid.
  EXPECT_FALSE(IsBuiltValid([](UGSOTargetingFeedback& _Feedback) { _Feedback.mFeedbackList(1).mTessitId.mKey.Empty(); }))
      << "an entry naming no text";
  // An empty list counts as an error, not as a list with nothing wrong in it.
  EXPECT_FALSE(IsBuiltValid([](UGSOTargetingFeedback& _Feedback) { _Feedback.mFeedbackList.Empty(); })) << "no entry";
  // Nothing of the changes outlives its map: the next tests see the content as shipped.
  EXPECT_TRUE(IsBuiltValid([](UGSOTargetingFeedback&) {}));
}

TEST_F(TestChestTest, TheChestRegistersItsGroupsAndItsLockKeepsItsSeedThroughACheckpoint) {
  AGloamSmartObject* Chest = LoadMap();
  ASSERT_TRUE(Chest && Player);
  EXPECT_EQ(Chest->Location, FVector(-500, 0, 0));
  ASSERT_TRUE(Chest->IsReadyForInitialization());
  ASSERT_TRUE(Chest->IsConstructionValid());
  UGloamSmartObjectSystemComponent* System = Chest->mSystemComponent;
  ASSERT_TRUE(System && System->mDataSystem);
  ASSERT_EQ(System->mConfigDataList.Num(), 5) << "\"Default\"'s two, the lock, \"Lid\"'s two";
  // Fewer than the five config data above: only three of them have an instance belonging to this
  // chest.
  ASSERT_EQ(System->mConfigDataInstances.Num(), 3) << "the lock's, the container's, the lid's global";
  // The search names the config data's own class, but the result must be of the instance class;
  // the cast gives null, and the next assertion fails, if the shared data comes back instead.
  auto* Lock = Cast<UGSOConfigDataPickingLockInstance>(System->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), FName(TEXT("Lock")), TRUE));
  ASSERT_TRUE(Lock) << "the placement's instance of the lock";
  EXPECT_EQ(Lock->mSettingId, FName(TEXT("ChestLock")));
  EXPECT_EQ(Lock->GetOwnerSmartObject(), Chest) << "the placed chest's own instance";

  const FGSOPropertyList* Default = System->mDataSystem->FindPropertyList(FName(TEXT("Default")));
  const FGSOPropertyList* LockGroup = System->mDataSystem->FindPropertyList(FName(TEXT("Lock")));
  ASSERT_TRUE(Default && LockGroup);
  EXPECT_EQ(Default->GetCount(), 8) << "the global's five and the container's three";
  EXPECT_EQ(LockGroup->GetCount(), 10);
  EXPECT_TRUE(System->mDataSystem->FindPropertyList(FName(TEXT("DefaultSlotProperty"))));
  FGSOPropertyHandle Tumbler;
  ASSERT_TRUE(Chest->FindProperty(Tumbler, FName(NAME_mTumblerLocked), FName(TEXT("Lock"))));
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Tumbler.Value)->Value, 2147483647);

  // Its dump, with the property texts on.
  Game->SmartObjectManager->DebugFlags = GSODEBUG_Properties;
  auto* Draw = ConstructObject<UGloamDebugDrawComponent>(Chest);
  // Drawn straight into a component made for this purpose, without a tick, so the lines come from
  // the data system alone.
  System->mDataSystem->DrawDebug(Draw);
  FString Dump;
  for (const FGloamDebugString& Line : Draw->mDebugStrings) Dump += Line.mText + TEXT("\n");
  // Position 0, not merely present: the header must be the first line of the dump.
  EXPECT_TRUE(Dump.InStr(TEXT(" DataSystem:")) == 0) << *Dump;
  // The leading spaces are part of the match, so the indentation of the dump is checked as well.
  for (const TCHAR* Text : {TEXT("  Array Name : \"Default\""), TEXT("  Array Name : \"Lock\""),
                            TEXT("  Array Name : \"DefaultSlotProperty\""), TEXT("  Name: \"mRandomSeedId\",")}) {
    EXPECT_NE(Dump.InStr(Text), INDEX_NONE) << Text << "\n" << *Dump;
  }

  // A checkpoint taken now gives the seed back after it changed.
  const INT Saved = Seed(Chest);
  Engine->SaveCheckpoint(Player->Pawn->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  // Save and load are each followed by ServiceCheckpointRequest, and results are checked only
  // after it. Without a slot present, the load below would have nothing to restore.
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(Chest->FindProperty(Handle, FName(NAME_mRandomSeedId), FName(TEXT("Lock"))));
  // One more than the saved seed is certain to differ from it. With a saved 41 the chest now holds
  // 42, and only a load that really writes the value back returns it to 41; without this step, a
  // load that did nothing would pass.
  SetIntValue(*static_cast<FGSOPropertyInt*>(Handle.Value), Saved + 1, FALSE);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  EXPECT_EQ(Seed(Chest), Saved);

  // A fresh map draws a seed of its own.
  appSleep(0.001f);
  // The level is replaced here, so Chest, Lock and the handles above belong to the former map.
  // Only the plain integer Saved is carried across for the comparison.
  AGloamSmartObject* Again = LoadMap();
  ASSERT_TRUE(Again && Again->IsReadyForInitialization());
  EXPECT_NE(Seed(Again), Saved);
}

TEST_F(TestChestTest, BothChestsShareTheirInstanceDefinitionAndRunTheirTreeOnAPooledPair) {
  AGloamSmartObject* Chest = LoadMap();
  auto* Twin = Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChestTwin")));
  ASSERT_TRUE(Chest && Twin);
  EXPECT_EQ(Twin->Location, FVector(-600, 300, 0));
  ASSERT_TRUE(Chest->IsReadyForInitialization());
  ASSERT_TRUE(Twin->IsReadyForInitialization());
  ASSERT_TRUE(Chest->mDefinition);
  // The same object, not an equal copy. The definition is shared between placements, whereas the
  // lock's instance in the previous test belongs to its own chest.
  EXPECT_EQ(Chest->mDefinition, Twin->mDefinition);
  EXPECT_EQ(Chest->mDefinition->GetFName().GetNameString(), FString(TEXT("ChestTemplate{Instance}")));
  const FGSODefinitionPoolEntry* Entry = Game->SmartObjectPoolsManager->InstancePool->Entries.Find(FName(TEXT("ChestTemplate{Instance}")));
  ASSERT_TRUE(Entry);
  ASSERT_EQ(Entry->InstanceDefinitions.Num(), 1);
  // One pooled definition with two references, one for each chest started above.
  EXPECT_EQ(Entry->InstanceDefinitions[0].RefCount, 2);

  // Each chest's tree runs its long-running flow on a pair from the pool.
  auto* Logic = Cast<UGSOLogicBTImplementor>(Chest->mSystemComponent->mLogicImplementor);
  ASSERT_TRUE(Logic);
  UGSOBehaviorTreeInstance* Instance = Logic->FindInstance(FName(TEXT("Lid")));
  ASSERT_TRUE(Instance);
  EXPECT_EQ(Logic->FindInstance(FName(TEXT("Body"))), Instance) << "the lid and the body run one tree";
  UGSOBehaviorExecutionStack* Main = Instance->FindMainStack(GSOFLOW_Main);
  ASSERT_TRUE(Main);
  UBOOL bPooled = FALSE;
  for (const FGSOStackPoolRecord& Record : Game->SmartObjectPoolsManager->StackPool) {
    // The main flow's stack must be the first of a pooled pair that is in use and was not made on
    // demand. The result accumulates over the whole pool, so the record's position does not
    // matter.
    bPooled |= Record.StackA == Main && (Record.Flags & GSOPOOL_InUse) && !(Record.Flags & GSOPOOL_OnDemand);
  }
  EXPECT_TRUE(bPooled);
  // The tree takes nothing as play starts: nothing is left on the flow.
  EXPECT_FALSE(Main->GetRootFrame()->ActiveNode);
  EXPECT_FALSE(Main->GetRootFrame()->PendingCompletedNode);
  // Just the root frame, so no nested frame was left behind either.
  EXPECT_EQ(Main->Frames.Num(), 1);

  // The behaviour texts on: a tick gives the chest's draw component the stack's lines.
  Game->SmartObjectManager->DebugFlags = GSODEBUG_Behavior;
  // A step of zero seconds refreshes the debug lines without moving time forward.
  Chest->mSystemComponent->Tick(0.f);
  UGloamDebugDrawComponent* Draw = Chest->mSystemComponent->mDrawTextComponent;
  ASSERT_TRUE(Draw);
  EXPECT_TRUE(Chest->Components.ContainsItem(Draw));
  FString Dump;
  for (const FGloamDebugString& Line : Draw->mDebugStrings) Dump += Line.mText + TEXT("\n");
  EXPECT_NE(Dump.InStr(TEXT("  Flow Id: \"2\"")), INDEX_NONE) << *Dump;
  EXPECT_NE(Dump.InStr(TEXT("  ActiveNode: \"None\"")), INDEX_NONE) << *Dump;
  EXPECT_NE(Dump.InStr(TEXT("  PendingCompletedNode: \"None\"")), INDEX_NONE) << *Dump;
  EXPECT_EQ(Dump.InStr(TEXT("DataSystem")), INDEX_NONE) << "the property dumps have a switch of their own";
  Game->SmartObjectManager->DebugFlags = GSODEBUG_Properties;
  Chest->mSystemComponent->Tick(0.f);
  // Cleared so that the match below can come only from the lines present after the second tick,
  // not from the behaviour dump.
  Dump.Empty();
  for (const FGloamDebugString& Line : Draw->mDebugStrings) Dump += Line.mText + TEXT("\n");
  EXPECT_NE(Dump.InStr(TEXT("  Array Name : \"Lock\"")), INDEX_NONE) << *Dump;
}

TEST_F(TestChestTest, TheChestHoldsItsLootAtItsSocketAndTheLeverDrivesItsDoor) {
  AGloamSmartObject* Chest = LoadMap();
  auto Find = [this](const TCHAR* _Name) {
    // Gives null for a name the map lacks or an object of another class; the assertion on all four
    // objects catches either.
    return Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), _Name));
  };
  AGloamSmartObject* Loot = Find(TEXT("TestChestLoot"));
  AGloamSmartObject* Lever = Find(TEXT("TestLever"));
  AGloamSmartObject* Door = Find(TEXT("TestLeverDoor"));
  ASSERT_TRUE(Chest && Loot && Lever && Door);
  // In the map's order, as the world starts them: the loot is built before its chest starts.
  for (AGloamSmartObject* Object : {Loot, Chest, Lever, Door}) ASSERT_TRUE(Object->IsReadyForInitialization()) << *Object->GetName();

  auto* Lock = Cast<UGSOConfigDataPickingLockInstance>(
      Chest->mSystemComponent->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), FName(TEXT("Lock")), TRUE));
  ASSERT_TRUE(Lock);
  FGSOPicklockSetting Setting;
  ASSERT_TRUE(Lock->GetSetting(Setting));
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(Chest->FindProperty(Handle, FName(NAME_mRemainingAttempts), FName(TEXT("Lock"))));
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Handle.Value)->Value, Setting.mAttemptCount);
  // The line above ties the remaining attempts to the setting, and this one pins the setting
  // itself. A retuned setting fails only here, a fault in initialising the property only there.
  EXPECT_EQ(Setting.mAttemptCount, 2);
  EXPECT_EQ(Lock->mTargetAngles, (TArray<FLOAT>{30.f, 120.f, 210.f})) << "its preset targets";
  // Three targets have indices 0 to 2, so the last tumbler is 2.
  EXPECT_EQ(Lock->mLastTumblerIndex, 2);

  auto Flag = [](AGloamSmartObject* _Object, EName _Name) {
    FGSOPropertyHandle Found;
    // FALSE for a missing property as well as for a cleared one, so the TRUE results below show
    // both that the flag exists and that it is set.
    return _Object->FindProperty(Found, FName(_Name), FName(TEXT("Default"))) && static_cast<FGSOPropertyBool*>(Found.Value)->Value;
  };
  EXPECT_TRUE(Flag(Lever, NAME_mIsAMaster));
  EXPECT_TRUE(Flag(Door, NAME_mIsASlave));
  // The accessors are checked beside the stored properties, so the two views of the link between
  // lever and door have to agree.
  EXPECT_TRUE(Lever->IsAMaster());
  EXPECT_TRUE(Door->IsASlave());

  // The loot rides on the chest, on its lid.
  EXPECT_EQ(Loot->Base, Chest);
  // The chest stands at (-500, 0, 0), so the loot sits 50 units straight above its origin.
  EXPECT_EQ(Loot->Location, FVector(-500, 0, 50));
}

TEST_F(TestChestTest, TheDebugDisplayNamesEachGroupsTreeAndTheLidsTreeOffersAndTakesOpen) {
  AGloamSmartObject* Chest = LoadMap();
  ASSERT_TRUE(Chest && Chest->IsReadyForInitialization());
  ASSERT_TRUE(Chest->mSystemComponent);
  UGloamSmartObjectSystemComponent* Component = Chest->mSystemComponent;
  auto* Logic = Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor);
  ASSERT_TRUE(Logic);
  // Asked by the asset's bare name in lower case, although the dump below prints
  // "GloamSmartObjects.ChestTree"; names compare without regard to case.
  EXPECT_TRUE(Logic->UsesTreeAsset(FName(TEXT("chesttree"))));

  // With bit 0 of the debug flags, a tick names each group's tree.
  Game->SmartObjectManager->DebugFlags = 0x1;
  Component->Tick(1.f / 30.f);
  // Switched off straight after the tick so the steps below run without debug output; the lines
  // already gathered are read from the component afterwards.
  Game->SmartObjectManager->DebugFlags = 0;
  UGloamDebugDrawComponent* Draw = Component->mDrawTextComponent;
  ASSERT_TRUE(Draw);
  FString Dump;
  for (const FGloamDebugString& Line : Draw->mDebugStrings) Dump += Line.mText + TEXT("\n");
  for (const TCHAR* Expected : {TEXT(" Slot: \"Body\" -> Asset: \"GloamSmartObjects.ChestTree\"\n"),
                                TEXT(" Slot: \"Lid\" -> Asset: \"GloamSmartObjects.ChestTree\"\n")}) {
    EXPECT_NE(Dump.InStr(Expected), INDEX_NONE) << *Dump;
  }

  // A level script's "CA_Open" that names no group is the lid's "Open": it may reserve the slot,
  // and the lid's tree takes it (a probe starts nothing that stays); anything else the tree refuses.
  UObject* Registry = Game->LevelScriptTickets;
  ASSERT_TRUE(Registry);
  EXPECT_TRUE(Chest->CanReserveInteractionSlot(Registry, 2, 2, FName(TEXT("CA_Open")), NAME_None));
  UGSOBehaviorTreeInstance* Lid = Logic->FindInstance(FName(TEXT("Lid")));
  ASSERT_TRUE(Lid);
  for (const TCHAR* Action : {TEXT("Open"), TEXT("Close")}) {
    FGloamSmartObjectEvent Probe;
    // The probe names the lid's own action, "Open", not the script's "CA_Open" used for the
    // reservation above, and carries the same 2, 2 pair.
    Probe.InitSmartObjectEvent(SOAET_Request, 0, Registry, FName(Action), 2, 2, SOEVENTMODE_OneShot, FName(TEXT("Lid")), 0);
    FGloamSORequestResult Result;
    Logic->ProcessActionEvent(&Probe, FName(TEXT("Lid")), Result);
    EXPECT_EQ(Result.mResultCode, 0) << Action;
    // The result code is 0 for both actions, so the status alone tells them apart: 0 for the
    // accepted "Open", 4 for the refused "Close".
    EXPECT_EQ(Result.mStatus, FString(Action) == TEXT("Open") ? 0 : 4) << Action;
    // Checked after each probe, accepted or refused: no event may stay latched and no event flow
    // may remain, or asking would change what the lid does next.
    EXPECT_FALSE(Lid->LatchedEvent) << Action;
    EXPECT_FALSE(Lid->FindMainStack(GSOFLOW_Event)) << "the probe left no flow: " << Action;
  }
  // The player targeting the lid is offered its prompt "CA_Open".
  FName Offered;
  // Starts as TRUE so that the FALSE expected below must have been written by the call.
  UBOOL bOnOwner = TRUE;
  FString Texts[5];
  EXPECT_TRUE(Component->CanBeTargeted(Player->Pawn, 0, Offered, bOnOwner, Texts, FName(TEXT("Lid"))));
  EXPECT_EQ(Offered, FName(TEXT("CA_Open")));
  EXPECT_FALSE(bOnOwner);

  // A saved state is the group's first event ("ChangeState"), and is consumed by it: the property
  // is empty afterwards, kept for the next save and reported changed.
  FGSOPropertyHandle State;
  ASSERT_TRUE(Component->FindProperty(State, FName(NAME_mPersistentState), FName(TEXT("Lid"))));
  auto* Saved = static_cast<FGSOPropertyName*>(State.GetValue());
  ASSERT_EQ(Saved->GetType(), GSOPROP_Name);
  Saved->Value = FName(TEXT("Opened"));
  // Emptied just before the group starts, so that finding the property in the list proves
  // StartGroup reported it, not something earlier.
  Component->mDataSystem->ChangedValues.Empty();
  Logic->StartGroup(Component, FName(TEXT("Lid")));
  EXPECT_EQ(Saved->Value, NAME_None);
  // Consuming moves the name along: "Opened" leaves Value, which becomes None, and stays readable
  // in LastValue.
  EXPECT_EQ(Saved->LastValue, FName(TEXT("Opened")));
  EXPECT_TRUE(Saved->IsSaved());
  EXPECT_TRUE(Component->mDataSystem->ChangedValues.ContainsItem(Saved));
  // Without one the group starts with "Init", and nothing is consumed.
  Component->mDataSystem->ChangedValues.Empty();
  Logic->StartGroup(Component, FName(TEXT("Lid")));
  // Still "Opened" from the first start. Had this start consumed the now empty state as well,
  // LastValue would have become None and the list below would not be empty.
  EXPECT_EQ(Saved->LastValue, FName(TEXT("Opened")));
  EXPECT_EQ(Component->mDataSystem->ChangedValues.Num(), 0);
}

}  // namespace
