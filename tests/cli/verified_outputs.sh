#!/usr/bin/env bash
# Outputs a library writes for us, with the real program: a write that fails
# anywhere in making a spreadsheet (injected with strace, one write at a
# time, as a full temporary folder would fail it) ends in exit 1 with the
# old file kept and nothing left in the temporary folder; a work folder of
# a killed run is cleared by the next run; outputs written straight through
# (/dev/null) take --format or, for the summary, the CSV; a closed standard
# output is named with the reason. Usage: verified_outputs.sh CLI DATA_DIR
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data-home"
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$data/project_chinese_texts.prj" p.prj
cp p.prj q.prj

# Every write of one run of COMMAND failed in turn: exit 1, old file kept.
inject_each_write() { # inject_each_write OUTPUT COMMAND...
    local output=$1 writes n code
    shift
    strace -f -qq -o writes.log -e trace=write "$@" > /dev/null 2>&1 || {
        fail "$*: does not run under strace"
        return
    }
    writes=$(grep -c 'write(' writes.log)
    [ "$writes" -gt 3 ] || fail "$*: only $writes writes"
    for n in $(seq 1 "$writes"); do
        printf 'old file' > "$output"
        strace -f -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when="$n" "$@" > out.txt 2> err.txt
        code=$?
        if [ "$code" -ne 1 ]; then
            fail "$* with write $n of $writes failing: exit $code: $(cat err.txt)"
        elif [ "$(cat "$output")" != "old file" ]; then
            fail "$* with write $n of $writes failing: the old file was replaced"
        elif ! grep -q "$output" err.txt; then
            fail "$* with write $n of $writes failing: the message does not name the file: $(cat err.txt)"
        fi
        if [ -n "$(ls -A "$TMPDIR")" ]; then
            fail "$* with write $n failing left $(ls -A "$TMPDIR")"
            rm -rf "${TMPDIR:?}"/*
        fi
    done
}

if strace -f -qq -o /dev/null -e inject=write:error=ENOSPC:when=1 true 2> /dev/null; then
    inject_each_write out.xlsx "$cli" export-xlsx q.prj -o out.xlsx
    inject_each_write sum.xlsx "$cli" summary p.prj q.prj -o sum.xlsx
else
    echo "skipped: strace cannot trace here"
fi

# A work folder a SIGKILLed run left (its process is gone) goes with the next run.
bash -c 'exit 0' &
dead=$!
wait "$dead"
mkdir -p "$TMPDIR/rebound-xlsx-$dead-AbC123"
: > "$TMPDIR/rebound-xlsx-$dead-AbC123/sheet1.xml"
"$cli" export-xlsx q.prj -o fresh.xlsx || fail "export-xlsx"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
unzip -tq fresh.xlsx > /dev/null || fail "export-xlsx wrote no whole workbook"

# Written straight through, with no extension to go by: the kind from
# --format (PDF unless told), the summary as CSV.
for format in pdf docx; do
    "$cli" report p.prj --kind unit -o /dev/null --format "$format" 2> err.txt || fail "report -o /dev/null --format $format: $(cat err.txt)"
done
"$cli" report p.prj --kind zone -o /dev/null 2> err.txt || fail "report -o /dev/null: $(cat err.txt)"
"$cli" summary p.prj -o /dev/null 2> err.txt || fail "summary -o /dev/null: $(cat err.txt)"
"$cli" export-xlsx p.prj -o /dev/null 2> err.txt || fail "export-xlsx -o /dev/null: $(cat err.txt)"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
# A FIFO named like a spreadsheet still gets the spreadsheet.
mkfifo fifo.xlsx
cat fifo.xlsx > from-fifo.xlsx &
"$cli" summary p.prj -o fifo.xlsx || { fail "summary -o FIFO"; : > fifo.xlsx; } # the reader must end
wait
unzip -tq from-fifo.xlsx > /dev/null || fail "summary -o a FIFO named .xlsx: its reader got no workbook"

# A closed standard output: the file and the reason in words.
"$cli" export-csv p.prj -o - >&- 2> err.txt && fail "export-csv onto a closed standard output succeeded"
grep -q '系统错误' err.txt && fail "closed standard output without a reason in words: $(cat err.txt)"
grep -q '/dev/stdout' err.txt || fail "closed standard output, the file not named: $(cat err.txt)"
exit "$failures"
