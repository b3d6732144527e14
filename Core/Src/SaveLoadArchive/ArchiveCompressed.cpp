// A chunk list as a save file: one compressed, CRC-protected record per chunk, in index order.
//
//   0  header CRC (of bytes 8..39)     8  copy of the chunk header     40  zlib stream of the data
//   4  zero                           28  compressedCrc, 32 compressedSize (inside the copy)
// and zero padding up to the next multiple of 8.
#include "SaveLoadArchive/ArchiveChunk.h"

#include "ArchiveCheck.h"
#include "UnTemplate.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT RecordHeaderSize = AR_COMPRESSED_CHUNK_RECORD_HEADER_SIZE;
constexpr UINT HeaderCrcOffset = 0;
constexpr UINT ChunkHeaderOffset = 8;
constexpr UINT CompressedCrcOffset = ChunkHeaderOffset + offsetof(ArchiveChunkHeader, compressedCrc);
constexpr UINT CompressedSizeOffset = ChunkHeaderOffset + offsetof(ArchiveChunkHeader, compressedSize);
static_assert(CompressedCrcOffset == 28 && CompressedSizeOffset == 32 && RecordHeaderSize == 40);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are read and written in place");

// 40 + N rounded up to the record alignment.
UINT RecordSize(UINT _CompressedSize) {
  constexpr UINT Mask = AR_COMPRESSED_CHUNK_ALIGNMENT - 1;
  return (_CompressedSize + RecordHeaderSize + Mask) & ~Mask;
}

UINT ReadWord(const BYTE* _Record, UINT _Offset) {
  UINT Value;
  appMemcpy(&Value, _Record + _Offset, sizeof(Value));
  return Value;
}

void WriteWord(BYTE* _Record, UINT _Offset, UINT _Value) { appMemcpy(_Record + _Offset, &_Value, sizeof(_Value)); }

bool IsWriterChunkSize(UINT _Size) {
  return _Size >= ARCHIVE_CHUNK_MIN_SIZE && _Size <= ARCHIVE_CHUNK_MAX_SIZE && (_Size & (_Size - 1)) == 0;
}

}  // namespace

UBOOL ArchiveChunkedData::WriteCompressed(ECompressionFlags _Flags, void* _Out, UINT _Capacity, UINT& _OutSize) const {
  UINT Total = 0;
  _OutSize = 0;
  for (INT ChunkIndex = 0; ChunkIndex < mChunks.Num(); ++ChunkIndex) {
    const ArchiveChunk* Chunk = mChunks[ChunkIndex];
    archiveCheckf(Chunk && Chunk->Header, "Chunk %d has no header", ChunkIndex);
    archiveCheckf(Chunk->Header->usedSize >= sizeof(ArchiveChunkHeader) && Chunk->Header->usedSize <= Chunk->BufferSize,
                  "Chunk %d uses %u bytes of %u", ChunkIndex, Chunk->Header->usedSize, Chunk->BufferSize);
    BYTE* Record = (BYTE*)_Out + Total;
    archiveCheckf(IsAligned(Record, AR_COMPRESSED_CHUNK_ALIGNMENT), "HeaderCrc must be aligned on %u bytes",
                  (UINT)AR_COMPRESSED_CHUNK_ALIGNMENT);
    const UINT Left = _Capacity - Total;
    if (Left < RecordHeaderSize) return FALSE;
    INT CompressedSize = (INT)std::min<UINT>(Left - RecordHeaderSize, INT_MAX);
    if (!appCompressMemory(_Flags, Record + RecordHeaderSize, CompressedSize, Chunk->Data, (INT)Chunk->GetDataSize())) {
      return FALSE;
    }
    // The padding must fit as well: the caller stores _OutSize bytes of the buffer.
    const UINT Size = RecordSize((UINT)CompressedSize);
    if (Size > Left) return FALSE;

    // Bytes 4..7 and the padding are zeroed so that no stale memory ends up in the file.
    WriteWord(Record, 4, 0);
    appMemcpy(Record + ChunkHeaderOffset, Chunk->Header, sizeof(ArchiveChunkHeader));
    WriteWord(Record, CompressedCrcOffset, ArchiveCrc(Record + RecordHeaderSize, CompressedSize));
    WriteWord(Record, CompressedSizeOffset, (UINT)CompressedSize);
    appMemzero(Record + RecordHeaderSize + CompressedSize, Size - RecordHeaderSize - (UINT)CompressedSize);
    WriteWord(Record, HeaderCrcOffset, ArchiveCrc(Record + ChunkHeaderOffset, sizeof(ArchiveChunkHeader)));

    Total += Size;
    _OutSize = Total;
  }
  return TRUE;
}

UBOOL ArchiveChunkedData::ReadCompressed(ECompressionFlags _Flags, const void* _Data, UINT _Size, UINT _MaxUsedBytes) {
  if (_Size == 0) return TRUE;
  // The buffer is outside input: a misaligned one is refused like any other bad save, not trusted.
  if (!_Data || !IsAligned(_Data, AR_COMPRESSED_CHUNK_ALIGNMENT)) return FALSE;

  const BYTE* Pos = (const BYTE*)_Data;
  UINT Left = _Size;
  QWORD UsedBytes = 0;
  while (Left > 0) {
    if (Left < RecordHeaderSize) return FALSE;
    if (ReadWord(Pos, HeaderCrcOffset) != ArchiveCrc(Pos + ChunkHeaderOffset, sizeof(ArchiveChunkHeader))) return FALSE;
    ArchiveChunkHeader Header;
    appMemcpy(&Header, Pos + ChunkHeaderOffset, sizeof(Header));
    if (Header.version < ARCHIVE_CHUNK_VERSION) return FALSE;
    if (Header.compressedSize > Left - RecordHeaderSize || Header.compressedSize > INT_MAX) return FALSE;
    const BYTE* Compressed = Pos + RecordHeaderSize;
    if (ArchiveCrc(Compressed, (INT)Header.compressedSize) != Header.compressedCrc) return FALSE;
    if (Header.usedSize < sizeof(ArchiveChunkHeader) || Header.usedSize > Header.chunkSize ||
        !IsWriterChunkSize(Header.chunkSize)) {
      return FALSE;
    }
    // A few bytes of file may claim a full chunk of zeros, thousands of times over: what the
    // records use is counted before it is allocated.
    UsedBytes += Header.usedSize;
    if (UsedBytes > _MaxUsedBytes) return FALSE;

    // The chunk keeps the size its record states; its buffer holds what it uses (rounded up to
    // the record alignment) and grows into the rest when written to.
    constexpr UINT Mask = AR_COMPRESSED_CHUNK_ALIGNMENT - 1;
    ArchiveChunk* Chunk = new ArchiveChunk(std::min(Header.chunkSize, (Header.usedSize + Mask) & ~Mask));
    Chunk->bFromFile = TRUE;
    AddChunk(Chunk);
    if (!appUncompressMemory(_Flags, Chunk->Data, (INT)(Header.usedSize - sizeof(ArchiveChunkHeader)), Compressed,
                             (INT)Header.compressedSize)) {
      return FALSE;
    }
    *Chunk->Header = Header;
    Chunk->Header->compressedCrc = 0;
    Chunk->Header->compressedSize = 0;

    // The last record's padding may be missing from the file.
    const UINT Size = std::min(RecordSize(Header.compressedSize), Left);
    Pos += Size;
    Left -= Size;
  }

  // Every index must name a chunk of the list, and the stream from chunk 0 must end: readers
  // follow it without further checks. (Chains of chunks shared from other lists may point
  // anywhere inside the list; only the head's chain is a stream of this list.)
  for (INT i = 0; i < mChunks.Num(); ++i) {
    const INT Next = mChunks[i]->Header->nextChunkIndex;
    if (Next != INDEX_NONE && !mChunks.IsValidIndex(Next)) return FALSE;
  }
  if (mChunks.Num() > 0 && GetNumOwnedChunks() > mChunks.Num()) return FALSE;
  return TRUE;
}
