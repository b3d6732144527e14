/*
 * Records 2D drawing as a list of items and turns it into batched draw calls on the rendering
 * thread. The Draw functions fill an FCanvasItem, and FCanvas::AddItem stamps it with the current
 * transform and clip rectangle. Flush merges neighbouring items into batches, builds their
 * vertices and enqueues one rendering command per eye code, each replaying the same batch list.
 * Lists circulate through a shared pool, and font metrics sit in a mutex-guarded table read both
 * when text is measured and when its quads are built.
 */
#include "UnCanvas.h"

#include "RHI.h"
#include "RenderResource.h"
#include "RenderingThread.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Mutex guards both Fonts and Default, so every accessor below locks it before touching either.
struct FFontMetricsTable {
  std::mutex Mutex;
  std::map<const UFont*, FFontMetrics> Fonts;
  FFontMetrics Default;
};
// The table is allocated once and never freed, so metrics can still be read while other statics
// are being destroyed.
FFontMetricsTable& GetFontTable() {
  static FFontMetricsTable* Table = new FFontMetricsTable;
  return *Table;
}

// Calls Visit(LineIndex, Column) for every character that draws, and returns the number of lines
// and the longest line's characters.
template <class VisitorType>
void LayOutText(const TCHAR* Text, INT& OutNumLines, INT& OutMaxColumns, VisitorType Visit) {
  // Both outputs are zeroed before the early return, so null or empty text measures as no lines
  // and no columns.
  OutNumLines = 0;
  OutMaxColumns = 0;
  if (!Text || !*Text) return;
  INT Line = 0;
  INT Column = 0;
  for (const TCHAR* It = Text; *It; ++It) {
    // The cast to an unsigned byte keeps UTF-8 bytes above 0x7F from comparing as negative, which
    // would make them fail the visibility test below.
    const BYTE Char = (BYTE)*It;
    if (Char == '\n') {
      ++Line;
      Column = 0;
      continue;
    }
    // '\r' and the continuation bytes of a UTF-8 sequence take no room of their own.
    if (Char == '\r' || (Char & 0xC0) == 0x80) continue;
    // Blanks and control characters such as tabs take one column but are not visited. A UTF-8 lead
    // byte is visited once for its whole sequence.
    if (Char > ' ') Visit(Line, Column);
    ++Column;
    if (Column > OutMaxColumns) OutMaxColumns = Column;
  }
  // A line counts even when nothing follows its newline: "ab\ncde" gives 2 lines and 3 columns,
  // and "a\n" gives 2 lines and 1 column.
  OutNumLines = Line + 1;
}

// A run of consecutive items that one draw call can cover. The state fields are copied from the
// run's first item, and later items add only vertices.
struct FCanvasBatch {
  UBOOL bClear = FALSE;
  FLinearColor ClearColor;
  EPrimitiveType PrimitiveType = PT_TriangleList;
  ECanvasItemType ItemType = CIT_Tile;
  const FTexture* Texture = nullptr;
  const FMaterialRenderProxy* Material = nullptr;
  const UFont* Font = nullptr;
  UBOOL bAlphaBlend = FALSE;
  UBOOL bClipped = FALSE;
  FIntRect ClipRect;
  TArray<FCanvasVertex> Vertices;

  // Lines and boxes batch together; text by font; tiles by texture, material and blending.
  UBOOL Accepts(const FCanvasItem& Item) const {
    // A clear neither joins a batch nor lets anything join it, which keeps it in its place between
    // the draws before and after it.
    if (bClear || Item.Type == CIT_Clear) return FALSE;
    // The rectangles are compared only when both sides are clipped, as an unclipped item's
    // rectangle has no meaning.
    if (Item.bClipped != bClipped || (bClipped && Item.ClipRect != ClipRect)) return FALSE;
    const UBOOL bItemIsLines = Item.Type == CIT_Line || Item.Type == CIT_Box;
    // This comes before the ItemType test so that a box can join a batch started by a line, and
    // the reverse.
    if (bItemIsLines) return PrimitiveType == PT_LineList;
    if (PrimitiveType != PT_TriangleList || Item.Type != ItemType) return FALSE;
    if (Item.Type == CIT_Text) return Item.Font == Font;
    return Item.Texture == Texture && Item.Material == Material && Item.bAlphaBlend == bAlphaBlend;
  }
};

FCanvasBatch StartBatch(const FCanvasItem& Item) {
  FCanvasBatch Batch;
  Batch.bClear = Item.Type == CIT_Clear;
  Batch.ClearColor = Item.Color;
  Batch.PrimitiveType = Item.Type == CIT_Line || Item.Type == CIT_Box ? PT_LineList : PT_TriangleList;
  Batch.ItemType = Item.Type;
  Batch.Texture = Item.Texture;
  Batch.Material = Item.Material;
  Batch.Font = Item.Font;
  Batch.bAlphaBlend = Item.bAlphaBlend;
  Batch.bClipped = Item.bClipped;
  Batch.ClipRect = Item.ClipRect;
  return Batch;
}

// A flush's batches go to the rendering thread and come back to the pool once drawn, so their
// vertex lists keep their memory from flush to flush.
struct FCanvasBatchList {
  // Entries at or beyond Num are left over from earlier flushes and kept for their vertex memory,
  // so loops must stop at Num and not at Batches.Num().
  TArray<FCanvasBatch> Batches;
  INT Num = 0;
  FCanvasBatch& Start(const FCanvasItem& Item) {
    if (Num == Batches.Num()) Batches.AddItem(FCanvasBatch());
    FCanvasBatch& Batch = Batches[Num++];
    // The vertex array is moved out first because assigning the fresh batch would replace it with
    // an empty one and lose its memory. It is emptied and moved back afterwards.
    TArray<FCanvasVertex> Vertices = std::move(Batch.Vertices);
    Batch = StartBatch(Item);
    Vertices.Reset();
    Batch.Vertices = std::move(Vertices);
    return Batch;
  }
  // A batch that draws: a clear, or one with vertices (text of blanks has none).
  static UBOOL Draws(const FCanvasBatch& Batch) { return Batch.bClear || Batch.Vertices.Num() > 0; }
};

// Hands out batch lists, each owned by one flush from Take until the matching Give. The lock is
// needed because Take runs in Flush while Give also runs in rendering commands.
class FCanvasBatchPool {
public:
  FCanvasBatchList* Take() {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Free.empty()) return new FCanvasBatchList;
    FCanvasBatchList* List = Free.back();
    Free.pop_back();
    return List;
  }
  void Give(FCanvasBatchList* List) {
    // Only the count is reset, since the batches keep their buffers. No lock is needed yet, as the
    // caller still owns the list; it must not touch the list after this call.
    List->Num = 0;
    std::lock_guard<std::mutex> Lock(Mutex);
    Free.push_back(List);
  }

private:
  std::mutex Mutex;
  std::vector<FCanvasBatchList*> Free;
};
// Never destroyed: a rendering command may give its list back during exit.
FCanvasBatchPool& GetBatchPool() {
  static FCanvasBatchPool* Pool = new FCanvasBatchPool;
  return *Pool;
}

void AddVertex(TArray<FCanvasVertex>& Vertices, FLOAT X, FLOAT Y, FLOAT U, FLOAT V, const FLinearColor& Color) {
  FCanvasVertex Vertex;
  Vertex.Position = FVector4(X, Y, 0.f, 1.f);
  Vertex.UV = FVector2D(U, V);
  Vertex.Color = Color;
  Vertices.AddItem(Vertex);
}

// Two triangles share the Min to Max diagonal, giving six vertices with no index buffer. UVSize is
// an extent, so UV 0.25 with size 0.5 ends at 0.75.
void AddQuad(TArray<FCanvasVertex>& Vertices, const FVector2D& Min, const FVector2D& Max, const FVector2D& UV,
             const FVector2D& UVSize, const FLinearColor& Color) {
  const FVector2D UVMax = UV + UVSize;
  AddVertex(Vertices, Min.X, Min.Y, UV.X, UV.Y, Color);
  AddVertex(Vertices, Max.X, Min.Y, UVMax.X, UV.Y, Color);
  AddVertex(Vertices, Max.X, Max.Y, UVMax.X, UVMax.Y, Color);
  AddVertex(Vertices, Min.X, Min.Y, UV.X, UV.Y, Color);
  AddVertex(Vertices, Max.X, Max.Y, UVMax.X, UVMax.Y, Color);
  AddVertex(Vertices, Min.X, Max.Y, UV.X, UVMax.Y, Color);
}

void AddLine(TArray<FCanvasVertex>& Vertices, const FVector2D& Start, const FVector2D& End, const FLinearColor& Color) {
  AddVertex(Vertices, Start.X, Start.Y, 0.f, 0.f, Color);
  AddVertex(Vertices, End.X, End.Y, 0.f, 0.f, Color);
}

// Appends vertices in the layout that the batch's primitive type expects: pairs for lines, triples
// for tiles and text. A box becomes four lines, or eight vertices.
void AddItemVertices(FCanvasBatch& Batch, const FCanvasItem& Item) {
  switch (Item.Type) {
    case CIT_Line: AddLine(Batch.Vertices, Item.Position, Item.Position2, Item.Color); break;
    case CIT_Box: {
      const FVector2D A = Item.Position;
      const FVector2D B = Item.Position2;
      AddLine(Batch.Vertices, A, FVector2D(B.X, A.Y), Item.Color);
      AddLine(Batch.Vertices, FVector2D(B.X, A.Y), B, Item.Color);
      AddLine(Batch.Vertices, B, FVector2D(A.X, B.Y), Item.Color);
      AddLine(Batch.Vertices, FVector2D(A.X, B.Y), A, Item.Color);
      break;
    }
    case CIT_Tile: AddQuad(Batch.Vertices, Item.Position, Item.Position2, Item.UV, Item.UVSize, Item.Color); break;
    case CIT_Text: {
      // One quad per visible character, laid out from the text's position with the font's metric.
      const FFontMetrics Metrics = GetFontMetrics(Item.Font);
      // Metrics are read here, at flush time, so a change made after DrawString measured the text
      // still affects its quads. With an advance of 8 and a start X of 10, column 3 begins at 34.
      const FLOAT Advance = Metrics.CharAdvance * Item.XScale;
      const FLOAT Height = Metrics.LineHeight * Item.YScale;
      INT NumLines = 0;
      INT MaxColumns = 0;
      LayOutText(*Item.Text, NumLines, MaxColumns, [&](INT Line, INT Column) {
        const FVector2D Min(Item.Position.X + Column * Advance, Item.Position.Y + Line * Height);
        AddQuad(Batch.Vertices, Min, Min + FVector2D(Advance, Height), FVector2D(0.f, 0.f), FVector2D(1.f, 1.f),
                Item.Color);
      });
      break;
    }
    case CIT_Clear: break;
  }
}

// A negative coordinate would wrap to a huge unsigned value, so -5 becomes 0. There is no upper
// limit here.
UINT ClampToScreen(INT Value) { return Value > 0 ? (UINT)Value : 0u; }

// Runs inside the rendering command that Flush enqueues, once per eye code, and only reads the
// list because later passes replay it. Returning early is fine for the pool, since the command
// itself gives the list back.
void RenderBatches(FRenderTarget* Target, const FCanvasBatchList& List, INT EyeCode) {
  if (!GIsRHIInitialized) return;
  FRHISurface* EyeSurface = nullptr;
  if (Target) {
    const FSurfaceRHIRef& Surface = Target->GetRenderTargetSurface();
    EyeSurface = Surface.GetReference();
    // A handler that returns true has taken over choosing the target and viewport. Otherwise the
    // canvas's own surface and full size are set here.
    if (!FCanvas::OnSetEyeRenderTarget.BroadcastUntilHandled(EyeCode, EyeSurface, Target->GetSizeX(),
                                                             Target->GetSizeY(), FALSE)) {
      if (Surface) RHISetRenderTarget(Surface, nullptr);
      RHISetViewport(0, 0, 0.f, Target->GetSizeX(), Target->GetSizeY(), 1.f);
    }
  }
  // Remembers whether this pass turned the scissor on, so that it is turned off before the next
  // unclipped draw and again at the end, and does not leak into later rendering.
  UBOOL bScissorSet = FALSE;
  for (INT Index = 0; Index < List.Num; ++Index) {
    const FCanvasBatch& Batch = List.Batches[Index];
    if (!FCanvasBatchList::Draws(Batch)) continue;
    if (Batch.bClear) {
      RHIClear(TRUE, Batch.ClearColor, FALSE, 0.f, FALSE, 0);
      continue;
    }
    if (Batch.bClipped) {
      RHISetScissorRect(TRUE, ClampToScreen(Batch.ClipRect.Min.X), ClampToScreen(Batch.ClipRect.Min.Y),
                        ClampToScreen(Batch.ClipRect.Max.X), ClampToScreen(Batch.ClipRect.Max.Y));
      bScissorSet = TRUE;
    } else if (bScissorSet) {
      RHISetScissorRect(FALSE, 0, 0, 0, 0);
      bScissorSet = FALSE;
    }
    RHISetPixelTexture(0, Batch.Texture ? Batch.Texture->TextureRHI.GetReference() : nullptr);
    const UINT VerticesPerPrimitive = Batch.PrimitiveType == PT_LineList ? 2 : 3;
    // Vertices divide evenly by construction: a box's 8 make 4 lines, and a tile's 6 make 2
    // triangles.
    const UINT NumPrimitives = (UINT)Batch.Vertices.Num() / VerticesPerPrimitive;
    RHIDrawPrimitiveUP(Batch.PrimitiveType, NumPrimitives, Batch.Vertices.GetData(), sizeof(FCanvasVertex));
  }
  if (bScissorSet) RHISetScissorRect(FALSE, 0, 0, 0, 0);
  // The closing call, with zero sizes and bFinished TRUE, pairs with the one above and is made
  // whether or not a handler took the first.
  if (Target) FCanvas::OnSetEyeRenderTarget.BroadcastUntilHandled(EyeCode, EyeSurface, 0, 0, TRUE);
}

}  // namespace

// Constant initialization means the hook is ready before any dynamic initializer runs. It is fired
// from Flush on the calling thread, while OnSetEyeRenderTarget is fired inside rendering commands
// and so uses the thread-safe kind.
constinit TMulticastHook<bool(TArray<INT>& OutEyeCodes)> FCanvas::OnChooseEyeCodes;
TThreadSafeMulticastHook<bool(INT EyeCode, FSurfaceRHIParamRef Surface, UINT SizeX, UINT SizeY,
                                        UBOOL bFinished)>
    FCanvas::OnSetEyeRenderTarget;

void SetFontMetrics(const UFont* Font, const FFontMetrics& Metrics) {
  FFontMetricsTable& Table = GetFontTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  Table.Fonts[Font] = Metrics;
}

void SetDefaultFontMetrics(const FFontMetrics& Metrics) {
  FFontMetricsTable& Table = GetFontTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  Table.Default = Metrics;
}

// Returns a copy, so the caller holds no reference into the table once the lock is released. A
// font without an entry gets the default metrics.
FFontMetrics GetFontMetrics(const UFont* Font) {
  FFontMetricsTable& Table = GetFontTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  const auto It = Table.Fonts.find(Font);
  return It != Table.Fonts.end() ? It->second : Table.Default;
}

void ResetFontMetrics() {
  FFontMetricsTable& Table = GetFontTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  Table.Fonts.clear();
  Table.Default = FFontMetrics();
}

FLOAT GetFontMaxCharHeight(const UFont* Font) { return GetFontMetrics(Font).LineHeight; }

// Sizes are rounded up so the text fits: 5 columns at an advance of 7.5 make 37.5, which becomes
// 38. XL follows the longest line and YL the number of lines.
void StringSize(const UFont* Font, INT& XL, INT& YL, const TCHAR* Text, FLOAT XScale, FLOAT YScale) {
  INT NumLines = 0;
  INT MaxColumns = 0;
  LayOutText(Text, NumLines, MaxColumns, [](INT, INT) {});
  const FFontMetrics Metrics = GetFontMetrics(Font);
  XL = appCeil(MaxColumns * Metrics.CharAdvance * XScale);
  YL = appCeil(NumLines * Metrics.LineHeight * YScale);
}

// The identity matrix at the bottom of the stack gives GetTransform a value before any push, and
// PopTransform refuses to remove it.
FCanvas::FCanvas(FRenderTarget* InRenderTarget) : RenderTarget(InRenderTarget) {
  TransformStack.AddItem(FMatrix::Identity);
}

// Combines the new matrix with the current top, so nested pushes accumulate; the absolute version
// ignores what lies below it.
void FCanvas::PushRelativeTransform(const FMatrix& Transform) { TransformStack.AddItem(Transform * GetTransform()); }

void FCanvas::PushAbsoluteTransform(const FMatrix& Transform) { TransformStack.AddItem(Transform); }

void FCanvas::PopTransform() {
  checkf(TransformStack.Num() > 1, "PopTransform without a matching push");
  TransformStack.Pop();
}

// Affects items added from now on, because AddItem copies the rectangle into each one. Max.X 4
// with Min.X 10 becomes 10, which leaves zero width.
void FCanvas::SetClipRect(const FIntRect& Rect) {
  ClipRect = Rect;
  // An inverted rectangle clips everything away rather than flipping.
  if (ClipRect.Max.X < ClipRect.Min.X) ClipRect.Max.X = ClipRect.Min.X;
  if (ClipRect.Max.Y < ClipRect.Min.Y) ClipRect.Max.Y = ClipRect.Min.Y;
  bClipped = TRUE;
}

// OutRect is left untouched when no clipping is set, so test the result before using it.
UBOOL FCanvas::GetClipRect(FIntRect& OutRect) const {
  if (bClipped) OutRect = ClipRect;
  return bClipped;
}

// The transform is applied now, to both corners, so later pushes and pops do not move items
// already recorded. Z is dropped after the transform.
void FCanvas::AddItem(FCanvasItem Item) {
  const FMatrix& Transform = GetTransform();
  const FVector A = Transform.TransformFVector(FVector(Item.Position.X, Item.Position.Y, 0.f));
  const FVector B = Transform.TransformFVector(FVector(Item.Position2.X, Item.Position2.Y, 0.f));
  Item.Position = FVector2D(A.X, A.Y);
  Item.Position2 = FVector2D(B.X, B.Y);
  Item.bClipped = bClipped;
  Item.ClipRect = bClipped ? ClipRect : FIntRect();
  Items.AddItem(std::move(Item));
}

void FCanvas::Clear(const FLinearColor& Color) {
  FCanvasItem Item;
  Item.Type = CIT_Clear;
  Item.Color = Color;
  if (RenderTarget) Item.Position2 = FVector2D((FLOAT)RenderTarget->GetSizeX(), (FLOAT)RenderTarget->GetSizeY());
  AddItem(std::move(Item));
}

// Without bForce this does nothing unless Allow_Flush is set. Items are read from FirstPendingItem
// onwards and are not removed from the list.
void FCanvas::Flush(UBOOL bForce) {
  if (!bForce && !(AllowedModes & Allow_Flush)) return;
  if (FirstPendingItem >= Items.Num()) return;

  FCanvasBatchPool& Pool = GetBatchPool();
  FCanvasBatchList* List = Pool.Take();
  for (INT i = FirstPendingItem; i < Items.Num(); ++i) {
    const FCanvasItem& Item = Items[i];
    // Only the latest batch is offered the item, since joining an older one would change the
    // drawing order. Tiles with textures A, A, B, A therefore make three batches.
    if (List->Num == 0 || !List->Batches[List->Num - 1].Accepts(Item)) List->Start(Item);
    AddItemVertices(List->Batches[List->Num - 1], Item);
  }
  INT NumDrawn = 0;
  for (INT i = 0; i < List->Num; ++i) NumDrawn += FCanvasBatchList::Draws(List->Batches[i]) ? 1 : 0;
  // Moved before the early return so that items which draw nothing are also done with. Without
  // Allow_DeleteOnRender the mark stays put, and the next flush submits the same items again.
  if (AllowedModes & Allow_DeleteOnRender) FirstPendingItem = Items.Num();
  if (NumDrawn == 0) {
    Pool.Give(List);
    return;
  }

  thread_local TArray<INT> EyeCodes;
  EyeCodes.Reset();
  // Falls back to the single code 1 when no handler answers or the answer is empty. The second
  // reset drops codes left by a handler that then declined.
  if (!OnChooseEyeCodes.BroadcastUntilHandled(EyeCodes) || EyeCodes.Num() == 0) {
    EyeCodes.Reset();
    EyeCodes.AddItem(1);
  }
  FRenderTarget* Target = RenderTarget;
  for (INT Pass = 0; Pass < EyeCodes.Num(); ++Pass) {
    // Counts once per eye pass, so 3 drawing batches and 2 eye codes add 6.
    NumBatchesFlushed += NumDrawn;
    const INT EyeCode = EyeCodes[Pass];
    // The eyes' commands run in order: the last one gives the list back.
    const bool bLast = Pass == EyeCodes.Num() - 1;
    // The command captures the target and list as plain pointers, so the target must outlive it.
    // After the last command is enqueued the list may already be back in the pool, so nothing here
    // may use it.
    EnqueueRenderCommand(TEXT("CanvasRenderCommand"), [Target, List, EyeCode, bLast]() {
      RenderBatches(Target, *List, EyeCode);
      if (bLast) GetBatchPool().Give(List);
    });
  }
}

void DrawTile(FCanvas* Canvas, FLOAT X, FLOAT Y, FLOAT SizeX, FLOAT SizeY, FLOAT U, FLOAT V, FLOAT SizeU, FLOAT SizeV,
              const FLinearColor& Color, const FTexture* Texture, UBOOL bAlphaBlend) {
  if (!Canvas) return;
  FCanvasItem Item;
  Item.Type = CIT_Tile;
  Item.Position = FVector2D(X, Y);
  // Position2 holds the far corner rather than the size, because AddItem transforms both points as
  // positions.
  Item.Position2 = FVector2D(X + SizeX, Y + SizeY);
  Item.UV = FVector2D(U, V);
  Item.UVSize = FVector2D(SizeU, SizeV);
  Item.Color = Color;
  Item.Texture = Texture;
  Item.bAlphaBlend = bAlphaBlend;
  Canvas->AddItem(std::move(Item));
}

// The white colour is what reaches the vertices. Texture and bAlphaBlend keep their FCanvasItem
// defaults, and tiles batch together only while they share the same proxy.
void DrawTile(FCanvas* Canvas, FLOAT X, FLOAT Y, FLOAT SizeX, FLOAT SizeY, FLOAT U, FLOAT V, FLOAT SizeU, FLOAT SizeV,
              const FMaterialRenderProxy* MaterialRenderProxy) {
  if (!Canvas) return;
  FCanvasItem Item;
  Item.Type = CIT_Tile;
  Item.Position = FVector2D(X, Y);
  Item.Position2 = FVector2D(X + SizeX, Y + SizeY);
  Item.UV = FVector2D(U, V);
  Item.UVSize = FVector2D(SizeU, SizeV);
  Item.Color = FLinearColor::White;
  Item.Material = MaterialRenderProxy;
  Canvas->AddItem(std::move(Item));
}

void DrawBox2D(FCanvas* Canvas, const FVector2D& StartPos, const FVector2D& EndPos, const FLinearColor& Color) {
  if (!Canvas) return;
  FCanvasItem Item;
  Item.Type = CIT_Box;
  Item.Position = StartPos;
  Item.Position2 = EndPos;
  Item.Color = Color;
  Canvas->AddItem(std::move(Item));
}

void DrawLine2D(FCanvas* Canvas, const FVector2D& StartPos, const FVector2D& EndPos, const FLinearColor& Color) {
  if (!Canvas) return;
  FCanvasItem Item;
  Item.Type = CIT_Line;
  Item.Position = StartPos;
  Item.Position2 = EndPos;
  Item.Color = Color;
  Canvas->AddItem(std::move(Item));
}

INT DrawString(FCanvas* Canvas, FLOAT StartX, FLOAT StartY, const TCHAR* Text, const UFont* Font,
               const FLinearColor& Color, FLOAT XScale, FLOAT YScale) {
  INT XL = 0;
  INT YL = 0;
  StringSize(Font, XL, YL, Text, XScale, YScale);
  // The height is returned even when nothing can be drawn, so a null canvas can be used to
  // measure. Empty text gives 0.
  if (!Canvas || !Text || !*Text) return YL;
  FCanvasItem Item;
  Item.Type = CIT_Text;
  Item.Position = FVector2D(StartX, StartY);
  Item.Position2 = FVector2D(StartX + (FLOAT)XL, StartY + (FLOAT)YL);
  Item.Color = Color;
  Item.Text = Text;
  Item.Font = Font;
  Item.XScale = XScale;
  Item.YScale = YScale;
  Canvas->AddItem(std::move(Item));
  return YL;
}

INT DrawShadowedString(FCanvas* Canvas, FLOAT StartX, FLOAT StartY, const TCHAR* Text, const UFont* Font,
                       const FLinearColor& Color, const FLinearColor& ShadowColor) {
  // The shadow is recorded first so that the text lands on top of it. Both use the same font and
  // clip, so they can share a batch, where vertex order keeps them layered.
  DrawString(Canvas, StartX + 1.f, StartY + 1.f, Text, Font, ShadowColor);
  return DrawString(Canvas, StartX, StartY, Text, Font, Color);
}
