/*
 * Looks an errno value up in a small table of Spanish phrases and falls back to the system's
 * message for numbers not listed.
 */
#include "io/error_causes.h"

#include <cerrno>
#include <string_view>
#include <system_error>

namespace lumicel::io {
namespace {

struct Cause {
    int errorNumber;
    std::string_view text;
};

// The numbers are distinct, so the order of entries does not affect the result.
constexpr Cause kCauses[] = {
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

}  // namespace

std::string errorCauseText(int errorNumber) {
    for (const Cause& cause : kCauses) {
        if (cause.errorNumber == errorNumber) return std::string(cause.text);
    }
    // EXDEV, for one, is not in the table and ends up here, in the system's wording.
    return std::system_category().message(errorNumber);
}

}  // namespace lumicel::io
