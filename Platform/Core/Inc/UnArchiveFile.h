// File archives (buffered readers and writers over POSIX files) and the whole-file helpers.
//
// The file manager (UnFile.h) opens files and hands out these archives; the engine's code only
// sees FArchive. Reads past the end and failed writes set the archive's error, never crash.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnString.h"

// Reads a file through a buffer. The size is taken when the file is opened.
class FArchiveFileReader : public FArchive {
public:
  // Takes ownership of the descriptor and of the in-process share record (INDEX_NONE for none).
  FArchiveFileReader(INT InFd, const TCHAR* InFilename, SQWORD InSize, INT InShareHandle = INDEX_NONE);
  ~FArchiveFileReader() override;

  // A read that would pass the end (or meets a failing or shrunk file) sets the error and fills
  // the whole destination with zeros; nothing after the end is ever read.
  void Serialize(void* V, SQWORD Length) override;
  SQWORD Tell() override { return Pos; }
  SQWORD TotalSize() override { return Size; }
  // Outside 0..TotalSize sets the error and leaves the position.
  void Seek(SQWORD InPos) override;
  // FALSE when the archive was in error. Later calls do nothing more.
  UBOOL Close() override;

  const FString& GetFilename() const { return Filename; }

private:
  UBOOL ReadAt(BYTE* Dest, SQWORD Offset, SQWORD Count);

  INT Fd;
  FString Filename;
  SQWORD Size;
  SQWORD Pos = 0;
  BYTE* Buffer;
  SQWORD BufferBase = 0;   // file offset of Buffer[0]
  SQWORD BufferCount = 0;  // valid bytes in Buffer
  INT ShareHandle;
};

// Writes a file through a buffer (or straight through when unbuffered). Not atomic: a writer that
// fails half way leaves a partial file; appSaveArrayToFile and appSaveStringToFile are atomic.
class FArchiveFileWriter : public FArchive {
public:
  // Takes ownership of the descriptor and of the share record; writing starts at InPos.
  FArchiveFileWriter(INT InFd, const TCHAR* InFilename, SQWORD InPos, UBOOL bInUnbuffered = FALSE,
                     INT InShareHandle = INDEX_NONE);
  ~FArchiveFileWriter() override;

  // After a failed write the archive is in error and writes nothing more.
  void Serialize(void* V, SQWORD Length) override;
  SQWORD Tell() override { return Pos; }
  // Flushes, then the file's size.
  SQWORD TotalSize() override;
  // Flushes, then moves; a position past the end leaves a gap of zeros once written past. A
  // negative position sets the error.
  void Seek(SQWORD InPos) override;
  void Flush() override;
  // Flushes and closes; FALSE when any write, the flush or the close failed.
  UBOOL Close() override;

  const FString& GetFilename() const { return Filename; }

private:
  UBOOL WriteAll(const BYTE* Data, SQWORD Count);

  INT Fd;
  FString Filename;
  SQWORD Pos;          // logical position, buffered bytes included
  SQWORD FilePos;  // where Buffer[0] goes in the file
  BYTE* Buffer;    // null when unbuffered
  SQWORD BufferCount = 0;
  INT ShareHandle;
};

// Whole-file helpers. The loaders go through GFileManager (so its mapping and sharing rules
// apply) and leave the result empty when they fail. The savers write atomically: a temporary
// file in the same folder, flushed to disk, renamed over the old one; when anything fails the old
// file stays as it was and no temporary is left. Missing parent folders are created. A read-only
// file is not replaced.
UBOOL appLoadFileToArray(TArray<BYTE>& Result, const TCHAR* Filename, DWORD ReadFlags = 0);
UBOOL appSaveArrayToFile(const TArray<BYTE>& Array, const TCHAR* Filename);

// How text is stored. Files that the engine writes are UTF-8 without a byte-order mark.
enum EFileTextEncoding : INT {
  FILETEXT_UTF8,
  FILETEXT_UTF8WithBOM,
  FILETEXT_UTF16LE,  // with its byte-order mark
  FILETEXT_UTF16BE,  // with its byte-order mark
  FILETEXT_Ansi,     // the Western code page; characters it lacks become '?'
};

// Text from a file's bytes: a UTF-8 mark is dropped, UTF-16 (either order) with its mark is
// converted, text without a mark is UTF-8, or the Western code page when it is not valid UTF-8
// (files written by Windows tools). 0 characters, which the text cannot hold, are dropped.
FString appBytesToText(const BYTE* Bytes, SQWORD Count);
UBOOL appLoadFileToString(FString& Result, const TCHAR* Filename, DWORD ReadFlags = 0);
UBOOL appSaveStringToFile(const FString& String, const TCHAR* Filename, EFileTextEncoding Encoding = FILETEXT_UTF8);

// Test hook for the atomic savers: broadcast before each step, which fails as a real one would
// when a listener returns true. Saves may run on any thread.
enum EAtomicSaveStep : INT {
  ATOMICSAVE_Write,   // writing the temporary file
  ATOMICSAVE_Sync,    // flushing it to disk
  ATOMICSAVE_Rename,  // renaming it over the destination
};
extern TThreadSafeMulticastHook<bool(EAtomicSaveStep Step, const TCHAR* Filename)> GAtomicSaveFaultHook;
