/*
 * Checks how DXBC operands and simple instructions become IL tokens, and which operand forms end a
 * translation with a failure. A fixture reads a short program and then translates single
 * instructions by their index, so the expected tokens hold just what that instruction adds. It
 * keeps its state between those calls: literals and extra temporaries go on counting, and the
 * expectations for constant buffers depend on the order of the calls. The failure cases also send
 * whole programs through, to see that the reason reaches the caller.
 */
#include <gtest/gtest.h>

#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

// Operands and the one-for-one ALU and conditional instructions: each case translates its last
// instruction alone.
TEST(ArithmeticTranslationTest, OperandsAndSingleInstructionsGiveTheirIlTokens) {
  // Literals hold raw 32-bit words, so floats are compared by their bit patterns.
  const uint32_t F1 = Bits(1.0f), F2 = Bits(2.0f), F3 = Bits(3.0f), F4 = Bits(4.0f);
  // The expected tokens are the instruction's code, its destination, then its sources. A register
  // token with ModifierBit is followed by one more token, a write mask for a destination or a
  // swizzle for a source. In the saturating mul, Writes(3) covers x and y, and the selected z
  // becomes Replicate(2). A relative index puts the index register and its swizzle after the
  // register and the constant offset last, as the 2 of r0.x + 2.
  const struct {
    const char* Name;
    FDxbcInstruction Instruction;
    IlTokenVector Expected;
  } Cases[] = {
      {"an immediate declares its literal right before the move",
       Op(DxbcOp::Mov, {Temp(0), DxbcImmediateFloat({1.0f, 2.0f, 3.0f, 4.0f})}),
       Join({Literal(0, F1, F2, F3, F4), {71, IlTemp(0), IlLiteralReg(0)}})},
      {"a one-component immediate is repeated", Op(DxbcOp::Mov, {Temp(0).Mask("x"), Int(5)}),
       Join({Literal(0, 5, 5, 5, 5), {71, IlTemp(0) | ModifierBit, Writes(1), IlLiteralReg(0)}})},
      {"two immediates take consecutive literals", Op(DxbcOp::Iadd, {Temp(1), Int(1), Int(2)}),
       Join({Literal(0, 1, 1, 1, 1), Literal(1, 2, 2, 2, 2), {145, IlTemp(1), IlLiteralReg(0), IlLiteralReg(1)}})},
      {"a negated temporary with the identity swizzle",
       Op(DxbcOp::Add, {Temp(0), Temp(1).Swizzle("xyzw"), Temp(3).Swizzle("xyzw").Negate()}),
       {3, IlTemp(0), IlTemp(1) | ModifierBit, XYZW, IlTemp(3) | ModifierBit, XYZW | IlNegateBits}},
      {"a saturating mul to xy",
       Op(DxbcOp::Mul, {Temp(0).Mask("xy"), Temp(1).Swizzle("wzyx"), Temp(2).Select1('z')}, Saturated),
       {IlCode(73, 1), IlTemp(0) | ModifierBit, Writes(3) | IlClampBit, IlTemp(1) | ModifierBit, IlSwizzle(3, 2, 1, 0),
        IlTemp(2) | ModifierBit, Replicate(2)}},
      {"a precise mad",
       Op(DxbcOp::Mad, {Temp(0), Temp(1), Temp(2), Temp(3)}, Precise(0xF)),
       {0x000F0161, IlCode(64, 1), IlTemp(0), IlTemp(1), IlTemp(2), IlTemp(3)}},
      {"a precise ret", Op(DxbcOp::Ret, {}, Precise(0x1)), {0x00010161, 115}},
      {"deriv_rtx_fine", Op(DxbcOp::DerivRtxFine, {Temp(0), Temp(1)}), {IlCode(37, 128), IlTemp(0), IlTemp(1)}},
      {"deriv_rtx_coarse", Op(DxbcOp::DerivRtxCoarse, {Temp(0), Temp(1)}), {37, IlTemp(0), IlTemp(1)}},
      {"firstbit_hi", Op(DxbcOp::FirstBitHi, {Temp(0), Temp(1)}), {IlCode(296, 1), IlTemp(0), IlTemp(1)}},
      {"firstbit_lo", Op(DxbcOp::FirstBitLo, {Temp(0), Temp(1)}), {296, IlTemp(0), IlTemp(1)}},
      {"firstbit_shi", Op(DxbcOp::FirstBitShi, {Temp(0), Temp(1)}), {IlCode(296, 2), IlTemp(0), IlTemp(1)}},
      {"div", Op(DxbcOp::Div, {Temp(0), Temp(1), Temp(2)}), {IlCode(32, 2), IlTemp(0), IlTemp(1), IlTemp(2)}},
      {"a scalar destination writes x",
       Op(DxbcOp::Mov, {DxbcScalar(DxbcOperandType::OutputDepth, {}, 1), Temp(1).Select1('w')}),
       {71, Reg(26, 0) | ModifierBit, Writes(1), IlTemp(1) | ModifierBit, Replicate(3)}},
      {"if testing non-zero",
       Op(DxbcOp::If, {Temp(0).Select1('y')}, NonZero),
       {112, IlTemp(0) | ModifierBit, Replicate(1)}},
      {"if testing zero", Op(DxbcOp::If, {Temp(0).Select1('y')}), {111, IlTemp(0) | ModifierBit, Replicate(1)}},
      {"callc passes its label after the condition",
       Op(DxbcOp::Callc, {Temp(2).Select1('x'), Label(3)}, NonZero),
       {104, IlTemp(2) | ModifierBit, Replicate(0), 3}},
      {"discard_z", Op(DxbcOp::Discard, {Temp(0).Select1('x')}), {130, IlTemp(0) | ModifierBit, Replicate(0)}},
      {"an indexable temporary indexed by r0.x + 2",
       Op(DxbcOp::Mov,
          {Temp(0), DxbcRegister(DxbcOperandType::IndexableTemp, {1, 0}).Relative(1, Temp(0).Select1('x'), 2)}),
       {71, IlTemp(0), Reg(30, 1) | RelativeBits | ImmediateBit, IlTemp(0) | ModifierBit, Replicate(0), 2}},
      {"a vertex of a geometry input",
       Op(DxbcOp::Mov, {Temp(0), DxbcRegister(DxbcOperandType::Input, {2, 5})}),
       {71, IlTemp(0), Reg(33, 2) | DimensionBit, Reg(33, 5)}},
      {"a relative output destination",
       Op(DxbcOp::Mov, {Out(0).Relative(0, Temp(1).Select1('x'), 1), Temp(2)}),
       {71, Reg(34, 0) | RelativeBits | ImmediateBit, IlTemp(1) | ModifierBit, Replicate(0), 1, IlTemp(2)}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A new fixture for each case restarts the numbering, which is why the immediates expect
    // literal 0 first.
    FProgramFixture Fixture;
    // The geometry stage is used for the input with two indices, {2, 5}, which stands for register
    // 5 of vertex 2 and gives two register tokens.
    ASSERT_TRUE(Fixture.Read(DxbcGeometry, {Case.Instruction}));
    EXPECT_EQ(Fixture.Translate(0), Case.Expected);
  }
}

TEST(ArithmeticTranslationTest, ConstantBuffersInMemoryAreLoadedIntoATemporaryFirst) {
  FProgramFixture Fixture;
  // The middle value decides the path: 0 makes the buffer a load from memory, 1 keeps it an IL
  // constant buffer. For a loaded buffer the third value returns in the load's code, as
  // IlCode(261, 3) for slot 0.
  Fixture.Bindings.ConstantBufferSlots[0] = {1, 0, 3};
  Fixture.Bindings.ConstantBufferSlots[1] = {1, 0, 4};
  Fixture.Bindings.ConstantBufferSlots[2] = {1, 1, 2};
  ASSERT_TRUE(Fixture.Read(DxbcPixel,
                           {Op(DxbcOp::Mov, {Temp(0).Mask("x"), Cb(0, 7).Select1('x')}),
                            Op(DxbcOp::Mov, {Temp(0), Cb(1, 0).Relative(1, Temp(4).Select1('x'), 2).Swizzle("yzxw")}),
                            Op(DxbcOp::Mov, {Temp(0), Cb(1, 0).Relative(1, Temp(4).Select1('y'), 0, false)}),
                            Op(DxbcOp::Mov, {Temp(0), Cb(2, 5).Swizzle("yzxw")})}));
  // No extra temporary is used twice across the calls: the first takes T, the second T + 1 and T +
  // 2, the third T + 3 and T + 4. Changing the order of the calls would shift these numbers.
  const uint32_t T = FirstTemp;
  // A constant index needs no arithmetic: element 7 goes into the literal's x, with the byte
  // offset 0 in y. The load fills the whole temporary, and the selected x is applied by the move
  // after it.
  EXPECT_EQ(Fixture.Translate(0), Join({Literal(0, 7, 0, 0, 0),
                                        {IlCode(261, 3), IlTemp(T), IlLiteralReg(0), 71, IlTemp(0) | ModifierBit,
                                         Writes(1), IlTemp(T) | ModifierBit, Replicate(0)}}));
  // x takes the element's index, y the byte offset 0.
  const uint32_t IndexWrites = 1 | (2 << 2);
  // The address r4.x + 2 is added up in T + 2, with the 2 coming from literal 1 because literal 0
  // is already taken. The loaded value lands in T + 1, and the yzxw swizzle, 1, 2, 0, 3, waits for
  // the final move.
  EXPECT_EQ(Fixture.Translate(1), Join({Literal(1, 2, 2, 2, 2),
                                        {145, IlTemp(T + 2) | ModifierBit, IndexWrites, IlTemp(4) | ModifierBit,
                                         Replicate(0), IlLiteralReg(1), IlCode(261, 4), IlTemp(T + 1), IlTemp(T + 2),
                                         71, IlTemp(0), IlTemp(T + 1) | ModifierBit, IlSwizzle(1, 2, 0, 3)}}));
  // Without a constant offset there is nothing to add, so a move (71) replaces the add (145) and
  // no literal is declared.
  EXPECT_EQ(Fixture.Translate(2),
            (IlTokenVector{71, IlTemp(T + 4) | ModifierBit, IndexWrites, IlTemp(4) | ModifierBit, Replicate(1),
                           IlCode(261, 4), IlTemp(T + 3), IlTemp(T + 4), 71, IlTemp(0), IlTemp(T + 3)}));
  // A fixed buffer stays an IL constant buffer, numbered by its register.
  EXPECT_EQ(Fixture.Translate(3),
            (IlTokenVector{71, IlTemp(0), Reg(31, 2) | ImmediateBit | ModifierBit, IlSwizzle(1, 2, 0, 3), 5}));
}

TEST(ArithmeticTranslationTest, OperandFormsWithoutARuleStopTheTranslation) {
  FDxbcOperand Wide = DxbcRegister(DxbcOperandType::IndexableTemp, {0, 0});
  Wide.Indices[1].Representation = 1;
  // The value doesn't fit in 32 bits. Dropping its upper half would leave 2, a believable index,
  // so the form has to be refused rather than shortened.
  Wide.Indices[1].Value = 0x100000002ull;
  const struct {
    const char* Name;
    FDxbcOperand Operand;
  } Cases[] = {
      {"a 64-bit immediate index", Wide},
      {"three index dimensions", DxbcRegister(DxbcOperandType::Input, {0, 1, 2})},
  };
  // Each operand is tried as a source, as a destination and in a declaration, so that none of the
  // three lets it through.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FProgramFixture Source;
    ASSERT_TRUE(Source.Read(DxbcPixel, {Op(DxbcOp::Mov, {Temp(0), Case.Operand}), Op(DxbcOp::Ret)}));
    // A failed instruction gives no tokens, and the reason is kept in the program.
    EXPECT_TRUE(Source.Translate(0).empty());
    EXPECT_EQ(Source.Program->Failure, DxbcResultUnsupported);
    FProgramFixture Destination;
    ASSERT_TRUE(Destination.Read(DxbcPixel, {Op(DxbcOp::Mov, {Case.Operand, Temp(0)}), Op(DxbcOp::Ret)}));
    uint32_t Result = 0;
    // Here the whole program is emitted, and the reason comes back through the result argument.
    Destination.Emit(&Result);
    EXPECT_EQ(Result, DxbcResultUnsupported);
    // A declaration that fails stops the program before its main code.
    FDxbcOperand Output = Case.Operand;
    // Only the type changes, to suit an output declaration; the indices keep the form that has no
    // rule.
    Output.Type = DxbcOperandType::Output;
    const FTranslation Declared =
        TranslateBlob(AssembleDxbc(DxbcPixel, 5, 0, {Op(DxbcOp::DclOutput, {Output}), Op(DxbcOp::Ret)}));
    EXPECT_EQ(Declared.Result, DxbcResultUnsupported);
    // A translation stopped at its declarations also reports no allocations.
    EXPECT_EQ(Declared.Allocations, 0);
  }
}
