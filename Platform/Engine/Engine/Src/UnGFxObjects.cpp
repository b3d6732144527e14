#include "UnGFxObjects.h"

#include "GFxMovie.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

IMPLEMENT_CLASS(UGFxObject) { PROPERTY(mMoviePlayer); }

void UGFxObject::SetFloat(const FString& Member, FLOAT Value) {
  if (mValue) mValue->SetFloat(appToWide(Member), Value);
}

void UGFxObject::SetString(const FString& Member, const FString& Value) {
  if (mValue) mValue->SetString(appToWide(Member), appToWide(Value));
}

void UGFxObject::SetBool(const FString& Member, UBOOL bValue) {
  if (mValue) mValue->SetBool(appToWide(Member), bValue != FALSE);
}

void UGFxObject::SetObject(const FString& Member, UGFxObject* Value) {
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeObject(Value ? Value->mValue : nullptr));
}

FLOAT UGFxObject::GetFloat(const FString& Member) const { return mValue ? mValue->GetFloat(appToWide(Member)) : 0.f; }

FString UGFxObject::GetString(const FString& Member) const {
  return mValue ? appFromWide(mValue->GetString(appToWide(Member))) : FString();
}

UBOOL UGFxObject::GetBool(const FString& Member) const {
  return mValue && mValue->GetBool(appToWide(Member)) ? TRUE : FALSE;
}

UGFxObject* UGFxObject::GetObject(const FString& Member) {
  if (!mValue || !mMoviePlayer) return nullptr;
  FGFxDisplayObject* Child = mValue->GetChild(appToWide(Member));
  return Child ? mMoviePlayer->Wrap(Child) : nullptr;
}

FLOAT UGFxObject::GetDisplayX() const { return mValue ? mValue->GetX() : 0.f; }

void UGFxObject::SetDisplayX(FLOAT X) {
  if (mValue) mValue->SetX(X);
}

FLOAT UGFxObject::GetDisplayY() const { return mValue ? mValue->GetFloat(L"y") : 0.f; }

void UGFxObject::SetPosition(FLOAT X, FLOAT Y) {
  if (!mValue) return;
  mValue->SetFloat(L"x", X);
  mValue->SetFloat(L"y", Y);
}

FLOAT UGFxObject::GetXScale() const { return mValue ? mValue->GetXScale() : 0.f; }
FLOAT UGFxObject::GetYScale() const { return mValue ? mValue->GetYScale() : 0.f; }

void UGFxObject::SetScale(FLOAT XScale, FLOAT YScale) {
  if (!mValue) return;
  mValue->SetFloat(L"_xscale", XScale);
  mValue->SetFloat(L"_yscale", YScale);
}

UBOOL UGFxObject::GetVisible() const { return mValue && mValue->IsVisible() ? TRUE : FALSE; }

void UGFxObject::SetVisible(UBOOL bVisible) {
  if (mValue) mValue->SetVisible(bVisible != FALSE);
}

FString UGFxObject::GetText() const { return mValue ? appFromWide(mValue->GetText()) : FString(); }

void UGFxObject::SetText(const FString& Text) {
  if (mValue) mValue->SetText(appToWide(Text));
}

void UGFxObject::GotoAndPlay(const FString& Label) {
  if (mValue) mValue->GotoAndPlay(appToWide(Label));
}

FString UGFxObject::GetCurrentLabel() const { return mValue ? appFromWide(mValue->GetCurrentLabel()) : FString(); }

UGFxObject* UGFxObject::AttachMovie(const FString& Symbol, const FString& InstanceName) {
  if (!mValue || !mMoviePlayer) return nullptr;
  const std::wstring Name = appToWide(InstanceName);
  FGFxDisplayObject* Child = mValue->GetChild(Name);
  if (!Child) Child = mValue->AddChild(Name, appToWide(Symbol));
  return mMoviePlayer->Wrap(Child);
}

void UGFxObject::RemoveChildren() {
  if (!mValue) return;
  if (mMoviePlayer)
    for (UGFxObject* Object : mMoviePlayer->mObjects)
      if (Object && Object->mValue && mValue->HasDescendant(Object->mValue)) Object->mValue = nullptr;
  mValue->RemoveChildren();
}

IMPLEMENT_CLASS(UGFxMoviePlayer) {
  PROPERTY(mMoviePath);
  PROPERTY(mObjects);
}

UGFxMoviePlayer::UGFxMoviePlayer() = default;
// Not Close: the collector frees the player together with its wrappers (each keeps the player
// alive), so they may be gone already.
UGFxMoviePlayer::~UGFxMoviePlayer() = default;

UBOOL UGFxMoviePlayer::Start(const FString& MoviePath) {
  if (MoviePath.IsEmpty()) return FALSE;
  Close();
  mMoviePath = MoviePath;
  mMovie = std::make_unique<FGFxMovie>(appToWide(MoviePath));
  return TRUE;
}

void UGFxMoviePlayer::Close() {
  for (UGFxObject* Object : mObjects)
    if (Object) Object->mValue = nullptr;
  mObjects.Empty();
  mMovie.reset();
}

UGFxObject* UGFxMoviePlayer::GetVariableObject(const FString& Path) {
  if (!mMovie) return nullptr;
  FGFxDisplayObject* Value = mMovie->GetVariable(appToWide(Path));
  return Value ? Wrap(Value) : nullptr;
}

UGFxObject* UGFxMoviePlayer::CreateObject(const FString& ASClass, UClass* ObjectType, const TArray<FString>* /*Args*/) {
  if (!mMovie) return nullptr;
  return Wrap(mMovie->CreateObject(appToWide(ASClass)), ObjectType);
}

UGFxObject* UGFxMoviePlayer::Wrap(FGFxDisplayObject* Value, UClass* ObjectType) {
  if (!Value) return nullptr;
  for (UGFxObject* Object : mObjects)
    if (Object && Object->mValue == Value) return Object;
  UClass* Class = ObjectType && ObjectType->IsChildOf(UGFxObject::StaticClass()) ? ObjectType : UGFxObject::StaticClass();
  UGFxObject* Object = ConstructObject<UGFxObject>(Class, this);
  Object->mMoviePlayer = this;
  Object->mValue = Value;
  mObjects.AddItem(Object);
  return Object;
}
