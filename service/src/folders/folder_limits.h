#pragma once
// The limits of administrative folders, the same the program and its deposit page hold to.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace pelmar::folder_limits {

inline constexpr std::size_t kPhotoMaxBytes = 3'145'728;
inline constexpr std::size_t kPdfMaxBytes = 10'485'760;
inline constexpr std::size_t kFilesPerPiece = 10;
inline constexpr std::int64_t kFolderQuotaBytes = 209'715'200;
inline constexpr std::int64_t kOrgQuotaBytes = 1'073'741'824;
inline constexpr int kDepositsPerLinkPerDay = 40;
inline constexpr int kLinkDays = 30;
inline constexpr std::size_t kLabelMax = 80;
inline constexpr std::size_t kInstructionsMax = 300;
inline constexpr std::size_t kReasonMax = 200;
inline constexpr std::size_t kTitleMax = 120;
inline constexpr std::size_t kPiecesMax = 30;
inline constexpr std::size_t kAiMotifMax = 120;
inline constexpr std::size_t kListsPerFolder = 20;
inline constexpr std::size_t kLinkedArticlesMax = 100;
// Days after the last link e-mail at which a reminder is prepared while pieces wait.
inline constexpr int kReminderDays[] = {7, 14};
// An archived folder's files are erased this many months after it was stored away, and listed
// this many days before.
inline constexpr int kKeptMonths = 24;
inline constexpr int kNoticeDays = 30;

}  // namespace pelmar::folder_limits
