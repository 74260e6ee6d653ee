// The compound file reader that tells encrypted packages from old binary workbooks, on any bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "io/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    lumicel::io::compoundFileHolds(file, "EncryptedPackage");
    return 0;
}
