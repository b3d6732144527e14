// The presentation and voice actions on a small tree instance of a smart object with two mesh
// groups and the hero as its interactant: the focus highlight by group, the hero's bark with its
// subtitle and its end, the bark's start test, the minimap marker and the node descriptions.
#include "BarkTestSupport.h"
#include "BehaviorTree/Actions/GSOBActionPresentationNodes.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "DifficultyTestSupport.h"
#include "GloamDifficultyManager.h"
#include "GuidanceData.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMiniMapActor.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUISubtitlesManager.h"
#include "HeroScenarioFixture.h"
#include "PlatformManager.h"
#include "UnSkeletalMeshComponent.h"

namespace {

FName PresName(const TCHAR* _Name) { return FName(_Name); }

// Extends the hero scene with a game info and its bark, difficulty and subtitle managers, which
// the nodes reach through globals. Start gives a node its first update and Tick the later ones;
// both take a stack, so one node can run on two flows. SetUp changes the global game info and the
// profile's audio flags, and TearDown has to put them back for the tests that follow.
class GSOBActionPresentationNodesTest : public FHeroScenarioFixture {
protected:
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    // The current game info is a process-wide pointer, so the old one is kept and restored before
    // the level of this test goes away.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->BarkManager = ConstructObject<UGloamBarkManager>(Game);
    Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Subtitles = Cast<UGloamUISubtitlesManager>(Game->UIComponentManager->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
    ASSERT_TRUE(Subtitles);
    SavedProfileFlags = UPlatformManager::Get()->GetProfileSettingsData().AudioFlags;
    UPlatformManager::Get()->GetProfileSettingsData().AudioFlags |= PROFILE_HeroVoice;
    // This word already contains the hero voice bit; the flags from before the test are in
    // SavedProfileFlags alone.
    SavedAudioFlags = UPlatformManager::Get()->GetProfileSettingsData().AudioFlags;
    UPlatformManager::Get()->GetProfileSettingsData().AudioFlags |= 1u;

    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(200.f, 0.f, 50.f));
    ASSERT_TRUE(SmartObject);
    // The order matters: Meshes(0) is the lid and Meshes(1) the body, and the tests use these
    // indices.
    for (const TCHAR* GroupName : {TEXT("Lid"), TEXT("Body")}) {
      auto* Mesh = ConstructObject<USkeletalMeshComponent>(SmartObject);
      SmartObject->AttachComponent(Mesh);
      FGloamSOMeshGroup Group;
      Group.mGroupName = PresName(GroupName);
      Group.mMeshComponent = Mesh;
      SmartObject->mGroups.AddItem(Group);
      Meshes.AddItem(Mesh);
    }
    SmartObject->mDefinition = ConstructObject<UGloamSmartObjectInstanceDefinition>(SmartObject);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = Component;
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);

    // The hero's barks of the "Lid" group: "Gasp" may be spoken, "Mute" has a timing type 0.
    BarkData = ConstructObject<UGSOConfigDataHeroBark>(SmartObject);
    BarkData->mGroupName = PresName(TEXT("Lid"));
    // The shared bark settings and the placed object's bark list are separate objects. They carry
    // the same group name, and this class says which kind of instance belongs to the settings.
    BarkData->mInstanceClass = UGSOConfigDataHeroBarkInstance::StaticClass();
    BarkData->mBarkVoiceDefinition = ConstructObject<UGloamBarkVoiceDefinition>(SmartObject, PresName(TEXT("HeroVoiceBank")));
    Component->mConfigDataList.AddItem(BarkData);
    // Its one line (the hero's kind-2 feedback), in the bank the voice definition names, sounds
    // until stopped.
    BarkData->mBarkVoiceDefinition->DatabaseNames.AddItem(Lines.Database->GetPathName());
    // The line id packs the bark's description: feedback type 21, bark group 1 from bit 5 and
    // group index 2 from bit 7, so 21 + 32 + 256 = 309. These are the values Gasp gets below; if
    // one side changes, the bark no longer finds its line.
    Lines.AddLine(21 + (1 << 5) + (2 << 7), 1, 0.f);
    ASSERT_TRUE(Lines.Start());
    BarkInstance = ConstructObject<UGSOConfigDataHeroBarkInstance>(SmartObject);
    BarkInstance->mGroupName = PresName(TEXT("Lid"));
    FGSOBarkData Gasp;
    Gasp.mBarkName = PresName(TEXT("Gasp"));
    Gasp.mDescription.PriorityType = 1;
    Gasp.mDescription.TimingType = 2;
    Gasp.mDescription.FeedbackType = 21;
    Gasp.mDescription.BarkGroup = 1;
    Gasp.mDescription.Group1Index = 2;
    // A copy that differs from Gasp in name and timing type, so a refusal of Mute can come from
    // nothing but the timing type.
    FGSOBarkData Mute = Gasp;
    Mute.mBarkName = PresName(TEXT("Mute"));
    Mute.mDescription.TimingType = 0;
    BarkInstance->BarkDataList.AddItem(Gasp);
    BarkInstance->BarkDataList.AddItem(Mute);
    Component->mConfigDataInstances.AddItem(BarkInstance);

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    // Instance has to be complete with tree and owner by now, because NewStack initializes the
    // stack with it.
    Stack = NewStack();
    Event.mSource = Hero;
    Event.mGroupName = PresName(TEXT("Lid"));
    Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
  }
  void TearDown() override {
    // The audio stops first, while the game info and the actors its lines refer to still exist.
    Lines.Audio.Stop();
    // The hero's voice and the subtitles are both audio flags: the first saved word goes back last.
    UPlatformManager::Get()->GetProfileSettingsData().AudioFlags = SavedAudioFlags;
    UPlatformManager::Get()->GetProfileSettingsData().AudioFlags = SavedProfileFlags;
    GCurrentGameInfo = SavedGameInfo;
    FHeroScenarioFixture::TearDown();
  }

  // Adds one more main-flow stack to the same tree instance. Each call gives a separate root
  // frame, and so a separate run of a shared node.
  UGSOBehaviorExecutionStack* NewStack() {
    auto* New = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    New->SetArenaSize(1024);
    New->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(New);
    return New;
  }
  // Starts the node as the stack's awaited node; TRUE when it completed at once.
  UBOOL Start(UGSOBActionNode* _Node, UGSOBehaviorExecutionStack* _Stack = nullptr) {
    UGSOBehaviorExecutionStack* On = _Stack ? _Stack : Stack;
    FGSOBehaviorRootFrame* Root = On->GetRootFrame();
    // Start resets the flow, so it begins a new run. To go on with a waiting node, use Tick, which
    // leaves the root frame and the node's frame alone.
    Root->Clear();
    Root->Event = &Event;
    Root->ActiveNode = _Node;
    On->PushFrame(_Node->GetFrameType(), _Node);
    _Node->Update(Instance, On, 0.f);
    return Completed(_Node, On);
  }
  UBOOL Tick(UGSOBActionNode* _Node, UGSOBehaviorExecutionStack* _Stack = nullptr) {
    UGSOBehaviorExecutionStack* On = _Stack ? _Stack : Stack;
    _Node->Update(Instance, On, 0.1f);
    return Completed(_Node, On);
  }
  // Looks at one stack only. With a shared node the same question can have different answers on
  // two stacks.
  static UBOOL Completed(UGSOBActionNode* _Node, UGSOBehaviorExecutionStack* _Stack) {
    const FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* Node() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  UGSOBActionPlayHeroBark* Bark(const TCHAR* _Name, UBOOL _bWait) {
    auto* New = Node<UGSOBActionPlayHeroBark>();
    New->mBarkName = PresName(_Name);
    New->mWaitForEnd = _bWait ? 1 : 0;
    return New;
  }
  // Gives the request of the node's latest start, because a new start replaces mBarkVoice. Null
  // when there is no voice yet or when the voice holds no hero bark request.
  static UGloamHeroBarkRequest* Spoken(const UGSOBActionPlayHeroBark* _Node) {
    return _Node->mBarkVoice ? Cast<UGloamHeroBarkRequest>(_Node->mBarkVoice->CurrentRequest) : nullptr;
  }

  FTestBarkLines Lines;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamUISubtitlesManager* Subtitles = nullptr;
  DWORD SavedProfileFlags = 0;
  DWORD SavedAudioFlags = 0;
  // The subtitle lines alive: those not ended (an ended line goes at the next update).
  INT LiveSubtitles() const {
    INT Live = 0;
    // An ended line stays in the list for a while, so Lines.Num() would count too many. A line
    // counts as alive while its first segment's Elapsed is below 9000, far above the 4999 a bark's
    // subtitle gets as its duration; a line without segments does not count.
    for (const FSubtitleLine& Line : Subtitles->Lines) Live += Line.Segments.Num() > 0 && Line.Segments(0).Elapsed < 9000.f;
    return Live;
  }
  AGloamSmartObject* SmartObject = nullptr;
  TArray<USkeletalMeshComponent*> Meshes;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOConfigDataHeroBark* BarkData = nullptr;
  UGSOConfigDataHeroBarkInstance* BarkInstance = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  // The root frames of the stacks point at this one event, so it has to outlive the runs.
  FGloamSmartObjectActionRequestEvent Event;
};

TEST_F(GSOBActionPresentationNodesTest, TheFocusHighlightChangesTheMeshesOfTheActionGroupOrOfAll) {
  // In channel 11, 1 means shown, 0 removed and 0.5 untouched. The event names the group "Lid" in
  // all four cases, yet the tag "Door" changes nothing without the all-groups switch: the node's
  // tag picks the group, not the event.
  const struct {
    const TCHAR* Tag;
    UBOOL bAllGroups, bRemove;
    FLOAT Lid, Body;
  } Cases[] = {
      {TEXT("Door"), FALSE, FALSE, 0.5f, 0.5f},  // a group of no mesh: nothing changes
      {TEXT("Lid"), FALSE, FALSE, 1.f, 0.5f},
      {TEXT("Door"), TRUE, FALSE, 1.f, 1.f},
      {TEXT("Lid"), TRUE, TRUE, 0.f, 0.f},
  };
  for (const auto& Case : Cases) {
    for (USkeletalMeshComponent* Mesh : Meshes) {
      // Both meshes go back to known values before each case, 0.5 in channel 11 and 0.7 in channel
      // 9, so a result cannot be left over from the case before.
      Mesh->FadedParameters.Empty();
      SetPrimitiveParameter(Mesh, 11, 0.5f, 0.f);
      SetPrimitiveParameter(Mesh, 9, 0.7f, 0.f);
      CommitPrimitiveParameters(Mesh);
    }
    auto* Highlight = Node<UGSOBActionChangeFocusHighlightNode>();
    Highlight->mActionTag = PresName(Case.Tag);
    Highlight->mAllGroups = Case.bAllGroups ? 1 : 0;
    Highlight->mRemoveHighlight = Case.bRemove ? 1 : 0;
    EXPECT_TRUE(Start(Highlight)) << Case.Tag;
    EXPECT_FLOAT_EQ(Meshes(0)->RenderParameters[11], Case.Lid) << Case.Tag << Case.bAllGroups;
    EXPECT_FLOAT_EQ(Meshes(1)->RenderParameters[11], Case.Body) << Case.Tag << Case.bAllGroups;
    // Showing the highlight clears channels 8 to 10; removing it leaves them.
    const FLOAT Expected9 = Case.Lid == 1.f ? 0.f : 0.7f;
    // Follows from the lid's expected value, since this reads the lid's mesh: 1 means the
    // highlight was shown and channel 9 went to 0; with 0.5 or 0 it keeps its 0.7.
    EXPECT_FLOAT_EQ(Meshes(0)->RenderParameters[9], Expected9) << Case.Tag << Case.bAllGroups;
  }
}

TEST_F(GSOBActionPresentationNodesTest, AHeroBarkStartsOnlyWhenTheProfileAndDifficultyAllowIt) {
  FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  // Either the profile or the difficulty can silence the hero. The difficulty flag 0x1 is there to
  // show that another bit does not. A bark that is not in the list passes the start test, while a
  // listed one with timing type 0 is refused.
  const struct {
    const TCHAR* Bark;
    UBOOL bProfileOn;
    DWORD DifficultyFlags;
    UBOOL bExpected;
  } Cases[] = {
      {TEXT("Gasp"), TRUE, 0, TRUE},
      {TEXT("Gasp"), FALSE, 0, FALSE},
      {TEXT("Gasp"), TRUE, UGloamDifficultySettingsGP::GPFLAG_NoHeroVoice, FALSE},
      {TEXT("Gasp"), TRUE, 0x1, TRUE},
      {TEXT("Mute"), TRUE, 0, FALSE},  // an option byte of 0
      {TEXT("Unlisted"), TRUE, 0, TRUE},
  };
  for (const auto& Case : Cases) {
    // Changes the hero voice bit and keeps the other audio flags, among them the one SetUp turned
    // on. TearDown restores the whole word.
    Profile.AudioFlags = Case.bProfileOn ? (Profile.AudioFlags | PROFILE_HeroVoice) : (Profile.AudioFlags & ~PROFILE_HeroVoice);
    // Applied for each case, including those with 0, so the flags of one case do not reach the
    // next.
    ApplyTestDifficultyLevel(Game->DifficultyManager, 0, Case.DifficultyFlags);
    EXPECT_EQ(Bark(Case.Bark, FALSE)->CanStart(Instance, &Event), Case.bExpected) << Case.Bark << Case.bProfileOn << Case.DifficultyFlags;
  }
}

TEST_F(GSOBActionPresentationNodesTest, AHeroBarkPostsItsSubtitleAndWaitsForItsEndOnlyWhenAsked) {
  // Without waiting the action completes while the bark still plays.
  auto* Quick = Bark(TEXT("Gasp"), FALSE);
  EXPECT_TRUE(Start(Quick));
  UGloamHeroBarkRequest* Request = Spoken(Quick);
  // The node has completed, but its voice still holds the playing request. Completing without
  // waiting does not stop the bark.
  ASSERT_TRUE(Request) << "the bark manager handed the request to the node's voice";
  EXPECT_EQ(Request->mSpeaker, Hero);
  EXPECT_EQ(Request->mDescriptor.TimingType, 2);
  EXPECT_EQ(Quick->mBarkVoice->DefinitionNames.Num(), 1);
  EXPECT_EQ(Subtitles->Lines.Num(), 0) << "the subtitle waits for the line's start";
  // The bark's text reference: its content id and key.
  Request->mTexts[0] = TEXT("0c8d7a52-hero");
  Request->mTexts[1] = TEXT("Gasp");
  // The third text is the one the subtitle shows. The texts have to be in place before the bark
  // manager's tick below, which posts the line.
  Request->mTexts[2] = TEXT("Huh!");
  // Rendering comes first so that the audio starts the line; the manager's tick then finds it
  // started and posts the subtitle. Neither step needs time to pass.
  FTestBarkLines::Render(0.f);
  Game->BarkManager->Tick(0.f);
  ASSERT_EQ(Subtitles->Lines.Num(), 1);
  const FSubtitleLine& Posted = Subtitles->Lines(0);
  EXPECT_EQ(Posted.Speaker, Hero);
  ASSERT_EQ(Posted.Segments.Num(), 1);
  EXPECT_EQ(Posted.Segments(0).Text, FString(TEXT("Huh!")));
  // The line sounds until it is stopped, so the subtitle gets a very long duration and depends on
  // the bark's end to take it away.
  EXPECT_FLOAT_EQ(Posted.Segments(0).Duration, 4999.f);
  Quick->StopBark();
  EXPECT_EQ(LiveSubtitles(), 0) << "the bark's end ends its subtitle";

  // Waiting, it ends on the first tick after the bark completed, or after it was cancelled.
  for (const UBOOL bCancel : {FALSE, TRUE}) {
    // A new node for each pass, so the second way of ending does not start from the voice of the
    // first.
    auto* Waiting = Bark(TEXT("Gasp"), TRUE);
    EXPECT_FALSE(Start(Waiting));
    EXPECT_FALSE(Tick(Waiting)) << "the bark still plays";
    UGloamHeroBarkRequest* Playing = Spoken(Waiting);
    ASSERT_TRUE(Playing);
    FTestBarkLines::Render(0.f);
  Game->BarkManager->Tick(0.f);
    if (bCancel) {
      // Cancelling goes through the request, stopping through the voice. Either way the subtitle
      // has to end at once, before the node is updated again.
      Playing->Cancel(TRUE);
    } else {
      Waiting->mBarkVoice->Stop(0.f);
    }
    EXPECT_EQ(LiveSubtitles(), 0) << bCancel;
    // The end of the bark does not complete the node by itself; the node notices it in its next
    // update.
    EXPECT_TRUE(Tick(Waiting)) << bCancel;
  }
}

TEST_F(GSOBActionPresentationNodesTest, TwoRunsOfOneSharedBarkNodeEndApart) {
  auto* Shared = Bark(TEXT("Gasp"), TRUE);
  UGSOBehaviorExecutionStack* Other = NewStack();
  EXPECT_FALSE(Start(Shared, Stack));
  // Kept before the second start, which overwrites the node's mBarkVoice. Afterwards the node
  // alone no longer leads to the first voice.
  UGloamBarkVoice* FirstVoice = Shared->mBarkVoice;
  EXPECT_FALSE(Start(Shared, Other));
  ASSERT_NE(FirstVoice, Shared->mBarkVoice) << "each start makes its own voice";
  FTestBarkLines::Render(0.f);
  Game->BarkManager->Tick(0.f);
  FirstVoice->Stop(0.f);
  // The other run is ticked first, while its own bark is still playing. If the runs looked at the
  // node's latest voice instead of their own, the results here and in the next check would be
  // swapped or equal.
  EXPECT_FALSE(Tick(Shared, Other)) << "the other run's bark still plays";
  EXPECT_TRUE(Tick(Shared, Stack));
  // By now this is the voice of the second run, so stopping it ends the run on Other.
  Shared->mBarkVoice->Stop(0.f);
  EXPECT_TRUE(Tick(Shared, Other));
}

TEST_F(GSOBActionPresentationNodesTest, TheMiniMapMarkerBecomesKnownToTheHero) {
  // The marker's item ends up in the hero's inventory, so the hero needs one before the node runs.
  Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  auto* MiniMap = ConstructObject<UGSOConfigDataMiniMap>(SmartObject);
  MiniMap->mGroupName = PresName(TEXT("Lid"));
  MiniMap->mInstanceClass = UGSOConfigDataMiniMapInstance::StaticClass();
  Component->mConfigDataList.AddItem(MiniMap);
  // The shared minimap settings say that the group has a marker; the placed instance says which
  // actor it is. Both carry the group name of the event.
  auto* Placed = ConstructObject<UGSOConfigDataMiniMapInstance>(SmartObject);
  Placed->mGroupName = PresName(TEXT("Lid"));
  auto* Marker = Level.Spawn<AGloamInventoryItemMiniMapActor>(FVector(0, 0, 0));
  ASSERT_TRUE(Marker);
  auto* Map = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), PresName(TEXT("MapOfTheCrypt")));
  Marker->Item = Map;
  Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
  // The inventory is asked by item name below, so the item is listed in the database under the
  // same name the marker's item has.
  Game->ItemDatabase->mItemsByName.Set(Map->GetFName(), Map);
  Placed->mMiniMapActor = Marker;
  Component->mConfigDataInstances.AddItem(Placed);

  auto* Register = Node<UGSOBActionRegisterMiniMapActor>();
  EXPECT_TRUE(Register->CanStart(Instance, &Event));
  EXPECT_TRUE(Start(Register));
  // Registering may be repeated, for example when the object is used again: the count stays 1
  // instead of growing to 2.
  EXPECT_TRUE(Start(Register)) << "a second time keeps the count at 1";
  EXPECT_EQ(Hero->mInventory->GetItemCount(PresName(TEXT("MapOfTheCrypt"))), 1);
  EXPECT_TRUE(Hero->mInventory->IsItemNew(PresName(TEXT("MapOfTheCrypt")))) << "it became known";
}

TEST_F(GSOBActionPresentationNodesTest, TheGuidanceOverrideNeedsItsNamedEntryAndReplacesWhatTheMeshHad) {
  SmartObject->mGroups(0).mGroupFlags |= SOGROUP_MainMesh;
  // The key is a local, and both the mesh and the global registry hold its address. The end of the
  // test has to remove both references before it goes out of scope.
  FGuidanceDataRecord Key;
  Meshes(0)->GuidanceKey = &Key;
  UGuidanceMaterial* Old = ConstructObject<UGuidanceMaterial>(Level.GetPackage(), PresName(TEXT("PresentationOldLedge")));
  UGuidanceMaterial* Ledge = ConstructObject<UGuidanceMaterial>(Level.GetPackage(), PresName(TEXT("PresentationLedge")));
  FGuidanceMaterialRegistry& Registry = FGuidanceMaterialRegistry::Get();
  Registry.FindOrAdd(&Key, 0).AddItem(Old);
  // The old material was put straight into the registry, so the record's flag is set by hand to
  // match.
  Key.RecordFlags |= FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
  auto* Data = ConstructObject<UGSOConfigDataGuidanceOverride>(SmartObject);
  Data->mGroupName = PresName(TEXT("Lid"));
  FGSOGuidanceOverrideEntry Climb;
  Climb.mName = PresName(TEXT("Climb"));
  // The entry holds a path name, not a pointer, so the node has to find the material by its path.
  // It is the entry's mGuidance1 and is expected under index 1, while the old one sits under index
  // 0.
  Climb.mGuidance1 = Ledge->GetPathName();
  Data->mEntries.AddItem(Climb);
  Component->mConfigDataList.AddItem(Data);

  auto* Override = Node<UGSOBActionOverrideMeshGuidanceNode>();
  Override->mGuidanceEntryName = PresName(TEXT("Swim"));
  EXPECT_TRUE(Start(Override)) << "no entry of that name: it completes without a change";
  const TArray<UGuidanceMaterial*>* Kept = Registry.Find(&Key, 0);
  ASSERT_TRUE(Kept);
  // An unknown entry name must not clear anything: the old override may go only when there is a
  // new one to take its place.
  EXPECT_TRUE(Kept->ContainsItem(Old));

  Override->mGuidanceEntryName = PresName(TEXT("Climb"));
  EXPECT_TRUE(Start(Override));
  const TArray<UGuidanceMaterial*>* First = Registry.Find(&Key, 0);
  const TArray<UGuidanceMaterial*>* Second = Registry.Find(&Key, 1);
  // A missing list and an empty one both mean that the old override is gone, so either is
  // accepted.
  EXPECT_TRUE(!First || First->Num() == 0) << "the old override went";
  ASSERT_TRUE(Second);
  ASSERT_EQ(Second->Num(), 1);
  EXPECT_EQ((*Second)(0), Ledge);
  // Leaves the registry, which outlives this test, without an entry for a key that is about to
  // disappear.
  Registry.Remove(&Key);
  Meshes(0)->GuidanceKey = nullptr;
}

TEST_F(GSOBActionPresentationNodesTest, DescriptionsShowTheNodesSettings) {
  auto* Highlight = Node<UGSOBActionChangeFocusHighlightNode>();
  Highlight->mRemoveHighlight = 1;
  auto* Interactant = Node<UGSOBActionRenderInteractantToForegroundNode>();
  Interactant->mInteractantToForeground = 1;
  auto* UpperBody = Node<UGSOBActionRenderPlayerUpperBodyToForegroundNode>();
  UpperBody->mObjectToForeground = 1;
  auto* Guidance = Node<UGSOBActionOverrideMeshGuidanceNode>();
  Guidance->mGuidanceEntryName = PresName(TEXT("Climb"));
  auto* Speak = Bark(TEXT("Gasp"), TRUE);
  Speak->mPlay = 1;
  // The strings are compared exactly, and the nodes differ in form: the highlight prints a number,
  // the two foreground nodes print quoted words, and the bark spells out its switches. UpperBody
  // sets the object's switch, which comes second, so it reads FALSE, TRUE. GetDescription needs no
  // stack or event, so no node is started.
  const struct {
    UGSOBActionNode* Node;
    const TCHAR* Expected;
  } Cases[] = {
      {Highlight, TEXT("\"None\", 1")},
      {Interactant, TEXT("\"None\", \"TRUE\", \"FALSE\"")},
      {UpperBody, TEXT("\"None\", \"FALSE\", \"TRUE\"")},
      {Guidance, TEXT("\"None\", \"Climb\"")},
      {Speak, TEXT("\"None\", \"Gasp\", Play, WaitForEnd: True")},
  };
  for (const auto& Case : Cases) {
    FString Description;
    Case.Node->GetDescription(Description);
    EXPECT_EQ(Description, FString(Case.Expected));
  }
}

}  // namespace
