// The content registry: package descriptions, the content folders, and loading content into
// objects.
#include "UnContentRegistry.h"

#include "UnArchiveFile.h"

#include "UnCString.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnContentText.h"
#include "UnFile.h"
#include "UnLinkerRedirects.h"
#include "UnObjPackage.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "UnPropText.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Keys of the registry's maps go through here, so package names match whatever their case. A null
// text gives an empty string instead of being read.
std::string Lower(const TCHAR* Text) {
  std::string Result(Text ? Text : "");
  for (char& C : Result) C = appToLower(C);
  return Result;
}
std::string Lower(const FString& Text) { return Lower(*Text); }

// Paths compare without regard to case, with '.' for either separator.
std::string PathKey(const TCHAR* Path) {
  std::string Key = Lower(Path);
  // An object's path may be written "Group.Box:Part" or "group.box.part"; both give the key
  // "group.box.part", so both find the same description.
  std::replace(Key.begin(), Key.end(), ':', '.');
  return Key;
}

// The names of an object path; empty when one of them is empty.
TArray<FString> SplitPath(const FString& Path) {
  TArray<FString> Parts;
  FString Part;
  for (INT i = 0; i < Path.Len(); ++i) {
    if (Path[i] == '.' || Path[i] == ':') {
      Parts.AddItem(Part);
      // Starts the next name. Two separators in a row leave an empty name in the list, which the
      // check after the loop turns into an empty result.
      Part.Empty();
    } else {
      Part += Path[i];
    }
  }
  // The last name has no separator after it to add it. An empty path also arrives here and adds
  // one empty name, so it too ends up refused.
  Parts.AddItem(Part);
  for (const FString& P : Parts) {
    if (P.IsEmpty()) return TArray<FString>();
  }
  return Parts;
}

// Joins the names from First on: {Pkg, Group, Box} with First 1 gives "Group.Box", the form in
// which a package's descriptions are keyed. It is empty when First is past the end.
FString JoinPath(const TArray<FString>& Parts, INT First) {
  FString Result;
  for (INT i = First; i < Parts.Num(); ++i) {
    if (i > First) Result += '.';
    Result += Parts[i];
  }
  return Result;
}

FString LastPart(const FString& Path) {
  // InStr gives INDEX_NONE, which is -1, for a separator that does not occur, so the larger result
  // is the last separator of either kind. "Core.Object" gives "Object"; a text with no separator
  // is returned whole.
  const INT Dot = std::max(Path.InStr(".", TRUE), Path.InStr(":", TRUE));
  return Dot == INDEX_NONE ? Path : Path.Mid(Dot + 1);
}

// Reports what an import or a construction says, as warnings that name where the content is.
class FContentErrors : public FOutputDevice {
public:
  // A quiet one prints nothing but still counts, so the caller can tell whether the import gave
  // its own reason.
  explicit FContentErrors(const FString& InWhere, UBOOL bInQuiet = FALSE) : Where(InWhere), bQuiet(bInQuiet) {}
  void Serialize(const TCHAR* V, EName /*Event*/) override {
    // Counted before the quiet test: ImportValue and ImportArrayElement add their general message
    // only when this is still zero.
    ++Count;
    if (!bQuiet) debugf(NAME_Warning, "%s: %s", *Where, V);
  }
  INT Count = 0;

private:
  FString Where;
  UBOOL bQuiet;
};

// The constructor adds this to GObjectPathResolver, which makes it the way from an object path in
// a value back into LoadObject. Its own failures are silent; the caller learns of them from the
// false result and the null object.
bool ResolveContentPath(UClass* Class, const TCHAR* Path, UObject*& OutObject) {
  OutObject = FContentRegistry::Get().LoadObject(Class, nullptr, Path, nullptr, LOAD_NoWarn);
  return OutObject != nullptr;
}

// Deeper chains of outers, archetypes and packages than this are refused rather than risking the
// stack on content that loops through new names.
constexpr INT MaxLoadDepth = 100;

}  // namespace

// Runs during static initialisation, so the registry is made by then at the latest, and its path
// resolver is hooked up with it.
FPackageFileCache* GPackageFileCache = &FContentRegistry::Get();

// ----------------------------------------------------------------------------------------------
// Descriptions.

FContentObject& FContentObject::Set(const TCHAR* Property, const TCHAR* ValueText, INT InLine) {
  FContentValue Value;
  Value.Property = Property;
  Value.Value = ValueText;
  Value.Line = InLine;
  Values.AddItem(Value);
  return *this;
}

FContentObject& FContentObject::SetArchetype(const TCHAR* ArchetypePath) {
  Archetype = ArchetypePath;
  return *this;
}

// Replaces the flags set before. EnsureConstructed adds the loading flags, and RF_Public where it
// is due, on top of these.
FContentObject& FContentObject::SetFlags(EObjectFlags InFlags) {
  Flags = InFlags;
  return *this;
}

// Gives back the new sub-object, not this one, so a chained Set after it fills in the sub-object.
// The new description lies beside this one in the package's flat list; only its longer path says
// that it is inside.
FContentObject& FContentObject::AddSubObject(const TCHAR* InClassName, const TCHAR* Name) {
  checkf(Package && !bDefaults, "Sub-objects belong to an object of a package");
  return Package->AddObject(InClassName, *(Path + "." + Name));
}

FContentObject& FContentObject::AddSubObject(const UClass* InClass, const TCHAR* Name) {
  return AddSubObject(*InClass->GetPathName(), Name);
}

// Objects holds the descriptions in the order added, each in its own allocation, so references
// handed out stay good while the list grows. ByPath maps a PathKey to an index in it; defaults
// blocks have no path and are not in the map.
struct FContentPackage::FImpl {
  std::vector<std::unique_ptr<FContentObject>> Objects;
  std::unordered_map<std::string, INT> ByPath;
};

FContentPackage::FContentPackage(const TCHAR* InName) : Name(InName), Impl(std::make_unique<FImpl>()) {}
FContentPackage::~FContentPackage() = default;

FContentObject& FContentPackage::AddObject(const TCHAR* ClassName, const TCHAR* Path, INT Line) {
  const std::string Key = PathKey(Path);
  auto Found = Impl->ByPath.find(Key);
  // A path described twice is one object: the second call changes the class name and hands back
  // the first description, with the values, archetype and line it had. Values set after that
  // follow the earlier ones and so win over them.
  if (Found != Impl->ByPath.end()) {
    FContentObject& Existing = *Impl->Objects[(size_t)Found->second];
    Existing.ClassName = ClassName;
    return Existing;
  }
  auto Object = std::make_unique<FContentObject>();
  Object->ClassName = ClassName;
  Object->Path = Path;
  Object->Line = Line;
  Object->Package = this;
  // Taken before the push, the size is the index the new description is about to get.
  Impl->ByPath[Key] = (INT)Impl->Objects.size();
  Impl->Objects.push_back(std::move(Object));
  return *Impl->Objects.back();
}

FContentObject& FContentPackage::AddObject(const UClass* Class, const TCHAR* Path) {
  return AddObject(*Class->GetPathName(), Path);
}

// Defaults blocks are not merged by class: two calls for one class make two entries. Their indices
// tell them apart when ApplyDefaults stores them.
FContentObject& FContentPackage::AddDefaults(const TCHAR* ClassName, INT Line) {
  auto Object = std::make_unique<FContentObject>();
  Object->ClassName = ClassName;
  Object->bDefaults = TRUE;
  Object->Line = Line;
  Object->Package = this;
  Impl->Objects.push_back(std::move(Object));
  return *Impl->Objects.back();
}

FContentObject& FContentPackage::AddDefaults(const UClass* Class) { return AddDefaults(*Class->GetPathName()); }

INT FContentPackage::Num() const { return (INT)Impl->Objects.size(); }

const FContentObject& FContentPackage::Get(INT Index) const {
  check(Index >= 0 && Index < Num());
  return *Impl->Objects[(size_t)Index];
}

// Matches by PathKey, so case and the kind of separator do not matter. Defaults blocks cannot be
// found this way.
INT FContentPackage::FindIndex(const TCHAR* InPath) const {
  auto Found = Impl->ByPath.find(PathKey(InPath));
  return Found == Impl->ByPath.end() ? INDEX_NONE : Found->second;
}

const FContentObject* FContentPackage::Find(const TCHAR* InPath) const {
  const INT Index = FindIndex(InPath);
  return Index == INDEX_NONE ? nullptr : Impl->Objects[(size_t)Index].get();
}

// The start of a warning: file and line when the package has a source file, else just the package
// name, since a line says nothing without a file.
FString FContentPackage::DescribeLocation(INT InLine) const {
  if (SourceFile.IsEmpty()) return FString::Printf("package %s", *Name);
  return FString::Printf("%s(%d)", *SourceFile, InLine);
}

// ----------------------------------------------------------------------------------------------
// The registry's state and the loader.

namespace {

// An object goes from None through Constructing, Constructed and Importing to Done. Meeting
// Constructing again means that its outers or archetypes lead back to it. Failed is final for the
// session, and a recreated object that still exists goes straight to Done.
enum class ELoadState { None, Constructing, Constructed, Importing, Done, Failed };

struct FObjectLoad {
  ELoadState State = ELoadState::None;
  // Null until the object is constructed, or found to exist already when recreating.
  UObject* Object = nullptr;
};

// One package's load in progress: what its content describes, and how far each object got.
struct FLoadSession {
  // The package the objects are made in. For a seek-free package this is the plain package, not
  // the one whose name was asked for.
  UPackage* Package = nullptr;
  // Points at OwnedSource when the content was parsed from a file, else at a definition in the
  // registry's Defined, which has to stay there until the session ends.
  const FContentPackage* Source = nullptr;
  // Keeps a parsed description alive as long as the session; null when the content is defined in
  // code.
  std::unique_ptr<FContentPackage> OwnedSource;
  // Runs parallel to Source, by the same index. Run sizes it once at the start, so a reference
  // into it survives the nested calls that load other objects.
  std::vector<FObjectLoad> Objects;
  // The objects this session constructed, in that order; Run calls PostLoad from it. Objects that
  // were merely found are not in it.
  std::vector<UObject*> Made;
  // The package was loaded before: objects that still exist are kept as they are.
  bool bRecreate = false;
};

struct FStoredDefaultValue {
  FContentValue Value;
  // The location as text, made when the block is stored, because the block outlives the parsed
  // package it came from.
  FString Where;
};

struct FStoredDefaults {
  // The lower-case package name, '#', and the block's index in that package, such as "mypkg#3". A
  // block with the same key replaces the old one in ApplyDefaults.
  std::string Key;
  std::vector<FStoredDefaultValue> Values;
};

}  // namespace

struct FContentRegistry::FImpl {
  TArray<FString> Folders;
  // Lower-case package name to the path of its content file, filled by Rescan.
  std::map<std::string, FString> Files;
  // Texts of content files read ahead (PreloadPackage), by file, until their package loads.
  mutable std::map<std::string, FString> Preloaded;
  // Packages described in code, by lower-case name. These come before a file of the same name.
  std::map<std::string, std::unique_ptr<FContentPackage>> Defined;
  // Lower-case texts of the warnings already given. It is emptied when the set of known packages
  // may have changed, since a package that was missing may then be found, or be missing anew.
  std::set<std::string> Warned;
  // A stack of the loads in progress, the innermost last. The sessions are locals of LoadPackage
  // and Recreate; Run puts each one in and takes it out.
  std::vector<FLoadSession*> Sessions;
  // Defaults blocks applied so far, by class (native classes live as long as the process). A
  // block is shared with the walks that apply it: a value's reference can load another package
  // whose blocks replace or join these while the walk still reads the old ones.
  std::map<UClass*, std::vector<std::shared_ptr<const FStoredDefaults>>> Defaults;
  // Counts the blocks stored, so a walk knows when one was stored during it.
  UINT DefaultsStored = 0;
  // Shared by nested packages, outers and archetypes, because they call each other on the same
  // stack: the limit holds for their sum, not for each kind.
  INT Depth = 0;

  // Counts one level for as long as it is in scope, so an early return also gives the level back.
  // With the limit of 100, the 101st nested level is too deep.
  struct FDepth {
    explicit FDepth(INT& InDepth) : Depth(InDepth) { ++Depth; }
    ~FDepth() { --Depth; }
    UBOOL TooDeep() const { return Depth > MaxLoadDepth; }
    INT& Depth;
  };

  void WarnOnce(DWORD LoadFlags, const FString& Text) {
    // Tested before the text is recorded, so a silent attempt does not use up the warning for a
    // later one that should be heard.
    if (LoadFlags & (LOAD_NoWarn | LOAD_Quiet)) return;
    if (Warned.insert(Lower(Text)).second) debugf(NAME_Warning, "%s", *Text);
  }

  // Compares the package itself, so it also answers whether exactly this package is being loaded.
  FLoadSession* FindSession(const UObject* Package) const {
    for (FLoadSession* Session : Sessions) {
      if (Session->Package == Package) return Session;
    }
    return nullptr;
  }

  FLoadSession* FindSessionByName(const FString& PackageName) const {
    for (FLoadSession* Session : Sessions) {
      // Only a top-level package can match the first name of a path; a group of the same name
      // inside another package must not.
      if (!Session->Package->GetOuter() && Session->Package->GetName().Equals(PackageName)) return Session;
    }
    return nullptr;
  }

  // The description at Path in a session's package, or INDEX_NONE.
  static INT FindInSession(const FLoadSession& Session, const FString& Path) {
    const INT Index = Session.Source->FindIndex(*Path);
    // A definition in code can gain descriptions while it is being loaded. Those lie past the end
    // of Objects, which was sized at the start, and count as not found.
    if (Index == INDEX_NONE || Index >= (INT)Session.Objects.size() || Session.Source->Get(Index).bDefaults)
      return INDEX_NONE;
    return Index;
  }

  // Where the content of a package comes from: the given file, else a definition in code, else
  // its file in the content folders. FALSE when there is none (OutError empty) or when the file
  // cannot be read or parsed (OutError says why).
  UBOOL GetSource(const FString& Name, const FString& ExplicitFile, const FContentPackage*& OutSource,
                  std::unique_ptr<FContentPackage>& OutOwned, FString& OutFile, FString& OutError) const {
    // A file given by name goes before everything else, even a definition in code.
    FString File = ExplicitFile;
    if (File.IsEmpty()) {
      auto Defined = this->Defined.find(Lower(Name));
      if (Defined != this->Defined.end()) {
        // OutFile stays empty here. The package then has no file name, which later sends Recreate
        // to the definitions again.
        OutSource = Defined->second.get();
        return TRUE;
      }
      auto Found = Files.find(Lower(Name));
      if (Found == Files.end()) return FALSE;
      File = Found->second;
    }
    OutOwned = std::make_unique<FContentPackage>(*Name);
    // Keyed by the file's path, exactly as PreloadPackage stores it.
    auto Ahead = Preloaded.find(File.GetStdString());
    if (Ahead != Preloaded.end()) {
      const FString Text = std::move(Ahead->second);
      // Text read ahead serves one load only. A later load of the same file, as by Recreate, reads
      // it from disk again.
      Preloaded.erase(Ahead);
      // Gives the package its file, so DescribeLocation can name file and line in warnings.
      OutOwned->SetSourceFile(*File);
      if (!appParseContentText(*Text, *File, *OutOwned, OutError)) return FALSE;
    } else if (!appLoadContentTextFile(*File, *OutOwned, OutError)) {
      return FALSE;
    }
    OutSource = OutOwned.get();
    OutFile = File;
    return TRUE;
  }

  // Finds the class that content means, after redirects: first one for the object's name, then one
  // for the class, then one that holds for instances only. Defaults skip the first and the last,
  // as they speak of the class and not of an instance. Null with OutWhy set when there is no such
  // class.
  UClass* ResolveClass(const FString& ClassName, const FString& ObjectName, UBOOL bDefaults, FString& OutWhy) const {
    FName Redirect = NAME_None;
    if (!bDefaults && !ObjectName.IsEmpty()) {
      // FNAME_Find looks a name up without adding it to the name table, so content with unknown
      // names does not make the table grow.
      const FName Object(*ObjectName, FNAME_Find);
      if (!Object.IsNone()) Redirect = FindObjectClassRedirect(Object);
    }
    const FName Short(*LastPart(ClassName), FNAME_Find);
    if (Redirect.IsNone() && !Short.IsNone()) Redirect = FindClassRedirect(Short);
    if (Redirect.IsNone() && !Short.IsNone() && !bDefaults) Redirect = FindInstanceOnlyClassRedirect(Short);
    // With a redirect its target is looked up, otherwise the whole class name as the content wrote
    // it, package included.
    const FString Lookup = Redirect.IsNone() ? ClassName : Redirect.ToString();
    UClass* Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, *Lookup));
    if (!Class) {
      OutWhy = Redirect.IsNone() ? FString::Printf("there is no class %s", *Lookup)
                                 : FString::Printf("there is no class %s (the redirect of %s)", *Lookup, *ClassName);
    }
    return Class;
  }

  // Imports one value into Object. The value changes only when the whole text was a value.
  static void ImportValue(UObject* Object, const FContentValue& Value, const FString& Where, UBOOL bQuiet) {
    auto Report = [&](const FString& Text) {
      if (!bQuiet) debugf(NAME_Warning, "%s: %s", *Where, *Text);
    };
    FString Name = Value.Property;
    INT Index = 0;
    UBOOL bIndexed = FALSE;
    // Either bracket may open an index; the one that is missing gives -1, so the larger is the one
    // present.
    const INT Open = std::max(Name.InStr("["), Name.InStr("("));
    if (Open != INDEX_NONE) {
      // For "Links(12)" the bracket is at 5 and the length is 9, so this takes 9 - 5 - 2 = 2
      // characters from position 6: "12".
      const FString Digits = Name.Mid(Open + 1, Name.Len() - Open - 2);
      // At most six digits, so the largest index is 999999 and Atoi cannot overflow. A sign is not
      // a digit, so negative indices are refused as well.
      UBOOL bNumber = !Digits.IsEmpty() && Digits.Len() <= 6;
      for (INT i = 0; i < Digits.Len(); ++i) bNumber = bNumber && appIsDigit(Digits[i]);
      if (!bNumber) {
        Report(FString::Printf("'%s' has no valid index", *Value.Property));
        return;
      }
      Index = Digits.Atoi();
      Name = Name.Left(Open);
      bIndexed = TRUE;
    }
    UClass* Class = Object->GetClass();
    UProperty* Property = Class->FindPropertyByName(FName(*Name, FNAME_Find));
    if (!Property) {
      Report(FString::Printf("%s has no property %s", *Class->GetName(), *Name));
      return;
    }
    // An index on a dynamic array names one of its elements, or the next one to add, whose
    // members not given keep what they had (a level script's links: "OutputLinks(0) = (...)").
    UArrayProperty* Array = bIndexed && Property->ArrayDim == 1 ? Cast<UArrayProperty>(Property) : nullptr;
    // Only a single dynamic array takes this way. Without an index a dynamic array is imported
    // whole below, and with a static dimension above one the index picks the static element.
    if (Array) {
      ImportArrayElement(Object, Array, Index, Value, Where, bQuiet);
      return;
    }
    // A property without an index is element 0, and ArrayDim is 1 for one that is not a static
    // array, so a plain property passes and "Size[1]" on it does not.
    if (Index < 0 || Index >= Property->ArrayDim) {
      Report(FString::Printf("%s is out of range: %s has %d element%s", *Value.Property, *Name, Property->ArrayDim,
                             Property->ArrayDim == 1 ? "" : "s"));
      return;
    }
    // Into a copy first, so that a bad value leaves the old one whole.
    std::vector<std::max_align_t> Storage((size_t)Property->GetSize() / sizeof(std::max_align_t) + 1);
    // Storage is made of max_align_t so that the copy is aligned for any ordinary type. The
    // division rounds down and the 1 makes up for it: where max_align_t has 16 bytes, a value of
    // 40 gets 40 / 16 + 1 = 3 units, or 48 bytes.
    void* Temp = Storage.data();
    void* Target = Property->ContainerPtrToValuePtr(Object, Index);
    Property->InitializeValue(Temp);
    // The text is read over the current value rather than an empty one, so parts of a struct that
    // it does not mention keep what they had.
    Property->CopySingleValue(Temp, Target);
    FContentErrors Errors(Where, bQuiet);
    const TCHAR* End = Property->ImportText(*Value.Value, Temp, PPF_None, &Errors);
    if (!End) {
      // The general message is only for an import that failed without a word; otherwise the reason
      // is already in the log.
      if (Errors.Count == 0) Report(FString::Printf("'%s' is not a value of %s", *Value.Value, *Name));
    } else if (*PropText::SkipBlanks(End)) {
      Report(FString::Printf("'%s' follows the value of %s", PropText::SkipBlanks(End), *Name));
    } else {
      // The one place where the object changes, reached when nothing but blanks follows the value.
      // For an integer, "5 apples" stops after the 5, is reported, and leaves the old number.
      Property->CopySingleValue(Target, Temp);
    }
    // Runs after success and failure alike: the vector frees only raw bytes, not what a string or
    // an array in the copy has allocated.
    Property->DestroyValue(Temp);
  }

  static void ImportArrayElement(UObject* Object, UArrayProperty* Array, INT Index, const FContentValue& Value,
                                 const FString& Where, UBOOL bQuiet) {
    auto Report = [&](const FString& Text) {
      if (!bQuiet) debugf(NAME_Warning, "%s: %s", *Where, *Text);
    };
    void* Target = Array->ContainerPtrToValuePtr(Object);
    const INT Count = Array->Num(Target);
    // Index equal to Count is let through and adds one element. With two elements, 0 and 1 change
    // one, 2 adds the third, and 3 is refused because it would leave a gap.
    if (Index > Count) {
      Report(FString::Printf("%s is out of range: %s has %d element%s", *Value.Property, *Array->GetName(), Count,
                             Count == 1 ? "" : "s"));
      return;
    }
    // Into a copy of the whole array first, so that a bad value leaves the old one whole.
    std::vector<std::max_align_t> Storage((size_t)Array->GetSize() / sizeof(std::max_align_t) + 1);
    void* Temp = Storage.data();
    Array->InitializeValue(Temp);
    Array->CopySingleValue(Temp, Target);
    // Only the copy grows, so an append that fails to parse leaves the object's array at its old
    // length. The element's address is taken after this, as resizing may move the elements.
    if (Index == Count) Array->Ops->Resize(Temp, Count + 1);
    FContentErrors Errors(Where, bQuiet);
    const TCHAR* End = Array->Inner->ImportText(*Value.Value, Array->GetElement(Temp, Index), PPF_None, &Errors);
    if (!End) {
      if (Errors.Count == 0) Report(FString::Printf("'%s' is not a value of %s", *Value.Value, *Value.Property));
    } else if (*PropText::SkipBlanks(End)) {
      Report(FString::Printf("'%s' follows the value of %s", PropText::SkipBlanks(End), *Value.Property));
    } else {
      // Puts back the whole array, not just the element, so a new length arrives together with the
      // new value.
      Array->CopySingleValue(Target, Temp);
    }
    Array->DestroyValue(Temp);
  }

  // The outer named by a path inside the session's package: a described object, else a group
  // (made when missing).
  UObject* ResolveOuter(FLoadSession& Session, const FString& Path, const FString& Where) {
    // Each call peels one name off the path, so a long path of groups also counts against the
    // depth limit.
    FDepth Guard(Depth);
    if (Guard.TooDeep()) return nullptr;
    const INT Index = FindInSession(Session, Path);
    if (Index != INDEX_NONE) return EnsureConstructed(Session, Index);
    const INT Dot = Path.InStr(".", TRUE);
    // Works from the inside out: for "A.B.C" with nothing described, "A.B" is resolved first,
    // which resolves "A" in the package; then each group is made in the one before it.
    UObject* Parent = Dot == INDEX_NONE ? Session.Package : ResolveOuter(Session, Path.Left(Dot), Where);
    if (!Parent) return nullptr;
    const FString GroupName = Path.Mid(Dot + 1);
    if (!UObject::IsValidObjectName(*GroupName)) return nullptr;
    // An object that is already there serves as the outer, whether or not it is a package.
    if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Parent, FName(*GroupName))) return Existing;
    FContentErrors Errors(Where);
    return UObject::StaticConstructObject(UPackage::StaticClass(), Parent, FName(*GroupName), RF_Public, nullptr,
                                          &Errors);
  }

  // The object described at Index, made (its outer and archetype first) but maybe not loaded yet.
  UObject* EnsureConstructed(FLoadSession& Session, INT Index) {
    FObjectLoad& Load = Session.Objects[(size_t)Index];
    switch (Load.State) {
      case ELoadState::None:
        break;
      case ELoadState::Failed:
      // Reached while the object's own outers or archetype are being made: the chain leads back
      // here. Null makes the object that asked fail in its turn, which ends the loop.
      case ELoadState::Constructing:
        return nullptr;
      default:
        // Constructed, Importing and Done all have an object to give. The caller may hold it
        // before its values are in, which is what lets objects refer to each other.
        return Load.Object;
    }
    const FContentObject& Def = Session.Source->Get(Index);
    const FString Where = Session.Source->DescribeLocation(Def.Line);
    auto Fail = [&](const FString& Why) -> UObject* {
      debugf(NAME_Warning, "%s: %s is not loaded: %s", *Where, *Def.Path, *Why);
      // Remembered, so the next request in this session returns null at once and the warning is
      // not repeated.
      Session.Objects[(size_t)Index].State = ELoadState::Failed;
      return nullptr;
    };
    FDepth Guard(Depth);
    if (Guard.TooDeep()) return Fail("its outers and archetypes are nested too deeply");
    // Set before the outer and the archetype are looked for, since those calls can come back to
    // this same index.
    Load.State = ELoadState::Constructing;

    const FString Path = Def.Path.Replace(":", ".");
    const INT Dot = Path.InStr(".", TRUE);
    // Without a dot, Dot is -1 and Mid(0) takes the whole path as the name.
    const FString Name = Path.Mid(Dot + 1);
    UObject* Outer = Session.Package;
    if (Dot != INDEX_NONE) {
      Outer = ResolveOuter(Session, Path.Left(Dot), Where);
      if (!Outer) return Fail(FString::Printf("its outer %s is not loaded", *Path.Left(Dot)));
    }
    if (Session.bRecreate) {
      // A survivor goes straight to Done: its values are not imported again, and as it is not in
      // Made it gets no second PostLoad.
      if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Outer, FName(*Name, FNAME_Find))) {
        Session.Objects[(size_t)Index] = {ELoadState::Done, Existing};
        return Existing;
      }
    }
    FString Why;
    UClass* Class = ResolveClass(Def.ClassName, Name, FALSE, Why);
    if (!Class) return Fail(Why);
    if (!Class->CanConstruct()) return Fail(FString::Printf("the class %s cannot be made", *Class->GetName()));
    // Classes, structs and properties exist only natively.
    if (Class->IsChildOf(UField::StaticClass())) {
      return Fail(FString::Printf("content cannot make a %s", *Class->GetName()));
    }
    UObject* Archetype = nullptr;
    if (!Def.Archetype.IsEmpty()) {
      // The archetype has to be complete, not merely constructed, because the new object starts
      // out with its values.
      Archetype = LoadComplete(Def.Archetype, Why);
      if (!Archetype) return Fail(FString::Printf("its archetype %s %s", *Def.Archetype, *Why));
      // An archetype of the same class or a subclass will do; one of a parent class would lack
      // properties that the new object has.
      if (!Archetype->IsA(Class)) {
        return Fail(FString::Printf("its archetype %s is a %s, not a %s", *Def.Archetype,
                                    *Archetype->GetClass()->GetName(), *Class->GetName()));
      }
    }
    // Import clears RF_NeedLoad. Until then the flag tells LoadComplete that the object cannot yet
    // serve as an archetype.
    EObjectFlags Flags = Def.Flags | RF_NeedLoad | RF_NeedPostLoad;
    // An object directly in a package or a group becomes public; a sub-object has just the flags
    // it was described with.
    if (Outer->IsA(UPackage::StaticClass())) Flags |= RF_Public;
    FContentErrors Errors(Where);
    UObject* Object = UObject::StaticConstructObject(Class, Outer, FName(*Name), Flags, Archetype, &Errors);
    if (!Object) return Fail("it cannot be made");
    Session.Objects[(size_t)Index] = {ELoadState::Constructed, Object};
    // Puts the object in line for PostLoad, which Run gives it after the import.
    Session.Made.push_back(Object);
    return Object;
  }

  void Import(FLoadSession& Session, INT Index) {
    FObjectLoad& Load = Session.Objects[(size_t)Index];
    // Set before any value is read: a reference that leads back here then gets the object as it is
    // and does not start a second import.
    Load.State = ELoadState::Importing;
    UObject* Object = Load.Object;
    const FContentObject& Def = Session.Source->Get(Index);
    for (const FContentValue& Value : Def.Values) {
      // Each value is reported at its own line. A bad one is skipped with a warning and the rest
      // are still imported, so one fault does not cost the whole object.
      ImportValue(Object, Value, Session.Source->DescribeLocation(Value.Line), FALSE);
    }
    Object->ClearFlags(RF_NeedLoad);
    Session.Objects[(size_t)Index].State = ELoadState::Done;
  }

  // Made and loaded; null while it is still being loaded (a cycle through archetypes).
  UObject* EnsureLoaded(FLoadSession& Session, INT Index) {
    UObject* Object = EnsureConstructed(Session, Index);
    if (!Object) return nullptr;
    // Imports only from Constructed. An object that is in the middle of its import is left alone
    // and gives null below, since its values are not all in yet.
    if (Session.Objects[(size_t)Index].State == ELoadState::Constructed) Import(Session, Index);
    return Session.Objects[(size_t)Index].State == ELoadState::Done ? Object : nullptr;
  }

  // An object that must be complete (an archetype), wherever it is.
  UObject* LoadComplete(const FString& Path, FString& OutWhy) {
    const TArray<FString> Parts = SplitPath(Path);
    // A package that is being loaded is served from its session, because LoadObject would only
    // construct the object and not import its values.
    if (Parts.Num() >= 2) {
      if (FLoadSession* Session = FindSessionByName(Parts[0])) {
        const INT Index = FindInSession(*Session, JoinPath(Parts, 1));
        if (Index != INDEX_NONE) {
          UObject* Object = EnsureLoaded(*Session, Index);
          if (!Object) OutWhy = "is not loaded (archetypes that lead back to the object, or a fault above)";
          return Object;
        }
      }
    }
    UObject* Object = LoadObject(UObject::StaticClass(), nullptr, Path, nullptr, LOAD_NoWarn, &OutWhy);
    // The object exists but its import has not finished, so copying from it now would give the new
    // object only part of the values.
    if (Object && Object->HasAnyFlags(RF_NeedLoad)) {
      OutWhy = "is still being loaded (archetypes that lead back to the object)";
      return nullptr;
    }
    // Worded to follow "its archetype X" in the warning that EnsureConstructed gives.
    if (!Object) OutWhy = "cannot be loaded: " + OutWhy;
    return Object;
  }

  // Stores one defaults block under its class, then applies all stored blocks again to the default
  // objects of that class and its subclasses. Applying only the new block would let it overwrite
  // what a subclass had set for itself.
  void ApplyDefaults(FLoadSession& Session, INT Index) {
    const FContentObject& Def = Session.Source->Get(Index);
    const FString Where = Session.Source->DescribeLocation(Def.Line);
    FString Why;
    UClass* Class = ResolveClass(Def.ClassName, FString(), TRUE, Why);
    if (!Class) {
      debugf(NAME_Warning, "%s: defaults of %s are not loaded: %s", *Where, *Def.ClassName, *Why);
      return;
    }
    auto Block = std::make_shared<FStoredDefaults>();
    Block->Key = Lower(Session.Source->GetName()) + "#" + std::to_string(Index);
    for (const FContentValue& Value : Def.Values)
      Block->Values.push_back({Value, Session.Source->DescribeLocation(Value.Line)});
    // A copy, as the block is moved into the list below and its key is still needed to recognise
    // it during the walk.
    const std::string Key = Block->Key;
    std::vector<std::shared_ptr<const FStoredDefaults>>& Blocks = Defaults[Class];
    auto Same = std::find_if(Blocks.begin(), Blocks.end(), [&](const auto& B) { return B->Key == Key; });
    // Replaces in place, so a block stored again keeps its turn among the others instead of
    // becoming the last and strongest.
    if (Same != Blocks.end()) *Same = std::move(Block);
    else
      Blocks.push_back(std::move(Block));
    ++DefaultsStored;

    // The class and its subclasses take every block along their chain, the root's first, so a
    // subclass's own block wins over what it inherits. Only the first class reports the new
    // block's faults; they would repeat for every subclass. The block's own class is that first
    // one, whatever the order of the object table, so the report names it.
    std::vector<UClass*> Targets{Class};
    for (TObjectIterator<UClass> It; It; ++It) {
      if (*It != Class && It->IsChildOf(Class)) Targets.push_back(*It);
    }
    UBOOL bReported = FALSE;
    // A package loaded by a value stores its blocks during the walk: walked again, the classes end
    // as if every block had been applied in the order stored. A package loads once, so the walks
    // end; the bound is for content nobody wrote.
    for (INT Walk = 0; Walk < MaxLoadDepth; ++Walk) {
      const UINT Stored = DefaultsStored;
      for (UClass* Target : Targets) {
        UObject* Default = Target->GetDefaultObject();
        if (!Default) continue;
        std::vector<std::shared_ptr<const FStoredDefaults>> Chain;
        for (UClass* C = Target; C; C = C->GetSuperClass()) {
          auto Found = Defaults.find(C);
          // Inserting at the front while climbing puts parents before children: for C under B
          // under A the chain ends as A's blocks, then B's, then C's. The chain shares ownership,
          // so blocks replaced meanwhile stay readable.
          if (Found != Defaults.end()) Chain.insert(Chain.begin(), Found->second.begin(), Found->second.end());
        }
        for (const std::shared_ptr<const FStoredDefaults>& Block : Chain) {
          // Blocks other than the new one had their faults reported when they were stored.
          const UBOOL bQuiet = bReported || Block->Key != Key;
          for (const FStoredDefaultValue& Value : Block->Values) ImportValue(Default, Value.Value, Value.Where, bQuiet);
        }
        bReported = TRUE;
        // After the content's values, so that settings from the configuration win over them.
        if (Target->HasAnyClassFlags(CLASS_Config)) Default->LoadConfig();
      }
      // The count did not move, so this walk stored no further block and the default objects are
      // final.
      if (Stored == DefaultsStored) break;
    }
  }

  // Loads what the session asks for, then everything that references made on the way, then
  // PostLoad of each object made, in the order made.
  void Run(FLoadSession& Session, const std::vector<INT>& Requested, UBOOL bApplyDefaults) {
    // Every description starts at None. This is the last change to the size of Objects.
    Session.Objects.assign((size_t)Session.Source->Num(), FObjectLoad());
    // From here on, references to this package find the session and are served from it instead of
    // starting a second load.
    Sessions.push_back(&Session);
    // Popped however the load ends (a fatal error in capture mode unwinds through here).
    struct FActive {
      std::vector<FLoadSession*>& Sessions;
      ~FActive() { Sessions.pop_back(); }
    } Active{Sessions};
    // Defaults go first, because objects constructed afterwards take their starting values from
    // the default objects.
    if (bApplyDefaults) {
      for (INT i = 0; i < Session.Source->Num(); ++i) {
        if (Session.Source->Get(i).bDefaults) ApplyDefaults(Session, i);
      }
    }
    for (INT Index : Requested) EnsureLoaded(Session, Index);
    size_t Posted = 0;
    for (;;) {
      // An import can construct an object at an index already passed, so passes repeat until one
      // finds nothing left to import.
      for (UBOOL bMore = TRUE; bMore;) {
        bMore = FALSE;
        for (size_t i = 0; i < Session.Objects.size(); ++i) {
          if (Session.Objects[i].State == ELoadState::Constructed) {
            Import(Session, (INT)i);
            bMore = TRUE;
          }
        }
      }
      // Compared with the current size on each round, since Made grows when PostLoad brings in
      // more objects.
      if (Posted == Session.Made.size()) break;
      // One PostLoad at a time, then back to importing. With A and B made, if A's PostLoad loads
      // C, then C gets its values before B's PostLoad runs, and its own PostLoad comes after B's.
      // An index is used because Made may reallocate during the call.
      Session.Made[Posted++]->ConditionalPostLoad();
    }
  }

  UPackage* LoadPackage(UPackage* InOuter, const TCHAR* Filename, DWORD LoadFlags, FString* OutWhy) {
    CheckObjectThread();
    FString Why;
    // With OutWhy the caller is given the reason and does its own reporting; without it the
    // warning is given here.
    auto Missing = [&](const FString& Reason) -> UPackage* {
      if (OutWhy) *OutWhy = Reason;
      else
        WarnOnce(LoadFlags, FString::Printf("Failed to load the package '%s': %s", Filename ? Filename : "", *Reason));
      return nullptr;
    };
    if (!Filename || !*Filename) return Missing("no package was named");
    const FFilename File(Filename);
    FString Name = File;
    FString ExplicitFile;
    if (File.InStr("/") != INDEX_NONE || File.InStr("\\") != INDEX_NONE ||
        File.GetExtension().Equals(FContentRegistry::ContentFileExtension)) {
      // A path or a file name is reduced to the package name. If that file does not exist,
      // ExplicitFile stays empty and the name is looked up among the definitions and the content
      // folders.
      Name = File.GetBaseFilename();
      if (GFileManager->FileExists(Filename)) ExplicitFile = File;
    }
    FString Reason;
    if (!UObject::IsValidObjectName(*Name, &Reason))
      return Missing(FString::Printf("'%s' is not a package name: %s", *Name, *Reason));

    UPackage* Package = InOuter;
    if (!Package) {
      UObject* Existing = UObject::StaticFindObjectFast(nullptr, nullptr, FName(*Name, FNAME_Find));
      // Something other than a package may hold this top-level name, and the cast below would be
      // wrong for it.
      if (Existing && !Existing->IsA(UPackage::StaticClass())) {
        return Missing(FString::Printf("%s has that name", *Existing->GetFullName()));
      }
      Package = static_cast<UPackage*>(Existing);
    }
    // Also the way out for packages that refer to each other: the inner request gets the package
    // while it is still loading.
    if (Package && (FindSession(Package) || Package->IsFullyLoaded())) return Package;

    const FContentPackage* Source = nullptr;
    std::unique_ptr<FContentPackage> Owned;
    FString SourceFile, Error;
    if (!GetSource(Name, ExplicitFile, Source, Owned, SourceFile, Error)) {
      if (!Error.IsEmpty()) {
        // A broken file is a fault of the content: always said, once.
        WarnOnce(LOAD_None, Error);
        if (OutWhy) *OutWhy = "its content file is malformed";
        return nullptr;
      }
      // A native package, or one made in code, with no content: nothing to load.
      if (Package) {
        // Marked so that the next request returns at the check above and does not search for
        // content again.
        Package->MarkAsFullyLoaded();
        return Package;
      }
      return Missing(FString::Printf("there is no package file for %s", *Name));
    }
    if (!Package) {
      Package = UPackage::CreatePackage(*Name);
      if (!Package) return Missing("the package cannot be made");
    }
    // Recreate reads the content from this file again. It is empty for a definition in code.
    Package->SetFileName(SourceFile);
    UPackage* Into = Package;
    // Not empty when Name ends in the seek-free suffix. The objects are then made in the package
    // without the suffix, so that paths to them are the same for both forms.
    const FString PlainName = GetSeekFreeBaseName(Name);
    if (!PlainName.IsEmpty() && !InOuter) {
      UObject* Existing = UObject::StaticFindObjectFast(nullptr, nullptr, FName(*PlainName, FNAME_Find));
      if (Existing && !Existing->IsA(UPackage::StaticClass())) {
        return Missing(FString::Printf("%s has the name of its objects' package", *Existing->GetFullName()));
      }
      Into = Existing ? static_cast<UPackage*>(Existing) : UPackage::CreatePackage(*PlainName);
      if (!Into) return Missing("its objects' package cannot be made");
      // The plain package gets the file too, so its objects can be recreated from the content they
      // really came from.
      if (!FindSession(Into) && !Into->IsFullyLoaded()) Into->SetFileName(SourceFile);
      else Into = nullptr;  // the plain package is in already
    }
    if (!Into) {
      Package->MarkAsFullyLoaded();
      return Package;
    }
    FLoadSession Session;
    Session.Package = Into;
    Session.Source = Source;
    Session.OwnedSource = std::move(Owned);
    std::vector<INT> Requested;
    for (INT i = 0; i < Source->Num(); ++i) {
      // Defaults blocks are left out, as Run applies them on its own and EnsureLoaded would take
      // one for an object to make.
      if (!Source->Get(i).bDefaults) Requested.push_back(i);
    }
    FDepth Guard(Depth);
    // Returns before anything is marked as loaded, so a later request may try again.
    if (Guard.TooDeep()) return Missing("packages load each other too deeply");
    Run(Session, Requested, TRUE);
    // Into and Package are the same unless the package is seek-free; then both are finished, as
    // nothing is left to load for either.
    for (UPackage* Loaded : {Into, Package}) {
      Loaded->MarkAsFullyLoaded();
      // Filling a package from its content is not an edit, so it must not look as if it needed
      // saving.
      Loaded->SetDirtyFlag(FALSE);
    }
    return Package;
  }

  // An object of a loaded package that was collected since: made again from the content, with
  // the objects described inside it.
  UObject* Recreate(UPackage* Package, const FString& PathInPackage) {
    const FContentPackage* Source = nullptr;
    std::unique_ptr<FContentPackage> Owned;
    FString SourceFile, Error;
    // Uses the file the package was loaded from, so the object comes from the same content even if
    // the folders now offer another file by that name.
    UBOOL bFound = GetSource(Package->GetName(), Package->GetFileName(), Source, Owned, SourceFile, Error);
    // The objects of a plain package may have come from its seek-free form defined in code.
    if (!bFound && Error.IsEmpty() && Package->GetFileName().IsEmpty()) {
      bFound = GetSource(Package->GetName() + SEEKFREE_PACKAGE_SUFFIX, FString(), Source, Owned, SourceFile, Error);
    }
    if (!bFound) {
      if (!Error.IsEmpty()) WarnOnce(LOAD_None, Error);
      return nullptr;
    }
    const INT Index = Source->FindIndex(*PathInPackage);
    if (Index == INDEX_NONE || Source->Get(Index).bDefaults) return nullptr;
    FLoadSession Session;
    Session.Package = Package;
    Session.Source = Source;
    Session.OwnedSource = std::move(Owned);
    Session.bRecreate = true;
    // The dot at the end keeps neighbours out: for "group.box" it takes "group.box.part" but not
    // "group.box2".
    const std::string Prefix = PathKey(*PathInPackage) + ".";
    std::vector<INT> Requested{Index};
    for (INT i = 0; i < Source->Num(); ++i) {
      const FContentObject& Def = Source->Get(i);
      if (!Def.bDefaults && PathKey(*Def.Path).starts_with(Prefix)) Requested.push_back(i);
    }
    // No defaults this time: they were applied when the package was first loaded, and a collected
    // object does not undo them.
    Run(Session, Requested, FALSE);
    return Session.Objects[(size_t)Index].State == ELoadState::Done ? Session.Objects[(size_t)Index].Object : nullptr;
  }

  UObject* LoadObject(UClass* Class, UObject* InOuter, const FString& InName, const TCHAR* Filename, DWORD LoadFlags,
                      FString* OutWhy) {
    CheckObjectThread();
    if (!Class) Class = UObject::StaticClass();
    FString Path = InName;
    Path.Trim();
    Path.TrimTrailing();
    // Class'Path' as text imports write it.
    const INT Quote = Path.InStr("'");
    // For "Class'A.B'" the first quote is at 5 and the length is 10, so 10 - 5 - 2 = 3 characters
    // from position 6 give "A.B". The class in front is dropped; the Class argument decides what
    // is accepted.
    if (Quote != INDEX_NONE && Path.EndsWith("'") && Path.Len() > Quote + 1)
      Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
    // "None" is a valid way to name no object, so this is null without a warning or a reason.
    if (Path.IsEmpty() || Path == "None") return nullptr;
    if (InOuter && InOuter != ANY_PACKAGE) Path = InOuter->GetPathName() + "." + Path;

    // Fills in OutWhy and also warns, so callers that word their own message pass LOAD_NoWarn
    // along with it.
    auto Missing = [&](const FString& Why) -> UObject* {
      if (OutWhy) *OutWhy = Why;
      WarnOnce(LoadFlags, FString::Printf("Failed to load '%s %s': %s", *Class->GetName(), *Path, *Why));
      return nullptr;
    };
    // Objects are searched for without regard to class and tested here, so the message can say
    // what was found instead of that nothing was.
    auto Checked = [&](UObject* Object) -> UObject* {
      if (Object->IsA(Class)) return Object;
      return Missing(FString::Printf("it is a %s", *Object->GetClass()->GetName()));
    };

    const TArray<FString> Parts = SplitPath(Path);
    if (Parts.Num() == 0) return Missing("it is not an object path");
    if (Parts.Num() == 1) {
      // A single name is a package, or any object of the class by that name.
      if (Class != UObject::StaticClass() && !Class->IsChildOf(UPackage::StaticClass())) {
        if (UObject* Found = UObject::StaticFindObject(Class, ANY_PACKAGE, *Path)) return Found;
        return Missing("a path names its package first (Package.Object)");
      }
      // An object already at the top level is returned as it is; this does not start loading a
      // package that merely exists.
      if (UObject* Found = UObject::StaticFindObjectFast(nullptr, nullptr, FName(*Path, FNAME_Find)))
        return Checked(Found);
      FString Why;
      UPackage* Package = LoadPackage(nullptr, Filename ? Filename : *Path, LoadFlags, &Why);
      return Package ? Checked(Package) : Missing(Why);
    }

    const FString PackageName = Parts[0];
    const FString Rest = JoinPath(Parts, 1);
    if (FLoadSession* Session = FindSessionByName(PackageName)) {
      const INT Index = FindInSession(*Session, Rest);
      if (Index != INDEX_NONE) {
        // Constructed is enough here: if A and B refer to each other, importing A makes B, and B's
        // import later finds A. A null result falls through to the ordinary search.
        if (UObject* Object = EnsureConstructed(*Session, Index)) return Checked(Object);
      }
    }
    // An object in memory is returned without touching its package's content.
    if (UObject* Found = UObject::StaticFindObject(nullptr, nullptr, *Path)) return Checked(Found);
    FString Why;
    UPackage* Package = LoadPackage(nullptr, Filename ? Filename : *PackageName, LoadFlags, &Why);
    if (!Package) return Missing(Why);
    UObject* Found = UObject::StaticFindObject(nullptr, nullptr, *Path);
    // The package is in but the object is not, so it may have been collected. This is skipped
    // while the package is still loading, and when Filename led to a package with another name,
    // whose content does not describe this path.
    if (!Found && !FindSession(Package) && Package->GetName().Equals(PackageName)) Found = Recreate(Package, Rest);
    if (!Found) return Missing(FString::Printf("%s has no object %s", *PackageName, *Rest));
    return Checked(Found);
  }

  // Starts afresh from Folders. Texts read ahead are dropped, as the files may have changed;
  // definitions in code stay.
  void Rescan() {
    Files.clear();
    Preloaded.clear();
    Warned.clear();
    const FString Wildcard = FString("*.") + FContentRegistry::ContentFileExtension;
    for (const FString& Folder : Folders) {
      FString Dir = Folder;
      while (Dir.Len() > 1 && (Dir.EndsWith("/") || Dir.EndsWith("\\"))) Dir = Dir.LeftChop(1);
      // A folder that does not exist is passed over silently.
      if (Dir.IsEmpty() || !GFileManager->DirectoryExists(*Dir)) continue;
      TArray<FString> Found;
      GFileManager->FindFilesRecursive(Found, *Dir, *Wildcard, TRUE, FALSE);
      for (const FString& Path : Found) {
        const FString Name = FFilename(Path).GetBaseFilename();
        // emplace keeps the entry that is there, so a file in a folder listed earlier wins over
        // one in a later folder.
        auto Inserted = Files.emplace(Lower(Name), Path);
        if (!Inserted.second) {
          debugf(NAME_Warning, "The content files %s and %s both hold the package %s: the first is used",
                 *Inserted.first->second, *Path, *Name);
        }
      }
    }
  }
};

// ----------------------------------------------------------------------------------------------
// The registry.

FContentRegistry::FContentRegistry() : Impl(std::make_unique<FImpl>()) {
  // Only noted, not scanned: Files stays empty until SetContentFolders or RescanContentFolders is
  // called.
  Impl->Folders.AddItem(FString(DefaultContentFolder));
  // The registry lives for the process.
  GObjectPathResolver.AddPermanent(&ResolveContentPath);
}

FContentRegistry::~FContentRegistry() = default;

FContentRegistry& FContentRegistry::Get() {
  // Never destroyed: objects may be loaded while the process exits.
  static FContentRegistry* Registry = new FContentRegistry;
  return *Registry;
}

// Takes the folders from the configuration and scans them. Without a configuration, or with no
// folders in it, the default folder is used.
void FContentRegistry::StaticInit() {
  FContentRegistry& Registry = Get();
  TArray<FString> Folders;
  if (GConfig) GConfig->GetArray("Core.System", "ContentPaths", Folders, GEngineIni);
  if (Folders.Num() == 0) Folders.AddItem(FString(DefaultContentFolder));
  Registry.SetContentFolders(Folders);
}

void FContentRegistry::SetContentFolders(const TArray<FString>& Folders) {
  Impl->Folders = Folders;
  // Scans at once, so the package files always match the folders just set.
  Impl->Rescan();
}

const TArray<FString>& FContentRegistry::GetContentFolders() const { return Impl->Folders; }

void FContentRegistry::RescanContentFolders() { Impl->Rescan(); }

UBOOL FContentRegistry::FindPackageFile(const TCHAR* PackageName, FString& OutFilename) const {
  if (!PackageName || !*PackageName) return FALSE;
  // A path or a name with an extension works as well, since only the base name is looked up.
  const FString Name = FFilename(PackageName).GetBaseFilename();
  const std::string Key = Lower(Name);
  auto Defined = Impl->Defined.find(Key);
  if (Defined != Impl->Defined.end()) {
    // A package defined in code has no file, so its name is given in place of one. Definitions are
    // asked first, in the same order as GetSource.
    OutFilename = Defined->second->GetName();
    return TRUE;
  }
  auto Found = Impl->Files.find(Key);
  if (Found == Impl->Files.end()) return FALSE;
  OutFilename = Found->second;
  return TRUE;
}

UBOOL FContentRegistry::PackageFileExists(const TCHAR* PackageName) const {
  FString Ignored;
  return FindPackageFile(PackageName, Ignored);
}

void FContentRegistry::GetPackageNames(TArray<FString>& OutNames) const {
  std::map<std::string, FString> Names;
  for (const auto& [Key, File] : Impl->Files) Names.emplace(Key, FFilename(File).GetBaseFilename());
  // Assignment, not emplace: a package that has both a file and a definition is listed once, with
  // the definition's spelling. The map puts the names in order of their lower-case form.
  for (const auto& [Key, Package] : Impl->Defined) Names[Key] = Package->GetName();
  OutNames.Empty();
  for (const auto& [Key, Name] : Names) OutNames.AddItem(Name);
}

FContentPackage& FContentRegistry::DefinePackage(const TCHAR* PackageName) {
  // A package missing before may be found from now on, so old warnings no longer hold.
  Impl->Warned.clear();
  std::unique_ptr<FContentPackage>& Package = Impl->Defined[Lower(PackageName)];
  // A package already defined is returned with its content, so a second call adds to it. The
  // reference stays good until the definition is removed.
  if (!Package) Package = std::make_unique<FContentPackage>(PackageName);
  return *Package;
}

// Destroys the description, and with it the references DefinePackage gave out; objects already
// loaded from it stay. The result says whether there was one.
UBOOL FContentRegistry::RemovePackageDefinition(const TCHAR* PackageName) {
  Impl->Warned.clear();
  return Impl->Defined.erase(Lower(PackageName)) > 0;
}

UBOOL FContentRegistry::PreloadPackage(const TCHAR* PackageName) {
  auto Found = Impl->Files.find(Lower(FString(PackageName ? PackageName : "")));
  // No file is not a failure: there is nothing to read ahead, and the load itself reports a
  // missing package. FALSE means that the file could not be read.
  if (Found == Impl->Files.end()) return TRUE;
  FString Text;
  if (!appLoadFileToString(Text, *Found->second)) return FALSE;
  // Only the text is kept; GetSource parses it when the package loads, and Rescan drops it if that
  // has not happened by then.
  Impl->Preloaded[Found->second.GetStdString()] = std::move(Text);
  return TRUE;
}

UPackage* FContentRegistry::LoadPackage(UPackage* InOuter, const TCHAR* Filename, DWORD LoadFlags) {
  return Impl->LoadPackage(InOuter, Filename, LoadFlags, nullptr);
}

UObject* FContentRegistry::LoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                                      DWORD LoadFlags) {
  return Impl->LoadObject(Class, InOuter, FString(Name ? Name : ""), Filename, LoadFlags, nullptr);
}

UClass* FContentRegistry::LoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                                    DWORD LoadFlags) {
  if (!BaseClass) BaseClass = UObject::StaticClass();
  const FString Text(Name ? Name : "");
  UClass* Class = nullptr;
  // A class renamed since: its redirect first, as content gets it.
  const FName Short(*LastPart(Text), FNAME_Find);
  // Only the last name counts for a redirect, so "Pkg.OldName" and "OldName" are redirected alike.
  const FName Redirect = Short.IsNone() ? FName() : FindClassRedirect(Short);
  if (!Redirect.IsNone())
    Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, *Redirect.ToString()));
  FString Why;
  // Also tried when a redirect leads to no class. Silent here, as the reason goes into the single
  // warning below.
  if (!Class) Class = Cast<UClass>(Impl->LoadObject(UClass::StaticClass(), InOuter, Text, Filename, LOAD_NoWarn, &Why));
  if (!Class) {
    Impl->WarnOnce(LoadFlags,
                   FString::Printf("Failed to load the class '%s': %s", *Text, Why.IsEmpty() ? "there is none" : *Why));
    return nullptr;
  }
  // BaseClass itself passes this test, not only the classes derived from it.
  if (!Class->IsChildOf(BaseClass)) {
    Impl->WarnOnce(LoadFlags, FString::Printf("Failed to load the class '%s': %s is not a %s", *Text, *Class->GetName(),
                                              *BaseClass->GetName()));
    return nullptr;
  }
  return Class;
}

void FContentRegistry::ResetMissingWarnings() { Impl->Warned.clear(); }

// ----------------------------------------------------------------------------------------------
// The object system's loading calls.

FString GetSeekFreeBaseName(const FString& PackageName) {
  const INT SuffixLen = appStrlen(SEEKFREE_PACKAGE_SUFFIX);
  // A name that is nothing but the suffix has no plain form and gives an empty result, which
  // callers read as not seek-free.
  if (PackageName.Len() <= SuffixLen || !PackageName.EndsWith(SEEKFREE_PACKAGE_SUFFIX)) return FString();
  return PackageName.LeftChop(SuffixLen);
}

UPackage* UObject::LoadPackage(UPackage* InOuter, const TCHAR* Filename, DWORD LoadFlags) {
  return FContentRegistry::Get().LoadPackage(InOuter, Filename, LoadFlags);
}

UObject* UObject::StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                                   DWORD LoadFlags, UPackageMap* /*Sandbox*/, UBOOL /*bAllowObjectReconciliation*/) {
  return FContentRegistry::Get().LoadObject(Class, InOuter, Name, Filename, LoadFlags);
}

UClass* UObject::StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                                 DWORD LoadFlags, UPackageMap* /*Sandbox*/) {
  return FContentRegistry::Get().LoadClass(BaseClass, InOuter, Name, Filename, LoadFlags);
}
