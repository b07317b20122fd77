#!/usr/bin/env bash
# Loads the built LV2 bundle in lilv and checks what its Turtle declares.
# Usage: check-lv2-bundle.sh <bundle folder> <plug-in URI>
set -euo pipefail
bundle="$1"
uri="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

info="$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri")" || fail "lv2info could not load $uri"
echo "$info"
grep -q "latency" <<<"$info" || fail "no latency port"

ttl="$(cat "$bundle"/*.ttl)"
grep -q "<$uri>" <<<"$ttl" || fail "URI $uri not declared"

# name, minimum, maximum, default of the float parameters
check_range() {
    local name="$1" min="$2" max="$3" default="$4"
    local block
    block="$(awk -v n="\"$name\"" 'BEGIN{RS="\\.\n"} index($0, "rdfs:label " n) {print}' <<<"$ttl")"
    [ -n "$block" ] || fail "parameter $name not declared"
    grep -Eq "lv2:minimum +$min" <<<"$block" || fail "$name minimum is not $min"
    grep -Eq "lv2:maximum +$max" <<<"$block" || fail "$name maximum is not $max"
    grep -Eq "lv2:default +$default" <<<"$block" || fail "$name default is not $default"
}
check_range Techo '-24(\.0+)?' '0(\.0+)?' '0(\.0+)?'
check_range Suavidad '0(\.0+)?' '100(\.0+)?' '50(\.0+)?'
check_range Ganancia '-12(\.0+)?' '24(\.0+)?' '0(\.0+)?'

for name in Techo Modo Suavidad Ganancia Calidad "Calidad render" Fase Delta Bypass; do
    grep -q "rdfs:label \"$name\"" <<<"$ttl" || fail "parameter $name not declared"
done
echo "LV2 bundle OK"
