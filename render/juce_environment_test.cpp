#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace {

// Fonts and images need JUCE's GUI side for the whole run, as the render step has it;
// every font and image a test makes is gone before TearDown frees JUCE's typefaces.
class JuceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { scope = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { scope.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> scope;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);

}  // namespace
