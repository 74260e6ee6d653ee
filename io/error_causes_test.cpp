#include "io/error_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace lumicel::io {
namespace {

TEST(ErrorCauseText, SaysTheCommonCausesInSpanish) {
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOENT, "la carpeta no existe"},
        {ENOTDIR, "una parte de la ruta no es una carpeta"},
        {EISDIR, "es una carpeta"},
        {EACCES, "permiso denegado"},
        {EPERM, "operación no permitida"},
        {EROFS, "el sistema de archivos es de solo lectura"},
        {ENOSPC, "no queda espacio en el disco"},
        {EDQUOT, "se ha agotado la cuota de disco"},
        {EFBIG, "el archivo es demasiado grande"},
        {EIO, "error de entrada/salida en el disco"},
        {ENAMETOOLONG, "el nombre es demasiado largo"},
        {EEXIST, "el archivo ya existe"},
        {EMFILE, "hay demasiados archivos abiertos"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(errorCauseText(error), text) << error;
}

TEST(ErrorCauseText, KeepsTheSystemTextForTheRareOthers) {
    for (int error : {ELOOP, EXDEV, ETXTBSY}) EXPECT_EQ(errorCauseText(error), std::strerror(error)) << error;
}

}  // namespace
}  // namespace lumicel::io
