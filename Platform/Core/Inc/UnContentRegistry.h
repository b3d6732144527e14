// The content registry: the one place packages of content come from.
//
// Content is described, not stored: a package is a list of object descriptions (class, path in
// the package, archetype, flags, property values in the reflection's text forms). Code and tests
// write them with DefinePackage; the program's content files (UnContentText.h) are read from the
// content folders when their package loads. A package defined in code hides a file of the same
// name.
//
//   FContentPackage& Package = FContentRegistry::Get().DefinePackage(TEXT("Prog_GP_CornerLock"));
//   Package.AddObject(TEXT("Gloam3CSettings_CornerLock"), TEXT("Settings_CornerLock"))
//       .Set(TEXT("LimitAngle"), TEXT("35.0"));
//   LoadObject<UGloam3CSettings_CornerLock>(nullptr, TEXT("Prog_GP_CornerLock.Settings_CornerLock"));
//
// Loading a package makes its objects in the order written, each after its outer and its
// archetype (which may come later, or from another package, loaded on demand). An object is made
// from its archetype (else its class's default object), flagged RF_NeedLoad | RF_NeedPostLoad
// (and RF_Public when it sits directly in the package or a group), its values are imported
// property by property, and once the whole package is in, each object made gets its PostLoad in
// the order made. References by path resolve through the object system's path resolver, which the
// registry sets: a reference to an object not in memory loads its package. A path "Group.Name"
// whose group is not itself an object of the package makes the group, a package inside the
// package. A package loads once; an object of it that was collected since is made again (with
// what is inside it) when it is asked for by path.
//
// Defaults blocks, applied before the package's objects are made, set values of a class's
// default object and of the default objects of its subclasses (made then if they were not yet),
// which inherit them unless a block of their own sets the same property; config values still
// win over them. Objects made before keep their values. Where a value's reference loads another
// package with blocks of its own, the classes end as if every block had been applied in the order
// stored.
//
// Class names go through the class redirects (UnLinkerRedirects.h): the object's own redirect,
// else the class's, else (for objects, not defaults) the instance-only one. Classes exist only
// natively: a class that content names but C++ does not define is an error.
//
// Bad content never crashes. A file that does not parse loads nothing (its package fails to
// load), reported once with its line. Any other fault is a warning naming the file and line
// ("Foo.content(12): ..."; code-defined packages say "package Foo") that skips the value (which
// keeps what it had) or the object (with what is inside it), and the rest of the package loads.
// Chains of outers, archetypes and packages loading each other are cut off past a fixed depth.
// Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnObjBase.h"
#include "UnString.h"

#include <memory>

class FContentPackage;

// One "Property = Value" of an object; Property may carry an index ("Slots[2]").
struct FContentValue {
  FString Property;
  FString Value;
  INT Line = 0;
};

// One object to make, or (bDefaults) the values of a class's default object.
class FContentObject {
public:
  // A class name ("GloamHeroSettings") or path ("GloamGame.GloamHeroSettings").
  FString ClassName;
  // The path inside the package, outers first: "Name", "Group.Name", "Outer.SubObject". Empty
  // for defaults.
  FString Path;
  // The full path of the object this one is made from; empty for the class's default object.
  FString Archetype;
  EObjectFlags Flags = RF_NoFlags;
  UBOOL bDefaults = FALSE;
  TArray<FContentValue> Values;
  // Where it was written (for messages): 0 in packages defined in code.
  INT Line = 0;

  // Builders for code; each returns this description.
  FContentObject& Set(const TCHAR* Property, const TCHAR* ValueText, INT InLine = 0);
  FContentObject& SetArchetype(const TCHAR* ArchetypePath);
  FContentObject& SetFlags(EObjectFlags InFlags);
  // An object whose outer is this one; its path is this path, '.', Name.
  FContentObject& AddSubObject(const TCHAR* InClassName, const TCHAR* Name);
  FContentObject& AddSubObject(const UClass* InClass, const TCHAR* Name);

private:
  friend class FContentPackage;
  FContentPackage* Package = nullptr;
};

class FContentPackage {
public:
  explicit FContentPackage(const TCHAR* InName = TEXT(""));
  ~FContentPackage();
  FContentPackage(const FContentPackage&) = delete;
  FContentPackage& operator=(const FContentPackage&) = delete;

  const FString& GetName() const { return Name; }
  // The content file it was read from; empty when defined in code.
  const FString& GetSourceFile() const { return SourceFile; }
  void SetSourceFile(const FString& InFile) { SourceFile = InFile; }

  // A new object at Path (see FContentObject::Path); a path described already gives that
  // description, with the class replaced. Descriptions stay where they are for the package's
  // life, so the references returned stay valid.
  FContentObject& AddObject(const TCHAR* ClassName, const TCHAR* Path, INT Line = 0);
  FContentObject& AddObject(const UClass* Class, const TCHAR* Path);
  // Values for the default object of the class (and its subclasses).
  FContentObject& AddDefaults(const TCHAR* ClassName, INT Line = 0);
  FContentObject& AddDefaults(const UClass* Class);

  INT Num() const;
  const FContentObject& Get(INT Index) const;
  // The description at a path inside the package (without regard to case, '.' or ':' between
  // parts); null (INDEX_NONE) when there is none. Defaults are found by no path.
  const FContentObject* Find(const TCHAR* InPath) const;
  INT FindIndex(const TCHAR* InPath) const;
  // "File(Line)" for file content, "package Name" for content defined in code.
  FString DescribeLocation(INT InLine) const;

private:
  FString Name;
  FString SourceFile;
  struct FImpl;
  std::unique_ptr<FImpl> Impl;
};

class FContentRegistry {
public:
  static FContentRegistry& Get();

  // Start-up, once the configuration is read and the object system started (before the start-up
  // packages load): the content folders are the "ContentPaths" values of [Core.System] of the
  // engine configuration when there are any, else DefaultContentFolder; they are scanned, and the
  // object system's path resolver is set to load what it cannot find. Calling it again rescans.
  static void StaticInit();
  static constexpr const TCHAR* DefaultContentFolder = TEXT("../../GloamGame/Content/");
  // The file name extension of content files.
  static constexpr const TCHAR* ContentFileExtension = TEXT("content");

  // Folders (relative to the working folder, or absolute) searched for content files, with their
  // sub-folders; setting them rescans. Where two files name one package, the first folder's (in
  // order, then by path) wins and the other is reported.
  void SetContentFolders(const TArray<FString>& Folders);
  const TArray<FString>& GetContentFolders() const;
  void RescanContentFolders();

  // The package-file question: whether a package of that name (without regard to case; a path or
  // an extension is ignored) can be loaded: a content file, or a package defined in code.
  // OutFilename is the file's path, or the package's name for one defined in code.
  UBOOL FindPackageFile(const TCHAR* PackageName, FString& OutFilename) const;
  UBOOL PackageFileExists(const TCHAR* PackageName) const;
  // Every package that can be loaded, by name, sorted without regard to case.
  void GetPackageNames(TArray<FString>& OutNames) const;

  // The description of a package defined in code: made empty on first use, the same one after.
  // Its objects are made when the package loads (a package already loaded is not loaded again).
  FContentPackage& DefinePackage(const TCHAR* PackageName);
  UBOOL RemovePackageDefinition(const TCHAR* PackageName);

  // Reads a package's content file into memory now, so that its load later reads no file; the
  // text is kept until then. A package defined in code or unknown has nothing to read. FALSE when
  // the file cannot be read.
  UBOOL PreloadPackage(const TCHAR* PackageName);

  // What UObject::LoadPackage, StaticLoadObject and StaticLoadClass do.
  UPackage* LoadPackage(UPackage* InOuter, const TCHAR* Filename, DWORD LoadFlags);
  UObject* LoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, DWORD LoadFlags);
  UClass* LoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, DWORD LoadFlags);

  // Forgets which missing objects were reported, so they are reported again (also whenever the
  // folders or the definitions change).
  void ResetMissingWarnings();

  struct FImpl;

private:
  FContentRegistry();
  ~FContentRegistry();
  std::unique_ptr<FImpl> Impl;
};

// The package file cache of the engine's callers is the registry.
typedef FContentRegistry FPackageFileCache;
extern FPackageFileCache* GPackageFileCache;
