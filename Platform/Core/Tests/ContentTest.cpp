// The content text format: objects read from files with archetypes, sub-objects and references
// into other packages, and what malformed files and bad values do.
#include "PackageTestClasses.h"

#include "UnContentText.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ContentTest = FContentTest;

// Path is a full Package.Object name with no outer given, so the request itself must bring in the
// package when it is not in memory. Tests that expect a failure pass LOAD_NoWarn and check for
// null.
UPackageTestAsset* LoadAsset(const TCHAR* Path, DWORD Flags = LOAD_None) {
  return LoadObject<UPackageTestAsset>(nullptr, Path, nullptr, Flags);
}

TEST_F(ContentTest, AnObjectFromAFileHasItsArchetypeValuesSubObjectAndAReferenceLoadedOnDemand) {
  // Both uses come before the definitions: Settings names Base as its archetype although Base
  // stands last in the file, and Sub names Rule before Rule's own block. The loader therefore
  // cannot simply create objects in file order.
  WriteContent("Settings/Prog_GP_Test.content",
               "# The settings of the test.\n"
               "object PackageTestAsset Settings archetype=Prog_GP_Test.Base flags=Transactional|RF_ArchetypeObject\n"
               "{\n"
               "    Value = 5\n"
               "    Label = \"  padded  \"\n"
               "    Ref = Prog_GP_Other.Target\n"
               "    Sub = Prog_GP_Test.Settings.Rule\n"
               "    Numbers = (\n"
               "        4,\n"
               "        5\n"
               "    )\n"
               "    object PackageTestChild Rule {\n"
               "        Extra = 3\n"
               "        // Sub-objects may be nested again.\n"
               "        object PackageTestAsset Leaf {}\n"
               "    }\n"
               "}\n"
               "\n"
               "object PackageTestAsset Base\n"
               "{\n"
               "    Angle = 45.0\n"
               "    Slots(1) = 6\n"
               "    Value = 2\n"
               "}\n");
  // The file name is in lower case while the reference says Prog_GP_Other. The lookup must ignore
  // case, and the package takes the name from the reference but keeps the file name as it is on
  // disk.
  WriteContent("prog_gp_other.content", "object PackageTestAsset Target {\n  Value = 9\n}\n");

  FScopedLogCapture Log;
  UPackageTestAsset* Settings = LoadAsset(TEXT("Prog_GP_Test.Settings"));
  ASSERT_TRUE(Settings) << *Log.GetText();
  EXPECT_EQ(Log.Num(), 0) << *Log.GetText();
  UPackageTestAsset* Base = FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("Prog_GP_Test.Base"));
  ASSERT_TRUE(Base);
  EXPECT_EQ(Settings->GetArchetype(), Base);
  // Settings writes its own Value, so 5 wins over the 2 of Base. Angle and Slots(1) are written
  // only in Base and must arrive through the archetype.
  EXPECT_EQ(Settings->Value, 5);
  EXPECT_EQ(Settings->Angle, 45.f);
  EXPECT_EQ(Settings->Slots[1], 6);
  // The quotes are what keep the two spaces at each end.
  EXPECT_EQ(Settings->Label, "  padded  ");
  ASSERT_EQ(Settings->Numbers.Num(), 2);
  EXPECT_EQ(Settings->Numbers[1], 5);
  // The file wrote one flag without the RF_ prefix and one with it, and both are accepted.
  // RF_Public was not written at all: this top-level object gets it from the loader, while the
  // sub-object Rule below does not.
  EXPECT_TRUE(Settings->HasAllFlags(RF_Transactional | RF_ArchetypeObject | RF_Public));

  UPackageTestChild* Rule = Cast<UPackageTestChild>(Settings->Sub);
  ASSERT_TRUE(Rule);
  EXPECT_EQ(Rule->GetOuter(), Settings);
  EXPECT_EQ(Rule->Extra, 3);
  EXPECT_FALSE(Rule->HasAnyFlags(RF_Public));
  EXPECT_TRUE(FindObject<UPackageTestAsset>(Rule, TEXT("Leaf")));

  // Nothing in this test asks for Prog_GP_Other directly, so Target can exist only because
  // resolving Ref loaded its package.
  UPackageTestAsset* Target = Cast<UPackageTestAsset>(Settings->Ref);
  ASSERT_TRUE(Target);
  EXPECT_EQ(Target->Value, 9);
  EXPECT_EQ(Target->GetOutermost()->GetFileName().GetStdString(), FilePath("prog_gp_other.content"));
  EXPECT_EQ(Settings->GetOutermost()->GetFileName().GetStdString(), FilePath("Settings/Prog_GP_Test.content"));
  // The other package finished inside this one's load; each object's PostLoad came after its values.
  EXPECT_EQ(PostLoadLog(),
            (std::vector<std::string>{"Prog_GP_Other.Target 9", "Prog_GP_Test.Base 2", "Prog_GP_Test.Settings 5",
                                      "Prog_GP_Test.Settings:Rule 1", "Prog_GP_Test.Settings:Rule.Leaf 1"}));
}

TEST_F(ContentTest, AFileOutsideTheContentFoldersLoadsByItsPath) {
  FTestFolder Outside;
  Outside.Write("Loose.content", "object PackageTestAsset A {\n  Value = 4\n}\n");
  // Shows that the name Loose alone leads to no file, so the load below can succeed only through
  // the path it is given.
  EXPECT_FALSE(Registry().PackageFileExists(TEXT("Loose")));
  const std::string Path = Outside / "Loose.content";
  UPackage* Package = UObject::LoadPackage(nullptr, Path.c_str(), LOAD_None);
  ASSERT_TRUE(Package);
  EXPECT_EQ(Package->GetName(), "Loose");
  EXPECT_EQ(Package->GetFileName().GetStdString(), Path);
  // The package is in memory by now, so the plain object name is enough even though no content
  // folder holds the file.
  UPackageTestAsset* A = LoadAsset(TEXT("Loose.A"));
  ASSERT_TRUE(A);
  EXPECT_EQ(A->Value, 4);
  // Collected and asked for again, it comes back from the same file.
  Package->AddToRoot();
  // The root keeps only the package alive, not A, so the collection frees A and leaves a package
  // that still knows its file. The old value of A dangles from here until it is assigned again.
  UObject::CollectGarbage();
  EXPECT_FALSE(FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("Loose.A")));
  A = LoadAsset(TEXT("Loose.A"));
  ASSERT_TRUE(A);
  EXPECT_EQ(A->Value, 4);
  Package->RemoveFromRoot();
}

TEST_F(ContentTest, ASeekFreePackageLoadsItsObjectsIntoItsPlainPackage) {
  // The two forms a seek-free package can take, one as a content file and one as a definition in
  // the registry, go through the same checks in the loop below.
  WriteContent("Streamed_SF.content", "object PackageTestAsset Guard {\n  Value = 7\n}\n");
  Registry().DefinePackage(TEXT("Defined_SF")).AddObject(UPackageTestAsset::StaticClass(), TEXT("Guard"));
  // The suffix is matched without regard to case: _sf is cut from Streamed_sf just as _SF would
  // be.
  EXPECT_EQ(GetSeekFreeBaseName(TEXT("Streamed_sf")), "Streamed");
  EXPECT_EQ(GetSeekFreeBaseName(TEXT("_SF")), "");
  EXPECT_EQ(GetSeekFreeBaseName(TEXT("Streamed")), "");
  for (const TCHAR* Name : {TEXT("Streamed"), TEXT("Defined")}) {
    SCOPED_TRACE(Name);
    const FString SeekFree = FString(Name) + SEEKFREE_PACKAGE_SUFFIX;
    UPackage* Loaded = UObject::LoadPackage(nullptr, *SeekFree, LOAD_None);
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(Loaded->GetName(), SeekFree);
    EXPECT_TRUE(Loaded->IsFullyLoaded());
    // Loading Streamed_SF must create a second package, Streamed, as a side effect. Guard belongs
    // to that one, so it is found as Streamed.Guard and not inside the package that was asked for.
    UPackage* Plain = FindObject<UPackage>(nullptr, Name);
    ASSERT_TRUE(Plain);
    EXPECT_TRUE(Plain->IsFullyLoaded());
    EXPECT_FALSE(FindObject<UPackageTestAsset>(Loaded, TEXT("Guard")));
    const FString Path = FString(Name) + ".Guard";
    ASSERT_TRUE(LoadAsset(*Path));
    // Collected and asked for again, an object comes back from the seek-free form.
    Plain->AddToRoot();
    // Rooting the plain package keeps it through the collection while Guard goes. Loaded has no
    // root of its own here, so it is not used after this point.
    UObject::CollectGarbage();
    EXPECT_FALSE(FindObject<UPackageTestAsset>(ANY_PACKAGE, *Path));
    EXPECT_TRUE(LoadAsset(*Path));
    Plain->RemoveFromRoot();
  }
  // Undoes the DefinePackage call at the top of the test; the definition is registry state and is
  // not tied to the loop's packages.
  Registry().RemovePackageDefinition(TEXT("Defined_SF"));
}

TEST_F(ContentTest, MalformedFilesLoadNothingAndNameTheFileAndLine) {
  struct FCase {
    const char* Text;
    const char* Error;
  };
  // Each Error starts with the line number because it is appended straight to the file's path,
  // giving path(2): and the message. For something left open, the line is where it began: an
  // object without its closing brace reports its header, and a value without its ')' reports the
  // line of its property. The duplicate case pairs A with a, so names clash regardless of case and
  // of class.
  const FCase Cases[] = {
      {"object PackageTestAsset A\nValue = 1\n", "(1): '{' expected after the header"},
      {"object PackageTestAsset A\n", "(1): the object has no body"},
      {"\nobject PackageTestAsset A {\n  Value = 1\n", "(2): the object opened here is never closed"},
      {"}\n", "(1): '}' closes no object"},
      {"object PackageTestAsset {}\n", "(1): 'object' needs a class and a name"},
      {"object Package-Test A {}\n", "(1): 'Package-Test' is not a class name"},
      {"object PackageTestAsset Bad:Name {}\n", "(1): 'Bad:Name' is not an object name"},
      {"object PackageTestAsset A owner=B {}\n", "(1): unknown option 'owner'"},
      {"object PackageTestAsset A flags=Public|Native {}\n", "(1): unknown object flag 'Native'"},
      {"object PackageTestAsset A archetype= {}\n", "(1): the option archetype has no value"},
      {"Value = 1\n", "(1): the value of Value is outside any object"},
      {"object PackageTestAsset A {\n  Just words\n}\n", "(2): 'Just words' is neither a value"},
      {"object PackageTestAsset A {\n  Bad Name = 1\n}\n", "(2): 'Bad Name' is not a property name"},
      {"object PackageTestAsset A {\n  Numbers = (1,\n  2\n}\n", "(2): the '(' of the value of Numbers never closes"},
      {"object PackageTestAsset A {\n  Numbers = 1)\n}\n", "(2): the value of Numbers has a ')' without its '('"},
      {"object PackageTestAsset A {\n  object PackageTestAsset B.C {}\n}\n",
       "(2): a sub-object's name is a plain name"},
      {"object PackageTestAsset A {}\n\nobject PackageTestChild a {}\n", "(3): a is already defined at line 1"},
      {"object PackageTestAsset A {\n  defaults PackageTestAsset {}\n}\n", "(2): defaults cannot be inside an object"},
      {"defaults PackageTestAsset archetype=X {}\n", "(1): defaults take no options"},
      {"defaults PackageTestAsset\n{\n  object PackageTestAsset B {}\n}\n", "(3): defaults have no sub-objects"},
  };
  INT Index = 0;
  for (const FCase& Case : Cases) {
    // A new name for each case, Broken0, Broken1 and so on, keeps one case's failed package from
    // answering for the next.
    const std::string Name = "Broken" + std::to_string(Index++);
    WriteContent(Name + ".content", Case.Text);
    FScopedLogCapture Log;
    EXPECT_FALSE(UObject::LoadPackage(nullptr, Name.c_str(), LOAD_None)) << Case.Text;
    EXPECT_TRUE(Log.Contains((FilePath(Name + ".content") + Case.Error).c_str())) << Case.Text << "\n"
                                                                                  << *Log.GetText();
    // A parse error rejects the whole file, so not even an empty package may stay behind to be
    // taken for a loaded one.
    EXPECT_FALSE(FindObject<UPackage>(nullptr, Name.c_str())) << Case.Text;
    // Objects asked for in it fail as well, and the file is reported once.
    EXPECT_FALSE(LoadAsset(*(FString(Name.c_str()) + ".A"), LOAD_NoWarn));
    // Two requests were made, one for the package and one for an object in it, and still a single
    // line is allowed. A failed file must be remembered and not reported again.
    EXPECT_EQ(Log.Num(), 1) << *Log.GetText();
  }
}

TEST_F(ContentTest, BadValuesAndObjectsAreSkippedWithTheirLineAndTheRestLoads) {
  // The trailing numbers are lines of the content file, which the expected messages below refer
  // to. Keep them in step when adding or removing a line.
  WriteContent("Faults.content",
               "object PackageTestAsset Good {\n"                                           // 1
               "  Value = 3\n"                                                              // 2
               "  Nope = 1\n"                                                               // 3
               "  Value = twelve\n"                                                         // 4
               "  Slots[3] = 1\n"                                                           // 5
               "  Offset = (X=1.0) junk\n"                                                  // 6
               "  Numbers = (7,8,x)\n"                                                      // 7
               "  Ref = Faults.Nowhere\n"                                                   // 8
               "  Label = Kept\n"                                                           // 9
               "}\n"                                                                        // 10
               "object NoSuchClass Orphan {\n"                                              // 11
               "  object PackageTestAsset Inside {}\n"                                      // 12
               "}\n"                                                                        // 13
               "object PackageTestAsset Copy archetype=Faults.Missing {}\n"                 // 14
               "object PackageTestAsset Wrong archetype=PackageTest.PackageTestAsset {}\n"  // 15
               "object Package Plain {}\n"                                                  // 16
               "object PackageTestAsset Plain.Grouped {}\n"                                 // 17
               "object Class Fake {}\n");                                                   // 18
  FScopedLogCapture Log;
  UPackageTestAsset* Good = LoadAsset(TEXT("Faults.Good"));
  ASSERT_TRUE(Good) << *Log.GetText();
  EXPECT_EQ(Good->Value, 3);
  EXPECT_EQ(Good->Slots[2], 0);
  // A value is taken whole or not at all: the text after the ')' also discards the X that was read
  // before it. Likewise Numbers stays empty instead of keeping 7 and 8.
  EXPECT_EQ(Good->Offset, FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Good->Numbers.Num(), 0);
  EXPECT_EQ(Good->Ref, nullptr);
  EXPECT_EQ(Good->Label, "Kept");
  // An object of class Package acts as a group, and a later top-level object can be placed in it
  // with a dotted name.
  EXPECT_TRUE(FindObject<UPackage>(ANY_PACKAGE, TEXT("Faults.Plain")));
  EXPECT_TRUE(FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("Faults.Plain.Grouped")));
  // StaticFindObject only searches memory, so these checks see what the load left behind and do
  // not start another one.
  EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, TEXT("Faults.Orphan")));
  EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, TEXT("Faults.Orphan.Inside")));
  EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, TEXT("Faults.Copy")));
  EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, TEXT("Faults.Wrong")));

  const std::string File = FilePath("Faults.content");
  // Only Good was asked for, yet problems in the other objects are expected too, since loading one
  // object goes through the whole file.
  const std::vector<std::string> Expected = {
      "(3): PackageTestAsset has no property Nope",
      "(4): Value: 'twelve' is not an integer",
      "(5): Slots[3] is out of range: Slots has 3 elements",
      "(6): 'junk' follows the value of Offset",
      "(7): Numbers: 'x' is not an integer",
      "(8): Ref: no Object named 'Faults.Nowhere'",
      "(11): Orphan is not loaded: there is no class NoSuchClass",
      "(12): Orphan.Inside is not loaded: its outer Orphan is not loaded",
      "(14): Copy is not loaded: its archetype Faults.Missing cannot be loaded: Faults has no object Missing",
      "(15): Wrong is not loaded: its archetype PackageTest.PackageTestAsset is a Class, not a PackageTestAsset",
      "(18): Fake is not loaded: content cannot make a Class",
  };
  for (const std::string& Line : Expected) {
    EXPECT_TRUE(Log.Contains((File + Line).c_str())) << Line << "\n" << *Log.GetText();
  }
  // Skipped values and objects are reported as warnings, nothing more severe, because the rest of
  // the package is usable.
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) EXPECT_EQ(Line.Event, NAME_Warning) << *Line.Text;
}

TEST_F(ContentTest, AnIndexOnADynamicArraySetsOneElementOrAddsTheNext) {
  WriteContent("Elements.content",
               "object PackageTestAsset Grown {\n"  // 1
               "  Numbers = (1,2)\n"                // 2
               "  Numbers(1) = 5\n"                 // 3
               "  Numbers[2] = 6\n"                 // 4
               "  Numbers(4) = 9\n"                 // 5
               "  Numbers(0) = x\n"                 // 6
               "}\n"                                // 7
               "object PackageTestAsset Fresh {\n"  // 8
               "  Numbers(0) = 7\n"                 // 9
               "}\n");
  FScopedLogCapture Log;
  UPackageTestAsset* Grown = LoadAsset(TEXT("Elements.Grown"));
  UPackageTestAsset* Fresh = LoadAsset(TEXT("Elements.Fresh"));
  ASSERT_TRUE(Grown && Fresh) << *Log.GetText();
  // Traced: (1,2), then index 1 is overwritten to give {1,5}. Index 2 equals the length, so 6 is
  // added. Index 4 is past the length of 3 and is refused, as is the x for index 0.
  EXPECT_EQ(Grown->Numbers, (TArray<INT>{1, 5, 6})) << "a bad element leaves the array as it was";
  // The array starts empty, so index 0 equals its length and the value is added.
  EXPECT_EQ(Fresh->Numbers, (TArray<INT>{7}));
  const std::string File = FilePath("Elements.content");
  EXPECT_TRUE(Log.Contains((File + "(5): Numbers(4) is out of range: Numbers has 3 elements").c_str())) << *Log.GetText();
  EXPECT_TRUE(Log.Contains((File + "(6): ").c_str())) << *Log.GetText();
  EXPECT_EQ(Log.Num(), 2) << *Log.GetText();
}

TEST_F(ContentTest, ArchetypeCyclesAndDeepChainsAreRefusedAndReferenceCyclesResolve) {
  std::string Chain;
  // A0 needs A1, which needs A2, up to A300, which has no archetype. Creating A0 first would nest
  // 300 levels deep.
  for (INT i = 0; i < 300; ++i) {
    Chain += "object PackageTestAsset A" + std::to_string(i) + " archetype=Deep.A" + std::to_string(i + 1) + " {}\n";
  }
  Chain += "object PackageTestAsset A300 {}\n";
  WriteContent("Deep.content", Chain);
  // A needs B, B needs CycleOther.C, and C needs A again, so the cycle crosses both files. Self is
  // the shortest case, a cycle of one. X and Y form a cycle of references only.
  WriteContent("Cycle.content",
               "object PackageTestAsset A archetype=Cycle.B {}\n"
               "object PackageTestAsset B archetype=CycleOther.C {}\n"
               "object PackageTestAsset Self archetype=Cycle.Self {}\n"
               "object PackageTestAsset X {\n  Ref = CycleOther.Y\n}\n");
  WriteContent("CycleOther.content",
               "object PackageTestAsset C archetype=Cycle.A {}\n"
               "object PackageTestAsset Y {\n  Ref = Cycle.X\n}\n");

  FScopedLogCapture Log;
  // The package itself loads although the chain is refused at some depth; only the objects
  // concerned are lost.
  EXPECT_TRUE(UObject::LoadPackage(nullptr, TEXT("Deep"), LOAD_None));
  EXPECT_TRUE(Log.Contains(TEXT("nested too deeply")));
  // A250 has just 50 archetypes behind it, within the limit, so it must be available even though
  // longer chains were refused.
  EXPECT_TRUE(LoadAsset(TEXT("Deep.A250"), LOAD_NoWarn));

  EXPECT_TRUE(UObject::LoadPackage(nullptr, TEXT("Cycle"), LOAD_None));
  for (const TCHAR* Path : {TEXT("Cycle.A"), TEXT("Cycle.B"), TEXT("Cycle.Self"), TEXT("CycleOther.C")}) {
    EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, Path)) << Path;
  }
  EXPECT_TRUE(Log.Contains(TEXT("Self is not loaded: its archetype Cycle.Self is not loaded")));
  UPackageTestAsset* X = LoadAsset(TEXT("Cycle.X"));
  UPackageTestAsset* Y = LoadAsset(TEXT("CycleOther.Y"));
  ASSERT_TRUE(X && Y);
  // A reference needs its target only to exist, so X and Y can point at each other. An archetype
  // supplies starting values and must be ready first, which a cycle makes impossible.
  EXPECT_EQ(X->Ref, Y);
  EXPECT_EQ(Y->Ref, X);
}

TEST_F(ContentTest, ParsingKeepsWhatWasWrittenAndBadTextNeverReadsOutOfBounds) {
  // The parser is called directly and fills a plain description. No objects are created, so
  // Other.B need not exist.
  FContentPackage Package(TEXT("Parsed"));
  FString Error;
  ASSERT_TRUE(
      appParseContentText("; comment\r\n"
                          "OBJECT PackageTestAsset Group.A archetype=Other.B flags=public\r\n"
                          "{\r\n"
                          "  object = None\r\n"
                          "  Offset = (X=1,\r\n"
                          "            Y=\"(\")\r\n"
                          "}\r\n"
                          "Defaults PackageTest.PackageTestAsset {}",
                          "Parsed.content", Package, Error))
      << *Error;
  ASSERT_EQ(Package.Num(), 2);
  const FContentObject& A = Package.Get(0);
  EXPECT_EQ(A.ClassName, "PackageTestAsset");
  EXPECT_EQ(A.Path, "Group.A");
  EXPECT_EQ(A.Archetype, "Other.B");
  EXPECT_EQ(A.Flags, RF_Public);
  EXPECT_EQ(A.Line, 2);
  ASSERT_EQ(A.Values.Num(), 2);
  // The '=' after it makes object a property name here and not the start of a sub-object.
  EXPECT_EQ(A.Values[0].Property, "object");
  // The two lines are joined without the break or the indentation. The '(' inside the quotes does
  // not count as a bracket; otherwise the value would never close.
  EXPECT_EQ(A.Values[1].Value, "(X=1,Y=\"(\")");
  EXPECT_EQ(A.Values[1].Line, 5);
  // Lookup ignores case and treats ':' like '.', so group:a finds Group.A.
  EXPECT_EQ(Package.Find(TEXT("group:a")), &A);
  EXPECT_TRUE(Package.Get(1).bDefaults);
  EXPECT_EQ(Package.Get(1).ClassName, "PackageTest.PackageTestAsset");

  // Random bytes and cut-off texts fail or parse; they never crash.
  const std::string Sample =
      "object PackageTestAsset A flags=Public {\n  Numbers = ((1,2),\"x(\\\")\")\n  object B C {}\n}\n";
  // The range includes 0 and the full size, so the empty text and the complete sample are both
  // tried.
  for (size_t Cut = 0; Cut <= Sample.size(); ++Cut) {
    FContentPackage Part(TEXT("Part"));
    // The result is ignored on purpose, since either outcome is acceptable for a cut-off text.
    appParseContentText(Sample.substr(0, Cut).c_str(), "Part", Part, Error);
  }
  // A fixed seed repeats the same texts on each run with the same C library, so a failing round
  // can be reproduced.
  srand(7);
  for (INT Round = 0; Round < 200; ++Round) {
    std::string Noise;
    for (INT i = 0; i < 64; ++i) Noise += "{}()=\"\\ \n.aob|#"[rand() % 16];
    FContentPackage Part(TEXT("Noise"));
    appParseContentText(Noise.c_str(), "Noise", Part, Error);
  }
}

TEST_F(ContentTest, TheShippedSampleLoadsFromTheGameContentFolder) {
  const char* Source = getenv("GLOAM_SOURCE_DIR");
  if (!Source) GTEST_SKIP() << "GLOAM_SOURCE_DIR is not set";
  TArray<FString> Folders;
  Folders.AddItem(FString(Source) + "/GloamGame/Content/");
  // The folders must be set before the load, because the sample is found by its package name
  // through them.
  Registry().SetContentFolders(Folders);
  FScopedLogCapture Log;
  UPackageTestAsset* Sample = LoadAsset(TEXT("ContentSample.Sample"));
  ASSERT_TRUE(Sample) << *Log.GetText();
  EXPECT_EQ(Log.Num(), 0) << *Log.GetText();
  // The expected values mirror the shipped sample file, so the two have to be changed together.
  EXPECT_EQ(Sample->Value, 42);
  ASSERT_TRUE(Sample->Sub);
  EXPECT_EQ(Sample->Sub->Label, "A sub-object");
}

}  // namespace
