// Waypoint attributes as their readers see them: the roles a waypoint takes (only its first
// accept-roles attribute counts, names compare with their number) and how they are described, and
// the fill-in list an NPC's kind finds (none for the category without a slot).
#include "Navigation/WaypointAttributes.h"

#include <gtest/gtest.h>

#include "GloamAIFillInList.h"
#include "TestLevelBuilder.h"
#include "Waypoint.h"

namespace {

// Calls the attributes' readers directly and compares their answers with tables; the level only
// supplies a package for new objects and a place to spawn waypoints.
class WaypointAttributesTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
  }
  // The attribute is not attached to a waypoint here, so a test can add it or just ask for its
  // description. FName splits "Archer_2" into the text Archer and a number.
  UWaypointAttribute_AcceptRoles* Roles(std::initializer_list<const TCHAR*> _Names) {
    auto* Attribute = ConstructObject<UWaypointAttribute_AcceptRoles>(Level.GetPackage());
    for (const TCHAR* Name : _Names) Attribute->mAcceptedRoles.AddItem(FName(Name));
    return Attribute;
  }

  FTestLevelBuilder Level;
};

TEST_F(WaypointAttributesTest, OnlyTheFirstAcceptRolesAttributeAdmitsARoleAndTheEmptyRoleGoesEverywhere) {
  AWaypoint* Bare = Level.Spawn<AWaypoint>(FVector(0, 0, 100));
  AWaypoint* Post = Level.Spawn<AWaypoint>(FVector(200, 0, 100));
  ASSERT_TRUE(Bare && Post);
  // The order of these two calls decides the result: Guard and Archer_2 are admitted, while Cook,
  // in the second attribute, is not.
  Post->AddWaypointAttribute(Roles({TEXT("Guard"), TEXT("Archer_2")}));
  Post->AddWaypointAttribute(Roles({TEXT("Cook")}));

  const struct {
    AWaypoint* Waypoint;
    FName Role;
    UBOOL bExpected;
  } Cases[] = {
      {Bare, NAME_None, TRUE},
      {Bare, FName(TEXT("Guard")), FALSE},
      {Post, NAME_None, TRUE},
      {Post, FName(TEXT("Guard")), TRUE},
      {Post, FName(TEXT("Archer_2")), TRUE},
      // The same text with another number is another name.
      {Post, FName(TEXT("Archer")), FALSE},
      {Post, FName(TEXT("Archer_3")), FALSE},
      {Post, FName(TEXT("Cook")), FALSE},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.Waypoint->IsRoleAccepted(Case.Role), Case.bExpected) << *Case.Waypoint->GetName() << " " << *Case.Role.ToString();
  }
}

TEST_F(WaypointAttributesTest, TheRolesAreDescribedOneAfterAnotherEachWithASemicolonAndABlank) {
  // The separator follows the last role too, and an empty list gives an empty text rather than a
  // word such as "None".
  EXPECT_EQ(Roles({TEXT("Guard"), TEXT("Archer_2")})->GetDescription(), TEXT("Guard; Archer_2; "));
  EXPECT_EQ(Roles({})->GetDescription(), TEXT(""));
}

TEST_F(WaypointAttributesTest, AnNPCsKindFindsTheFillInListOfItsCategoryAndCategoryThreeFindsNone) {
  auto* FillIn = ConstructObject<UWaypointAttribute_FillIn>(Level.GetPackage());
  // Each category gets its own object, so comparing pointers shows which slot answered.
  UObject* Lists[3];
  for (INT Category = 0; Category < 3; ++Category) {
    Lists[Category] = ConstructObject<UGloamAICustomActionFillInList>(Level.GetPackage());
    FillIn->mFillIns[Category] = Lists[Category];
  }
  // Kind 1 leads to slot 0, kinds 2 and 3 to slot 1, kinds 4 and 5 to slot 2. The values on either
  // side, 0, 6 and 255, must find nothing instead of reading past the three slots.
  const struct {
    BYTE Kind;
    UObject* Expected;
  } Cases[] = {
      {1, Lists[0]}, {2, Lists[1]}, {3, Lists[1]}, {4, Lists[2]}, {5, Lists[2]}, {0, nullptr}, {6, nullptr}, {255, nullptr},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(FillIn->GetFillIn(UWaypointAttribute_FillIn::GetCategory(Case.Kind)), Case.Expected) << INT(Case.Kind);
  }
  // A negative category is out of range as well and must give null, not the memory before the
  // array.
  EXPECT_EQ(FillIn->GetFillIn(-1), nullptr);
}

}  // namespace
