// The chunked save archive's storage: chunk buffers, the chunk list and the compressed records
// that a chunk list becomes in a save file.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnCompression.h"
#include "UnThreading.h"

// Every CRC of the archive uses this seed.
enum : DWORD { ARCHIVE_CRC_SEED = 0xDEADBEEFu };

// The engine's memory CRC with the archive's seed.
DWORD ArchiveCrc(const void* _Data, INT _Length);

enum : UINT {
  ARCHIVE_CHUNK_VERSION = 6,
  // Chunk buffers are powers of two between these; only a full-sized chunk is ever followed.
  ARCHIVE_CHUNK_MIN_SIZE = 2048,
  ARCHIVE_CHUNK_MAX_SIZE = 65536,
  // Records of a save file start on multiples of this, so their words can be read in place.
  AR_COMPRESSED_CHUNK_ALIGNMENT = 8,
  // Header CRC, four unused bytes, then a copy of the chunk header.
  AR_COMPRESSED_CHUNK_RECORD_HEADER_SIZE = 40,
  // What the records of one load may use in memory unless the caller says otherwise.
  AR_COMPRESSED_MAX_USED_BYTES = 16u << 20,
};

// Fill bytes: fresh buffer space, and a buffer about to be freed. They make a read of bytes never
// written (or of a freed chunk) stand out, so only debug builds spend the time on them.
enum : BYTE {
  ARCHIVE_CHUNK_FILL_NEW = 0xCA,
  ARCHIVE_CHUNK_FILL_FREED = 0xFA,
};
#ifndef NDEBUG
constexpr bool GArchiveChunkFills = true;
#else
constexpr bool GArchiveChunkFills = false;
#endif

// The first 32 bytes of every chunk buffer, and of every record in a save file (at offset 8).
struct ArchiveChunkHeader {
  UINT version;
  // CRC of the data bytes, set by the save just before compression.
  UINT dataCrc;
  // The chunk that continues this one's data; INDEX_NONE ends the chain.
  INT nextChunkIndex;
  // Buffer size, header included.
  UINT chunkSize;
  // Bytes in use, header included.
  UINT usedSize;
  // Only meaningful inside a stored record; 0 in memory.
  UINT compressedCrc;
  UINT compressedSize;
  UINT reserved;
};
static_assert(sizeof(ArchiveChunkHeader) == 32, "the chunk header is part of the save format");

// One reference-counted chunk buffer. A chunk list holds one reference per chunk; the last list to
// let go deletes it.
class ArchiveChunk {
public:
  // Allocates _Size bytes (8-byte aligned; filled with the fresh fill in debug builds) with a zeroed
  // header whose nextChunkIndex is INDEX_NONE. The creator sets version, chunkSize and usedSize.
  explicit ArchiveChunk(UINT _Size);
  // Requires RefCount 0.
  ~ArchiveChunk();
  ArchiveChunk(const ArchiveChunk&) = delete;
  ArchiveChunk& operator=(const ArchiveChunk&) = delete;

  BYTE* GetEndOfBuffer() const { return Buffer + BufferSize; }
  // Bytes of data after the header.
  UINT GetDataSize() const { return Header->usedSize - sizeof(ArchiveChunkHeader); }
  // The archive CRC of the data bytes (what dataCrc should hold).
  DWORD ComputeDataCrc() const;

  // Moves the data into a larger buffer; the new tail gets the fresh fill and chunkSize follows.
  // Only the last chunk of a chain may grow.
  void Grow(UINT _NewChunkSize);
  // Allocates more of the room chunkSize gives (at least _Bytes, header included, at most
  // chunkSize), chunkSize unchanged: a chunk read from a file holds only the bytes it uses until a
  // write needs more.
  void Reserve(UINT _Bytes);

  // The buffer size the writer gives a chunk for _Bytes bytes, header included: the smallest
  // power of two that holds them, within the chunk size range.
  static UINT SizeFor(SQWORD _Bytes);

  ArchiveChunkHeader* Header = nullptr;
  BYTE* Data = nullptr;
  BYTE* Buffer = nullptr;
  // Bytes allocated: chunkSize for the chunks a writer makes; for a chunk read from a file, what
  // it uses until it is written to.
  UINT BufferSize = 0;
  // Kept by the chunk list's owner (the persistency records their own CRC per chunk here).
  UINT CRC = 0;
  FThreadSafeCounter RefCount;
  // Read from a save file: a stream that runs out in it is a damaged save, not a programming error.
  UBOOL bFromFile = FALSE;
};

// The chunk list of one archive. Lists may share chunks; each holds one reference to each of its
// chunks and drops them when it is released or destroyed.
class ArchiveChunkedData {
public:
  ArchiveChunkedData() = default;
  ~ArchiveChunkedData() { ReleaseChunks(); }
  ArchiveChunkedData(const ArchiveChunkedData&) = delete;
  ArchiveChunkedData& operator=(const ArchiveChunkedData&) = delete;
  ArchiveChunkedData(ArchiveChunkedData&& _Other) noexcept;
  ArchiveChunkedData& operator=(ArchiveChunkedData&& _Other) noexcept;

  INT GetChunkNb() const { return mChunks.Num(); }
  INT Num() const { return mChunks.Num(); }
  ArchiveChunk* GetChunk(INT _ChunkIndex) const;

  // Appends a chunk and takes a reference to it; returns its index.
  INT AddChunk(ArchiveChunk* _Chunk);
  // Appends a new chunk of _BufferSize bytes with an empty data area (version 6, usedSize 32).
  ArchiveChunk* CreateChunk(UINT _BufferSize);
  // Drops every reference (deleting chunks no other list holds) and empties the list.
  void ReleaseChunks();

  // Chunks reachable from chunk 0 through nextChunkIndex; a well-formed single stream has Num().
  INT GetNumOwnedChunks() const;

  // Writes one record per chunk, in index order, into _Out (at most _Capacity bytes; _Out must be
  // 8-byte aligned). _OutSize receives the bytes written, padding included. False when a chunk
  // does not fit in the room left; _OutSize then counts the records before it.
  UBOOL WriteCompressed(ECompressionFlags _Flags, void* _Out, UINT _Capacity, UINT& _OutSize) const;
  // Appends one chunk per record read from _Data. False at the first bad record, and for input
  // that no writer produces (a misaligned buffer, chunk sizes out of range, a broken chain); the
  // chunks appended before it stay in the list. Callers pass an empty list. A chunk keeps the
  // chunkSize its record states but allocates only the bytes it uses, and the records together
  // may use at most _MaxUsedBytes (headers included): what a load allocates follows what the file
  // holds, never what it claims.
  UBOOL ReadCompressed(ECompressionFlags _Flags, const void* _Data, UINT _Size,
                       UINT _MaxUsedBytes = AR_COMPRESSED_MAX_USED_BYTES);

  TArray<ArchiveChunk*> mChunks;
};

typedef ArchiveChunk FChunk;
typedef ArchiveChunkedData FChunkedData;
