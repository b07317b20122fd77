#include "Batch.h"

#include "AudioFiles.h"
#include "CommandLineText.h"
#include "FileIdentity.h"
#include "TemporaryOutput.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace vorn
{
namespace
{
constexpr const char* pictureExtension = ".png";

// The audio files of an input folder with where each goes under the output folder. Subfolders are
// searched with --recursive, once each however they are linked; the output and picture folders are
// never searched; without --recursive each subfolder is named as skipped. A name that is not UTF-8
// cannot be carried through to an output's name: it is named as skipped.
struct FolderSearch
{
    const bool recursive;
    juce::StringArray& notices;
    const std::vector<FileIdentity> excluded;
    std::set<FileIdentity> visited {};

    // Adds each file with its path relative to the folder first searched.
    void search (const juce::File& folder, const juce::String& relative, std::vector<std::pair<juce::File, juce::String>>& found)
    {
        if (! visited.insert (FileIdentity (folder)).second)
            return;

        std::vector<juce::File> children;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
        {
            const auto name = entry.path().filename().string();
            if (name.empty() || name.front() == '.')
                continue;
            if (! CommandLineText::isUtf8 (name))
                notices.add (folder.getFullPathName() + "/" + CommandLineText::printable (name)
                             + ": skipped: its name is not valid UTF-8 (rename it to render it)");
            else
                children.push_back (folder.getChildFile (juce::String::fromUTF8 (name.c_str(), static_cast<int> (name.size()))));
        }
        std::sort (children.begin(), children.end(),
                   [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName()) < 0; });
        for (const auto& child : children)
        {
            const auto path = relative.isEmpty() ? child.getFileName() : relative + "/" + child.getFileName();
            if (child.isDirectory())
            {
                const FileIdentity identity (child);
                if (std::find (excluded.begin(), excluded.end(), identity) != excluded.end())
                    continue;
                if (recursive)
                    search (child, path, found);
                else
                    notices.add (child.getFullPathName() + ": a folder inside a folder, skipped (give --recursive to render it too)");
            }
            else if (AudioFiles::extensions().contains (child.getFileExtension(), true))
            {
                found.emplace_back (child, path);
            }
        }
    }
};

// Refuses outputs and pictures that would destroy a file the render reads (an input, the preset
// file) or another job's output or picture, whatever names or links lead to them, and those that
// are not regular files. Returns every file some job will write, with that job's input.
std::map<FileIdentity, juce::File> checkOutputs (std::vector<JobPlan>& jobs, const juce::File& presetFile, bool foldersMayBeMade)
{
    std::map<FileIdentity, size_t> inputs;
    for (size_t i = 0; i < jobs.size(); ++i)
        inputs.emplace (FileIdentity (jobs[i].input), i);
    const std::optional<FileIdentity> preset = presetFile != juce::File() ? std::optional<FileIdentity> (presetFile) : std::nullopt;

    std::map<FileIdentity, juce::File> written;
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        auto& job = jobs[i];
        if (job.error.isNotEmpty())
            continue;
        const auto refuse = [&job] (const juce::String& message) {
            if (job.error.isEmpty())
                job.error = message;
        };

        std::vector<FileIdentity> targets;
        for (const auto& [what, file] : { std::pair ("output", job.output), std::pair ("picture", job.picture) })
        {
            if (file == juce::File())
                continue;
            const FileIdentity identity (file);
            const auto named = juce::String ("the ") + what + " " + file.getFullPathName();
            if (const auto found = inputs.find (identity); found != inputs.end())
                refuse (named + (found->second == i ? " is the input itself" : " is the input " + jobs[found->second].input.getFullPathName()));
            if (preset.has_value() && identity == *preset)
                refuse (named + " is the --preset-file");
            if (const auto found = written.find (identity); found != written.end())
                refuse ("writes to the same file as " + found->second.getFullPathName());
            if (const auto problem = TemporaryOutput::problemWithTarget (file, foldersMayBeMade); problem.isNotEmpty())
                refuse (juce::String (what) + ": " + problem);
            targets.push_back (identity);
        }
        if (targets.size() == 2 && targets[0] == targets[1])
            refuse ("the picture and the output are the same file, " + job.output.getFullPathName());

        if (job.error.isEmpty())
            for (const auto& identity : targets)
                written.emplace (identity, job.input);
    }
    return written;
}

// The JSON file must be writable and be none of the files the render reads or writes: a usage
// error, found before anything is rendered. Its folder must exist, unless it is the output folder,
// which is made.
juce::String checkJson (const juce::File& json, const juce::File& outDir, const std::vector<JobPlan>& jobs,
                        const juce::File& presetFile, const std::map<FileIdentity, juce::File>& written)
{
    const auto name = "--json: " + json.getFullPathName();
    const bool folderIsMade = outDir != juce::File() && json.getParentDirectory() == outDir;
    if (const auto problem = TemporaryOutput::problemWithTarget (json, folderIsMade); problem.isNotEmpty())
        return "--json: " + problem + " (\"-\" writes to standard output)";
    const FileIdentity identity (json);
    for (const auto& job : jobs)
        if (identity == FileIdentity (job.input))
            return name + " is an input";
    if (presetFile != juce::File() && identity == FileIdentity (presetFile))
        return name + " is the --preset-file";
    if (const auto found = written.find (identity); found != written.end())
        return name + " is also the output or picture of " + found->second.getFullPathName();
    return {};
}

// A folder for outputs may be missing (it is made when a job first writes into it), but not be a
// file, nor lie under one.
juce::String checkFolder (const char* option, const juce::File& folder)
{
    if (folder.isDirectory())
        return {};
    const auto problem = folder.exists() ? folder.getFullPathName() + " is a file, not a folder" : TemporaryOutput::problemWithTarget (folder, true);
    return problem.isEmpty() ? problem : juce::String (option) + ": " + problem;
}

BatchPlan planSingle (const RenderOptions& options)
{
    BatchPlan plan;
    const auto& positionals = options.positionals;
    if (positionals.size() != 2)
    {
        plan.error = positionals.size() < 2 ? "give an input and an output file (see --help)"
                                            : "several inputs need --out-dir DIR (see --help)";
        return plan;
    }
    JobPlan job { fromWorkingFolder (positionals[0]), fromWorkingFolder (positionals[1]), {}, {} };
    if (job.input.isDirectory())
        plan.error = positionals[0] + " is a folder: render folders with --out-dir DIR";
    else if (job.output.isDirectory())
        plan.error = positionals[1] + " is a folder: to write into a folder use --out-dir DIR";
    // A picture that cannot be written fails the job, as an output does (see checkOutputs).
    if (options.png.isNotEmpty())
    {
        job.picture = fromWorkingFolder (options.png);
        if (plan.error.isEmpty() && ! options.png.endsWithIgnoreCase (pictureExtension))
            plan.error = "--png: " + options.png.quoted() + " does not end in .png; the picture is a PNG, so name it so";
    }
    plan.jobs.push_back (job);
    return plan;
}

BatchPlan planFolder (const RenderOptions& options)
{
    BatchPlan plan;
    if (options.positionals.isEmpty())
    {
        plan.error = "give at least one input file or folder (see --help)";
        return plan;
    }

    const auto outDir = fromWorkingFolder (options.outDir);
    const auto pictureDir = options.png.isNotEmpty() ? fromWorkingFolder (options.png) : juce::File();
    plan.error = checkFolder ("--out-dir", outDir);
    if (plan.error.isEmpty() && pictureDir != juce::File())
        plan.error = checkFolder ("--png", pictureDir);
    if (plan.error.isNotEmpty())
        return plan;

    std::vector<FileIdentity> excluded { FileIdentity (outDir) };
    if (pictureDir != juce::File())
        excluded.emplace_back (pictureDir);

    std::set<FileIdentity> seen;
    for (const auto& path : options.positionals)
    {
        const auto input = fromWorkingFolder (path);
        std::vector<std::pair<juce::File, juce::String>> inputs;
        if (input.isDirectory())
            FolderSearch { options.recursive, plan.notices, excluded }.search (input, {}, inputs);
        else
            inputs.emplace_back (input, input.getFileName());

        if (inputs.empty())
            plan.jobs.push_back ({ input, {}, {}, "is a folder with no " + AudioFiles::formatList() + " files" });

        for (const auto& [file, relative] : inputs)
        {
            // The same file named twice (by the same path, or through a folder and by itself) is
            // rendered once.
            if (const FileIdentity identity (file); identity.exists() && ! seen.insert (identity).second)
            {
                plan.notices.add (file.getFullPathName() + ": given more than once; rendered once");
                continue;
            }
            JobPlan job { file, outDir.getChildFile (relative), {}, {} };
            if (pictureDir != juce::File())
                job.picture = pictureDir.getChildFile (relative + pictureExtension);
            plan.jobs.push_back (job);
        }
    }
    return plan;
}
} // namespace

BatchPlan planJobs (const RenderOptions& options)
{
    auto plan = options.outDir.isEmpty() ? planSingle (options) : planFolder (options);
    if (plan.error.isNotEmpty())
        return plan;
    const auto presetFile = options.presetFile.isNotEmpty() ? fromWorkingFolder (options.presetFile) : juce::File();
    const auto written = checkOutputs (plan.jobs, presetFile, options.outDir.isNotEmpty());
    if (options.json.isNotEmpty() && options.json != "-")
        plan.error = checkJson (fromWorkingFolder (options.json), options.outDir.isNotEmpty() ? fromWorkingFolder (options.outDir) : juce::File(),
                                plan.jobs, presetFile, written);
    return plan;
}
} // namespace vorn
