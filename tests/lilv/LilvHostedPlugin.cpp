#include "LilvHostedPlugin.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <filesystem>

namespace vorn
{
namespace
{
constexpr size_t atomBufferBytes = 16384; // above what the plug-in's Turtle asks of the host
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";

// A node from the world, owned here.
struct Node
{
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};

float floatOf (LilvWorld* world, const LilvNode* subject, const char* predicate)
{
    Node key (lilv_new_uri (world, predicate));
    Node value (lilv_world_get (world, subject, key.node, nullptr));
    return value.node != nullptr ? lilv_node_as_float (value.node) : 0.0f;
}

std::string stringOf (LilvWorld* world, const LilvNode* subject, const char* predicate)
{
    Node key (lilv_new_uri (world, predicate));
    Node value (lilv_world_get (world, subject, key.node, nullptr));
    return value.node != nullptr ? lilv_node_as_string (value.node) : "";
}
} // namespace

LilvHostedPlugin::LilvHostedPlugin (const std::string& bundlePath, const std::string& uri, double sampleRate, int maxBlockLength)
    : sampleRateOption (static_cast<float> (sampleRate)), maxBlockOption (maxBlockLength)
{
    world = lilv_world_new();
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
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.node);
    if (plugin == nullptr)
    {
        errorMessage = "no plug-in " + uri + " in " + (bundlePath.empty() ? "the LV2 path" : bundlePath);
        return;
    }
    lilv_world_load_resource (world, lilv_plugin_get_uri (plugin)); // the Turtle beyond the manifest
    readParameters();

    const auto intType = urids.map (LV2_ATOM__Int);
    const auto floatType = urids.map (LV2_ATOM__Float);
    options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_CORE__sampleRate), sizeof (float), floatType, &sampleRateOption },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    mapFeature = { LV2_URID__map, &urids.mapFeature };
    unmapFeature = { LV2_URID__unmap, &urids.unmapFeature };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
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

    controlBuffer.assign (atomBufferBytes / sizeof (uint64_t), 0);
    notifyBuffer.assign (atomBufferBytes / sizeof (uint64_t), 0);
    controlValues.assign (lilv_plugin_get_num_ports (plugin), 0.0f);
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass.node);
        if (lilv_port_is_a (plugin, port, audioClass.node))
            (isInput ? audioInputs : audioOutputs).push_back (index);
        else if (lilv_port_is_a (plugin, port, atomClass.node))
            lilv_instance_connect_port (instance, isInput ? (controlInput = index) : (notifyOutput = index),
                                        isInput ? controlBuffer.data() : notifyBuffer.data());
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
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
    if (const auto* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, enabled.node))
        lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), &enabledValue);
    if (const auto* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, freeWheeling.node))
        lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), &freeWheelingValue);
    if (lilv_plugin_has_latency (plugin))
        lilv_instance_connect_port (instance, lilv_plugin_get_latency_port_index (plugin), &latencyValue);

    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lilv_instance_activate (instance);
}

LilvHostedPlugin::~LilvHostedPlugin()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

void LilvHostedPlugin::readParameters()
{
    Node writable (lilv_new_uri (world, LV2_PATCH__writable));
    Node scalePointKey (lilv_new_uri (world, LV2_CORE__scalePoint));
    LilvNodes* found = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.node, nullptr);
    LILV_FOREACH (nodes, i, found)
    {
        const auto* node = lilv_nodes_get (found, i);
        Parameter parameter;
        parameter.uri = lilv_node_as_uri (node);
        parameter.label = stringOf (world, node, rdfsLabel);
        parameter.minimum = floatOf (world, node, LV2_CORE__minimum);
        parameter.maximum = floatOf (world, node, LV2_CORE__maximum);
        parameter.defaultValue = floatOf (world, node, LV2_CORE__default);
        LilvNodes* points = lilv_world_find_nodes (world, node, scalePointKey.node, nullptr);
        LILV_FOREACH (nodes, p, points)
        {
            const auto* point = lilv_nodes_get (points, p);
            parameter.scalePoints.push_back ({ stringOf (world, point, rdfsLabel), floatOf (world, point, rdfValue) });
        }
        lilv_nodes_free (points);
        declaredParameters.push_back (parameter);
    }
    lilv_nodes_free (found);
}

void LilvHostedPlugin::setParameter (const std::string& parameterUri, float value)
{
    pendingChanges.emplace_back (urids.map (parameterUri.c_str()), value);
}

bool LilvHostedPlugin::setControl (const std::string& symbol, float value)
{
    Node key (lilv_new_string (world, symbol.c_str()));
    const auto* port = lilv_plugin_get_port_by_symbol (plugin, key.node);
    if (port == nullptr)
        return false;
    controlValues[lilv_port_get_index (plugin, port)] = value;
    return true;
}

void LilvHostedPlugin::prepareControlSequence()
{
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlBuffer.data()), atomBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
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
    if (valuesRequested)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Get));
        lv2_atom_forge_pop (&forge, &object);
        valuesRequested = false;
    }
    lv2_atom_forge_pop (&forge, &sequence);
    pendingChanges.clear();

    // The plug-in's output sequence: the host announces its capacity before every run.
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*> (notifyBuffer.data());
    notify->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    notify->atom.type = 0;
}

void LilvHostedPlugin::run (const float* const* input, float* const* output, int frames)
{
    prepareControlSequence();
    for (size_t ch = 0; ch < audioInputs.size(); ++ch)
        lilv_instance_connect_port (instance, audioInputs[ch], const_cast<float*> (input[ch]));
    for (size_t ch = 0; ch < audioOutputs.size(); ++ch)
        lilv_instance_connect_port (instance, audioOutputs[ch], output[ch]);
    lilv_instance_run (instance, static_cast<uint32_t> (frames));
    collectSentValues();
}

void LilvHostedPlugin::collectSentValues()
{
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*> (notifyBuffer.data());
    const auto objectType = urids.map (LV2_ATOM__Object), setType = urids.map (LV2_PATCH__Set);
    const auto propertyKey = urids.map (LV2_PATCH__property), valueKey = urids.map (LV2_PATCH__value);
    const auto uridType = urids.map (LV2_ATOM__URID), floatType = urids.map (LV2_ATOM__Float);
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
        if (object->body.otype == setType && property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
            sentValues.emplace_back (urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                     reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
}

std::vector<std::pair<std::string, float>> LilvHostedPlugin::takeSentValues()
{
    return std::exchange (sentValues, {});
}

// Control ports are not part of the state here: the plug-in's parameters are its properties.
std::string LilvHostedPlugin::savedState()
{
    const auto noPortValue = [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void* {
        *size = 0;
        *type = 0;
        return nullptr;
    };
    LilvState* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                                     noPortValue, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr)
        return {};
    char* text = lilv_state_to_string (world, &urids.mapFeature, &urids.unmapFeature, state, "urn:vorn:test:state", nullptr);
    std::string turtle = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

bool LilvHostedPlugin::restoreState (const std::string& turtle)
{
    LilvState* state = lilv_state_new_from_string (world, &urids.mapFeature, turtle.c_str());
    if (state == nullptr)
        return false;
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    lilv_state_free (state);
    return true;
}
} // namespace vorn
