// Chunk buffers and chunk lists.
#include "SaveLoadArchive/ArchiveChunk.h"

#include "ArchiveCheck.h"
#include "UnCrc.h"
#include "UnMem.h"
#include "UnTemplate.h"

#include <algorithm>
#include <utility>

// Holds the raw buffers behind a chunked archive and the lists that share them. A chunk is one
// aligned allocation with its header at the start and its data right behind, so Header and Data
// point into Buffer and must be reset whenever the buffer moves. Lists share chunks by reference
// count: AddChunk takes a reference, and ReleaseChunks gives it back and deletes the chunk at
// zero. Within a list, nextChunkIndex links chunks into a chain whose order need not match the
// array's.
DWORD ArchiveCrc(const void* _Data, INT _Length) { return appMemCrc(_Data, _Length, ARCHIVE_CRC_SEED); }

ArchiveChunk::ArchiveChunk(UINT _Size) {
  archiveCheckf(_Size >= sizeof(ArchiveChunkHeader), "Chunk of %u bytes cannot hold its header", _Size);
  Buffer = (BYTE*)appMalloc(_Size, AR_COMPRESSED_CHUNK_ALIGNMENT);
  BufferSize = _Size;
  if (GArchiveChunkFills) appMemset(Buffer, ARCHIVE_CHUNK_FILL_NEW, _Size);
  appMemzero(Buffer, sizeof(ArchiveChunkHeader));
  Header = (ArchiveChunkHeader*)Buffer;
  // The zeroed header would name chunk 0 as the next one, so the end of the chain has to be set
  // explicitly.
  Header->nextChunkIndex = INDEX_NONE;
  Data = Buffer + sizeof(ArchiveChunkHeader);
}

ArchiveChunk::~ArchiveChunk() {
  archiveCheckf(RefCount.GetValue() == 0, "RefCount.GetValue() == 0");
  if (Buffer) {
    archiveCheckf(BufferSize != 0, "BufferSize != 0");
    if (GArchiveChunkFills) appMemset(Buffer, ARCHIVE_CHUNK_FILL_FREED, BufferSize);
    appFree(Buffer);
  }
}

// Doubles the minimum size until it fits. Above the maximum the result is smaller than _Bytes, and
// the writer spreads the rest over further chunks.
UINT ArchiveChunk::SizeFor(SQWORD _Bytes) {
  UINT Size = ARCHIVE_CHUNK_MIN_SIZE;
  while (Size < ARCHIVE_CHUNK_MAX_SIZE && (SQWORD)Size < _Bytes) Size <<= 1;
  return Size;
}

DWORD ArchiveChunk::ComputeDataCrc() const { return ArchiveCrc(Data, (INT)GetDataSize()); }

namespace {

// Moves the chunk's bytes into a new buffer of _NewSize; the new tail gets the fresh fill.
void Reallocate(ArchiveChunk& _Chunk, UINT _NewSize) {
  BYTE* NewBuffer = (BYTE*)appMalloc(_NewSize, AR_COMPRESSED_CHUNK_ALIGNMENT);
  // Copies the whole old buffer, header included, so _NewSize must not be below BufferSize; both
  // callers ensure that.
  appMemcpy(NewBuffer, _Chunk.Buffer, _Chunk.BufferSize);
  if (GArchiveChunkFills) {
    appMemset(NewBuffer + _Chunk.BufferSize, ARCHIVE_CHUNK_FILL_NEW, _NewSize - _Chunk.BufferSize);
    appMemset(_Chunk.Buffer, ARCHIVE_CHUNK_FILL_FREED, _Chunk.BufferSize);
  }
  appFree(_Chunk.Buffer);
  _Chunk.Buffer = NewBuffer;
  _Chunk.BufferSize = _NewSize;
  _Chunk.Header = (ArchiveChunkHeader*)NewBuffer;
  _Chunk.Data = NewBuffer + sizeof(ArchiveChunkHeader);
}

}  // namespace

void ArchiveChunk::Grow(UINT _NewChunkSize) {
  // Unlike Reserve, this raises chunkSize as well, and only for a chunk that ends its chain.
  // Pointers into the old buffer are invalid afterwards.
  archiveCheckf(!Header || Header->nextChunkIndex == INDEX_NONE, "!Header || Header->nextChunkIndex == INDEX_NONE");
  archiveCheckf(_NewChunkSize > Header->chunkSize && _NewChunkSize >= BufferSize, "_NewChunkSize > BufferSize");
  Reallocate(*this, _NewChunkSize);
  Header->chunkSize = _NewChunkSize;
}

void ArchiveChunk::Reserve(UINT _Bytes) {
  if (_Bytes <= BufferSize) return;
  // Reserve only fills in room the header already promises; chunkSize stays as it is.
  archiveCheckf(_Bytes <= Header->chunkSize, "Chunk of %u bytes cannot hold %u", Header->chunkSize, _Bytes);
  // Room grows by powers of two, as a writer's chunk does.
  Reallocate(*this, std::min(Header->chunkSize, std::max(SizeFor(_Bytes), _Bytes)));
}

ArchiveChunkedData::ArchiveChunkedData(ArchiveChunkedData&& _Other) noexcept : mChunks(std::move(_Other.mChunks)) {
  // The references move along with the pointers, so the source must not keep any to release.
  _Other.mChunks.Empty();
}

ArchiveChunkedData& ArchiveChunkedData::operator=(ArchiveChunkedData&& _Other) noexcept {
  if (this != &_Other) {
    ReleaseChunks();
    mChunks = std::move(_Other.mChunks);
    _Other.mChunks.Empty();
  }
  return *this;
}

ArchiveChunk* ArchiveChunkedData::GetChunk(INT _ChunkIndex) const {
  archiveCheckf(mChunks.IsValidIndex(_ChunkIndex), "Chunk index %d outside a list of %d", _ChunkIndex, mChunks.Num());
  return mChunks[_ChunkIndex];
}

INT ArchiveChunkedData::AddChunk(ArchiveChunk* _Chunk) {
  archiveCheckf(_Chunk && _Chunk->Header, "Chunk without header");
  _Chunk->RefCount.Increment();
  return mChunks.AddItem(_Chunk);
}

ArchiveChunk* ArchiveChunkedData::CreateChunk(UINT _BufferSize) {
  ArchiveChunk* Chunk = new ArchiveChunk(_BufferSize);
  Chunk->Header->version = ARCHIVE_CHUNK_VERSION;
  Chunk->Header->chunkSize = Chunk->BufferSize;
  // usedSize counts the header too, so a chunk without data does not start at zero.
  Chunk->Header->usedSize = sizeof(ArchiveChunkHeader);
  AddChunk(Chunk);
  return Chunk;
}

void ArchiveChunkedData::ReleaseChunks() {
  for (INT i = 0; i < mChunks.Num(); ++i) {
    ArchiveChunk* Chunk = mChunks[i];
    if (Chunk && Chunk->RefCount.Decrement() == 0) delete Chunk;
  }
  mChunks.Empty();
}

// Follows the chain from chunk 0, not the array. In a list of 3 where 0 and 1 point at each other
// the count stops at 4, which ReadCompressed refuses as more than Num().
INT ArchiveChunkedData::GetNumOwnedChunks() const {
  INT Count = 0;
  // Bounded by the list's size: a looping chain stops one past Num() instead of hanging.
  for (INT Index = mChunks.Num() > 0 ? 0 : INDEX_NONE; Index != INDEX_NONE && Count <= mChunks.Num();) {
    if (!mChunks.IsValidIndex(Index) || !mChunks[Index] || !mChunks[Index]->Header) break;
    ++Count;
    Index = mChunks[Index]->Header->nextChunkIndex;
  }
  return Count;
}
