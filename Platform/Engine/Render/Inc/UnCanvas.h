// The canvas: 2D drawing on a render target (HUDs, overlays, the console). It records every text,
// line, box, tile and clear in draw order, in screen space after its transform, so tests can see
// what was drawn; Flush hands the items not yet drawn to the rendering thread as batches, one
// draw call each (consecutive items of the same kind, texture and clip share a batch).
//
// Text is laid out with a fixed metric per font: every character advances the same width and
// every line is the same height (FFontMetrics), so measuring is deterministic. Fonts and materials
// are objects this layer does not know: it takes them as handles and only compares them.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "UnArray.h"
#include "UnColor.h"
#include "UnHook.h"
#include "UnIntPoint.h"
#include "UnMatrix.h"
#include "UnString.h"
#include "UnVector.h"

class FMaterialRenderProxy;
class FRenderTarget;
class FTexture;
class UFont;

struct FFontMetrics {
  // The width every character advances and the height of a line, at scale 1.
  FLOAT CharAdvance = 8.f;
  FLOAT LineHeight = 16.f;
};

// The metrics of fonts given none are the default ones. Settable by tests and by whatever loads fonts.
void SetFontMetrics(const UFont* Font, const FFontMetrics& Metrics);
void SetDefaultFontMetrics(const FFontMetrics& Metrics);
FFontMetrics GetFontMetrics(const UFont* Font);
// Forgets every font's metrics and restores the default default.
void ResetFontMetrics();
// The height of the font's tallest character: its line height.
FLOAT GetFontMaxCharHeight(const UFont* Font);

// The size of a text in pixels, rounded up: the longest line's characters times the advance, and
// the number of lines times the line height ('\n' starts a line; '\r' counts for nothing). An empty
// text is 0 by 0. Characters are counted as written (UTF-8 sequences as one).
void StringSize(const UFont* Font, INT& XL, INT& YL, const TCHAR* Text, FLOAT XScale = 1.f, FLOAT YScale = 1.f);

enum ECanvasItemType {
  CIT_Text,
  CIT_Line,
  CIT_Box,
  CIT_Tile,
  CIT_Clear,
};

// One recorded item. Positions are on screen, after the canvas transform.
struct FCanvasItem {
  ECanvasItemType Type = CIT_Text;
  // Text, tile and box: the top-left and bottom-right corners (text: of its measured size).
  // Line: the start and the end.
  FVector2D Position;
  FVector2D Position2;
  FLinearColor Color;
  // Text.
  FString Text;
  const UFont* Font = nullptr;
  FLOAT XScale = 1.f;
  FLOAT YScale = 1.f;
  // Tile: the texture or material and the texture rectangle.
  const FTexture* Texture = nullptr;
  const FMaterialRenderProxy* Material = nullptr;
  FVector2D UV;
  FVector2D UVSize;
  UBOOL bAlphaBlend = FALSE;
  // The clip rectangle in force when it was drawn.
  UBOOL bClipped = FALSE;
  FIntRect ClipRect;
};

// A vertex of the canvas's batches, as handed to the RHI.
struct FCanvasVertex {
  FVector4 Position;
  FVector2D UV;
  FLinearColor Color;
};

class FCanvas {
public:
  // Bits of the allowed modes: whether Flush draws without being forced, and whether drawn items
  // are done with (else the next flush draws them again).
  enum ECanvasAllowModes {
    Allow_Flush = 1 << 2,
    Allow_DeleteOnRender = 1 << 3,
  };

  // InRenderTarget may be null: the batches then draw to whatever target is bound.
  explicit FCanvas(FRenderTarget* InRenderTarget);
  FCanvas(const FCanvas&) = delete;
  FCanvas& operator=(const FCanvas&) = delete;

  FRenderTarget* GetRenderTarget() const { return RenderTarget; }

  // The transform stack. Its bottom is the identity and cannot be popped.
  void PushRelativeTransform(const FMatrix& Transform);
  void PushAbsoluteTransform(const FMatrix& Transform);
  void PopTransform();
  const FMatrix& GetTransform() const { return TransformStack.Last(); }

  // Items drawn while a clip rectangle is set are clipped to it (the batches set it as scissor).
  void SetClipRect(const FIntRect& Rect);
  void ClearClipRect() { bClipped = FALSE; }
  UBOOL GetClipRect(FIntRect& OutRect) const;

  DWORD GetAllowedModes() const { return AllowedModes; }
  void SetAllowedModes(DWORD NewModes) { AllowedModes = NewModes; }

  // Records an item given in canvas space: transforms its positions and stamps the clip.
  void AddItem(FCanvasItem Item);
  // Clears the render target to Color, in draw order with the items.
  void Clear(const FLinearColor& Color);

  // Sends the items not yet drawn to the rendering thread. Without Allow_Flush only a forced
  // flush does anything. The batches go once per eye code the flush is given (OnChooseEyeCodes;
  // one pass with code 1 when nobody answers), each pass's target set through OnSetEyeRenderTarget.
  void Flush(UBOOL bForce = FALSE);
  // The eye codes of a flush made on the calling thread: the first listener that answers fills
  // them and returns true.
  static TMulticastHook<bool(TArray<INT>& OutEyeCodes)> OnChooseEyeCodes;
  // On the rendering thread, before a pass draws: the listener sets the target (the eye's copy of
  // the surface, with its viewport) and returns true; without one the surface is set as it is.
  // After the pass the listener is told again with bFinished.
  static TThreadSafeMulticastHook<bool(INT EyeCode, FSurfaceRHIParamRef Surface, UINT SizeX, UINT SizeY,
                                       UBOOL bFinished)>
      OnSetEyeRenderTarget;

  // Every item recorded, in draw order.
  const TArray<FCanvasItem>& GetItems() const { return Items; }
  // Items a flush would still draw.
  INT GetNumPendingItems() const { return Items.Num() - FirstPendingItem; }
  // Batches handed to the rendering thread so far (each one draw call, clears included).
  INT GetNumBatchesFlushed() const { return NumBatchesFlushed; }

private:
  FRenderTarget* RenderTarget;
  TArray<FMatrix> TransformStack;
  UBOOL bClipped = FALSE;
  FIntRect ClipRect;
  DWORD AllowedModes = Allow_Flush | Allow_DeleteOnRender;
  TArray<FCanvasItem> Items;
  INT FirstPendingItem = 0;
  INT NumBatchesFlushed = 0;
};

// The engine's drawing functions. Colours are linear.
void DrawTile(FCanvas* Canvas, FLOAT X, FLOAT Y, FLOAT SizeX, FLOAT SizeY, FLOAT U, FLOAT V, FLOAT SizeU, FLOAT SizeV,
              const FLinearColor& Color, const FTexture* Texture = nullptr, UBOOL bAlphaBlend = TRUE);
void DrawTile(FCanvas* Canvas, FLOAT X, FLOAT Y, FLOAT SizeX, FLOAT SizeY, FLOAT U, FLOAT V, FLOAT SizeU, FLOAT SizeV,
              const FMaterialRenderProxy* MaterialRenderProxy);
// The outline of the box between two corners.
void DrawBox2D(FCanvas* Canvas, const FVector2D& StartPos, const FVector2D& EndPos, const FLinearColor& Color);
void DrawLine2D(FCanvas* Canvas, const FVector2D& StartPos, const FVector2D& EndPos, const FLinearColor& Color);
// Draws a text (several lines when it holds '\n') with its top left at StartX, StartY; returns the
// height drawn in pixels (see StringSize).
INT DrawString(FCanvas* Canvas, FLOAT StartX, FLOAT StartY, const TCHAR* Text, const UFont* Font,
               const FLinearColor& Color, FLOAT XScale = 1.f, FLOAT YScale = 1.f);
// The same over a copy one pixel down and right in ShadowColor.
INT DrawShadowedString(FCanvas* Canvas, FLOAT StartX, FLOAT StartY, const TCHAR* Text, const UFont* Font,
                       const FLinearColor& Color, const FLinearColor& ShadowColor = FLinearColor::Black);
