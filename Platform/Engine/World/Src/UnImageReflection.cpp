/*
 * Keeps one reflection record per component in a table shared between threads. Changes are first
 * put to OnAllowReflectionChange on the calling thread and then queued as render commands, which
 * edit the table under Mutex. Readers take the same lock and see only the commands that have run
 * so far, so a change need not show up straight after the call that made it. The component pointer
 * is the table's key and isn't dereferenced here.
 */
#include "UnImageReflection.h"

#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnTexture.h"

#include <algorithm>

IMPLEMENT_CLASS(UImageBasedReflectionComponent) {
  PROPERTY(ReflectionImage, CPF_Edit);
  PROPERTY(ReflectionColor, CPF_Edit);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
}

IMPLEMENT_CLASS(UImageReflectionShadowPlaneComponent) {
  PROPERTY_INT(ShadowPlaneFlags, CPF_Edit);
  NATIVE(SetEnabled);
}

IMPLEMENT_CLASS(AImageReflection) { PROPERTY(ReflectionComponent, CPF_Edit | CPF_EditInline); }
IMPLEMENT_CLASS(AImageReflectionSceneCapture) {}
IMPLEMENT_CLASS(AImageReflectionShadowPlane) { PROPERTY(ReflectionPlaneComponent, CPF_Edit | CPF_EditInline); }

FImageReflectionScene GImageReflectionScene;
// Bound listeners decide over additions and updates; removal and Reset() don't ask them.
constinit TMulticastHook<bool()> FImageReflectionScene::OnAllowReflectionChange;

UBOOL FImageReflectionScene::IsAllowed() const {
  // Without a listener every change goes through.
  return !OnAllowReflectionChange.IsBound() || OnAllowReflectionChange.BroadcastUntilHandled();
}

// Queues a write of the whole record, or with bMerge of its changed parts. Record is captured by
// value, so the caller's may go before the command runs.
void FImageReflectionScene::Apply(const UPrimitiveComponent* Component, const FImageReflectionRecord& Record,
                                  UBOOL bMerge) {
  EnqueueRenderCommand(TEXT("FImageReflectionSceneUpdate"), [this, Component, Record, bMerge]() {
    std::lock_guard<std::mutex> Guard(Mutex);
    // Creates an empty record for an unknown component, so an update without an earlier add works
    // as well.
    FImageReflectionRecord& Stored = Records[Component];
    if (!bMerge) {
      Stored = Record;
    } else {
      // An update keeps what it does not carry.
      Stored.Image = Record.Image ? Record.Image : Stored.Image;
      Stored.Material = Record.Material ? Record.Material : Stored.Material;
      // These fields have no "not given" value and are always overwritten. Plane, TextureColor and
      // TextureValue are left out of the merge and keep what their own setters stored.
      Stored.Scale = Record.Scale;
      Stored.Color = Record.Color;
      Stored.bSwitch = Record.bSwitch;
      Stored.LayoutData[0] = Record.LayoutData[0];
      Stored.LayoutData[1] = Record.LayoutData[1];
    }
    // Set last because the plain assignment above also replaces Component with the caller's value.
    Stored.Component = Component;
  });
}

// Changes the image alone; scale, colour and the rest of an existing record stay.
void FImageReflectionScene::RegisterReflectionImage(const UPrimitiveComponent* Component, const UTexture* Image) {
  if (!IsAllowed()) return;
  EnqueueRenderCommand(TEXT("FImageReflectionSceneUpdate"), [this, Component, Image]() {
    std::lock_guard<std::mutex> Guard(Mutex);
    FImageReflectionRecord& Stored = Records[Component];
    Stored.Component = Component;
    Stored.Image = Image;
  });
}

void FImageReflectionScene::AddMaterialFunctionReflection(const UPrimitiveComponent* Component,
                                                          const FImageReflectionRecord& Description) {
  // Replaces the whole record, so a plane or texture colour set earlier is lost unless Description
  // carries it.
  if (IsAllowed()) Apply(Component, Description, FALSE);
}

void FImageReflectionScene::UpdateMaterialFunctionReflection(const UPrimitiveComponent* Component,
                                                             const FImageReflectionRecord& Description) {
  if (IsAllowed()) Apply(Component, Description, TRUE);
}

namespace {

// Leaves the other fields at their defaults. When merged, the null Material keeps the stored one,
// while the default LayoutData replaces the stored values.
FImageReflectionRecord MakeImageRecord(const UTexture* Image, FLOAT Scale, const FLinearColor& Color, UBOOL bSwitch) {
  FImageReflectionRecord Record;
  Record.Image = Image;
  Record.Scale = Scale;
  Record.Color = Color;
  Record.bSwitch = bSwitch;
  return Record;
}

}  // namespace

void FImageReflectionScene::AddReflection(const UPrimitiveComponent* Component, const UTexture* Image, FLOAT Scale,
                                          const FLinearColor& Color, UBOOL bSwitch) {
  if (IsAllowed()) Apply(Component, MakeImageRecord(Image, Scale, Color, bSwitch), FALSE);
}

void FImageReflectionScene::UpdateReflection(const UPrimitiveComponent* Component, const UTexture* Image, FLOAT Scale,
                                             const FLinearColor& Color, UBOOL bSwitch) {
  if (IsAllowed()) Apply(Component, MakeImageRecord(Image, Scale, Color, bSwitch), TRUE);
}

void FImageReflectionScene::SetReflectionPlane(const UPrimitiveComponent* Component, const FPlane& Plane) {
  if (!IsAllowed()) return;
  EnqueueRenderCommand(TEXT("FImageReflectionSceneUpdate"), [this, Component, Plane]() {
    std::lock_guard<std::mutex> Guard(Mutex);
    FImageReflectionRecord& Stored = Records[Component];
    Stored.Component = Component;
    Stored.Plane = Plane;
  });
}

void FImageReflectionScene::SetReflectionTexture(const UPrimitiveComponent* Component, const UTexture* Texture,
                                                 const FLinearColor& Color, FLOAT Value) {
  if (!IsAllowed()) return;
  // Colour is multiplied by alpha before it is stored: (1, 0.5, 0) with alpha 0.5 becomes (0.5,
  // 0.25, 0), and alpha itself stays 0.5.
  const FLinearColor Premultiplied(Color.R * Color.A, Color.G * Color.A, Color.B * Color.A, Color.A);
  EnqueueRenderCommand(TEXT("FImageReflectionSceneUpdate"), [this, Component, Texture, Premultiplied, Value]() {
    std::lock_guard<std::mutex> Guard(Mutex);
    FImageReflectionRecord& Stored = Records[Component];
    Stored.Component = Component;
    Stored.Image = Texture;
    Stored.TextureColor = Premultiplied;
    Stored.TextureValue = Value;
  });
}

// Not subject to IsAllowed(), so a component can take its record out even while changes are
// refused. Being queued like the others, it also undoes an add that was queued before it.
void FImageReflectionScene::RemoveReflection(const UPrimitiveComponent* Component) {
  EnqueueRenderCommand(TEXT("FImageReflectionSceneUpdate"), [this, Component]() {
    std::lock_guard<std::mutex> Guard(Mutex);
    Records.erase(Component);
  });
}

// Returns copies, so the caller can go through them without holding the lock while commands change
// the table.
std::vector<FImageReflectionRecord> FImageReflectionScene::GetRecords() const {
  std::lock_guard<std::mutex> Guard(Mutex);
  std::vector<FImageReflectionRecord> Result;
  for (const auto& Entry : Records) Result.push_back(Entry.second);
  return Result;
}

UBOOL FImageReflectionScene::HasReflection(const UPrimitiveComponent* Component) const {
  std::lock_guard<std::mutex> Guard(Mutex);
  return Records.count(Component) != 0;
}

INT FImageReflectionScene::GetNumReflections() const {
  std::lock_guard<std::mutex> Guard(Mutex);
  return (INT)Records.size();
}

// Clears on the calling thread and not through the queue, so a command that runs later still adds
// its record afterwards.
void FImageReflectionScene::Reset() {
  std::lock_guard<std::mutex> Guard(Mutex);
  Records.clear();
}

// Puts records without a Reference first. Two of the same kind compare as equal both ways, which
// the sort needs for a valid order.
bool CompareImageReflectionRecords(const FImageReflectionRecord& A, const FImageReflectionRecord& B) {
  return A.Reference == nullptr && B.Reference != nullptr;
}

void SortImageReflectionRecords(std::vector<FImageReflectionRecord>& Records) {
  // The stable sort keeps the given order within each group: references (r1, null a, r2, null b)
  // become (null a, null b, r1, r2).
  std::stable_sort(Records.begin(), Records.end(), CompareImageReflectionRecords);
}
