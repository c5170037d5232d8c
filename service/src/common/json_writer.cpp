/*
 * Appends JSON to one string, with a stack of flags that tells whether the innermost container
 * already has an item. Keys, values and opening brackets pass through separate() first, which
 * decides on the comma. Callers must pair each key with a value and each opening with its closing;
 * nothing here checks it.
 */
#include "common/json_writer.h"

namespace pelmar {

// In {"a":1,"b":2} the key a clears the first flag, the value 1 only resets after_key_, and the
// key b gets the comma. At top level the stack is empty and nothing is added.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::open(char bracket) {
  separate();
  out_.push_back(bracket);
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  first_.pop_back();
  out_.push_back(bracket);
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  out_.push_back('"');
  out_.append(name);
  out_ += "\":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  separate();
  escaped(text);
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
  separate();
  out_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  separate();
  out_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

void JsonWriter::escaped(std::string_view text) {
  static const char* const hex = "0123456789abcdef";
  out_.push_back('"');
  size_t plain = 0;  // start of the run of characters written as they are
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters whole.
    if (u >= 0x20 && u != '"' && u != '\\') continue;
    out_.append(text, plain, i - plain);
    plain = i + 1;
    switch (u) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      default:
        out_ += "\\u00";
        out_.push_back(hex[u >> 4]);
        out_.push_back(hex[u & 0xf]);
    }
  }
  out_.append(text, plain, text.size() - plain);
  out_.push_back('"');
}

}  // namespace pelmar
