#include "plugin/EngineSwitcher.h"

namespace vorn
{
EngineSwitcher::~EngineSwitcher()
{
    delete pendingEngine.exchange (nullptr);
    delete retiredEngine.exchange (nullptr);
}

void EngineSwitcher::prepare (EngineChoice wanted, int maximumBlock, double sampleRate)
{
    preparedSampleRate.store (sampleRate);
    preparedBlockSize.store (maximumBlock);
    ++prepareGeneration;

    delete pendingEngine.exchange (nullptr);
    delete retiredEngine.exchange (nullptr);
    requestedKey.store (-1);

    engine = buildEngine (wanted.qualityIndex, wanted.minimumPhase, maximumBlock, sampleRate);
    engine->generation = prepareGeneration.load();
    prepared = true;
}

bool EngineSwitcher::isUsable (const ClipEngine& candidate, EngineChoice wanted) const noexcept
{
    return candidate.matches (wanted.qualityIndex, wanted.minimumPhase)
           && candidate.generation == prepareGeneration.load();
}

bool EngineSwitcher::isSwitchReady (EngineChoice wanted) noexcept
{
    if (engine->matches (wanted.qualityIndex, wanted.minimumPhase))
    {
        // The setting came back before its engine was switched in: nothing is needed any more.
        retirePending();
        requestedKey.store (-1);
        return false;
    }

    if (const auto* pending = pendingEngine.load(); pending != nullptr)
    {
        if (isUsable (*pending, wanted))
            return retiredEngine.load() == nullptr;

        // Built for a setting or a preparation that has moved on.
        retirePending();
        if (pendingEngine.load() != nullptr)
            return false; // the message thread has not freed the last retired engine yet
    }

    requestedKey.store (wanted.key());
    return false;
}

void EngineSwitcher::retirePending() noexcept
{
    // One retired slot: while the message thread has not emptied it, the pending engine waits.
    if (pendingEngine.load() != nullptr && retiredEngine.load() == nullptr)
        retiredEngine.store (pendingEngine.exchange (nullptr));
}

void EngineSwitcher::switchTo (EngineChoice wanted) noexcept
{
    const auto* pending = pendingEngine.load();
    if (pending == nullptr || ! isUsable (*pending, wanted) || retiredEngine.load() != nullptr)
        return;

    retiredEngine.store (engine.release());
    engine.reset (pendingEngine.exchange (nullptr));
    engine->curve.reset();
}

void EngineSwitcher::serviceRequests()
{
    delete retiredEngine.exchange (nullptr);

    int key = requestedKey.load();
    if (key < 0 || ! prepared.load() || pendingEngine.load() != nullptr)
        return;

    // The generation is read before the sizes: a preparation that overtakes the build is always
    // noticed, here or by the audio thread.
    const int generation = prepareGeneration.load();
    const auto wanted = EngineChoice::fromKey (key);
    auto built = buildEngine (wanted.qualityIndex, wanted.minimumPhase, preparedBlockSize.load(), preparedSampleRate.load());
    built->generation = generation;

    // Offline, the processing thread may have filled the slot itself meanwhile.
    ClipEngine* empty = nullptr;
    if (prepareGeneration.load() == generation && pendingEngine.compare_exchange_strong (empty, built.get()))
        built.release();

    // Published first, so that the audio thread, finding the slot empty, cannot ask for the same
    // engine again; a newer request made during the build is kept for the next round.
    requestedKey.compare_exchange_strong (key, -1);
}

void EngineSwitcher::buildNow (EngineChoice wanted)
{
    if (engine->matches (wanted.qualityIndex, wanted.minimumPhase))
        return;

    delete retiredEngine.exchange (nullptr);
    if (const auto* pending = pendingEngine.load(); pending != nullptr && isUsable (*pending, wanted))
        return;

    requestedKey.store (-1);
    auto built = buildEngine (wanted.qualityIndex, wanted.minimumPhase, preparedBlockSize.load(), preparedSampleRate.load());
    built->generation = prepareGeneration.load();
    // Whatever waited was built for another setting (the message thread only fills an empty slot).
    delete pendingEngine.exchange (built.release());
}

void EngineSwitcher::switchNow (EngineChoice wanted)
{
    buildNow (wanted);
    switchTo (wanted);
    delete retiredEngine.exchange (nullptr);
}
} // namespace vorn
