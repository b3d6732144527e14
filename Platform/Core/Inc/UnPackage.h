// Loading by path: the load flags and the typed forms of UObject::StaticLoadObject and
// UObject::StaticLoadClass. Packages come from the content registry (UnContentRegistry.h):
//
//   UGloamHeroSettings* Settings =
//       LoadObject<UGloamHeroSettings>(nullptr, TEXT("Prog_GP_Settings.Settings_GloamHero"), nullptr, LOAD_NoWarn);
//
// The first part of a path names the package; it is loaded when it is not in memory yet, with
// the packages its objects refer to. Failures give null, never a crash.
#pragma once

#include "CoreTypes.h"
#include "UnObjBase.h"
#include "UnObjPackage.h"
#include "UnObject.h"
#include "UnString.h"

// Load flags. Only the warning flags change what loading does here; the others are kept so that
// the engine's callers can pass them.
enum ELoadFlags : DWORD {
  LOAD_None = 0x0000,
  LOAD_SeekFree = 0x0001,
  // Say nothing when the object or package is missing.
  LOAD_NoWarn = 0x0008,
  LOAD_NoVerify = 0x0080,
  // Quiet loading: also says nothing when missing.
  LOAD_Quiet = 0x2000,
};

// The seek-free form of a package, "<Name>_SF", holds the objects of the package "<Name>" (a
// loader asks for it when there is no file of the plain package): they load into that one.
inline constexpr const TCHAR* SEEKFREE_PACKAGE_SUFFIX = TEXT("_SF");
// "<Name>" for a package name "<Name>_SF" (the suffix matched without regard to case); empty for
// any other name.
FString GetSeekFreeBaseName(const FString& PackageName);

template <class T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, DWORD LoadFlags = LOAD_None,
              UPackageMap* Sandbox = nullptr) {
  GloamCheckDeclaredClass<T>();
  return static_cast<T*>(UObject::StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox));
}

template <class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, DWORD LoadFlags = LOAD_None,
                  UPackageMap* Sandbox = nullptr) {
  GloamCheckDeclaredClass<T>();
  return UObject::StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox);
}
