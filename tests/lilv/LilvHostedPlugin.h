#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/options/options.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn
{
// A stereo LV2 effect hosted by lilv, with the features JUCE's LV2 wrapper requires (urid map and
// unmap, options with the block lengths and the rate, bounded block length). Its parameters are
// its control input ports (other than the enabled and freeWheeling ports), which start at their
// defaults and can be set by symbol; they can also be set by patch:Set messages on its atom port,
// which the plug-in still accepts. It renders offline (the freeWheeling port is on) unless told
// otherwise.
class LilvHostedPlugin
{
public:
    struct ScalePoint
    {
        std::string label;
        float value;
    };

    // One parameter's control port as the plug-in's Turtle declares it. `uri` is the property
    // that patch:Set and the plug-in's own patch:Set messages name: the plug-in's URI, ':', symbol.
    struct Parameter
    {
        std::string symbol, uri, label;
        float minimum = 0, maximum = 0, defaultValue = 0;
        bool stepped = false; // whole numbers only: a list, a toggle or an integer
        std::vector<ScalePoint> scalePoints;
    };

    // bundlePath: the plug-in's .lv2 folder, or empty to look in the LV2 path (LV2_PATH or the
    // system's folders). error() says why when ok() is false.
    LilvHostedPlugin (const std::string& bundlePath, const std::string& uri, double sampleRate, int maxBlockLength);
    ~LilvHostedPlugin();

    bool ok() const { return instance != nullptr; }
    const std::string& error() const { return errorMessage; }
    const std::vector<Parameter>& parameters() const { return declaredParameters; }

    // Sent as a patch:Set with the next run, in the parameter's own units.
    void setParameter (const std::string& parameterUri, float value);

    // For the next run and all after it. False when the plug-in has no control port of that symbol.
    bool setControl (const std::string& symbol, float value);

    // For the next run and all after it: whether the host renders offline.
    void setFreeWheeling (bool offline) { freeWheelingValue = offline ? 1.0f : 0.0f; }

    // Sends a patch:Get for all of the plug-in's properties with the next run.
    void requestValues() { valuesRequested = true; }

    // The patch:Set messages the plug-in sent since the last call: parameter URI and value.
    std::vector<std::pair<std::string, float>> takeSentValues();

    // The plug-in's state as a host saves it (Turtle), and restoring such a state, as a host does
    // when it reopens a session or loads a preset. Not during a run. With `ports`, the control
    // ports' values are saved and restored with it, as lilv does for hosts; without, the state is
    // the plug-in's own alone and the ports stay where they are.
    enum class Ports
    {
        included,
        left
    };
    std::string savedState (Ports ports = Ports::left);
    bool restoreState (const std::string& turtle, Ports ports = Ports::left);

    // In place is allowed: input and output may be the same channels. frames ≤ maxBlockLength.
    void run (const float* const* input, float* const* output, int frames);

    float latency() const { return latencyValue; }

private:
    void readParameters();
    float* controlOf (const char* symbol);
    void prepareControlSequence();
    void collectSentValues();

    UridMap urids;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string errorMessage;
    std::vector<Parameter> declaredParameters;

    float sampleRateOption;
    int32_t minBlockOption = 0, maxBlockOption;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;

    std::vector<uint32_t> audioInputs, audioOutputs;
    uint32_t controlInput = 0, notifyOutput = 0;
    float latencyValue = 0.0f, enabledValue = 1.0f, freeWheelingValue = 1.0f;
    std::vector<float> controlValues;                  // one per port; only control ports use theirs
    std::vector<uint64_t> controlBuffer, notifyBuffer; // 64-bit words keep atoms aligned
    std::vector<std::pair<LV2_URID, float>> pendingChanges;
    bool valuesRequested = false;
    std::vector<std::pair<std::string, float>> sentValues;
    LV2_Atom_Forge forge {};
};
} // namespace vorn
