/*
 * Hosts one LV2 plug-in through lilv for tests. The constructor loads the bundle, reads the
 * declared control inputs into parameters, builds the option and feature lists, instantiates,
 * connects ports to buffers owned by this object and activates; ok() is false if the plug-in was
 * missing or refused. Each run() writes the queued patch:Set and patch:Get messages into the
 * control atom buffer, connects the caller's audio channels, runs, and parses the plug-in's
 * patch:Set replies into sentValues. Saving and restoring state go through lilv, which reaches
 * control port values through controlOf().
 */
#include "LilvHostedPlugin.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <filesystem>

namespace vorn
{
namespace
{
// Sizes both atom buffers: 16384 bytes, or 2048 64-bit words, each.
constexpr size_t atomBufferBytes = 16384; // above what the plug-in's Turtle asks of the host

// A node from the world, owned here.
struct Node
{
    // Takes ownership of a node that lilv handed to the caller, and frees it at scope end.
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    // Copies are deleted so that a node is never freed twice.
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};
} // namespace

LilvHostedPlugin::LilvHostedPlugin (const std::string& bundlePath, const std::string& uri, double sampleRate, int maxBlockLength)
    : sampleRateOption (static_cast<float> (sampleRate)), maxBlockOption (maxBlockLength)
{
    world = lilv_world_new();
    // An empty path loads every bundle lilv finds; otherwise only the given bundle is loaded.
    if (bundlePath.empty())
    {
        lilv_world_load_all (world);
    }
    else
    {
        const std::string bundleUri = "file://" + std::filesystem::absolute (bundlePath).lexically_normal().string() + "/";
        Node bundle (lilv_new_uri (world, bundleUri.c_str()));
        lilv_world_load_bundle (world, bundle.node);
    }

    Node pluginUri (lilv_new_uri (world, uri.c_str()));
    // The plugin pointer belongs to the world, so it stays valid until the world is freed.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.node);
    if (plugin == nullptr)
    {
        errorMessage = "no plug-in " + uri + " in " + (bundlePath.empty() ? "the LV2 path" : bundlePath);
        // Leaves instance null, so ok() reports the failure and the destructor skips deactivation.
        return;
    }
    // Without this, the ports, ranges and scale points read next would not be known to the world.
    lilv_world_load_resource (world, lilv_plugin_get_uri (plugin)); // the Turtle beyond the manifest
    readParameters();

    const auto intType = urids.map (LV2_ATOM__Int);
    const auto floatType = urids.map (LV2_ATOM__Float);
    // The options point at members of this object, so they stay readable for the plug-in's whole
    // life; the all-zero entry ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_CORE__sampleRate), sizeof (float), floatType, &sampleRateOption },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    mapFeature = { LV2_URID__map, &urids.mapFeature };
    unmapFeature = { LV2_URID__unmap, &urids.unmapFeature };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The null pointer ends the feature array that lilv_plugin_instantiate reads.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
    {
        errorMessage = "the plug-in refused to instantiate";
        return;
    }

    Node audioClass (lilv_new_uri (world, LV2_CORE__AudioPort));
    Node atomClass (lilv_new_uri (world, LV2_ATOM__AtomPort));
    Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));
    Node inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
    Node enabled (lilv_new_uri (world, LV2_CORE__enabled));
    Node freeWheeling (lilv_new_uri (world, LV2_CORE__freeWheeling));
    Node latencyDesignation (lilv_new_uri (world, LV2_CORE__latency));

    // Both atom buffers start as zeroed 64-bit words; the control buffer is rewritten before each
    // run.
    controlBuffer.assign (atomBufferBytes / sizeof (uint64_t), 0);
    notifyBuffer.assign (atomBufferBytes / sizeof (uint64_t), 0);
    // Sized by port count so that a control port's value sits at its own index.
    controlValues.assign (lilv_plugin_get_num_ports (plugin), 0.0f);
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass.node);
        // Audio ports are only recorded here and are connected to the caller's buffers in each
        // run(). The atom input goes to controlBuffer and the atom output to notifyBuffer, with
        // the conditional both storing the index and choosing the buffer. Ports of any other class
        // get a null buffer.
        if (lilv_port_is_a (plugin, port, audioClass.node))
            (isInput ? audioInputs : audioOutputs).push_back (index);
        else if (lilv_port_is_a (plugin, port, atomClass.node))
            lilv_instance_connect_port (instance, isInput ? (controlInput = index) : (notifyOutput = index),
                                        isInput ? controlBuffer.data() : notifyBuffer.data());
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            // Each control port starts at its declared default, or at 0 when none is given.
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            if (defaultValue != nullptr)
                controlValues[index] = lilv_node_as_float (defaultValue);
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else
            lilv_instance_connect_port (instance, index, nullptr);
    }
    // Connected after the loop, so the enabled and freeWheeling ports read enabledValue and
    // freeWheelingValue instead of their controlValues slots; freeWheeling starts at 1, rendering
    // offline.
    if (const auto* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, enabled.node))
        lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), &enabledValue);
    if (const auto* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, freeWheeling.node))
        lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), &freeWheelingValue);
    // The latency output port writes into latencyValue, which latency() returns.
    if (lilv_plugin_has_latency (plugin))
        lilv_instance_connect_port (instance, lilv_plugin_get_latency_port_index (plugin), &latencyValue);

    // The forge maps its atom types through the same urid map the plug-in was given.
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    // Activated last, once every port has its buffer.
    lilv_instance_activate (instance);
}

LilvHostedPlugin::~LilvHostedPlugin()
{
    // Skipped when construction stopped before an instance existed.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    // Freed last, because plugin and every node came from the world.
    lilv_world_free (world);
}

void LilvHostedPlugin::readParameters()
{
    Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));
    Node inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
    Node designation (lilv_new_uri (world, LV2_CORE__designation));
    Node toggled (lilv_new_uri (world, LV2_CORE__toggled));
    Node integer (lilv_new_uri (world, LV2_CORE__integer));
    const std::string pluginUri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        Node designated (lilv_port_get (plugin, port, designation.node));
        // Parameters are the control inputs without an lv2:designation, which leaves out the
        // enabled and freeWheeling ports.
        if (! lilv_port_is_a (plugin, port, controlClass.node) || ! lilv_port_is_a (plugin, port, inputClass.node) || designated.node != nullptr)
            continue;
        Parameter parameter;
        parameter.symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        // Plug-in URI "urn:x" and symbol "gain" give "urn:x:gain".
        parameter.uri = pluginUri + ":" + parameter.symbol;
        Node name (lilv_port_get_name (plugin, port));
        parameter.label = lilv_node_as_string (name.node);
        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range (plugin, port, &defaultValue, &minimum, &maximum);
        parameter.defaultValue = lilv_node_as_float (defaultValue);
        parameter.minimum = lilv_node_as_float (minimum);
        parameter.maximum = lilv_node_as_float (maximum);
        // lilv_port_get_range hands the three nodes to the caller, so they are freed once read.
        for (auto* node : { defaultValue, minimum, maximum })
            lilv_node_free (node);
        LilvScalePoints* points = lilv_port_get_scale_points (plugin, port);
        LILV_FOREACH (scale_points, p, points)
        {
            const auto* point = lilv_scale_points_get (points, p);
            parameter.scalePoints.push_back ({ lilv_node_as_string (lilv_scale_point_get_label (point)),
                                               lilv_node_as_float (lilv_scale_point_get_value (point)) });
        }
        lilv_scale_points_free (points);
        // A port with scale points, or marked toggled or integer, takes whole values only.
        parameter.stepped = ! parameter.scalePoints.empty() || lilv_port_has_property (plugin, port, toggled.node)
                            || lilv_port_has_property (plugin, port, integer.node);
        // Sorted by value, whatever order the Turtle lists them in.
        std::sort (parameter.scalePoints.begin(), parameter.scalePoints.end(),
                   [] (const ScalePoint& a, const ScalePoint& b) { return a.value < b.value; });
        declaredParameters.push_back (parameter);
    }
}

void LilvHostedPlugin::setParameter (const std::string& parameterUri, float value)
{
    // The URI is mapped now and the change is held until prepareControlSequence() writes it;
    // several changes to one parameter are all sent, in order.
    pendingChanges.emplace_back (urids.map (parameterUri.c_str()), value);
}

float* LilvHostedPlugin::controlOf (const char* symbol)
{
    Node key (lilv_new_string (world, symbol));
    const auto* port = lilv_plugin_get_port_by_symbol (plugin, key.node);
    // Points into controlValues; null when no port has that symbol.
    return port != nullptr ? &controlValues[lilv_port_get_index (plugin, port)] : nullptr;
}

// Takes effect at the next run, since the connected port reads controlValues directly.
bool LilvHostedPlugin::setControl (const std::string& symbol, float value)
{
    auto* control = controlOf (symbol.c_str());
    if (control == nullptr)
        return false;
    *control = value;
    return true;
}

void LilvHostedPlugin::prepareControlSequence()
{
    // Each run restarts the forge at the start of controlBuffer, so the previous block's messages
    // are overwritten.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlBuffer.data()), atomBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    // One patch:Set object per queued change, all at frame 0, carrying the property URID and the
    // float value.
    for (const auto& [property, value] : pendingChanges)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, property);
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }
    // A patch:Get with no subject, sent once and then cleared.
    if (valuesRequested)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Get));
        lv2_atom_forge_pop (&forge, &object);
        valuesRequested = false;
    }
    // Closing the sequence writes its final size into the sequence header.
    lv2_atom_forge_pop (&forge, &sequence);
    pendingChanges.clear();

    // The plug-in's output sequence: the host announces its capacity before every run.
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*> (notifyBuffer.data());
    // 16384 minus the 8-byte atom header leaves 16376 bytes the plug-in may fill; the type stays 0
    // until the plug-in writes a sequence.
    notify->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    notify->atom.type = 0;
}

// Audio ports are reconnected on every call because the caller's channel pointers may change from
// block to block; the const_cast is there only because lilv's connect takes a non-const pointer.
void LilvHostedPlugin::run (const float* const* input, float* const* output, int frames)
{
    prepareControlSequence();
    for (size_t ch = 0; ch < audioInputs.size(); ++ch)
        lilv_instance_connect_port (instance, audioInputs[ch], const_cast<float*> (input[ch]));
    for (size_t ch = 0; ch < audioOutputs.size(); ++ch)
        lilv_instance_connect_port (instance, audioOutputs[ch], output[ch]);
    lilv_instance_run (instance, static_cast<uint32_t> (frames));
    // Read right after the run, before the next prepareControlSequence() resets the capacity
    // header.
    collectSentValues();
}

void LilvHostedPlugin::collectSentValues()
{
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*> (notifyBuffer.data());
    const auto objectType = urids.map (LV2_ATOM__Object), setType = urids.map (LV2_PATCH__Set);
    const auto propertyKey = urids.map (LV2_PATCH__property), valueKey = urids.map (LV2_PATCH__value);
    const auto uridType = urids.map (LV2_ATOM__URID), floatType = urids.map (LV2_ATOM__Float);
    // If the plug-in wrote no sequence, the type is still 0 and nothing is read.
    if (notify->atom.type != urids.map (LV2_ATOM__Sequence))
        return;
    LV2_ATOM_SEQUENCE_FOREACH (notify, event)
    {
        if (event->body.type != objectType)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, propertyKey, &property, valueKey, &value, 0);
        // Only patch:Set objects with a URID property and a float value are kept; every other
        // event is skipped.
        if (object->body.otype == setType && property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
            sentValues.emplace_back (urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                     reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
}

std::vector<std::pair<std::string, float>> LilvHostedPlugin::takeSentValues()
{
    // Returns the collected values and leaves the list empty.
    return std::exchange (sentValues, {});
}

std::string LilvHostedPlugin::savedState (Ports ports)
{
    // lilv calls this for each port it saves, with this object as self; a symbol without a control
    // port yields size 0 and null.
    const auto portValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<LilvHostedPlugin*> (self);
        const float* control = host.controlOf (symbol);
        *size = control != nullptr ? sizeof (float) : 0;
        *type = control != nullptr ? host.urids.map (LV2_ATOM__Float) : 0;
        return control;
    };
    const auto noPortValue = [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void* {
        *size = 0;
        *type = 0;
        return nullptr;
    };
    // The unary + turns each captureless lambda into the plain function pointer lilv takes. No
    // file directories are given, and the flags ask for plain, portable data.
    LilvState* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                                     ports == Ports::included ? +portValue : +noPortValue, this,
                                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr)
        return {};
    // The state is written as Turtle under that subject URI; a null result becomes an empty
    // string.
    char* text = lilv_state_to_string (world, &urids.mapFeature, &urids.unmapFeature, state, "urn:vorn:test:state", nullptr);
    std::string turtle = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

bool LilvHostedPlugin::restoreState (const std::string& turtle, Ports ports)
{
    LilvState* state = lilv_state_new_from_string (world, &urids.mapFeature, turtle.c_str());
    if (state == nullptr)
        return false;
    // Applies a saved port value only when it is a 4-byte atom:Float for an existing control port.
    const auto setPortValue = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
        auto& host = *static_cast<LilvHostedPlugin*> (self);
        if (float* control = host.controlOf (symbol); control != nullptr && size == sizeof (float) && type == host.urids.map (LV2_ATOM__Float))
            *control = *static_cast<const float*> (value);
    };
    // With Ports::left no port callback is passed, so any port values in the state are ignored.
    lilv_state_restore (state, instance, ports == Ports::included ? +setPortValue : nullptr, this, 0, features.data());
    lilv_state_free (state);
    // True once the Turtle parsed; the plug-in's own result from restoring is not reported.
    return true;
}
} // namespace vorn
