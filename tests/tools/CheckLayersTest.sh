#!/usr/bin/env bash
# Runs a copy of the layer check on small trees of its own: one that holds an include of
# each kind the map allows must pass, and each include the map forbids, planted in it
# alone, must fail the check, which names the file, the line and the header.
#   bash CheckLayersTest.sh <tools/check-layers.sh>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: the file, the header it includes.
allowed=(
    "platform/A.h platform/B.h"
    "model/A.h platform/A.h"
    "stitch/A.h model/A.h"
    "controls/A.h stitch/A.h"
    "document/formats/A.h stitch/A.h"
    "document/formats/B.h patterns/PatternRecords.h"
    "document/A.h document/formats/A.h"
    "document/B.h patterns/PatternRecords.h"
    "view/A.h document/A.h"
    "view/B.h controls/A.h"
    "view/C.h machineio/variants/ImportExportMain.h"
    "view/D.h patterns/variants/StitchPatternsInterface.h"
    "view/E.h patterns/PatternRecords.h"
    "frame/A.h view/A.h"
    "frame/B.h patterns/variants/StitchPatternsInterface.h"
    "frame/C.h machineio/variants/ImportExportMain.h"
    "patterns/A.h stitch/A.h"
    "patterns/dialogs/A.h controls/A.h"
    "patterns/variants/A.h patterns/dialogs/A.h"
    "machineio/formats/A.h stitch/A.h"
    "machineio/devices/A.h machineio/formats/A.h"
    "machineio/dialogs/A.h machineio/devices/A.h"
    "machineio/A.h machineio/dialogs/A.h"
    "machineio/variants/A.h machineio/A.h"
    "navigator/A.h platform/A.h"
    "navigator/program/main.cpp navigator/A.h"
    "languages/A.h platform/A.h"
    "tests/view/A.cpp frame/A.h"
    "bench/A.cpp patterns/PatternFactory.h"
)
forbidden=(
    "navigator/X.cpp model/Outline.h"
    "navigator/X.cpp stitch/GenerateNeedlePoints.h"
    "navigator/X.cpp controls/NumericEdit.h"
    "view/X.cpp patterns/PatternFactory.h"
    "view/X.cpp patterns/dialogs/PatternSelectDlg.h"
    "view/X.cpp machineio/ImportExportEntry.h"
    "view/X.cpp machineio/formats/Dst.h"
    "view/X.cpp frame/MainFrm.h"
    "frame/X.cpp patterns/PatternFactory.h"
    "frame/X.cpp machineio/dialogs/MediaDialog.h"
    "document/X.cpp patterns/PatternFactory.h"
    "document/X.cpp view/A.h"
    "document/formats/X.cpp document/A.h"
    "document/formats/X.cpp patterns/Pattern.h"
    "platform/X.cpp model/A.h"
    "model/X.cpp stitch/A.h"
    "stitch/X.cpp document/A.h"
    "controls/X.cpp document/A.h"
    "controls/X.cpp view/A.h"
    "patterns/X.cpp document/A.h"
    "patterns/X.cpp controls/A.h"
    "patterns/dialogs/X.cpp patterns/variants/StitchPatternsInterface.h"
    "machineio/formats/X.cpp machineio/devices/A.h"
    "machineio/devices/X.cpp machineio/dialogs/A.h"
    "languages/X.cpp model/A.h"
    "resources/X.cpp platform/A.h"
    "unnamed/X.cpp platform/A.h"
)

tree=$work/tree
mkdir -p "$tree/tools"
cp "$1" "$tree/tools/check-layers.sh"
git -C "$tree" init -q
plant() {
    mkdir -p "$tree/$(dirname "$1")"
    printf '#pragma once\n#include <vector>\n#include "%s"\n' "$2" >"$tree/$1"
}
for case in "${allowed[@]}"; do
    plant $case
done
failures=0
if ! out=$(bash "$tree/tools/check-layers.sh" 2>&1); then
    printf 'fails on what the map allows:\n%s\n' "$out"
    failures=$((failures + 1))
fi
for case in "${forbidden[@]}"; do
    set -- $case
    plant "$1" "$2"
    if out=$(bash "$tree/tools/check-layers.sh" 2>&1); then
        echo "lets through $1 including $2"
        failures=$((failures + 1))
    elif [[ $out != *"$1"* ]]; then
        printf 'does not name %s:\n%s\n' "$1" "$out"
        failures=$((failures + 1))
    fi
    rm "$tree/$1"
done
if ((failures)); then
    echo "$failures cases failed"
    exit 1
fi
echo "${#allowed[@]} allowed includes pass, ${#forbidden[@]} forbidden ones each fail"
