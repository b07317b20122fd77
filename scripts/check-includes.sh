#!/usr/bin/env bash
# The layers of source/ only look down: the audio engine (dsp/) knows nothing of the plug-in shell,
# the stored state or the interface, and the state code knows nothing of the interface. Fails,
# naming each offending line, when an include crosses a layer the wrong way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

status=0
forbid() # folder, then the folders it may not include from
{
    local folder="$1"
    shift
    local pattern
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "$*"))/"
    if grep -rnE "$pattern" "$root/source/$folder"; then
        echo "check-includes: source/$folder may not include from: $*" >&2
        status=1
    fi
}

forbid dsp ui state plugin
forbid state ui
exit $status
