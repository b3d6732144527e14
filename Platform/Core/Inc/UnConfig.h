// The configuration cache: ini files read once, kept by name, read and changed through typed
// getters and setters, and written back when flushed. Also the check that rebuilds a generated
// file from its default file chain, and the table of the engine's configuration file kinds.
//
// Syntax: "[Section]" lines and "Key=Value" lines; the value runs to the end of the line with the
// surrounding blanks trimmed, and a value in double quotes keeps its blanks and loses the quotes.
// Lines starting with ';' or '#' are comments. A key may repeat: every value is kept, in file
// order. Section names and keys match without regard to case. Files load as UTF-8 (with or
// without a byte order mark) or UTF-16 with a byte order mark, and are written as UTF-8.
//
// Array lines: "+Key=V" adds V unless the key already has it, ".Key=V" adds V always, "-Key=V"
// removes that value, "!Key=" removes every value. A plain "Key=V" replaces the values the key
// had from earlier files (parents); repeated plain lines in one file add to each other.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnMap.h"
#include "UnString.h"

#include <memory>

// Size, in TCHARs with the terminator, of the configuration file-name buffers.
enum { MAX_INI_FILENAME = 1024 };

// One section: keys in file order, any number of values per key.
class FConfigSection : public TMultiMap<FString, FString> {
public:
  // Replaces the contents of Out with the values of Key, in file order.
  void GetValues(const FString& Key, TArray<FString>& Out) const;
  // Replaces every value of Key by Values, placed where its first value was (else at the end).
  // An empty Values removes the key. Returns whether anything changed.
  UBOOL SetValues(const FString& Key, const TArray<FString>& Values);
};

// One configuration file in memory. Sections keep their address until they are removed or the
// file is emptied or read again, so a section pointer may be held across other look-ups.
class FConfigFile {
public:
  typedef TMap<FString, std::unique_ptr<FConfigSection>> FSectionMap;

  // Changed since read or last written.
  UBOOL Dirty = FALSE;
  // Never written by a flush (a detached file).
  UBOOL NoSave = FALSE;
  // Rebuilt from its default files by this process's outdatedness check.
  UBOOL bRebuilt = FALSE;
  // The values that the last text's "+Key=" and "-Key=" lines looked at to find their value among
  // the key's: tests bound how it grows with the text.
  INT UniqueValueSteps = 0;

  FConfigFile();
  ~FConfigFile();
  FConfigFile(FConfigFile&&) noexcept;
  FConfigFile& operator=(FConfigFile&&) noexcept;
  FConfigFile(const FConfigFile&) = delete;
  FConfigFile& operator=(const FConfigFile&) = delete;

  FConfigSection* FindSection(const FString& Name);
  const FConfigSection* FindSection(const FString& Name) const;
  FConfigSection& FindOrAddSection(const FString& Name);
  UBOOL RemoveSection(const FString& Name);
  INT NumSections() const { return Sections.Num(); }
  // Sections in file order: for (auto& Pair : File.GetSections()) Pair.Key, *Pair.Value.
  const FSectionMap& GetSections() const { return Sections; }
  void GetSectionNames(TArray<FString>& Out) const;
  void Empty();

  // Replaces the contents with the file's. False, contents untouched, when it cannot be read.
  UBOOL Read(const TCHAR* Filename);
  // Applies the file's lines over the current contents, as a child over its parents.
  UBOOL Combine(const TCHAR* Filename);
  // Applies ini text over the current contents (as Combine does with a file's text).
  void ProcessText(const FString& Text);
  // The contents in ini syntax: sections and keys in order; values with outer blanks or outer
  // quotes are quoted, and line breaks inside a value are written as "\n" and "\r" so that a
  // value can never start a line of its own.
  FString ToText() const;
  // Writes ToText() atomically (the old file stays whole if writing fails). Leaves Dirty alone.
  UBOOL Write(const TCHAR* Filename) const;

  // Builds the file from DefaultFile and the parents that its "[Configuration]" section names
  // with "BasedOn=" (each relative to the naming file's folder, else to the working folder as
  // given), parents first. The BasedOn keys are not kept. OutChain, when given, receives the files
  // read, parents first. False when a file of the chain is missing or unreadable or the chain
  // loops; Out is then untouched.
  static UBOOL BuildFromDefaults(const TCHAR* DefaultFile, FConfigFile& Out, TArray<FString>* OutChain = nullptr);

  // Ini text from a file's bytes: a UTF-8 or UTF-16 byte order mark decides, else UTF-8 (read as
  // Windows-1252 when it is not valid UTF-8).
  static FString DecodeText(const void* Bytes, INT Count);

private:
  FSectionMap Sections;
};

// What the outdatedness check did.
enum EIniCheckResult : INT {
  INICHECK_UpToDate,      // the generated file was current and is loaded as it is
  INICHECK_Updated,       // rebuilt from its defaults (or the overlay applied) and written
  INICHECK_KeptOutdated,  // outdated, but the confirmation said to keep it; loaded as it is
  INICHECK_NoDefault,     // no default file to check against; the generated file is loaded as it is
  INICHECK_Failed,        // see CheckIniForOutdatedness
};

// How the outdatedness check compares the generated file with the other file.
enum EIniCheckMode : INT {
  // Against its default file chain: rebuild when missing, older than any file of the chain, or
  // forced.
  INICHECK_Default = 1,
  // Against an overlay file that may not exist (the renderer's own settings): apply its lines
  // over the generated file when it is newer than the generated file, or when the generated file
  // was just rebuilt.
  INICHECK_Overlay = 3,
};


class FConfigCacheIni {
public:
  FConfigCacheIni();
  // Flushes.
  ~FConfigCacheIni();
  FConfigCacheIni(const FConfigCacheIni&) = delete;
  FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

  // The configuration factory start-up creates GConfig with.
  static FConfigCacheIni* Factory();
  // The cache's name for a file: '\' as '/', "." and "x/.." folded (leading ".." kept).
  static FString NormalizeFilename(const TCHAR* Filename);

  // The cached file, loaded from disk when not cached yet. Missing on disk: an empty file when
  // bCreateIfNotFound, else null.
  FConfigFile* Find(const TCHAR* Filename, UBOOL bCreateIfNotFound);
  // (Re)loads the file from disk into the cache, dropping unsaved changes. False, cache unchanged,
  // when it cannot be read.
  UBOOL LoadFile(const TCHAR* Filename);
  // Puts File into the cache under Filename, replacing what was cached there.
  FConfigFile& SetFile(const TCHAR* Filename, FConfigFile&& File);
  // Forgets the file without writing it.
  void UnloadFile(const TCHAR* Filename);
  // The cached file will never be written by a flush.
  void Detach(const TCHAR* Filename);
  void Dirty(const TCHAR* Filename);
  // Writes the dirty files (or only Filename) back; bRemoveFromCache then drops them, except a
  // file that could not be written, which stays cached and dirty. False when a write failed.
  UBOOL Flush(UBOOL bRemoveFromCache, const TCHAR* Filename = nullptr);
  void GetFilenames(TArray<FString>& Out) const;

  // Getters return false when the file, section or key is missing. Numbers and truth values that
  // do not parse as a whole also give false, and the typed getters leave Value untouched then, so
  // callers can preset a default. With several values, the scalar getters read the last one.
  // GetString empties Value on a miss.
  UBOOL GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* Filename);
  UBOOL GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* Filename);
  UBOOL GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* Filename);
  UBOOL GetDouble(const TCHAR* Section, const TCHAR* Key, DOUBLE& Value, const TCHAR* Filename);
  // "True", "Yes", "On", "1" and "False", "No", "Off", "0", in any case.
  UBOOL GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* Filename);
  // Replaces Out with every value of Key in file order; returns how many.
  INT GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Out, const TCHAR* Filename);
  // Replaces Out with the section's "Key=Value" lines, or its pairs, in file order.
  UBOOL GetSection(const TCHAR* Section, TArray<FString>& Lines, const TCHAR* Filename);
  UBOOL GetSection(const TCHAR* Section, TMultiMap<FString, FString>& Out, const TCHAR* Filename);
  UBOOL GetSectionNames(const TCHAR* Filename, TArray<FString>& Out);
  // Replaces Out with the names of the per-object sections ("ObjectName ClassName") of ClassName,
  // in file order; false when there are none.
  UBOOL GetPerObjectConfigSections(const TCHAR* Filename, const TCHAR* ClassName, TArray<FString>& Out,
                                   INT MaxResults = 0x7fffffff);
  // The section itself. bForce creates the file and section when missing; unless bConst, the
  // file is marked dirty since the caller may change it.
  FConfigSection* GetSectionPrivate(const TCHAR* Section, UBOOL bForce, UBOOL bConst, const TCHAR* Filename);

  // Setters create the file and section when needed and mark the file dirty when its contents
  // change. They refuse (false) a section or key that could not be read back as written: empty,
  // with a line break, a key with '=' or a leading "[;#+-.!", a section name with ']', either
  // with outer blanks.
  UBOOL SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* Filename);
  UBOOL SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* Filename);
  // The shortest text that reads back as the same number.
  UBOOL SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* Filename);
  UBOOL SetDouble(const TCHAR* Section, const TCHAR* Key, DOUBLE Value, const TCHAR* Filename);
  // "True" or "False".
  UBOOL SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* Filename);
  // Replaces every value of Key; an empty array removes the key.
  UBOOL SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values, const TCHAR* Filename);
  // Replaces the section's contents.
  UBOOL SetSection(const TCHAR* Section, const TMultiMap<FString, FString>& Values, const TCHAR* Filename);
  // True when the key was there.
  UBOOL RemoveKey(const TCHAR* Section, const TCHAR* Key, const TCHAR* Filename);
  // Removes the section's keys; the (empty) section stays.
  UBOOL EmptySection(const TCHAR* Section, const TCHAR* Filename);
  // Removes the section itself.
  UBOOL RemoveSection(const TCHAR* Section, const TCHAR* Filename);

  // Brings GeneratedFile up to date with OtherFile (its default file, or an overlay: see
  // EIniCheckMode) and leaves it loaded in this cache. GForceRegenerateInis forces the update;
  // with GNoAutoIniUpdate an existing outdated file is replaced only when a listener of
  // GIniUpdateConfirmation says yes (without one it is kept). Failed: the default chain
  // could not be read (a parent is missing or the chain loops), the updated file could not be
  // written (it is cached and dirty, so a later flush retries), the mode is unknown, or an overlay
  // has no generated file to apply to. After a failure the cache holds the best there is: the
  // generated file as it was, else the rebuilt one.
  EIniCheckResult CheckIniForOutdatedness(const TCHAR* GeneratedFile, const TCHAR* OtherFile, INT Mode);

  static FString MakePerObjectSectionName(const TCHAR* ObjectName, const TCHAR* ClassName);

private:
  FConfigSection* FindSectionForRead(const TCHAR* Section, const TCHAR* Filename);
  const FString* FindLastValue(const TCHAR* Section, const TCHAR* Key, const TCHAR* Filename);
  FConfigSection* FindSectionForWrite(const TCHAR* Section, const TCHAR* Filename, FConfigFile*& OutFile);
  EIniCheckResult CheckAgainstDefaults(const FString& GeneratedFile, const FString& DefaultFile);
  EIniCheckResult CheckAgainstOverlay(const FString& GeneratedFile, const FString& OverlayFile);

  TMap<FString, std::unique_ptr<FConfigFile>> Files;
};

// The engine's configuration cache, created by start-up through FConfigCacheIni::Factory.
extern FConfigCacheIni* GConfig;

// Set by start-up from its switches ("REGENERATEINIS", "NOAUTOINIUPDATE").
extern UBOOL GForceRegenerateInis;
extern UBOOL GNoAutoIniUpdate;

// Asked, when automatic updates are off, whether an outdated generated file may be replaced: a
// listener that answers true replaces it. Without listeners every outdated file is kept.
extern TMulticastHook<bool(const TCHAR* GeneratedFile, const TCHAR* OtherFile)> GIniUpdateConfirmation;

// GConfig->CheckIniForOutdatedness; Failed without a GConfig.
EIniCheckResult appCheckIniForOutdatedness(const TCHAR* GeneratedFile, const TCHAR* OtherFile, INT Mode);

// The engine's configuration file names, filled by start-up.
extern TCHAR GEngineIni[MAX_INI_FILENAME];
extern TCHAR GGameIni[MAX_INI_FILENAME];
extern TCHAR GInputIni[MAX_INI_FILENAME];
extern TCHAR GUIIni[MAX_INI_FILENAME];
extern TCHAR GCompatIni[MAX_INI_FILENAME];
extern TCHAR GLightmassIni[MAX_INI_FILENAME];
extern TCHAR GEditorIni[MAX_INI_FILENAME];
extern TCHAR GDefaultEngineIni[MAX_INI_FILENAME];
extern TCHAR GDefaultGameIni[MAX_INI_FILENAME];
extern TCHAR GDefaultInputIni[MAX_INI_FILENAME];
extern TCHAR GDefaultUIIni[MAX_INI_FILENAME];
extern TCHAR GDefaultCompatIni[MAX_INI_FILENAME];
extern TCHAR GDefaultLightmassIni[MAX_INI_FILENAME];
extern TCHAR GDefaultEditorIni[MAX_INI_FILENAME];

// A kind of configuration file ("Engine", "Game", ...; classes name theirs as config(Kind)) with
// its generated and default file names, each a buffer of MAX_INI_FILENAME TCHARs.
struct FConfigFileKind {
  const TCHAR* Name;
  TCHAR* GeneratedIni;
  TCHAR* DefaultIni;
};

// The kinds: the engine's (Compat, Lightmass, Engine, Game, Input, UI, Editor, over the globals
// above) first, then those added, in the order added.
INT appGetConfigFileKindCount();
FConfigFileKind& appGetConfigFileKind(INT Index);
// By name, without regard to case; null when unknown.
FConfigFileKind* appFindConfigFileKind(const TCHAR* Name);
// Adds a kind with empty file names (or returns the one of that name). Entries never move.
FConfigFileKind& appAddConfigFileKind(const TCHAR* Name);
