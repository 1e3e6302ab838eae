/*
 * Checks the small JSON writer and reader for level data, then the custom data types that use the
 * same format. The Format functions write one name and value pair, and the Extract functions cut
 * the whole text at its punctuation and return the piece that follows a name.
 * CustomDataDescription lists names by kind and writes a template of defaults, while
 * CustomDataHandler holds the values for those names. The reader knows no nesting or escaping, so
 * the tests also pin down what that simple split returns.
 */
#include "musictool/custom_data.h"
#include "musictool/json_format.h"

#include <gtest/gtest.h>

namespace musictool {
namespace {

using namespace JsonFormat;

TEST(JsonFormat, PairsAsTheLevelDataWritesThem) {
  EXPECT_EQ(FormatInt("lane", -3), "\"lane\":-3");
  EXPECT_EQ(FormatFloat("speed", 2.5f), "\"speed\":2.5");
  EXPECT_EQ(FormatFloat("step", 0.1f), "\"step\":0.1");
  EXPECT_EQ(FormatText("name", "boss"), "\"name\":\"boss\"");
  // Switches are written with a capital letter, which is not standard JSON, so a strict JSON
  // parser would refuse this text.
  EXPECT_EQ(FormatBool("loop", true), "\"loop\":True");
  EXPECT_EQ(FormatBool("loop", false), "\"loop\":False");
}

TEST(JsonFormat, ExtractGivesThePieceAfterTheName) {
  std::string json = "{" + FormatFloat("speed", 2.5f) + "," + FormatText("name", "boss") + "}";
  // The text splits into speed, 2.5, name and boss, and the result is the piece right after the
  // one asked for.
  EXPECT_EQ(Extract("speed", json), "2.5");
  EXPECT_EQ(ExtractFloat("speed", json), 2.5f);
  EXPECT_EQ(Extract("name", json), "boss");
  EXPECT_EQ(Extract("absent", json), "");
  EXPECT_EQ(ExtractInt("absent", json), 0);
  EXPECT_EQ(Extract("boss", json), "");  // the last piece has nothing after it
  // The split does not tell names from values: the first piece that matches counts.
  EXPECT_EQ(Extract("2.5", json), "name");
}

TEST(JsonFormat, NumbersAndSwitchesParseOrGiveTheirDefault) {
  struct Case {
    const char* json;
    int asInt;
    float asFloat;
    bool asBool;
  };
  // Numbers must parse as a whole: -4.75 and 1e-05 are no ints and 12abc is no number, so each
  // gives 0 and not a leading part. Spaces around a number are ignored. A switch is true only for
  // the word true in any case, quoted or not.
  const Case cases[] = {
      {R"({"v":12})", 12, 12.0f, false},     {R"({"v":-4.75})", 0, -4.75f, false},
      {R"({"v":True})", 0, 0.0f, true},      {R"({"v":false})", 0, 0.0f, false},
      {R"({"v":"TRUE"})", 0, 0.0f, true},    {R"({"v":"yes"})", 0, 0.0f, false},
      {R"({"v":1e-05})", 0, 1e-05f, false},  {R"({"v":"12abc"})", 0, 0.0f, false},
      {R"({"v":})", 0, 0.0f, false},         {R"({"v": 7 })", 7, 7.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractInt("v", c.json), c.asInt) << c.json;
    EXPECT_EQ(ExtractFloat("v", c.json), c.asFloat) << c.json;
    EXPECT_EQ(ExtractBool("v", c.json), c.asBool) << c.json;
  }
}

TEST(JsonFormat, TextsAreWrittenWithoutEscaping) {
  std::string json = "{" + FormatText("say", "hi, you") + "}";
  EXPECT_EQ(json, R"({"say":"hi, you"})");
  // The comma ends the piece, so a text holding split characters can be written but does not read
  // back whole.
  EXPECT_EQ(Extract("say", json), "hi");  // a split character inside a text cuts it short
}

TEST(CustomData, ATemplateHoldsEveryNameAtItsDefaultInKindOrder) {
  CustomDataDescription d;
  d.Bool = {"boss"};
  d.Text = {"label"};
  d.Float = {"speed"};
  d.Int = {"lane"};
  // The lists were filled in the opposite order, so this shows that the output goes by kind: ints,
  // floats, texts, then switches.
  EXPECT_EQ(d.FormatToJson(), R"({"lane":0,"speed":0,"label":"","boss":False})");
  EXPECT_EQ(CustomDataDescription{}.FormatToJson(), "{}");
  CustomDataDescription two;
  two.Int = {"a", "b"};
  EXPECT_EQ(two.FormatToJson(), R"({"a":0,"b":0})");
}

TEST(CustomData, HandlersReadAndWriteTheDescribedNames) {
  CustomDataDescription d;
  d.Int = {"lane"};
  d.Float = {"speed"};
  d.Text = {"label"};
  d.Bool = {"boss"};

  CustomDataHandler defaults(d);
  EXPECT_EQ(defaults.IntValues.at("lane"), 0);
  EXPECT_EQ(defaults.TextValues.at("label"), "");
  EXPECT_FALSE(defaults.BoolValues.at("boss"));
  // A handler built without JSON holds the same defaults that the template writes, so both give
  // the same text.
  EXPECT_EQ(CustomDataHandler::ToJson(d, defaults), d.FormatToJson());

  CustomDataHandler read(d, R"({"lane":2,"speed":1.25,"label":"gate","boss":True,"other":9})");
  EXPECT_EQ(read.IntValues.at("lane"), 2);
  EXPECT_EQ(read.FloatValues.at("speed"), 1.25f);
  EXPECT_EQ(read.TextValues.at("label"), "gate");
  EXPECT_TRUE(read.BoolValues.at("boss"));
  // Names outside the description are dropped on reading, so they are also lost when the handler
  // is written again.
  EXPECT_EQ(read.IntValues.count("other"), 0u);
  EXPECT_EQ(CustomDataHandler::ToJson(d, read), R"({"lane":2,"speed":1.25,"label":"gate","boss":True})");

  // A text left empty reads back empty, not as the name of the pair after it.
  CustomDataHandler fromTemplate(d, d.FormatToJson());
  EXPECT_EQ(fromTemplate.TextValues.at("label"), "");
  EXPECT_FALSE(fromTemplate.BoolValues.at("boss"));

  // Only names the handler holds are written.
  read.TextValues.erase("label");
  EXPECT_EQ(CustomDataHandler::ToJson(d, read), R"({"lane":2,"speed":1.25,"boss":True})");
  // The braces make the argument a temporary object. With empty parentheses there, the line would
  // declare a function.
  CustomDataHandler none(CustomDataDescription{});
  // The description names four values but the handler holds none of them, so nothing is written
  // and no name is looked up without a check.
  EXPECT_EQ(CustomDataHandler::ToJson(d, none), "{}");
}

}  // namespace
}  // namespace musictool
