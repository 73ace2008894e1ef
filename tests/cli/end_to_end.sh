#!/usr/bin/env bash
# Runs the built rebound-cli on the committed fixtures and checks exit
# statuses and a few lines of output. Usage: end_to_end.sh CLI DATA_DIR
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# The user's own settings and templates are not the test's.
export XDG_DATA_HOME="$work/data-home"

expect() { # expect STATUS DESCRIPTION -- COMMAND...
    local want=$1 what=$2
    shift 3
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}
contains() { # contains FILE TEXT DESCRIPTION
    if ! grep -qF -- "$2" "$1"; then
        echo "FAIL: $3: '$2' not in $(basename "$1")"
        cat "$1"
        failures=$((failures + 1))
    fi
}

expect 0 "help" -- "$cli" --help
contains "$work/out" "rebound-cli import" "help lists import"
expect 2 "no arguments" -- "$cli"
contains "$work/err" "用法：" "usage on wrong use"
expect 2 "missing -o" -- "$cli" calc "$data/project_chinese_texts.prj"

expect 0 "info of a project" -- "$cli" info "$data/project_chinese_texts.prj"
contains "$work/out" "工程名称：砂浆回弹检测工程" "plain project info"
expect 0 "json of an instrument file" -- "$cli" info "$data/instrument_two_positions.kst" --json
contains "$work/out" '"component_name": "A1"' "instrument json"

# An instrument file and an exchange file into a new project, a zone back
# out of it, and a calculation over the result.
expect 0 "import" -- "$cli" import "$data/instrument_two_positions.kst" "$data/zone_chinese_texts.xcmp" -o "$work/new.prj"
expect 0 "export" -- "$cli" export "$work/new.prj" --zone 2 -o "$work/zone.xcmp"
if ! cmp -s "$work/zone.xcmp" "$data/zone_chinese_texts.xcmp"; then
    echo "FAIL: exported zone differs from the imported one"
    failures=$((failures + 1))
fi
expect 0 "calc in place" -- "$cli" calc "$work/new.prj" -o "$work/new.prj"
contains "$work/out" "测区数目：2" "calc results"

# Reports: the binary starts its own offscreen GUI application, from a
# directory without settings or templates (the ones shipped beside the
# executable are used).
(cd "$work" && env -u QT_QPA_PLATFORM "$cli" report new.prj --kind zone -o zones.pdf) >"$work/out" 2>"$work/err"
if [ $? -ne 0 ] || [ "$(head -c 5 "$work/zones.pdf" 2>/dev/null)" != "%PDF-" ]; then
    echo "FAIL: zone reports as PDF"
    cat "$work/err"
    failures=$((failures + 1))
fi
if [ -e "$work/Setting" ] || [ -e "$XDG_DATA_HOME" ]; then
    echo "FAIL: the report command created a settings or data directory"
    failures=$((failures + 1))
fi
# Sixteen empty texts, the numbers and a zone count of 0: a project without zones.
head -c 82 /dev/zero >"$work/none.prj"
expect 1 "report of a project without zones" -- "$cli" report "$work/none.prj" --kind unit -o "$work/none.pdf"
contains "$work/err" "没有要打印的数据！" "nothing to print"

# Several projects in one process, the reports from the drawing back-end.
mkdir "$work/batch"
expect 1 "batch report with a project without zones" -- \
    "$cli" report "$work/new.prj" "$work/none.prj" --kind unit --out-dir "$work/batch"
contains "$work/err" "没有要打印的数据！" "the failing input reported"
if [ "$(head -c 5 "$work/batch/new.pdf" 2>/dev/null)" != "%PDF-" ]; then
    echo "FAIL: batch report: the good input's PDF"
    failures=$((failures + 1))
fi
# Word documents from the same back-end, by the extension or --format.
expect 0 "unit report as a Word document" -- "$cli" report "$work/new.prj" --kind unit -o "$work/unit.Docx"
expect 0 "batch zone reports as Word documents" -- \
    "$cli" report "$work/new.prj" --kind zone --out-dir "$work/batch" --format docx
for docx in "$work/unit.Docx" "$work/batch/new.docx"; do
    if [ "$(head -c 2 "$docx" 2>/dev/null)" != "PK" ] || ! unzip -p "$docx" word/document.xml | grep -q '<w:tbl>'; then
        echo "FAIL: no Word document in $(basename "$docx")"
        failures=$((failures + 1))
    fi
done
expect 2 "report to an extension it does not write" -- "$cli" report "$work/new.prj" --kind unit -o "$work/unit.odt"
if [ -e "$work/unit.odt" ]; then
    echo "FAIL: a report was written as .odt"
    failures=$((failures + 1))
fi

# The spreadsheet writer from its back-end.
expect 0 "export-xlsx" -- "$cli" export-xlsx "$work/new.prj" -o "$work/new.xlsx"
if [ "$(head -c 2 "$work/new.xlsx" 2>/dev/null)" != "PK" ]; then
    echo "FAIL: export-xlsx wrote no spreadsheet"
    failures=$((failures + 1))
fi

# Commands that draw nothing load no GUI library (the report engine and Qt
# live in back-ends loaded on demand).
if command -v strace >/dev/null; then
    no_gui() {
        local what=$1
        shift
        strace -f -e trace=openat -o "$work/trace" "$@" >/dev/null 2>&1
        if grep -E 'libQt6Gui|libQt6Core|libfontconfig|libX11' "$work/trace" | grep -qv ENOENT; then
            echo "FAIL: $what loaded GUI libraries"
            failures=$((failures + 1))
        fi
    }
    no_gui "calc" "$cli" calc "$work/new.prj" -o "$work/again.prj"
    no_gui "calc --json" "$cli" calc "$work/new.prj" -o "$work/again.prj" --json
    no_gui "set" "$cli" set "$work/new.prj" test_part=墙 -o "$work/again.prj"
fi

head -c 50 "$data/project_chinese_texts.prj" >"$work/cut.prj"
expect 1 "truncated project" -- "$cli" info "$work/cut.prj"
contains "$work/err" "已损坏" "damage reported"
: >"$work/empty.kst"
expect 1 "empty instrument file" -- "$cli" info "$work/empty.kst"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all end-to-end checks passed"
