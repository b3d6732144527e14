// The global configuration data: its action map, its upgrade of old NPC families, its editor
// checks, and the global instance's editor choices and family resolution.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamGameInfo.h"
#include "GloamGuidance.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "SmartObjectDataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnObjArchive.h"
#include "UnProp.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Takes the global configuration data and its instance through play start, validation, reload and
// the editor's choices. The fixture sets up a level with a game, and its helpers make smart
// objects, actions and a sample with one player and one NPC entry. Family values are positions in
// the enumeration that FScopedAnimationFamilies registers, 0 Guard, 1 Civilian, 2 Worker and 3
// Noble, so tests that need those names create it first. An instance gets its global through
// SetTemplate and draws family and state names from it. Values and Strings convert engine arrays
// into standard vectors for comparison.
std::vector<int> Values(const TArray<BYTE>& _Families) { return std::vector<int>(_Families.begin(), _Families.end()); }

std::vector<std::string> Strings(const TArray<FString>& _Texts) {
  std::vector<std::string> Out;
  for (const FString& Text : _Texts) Out.push_back(*Text);
  return Out;
}

// The script enumeration of NPC animation families, as the script package would make it.
class FScopedAnimationFamilies {
public:
  // The order of the names sets the family values, and the editor shows them without their prefix:
  // value 2 is SONPCAF_Worker and appears as Worker.
  FScopedAnimationFamilies() {
    Enum = static_cast<UEnum*>(UObject::StaticConstructObject(UEnum::StaticClass(), UObject::GetTransientPackage(),
                                                              FName(TEXT("SONPCAnimationFamily"))));
    TArray<FName> Names;
    TArray<FString> Display;
    for (const TCHAR* Name : {TEXT("SONPCAF_Guard"), TEXT("SONPCAF_Civilian"), TEXT("SONPCAF_Worker"), TEXT("SONPCAF_Noble")}) {
      Names.AddItem(FName(Name));
      // One display text goes in per name, which keeps the two parallel arrays the same length.
      Display.AddItem(FString());
    }
    Enum->SetEnums(Names, Display);
  }
  ~FScopedAnimationFamilies() {
    // Marking and then collecting removes the enumeration at the end of the test body, so that a
    // later test can register its own. Other unreferenced objects can go in the same collection,
    // so pointers held by the test must not be used after this.
    Enum->MarkPendingKill();
    UObject::CollectGarbage();
  }

private:
  UEnum* Enum = nullptr;
};

class GSOConfigDataGlobalTest : public testing::Test {
protected:
  GSOConfigDataGlobalTest() : Level(TEXT("GlobalDataMap")) {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The world points at the game before Init runs, so that code reached from Init which asks the
    // world for its game finds this one.
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
  }
  // Starts a smart object on the given data alone, with no component entries and no configuration
  // instances. Instantiate hands the data over and has to come before Initialize. The action map
  // of a global is built somewhere along these two calls, which the action map test relies on.
  AGloamSmartObject* StartSmartObject(const TArray<UGSOConfigData*>& _ConfigData) {
    AGloamSmartObject* SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = System;
    System->Instantiate(nullptr, _ConfigData, TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    return SmartObject;
  }
  // The global becomes the action's outer, but the action is not put in mActionList; a caller that
  // wants it found has to add it.
  UGSOConfigSubDataAction* Action(UGSOConfigDataGlobal* _Global, const TCHAR* _Name) {
    auto* Made = ConstructObject<UGSOConfigSubDataAction>(_Global);
    Made->mNameId = N(_Name);
    return Made;
  }
  // A global whose NPC entry (after a player entry) lists families in both record lists.
  UGSOConfigDataGlobal* NPCGlobal(std::initializer_list<BYTE> _SecondListFamilies) {
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(Level.GetPackage());
    Global->mGroupName = N(TEXT("Default"));
    // The player entry is the control: its family 2 must come through the upgrade of old data
    // untouched.
    FGSOInteractantEntry Player;
    Player.mInteractantType = 0;
    Player.mAnimationRecords.AddItem(FGSOAnimationFamilyRecord{{2}});
    // The NPC entry holds family 1 in its first list and the caller's families in the second, so a
    // test can tell which list a result came from.
    FGSOInteractantEntry NPC;
    NPC.mInteractantType = 1;
    NPC.mAnimationRecords.AddItem(FGSOAnimationFamilyRecord{{1}});
    FGSONPCAnimationRecord Record;
    Record.mName = N(TEXT("Sit"));
    for (BYTE Family : _SecondListFamilies) Record.mFamilies.AddItem(Family);
    NPC.mNPCAnimationRecords.AddItem(Record);
    Global->mInteractantEntries = {Player, NPC};
    return Global;
  }
  // Only the reader is told the version, so the same bytes are loaded as if they were old. This
  // works for an upgrade that changes loaded values, and it relies on the layout being the same at
  // the versions passed in.
  template <class T> T* Reload(T* _Object, INT _LicenseeVersion) {
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      _Object->Serialize(Writer);
    }
    T* Loaded = ConstructObject<T>(_Object->GetOuter());
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(_LicenseeVersion);
    Loaded->Serialize(Reader);
    return Loaded;
  }
  // Gives null when the class has no property of that name, so a misspelled name does not fail
  // here.
  static UProperty* Property(UObject* _Object, const TCHAR* _Name) { return _Object->GetClass()->FindPropertyByName(N(_Name)); }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
};

TEST_F(GSOConfigDataGlobalTest, TheActionMapIsBuiltOncePerDefinitionWithTheLaterActionOfAName) {
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(Level.GetPackage());
  Global->mGroupName = N(TEXT("Default"));
  UGSOConfigSubDataAction* First = Action(Global, TEXT("Open"));
  UGSOConfigSubDataAction* Later = Action(Global, TEXT("Open"));
  UGSOConfigSubDataAction* Close = Action(Global, TEXT("Close"));
  // Four entries give a map of two: the null is skipped, and the second Open replaces the first
  // under the same name.
  Global->mActionList = {First, nullptr, Later, Close};

  StartSmartObject({Global});
  EXPECT_EQ(Global->mActionMap.Num(), 2);
  EXPECT_EQ(Global->FindAction(N(TEXT("Open"))), Later);
  EXPECT_EQ(Global->FindAction(N(TEXT("Close"))), Close);
  EXPECT_EQ(Global->FindAction(N(TEXT("Peek"))), nullptr);

  // A second placement of the definition finds the map built.
  Global->mActionList.AddItem(Action(Global, TEXT("Peek")));
  StartSmartObject({Global});
  // Peek is in the list by now, but the second start leaves the existing map as it was. An action
  // added after the first start is therefore not found.
  EXPECT_EQ(Global->FindAction(N(TEXT("Peek"))), nullptr);
  EXPECT_EQ(Global->mActionMap.Num(), 2);
}

TEST_F(GSOConfigDataGlobalTest, ValidationChecksTheDistanceTheInputAndTheTargetingFeedback) {
  struct FCase {
    const char* What;
    FLOAT Distance;
    const TCHAR* Input;
    INT FeedbackEntries;  // -1: no feedback object; the last entry names no key when InvalidLast
    UBOOL bInvalidLast;
    std::vector<std::string> Texts;
  };
  // The distance is cut to a whole number for the check and the message, so 0.5 becomes 0 and is
  // reported as 0, while 1 passes as the smallest allowed value.
  const FCase Cases[] = {
      {"a distance of 1 and an input", 1.f, TEXT("Interact"), -1, FALSE, {}},
      {"a distance below 1 truncated", 0.5f, TEXT("Interact"), -1, FALSE,
       {"UGSOConfigDataGlobal: mIdentifyStateChangeDistance must be >= 1, current value: 0"}},
      {"no input", 3.f, TEXT("None"), -1, FALSE, {"mInputActionName cannot be set to None"}},
      {"an empty feedback list", 1.f, TEXT("Interact"), 0, FALSE, {"GSOTargetingFeedback mFeedbackList can't be empty"}},
      {"a feedback list", 1.f, TEXT("Interact"), 1, FALSE, {}},
      {"an entry without its key", 1.f, TEXT("Interact"), 2, TRUE,
       {"GSOTargetingFeedback mFeedbackList can't contain invalid tessit id"}},
  };
  for (const FCase& Case : Cases) {
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(Level.GetPackage());
    Global->mGroupName = N(TEXT("Default"));
    Global->mIdentifyStateChangeDistance = Case.Distance;
    Global->mInputActionName = N(Case.Input);
    // A count of -1 leaves the feedback object null, which is valid, whereas 0 creates the object
    // with an empty list, which is reported.
    if (Case.FeedbackEntries >= 0) {
      Global->mTargetingFeedback = ConstructObject<UGSOTargetingFeedback>(Global);
      for (INT i = 0; i < Case.FeedbackEntries; ++i) {
        FGSOTargetingFeedbackEntry Entry;
        // With two entries and bInvalidLast set, index 0 gets Key and index 1, where 1 + 1 equals
        // the count, gets the other text. The valid entry in front shows that the check goes
        // beyond the first one.
        Entry.mTessitId = FGloamTessitId(TEXT("Feedback"), i + 1 == Case.FeedbackEntries && Case.bInvalidLast ? TEXT("") : TEXT("Key"));
        Global->mTargetingFeedback->mFeedbackList.AddItem(Entry);
      }
    }
    TArray<FGSOValidationMessage> Messages;
    Global->Validate(Messages);
    std::vector<std::string> Texts;
    for (const FGSOValidationMessage& Message : Messages) {
      Texts.push_back(*Message.Text);
      EXPECT_EQ(Message.Level, 1) << Case.What;
    }
    EXPECT_EQ(Texts, Case.Texts) << Case.What;
  }
}

TEST_F(GSOConfigDataGlobalTest, DataSavedBefore120GivesTheNPCEntryEveryFamily) {
  // Has to exist before the reloads, because the upgrade takes the full set of families from it:
  // four names give 0, 1, 2 and 3.
  FScopedAnimationFamilies Families;
  UGSOConfigDataGlobal* Global = NPCGlobal({2});
  // The two versions lie on either side of the threshold. The source object is not changed by
  // Reload, so both passes start from the same data.
  for (INT Version : {119, 120}) {
    SCOPED_TRACE(Version);
    UGSOConfigDataGlobal* Loaded = Reload(Global, Version);
    ASSERT_EQ(Loaded->mInteractantEntries.Num(), 2);
    const FGSOInteractantEntry& NPC = Loaded->mInteractantEntries(1);
    const std::vector<int> All{0, 1, 2, 3};
    EXPECT_EQ(Values(NPC.mAnimationRecords(0).mFamilies), Version < 120 ? All : std::vector<int>{1});
    EXPECT_EQ(Values(NPC.mNPCAnimationRecords(0).mFamilies), Version < 120 ? All : std::vector<int>{2});
    EXPECT_EQ(NPC.mNPCAnimationRecords(0).mName, N(TEXT("Sit")));
    EXPECT_EQ(Values(Loaded->mInteractantEntries(0).mAnimationRecords(0).mFamilies), std::vector<int>{2}) << "not the player's";
  }

  // The instance: its families become all four, its type names those of the template's entry.
  auto* Instance = ConstructObject<UGSOConfigDataGlobalInstance>(Level.GetPackage());
  // Family 3 and the name Stale do not match the template, so it is plain whether a load replaced
  // them or kept them.
  Instance->mNPCAnimationFamilies = {3};
  Instance->mNPCDefinitionTypeList = {N(TEXT("Stale"))};
  // The template is not reloaded, so its second list stays 2, 0. The upgraded instance thus gets
  // all four families but just two type names, Worker and Guard, in the order of that list and not
  // sorted by value.
  Instance->SetTemplate(NPCGlobal({2, 0}));
  UGSOConfigDataGlobalInstance* Old = Reload(Instance, 119);
  EXPECT_EQ(Values(Old->mNPCAnimationFamilies), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(Old->mNPCDefinitionTypeList.Num(), 2);
  EXPECT_EQ(Old->mNPCDefinitionTypeList(0), N(TEXT("Worker")));
  EXPECT_EQ(Old->mNPCDefinitionTypeList(1), N(TEXT("Guard")));
  // At 120 no upgrade runs, and the saved values come back even though they disagree with the
  // template.
  UGSOConfigDataGlobalInstance* Current = Reload(Instance, 120);
  EXPECT_EQ(Values(Current->mNPCAnimationFamilies), std::vector<int>{3});
  ASSERT_EQ(Current->mNPCDefinitionTypeList.Num(), 1);
  EXPECT_EQ(Current->mNPCDefinitionTypeList(0), N(TEXT("Stale")));
}

TEST_F(GSOConfigDataGlobalTest, TheInstanceOffersTheFamiliesAndResolvesTheChosenNames) {
  FScopedAnimationFamilies Families;
  auto* Instance = ConstructObject<UGSOConfigDataGlobalInstance>(Level.GetPackage());
  TArray<FString> Choices;
  Instance->GetPropertyValueChoices(Property(Instance, TEXT("mNPCDefinitionTypeList")), Choices);
  EXPECT_EQ(Strings(Choices), std::vector<std::string>{}) << "nothing without a template";

  Instance->SetTemplate(NPCGlobal({2, 0}));
  // Emptied so that the next comparison sees the choices of one call.
  Choices.Empty();
  Instance->GetPropertyValueChoices(Property(Instance, TEXT("mNPCDefinitionTypeList")), Choices);
  // The choices come from the NPC entry's second list, 2 then 0. Civilian, value 1, stands only in
  // the first list and is not offered.
  EXPECT_EQ(Strings(Choices), (std::vector<std::string>{"Worker", "Guard"}));

  Instance->mNPCAnimationFamilies = {1, 2};
  // Guard is value 0 and belongs to the template's 2, 0, so it stays. Noble is value 3, which the
  // entry lacks, so it drops out and the earlier 1, 2 is replaced by 0 alone.
  Instance->mNPCDefinitionTypeList = {N(TEXT("Guard")), N(TEXT("Noble"))};
  FPropertyChangedEvent Edit;
  // The event carries the edited property, which is how the instance learns that the type names
  // changed and the families need resolving again.
  Edit.Property = Property(Instance, TEXT("mNPCDefinitionTypeList"));
  Instance->PostEditChangeProperty(Edit);
  EXPECT_EQ(Values(Instance->mNPCAnimationFamilies), std::vector<int>{0}) << "a name of no family of the entry is dropped";
}

TEST_F(GSOConfigDataGlobalTest, TheStateChoicesFollowAVariationsOverride) {
  auto* Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Level.GetPackage());
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(Template);
  Global->mGroupName = N(TEXT("Door"));
  Global->mStateNameList = {N(TEXT("Closed")), N(TEXT("Open")), N(TEXT("Locked"))};
  AGloamSmartObject* SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
  // The smart object is the instance's outer, and through it the instance reaches the definition
  // in use. Swapping mDefinition below changes the choices without touching the instance.
  auto* Instance = ConstructObject<UGSOConfigDataGlobalInstance>(SmartObject);
  Instance->SetTemplate(Global);
  const auto Choices = [&](const TCHAR* _Property) {
    TArray<FString> Out;
    Instance->GetPropertyValueChoices(Property(Instance, _Property), Out);
    return Strings(Out);
  };
  SmartObject->mDefinition = Template;
  EXPECT_EQ(Choices(TEXT("mInitialStateName")), (std::vector<std::string>{"None", "Closed", "Open", "Locked"}));

  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Level.GetPackage());
  Variation->mDefinitionTemplate = Template;
  auto* Override = ConstructObject<UGSOComponentSystemOverrideDescriptor>(Variation);
  // A group with another name stands first, so taking the first override instead of the one named
  // Door would lose Locked.
  FGSOGroupOverride Other{N(TEXT("Lid")), {N(TEXT("Closed"))}};
  // The states are listed as Locked, Closed but come out as Closed, Locked: the override filters
  // the template's list, dropping Open, and does not set the order.
  FGSOGroupOverride Door{N(TEXT("Door")), {N(TEXT("Locked")), N(TEXT("Closed"))}};
  Override->mGroupOverrideList = {Other, Door};
  Variation->mLogicDescriptorOverride = Override;
  SmartObject->mDefinition = Variation;
  // Fatal, because the choices checked next mean nothing unless the variation hands out this
  // override.
  ASSERT_EQ(Variation->GetLogicDescriptorOverride(), Override);
  EXPECT_EQ(Choices(TEXT("mSecureStateName")), (std::vector<std::string>{"None", "Closed", "Locked"}))
      << "the override's states of its group, in the template's order";
}

TEST_F(GSOConfigDataGlobalTest, TheInputActionIsChosenAmongTheHerosInteractionInputs) {
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(Level.GetPackage());
  UGSOConfigSubDataAction* Open = Action(Global, TEXT("Open"));
  // The global and the action each have an input name, and both must offer the same inputs. The
  // second name of each pair is a property that must not offer them.
  const std::pair<UObject*, const TCHAR*> Cases[] = {{Global, TEXT("mSharedGroupName")}, {Open, TEXT("mReachPointLeftHandSocketName")}};
  for (const auto& [Object, OtherName] : Cases) {
    TArray<FString> Choices;
    Object->GetPropertyValueChoices(Property(Object, TEXT("mInputActionName")), Choices);
    EXPECT_EQ(Strings(Choices), (std::vector<std::string>{"None", "Interact", "InteractShortHold"}))
        << *Object->GetClass()->GetName() << ": after the engine's own choice";
    // A misspelled name would give a null property and make the check after it worthless, so the
    // lookup is confirmed first.
    ASSERT_NE(Property(Object, OtherName), nullptr);
    Choices.Empty();
    Object->GetPropertyValueChoices(Property(Object, OtherName), Choices);
    EXPECT_EQ(Strings(Choices), std::vector<std::string>{"None"}) << "another name offers only the engine's";
  }
}

}  // namespace
