#!/usr/bin/env bash
# Replacing files with the real program as the shell would let the user:
# an unprivileged user's read-only file and another user's file are refused
# for every kind of output and for calc --in-place and set (exit 1, "文件[x]
# 是只读的", the file as it was), root keeps a file's owner, group and mode;
# "-o /proc/self/fd/3 3<>big.prj" leaves exactly the new bytes; a report
# leaves no runtime folder of Qt's. The unprivileged runs need root to drop
# to "nobody" (setpriv) and are skipped without it.
# Usage: replace_outputs.sh CLI DATA_DIR
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data-home"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cli" import "$data/zone_chinese_texts.xcmp" "$data/instrument_two_positions.kst" -o p.prj || fail "import"

# -o /proc/self/fd/3 onto a larger file: the file holds the output alone.
"$cli" calc p.prj -o calc.prj > /dev/null || fail "calc to a file"
{ cat p.prj; head -c 200000 /dev/zero; } > big.prj
"$cli" calc p.prj -o /proc/self/fd/3 3<> big.prj > /dev/null || fail "calc -o /proc/self/fd/3"
cmp -s big.prj calc.prj || fail "-o /proc/self/fd/3 3<>big.prj: $(stat -c %s big.prj) bytes, not calc.prj's"

# Qt's runtime folder is the run's own and goes with it.
mkdir tmp
(unset XDG_RUNTIME_DIR; TMPDIR="$work/tmp" "$cli" report p.prj --kind zone -o zones.docx) || fail "report"
[ -z "$(ls -A tmp)" ] || fail "report left in TMPDIR: $(ls -A tmp)"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null; then
    echo "skipped: the runs as an unprivileged user need root and setpriv"
    exit "$failures"
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
# The program where nobody can reach it and its back-ends, wherever the
# build tree lies (a clone in a private folder too): the tree mirrors the
# installed one, bin/ beside lib/ and share/.
program="$work/program"
mkdir -p "$program/bin"
cp "$cli" "$program/bin/"
cp -r "$(dirname "$cli")/../lib" "$(dirname "$cli")/../share" "$program/"
chmod -R a+rX "$program"
cli="$program/bin/rebound-cli"
mkdir users
chown nobody:nogroup users
cd users || exit 1
# One command line per kind of output, with OUT for the output.
commands=(
    "calc ../p.prj -o OUT"
    "set ../p.prj project_name=改过 -o OUT"
    "export ../p.prj --zone 1 -o OUT"
    "export-csv ../p.prj -o OUT"
    "summary ../p.prj -o OUT"
    "export-xlsx ../p.prj -o OUT"
    "report ../p.prj --kind zone -o OUT"
)
extensions=(prj prj xcmp csv csv xlsx docx)
for i in "${!commands[@]}"; do
    for owner in nobody root; do
        out="out$i-$owner.${extensions[$i]}"
        echo "old bytes" > "$out"
        chown "$owner" "$out"
        # nobody's own file made read-only; root's is read-only to nobody as it is
        [ "$owner" = nobody ] && chmod 444 "$out" || chmod 644 "$out"
        before=$(stat -c '%u:%g %a' "$out")
        read -ra words <<< "${commands[$i]//OUT/$out}"
        as_nobody "$cli" "${words[@]}" > /dev/null 2> err
        code=$?
        what="${words[0]} onto a file of $owner ($before) as nobody"
        [ "$code" -eq 1 ] || fail "$what: exit $code"
        grep -qF "rebound-cli：文件[$out]是只读的" err || fail "$what: $(cat err)"
        echo "old bytes" | cmp -s - "$out" || fail "$what: replaced"
        [ "$(stat -c '%u:%g %a' "$out")" = "$before" ] || fail "$what: now $(stat -c '%u:%g %a' "$out")"
        # Root may write it, and it stays whose it was, as it was.
        "$cli" "${words[@]}" > /dev/null 2> err || fail "${words[0]} as root onto $out: $(cat err)"
        ! echo "old bytes" | cmp -s - "$out" || fail "${words[0]} as root onto $out: not replaced"
        [ "$(stat -c '%u:%g %a' "$out")" = "$before" ] || fail "${words[0]} as root: now $(stat -c '%u:%g %a' "$out")"
    done
done
# In place: calc --in-place and set onto its own input.
cp ../p.prj mine.prj
chown nobody mine.prj
chmod 444 mine.prj
for run in "calc mine.prj --in-place" "set mine.prj project_name=改过 -o mine.prj"; do
    read -ra words <<< "$run"
    as_nobody "$cli" "${words[@]}" > /dev/null 2> err
    code=$?
    [ "$code" -eq 1 ] || fail "$run as nobody on a 0444 file: exit $code"
    grep -qF "rebound-cli：文件[mine.prj]是只读的" err || fail "$run: $(cat err)"
    cmp -s mine.prj ../p.prj || fail "$run as nobody: replaced"
done
[ -z "$(find . -name '.*.tmp')" ] || fail "temporaries left: $(find . -name '.*.tmp')"
exit "$failures"
