// The NPC pawn's knowledge accessors: boolean entries by name, the disturbance that matters for
// its container, the area-cleared mark, whether nearby NPCs take it in, its own dialog-animation
// property and what it learns of smart objects linked to one it perceives.
#include "WorldLifeTestSupport.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamAIContainerManager.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnController.h"

// Checks what an NPC pawn answers from its knowledge, with the state behind each answer set by
// hand. The fixture spawns one NPC in a started game and gives it a new knowledge holder and
// container manager; tests then file entries under names and compare what the pawn's accessors
// return. For smart objects, SpawnSmartObject builds the object, Link adds its link data and Know
// files the NPC's entry about it. All three must be done before a property change can pass from
// one entry to another.
class NPCKnowledgeAccessTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use Game and
    // NPC without checking them again.
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    // No method of the manager is called here to tie it to the pawn, so the owner is written
    // directly.
    NPC->mContainerManager->mOwner = NPC;
  }
  // The key goes both on the entry and into the holder, so the two agree. The entry is returned so
  // that a test can write its fields directly, past the pawn's setters.
  template <class T> T* File(FName _Key) {
    T* Entry = ConstructObject<T>(NPC);
    Entry->mKey = _Key;
    NPC->mKnowledgeHolder->AddKnowledge(_Key, Entry);
    return Entry;
  }
  // Without an object the entry exists but names no disturbance. The tests need to tell that state
  // apart from having no entry at all.
  UGAIK_Disturbance* FileDisturbance(FName _Key, UBOOL _bWithObject) {
    UGAIK_Disturbance* Entry = File<UGAIK_Disturbance>(_Key);
    if (_bWithObject) Entry->mDisturbance = ConstructObject<UGloamAIDisturbance>(Game);
    return Entry;
  }
  // Writes the field directly, so a test can jump between containers in any order without calling
  // the manager.
  void SetContainer(BYTE _Container) { NPC->mContainerManager->mCurrentContainer = _Container; }
  // A system component whose AI list holds the booleans named, each with its value.
  UGloamSmartObjectSystemComponent* MakeSystem(UObject* _Owner, std::initializer_list<std::pair<const TCHAR*, UBOOL>> _Properties) {
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(_Owner);
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(_Owner);
    for (const auto& [Name, bValue] : _Properties) {
      FGSOPropertyDeclaration Declaration;
      Declaration.mKind = GSOPROP_Bool;
      Declaration.mListKey = FName(NAME_AI);
      Declaration.mName = FName(Name);
      // A declaration carries its initial value as text, so the boolean has to be spelled out.
      Declaration.mInitialValue = bValue ? TEXT("True") : TEXT("False");
      Shared->mPropertyDeclarations.AddItem(Declaration);
    }
    // The descriptor goes in first and Initialize follows. Both config lists start empty; Link
    // appends to them later.
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    return System;
  }
  // Returns null when the spawn fails, so callers must check the result. The valid-construction
  // flag and the begun-play bit are set by hand on the new object.
  AGloamSmartObject* SpawnSmartObject(const FVector& _At) {
    auto* Object = Level->Spawn<AGloamSmartObject>(_At);
    if (!Object) return nullptr;
    Object->mSystemComponent = MakeSystem(Object, {{TEXT("mIsSecured"), FALSE}});
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    return Object;
  }
  // The object's link data naming the others: its masters when a slave, its slaves when a master.
  template <class TConfig, class TInstance> TInstance* Link(AGloamSmartObject* _Object) {
    auto* Config = ConstructObject<TConfig>(_Object);
    Config->mInstanceClass = TInstance::StaticClass();
    auto* Instance = ConstructObject<TInstance>(_Object);
    // Config and instance are appended together, so with Link as the only writer the two lists
    // stay in step and a pair shares one index.
    _Object->mSystemComponent->mConfigDataList.AddItem(Config);
    _Object->mSystemComponent->mConfigDataInstances.AddItem(Instance);
    return Instance;
  }
  // The entry is filed under the object's own name and then pointed at the object, which ties what
  // the NPC believes to that one actor.
  UGAIK_Object* Know(AGloamSmartObject* _Object) {
    UGAIK_Object* Entry = File<UGAIK_Object>(_Object->GetFName());
    Entry->SetActor(_Object, FALSE);
    return Entry;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCKnowledgeAccessTest, BooleanKnowledgeIsReadAndWrittenOnlyThroughBooleanEntries) {
  const FName Flag(TEXT("SomeFlag"));
  const FName Number(TEXT("SomeNumber"));
  EXPECT_FALSE(NPC->GetBoolKnowledge(Flag)) << "absent";
  NPC->SetBoolKnowledge(Flag, TRUE);
  EXPECT_EQ(NPC->mKnowledgeHolder->FindKnowledge(Flag), nullptr) << "no entry is filed by the setter";

  // The value 1 would count as true if read as a boolean, so a false answer below can only come
  // from the check of the entry's kind.
  File<UGAIK_Float>(Number)->mValue = 1.f;
  NPC->SetBoolKnowledge(Number, TRUE);
  EXPECT_FALSE(NPC->GetBoolKnowledge(Number)) << "another kind under the name reads false";

  // The same write that had no effect above now succeeds, because a boolean entry is filed under
  // the name first.
  UGAIK_Bool* Entry = File<UGAIK_Bool>(Flag);
  NPC->SetBoolKnowledge(Flag, TRUE);
  EXPECT_TRUE(NPC->GetBoolKnowledge(Flag));
  EXPECT_TRUE(Entry->IsChanged()) << "the write is announced at the holder's next tick";
}

TEST_F(NPCKnowledgeAccessTest, TheDisturbanceThatMattersFollowsTheReactionThenTheContainer) {
  // The reaction entry is filed without an object, so it does not win yet. Containers 0, 1 and 6
  // still answer with this entry, and their disturbance object is therefore null.
  UGAIK_Disturbance* Reaction = FileDisturbance(FName(NAME_ReactionDisturbance), FALSE);
  UGAIK_Disturbance* Suspicious = FileDisturbance(FName(NAME_SuspiciousDisturbance), TRUE);
  UGAIK_Disturbance* Alert = FileDisturbance(FName(NAME_AlertDisturbance), TRUE);
  UGAIK_Disturbance* Chase = FileDisturbance(FName(NAME_ChaseDisturbance), TRUE);
  struct FCase {
    BYTE Container;
    UGAIK_Disturbance* Knowledge;
    UGloamAIDisturbance* Object;
  } Cases[] = {
      {0, Reaction, nullptr}, {1, Reaction, nullptr},  {2, Suspicious, Suspicious->mDisturbance},
      {3, Alert, Alert->mDisturbance}, {4, Alert, Alert->mDisturbance}, {5, Chase, Chase->mDisturbance},
      {6, Reaction, nullptr},
  };
  for (const FCase& Case : Cases) {
    SetContainer(Case.Container);
    EXPECT_EQ(NPC->GetDisturbanceKnowledge(), Case.Knowledge) << "container " << (INT)Case.Container;
    EXPECT_EQ(NPC->GetDisturbanceObject(), Case.Object) << "container " << (INT)Case.Container;
  }
  // What the NPC reacts to wins in every container.
  Reaction->mDisturbance = ConstructObject<UGloamAIDisturbance>(Game);
  // Containers 2 and 5 have entries of their own that still hold objects, so the reaction must
  // outrank them there. Container 0 already answered with the reaction entry, but now its object
  // is no longer null.
  for (BYTE Container : {0, 2, 5}) {
    SetContainer(Container);
    EXPECT_EQ(NPC->GetDisturbanceKnowledge(), Reaction);
    EXPECT_EQ(NPC->GetDisturbanceObject(), Reaction->mDisturbance);
  }
  EXPECT_EQ(NPC->GetReactionDisturbanceObject(), Reaction->mDisturbance);
  // The container is still 5 and the reaction wins there, yet the accessor for one named
  // disturbance reads its own entry and ignores that ranking.
  EXPECT_EQ(NPC->GetChaseDisturbanceObject(), Chase->mDisturbance);
}

TEST_F(NPCKnowledgeAccessTest, WithoutTheEntriesTheDisturbanceAccessorsAnswerNull) {
  // Container 3 looks to the alert entry, as the table in the test above shows, so this reaches
  // the lookup with neither that entry nor a reaction filed.
  SetContainer(3);
  EXPECT_EQ(NPC->GetDisturbanceKnowledge(), nullptr);
  EXPECT_EQ(NPC->GetDisturbanceObject(), nullptr);
  // An entry of another kind under a disturbance name is no disturbance entry.
  File<UGAIK_Bool>(FName(NAME_AlertDisturbance));
  EXPECT_EQ(NPC->GetDisturbanceKnowledge(), nullptr);
  EXPECT_EQ(NPC->GetAlertDisturbanceObject(), nullptr);
}

TEST_F(NPCKnowledgeAccessTest, OnlyALiveNPCMarksItsAreaCleared) {
  // The refused calls come before the accepted one. The value starts false, and once a call had
  // set it a later refusal could not be seen here.
  UGAIK_Bool* Cleared = File<UGAIK_Bool>(FName(NAME_AreaCleared));
  NPC->Health = 0;
  NPC->MarkAreaCleared();
  EXPECT_FALSE(Cleared->GetValue()) << "dead";
  NPC->Health = 100;
  // Health is back at 100, so the pending destruction is the only thing left to refuse the mark.
  NPC->bDeleteMe = 1;
  NPC->MarkAreaCleared();
  EXPECT_FALSE(Cleared->GetValue()) << "being destroyed";
  NPC->bDeleteMe = 0;
  NPC->MarkAreaCleared();
  EXPECT_TRUE(Cleared->GetValue());
}

TEST_F(NPCKnowledgeAccessTest, NearbyNPCsTakeItInByTheManagersOptionsAndItsGoal) {
  ASSERT_NE(Game->AIManager, nullptr);
  const DWORD A = UGloamAIManager::OPTION_NPCEnvironmentA;
  const DWORD B = UGloamAIManager::OPTION_NPCEnvironmentB;
  struct FCase {
    const char* Name;
    DWORD Options;
    BYTE Goal;
    BYTE GoalContainer;
    BYTE Override;
    UBOOL bCleared;
    UBOOL bExpected;
  } Cases[] = {
      {"chase goal with the first option", A, 3, 5, 0, TRUE, TRUE},
      {"chase goal without it", B, 3, 5, 0, FALSE, FALSE},
      {"an override state", A, 3, 5, 1, FALSE, FALSE},
      {"goal 1 in the alert container without the second option", A, 1, 4, 0, TRUE, TRUE},
      {"goal 1 in the alert container with it", A | B, 1, 4, 0, FALSE, FALSE},
      {"goal 5", A, 5, 4, 0, FALSE, FALSE},
      {"another container", A, 3, 2, 0, FALSE, FALSE},
      {"alert goal, area not cleared", A | B, 3, 4, 0, FALSE, TRUE},
      {"alert goal, area cleared", A, 3, 4, 0, TRUE, FALSE},
  };
  UGAIK_Bool* Cleared = File<UGAIK_Bool>(FName(NAME_AreaCleared));
  for (const FCase& Case : Cases) {
    // Every input is written anew for each row, and the option word is assigned whole, so no
    // option or goal carries over. In the last two rows goal 3 in container 4 is decided by the
    // area mark alone, while in the first row container 5 answers true although the area is
    // cleared.
    Game->AIManager->mOptionFlags = Case.Options;
    NPC->SetCurrentGoal(Case.Goal, Case.GoalContainer);
    NPC->mOverrideState = Case.Override;
    Cleared->mValue = Case.bCleared;
    EXPECT_EQ(NPC->IsNotableForNearbyNPCs(), Case.bExpected) << Case.Name;
  }
  // Without the entry the area counts as not cleared.
  NPC->mKnowledgeHolder->RemoveKnowledgeByKey(FName(NAME_AreaCleared));
  // These are the inputs of the last row, with the override state still 0 from it. That row
  // answered false because the area was cleared, so the true below comes from the missing entry.
  Game->AIManager->mOptionFlags = A;
  NPC->SetCurrentGoal(3, 4);
  EXPECT_TRUE(NPC->IsNotableForNearbyNPCs());
}

TEST_F(NPCKnowledgeAccessTest, TheKnowledgeNameIsThePawnsNameMadeOnce) {
  // The argument differs between the two calls but the name does not.
  const FName Name = NPC->GetKnowledgeName(0);
  EXPECT_EQ(Name, NPC->GetFName());
  EXPECT_EQ(NPC->GetKnowledgeName(1), Name);
}

namespace {
INT GMissingCalls = 0;
// The counter's address travels as the user data, so each call also checks that the pawn hands the
// pointer back unchanged.
void CountMissing(void* _UserData) {
  ++GMissingCalls;
  EXPECT_EQ(_UserData, &GMissingCalls);
}
}  // namespace

TEST_F(NPCKnowledgeAccessTest, TheDialogAnimationPermissionIsItsOwnSmartObjectProperty) {
  // The counter is a global that outlives a test, so a repeated run in the same process would
  // start from the old count.
  GMissingCalls = 0;
  EXPECT_FALSE(NPC->AllowsNPCDialogAnimation(&CountMissing, &GMissingCalls)) << "not a smart object yet";
  EXPECT_EQ(GMissingCalls, 1);
  EXPECT_FALSE(NPC->AllowsNPCDialogAnimation()) << "no callback: just false";

  // The component exists now but declares only another boolean, itself true. A lookup that ignored
  // the name would answer true here.
  NPC->mSmartObjectComponent = MakeSystem(NPC, {{TEXT("mIsSecured"), TRUE}});
  EXPECT_FALSE(NPC->AllowsNPCDialogAnimation(&CountMissing, &GMissingCalls)) << "another property only";
  EXPECT_EQ(GMissingCalls, 2);

  NPC->mSmartObjectComponent = MakeSystem(NPC, {{TEXT("mAllowNPCDialogAnimation"), TRUE}});
  EXPECT_TRUE(NPC->AllowsNPCDialogAnimation(&CountMissing, &GMissingCalls));
  // The cached handle reads the property as it is now.
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(NPC->mSmartObjectComponent->FindProperty(Handle, FName(TEXT("mAllowNPCDialogAnimation")), FName(NAME_AI)));
  // The value is changed through a handle on the same component, so the pawn must notice a new
  // value without being given a new system.
  static_cast<FGSOPropertyBool*>(Handle.GetValue())->Value = 0;
  EXPECT_FALSE(NPC->AllowsNPCDialogAnimation(&CountMissing, &GMissingCalls));
  EXPECT_EQ(GMissingCalls, 2) << "found: the callback is not told";
}

TEST_F(NPCKnowledgeAccessTest, WhatItLearnsOfASecuredObjectGoesToItsKnowledgeOfTheLinkedOnes) {
  const FName Secured(TEXT("mIsSecured"));
  AGloamSmartObject* Seen = SpawnSmartObject(FVector(200.f, 0.f, 100.f));
  AGloamSmartObject* Master = SpawnSmartObject(FVector(400.f, 0.f, 100.f));
  AGloamSmartObject* Sibling = SpawnSmartObject(FVector(600.f, 0.f, 100.f));
  ASSERT_TRUE(Seen && Master && Sibling);
  // Seen is a slave of Master, whose slaves are Seen and Sibling.
  Link<UGSOConfigDataObjectSlave, UGSOConfigDataObjectSlaveInstance>(Seen)->mMasterList.AddItem(Master);
  auto* Slaves = Link<UGSOConfigDataObjectMaster, UGSOConfigDataObjectMasterInstance>(Master);
  Slaves->mSlaveList.AddItem(Seen);
  Slaves->mSlaveList.AddItem(Sibling);
  // All three objects get an entry, because the beliefs are compared on the entries and not on the
  // objects themselves.
  UGAIK_Object* SeenEntry = Know(Seen);
  UGAIK_Object* MasterEntry = Know(Master);
  UGAIK_Object* SiblingEntry = Know(Sibling);
  // What the NPC believes of the seen object: secured.
  FGloamAIObjectAttribute Known;
  // State and pending state are set alike, so the belief is settled and not waiting for a change.
  Known.mState = Known.mPendingState = AIATTRIBUTE_True;
  SeenEntry->SetAttributeState(Secured, Known, FALSE);
  // An entry passes something on only while it is marked changed, as the unchanged case further
  // down shows.
  SeenEntry->MarkChanged();

  NPC->OnSmartObjectPropertyChanged(SeenEntry);
  EXPECT_EQ(MasterEntry->GetAttributeState(Secured), AIATTRIBUTE_False) << "not a linked kind yet";

  // Kind 36 is the only thing added between the two calls. The mark from above still stands, so
  // the same entry now passes its belief on.
  Seen->mSupportedObjectTypes.AddItem(36);
  NPC->OnSmartObjectPropertyChanged(SeenEntry);
  EXPECT_EQ(MasterEntry->GetAttributeState(Secured), AIATTRIBUTE_True);
  // Sibling is not named in Seen's own link data. The path runs from Seen to its first master,
  // Master, and from there through the slave list to Sibling.
  EXPECT_EQ(SiblingEntry->GetAttributeState(Secured), AIATTRIBUTE_True) << "through the first master's slaves";
  EXPECT_FALSE(MasterEntry->FindAttribute(Secured)->mIsPending) << "believed at once";

  // From the master's side (kind 38): its slaves, then the first slave's masters.
  Master->mSupportedObjectTypes.AddItem(38);
  Known.mState = Known.mPendingState = AIATTRIBUTE_False;
  // Master had just learned True, and so had Sibling, while Seen was given it. The False that
  // reaches both of them below is therefore a real change.
  MasterEntry->SetAttributeState(Secured, Known, FALSE);
  MasterEntry->MarkChanged();
  NPC->OnSmartObjectPropertyChanged(MasterEntry);
  EXPECT_EQ(SeenEntry->GetAttributeState(Secured), AIATTRIBUTE_False);
  EXPECT_EQ(SiblingEntry->GetAttributeState(Secured), AIATTRIBUTE_False);

  // Nothing passes on from an entry that did not change, nor an undetermined belief.
  Known.mState = Known.mPendingState = AIATTRIBUTE_True;
  SeenEntry->SetAttributeState(Secured, Known, FALSE);
  // SeenEntry was marked earlier in the test, so the mark has to be cleared by hand to get an
  // entry with a new belief but no change to announce.
  SeenEntry->mIsChanged = 0;
  NPC->OnSmartObjectPropertyChanged(SeenEntry);
  EXPECT_EQ(MasterEntry->GetAttributeState(Secured), AIATTRIBUTE_False) << "unchanged entry";
  Known.mState = Known.mPendingState = AIATTRIBUTE_Undetermined;
  SeenEntry->SetAttributeState(Secured, Known, FALSE);
  // This time the entry is marked, so the undetermined state alone holds the belief back. Master
  // keeps its False and does not become undetermined.
  SeenEntry->MarkChanged();
  NPC->OnSmartObjectPropertyChanged(SeenEntry);
  EXPECT_EQ(MasterEntry->GetAttributeState(Secured), AIATTRIBUTE_False) << "undetermined";
  EXPECT_FALSE(MasterEntry->HasUndeterminedAttributes());
}
