/*
 * Tests the bilingual hints. tipInLanguage splits one hint string into its Spanish and English
 * halves, and tipClearOf moves a tip away from rectangles it must not cover. hintLines wraps hint
 * text at phrase boundaries. On a full panel from PanelFixture, the tests check that every control
 * carries its hint, that a shown tip covers neither its control nor any painted value, and that
 * the language and hint switches are written to the settings file. The language comes from
 * ScopedLanguage or from Settings::languageCache, depending on the test.
 */
#include "support/MessagePump.h"
#include "support/PanelFixture.h"
#include "support/Pixels.h"
#include "support/ScopedLanguage.h"
#include "ui/Fonts.h"
#include "ui/HintLines.h"
#include "ui/LangTooltipWindow.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn
{
namespace
{
using PanelHints = PanelFixture;

// The separator divides each hint string into its Spanish half, first, and its English half.
const juce::String separator = juce::String::charToString (0x1f);

void click (juce::Button& button)
{
    button.triggerClick();
    // The button's handlers may post work to the message loop. Delivering it here lets the
    // assertions see the settled state.
    deliverPendingMessages();
}

int settingInFile (const char* key)
{
    // Reads the saved value from a freshly opened settings file, giving -1 when the key is absent.
    // The check is on what was stored, not on any value held in memory.
    return Settings::openSettings()->getIntValue (key, -1);
}
} // namespace

TEST (LangTooltipWindow, ShowsTheHalfOfTheInterfaceLanguage)
{
    struct Case
    {
        juce::String hint, spanish, english;
    };
    // Text before the first separator is the Spanish half and everything after it is the English
    // half, so a second separator stays in the English text. A hint with no separator is shown
    // whole in both languages, and an empty hint gives empty text.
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

TEST (LangTooltipWindow, ATipMovesToTheNearestPlaceClearOfEveryObstacle)
{
    // The area is the panel's design size, and the control sits low in it. The shared tip overlaps
    // the control and is used by the "no room below" case.
    const juce::Rectangle<int> area (0, 0, 900, 520), control (400, 380, 100, 120), tip (420, 450, 200, 44);
    struct Case
    {
        const char* name;
        juce::Rectangle<int> tip;
        std::vector<juce::Rectangle<int>> obstacles;
        juce::Rectangle<int> expected;
    };
    // A moved tip keeps a 4 px gap. Below the obstacle 280..340 it starts at 344. Below the
    // control 380..500 it would end at 548, past 520, so it goes above, to 380 - 4 - 44 = 332.
    // Beside a full-height control it goes right to 504, or left to 800 - 4 - 200 = 596 when the
    // control is at the edge. In the "further down" case, 344 hits the value at y 350..368 and
    // moves to 372. Above, it would have to clear the value at 240..260 and land at 192. Of the
    // two, 372 is nearer to the original 300, so it wins.
    for (const auto& c : {
             Case { "clear already: stays", { 420, 100, 200, 44 }, { control }, { 420, 100, 200, 44 } },
             Case { "room below", { 420, 300, 200, 44 }, { { 400, 280, 100, 60 } }, { 420, 344, 200, 44 } },
             Case { "no room below: above", tip, { control }, { 420, 332, 200, 44 } },
             Case { "tall control: beside it, right", { 420, 30, 200, 44 }, { { 400, 0, 100, 520 } }, { 504, 30, 200, 44 } },
             Case { "tall control at the right edge: left", { 700, 30, 200, 44 }, { { 800, 0, 100, 520 } }, { 596, 30, 200, 44 } },
             Case { "values below and above the control: the nearer clear place, further down", { 420, 300, 200, 44 }, { { 400, 280, 100, 60 }, { 600, 350, 80, 18 }, { 300, 240, 400, 20 } }, { 420, 372, 200, 44 } },
             Case { "values fill above and below: sideways", { 420, 300, 200, 44 }, { { 400, 280, 100, 60 }, { 300, 60, 400, 216 }, { 300, 344, 400, 176 } }, { 504, 300, 200, 44 } },
             Case { "no room anywhere: stays", { 0, 0, 900, 520 }, { control }, { 0, 0, 900, 520 } } })
    {
        EXPECT_EQ (tipClearOf (c.tip, c.obstacles, area), c.expected) << c.name;
    }
}

TEST (HintLines, BreakBetweenPhrasesAndNeverInsideOne)
{
    const auto font = regularFont (13.0f);
    // The 0.5 px of slack lets the measured text itself fit the width, despite float rounding.
    const auto widthOf = [&font] (const char* text) { return font.getStringWidthFloat (juce::String::fromUTF8 (text)) + 0.5f; };
    struct Case
    {
        const char* text;
        float width;
        std::vector<const char*> lines;
    };
    // An explicit newline always breaks. The two double-click cases show that words joined by =
    // stay on one line, even when they are wider than the limit. A word with no break point is cut
    // where the width ends, so nnnnnnnn becomes nnnn and nnnn.
    for (const auto& c : {
             Case { "Drag \xc2\xb7 Shift + drag = fine \xc2\xb7 wheel = one step \xc2\xb7 double-click = type the value", 342.0f, { "Drag \xc2\xb7 Shift + drag = fine \xc2\xb7 wheel = one step \xc2\xb7", "double-click = type the value" } },
             Case { "Arrastrar \xc2\xb7 Shift + arrastrar = fino \xc2\xb7 rueda = un paso \xc2\xb7 doble clic = escribir el valor", 342.0f, { "Arrastrar \xc2\xb7 Shift + arrastrar = fino \xc2\xb7 rueda = un paso \xc2\xb7", "doble clic = escribir el valor" } },
             Case { "How far the signal goes: anything above is clipped. Lowering it only lowers the ceiling (it does not raise the level).",
                    342.0f,
                    { "How far the signal goes: anything above is clipped.", "Lowering it only lowers the ceiling",
                      "(it does not raise the level)." } },
             Case { "First line.\nSecond line", 342.0f, { "First line.", "Second line" } },
             Case { "one two three four five six", widthOf ("one two three"), { "one two three", "four five six" } },
             Case { "double-click = type the value", widthOf ("double-click = type"), { "double-click = type", "the value" } },
             Case { "double-click = type the value", widthOf ("double-click"), { "double-click = type", "the value" } },
             Case { "nnnnnnnn", widthOf ("nnnn"), { "nnnn", "nnnn" } } })
    {
        juce::StringArray expected;
        for (const auto* line : c.lines)
            expected.add (juce::String::fromUTF8 (line));
        EXPECT_EQ (hintLines (juce::String::fromUTF8 (c.text), font, c.width), expected) << c.text;
    }
}

TEST_F (PanelHints, ATipCoversNeitherItsControlNorAnyValue)
{
    ASSERT_NE (panel->tooltipWindow, nullptr);
    auto& window = *panel->tooltipWindow;

    // Every control with a hint, with what must stay visible: the control, or for the wave view,
    // which leaves no room around it, only the values printed on it.
    struct Case
    {
        juce::Component* holder; // what the pointer is on
        juce::Component* control;
    };
    // Each case pairs what the pointer rests on with what the tip must not cover. The knobs'
    // pointer is on the inner slider, while the whole knob, caption included, must stay visible.
    std::vector<Case> cases {
        { &panel->ceilingKnob.slider, &panel->ceilingKnob },
        { &panel->softnessKnob.slider, &panel->softnessKnob },
        { &panel->gainKnob.slider, &panel->gainKnob },
        { &panel->inputMeter, &panel->inputMeter },
        { &panel->outputMeter, &panel->outputMeter },
        { &panel->curveView, &panel->curveView },
        { &panel->waveView, nullptr },
        { &panel->waveView.freezeButton, &panel->waveView.freezeButton },
    };
    for (auto* button : { &panel->deltaButton, &panel->qualityButton, &panel->languageButton, &panel->presetButton,
                          &panel->aButton, &panel->bButton, &panel->undoButton, &panel->redoButton, &panel->tipsButton })
        cases.push_back ({ button, button });
    for (auto& button : panel->modeButtons)
        cases.push_back ({ &button, &button });
    // Every TextButton that the wave view holds is checked as well, not only its freeze button.
    for (auto* child : panel->waveView.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            cases.push_back ({ button, button });

    const auto values = panel->valueTextAreas();
    ASSERT_EQ (values.size(), 11u) << "latency, three knobs, two meters, the curve's label, four on the wave view";

    for (const bool english : { false, true })
    {
        // Both languages are tried, because the Spanish and English tips differ in size and may be
        // placed differently.
        ScopedLanguage language (english);
        for (const auto& c : cases)
        {
            // Bounds are converted into panel coordinates, the frame that the tip window and the
            // value areas use.
            const auto holder = panel->getLocalArea (c.holder, c.holder->getLocalBounds());
            // Where the pointer rests: the middle, and near the bottom-right corner.
            for (const auto pointer : { holder.getCentre(), holder.getBottomRight() - juce::Point<int> (3, 3) })
            {
                // As JUCE's timer does when the pointer rests: ask for the tip of what is under it, then
                // show it there. (Headless, JUCE's own answer is empty: the process is not in front.)
                window.getTipFor (*c.holder);
                // The holder's raw tooltip holds both halves. displayTip is handed only the half
                // for the active language, as the window would show it.
                const auto tip = dynamic_cast<juce::TooltipClient&> (*c.holder).getTooltip();
                ASSERT_TRUE (tip.isNotEmpty()) << c.holder->getName();
                window.displayTip (pointer, tipInLanguage (tip, english));

                const auto shown = window.getBounds();
                const auto where = holder.toString() + " at " + pointer.toString() + ": " + shown.toString();
                if (c.control != nullptr)
                {
                    EXPECT_FALSE (shown.intersects (panel->getLocalArea (c.control, c.control->getLocalBounds()))) << where;
                }
                for (const auto& value : values)
                    EXPECT_FALSE (shown.intersects (value)) << where << " covers " << value.toString();
                // The tip must also stay inside the panel, not just clear of obstacles.
                EXPECT_TRUE (panel->getLocalBounds().contains (shown)) << where;
                // Hiding the tip between cases keeps one shown tip from affecting the next
                // placement.
                window.hideTip();
            }
        }
    }
}

TEST_F (PanelHints, TheValueAreasHoldTheValuesAsPainted)
{
    // The areas are what the hints keep clear of: each must hold the text it names.
    const auto image = Pixels::paint (*panel, Palette::background);
    const auto values = panel->valueTextAreas();
    // Each area must contain at least one pixel brighter than 0.3 over the dark background. An
    // area that misses its text would let tips cover the value.
    for (const auto& value : values)
        EXPECT_GT (Pixels::count (image, value, [] (juce::Colour c) { return c.getBrightness() > 0.3f; }), 0) << value.toString();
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
        // bilingualTip builds the combined string, so equality shows that the control's tooltip is
        // exactly the Spanish half, the separator and the English half.
        EXPECT_EQ (c.control->getTooltip(), bilingualTip (c.spanish, c.english));
    }

    // The long ceiling hint is checked only by how each half begins.
    const auto ceiling = panel->ceilingKnob.slider.getTooltip();
    EXPECT_TRUE (tipInLanguage (ceiling, true).startsWith ("How far the signal goes: anything above is clipped."));
    EXPECT_TRUE (tipInLanguage (ceiling, false).startsWith (juce::String::fromUTF8 ("Hasta dónde llega la señal")));
}

TEST_F (PanelHints, TheLanguageSwitchIsRememberedAndRelabelsTheButtons)
{
    Settings::languageCache = 0; // Spanish, as if read from the settings file
    // applyLanguage relabels from the cached language, without a click.
    panel->applyLanguage();
    EXPECT_EQ (panel->languageButton.getButtonText(), "ES");
    EXPECT_EQ (panel->modeButtons[3].getButtonText(), juce::String::fromUTF8 ("HÍBRIDO"));
    EXPECT_EQ (panel->waveView.freezeButton.getButtonText(), "CONGELAR");

    // One click switches to English and saves 1 under the language key. The button then shows the
    // language now in use.
    click (panel->languageButton);
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (settingInFile (Settings::languageKey), 1);
    EXPECT_EQ (panel->languageButton.getButtonText(), "EN") << "the language in use, not the next one";
    EXPECT_EQ (panel->modeButtons[3].getButtonText(), "HYBRID");
    EXPECT_EQ (panel->modeButtons[0].getButtonText(), "HARD");
    EXPECT_EQ (panel->waveView.freezeButton.getButtonText(), "FREEZE");

    // A second click returns to Spanish and saves 0.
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
    // The tooltip window lives inside the panel as its child.
    EXPECT_EQ (panel->tooltipWindow->getParentComponent(), panel.get());

    // Turning hints off destroys the tooltip window rather than hiding it, and saves 0.
    click (panel->tipsButton);
    EXPECT_FALSE (panel->tipsButton.getToggleState());
    EXPECT_EQ (panel->tooltipWindow, nullptr);
    EXPECT_FALSE (tipsEnabled());
    EXPECT_EQ (settingInFile (Settings::tipsKey), 0);

    // Another editor opened now starts without hints.
    const auto another = makePanel();
    EXPECT_EQ (another->tooltipWindow, nullptr);
    EXPECT_FALSE (another->tipsButton.getToggleState());

    // Turning hints on in the second panel creates its window and saves 1.
    click (another->tipsButton);
    EXPECT_TRUE (another->tipsButton.getToggleState());
    EXPECT_NE (another->tooltipWindow, nullptr);
    EXPECT_EQ (settingInFile (Settings::tipsKey), 1);
}
} // namespace vorn
