/*
 * Serialises a workbook and stores it, plain or as gzip. In saveNative the text flows in blocks
 * from writeWorkbookText through NativeBytes to the sink that writeFileSafely supplies;
 * encodeNativeText sends a ready text through the same class into a string. The modification stamp
 * is set on the workbook before writing, because it is part of the text, and put back if the save
 * fails.
 */
#include "io/native_save.h"

#include <cstdio>
#include <functional>

#include "core/date_time.h"
#include "io/gzip_writer.h"
#include "io/native_document.h"
#include "io/safe_write.h"

namespace lumicel::io {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Division in C++ rounds towards zero: -1 / 86400 is 0, but the second before 1970 belongs to day
// -1. Expects a positive divisor.
int64_t floorDivide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Stores the text as it comes, block by block: held plain only until it is
// known whether it needs gzip, then deflated or handed straight on.
class NativeBytes {
public:
    NativeBytes(std::optional<bool> compress, std::function<void(std::string_view)> store)
        : compress(compress), store(std::move(store)) {
        // The parameter has been moved from by now, so the member is used.
        if (compress.value_or(false)) deflater.emplace(this->store);
    }

    void add(std::string_view block) {
        if (deflater) {
            deflater->write(block);
        } else if (compress) {
            // The test above asks whether compress is set, not for its value: a set true has
            // already made the deflater, so this is the set false.
            store(block);
        } else if (plain.size() + block.size() <= kCompressAbove) {
            plain += block;
        } else {
            // The text has now passed 4194304 bytes. What was held goes in first, then the new
            // block, and later blocks go straight to the deflater.
            deflater.emplace(store);
            deflater->write(plain);
            deflater->write(block);
            plain = std::string();
        }
    }

    // Must follow the last block: a text still held while the choice was open is stored only here,
    // and the deflater completes its stream.
    void finish() {
        if (deflater) {
            deflater->finish();
        } else if (!plain.empty()) {
            store(plain);
        }
    }

private:
    std::optional<bool> compress;
    std::function<void(std::string_view)> store;
    std::string plain;
    std::optional<GzipWriter> deflater;
};

}  // namespace

std::optional<std::string> saveNative(model::Workbook& workbook, const std::filesystem::path& target,
                                      const NativeSaveOptions& options) {
    std::string previousStamp;
    if (options.stampModified) {
        previousStamp = workbook.modifiedAt;
        workbook.modifiedAt = options.modifiedAt.empty() ? nowUtcText() : options.modifiedAt;
    }
    // The text goes to the file as it is written, never held whole.
    std::optional<std::string> failure =
        writeFileSafely(target, [&](const std::function<void(std::string_view)>& sink) {
            NativeBytes bytes(options.compress, sink);
            writeWorkbookText(workbook, options.indent, [&bytes](std::string_view block) { bytes.add(block); });
            bytes.finish();
            return std::optional<std::string>();
        });
    if (failure && options.stampModified) workbook.modifiedAt = std::move(previousStamp);
    return failure;
}

std::string encodeNativeText(std::string_view text, const NativeSaveOptions& options) {
    std::string stored;
    NativeBytes bytes(options.compress, [&stored](std::string_view block) { stored += block; });
    bytes.add(text);
    bytes.finish();
    return stored;
}

std::string formatUtcTime(std::chrono::system_clock::time_point time) {
    const int64_t seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    // For -500 ms, seconds is -1, days is -1 and secondOfDay is 86399, which reads 23:59:59 on
    // 1969-12-31.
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
