/*
 * Maps LV2 URI strings to URIDs and back, for a plug-in that calls in through the two feature
 * structs, whose callbacks forward to map and unmap on this instance. One mutex guards the URI
 * list, since calls may come from several threads.
 */
#pragma once

#include <lv2/urid/urid.h>

#include <mutex>
#include <string>
#include <vector>

namespace vorn
{
// The urid:map and urid:unmap features. The plug-in maps from its own threads too, hence the lock.
class UridMap
{
public:
    UridMap()
    {
        // The handle is this, so the object must stay at its address while a plug-in holds either
        // feature.
        mapFeature = { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); } };
        unmapFeature = { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) { return static_cast<UridMap*> (handle)->unmap (urid); } };
    }

    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // A URI seen before keeps its ID: mapping "a", "b", then "a" gives 1, 2, 1.
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    const char* unmap (LV2_URID urid)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // IDs start at 1, so 0 or any ID above the count gives nullptr.
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature {};
    LV2_URID_Unmap unmapFeature {};

private:
    std::mutex mutex;
    std::vector<std::string> uris;
};
} // namespace vorn
