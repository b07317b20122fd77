#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "ui/LangTooltipWindow.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using PanelHints = PanelFixture;

const juce::String separator = juce::String::charToString (0x1f);

void click (juce::Button& button)
{
    button.triggerClick();
    deliverPendingMessages();
}

int settingInFile (const char* key)
{
    return Settings::openSettings()->getIntValue (key, -1);
}
} // namespace

TEST (LangTooltipWindow, ShowsTheHalfOfTheInterfaceLanguage)
{
    struct Case
    {
        juce::String hint, spanish, english;
    };
    for (const auto& c : { Case { "A" + separator + "B", "A", "B" },
                           Case { separator + "only English", "", "only English" },
                           Case { "solo español" + separator, "solo español", "" },
                           Case { "no separator", "no separator", "no separator" },
                           Case { "X" + separator + "Y" + separator + "Z", "X", "Y" + separator + "Z" },
                           Case { {}, {}, {} } })
    {
        EXPECT_EQ (tipInLanguage (c.hint, false), c.spanish) << c.hint;
        EXPECT_EQ (tipInLanguage (c.hint, true), c.english) << c.hint;
    }
}

TEST (LangTooltipWindow, ATipMovesClearOfItsControlOnlyWhenItCoversIt)
{
    const juce::Rectangle<int> area (0, 0, 900, 520), control (400, 380, 100, 120), tip (420, 450, 200, 44);
    struct Case
    {
        const char* name;
        juce::Rectangle<int> tip, control, expected;
    };
    for (const auto& c : {
             Case { "clear already: stays", { 420, 100, 200, 44 }, control, { 420, 100, 200, 44 } },
             Case { "room below", { 420, 300, 200, 44 }, { 400, 280, 100, 60 }, { 420, 344, 200, 44 } },
             Case { "no room below: above", tip, control, { 420, 332, 200, 44 } },
             Case { "tall control: beside it, right", { 420, 30, 200, 44 }, { 400, 0, 100, 520 }, { 504, 30, 200, 44 } },
             Case { "tall control at the right edge: left", { 700, 30, 200, 44 }, { 800, 0, 100, 520 }, { 596, 30, 200, 44 } },
             Case { "no room anywhere: stays", { 0, 0, 900, 520 }, control, { 0, 0, 900, 520 } } })
    {
        EXPECT_EQ (tipClearOf (c.tip, c.control, area), c.expected) << c.name;
    }
}

TEST_F (PanelHints, ATipNeverCoversTheControlItDescribes)
{
    ASSERT_NE (panel->tooltipWindow, nullptr);
    auto& window = *panel->tooltipWindow;
    struct Case
    {
        const char* name;
        juce::Component* holder;  // what the pointer is on
        juce::Component* control; // what must stay visible
        juce::Point<int> pointer; // in the panel
    };
    for (const auto& c : {
             Case { "ceiling dial, low", &panel->ceilingKnob.slider, &panel->ceilingKnob, { 76, 480 } },
             Case { "ceiling dial, centre", &panel->ceilingKnob.slider, &panel->ceilingKnob, { 76, 440 } },
             Case { "gain dial", &panel->gainKnob.slider, &panel->gainKnob, { 582, 470 } },
             Case { "softness dial", &panel->softnessKnob.slider, &panel->softnessKnob, { 472, 440 } },
             Case { "DELTA", &panel->deltaButton, &panel->deltaButton, { 800, 440 } },
             Case { "output meter, low", &panel->outputMeter, &panel->outputMeter, { 860, 300 } },
             Case { "freeze button", &panel->waveView.freezeButton, &panel->waveView.freezeButton,
                    panel->getLocalArea (&panel->waveView, panel->waveView.freezeButton.getBounds()).getCentre() },
             Case { "undo button", &panel->undoButton, &panel->undoButton, { 460, 25 } } })
    {
        // As JUCE's timer does when the pointer rests: ask for the tip of what is under it, then
        // show it there. (Headless, JUCE's own answer is empty: the process is not in front.)
        window.getTipFor (*c.holder);
        const auto tip = dynamic_cast<juce::TooltipClient&> (*c.holder).getTooltip();
        ASSERT_TRUE (tip.isNotEmpty()) << c.name;
        window.displayTip (c.pointer, tipInLanguage (tip, true));

        const auto control = panel->getLocalArea (c.control, c.control->getLocalBounds());
        EXPECT_FALSE (window.getBounds().intersects (control)) << c.name << ": " << window.getBounds().toString();
        EXPECT_TRUE (panel->getLocalBounds().contains (window.getBounds())) << c.name;
        window.hideTip();
    }
}

TEST_F (PanelHints, EveryControlCarriesItsHintInBothLanguages)
{
    struct Case
    {
        juce::SettableTooltipClient* control;
        const char* spanish;
        const char* english;
    };
    for (const auto& c : {
             Case { &panel->curveView, "La curva del modo: la entrada (abajo, hasta +6 dB sobre el techo) y la salida. El punto es el pico de entrada.",
                    "The mode curve: input (bottom, up to +6 dB over the ceiling) and output. The dot is the input peak." },
             Case { &panel->inputMeter, "True peak de la entrada.", "Input true peak." },
             Case { &panel->outputMeter, "True peak de la salida. En rojo si pasa de 0 dBFS.", "Output true peak. Red above 0 dBFS." },
             Case { &panel->modeButtons[0], "Corte en seco en el techo.", "Hard cut at the ceiling." },
             Case { &panel->modeButtons[3], "Rodilla suave cortada por la pared: suave en el cuerpo, punta firme.",
                    "Soft knee cut by the wall: soft body, firm tip." },
             Case { &panel->deltaButton, "DELTA: escuchar solo lo que Vorn corta. La música que no llega al techo no suena.",
                    "DELTA: listen only to what Vorn cuts. Music below the ceiling is silent." },
             Case { &panel->languageButton, "Idioma de la interfaz", "Interface language" },
             Case { &panel->aButton, "Ajuste A (para comparar con B)", "Setting A (to compare with B)" },
             Case { &panel->bButton, "Ajuste B: empieza como A", "Setting B: starts as A" },
             Case { &panel->undoButton, "Deshacer (Ctrl + Z)", "Undo (Ctrl + Z)" },
             Case { &panel->redoButton, "Rehacer (Ctrl + Y)", "Redo (Ctrl + Y)" },
             Case { &panel->tipsButton, "Enciende o apaga estas ayudas.", "Turn these hints on or off." } })
    {
        EXPECT_EQ (c.control->getTooltip(), bilingualTip (c.spanish, c.english));
    }

    const auto ceiling = panel->ceilingKnob.slider.getTooltip();
    EXPECT_TRUE (tipInLanguage (ceiling, true).startsWith ("How far the signal goes: anything above is clipped."));
    EXPECT_TRUE (tipInLanguage (ceiling, false).startsWith (juce::String::fromUTF8 ("Hasta dónde llega la señal")));
}

TEST_F (PanelHints, TheLanguageSwitchIsRememberedAndRelabelsTheButtons)
{
    Settings::languageCache = 0; // Spanish, as if read from the settings file
    panel->applyLanguage();
    EXPECT_EQ (panel->languageButton.getButtonText(), "ES");
    EXPECT_EQ (panel->modeButtons[3].getButtonText(), juce::String::fromUTF8 ("HÍBRIDO"));
    EXPECT_EQ (panel->waveView.freezeButton.getButtonText(), "CONGELAR");

    click (panel->languageButton);
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (settingInFile (Settings::languageKey), 1);
    EXPECT_EQ (panel->languageButton.getButtonText(), "EN") << "the language in use, not the next one";
    EXPECT_EQ (panel->modeButtons[3].getButtonText(), "HYBRID");
    EXPECT_EQ (panel->modeButtons[0].getButtonText(), "HARD");
    EXPECT_EQ (panel->waveView.freezeButton.getButtonText(), "FREEZE");

    click (panel->languageButton);
    EXPECT_FALSE (isEnglish());
    EXPECT_EQ (settingInFile (Settings::languageKey), 0);
    EXPECT_EQ (panel->languageButton.getButtonText(), "ES");
}

TEST_F (PanelHints, TheHintSwitchIsRememberedAndMakesOrRemovesTheTooltipWindow)
{
    ASSERT_TRUE (tipsEnabled()) << "hints are on by default";
    ASSERT_NE (panel->tooltipWindow, nullptr);
    EXPECT_TRUE (panel->tipsButton.getToggleState());
    EXPECT_EQ (panel->tooltipWindow->getParentComponent(), panel.get());

    click (panel->tipsButton);
    EXPECT_FALSE (panel->tipsButton.getToggleState());
    EXPECT_EQ (panel->tooltipWindow, nullptr);
    EXPECT_FALSE (tipsEnabled());
    EXPECT_EQ (settingInFile (Settings::tipsKey), 0);

    // Another editor opened now starts without hints.
    const auto another = makePanel();
    EXPECT_EQ (another->tooltipWindow, nullptr);
    EXPECT_FALSE (another->tipsButton.getToggleState());

    click (another->tipsButton);
    EXPECT_TRUE (another->tipsButton.getToggleState());
    EXPECT_NE (another->tooltipWindow, nullptr);
    EXPECT_EQ (settingInFile (Settings::tipsKey), 1);
}
} // namespace vorn
