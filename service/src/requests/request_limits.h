#pragma once
// The bounds of a request's parts, shared by the bodies, the public request page and the readers.
#include <cstddef>

namespace pelmar::request_limits {

inline constexpr size_t kFormItems = 30;
inline constexpr size_t kQtyChars = 12;
inline constexpr size_t kNameChars = 120;
inline constexpr size_t kEmailChars = 254;
inline constexpr size_t kPhoneChars = 30;
inline constexpr size_t kAddressChars = 300;
inline constexpr size_t kOtherChars = 500;
inline constexpr size_t kDetailsChars = 2000;
inline constexpr size_t kPasteChars = 20000;
inline constexpr size_t kReadingLines = 30;
inline constexpr size_t kLabelChars = 200;
inline constexpr size_t kQuestionChars = 200;
inline constexpr size_t kFormBytes = 16384;
// A reply's recipient name as the action carries it.
inline constexpr size_t kToNameChars = 100;
inline constexpr size_t kSubjectChars = 200;
inline constexpr size_t kReplyTextChars = 20000;
// The summary a list row shows.
inline constexpr size_t kSummaryChars = 200;

}  // namespace pelmar::request_limits
