// The UI kit's text translation. The loader holds one translator (reference-counted); each text a
// movie shows is handed to it in a translate record, and the movie shows the translator's result
// when it set one, else the text as written.
#pragma once

#include <atomic>
#include <string>

// Result flags of a translate record.
enum : unsigned {
  GFXTRANSLATE_ResultHtml = 2,  // the result is HTML text
};

class FGFxTranslateInfo {
public:
  explicit FGFxTranslateInfo(const wchar_t* Source) : Source(Source ? Source : L"") {}

  // The text as the movie has it.
  const wchar_t* GetKey() const { return Source.c_str(); }
  void SetResult(const wchar_t* Text, unsigned Flags = 0) {
    Result = Text ? Text : L"";
    ResultFlags = Flags;
    bHasResult = true;
  }
  void SetResultHtml(const wchar_t* Text) { SetResult(Text, GFXTRANSLATE_ResultHtml); }

  bool HasResult() const { return bHasResult; }
  const std::wstring& GetResult() const { return Result; }
  unsigned GetResultFlags() const { return ResultFlags; }
  bool IsResultHtml() const { return (ResultFlags & GFXTRANSLATE_ResultHtml) != 0; }

private:
  std::wstring Source;
  std::wstring Result;
  unsigned ResultFlags = 0;
  bool bHasResult = false;
};

class FGFxTranslator {
public:
  // How line breaks are chosen; 0 leaves them to the movie (the wrapping handler is never asked).
  explicit FGFxTranslator(unsigned InWordWrappingMode = 0) : WordWrappingMode(InWordWrappingMode) {}
  virtual ~FGFxTranslator() = default;
  FGFxTranslator(const FGFxTranslator&) = delete;
  FGFxTranslator& operator=(const FGFxTranslator&) = delete;

  // The kit's capability bits of this translator.
  virtual unsigned GetCaps() const { return 0; }
  // Leaves the record alone to keep the text, or sets its result.
  virtual void Translate(FGFxTranslateInfo& /*Info*/) {}
  // Asked only in a word-wrapping mode other than 0: true when it chose the break itself.
  virtual bool OnWordWrapping(std::wstring& /*Line*/, unsigned /*Width*/) { return false; }

  unsigned GetWordWrappingMode() const { return WordWrappingMode; }

  void AddRef() { RefCount.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the translator with the last reference.
  void Release();
  int GetRefCount() const { return RefCount.load(std::memory_order_relaxed); }

private:
  std::atomic<int> RefCount{1};
  unsigned WordWrappingMode;
};

// The loader of the kit's movies: the translator its movies use.
class FGFxLoader {
public:
  ~FGFxLoader();
  // Takes a reference to the new translator (null: none) and lets the former one go.
  void SetTranslator(FGFxTranslator* Translator);
  FGFxTranslator* GetTranslator() const { return Translator; }
  // What a movie shows for the text: the translator's result when it set one, else the text.
  // OutFlags receives the result flags (0 for an untranslated text).
  std::wstring TranslateText(const wchar_t* Text, unsigned* OutFlags = nullptr) const;

private:
  FGFxTranslator* Translator = nullptr;
};

// The kit's one loader.
FGFxLoader& GetGFxLoader();
