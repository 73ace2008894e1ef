#!/usr/bin/env bash
# Outputs that are not regular files, with the real program: "-o -" writes
# to standard output for every output kind (and creates no file "-"),
# /dev/stdout stays a link, and /dev/null stays a device. The last two run
# in a private mount namespace with a /dev of its own, so that a fault could
# not harm the machine's; they are skipped where that needs a privilege the
# test does not have. Usage: special_outputs.sh CLI DATA_DIR
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data-home"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$data/project_chinese_texts.prj" p.prj
"$cli" import "$data/zone_chinese_texts.xcmp" "$data/instrument_two_positions.kst" -o imported.prj || fail "import to a file"
"$cli" calc imported.prj -o calc.prj || fail "calc to a file"
"$cli" export p.prj --zone 1 -o zone.xcmp || fail "export to a file"
"$cli" export-csv p.prj -o p.csv || fail "export-csv to a file"
"$cli" summary p.prj -o summary.csv || fail "summary to a file"

# Each output kind through "-": the same bytes as the file.
same() { # same DESCRIPTION FILE -- COMMAND...
    local what=$1 file=$2
    shift 3
    if ! "$@" > piped 2> err; then
        fail "$what: exit $?: $(cat err)"
    elif ! cmp -s piped "$file"; then
        fail "$what: standard output differs from $file"
    fi
}
same "calc -o -" calc.prj -- "$cli" calc imported.prj -o -
same "export -o -" zone.xcmp -- "$cli" export p.prj --zone 1 -o -
same "export-csv -o -" p.csv -- "$cli" export-csv p.prj -o -
same "summary -o -" summary.csv -- "$cli" summary p.prj -o -
# An import's change record names the time of import: the bytes before it,
# then the block's tag.
before_record() { head -c "$(grep -obUa 'RBND\.LOG' "$1" | head -1 | cut -d: -f1)" "$1"; }
"$cli" import "$data/zone_chinese_texts.xcmp" "$data/instrument_two_positions.kst" -o - > piped 2> err ||
    fail "import -o -: $(cat err)"
if ! cmp -s <(before_record piped) <(before_record imported.prj) || ! grep -qa 'RBND\.LOG' piped; then
    fail "import -o -: standard output differs from imported.prj"
fi
"$cli" report p.prj --kind zone -o zones.docx || fail "report to a .docx file"
same "report -o - --format docx" zones.docx -- "$cli" report p.prj --kind zone -o - --format docx
# A FIFO named like a Word document gets the document, and stays a FIFO.
mkfifo fifo.docx
cat fifo.docx > from-fifo.docx &
"$cli" report p.prj --kind zone -o fifo.docx || { fail "report -o FIFO"; : > fifo.docx; } # the reader must end
wait
[ -p fifo.docx ] || fail "the FIFO was replaced"
cmp -s from-fifo.docx zones.docx || fail "report -o FIFO: its reader did not get the document"
"$cli" export-xlsx p.prj -o - > piped.xlsx || fail "export-xlsx -o -"
unzip -tq piped.xlsx > /dev/null || fail "export-xlsx -o - is no whole workbook"
[ -e ./- ] && fail "a file named - was made"

if [ "$(id -u)" -eq 0 ] && unshare -m true 2> /dev/null; then
    # util-linux's unshare makes the new namespace's mounts private.
    unshare -m bash -c '
        mount -t tmpfs tmpfs /dev || exit 77
        mknod -m 666 /dev/null c 1 3 || exit 77
        ln -s /proc/self/fd/1 /dev/stdout || exit 77
        "$1" calc "$2" -o /dev/null > /dev/null || exit 1
        [ -c /dev/null ] || exit 2
        "$1" export-csv "$3" -o /dev/stdout | head -c 3 > /dev/null
        [ -L /dev/stdout ] || exit 3
        exit 0' _ "$cli" imported.prj p.prj
    case $? in
    0) ;;
    77) echo "skipped: no private /dev" ;;
    1) fail "calc -o /dev/null in a private /dev failed" ;;
    2) fail "calc -o /dev/null in a private /dev: /dev/null is no longer a device" ;;
    *) fail "export-csv -o /dev/stdout in a private /dev: /dev/stdout is no longer a link" ;;
    esac
else
    echo "skipped: /dev/null and /dev/stdout in a private mount namespace need root"
fi
[ -c /dev/null ] || fail "/dev/null is no longer a device"
exit "$failures"
