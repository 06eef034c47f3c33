/*
 * Tests JsonWriter, which callers drive event by event: they open and close arrays and objects and
 * emit keys and scalars. They then take the text through finish, text or finishAsMallocText, or
 * send it to a sink set by streamTo and push out the rest with flush. writeSample sends one fixed
 * sequence of events, so the compact and indented layouts are compared on the same value. finished
 * moves the writer into finish and turns a failure into a test failure and an empty string. The
 * tests cover prefix and indent handling, long strings split across pieces, streaming in chunks,
 * rejection of NaN and infinity, and a buffer handed over to be released with std::free.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace quillrank {
namespace {

// The same nested value for every layout: an object holding scalars, an
// empty object, an empty array and a non-empty array of an array.
void writeSample(JsonWriter& writer) {
  writer.beginObject();
  writer.key("text");
  // The embedded quote must come out escaped as \".
  writer.string("a\"b");
  writer.key("ints");
  writer.beginArray();
  writer.integer(0);
  // The int32 extremes check the full range, including the minimum, whose magnitude has no
  // positive int32.
  writer.integer(std::numeric_limits<int32_t>::min());
  writer.integer(std::numeric_limits<int32_t>::max());
  writer.endArray();
  writer.key("none");
  writer.beginObject();
  writer.endObject();
  writer.key("nested");
  writer.beginArray();
  writer.beginArray();
  writer.endArray();
  writer.beginArray();
  // -0.0 keeps its sign and is written as -0.
  writer.number(-0.0);
  writer.boolean(true);
  writer.boolean(false);
  writer.null();
  writer.endArray();
  writer.endArray();
  writer.endObject();
}

std::string finished(JsonWriter writer) {
  Result<std::string> text = std::move(writer).finish();
  EXPECT_TRUE(text.ok()) << text.status().text();
  return text.ok() ? text.value() : "";
}

TEST(JsonWriter, WritesCompactTextWithoutWhiteSpace) {
  JsonWriter writer = JsonWriter::compact();
  writeSample(writer);
  EXPECT_EQ(finished(std::move(writer)),
            "{\"text\":\"a\\\"b\",\"ints\":[0,-2147483648,2147483647],\"none\":{},"
            "\"nested\":[[],[-0,true,false,null]]}");
}

TEST(JsonWriter, IndentsOneMemberPerLineAndKeepsEmptyContainersOnTheirKeyLine) {
  JsonWriter writer = JsonWriter::indented("", "  ");
  writeSample(writer);
  // Empty containers stay as {} and [] on their key's line instead of opening and closing on
  // separate lines.
  EXPECT_EQ(finished(std::move(writer)),
            "{\n"
            "  \"text\": \"a\\\"b\",\n"
            "  \"ints\": [\n"
            "    0,\n"
            "    -2147483648,\n"
            "    2147483647\n"
            "  ],\n"
            "  \"none\": {},\n"
            "  \"nested\": [\n"
            "    [],\n"
            "    [\n"
            "      -0,\n"
            "      true,\n"
            "      false,\n"
            "      null\n"
            "    ]\n"
            "  ]\n"
            "}");
}

TEST(JsonWriter, StartsEveryLineButTheFirstWithThePrefix) {
  JsonWriter writer = JsonWriter::indented("> ", "\t");
  writer.beginArray();
  writer.string("line breaks\nstay escaped");
  writer.beginObject();
  writer.key("k");
  writer.integer(1);
  writer.endObject();
  writer.endArray();
  // The prefix follows every newline, so the first line lacks it, and the newline inside the
  // string is escaped as \n rather than starting a prefixed line.
  EXPECT_EQ(finished(std::move(writer)),
            "[\n"
            "> \t\"line breaks\\nstay escaped\",\n"
            "> \t{\n"
            "> \t\t\"k\": 1\n"
            "> \t}\n"
            "> ]");
}

TEST(JsonWriter, WritesATopLevelScalarOrEmptyContainerAlone) {
  for (bool indented : {false, true}) {
    JsonWriter number = indented ? JsonWriter::indented("P", "  ") : JsonWriter::compact();
    number.number(2.5);
    // A lone scalar or empty object produces no newline, so even with a prefix of "P" nothing but
    // the value appears.
    EXPECT_EQ(finished(std::move(number)), "2.5");
    JsonWriter empty = indented ? JsonWriter::indented("P", "  ") : JsonWriter::compact();
    empty.beginObject();
    empty.endObject();
    EXPECT_EQ(finished(std::move(empty)), "{}");
  }
}

TEST(JsonWriter, WritesALongTextWholeAcrossItsPieces) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xE2\x82\xAC";  // three bytes, so pieces end mid-sequence
  JsonWriter writer = JsonWriter::compact();
  writer.string(text + "\xE2\x82");
  EXPECT_EQ(finished(std::move(writer)), "\"" + text + "\\ufffd\\ufffd\"");
}

// Line starts short and long, with a prefix and indents of several widths:
// each nested array holds its depth, then the next array.
TEST(JsonWriter, IndentsEveryDepthByItsLevel) {
  constexpr int kDepth = 40;
  for (std::string_view indent : {"  ", "\t", "    "}) {
    JsonWriter writer = JsonWriter::indented(">", indent);
    for (int depth = 0; depth < kDepth; ++depth) {
      writer.beginArray();
      writer.integer(depth);
    }
    for (int depth = 0; depth < kDepth; ++depth) writer.endArray();
    auto lineStart = [&](int level) {
      std::string line = "\n>";
      for (int i = 0; i < level; ++i) line += indent;
      return line;
    };
    std::string expected;
    for (int depth = 0; depth < kDepth; ++depth) {
      // Each depth after the first follows a comma on a new line at its own level, then opens an
      // array whose number sits one level deeper; with two levels and an indent of two spaces the
      // text is "[\n>  0,\n>  [\n>    1\n>  ]\n>]".
      if (depth > 0) expected += "," + lineStart(depth);
      expected += "[" + lineStart(depth + 1) + std::to_string(depth);
    }
    // Closers run from the deepest level outward, each on a new line one level shallower than its
    // contents.
    for (int depth = kDepth; depth > 0; --depth) expected += lineStart(depth - 1) + "]";
    EXPECT_EQ(finished(std::move(writer)), expected) << indent;
  }
}

// A text far larger than the stream buffer, with strings longer than it,
// reaches the sink in pieces that together are exactly the text written
// whole.
TEST(JsonWriter, StreamsTheSameTextInPieces) {
  auto writeLarge = [](JsonWriter& writer) {
    writer.beginArray();
    for (int i = 0; i < 40000; ++i) {
      writer.beginObject();
      writer.key("n");
      writer.integer(i);
      writer.key("x");
      writer.number(i / 7.0);
      writer.endObject();
    }
    // The line break after the long run checks that escaping still works past a piece boundary.
    writer.string(std::string(700000, 'a') + "<\n>");
    writer.endArray();
  };
  JsonWriter whole = JsonWriter::indented("", "  ");
  writeLarge(whole);
  JsonWriter streamed = JsonWriter::indented("", "  ");
  std::string received;
  int pieces = 0;
  streamed.streamTo([&](std::string_view piece) {
    // Every piece handed to the sink is non-empty.
    EXPECT_FALSE(piece.empty());
    received.append(piece);
    ++pieces;
  });
  writeLarge(streamed);
  ASSERT_TRUE(streamed.flush().ok());
  // More than two pieces shows the text really was split before the final flush.
  EXPECT_GT(pieces, 2);
  EXPECT_EQ(received, finished(std::move(whole)));
}

TEST(JsonWriter, FailsAStreamedTextAfterANaN) {
  JsonWriter writer = JsonWriter::compact();
  std::string received;
  writer.streamTo([&](std::string_view piece) { received.append(piece); });
  writer.beginArray();
  writer.number(std::nan(""));
  writer.endArray();
  EXPECT_FALSE(writer.flush().ok());
  // The failure is reported by flush, and nothing from the failed text reaches the sink.
  EXPECT_EQ(received, "");
}

TEST(JsonWriter, FailsWithNoTextAfterANaNOrInfiniteNumber) {
  for (double bad : {std::nan(""), -std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    for (bool indented : {false, true}) {
      JsonWriter writer = indented ? JsonWriter::indented("", "  ") : JsonWriter::compact();
      writer.beginArray();
      writer.number(1);
      writer.number(bad);
      writer.number(2);
      writer.endArray();
      Result<std::string> text = std::move(writer).finish();
      // Both signs of NaN and infinity fail in both layouts, even with valid numbers around them,
      // and the failure carries a non-empty message.
      EXPECT_FALSE(text.ok()) << bad;
      EXPECT_FALSE(text.status().text().empty());
    }
  }
}

TEST(JsonWriter, WritesEachNumberOfARunAsItselfSignedZerosApart) {
  // A repeat reuses the last number's text: only equal bits may.
  JsonWriter writer = JsonWriter::compact();
  writer.beginArray();
  for (double value : {0.5, 0.5, 0.0, -0.0, -0.0, 0.0, 1e21, 1e21, 0.5}) writer.number(value);
  writer.integer(5);
  writer.number(0.5);
  writer.endArray();
  // 0.0 and -0.0 compare equal but differ in bits, so each must be written as itself. The integer
  // 5 between the two 0.5 runs must not change the last 0.5, and 1e21 is written as 1e+21.
  EXPECT_EQ(finished(std::move(writer)), "[0.5,0.5,0,-0,-0,0,1e+21,1e+21,0.5,5,0.5]");
}

TEST(JsonWriter, HandsOverItsTextInPlaceOrAsAMallocBuffer) {
  JsonWriter writer = JsonWriter::compact();
  writer.reserve(1 << 20);
  writeSample(writer);
  Result<std::string_view> inPlace = writer.text();
  ASSERT_TRUE(inPlace.ok());
  // text() returns a view into the writer, so it is copied before the writer is moved into
  // finishAsMallocText.
  std::string expected(inPlace.value());
  Result<MallocText> handed = std::move(writer).finishAsMallocText();
  ASSERT_TRUE(handed.ok());
  EXPECT_EQ(std::string_view(handed.value().bytes, handed.value().size), expected);
  // The handed buffer carries a NUL one past its size, and the caller owns it and releases it with
  // std::free.
  EXPECT_EQ(handed.value().bytes[handed.value().size], '\0');
  std::free(handed.value().bytes);

  JsonWriter failing = JsonWriter::compact();
  failing.number(std::nan(""));
  // After a NaN the writer yields neither a view nor a buffer.
  EXPECT_FALSE(failing.text().ok());
  EXPECT_FALSE(std::move(failing).finishAsMallocText().ok());
}

}  // namespace
}  // namespace quillrank
