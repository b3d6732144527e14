/*
 * Translates DXBC operands into IL sources and destinations. A source is a constant buffer element
 * loaded into a temporary, an inline literal or a plain register, and it then receives its
 * swizzle, absolute and negate modifiers. Index operands are translated by the same source path,
 * so it can recurse. Translating may append literals, moves and loads to the token stream, so
 * callers must translate their operands before emitting the instruction that uses them. A null
 * result means the operand could not be translated, and an index form that is not supported also
 * rejects the program.
 */
#include "OperandTranslation.h"

#include "DxbcProgram.h"
#include "IlBuilders.h"

// Indexed by DXBC operand type, so the order of the entries matters. Each entry is one byte, which
// is why the range check can use sizeof as the count.
const uint8_t IlRegisterTypeMap[41] = {
    4,  33, 34, 30, 32, 32, 63, 63, 31, 35, 63, 9,  26, 63, 63, 36, 63, 63, 63, 63, 63,
    63, 52, 53, 53, 48, 51, 49, 50, 54, 38, 47, 43, 45, 41, 58, 42, 53, 57, 56, 59,
};

uint32_t IlRegisterTypeOf(uint32_t _DxbcType) {
  return _DxbcType < sizeof(IlRegisterTypeMap) ? IlRegisterTypeMap[_DxbcType] : (uint32_t)IlRegister::NoRegister;
}

namespace {

bool IsImmediateIndex(uint32_t _Representation) { return _Representation == DxbcIndexImmediate32; }
bool IsRelativeIndex(uint32_t _Representation) {
  return _Representation == DxbcIndexRelative || _Representation == DxbcIndexImmediate32Relative;
}

// Index forms the IL operands can carry: dimensions up to two, 32-bit immediates with or without
// a relative part.
bool HasIndexRule(const DxbcOperand& _Operand) {
  // The translators look only at the first two indices, so a third dimension has to be refused
  // here. An operand with no index passes, as the loop does not run.
  if (_Operand.IndexDimension > 2) return false;
  for (uint32_t Index = 0; Index < _Operand.IndexDimension; ++Index) {
    const uint32_t Representation = _Operand.Indices[Index].Representation;
    if (!IsImmediateIndex(Representation) && !IsRelativeIndex(Representation)) return false;
  }
  return true;
}

// With two indices, these types name a vertex and then a register, and the IL operand carries them
// as two register tokens. For other types the first index is the register and the second an
// element inside it.
bool IsPerVertex(uint32_t _DxbcType) {
  return _DxbcType == DxbcOperandType::Input || _DxbcType == DxbcOperandType::InputControlPoint ||
         _DxbcType == DxbcOperandType::OutputControlPoint;
}

// The relative part of an index as a source; for an immediate plus relative index the immediate
// rides along for the IL operand to take up.
std::unique_ptr<IlOperand> RelativeSource(const DxbcOperandIndex& _Index, IlTokenVector& _Tokens,
                                          bool _bWithImmediate) {
  // The index must have a relative representation, because its operand is dereferenced without a
  // test. Destinations pass false for _bWithImmediate, since they store the offset in their own
  // immediate field.
  std::unique_ptr<IlOperand> Relative = TranslateSource(*_Index.Relative, _Tokens);
  if (Relative && _bWithImmediate && _Index.Representation == DxbcIndexImmediate32Relative) {
    Relative->Token |= IlBits::Immediate;
    Relative->Immediate = _Index.Value;
  }
  return Relative;
}

std::unique_ptr<IlOperand> RefuseOperand(const DxbcOperand& _Operand) {
  // Rejecting marks the whole program, while the null result stops the current instruction.
  // Callers can return this result directly.
  _Operand.Program->Reject(DxbcResultUnsupported);
  return nullptr;
}

std::unique_ptr<IlOperand> TranslateRegister(const DxbcOperand& _Operand, IlTokenVector& _Tokens) {
  if (!HasIndexRule(_Operand)) return RefuseOperand(_Operand);
  uint32_t Type = IlRegisterTypeOf(_Operand.Type);
  const DxbcOperandIndex& First = _Operand.Indices[0];
  const DxbcOperandIndex& Second = _Operand.Indices[1];
  std::unique_ptr<IlOperand> Result;
  switch (_Operand.IndexDimension) {
    case 0:
      return std::make_unique<IlOperand>(Type, 0);
    case 1: {
      if (IsRelativeIndex(First.Representation)) {
        std::unique_ptr<IlOperand> Relative = RelativeSource(First, _Tokens, true);
        if (!Relative) return nullptr;
        return std::make_unique<IlOperand>(IlOperand::RegisterRelative(Type, *Relative));
      }
      uint32_t Number = First.Value;
      // Registers the pre-pass replaced, such as the vertex inputs the vertex fetch fills.
      for (const RegisterIdEntry& Entry : _Operand.Program->RegisterIdList) {
        // Type and number are replaced together and the first matching entry wins. Only a single
        // fixed index gets here; a relative one has already returned above.
        if (Entry.OperandType == _Operand.Type && Entry.RegisterIndex == Number) {
          Type = Entry.Kind;
          Number = Entry.Id;
          break;
        }
      }
      return std::make_unique<IlOperand>(Type, Number);
    }
    default:
      break;
  }
  if (IsPerVertex(_Operand.Type)) {
    std::unique_ptr<IlOperand> FirstRelative, SecondRelative;
    // The first index is translated before the second, so any instructions they need enter the
    // stream in that order. If either fails, the whole operand fails.
    if (IsRelativeIndex(First.Representation) && !(FirstRelative = RelativeSource(First, _Tokens, true)))
      return nullptr;
    if (IsRelativeIndex(Second.Representation) && !(SecondRelative = RelativeSource(Second, _Tokens, true)))
      return nullptr;
    if (FirstRelative && SecondRelative) {
      return std::make_unique<IlOperand>(IlOperand::TwoRelative(Type, *FirstRelative, *SecondRelative));
    }
    if (FirstRelative)
      return std::make_unique<IlOperand>(IlOperand::RelativeThenFixed(Type, *FirstRelative, Second.Value));
    if (SecondRelative)
      return std::make_unique<IlOperand>(IlOperand::ByRegisterType(Type, First.Value, *SecondRelative));
    // Both indices are fixed, so v[2][5] becomes a token for register 2 with the dimension flag
    // and a second token for register 5.
    Result = std::make_unique<IlOperand>(IlRegisterToken(Type, First.Value) | IlBits::Dimension);
    Result->SecondToken = IlRegisterToken(Type, Second.Value);
    return Result;
  }
  // Buffer and element, array and index: the first index names the register; a relative part of
  // it is not used.
  const uint32_t Number = _Operand.ImmediateIndex(0);
  // An element index of r0.x + 7 reaches ByRegisterType as the operand r0.x carrying the immediate
  // 7, which then moves to the token that uses it.
  if (IsRelativeIndex(Second.Representation)) {
    std::unique_ptr<IlOperand> Relative = RelativeSource(Second, _Tokens, true);
    if (!Relative) return nullptr;
    return std::make_unique<IlOperand>(IlOperand::ByRegisterType(Type, Number, *Relative));
  }
  // A fixed element needs no second register token: element 7 of buffer 1 is register 1 with the
  // immediate 7.
  Result = std::make_unique<IlOperand>(IlRegisterToken(Type, Number) | IlBits::Immediate);
  Result->Immediate = Second.Value;
  return Result;
}

void ApplySourceModifiers(const DxbcOperand& _Operand, IlOperand& _Source) {
  // ComponentCount is an encoded value, and 2 stands for four components.
  const bool bFour = _Operand.ComponentCount == 2;
  if (bFour && _Operand.SelectionMode == 1 && _Operand.PrintSelection) {
    _Source.SetSelectors(DxbcSwizzle(_Operand));
  } else if (bFour && _Operand.SelectionMode == 2) {
    _Source.SetSelectors(DxbcSwizzle(_Operand));
  } else if (_Operand.SelectionMode == 0 && _Operand.ComponentCount <= 1 &&
             _Operand.Type != DxbcOperandType::Immediate32) {
    // A register with a single component has only x to offer, so all four positions read it.
    // 32-bit immediates are left out because a one-component literal already repeats its value.
    _Source.SetSelectors(IlSwizzle(0, 0, 0, 0));
  }
  if (_Operand.bAbsolute) _Source.SetAbsolute();
  if (_Operand.bNegate) _Source.SetNegate();
}

}  // namespace

IlOperand IlComponent(uint32_t _Type, uint32_t _Number, uint32_t _Component) {
  IlOperand Operand(_Type, _Number);
  // Multiplying copies the component number into all four selectors, so 2 becomes 0x2222 and every
  // position reads z.
  Operand.SetSelectors(_Component * 0x1111);
  return Operand;
}

IlDestination IlMasked(uint32_t _Type, uint32_t _Number, uint32_t _Mask) {
  IlDestination Destination(_Type, _Number);
  SetWriteMask(Destination, _Mask);
  return Destination;
}

uint32_t DeclareLiteral(DxbcProgram& _Program, IlTokenVector& _Tokens, uint32_t _X, uint32_t _Y, uint32_t _Z,
                        uint32_t _W) {
  const uint32_t Number = _Program.TakeLiteral();
  // The declaration is emitted at once, so this must be called before the instruction that reads
  // the literal is emitted.
  Emit(_Tokens, IlLiteral(Number, _X, _Y, _Z, _W));
  return Number;
}

uint32_t DxbcWriteMask(const DxbcOperand& _Operand) {
  // An operand with no components or one component writes x only. A four-component operand that is
  // not in mask mode falls through to all four.
  if (_Operand.ComponentCount <= 1) return 1;
  if (_Operand.ComponentCount == 2 && _Operand.SelectionMode == 0) return _Operand.WriteMask();
  return 0xF;
}

uint32_t DxbcSwizzle(const DxbcOperand& _Operand) {
  if (_Operand.ComponentCount != 2 || _Operand.SelectionMode == 0) return IlIdentitySwizzle;
  return IlSwizzle(_Operand.Component(0) & 3, _Operand.Component(1) & 3, _Operand.Component(2) & 3,
                   _Operand.Component(3) & 3);
}

// Reads one element of a constant buffer that is bound as a structured resource and returns the
// temporary that holds it. The swizzle and modifiers are not applied here; TranslateSource adds
// them to the result.
std::unique_ptr<IlOperand> LoadConstantBufferElement(const DxbcOperand& _Operand, IlTokenVector& _Tokens) {
  DxbcProgram& P = *_Operand.Program;
  if (_Operand.IndexDimension != 2 || !HasIndexRule(_Operand)) return RefuseOperand(_Operand);
  // The buffer number indexes the slot table directly. TranslateSource has already refused numbers
  // of 16 and above.
  const uint32_t Slot = P.Bindings->ConstantBufferSlots[_Operand.ImmediateIndex(0)].Slot;
  const uint32_t Literal = P.TakeLiteral();
  const uint32_t Temp = P.TakeRegisterId();
  const DxbcOperandIndex& Element = _Operand.Indices[1];
  IlOperand Address(IlRegister::Literal, Literal);
  if (IsImmediateIndex(Element.Representation)) {
    // A fixed element needs no arithmetic: for element 5 the literal (5, 0, 0, 0) serves as the
    // address, with the structure index in x and byte offset 0 in y.
    Emit(_Tokens, IlLiteral(Literal, Element.Value, 0, 0, 0));
  } else {
    const uint32_t Index = P.TakeRegisterId();
    // The index may itself read a constant buffer, in which case this call comes back here and
    // emits that load first.
    std::unique_ptr<IlOperand> Relative = TranslateSource(*Element.Relative, _Tokens);
    if (!Relative) return nullptr;
    // x takes the structure index, y the byte offset 0.
    IlDestination Target(IlRegisterToken(IlRegister::Temp, Index) | IlBits::ModifierPresent);
    // The mask has two bits per component: 1 for x writes the result, 2 for y writes zero, and z
    // and w stay unwritten.
    Target.Modifier = 0x09;
    if (Element.Representation == DxbcIndexImmediate32Relative && Element.Value) {
      // The offset is repeated in all four components so that the addition reads it in whichever
      // position it needs. An offset of 0 takes the plain move below, and the literal is not
      // declared.
      Emit(_Tokens, IlLiteral(Literal, Element.Value, Element.Value, Element.Value, Element.Value));
      Emit(_Tokens, IlOp14(IlOp::IntegerAdd).Dst(Target).Src(*Relative).Src(IlOperand(IlRegister::Literal, Literal)));
    } else {
      Emit(_Tokens, IlOp14(IlOp::Move).Dst(Target).Src(*Relative));
    }
    Address = IlOperand(IlRegister::Temp, Index);
  }
  Emit(_Tokens, IlOp10(IlOp::ResourceStructuredLoad, Slot).Dst(IlDestination(IlRegister::Temp, Temp)).Src(Address));
  return std::make_unique<IlOperand>(IlRegister::Temp, Temp);
}

std::unique_ptr<IlOperand> TranslateSource(const DxbcOperand& _Operand, IlTokenVector& _Tokens) {
  DxbcProgram& P = *_Operand.Program;
  std::unique_ptr<IlOperand> Result;
  if (_Operand.Type == DxbcOperandType::ConstantBuffer) {
    const uint32_t Buffer = _Operand.ImmediateIndex(0);
    // Checked before the slot table is read, as the table is indexed by this number.
    if (Buffer >= 16) return RefuseOperand(_Operand);
    // A buffer in a fixed slot leaves Result null and is treated as an ordinary register below.
    // For the others the element is loaded now, and null means that load failed.
    if (!P.Bindings->ConstantBufferSlots[Buffer].Fixed && !(Result = LoadConstantBufferElement(_Operand, _Tokens))) {
      return nullptr;
    }
  }
  if (!Result && (_Operand.Type == DxbcOperandType::Immediate32 || _Operand.Type == DxbcOperandType::Immediate64)) {
    // Declared inline, one literal per immediate, right before the instruction that reads it; a
    // 64-bit immediate's literal holds its doubles' words.
    const uint32_t* V = _Operand.Immediates;
    uint32_t Literal = 0;
    if (_Operand.ComponentCount == 1) {
      // Repeating the single value gives the right result whichever component is read.
      Literal = DeclareLiteral(P, _Tokens, V[0], V[0], V[0], V[0]);
    } else if (_Operand.ComponentCount == 2) {
      Literal = DeclareLiteral(P, _Tokens, V[0], V[1], V[2], V[3]);
    } else {
      Literal = DeclareLiteral(P, _Tokens, 0, 0, 0, 0);
    }
    Result = std::make_unique<IlOperand>(IlRegister::Literal, Literal);
  }
  if (!Result && !(Result = TranslateRegister(_Operand, _Tokens))) return nullptr;
  // This runs for all three kinds of source, so a loaded constant buffer element is swizzled and
  // negated just like a register.
  ApplySourceModifiers(_Operand, *Result);
  return Result;
}

std::unique_ptr<IlDestination> TranslateDestination(const DxbcOperand& _Operand, IlTokenVector& _Tokens) {
  if (!HasIndexRule(_Operand)) {
    RefuseOperand(_Operand);
    return nullptr;
  }
  const uint32_t Type = IlRegisterTypeOf(_Operand.Type);
  const DxbcOperandIndex& First = _Operand.Indices[0];
  const DxbcOperandIndex& Second = _Operand.Indices[1];
  std::unique_ptr<IlDestination> Result;
  auto RelativeOf = [&](const DxbcOperandIndex& _Index, uint32_t _Number) -> std::unique_ptr<IlDestination> {
    // The immediate is not attached to the nested operand, because RelativeOffset below records it
    // on the destination. Attaching it as well would count the offset twice.
    std::unique_ptr<IlOperand> Relative = RelativeSource(_Index, _Tokens, false);
    if (!Relative) return nullptr;
    return std::make_unique<IlDestination>(_Index.Representation == DxbcIndexImmediate32Relative
                                               ? IlDestination::RelativeOffset(Type, _Number, *Relative, _Index.Value)
                                               : IlDestination::Relative(Type, _Number, *Relative));
  };
  if (_Operand.IndexDimension == 0) {
    Result = std::make_unique<IlDestination>(Type, 0);
  } else if (_Operand.IndexDimension == 1) {
    // With one relative index the register number is 0, and the index supplies the whole address.
    Result = IsRelativeIndex(First.Representation) ? RelativeOf(First, 0)
                                                   : std::make_unique<IlDestination>(Type, First.Value);
  } else if (IsPerVertex(_Operand.Type)) {
    Result = std::make_unique<IlDestination>(IlRegisterToken(Type, _Operand.ImmediateIndex(0)) | IlBits::Dimension);
    Result->SecondToken = IlRegisterToken(Type, _Operand.ImmediateIndex(1));
  } else if (IsRelativeIndex(Second.Representation)) {
    // The first index names the array and the second the position in it, so x1[r0.x + 5] keeps
    // number 1, nests r0.x and stores 5.
    Result = RelativeOf(Second, _Operand.ImmediateIndex(0));
  } else {
    Result = std::make_unique<IlDestination>(IlRegisterToken(Type, _Operand.ImmediateIndex(0)) | IlBits::Immediate);
    Result->Immediate = Second.Value;
  }
  if (!Result) return nullptr;
  if (_Operand.ComponentCount <= 1) {
    SetWriteMask(*Result, 1);
  } else if (_Operand.ComponentCount == 2 && _Operand.SelectionMode == 0 && _Operand.WriteMask() != 0xF) {
    SetWriteMask(*Result, _Operand.WriteMask());
  }
  return Result;
}
