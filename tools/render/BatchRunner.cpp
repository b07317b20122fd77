#include "Batch.h"

#include "FileRender.h"
#include "ProcessorSettings.h"
#include "RenderPicture.h"
#include "Summary.h"
#include "TemporaryOutput.h"

#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr auto progressInterval = std::chrono::milliseconds (100);
// Work done sooner than this shows no bar at all.
constexpr auto progressDelay = std::chrono::milliseconds (500);
constexpr int barWidth = 30;

// One line on standard error, redrawn in place, only when standard error is a terminal.
class ProgressBar
{
public:
    // `fraction` of the whole batch is done, `finished` of `total` files.
    void show (float fraction, int finished, int total)
    {
        if (! enabled)
            return;
        const float clamped = juce::jlimit (0.0f, 1.0f, fraction);
        const int filled = juce::roundToInt (clamped * barWidth);
        const auto line = "\r[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled)
                          + "] " + juce::String (juce::roundToInt (clamped * 100.0f)).paddedLeft (' ', 3) + " %  "
                          + juce::String (finished) + " of " + juce::String (total) + (total == 1 ? " file" : " files");
        std::fputs (line.toRawUTF8(), stderr);
        std::fflush (stderr);
        shown = true;
    }

    // Takes the bar off the line, so that other output starts on a clean line.
    void clear()
    {
        if (! shown)
            return;
        std::fputs ("\r\033[K", stderr);
        std::fflush (stderr);
        shown = false;
    }

    void print (std::FILE* stream, const juce::String& text)
    {
        clear();
        std::fputs (text.toRawUTF8(), stream);
        std::fflush (stream);
    }

private:
    const bool enabled = ::isatty (STDERR_FILENO) != 0;
    bool shown = false;
};

// The folders a batch writes into (the output and picture folders, and with --recursive their
// subfolders) are made only as a job is about to write there, and those still empty at the end
// (every job in them failed) are taken away again. (A single output's folder must exist: a
// mistyped folder is not silently made.)
class FolderMaker
{
public:
    juce::String makeFor (const JobPlan& plan)
    {
        for (const auto& file : { plan.output, plan.picture })
            if (file != juce::File())
                if (const auto error = make (file.getParentDirectory()); error.isNotEmpty())
                    return error;
        return {};
    }

    // The folder and those above it that are missing.
    juce::String make (const juce::File& folder)
    {
        if (folder.isDirectory())
            return {};
        if (const auto parentError = make (folder.getParentDirectory()); parentError.isNotEmpty())
            return parentError;
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
            made.push_back (folder);
        else if (errno != EEXIST)
            return "cannot create the folder " + folder.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";
        return {};
    }

    void removeEmpty()
    {
        // Deepest first; a folder that holds anything stays.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ::rmdir (it->getFullPathName().toRawUTF8());
        made.clear();
    }

private:
    std::vector<juce::File> made;
};

struct RunningJob
{
    RunningJob (const JobPlan& job, size_t position) : plan (job), index (position) {}

    const JobPlan& plan;
    const size_t index;
    std::unique_ptr<VornAudioProcessor> processor;
    std::atomic<float> progress { 0.0f };
    RenderResult result;
    std::thread thread;
    std::atomic<bool> finished { false }; // set once `result` is complete
};

class Runner
{
public:
    Runner (const BatchPlan& batch, const RenderOptions& renderOptions, int parallelJobs)
        : jobs (batch.jobs), options (renderOptions), parallel (juce::jmax (1, parallelJobs)),
          // With the JSON on standard output, the summaries for people go to standard error.
          summaryStream (renderOptions.json == "-" ? stderr : stdout), jsonEntries (batch.jobs.size())
    {
        for (const auto& notice : batch.notices)
            bar.print (stderr, "vorn-render: " + notice + "\n");
    }

    int run()
    {
        while (next < jobs.size() || ! running.empty())
        {
            startJobs();
            waitForProgress();
            completeFinishedJobs();
            showProgress();
        }
        bar.clear();
        if (jobs.size() > 1)
            bar.print (summaryStream, juce::String (completed - failures) + (completed - failures == 1 ? " file" : " files") + " rendered, "
                                          + juce::String (failures) + " failed\n");
        const bool jsonWritten = writeJson();
        folders.removeEmpty();
        return jsonWritten ? failures : failures + 1;
    }

private:
    void startJobs()
    {
        while (running.size() < static_cast<size_t> (parallel) && next < jobs.size())
        {
            const size_t index = next++;
            const auto& plan = jobs[index];
            const auto error = plan.error.isNotEmpty() || options.outDir.isEmpty() ? plan.error : folders.makeFor (plan);
            if (error.isNotEmpty())
            {
                fail (index, error);
                continue;
            }

            auto job = std::make_unique<RunningJob> (plan, index);
            job->processor = std::make_unique<VornAudioProcessor>();
            ProcessorSettings::apply (*job->processor, options);
            job->thread = std::thread ([this, raw = job.get()] { render (*raw); });
            running.push_back (std::move (job));
        }
    }

    void render (RunningJob& job)
    {
        try
        {
            job.result = renderFile (*job.processor, job.plan.input, job.plan.output, options.bits, job.progress);
        }
        catch (const std::exception& e)
        {
            job.result.error = juce::String ("internal error: ") + e.what();
        }

        const std::lock_guard<std::mutex> lock (mutex);
        job.finished = true;
        wake.notify_one();
    }

    void waitForProgress()
    {
        std::unique_lock<std::mutex> lock (mutex);
        wake.wait_for (lock, progressInterval, [this] {
            return std::any_of (running.begin(), running.end(), [] (const auto& job) { return job->finished.load(); });
        });
    }

    void completeFinishedJobs()
    {
        const auto finished = std::stable_partition (running.begin(), running.end(), [] (const auto& job) { return ! job->finished; });
        for (auto it = finished; it != running.end(); ++it)
        {
            (*it)->thread.join();
            complete (**it);
        }
        running.erase (finished, running.end());
    }

    void complete (RunningJob& job)
    {
        auto& result = job.result;
        if (result.succeeded() && job.plan.picture != juce::File())
            if (const auto error = writePicture (*job.processor, result, job.plan); error.isNotEmpty())
                result.error = "the audio was written, but not the picture: " + error;

        if (result.succeeded())
        {
            const auto settings = ProcessorSettings::describe (*job.processor);
            bar.print (summaryStream, Summary::describe (job.plan, result, settings));
            jsonEntries[job.index] = Summary::toJson (job.plan, result, settings);
            ++completed;
        }
        else
        {
            fail (job.index, result.error);
        }
    }

    void fail (size_t index, const juce::String& error)
    {
        bar.print (stderr, "vorn-render: " + jobs[index].input.getFullPathName() + ": " + error + "\n");
        jsonEntries[index] = Summary::failureJson (jobs[index], error);
        ++failures;
        ++completed;
    }

    // The whole summary, or false when it could not be written (said on standard error): the
    // figures lost are a failure even when every render succeeded.
    bool writeJson()
    {
        if (options.json.isEmpty())
            return true;

        auto* root = new juce::DynamicObject();
        root->setProperty ("rendered", completed - failures);
        root->setProperty ("failed", failures);
        root->setProperty ("files", juce::Array<juce::var> (jsonEntries.data(), static_cast<int> (jsonEntries.size())));
        const auto text = juce::JSON::toString (juce::var (root)) + "\n";

        if (options.json == "-")
        {
            // A full or closed standard output shows only here (a closed pipe ends the program
            // through its signal, as for any output).
            const bool written = std::fputs (text.toRawUTF8(), stdout) >= 0 && std::fflush (stdout) == 0;
            if (! written)
                bar.print (stderr, "vorn-render: --json: standard output could not be written (" + juce::String (std::strerror (errno)) + ")\n");
            return written;
        }

        const auto target = fromWorkingFolder (options.json);
        if (const auto error = folders.make (target.getParentDirectory()); error.isNotEmpty())
        {
            bar.print (stderr, "vorn-render: --json: " + error + "\n");
            return false;
        }
        TemporaryOutput temporary (target);
        if (temporary.write (text.toRawUTF8(), text.getNumBytesAsUTF8()) && temporary.replaceTarget())
            return true;
        bar.print (stderr, "vorn-render: --json: " + target.getFullPathName() + " could not be written: " + temporary.getError()
                               + (target.exists() ? "; the earlier file was left as it was\n" : "\n"));
        return false;
    }

    void showProgress()
    {
        if (std::chrono::steady_clock::now() - started < progressDelay)
            return;
        float done = static_cast<float> (completed);
        for (const auto& job : running)
            done += job->progress.load();
        bar.show (done / static_cast<float> (juce::jmax<size_t> (1, jobs.size())), completed, static_cast<int> (jobs.size()));
    }

    const std::vector<JobPlan>& jobs;
    const RenderOptions& options;
    const int parallel;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    size_t next = 0;
    int completed = 0;
    int failures = 0;
    std::vector<std::unique_ptr<RunningJob>> running;
    std::mutex mutex;
    std::condition_variable wake;
    std::FILE* const summaryStream;
    std::vector<juce::var> jsonEntries; // by job, in the plan's order
    ProgressBar bar;
    FolderMaker folders;
};
} // namespace

int runBatch (const BatchPlan& plan, const RenderOptions& options, int parallel)
{
    return Runner (plan, options, parallel).run();
}
} // namespace vorn
