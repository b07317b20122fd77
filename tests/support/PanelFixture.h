#pragma once

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/MainPanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorn
{
// A processor and its main panel at the design size, in a temporary home so that whatever the panel
// reads or writes in the settings is the test's own.
struct PanelFixture : ::testing::Test
{
    void SetUp() override { panel = makePanel(); }
    void TearDown() override { panel.reset(); }

    std::unique_ptr<MainPanel> makePanel()
    {
        auto made = std::make_unique<MainPanel> (processor);
        made->setBounds (0, 0, 900, 520);
        made->setVisible (true);
        return made;
    }

    float rawValue (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    TemporaryHome home;
    VornAudioProcessor processor;
    std::unique_ptr<MainPanel> panel;
};
} // namespace vorn
