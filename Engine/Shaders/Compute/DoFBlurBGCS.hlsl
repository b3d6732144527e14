// Depth of field, background layer: a separable blur of the downsampled scene, weighted by each
// tap's circle of confusion (alpha) so that sharp foreground pixels do not bleed into the blur.
// Each horizontal group covers 128 pixels of a row, each vertical group 128 pixels of a column.

cbuffer DoFBlurBG : register(b0)
{
    float4 BlurScale;       // the same scale four times
    int4 Offsets[31];       // i = -15..15: (trunc(0.577 i), i, trunc(-0.577 i), i)
};

Texture2D<float4> Source : register(t0);
RWTexture2D<float4> Target : register(u0);

float4 Gather(int2 Pixel, int2 Step, bool bBokeh)
{
    uint Width, Height;
    Source.GetDimensions(Width, Height);
    float4 Sum = 0;
    float Weight = 0;
    [unroll] for (int Tap = 0; Tap < 31; ++Tap)
    {
        int2 At = clamp(Pixel + Step * (int)(Offsets[Tap].y * BlurScale.x), int2(0, 0), int2(Width - 1, Height - 1));
        if (bBokeh)
            At = clamp(Pixel + int2(Offsets[Tap].x, Offsets[Tap].z) * Step.yx + Step * Offsets[Tap].y,
                       int2(0, 0), int2(Width - 1, Height - 1));
        float4 Texel = Source[At];
        float TapWeight = saturate(Texel.a);
        Sum += float4(Texel.rgb * TapWeight, Texel.a);
        Weight += TapWeight;
    }
    return float4(Sum.rgb / max(Weight, 1e-4), Sum.a / 31.0);
}

[numthreads(128, 1, 1)]
void MainHorizontal(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Gather(int2(Id.xy), int2(1, 0), false); }

[numthreads(1, 128, 1)]
void MainVertical(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Gather(int2(Id.xy), int2(0, 1), false); }

[numthreads(128, 1, 1)]
void BokehMainHorizontal(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Gather(int2(Id.xy), int2(1, 0), true); }

[numthreads(1, 128, 1)]
void BokehMainVertical(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Gather(int2(Id.xy), int2(0, 1), true); }
