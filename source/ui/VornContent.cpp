/*
 * Builds the plug-in's main panel, with its views, knobs, meters and buttons wired to the
 * processor's parameters and to its undo, snapshot and preset calls. A click either sets a
 * parameter as a host gesture or calls the processor, then refreshes the controls, so their faces
 * follow the parameters rather than their own clicks. Any press on the panel or its children first
 * opens a new undo step through mouseDown. Menus and the about box run asynchronously and call
 * back only through a SafePointer. The look-and-feel is installed on the panel and removed again
 * in the destructor.
 */
#include "ui/VornContent.h"

#include "BinaryData.h"
#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/AboutBox.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"
#include "ui/PanelTexts.h"
#include "ui/ParameterGesture.h"
#include "ui/QualityMenu.h"

#include <cmath>

namespace
{
// The decimals each knob shows its value with; a wheel notch moves it by one unit of the last.
constexpr int ceilingDecimals = 1, softnessDecimals = 0, gainDecimals = 1;

juce::String ceilingText (double decibels) { return formatNumber (decibels, ceilingDecimals, false) + " dBFS"; }
juce::String softnessText (double percent) { return formatNumber (percent, softnessDecimals, false) + " %"; }
juce::String gainText (double decibels) { return formatNumber (decibels, gainDecimals, true) + " dB"; }

// One unit of the last shown decimal: 1 decimal gives 0.1, and 0 decimals gives 1.
double stepOfLastDecimal (int decimals) { return std::pow (10.0, -decimals); }

// Parses the embedded SVG; invalid XML yields nullptr, so the emblem may stay empty.
std::unique_ptr<juce::Drawable> loadEmblem()
{
    const auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg,
                                                                       BinaryData::emblema_pequeno_svgSize));
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}
} // namespace

VornContent::VornContent (VornAudioProcessor& p)
    : processor (p),
      presetFace (p),
      waveView (p, waveHistory),
      curveView (p),
      ceilingKnob (p, ParameterIds::ceiling, PanelTexts::ceilingCaption.spanish, PanelTexts::ceilingCaption.english,
                   Palette::blue, ceilingText, PanelTexts::ceilingHint.spanish, PanelTexts::ceilingHint.english),
      softnessKnob (p, ParameterIds::softness, PanelTexts::softnessCaption.spanish, PanelTexts::softnessCaption.english,
                    Palette::grey, softnessText, PanelTexts::softnessHint.spanish, PanelTexts::softnessHint.english),
      gainKnob (p, ParameterIds::gain, PanelTexts::gainCaption.spanish, PanelTexts::gainCaption.english,
                Palette::text, gainText, PanelTexts::gainHint.spanish, PanelTexts::gainHint.english),
      inputMeter ("IN"),
      outputMeter ("OUT"),
      deltaButton ("DELTA"),
      aButton ("A"),
      bButton ("B"),
      undoButton (juce::String::fromUTF8 (PanelTexts::undoFace)),
      redoButton (juce::String::fromUTF8 (PanelTexts::redoFace)),
      tipsButton ("?")
{
    ceilingKnob.slider.getProperties().set (Knob::scaleProperty, true); // only the ceiling has a scale
    // With the decimals above, a wheel notch moves the ceiling by 0.1 dB, the softness by 1 % and
    // the gain by 0.1 dB.
    ceilingKnob.slider.wheelStep = stepOfLastDecimal (ceilingDecimals);
    softnessKnob.slider.wheelStep = stepOfLastDecimal (softnessDecimals);
    gainKnob.slider.wheelStep = stepOfLastDecimal (gainDecimals);
    setLookAndFeel (&lookAndFeel);
    emblem = loadEmblem();

    for (auto* child : std::initializer_list<juce::Component*> { &waveView, &curveView, &ceilingKnob, &softnessKnob,
                                                                 &gainKnob, &inputMeter, &outputMeter })
        addAndMakeVisible (child);

    curveView.setTooltip (PanelTexts::curveHint.hint());
    inputMeter.setTooltip (PanelTexts::inputMeterHint.hint());
    outputMeter.setTooltip (PanelTexts::outputMeterHint.hint());

    // Buttons are made after the views and before applyLanguage, which gives them their texts.
    buildButtons();

    // A tooltip window exists only while tips are on; switchTips creates or drops it later.
    if (tipsEnabled())
        tooltipWindow = std::make_unique<LangTooltipWindow> (*this);

    setWantsKeyboardFocus (true); // for the undo and redo keys
    addMouseListener (this, true); // every press anywhere starts a new undo step (mouseDown)
    // Sets every text and refreshes every control once, before the first timer tick.
    applyLanguage();
    // The periodic refresh starts only after every child is set up.
    startTimer (refreshIntervalMs);
}

void VornContent::buildButtons()
{
    for (int i = 0; i < static_cast<int> (modeButtons.size()); ++i)
    {
        auto& button = modeButtons[static_cast<size_t> (i)];
        setButtonAccent (button, Palette::blue);
        button.setTooltip (PanelTexts::modeHints[i].hint());
        // Button i's captured index is the mode parameter's value.
        button.onClick = [this, i] { selectMode (i); };
        addAndMakeVisible (button);
    }

    setButtonAccent (deltaButton, Palette::blue);
    deltaButton.setClickingTogglesState (true);
    deltaButton.setTooltip (PanelTexts::deltaHint.hint());
    // No undo manager for the attachment: the press on the button has begun the undo step already,
    // through the processor's guarded path (mouseDown).
    if (auto* delta = processor.parameters.getParameter (ParameterIds::delta))
        deltaAttachment = std::make_unique<juce::ButtonParameterAttachment> (*delta, deltaButton, nullptr);

    qualityButton.setTooltip (PanelTexts::qualityHint.hint());
    qualityButton.onClick = [this] { showQualityMenu(); };
    languageButton.setTooltip (PanelTexts::languageHint.hint());
    languageButton.onClick = [this] { switchLanguage(); };
    presetButton.setTooltip (PanelTexts::presetHint.hint());
    presetButton.onClick = [this] { showPresetMenu(); };
    aButton.setTooltip (PanelTexts::aHint.hint());
    // A is snapshot 0 and B is snapshot 1, matching the activeSnapshot checks that light them.
    aButton.onClick = [this] { selectSetting (0); };
    bButton.setTooltip (PanelTexts::bHint.hint());
    bButton.onClick = [this] { selectSetting (1); };
    undoButton.setTooltip (PanelTexts::undoHint.hint());
    undoButton.onClick = [this] { processor.undo(); };
    redoButton.setTooltip (PanelTexts::redoHint.hint());
    redoButton.onClick = [this] { processor.redo(); };

    setButtonAccent (tipsButton, Palette::textDim);
    tipsButton.setClickingTogglesState (true);
    // Starts in the stored setting without firing switchTips.
    tipsButton.setToggleState (tipsEnabled(), juce::dontSendNotification);
    tipsButton.setTooltip (PanelTexts::tipsHint.hint());
    tipsButton.onClick = [this] { switchTips(); };

    for (auto* button : { &deltaButton, &qualityButton, &languageButton, &presetButton, &aButton, &bButton,
                          &undoButton, &redoButton, &tipsButton })
        addAndMakeVisible (button);
}

VornContent::~VornContent()
{
    // The timer stops first so that no refresh runs while members go. The windows that may draw
    // with the panel's look-and-feel are destroyed before it is uninstalled.
    stopTimer();
    aboutWindow.reset();
    presetChooser.reset();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

void VornContent::selectMode (int mode)
{
    // The mode buttons never toggle themselves: their state always comes from the parameter.
    setParameterAsGesture (processor.parameters, ParameterIds::mode, static_cast<float> (mode));
    // Brings the toggle states in line at once rather than at the next tick.
    refreshParameterControls();
}

void VornContent::showQualityMenu()
{
    auto menu = QualityMenu::build (processor);
    menu.setLookAndFeel (&lookAndFeel); // a menu is a window of its own: it does not inherit the panel's
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&qualityButton),
        [safeThis = juce::Component::SafePointer<VornContent> (this)] (int itemId)
        {
            // The host may have closed the editor while the menu was open.
            if (safeThis != nullptr)
                safeThis->handleQualityChoice (itemId);
        });
}

void VornContent::handleQualityChoice (int itemId)
{
    // A dismissed menu's 0 changes nothing, but the controls are still refreshed.
    QualityMenu::apply (processor, itemId);
    refreshParameterControls();
}

void VornContent::switchLanguage()
{
    // Flips the stored language, writing 0 when English is current and 1 otherwise; applyLanguage
    // then redraws every text.
    Settings::writeSetting (Settings::languageCache, Settings::languageKey, isEnglish() ? 0 : 1);
    applyLanguage();
}

void VornContent::switchTips()
{
    // The button has already toggled itself when this runs.
    const bool on = tipsButton.getToggleState();
    Settings::writeSetting (Settings::tipsCache, Settings::tipsKey, on ? 1 : 0);
    // Turning tips off destroys the window. Turning them on creates one only when none exists, so
    // repeated clicks never make two.
    if (! on)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<LangTooltipWindow> (*this);
}

void VornContent::applyLanguage()
{
    languageButton.setButtonText (PanelTexts::languageFace.current());
    waveView.applyLanguage();
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].setButtonText (PanelTexts::modeFaces[i].current());

    refreshParameterControls();
    refreshStateControls(); // the preset button names a factory preset in the interface language

    repaint();
    for (auto* child : getChildren())
        child->repaint();
}

void VornContent::mouseDown (const juce::MouseEvent& event)
{
    // Runs before any click handler or attachment changes a parameter, so each gesture gets its
    // own undo step; presses on children arrive here through the listener added in the
    // constructor.
    processor.beginUndoStep();

    // The panel hears its children's presses too (and its own twice): only a press on the panel's own
    // surface opens the about box, and only when none is open.
    if (event.eventComponent == this && PanelLayout::isInTitleArea (event.position) && aboutWindow == nullptr)
        openAboutBox();
}

void VornContent::openAboutBox()
{
    aboutWindow = AboutBox::create (*this, lookAndFeel);
    // The box takes keyboard focus and is not deleted when dismissed (last argument false); the
    // callback releases the owned pointer instead.
    aboutWindow->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [safeThis = juce::Component::SafePointer<VornContent> (this)] (int)
                                      {
                                          // A panel destroyed meanwhile took the box with it.
                                          if (safeThis != nullptr)
                                              safeThis->aboutWindow.reset();
                                      }),
                                  false);
}

bool VornContent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // JUCE's command modifier is Cmd on macOS and Ctrl elsewhere. Keys without it return false and
    // pass on to the parent or the host.
    if (! modifiers.isCommandDown())
        return false;

    // Upper-cased so that 'z' and 'Z' match alike.
    const auto keyCode = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    // Redo is tested first, because Shift+Z would otherwise fall into the plain Z case and undo.
    if (keyCode == 'Y' || (keyCode == 'Z' && modifiers.isShiftDown()))
    {
        processor.redo();
        return true;
    }
    if (keyCode == 'Z')
    {
        processor.undo();
        return true;
    }
    return false;
}
