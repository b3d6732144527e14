// Depth of field, foreground layer: a separable Gaussian of 31 taps (the weight falls to 0.03 at
// the blur size), normalised by the sum of its weights; the bokeh variant adds a box of 2k + 1
// taps. Each horizontal group covers 128 pixels of a row, each vertical group 128 of a column.

cbuffer DoFBlurFG : register(b0)
{
    float4 Weights[31];     // (w_i, k, 1 / (2k + 1), 0)
    float4 Normalise;       // (1 / sum of w_i, 0, 0, 1)
    int4 Offsets[31];       // i = -15..15: (trunc(0.577 i), i, trunc(-0.577 i), i)
};

Texture2D<float4> Source : register(t0);
RWTexture2D<float4> Target : register(u0);

float4 Blur(int2 Pixel, int2 Step, bool bBokeh)
{
    uint Width, Height;
    Source.GetDimensions(Width, Height);
    int2 Last = int2(Width - 1, Height - 1);
    float4 Sum = 0;
    [unroll] for (int Tap = 0; Tap < 31; ++Tap)
        Sum += Source[clamp(Pixel + Step * Offsets[Tap].y, int2(0, 0), Last)] * Weights[Tap].x;
    Sum *= Normalise.x;
    if (bBokeh)
    {
        int K = (int)Weights[0].y;
        float4 Box = 0;
        for (int Tap = -K; Tap <= K; ++Tap)
            Box += Source[clamp(Pixel + Step * Tap, int2(0, 0), Last)];
        Sum = max(Sum, Box * Weights[0].z);
    }
    return Sum;
}

[numthreads(128, 1, 1)]
void MainHorizontal(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Blur(int2(Id.xy), int2(1, 0), false); }

[numthreads(1, 128, 1)]
void MainVertical(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Blur(int2(Id.xy), int2(0, 1), false); }

[numthreads(128, 1, 1)]
void BokehMainHorizontal(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Blur(int2(Id.xy), int2(1, 0), true); }

[numthreads(1, 128, 1)]
void BokehMainVertical(uint3 Id : SV_DispatchThreadID) { Target[Id.xy] = Blur(int2(Id.xy), int2(0, 1), true); }
