// Buffered file archives over POSIX descriptors, and the whole-file load and atomic save helpers.
#include "UnArchiveFile.h"

#include "UnFile.h"
#include "UnFilePrivate.h"
#include "UnStringConv.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr SQWORD ReaderBufferSize = 64 * 1024;
constexpr SQWORD WriterBufferSize = 64 * 1024;

// A handler that returns true makes the save behave as if that step had failed, and the step
// itself is not run.
bool Fault(EAtomicSaveStep Step, const TCHAR* Filename) { return GAtomicSaveFaultHook.BroadcastUntilHandled(Step, Filename); }

// A literal U+FFFD is fine; a U+FFFD the decoder made up marks bytes that are not UTF-8.
bool IsValidUtf8(const char* Text, SQWORD Len) {
  for (SQWORD Pos = 0; Pos < Len;) {
    INT Bytes = 1;
    // The decoder takes an INT length. The clamp changes no result, as one character needs only a
    // few bytes.
    const SQWORD Left = std::min<SQWORD>(Len - Pos, INT_MAX);
    if (appDecodeUtf8Char(Text + Pos, (INT)Left, Bytes) == UNICODE_REPLACEMENT_CHAR &&
        !(Bytes == 3 && memcmp(Text + Pos, "\xEF\xBF\xBD", 3) == 0)) {
      return false;
    }
    Pos += Bytes;
  }
  return true;
}

FString Utf16BytesToText(const BYTE* Bytes, SQWORD Count, bool bBigEndian) {
  std::u16string Units;
  Units.reserve((size_t)(Count / 2));
  // An odd last byte is dropped, and so are zero units, which the text cannot hold. The bytes 41
  // 00 give 0x0041 in little-endian order.
  for (SQWORD i = 0; i + 1 < Count; i += 2) {
    const UNICHAR Unit = bBigEndian ? (UNICHAR)((Bytes[i] << 8) | Bytes[i + 1]) : (UNICHAR)(Bytes[i] | (Bytes[i + 1] << 8));
    if (Unit != 0) Units.push_back(Unit);
  }
  return appUtf16ToUtf8(Units.data(), (INT)Units.size());
}

// Replaces the file as a whole or reports failure. A link is resolved first, then the parent
// directories are made, and an existing regular file is share-locked and its mode passed on. A
// link whose target does not exist fails in realpath.
UBOOL SaveBytesAtomically(const void* Data, SQWORD Count, const TCHAR* Filename) {
  std::string Path = appResolvePath(Filename).GetStdString();
  if (Path.empty() || Count < 0) return FALSE;
  struct stat St;
  if (lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    // Save through a link to its target rather than replacing the link with a file.
    char* Target = realpath(Path.c_str(), nullptr);
    if (!Target) return FALSE;
    Path = Target;
    free(Target);
  }
  if (!FilePrivate::MakeParentDirectories(Path)) return FALSE;

  INT Share = INDEX_NONE;
  mode_t Mode = 0;
  const mode_t* KeepMode = nullptr;
  // Looks again because Path may now name the link's target, and the earlier result described the
  // link itself.
  if (stat(Path.c_str(), &St) == 0) {
    if (!S_ISREG(St.st_mode) || FilePrivate::IsReadOnly(Path, St)) return FALSE;
    // Saving over a file open here is refused, as opening it for writing would be.
    Share = FilePrivate::AcquireShare(St, FilePrivate::SHARE_Write);
    if (Share == INDEX_NONE) return FALSE;
    Mode = St.st_mode;
    KeepMode = &Mode;
  }
  FilePrivate::FAtomicFile Out;
  // The chain stops at the first failure, so Commit is reached only after Open, Write and Sync
  // have all succeeded.
  const bool bSaved = Out.Open(Path, KeepMode) &&
                      !Fault(ATOMICSAVE_Write, Filename) && Out.Write(Data, (SIZE_T)Count) &&
                      !Fault(ATOMICSAVE_Sync, Filename) && Out.Sync() &&
                      !Fault(ATOMICSAVE_Rename, Filename) && Out.Commit(true);
  Out.Abort();
  FilePrivate::ReleaseShare(Share);
  return bSaved;
}

}  // namespace

// Takes over the descriptor and the share handle, and Close gives both back. Size is fixed here,
// so bytes appended to the file later are not readable through this archive.
FArchiveFileReader::FArchiveFileReader(INT InFd, const TCHAR* InFilename, SQWORD InSize, INT InShareHandle)
    : Fd(InFd), Filename(InFilename), Size(InSize), Buffer(new BYTE[ReaderBufferSize]), ShareHandle(InShareHandle) {
  ArIsLoading = true;
  ArIsPersistent = true;
}

FArchiveFileReader::~FArchiveFileReader() {
  Close();
  delete[] Buffer;
}

// Reads exactly Count bytes or fails, looping because pread may return fewer than asked. The
// offset is explicit, so the descriptor's own position plays no part.
UBOOL FArchiveFileReader::ReadAt(BYTE* Dest, SQWORD Offset, SQWORD Count) {
  while (Count > 0) {
    const ssize_t Got = pread(Fd, Dest, (size_t)Count, (off_t)Offset);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return FALSE;  // an error, or the file shrank since it was opened
    Dest += Got;
    Offset += Got;
    Count -= Got;
  }
  return TRUE;
}

// Serves bytes from the buffered window and refills it as needed. With the window at 0..65535,
// reading 100 bytes at 65500 copies 36, loads the next block and copies 64. On failure the whole
// destination is zeroed, including bytes already copied, and Pos stays put.
void FArchiveFileReader::Serialize(void* V, SQWORD Length) {
  if (Length <= 0) {
    if (Length < 0) SetError();
    return;
  }
  BYTE* Dest = static_cast<BYTE*>(V);
  // Comparing with Size - Pos avoids the overflow that Pos + Length could cause.
  if (Fd < 0 || Length > Size - Pos) {
    SetError();
    memset(V, 0, (size_t)Length);
    return;
  }
  SQWORD At = Pos;
  SQWORD Left = Length;
  while (Left > 0) {
    if (At >= BufferBase && At < BufferBase + BufferCount) {
      const SQWORD Chunk = std::min(Left, BufferBase + BufferCount - At);
      memcpy(Dest, Buffer + (At - BufferBase), (size_t)Chunk);
      Dest += Chunk;
      At += Chunk;
      Left -= Chunk;
      continue;
    }
    bool bRead;
    // A remainder of at least a full buffer goes straight to the destination. The old window stays
    // valid for its own range.
    if (Left >= ReaderBufferSize) {
      bRead = ReadAt(Dest, At, Left);
      At += Left;
      Left = 0;
    } else {
      const SQWORD Want = std::min(ReaderBufferSize, Size - At);
      // The window is invalid until the read succeeds, since a failed read may have overwritten
      // part of the buffer.
      BufferCount = 0;
      bRead = ReadAt(Buffer, At, Want);
      if (bRead) {
        BufferBase = At;
        BufferCount = Want;
      }
    }
    if (!bRead) {
      SetError();
      memset(V, 0, (size_t)Length);
      return;
    }
  }
  Pos = At;
}

// Size itself is a valid position, the end of the file. The buffer is kept, because Serialize
// checks each position against the window.
void FArchiveFileReader::Seek(SQWORD InPos) {
  if (InPos < 0 || InPos > Size) {
    SetError();
    return;
  }
  Pos = InPos;
}

// Can be called repeatedly, and the destructor relies on that. Reads after it fail on the negative
// Fd.
UBOOL FArchiveFileReader::Close() {
  if (Fd >= 0) {
    close(Fd);
    Fd = -1;
    FilePrivate::ReleaseShare(ShareHandle);
    ShareHandle = INDEX_NONE;
  }
  return !IsError();
}

// Pos is the caller's position and FilePos is where the next pwrite lands. Without errors, Pos
// equals FilePos plus BufferCount.
FArchiveFileWriter::FArchiveFileWriter(INT InFd, const TCHAR* InFilename, SQWORD InPos, UBOOL bInUnbuffered,
                                       INT InShareHandle)
    : Fd(InFd),
      Filename(InFilename),
      Pos(InPos),
      FilePos(InPos),
      Buffer(bInUnbuffered ? nullptr : new BYTE[WriterBufferSize]),
      ShareHandle(InShareHandle) {
  ArIsSaving = true;
  ArIsPersistent = true;
}

FArchiveFileWriter::~FArchiveFileWriter() {
  Close();
  delete[] Buffer;
}

UBOOL FArchiveFileWriter::WriteAll(const BYTE* Data, SQWORD Count) {
  while (Count > 0) {
    const ssize_t Done = pwrite(Fd, Data, (size_t)Count, (off_t)FilePos);
    if (Done < 0 && errno == EINTR) continue;
    // Zero bytes written counts as an error too, otherwise the loop might never end.
    if (Done <= 0) {
      SetError();
      return FALSE;
    }
    Data += Done;
    FilePos += Done;
    Count -= Done;
  }
  return TRUE;
}

// Errors stick: once one is set, later writes are refused. With 65000 bytes buffered, a write of
// 1000 does not fit in the remaining 536, so the buffer is flushed and the new bytes start an
// empty one.
void FArchiveFileWriter::Serialize(void* V, SQWORD Length) {
  if (Length < 0 || Fd < 0 || IsError()) {
    if (Length != 0) SetError();
    return;
  }
  const BYTE* Data = static_cast<const BYTE*>(V);
  if (Buffer && Length <= WriterBufferSize - BufferCount) {
    memcpy(Buffer + BufferCount, Data, (size_t)Length);
    BufferCount += Length;
    Pos += Length;
    return;
  }
  // Earlier bytes must reach the file before a large write bypasses the buffer, or FilePos would
  // be wrong for both.
  Flush();
  if (IsError()) return;
  if (Buffer && Length < WriterBufferSize) {
    memcpy(Buffer, Data, (size_t)Length);
    BufferCount = Length;
  } else if (!WriteAll(Data, Length)) {
    return;
  }
  Pos += Length;
}

SQWORD FArchiveFileWriter::TotalSize() {
  // Buffered bytes are not yet in the file, so fstat would miss them.
  Flush();
  struct stat St;
  if (Fd < 0 || fstat(Fd, &St) != 0) return INDEX_NONE;
  return (SQWORD)St.st_size;
}

void FArchiveFileWriter::Seek(SQWORD InPos) {
  if (InPos < 0) {
    SetError();
    return;
  }
  // Pending bytes belong at the old FilePos, so they are written before it moves. There is no
  // upper limit on the new position.
  Flush();
  Pos = FilePos = InPos;
}

void FArchiveFileWriter::Flush() {
  if (BufferCount > 0 && Fd >= 0) {
    const SQWORD Count = BufferCount;
    // Cleared before writing, so a failed block is not written again by a later Flush or Close.
    BufferCount = 0;
    WriteAll(Buffer, Count);
  }
}

UBOOL FArchiveFileWriter::Close() {
  if (Fd >= 0) {
    Flush();
    // The system may report a delayed write error only at close, so the result counts as part of
    // the save.
    if (close(Fd) != 0) SetError();
    Fd = -1;
    FilePrivate::ReleaseShare(ShareHandle);
    ShareHandle = INDEX_NONE;
  }
  return !IsError();
}

// An empty file succeeds with an empty array. A file above INT_MAX bytes is refused, as the array
// is sized with an INT.
UBOOL appLoadFileToArray(TArray<BYTE>& Result, const TCHAR* Filename, DWORD ReadFlags) {
  Result.Empty();
  FArchive* Reader = GFileManager->CreateFileReader(Filename, ReadFlags);
  if (!Reader) return FALSE;
  const SQWORD Size = Reader->TotalSize();
  UBOOL bOk = Size >= 0 && Size <= INT_MAX;
  if (bOk && Size > 0) {
    Result.Add((INT)Size);
    Reader->Serialize(Result.GetData(), Size);
  }
  // Close stands first so that it runs even when bOk is already false. It also reports an error
  // from Serialize, and then the zero-filled array is emptied.
  bOk = Reader->Close() && bOk;
  delete Reader;
  if (!bOk) Result.Empty();
  return bOk;
}

UBOOL appSaveArrayToFile(const TArray<BYTE>& Array, const TCHAR* Filename) {
  return SaveBytesAtomically(Array.GetData(), Array.Num(), Filename);
}

// A byte-order mark decides first. Without one the bytes are UTF-8 if all of them decode, and
// otherwise the entire text is read as CODEPAGE_Western, so a single stray E9 byte switches
// everything.
FString appBytesToText(const BYTE* Bytes, SQWORD Count) {
  if (!Bytes || Count <= 0) return FString();
  if (Count >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE) return Utf16BytesToText(Bytes + 2, Count - 2, false);
  if (Count >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF) return Utf16BytesToText(Bytes + 2, Count - 2, true);
  if (Count >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF) {
    Bytes += 3;
    Count -= 3;
  }
  // The text cannot hold a 0: drop stray ones rather than lose what follows them.
  std::string Text(reinterpret_cast<const char*>(Bytes), (size_t)Count);
  Text.erase(std::remove(Text.begin(), Text.end(), '\0'), Text.end());
  if (IsValidUtf8(Text.data(), (SQWORD)Text.size())) return FString(std::move(Text));
  return appFromCodePage(Text.data(), (INT)std::min<size_t>(Text.size(), INT_MAX), CODEPAGE_Western);
}

UBOOL appLoadFileToString(FString& Result, const TCHAR* Filename, DWORD ReadFlags) {
  TArray<BYTE> Bytes;
  Result.Empty();
  if (!appLoadFileToArray(Bytes, Filename, ReadFlags)) return FALSE;
  Result = appBytesToText(Bytes.GetData(), Bytes.Num());
  return TRUE;
}

// An unknown encoding returns before the disk is touched. Characters outside the Western code page
// depend on appToCodePage.
UBOOL appSaveStringToFile(const FString& String, const TCHAR* Filename, EFileTextEncoding Encoding) {
  std::string Bytes;
  switch (Encoding) {
    case FILETEXT_UTF8:
      Bytes = String.GetStdString();
      break;
    case FILETEXT_UTF8WithBOM:
      Bytes = "\xEF\xBB\xBF" + String.GetStdString();
      break;
    case FILETEXT_UTF16LE:
    case FILETEXT_UTF16BE: {
      const bool bBig = Encoding == FILETEXT_UTF16BE;
      const std::u16string Units = appToUtf16(String);
      Bytes.resize(2 + 2 * Units.size());
      // A byte-order mark first, then each unit in the chosen order.
      const UNICHAR Bom = 0xFEFF;
      for (size_t i = 0; i <= Units.size(); ++i) {
        const UNICHAR Unit = i == 0 ? Bom : Units[i - 1];
        // For "A" in little-endian order the bytes are FF FE 41 00, and in big-endian order FE FF
        // 00 41. appBytesToText recognises both marks.
        Bytes[2 * i + (bBig ? 1 : 0)] = (char)(Unit & 0xFF);
        Bytes[2 * i + (bBig ? 0 : 1)] = (char)(Unit >> 8);
      }
      break;
    }
    case FILETEXT_Ansi:
      Bytes = appToCodePage(String, CODEPAGE_Western);
      break;
    default:
      return FALSE;
  }
  return SaveBytesAtomically(Bytes.data(), (SQWORD)Bytes.size(), Filename);
}

TThreadSafeMulticastHook<bool(EAtomicSaveStep Step, const TCHAR* Filename)> GAtomicSaveFaultHook;
