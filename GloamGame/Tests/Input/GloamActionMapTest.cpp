// Action map schemes and the action map manager: the key index and the editor's checks, locks at
// their levels, groups, buffering, fade-in filters, checkpoint records, scheme changes and the
// binding texts.
#include "InputChainTestSupport.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "ActionKeysCache.h"
#include "GloamRecordArchives.h"
#include "UnProp.h"
#include "WinWindow.h"
#include "WindowDriverFlags.h"

#include <string>
#include <vector>

namespace {

class GloamActionMapTest : public FInputChainTest {
protected:
  void SetUp() override {
    FInputChainTest::SetUp();
    Jump = FName(TEXT("Jump"));
    Crouch = FName(TEXT("Crouch"));
    Look = FName(TEXT("Look"));
    // Jump and Crouch share A in the first scheme but differ in the event, press against tap. The
    // second scheme swaps the buttons and leaves Look out, which the scheme change test relies on.
    List = MakeSchemeList({{{"Jump", "XboxTypeS_A[JustPressed]"},
                            {"Crouch", "XboxTypeS_B[Pressed] | XboxTypeS_A[Tap]"},
                            {"Look", "XboxTypeS_RightX[Analog]"}},
                           {{"Jump", "XboxTypeS_B[JustPressed]"}, {"Crouch", "XboxTypeS_A[Pressed]"}}});
    Maps = MakeActionMaps(List);
  }
  // Goes to the input manager, not to the maps; tests that press run Frame() or UpdateActionMap()
  // before they ask for an action.
  void Press(const TCHAR* _Key) { Manager->InputKey(0, FName(_Key), IE_Pressed); }
  void Release(const TCHAR* _Key) { Manager->InputKey(0, FName(_Key), IE_Released); }

  FName Jump, Crouch, Look;
  UGloamActionMapSchemeList* List = nullptr;
  UGloamActionMapManager* Maps = nullptr;
};

TEST_F(GloamActionMapTest, TheKeyIndexFilesEachOperandByInputAndCategory) {
  auto* Scheme = Cast<UGloamActionMapScheme>(List->ReferencedObjects[0]);
  std::vector<std::string> Entries;
  for (const FGloamKeyIndexEntry& Entry : Scheme->mKeyIndex) {
    // Gives "input/category: actions". In the expected list A is 4 and B is 5, with category 0 for
    // press, 1 for hold and 2 for release, so "4/2: Crouch" is the tap of A.
    std::string Text = std::to_string(Entry.mInput) + "/" + std::to_string(Entry.mCategory) + ":";
    for (const FName& Action : Entry.mActionNames) Text += " " + std::string(*Action.ToString());
    Entries.push_back(Text);
  }
  // A on press for Jump; B pressed for Crouch under both press and hold; A's tap on release; the
  // analog operand is not entered.
  EXPECT_EQ(Entries, (std::vector<std::string>{"4/0: Jump", "5/0: Crouch", "5/1: Crouch", "4/2: Crouch"}));
  TArray<FName> Sharing;
  Maps->GetActionsSharingKeys(Crouch, Sharing);
  EXPECT_EQ(Sharing.Num(), 0) << "Crouch shares no entry with another action";
  Scheme->mUnGroupedActionMapList[0].mBinding = FString("XboxTypeS_B[Pressed]");
  // Writing to the binding list does not touch the index, so it has to be rebuilt before the next
  // query.
  Scheme->RebuildKeyIndex();
  Maps->GetActionsSharingKeys(Crouch, Sharing);
  // Jump now sits beside Crouch under both 5/0 and 5/1. The result has one name per shared entry
  // and is not reduced to distinct names, so Jump comes twice.
  ASSERT_EQ(Sharing.Num(), 2);
  EXPECT_EQ(Sharing[0], Jump);
  EXPECT_EQ(Sharing[1], Jump);
}

TEST_F(GloamActionMapTest, EditorEditsNameActionsAndGroupsThatDoNotExist) {
  auto* Scheme = Cast<UGloamActionMapScheme>(List->ReferencedObjects[0]);
  EXPECT_EQ(Scheme->FindSchemeList(), List);
  ResetWindows();
  // Stands in for the editor's record of an edit: one map for the edited object, from property
  // name to the array index that changed.
  TArray<TMap<FString, INT>> Indices;
  Indices.AddZeroed();
  FPropertyChangedEvent Edit;
  // The event keeps a pointer to the indices, so each later Set is seen by the next call without
  // filling the event again.
  Edit.ArrayIndicesPerObject = &Indices;
  Edit.MemberProperty = FindField<UProperty>(Scheme->GetClass(), TEXT("mUnGroupedActionMapList"));
  ASSERT_TRUE(Edit.MemberProperty);
  Edit.Property = Edit.MemberProperty;
  FGloamActionBinding Unknown;
  Unknown.mActionName = FName(TEXT("Fly"));
  Unknown.mBinding = FString("XboxTypeS_Y[Pressed]");
  Scheme->mUnGroupedActionMapList.AddItem(Unknown);
  Indices[0].Set(FString("mUnGroupedActionMapList"), Scheme->mUnGroupedActionMapList.Num() - 1);
  Scheme->PostEditChangeProperty(Edit);
  // The box only warns: the entry stays in the list with its binding, and the index takes it up.
  EXPECT_EQ(GetShownMessageBoxes(), (std::vector<std::string>{"Input: Input actions \"Fly\" doesn't exist!"}));
  EXPECT_EQ(std::string(*Scheme->mUnGroupedActionMapList.Last().mBinding), "XboxTypeS_Y[Pressed]");
  // The key index follows the edit.
  EXPECT_EQ(Scheme->mKeyIndex.Last().mActionNames.Last(), FName(TEXT("Fly")));
  // A known action's malformed binding is reported in the log.
  Indices[0].Set(FString("mUnGroupedActionMapList"), 0);
  // The closing bracket is missing. The action itself is known, so this goes to the log and the
  // number of boxes stays at one.
  Scheme->mUnGroupedActionMapList[0].mBinding = FString("XboxTypeS_A[JustPressed");
  {
    FScopedLogCapture Log;
    Scheme->PostEditChangeProperty(Edit);
    EXPECT_TRUE(Log.Contains(TEXT("Input binding of Jump is malformed")));
  }
  EXPECT_EQ(GetShownMessageBoxes().size(), 1u);

  // Meta groups: a missing group is named, an empty name is not.
  FPropertyChangedEvent GroupEdit;
  GroupEdit.ArrayIndicesPerObject = &Indices;
  GroupEdit.MemberProperty = FindField<UProperty>(List->GetClass(), TEXT("mMetaGroups"));
  // The edited property lies inside the array's struct, so here it differs from the member
  // property; in the binding edit above the two were the same.
  GroupEdit.Property = FindField<UProperty>(TStructTraits<FGloamActionMetaGroup>::StaticStruct(), TEXT("mGroupNames"));
  ASSERT_TRUE(GroupEdit.MemberProperty && GroupEdit.Property);
  List->mMetaGroups[0].mGroupNames.AddItem(FName(TEXT("Swims")));
  List->mMetaGroups[0].mGroupNames.AddItem(FName());
  // Clears the index left by the binding edit, so the event names only the meta group.
  Indices[0].Empty();
  Indices[0].Set(FString("mMetaGroups"), 0);
  // Two indices lead to the name: meta group 0, then name 2, which is "Swims" behind the two names
  // already there. Name 3 is the empty one and adds no box.
  Indices[0].Set(FString("mGroupNames"), 2);
  List->PostEditChangeProperty(GroupEdit);
  Indices[0].Set(FString("mGroupNames"), 3);
  List->PostEditChangeProperty(GroupEdit);
  EXPECT_EQ(GetShownMessageBoxes(), (std::vector<std::string>{"Input: Input actions \"Fly\" doesn't exist!",
                                                              "Input: Input group \"Swims\" doesn't exist!"}));
}

TEST_F(GloamActionMapTest, ActionsAnswerFromTheirBindingsEachFrame) {
  Press(TEXT("XboxTypeS_A"));
  Frame();
  EXPECT_TRUE(Maps->IsActionRequested(Jump));
  // A is also bound to Crouch as a tap, which cannot be known before the button is released.
  EXPECT_FALSE(Maps->IsActionRequested(Crouch));
  Frame();
  EXPECT_FALSE(Maps->IsActionRequested(Jump)) << "the press lasted one frame";
  Release(TEXT("XboxTypeS_A"));
  Frame();
  EXPECT_TRUE(Maps->IsActionRequested(Crouch)) << "the tap of A";
  Frame();
  EXPECT_FALSE(Maps->IsActionRequested(Crouch));
  // Runs the steps by hand in the order the value travels: the axis event, the directional update,
  // then the action map that turns it into an answer.
  Manager->InputAxis(0, FName(TEXT("XboxTypeS_RightX")), 0.6f, 1.f / 60.f);
  Manager->UpdateDirectionalInput();
  Maps->UpdateActionMap(1.f / 60.f);
  EXPECT_FALSE(Maps->IsActionRequested(Jump));
  EXPECT_NEAR(Maps->GetAnalogAction(Look), 0.6f, 1e-5f);
  // An unknown name answers 0, so callers need no HasAction() check first.
  EXPECT_EQ(Maps->GetAnalogAction(FName(TEXT("NoSuchAction"))), 0.f);
}

TEST_F(GloamActionMapTest, LocksHoldAtEachLevelUntilThatLevelIsReleased) {
  Maps->LockAction(Jump, ACTIONLOCK_Script);
  Maps->LockAction(Jump, ACTIONLOCK_UI);
  // Levels are held side by side, so this clears the UI lock and the Script lock still holds the
  // action.
  Maps->UnlockAction(Jump, ACTIONLOCK_UI);
  EXPECT_TRUE(Maps->IsActionLocked(Jump));
  Maps->UnlockAction(Jump, ACTIONLOCK_Script);
  EXPECT_TRUE(Maps->IsActionAvailable(Jump));
  // A locked action answers 0 even while its input is held.
  Press(TEXT("XboxTypeS_B"));
  Maps->UpdateActionMap(1.f / 60.f);
  EXPECT_TRUE(Maps->IsActionRequested(Crouch));
  Maps->LockGroup(FName(TEXT("Moves")), ACTIONLOCK_Gameplay);
  // No update runs between the lock and this question: locks are checked when an action is asked
  // for, so they take effect within the frame.
  EXPECT_FALSE(Maps->IsActionRequested(Crouch));
  EXPECT_TRUE(Maps->IsGroupLocked(FName(TEXT("Moves"))));
  EXPECT_FALSE(Maps->IsGroupLocked(FName(TEXT("Nowhere"))));
  EXPECT_FALSE(Maps->IsGroupLocked(FName(TEXT("Empty"))));
  // An empty list answers false; it does not count as "all of them are locked".
  EXPECT_FALSE(Maps->IsGroupsLocked(TArray<FName>()));
  EXPECT_FALSE(Maps->IsActionsLocked(TArray<FName>()));
  // Each listed group must be locked for a true answer, and Looks is still free. Further down,
  // with both locked, the same list gives true.
  EXPECT_FALSE(Maps->IsGroupsLocked(TArray<FName>{FName(TEXT("Moves")), FName(TEXT("Looks"))}));
  // Lifts through the meta group what was locked through the group. Both act on the locks of the
  // single actions, so the two ways can be mixed as long as the level matches.
  Maps->UnlockMetaGroup(FName(TEXT("All")), ACTIONLOCK_Gameplay);
  EXPECT_FALSE(Maps->IsActionLocked(Crouch));
  // Every group at level 6 but the one listed, which is unlocked at it.
  Maps->LockAction(Look, ACTIONLOCK_Gameplay);
  Maps->LockAllGroupsExcept(TArray<FName>{FName(TEXT("Looks"))}, ACTIONLOCK_Gameplay);
  EXPECT_TRUE(Maps->IsActionLocked(Jump));
  EXPECT_TRUE(Maps->IsActionLocked(Crouch));
  EXPECT_FALSE(Maps->IsActionLocked(Look));
  // The mirror image: the other groups are unlocked at this level, and the listed one ends up
  // locked at it.
  Maps->UnlockAllGroupsExcept(TArray<FName>{FName(TEXT("Looks"))}, ACTIONLOCK_Gameplay);
  EXPECT_FALSE(Maps->IsActionLocked(Jump));
  EXPECT_TRUE(Maps->IsActionLocked(Look));
  Maps->LockMetaGroup(FName(TEXT("All")), ACTIONLOCK_System);
  EXPECT_TRUE(Maps->IsGroupsLocked(TArray<FName>{FName(TEXT("Moves")), FName(TEXT("Looks"))}));
  // Clears every level at once, here the System locks that the meta group has just set.
  Maps->UnlockAllActions();
  EXPECT_FALSE(Maps->IsActionLocked(Look));
  // Names that are not there are ignored.
  Maps->LockAction(FName(TEXT("Fly")), ACTIONLOCK_System);
  EXPECT_FALSE(Maps->IsActionLocked(FName(TEXT("Fly"))));
}

TEST_F(GloamActionMapTest, ACheckpointKeepsOnlyTheScriptLevel) {
  Maps->LockAction(Jump, ACTIONLOCK_System);
  Maps->LockAction(Jump, ACTIONLOCK_Script);
  // Crouch holds no Script lock, so nothing of its lock may come back from the record.
  Maps->LockAction(Crouch, ACTIONLOCK_UI);
  TArray<BYTE> Record;
  Maps->CreateCheckpointRecord(Record);
  // Changes the live locks after the record was taken, so the checks below show what the record
  // restores and what it leaves as it is.
  Maps->UnlockAllActions();
  Maps->LockAction(Look, ACTIONLOCK_Debug);
  Maps->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(Maps->IsActionLocked(Jump));
  // Jump was locked at System and Script when recorded. With the Script lock removed nothing may
  // remain, or the System lock came back too.
  Maps->UnlockAction(Jump, ACTIONLOCK_Script);
  EXPECT_FALSE(Maps->IsActionLocked(Jump)) << "level 0 was not kept";
  EXPECT_FALSE(Maps->IsActionLocked(Crouch)) << "written with nothing left after the mask";
  EXPECT_TRUE(Maps->IsActionLocked(Look)) << "an action not in the record keeps its locks";
  // A record cut short applies what it holds and stops.
  TArray<BYTE> Cut = Record;
  // Takes three bytes off the end, which spoils the tail; Jump's lock lies whole before the cut
  // and must still be applied.
  Cut.Remove(Cut.Num() - 3, 3);
  Maps->UnlockAllActions();
  Maps->ApplyCheckpointRecord(Cut);
  EXPECT_TRUE(Maps->IsActionLocked(Jump));
  EXPECT_FALSE(Maps->IsActionLocked(Crouch));
}

TEST_F(GloamActionMapTest, ABufferedActionOutlivesItsPressUntilReset) {
  // 0.2 s spans four of the 0.05 s frames used here. Six frames follow the release: the first five
  // still answer true and the sixth is false.
  Maps->SetActionBuffer(Crouch, 0.2f);
  Press(TEXT("XboxTypeS_B"));
  Frame(0.05f);
  Release(TEXT("XboxTypeS_B"));
  std::vector<bool> Requested;
  for (INT Index = 0; Index < 6; ++Index) {
    Frame(0.05f);
    Requested.push_back(Maps->IsActionRequested(Crouch));
  }
  EXPECT_EQ(Requested, (std::vector<bool>{true, true, true, true, true, false}));
  Press(TEXT("XboxTypeS_B"));
  Frame(0.05f);
  Release(TEXT("XboxTypeS_B"));
  Frame(0.05f);
  EXPECT_TRUE(Maps->IsActionRequested(Crouch));
  // Only one frame has passed since the release, so the buffer would go on for several more; the
  // reset ends it by the next frame.
  Maps->ResetAllCurrentlyBufferedActions();
  Frame(0.05f);
  EXPECT_FALSE(Maps->IsActionRequested(Crouch));
  // Without buffering the release ends it at once.
  Maps->ResetAllActionBuffers();
  Press(TEXT("XboxTypeS_B"));
  Frame(0.05f);
  Release(TEXT("XboxTypeS_B"));
  Frame(0.05f);
  EXPECT_FALSE(Maps->IsActionRequested(Crouch));
}

TEST_F(GloamActionMapTest, AFilterCurveFadesTheActionIn) {
  UCurve* Curve = ConstructObject<UCurve>(Maps);
  Curve->AddKey(0.f, 0.f);
  // A straight rise from 0 to 1 in 0.5 s, so each 0.1 s frame adds 0.2: the answers run 0.2, 0.4,
  // 0.6, 0.8, 1 and then stay at 1.
  Curve->AddKey(0.5f, 1.f);
  Maps->SetActionFilter(Look, Curve);
  std::vector<FLOAT> Values;
  for (INT Index = 0; Index < 7; ++Index) {
    Manager->InputAxis(0, FName(TEXT("XboxTypeS_RightX")), 1.f, 0.1f);
    Frame(0.1f);
    Manager->InputAxis(0, FName(TEXT("XboxTypeS_RightX")), 1.f, 0.1f);
    Manager->UpdateDirectionalInput();
    // Takes no time, so the weight stays where Frame() left it while the axis value just fed in is
    // read through it. A nonzero step here would move the fade twice per loop.
    Maps->UpdateActionMap(0.f);
    Values.push_back(Maps->GetAnalogAction(Look));
  }
  ASSERT_EQ(Values.size(), 7u);
  for (INT Index = 0; Index < 5; ++Index) EXPECT_NEAR(Values[Index], 0.2f * (Index + 1), 1e-4f) << Index;
  EXPECT_NEAR(Values[5], 1.f, 1e-4f);
  EXPECT_NEAR(Values[6], 1.f, 1e-4f);
  // Without a curve the weight starts at 0 and eases toward 1.
  Maps->SetActionFilter(Look, nullptr);
  // One step of 1/6 s brings the weight about halfway.
  Maps->UpdateActionMap(1.f / 6.f);
  EXPECT_NEAR(Maps->mActionMap.Find(Look)->Weight, 0.50005f, 1e-4f);
  // Puts the weight straight to 1, with no easing left to run.
  Maps->ResetAllActionFilters();
  EXPECT_EQ(Maps->mActionMap.Find(Look)->Weight, 1.f);
}

TEST_F(GloamActionMapTest, ASchemeChangeKeepsTheLocksStoresTheIndexAndTellsTheBus) {
  Game->mBroadcast->ConditionalRegister();
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>();
  // Garbage collection does not see a local pointer, so the subscriber is rooted while the test
  // uses it and released at the end.
  Subscriber->AddToRoot();
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(Subscriber);
  std::vector<std::pair<INT, INT>> Heard;
  // The callback captures nothing and gets the list through its untyped pointer. It notes the two
  // values of each scheme message, the old index and then the new one.
  Receiver->Bind(
      Subscriber,
      [](const FBroadcastMessage* _Message, void* _Heard) {
        if (_Message->Channel == BROADCAST_ActionMapSchemeChanged && _Message->ValueCount == 2) {
          static_cast<std::vector<std::pair<INT, INT>>*>(_Heard)->push_back(
              {_Message->Values[0].GetInteger(), _Message->Values[1].GetInteger()});
        }
      },
      &Heard, TRUE);
  Subscriber->Subscribe(BROADCAST_ActionMapSchemeChanged);

  Maps->LockAction(Jump, ACTIONLOCK_UI);
  // The list has two schemes, so 7 is brought down to 1, and -3 below is brought up to 0. The
  // stored setting and the message carry the corrected index, hence the pairs 0, 1 and 1, 0.
  Maps->SetActionMapScheme(7);
  EXPECT_EQ(UPlatformManager::Get()->GetProfileSettingsData().GetActionMapSchemeIndex(), 1);
  EXPECT_EQ(Maps->mCurrentScheme, List->ReferencedObjects[1]);
  // The lock was set under the first scheme and must outlast the change of bindings.
  EXPECT_TRUE(Maps->IsActionLocked(Jump));
  EXPECT_FALSE(Maps->HasAction(Look)) << "the second scheme binds no Look";
  Maps->UnlockAction(Jump, ACTIONLOCK_UI);
  // B belonged to Crouch in the first scheme and now raises Jump, so the bindings in use are the
  // new ones.
  Press(TEXT("XboxTypeS_B"));
  Maps->UpdateActionMap(1.f / 60.f);
  EXPECT_TRUE(Maps->IsActionRequested(Jump));
  Maps->SetActionMapScheme(-3);
  EXPECT_EQ(UPlatformManager::Get()->GetProfileSettingsData().GetActionMapSchemeIndex(), 0);
  EXPECT_EQ(Heard, (std::vector<std::pair<INT, INT>>{{0, 1}, {1, 0}}));
  // The receiver holds the address of the local list, so it is unbound before the test returns.
  Receiver->Unbind();
  Subscriber->RemoveFromRoot();
}

TEST_F(GloamActionMapTest, BindingTextsComeFromTheBindingOrTheKeyboard) {
  FString Text;
  // This global picks the source of the text: 0 takes the scheme's binding, 1 the keyboard prompt
  // unless the last argument forces the binding.
  GUsingKeyboardMouse = 0;
  // The first flag adds the kind of event in brackets: Pressed reads HOLD, Tap reads TAP and
  // JustPressed reads PRESS. Without it only the button names remain.
  Maps->GetActionBindingText(Text, Crouch, TRUE, FALSE);
  EXPECT_EQ(std::string(*Text), "B_Button[HOLD] || A_Button[TAP]");
  Maps->GetActionBindingText(Text, Crouch, FALSE, FALSE);
  EXPECT_EQ(std::string(*Text), "B_Button || A_Button");
  Maps->GetActionBindingText(Text, FName(TEXT("Fly")), TRUE, FALSE);
  // The text still held Crouch's buttons from the call before, so an unknown action has to clear
  // it.
  EXPECT_TRUE(Text.IsEmpty());
  GUsingKeyboardMouse = 1;
  Maps->GetActionBindingText(Text, Jump, TRUE, TRUE);
  EXPECT_EQ(std::string(*Text), "A_Button[PRESS]") << "forced";
  // The keyboard's texts are the input settings' prompts; hold actions add "[HOLD]".
  Maps->GetActionBindingText(Text, FName(TEXT("Interact")), FALSE, FALSE);
  const FString Plain = Input->GetInputPromptText(FName(TEXT("Interact")), FALSE);
  EXPECT_FALSE(Plain.IsEmpty());
  EXPECT_EQ(Text, Plain);
  Maps->GetActionBindingText(Text, FName(TEXT("Interact")), TRUE, FALSE);
  EXPECT_EQ(Text, Input->GetInputPromptText(FName(TEXT("Interact")), TRUE));
  Maps->GetActionBindingText(Text, FName(TEXT("PickpocketHold")), TRUE, FALSE);
  EXPECT_EQ(Text, Input->GetInputPromptText(FName(TEXT("PickpocketHold")), FALSE) + TEXT("[HOLD]"));
  // The settings screen's cache has each device's texts, ends with JumpDown and answers for the
  // device in use; building it leaves the device as it was.
  ASSERT_GT(FActionKeysCache::GetEntries().Num(), 0);
  EXPECT_EQ(std::string(*FActionKeysCache::GetEntries().Last().mAction), "JumpDown");
  EXPECT_EQ(GUsingKeyboardMouse, 1);
  // It answers for the device in use, by the action's name in any case.
  UGloamActionMapManager* WithJumpDown = MakeActionMaps(
      MakeSchemeList({{{"JumpDown", "XboxTypeS_Y[JustPressed]"}}}, TEXT("InputChainTestJumpDown")));
  ASSERT_TRUE(WithJumpDown->HasAction(FName(TEXT("JumpDown"))));
  GUsingKeyboardMouse = 0;
  // Find() answers from the manager made just above, whose only action is JumpDown. The second
  // argument adds the kind of event, as in the texts above.
  EXPECT_EQ(std::string(*FActionKeysCache::Find(FString("jumpdown"), 1)), "Y_Button[PRESS]");
  EXPECT_EQ(std::string(*FActionKeysCache::Find(FString("JUMPDOWN"), 0)), "Y_Button");
  EXPECT_TRUE(FActionKeysCache::Find(FString("Fly"), 1).IsEmpty());
  GUsingKeyboardMouse = 1;
}

TEST_F(GloamActionMapTest, TheStatusDumpListsGroupsAndTheirActionsLockLevels) {
  Maps->LockAction(Jump, ACTIONLOCK_Script);
  Maps->LockAction(Crouch, ACTIONLOCK_Script);
  {
    FScopedLogCapture Log;
    Maps->LogStatus(FString());
    EXPECT_TRUE(Log.Contains(TEXT("-------- Action Map Manager Status --------")));
    EXPECT_TRUE(Log.Contains(TEXT("Lock Level Flags: [System, 3C, 3C_HSM, Script, Debug, UI, Gameplay]")));
    EXPECT_TRUE(Log.Contains(TEXT("[Locked     ] Moves")));
    EXPECT_TRUE(Log.Contains(TEXT("[Unlocked   ] Looks")));
    // Ten digits, one per level, with level 0 on the left. Script is the fourth name in the flag
    // list, so a Script lock reads 0001000000.
    EXPECT_TRUE(Log.Contains(TEXT("Lock Levels: 0000000000 - Look")));
    EXPECT_FALSE(Log.Contains(TEXT("- Jump"))) << "a locked group's actions are listed only when asked";
    EXPECT_TRUE(Log.Contains(TEXT("------ Action Map Manager Status END ------")));
  }
  // A second capture, opened after the first has closed: the first dump mentions Looks, which must
  // be absent from this one.
  FScopedLogCapture Log;
  // Naming a group limits the dump to it and lists its actions even though it is locked; the case
  // of the name does not matter.
  Maps->LogStatus(FString("moves"));
  EXPECT_TRUE(Log.Contains(TEXT("Lock Levels: 0001000000 - Jump")));
  EXPECT_FALSE(Log.Contains(TEXT("Looks")));
}

TEST_F(GloamActionMapTest, AMalformedBindingIsRefusedAndItsActionStaysSilent) {
  // Opened before the schemes and their manager are made, so the refusal is caught at whichever
  // step logs it.
  FScopedLogCapture Log;
  UGloamActionMapSchemeList* Bad = MakeSchemeList(
      {{{"Jump", "XboxTypeS_A[JustPressed"}, {"Look", "XboxTypeS_RightX[Analog]"}}}, TEXT("InputChainTestBad"));
  UGloamActionMapManager* BadMaps = MakeActionMaps(Bad);
  EXPECT_TRUE(Log.Contains(TEXT("Input binding of Jump is malformed and was refused: \"XboxTypeS_A[JustPressed\"")));
  // The action keeps its place in the map without a working binding, so asking for it is valid and
  // answers false.
  EXPECT_TRUE(BadMaps->HasAction(Jump));
  Press(TEXT("XboxTypeS_A"));
  BadMaps->UpdateActionMap(1.f / 60.f);
  EXPECT_FALSE(BadMaps->IsActionRequested(Jump));
}

}  // namespace
