/*
 * Checks how a numeric NPC kind is turned into asset names. A kind is first read as a position in
 * the ENPCDefinitionType enumeration, and the name found there is then matched against the mType
 * of the entries in a package list. The first test swaps in its own enumeration values for a
 * scope, so its kinds do not depend on the game's. The second loads the list from configuration
 * text.
 */
#include "GloamNPCDefinitionPackages.h"

#include "UnClass.h"
#include "ScopedEngineConfig.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// The enumeration of NPC definition types with the test's values for the scope; the game's own
// values come back after.
class FScopedDefinitionTypes {
public:
  explicit FScopedDefinitionTypes(std::initializer_list<const TCHAR*> Names)
      : Enum(FindObject<UEnum>(ANY_PACKAGE, TEXT("ENPCDefinitionType"), TRUE)) {
    // Names and display names are saved side by side because SetEnums takes both arrays. With no
    // enumeration found, nothing is saved or replaced.
    for (INT Index = 0; Enum && Index < Enum->NumEnums(); ++Index) {
      SavedNames.AddItem(Enum->GetEnum(Index));
      SavedDisplay.AddItem(Enum->GetDisplayNameMetaData(Index));
    }
    TArray<FName> Values;
    TArray<FString> Display;
    for (const TCHAR* Name : Names) {
      Values.AddItem(FName(Name));
      Display.AddItem(FString());
    }
    if (Enum) Enum->SetEnums(Values, Display);
  }
  // Runs on a failed ASSERT's early return too, so the shared enumeration never keeps the test's
  // values for later tests.
  ~FScopedDefinitionTypes() {
    if (Enum) Enum->SetEnums(SavedNames, SavedDisplay);
  }
  UBOOL IsThere() const { return Enum != nullptr; }

private:
  UEnum* Enum = nullptr;
  TArray<FName> SavedNames;
  TArray<FString> SavedDisplay;
};

FGloamNPCDefinitionPackage Entry(const TCHAR* Type, const TCHAR* Package, const TCHAR* Definition) {
  FGloamNPCDefinitionPackage Out;
  Out.mType = FName(Type);
  Out.mPackageName = Package;
  Out.mDefinitionName = Definition;
  // Derived from the definition so that each entry's is distinct: Def_Thief gives Def_Thief_Anims.
  Out.mSecondAssetName = FString(Definition) + "_Anims";
  Out.mFourthName = "unused";
  return Out;
}

TEST(GloamNPCDefinitionPackagesTest, KindsFindTheFirstEntryOfTheirValueName) {
  UGloamNPCDefinitionPackages* Packages = ConstructObject<UGloamNPCDefinitionPackages>();
  Packages->mNPCDefinitionPackages.AddItem(Entry(TEXT("NPCDT_Guard"), TEXT("NPC_Guard"), TEXT("Def_Guard")));
  Packages->mNPCDefinitionPackages.AddItem(Entry(TEXT("NPCDT_Thief"), TEXT("NPC_Thief"), TEXT("Def_Thief")));
  Packages->mNPCDefinitionPackages.AddItem(Entry(TEXT("NPCDT_Guard"), TEXT("NPC_Guard2"), TEXT("Def_Guard2")));
  // Reached only by kinds outside the enumeration. Kind 0 is named NPCDT_None, a different name,
  // and so finds no entry.
  Packages->mNPCDefinitionPackages.AddItem(Entry(TEXT("None"), TEXT("NPC_Fallback"), TEXT("Def_Fallback")));

  FString Package = "kept", Definition = "kept", Second = "kept";
  {
    // The position in this list is the kind: 2 is NPCDT_Thief, which leads to NPC_Thief, while 3
    // is NPCDT_Beggar, which no entry carries.
    FScopedDefinitionTypes Types({TEXT("NPCDT_None"), TEXT("NPCDT_Guard"), TEXT("NPCDT_Thief"), TEXT("NPCDT_Beggar")});
    ASSERT_TRUE(Types.IsThere()) << "the game registers the enumeration";
    const struct {
      INT Kind;
      const char* Package;
    } Cases[] = {
        {1, "NPC_Guard"},      // the first of two entries of one type wins
        {2, "NPC_Thief"},
        {3, nullptr},          // a value without an entry
        {0, nullptr},
        {4, "NPC_Fallback"},   // past the values: the none-name's entry
        {-1, "NPC_Fallback"},
    };
    for (const auto& Case : Cases) {
      SCOPED_TRACE(Case.Kind);
      const FGloamNPCDefinitionPackage* Found = FindNPCDefinitionEntry(Packages, Case.Kind);
      EXPECT_EQ(Found ? *Found->mPackageName : nullptr, Case.Package ? FString(Case.Package) : FString());
      EXPECT_EQ(GetNPCDefinitionType(Case.Kind, Packages, Package, Definition, Second), Case.Package != nullptr);
    }
    // The loop's last case left the fallback's names in the outputs, so they are filled anew
    // before the failing look-up.
    ASSERT_TRUE(GetNPCDefinitionType(2, Packages, Package, Definition, Second));
    EXPECT_EQ(Package, "NPC_Thief");
    EXPECT_EQ(Definition, "Def_Thief");
    EXPECT_EQ(Second, "Def_Thief_Anims");
    EXPECT_FALSE(GetNPCDefinitionType(3, Packages, Package, Definition, Second));
    EXPECT_EQ(Package, "NPC_Thief") << "a failed look-up leaves the outputs";
  }
  // Back to the game's values: the guard is its kind 1, and nothing is kind 2 any more.
  EXPECT_EQ(FindNPCDefinitionEntry(Packages, 1), &Packages->mNPCDefinitionPackages(0));
  // A kind past the values would have found the None entry, so failure here means that 2 still has
  // a name, one without an entry.
  EXPECT_FALSE(GetNPCDefinitionType(2, Packages, Package, Definition, Second));
}

TEST(GloamNPCDefinitionPackagesTest, TheListComesFromTheEngineConfiguration) {
  FScopedEngineConfig Config;
  // Must be set before LoadConfig reads it. One struct text makes one array element.
  Config.Set(TEXT("GloamGame.GloamNPCDefinitionPackagesLite"), TEXT("mNPCDefinitionPackages"),
             TEXT("(mType=NPCDT_Rat,mPackageName=\"NPC_Rat\",mDefinitionName=\"Def_Rat\")"));
  UGloamNPCDefinitionPackagesLite* Lite = ConstructObject<UGloamNPCDefinitionPackagesLite>();
  Lite->LoadConfig();
  ASSERT_EQ(Lite->mNPCDefinitionPackages.Num(), 1);
  EXPECT_EQ(Lite->mNPCDefinitionPackages(0).mType, FName(TEXT("NPCDT_Rat")));
  EXPECT_EQ(Lite->mNPCDefinitionPackages(0).mDefinitionName, "Def_Rat");
}

}  // namespace
