/*
 * Turns the preloaded guard's raw records into findings that say whose code made each call. Every
 * guard entry point is looked up by name at run time, so this code builds and links whether or not
 * the guard is loaded. collect() places each recorded return address in a module at an offset with
 * dladdr, and names all frames of one module in a single addr2line run. It then labels each call
 * by the frames its stack passed through. The guard's own table is the only state, and findings
 * cover what it recorded since the last clear.
 */
#include "GuardReport.h"

#include <dlfcn.h>

#include <map>

namespace vorn
{
namespace GuardReport
{
namespace
{
// Searches every object loaded into the process, the preloaded guard included, for the symbol, and
// yields null when nothing exports it.
template <typename Function>
Function* guardFunction (const char* name)
{
    return reinterpret_cast<Function*> (dlsym (RTLD_DEFAULT, name));
}

// Where each frame's module was loaded, and its offset there, as addr2line wants it.
struct Frame
{
    juce::String module;
    std::uintptr_t offset = 0;
    juce::String function;
};

// A frame counts as the plug-in's only when its module path lies inside a Vorn VST3 or LV2 bundle
// folder.
bool isPluginModule (const juce::String& module)
{
    return module.contains ("/Vorn.vst3/") || module.contains ("/Vorn.lv2/");
}

// Everything in the plug-in binary that is not JUCE, the VST3 SDK or the standard library is ours.
bool isOurFunction (const juce::String& function)
{
    // "void juce::Foo::bar<float>(...)": the qualified name follows the return type, if any.
    const auto name = function.upToFirstOccurrenceOf ("<", false, false)
                          .upToFirstOccurrenceOf ("(", false, false)
                          .fromLastOccurrenceOf (" ", false, false);
    for (const auto* foreign : { "juce::", "Steinberg::", "std::", "__gnu_cxx::", "lv2_", "GetPluginFactory",
                                 "ModuleEntry", "ModuleExit", "??" })
        if (name.startsWith (foreign))
            return false;
    // An empty name, as left by a frame that was never symbolised, does not count as ours.
    return name.isNotEmpty();
}

// JUCE's parameters tell their listeners of every change under a lock of their own; the wrappers
// must go through it, or the parameter state would never hear of the host's change.
bool isParameterNotification (const juce::String& function)
{
    // The method is matched anywhere in the demangled name, so any frame inside it counts.
    return function.contains ("juce::AudioProcessorParameter::sendValueChangedMessageToListeners");
}

// Names the frames of one module in a single addr2line call.
void symbolise (const juce::String& module, std::vector<Frame*>& frames)
{
    // -f prints each address's function before its file and line, and -C demangles; the offsets
    // are relative to the module's load base, as computed in collect().
    juce::StringArray command { "addr2line", "-f", "-C", "-e", module };
    for (auto* frame : frames)
        command.add ("0x" + juce::String::toHexString (static_cast<juce::int64> (frame->offset)));
    juce::ChildProcess addr2line;
    if (! addr2line.start (command, juce::ChildProcess::wantStdOut))
        return;
    const auto lines = juce::StringArray::fromLines (addr2line.readAllProcessOutput().trim());
    for (size_t i = 0; i < frames.size() && static_cast<int> (2 * i) < lines.size(); ++i)
        frames[i]->function = lines[static_cast<int> (2 * i)];
}
} // namespace

juce::String describe (Source source)
{
    switch (source)
    {
        case Source::ours: return "our code";
        case Source::wrapper: return "JUCE's plug-in wrapper";
        case Source::parameterNotification: return "JUCE's parameter notification";
        case Source::hosting: return "JUCE's hosting code";
    }
    // Reached only with a value outside the listed cases.
    return {};
}

juce::String describe (VornGuardCall call)
{
    switch (call)
    {
        case vornGuardMalloc: return "malloc";
        case vornGuardCalloc: return "calloc";
        case vornGuardRealloc: return "realloc";
        case vornGuardFree: return "free";
        case vornGuardPosixMemalign: return "posix_memalign";
        case vornGuardMutexLock: return "pthread_mutex_lock";
    }
    return {};
}

bool guardAvailable()
{
    return guardFunction<void (int)> ("vornGuardArm") != nullptr;
}

ScopedArm::ScopedArm()
{
    guardFunction<void (int)> ("vornGuardArm") (1);
}

ScopedArm::~ScopedArm()
{
    guardFunction<void (int)> ("vornGuardArm") (0);
}

int recordedCalls()
{
    return guardFunction<int()> ("vornGuardRecordCount")();
}

void clear()
{
    guardFunction<void()> ("vornGuardClear")();
}

std::vector<Finding> collect()
{
    // Calls beyond the table's room were counted but not stored, so only the first
    // VORN_GUARD_MAX_RECORDS can be attributed.
    const int count = juce::jmin (recordedCalls(), VORN_GUARD_MAX_RECORDS);
    auto* recordAt = guardFunction<const VornGuardRecord*(int)> ("vornGuardRecord");

    std::vector<std::vector<Frame>> stacks;
    std::vector<VornGuardCall> calls;
    std::map<juce::String, std::vector<Frame*>> framesByModule;
    for (int index = 0; index < count; ++index)
    {
        const auto* record = recordAt (index);
        calls.push_back (record->call);
        auto& stack = stacks.emplace_back();
        for (int depth = 0; depth < record->depth; ++depth)
        {
            Dl_info info {};
            // Return addresses point after the call: step back into the calling instruction.
            const auto address = reinterpret_cast<std::uintptr_t> (record->frames[depth]) - 1;
            // A frame whose address dladdr cannot place in a loaded module is dropped. Example:
            // return address 0x7f0000001240 in a module based at 0x7f0000000000 gives address
            // 0x7f000000123f and offset 0x123f.
            if (dladdr (reinterpret_cast<void*> (address), &info) == 0 || info.dli_fname == nullptr)
                continue;
            stack.push_back ({ info.dli_fname, address - reinterpret_cast<std::uintptr_t> (info.dli_fbase), {} });
        }
    }
    // Frames are grouped only after every stack is complete, because pointers to a stack's frames
    // would be invalidated while that stack is still growing.
    for (auto& stack : stacks)
        for (auto& frame : stack)
            framesByModule[frame.module].push_back (&frame);
    // One addr2line process per module rather than one per frame.
    for (auto& [module, frames] : framesByModule)
        symbolise (module, frames);

    std::vector<Finding> findings;
    for (size_t index = 0; index < stacks.size(); ++index)
    {
        // Hosting is the default, so a stack with no plug-in frame keeps it.
        Finding finding { calls[index], Source::hosting, {} };
        bool inPlugin = false, inOurs = false, notifying = false;
        for (const auto& frame : stacks[index])
        {
            const bool plugin = isPluginModule (frame.module);
            inPlugin = inPlugin || plugin;
            inOurs = inOurs || (plugin && isOurFunction (frame.function));
            notifying = notifying || (plugin && isParameterNotification (frame.function));
            finding.stack << "    " << frame.function << " @" << juce::String::toHexString ((juce::int64) frame.offset) << "  (" << juce::File (frame.module).getFileName() << ")\n";
        }
        // Any frame of ours wins over parameter notification, which wins over any other plug-in
        // frame. For example, a stack through both our code and sendValueChangedMessageToListeners
        // counts as ours.
        if (inOurs)
            finding.source = Source::ours;
        else if (notifying)
            finding.source = Source::parameterNotification;
        else if (inPlugin)
            finding.source = Source::wrapper;
        findings.push_back (finding);
    }
    return findings;
}
} // namespace GuardReport
} // namespace vorn
