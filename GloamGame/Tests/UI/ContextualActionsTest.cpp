// The contextual action prompts: a prompt asked for while it leaves comes back after its outro with
// the intro asked for, a label of another letter case is the same label, prompts on one actor share
// one container stacked by priority, a ninth prompt waits for a widget, a reused widget fades in
// from nothing, and a prompt without a text shows its key.
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "TestLevelBuilder.h"
#include "UI/ContextualActionsTestSupport.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnStringConv.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the prompts component without a HUD movie: helper clips are bound to it, and the tests
// follow an action from its entry to its widget, its container and the clip shown. Manager and
// movie player are rooted for the length of a test and released in TearDown.
class ContextualActionsTest : public testing::Test {
protected:
  void SetUp() override {
    Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    Manager->Initialize();
    Prompts = Cast<UGloamUIContextualActionsComponent>(
        Manager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
    ASSERT_TRUE(Prompts);
    Player = BindContextualActionClips(Prompts);
    ASSERT_TRUE(Player);
    // A level built by a test collects garbage as it goes.
    Manager->AddToRoot();
    Player->AddToRoot();
  }
  void TearDown() override {
    // The movie is closed while it is still rooted; after that a later collection is free to take
    // both objects.
    Player->Close();
    Player->RemoveFromRoot();
    Manager->RemoveFromRoot();
  }
  // Shown whatever the HUD options.
  FName Action(const TCHAR* _Name, INT _Priority = -1) {
    // Makes the entry before the prompt is asked for, so that the priority is already there when
    // AddAction places it in a stack. Without an argument the priority is -1.
    const FName Name(_Name);
    Prompts->SetActionState(Name, 0);
    Prompts->FindOrAddEntry(Name)->Priority = _Priority;
    return Name;
  }
  // Gives the clips of a container in stack order, as the display objects themselves, so a test
  // compares identity and not content. A missing container, clip or stack gives an empty list.
  std::vector<const FGFxDisplayObject*> Stack(const UGloamUIContextualActionContainer* _Container) const {
    std::vector<const FGFxDisplayObject*> Out;
    const FGFxValue* Value = _Container && _Container->Clip ? _Container->Clip->GetValue()->Find(L"stack") : nullptr;
    if (!Value || Value->Type != GFXVALUE_Object || !Value->Object) return Out;
    for (INT Index = 0; Index < Value->Object->NumElements(); ++Index) Out.push_back(Value->Object->GetElement(Index).Object);
    return Out;
  }

  FGFxCallRecorder Recorder;
  UGloamUIComponentManager* Manager = nullptr;
  UGloamUIContextualActionsComponent* Prompts = nullptr;
  UGFxMoviePlayer* Player = nullptr;
};

TEST_F(ContextualActionsTest, APromptAskedForDuringItsOutroComesBackAfterItWithTheIntroAsked) {
  const FName Open = Action(TEXT("CA_Open"));
  Prompts->AddAction(Open, CAKIND_Fade);
  UGloamUIContextualActionBase* Widget = FindPromptWidget(Prompts, Open);
  ASSERT_TRUE(Widget);
  EXPECT_EQ(Widget->AnimState, CAANIM_Shown) << "without a HUD movie the fade ends at once";
  // Leaves with another kind than it came with, so the check below can tell the outro's kind from
  // the intro's.
  Prompts->RemoveAction(Open, CAKIND_Label);
  EXPECT_EQ(PromptOutroKind(Prompts, Open), CAKIND_Label);
  // The request ends with the call, although the widget is still busy with its outro.
  EXPECT_FALSE(Prompts->IsActionRequested(Open));
  // The outro is not cut short. The request is on again at once, and the intro's kind is kept in
  // the entry until the outro ends.
  Prompts->AddAction(Open, CAKIND_Label);
  EXPECT_TRUE(Prompts->IsActionRequested(Open));
  EXPECT_EQ(Widget->AnimState, CAANIM_Outro) << "the outro plays on";
  // The clip's "_Completed" ends.
  Widget->OnOutroFinished();
  // Looked up again by action, since the end of the outro need not bring the prompt back on the
  // same widget.
  UGloamUIContextualActionBase* Again = FindPromptWidget(Prompts, Open);
  ASSERT_TRUE(Again);
  EXPECT_EQ(Again->AnimState, CAANIM_Intro);
  EXPECT_EQ(Again->AnimKind, CAKIND_Label) << "the intro asked for during the outro";
  // The waiting intro is used up, so the next outro does not bring the prompt back by itself.
  EXPECT_EQ(Prompts->FindEntry(Open)->PendingIntro, CAPENDING_None);
}

TEST_F(ContextualActionsTest, ALabelOfAnotherLetterCaseChangesNothing) {
  const FName Read = Action(TEXT("CA_Read"));
  FUITextRef Label;
  Label.LabelSection = TEXT("ContextualActions_txt");
  Label.LabelKey = TEXT("CA_Read");
  Prompts->SetActionLabel(Read, Label);
  Prompts->AddAction(Read, CAKIND_Fade);
  // The clip's identity tells whether the prompt was shown again: showing it again replaces the
  // clip, and an unchanged label keeps it.
  const UGFxObject* Shown = FindPromptWidget(Prompts, Read)->Clip;
  Label.LabelKey = TEXT("ca_read");
  Prompts->SetActionLabel(Read, Label);
  ASSERT_TRUE(FindPromptWidget(Prompts, Read));
  EXPECT_EQ(FindPromptWidget(Prompts, Read)->Clip, Shown) << "the same label: not shown again";
  // The counterpart of the check above: a key that differs in more than letter case has to give a
  // new clip.
  Label.LabelKey = TEXT("CA_Examine");
  Prompts->SetActionLabel(Read, Label);
  ASSERT_TRUE(FindPromptWidget(Prompts, Read));
  EXPECT_NE(FindPromptWidget(Prompts, Read)->Clip, Shown) << "another label shows it again";
}

TEST_F(ContextualActionsTest, PromptsOnOneActorShareAContainerStackedByPriority) {
  FTestLevelBuilder Level(TEXT("PromptsMap"));
  AActor* Chest = Level.Spawn<ATargetPoint>(FVector(100, 0, 0));
  AActor* Door = Level.Spawn<ATargetPoint>(FVector(300, 0, 0));
  ASSERT_TRUE(Chest && Door);
  // The two prompts on the chest have the priorities 0 and 10; the one on the door keeps the
  // default.
  const FName Low = Action(TEXT("CA_Examine"), 0), High = Action(TEXT("CA_Open"), 10), Other = Action(TEXT("CA_Close"));
  // Anchors are set before the prompts are added, so that each prompt is placed in its actor's
  // container from the start.
  Prompts->SetActionAnchor(Low, Chest, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f));
  Prompts->SetActionAnchor(High, Chest, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f));
  Prompts->SetActionAnchor(Other, Door, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f));
  Prompts->AddAction(Low, CAKIND_Fade);
  Prompts->AddAction(High, CAKIND_Fade);
  Prompts->AddAction(Other, CAKIND_Fade);
  // Three prompts but two actors, hence two containers.
  ASSERT_EQ(Prompts->InWorldContainers.Num(), 2);
  const UGloamUIContextualActionContainer* Shared = Prompts->FindEntry(Low)->Container;
  EXPECT_EQ(Prompts->FindEntry(High)->Container, Shared);
  // Low was added first and still comes second: 10 goes before 0, so priority decides and not the
  // order of arrival.
  EXPECT_EQ(Stack(Shared), (std::vector<const FGFxDisplayObject*>{FindPromptWidget(Prompts, High)->Clip->GetValue(),
                                                                  FindPromptWidget(Prompts, Low)->Clip->GetValue()}));
  EXPECT_EQ(Shared->WorldPosition, Chest->Location);
  // The last prompt of a container takes it away; the on-screen one stays.
  Prompts->RemoveAction(Other, CAKIND_Fade);
  EXPECT_EQ(Prompts->InWorldContainers.Num(), 1);
  EXPECT_TRUE(Prompts->StaticContainer);
}

// The manager's stale-content pass: the container of an actor that went is destroyed (and stays in
// the list), and a request anchored to it forgets the anchor.
TEST_F(ContextualActionsTest, TheStalePassDestroysTheContainerOfAnActorThatWent) {
  FTestLevelBuilder Level(TEXT("PromptsStaleMap"));
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector());
  AActor* Chest = Level.Spawn<ATargetPoint>(FVector(100, 0, 0));
  AActor* Door = Level.Spawn<ATargetPoint>(FVector(300, 0, 0));
  ASSERT_TRUE(Game && Chest && Door);
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  GCurrentGameInfo = Game;
  // Ties the fixture's manager to this level's game for the length of the test.
  Game->UIComponentManager = Manager;
  const FName Open = Action(TEXT("CA_Open")), Close = Action(TEXT("CA_Close"));
  Prompts->SetActionAnchor(Open, Chest, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f));
  Prompts->AddAction(Open, CAKIND_Fade);
  // Close gets an anchor but no AddAction, which is why there is one container below and not two.
  Prompts->SetActionAnchor(Close, Door, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f));
  ASSERT_EQ(Prompts->InWorldContainers.Num(), 1);
  // Kept from before the pass, to look at the same container after its actor has gone.
  UGloamUIContextualActionContainer* Container = Prompts->InWorldContainers(0);
  ASSERT_TRUE(Chest->Destroy() && Door->Destroy());
  Manager->PurgeStaleComponents();
  EXPECT_EQ(Prompts->InWorldContainers.Num(), 1);
  // The container object is still there to be read; its clip and its widgets are what has gone.
  EXPECT_FALSE(Container->Clip);
  EXPECT_EQ(Container->Widgets.Num(), 0);
  EXPECT_FALSE(Prompts->FindEntry(Close)->Anchor.Actor);
  // The level ends with this scope while the fixture still needs the manager in TearDown, so the
  // game lets go of it first.
  Game->UIComponentManager = nullptr;
  GCurrentGameInfo = Saved;
}

TEST_F(ContextualActionsTest, ANinthPromptWaitsForAWidgetAndAReusedWidgetFadesInFromNothing) {
  std::vector<FName> Names;
  // The names run from CA_Test0 to CA_Test8, so index 8 is the ninth prompt.
  for (INT Index = 0; Index < 9; ++Index) Names.push_back(Action(*FString::Printf(TEXT("CA_Test%d"), Index)));
  for (const FName Name : Names) Prompts->AddAction(Name, CAKIND_Fade);
  // The first eight prompts take all the widgets. The ninth gets none but stays requested.
  EXPECT_EQ(NumPromptWidgetsInUse(Prompts), CONTEXTUALACTION_NumWidgets);
  EXPECT_FALSE(FindPromptWidget(Prompts, Names[8]));
  EXPECT_TRUE(Prompts->IsActionRequested(Names[8])) << "it waits";
  UGloamUIContextualActionBase* Freed = FindPromptWidget(Prompts, Names[3]);
  // Sets the old clip to full alpha, so a value carried over to the next prompt would show.
  Freed->Clip->SetFloat(TEXT("alpha"), 1.f);
  // Without a HUD movie the fade out ends at once, so this one call both frees the widget and
  // hands it to the waiting prompt.
  Prompts->RemoveAction(Names[3], CAKIND_Fade);
  ASSERT_TRUE(FindPromptWidget(Prompts, Names[8])) << "shown as soon as a widget is free";
  EXPECT_EQ(FindPromptWidget(Prompts, Names[8]), Freed);
  // The new clip's fade starts from alpha 0.
  std::vector<float> Alphas;
  // Goes through the recorded calls, as the final alpha alone would not show where the fade began.
  // Exactly two settings are expected, 0 and then 1; a fade that skipped its start would leave
  // only the 1.
  for (const FGFxDisplayObject::FCall& Call : Freed->Clip->GetValue()->GetCalls())
    if (Call.Operation == L"Set" && Call.Member == L"alpha") Alphas.push_back(Call.Value.AsNumber());
  EXPECT_EQ(Alphas, (std::vector<float>{0.f, 1.f}));
}

TEST_F(ContextualActionsTest, APromptWithoutItsTextShowsAQuestionMarkAndTheKey) {
  FContextualActionLabelRow Row;
  Row.ActionName = FName(TEXT("CA_Nowhere"));
  Row.Label.LabelSection = TEXT("NoSuchSection_txt");
  Row.Label.LabelKey = TEXT("CA_Nowhere");
  // The row is in the table before the prompt is added, so the prompt has a label whose text
  // cannot be found, not a missing label.
  Prompts->LabelTable.AddItem(Row);
  const FName Nowhere = Action(TEXT("CA_Nowhere"));
  Prompts->AddAction(Nowhere, CAKIND_Fade);
  ASSERT_TRUE(FindPromptWidget(Prompts, Nowhere));
  // The text is a question mark followed by the label's key, so a missing text can be traced on
  // screen.
  EXPECT_EQ(FindPromptWidget(Prompts, Nowhere)->Clip->GetString(TEXT("text")), FString(TEXT("?CA_Nowhere")));
}

TEST_F(ContextualActionsTest, OnceTheSettingsAreInOnlyTheirActionsExistAndTheirGroupsOptionDecides) {
  auto* Settings = ConstructObject<UGloamUIContextualActionSettings>(UObject::GetTransientPackage());
  FContextualActionGroupRecord Group;
  Group.GroupName = FName(TEXT("CAGROUP_Navigation"));
  FContextualActionRecord Climb;
  Climb.ActionName = FName(TEXT("CA_ClimbUp"));
  Climb.Priority = 3;
  Group.Actions.AddItem(Climb);
  Settings->Groups.AddItem(Group);
  // A second component is used, because its settings have to be there before its clips are bound.
  auto* Fresh = Cast<UGloamUIContextualActionsComponent>(
      Manager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
  Fresh->Settings = Settings;
  ASSERT_TRUE(BindContextualActionClips(Fresh));
  // Found without a call to Action: the entry comes from the settings record.
  const FContextualActionEntry* Entry = Fresh->FindEntry(FName(TEXT("CA_ClimbUp")));
  ASSERT_TRUE(Entry);
  // The group is given by name in the settings and ends up as the matching enum value in the
  // entry.
  EXPECT_EQ(Entry->Group, CAGROUP_Navigation);
  EXPECT_EQ(Entry->Priority, 3);
  // With settings in place an unknown action is dropped: it gets no entry, and its request is not
  // remembered either.
  Fresh->AddAction(FName(TEXT("CA_Unlisted")), CAKIND_Fade);
  EXPECT_FALSE(Fresh->FindEntry(FName(TEXT("CA_Unlisted"))));
  EXPECT_FALSE(Fresh->IsActionRequested(FName(TEXT("CA_Unlisted"))));
}

// The prompts' containers clear their clips as they are destroyed, which happens while the collector
// frees the movie too: nothing of the movie may outlive it.
TEST(ContextualActionsCollectionTest, APromptsComponentCollectedWithItsMovieLeavesNoneOfItsClipsBehind) {
  // Counts live objects of the whole process, not those of one movie, so only the difference
  // between two counts means something.
  auto CountClipObjects = [] {
    INT Count = 0;
    // The class's default object may first be made during the test; it is no clip of the movie.
    for (TObjectIterator<UGFxObject> It; It; ++It) {
      if (!It->IsTemplate()) ++Count;
    }
    return Count;
  };
  // Clears what earlier tests left behind. Otherwise those objects would vanish in the second
  // collection and spoil the comparison.
  UObject::CollectGarbage();
  const INT Before = CountClipObjects();
  {
    auto* Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    Manager->Initialize();
    auto* Prompts = Cast<UGloamUIContextualActionsComponent>(
        Manager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
    ASSERT_TRUE(Prompts);
    ASSERT_TRUE(BindContextualActionClips(Prompts, {TEXT("CA_Open")}));
    Prompts->AddAction(FName(TEXT("CA_Open")), CAKIND_Fade);
    ASSERT_TRUE(FindPromptWidget(Prompts, FName(TEXT("CA_Open"))));
    // Proves that the prompt did make clip objects; if it had made none, the equal counts at the
    // end would say nothing.
    ASSERT_GT(CountClipObjects(), Before);
  }
  // The locals of the block are plain pointers and root nothing, so this pass can take the
  // component, its containers and the movie together, in whatever order it frees them.
  UObject::CollectGarbage();
  EXPECT_EQ(CountClipObjects(), Before);
}

}  // namespace
