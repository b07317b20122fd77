#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace vorn
{
// A fresh instance of the built plug-in, in the format under test, loaded for 48 kHz and 512 samples.
class LoadedPluginTest : public ::testing::TestWithParam<HostedPlugin::Format>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::load (GetParam(), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace vorn
