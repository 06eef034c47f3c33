// Builds a saved-index record and a list of texts from any bytes (texts of
// any bytes, every int, doubles of every bit pattern) and writes them as
// JSON. A value with a NaN or infinite number must fail to write, in both
// layouts; any other must read back as itself (see round_trip.h). Each
// double is also written alone: the C library must read the text back to
// the same bits, and the layout must be plain from 1e-6 up to 1e21 and in
// exponent form outside.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "capi/result_records.h"
#include "json_values.h"
#include "persist/index_data.h"
#include "json/value_writer.h"
#include "round_trip.h"

using namespace quillrank;

namespace {

// Doubles at the edges of the number layout and of the double range.
const double kEdges[] = {
    0.0,       -0.0,
    0.1 + 0.2, 12345678901234567890.0,
    1e-6,      std::nextafter(1e-6, 0.0),
    1e-7,      1.5e-8,
    1e-10,     1e20,
    1e21,      std::nextafter(1e21, 0.0),
    5e-324,    DBL_MIN,
    DBL_MAX,   NAN,
    INFINITY,  -INFINITY,
};

class ValueMaker {
 public:
  explicit ValueMaker(FuzzedDataProvider& in) : in_(in) {}

  std::string text() { return in_.ConsumeRandomLengthString(40); }

  double number() {
    switch (in_.ConsumeIntegralInRange(0, 2)) {
      case 0:
        return in_.PickValueInArray(kEdges);
      case 1: {
        // A short decimal at any scale: the digits the writer must find.
        std::string decimal =
            std::to_string(in_.ConsumeIntegralInRange<uint64_t>(0, 99999999999999999)) + "e" +
            std::to_string(in_.ConsumeIntegralInRange(-345, 310));
        return std::strtod(decimal.c_str(), nullptr);
      }
      default: {
        uint64_t bits = in_.ConsumeIntegral<uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }

  template <class Make>
  auto list(Make make) -> std::optional<std::vector<decltype(make())>> {
    if (!in_.ConsumeBool()) return std::nullopt;
    std::vector<decltype(make())> elements(in_.ConsumeIntegralInRange(0, 3));
    for (auto& element : elements) element = make();
    return elements;
  }

  template <class Make>
  auto packed(Make make) -> PackedList<decltype(make())> {
    if (!in_.ConsumeBool()) return std::nullopt;
    PackedList<decltype(make())> elements(std::in_place);
    for (int count = in_.ConsumeIntegralInRange(0, 3); count > 0; --count) {
      elements.push_back(make());
    }
    return elements;
  }

  template <class Make>
  auto maybe(Make make) -> std::optional<decltype(make())> {
    if (!in_.ConsumeBool()) return std::nullopt;
    return make();
  }

  IndexData record() {
    IndexData data;
    data.Version = text();
    data.Params = {number(), number(), number()};
    auto integer = [&] { return in_.ConsumeIntegral<int32_t>(); };
    auto texts = [&] { return packed([&] { return text(); }); };
    data.TermIndex = packed([&] {
      return maybe([&] {
        return TermEntryRecord{text(), integer(), packed(integer), packed(integer), number()};
      });
    });
    data.DocIndex = packed([&] {
      return maybe([&] {
        return DocumentEntryRecord{text(), integer(), integer(), texts(), packed(integer)};
      });
    });
    data.TotalDocuments = integer();
    data.AvgDocLength = number();
    data.StatsComputed = in_.ConsumeBool();
    data.Documents = texts();
    data.TokenizedDocs = packed(texts);
    return data;
  }

 private:
  FuzzedDataProvider& in_;
};

bool isFinite(double value) { return std::isfinite(value); }

bool allFinite(const IndexData& data) {
  bool finite = isFinite(data.Params.K1) && isFinite(data.Params.B) &&
                isFinite(data.Params.Epsilon) && isFinite(data.AvgDocLength);
  for (const auto& term : data.TermIndex) finite = finite && (!term || isFinite(term->IDF));
  return finite;
}

void checkNumber(double value) {
  Result<std::string> written = writeCompact(value);
  FUZZ_CHECK(written.ok() == isFinite(value));
  if (!written.ok()) return;
  const std::string& text = written.value();
  double read = std::strtod(text.c_str(), nullptr);
  FUZZ_CHECK(fuzz::sameValue(read, value));
  static const std::regex plain("-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  static const std::regex exponent(
      "-?[1-9](\\.[0-9]*[1-9])?e(\\+[1-9][0-9]{1,2}|-[1-9][0-9]{1,2}|-[7-9])");
  bool plainRange = value == 0 || (std::fabs(value) >= 1e-6 && std::fabs(value) < 1e21);
  FUZZ_CHECK(std::regex_match(text, plainRange ? plain : exponent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  ValueMaker maker(in);
  IndexData record = maker.record();
  if (allFinite(record)) {
    fuzz::checkReadsBack(record);
  } else {
    FUZZ_CHECK(!writeCompact(record).ok() && !writeIndented(record, "", "  ").ok());
  }
  fuzz::checkReadsBack(maker.list([&] { return maker.text(); }));
  checkNumber(record.Params.K1);
  checkNumber(record.Params.B);
  checkNumber(record.AvgDocLength);
  return 0;
}
