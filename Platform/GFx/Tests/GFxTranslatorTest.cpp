/*
 * Installs a counting translator in an FGFxLoader and checks the text and flags TranslateText
 * returns, with the translator and after its removal.
 */
#include "GFxTranslator.h"

#include <gtest/gtest.h>

namespace {

class FUpperTranslator : public FGFxTranslator {
public:
  static inline int Alive = 0;
  FUpperTranslator() { ++Alive; }
  ~FUpperTranslator() override { --Alive; }
  void Translate(FGFxTranslateInfo& Info) override {
    if (std::wstring(Info.GetKey()) == L"$x") Info.SetResultHtml(L"<b>X</b>");
  }
};

TEST(GFxLoader, ShowsTheTranslatorsResultAndKeepsOtherTextsAsWritten) {
  FGFxLoader Loader;
  auto* Translator = new FUpperTranslator;
  Loader.SetTranslator(Translator);
  Translator->Release();  // the loader's reference keeps it
  // Starts at a value other than 0, so the later check for 0 proves the flags were written.
  unsigned Flags = 99;
  EXPECT_EQ(Loader.TranslateText(L"$x", &Flags), L"<b>X</b>");
  EXPECT_EQ(Flags, (unsigned)GFXTRANSLATE_ResultHtml);
  EXPECT_EQ(Loader.TranslateText(L"plain", &Flags), L"plain");
  EXPECT_EQ(Flags, 0u);
  Loader.SetTranslator(nullptr);
  // Removing the translator dropped the last reference, so it was destroyed.
  EXPECT_EQ(FUpperTranslator::Alive, 0);
  EXPECT_EQ(Loader.TranslateText(L"$x"), L"$x");
}

}  // namespace
