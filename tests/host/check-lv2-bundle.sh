#!/usr/bin/env bash
# Loads the built LV2 bundle in lilv and checks what its Turtle declares.
# Usage: check-lv2-bundle.sh <bundle folder> <plug-in URI> <product version A.B.C>
set -euo pipefail
bundle="$1"
uri="$2"
version="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The system's LV2 folder holds lv2core's own Turtle, without which lilv knows no plug-in classes.
info="$(LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2" lv2info "$uri")" || fail "lv2info could not load $uri"
echo "$info"
grep -q "latency" <<<"$info" || fail "no latency port"
grep -Eq "^\s*Class: +Dynamics Plugin$" <<<"$info" || fail "not declared a dynamics plug-in"

ttl="$(cat "$bundle"/*.ttl)"
grep -q "<$uri>" <<<"$ttl" || fail "URI $uri not declared"

# name, minimum, maximum, default and unit of the float parameters
check_range() {
    local name="$1" min="$2" max="$3" default="$4" unit="$5"
    local block
    block="$(awk -v n="\"$name\"" 'BEGIN{RS="\\.\n"} index($0, "rdfs:label " n) {print}' <<<"$ttl")"
    [ -n "$block" ] || fail "parameter $name not declared"
    grep -Eq "lv2:minimum +$min" <<<"$block" || fail "$name minimum is not $min"
    grep -Eq "lv2:maximum +$max" <<<"$block" || fail "$name maximum is not $max"
    grep -Eq "lv2:default +$default" <<<"$block" || fail "$name default is not $default"
    grep -Eq "units:unit +units:$unit" <<<"$block" || fail "$name unit is not $unit"
}
check_range Techo '-24(\.0+)?' '0(\.0+)?' '0(\.0+)?' db
check_range Suavidad '0(\.0+)?' '100(\.0+)?' '50(\.0+)?' pc
check_range Ganancia '-12(\.0+)?' '24(\.0+)?' '0(\.0+)?' db

# Hosts list presets by label: a nameless one is an empty line in their menus.
! grep -q 'rdfs:label ""' <<<"$ttl" || fail "something (a preset?) is declared without a name"

for name in Techo Modo Suavidad Ganancia Calidad "Calidad render" Fase Delta Bypass; do
    grep -q "rdfs:label \"$name\"" <<<"$ttl" || fail "parameter $name not declared"
done
# Contact details are real addresses or absent: an empty IRI (<>) names the Turtle file itself.
! grep -Eq "^\s*Author (Email|Homepage): +file:" <<<"$info" || fail "the author's e-mail or homepage is a file of the bundle"

# Version A.B.C is published as a release in LV2's numbering (even minor and micro numbers):
# minor 2 × (100 × A + B), micro 2 × C.
IFS=. read -r major minor patch <<<"$version"
expect_minor=$((2 * (100 * major + minor)))
expect_micro=$((2 * patch))
grep -Eq "lv2:minorVersion +$expect_minor +;" <<<"$ttl" || fail "lv2:minorVersion is not $expect_minor for version $version"
grep -Eq "lv2:microVersion +$expect_micro +;" <<<"$ttl" || fail "lv2:microVersion is not $expect_micro for version $version"
echo "LV2 bundle OK"
