#include "io/error_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "io/safe_write.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

// The causes reach users inside save messages: each is checked there, on a
// save whose writes fail with it. Failures met before writing (a missing
// folder, a target that is a folder) are the safe save's own tests.
int injectedError = 0;

ssize_t failingWrite(int, const void*, std::size_t) {
    errno = injectedError;
    return -1;
}

TEST(ErrorCauseText, AFailedSaveSaysItsCause) {
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOSPC, "no queda espacio en el disco"},
        {EDQUOT, "se ha agotado la cuota de disco"},
        {EFBIG, "el archivo es demasiado grande"},
        {EIO, "error de entrada/salida en el disco"},
        {EROFS, "el sistema de archivos es de solo lectura"},
        {EACCES, "permiso denegado"},
        // The rare others keep the system's own words.
        {EXDEV, std::strerror(EXDEV)},
        {ETXTBSY, std::strerror(ETXTBSY)},
    };
    for (const auto& [error, cause] : cases) {
        SCOPED_TRACE(cause);
        testsupport::ScratchDir dir;
        const std::filesystem::path target = dir.write("libro.csv", "viejo");
        injectedError = error;
        EXPECT_EQ(writeFileSafely(target, "nuevo", &failingWrite),
                  "No se pudo guardar el archivo: " + target.string() + " (" + cause + ")");
        EXPECT_EQ(testsupport::readBytes(target), "viejo");
    }
}

}  // namespace
}  // namespace lumicel::io
