// The writing and reading streams over a chunk list.
#include "SaveLoadArchive/ArchiveStreams.h"

#include "ArchiveCheck.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnTemplate.h"

#include <algorithm>
#include <exception>

namespace {

// Presents a chain of chunks as one continuous archive that can be written, read and positioned.
// The base class keeps the current chunk, the position in it and its end pointer, and the writer
// and reader differ in where a chunk ends: at its buffer's end or at its used bytes. Stream
// positions count every chunk's header, so the first data byte lies at HeaderSize and not at 0.
// Damaged data from a save file sets the archive's error flag, while the same condition in the
// game's own data is a fatal check. A stream must be closed before it is destroyed.
constexpr UINT HeaderSize = sizeof(ArchiveChunkHeader);

}  // namespace

ArchiveChunkedStream::ArchiveChunkedStream(ArchiveChunkedData* _ChunkedData) : mpChunkedData(_ChunkedData) {
  archiveCheckf(mpChunkedData, "A chunked stream needs a chunk list");
}

ArchiveChunkedStream::~ArchiveChunkedStream() {
  // While a failure already unwinds the stack (a captured fatal check in a test), a second report
  // from a destructor would end the program instead.
  if (std::uncaught_exceptions() == 0) archiveCheckf(!mpChunkedData, "Missing call to Close()");
}

// Only detaches the stream; the chunks stay in the list. The result is false if an error was set
// at any time before, so this is where a caller learns of a damaged save.
UBOOL ArchiveChunkedStream::Close() {
  mpChunkedData = nullptr;
  FirstChunkIndex = INDEX_NONE;
  CurrentChunk = nullptr;
  CurrentChunkIndex = INDEX_NONE;
  CurrentPosPtr = nullptr;
  EndPtr = nullptr;
  return !ArIsError;
}

void ArchiveChunkedStream::SetCurrentChunk(INT _ChunkIndex, BYTE* _Pos) {
  CurrentChunkIndex = _ChunkIndex;
  CurrentChunk = mpChunkedData->mChunks[_ChunkIndex];
  CurrentPosPtr = _Pos;
  // The derived stream supplies the end, so this must run after CurrentChunk is set.
  EndPtr = GetEndPtr(CurrentChunk);
}

// Adds up usedSize of the chunks before the current one, then the offset in its buffer. With 100
// bytes used in the first chunk and the position 40 bytes into the second, the result is 140.
// Before the first read or write it is HeaderSize, where the data will begin.
SQWORD ArchiveChunkedStream::Tell() {
  if (!mpChunkedData) return INDEX_NONE;
  if (CurrentChunkIndex == INDEX_NONE) return HeaderSize;
  SQWORD Offset = 0;
  INT Index = FirstChunkIndex;
  for (INT Steps = 0; Index != CurrentChunkIndex; ++Steps) {
    // A chain cannot have more steps than the list has chunks, so a loop ends here instead of
    // hanging.
    archiveCheckf(Steps < mpChunkedData->Num(), "Chunk %d is not on the stream's chain", CurrentChunkIndex);
    const ArchiveChunk* Chunk = mpChunkedData->GetChunk(Index);
    Offset += Chunk->Header->usedSize;
    Index = Chunk->Header->nextChunkIndex;
  }
  return Offset + (CurrentPosPtr - CurrentChunk->Buffer);
}

UBOOL ArchiveChunkedStream::IsFromFile() const {
  // The first chunk's flag decides for the whole stream.
  return mpChunkedData && mpChunkedData->mChunks.IsValidIndex(FirstChunkIndex) &&
         mpChunkedData->mChunks[FirstChunkIndex]->bFromFile;
}

UBOOL ArchiveChunkedStream::CheckSeek(UBOOL _bValid, SQWORD _Offset) {
  if (_bValid) return TRUE;
  // A save file's positions are outside input: one that is no position of the stream is a damaged
  // save. In the game's own data it is a programming error.
  if (IsFromFile()) {
    SetError();
    return FALSE;
  }
  archiveCheckf(_Offset >= (SQWORD)HeaderSize, "_Offset >= sizeof(ArchiveChunkHeader)");
  archiveCheckf(FALSE, "Invalid offset: %u", (UINT)_Offset);
  return FALSE;
}

void ArchiveChunkedStream::Seek(SQWORD _Offset) {
  archiveCheckf(mpChunkedData, "Seek on a closed stream");
  // TotalSize is only an outer bound; the walk below still refuses positions that fall inside a
  // later chunk's header.
  if (!CheckSeek(_Offset >= (SQWORD)HeaderSize && _Offset <= TotalSize(), _Offset)) return;
  SQWORD Base = 0;
  INT Index = FirstChunkIndex;
  for (INT Steps = 0;; ++Steps) {
    ArchiveChunk* Chunk = mpChunkedData->GetChunk(Index);
    const INT Next = Chunk->Header->nextChunkIndex;
    const SQWORD Rest = _Offset - Base;
    // If the first chunk uses 100 bytes and the header takes 32, offset 100 is the end of the
    // first chunk, 101 to 131 are refused as header bytes of the second, and 132 is its first data
    // byte. Only the last chunk uses the stream's own limit, which lets a writer go up to the end
    // of its buffer.
    if (Rest <= (SQWORD)(Next == INDEX_NONE ? GetSeekLimit(Chunk) : Chunk->Header->usedSize)) {
      // Between two chunks only the end of the first is a position; the next one's header is not.
      if (!CheckSeek(Rest >= (SQWORD)HeaderSize, _Offset)) return;
      SetCurrentChunk(Index, Chunk->Buffer + Rest);
      break;
    }
    Base += Chunk->Header->usedSize;
    if (!CheckSeek(Next != INDEX_NONE && Steps < mpChunkedData->Num(), _Offset)) return;
    Index = Next;
  }
  archiveCheckf(Tell() == _Offset, "Tell() == _Offset");
}

FArchive& ArchiveChunkedStream::operator<<(UObject*& /*_Object*/) {
  archiveCheckf(FALSE, "UObject are not supported for this archive.");
  return *this;
}

ArchiveChunkedWriter::ArchiveChunkedWriter(ArchiveChunkedData* _ChunkedData) : ArchiveChunkedStream(_ChunkedData) {
  ArIsSaving = true;
}

BYTE* ArchiveChunkedWriter::GetEndPtr(const ArchiveChunk* _Chunk) const { return _Chunk->GetEndOfBuffer(); }

UINT ArchiveChunkedWriter::GetSeekLimit(const ArchiveChunk* _Chunk) const { return _Chunk->BufferSize; }

SQWORD ArchiveChunkedWriter::TotalSize() {
  archiveCheckf(mpChunkedData, "mpChunkedData");
  SQWORD Size = 0;
  INT Index = FirstChunkIndex;
  for (INT Steps = 0; Index != INDEX_NONE && Steps < mpChunkedData->Num(); ++Steps) {
    const ArchiveChunk* Chunk = mpChunkedData->GetChunk(Index);
    Size += Chunk->BufferSize;
    Index = Chunk->Header->nextChunkIndex;
  }
  return Size;
}

// Called when the current chunk is full or none exists yet. The cases go from cheapest to last
// resort: fill in room the chunk already promises, enlarge it, follow the existing chain, and only
// then append a new chunk.
void ArchiveChunkedWriter::NextWritableChunk(SQWORD _Remaining) {
  // A chunk read from a file allocates its room as writes reach it.
  if (CurrentChunk && CurrentChunk->BufferSize < CurrentChunk->Header->chunkSize) {
    // Reserve may move the buffer, so the position is carried over as an offset and both pointers
    // are rebuilt from it.
    const UINT Offset = (UINT)(CurrentPosPtr - CurrentChunk->Buffer);
    CurrentChunk->Reserve((UINT)std::min<SQWORD>(Offset + _Remaining, CurrentChunk->Header->chunkSize));
    CurrentPosPtr = CurrentChunk->Buffer + Offset;
    EndPtr = CurrentChunk->GetEndOfBuffer();
    return;
  }
  if (CurrentChunk && CurrentChunk->Header->chunkSize < ARCHIVE_CHUNK_MAX_SIZE) {
    // Grow accepts only the end of a chain. This writer links a chunk onward only once it has
    // reached the maximum size, so the chunks it builds meet that condition.
    const UINT NewChunkSize = ArchiveChunk::SizeFor(CurrentChunk->Header->usedSize + _Remaining);
    archiveCheckf(NewChunkSize > CurrentChunk->Header->chunkSize, "NewChunkSize > BASE::CurrentChunk->BufferSize");
    CurrentChunk->Grow(NewChunkSize);
    CurrentPosPtr = CurrentChunk->Buffer + CurrentChunk->Header->usedSize;
    EndPtr = CurrentChunk->GetEndOfBuffer();
    return;
  }
  // After a seek back, the chain already goes on.
  const INT Next = CurrentChunk ? CurrentChunk->Header->nextChunkIndex : INDEX_NONE;
  if (Next != INDEX_NONE) {
    SetCurrentChunk(Next, mpChunkedData->GetChunk(Next)->Data);
    return;
  }
  // The first byte starts the stream's chain at the end of the list.
  ArchiveChunk* Chunk = mpChunkedData->CreateChunk(ArchiveChunk::SizeFor(HeaderSize + _Remaining));
  // The new chunk goes to the end of the list, which need not be next to the current one. If
  // WriteChunkReferences added chunks 1 and 2 meanwhile, chunk 0 links straight to 3.
  const INT Index = mpChunkedData->Num() - 1;
  if (CurrentChunk) {
    CurrentChunk->Header->nextChunkIndex = Index;
  } else {
    FirstChunkIndex = Index;
  }
  SetCurrentChunk(Index, Chunk->Data);
}

// Copies piece by piece, asking for room only when the current chunk is full. A write of zero
// bytes therefore creates no chunk, and one larger than a chunk is split.
void ArchiveChunkedWriter::Serialize(void* _Data, SQWORD _Length) {
  archiveCheckf(mpChunkedData, "Serialize on a closed stream");
  archiveCheckf(_Length >= 0, "Cannot write %lld bytes", (long long)_Length);
  const BYTE* Src = (const BYTE*)_Data;
  SQWORD Remaining = _Length;
  while (Remaining > 0) {
    archiveCheckf(CurrentPosPtr <= EndPtr,
                  "Buffer overrun detected during chunk serialization. Grab a system programmer NOW.");
    if (CurrentPosPtr == EndPtr) NextWritableChunk(Remaining);
    const SQWORD Count = std::min<SQWORD>(Remaining, EndPtr - CurrentPosPtr);
    appMemcpy(CurrentPosPtr, Src, (SIZE_T)Count);
    CurrentPosPtr += Count;
    Src += Count;
    Remaining -= Count;
    ArchiveChunkHeader* Header = CurrentChunk->Header;
    // The maximum keeps later data when overwriting after a seek back: with 500 bytes used,
    // writing 50 at offset 100 ends at 150 and usedSize stays 500.
    Header->usedSize = std::max<UINT>(Header->usedSize, (UINT)(CurrentPosPtr - CurrentChunk->Buffer));
    archiveCheckf(CurrentPosPtr >= CurrentChunk->Buffer && CurrentPosPtr <= CurrentChunk->GetEndOfBuffer(),
                  "BASE::CurrentPosPtr >= BASE::CurrentChunk->Buffer && BASE::CurrentPosPtr <= "
                  "BASE::CurrentChunk->GetEndOfBuffer()");
    archiveCheckf(Header->usedSize <= CurrentChunk->BufferSize,
                  "(UINT)BASE::CurrentChunk->Header->usedSize <= BASE::CurrentChunk->BufferSize");
  }
}

ArchiveChunkedReader::ArchiveChunkedReader(ArchiveChunkedData* _ChunkedData) : ArchiveChunkedStream(_ChunkedData) {
  ArIsLoading = true;
  // Reading starts with chunk 0, but it is not entered until the first byte is read, so a reader
  // can be built over an empty list.
  FirstChunkIndex = 0;
}

BYTE* ArchiveChunkedReader::GetEndPtr(const ArchiveChunk* _Chunk) const {
  return _Chunk->Buffer + _Chunk->Header->usedSize;
}

// Unwritten room behind usedSize is no position for a reader, not even in the last chunk.
UINT ArchiveChunkedReader::GetSeekLimit(const ArchiveChunk* _Chunk) const { return _Chunk->Header->usedSize; }

SQWORD ArchiveChunkedReader::TotalSize() {
  archiveCheckf(mpChunkedData, "mpChunkedData");
  SQWORD Size = 0;
  INT Index = mpChunkedData->Num() > 0 ? FirstChunkIndex : INDEX_NONE;
  for (INT Steps = 0; Index != INDEX_NONE && Steps < mpChunkedData->Num(); ++Steps) {
    const ArchiveChunk* Chunk = mpChunkedData->GetChunk(Index);
    Size += Chunk->Header->usedSize;
    Index = Chunk->Header->nextChunkIndex;
  }
  // Headers are included, so this equals Tell() at the end of the last chunk.
  return Size;
}

void ArchiveChunkedReader::Serialize(void* _Data, SQWORD _Length) {
  archiveCheckf(mpChunkedData, "Serialize on a closed stream");
  archiveCheckf(_Length >= 0, "Cannot read %lld bytes", (long long)_Length);
  BYTE* Dst = (BYTE*)_Data;
  SQWORD Remaining = _Length;
  // Chunk changes since the last byte copied: more than the list holds means the chain loops.
  INT Hops = 0;
  while (Remaining > 0) {
    // Chunks are changed only when another byte is needed, so a read that ends exactly at a
    // chunk's end leaves the position there.
    if (CurrentPosPtr >= EndPtr) {
      INT Next = FirstChunkIndex;
      if (CurrentChunkIndex == INDEX_NONE) {
        archiveCheckf(mpChunkedData->Num() > 0, "Reading from an empty chunk list");
      } else {
        Next = CurrentChunk->Header->nextChunkIndex;
        if (Next == INDEX_NONE && CurrentChunk->bFromFile) {
          // A save whose CRCs hold may still be shorter than what its reader expects.
          SetError();
          // The caller gets zeros for the part that is missing, not uninitialized memory; bytes
          // already copied stay.
          appMemzero(Dst, (SIZE_T)Remaining);
          return;
        }
        archiveCheckf(Next != INDEX_NONE, "Read too much data!");
        // Chunks without data that link back to each other would otherwise keep this loop running
        // without copying a byte.
        archiveCheckf(++Hops <= mpChunkedData->Num(), "The chunk chain loops");
      }
      SetCurrentChunk(Next, mpChunkedData->GetChunk(Next)->Data);
      // The chunk just entered may hold no data, so its bounds are tested again before copying.
      continue;
    }
    const SQWORD Count = std::min<SQWORD>(Remaining, EndPtr - CurrentPosPtr);
    appMemcpy(Dst, CurrentPosPtr, (SIZE_T)Count);
    CurrentPosPtr += Count;
    Dst += Count;
    Remaining -= Count;
    Hops = 0;
  }
}

void WriteChunkReferences(ArchiveChunkedStream& _Ar, const ArchiveChunkedData& _Chunks) {
  ArchiveChunkedData* Target = _Ar.GetChunkedData();
  archiveCheckf(Target && _Ar.IsSaving(), "Chunk references are written by a writing stream");
  INT Count = _Chunks.Num();
  // The index is taken before the chunks are added. With 4 chunks in the target and 3 to share,
  // the stream records count 3 and first 4, for indices 4 to 6.
  INT First = Target->Num();
  for (ArchiveChunk* Chunk : _Chunks.mChunks) Target->AddChunk(Chunk);
  // Written last, because these writes may append a chunk to the same list and would otherwise
  // shift the recorded range.
  _Ar << Count << First;
}

UBOOL ReadChunkReferences(ArchiveChunkedStream& _Ar, ArchiveChunkedData& _OutChunks) {
  const ArchiveChunkedData* Source = _Ar.GetChunkedData();
  INT Count = 0;
  INT First = 0;
  _Ar << Count << First;
  // The sum is taken in 64 bits, since two large values from a damaged save could overflow an INT
  // and pass the range test. On failure _OutChunks is left as it was.
  if (_Ar.IsError() || !Source || Count < 0 || First < 0 || (SQWORD)First + Count > Source->Num()) {
    _Ar.SetError();
    return FALSE;
  }
  // The chunks are shared, not copied: each gains a reference and outlives the source list if need
  // be.
  for (INT Index = First; Index < First + Count; ++Index) _OutChunks.AddChunk(Source->GetChunk(Index));
  return TRUE;
}
