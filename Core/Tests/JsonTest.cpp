/*
 * Tests the tokenizer, the cursor that reads its tokens and the writer. Parsing turns a text into
 * a flat array of tokens in document order, each knowing its size and the index just past its
 * subtree. An FJsonValue is a position in that array plus a typed flag, and members, iterators and
 * Next lead from one position to another. A value reads through the tokens it came from, so the
 * tests stop using it once those tokens take a new text. Several writer tests parse the output
 * again to show that both halves agree.
 */
#include "Json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// One line per used token: kind, raw text, size and the token after its subtree, relative to Base.
std::vector<std::string> DescribeTokens(const FJsonTokens& Tokens, INT Base = 0) {
  // Indexed by the token's type, so the order must follow the enum, in which 0 is a primitive.
  static const char* const Kinds[] = {"prim", "obj", "arr", "str"};
  std::vector<std::string> Lines;
  // Starting at Base and subtracting it from Next makes an embedded document read as if it stood
  // alone: with Base 5, a Next of 18 is shown as 13.
  for (INT i = Base; i < Tokens.NumUsed(); ++i) {
    const FJsonToken& T = Tokens.GetData()[i];
    // A container left open has no end.
    const std::string Text = T.End >= T.Start ? std::string(Tokens.GetText() + T.Start, (size_t)(T.End - T.Start)) : "(open)";
    Lines.push_back(std::string(Kinds[T.Type]) + " " + Text + " size " + std::to_string(T.Size) + " next " +
                    std::to_string(T.Next - Base));
  }
  return Lines;
}

std::string Repeat(const std::string& S, INT Count) {
  std::string Out;
  for (INT i = 0; i < Count; ++i) Out += S;
  return Out;
}

// The cast is allowed because the callers pass tokens that are not const themselves. A failed
// parse is only reported, since the ASSERT macros cannot be used in a function that returns a
// value.
FJsonValue Root(const FJsonTokens& Tokens, const char* Text, UBOOL bTyped = TRUE) {
  EXPECT_TRUE(const_cast<FJsonTokens&>(Tokens).Parse(Text)) << Text;
  return FJsonValue(Tokens, bTyped);
}

}  // namespace

TEST(JsonTokens, SlotsGrowByHalfFromSixteen) {
  struct FCase {
    INT Elements;  // an array of this many elements has one token more
    INT Slots;
  } const Cases[] = {{0, 16}, {15, 16}, {16, 24}, {23, 24}, {24, 36}, {35, 36}, {36, 54}, {54, 81}};
  // The array itself takes a token, so 15 elements just fill 16 slots and 16 elements need a 17th.
  // Each growth adds half: 16, 24, 36, 54, 81.
  for (const FCase& Case : Cases) {
    std::string Text = "[";
    for (INT i = 0; i < Case.Elements; ++i) Text += (i ? ",7" : "7");
    Text += "]";
    FJsonTokens Tokens;
    ASSERT_TRUE(Tokens.Parse(Text.c_str())) << Case.Elements;
    EXPECT_EQ(Tokens.Num(), Case.Slots) << Case.Elements;
    EXPECT_EQ(Tokens.NumUsed(), Case.Elements + 1);
    EXPECT_EQ(FJsonValue(Tokens, TRUE).GetCount(), Case.Elements);
    // GetToken also reaches slots that are allocated but unused. They must be zero, because a
    // cursor that steps past the last used token lands on one. Only an index at or past Num()
    // gives null.
    for (INT i = Tokens.NumUsed(); i < Tokens.Num(); ++i) {
      const FJsonToken& T = *Tokens.GetToken(i);
      EXPECT_TRUE(T.Type == 0 && T.Start == 0 && T.End == 0 && T.Size == 0 && T.Next == 0) << "slot " << i;
    }
    EXPECT_EQ(Tokens.GetToken(Tokens.Num()), nullptr);
  }
  // A small document after a large one is back to 16 slots.
  FJsonTokens Tokens;
  // 100 elements make 101 tokens, more than the 81 slots of the largest case above.
  ASSERT_TRUE(Tokens.Parse(("[" + Repeat("1,", 99) + "1]").c_str()));
  ASSERT_TRUE(Tokens.Parse("[1]"));
  EXPECT_EQ(Tokens.Num(), 16);
  EXPECT_EQ(Tokens.NumUsed(), 2);
}

TEST(JsonTokens, ReusedTokensMatchFreshOnes) {
  // Documents of shrinking and growing sizes, failed ones among them, through one set of tokens
  // (whose memory is kept or given back) read as they do when parsed alone.
  const std::string Record = R"({"id":1,"tags":["a",{"b":[]}],"s":"x\"y"},)";
  // Record ends in a comma, so the final 0 completes the array. The third text lacks its closing
  // bracket and fails on purpose, which is why the loop compares results and does not demand
  // success.
  const std::string Texts[] = {"[" + Repeat(Record, 600) + "0]", R"({"a":[1,2]})", "[" + Repeat(Record, 40) + "0",
                               "[" + Repeat(Record, 1000) + "0]", "7", "[" + Repeat(Record, 10) + "0]"};
  FJsonTokens Reused;
  for (const std::string& Text : Texts) {
    FJsonTokens Fresh;
    EXPECT_EQ(Reused.Parse(Text.c_str()), Fresh.Parse(Text.c_str()));
    EXPECT_EQ(Reused.Num(), Fresh.Num());
    EXPECT_EQ(DescribeTokens(Reused), DescribeTokens(Fresh)) << Text.size();
    EXPECT_STREQ(Reused.GetText(), Text.c_str());

    // A copy stands on its own.
    const FJsonTokens Copy = Reused;
    // Parsing something else into the source shows that the copy shares neither text nor tokens
    // with it.
    Reused.Parse("[]");
    EXPECT_EQ(DescribeTokens(Copy), DescribeTokens(Fresh));
    EXPECT_EQ(Copy.Num(), Fresh.Num());
    // Brings the round's text back, so that the next round starts from this document's memory and
    // not from that of the tiny one.
    Reused.Parse(Text.c_str());
  }
  // A document's own text, or part of it, can be parsed again into the same tokens.
  ASSERT_TRUE(Reused.Parse(R"(  {"k":[1,2,3]})"));
  // The input points into the buffer the tokens own, two bytes in to skip the spaces. Parse must
  // not release or overwrite that buffer before it has taken the new text from it.
  ASSERT_TRUE(Reused.Parse(Reused.GetText() + 2));
  EXPECT_EQ(FJsonValue(Reused, TRUE).GetMember("k").GetCount(), 3);
  EXPECT_STREQ(Reused.GetText(), R"({"k":[1,2,3]})");
}

TEST(JsonTokens, GrowingResumesWhereverTheSlotsRunOut) {
  // Padding moves the points where the slots run out across every kind of token of Doc; the
  // tokens of Doc must come out the same each time, and as without any growth.
  const std::string Doc = R"({"k":[1,"s",{"a":null},[]],"e":{},"t":true})";
  // An object's size counts keys and values separately, so three members give 6. A key has size 0
  // and its Next is simply its value. String text comes without the quotes. The root's Next of 13
  // is the number of tokens in Doc.
  const std::vector<std::string> Expected = {
      "obj " + Doc + " size 6 next 13",
      "str k size 0 next 2",
      R"(arr [1,"s",{"a":null},[]] size 4 next 9)",
      "prim 1 size 0 next 4",
      "str s size 0 next 5",
      R"(obj {"a":null} size 2 next 8)",
      "str a size 0 next 7",
      "prim null size 0 next 8",
      "arr [] size 0 next 9",
      "str e size 0 next 10",
      "obj {} size 0 next 11",
      "str t size 0 next 12",
      "prim true size 0 next 13",
  };
  // Index 16 is the first that does not fit the initial slots. Doc fills indices Padding + 1 to
  // Padding + 13, so paddings 3 to 15 put each of its 13 tokens there in turn, from the last to
  // the first. The larger paddings do the same at index 24.
  for (INT Padding = 0; Padding <= 30; ++Padding) {
    FJsonTokens Tokens;
    ASSERT_TRUE(Tokens.Parse(("[" + Repeat("0,", Padding) + Doc + "]").c_str()));
    EXPECT_EQ(DescribeTokens(Tokens, Padding + 1), Expected) << "padding " << Padding;
    EXPECT_EQ(Tokens.GetData()[0].Size, Padding + 1);
    EXPECT_EQ(Tokens.GetData()[0].Next, Tokens.NumUsed());
  }
}

TEST(JsonTokens, ParseReportsFailures) {
  // The errors divide by cause. Null or nothing but whitespace is Empty, a text that ends inside a
  // container or string is Incomplete, and a byte that cannot stand where it does, such as a
  // closing bracket with no partner, is Invalid.
  struct FCase {
    const char* Text;
    EJsonParseError Error;
  } const Cases[] = {
      {R"({"a":1})", JSONPARSE_None},
      {"1 2", JSONPARSE_None},  // non-strict: several top-level values
      {"{a:b}", JSONPARSE_None},
      {"", JSONPARSE_Empty},
      {" \t\r\n", JSONPARSE_Empty},
      {nullptr, JSONPARSE_Empty},
      {"[1,2", JSONPARSE_Incomplete},
      {R"("abc)", JSONPARSE_Incomplete},
      {"]", JSONPARSE_Invalid},
      {R"({"a":1}})", JSONPARSE_Invalid},
      {"[1}", JSONPARSE_Invalid},
      {R"("\q")", JSONPARSE_Invalid},
      {R"("\u12G4")", JSONPARSE_Invalid},
      {"\x01", JSONPARSE_Invalid},
      {"[caf\xC3\xA9]", JSONPARSE_Invalid},  // unquoted bytes must be printable ASCII
  };
  for (const FCase& Case : Cases) {
    FJsonTokens Tokens;
    const char* Shown = Case.Text ? Case.Text : "(null)";
    EXPECT_EQ(Tokens.Parse(Case.Text), Case.Error == JSONPARSE_None) << Shown;
    EXPECT_EQ(Tokens.GetError(), Case.Error) << Shown;
  }
}

TEST(JsonValue, ReadsTheSampleDocument) {
  FJsonTokens Tokens;
  const FJsonValue Doc = Root(Tokens, R"({"a":1,"b":[true,null]})");
  EXPECT_EQ(Doc.GetType(), JSONTYPE_Object);
  // Keys and values both count, so two members give 4.
  EXPECT_EQ(Doc.GetCount(), 4);
  const FJsonValue A = Doc.GetMember("a");
  EXPECT_EQ(A.GetType(), JSONTYPE_Number);
  EXPECT_EQ(A.GetInt(), 1);
  const FJsonValue B = Doc.GetMember("b");
  EXPECT_EQ(B.GetType(), JSONTYPE_Array);
  EXPECT_EQ(B.GetCount(), 2);
  // An iterator starts on the first element. Next returns true while it lands on another one, and
  // false on the step that leaves the last.
  FJsonArrayIterator It(B);
  EXPECT_EQ(It.GetValue().GetType(), JSONTYPE_Boolean);
  EXPECT_TRUE(It.GetValue().GetBool());
  EXPECT_TRUE(It.Next());
  EXPECT_EQ(It.GetValue().GetType(), JSONTYPE_Null);
  EXPECT_FALSE(It.Next());
  EXPECT_TRUE(It.IsDone());
}

TEST(JsonValue, KindsAndConversionsWithTheTypedFlagOnAndOff) {
  // Untyped, an unquoted value is judged by its first byte alone: t or f is a boolean, n is null
  // and the rest are numbers, so "nope" is null and "True" a number. Typed, the whole text counts:
  // a prefix of a literal in any case is that literal, as "nul" or "FA", and a longer word such as
  // "truex" is a string.
  struct FCase {
    const char* Text;
    EJsonType Typed, Untyped;
    UBOOL bTypedBool, bUntypedBool;
    INT Int;  // typed
    FLOAT Float;
  } const Cases[] = {
      {"-5", JSONTYPE_Number, JSONTYPE_Number, TRUE, FALSE, -5, -5.0f},
      {"0", JSONTYPE_Number, JSONTYPE_Number, FALSE, FALSE, 0, 0.0f},
      {"1.5", JSONTYPE_Number, JSONTYPE_Number, FALSE, FALSE, 0, 1.5f},  // not an integer, so false
      {"5-3", JSONTYPE_Number, JSONTYPE_Number, TRUE, FALSE, 5, 5.0f},
      {"-", JSONTYPE_Number, JSONTYPE_Number, FALSE, FALSE, 0, 0.0f},
      {"2147483648", JSONTYPE_Number, JSONTYPE_Number, TRUE, FALSE, 2147483647, 2147483648.0f},
      {"1e3", JSONTYPE_Number, JSONTYPE_Number, FALSE, FALSE, 0, 1000.0f},
      {"abc", JSONTYPE_String, JSONTYPE_Number, TRUE, FALSE, 0, 0.0f},
      {"x1", JSONTYPE_String, JSONTYPE_Number, TRUE, FALSE, 0, 0.0f},
      {"nope", JSONTYPE_String, JSONTYPE_Null, TRUE, FALSE, 0, 0.0f},
      {"truex", JSONTYPE_String, JSONTYPE_Boolean, TRUE, TRUE, 0, 0.0f},
      {"true", JSONTYPE_Boolean, JSONTYPE_Boolean, TRUE, TRUE, 0, 0.0f},
      {"t", JSONTYPE_Boolean, JSONTYPE_Boolean, TRUE, TRUE, 0, 0.0f},
      {"True", JSONTYPE_Boolean, JSONTYPE_Number, TRUE, FALSE, 0, 0.0f},
      {"TRUE", JSONTYPE_Boolean, JSONTYPE_Number, TRUE, FALSE, 0, 0.0f},
      {"false", JSONTYPE_Boolean, JSONTYPE_Boolean, FALSE, FALSE, 0, 0.0f},
      {"FA", JSONTYPE_Boolean, JSONTYPE_Number, FALSE, FALSE, 0, 0.0f},
      {"null", JSONTYPE_Null, JSONTYPE_Null, FALSE, FALSE, 0, 0.0f},
      {"nul", JSONTYPE_Null, JSONTYPE_Null, FALSE, FALSE, 0, 0.0f},
      {R"("str")", JSONTYPE_String, JSONTYPE_String, TRUE, FALSE, 0, 0.0f},
      {R"("12")", JSONTYPE_String, JSONTYPE_String, TRUE, FALSE, 0, 0.0f},
      {R"("")", JSONTYPE_String, JSONTYPE_String, FALSE, FALSE, 0, 0.0f},
      {"[1]", JSONTYPE_Array, JSONTYPE_Array, TRUE, FALSE, 0, 0.0f},
      {"[]", JSONTYPE_Array, JSONTYPE_Array, FALSE, FALSE, 0, 0.0f},
      {"{}", JSONTYPE_Object, JSONTYPE_Object, FALSE, FALSE, 0, 0.0f},
  };
  for (const FCase& Case : Cases) {
    FJsonTokens Tokens;
    ASSERT_TRUE(Tokens.Parse(Case.Text)) << Case.Text;
    // Both cursors share one set of tokens, so the flag alone makes the difference. Typed, an
    // integer is true unless 0, and a string or container is true unless empty. Untyped, only
    // texts that start with a lowercase t are true. GetInt reads nothing but integers, so "1e3"
    // gives 0 where GetFloat gives 1000, and 2147483648 is held at the largest INT.
    const FJsonValue Typed(Tokens, TRUE), Untyped(Tokens, FALSE);
    EXPECT_EQ(Typed.GetType(), Case.Typed) << Case.Text;
    EXPECT_EQ(Untyped.GetType(), Case.Untyped) << Case.Text;
    EXPECT_EQ(Typed.GetBool(), Case.bTypedBool) << Case.Text;
    EXPECT_EQ(Untyped.GetBool(), Case.bUntypedBool) << Case.Text;
    EXPECT_EQ(Typed.GetInt(), Case.Int) << Case.Text;
    EXPECT_EQ(Typed.GetFloat(), Case.Float) << Case.Text;
  }
  // Untyped, a number is anything unquoted that is not a literal: "x1" reads through atof.
  FJsonTokens Tokens;
  EXPECT_EQ(Root(Tokens, "12x", FALSE).GetFloat(), 12.0f);
  // atof stops at the x and gives 12, but the text is not an integer, so GetInt gives 0.
  EXPECT_EQ(Root(Tokens, "12x", FALSE).GetInt(), 0);
  // A number as long as a whole document is read from the heap, not the stack.
  const std::string Long = "-" + Repeat("9", 100000);
  // A hundred thousand nines are far out of range, and the result is held at the smallest INT.
  EXPECT_EQ(Root(Tokens, Long.c_str()).GetInt(), std::numeric_limits<INT>::min());
  EXPECT_EQ(Root(Tokens, ("0." + Repeat("0", 100000) + "1").c_str()).GetFloat(), 0.0f);
}

TEST(JsonValue, NotFoundAndPastTheEndReadAsNothing) {
  FJsonTokens Tokens;
  const FJsonValue Doc = Root(Tokens, R"({"a":[1]})");
  const FJsonValue Missing = Doc.GetMember("b");
  const FJsonValue Defaulted;
  // The document uses 4 tokens in 16 slots, so index 16 is the first with no slot at all. Index 4
  // has an unused slot and so still has a token, as shown further down.
  const FJsonValue Cases[] = {Missing, Defaulted, Missing.GetMember("a"), FJsonValue(nullptr, TRUE), FJsonValue(Tokens, TRUE, 16)};
  for (const FJsonValue& V : Cases) {
    EXPECT_FALSE(V.HasToken());
    EXPECT_EQ(V.GetType(), JSONTYPE_Null);
    EXPECT_EQ(V.GetCount(), 0);
    EXPECT_EQ(V.GetRawAnsi().Len(), 0);
    EXPECT_TRUE(V.GetString().IsEmpty());
    EXPECT_EQ(V.GetInt(), 0);
    EXPECT_EQ(V.GetFloat(), 0.0f);
    EXPECT_FALSE(V.GetBool());
    // Nothing has no members, not even one with an empty name, though its text does equal both the
    // empty string and null.
    EXPECT_FALSE(V.HasMember(""));
    EXPECT_TRUE(V.TextEquals(nullptr));
    EXPECT_TRUE(V.TextEquals(""));
    EXPECT_FALSE(V.Next().HasToken());
    EXPECT_TRUE(FJsonArrayIterator(V).IsDone());
    EXPECT_TRUE(FJsonObjectIterator(V).IsDone());
  }
  // A failed lookup passes on the document's typed flag.
  EXPECT_TRUE(Missing.IsTyped());
  EXPECT_EQ(Missing.GetIndex(), INDEX_NONE);
  // The slots past the last used token are zeroed primitives with empty text.
  const FJsonValue Zeroed = Doc.GetMember("a").Next();
  // The object, its key, the array and the 1 take indices 0 to 3, so the array's Next is 4.
  EXPECT_EQ(Zeroed.GetIndex(), 4);
  EXPECT_TRUE(Zeroed.HasToken());
  EXPECT_EQ(Zeroed.GetType(), JSONTYPE_Null);
  EXPECT_EQ(FJsonValue(Tokens, FALSE, 4).GetType(), JSONTYPE_Null);
  EXPECT_STREQ(*Zeroed.GetRawAnsi(), "");
  EXPECT_FALSE(Zeroed.GetBool());
  // An empty slot holds no byte to classify: it is not taken for the document's first byte.
  for (const char* Text : {"true", "nope", "7"}) {
    for (UBOOL bTyped : {TRUE, FALSE}) {
      const FJsonValue Empty = Root(Tokens, Text, bTyped).Next();
      EXPECT_EQ(Empty.GetType(), JSONTYPE_Null) << Text << " typed " << bTyped;
      EXPECT_FALSE(Empty.GetBool()) << Text << " typed " << bTyped;
      EXPECT_FALSE(Empty.IsInteger()) << Text << " typed " << bTyped;
    }
  }
}

TEST(JsonValue, StringsDecodeTheirEscapes) {
  // Raw is the text between the quotes, Decoded has its escapes resolved as UTF-8 bytes, and Wide
  // is what GetString gives. The last two differ for the byte FF, which is no valid UTF-8: it
  // passes through Decoded but turns into a question mark in Wide.
  struct FCase {
    const char* Text;
    std::string Raw, Decoded, Wide;
  } const Cases[] = {
      {R"("plain")", "plain", "plain", "plain"},
      {R"("a\nb\tc\rd\be\ff")", R"(a\nb\tc\rd\be\ff)", "a\nb\tc\rd\be\ff", "a\nb\tc\rd\be\ff"},
      {R"("q\"\/\\")", R"(q\"\/\\)", "q\"/\\", "q\"/\\"},
      {R"("\\n")", R"(\\n)", "\\n", "\\n"},
      {R"("caf\u00e9")", R"(caf\u00e9)", "caf\xC3\xA9", "caf\xC3\xA9"},
      {R"("\u20AC\u0041")", R"(\u20AC\u0041)", "\xE2\x82\xAC" "A", "\xE2\x82\xAC" "A"},
      {R"("\ud83d\ude00")", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {R"("\ud800x")", R"(\ud800x)", "?x", "?x"},
      {R"("\udc00\ud800")", R"(\udc00\ud800)", "??", "??"},
      {R"("\ud800\u0041")", R"(\ud800\u0041)", "?A", "?A"},
      {R"("a\u0000b")", R"(a\u0000b)", "a?b", "a?b"},
      {"\"\xFF\xC3\xA9\"", "\xFF\xC3\xA9", "\xFF\xC3\xA9", "?\xC3\xA9"},
      {R"(a\)", R"(a\)", R"(a\)", R"(a\)"},  // a trailing backslash stays
      {R"(a\qb)", R"(a\qb)", R"(a\qb)", R"(a\qb)"},  // so does a pair that is no escape
  };
  // The pair d83d and de00 joins into U+1F600, four bytes in UTF-8. A half without its partner
  // becomes one question mark and the character after it is kept. So does an escaped zero, which
  // would otherwise end the string early. The last two rows are unquoted because the tokenizer
  // rejects a bad escape inside quotes.
  for (const FCase& Case : Cases) {
    FJsonTokens Tokens;
    const FJsonValue V = Root(Tokens, Case.Text);
    EXPECT_EQ(std::string(*V.GetRawAnsi()), Case.Raw) << Case.Text;
    // Num includes the terminating zero.
    EXPECT_EQ(V.GetRawAnsi().Num(), (INT)Case.Raw.size() + 1) << Case.Text;
    EXPECT_EQ(std::string(*V.GetAnsiString()), Case.Decoded) << Case.Text;
    EXPECT_EQ(V.GetString().GetStdString(), Case.Wide) << Case.Text;
    EXPECT_TRUE(V.Equals(Case.Decoded.c_str())) << Case.Text;
    EXPECT_TRUE(V.TextEquals(Case.Raw.c_str())) << Case.Text;
  }
}

TEST(JsonValue, MembersAreFoundByTheirDecodedNames) {
  FJsonTokens Tokens;
  // The keys mix plain, escaped and repeated names, and the nested object has a key that also
  // exists outside it.
  const FJsonValue Doc = Root(Tokens,
      R"({"plain":1,"q\"uote":2,"sl\/ash":3,"raw/slash":4,"tab\t":5,"\u0001":6,"dup":7,"dup":8,)"
      R"("caf\u00e9":9,"":10,"nested":{"plain":11},"Plain":12})");
  struct FCase {
    const char* Name;
    INT Value;  // 0: not found
  } const Cases[] = {
      {"plain", 1},   {"q\"uote", 2}, {"sl/ash", 3},          {"raw/slash", 4}, {"tab\t", 5},
      {"\x01", 6},    {"dup", 7},     {"caf\xC3\xA9", 9},     {"", 10},         {"Plain", 12},
      {"PLAIN", 0},   {"pla", 0},     {"plainx", 0},          {"missing", 0},   {R"(caf\u00e9)", 0},
      {R"(sl\/ash)", 0},
  };
  // Names are compared with the decoded key and by case, so "sl/ash" is found and its escaped
  // spelling is not. The first of two equal keys wins, which gives 7 for "dup". A missing member
  // reads as 0, so 0 can stand for not found.
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Doc.HasMember(Case.Name), Case.Value != 0) << Case.Name;
    EXPECT_EQ(Doc.GetMember(Case.Name).GetInt(), Case.Value) << Case.Name;
  }
  // A null name looks up the empty key.
  EXPECT_EQ(Doc.GetMember(nullptr).GetInt(), 10);
  EXPECT_EQ(Doc.GetMember("nested").GetMember("plain").GetInt(), 11);
  // Keys the writer made are found under the names it was given.
  FJsonWriter Writer;
  const char* const Names[] = {"a\"b", "c/d", "e\\f", "\x1f", "line\nfeed", "\xC3\xA9t\xC3\xA9"};
  Writer.BeginObject();
  // Values start at 1 because a lookup that fails would read as 0.
  for (INT i = 0; i < (INT)ARRAY_COUNT(Names); ++i) Writer.WriteIntField(Names[i], i + 1);
  Writer.EndObject();
  const FJsonValue Written = Root(Tokens, *Writer.GetText());
  for (INT i = 0; i < (INT)ARRAY_COUNT(Names); ++i) EXPECT_EQ(Written.GetMember(Names[i]).GetInt(), i + 1) << Names[i];
}

TEST(JsonValue, IteratorsWalkInDocumentOrderAndSkipSubtrees) {
  FJsonTokens Tokens;
  const FJsonValue Doc = Root(Tokens, R"([[1,[2,3]],{"a":{"b":[4]},"c":"x"},5])", FALSE);
  FJsonArrayIterator It(Doc);
  EXPECT_EQ(It.GetValue().GetType(), JSONTYPE_Array);
  EXPECT_EQ(It.GetValue().GetCount(), 2);
  EXPECT_FALSE(It.GetValue().IsTyped()) << "values reached by navigation keep the flag";
  // One step passes the whole first element, including the array nested in it, and lands on the
  // object.
  ASSERT_TRUE(It.Next());
  const FJsonValue Object = It.GetValue();
  EXPECT_EQ(Object.GetType(), JSONTYPE_Object);
  ASSERT_TRUE(It.Next());
  EXPECT_EQ(It.GetValue().GetInt(), 5);
  EXPECT_EQ(It.GetPosition(), 2);
  // Stepping on after the end is harmless: the first call moves to position 3 and the second
  // leaves it there.
  EXPECT_FALSE(It.Next());
  EXPECT_FALSE(It.Next());
  EXPECT_EQ(It.GetPosition(), 3);

  std::vector<std::string> Members;
  for (FJsonObjectIterator Member(Object); !Member.IsDone(); Member.Next()) {
    Members.push_back(std::string(*Member.GetKey().GetAnsiString()) + "=" + *Member.GetValue().GetRawAnsi());
  }
  // The raw text of a container is its slice of the source, brackets included.
  EXPECT_EQ(Members, (std::vector<std::string>{R"(a={"b":[4]})", "c=x"}));
  EXPECT_EQ(Doc.Next().GetIndex(), Tokens.NumUsed()) << "the root's subtree is the whole document";
  // Several top-level values follow each other.
  const FJsonValue First = Root(Tokens, R"({"a":[1,2]} "second")");
  EXPECT_EQ(std::string(*First.Next().GetAnsiString()), "second");
}

TEST(JsonTokens, NestingIsCappedAt128) {
  const auto Nested = [](INT Depth) { return Repeat("[", Depth) + "7" + Repeat("]", Depth); };
  FJsonTokens Tokens;
  // The outer array plus 127 more make exactly 128 levels, the deepest that is accepted.
  ASSERT_TRUE(Tokens.Parse(("[" + Nested(127) + ",8]").c_str()));
  FJsonValue V = FJsonArrayIterator(FJsonValue(Tokens, TRUE)).GetValue();
  EXPECT_EQ(V.Next().GetInt(), 8);
  // V starts on the outermost of the 127 nested arrays, so 127 steps inward reach the 7.
  for (INT i = 0; i < 127; ++i) V = FJsonArrayIterator(V).GetValue();
  EXPECT_EQ(V.GetInt(), 7);
  // Brackets in strings and unquoted runs do not count, even at the deepest level.
  EXPECT_TRUE(Tokens.Parse((Repeat("[", 128) + R"("[\"[\\",a[,"{")" + Repeat("]", 128)).c_str()));

  // Deeper text is rejected, with the tokens up to the container that broke the limit, and
  // early: closing brackets cost the tokenizer more the deeper they are, so it stops taking
  // tokens at the limit (the slots it asked for are those of the first levels, not a million).
  EXPECT_FALSE(Tokens.Parse(Nested(129).c_str()));
  EXPECT_EQ(Tokens.GetError(), JSONPARSE_TooDeep);
  // The arrays of levels 1 to 128 have tokens, and the 129th gets none.
  EXPECT_EQ(Tokens.NumUsed(), 128);
  const INT ShallowSlots = Tokens.Num();
  for (const std::string& Deep : {Nested(1000000), Repeat("{\"a\":", 1000000) + "1" + Repeat("}", 1000000)}) {
    EXPECT_FALSE(Tokens.Parse(Deep.c_str()));
    EXPECT_EQ(Tokens.GetError(), JSONPARSE_TooDeep);
    // An object level costs two tokens, the brace and the key, so 128 levels take up to 256. The
    // slot limit below is doubled for the same reason.
    EXPECT_LE(Tokens.NumUsed(), 256);
    EXPECT_LE(Tokens.Num(), 2 * ShallowSlots);
  }
}

TEST(JsonWriter, WritesTheSampleObjectExactly) {
  FJsonWriter Writer(64);
  Writer.BeginObject().WriteIntField("a", 1).BeginArrayField("b");
  Writer.AddObject().EndObject().AddObject().EndObject();
  // The array and the root object are still open here.
  EXPECT_FALSE(Writer.IsComplete());
  Writer.EndArray().WriteStringField("c", "q\"/").EndObject();
  // The writer escapes the slash as well as the quote.
  EXPECT_STREQ(*Writer.GetText(), R"({"a":1,"b":[{},{}],"c":"q\"\/"})");
  EXPECT_EQ(Writer.GetText().Num(), Writer.GetText().Len() + 1);
  EXPECT_TRUE(Writer.IsComplete());
  // A writer that has written nothing is not complete, although nothing is open in it.
  EXPECT_FALSE(FJsonWriter().IsComplete());
}

TEST(JsonWriter, PlacesCommasByNesting) {
  FJsonWriter Writer;
  // The first item in a container has no comma before it and the later ones do. Closing a nested
  // container must therefore leave its parent knowing that it already holds an item, as between
  // the two records of "l".
  Writer.BeginObject()
      .BeginObjectField("o").WriteBoolField("t", TRUE).WriteBoolField("f", FALSE).EndObject()
      .BeginArrayField("l").AddObject().WriteIntField("x", 1).EndObject().AddObject().BeginArrayField("e").EndArray().EndObject().EndArray()
      .BeginArrayField("n").EndArray()
      .WriteFloatField("f", 0.5f)
      .EndObject();
  EXPECT_STREQ(*Writer.GetText(), R"({"o":{"t":true,"f":false},"l":[{"x":1},{"e":[]}],"n":[],"f":0.500000})");
  EXPECT_TRUE(Writer.IsComplete());

  // Reset empties the text but keeps what is open: a copy of an open record goes on after a comma.
  FJsonWriter Record;
  Record.AddObject().WriteStringField("v", "1");
  // The copy takes the text along with what is open. It can be finished on its own while Record
  // stays open for the lines below.
  FJsonWriter Metric = Record;
  Metric.WriteIntField("n", 2).EndObject();
  EXPECT_STREQ(*Metric.GetText(), R"({"v":"1","n":2})");
  Record.Reset(16).WriteIntField("m", 3).EndObject();
  EXPECT_STREQ(*Record.GetText(), R"(,"m":3})");
  EXPECT_TRUE(Record.IsComplete());

  // Unbalanced ends write their bracket and leave the stack empty.
  FJsonWriter Unbalanced;
  // The first two ends find nothing open. The last one closes the array although it writes a
  // brace, because an end takes away the innermost level without comparing kinds.
  Unbalanced.EndArray().EndObject().BeginArray().EndObject();
  EXPECT_STREQ(*Unbalanced.GetText(), "]}[}");
  EXPECT_EQ(Unbalanced.GetDepth(), 0);

  FJsonWriter Deep;
  // The writer has no nesting limit of its own, unlike the tokenizer, which stops at 128.
  for (INT i = 0; i < 100000; ++i) Deep.BeginArray();
  for (INT i = 0; i < 100000; ++i) Deep.EndArray();
  EXPECT_EQ(Deep.GetText().Len(), 200000);
  EXPECT_TRUE(Deep.IsComplete());
}

TEST(JsonWriter, EscapesStrings) {
  struct FCase {
    const char* In;
    const char* Out;
  } const Cases[] = {
      {"", R"("")"},
      {nullptr, R"("")"},
      {"\b\t\n\f\r\"/\\", R"("\b\t\n\f\r\"\/\\")"},
      {"a\x01" "b\x1f\x0b", R"("a\u0001b\u001f\u000b")"},
      {"\x7f\xC3\xA9\xFF", "\"\x7f\xC3\xA9\xFF\""},  // DEL and 8-bit bytes pass unchanged
      {R"(\u0041)", R"("\\u0041")"},
  };
  for (const FCase& Case : Cases) {
    FJsonWriter Writer;
    Writer.WriteString(Case.In);
    EXPECT_STREQ(*Writer.GetText(), Case.Out) << (Case.In ? Case.In : "(null)");
  }
  FJsonWriter Keyed;
  Keyed.BeginObject().WriteStringField("k\"", "v\n").EndObject();
  EXPECT_STREQ(*Keyed.GetText(), R"({"k\"":"v\n"})");

  // Every byte survives writing and reading back, and none is left raw below 32.
  std::string All;
  // Zero is left out because it would end the C string.
  for (INT C = 1; C < 256; ++C) All += (char)C;
  FJsonWriter Writer;
  Writer.WriteString(All.c_str());
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative and fail.
  for (INT i = 0; i < Writer.GetText().Len(); ++i) EXPECT_GE((BYTE)(*Writer.GetText())[i], 0x20) << i;
  FJsonTokens Tokens;
  EXPECT_EQ(std::string(*Root(Tokens, *Writer.GetText()).GetAnsiString()), All);
}

TEST(JsonWriter, FormatsNumbers) {
  // Each call gets a fresh writer, so the result is the text of that one number.
  const auto Text = [](auto Write) {
    FJsonWriter Writer;
    Write(Writer);
    return std::string(*Writer.GetText());
  };
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteInt(std::numeric_limits<INT>::min()); }), "-2147483648");
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteInt64(std::numeric_limits<SQWORD>::min()); }), "-9223372036854775808");
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteUInt64(std::numeric_limits<QWORD>::max()); }), "18446744073709551615");
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteFloat(0.1f); }), "0.100000");
  // Six decimals are written, so 1e-7 rounds to zero, and the line below shows that a negative
  // zero keeps its sign.
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteDouble(1e-7); }), "0.000000");
  EXPECT_EQ(Text([](FJsonWriter& W) { W.WriteDouble(-0.0); }), "-0.000000");
  // JSON has no way to write a NaN or an infinity. The cast to FLOAT keeps both, so the float path
  // is tested with them too.
  const DOUBLE NonFinite[] = {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (DOUBLE D : NonFinite) {
    EXPECT_EQ(Text([D](FJsonWriter& W) { W.WriteDouble(D); }), "null") << D;
    EXPECT_EQ(Text([D](FJsonWriter& W) { W.WriteFloat((FLOAT)D); }), "null") << D;
  }
  // Finite values read exactly as printf's "%f" writes them, whatever the process locale.
  const DOUBLE Values[] = {0.5, 1.0 / 3.0, 2.5e10, 123456.7890125, 0.0000005, 0.0000015, 5e-324, 1.7976931348623157e308, -42.25};
  // This locale writes a decimal comma. The result is null where it is not installed, and the loop
  // then runs in the C locale alone. The pointer is only tested and its text not read, as later
  // setlocale calls may change it.
  const char* const Locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (DOUBLE D : Values) {
    char Expected[512];
    // The expected text is made with a decimal point, and the comma locale has to be back before
    // the writer runs, or the comparison would say nothing about locales.
    std::setlocale(LC_NUMERIC, "C");
    std::snprintf(Expected, sizeof(Expected), "%f", D);
    if (Locale) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Text([D](FJsonWriter& W) { W.WriteDouble(D); }), Expected);
  }
  // The locale belongs to the whole process, so a comma left here would reach the tests that run
  // afterwards.
  std::setlocale(LC_NUMERIC, "C");
}
