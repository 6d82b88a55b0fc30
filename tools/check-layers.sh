#!/usr/bin/env bash
# Fails when a source folder includes a header that docs/architecture.md's layers do not
# let it use, printing each offending file, line and include.
#
# Layers, lowest first: platform < model < stitch < document (document/formats below
# the rest of document) < view < frame. The machine import/export library's formats
# lie below its devices and dialogs, and its entry (machineio/ itself) above them. The
# shared edit controls (controls/) stand on platform, model and stitch only: the view,
# the frame and both libraries' dialogs compile them in. The pattern library stands on
# platform, model and stitch (its dialogs, patterns/dialogs, also on the edit controls,
# and its variants on its dialogs); the navigator and the editor's language libraries
# (languages/) on platform alone. Resources are data and include nothing; tests/, tools/
# and bench/ may include anything. A folder's subfolders not named here belong to its
# layer.
#
# Beyond its layers a folder may include the single headers named for it in `entries`:
# the document takes the pattern library's result records (header and stitch records)
# and nothing else of it; the view and the frame reach the two libraries through their
# entry headers only (the import/export library's C entries, the pattern library's
# interface and the records it hands over).
set -euo pipefail
cd "$(dirname "$0")/.."

chain="platform model stitch"
declare -A allowed=(
    [platform]="platform"
    [model]="platform model"
    [stitch]="$chain"
    [document/formats]="$chain document/formats"
    [document]="$chain document/formats document"
    [view]="$chain document/formats document view controls"
    [controls]="$chain controls"
    [frame]="$chain document/formats document view controls frame"
    [machineio/formats]="$chain machineio/formats"
    [machineio/devices]="$chain machineio/formats machineio/devices"
    [machineio/dialogs]="$chain machineio/formats machineio/devices machineio/dialogs controls"
    [machineio]="$chain machineio/formats machineio/devices machineio/dialogs machineio controls"
    [patterns]="$chain patterns"
    [patterns/dialogs]="$chain patterns patterns/dialogs controls"
    [patterns/variants]="$chain patterns patterns/dialogs patterns/variants controls"
    [navigator]="platform navigator"
    [languages]="platform languages"
    [resources]=""
)
records="patterns/PatternRecords.h"
library_entries="machineio/variants/ImportExportMain.h patterns/variants/StitchPatternsInterface.h $records"
declare -A entries=(
    [document/formats]="$records"
    [document]="$records"
    [view]="$library_entries"
    [frame]="$library_entries"
)
free_folders="tests tools bench build"

# The layer a path lies in: the longest layer name that is a folder prefix of it, left in
# $layer (no subshell: it runs once for each include of every file).
layer_of() {
    local path=$1 name
    layer=""
    for name in "${!allowed[@]}"; do
        if [[ $path == "$name"/* && ${#name} -gt ${#layer} ]]; then
            layer=$name
        fi
    done
}

failures=0
checked=()
declare -A file_layer
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
for file in "${files[@]}"; do
    top=${file%%/*}
    [[ " $free_folders " == *" $top "* ]] && continue
    [[ $file != */* ]] && continue
    layer_of "$file"
    if [[ -z $layer ]]; then
        echo "layer check: $file is in a folder with no layer; add it to tools/check-layers.sh"
        failures=$((failures + 1))
        continue
    fi
    checked+=("$file")
    file_layer[$file]=$layer
done
# Every include of every checked file in one pass: file, line, header.
if ((${#checked[@]})); then
    while IFS=: read -r file line header; do
        from=${file_layer[$file]}
        # Only headers of the suite's own folders are layered; Qt and the standard
        # library, and headers beside the file, are not.
        layer_of "$header"
        to=$layer
        [[ -z $to ]] && continue
        if [[ " ${allowed[$from]} " != *" $to "* && " ${entries[$from]:-} " != *" $header "* ]]; then
            echo "layer check: $file:$line includes \"$header\" ($from may not use it)"
            failures=$((failures + 1))
        fi
    done < <(grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- "${checked[@]}" |
             sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/')
fi
if ((failures)); then
    echo "layer check: $failures offending includes"
    exit 1
fi
echo "layer check: ${#checked[@]} files include only their own layer or those below"
