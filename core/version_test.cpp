/*
 * Checks that the version text and the three-number record agree, so that neither can be raised
 * without the other.
 */
#include "core/version.h"

#include <gtest/gtest.h>

#include <string>

namespace lumicel::core {
namespace {

TEST(Version, TextMatchesTheRecord) {
    EXPECT_EQ(versionString(), "0.1.0");
    const Version v = version();
    EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch),
              versionString());
}

}  // namespace
}  // namespace lumicel::core
