# bash completion for rebound-cli: the subcommands, each one's options, and
# for each operand or option the kind of file it takes. Plain bash (compgen),
# so it works with or without the bash-completion package.

# Files whose extension is one of the words in $1 (any letter case), and
# directories to walk into.
_rebound_cli_files() {
  local extensions="$1" cur="$2" file ext
  local -a found=()
  while IFS= read -r file; do
    if [ -d "$file" ]; then
      found+=("$file/")
      continue
    fi
    for ext in $extensions; do
      if [[ "${file,,}" == *".${ext,,}" ]]; then
        found+=("$file")
        break
      fi
    done
  done < <(compgen -f -- "$cur")
  COMPREPLY=("${found[@]}")
  # A directory alone is walked into rather than finished with a blank.
  if ((${#COMPREPLY[@]} == 1)) && [[ "${COMPREPLY[0]}" == */ ]]; then
    compopt -o nospace 2>/dev/null
  fi
}

_rebound_cli_dirs() {
  local dir
  COMPREPLY=()
  while IFS= read -r dir; do
    COMPREPLY+=("$dir/")
  done < <(compgen -d -- "$2")
  compopt -o nospace 2>/dev/null
}

_rebound_cli() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
  local commands="info calc set import history export export-xlsx export-csv summary report help"
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi
  local command="${COMP_WORDS[1]}" options="" operands=""
  case "$command" in
    info) options="--json" operands="prj xcmp kst" ;;
    calc) options="-o --out-dir --in-place --json --drop-unknown --person" operands="prj" ;;
    set) options="-o --drop-unknown --person" operands="prj" ;;
    import) options="-o --into --drop-unknown --person" operands="kst xcmp" ;;
    history) options="--json" operands="prj" ;;
    export) options="--zone -o" operands="prj" ;;
    export-xlsx | export-csv) options="-o --out-dir" operands="prj" ;;
    summary) options="-o" operands="prj" ;;
    report) options="--kind --zone --template -o --out-dir --format" operands="prj" ;;
    help)
      ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "${commands% help}" -- "$cur")
      return
      ;;
    *) return ;;
  esac

  # The value of the option before the cursor.
  case "$prev" in
    -o)
      case "$command" in
        info) return ;;
        export) _rebound_cli_files "xcmp" "$cur" ;;
        export-xlsx) _rebound_cli_files "xlsx" "$cur" ;;
        export-csv) _rebound_cli_files "csv" "$cur" ;;
        summary) _rebound_cli_files "xlsx csv" "$cur" ;;
        report) _rebound_cli_files "pdf docx" "$cur" ;;
        *) _rebound_cli_files "prj" "$cur" ;;
      esac
      return
      ;;
    --out-dir) _rebound_cli_dirs "" "$cur"; return ;;
    --into) _rebound_cli_files "prj" "$cur"; return ;;
    --kind) mapfile -t COMPREPLY < <(compgen -W "unit zone record" -- "$cur"); return ;;
    --format) mapfile -t COMPREPLY < <(compgen -W "pdf docx" -- "$cur"); return ;;
    --zone | --person) return ;;
    --template)
      local -a templates=()
      mapfile -t templates < <(compgen -f -- "$cur")
      COMPREPLY=("${templates[@]}")
      return
      ;;
  esac

  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
  elif [ "$command" = set ] && [[ "$cur" == *=* || COMP_CWORD -gt 2 ]]; then
    # After the project come name=value pairs: the names info --json shows.
    mapfile -t COMPREPLY < <(compgen -W "project_name= raw_material= test_part= construction_date= agent_date=
      project_class=" -- "$cur")
    compopt -o nospace 2>/dev/null
  else
    _rebound_cli_files "$operands" "$cur"
  fi
}

complete -F _rebound_cli rebound-cli
