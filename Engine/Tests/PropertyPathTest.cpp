// Property paths through members, structures, arrays, object references and function results.
#include "PropertyPath.h"
#include "UnClassBuilder.h"
#include "UnObject.h"
#include "UnObjStructs.h"
#include "UnProp.h"
#include "UnScript.h"

#include <gtest/gtest.h>

struct FPathTestInner {
  INT Depth = 0;
  FLOAT Scale = 1.f;
};
DECLARE_STRUCT(FPathTestInner)

class UPathTestNode : public UObject {
  DECLARE_CLASS(UPathTestNode, UObject, 0, PropertyPathTest)

public:
  INT Count = 0;
  // Indices 0 to 3 are in range; the path tests use 2 as a good index and 4 as the first bad one.
  INT Slots[4] = {};
  FPathTestInner Inner;
  UPathTestNode* Next = nullptr;
  TArray<UPathTestNode*> Children;
  TArray<INT> Numbers;

  SCRIPT_NATIVE(UPathTestNode*, GetNext, ())
  SCRIPT_NATIVE(FPathTestInner, MakeInner, ())
};

IMPLEMENT_STRUCT(FPathTestInner, PropertyPathTest) {
  PROPERTY(Depth);
  PROPERTY(Scale);
}

IMPLEMENT_CLASS(UPathTestNode) {
  PROPERTY(Count);
  PROPERTY(Slots);
  PROPERTY(Inner);
  PROPERTY(Next);
  PROPERTY(Children);
  PROPERTY(Numbers);
  NATIVE(GetNext);
  NATIVE(MakeInner);
}

UPathTestNode* UPathTestNode::GetNext() { return Next; }
FPathTestInner UPathTestNode::MakeInner() {
  FPathTestInner Made;
  // Tying the result to Count makes it traceable to the object it was called on: a Count of 4
  // gives a Depth of 40.
  Made.Depth = Count * 10;
  return Made;
}

namespace {

class FPropertyPathTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("PropertyPathTest"), [](FNativePackageContents& P) {
      P.Struct<FPathTestInner>();
      P.Class<UPathTestNode>();
    });
    for (UPathTestNode*& Node : Nodes) {
      Node = ConstructObject<UPathTestNode>();
      // The fixture's plain array is no reference the garbage collector knows of, so each node is
      // rooted here and released again in TearDown.
      Node->AddToRoot();
    }
    // Node 0 is the root of the paths. Its Next and its first child are both node 1, so Next,
    // Children[0] and GetNext() lead to one object, while Children[2] leads to node 3.
    Nodes[0]->Count = 7;
    Nodes[0]->Slots[2] = 22;
    Nodes[0]->Inner.Depth = 3;
    Nodes[0]->Next = Nodes[1];
    Nodes[1]->Count = 8;
    Nodes[0]->Children = {Nodes[1], Nodes[2], Nodes[3]};
    Nodes[3]->Count = 33;
    Nodes[0]->Numbers = {5, 6};
  }
  void TearDown() override {
    for (UPathTestNode* Node : Nodes) Node->RemoveFromRoot();
  }
  UPathTestNode* Nodes[4] = {};
};

TEST_F(FPropertyPathTest, PathsResolveToTheValuesAddressAndItsProperty) {
  UPathTestNode* Root = Nodes[0];
  struct FCase {
    const TCHAR* Path;
    const void* Location;
    const TCHAR* Property;
  };
  // An element's row expects the element's own address but the array's name: Slots[2] must yield
  // &Slots[2] with a property called Slots. A null Location marks a path that must fail, and its
  // null Property skips the name check.
  const FCase Cases[] = {
      {TEXT("Count"), &Root->Count, TEXT("Count")},
      {TEXT("Slots[2]"), &Root->Slots[2], TEXT("Slots")},
      {TEXT("Inner.Depth"), &Root->Inner.Depth, TEXT("Depth")},
      {TEXT("Next.Count"), &Nodes[1]->Count, TEXT("Count")},
      {TEXT("Next"), &Root->Next, TEXT("Next")},
      {TEXT("Children[2].Count"), &Nodes[3]->Count, TEXT("Count")},
      {TEXT("Children[0].Inner.Scale"), &Nodes[1]->Inner.Scale, TEXT("Scale")},
      {TEXT("Numbers[1]"), &Root->Numbers(1), TEXT("Numbers")},
      {TEXT("Numbers"), &Root->Numbers, TEXT("Numbers")},
      {TEXT("->GetNext().Count"), &Nodes[1]->Count, TEXT("Count")},
      {TEXT("Next->GetNext"), nullptr, nullptr},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    // Declared inside the loop, so a value left by the previous path cannot satisfy this one.
    FResolvedPropertyPath Resolved;
    const UBOOL bResolved = ResolvePropertyPath(Case.Path, Root, Resolved);
    EXPECT_EQ(bResolved, Case.Location != nullptr);
    EXPECT_EQ(Resolved.Location, Case.Location);
    if (Case.Property) {
      // A fatal check, because the next line dereferences the property.
      ASSERT_NE(Resolved.Property, nullptr);
      EXPECT_STREQ(*Resolved.Property->GetName(), Case.Property);
    }
  }
}

TEST_F(FPropertyPathTest, BrokenPathsFailWithEmptyOutputs) {
  UPathTestNode* Root = Nodes[0];
  // Ends the chain at node 1. Next.Next and ->GetNext().Next then both reach an empty reference,
  // which the last rows rely on.
  Nodes[1]->Next = nullptr;
  const TCHAR* const Paths[] = {
      TEXT(""),                         // empty
      TEXT("Count."),                   // an empty segment
      TEXT("Inner..Depth"),             //
      TEXT("Count.Depth"),              // past a plain value
      TEXT("Numbers.Count"),            // past an array named without an index
      TEXT("NoSuchNameAnywhereXYZ"),    // not in the name table
      TEXT("Depth"),                    // a name, but not of this class
      TEXT("Children[3].Count"),        // past the array's end
      TEXT("Children[-1].Count"),       //
      TEXT("Slots[4]"),                 // past the fixed array's end
      TEXT("Next.Next"),                // an empty reference as the last segment
      TEXT("Next.Next.Count"),          // and in the middle
      TEXT("->NoSuchFunction()"),       //
      TEXT("->GetNext().Next.Count"),   // the result's reference is empty
  };
  for (const TCHAR* Path : Paths) {
    SCOPED_TRACE(Path);
    FResolvedPropertyPath Resolved;
    // Starts from a non-null address, so the null check below proves that a failing call clears
    // the output and does not just leave it untouched.
    Resolved.Location = Root;
    EXPECT_FALSE(ResolvePropertyPath(Path, Root, Resolved));
    EXPECT_EQ(Resolved.Location, nullptr);
    EXPECT_EQ(Resolved.Property, nullptr);
  }
}

TEST_F(FPropertyPathTest, AStructureResultStaysReadableWhileTheResultLives) {
  Nodes[0]->Count = 4;
  FResolvedPropertyPath Resolved;
  // MakeInner returns a structure by value, so Depth lies in no object: the address points into a
  // buffer kept by Resolved and is readable only while Resolved holds it. Count 4 gives 40.
  ASSERT_TRUE(ResolvePropertyPath(TEXT("->MakeInner().Depth"), Nodes[0], Resolved));
  ASSERT_NE(Resolved.Location, nullptr);
  EXPECT_EQ(*static_cast<const INT*>(Resolved.Location), 40);
  // Resolving again releases the earlier buffer and holds the new one.
  Nodes[0]->Count = 5;
  ASSERT_TRUE(ResolvePropertyPath(TEXT("->MakeInner().Depth"), Nodes[0], Resolved));
  EXPECT_EQ(*static_cast<const INT*>(Resolved.Location), 50);
}

TEST_F(FPropertyPathTest, LookUpsAreCachedPerTypeMissesIncluded) {
  FResolvedPropertyPath Resolved;
  // Fills the cache with the look-ups of both paths. Inner.Count has to miss, since Count is a
  // member of the node and not of the structure.
  ResolvePropertyPath(TEXT("Children[1].Inner.Depth"), Nodes[0], Resolved);
  EXPECT_FALSE(ResolvePropertyPath(TEXT("Inner.Count"), Nodes[0], Resolved));
  // Taken after both paths have run once. Equality at the end therefore means that the second
  // round made no search at all.
  const INT Searches = GetPropertyLookupSearchCount();
  // Another object of the same class: every look-up, the miss too, comes from the cache.
  Nodes[1]->Children = {Nodes[2], Nodes[3]};
  // On this object Children[1] is node 3, where the first round went through node 2, so a result
  // remembered per object would not serve here.
  ASSERT_TRUE(ResolvePropertyPath(TEXT("Children[1].Inner.Depth"), Nodes[1], Resolved));
  EXPECT_FALSE(ResolvePropertyPath(TEXT("Inner.Count"), Nodes[1], Resolved));
  EXPECT_EQ(GetPropertyLookupSearchCount(), Searches);
}

}  // namespace
