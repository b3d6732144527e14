/*
 * Checks that a material pixel shader's settings constant follows the parallax option, and that a
 * shader without the constant is not sent it. Each test builds a parameter map by hand, binds the
 * parameters to it and calls Set. The results are read from the null RHI, which keeps the
 * constants and counts the bytes it was given.
 */
#include "NullRHI.h"
#include "RHI.h"
#include "TestPortServices.h"
#include "UnMaterialShaderParameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PdMaterialShaderParametersTest : public testing::Test {
protected:
  void SetUp() override { RHIInit(TRUE); }
  void TearDown() override { RHIExit(); }

  static bool ConstantAt(UINT _Buffer, UINT _Base, FVector4& _Out) {
    TArray<BYTE> Bytes;
    // Fails both when nothing was written at that place and when the size differs, so the copy
    // below reads exactly one vector.
    if (!GetNullRHI()->GetContext().GetPixelShaderConstant(_Buffer, _Base, Bytes) || Bytes.Num() != sizeof(FVector4))
      return false;
    std::memcpy(&_Out, Bytes.GetData(), sizeof(FVector4));
    return true;
  }

  FTestPortServices Port;
};

TEST_F(PdMaterialShaderParametersTest, TheSettingsConstantFollowsTheParallaxOptionFromTheNextDraw) {
  FShaderParameterMap Map;
  Map.AddParameterAllocation(TEXT("ViewProjectionMatrix"), 0, 0, sizeof(FMatrix));
  // The arguments after the name are buffer, byte offset and size, so the readback below asks for
  // buffer 0 at offset 80.
  Map.AddParameterAllocation(TEXT("pdPCSettings"), 0, 80, sizeof(FVector4));
  FMaterialPixelShaderParameters Parameters;
  Parameters.Bind(Map);
  ASSERT_TRUE(Parameters.PdPCSettingsParameter.IsBound());
  EXPECT_FALSE(Parameters.CameraPositionParameter.IsBound());

  FVector4 Settings;
  // Going on and off again without a new Bind shows that Set reads the option on each call.
  for (const UBOOL bOn : {FALSE, TRUE, FALSE}) {
    Port.bParallaxOcclusionMapping = bOn;
    Parameters.Set(FMatrix::Identity, FVector4());
    ASSERT_TRUE(ConstantAt(0, 80, Settings));
    EXPECT_EQ(Settings.X, bOn ? 1.f : 0.f);
    EXPECT_EQ(Settings.Y, 1.f);
    EXPECT_EQ(Settings.Z, 0.5f);
    EXPECT_EQ(Settings.W, 0.f);
  }
}

TEST_F(PdMaterialShaderParametersTest, AShaderWithoutTheConstantIsNeverGivenIt) {
  FShaderParameterMap Map;
  Map.AddParameterAllocation(TEXT("ViewProjectionMatrix"), 0, 0, sizeof(FMatrix));
  FMaterialPixelShaderParameters Parameters;
  Parameters.Bind(Map);
  EXPECT_FALSE(Parameters.PdPCSettingsParameter.IsBound());
  const QWORD Before = GetNullRHI()->GetContext().NumShaderParameterBytes;
  Parameters.Set(FMatrix::Identity, FVector4());
  // The counter keeps growing, so the difference is what this Set sent: the matrix alone.
  EXPECT_EQ(GetNullRHI()->GetContext().NumShaderParameterBytes - Before, sizeof(FMatrix));
}

}  // namespace
