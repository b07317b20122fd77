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

# Each parameter is a control input port, read back through lilv: symbol, name, range, default,
# and what a host needs to show it (a list of choices in the parameter's own units, a toggle).
port_block() {
    awk -v s="$1" '/^\tPort [0-9]+:/ { if (found) exit; block = "" } { block = block $0 "\n" }
        $1 == "Symbol:" && $2 == s { found = 1 } END { if (found) printf "%s", block }' <<<"$info"
}
field() { sed -n "s/^\s*$1: *//p" <<<"$2" | head -n 1; }
same_number() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 == b + 0) }'; }

# symbol | name | minimum | maximum | default | unit, "toggled", or the choices as value=label
ports=(
    "techo|Techo|-24|0|0|db"
    "modo|Modo|0|3|0|0=HARD 1=CLASSIC 2=PRO 3=HÍBRIDO"
    "suavidad|Suavidad|0|100|50|pc"
    "ganancia|Ganancia|-12|24|0|db"
    "calidad|Calidad|0|8|2|0=x1 1=x2 2=x4 3=x8 4=x16 5=x32 6=x64 7=x128 8=x256"
    "calidad_render|Calidad render|0|9|0|0=IGUAL 1=x1 2=x2 3=x4 4=x8 5=x16 6=x32 7=x64 8=x128 9=x256"
    "fase|Fase|0|1|0|0=LINEAL 1=MÍNIMA"
    "delta|Delta|0|1|0|toggled"
    "bypass|Bypass|0|1|0|toggled"
)
for row in "${ports[@]}"; do
    IFS='|' read -r symbol name min max default kind <<<"$row"
    block="$(port_block "$symbol")"
    [ -n "$block" ] || fail "no port $symbol"
    { grep -q "lv2core#ControlPort" <<<"$block" && grep -q "lv2core#InputPort" <<<"$block"; } || fail "$symbol is not a control input port"
    [ "$(field Name "$block")" = "$name" ] || fail "$symbol is named '$(field Name "$block")', not '$name'"
    same_number "$(field Minimum "$block")" "$min" || fail "$symbol minimum is not $min"
    same_number "$(field Maximum "$block")" "$max" || fail "$symbol maximum is not $max"
    same_number "$(field Default "$block")" "$default" || fail "$symbol default is not $default"
    points="$(sed -n 's/^\s*\([-0-9.]*\) = "\(.*\)"$/\1=\2/p' <<<"$block" | sort -n | tr '\n' ' ' | sed 's/ $//')"
    case "$kind" in
    db | pc)
        # lv2info does not print units: the port's own block of the Turtle must name it.
        awk -v s="lv2:symbol \"$symbol\"" 'BEGIN { RS = "\\] , \\[" } index($0, s)' <<<"$ttl" | grep -Eq "units:unit +units:$kind" \
            || fail "$symbol unit is not $kind"
        [ -z "$points" ] || fail "$symbol is continuous but lists choices: $points" ;;
    toggled)
        grep -q "lv2core#toggled" <<<"$block" || fail "$symbol is not a toggle" ;;
    *)
        { grep -q "lv2core#enumeration" <<<"$block" && grep -q "lv2core#integer" <<<"$block"; } || fail "$symbol is not an integer list"
        [ "$points" = "$kind" ] || fail "$symbol lists '$points', not '$kind'" ;;
    esac
done
# Hosts that know both show a parameter once: as its port, not also as a patch property.
! grep -q "patch:writable" <<<"$ttl" || fail "the parameters are also declared as writable properties"

# Hosts list presets by label: a nameless one is an empty line in their menus.
! grep -q 'rdfs:label ""' <<<"$ttl" || fail "something (a preset?) is declared without a name"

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
