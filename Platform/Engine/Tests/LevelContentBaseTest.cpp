// A map's content places its actors: one the content bases on another stays on the placed one.
#include "KismetTestClasses.h"
#include "PawnTestSupport.h"

#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnLevelContent.h"
#include "UnPackage.h"

namespace {

// Defines a content package from text, loads it and populates a level from it, then checks that a
// Base reference is carried over to the level's own actors: Load names the content's Carrier but
// must end up on the placed one, listed in its Attached.
TEST(LevelContentBaseTest, AnActorBasedOnAnotherInTheContentRidesThePlacedOne) {
  RegisterEngineTestNatives();
  RegisterKismetTestNatives();
  const TCHAR* Name = TEXT("LevelContentBase");
  FContentPackage& Package = FContentRegistry::Get().DefinePackage(Name);
  FString Error;
  ASSERT_TRUE(appParseContentText(R"(
object TestKismetActor Carrier
{
    Location = (X=0,Y=0,Z=100)
}
object TestKismetActor Load
{
    Location = (X=10,Y=0,Z=120)
    Base = LevelContentBase.Carrier
}
object TestKismetActor Loose
{
    Location = (X=200,Y=0,Z=100)
}
)",
                                  Name, Package, Error))
      << *Error;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, Name, LOAD_None));
  {
    FTestLevelBuilder Level(Name);
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    // Searches with the level as outer, so it finds the placed actor and not the content object of
    // the same name.
    auto Find = [&](const TCHAR* _Actor) { return Cast<AActor>(UObject::StaticFindObjectFast(nullptr, Level.GetLevel(), FName(_Actor))); };
    AActor* Carrier = Find(TEXT("Carrier"));
    AActor* Load = Find(TEXT("Load"));
    AActor* Loose = Find(TEXT("Loose"));
    ASSERT_TRUE(Carrier && Load && Loose);
    EXPECT_EQ(Load->Base, Carrier) << "the placed carrier, not the content's";
    EXPECT_TRUE(Carrier->Attached.ContainsItem(Load));
    EXPECT_EQ(Loose->Base, nullptr);
    EXPECT_EQ(Load->Location, FVector(10, 0, 120)) << "where the content put it";
  }
  // The registry outlives the test. The level made from the package is already gone here, because
  // the inner scope has closed.
  FContentRegistry::Get().RemovePackageDefinition(Name);
}

}  // namespace
