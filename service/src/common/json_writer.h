#pragma once
// JSON text written straight into one string, for answers too long to build as documents first
// (a list of a thousand missions), without a tree of nodes to allocate and free. Texts must be
// UTF-8, as every text the service keeps is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

class JsonWriter {
 public:
  explicit JsonWriter(size_t expected_bytes = 0) { out_.reserve(expected_bytes); }
  JsonWriter& begin_object() {
    open('{');
    return *this;
  }
  void end_object() { close('}'); }
  JsonWriter& begin_array() {
    open('[');
    return *this;
  }
  void end_array() { close(']'); }
  // The name of the next member of an object: `w.key("id").string(id)`.
  JsonWriter& key(std::string_view name);
  void string(std::string_view text);
  void string_or_null(const std::optional<std::string>& text);
  void number(std::int64_t n);
  void boolean(bool b);
  void null();
  // A value already written as JSON text.
  void raw(std::string_view json);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void open(char c);
  void close(char c);
  void separate();

  std::string out_;
  bool first_ = true;   // nothing written yet in the current object or array
  bool after_key_ = false;
};

}  // namespace pelmar
