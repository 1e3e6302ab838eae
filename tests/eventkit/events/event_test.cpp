/*
 * Checks the event value type, its builder and its JSON text. A builder collects typed fields and
 * refuses a null or repeated key at once, Build takes a snapshot, and ToJson writes one event or a
 * batch. Expected texts are compared byte for byte, so member order and the absence of spaces are
 * part of what is tested.
 */
#include "eventkit/events/event.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace eventkit {
namespace {

// Turns a thrown EventKitError into its message so that a failure can be compared in one line.
// Other exception types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EventKitError& e) {
    return e.what();
  }
  return "";
}

TEST(EventBuilder, TypeAndValueOnlyGiveExactlyThoseTwoMembers) {
  EXPECT_EQ(Event::ToJson(Event::Builder("start", "v").Build()), R"({"event_type":"start","value":"v"})");
}

TEST(EventBuilder, RefusesNullsAndDuplicateKeysWithTheKitMessages) {
  EXPECT_EQ(ErrorOf([] { Event::Builder(nullptr, "v"); }), "Should not be null");
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", nullptr); }), "Should not be null");
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", "v").Put(nullptr, true); }), "Should not be null");
  // The cast selects the text overload, since a bare nullptr does not say which type of value is
  // meant.
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", "v").Put("k", static_cast<const char*>(nullptr)); }), "Should not be null");
  // The constructor has already taken "event_type" and "value", so callers cannot put either
  // again.
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", "v").Put("event_type", "x"); }), "Key already put: event_type");
  // Keys are unique across the value types: an integer clashes with the text stored under the same
  // name.
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", "v").Put("value", int64_t{1}); }), "Key already put: value");
  EXPECT_EQ(ErrorOf([] { Event::Builder("t", "v").Put("k", "x").Put("k", false); }), "Key already put: k");
}

TEST(Event, ConstructedWithAKeyInTwoMapsFailsNamingTheKey) {
  // The constructor takes the text, boolean and integer maps in that order. It bypasses the
  // builder, so it has to look for shared keys itself, and its message differs from the builder's.
  EXPECT_EQ(ErrorOf([] { Event({{"a", "1"}, {"shared", "x"}}, {{"shared", true}}, {}); }), "Two times the same key: shared");
  EXPECT_EQ(ErrorOf([] { Event({}, {{"b", true}}, {{"b", 3}}); }), "Two times the same key: b");
}

TEST(EventJson, GroupsByTypeWhateverThePutOrder) {
  Event e = Event::Builder("t", "v").Put("n", int64_t{-5}).Put("off", false).Put("s", "x").Build();
  // Text fields come first, then booleans, then integers: "n" was put first but is written last.
  EXPECT_EQ(Event::ToJson(e), R"({"event_type":"t","value":"v","s":"x","off":false,"n":-5})");
}

TEST(EventJson, BuildingTwiceKeepsTheFirstEventUnchanged) {
  Event::Builder b("t", "v");
  Event first = b.Build();
  // The builder stays usable after Build, and what is put now must not show up in the event
  // already built.
  b.Put("later", true);
  Event second = b.Build();
  EXPECT_TRUE(first.booleanFields().empty());
  ASSERT_EQ(second.booleanFields().size(), 1u);
}

TEST(EventJson, BatchIsTheEventsInOrderWithoutSpaces) {
  std::vector<Event> batch{Event::Builder("a", "1").Build(), Event::Builder("b", "2").Build(), Event::Builder("c", "3").Build()};
  EXPECT_EQ(Event::ToJson(batch), R"({"events":[{"event_type":"a","value":"1"},{"event_type":"b","value":"2"},)"
                                  R"({"event_type":"c","value":"3"}]})");
  // An empty batch is still a complete object with an empty list.
  EXPECT_EQ(Event::ToJson(std::vector<Event>{}), R"({"events":[]})");
}

// Each text must come back exactly from a standard JSON parser: the quote-only escaping broke on these.
TEST(EventJson, TextValuesAndKeysRoundTripThroughAJsonParser) {
  // The nul text needs its explicit length of 8, because construction from a plain literal would
  // stop at the nul and leave "nul".
  const std::vector<std::string> texts = {
      "plain", "a \"quoted\" word", "ends in a backslash\\", "already \\\" escaped", "two\nlines\r\n\ttab",
      std::string("nul\0byte", 8), "\x01\x1f control", "caf\xC3\xA9 \xF0\x9F\x9A\x80", R"({"level":3,"name":"x"})"};
  for (const std::string& t : texts) {
    // The text is used in the key as well, so keys must be escaped by the same rules as values.
    Event e = Event::Builder("t", t).Put(t + "_key", t).Build();
    auto j = nlohmann::json::parse(Event::ToJson(e));
    EXPECT_EQ(j["value"].get<std::string>(), t);
    EXPECT_EQ(j[t + "_key"].get<std::string>(), t);
  }
}

TEST(EventJson, EscapesAQuoteAndLeavesOtherTextAlone) {
  EXPECT_EQ(Event::EscapeQuote(R"(say "hi")"), R"(say \"hi\")");
  EXPECT_EQ(Event::EscapeQuote(R"({"a":1})"), R"({\"a\":1})");
  EXPECT_EQ(Event::EscapeQuote("caf\xC3\xA9"), "caf\xC3\xA9");
  // A byte that is not UTF-8 becomes U+FFFD instead of making the service refuse the batch.
  EXPECT_EQ(Event::EscapeQuote("a\xFFz"), "a\xEF\xBF\xBDz");
}

TEST(Result, KeepsTheTextOnTheSideOfTheOutcome) {
  Result ok(true, "body");
  EXPECT_EQ(ok.ResponseString, "body");
  EXPECT_TRUE(ok.ErrorString.empty());
  Result bad(false, "timeout");
  // The one text argument goes to the response on success and to the error on failure, and the
  // other side stays empty.
  EXPECT_EQ(bad.ErrorString, "timeout");
  EXPECT_TRUE(bad.ResponseString.empty());
  EXPECT_FALSE(bad.IsSuccess);
}

}  // namespace
}  // namespace eventkit
