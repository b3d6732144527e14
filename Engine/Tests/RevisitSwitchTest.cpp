// The revisit switches: the current revisit's link fires; the editor keeps the links in step with
// the world information's lists and offers the streaming levels for the map-copy settings.
#include "KismetAdditionsTestClasses.h"
#include "RevisitSwitches.h"

#include "UnClass.h"
#include "UnMap.h"
#include "UnProp.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

namespace {

class RevisitSwitchTest : public FKismetAdditionsTest {
protected:
  AWorldInfo* Info() const { return Level.GetWorldInfo(); }
  void SetSoftRevisits(std::initializer_list<const TCHAR*> Names) {
    Info()->mSoftRevisitList.Empty();
    for (const TCHAR* Name : Names) Info()->mSoftRevisitList.AddItem(FName(Name));
  }
  void SetEpicRevisits(std::initializer_list<const TCHAR*> Names) {
    Info()->mCopyMapSettings.Empty();
    for (const TCHAR* Name : Names) {
      FCopyMapSettings Settings;
      Settings.mDisplayName = FName(Name);
      Info()->mCopyMapSettings.AddItem(Settings);
    }
  }
  static std::vector<std::string> Descriptions(const USequenceOp* Op) {
    std::vector<std::string> Out;
    for (const FSeqOpOutputLink& Link : Op->OutputLinks) Out.push_back(*Link.LinkDesc);
    return Out;
  }
  static INT FiredLink(USequenceOp* Op) {
    INT Fired = INDEX_NONE;
    for (INT i = 0; i < Op->OutputLinks.Num(); ++i) {
      if (Op->OutputLinks[i].bHasImpulse) {
        EXPECT_EQ(Fired, INDEX_NONE) << "one link at most";
        Fired = i;
      }
      Op->OutputLinks[i].bHasImpulse = 0;
    }
    return Fired;
  }
  // The editor's notice of an edit of the world information's property Name (a member of the
  // map-copy settings with bMember), at element Index of its array.
  void Edit(const TCHAR* Name, DWORD ChangeType, INT Index, UBOOL bArrayChange = TRUE, UBOOL bMember = FALSE) {
    FPropertyChangedEvent Event;
    Event.Property = bMember ? TStructTraits<FCopyMapSettings>::StaticStruct()->FindPropertyByName(FName(Name))
                             : AWorldInfo::StaticClass()->FindPropertyByName(FName(Name));
    ASSERT_TRUE(Event.Property);
    Event.ChangeType = ChangeType;
    Event.bArrayChange = bArrayChange;
    TArray<TMap<FString, INT>> Indices;
    Indices.Add();
    if (Index != INDEX_NONE) Indices[0].Set(Name, Index);
    Event.ArrayIndicesPerObject = &Indices;
    Info()->PostEditChangeProperty(Event);
  }
};

TEST_F(RevisitSwitchTest, TheCurrentRevisitsLinkFires) {
  USeqCond_SwitchSoftRevisit* Soft = Add<USeqCond_SwitchSoftRevisit>(TEXT("Soft"));
  USeqCond_SwitchZazeRevisit* Epic = Add<USeqCond_SwitchZazeRevisit>(TEXT("Epic"));
  SetSoftRevisits({TEXT("Market"), TEXT("Riot"), TEXT("Fire")});
  SetEpicRevisits({TEXT("Night"), TEXT("Flood"), TEXT("Ruin")});
  Soft->UpdateDynamicLinks();
  Epic->UpdateDynamicLinks();
  ASSERT_EQ(Soft->OutputLinks.Num(), 3);
  ASSERT_EQ(Epic->OutputLinks.Num(), 4);
  struct FCase {
    const char* What;
    USequenceCondition* Switch;
    INT SoftBits, Epic;
    INT Fired;
  };
  const FCase Cases[] = {
      {"soft bits 0 and 2: the highest", Soft, 0x5, 0, 2},
      {"no soft bit: the first", Soft, 0, 0, 0},
      {"a soft revisit past the links", Soft, 0x8, 0, INDEX_NONE},
      {"the first visit: the switch's own link", Epic, 0, 0, 0},
      {"epic revisit 3", Epic, 0, 3, 3},
      {"epic revisit as many as the links", Epic, 0, 4, INDEX_NONE},
      {"a negative epic revisit", Epic, 0, -1, INDEX_NONE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Info()->mCurrentSoftRevisitValue = Case.SoftBits;
    Info()->mCurrentZazeRevisit = Case.Epic;
    Case.Switch->Activated();
    EXPECT_EQ(FiredLink(Case.Switch), Case.Fired);
  }
  // A disabled link, or one disabled while the editor plays, stays quiet.
  Info()->mCurrentZazeRevisit = 2;
  Epic->OutputLinks[2].bDisabled = 1;
  Epic->Activated();
  EXPECT_EQ(FiredLink(Epic), INDEX_NONE);
  Epic->OutputLinks[2].bDisabled = 0;
  Epic->OutputLinks[2].bDisabledPIE = 1;
  GIsPlayInEditorWorld = TRUE;
  Epic->Activated();
  EXPECT_EQ(FiredLink(Epic), INDEX_NONE);
  GIsPlayInEditorWorld = FALSE;
  Epic->Activated();
  EXPECT_EQ(FiredLink(Epic), 2);
}

TEST_F(RevisitSwitchTest, TheRefreshDescribesOneLinkPerRevisit) {
  USeqCond_SwitchZazeRevisit* Epic = Add<USeqCond_SwitchZazeRevisit>(TEXT("Epic"));
  USeqCond_SwitchSoftRevisit* Soft = Add<USeqCond_SwitchSoftRevisit>(TEXT("Soft"));
  SetEpicRevisits({TEXT("Night"), TEXT("None"), TEXT("Ruin")});
  SetSoftRevisits({TEXT("Market"), TEXT("Riot")});
  Epic->UpdateDynamicLinks();
  Soft->UpdateDynamicLinks();
  EXPECT_EQ(Descriptions(Epic), (std::vector<std::string>{"Default", "Night", "None", "Ruin"}));
  EXPECT_EQ(Descriptions(Soft), (std::vector<std::string>{"0 - Market", "1 - Riot"}));
  // Links past the lists are left as they are.
  SetSoftRevisits({TEXT("Fire")});
  Soft->UpdateDynamicLinks();
  EXPECT_EQ(Descriptions(Soft), (std::vector<std::string>{"0 - Fire", "1 - Riot"}));
}

TEST_F(RevisitSwitchTest, EditingTheListsMovesEverySwitchsLinks) {
  USeqCond_SwitchSoftRevisit* SoftA = Add<USeqCond_SwitchSoftRevisit>(TEXT("SoftA"));
  USeqCond_SwitchSoftRevisit* SoftB = Add<USeqCond_SwitchSoftRevisit>(TEXT("SoftB"));
  USeqCond_SwitchZazeRevisit* Epic = Add<USeqCond_SwitchZazeRevisit>(TEXT("Epic"));
  USeqAct_TestIncrement* OnFire = Add<USeqAct_TestIncrement>(TEXT("OnFire"));
  SetSoftRevisits({TEXT("Market"), TEXT("Riot"), TEXT("Fire")});
  SetEpicRevisits({TEXT("Night"), TEXT("Flood"), TEXT("Ruin")});
  SoftA->UpdateDynamicLinks();
  SoftB->UpdateDynamicLinks();
  Epic->UpdateDynamicLinks();
  SoftA->LinkOutput(2, OnFire, 0);
  Epic->LinkOutput(3, OnFire, 0);

  // Soft revisit 1 of three removed: link 1 goes, the others are renumbered.
  Info()->mSoftRevisitList.Remove(1);
  Edit(TEXT("mSoftRevisitList"), PCT_ArrayRemove, 1);
  for (USequenceOp* Soft : {static_cast<USequenceOp*>(SoftA), static_cast<USequenceOp*>(SoftB)}) {
    EXPECT_EQ(Descriptions(Soft), (std::vector<std::string>{"0 - Market", "1 - Fire"}));
  }
  ASSERT_EQ(SoftA->OutputLinks[1].Links.Num(), 1) << "the Fire link kept its connection";
  EXPECT_EQ(SoftA->OutputLinks[1].Links[0].LinkedOp, OnFire);
  EXPECT_EQ(Descriptions(Epic), (std::vector<std::string>{"Default", "Night", "Flood", "Ruin"})) << "untouched";

  // An epic revisit inserted before the second: a cleared link 2, after the switch's own.
  FCopyMapSettings Dusk;
  Dusk.mDisplayName = FName(TEXT("Dusk"));
  Info()->mCopyMapSettings.InsertItem(Dusk, 1);
  Edit(TEXT("mCopyMapSettings"), PCT_ArrayInsert, 1);
  EXPECT_EQ(Descriptions(Epic), (std::vector<std::string>{"Default", "Night", "Dusk", "Flood", "Ruin"}));
  EXPECT_EQ(Epic->OutputLinks[2].Links.Num(), 0);
  ASSERT_EQ(Epic->OutputLinks[4].Links.Num(), 1);
  // The same edit without the array marker is no edit of the list.
  Edit(TEXT("mCopyMapSettings"), PCT_ArrayInsert, 1, FALSE);
  EXPECT_EQ(Epic->OutputLinks.Num(), 5);

  // A copy of the entry before: link 2 takes link 1's place and connections.
  Epic->LinkOutput(1, SoftB, 0);
  Info()->mCopyMapSettings[1] = Info()->mCopyMapSettings[0];
  Edit(TEXT("mCopyMapSettings"), PCT_ArrayCopyBefore, 1);
  ASSERT_EQ(Epic->OutputLinks[2].Links.Num(), 1);
  EXPECT_EQ(Epic->OutputLinks[2].Links[0].LinkedOp, SoftB);
  EXPECT_EQ(Epic->OutputLinks[2].LinkDesc, "Night");

  // A display name renamed: descriptions follow, no link moves.
  Info()->mCopyMapSettings[3].mDisplayName = FName(TEXT("Deluge"));
  Edit(TEXT("mDisplayName"), PCT_Unspecified, 3, FALSE, TRUE);
  EXPECT_EQ(Descriptions(Epic), (std::vector<std::string>{"Default", "Night", "Night", "Flood", "Deluge"}));
  EXPECT_EQ(Epic->OutputLinks[4].Links[0].LinkedOp, OnFire);

  // An edit whose links do not exist, or of no known element, changes no link.
  Edit(TEXT("mSoftRevisitList"), PCT_ArrayRemove, 7);
  Edit(TEXT("mSoftRevisitList"), PCT_ArrayInsert, INDEX_NONE);
  EXPECT_EQ(SoftA->OutputLinks.Num(), 2);
}

TEST_F(RevisitSwitchTest, TheMapCopySettingsOfferTheStreamingLevelsSorted) {
  for (const TCHAR* Package : {TEXT("010_Docks"), TEXT("010_ash"), TEXT("010_Bridge")}) {
    ULevelStreaming* Streaming = ConstructObject<ULevelStreamingKismet>(Info());
    Streaming->PackageName = FName(Package);
    Info()->StreamingLevels.AddItem(Streaming);
  }
  Info()->StreamingLevels.AddItem(nullptr);
  UScriptStruct* Settings = TStructTraits<FCopyMapSettings>::StaticStruct();
  for (const TCHAR* Name : {TEXT("mMapSource"), TEXT("mMapsToShare"), TEXT("mMapsToCopyWithoutContent")}) {
    SCOPED_TRACE(Name);
    // The editor asks for the values of one name: an array's element.
    UProperty* Property = Settings->FindPropertyByName(FName(Name));
    if (UArrayProperty* Array = Cast<UArrayProperty>(Property)) Property = Array->Inner;
    TArray<FString> Choices;
    Info()->GetPropertyValueChoices(Property, Choices);
    std::vector<std::string> Texts;
    for (const FString& Choice : Choices) Texts.push_back(*Choice);
    EXPECT_EQ(Texts, (std::vector<std::string>{"None", "010_ash", "010_Bridge", "010_Docks"}));
  }
  TArray<FString> Other;
  Info()->GetPropertyValueChoices(Settings->FindPropertyByName(FName(TEXT("mDisplayName"))), Other);
  EXPECT_EQ(Other.Num(), 1) << "only the engine's own";
}

}  // namespace
