// What the file manager and the file archives share inside Core: the in-process share records,
// the read-only rule and the temporary-then-rename writer behind atomic saves and copies.
#pragma once

#include "CoreTypes.h"

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace FilePrivate {

enum EShareAccess {
  SHARE_Read,
  SHARE_Write,           // keeps readers out
  SHARE_WriteAllowRead,  // lets readers in
};

// Records an open of the file St describes. INDEX_NONE when the sharing rules refuse it.
INT AcquireShare(const struct stat& St, EShareAccess Access);
// INDEX_NONE is ignored.
void ReleaseShare(INT Handle);

// Windows' read-only attribute: the owner's write bit is clear, or this process cannot write.
bool IsReadOnly(const std::string& Path, const struct stat& St);

// Creates the missing folders above the resolved absolute Path.
bool MakeParentDirectories(const std::string& Path);

// Writes a temporary file beside Dest and renames it over Dest on Commit. Destroying it before
// Commit removes the temporary.
class FAtomicFile {
public:
  FAtomicFile() = default;
  ~FAtomicFile() { Abort(); }
  FAtomicFile(const FAtomicFile&) = delete;
  FAtomicFile& operator=(const FAtomicFile&) = delete;

  // Dest is a resolved absolute path whose folder exists. Mode null: the permissions a new file
  // gets (0666 less the umask); else exactly *Mode.
  bool Open(const std::string& InDest, const mode_t* Mode);
  bool Write(const void* Data, SIZE_T Count);
  int GetFd() const { return Fd; }
  bool Sync();
  // Closes and renames; without bReplace an existing Dest makes it fail. The temporary is gone
  // afterwards either way.
  bool Commit(bool bReplace);
  void Abort();

private:
  int Fd = -1;
  std::string Dest;
  std::string Temp;
};

}  // namespace FilePrivate
