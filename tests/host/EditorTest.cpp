// The editor as hosts show it: opened and closed while another thread processes audio, and a
// state restore from a background thread while it is open. These tests need a display; CTest
// runs them under a private Xvfb (with-xvfb.sh).

#include "HostAudio.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int closePumpMilliseconds = 5;
constexpr int resizeSteps = 10;
constexpr int resizePumpMilliseconds = 2;

// The host's audio thread: processes loud material until stopped, remembering the first bad sample.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToRun)
        : plugin (pluginToRun), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop();
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    juce::String badSample;
    int blocksProcessed = 0;

private:
    void run()
    {
        const auto material = HostAudio::loudSignal (16 * blockSize, sampleRate, 9);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; running; start = (start + blockSize) % material.getNumSamples(), ++blocksProcessed)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, material, ch, start, blockSize);
            plugin.processBlock (block, midi);
            if (badSample.isEmpty())
                badSample = HostAudio::firstBadSample (block);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

// Hosts install an X error handler that reports and goes on, as Xlib's default one ends the
// process. The host's copy of JUCE installs one with its first window, but the plug-in's copy of
// JUCE puts back whatever it found when it shuts down (as it does when a scan's instance goes), which
// can be Xlib's default. Some JUCE requests fail harmlessly on a server without a window manager.
int reportXError (Display*, XErrorEvent* event)
{
    std::cerr << "X error " << static_cast<int> (event->error_code) << " on request " << static_cast<int> (event->request_code) << "\n";
    return 0;
}

class HostedEditor : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        ASSERT_NE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}), "") << "no display: run under with-xvfb.sh";
        juce::String error;
        plugin = HostedPlugin::load (GetParam(), sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        HostedPlugin::prepare (*plugin, sampleRate, blockSize);
        XSetErrorHandler (reportXError);
    }

    // Opens the editor in a window on the desktop, as a host does.
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->setOpaque (true);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
        return editor;
    }

    // Closes the editor from the message loop, as a host does. JUCE's X11 embedding answers a move
    // or resize of the embedded window with a queued callback holding a plain pointer to itself,
    // which its destructor does not cancel: an editor deleted after the loop has handled such an
    // X event but before it runs the queued messages leaves that callback to run on freed memory.
    // The loop runs queued messages, those queued meanwhile included, with no X event handled in
    // between: a message queued by a queued message comes after every callback queued so far, and
    // the X events read after it find the embedding gone.
    static void closeEditor (std::unique_ptr<juce::AudioProcessorEditor> editor)
    {
        bool closed = false;
        juce::MessageManager::callAsync ([&] {
            juce::MessageManager::callAsync ([&] {
                editor.reset();
                closed = true;
            });
        });
        while (! closed)
            HostedPlugin::pumpMessages (closePumpMilliseconds);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (HostedEditor, OpensAndClosesWhileAnotherThreadProcesses)
{
    ASSERT_TRUE (plugin->hasEditor());
    AudioThread audio (*plugin);
    for (int opening = 0; opening < 3; ++opening)
    {
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        HostedPlugin::pumpMessages (300);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        // The user drags the window's edge and closes it straight away.
        for (int step = 0; step < resizeSteps; ++step)
        {
            editor->setSize (editor->getWidth() + (step % 2 == 0 ? 1 : -1), editor->getHeight());
            HostedPlugin::pumpMessages (resizePumpMilliseconds);
        }
        closeEditor (std::move (editor));
        HostedPlugin::pumpMessages (50);
    }
    audio.stop();
    EXPECT_GT (audio.blocksProcessed, 0);
    EXPECT_EQ (audio.badSample, "");
}

TEST_P (HostedEditor, TakesAStateRestoreFromABackgroundThreadWhileOpen)
{
    auto* ceiling = HostedPlugin::findParameter (*plugin, "Techo");
    auto* mode = HostedPlugin::findParameter (*plugin, "Modo");
    ASSERT_TRUE (ceiling != nullptr && mode != nullptr);

    // Two states that differ in a continuous and a choice parameter.
    juce::MemoryBlock states[2];
    const float ceilings[2] = { 0.25f, 0.75f };
    const float modes[2] = { HostedPlugin::choiceValue (1, 4), HostedPlugin::choiceValue (3, 4) };
    for (int i = 0; i < 2; ++i)
    {
        ceiling->setValueNotifyingHost (ceilings[i]);
        mode->setValueNotifyingHost (modes[i]);
        HostedPlugin::settle (*plugin, blockSize);
        plugin->getStateInformation (states[i]);
    }

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    AudioThread audio (*plugin);

    constexpr int restores = 20;
    std::atomic<bool> restoring { true };
    std::thread restorer ([&] {
        for (int i = 0; i < restores; ++i)
            plugin->setStateInformation (states[i % 2].getData(), static_cast<int> (states[i % 2].getSize()));
        restoring = false;
    });
    // Hosts' state calls may need the message thread (JUCE's VST3 host locks it): keep it running.
    while (restoring)
        HostedPlugin::pumpMessages (10);
    restorer.join();
    HostedPlugin::pumpMessages (200);
    closeEditor (std::move (editor));
    audio.stop();

    // The last restore was of the second state.
    HostedPlugin::settle (*plugin, blockSize);
    EXPECT_NEAR (ceiling->getValue(), ceilings[1], 1e-6);
    EXPECT_NEAR (mode->getValue(), modes[1], 1e-6);
    EXPECT_EQ (audio.badSample, "");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::ValuesIn (HostedPlugin::allFormats),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });

namespace
{
class HostedLv2Editor : public HostedEditor
{
};

// The state as lilv saves it, without the control ports' values: what a host restores when it
// keeps the plug-in's state but leaves its ports where they are.
juce::MemoryBlock withoutPortValues (const juce::MemoryBlock& state)
{
    const auto text = state.toString();
    const auto ports = text.indexOf ("lv2:port");
    const auto rest = text.indexOf (ports, "state:state");
    const auto stripped = ports >= 0 && rest > ports ? text.replaceSection (ports, rest - ports, {}) : juce::String();
    return juce::MemoryBlock (stripped.toRawUTF8(), stripped.getNumBytesAsUTF8());
}
} // namespace

// A change made inside the plug-in (its presets, A/B and undo restore a state of their own) reaches
// the host's controls only because the open editor writes it to the host's ports.
TEST_P (HostedLv2Editor, WritesWhatChangesInsideThePlugInToTheHostsPorts)
{
    auto* ceiling = HostedPlugin::findParameter (*plugin, "Techo");
    auto* mode = HostedPlugin::findParameter (*plugin, "Modo");
    ASSERT_TRUE (ceiling != nullptr && mode != nullptr);

    const float restoredCeiling = 0.25f, restoredMode = HostedPlugin::choiceValue (3, 4);
    ceiling->setValueNotifyingHost (restoredCeiling);
    mode->setValueNotifyingHost (restoredMode);
    HostedPlugin::settle (*plugin, blockSize);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto pluginStateAlone = withoutPortValues (saved);
    ASSERT_FALSE (pluginStateAlone.isEmpty()) << saved.toString();
    ASSERT_FALSE (pluginStateAlone.toString().contains ("lv2:port"));

    ceiling->setValueNotifyingHost (0.75f);
    mode->setValueNotifyingHost (HostedPlugin::choiceValue (1, 4));
    HostedPlugin::settle (*plugin, blockSize);

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    plugin->setStateInformation (pluginStateAlone.getData(), static_cast<int> (pluginStateAlone.getSize()));
    HostedPlugin::pumpMessages (300); // the host's idle calls reach the plug-in's editor
    HostedPlugin::settle (*plugin, blockSize);
    closeEditor (std::move (editor));

    EXPECT_NEAR (ceiling->getValue(), restoredCeiling, 1e-4);
    EXPECT_NEAR (mode->getValue(), restoredMode, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLv2Editor, ::testing::Values (Format::lv2),
                          [] (const auto& instance) { return HostedPlugin::formatName (instance.param).toStdString(); });
} // namespace vorn
