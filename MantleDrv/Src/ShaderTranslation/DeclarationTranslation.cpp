/*
 * Translates DXBC declarations into IL declarations. Small maps convert the enumerations; the main
 * method checks the operand count and register number, then builds the IL by opcode. Resource, UAV
 * and constant buffer registers go through the program's binding table, so the IL names the bound
 * slot instead of the DXBC register, while thread-group shared memory keeps its own number.
 * Primary and Second are general fields whose meaning changes with the opcode, so each case has to
 * be read by itself.
 */
#include "DeclarationTranslation.h"

#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"
#include "ShaderTranslation.h"

// The results stay below 32, and the input declarations depend on that: they put the interpolation
// mode beside this value, from bit 5 up.
uint32_t IlImportUsageMap(uint32_t _SystemValue) {
  static const uint8_t Usages[23] = {6,  0,  7,  8,  17, 18, 10, 9,  11, 12, 20, 21,
                                     21, 21, 21, 22, 22, 21, 21, 21, 22, 23, 24};
  // A declaration without a (known) name is a generic one.
  return _SystemValue < 23 ? Usages[_SystemValue] : 6;
}

// Keeps three bits, so the mode fills bits 5 to 7 of an input's control value.
uint32_t IlInterpolationMap(uint32_t _Mode) { return _Mode & 7; }

// Unmapped values give 3, one past the last mapped code. The primitive and tessellation maps below
// have the same kind of fallback.
uint32_t IlOutputTopologyMap(uint32_t _Topology) {
  switch (_Topology) {
    case 1:
      return 0;
    case 3:
      return 1;
    case 5:
      return 2;
    default:
      return 3;
  }
}

uint32_t IlInputPrimitiveMap(uint32_t _Primitive) {
  switch (_Primitive) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 6:
      return 3;
    case 7:
      return 4;
    default:
      // Codes 8 to 39 continue the numbering of the five cases above: 8 gives 5 and 39 gives 36.
      // Others, such as 4 or 40, give 37.
      return _Primitive >= 8 && _Primitive <= 39 ? _Primitive - 3 : 37;
  }
}

uint32_t IlTessDomainMap(uint32_t _Domain) { return _Domain >= 1 && _Domain <= 3 ? _Domain - 1 : 3; }
uint32_t IlTessPartitioningMap(uint32_t _Partitioning) {
  return _Partitioning >= 1 && _Partitioning <= 4 ? _Partitioning - 1 : 4;
}
uint32_t IlTessOutputPrimitiveMap(uint32_t _Primitive) {
  return _Primitive >= 1 && _Primitive <= 4 ? _Primitive - 1 : 4;
}

// Dimensions 1, 11 and 12 share code 7. A value past the table gives 0, like entry 0.
uint32_t IlResourceDimensionMap(uint32_t _Dimension) {
  static const uint8_t Dimensions[13] = {0, 7, 1, 2, 5, 3, 4, 8, 9, 10, 13, 7, 7};
  return _Dimension < 13 ? Dimensions[_Dimension] : 0;
}

uint32_t IlReturnTypeMap(uint32_t _ReturnType) {
  static const uint8_t Types[10] = {0, 2, 1, 3, 4, 5, 7, 0, 0, 0};
  return _ReturnType < 10 ? Types[_ReturnType] : 0;
}

namespace {

// How many registers of its kind a declaration may name.
uint32_t RegisterLimit(uint32_t _Opcode) {
  // The limits are exclusive: resource register 127 is accepted and 128 rejected.
  switch (_Opcode) {
    case DxbcOp::DclResource:
    case DxbcOp::DclResourceRaw:
    case DxbcOp::DclResourceStructured:
      return 128;
    case DxbcOp::DclConstantBuffer:
      return 16;
    case DxbcOp::DclUavTyped:
    case DxbcOp::DclUavRaw:
    case DxbcOp::DclUavStructured:
      return 64;
    default:
      return 0xFFFFFFFFu;
  }
}

bool IsThreadIdOrCounter(uint32_t _DxbcType) {
  return _DxbcType == DxbcOperandType::InputThreadId || _DxbcType == DxbcOperandType::InputThreadGroupId ||
         _DxbcType == DxbcOperandType::InputThreadIdInGroup ||
         _DxbcType == DxbcOperandType::InputThreadIdInGroupFlattened || _DxbcType == DxbcOperandType::CycleCounter;
}

}  // namespace

void DxbcDeclaration::Translate(IlTokenVector& _Tokens) {
  DxbcProgram& P = *Program;
  ShaderBindingTable& Table = *P.Bindings;
  const uint32_t N = RegisterNumber();
  if (Operands.size() != Info().OperandCount) return;
  // Has to come before the switch, where N indexes the binding tables without a further check. A
  // register out of range is reported to the program through Reject, while a wrong operand count
  // just ends the translation.
  if (N >= RegisterLimit(Opcode)) {
    P.Reject(DxbcResultUnsupported);
    return;
  }
  switch (Opcode) {
    case DxbcOp::DclResource: {
      const ResourceSlot& Entry = Table.ResourceSlots[N];
      const uint32_t Dimension = IlResourceDimensionMap(Primary);
      Emit(_Tokens,
           IlDeclareResource(Entry.Slot, Dimension, IlReturnTypeMap(ReturnTypes[0]), IlReturnTypeMap(ReturnTypes[1]),
                             IlReturnTypeMap(ReturnTypes[2]), IlReturnTypeMap(ReturnTypes[3])));
      // The companion of a multisample texture, holding each pixel's fragment indices, once.
      if (Entry.Kind == 2 && Entry.SecondSlot < P.ReferencedResourceSlots.size() &&
          !P.ReferencedResourceSlots[Entry.SecondSlot]) {
        // The mark keeps a later declaration with the same companion slot from emitting it again.
        // The slot was compared with the list's size first, so this index is in range.
        P.ReferencedResourceSlots[Entry.SecondSlot] = 1;
        Emit(_Tokens, IlDeclareResource(Entry.SecondSlot, Dimension, 4, 4, 0, 0));
      }
      return;
    }
    case DxbcOp::DclConstantBuffer: {
      const ConstantBufferSlot& Entry = Table.ConstantBufferSlots[N];
      // The global option or the slot's own flag is enough to keep the buffer a constant buffer;
      // otherwise it is declared as a structured resource.
      if ((P.Options() & TranslateFixedBindings) || Entry.Fixed) {
        std::unique_ptr<IlOperand> Buffer = TranslateSource(Operand(0), _Tokens);
        if (!Buffer) return;
        // Replaces the low 16 bits of the translated token with the bound slot and leaves the
        // upper bits alone: for slot 5 the token ends in 0x0005.
        Buffer->Token = (Buffer->Token & ~0xFFFFu) | (Entry.Slot & 0xFFFF);
        Emit(_Tokens, IlOp14(IlOp::ConstantBuffer).Src(*Buffer));
      } else {
        // Read as 16-byte structures through LoadConstantBufferElement.
        Emit(_Tokens, IlOp14(IlOp::ResourceStructured, Entry.Slot).Extra(16));
      }
      return;
    }
    case DxbcOp::DclIndexRange: {
      const DxbcOperand& First = Operand(0);
      const uint32_t Type = IlRegisterTypeOf(First.Type);
      // The register number is the operand's last index, so a two-dimensional operand uses index
      // 1. The range names its first and last register, both included: register 3 with Primary 4
      // gives 3 and 6.
      const uint32_t Register = First.ImmediateIndex(First.IndexDimension ? First.IndexDimension - 1 : 0);
      Emit(_Tokens,
           IlOp14(IlOp::IndexRange).Src(IlOperand(Type, Register)).Src(IlOperand(Type, Register + Primary - 1)));
      return;
    }
    case DxbcOp::DclOutputTopology:
      Emit(_Tokens, IlOp14(124, IlOutputTopologyMap(Primary)));
      return;
    case DxbcOp::DclInputPrimitive:
      Emit(_Tokens, IlOp14(120, IlInputPrimitiveMap(Primary)));
      return;
    case DxbcOp::DclMaxOut:
      Emit(_Tokens, IlOp14(122, Primary));
      return;
    case DxbcOp::DclInput:
      // The vertex fetch reads these inputs itself.
      if (P.VertexInput) return;
      // Only the plain form can be left out above; system-value inputs are declared even when
      // VertexInput is set.
      [[fallthrough]];
    case DxbcOp::DclInputSgv:
    case DxbcOp::DclInputSiv:
    case DxbcOp::DclInputPs:
    case DxbcOp::DclInputPsSgv:
    case DxbcOp::DclInputPsSiv: {
      // Thread IDs and the cycle counter get no IL input declaration.
      if (IsThreadIdOrCounter(Operand(0).Type)) return;
      // Only the system-value forms carry a name.
      uint32_t Control = IlImportUsageMap(Primary);
      // Usage sits in bits 0 to 4 and the mode above it: Primary 0 with mode 2 gives 6 | 64 = 70.
      if (Second) Control |= IlInterpolationMap(Second) << 5;
      std::unique_ptr<IlDestination> Register = TranslateDestination(Operand(0), _Tokens);
      if (Register) Emit(_Tokens, IlOp14(IlOp::Input, Control).Dst(*Register));
      return;
    }
    case DxbcOp::DclOutput:
    case DxbcOp::DclOutputSgv:
    case DxbcOp::DclOutputSiv: {
      const uint32_t Control = IlImportUsageMap(Primary);
      std::unique_ptr<IlDestination> Register = TranslateDestination(Operand(0), _Tokens);
      if (Register) Emit(_Tokens, IlOp14(IlOp::Output, Control).Dst(*Register));
      return;
    }
    case DxbcOp::DclIndexableTemp: {
      // Primary is the number of the array. The Immediate bit belongs with the field set next,
      // which carries Second along with the register token.
      IlOperand Array(IlRegisterToken(IlRegister::IndexableTemp, Primary) | IlBits::Immediate);
      Array.Immediate = Second;
      Emit(_Tokens, IlOp14(IlOp::IndexableTemp).Src(Array));
      return;
    }
    case DxbcOp::DclGlobalFlags: {
      // The flags sit at different bits in IL, so Primary cannot be passed on unchanged: 10, which
      // is 8 and 2, becomes 4 | 8 = 12.
      uint32_t Control = 0;
      if (Primary & 1) Control |= 1;  // refactoring allowed
      if (Primary & 4) Control |= 2;  // force early depth-stencil
      if (Primary & 8) Control |= 4;  // raw and structured buffers
      if (Primary & 2) Control |= 8;  // double-precision operations
      Emit(_Tokens, IlOp14(349, Control));
      return;
    }
    case DxbcOp::DclStream:
      Emit(_Tokens, IlOp14(348, Operand(0).ImmediateIndex(0)));
      return;
    case DxbcOp::DclInputControlPointCount:
      Emit(_Tokens, IlOp14(302).Extra(Primary));
      return;
    case DxbcOp::DclOutputControlPointCount:
      Emit(_Tokens, IlOp14(303).Extra(Primary));
      return;
    case DxbcOp::DclTessDomain:
      Emit(_Tokens, IlOp14(309, IlTessDomainMap(Primary)));
      return;
    case DxbcOp::DclTessPartitioning:
      Emit(_Tokens, IlOp14(310, IlTessPartitioningMap(Primary)));
      return;
    case DxbcOp::DclTessOutputPrimitive:
      Emit(_Tokens, IlOp14(311, IlTessOutputPrimitiveMap(Primary)));
      return;
    case DxbcOp::DclHsMaxTessFactor:
      Emit(_Tokens, IlOp14(312).Extra(Primary));
      return;
    case DxbcOp::DclThreadGroup:
      Emit(_Tokens, IlThreadGroup(Primary, Second, Third()));
      return;
    case DxbcOp::DclUavTyped:
      // Passes on the first return type alone, where a typed resource passes all four.
      Emit(_Tokens, IlDeclareUavTyped(Table.UavSlots[N].Slot, IlResourceDimensionMap(Primary),
                                      IlReturnTypeMap(ReturnTypes[0]), 0));
      return;
    case DxbcOp::DclUavRaw:
      Emit(_Tokens, IlOp14(IlOp::UavRaw, Table.UavSlots[N].Slot));
      return;
    case DxbcOp::DclUavStructured:
      Emit(_Tokens, IlDeclareUavStructured(Table.UavSlots[N].Slot, Second, 0));
      return;
    case DxbcOp::DclTgsmRaw:
      // N is used directly, since shared memory is not looked up in the binding table.
      Emit(_Tokens, IlOp14(IlOp::SharedRaw, N).Extra(Second));
      return;
    case DxbcOp::DclTgsmStructured:
      Emit(_Tokens, IlOp14(IlOp::SharedStructured, N).Extra(Primary).Extra(Second));
      return;
    case DxbcOp::DclResourceRaw:
      Emit(_Tokens, IlOp14(IlOp::ResourceRaw, Table.ResourceSlots[N].Slot));
      return;
    case DxbcOp::DclResourceStructured:
      // Uses the IL opcode of the remapped constant buffers above, but with the structure size
      // from the declaration instead of a fixed 16.
      Emit(_Tokens, IlOp14(IlOp::ResourceStructured, Table.ResourceSlots[N].Slot).Extra(Second));
      return;
    case DxbcOp::DclGsInstances:
      Emit(_Tokens, IlOp14(304).Extra(Primary));
      return;
    default:
      // Samplers are bound by slot, temporaries need no declaration, and the phases' instance
      // counts live in their blocks.
      return;
  }
}
