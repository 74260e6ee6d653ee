#include "io/native_save.h"

#include <cstdio>

#include "core/date_time.h"
#include "io/gzip.h"
#include "io/native_document.h"
#include "io/safe_write.h"

namespace lumicel::io {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t floorDivide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::optional<std::string> saveNative(model::Workbook& workbook, const std::filesystem::path& target,
                                      const NativeSaveOptions& options) {
    std::string previousStamp;
    if (options.stampModified) {
        previousStamp = workbook.modifiedAt;
        workbook.modifiedAt = options.modifiedAt.empty() ? nowUtcText() : options.modifiedAt;
    }
    const std::string bytes = encodeNativeText(workbookToText(workbook, options.indent), options);
    std::optional<std::string> failure = writeFileSafely(target, bytes);
    if (failure && options.stampModified) workbook.modifiedAt = std::move(previousStamp);
    return failure;
}

std::string encodeNativeText(std::string_view text, const NativeSaveOptions& options) {
    const bool compress = options.compress.value_or(text.size() > kCompressAbove);
    if (compress) return gzipCompress(text, kNativeCompressionLevel);
    return std::string(text);
}

std::string formatUtcTime(std::chrono::system_clock::time_point time) {
    const int64_t seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    const int64_t days = floorDivide(seconds, kSecondsPerDay);
    const int64_t secondOfDay = seconds - days * kSecondsPerDay;
    const core::DateTime date = core::civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", date.year,
                  static_cast<unsigned>(date.month), static_cast<unsigned>(date.day),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return buffer;
}

std::string nowUtcText() { return formatUtcTime(std::chrono::system_clock::now()); }

}  // namespace lumicel::io
