/*
 * Works out after a failed read why a part could not be used, comparing its size with the
 * archive's limits and with what has been read so far.
 */
#include "io/xlsx/read/xlsx_unreadable_part.h"

#include <cstdint>

namespace lumicel::io::xlsx {
namespace {

std::string sizeText(std::uint64_t bytes) {
    // Only whole mebibytes are shortened, so no limit is rounded: 2097152 gives "2 MiB", 1500000
    // stays "1500000 bytes".
    constexpr std::uint64_t kMebibyte = 1 << 20;
    if (bytes >= kMebibyte && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string unreadablePartText(const zip::Archive& archive, std::string_view path) {
    if (!archive.hasEntry(path)) return " no encontrada en el ZIP";
    const std::uint64_t size = archive.entrySize(path).value_or(0);
    const zip::Limits& limits = archive.limits();
    if (size > limits.maxEntryBytes)
        return " supera el límite de " + sizeText(limits.maxEntryBytes) + " descomprimidos por parte, descartada";
    if (size > archive.remainingBudget()) {
        // The remaining budget can be cut by the total or by the ratio; when the total would still
        // hold, the ratio is the reason left.
        if (archive.bytesRead() + size > limits.maxTotalBytes)
            return " supera el límite de " + sizeText(limits.maxTotalBytes) + " descomprimidos por libro, descartada";
        return " se descomprime a más de " + std::to_string(limits.maxRatio) +
               " veces el tamaño del archivo, descartada";
    }
    return " no se pudo leer (dañada o demasiado grande), descartada";
}

}  // namespace lumicel::io::xlsx
