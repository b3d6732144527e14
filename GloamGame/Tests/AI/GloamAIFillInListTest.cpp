// Fill-in lists: the entries an animation tree's blend list gives (less a last "Transition"), the
// second update that finds nothing to change, the entries that go with their child, the
// enumeration by capability in reverse order, the base's pure operations, and what the custom-action
// and content-id lists answer of them.
#include "GloamAIFillInList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnAnimNode.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"

namespace {

// Builds a tree holding one blend list and a fill-in list that reads the tree. Tests vary the
// blend list's children, or put entries straight into the fill-in list, then compare what
// UpdateContent or EnumerateFillins makes of them. Both start out empty.
class GloamAIFillInListTest : public testing::Test {
protected:
  void SetUp() override {
    Package = UPackage::CreatePackage(TEXT("FillInListTest"));
    Tree = ConstructObject<UAnimTree>(Package);
    Blend = ConstructObject<UAnimNodeBlendList>(Package);
    Tree->AddChild(Blend);
    List = ConstructObject<UGloamAIAnimTreeFillInList>(Package);
    List->mAnimTree = Tree;
  }
  void SetChildren(const std::vector<const TCHAR*>& _Names) {
    // Old children go first, so a call replaces the set and does not add to it.
    Blend->Children.Empty();
    for (const TCHAR* Name : _Names) Blend->AddChild(ConstructObject<UAnimNodeSequence>(Package), 0.f, FALSE, FName(Name));
  }
  std::vector<std::string> EntryNames() const {
    std::vector<std::string> Names;
    for (const FGloamAIAnimTreeFillInEntry& Entry : List->mEntries) Names.push_back(*Entry.Name.ToString());
    return Names;
  }
  // Puts an entry in without UpdateContent, as if kept from an earlier update: its Weight and
  // Flags hold the struct's defaults and the added flag is not set.
  void AddEntry(const TCHAR* _Name, INT _Caps) {
    FGloamAIAnimTreeFillInEntry Entry;
    Entry.Name = FName(_Name);
    Entry.Caps = _Caps;
    List->mEntries.AddItem(Entry);
  }

  UPackage* Package = nullptr;
  UAnimTree* Tree = nullptr;
  UAnimNodeBlendList* Blend = nullptr;
  UGloamAIAnimTreeFillInList* List = nullptr;
};

// Position decides, not the name alone: A, Transition, B keeps all three, while A, B, Transition
// loses its last.
TEST_F(GloamAIFillInListTest, TheBlendListsChildrenGiveTheEntriesLessALastTransition) {
  const struct {
    std::vector<const TCHAR*> Children;
    std::vector<std::string> Expected;
  } Cases[] = {
      {{TEXT("A"), TEXT("B"), TEXT("Transition")}, {"A", "B"}},
      {{TEXT("A"), TEXT("Transition"), TEXT("B")}, {"A", "Transition", "B"}},
      {{TEXT("Transition")}, {}},
  };
  for (const auto& Case : Cases) {
    List->mEntries.Empty();
    SetChildren(Case.Children);
    // The return value tells whether the entries changed. A lone Transition starts from an empty
    // list and ends with one, so that case expects FALSE.
    EXPECT_EQ(List->UpdateContent(FALSE), !Case.Expected.empty());
    EXPECT_EQ(EntryNames(), Case.Expected);
    for (const FGloamAIAnimTreeFillInEntry& Entry : List->mEntries) {
      // A newly added entry has no capability bits, so enumeration passes it over until somebody
      // sets one.
      EXPECT_EQ(Entry.Caps, 0);
      EXPECT_EQ(Entry.Weight, 1.f);
      EXPECT_EQ(Entry.Flags, FGloamAIAnimTreeFillInEntry::FILLINENTRY_Added);
      EXPECT_EQ(Entry.Lines.Num(), 0);
    }
    // Nothing changed since: nothing to do.
    EXPECT_FALSE(List->UpdateContent(FALSE));
    EXPECT_EQ(EntryNames(), Case.Expected);
  }
}

// The list starts as Gone, B and the children are A, B. Gone is dropped, B moves up to index 0
// with its values, and the missing A is appended, which gives B, A and not the children's order.
TEST_F(GloamAIFillInListTest, EntriesWhoseChildWentAreDroppedAndKeptOnesKeepTheirValues) {
  SetChildren({TEXT("A"), TEXT("B")});
  AddEntry(TEXT("Gone"), 1);
  AddEntry(TEXT("B"), 4);
  List->mEntries(1).Weight = 3.f;
  EXPECT_TRUE(List->UpdateContent(FALSE));
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(List->mEntries(0).Caps, 4);
  EXPECT_EQ(List->mEntries(0).Weight, 3.f);
  // B was kept, so it does not get the flag that marks added entries.
  EXPECT_EQ(List->mEntries(0).Flags, 0);

  // A tree without a blend list keeps none; no tree changes nothing.
  Tree->Children.Empty();
  // Dropping the last entries counts as a change even though nothing replaces them.
  EXPECT_TRUE(List->UpdateContent(FALSE));
  EXPECT_TRUE(List->mEntries.Num() == 0);
  AddEntry(TEXT("A"), 1);
  List->mAnimTree = nullptr;
  // Without a tree the update leaves at once: the entry survives although no child backs it,
  // unlike the tree without a blend list above.
  EXPECT_FALSE(List->UpdateContent(TRUE));
  EXPECT_EQ(List->mEntries.Num(), 1);
}

TEST_F(GloamAIFillInListTest, AChangeMarksTheListModifiedOnlyWhenAsked) {
  for (const UBOOL bMark : {FALSE, TRUE}) {
    List->mEntries.Empty();
    SetChildren({TEXT("A")});
    // Cleared after the setup, so a raised flag can come from the update alone.
    Package->SetDirtyFlag(FALSE);
    EXPECT_TRUE(List->UpdateContent(bMark));
    EXPECT_EQ(Package->IsDirty(), bMark);
    Package->SetDirtyFlag(FALSE);
    // Marking is asked for here, but the entries already match the children, so the package must
    // stay unmarked.
    EXPECT_FALSE(List->UpdateContent(TRUE));
    EXPECT_FALSE(Package->IsDirty());
  }
}

// The query does not select by matching bits. Asking 0x2 | 0x10 returns Eight, Four and One though
// none of them has 0x2, and Sixteen is left out even when 0x10 is asked, as that bit is not a
// queried one. Entries are walked from index 4 down to 0, hence the reversed names.
TEST_F(GloamAIFillInListTest, EnumerationListsEntriesWithAQueriedCapabilityLastFirst) {
  AddEntry(TEXT("One"), 0x1);
  AddEntry(TEXT("None"), 0);
  AddEntry(TEXT("Four"), 0x4);
  AddEntry(TEXT("Sixteen"), 0x10);
  AddEntry(TEXT("Eight"), 0x8);
  List->mEntries(4).Weight = 2.5f;
  TArray<FGloamAIFillInRecord> Out;
  FGloamAIFillInRecord Stale;
  Stale.Name = FName(TEXT("Stale"));
  const struct {
    INT Caps;
    std::vector<std::string> Expected;
  } Cases[] = {
      {0, {}},
      {0x10, {}},
      // Any queried bit asked lets every entry with any queried bit through.
      {0x1, {"Eight", "Four", "One"}},
      {0x2 | 0x10, {"Eight", "Four", "One"}},
  };
  for (const auto& Case : Cases) {
    Out.Empty();
    // A leftover record shows that the output is emptied first, even when the query finds nothing.
    Out.AddItem(Stale);
    EXPECT_EQ(List->EnumerateFillins(Out, Case.Caps), INT(Case.Expected.size())) << Case.Caps;
    std::vector<std::string> Names;
    for (const FGloamAIFillInRecord& Record : Out) Names.push_back(*Record.Name.ToString());
    EXPECT_EQ(Names, Case.Expected) << Case.Caps;
  }
  // Out still holds the last case's result, so that case must stay one that returns Eight first.
  EXPECT_EQ(Out(0).Caps, 0x8);
  EXPECT_EQ(Out(0).Weight, 2.5f);
}

TEST_F(GloamAIFillInListTest, ThePureOperationsWarnAndDoNothingElse) {
  UGloamAIFillInList* Base = ConstructObject<UGloamAIFillInList>(Package);
  EXPECT_EQ(Base->Caps, 0);
  EXPECT_EQ(Base->Weight, 1.f);
  {
    // The inner scope ends this capture before the second one below begins.
    FScopedLogCapture Log;
    TArray<FGloamAIFillInRecord> Out;
    EXPECT_EQ(Base->EnumerateFillins(Out, 0xF), 0);
    EXPECT_FALSE(Base->UpdateContent(TRUE));
    Base->UpdateDeducedCaps();
    // The whole text is compared, so the order of the three calls and the exact spelling of each
    // message count.
    EXPECT_EQ(std::string(*Log.GetText()),
              "Warning: Pure virtual not implemented (UGloamAIFillInList::EnumerateFillins)\n"
              "Warning: Pure virtual not implemented (GloamAIFillInList::UpdateContent)\n"
              "Warning: Pure virtual not implemented (UGloamAIFillInList::UpdateDeducedCaps)\n");
  }
  // The child A and the entry Gone disagree on purpose: had UpdateDeducedCaps refreshed the
  // content, Gone would have been replaced by A.
  SetChildren({TEXT("A")});
  AddEntry(TEXT("Gone"), 1);
  FScopedLogCapture Log;
  List->UpdateDeducedCaps();
  EXPECT_EQ(std::string(*Log.GetText()), "Warning: Pure virtual not implemented (UGloamAIFillInList::UpdateDeducedCaps)\n");
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Gone"}));
}

// Both lists return 0 and FALSE, but they differ in what they log and in what they do to the
// output. Neither warns from UpdateContent, so that call has no line in the expected text.
TEST_F(GloamAIFillInListTest, TheCustomActionAndContentIdListsOfferNothingAndOnlyTheContentIdOneSaysSo) {
  FGloamAIFillInRecord Stale;
  Stale.Name = FName(TEXT("Stale"));
  Stale.Caps = 0xF;
  const struct {
    UGloamAIFillInList* List;
    UBOOL bEmptiesOutput;
    std::string Warnings;
  } Cases[] = {
      {ConstructObject<UGloamAICustomActionFillInList>(Package), TRUE,
       "Warning: Pure virtual not implemented (UGloamAIFillInList::UpdateDeducedCaps)\n"},
      {ConstructObject<UGloamAITessitFillInList>(Package), FALSE,
       "Warning: Pure virtual not implemented (UGloamAIFillInList::EnumerateFillins)\n"
       "Warning: Pure virtual not implemented (UGloamAIFillInList::UpdateDeducedCaps)\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(*Case.List->GetClass()->GetName());
    // New: matches no NPC until a capability bit is set.
    EXPECT_EQ(Case.List->Caps, 0);
    EXPECT_EQ(Case.List->Weight, 1.f);
    // Every low bit is set on the list and in the query, so an empty answer cannot be blamed on
    // capabilities that fail to match.
    Case.List->Caps = 0xF;
    TArray<FGloamAIFillInRecord> Out;
    Out.AddItem(Stale);
    Out.AddItem(Stale);
    // Captured afresh for each case, so one list's warnings don't run into the next comparison.
    FScopedLogCapture Log;
    EXPECT_EQ(Case.List->EnumerateFillins(Out, 0xF), 0);
    // The content-id list's case makes no claim about the stale records, so their number goes
    // unchecked there.
    if (Case.bEmptiesOutput) { EXPECT_EQ(Out.Num(), 0); }
    EXPECT_FALSE(Case.List->UpdateContent(TRUE));
    Case.List->UpdateDeducedCaps();
    EXPECT_EQ(std::string(*Log.GetText()), Case.Warnings);
  }
}

}  // namespace
