// Value: a small variant (number, bool, string, list, map) for map objects, properties and data.
#pragma once

#include <memory>         // the boxed list and map
#include <string>         // string values and keys
#include <unordered_map>  // ValueMap
#include <vector>         // ValueVector

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, INT, FLOAT, DOUBLE, BOOL, STRING, VECTOR, MAP };

  static const Value Null;

  Value() = default;
  Value(int v);
  Value(unsigned int v);
  Value(float v);
  Value(double v);
  Value(bool v);
  Value(const char* v);
  Value(const std::string& v);
  Value(std::string&& v);
  Value(const ValueVector& v);
  Value(ValueVector&& v);
  Value(const ValueMap& v);
  Value(ValueMap&& v);

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }
  bool isNumber() const { return type_ == Type::INT || type_ == Type::FLOAT || type_ == Type::DOUBLE; }

  // Conversions: numbers convert between each other, strings parse ("12", "1.5", "true"),
  // bools are 0/1; anything that does not convert gives 0 / false / "".
  int asInt() const;
  unsigned int asUnsignedInt() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;

  // The list or map; an empty one when the value holds something else.
  const ValueVector& asValueVector() const;
  ValueVector& asValueVector();
  const ValueMap& asValueMap() const;
  ValueMap& asValueMap();

  // Same type and same contents (numbers of different types compare by value).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // A readable form for logs and tools, e.g. {"a": 1, "b": [true, "x"]}.
  std::string getDescription() const;

 private:
  void reset();
  void copyFrom(const Value& other);

  Type type_ = Type::NONE;
  union {
    int i;
    float f;
    double d;
    bool b;
  } num_{};
  std::string str_;
  std::unique_ptr<ValueVector> vec_;
  std::unique_ptr<ValueMap> map_;
};

}  // namespace eng
