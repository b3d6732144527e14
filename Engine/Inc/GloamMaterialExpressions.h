// The game's material expression nodes: per-frame gameplay and per-primitive values, the proxy
// light, reflection samples, a biased scene depth, vector and position transforms, and the inputs of
// the light-vector functions, parallax occlusion and rope shading. Each compiles into the material
// compiler's game operations.
#pragma once

#include "UnMaterialCompiler.h"

// Nodes without inputs, each calling one compiler operation.
class UMaterialExpressionProxyLight : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionProxyLight, UMaterialExpression, 0, Engine)

public:
  // Returns the compiler's index for the code chunk this node emitted, which a node linked to it
  // passes on as an operand; INDEX_NONE reports failure. The other Compile overrides below keep
  // the same contract.
  INT Compile(FMaterialCompiler* Compiler) override;
  // Display text for the node in the material editor, not a key to look the node up by.
  FString GetCaption() const override;
};

class UMaterialExpressionQV7EyeFadeDistance : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionQV7EyeFadeDistance, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionQV7EyeIntensity : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionQV7EyeIntensity, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionQV7RainIntensity : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionQV7RainIntensity, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionQV7ShadowModeIntensity : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionQV7ShadowModeIntensity, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionMaterialFuncLightVector : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionMaterialFuncLightVector, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionMaterialFuncLightVector2D : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionMaterialFuncLightVector2D, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionPOMUVDepthOffsets : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionPOMUVDepthOffsets, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionRopeUVDepthOffsets : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionRopeUVDepthOffsets, UMaterialExpression, 0, Engine)

public:
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

// Index is a plain member and not an FExpressionInput, so the parameter is picked once per node
// when the material is authored; the graph cannot compute it per pixel.
class UMaterialExpressionGameplayParam : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionGameplayParam, UMaterialExpression, 0, Engine)

public:
  // A BYTE holds 0 to 255, and storing 256 wraps to 0, which is also the default, so a value out
  // of range would silently select entry 0.
  BYTE Index = 0;
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

// The selected value belongs to the primitive being drawn, so two primitives sharing one material
// can read different values through the same Index.
class UMaterialExpressionPrimitiveParam : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionPrimitiveParam, UMaterialExpression, 0, Engine)

public:
  BYTE Index = 0;
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionReflectionTexture : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionReflectionTexture, UMaterialExpression, 0, Engine)

public:
  // Screen-aligned when not linked.
  FExpressionInput Coordinates;
  // An unlinked Coordinates is a valid state and has to be tested before the input is compiled:
  // compiling an input that has no expression yields INDEX_NONE, not a default.
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionReflectionCubeMap : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionReflectionCubeMap, UMaterialExpression, 0, Engine)

public:
  // The world reflection vector when not linked.
  FExpressionInput Direction;
  // The link test is needed here too, but the fallback is a direction and not a screen position,
  // as a cube map is looked up by a three-component vector.
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

class UMaterialExpressionSceneDepth : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionSceneDepth, UMaterialExpression, 0, Engine)

public:
  FExpressionInput Coordinates;
  // Bit 0: normalize (accepted, no effect).
  DWORD Flags = 0;
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

// Spaces: source 0 world, 1 local, 2 tangent; destination 0 world, 1 view, 2 local, 3 tangent.
class UMaterialExpressionTransform : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionTransform, UMaterialExpression, 0, Engine)

public:
  FExpressionInput Input;
  // Source and destination number their spaces differently, so the two members must not be
  // compared or copied into each other. Local is 1 here but 2 in TransformType, and tangent is 2
  // here but 3 there; equal values mean the same space only for 0, world.
  BYTE TransformSourceType = 0;
  // With both members at their default 0 the node goes from world to world. Source 1 with
  // destination 2 is likewise local to local, while source 1 with destination 1 is a real change,
  // local to view. View exists only as a destination.
  BYTE TransformType = 0;
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};

// Coordinate type 0: screen to world.
class UMaterialExpressionTransformPosition : public UMaterialExpression {
  DECLARE_CLASS(UMaterialExpressionTransformPosition, UMaterialExpression, 0, Engine)

public:
  FExpressionInput Input;
  // Numbered separately from the vector node's member of the same name: 0 here names a whole
  // conversion, source and destination together, where there it names only the destination space.
  BYTE TransformType = 0;
  INT Compile(FMaterialCompiler* Compiler) override;
  FString GetCaption() const override;
};
