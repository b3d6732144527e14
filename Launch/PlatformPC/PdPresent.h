// The present pass: at the end of each frame the image the engine drew into the off-screen target
// is copied into the back buffer's game view through a built-in quad shader, with the user's gamma,
// the bars around the game view painted black and, in stereo, once per eye. Then Direct3D 11
// presents (Mantle's present is the Mantle back end's, after the same pass).
//
// Rendering thread only.
#pragma once

#include "CoreTypes.h"

// Releases the Direct3D object the pointer holds, if any, and clears the pointer.
template <class T> void ReleaseRef(T*& _Object) {
  if (_Object) _Object->Release();
  _Object = nullptr;
}

// The exponent of the gamma constant for NormalizedGammaDecodingPower (clamped to 0..1): 2 at 0,
// 1 at 0.5, 0.4 at 1, linear between.
FLOAT ComputeGammaExponent(FLOAT _NormalizedGammaDecodingPower);

// The shaders, buffers, sampler and states of the pass, made once; false on any failure.
bool CreateQuadShader();
void ReleaseQuadShader();
bool IsQuadShaderReady();

// The pass into the back buffer (Direct3D 11) or the current presentable image (Mantle).
void DrawPortFinalPass();
// A quad over that rect of the back buffer, in pixels.
void DrawQuad(FLOAT _X, FLOAT _Y, FLOAT _Width, FLOAT _Height);

// Direct3D 11's end of frame, called by its back end: ClearState, the pending display settings (on
// the rendering thread), the pass, Present with the settings' v-sync, ClearState. True when Present
// succeeded or no swap chain exists.
bool PresentPortFrame();
// Mantle's without the back end's frame: the pass, the frame's commands, then the present of the
// current image, which moves on to the next one.
bool PresentMantleFrame();
// What the Mantle back end asks of the port (registered with the device's start).
class IMantlePort* GetPdMantlePort();
