#!/usr/bin/env bash
# Fails when a source folder includes a header of a layer above it, printing each
# offending file, line and include.
#
# Layers, lowest first: platform < model < stitch < document (document/formats below
# the rest of document) < view < frame. The machine import/export library's formats
# lie below its devices and dialogs, and its entry (machineio/ itself) above them. The
# shared edit controls (controls/) stand on platform, model and stitch only: the view,
# the frame and both libraries' dialogs compile them in. The view calls the
# libraries through their entries only: the import/export library's entry header and
# the pattern library's interface (patterns/variants/StitchPatternsInterface.h). The pattern library and the navigator stand on
# platform, model and stitch (the pattern library's dialogs, patterns/dialogs, also on
# the edit controls, and its variants on its dialogs); the editor's language libraries (languages/) on platform
# alone; the document takes the pattern library's result records
# (header and stitch records) when it adds a generated pattern. Resources are data and include nothing; tests/, tools/
# and bench/ may include anything. A folder's subfolders not named here belong to its
# layer.
set -euo pipefail
cd "$(dirname "$0")/.."

chain="platform model stitch"
declare -A allowed=(
    [platform]="platform"
    [model]="platform model"
    [stitch]="$chain"
    [document/formats]="$chain document/formats patterns"
    [document]="$chain document/formats document patterns"
    [view]="$chain document/formats document view controls machineio patterns patterns/variants"
    [controls]="$chain controls"
    [frame]="$chain document/formats document view controls frame machineio patterns patterns/variants"
    [machineio/formats]="$chain machineio/formats"
    [machineio/devices]="$chain machineio/formats machineio/devices"
    [machineio/dialogs]="$chain machineio/formats machineio/devices machineio/dialogs controls"
    [machineio]="$chain machineio/formats machineio/devices machineio/dialogs machineio controls"
    [patterns]="$chain patterns"
    [patterns/dialogs]="$chain patterns patterns/dialogs controls"
    [patterns/variants]="$chain patterns patterns/dialogs patterns/variants controls"
    [navigator]="$chain navigator"
    [languages]="platform languages"
    [resources]=""
)
free_folders="tests tools bench build"

# The layer a path lies in: the longest layer name that is a folder prefix of it.
layer_of() {
    local path=$1 best="" name
    for name in "${!allowed[@]}"; do
        if [[ $path == "$name"/* && ${#name} -gt ${#best} ]]; then
            best=$name
        fi
    done
    printf '%s' "$best"
}

failures=0
checked=0
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
for file in "${files[@]}"; do
    top=${file%%/*}
    [[ " $free_folders " == *" $top "* ]] && continue
    [[ $file != */* ]] && continue
    from=$(layer_of "$file")
    if [[ -z $from ]]; then
        echo "layer check: $file is in a folder with no layer; add it to tools/check-layers.sh"
        failures=$((failures + 1))
        continue
    fi
    checked=$((checked + 1))
    permitted=" ${allowed[$from]} "
    while IFS=: read -r line header; do
        # Only headers of the suite's own folders are layered; Qt and the standard
        # library, and headers beside the file, are not.
        to=$(layer_of "$header")
        [[ -z $to ]] && continue
        if [[ $permitted != *" $to "* ]]; then
            echo "layer check: $file:$line includes \"$header\" ($to is not below $from)"
            failures=$((failures + 1))
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done
if ((failures)); then
    echo "layer check: $failures offending includes"
    exit 1
fi
echo "layer check: ${checked} files include only their own layer or those below"
