#include "BatchPlan.h"

#include "AudioFiles.h"
#include "FileIdentity.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace vorn
{
namespace
{
constexpr const char* pictureExtension = ".png";

juce::File fromWorkingFolder (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool isHidden (const juce::File& file)
{
    return file.getFileName().startsWithChar ('.');
}

// The entries of a folder whose names are not valid UTF-8, which a juce::File cannot name: each
// is told as skipped, with the bytes it cannot spell written as \xNN.
void noteUnnamable (const juce::File& folder, juce::StringArray& notices)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
    {
        const std::string name = entry.path().filename().native();
        if (name.empty() || name[0] == '.' || juce::CharPointer_UTF8::isValidString (name.c_str(), static_cast<int> (name.size())))
            continue;
        juce::String spelled;
        for (const char c : name)
        {
            const auto byte = static_cast<unsigned char> (c);
            spelled << (byte < 0x80 ? juce::String::charToString (static_cast<juce::juce_wchar> (byte))
                                    : "\\x" + juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2));
        }
        notices.add (folder.getFullPathName() + "/" + spelled + ": skipped: its name is not valid UTF-8 (rename it to render it)");
    }
}

struct ByName
{
    static int compareElements (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compareNatural (b.getFileName());
    }
};

// The audio files of an input folder with where each goes under the output folder. Subfolders are
// searched with --recursive, once each however they are linked; the output and picture folders are
// never searched; without --recursive each subfolder is named as skipped.
class FolderSearch
{
public:
    FolderSearch (bool searchSubfolders, juce::StringArray& skippedNotices, std::vector<FileIdentity> excludedFolders)
        : recursive (searchSubfolders), notices (skippedNotices), excluded (std::move (excludedFolders))
    {
    }

    // Each file with its path relative to the searched folder.
    std::vector<std::pair<juce::File, juce::String>> run (const juce::File& folder)
    {
        std::vector<std::pair<juce::File, juce::String>> found;
        search (folder, {}, found);
        return found;
    }

private:
    void search (const juce::File& folder, const juce::String& relative, std::vector<std::pair<juce::File, juce::String>>& found)
    {
        struct stat status
        {
        };
        if (::stat (folder.getFullPathName().toRawUTF8(), &status) != 0 || ! visited.insert ({ status.st_dev, status.st_ino }).second)
            return;

        noteUnnamable (folder, notices);
        auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
        ByName order;
        children.sort (order);
        for (const auto& child : children)
        {
            if (isHidden (child) || ! child.exists()) // a name that is not valid UTF-8 is told above
                continue;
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

    const bool recursive;
    juce::StringArray& notices;
    const std::vector<FileIdentity> excluded;
    std::set<std::pair<dev_t, ino_t>> visited;
};

// Refuses outputs and pictures that would destroy an input, the JSON file, or another job's
// output or picture, whatever names or links lead to them.
void checkOutputs (std::vector<JobPlan>& jobs, const juce::File& json)
{
    struct Identities
    {
        FileIdentity input, output, picture;
    };
    std::vector<Identities> identities;
    identities.reserve (jobs.size());
    for (const auto& job : jobs)
        identities.push_back ({ FileIdentity (job.input), FileIdentity (job.output), FileIdentity (job.picture) });
    const std::optional<FileIdentity> jsonIdentity = json != juce::File() ? std::optional<FileIdentity> (FileIdentity (json)) : std::nullopt;

    for (size_t i = 0; i < jobs.size(); ++i)
    {
        auto& job = jobs[i];
        if (job.error.isNotEmpty())
            continue;
        const bool hasPicture = job.picture != juce::File();
        const auto refuse = [&job] (const juce::String& message) {
            if (job.error.isEmpty())
                job.error = message;
        };

        if (identities[i].output == identities[i].input)
            refuse ("the output " + job.output.getFullPathName() + " is the input itself");
        if (hasPicture && identities[i].picture == identities[i].input)
            refuse ("the picture " + job.picture.getFullPathName() + " is the input itself");
        if (hasPicture && identities[i].picture == identities[i].output)
            refuse ("the picture and the output are the same file, " + job.output.getFullPathName());
        if (jsonIdentity.has_value() && (identities[i].output == *jsonIdentity || (hasPicture && identities[i].picture == *jsonIdentity)))
            refuse ("the output or picture is the --json file " + json.getFullPathName());

        for (size_t other = 0; other < jobs.size(); ++other)
        {
            if (other == i)
                continue;
            if (identities[i].output == identities[other].input)
                refuse ("the output " + job.output.getFullPathName() + " is the input " + jobs[other].input.getFullPathName());
            if (hasPicture && identities[i].picture == identities[other].input)
                refuse ("the picture " + job.picture.getFullPathName() + " is the input " + jobs[other].input.getFullPathName());
            if (other < i && jobs[other].error.isEmpty() && jobs[other].output != juce::File()
                && (identities[i].output == identities[other].output || identities[i].output == identities[other].picture
                    || (hasPicture && (identities[i].picture == identities[other].picture || identities[i].picture == identities[other].output))))
                refuse ("writes to the same file as " + jobs[other].input.getFullPathName());
        }
    }
}

juce::String checkPictureName (const juce::String& png)
{
    if (! png.endsWithIgnoreCase (pictureExtension))
        return "--png: " + png.quoted() + " does not end in .png; the picture is a PNG, so name it so";
    return {};
}

juce::String prepareFolder (const char* option, const juce::File& folder)
{
    if (folder.existsAsFile())
        return juce::String (option) + ": " + folder.getFullPathName() + " is a file, not a folder";
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::String (option) + ": cannot create the folder " + folder.getFullPathName();
    return {};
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
    if (options.png.isNotEmpty() && plan.error.isEmpty())
    {
        job.picture = fromWorkingFolder (options.png);
        if (const auto error = checkPictureName (options.png); error.isNotEmpty())
            plan.error = error;
        else if (job.picture.isDirectory())
            plan.error = "--png: " + options.png + " is a folder";
        else if (! job.picture.getParentDirectory().isDirectory())
            plan.error = "--png: the folder " + job.picture.getParentDirectory().getFullPathName() + " does not exist";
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
    plan.error = prepareFolder ("--out-dir", outDir);
    if (plan.error.isEmpty() && pictureDir != juce::File())
        plan.error = prepareFolder ("--png", pictureDir);
    if (plan.error.isNotEmpty())
        return plan;

    std::vector<FileIdentity> excluded { FileIdentity (outDir) };
    if (pictureDir != juce::File())
        excluded.emplace_back (pictureDir);

    for (const auto& path : options.positionals)
    {
        const auto input = fromWorkingFolder (path);
        std::vector<std::pair<juce::File, juce::String>> inputs;
        if (input.isDirectory())
            inputs = FolderSearch (options.recursive, plan.notices, excluded).run (input);
        else
            inputs.emplace_back (input, input.getFileName());

        if (inputs.empty())
            plan.jobs.push_back ({ input, {}, {}, "is a folder with no " + AudioFiles::formatList() + " files" });

        for (const auto& [file, relative] : inputs)
        {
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
    const auto json = options.json.isNotEmpty() && options.json != "-" ? fromWorkingFolder (options.json) : juce::File();
    if (plan.error.isEmpty() && json != juce::File())
        for (const auto& job : plan.jobs)
            if (FileIdentity (json) == FileIdentity (job.input))
                plan.error = "--json: " + json.getFullPathName() + " is an input";
    if (plan.error.isEmpty())
        checkOutputs (plan.jobs, json);
    return plan;
}
} // namespace vorn
