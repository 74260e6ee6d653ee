#pragma once

// A fixture for the open and save dispatch tests: each test starts with no
// exchange readers or writers linked in, and gets back the linked ones after it.

#include <gtest/gtest.h>

#include "io/exchange_formats.h"
#include "io/test_files.h"

namespace lumicel::io::testsupport {

class WithoutExchangeFormats : public ::testing::Test {
protected:
    void SetUp() override {
        linked = exchangeFormats();
        exchangeFormats() = ExchangeFormats{};
    }
    void TearDown() override { exchangeFormats() = linked; }

    ExchangeFormats linked;
    ScratchDir dir;
};

}  // namespace lumicel::io::testsupport
