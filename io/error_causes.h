#pragma once

// Why a save or an open failed, in Spanish for the errors files commonly meet
// (a missing folder, a full disk, a denied permission...), in the system's
// own words for the rare others.

#include <string>

namespace lumicel::io {

std::string errorCauseText(int errorNumber);

}  // namespace lumicel::io
