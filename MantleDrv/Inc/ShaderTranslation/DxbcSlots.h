// Descriptor slots of a translated shader. A Mantle pipeline binds constant buffers, resources,
// UAVs, UAV counters, samplers and vertex streams through slots the back end chooses: the caller's
// binding table fixes some before the translation, every declaration the table leaves open takes
// the lowest free slot of its pool, and the caller reads the table back afterwards.
//
// Also the record of a vertex program's inputs, which the vertex fetch fills from memory.
#pragma once

#include <cstdint>
#include <vector>

class DxbcProgram;
class DxbcOperand;
typedef std::vector<uint32_t> IlTokenVector;

// The caller's table, zeroed before the call; entries are indexed by the Direct3D register number
// (cb#, t#, u#, s#), stream buffers by vertex stream. Plain data, for C callers too.
struct StreamBufferSlot {
  uint32_t Used;
  uint32_t Kind;  // 0: bound as a resource (pool A), 1: as a UAV (pool B)
  uint32_t Slot;
};
struct ConstantBufferSlot {
  uint32_t Used;
  uint32_t Fixed;  // 1: the slot is the cb register and the buffer stays an IL constant buffer
  uint32_t Slot;
};
struct ResourceSlot {
  uint32_t Used;
  uint32_t Slot;
  uint32_t Kind;  // 1: "ld" loads through the unfiltered form; 2: a second slot follows
  uint32_t SecondSlot;
};
struct DescriptorSlot {
  uint32_t Used;
  uint32_t Slot;
};
struct ShaderBindingTable {
  StreamBufferSlot StreamBufferSlots[16];
  ConstantBufferSlot ConstantBufferSlots[16];
  ResourceSlot ResourceSlots[128];
  DescriptorSlot UavSlots[64];
  DescriptorSlot UavCounterSlots[64];
  DescriptorSlot SamplerSlots[16];
};

// Slots of one kind: a used flag per slot and the lowest slot that may be free. Flags are never
// cleared, so the cursor always rests on the lowest unused slot, or one past the end.
class SlotPool {
 public:
  explicit SlotPool(uint32_t _Size) : Used(_Size, 0) {}
  // The lowest free slot, now used; false when every slot is.
  bool Take(uint32_t& _Slot);
  // A slot the caller chose; false for one beyond the pool.
  bool Mark(uint32_t _Slot);
  uint32_t Size() const { return (uint32_t)Used.size(); }
  uint32_t Cursor = 0;
  std::vector<uint32_t> Used;
};

// One of the four index sources of the vertex fetch: an IL input (type 33) or an added temporary
// (type 4, Register holding its id).
struct VertexIndexSource {
  uint32_t Present = 0;
  uint32_t RegisterType = 0;
  uint32_t Register = 0;
  uint32_t Component = 0;  // 0-3 select x-w; 4 for a mask of another shape
};

// A vertex program's inputs; only for vertex programs translated with the vertex fetch.
class VertexInputRecord {
 public:
  explicit VertexInputRecord(DxbcProgram* _Program) : Program(_Program) {}
  DxbcProgram* Program;
  // The write mask of each input register's "dcl_input" (0x10 x ... 0x80 w; 0 not declared).
  uint32_t InputMasks[32] = {};
  VertexIndexSource VertexId;
  VertexIndexSource InstanceId;
  VertexIndexSource BaseVertex;     // the draw's base vertex, added to the vertex id
  VertexIndexSource StartInstance;  // the draw's start instance
  // The ids given to the declared inputs, in declaration order.
  std::vector<uint32_t> Ids;
};

// Marks in the pools every slot the caller's table already holds; a result code (a caller's slot
// beyond its pool is refused).
uint32_t ReserveBindingTable(DxbcProgram& _Program, const ShaderBindingTable& _Table);
// The slot of a sampler, resource or UAV operand (a UAV counter's for "imm_atomic_alloc" and
// "imm_atomic_consume", given on first use); the register number of shared memory; 0 otherwise.
// A register beyond the table rejects the program.
uint32_t OperandSlot(const DxbcOperand& _Operand);
// 1 when the program references the stream's buffer for the first time (giving an unused entry a
// slot of pool A first), else 0.
uint32_t ReferenceStreamSlot(DxbcProgram& _Program, StreamBufferSlot& _Entry);
// The IL declarations of the vertex id and instance id the shader lacks, and of the two added
// registers that receive the draw's base vertex and start instance.
void DeclareVertexAndInstanceIds(VertexInputRecord& _Record, IlTokenVector& _Tokens);
