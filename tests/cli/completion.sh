#!/usr/bin/env bash
# The bash completion of rebound-cli against the tool itself: every
# subcommand its usage lists and every option each subcommand's usage names
# is offered, and each file operand or option offers only its kind of file
# (and directories). Usage: completion.sh CLI COMPLETION_FILE
set -u
cli=$1
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# complete WORDS...: the candidates for the last word, one per line.
complete_words() {
    COMP_WORDS=(rebound-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _rebound_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
offers() { # offers "WORDS" EXPECTED... : each expected candidate is offered
    local words=$1 want
    shift
    local got
    got=$(eval "complete_words $words")
    for want in "$@"; do
        if ! grep -qxF -- "$want" <<<"$got"; then
            echo "FAIL: '$words' does not offer '$want' (offers: $(tr '\n' ' ' <<<"$got"))"
            failures=$((failures + 1))
        fi
    done
}
offers_exactly() { # offers_exactly "WORDS" EXPECTED...
    local words=$1
    shift
    local got want
    got=$(eval "complete_words $words")
    want=$(printf '%s\n' "$@" | sort)
    if [ "$got" != "$want" ]; then
        echo "FAIL: '$words' offers '$(tr '\n' ' ' <<<"$got")', expected '$(tr '\n' ' ' <<<"$want")'"
        failures=$((failures + 1))
    fi
}

commands=$("$cli" --help | sed -nE 's/^  rebound-cli ([a-z][a-z-]*).*/\1/p' | sort -u)
[ -n "$commands" ] || { echo "FAIL: no subcommands in rebound-cli --help"; exit 1; }
for command in $commands; do
    offers "''" "$command"
    [ "$command" = help ] && continue
    options=$("$cli" help "$command" | head -1 | grep -oE -- '(^| |\(|\[)--?[a-z-]+' | sed -E 's/^[ (\[]//' | sort -u)
    for option in $options; do
        offers "$command -" "$option"
    done
done
offers "''" --help --version
offers "help ''" info report

cd "$work" || exit 1
mkdir folder
touch a.prj B.PRJ c.xcmp d.kst E.KST f.txt g.xlsx h.csv i.pdf
offers_exactly "info ''" a.prj B.PRJ c.xcmp d.kst E.KST folder/
offers_exactly "calc ''" a.prj B.PRJ folder/
offers_exactly "import ''" c.xcmp d.kst E.KST folder/
offers_exactly "import d.kst -o ''" a.prj B.PRJ folder/
offers_exactly "import d.kst --into ''" a.prj B.PRJ folder/
offers_exactly "export a.prj --zone 1 -o ''" c.xcmp folder/
offers_exactly "export-xlsx a.prj -o ''" g.xlsx folder/
offers_exactly "export-csv a.prj -o ''" h.csv folder/
offers_exactly "summary a.prj -o ''" g.xlsx h.csv folder/
offers_exactly "report a.prj --kind ''" record unit zone
offers_exactly "report a.prj -o ''" i.pdf folder/
offers_exactly "report a.prj --out-dir ''" folder/
offers_exactly "calc a.prj --zone ''"
offers "set a.prj p" project_name=

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "completion: all checks passed"
