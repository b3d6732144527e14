// NPC definitions: the pawn class an edit of the sub-type gives, the data set of a difficulty
// level, and the event categories of a curve set.
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// Builds the event an editor change would send. The property is looked up by name on the object's
// class and is null when there is none, so callers assert on it. The default change type counts as
// a value set, as the first test shows.
FPropertyChangedEvent EditOf(UObject* _Object, const TCHAR* _Property, DWORD _ChangeType = PCT_Unspecified) {
  FPropertyChangedEvent Event;
  Event.Property = _Object->GetClass()->FindPropertyByName(FName(_Property));
  Event.ChangeType = _ChangeType;
  return Event;
}

TEST(NPCDefinitionTest, ASubTypeValueSetGivesThePawnClassOfTheSubType) {
  auto* Definition = ConstructObject<UGloamNPCDefinition>(UObject::GetTransientPackage());
  // Only 7 and 8 have a class of their own here; 6, just below them, and 0 get the plain NPC
  // class.
  struct FCase {
    BYTE SubType;
    UClass* Expected;
  } const Cases[] = {
      {7, AGloamPawn_Freak::StaticClass()},
      {8, AGloamPawn_RVK::StaticClass()},
      {0, AGloamPawn_NPC::StaticClass()},
      {6, AGloamPawn_NPC::StaticClass()},
  };
  // One definition goes through all the cases, so 0 after 8 also shows that the class is put back
  // to the plain one and not merely left alone.
  for (const FCase& Case : Cases) {
    Definition->mNPCSubType = Case.SubType;
    FPropertyChangedEvent Edit = EditOf(Definition, TEXT("mNPCSubType"));
    // Stops at a misspelt or renamed property, which would otherwise look like an edit that had no
    // effect.
    ASSERT_NE(Edit.Property, nullptr);
    Definition->PostEditChangeProperty(Edit);
    EXPECT_EQ(Definition->mPawnClass, Case.Expected) << (INT)Case.SubType;
  }

  // The freak definition follows the same rule.
  auto* Freak = ConstructObject<UGloamNPCDefinitionFreak>(UObject::GetTransientPackage());
  Freak->mNPCSubType = 7;
  FPropertyChangedEvent FreakEdit = EditOf(Freak, TEXT("mNPCSubType"));
  Freak->PostEditChangeProperty(FreakEdit);
  EXPECT_EQ(Freak->mPawnClass, AGloamPawn_Freak::StaticClass());

  // Another property, or a change that is not a value set, leaves the class alone.
  Definition->mPawnClass = AGloamPawn_NPC::StaticClass();
  // Sub-type 7 would give AGloamPawn_Freak, so the plain class set above survives only if all
  // three events below are ignored.
  Definition->mNPCSubType = 7;
  FPropertyChangedEvent Other = EditOf(Definition, TEXT("mNPCVariant"));
  Definition->PostEditChangeProperty(Other);
  // The right property with the wrong kind of change: both have to match.
  FPropertyChangedEvent Insert = EditOf(Definition, TEXT("mNPCSubType"), PCT_ArrayInsert);
  Definition->PostEditChangeProperty(Insert);
  // An event that names no property has to be accepted and ignored.
  FPropertyChangedEvent Unnamed;
  Definition->PostEditChangeProperty(Unnamed);
  EXPECT_EQ(Definition->mPawnClass, AGloamPawn_NPC::StaticClass());
}

TEST(NPCDefinitionTest, ADifficultyLevelPastTheDataSetsHasNoDataSet) {
  auto* Definition = ConstructObject<UGloamNPCDefinition>(UObject::GetTransientPackage());
  EXPECT_EQ(Definition->GetCombatProfile(0), nullptr) << "no sets at all";
  Definition->mCombatProfiles.AddZeroed(2);
  // The marks 10 and 11 differ from the indices 0 and 1, which shows that a profile is found by
  // its position and not by its mCombatLevel.
  Definition->mCombatProfiles(0).mCombatLevel = 10;
  Definition->mCombatProfiles(1).mCombatLevel = 11;
  struct FCase {
    INT Level;
    INT ExpectedLevel;  // -1: none
  } const Cases[] = {{0, 10}, {1, 11}, {2, -1}, {7, -1}, {-1, -1}};
  for (const FCase& Case : Cases) {
    // Level 1 finds the profile marked 11. Level 2 equals the number of profiles and is the first
    // to get null; there is no falling back to a lower level, and -1 is refused too.
    const FGloamNPCCombatProfile* Set = Definition->GetCombatProfile(Case.Level);
    if (Case.ExpectedLevel < 0) {
      EXPECT_EQ(Set, nullptr) << "level " << Case.Level;
    } else {
      ASSERT_NE(Set, nullptr) << "level " << Case.Level;
      EXPECT_EQ(Set->mCombatLevel, Case.ExpectedLevel);
    }
  }
}

// Makes one table entry that gives the same priority to all the listed types.
FGloamNPCEventPriority Category(std::initializer_list<BYTE> _Types, INT _Category) {
  FGloamNPCEventPriority Entry;
  for (BYTE Type : _Types) Entry.mEventTypes.AddItem(Type);
  Entry.mPriority = _Category;
  return Entry;
}

TEST(NPCDefinitionTest, EventCategoriesComeFromTheFirstEntryListingTheTypeElseTheBuiltInOnes) {
  auto* Set = ConstructObject<UGloamNPCDataSet>(UObject::GetTransientPackage());
  struct FCase {
    BYTE Type;
    BYTE Expected;
  };
  // With an empty table the built-in categories answer. Types 57 and 79 lie just outside the span
  // from 58 to 78 and get 0, as does type 0.
  for (const FCase& Case : {FCase{62, 4}, FCase{63, 4}, FCase{67, 4}, FCase{58, 5}, FCase{70, 5}, FCase{78, 5},
                            FCase{57, 0}, FCase{79, 0}, FCase{0, 0}}) {
    EXPECT_EQ(Set->GetEventCategory(Case.Type), Case.Expected) << "empty table, type " << (INT)Case.Type;
  }
  // Type 70 is in both entries and keeps the 1 of the first. Type 62 gets 9 in place of its
  // built-in 4, while 63 is in neither and still gets 4, so a filled table doesn't switch off the
  // built-in categories.
  Set->mEventPriorities.AddItem(Category({12, 70}, 1));
  Set->mEventPriorities.AddItem(Category({70, 62}, 9));
  for (const FCase& Case : {FCase{70, 1} /* the first entry wins */, FCase{12, 1}, FCase{62, 9}, FCase{63, 4}}) {
    EXPECT_EQ(Set->GetEventCategory(Case.Type), Case.Expected) << "type " << (INT)Case.Type;
  }
}

}  // namespace
