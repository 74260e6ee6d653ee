#pragma once

// Carries a formula error out of a conversion or a function handler; the
// function registry turns it back into an error value.

#include <exception>

#include "formula/value.h"

namespace lumicel::formula {

class ErrorSignal : public std::exception {
public:
    explicit ErrorSignal(ErrorCode code) noexcept : code(code) {}
    const char* what() const noexcept override { return "formula error signal"; }

    ErrorCode code;
};

}  // namespace lumicel::formula
