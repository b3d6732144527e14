/*
 * Checks the assembly text produced for DXBC instructions and for single numbers. The first test
 * puts each table entry through a fixture as a program of one instruction, then compares the text
 * of the instruction the fixture holds, so reading and printing are both exercised. The second
 * calls the number printer directly with a value and a kind. Comparisons are exact, so a change in
 * spacing, letter case or digits fails a row.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "DxbcText.h"
#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

// The first rows fix how immediates print. Integers show in decimal from -10000 to 10000 and as
// eight hex digits beyond: 10000 stays, 10001 becomes 0x00002711, and 0xFFFFD8F0 is -10000 while
// 0xFFFFD8EF stays hex. A mov has untyped values, so 0x40000000 prints as 2.000000 there but as
// hex in the integer iadd.
TEST(DxbcTextTest, InstructionsPrintAsAssemblyLines) {
  FDxbcInstruction Sample = Op(DxbcOp::Sample, {Temp(0), In(1).Swizzle("xyxx"), Tex(0), DxbcScalar(6, {0})});
  Sample.Extended = {DxbcResourceDimensionToken(3), DxbcReturnTypeToken(5, 5, 5, 5)};
  // Precise(3) prints as [precise(xy)], whereas the full mask 15 in the mad row prints as plain
  // [precise].
  FDxbcInstruction Offsets = Op(DxbcOp::Ld, {Temp(0), Temp(1), Tex(2)}, Precise(3));
  // The text follows a fixed order: precise mask, texel offsets, then the dimension with its
  // stride of 20.
  Offsets.Extended = {DxbcTexelOffsetToken(1, -2, 0), DxbcResourceDimensionToken(12, 20)};
  FDxbcInstruction ResInfo = Op(DxbcOp::ResInfo, {Temp(0), Int(0), Tex(0)}, 2 << 11);
  // Dimension 20 has no name and prints as two question marks. The expected string escapes them
  // because two question marks before a closing parenthesis can be read as a trigraph.
  ResInfo.Extended = {DxbcResourceDimensionToken(20)};
  // Only index 1 is relative, so the register number stays in the name and the added 2 goes inside
  // the brackets: x1[r0.x + 2].
  FDxbcOperand Indexable = DxbcRegister(DxbcOperandType::IndexableTemp, {1, 0}).Relative(1, Temp(0).Select1('x'), 2);
  // The final false leaves the immediate part out, so the brackets hold r4.w alone with no "+ 0".
  FDxbcOperand Buffer =
      DxbcRegister(DxbcOperandType::ImmediateConstantBuffer, {0}).Relative(0, Temp(4).Select1('w'), 0, false);
  // Custom data prints in whole groups of four words: six words give one group and drop 5 and 6,
  // and two words give empty braces.
  const struct {
    FDxbcInstruction Instruction;
    // When sync has both 0x2000 and 0x4000 set, only _ugroup is printed.
    const char* Text;
  } Cases[] = {
      {Op(DxbcOp::Mov, {Temp(0), DxbcImmediateFloat({1.0f, 0.5f, 0.0f, 0.0f})}),
       "mov r0.xyzw, l(1.000000, 0.500000, 0, 0)"},
      {Op(DxbcOp::Iadd, {Temp(0), DxbcImmediate({0xFFFFFFFF, 0x40000000, 0x7FFFFFFF, 10000}), Int(10001)}),
       "iadd r0.xyzw, l(-1, 0x40000000, 0x7fffffff, 10000), l(0x00002711)"},
      {Op(DxbcOp::Mov, {Temp(0), DxbcImmediate({0x40000000, 0x7FFFFFFF, 0x00000001, 0xBF000000})}),
       "mov r0.xyzw, l(2.000000, 0x7fffffff, 1, -0.500000)"},
      {Op(DxbcOp::Mov, {Temp(0), DxbcImmediate({0x00000010, 0x00400000, 0xFFFFD8F0, 0xFFFFD8EF})}),
       "mov r0.xyzw, l(16, 0x00400000, -10000, 0xffffd8ef)"},
      {Op(DxbcOp::Add, {Temp(0).Mask("xy"), Temp(1).Swizzle("xyxx").Negate().Absolute(), Temp(2).Select1('w')},
          Saturated | Precise(3)),
       "add_sat [precise(xy)] r0.xy, -|r1.xyxx|, r2.w"},
      {Op(DxbcOp::Mad, {Temp(0), Temp(1), Temp(2), Temp(3)}, Precise(15)),
       "mad [precise] r0.xyzw, r1.xyzw, r2.xyzw, r3.xyzw"},
      {Op(DxbcOp::Mov, {Temp(0), Indexable}), "mov r0.xyzw, x1[r0.x + 2].xyzw"},
      {Op(DxbcOp::Mov, {Temp(0), Buffer}), "mov r0.xyzw, icb[r4.w].xyzw"},
      {Op(DxbcOp::Mov, {Temp(0), DxbcRegister(DxbcOperandType::Input, {2, 0})}), "mov r0.xyzw, v[2][0].xyzw"},
      {Op(DxbcOp::Mov, {Temp(0).Mask(""), Cb(0, 12).Swizzle("xyzw")}), "mov r0, cb0[12].xyzw"},
      {Op(DxbcOp::Dmov, {Temp(0), DxbcImmediateDouble(1.5, 2.0)}), "dmov r0.xyzw, d(1.5, 2)"},
      {Op(DxbcOp::If, {Temp(0).Select1('x')}, NonZero), "if_nz r0.x"},
      {Op(DxbcOp::Breakc, {Temp(0).Select1('y')}), "breakc_z r0.y"},
      {Op(DxbcOp::Sync, {}, 0x800 | 0x1000), "sync_g_t"},
      {Op(DxbcOp::Sync, {}, 0x2000 | 0x4000 | 0x800), "sync_ugroup_t"},
      {Op(DxbcOp::Sync, {}, 0x4000), "sync_uglobal"},
      {Sample, "sample_indexable(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0"},
      {Offsets, "ld_indexable [precise(xy)](1,-2,0)(structured_buffer, stride=20) r0.xyzw, r1.xyzw, t2.xyzw"},
      {ResInfo, "resinfo_indexable(\?\?)_uint r0.xyzw, l(0), t0.xyzw"},
      {MakeDxbcCustomData(3, {1, 2, 3, 4, 5, 6}), "dcl_immediateConstantBuffer { { 1, 2, 3, 4} }"},
      {MakeDxbcCustomData(3, {1, 2, 3, 4, 0x3F800000, 6, 7, 8}),
       "dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n{ 1.000000, 6, 7, 8} }"},
      {MakeDxbcCustomData(1, {1, 2}), "dcl_immediateConstantBuffer {  }"},
      {Op(DxbcOp::DclConstantBuffer, {Cb(0, 4).Swizzle("xyzw")}), "dcl_constantbuffer cb0[4], immediateIndexed"},
      {Op(DxbcOp::DclConstantBuffer, {Cb(1, 8).Swizzle("xyzw")}, 1 << 11), "dcl_constantbuffer cb1[8], dynamicIndexed"},
      {Op(DxbcOp::DclGlobalFlags, {}, (1 | 8) << 11),
       "dcl_globalFlags refactoringAllowed | enableRawAndStructuredBuffers"},
      {Op(DxbcOp::DclResource, {DxbcScalar(7, {1})}, (4 << 11) | (4 << 16), {0x5555}),
       "dcl_resource_texture2dms(4) (float,float,float,float) t1"},
      {Op(DxbcOp::DclUavTyped, {DxbcScalar(30, {0})}, (3 << 11) | (1 << 16), {0x4444}),
       "dcl_uav_typed_texture2d_glc (uint,uint,uint,uint) u0"},
      {Op(DxbcOp::DclUavStructured, {DxbcScalar(30, {0})}, (1 << 16) | (1 << 23), {16}),
       "dcl_uav_structured_glc_opc u0, 16"},
      {Op(DxbcOp::DclSampler, {DxbcScalar(6, {0})}, 1 << 11), "dcl_sampler s0, mode_comparison"},
      {Op(DxbcOp::DclInputPsSiv, {In(0).Mask("xy")}, 4 << 11, {1}),
       "dcl_input_ps_siv linear noperspective v0.xy, position"},
      {Op(DxbcOp::DclOutputSiv, {Out(0)}, 0, {77}), "dcl_output_siv o0.xyzw, ??"},
      {Op(DxbcOp::DclTemps, {}, 0, {4}), "dcl_temps 4"},
      {Op(DxbcOp::DclIndexableTemp, {}, 0, {0, 4, 4}), "dcl_indexableTemp x0[4], 4"},
      {Op(DxbcOp::DclThreadGroup, {}, 0, {8, 8, 1}), "dcl_thread_group 8, 8, 1"},
      {Op(DxbcOp::DclHsMaxTessFactor, {}, 0, {Bits(64.0f)}), "dcl_hs_max_tessfactor l(64.000000)"},
      {Op(DxbcOp::DclInputPrimitive, {}, 10 << 11), "dcl_inputprimitive patch3"},
      {Op(DxbcOp::DclOutputTopology, {}, 5 << 11), "dcl_outputtopology trianglestrip"},
      {Op(DxbcOp::DclTessPartitioning, {}, 4 << 11), "dcl_tessellator_partitioning partitioning_fractional_even"},
      {Op(DxbcOp::DclIndexRange, {Out(1)}, 0, {3}), "dcl_indexrange o1.xyzw 3"},
      {Op(DxbcOp::DclTgsmStructured, {DxbcScalar(31, {0})}, 0, {16, 8}), "dcl_tgsm_structured g0, 16, 8"},
      {Op(DxbcOp::HsForkPhase), "hs_fork_phase"},
  };
  for (const auto& Case : Cases) {
    FProgramFixture Fixture;
    // A failed read ends the whole test, because the checks below need instruction 0; the text
    // names the row.
    ASSERT_TRUE(Fixture.Read(DxbcCompute, {Case.Instruction})) << Case.Text;
    EXPECT_EQ(DxbcInstructionText(Fixture.Instruction(0)), Case.Text);
    std::ostringstream Line;
    Fixture.Instruction(0).Print(Line);
    // Print ends its line with a newline, which DxbcInstructionText must not include, or the exact
    // comparison above would fail.
    EXPECT_EQ(Line.str().back(), '\n');
  }
}

// The same bits print differently by kind: 0x40000000 is hex as an integer and 2.000000 when
// untyped. The tiny float 0x00000005 still prints as 0.000000 when the kind is float, while an
// untyped 1 is taken for an integer.
TEST(DxbcTextTest, NumbersFollowTheirValueKind) {
  const struct {
    uint32_t Value, Kind;
    const char* Text;
  } Cases[] = {
      {0xFFFFFFFF, DxbcValueInteger, "-1"},         {0x40000000, DxbcValueInteger, "0x40000000"},
      {0x40000000, DxbcValueUntyped, "2.000000"},   {0x7FFFFFFF, DxbcValueUntyped, "0x7fffffff"},
      {0x7FFFFFFF, DxbcValueInteger, "0x7fffffff"}, {0x00000005, DxbcValueFloat, "0.000000"},
      {0x3F800000, DxbcValueFloat, "1.000000"},     {0x00000001, DxbcValueUntyped, "1"},
  };
  for (const auto& Case : Cases) {
    std::ostringstream Out;
    PrintNumber(Case.Value, Case.Kind, Out);
    // Value and kind are both reported since rows share values; the value appears in decimal, so
    // 0x40000000 shows as 1073741824.
    EXPECT_EQ(Out.str(), Case.Text) << Case.Value << " " << Case.Kind;
  }
}
