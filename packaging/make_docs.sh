#!/usr/bin/env bash
# Makes the manual page and the bash completion of lumtrex-cli from its own
# help text, so both always list the commands and options the program has.
#   make_docs.sh LUMTREX_CLI VERSION OUT_DIR
set -euo pipefail
cli=$1 version=$2 out=$3
mkdir -p "$out"
# The English manual page, whatever the locale of the build.
help=$(LC_ALL=C QT_QPA_PLATFORM=offscreen "$cli" --help)

# ---- manual page ----
{
  printf '.TH LUMTREX-CLI 1 "" "Lumtrex %s" "User Commands"\n' "$version"
  printf '.SH NAME\nlumtrex-cli \\- edit, convert, resize and rename many picture files in one go\n'
  printf '.SH SYNOPSIS\n.B lumtrex-cli\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR] \\fIFILE\\fR...\n'
  printf '.SH DESCRIPTION\n'
  printf 'lumtrex-cli runs the picture core of Lumtrex without a window. It writes the same\n'
  printf 'files, byte for byte, as the desktop program does with the same settings.\n'
  printf '.PP\n.nf\n'
  # Backslashes escaped; a line starting with a dot or quote kept literal.
  printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  printf '.fi\n'
  cat "$(dirname "$0")/lumtrex-cli.sections"
  printf '.SH EXIT STATUS\nThe same for every command:\n'
  printf '.TP\n.B 0\nevery file done\n'
  printf '.TP\n.B 1\nsome file failed or was skipped; the other files were done\n'
  printf '.TP\n.B 2\nbad usage or settings (a list that cannot be read or names no file too); nothing touched\n'
  printf '.SH FILES\nSettings: \\fI$XDG_CONFIG_HOME/Lumtrex/Lumtrex.ini\\fR (\\fBLUMTREX_CONFIG_DIR\\fR moves it).\n'
  printf '.SH SEE ALSO\n.BR lumtrex (1)\n'
} > "$out/lumtrex-cli.1"
gzip -9nf "$out/lumtrex-cli.1"

# ---- bash completion ----
# From the "Commands:" block: each command with its options, the word lists of
# "--option a|b|c" and of a first argument "a|b|c"; the options whose value is
# a folder ("-o DIR"; "dir:PATH" among the words of "--save"); the options that
# a sentence "x, y and z take --option N" adds to several commands; and those
# of the "Options of every command:" block.
printf '%s\n' "$help" | awk '
  /^Commands:/ { in_cmds = 1; next }
  in_cmds && /^$/ { in_cmds = 0 }
  /^Options of every command:/ { in_every = 1; next }
  in_every && /^$/ { in_every = 0 }
  in_every && /^  -/ { every = every " " $1 " " }
  in_cmds && /^  [a-z][a-z-]* / {
    cmd = $1; cmds = cmds " " cmd
    if ($2 ~ /^[a-z][a-z-]*(\|[a-z][a-z-]*)+$/) { w = $2; gsub(/\|/, " ", w); first[cmd] = w }
  }
  in_cmds && cmd != "" {
    line = $0
    while (match(line, /[ [](--[a-z][a-z-]*|-[a-z])( [a-z0-9][a-z0-9-]*(\|[a-z0-9][a-z0-9:-]*)+)?/)) {
      tok = substr(line, RSTART + 1, RLENGTH - 1); line = substr(line, RSTART + RLENGTH)
      split(tok, parts, " "); opt = parts[1]
      if (index(opts[cmd], " " opt " ") == 0) opts[cmd] = opts[cmd] " " opt " "
      if (parts[2] != "") { w = parts[2]; gsub(/\|/, " ", w); values[cmd " " opt] = w }
    }
    line = $0
    while (match(line, /(--[a-z][a-z-]*|-[a-z]) DIR/)) {
      tok = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
      split(tok, parts, " "); folders[cmd " " parts[1]] = 1
    }
    line = $0
    while (match(line, /(--[a-z][a-z-]*) [a-z|]*dir:PATH/)) {
      tok = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
      split(tok, parts, " "); prefixed[cmd " " parts[1]] = 1
    }
  }
  !in_cmds && / take --[a-z-]+/ {
    match($0, /--[a-z][a-z-]*/); opt = substr($0, RSTART, RLENGTH)
    list = substr($0, 1, index($0, " take ") - 1); gsub(/,| and /, " ", list)
    n = split(list, names, " ")
    for (i = 1; i <= n; i++) extra[names[i]] = extra[names[i]] " " opt " "
  }
  END {
    print "# bash completion for lumtrex-cli (made from its help text)"
    print "_lumtrex_cli()"
    print "{"
    print "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}"
    print "    if [ \"$COMP_CWORD\" -eq 1 ]; then"
    print "        COMPREPLY=($(compgen -W \"" substr(cmds, 2) " --help\" -- \"$cur\"))"
    print "        return"
    print "    fi"
    print "    local cmd=${COMP_WORDS[1]} words="
    print "    case \"$cmd $prev\" in"
    for (k in folders) print "        \"" k "\") compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\")); return ;;"
    for (k in prefixed) print "        \"" k "\") if [[ $cur == dir:* ]]; then compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -P dir: -- \"${cur#dir:}\")); return; fi ;;"
    print "    esac"
    print "    case \"$cmd $prev\" in"
    for (k in values) print "        \"" k "\") words=\"" values[k] "\" ;;"
    print "    esac"
    print "    if [ -z \"$words\" ] && [ \"$COMP_CWORD\" -eq 2 ]; then"
    print "        case \"$cmd\" in"
    for (c in first) print "            " c ") words=\"" first[c] "\" ;;"
    print "        esac"
    print "    fi"
    print "    if [ -z \"$words\" ] && [[ $cur == -* ]]; then"
    print "        case \"$cmd\" in"
    n = split(substr(cmds, 2), all, " ")
    for (i = 1; i <= n; i++) {
      o = opts[all[i]] extra[all[i]] every; gsub(/  +/, " ", o); sub(/^ /, "", o); sub(/ $/, "", o)
      if (o != "") print "            " all[i] ") words=\"" o "\" ;;"
    }
    print "        esac"
    print "    fi"
    print "    if [ -n \"$words\" ]; then"
    print "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))"
    print "    else"
    print "        compopt -o filenames 2>/dev/null"
    print "        COMPREPLY=($(compgen -f -- \"$cur\"))"
    print "    fi"
    print "}"
    print "complete -F _lumtrex_cli lumtrex-cli"
  }' > "$out/lumtrex-cli.bash"
