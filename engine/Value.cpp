/*
 * Holds one value of changeable type: type_ says whether the content sits in the num_ union, in
 * str_, or in a heap-allocated list or map. VECTOR must come with a non-null vec_ and MAP with a
 * non-null map_, so constructors and assignments change tag and storage together. Copies clone
 * nested content, while moves leave the source null. The numeric getters fall back on asDouble,
 * which gives 0 for content that is not numeric.
 */
#include "engine/Value.h"

#include <charconv>  // shortest round-trip number text
#include <cmath>     // range checks before float-to-int casts
#include <cstdlib>   // strtod
#include <limits>    // int range

namespace eng {

namespace {

const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Parses a whole string as a number; false when it is not one (leading/trailing blanks allowed).
bool parseNumber(const std::string& s, double& out) {
  const char* begin = s.c_str();
  char* end = nullptr;
  out = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // Rejects leftover text such as "12px", and also "inf", "nan" and "1e999", which overflows to
  // infinity. out has been written by then even on failure, so callers must test the result first.
  return *end == '\0' && std::isfinite(out);
}

// Float-to-int without undefined behaviour: truncates, clamps to the int range, NaN is 0.
int clampToInt(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// T stays float for floats: 0.1f prints as 0.1, but widened to double it would print
// 0.10000000149011612. to_chars adds no terminator, so the string ends at result.ptr.
template <typename T>
std::string shortestText(T v) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const Value Value::Null;

Value::Value(int v) : type_(Type::INT) { num_.i = v; }
Value::Value(unsigned int v) : type_(Type::INT) {
  // Saturates instead of wrapping to a negative number: 3000000000 is stored as 2147483647.
  num_.i = v > static_cast<unsigned>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(v);
}
Value::Value(float v) : type_(Type::FLOAT) { num_.f = v; }
Value::Value(double v) : type_(Type::DOUBLE) { num_.d = v; }
Value::Value(bool v) : type_(Type::BOOL) { num_.b = v; }
// A null pointer gives an empty STRING, not a NONE value.
Value::Value(const char* v) : type_(Type::STRING), str_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), str_(v) {}
Value::Value(std::string&& v) : type_(Type::STRING), str_(std::move(v)) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vec_(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : type_(Type::VECTOR), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : type_(other.type_), num_(other.num_), str_(std::move(other.str_)), vec_(std::move(other.vec_)),
      map_(std::move(other.map_)) {
  // The moved-from pointers are null now; a leftover VECTOR or MAP tag would make the mutable
  // accessors dereference them.
  other.reset();
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);  // copy first: other may live inside this value's own list or map
    *this = std::move(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // Move the parts out before dropping ours: other may be owned by our own list or map.
  Type type = other.type_;
  auto num = other.num_;
  std::string str = std::move(other.str_);
  std::unique_ptr<ValueVector> vec = std::move(other.vec_);
  std::unique_ptr<ValueMap> map = std::move(other.map_);
  // This must come before the assignments below: replacing vec_ or map_ can destroy other, for
  // example when a list is assigned its own first element, so other is not touched afterwards.
  other.reset();
  type_ = type;
  num_ = num;
  str_ = std::move(str);
  vec_ = std::move(vec);
  map_ = std::move(map);
  return *this;
}

Value::~Value() = default;

void Value::reset() {
  type_ = Type::NONE;
  num_.d = 0;
  str_.clear();
  vec_.reset();
  map_.reset();
}

// Expects a freshly constructed target: vec_ and map_ are left alone when other has none, so old
// content would survive. Copying the containers runs the copy constructor on nested values, which
// makes the copy deep.
void Value::copyFrom(const Value& other) {
  type_ = other.type_;
  num_ = other.num_;
  str_ = other.str_;
  if (other.vec_) vec_ = std::make_unique<ValueVector>(*other.vec_);
  if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

double Value::asDouble() const {
  switch (type_) {
    case Type::INT: return num_.i;
    case Type::FLOAT: return num_.f;
    case Type::DOUBLE: return num_.d;
    case Type::BOOL: return num_.b ? 1.0 : 0.0;
    case Type::STRING: {
      double v = 0;
      return parseNumber(str_, v) ? v : 0.0;
    }
    default: return 0.0;
  }
}

int Value::asInt() const {
  if (type_ == Type::INT) return num_.i;
  return clampToInt(asDouble());
}

unsigned int Value::asUnsignedInt() const {
  double v = type_ == Type::INT ? num_.i : asDouble();
  // Written as a negated test so that NaN lands here too, along with zero and negatives: -5 gives
  // 0.
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<unsigned>::max())) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(v);
}

float Value::asFloat() const {
  if (type_ == Type::FLOAT) return num_.f;
  return static_cast<float>(asDouble());
}

bool Value::asBool() const {
  switch (type_) {
    case Type::INT: return num_.i != 0;
    case Type::FLOAT: return num_.f != 0.0f;
    case Type::DOUBLE: return num_.d != 0.0;
    case Type::BOOL: return num_.b;
    case Type::STRING: {
      // These spellings match exactly; other text counts as true when it parses to a nonzero
      // number, so "0.5" is true while "0", "false" and "Yes" are false.
      if (str_ == "true" || str_ == "True" || str_ == "TRUE" || str_ == "yes") return true;
      double v = 0;
      return parseNumber(str_, v) && v != 0.0;
    }
    default: return false;
  }
}

std::string Value::asString() const {
  switch (type_) {
    case Type::INT: return std::to_string(num_.i);
    case Type::FLOAT: return shortestText(num_.f);
    case Type::DOUBLE: return shortestText(num_.d);
    case Type::BOOL: return num_.b ? "true" : "false";
    case Type::STRING: return str_;
    default: return "";
  }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : kEmptyVector; }

ValueVector& Value::asValueVector() {
  // Asking for a mutable list turns any other type into an empty one and discards the old content:
  // 5 becomes []. The const overload leaves the value unchanged.
  if (type_ != Type::VECTOR) *this = Value(ValueVector{});
  return *vec_;
}

const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

ValueMap& Value::asValueMap() {
  if (type_ != Type::MAP) *this = Value(ValueMap{});
  return *map_;
}

bool Value::operator==(const Value& other) const {
  // INT 1 equals DOUBLE 1.0, but FLOAT 0.1f differs from DOUBLE 0.1 because widening keeps the
  // float's rounding. BOOL is not a number here, so true does not equal 1.
  if (isNumber() && other.isNumber()) {
    if (type_ == Type::INT && other.type_ == Type::INT) return num_.i == other.num_.i;
    return asDouble() == other.asDouble();
  }
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::NONE: return true;
    case Type::BOOL: return num_.b == other.num_.b;
    case Type::STRING: return str_ == other.str_;
    case Type::VECTOR: return *vec_ == *other.vec_;
    case Type::MAP: return *map_ == *other.map_;
    default: return false;
  }
}

std::string Value::getDescription() const {
  switch (type_) {
    case Type::NONE: return "null";
    case Type::STRING: return quoted(str_);
    case Type::VECTOR: {
      std::string out = "[";
      for (size_t i = 0; i < vec_->size(); ++i) out += (i ? ", " : "") + (*vec_)[i].getDescription();
      return out + "]";
    }
    case Type::MAP: {
      std::string out = "{";
      bool first = true;
      // The map is unordered, so two equal maps may list their keys in different orders; compare
      // values with operator==, not by this text.
      for (const auto& [key, value] : *map_) {
        out += (first ? "" : ", ") + quoted(key) + ": " + value.getDescription();
        first = false;
      }
      return out + "}";
    }
    default: return asString();
  }
}

}  // namespace eng
