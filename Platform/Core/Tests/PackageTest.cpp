// Packages and loading by path: packages described in code, the package-file question, missing
// objects, class redirects, default objects, and what collection does to loaded content.
#include "PackageTestClasses.h"

#include "UnCString.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using PackageTest = FContentTest;

// The null outer means Path must start with a package name, as in CodePkg.Thing. An object of
// another class comes back as null, like a missing one.
UPackageTestAsset* LoadAsset(const TCHAR* Path, DWORD Flags = LOAD_None) {
  return LoadObject<UPackageTestAsset>(nullptr, Path, nullptr, Flags);
}

// Counts lines, not occurrences: a line that holds Sub twice still adds one.
INT CountLines(const FScopedLogCapture& Log, const TCHAR* Sub) {
  INT Count = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    if (appStrfind(*Line.Text, Sub)) ++Count;
  }
  return Count;
}

TEST_F(PackageTest, APackageDescribedInCodeLoadsOnDemandAndIsFoundByPath) {
  // Define only describes the package. No UPackage exists until the first load, which the null
  // FindObject below checks.
  FContentPackage& Package = Define(TEXT("CodePkg"));
  Package.AddObject(UPackageTestAsset::StaticClass(), TEXT("Thing"))
      .Set(TEXT("Value"), TEXT("5"))
      .Set(TEXT("Label"), TEXT("\"Hello world\""))
      .Set(TEXT("Slots[2]"), TEXT("9"))
      .Set(TEXT("Offset"), TEXT("(X=1.0,Y=2.0,Z=3.0)"));
  // The class is given by its bare name here and by its class object above. The dotted name puts
  // Inner inside Group, and Ref points back into the package that is being loaded.
  Package.AddObject(TEXT("PackageTestAsset"), TEXT("Group.Inner")).Set(TEXT("Ref"), TEXT("CodePkg.Thing"));
  // Asked in another case than it was defined in. The next line shows that asking does not create
  // the package.
  EXPECT_TRUE(Registry().PackageFileExists(TEXT("codepkg")));
  EXPECT_FALSE(FindObject<UPackage>(nullptr, TEXT("CodePkg")));

  UPackageTestAsset* Thing = LoadAsset(TEXT("CodePkg.Thing"));
  ASSERT_TRUE(Thing);
  EXPECT_EQ(Thing->Value, 5);
  EXPECT_EQ(Thing->Label, "Hello world");
  EXPECT_EQ(Thing->Slots[2], 9);
  EXPECT_EQ(Thing->Offset, FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(Thing->GetPathName(), "CodePkg.Thing");
  EXPECT_TRUE(Thing->HasAnyFlags(RF_Public));
  // With both flags gone, loading and PostLoad were finished before LoadObject returned.
  EXPECT_FALSE(Thing->HasAnyFlags(RF_NeedLoad | RF_NeedPostLoad));

  UPackage* Loaded = Thing->GetOutermost();
  ASSERT_TRUE(Loaded);
  EXPECT_TRUE(Loaded->IsFullyLoaded());
  EXPECT_FALSE(Loaded->IsDirty());
  // A package described in code has no file behind it, so its file name stays empty.
  EXPECT_TRUE(Loaded->GetFileName().IsEmpty());
  // The group is a package inside the package; the whole package loaded at once.
  UPackageTestAsset* Inner = FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("CodePkg.Group.Inner"));
  ASSERT_TRUE(Inner);
  EXPECT_TRUE(Inner->GetOuter()->IsA(UPackage::StaticClass()));
  EXPECT_EQ(Inner->Ref, Thing);
  // PostLoad ran in the order of description. Inner sets no Value, so its entry shows the native
  // default of 1.
  EXPECT_EQ(PostLoadLog(), (std::vector<std::string>{"CodePkg.Thing 5", "CodePkg.Group.Inner 1"}));

  // Loading again finds what is there.
  EXPECT_EQ(LoadAsset(TEXT("CodePkg.Thing")), Thing);
  EXPECT_EQ(UObject::LoadPackage(nullptr, TEXT("CodePkg"), LOAD_None), Loaded);
  // With an outer given, the path is relative to it: Group.Inner inside CodePkg.
  EXPECT_EQ(LoadObject<UPackageTestAsset>(Loaded, TEXT("Group.Inner")), Inner);
  // Still the two entries of the first load, so none of the three lookups above ran PostLoad
  // again.
  EXPECT_EQ(PostLoadLog().size(), 2u);
}

TEST_F(PackageTest, ThePackageFileQuestionIgnoresCaseAndKnowsNoLocalisedPackages) {
  WriteContent("Startup.content", "");
  // Lies two folders deep and has its extension in upper case, so the scan has to go into
  // subfolders and ignore the extension's case.
  WriteContent("Sub/Folder/Prog_GP_Settings.CONTENT", "");
  WriteContent("NotContent.txt", "");
  Define(TEXT("InCode"));

  struct FCase {
    const TCHAR* Name;
    bool bExists;
  };
  const FCase Cases[] = {
      {TEXT("Startup"), true},
      {TEXT("STARTUP"), true},
      {TEXT("prog_gp_settings"), true},
      {TEXT("InCode"), true},
      {TEXT("incode"), true},
      {TEXT("Startup_LOC"), false},
      {TEXT("GloamGame_LOC"), false},
      {TEXT("PlatformManagerPC"), false},
      {TEXT("NotContent"), false},
      {TEXT("Core"), false},
      {TEXT(""), false},
      // A path or an extension is not part of the name.
      {TEXT("../x/Startup.content"), true},
  };
  for (const FCase& Case : Cases) {
    FString File;
    // The comparison with 0 turns the result into a bool that can be held against bExists.
    EXPECT_EQ(Registry().FindPackageFile(Case.Name, File) != 0, Case.bExists) << Case.Name;
  }
  FString File;
  // Asked through the global cache pointer this time. The answer carries the spelling on disk, not
  // that of the question.
  ASSERT_TRUE(GPackageFileCache->FindPackageFile(TEXT("PROG_GP_SETTINGS"), File));
  EXPECT_EQ(File.GetStdString(), FilePath("Sub/Folder/Prog_GP_Settings.CONTENT"));
  // There is no path to give for a package defined in code, so File receives its name as it was
  // defined.
  ASSERT_TRUE(Registry().FindPackageFile(TEXT("incode"), File));
  EXPECT_EQ(File, "InCode");

  TArray<FString> Names;
  Registry().GetPackageNames(Names);
  // Two content files and one definition. NotContent.txt has another extension and adds no name,
  // and the names come in alphabetical order, not in the order they were added.
  ASSERT_EQ(Names.Num(), 3);
  EXPECT_EQ(Names[0], "InCode");
  EXPECT_EQ(Names[1], "Prog_GP_Settings");
  EXPECT_EQ(Names[2], "Startup");
}

TEST_F(PackageTest, TwoFilesOfOnePackageAreReportedAndTheFirstFolderWins) {
  FTestFolder Second;
  Folder.Write("Twice.content", "object PackageTestAsset A {}\n");
  Second.Write("twice.content", "object PackageTestAsset B {}\n");
  TArray<FString> Folders;
  // The order in this array decides which file wins, so the test's own folder has to go in first.
  Folders.AddItem(FString(Folder.Root().c_str()));
  Folders.AddItem(FString(Second.Root().c_str()));
  // The capture has to start before SetContentFolders, because the duplicate is reported during
  // that call and not when the package is loaded.
  FScopedLogCapture Log;
  Registry().SetContentFolders(Folders);
  EXPECT_TRUE(Log.Contains(TEXT("both hold the package twice")));
  EXPECT_TRUE(LoadAsset(TEXT("Twice.A")));
  // B stands only in the second folder's file. Its absence shows that the two files are not
  // merged.
  EXPECT_FALSE(LoadAsset(TEXT("Twice.B"), LOAD_NoWarn));
}

TEST_F(PackageTest, APreloadedPackageLoadsFromMemoryWithoutItsFile) {
  WriteContent("Ahead.content", "object PackageTestAsset A {}\n");
  // The name is matched without regard to case here too: ahead reads Ahead.content.
  EXPECT_TRUE(Registry().PreloadPackage(TEXT("ahead")));
  // Read once: the file may go, the load reads what was read ahead.
  ASSERT_TRUE(std::filesystem::remove(Folder.Root() + "/Ahead.content"));
  EXPECT_TRUE(LoadAsset(TEXT("Ahead.A")));
  // Unknown packages and those defined in code have nothing to read.
  EXPECT_TRUE(Registry().PreloadPackage(TEXT("NoSuchPackage")));
}

TEST_F(PackageTest, MissingObjectsGiveNullAndOneWarning) {
  Define(TEXT("Present")).AddObject(UPackageTestAsset::StaticClass(), TEXT("Asset"));
  // UTestThing is not a UPackageTestAsset, which gives the table below an object that exists but
  // has the wrong class.
  Define(TEXT("Present")).AddObject(UTestThing::StaticClass(), TEXT("Thing"));

  struct FCase {
    const TCHAR* Path;
    const TCHAR* Warning;
  };
  const FCase Cases[] = {
      {TEXT("Absent.Asset"),
       TEXT("Failed to load 'PackageTestAsset Absent.Asset': there is no package file for Absent")},
      {TEXT("Present.Missing"),
       TEXT("Failed to load 'PackageTestAsset Present.Missing': Present has no object Missing")},
      {TEXT("Present.Thing"), TEXT("Failed to load 'PackageTestAsset Present.Thing': it is a TestThing")},
      {TEXT("Present..Asset"), TEXT("it is not an object path")},
      {TEXT("Loose"), TEXT("a path names its package first")},
  };
  for (const FCase& Case : Cases) {
    // A fresh capture for each path keeps one case's warnings out of the next case's count.
    FScopedLogCapture Log;
    EXPECT_FALSE(LoadAsset(Case.Path)) << Case.Path;
    // The second request for the same path must fail as well but add no line, so the count below
    // stays at 1.
    EXPECT_FALSE(LoadAsset(Case.Path)) << Case.Path;
    EXPECT_EQ(CountLines(Log, Case.Warning), 1) << Case.Path << "\n" << *Log.GetText();
    for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) EXPECT_EQ(Line.Event, NAME_Warning);
  }
  // Quietly, and with nothing to say for empty names.
  FScopedLogCapture Log;
  // Elsewhere appears in none of the cases above, so the silence comes from the flags and not from
  // a warning that was already given.
  EXPECT_FALSE(LoadAsset(TEXT("Elsewhere.Asset"), LOAD_NoWarn));
  EXPECT_FALSE(LoadAsset(TEXT("Elsewhere.Asset"), LOAD_Quiet));
  // No flag is passed for these two: the empty name and None are quiet by themselves.
  EXPECT_FALSE(LoadAsset(TEXT("")));
  EXPECT_FALSE(LoadAsset(TEXT("None")));
  EXPECT_FALSE(UObject::LoadPackage(nullptr, TEXT("Elsewhere"), LOAD_NoWarn));
  EXPECT_EQ(Log.Num(), 0) << *Log.GetText();
  // The same path is reported again once the content changes.
  FScopedLogCapture Again;
  // Forgets which paths were reported. Without this call Absent.Asset would stay silent, as its
  // second request did in the loop.
  Registry().ResetMissingWarnings();
  EXPECT_FALSE(LoadAsset(TEXT("Absent.Asset")));
  EXPECT_EQ(Again.Num(), 1);
}

TEST_F(PackageTest, APackageWithoutContentIsStillLoadable) {
  // A native package and one made in code load as they are.
  EXPECT_EQ(UObject::LoadPackage(nullptr, TEXT("PackageTest"), LOAD_None),
            FindObject<UPackage>(nullptr, TEXT("PackageTest")));
  UPackage* Made = UPackage::CreatePackage(TEXT("MadeInCode"));
  // Made directly in the package, with no content that could produce it. The load below can only
  // return this same object.
  UPackageTestAsset* Asset = ConstructObject<UPackageTestAsset>(Made, FName(TEXT("Asset")));
  EXPECT_EQ(UObject::LoadPackage(nullptr, TEXT("MadeInCode"), LOAD_None), Made);
  EXPECT_EQ(LoadAsset(TEXT("MadeInCode.Asset")), Asset);
  // Classes are found by path too; a name of another kind is refused.
  EXPECT_EQ(LoadClass<UPackageTestAsset>(nullptr, TEXT("PackageTest.PackageTestChild")),
            UPackageTestChild::StaticClass());
  FScopedLogCapture Log;
  // PackageTestAsset is the base of PackageTestChild, not derived from it, so the class exists but
  // does not fit the one asked for.
  EXPECT_FALSE(LoadClass<UPackageTestChild>(nullptr, TEXT("PackageTest.PackageTestAsset")));
  EXPECT_TRUE(Log.Contains(TEXT("PackageTestAsset is not a PackageTestChild")));
  // The path names an existing object, but that object is an asset and not a package, so the
  // result is null.
  EXPECT_FALSE(UObject::LoadPackage(nullptr, TEXT("MadeInCode.Asset"), LOAD_None));
}

TEST_F(PackageTest, ClassRedirectsApplyToLoadedObjects) {
  // The redirects have to be in place before the load. The first two match the class name an
  // object is stored under, the third matches the object's own name. TearDown clears them for the
  // next test.
  AddClassRedirect(CLASSREDIRECT_Class, FName(TEXT("OldTestAsset")), FName(TEXT("PackageTestChild")));
  AddClassRedirect(CLASSREDIRECT_InstanceOnly, FName(TEXT("OldInstanceAsset")), FName(TEXT("PackageTestChild")));
  AddClassRedirect(CLASSREDIRECT_Object, FName(TEXT("Special")), FName(TEXT("PackageTestChild")));
  FContentPackage& Package = Define(TEXT("Renamed"));
  Package.AddObject(TEXT("OldTestAsset"), TEXT("ByClass")).Set(TEXT("Extra"), TEXT("3"));
  // The class name carries its package here, and the redirect for the bare name still applies.
  Package.AddObject(TEXT("PackageTest.OldInstanceAsset"), TEXT("ByInstance"));
  Package.AddObject(TEXT("PackageTestAsset"), TEXT("Special"));
  Package.AddObject(TEXT("PackageTestAsset"), TEXT("Plain"));

  UPackageTestChild* ByClass = Cast<UPackageTestChild>(LoadAsset(TEXT("Renamed.ByClass")));
  ASSERT_TRUE(ByClass);
  // Extra exists only on PackageTestChild, so the value could be set only after the class had been
  // redirected.
  EXPECT_EQ(ByClass->Extra, 3);
  EXPECT_TRUE(Cast<UPackageTestChild>(LoadAsset(TEXT("Renamed.ByInstance"))));
  EXPECT_TRUE(Cast<UPackageTestChild>(LoadAsset(TEXT("Renamed.Special"))));
  // Plain has the same stored class as Special but no redirect for its name. The exact class is
  // compared because a Cast to the base would accept a child too.
  EXPECT_EQ(LoadAsset(TEXT("Renamed.Plain"))->GetClass(), UPackageTestAsset::StaticClass());
  // Classes loaded by their old name.
  EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("PackageTest.OldTestAsset")), UPackageTestChild::StaticClass());

  // Instance-only redirects leave defaults of the old name alone.
  FScopedLogCapture Log;
  Define(TEXT("RenamedDefaults")).AddDefaults(TEXT("OldInstanceAsset")).Set(TEXT("Value"), TEXT("4"));
  // The block that cannot be placed is skipped with a log line, and the package still loads.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("RenamedDefaults"), LOAD_None));
  EXPECT_TRUE(
      Log.Contains(TEXT("package RenamedDefaults: defaults of OldInstanceAsset are not loaded: there is no class")));
  // Stays at the native 1. It would be 4 if the instance-only redirect had sent the block to
  // PackageTestChild.
  EXPECT_EQ(GetDefault<UPackageTestChild>()->Value, 1);
}

TEST_F(PackageTest, DefaultsReachSubclassesThatDoNotSetTheirOwn) {
  // Has to be made before the package loads, so that it starts from the native values 1 and 2.
  UPackageTestDefaultsChild* MadeBefore = ConstructObject<UPackageTestDefaultsChild>();
  FContentPackage& Package = Define(TEXT("Defaults"));
  // The child's block is stored before its base's on purpose: the base's 11 comes later and still
  // must not replace the child's 20.
  Package.AddDefaults(UPackageTestDefaultsChild::StaticClass()).Set(TEXT("Other"), TEXT("20"));
  Package.AddDefaults(TEXT("PackageTestDefaults")).Set(TEXT("Value"), TEXT("10")).Set(TEXT("Other"), TEXT("11"));
  Package.AddObject(UPackageTestDefaultsGrandChild::StaticClass(), TEXT("Made"));
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Defaults"), LOAD_None));

  // These pointers are read again after the second package has loaded, so the default objects have
  // to be changed in place and not replaced.
  const UPackageTestDefaults* Base = GetDefault<UPackageTestDefaults>();
  const UPackageTestDefaults* Child = GetDefault<UPackageTestDefaultsChild>();
  const UPackageTestDefaults* GrandChild = GetDefault<UPackageTestDefaultsGrandChild>();
  EXPECT_EQ(Base->Value, 10);
  EXPECT_EQ(Base->Other, 11);
  // Value goes from 1 to 10 through the base's block, as the child's own block does not name it.
  // Other goes from 2 to 11 to 20.
  EXPECT_EQ(Child->Value, 10);
  EXPECT_EQ(Child->Other, 20);
  EXPECT_EQ(GrandChild->Value, 10);
  // This class has no block of its own and takes the 20 from its direct parent, not the 11 from
  // the root class.
  EXPECT_EQ(GrandChild->Other, 20);
  EXPECT_EQ(GrandChild->Label, "Native");
  // Objects made in the package start from the new defaults; those made before keep theirs.
  const UPackageTestDefaults* Made = FindObject<UPackageTestDefaults>(ANY_PACKAGE, TEXT("Defaults.Made"));
  ASSERT_TRUE(Made);
  EXPECT_EQ(Made->Other, 20);
  EXPECT_EQ(MadeBefore->Value, 1);

  // A later block for the base reaches the subclasses, except where their own block speaks.
  FScopedLogCapture Log;
  Define(TEXT("MoreDefaults"))
      .AddDefaults(UPackageTestDefaults::StaticClass())
      .Set(TEXT("Other"), TEXT("12"))
      .Set(TEXT("Nope"), TEXT("1"));
  // The unknown property Nope costs only a warning: the load succeeds and Other from the same
  // block is still applied.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("MoreDefaults"), LOAD_None));
  EXPECT_EQ(Base->Other, 12);
  // The new 12 stops at the child, whose own block says 20, and the class below follows the child.
  EXPECT_EQ(GrandChild->Other, 20);
  // Reported once, although the block reaches two subclasses as well.
  EXPECT_EQ(CountLines(Log, TEXT("PackageTestDefaults has no property Nope")), 1);
}

// A defaults block whose reference loads another package, whose own block for the class is then
// stored and applied while the first one is still being read: added (two packages that refer to
// each other), or replaced (a package that refers to itself, loaded again after collection). The
// class ends with every block applied in the order stored, the last one's values winning.
TEST_F(PackageTest, DefaultsThatLoadPackagesWhileTheyAreAppliedEndAsIfAppliedInOrder) {
  // The prefixes A, B and Self show which block wrote the Label that is left at the end.
  const std::string Long(64, 'x');
  WriteContent("LinkedA.content", "defaults PackageTestLinkedDefaults\n{\n  Label = \"A" + Long +
                                      "\"\n  Ref = LinkedB.Target\n  Value = 3\n}\nobject PackageTestAsset Target {}\n");
  WriteContent("LinkedB.content", "defaults PackageTestLinkedDefaults\n{\n  Ref = LinkedA.Target\n  Label = \"B" + Long +
                                      "\"\n}\nobject PackageTestAsset Target {}\n");
  WriteContent("LinkedSelf.content", "defaults PackageTestLinkedDefaults\n{\n  Ref = LinkedSelf.Target\n  Label = \"Self" +
                                         Long + "\"\n}\nobject PackageTestAsset Target {}\n");
  WriteContent("LinkedNone.content", "defaults PackageTestLinkedDefaults\n{\n  Ref = None\n  Value = 5\n}\n");
  WriteContent("LinkedLast.content", "defaults PackageTestLinkedDefaults\n{\n  Value = 7\n}\n");
  const UPackageTestLinkedDefaults* Defaults = GetDefault<UPackageTestLinkedDefaults>();

  // LinkedA's block is stored first, and its Ref loads LinkedB in the middle of being applied.
  // LinkedB's block then stands second, so its Label and its Ref to LinkedA.Target win, while
  // Value 3 remains because only LinkedA sets it.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("LinkedA"), LOAD_None));
  EXPECT_EQ(Defaults->Ref, FindObject<UObject>(ANY_PACKAGE, TEXT("LinkedA.Target")));
  EXPECT_EQ(Defaults->Label, FString(("B" + Long).c_str()));
  EXPECT_EQ(Defaults->Value, 3);

  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("LinkedSelf"), LOAD_None));
  EXPECT_EQ(Defaults->Ref, FindObject<UObject>(ANY_PACKAGE, TEXT("LinkedSelf.Target")));
  // Sets Ref to null, so that the default object no longer refers to LinkedSelf.Target when the
  // collection below runs.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("LinkedNone"), LOAD_None));
  EXPECT_EQ(Defaults->Ref, nullptr);
  UObject::CollectGarbage();
  // The targets have to be gone, or the next load would find them in memory and never load their
  // packages again.
  ASSERT_FALSE(FindObject<UObject>(ANY_PACKAGE, TEXT("LinkedSelf.Target")));
  ASSERT_FALSE(FindObject<UObject>(ANY_PACKAGE, TEXT("LinkedA.Target")));

  // Each earlier block's reference loads its package again, which stores its block anew.
  FScopedLogCapture Log;
  // LinkedLast sets only Value, yet the earlier blocks are applied again before it. Label runs
  // through A, B and Self, Ref ends at LinkedNone's null, and Value goes 3, 5, 7.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("LinkedLast"), LOAD_None));
  // Null shows that a block stored anew keeps its old place. Had LinkedSelf's moved to the end,
  // its Ref would have come after LinkedNone's.
  EXPECT_EQ(Defaults->Ref, nullptr);
  EXPECT_EQ(Defaults->Label, FString(("Self" + Long).c_str()));
  EXPECT_EQ(Defaults->Value, 7);
  // The targets exist again although Ref ended as null, so the references of the earlier blocks
  // really were resolved on the way.
  for (const TCHAR* Path : {TEXT("LinkedA.Target"), TEXT("LinkedB.Target"), TEXT("LinkedSelf.Target")})
    EXPECT_TRUE(FindObject<UObject>(ANY_PACKAGE, Path)) << Path;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) EXPECT_NE(Line.Event, NAME_Warning) << *Line.Text;
}

TEST_F(PackageTest, LoadedObjectsLiveWhileRootedAndAreMadeAgainWhenAskedForAfterCollection) {
  FContentPackage& Other = Define(TEXT("GCOther"));
  Other.AddObject(UPackageTestAsset::StaticClass(), TEXT("Target")).Set(TEXT("Value"), TEXT("7"));
  FContentPackage& Main = Define(TEXT("GCMain"));
  FContentObject& Holder = Main.AddObject(UPackageTestAsset::StaticClass(), TEXT("Holder"));
  // Values are text that is resolved at load time, so Sub can name Part before the next line adds
  // it.
  Holder.Set(TEXT("Ref"), TEXT("GCOther.Target")).Set(TEXT("Sub"), TEXT("GCMain.Holder.Part"));
  Holder.AddSubObject(UPackageTestAsset::StaticClass(), TEXT("Part")).Set(TEXT("Value"), TEXT("8"));
  // Nothing refers to Loose, so it is the one object of GCMain that the first collection takes.
  Main.AddObject(UPackageTestAsset::StaticClass(), TEXT("Loose"));

  UPackageTestAsset* Loaded = LoadAsset(TEXT("GCMain.Holder"));
  ASSERT_TRUE(Loaded && Loaded->Sub && Loaded->Ref);
  EXPECT_EQ(Loaded->Sub->GetOuter(), Loaded);
  EXPECT_EQ(Loaded->Sub->Value, 8);
  // Rooting Holder is enough for three objects: Sub keeps Part alive and Ref keeps GCOther.Target.
  Loaded->AddToRoot();
  UObject::CollectGarbage();
  EXPECT_TRUE(FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("GCMain.Holder.Part")));
  EXPECT_TRUE(FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("GCOther.Target")));
  EXPECT_FALSE(FindObject<UPackageTestAsset>(ANY_PACKAGE, TEXT("GCMain.Loose")));

  // An object of a package that stays loaded is made again, with what is inside it.
  UPackageTestAsset* Loose = LoadAsset(TEXT("GCMain.Loose"));
  ASSERT_TRUE(Loose);
  // The remade object joins the package that is still in memory, and the next line shows that
  // Holder was not made a second time.
  EXPECT_EQ(Loose->GetOutermost(), Loaded->GetOutermost());
  EXPECT_EQ(LoadAsset(TEXT("GCMain.Holder")), Loaded);

  // Plain local pointers keep nothing alive, so Loaded and Loose must not be used after the
  // collection that follows.
  Loaded->RemoveFromRoot();
  UObject::CollectGarbage();
  for (const TCHAR* Path :
       {TEXT("GCMain"), TEXT("GCMain.Holder"), TEXT("GCMain.Holder.Part"), TEXT("GCOther.Target")}) {
    // The null class accepts objects of whatever class, so one call serves for the package and for
    // the assets.
    EXPECT_FALSE(UObject::StaticFindObject(nullptr, ANY_PACKAGE, Path)) << Path;
  }
  // Drops the entries of the earlier loads, so that the comparison below sees only the reload.
  PostLoadLog().clear();
  UPackageTestAsset* Again = LoadAsset(TEXT("GCMain.Holder"));
  ASSERT_TRUE(Again && Again->Ref);
  EXPECT_EQ(static_cast<UPackageTestAsset*>(Again->Ref)->Value, 7);
  // Holder's reference brings in GCOther.Target, which finishes first. A colon stands before Part
  // because its outer is not a package, and Loose is there although only Holder was asked for, as
  // the package loads whole.
  EXPECT_EQ(PostLoadLog(), (std::vector<std::string>{"GCOther.Target 7", "GCMain.Holder 1", "GCMain.Holder:Part 8",
                                                     "GCMain.Loose 1"}));
}

}  // namespace
