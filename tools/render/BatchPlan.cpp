#include "BatchPlan.h"

#include "AudioFiles.h"

namespace
{
juce::File fromWorkingFolder (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

struct ByName
{
    static int compareElements (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compareNatural (b.getFileName());
    }
};

juce::Array<juce::File> audioFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> found;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (AudioFiles::extensions().contains (file.getFileExtension(), true))
            found.add (file);
    ByName order;
    found.sort (order);
    return found;
}

// Refuses outputs that would destroy an input or another job's output.
void checkOutputs (std::vector<JobPlan>& jobs)
{
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        auto& job = jobs[i];
        if (job.error.isNotEmpty())
            continue;
        for (size_t other = 0; other < jobs.size() && job.error.isEmpty(); ++other)
            if (job.output == jobs[other].input)
                job.error = other == i ? "the output would overwrite the input" : "the output would overwrite the input "
                                                                                          + jobs[other].input.getFullPathName();
        for (size_t earlier = 0; earlier < i && job.error.isEmpty(); ++earlier)
            if (job.output == jobs[earlier].output && jobs[earlier].error.isEmpty())
                job.error = "has the same output as " + jobs[earlier].input.getFullPathName();
    }
}
} // namespace

BatchPlan planJobs (const RenderOptions& options)
{
    BatchPlan plan;
    const auto& positionals = options.positionals;

    if (options.outDir.isEmpty())
    {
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
        if (options.png.isNotEmpty())
        {
            job.picture = fromWorkingFolder (options.png);
            if (! job.picture.getParentDirectory().isDirectory())
                plan.error = "--png: the folder " + job.picture.getParentDirectory().getFullPathName() + " does not exist";
            else if (job.picture.isDirectory())
                plan.error = "--png: " + options.png + " is a folder";
        }
        plan.jobs.push_back (job);
        checkOutputs (plan.jobs);
        return plan;
    }

    if (positionals.isEmpty())
    {
        plan.error = "give at least one input file or folder (see --help)";
        return plan;
    }

    const auto outDir = fromWorkingFolder (options.outDir);
    const auto pictureDir = options.png.isNotEmpty() ? fromWorkingFolder (options.png) : juce::File();
    for (const auto& folder : { outDir, pictureDir })
        if (folder != juce::File() && ! folder.isDirectory() && ! folder.createDirectory())
        {
            plan.error = "cannot create the folder " + folder.getFullPathName();
            return plan;
        }

    for (const auto& path : positionals)
    {
        const auto input = fromWorkingFolder (path);
        juce::Array<juce::File> inputs;
        if (input.isDirectory())
            inputs = audioFilesIn (input);
        else
            inputs.add (input);

        if (inputs.isEmpty())
            plan.jobs.push_back ({ input, {}, {}, "is a folder with no " + AudioFiles::formatList() + " files" });

        for (const auto& file : inputs)
        {
            JobPlan job { file, outDir.getChildFile (file.getFileName()), {}, {} };
            if (pictureDir != juce::File())
                job.picture = pictureDir.getChildFile (file.getFileName() + ".png");
            plan.jobs.push_back (job);
        }
    }
    checkOutputs (plan.jobs);
    return plan;
}
