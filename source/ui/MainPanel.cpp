/*
 * Builds and runs the plug-in's main panel. The constructor creates every child in member order
 * and gives the knobs their formatters and wheel steps. buildButtons then wires each button to a
 * parameter attachment, a menu or the processor's setting history. Every press anywhere on the
 * panel begins a new undo step, and Command-Z, Command-Shift-Z and Command-Y reach the same
 * history. Language and hint switches are written to the settings and take effect at once. Menus
 * and the about box call back asynchronously through safe pointers, so a panel closed in the
 * meantime is never touched.
 */
#include "ui/MainPanel.h"

#include "BinaryData.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/AboutBox.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"
#include "ui/PanelTexts.h"
#include "ui/ParameterGesture.h"
#include "ui/QualityMenu.h"

#include <cmath>

namespace vorn
{
namespace
{
// The decimals each knob shows its value with; a wheel notch moves it by one unit of the last.
constexpr int ceilingDecimals = 1, softnessDecimals = 0, gainDecimals = 1;

juce::String ceilingText (double decibels) { return formatNumber (decibels, ceilingDecimals, false) + " dBFS"; }
juce::String softnessText (double percent) { return formatNumber (percent, softnessDecimals, false) + " %"; }
juce::String gainText (double decibels) { return formatNumber (decibels, gainDecimals, true) + " dB"; }

// One unit of the last shown decimal: 1 decimal gives 0.1 and 0 decimals give 1.
double stepOfLastDecimal (int decimals) { return std::pow (10.0, -decimals); }

// Parses the small emblem SVG embedded in BinaryData and yields null when the XML does not parse;
// paint then skips the emblem.
std::unique_ptr<juce::Drawable> loadEmblem()
{
    const auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg,
                                                                       BinaryData::emblema_pequeno_svgSize));
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}
} // namespace

// Members are built in declaration order, not in the order written here. waveHistory is declared
// before waveView, so the history already exists when it is handed to the view, and the look and
// feel exists before any child.
MainPanel::MainPanel (VornAudioProcessor& p)
    : processor (p),
      presetFace (p),
      waveView (p, waveHistory),
      curveView (p),
      ceilingKnob (p, p.params().ceiling, PanelTexts::ceilingCaption.spanish, PanelTexts::ceilingCaption.english,
                   Palette::blue, ceilingText, PanelTexts::ceilingHint.spanish, PanelTexts::ceilingHint.english),
      softnessKnob (p, p.params().softness, PanelTexts::softnessCaption.spanish, PanelTexts::softnessCaption.english,
                    Palette::grey, softnessText, PanelTexts::softnessHint.spanish, PanelTexts::softnessHint.english),
      gainKnob (p, p.params().gain, PanelTexts::gainCaption.spanish, PanelTexts::gainCaption.english,
                Palette::text, gainText, PanelTexts::gainHint.spanish, PanelTexts::gainHint.english),
      inputMeter ("IN"),
      outputMeter ("OUT"),
      deltaButton (PanelTexts::deltaFace.current()),
      aButton ("A"),
      bButton ("B"),
      undoButton (juce::String::fromUTF8 (PanelTexts::undoFace)),
      redoButton (juce::String::fromUTF8 (PanelTexts::redoFace)),
      tipsButton ("?")
{
    ceilingKnob.slider.getProperties().set (Knob::scaleProperty, true); // only the ceiling has a scale
    // One wheel notch moves each knob by its last shown digit: the ceiling by 0.1 dB, the softness
    // by 1 % and the gain by 0.1 dB.
    ceilingKnob.slider.wheelStep = stepOfLastDecimal (ceilingDecimals);
    softnessKnob.slider.wheelStep = stepOfLastDecimal (softnessDecimals);
    gainKnob.slider.wheelStep = stepOfLastDecimal (gainDecimals);
    // Set before any child is shown so that all of them draw with it; the destructor clears it
    // again before the member is destroyed.
    setLookAndFeel (&lookAndFeel);
    emblem = loadEmblem();

    for (auto* child : std::initializer_list<juce::Component*> { &waveView, &curveView, &ceilingKnob, &softnessKnob,
                                                                 &gainKnob, &inputMeter, &outputMeter })
        addAndMakeVisible (child);

    // Tooltips are set only once and applyLanguage never touches them; the tooltip window chooses
    // the language each time a tip shows.
    curveView.setTooltip (PanelTexts::curveHint.hint());
    inputMeter.setTooltip (PanelTexts::inputMeterHint.hint());
    outputMeter.setTooltip (PanelTexts::outputMeterHint.hint());

    buildButtons();

    // The tooltip window exists only while hints are enabled in the settings; switchTips creates
    // or destroys it later.
    if (tipsEnabled())
        showHints();

    setWantsKeyboardFocus (true);  // for the undo and redo keys
    addMouseListener (this, true); // every press anywhere starts a new undo step (mouseDown)
    // Must run after buildButtons, because it sets the texts of the mode, delta and language
    // buttons and refreshes their states.
    applyLanguage();
    startTimer (refreshIntervalMs);
}

void MainPanel::buildButtons()
{
    // There is one button per clip mode, stored at the mode's index, so modeButton, the hint array
    // and the layout slot all refer to the same mode.
    for (const auto& info : clipModes)
    {
        auto& button = modeButton (info.mode);
        setButtonAccent (button, Palette::blue);
        button.setTooltip (PanelTexts::modeHints[indexOf (info.mode)].hint());
        // The mode is captured by value. The button does not toggle itself; selectMode brings the
        // toggles in line with the parameter.
        button.onClick = [this, mode = info.mode] { selectMode (mode); };
        addAndMakeVisible (button);
    }

    setButtonAccent (deltaButton, Palette::blue);
    // The delta button flips its own state on click, and the attachment carries that state to the
    // delta parameter and back.
    deltaButton.setClickingTogglesState (true);
    deltaButton.setTooltip (PanelTexts::deltaHint.hint());
    // No undo manager for the attachment: the press on the button has begun the undo step already,
    // through the setting history's guarded path (mouseDown).
    deltaAttachment = std::make_unique<juce::ButtonParameterAttachment> (processor.params().delta, deltaButton, nullptr);

    qualityButton.setTooltip (PanelTexts::qualityHint.hint());
    qualityButton.onClick = [this] { showQualityMenu(); };
    languageButton.setTooltip (PanelTexts::languageHint.hint());
    languageButton.onClick = [this] { switchLanguage(); };
    presetButton.setTooltip (PanelTexts::presetHint.hint());
    presetButton.onClick = [this] { showPresetMenu(); };
    aButton.setTooltip (PanelTexts::aHint.hint());
    // Slots 0 and 1 are the A and B snapshots of the setting history.
    aButton.onClick = [this] { selectSetting (0); };
    bButton.setTooltip (PanelTexts::bHint.hint());
    bButton.onClick = [this] { selectSetting (1); };
    undoButton.setTooltip (PanelTexts::undoHint.hint());
    // Undo and redo act on the processor's setting history, and refreshStateControls keeps the
    // enablement of these buttons in line with it.
    undoButton.onClick = [this] { processor.settingHistory().undo(); };
    redoButton.setTooltip (PanelTexts::redoHint.hint());
    redoButton.onClick = [this] { processor.settingHistory().redo(); };

    setButtonAccent (tipsButton, Palette::textDim);
    tipsButton.setClickingTogglesState (true);
    // dontSendNotification sets the stored tips setting without firing a change callback while the
    // panel is still being built.
    tipsButton.setToggleState (tipsEnabled(), juce::dontSendNotification);
    tipsButton.setTooltip (PanelTexts::tipsHint.hint());
    tipsButton.onClick = [this] { switchTips(); };

    for (auto* button : { &deltaButton, &qualityButton, &languageButton, &presetButton, &aButton, &bButton,
                          &undoButton, &redoButton, &tipsButton })
        addAndMakeVisible (button);
}

// Stops the timer first so that no tick reaches a panel that is half torn down. The about box,
// file chooser and tooltip window go next, and the look and feel is cleared before the lookAndFeel
// member is destroyed, so JUCE never deletes a look and feel that is still in use.
MainPanel::~MainPanel()
{
    stopTimer();
    aboutWindow.reset();
    presetChooser.reset();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

void MainPanel::selectMode (ClipMode mode)
{
    // The mode buttons never toggle themselves: their state always comes from the parameter.
    setParameterAsGesture (processor.params().mode, static_cast<float> (indexOf (mode)));
    // Updates the mode toggles at once instead of waiting for the next timer tick.
    refreshParameterControls();
}

void MainPanel::showQualityMenu()
{
    // The menu is built from the processor's current state each time it opens.
    auto menu = QualityMenu::build (processor);
    menu.setLookAndFeel (&lookAndFeel); // a menu is a window of its own: it does not inherit the panel's
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&qualityButton),
        [safeThis = juce::Component::SafePointer<MainPanel> (this)] (int itemId) {
            // The host may have closed the editor while the menu was open.
            if (safeThis != nullptr)
                safeThis->handleQualityChoice (itemId);
        });
}

// Applies the chosen item, then refreshes the controls so the quality button's text matches at
// once.
void MainPanel::handleQualityChoice (int itemId)
{
    QualityMenu::apply (processor, itemId);
    refreshParameterControls();
}

void MainPanel::switchLanguage()
{
    // Stores the opposite language: 0 when English is current and 1 otherwise.
    Settings::writeSetting (Settings::languageCache, Settings::languageKey, isEnglish() ? 0 : 1);
    // applyLanguage renews the stored button texts; tips pick up the new language the next time
    // one is shown.
    applyLanguage();
}

void MainPanel::switchTips()
{
    // The button has already toggled itself when this runs.
    const bool on = tipsButton.getToggleState();
    // The toggle has already flipped, so on is the new state; it is stored as 1 or 0.
    Settings::writeSetting (Settings::tipsCache, Settings::tipsKey, on ? 1 : 0);
    // Turning hints off destroys the tooltip window together with any open tip; turning them on
    // builds a window only when none exists.
    if (! on)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        showHints();
}

void MainPanel::showHints()
{
    // The window is a child of this panel and is reset in the destructor, so the captured this
    // outlives it. The window asks for the value areas whenever it moves or resizes a tip.
    tooltipWindow = std::make_unique<LangTooltipWindow> (*this, [this] { return valueTextAreas(); });
}

std::vector<juce::Rectangle<int>> MainPanel::valueTextAreas() const
{
    // The latency readout's layout rectangle is already in panel coordinates;
    // getSmallestIntegerContainer rounds it outward to whole pixels.
    std::vector<juce::Rectangle<int>> areas { PanelLayout::latencyReadout.getSmallestIntegerContainer() };
    const auto add = [&areas] (const juce::Component& child, juce::Rectangle<int> area) {
        // Shifts a child's local area into panel coordinates: a knob at (100, 200) with its value
        // at (0, 80, 90, 14) gives (100, 280, 90, 14).
        areas.push_back (area + child.getPosition());
    };
    for (const auto* knob : { &ceilingKnob, &softnessKnob, &gainKnob })
        add (*knob, knob->valueTextArea());
    for (const auto* meter : { &inputMeter, &outputMeter })
        add (*meter, meter->readoutArea());
    add (curveView, curveView.valueTextArea());
    // The wave view may report several value areas, and each is shifted the same way.
    for (const auto& area : waveView.valueTextAreas())
        add (waveView, area);
    return areas;
}

void MainPanel::applyLanguage()
{
    // Only buttons keep a text of their own; painted captions choose their language when painted,
    // which is why everything is repainted below.
    languageButton.setButtonText (PanelTexts::languageFace.current());
    deltaButton.setButtonText (PanelTexts::deltaFace.current());
    waveView.applyLanguage();
    for (const auto& info : clipModes)
        modeButton (info.mode).setButtonText (PanelTexts::modeFace (info.mode).current());

    refreshParameterControls();
    refreshStateControls(); // the preset button names a factory preset in the interface language

    // Repaints the panel and every direct child, because captions and views pick their language at
    // paint time.
    repaint();
    for (auto* child : getChildren())
        child->repaint();
}

void MainPanel::mouseDown (const juce::MouseEvent& event)
{
    // Every press, whether on the panel or on any child, begins a new undo step, so the change
    // that follows is undone on its own.
    processor.settingHistory().beginUndoStep();

    // The panel hears its children's presses too (and its own twice): only a press on the panel's own
    // surface opens the about box, and only when none is open.
    if (event.eventComponent == this && PanelLayout::isInTitleArea (event.position) && aboutWindow == nullptr)
        openAboutBox();
}

void MainPanel::openAboutBox()
{
    // The box is drawn with the panel's look and feel, and the panel keeps ownership of it through
    // aboutWindow.
    aboutWindow = AboutBox::create (*this, lookAndFeel);
    // The final false leaves deletion to the panel. The callback resets aboutWindow when the box
    // is dismissed, and only then can mouseDown open another.
    aboutWindow->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [safeThis = juce::Component::SafePointer<MainPanel> (this)] (int) {
                                          // A panel destroyed meanwhile took the box with it.
                                          if (safeThis != nullptr)
                                              safeThis->aboutWindow.reset();
                                      }),
                                  false);
}

bool MainPanel::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Without Command (Ctrl outside macOS) the key is not handled, and returning false passes it
    // on.
    if (! modifiers.isCommandDown())
        return false;

    // Upper-casing makes 'z' and 'Z' compare equal, whatever Shift did to the key code.
    const auto keyCode = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    // Shift-Z is tested before plain Z, so Command-Shift-Z redoes instead of undoing; Command-Y
    // redoes as well.
    if (keyCode == 'Y' || (keyCode == 'Z' && modifiers.isShiftDown()))
    {
        processor.settingHistory().redo();
        return true;
    }
    if (keyCode == 'Z')
    {
        processor.settingHistory().undo();
        return true;
    }
    // Any other Command key is left unhandled for the parent or host.
    return false;
}
} // namespace vorn
