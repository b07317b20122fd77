/*
 * Tests the about box: its message in both interface languages, and on a panel, that only a press
 * in the title area opens it, as one modal window with the panel's look and feel. They also check
 * that its button or Escape closes it and that destroying the panel takes an open box with it.
 * Presses go straight to the panel's mouseDown as hand-built events, and posted messages are
 * delivered by hand so that modal callbacks get to run.
 */
#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "support/ScopedLanguage.h"
#include "support/ScopedScreen.h"
#include "support/SyntheticMouse.h"
#include "ui/AboutBox.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
struct AboutBoxOnPanel : PanelFixture
{
    ScopedScreen screen; // the box places itself on a monitor
};

// Calls only the panel's own handler, with the press starting where it lands, in panel
// coordinates.
void pressPanelAt (MainPanel& panel, float x, float y)
{
    panel.mouseDown (SyntheticMouse::at (panel, { x, y }, juce::ModifierKeys::leftButtonModifier, { x, y }));
}
} // namespace

TEST (AboutBox, TellsNameVersionMakerAndWhatItDoesInTheInterfaceLanguage)
{
    const auto nameLine = juce::String::fromUTF8 ("Vorn 1.0.1  \xc2\xb7  Quorvendelle");
    {
        ScopedLanguage english (true);
        EXPECT_EQ (AboutBox::message(), nameLine + "\n\nClipper: lower the ceiling and clip what goes over. HARD, "
                                                   "CLASSIC, PRO and HYBRID, with x1 to x256 oversampling.");
    }
    {
        ScopedLanguage spanish (false);
        EXPECT_EQ (AboutBox::message(),
                   nameLine + juce::String::fromUTF8 ("\n\nClipper: baja el techo y recorta lo que pasa. HARD, CLASSIC, "
                                                      "PRO e H\xc3\x8d"
                                                      "BRIDO, con sobremuestreo de x1 a x256."));
    }
}

TEST_F (AboutBoxOnPanel, OpensFromTheTitleAreaOnlyAndOnlyOnce)
{
    // Each of these presses must leave the box unopened.
    for (const auto& [x, y] : { std::pair { 60.0f, 5.0f }, std::pair { 170.0f, 20.0f }, std::pair { 13.0f, 20.0f },
                                std::pair { 60.0f, 42.0f } })
    {
        pressPanelAt (*panel, x, y);
        EXPECT_EQ (panel->aboutWindow, nullptr) << x << ", " << y;
    }

    // A press on a child inside the title's rectangle is the child's, not the title's.
    panel->mouseDown (SyntheticMouse::at (panel->presetButton, { 5.0f, 5.0f }));
    EXPECT_EQ (panel->aboutWindow, nullptr);

    // A press in the title area opens the box modally, drawn with the panel's own look and feel.
    pressPanelAt (*panel, 60.0f, 20.0f);
    ASSERT_NE (panel->aboutWindow, nullptr);
    EXPECT_TRUE (panel->aboutWindow->isCurrentlyModal());
    EXPECT_EQ (&panel->aboutWindow->getLookAndFeel(), &panel->lookAndFeel);

    // The panel hears a press on itself twice (its own handler and its nested listener).
    const auto* first = panel->aboutWindow.get();
    // Later presses in the title area while the box is open keep the same box and a single modal
    // component.
    pressPanelAt (*panel, 60.0f, 20.0f);
    pressPanelAt (*panel, 163.0f, 41.0f);
    EXPECT_EQ (panel->aboutWindow.get(), first);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
}

TEST_F (AboutBoxOnPanel, ClosesWithItsButtonOrEscapeAndCanOpenAgain)
{
    // Run in both languages, because the button's label follows the interface language.
    for (const bool english : { true, false })
    {
        ScopedLanguage language (english);
        pressPanelAt (*panel, 14.0f, 8.0f);
        ASSERT_NE (panel->aboutWindow, nullptr);
        EXPECT_EQ (panel->aboutWindow->getName(), "Vorn");
        ASSERT_EQ (panel->aboutWindow->getNumButtons(), 1);

        panel->aboutWindow->triggerButtonClick (english ? "Close" : "Cerrar");
        // Two rounds of delivery let the close, which arrives through posted messages, finish
        // before the check.
        deliverPendingMessages();
        deliverPendingMessages();
        EXPECT_EQ (panel->aboutWindow, nullptr);
    }

    pressPanelAt (*panel, 100.0f, 30.0f);
    ASSERT_NE (panel->aboutWindow, nullptr);
    juce::Component& box = *panel->aboutWindow;
    // Escape is taken by the box itself, which returns true, and it closes the box just as the
    // button does.
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    deliverPendingMessages();
    deliverPendingMessages();
    EXPECT_EQ (panel->aboutWindow, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (AboutBoxOnPanel, ClosingTheEditorTakesAnOpenBoxWithIt)
{
    pressPanelAt (*panel, 60.0f, 20.0f);
    ASSERT_NE (panel->aboutWindow, nullptr);

    // Destroying the panel while the box is open must leave no modal component behind.
    panel.reset();
    deliverPendingMessages(); // the late modal callback finds no panel and does nothing

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace vorn
