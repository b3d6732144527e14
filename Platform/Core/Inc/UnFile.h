// Files and folders: the file manager, path mapping, path helpers and the user's folders.
//
// Every path is UTF-8 and may use '/' or '\'. Before any operation a path is mapped: '\' becomes
// '/', repeated separators collapse, "." and ".." fold as written (as Windows folds them, without
// looking at links), a relative path is taken from the current directory, and when the path does
// not exist as written each component is looked up without regard to (ASCII) case, an exact
// match first, else the first match in sorted order. Components that do not exist keep the
// spelling they were given, so a new file lands in the existing folder whatever case the caller
// wrote that folder in.
//
// Sharing follows Windows' rules, kept inside this process only (other processes can always open
// the files): any number of readers; one writer; a writer opened without FILEWRITE_AllowRead keeps
// readers out and cannot open while a reader is open.
//
// Read-only means what Windows' attribute means: the owner's write bit is clear (or the process
// cannot write the file). It is honoured even when running as root.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

#include <utility>

class FArchive;

enum EFileWrite : DWORD {
  FILEWRITE_NoFail = 0x01,             // failing to open is a fatal error
  FILEWRITE_NoReplaceExisting = 0x02,  // fail when the file exists
  FILEWRITE_EvenIfReadOnly = 0x04,     // clear the read-only state first
  FILEWRITE_Unbuffered = 0x08,         // every Serialize goes straight to the file
  FILEWRITE_Append = 0x10,             // keep the contents and start at the end
  FILEWRITE_AllowRead = 0x20,          // readers may open the file while it is written
};

enum EFileRead : DWORD {
  FILEREAD_NoFail = 0x01,  // failing to open is a fatal error
  FILEREAD_Silent = 0x02,  // accepted for the engine's callers; failures are never reported anyway
};

class FFileManager {
public:
  constexpr FFileManager() = default;
  virtual ~FFileManager() = default;
  FFileManager(const FFileManager&) = delete;
  FFileManager& operator=(const FFileManager&) = delete;

  // Null when the file is missing, is not a regular file, or is kept by a writer of this process.
  virtual FArchive* CreateFileReader(const TCHAR* Filename, DWORD ReadFlags = 0);
  // Creates missing parent folders. Null when the file cannot be opened, is read-only (without
  // FILEWRITE_EvenIfReadOnly), exists (with FILEWRITE_NoReplaceExisting) or is open here in a way
  // the sharing rules refuse. Without FILEWRITE_Append an existing file is emptied, but only once
  // the sharing rules allow the open.
  virtual FArchive* CreateFileWriter(const TCHAR* Filename, DWORD WriteFlags = 0);

  // -1 when missing or not a regular file.
  virtual SQWORD FileSize(const TCHAR* Filename);
  // A missing file counts as deleted unless bRequireExists. Never deletes a folder.
  virtual UBOOL Delete(const TCHAR* Filename, UBOOL bRequireExists = FALSE, UBOOL bEvenReadOnly = FALSE);
  // Renames (a file or a folder), or copies and deletes across file systems. Creates the missing
  // parent folders of Dest. bEvenIfReadOnly allows replacing a read-only Dest. Moving a name onto
  // itself in another case changes its case.
  virtual UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL bReplace = TRUE, UBOOL bEvenIfReadOnly = FALSE);
  // Copies a file with its permissions and modification time, through a temporary file in Dest's
  // folder renamed into place, so that a failed copy never leaves a partial Dest.
  virtual UBOOL Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL bReplace = TRUE, UBOOL bEvenIfReadOnly = FALSE);
  // TRUE when the folder exists afterwards. bTree creates missing parents too.
  virtual UBOOL MakeDirectory(const TCHAR* Path, UBOOL bTree = FALSE);
  // Without bTree the folder must be empty. With bTree its contents go too; links inside are
  // removed, never followed.
  virtual UBOOL DeleteDirectory(const TCHAR* Path, UBOOL bRequireExists = FALSE, UBOOL bTree = FALSE);
  // Replaces Result with the names (without folder) of the entries in the wildcard's folder whose
  // names match its last component: '*' any run, '?' one character, without regard to case;
  // "*.*" matches every name. Sorted by name without regard to case, then by bytes.
  virtual void FindFiles(TArray<FString>& Result, const TCHAR* Wildcard, UBOOL bFiles, UBOOL bDirectories);
  // Appends the paths ("StartDirectory/sub/name", in StartDirectory's spelling with '/') of every
  // matching entry below StartDirectory, folder by folder in FindFiles' order. Links to folders
  // are not entered.
  virtual void FindFilesRecursive(TArray<FString>& Result, const TCHAR* StartDirectory, const TCHAR* Wildcard,
                                  UBOOL bFiles, UBOOL bDirectories);

  // Last modification, in seconds since 1970 (UTC); -1 when missing.
  virtual DOUBLE GetFileTimestamp(const TCHAR* Filename);
  // Seconds since the last modification by the real wall clock (a fake clock does not move file
  // times); -1 when missing.
  virtual DOUBLE GetFileAgeSeconds(const TCHAR* Filename);
  virtual UBOOL SetFileTimestamp(const TCHAR* Filename, DOUBLE SecondsSinceEpoch);
  // Sets the modification time to now; FALSE when the file is missing (it is not created).
  virtual UBOOL TouchFile(const TCHAR* Filename);
  virtual UBOOL IsReadOnly(const TCHAR* Filename);
  virtual UBOOL FileExists(const TCHAR* Filename);
  virtual UBOOL DirectoryExists(const TCHAR* Path);

  // The process's current directory, absolute, with a trailing '/'.
  virtual FString GetCurrentDirectory();
  // Makes appBaseDir() the current directory, so the engine's relative paths start from there.
  virtual UBOOL SetDefaultDirectory();
  // Absolute and folded as in the mapping above, without looking at the disk.
  virtual FString ConvertToAbsolutePath(const TCHAR* Filename);
};

extern FFileManager* GFileManager;

// The path mapping. appNormalizePath works on the text alone: separators become '/', repeated ones
// collapse, "." goes, ".." folds into the component before it (a relative path keeps its leading
// ".."), and a trailing separator stays. A relative path that folds to nothing is ".".
FString appNormalizePath(const TCHAR* Path);
// The absolute path an operation uses: normalised, from the current directory, and matched
// against the disk without regard to case as described at the top. Empty for an empty path.
FString appResolvePath(const TCHAR* Path);

// A file path with the engine's helpers. Both separators count; the extension is what follows the
// last '.' of the name.
class FFilename : public FString {
public:
  FFilename() = default;
  FFilename(const TCHAR* In) : FString(In) {}
  FFilename(const FString& In) : FString(In) {}
  FFilename(FString&& In) : FString(std::move(In)) {}

  // Everything before the last separator, without it; empty when there is none.
  FString GetPath() const;
  // The name after the last separator.
  FString GetCleanFilename() const;
  // The name without its extension (and without the path unless bRemovePath is FALSE).
  FString GetBaseFilename(UBOOL bRemovePath = TRUE) const;
  // Without the dot; empty when the name has none.
  FString GetExtension() const;
};

// The program's folder with a trailing '/': the folder of the executable (as the system layer
// reports it, on first use), or what appSetBaseDir set. The text stays valid until the next
// appSetBaseDir.
const TCHAR* appBaseDir();
// For tests and start-up; null or empty takes the executable's folder again.
void appSetBaseDir(const TCHAR* Dir);
// The game's folder: appBaseDir() + "../../GloamGame/", folded to an absolute path with a trailing
// '/'. The program runs from build/bin (tests from build/tests), so this is the repository's (or
// the installed copy's) game folder whatever the current directory is.
FString appGameDir();

// The machine's name and the user's login name, from the system layer (where tests set them).
// Empty when the system has no answer. The text stays valid until the next call on the same thread.
const TCHAR* appComputerName();
const TCHAR* appUserName();

// The user's folders, absolute with a trailing '/', empty when they cannot be found. Each comes
// from, in order: the override set here (tests), its environment variable, and its default.
//   Documents: XDG_DOCUMENTS_DIR, then the user-dirs file of the configuration folder, then
//              $HOME/Documents
//   Config:    XDG_CONFIG_HOME, else $HOME/.config
//   Data:      XDG_DATA_HOME, else $HOME/.local/share
//   Cache:     XDG_CACHE_HOME, else $HOME/.cache
//   Temp:      TMPDIR, else /tmp
// Relative values of the variables are ignored, as the XDG rules say. With bCreate the folder and
// its parents are made, and the result is empty when that fails.
enum EUserFolder : INT {
  USERFOLDER_Documents,
  USERFOLDER_Config,
  USERFOLDER_Data,
  USERFOLDER_Cache,
  USERFOLDER_Temp,
  USERFOLDER_MAX,
};
FString appUserFolder(EUserFolder Folder, UBOOL bCreate = FALSE);
// Null or empty clears the override.
void appSetUserFolder(EUserFolder Folder, const TCHAR* Path);

inline FString appUserDocumentsDir(UBOOL bCreate = FALSE) { return appUserFolder(USERFOLDER_Documents, bCreate); }
inline FString appUserConfigDir(UBOOL bCreate = FALSE) { return appUserFolder(USERFOLDER_Config, bCreate); }
inline FString appUserDataDir(UBOOL bCreate = FALSE) { return appUserFolder(USERFOLDER_Data, bCreate); }
inline FString appUserCacheDir(UBOOL bCreate = FALSE) { return appUserFolder(USERFOLDER_Cache, bCreate); }
inline FString appGetTempDir(UBOOL bCreate = FALSE) { return appUserFolder(USERFOLDER_Temp, bCreate); }
