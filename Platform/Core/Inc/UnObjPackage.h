// UPackage: the outermost object of a group of objects, and the transient package that holds
// objects made at run time. Groups inside a package are packages too. The content registry
// (UnContentRegistry.h) loads packages from content; UnPackage.h has the loading calls.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnObjBase.h"
#include "UnObject.h"
#include "UnString.h"

// Package flags.
enum EPackageFlags : DWORD {
  PKG_AllowDownload = 0x0001,
  PKG_ClientOptional = 0x0002,
  PKG_ServerSideOnly = 0x0004,
  PKG_Cooked = 0x0008,
  PKG_Unsecure = 0x0010,
  PKG_SavedWithNewerVersion = 0x0020,
  PKG_Need = 0x8000,
  PKG_Compiling = 0x00010000,
  PKG_ContainsMap = 0x00020000,
  PKG_Trash = 0x00040000,
  PKG_DisallowLazyLoading = 0x00080000,
  PKG_PlayInEditor = 0x00100000,
  PKG_ContainsScript = 0x00200000,
  PKG_ContainsDebugInfo = 0x00400000,
  PKG_RequireImportsAlreadyLoaded = 0x00800000,
  PKG_StoreCompressed = 0x02000000,
  PKG_StoreFullyCompressed = 0x04000000,
  PKG_ContainsInlinedShaders = 0x08000000,
  PKG_ContainsFaceFXData = 0x10000000,
  PKG_NoExportAllowed = 0x20000000,
  PKG_StrippedSource = 0x40000000,
};

class UPackage : public UObject {
  DECLARE_CLASS(UPackage, UObject, 0, Core)

public:
  DWORD PackageFlags = 0;

  UBOOL HasAnyPackageFlags(DWORD Flags) const { return (PackageFlags & Flags) != 0; }
  // Changed since loaded or saved.
  UBOOL IsDirty() const { return bDirty; }
  void SetDirtyFlag(UBOOL bIsDirty) { bDirty = bIsDirty; }

  // The content file the package was loaded from; empty when it was not read from a file.
  const FString& GetFileName() const { return FileName; }
  void SetFileName(const FString& InFileName) { FileName = InFileName; }
  // Whether its content has been loaded (or it has none to load): loading it again does nothing.
  UBOOL IsFullyLoaded() const { return bHasBeenFullyLoaded; }
  void MarkAsFullyLoaded(UBOOL bLoaded = TRUE) { bHasBeenFullyLoaded = bLoaded; }

  // The top-level package of that name, made (public, standalone) when there is none. Null,
  // with the error reported, for an invalid name or a name taken by something else.
  static UPackage* CreatePackage(const TCHAR* PackageName);

  // Set by its loader: the file version the package was saved with, which objects that changed
  // their layout read in PostLoad. Content is written in the current version.
  INT GetFileVersion() const { return FileVersion; }
  void SetFileVersion(INT InVersion) { FileVersion = InVersion; }

private:
  NOT_REFLECTED UBOOL bDirty = FALSE;
  NOT_REFLECTED UBOOL bHasBeenFullyLoaded = FALSE;
  NOT_REFLECTED FString FileName;
  NOT_REFLECTED INT FileVersion = GPackageFileVersion;
};
