/*
 * Checks the plugin editor as a host sees it: its design size, how a host's resize is constrained
 * and scaled, the order in which closing switches off metering, and reopening. It also checks the
 * two SVG emblems embedded as binary resources. HostedEditor opens the editor through
 * createEditorIfNeeded and closes it by calling editorBeingDeleted before destroying it. The
 * editor tests read processor.displayFeed().isMeteringWanted(), which they expect to be false with
 * no editor and true while one is open. The emblem tests compare the BinaryData lookups with the
 * files in the resources directory and parse each emblem as SVG.
 */
#include "BinaryData.h"
#include "plugin/PluginProcessor.h"
#include "support/TemporaryHome.h"
#include "ui/MainPanel.h"
#include "ui/VornPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vorn
{
namespace
{
// Builds the editor the way a host does, and deletes it the way a host must.
struct HostedEditor
{
    // The unique_ptr takes the editor straight from createEditorIfNeeded, so the test owns it.
    // Opening the editor is what switches metering on, as the tests below expect.
    explicit HostedEditor (VornAudioProcessor& p)
        : processor (p), editor (p.createEditorIfNeeded())
    {
    }

    ~HostedEditor()
    {
        // close() resets the pointer, so after an explicit close the destructor skips a second
        // editorBeingDeleted call.
        if (editor != nullptr)
            close();
    }

    void close()
    {
        // The processor is told before the editor is destroyed.
        // ClosingClearsTheOpenFlagBeforeThePanelIsDestroyed needs metering to be off already when
        // the panel's deletion listeners run.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The panel is reached as the editor's first child component, the layout that the first test
    // asserts.
    MainPanel& panel() const { return *dynamic_cast<MainPanel*> (editor->getChildComponent (0)); }

    VornAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The members are built in order, so TemporaryHome exists before the plugin and outlives it. Each
// test gets a fresh pair.
struct EditorWindowTest : ::testing::Test
{
    TemporaryHome home;
    VornPlugin processor;
};

// Sees whether the display feed still asks for metering while the panel is being destroyed.
struct MeteringWantedAtDestruction : juce::ComponentListener
{
    explicit MeteringWantedAtDestruction (VornAudioProcessor& p) : processor (p) {}
    // Records 1 or 0 for the metering flag at the moment the panel announces its deletion. If seen
    // is still -1, the callback never ran.
    void componentBeingDeleted (juce::Component&) override { seen = processor.displayFeed().isMeteringWanted() ? 1 : 0; }

    VornAudioProcessor& processor;
    int seen = -1;
};
} // namespace

TEST_F (EditorWindowTest, OpensAtTheDesignSizeWithThePanelAsItsOnlyContent)
{
    EXPECT_FALSE (processor.displayFeed().isMeteringWanted());
    HostedEditor hosted (processor);

    // Creating the editor alone, with nothing else called, switches metering on.
    EXPECT_TRUE (processor.displayFeed().isMeteringWanted());
    // The design size is 900 x 520. Both the editor and the panel start at that size with no
    // transform.
    EXPECT_EQ (hosted.editor->getBounds(), juce::Rectangle<int> (0, 0, 900, 520));
    EXPECT_TRUE (hosted.editor->isResizable());
    EXPECT_EQ (hosted.panel().getBounds(), juce::Rectangle<int> (0, 0, 900, 520));
    EXPECT_TRUE (hosted.panel().getTransform().isIdentity());
}

TEST_F (EditorWindowTest, AHostsResizeKeepsTheAspectRatioWithinTheLimitsAndScalesThePanelToTheWidth)
{
    HostedEditor hosted (processor);
    auto& editor = *hosted.editor;

    struct Case
    {
        juce::Rectangle<int> requested;
        float expectedScale; // 0 when only the ratio and the limits are known
    };
    // 1000 x 1000 is off the ratio, so only the ratio and the limits are checked. 675 x 390 and
    // 1800 x 1040 are the two limits, at scales 675/900 = 0.75 and 1800/900 = 2.0. 100 x 60 and
    // 4000 x 2000 lie outside the limits and must clamp to those same two sizes.
    for (const auto& c : { Case { { 0, 0, 1000, 1000 }, 0.0f },
                           Case { { 0, 0, 675, 390 }, 0.75f },
                           Case { { 0, 0, 1800, 1040 }, 2.0f },
                           Case { { 0, 0, 100, 60 }, 0.75f },
                           Case { { 0, 0, 4000, 2000 }, 2.0f } })
    {
        editor.setBoundsConstrained (c.requested);
        const auto size = editor.getBounds();
        SCOPED_TRACE (c.requested.toString() + " gave " + size.toString());

        // The tolerance of 0.005 around 900/520 (about 1.731) absorbs the rounding of the
        // constrained size to whole pixels.
        EXPECT_NEAR (size.getWidth() / static_cast<double> (size.getHeight()), 900.0 / 520.0, 0.005);
        EXPECT_GE (size.getWidth(), 675);
        EXPECT_LE (size.getWidth(), 1800);
        EXPECT_GE (size.getHeight(), 390);
        EXPECT_LE (size.getHeight(), 1040);

        // The scale is the width over the design width: for 1800 x 1040 it is 1800 / 900 = 2.0.
        const float scale = static_cast<float> (size.getWidth()) / 900.0f;
        if (c.expectedScale > 0.0f)
        {
            EXPECT_FLOAT_EQ (scale, c.expectedScale);
        }
        // The panel keeps its 900 x 520 bounds and is only transformed. Its own layout coordinates
        // are the same at every window size.
        EXPECT_EQ (hosted.panel().getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (hosted.panel().getBounds(), juce::Rectangle<int> (0, 0, 900, 520));
    }
}

TEST_F (EditorWindowTest, ClosingClearsTheOpenFlagBeforeThePanelIsDestroyed)
{
    HostedEditor hosted (processor);
    MeteringWantedAtDestruction watcher (processor);
    // The listener is on the panel, not on the editor, because the flag must already be clear when
    // the panel itself starts going.
    hosted.panel().addComponentListener (&watcher);

    hosted.close();

    // A value of 0 shows the flag was false while the deletion was under way, not merely once
    // close() returned.
    EXPECT_EQ (watcher.seen, 0) << "the audio thread must stop preparing display data first";
    EXPECT_FALSE (processor.displayFeed().isMeteringWanted());
}

TEST_F (EditorWindowTest, CanBeOpenedAgainAfterClosing)
{
    // Each HostedEditor closes at the end of the loop body, so every pass checks that metering
    // turns on again after a close.
    for (int i = 0; i < 3; ++i)
    {
        HostedEditor hosted (processor);
        EXPECT_TRUE (processor.displayFeed().isMeteringWanted());
    }
    EXPECT_FALSE (processor.displayFeed().isMeteringWanted());
}

TEST (EmbeddedEmblems, AreFoundByNameWithTheirExactBytesAndOriginalFileNames)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        const char* data;
        int size;
    };
    for (const auto& c : { Case { "emblema_pequeno_svg", "emblema_pequeno.svg", BinaryData::emblema_pequeno_svg,
                                  BinaryData::emblema_pequeno_svgSize },
                           Case { "emblema_principal_svg", "emblema_principal.svg", BinaryData::emblema_principal_svg,
                                  BinaryData::emblema_principal_svgSize } })
    {
        SCOPED_TRACE (c.name);
        // size starts at -1 so the test sees that the lookup writes it.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (c.name, size), c.data);
        EXPECT_EQ (size, c.size);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (c.name), c.fileName);

        juce::MemoryBlock original;
        // VORN_RESOURCES is used as the directory holding the source files. The assertion stops
        // the case if a file cannot be read.
        ASSERT_TRUE (juce::File (VORN_RESOURCES).getChildFile (c.fileName).loadFileAsData (original));
        // The embedded bytes must equal the file byte for byte, compared over the stored size.
        EXPECT_EQ (juce::MemoryBlock (c.data, static_cast<size_t> (c.size)), original);
    }

    // The list must hold exactly these two names, in this order, so adding, removing or renaming a
    // resource fails here.
    EXPECT_EQ (BinaryData::namedResourceListSize, 2);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "emblema_pequeno_svg");
    EXPECT_STREQ (BinaryData::namedResourceList[1], "emblema_principal_svg");
    EXPECT_STREQ (BinaryData::originalFilenames[0], "emblema_pequeno.svg");
    EXPECT_STREQ (BinaryData::originalFilenames[1], "emblema_principal.svg");
}

TEST (EmbeddedEmblems, AnyOtherNameFindsNothing)
{
    // Null, empty, the file name in place of the resource name, upper case and a trailing space
    // must all miss. The lookup matches only the exact resource name.
    for (const char* name : { static_cast<const char*> (nullptr), "", "emblema_pequeno.svg", "EMBLEMA_PEQUENO_SVG",
                              "emblema_pequeno_svg " })
    {
        SCOPED_TRACE (name != nullptr ? name : "null");
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        // A miss writes 0 into size rather than leaving the -1 it held.
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

TEST (EmbeddedEmblems, AreSquareGoldDrawingsThatParse)
{
    for (const auto& [data, size] : { std::pair { BinaryData::emblema_pequeno_svg, BinaryData::emblema_pequeno_svgSize },
                                      std::pair { BinaryData::emblema_principal_svg, BinaryData::emblema_principal_svgSize } })
    {
        // fromUTF8 is given the stored size instead of relying on a terminator in the embedded
        // data.
        const auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));
        ASSERT_NE (svg, nullptr);
        // Both emblems share a 128 x 128 view box and set the gold fill on the root element.
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 128 128");
        EXPECT_EQ (svg->getStringAttribute ("fill"), "#d7b579");

        const auto drawable = juce::Drawable::createFromSVG (*svg);
        ASSERT_NE (drawable, nullptr);
        const auto drawn = drawable->getDrawableBounds();
        EXPECT_FALSE (drawn.isEmpty());
        // The parsed drawing must have visible extent, and all of it must lie within the 128 x 128
        // view box.
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 128.0f, 128.0f).contains (drawn)) << drawn.toString();
    }
}
} // namespace vorn
