#!/usr/bin/env bash
# Makes the Debian package, unpacks it into a temporary root and runs the
# unpacked lumtrex-cli from there: help, a conversion, and the bundled files
# found under share/lumtrex; the manual page and the completion. The package
# has no maintainer scripts (its modules are private: no ldconfig), and
# lintian, where installed, must report nothing at --pedantic.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/pkg" > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/lumtrex_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no lumtrex_<version>_amd64.deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libqt6gui6*) ;; *) fail "dependencies not found by dpkg-shlibdeps" ;; esac
# Qt's own Chinese texts for the standard buttons and dialogs.
case "$depends" in *qt6-translations-l10n*) ;; *) fail "no dependency on qt6-translations-l10n" ;; esac
recommends=$(dpkg-deb -f "$deb" Recommends)
case "$recommends" in *fonts-noto-cjk*fonts-arphic-uming*) ;; *) fail "Song-style CJK fonts not recommended: $recommends" ;; esac

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/lumtrex usr/bin/lumtrex-cli \
         usr/share/applications/lumtrex.desktop \
         usr/share/icons/hicolor/scalable/apps/lumtrex.svg \
         usr/share/man/man1/lumtrex-cli.1.gz \
         usr/share/bash-completion/completions/lumtrex-cli \
         usr/share/lumtrex/sample_logo.bmp usr/share/lumtrex/sample_mask.bmp \
         usr/lib/lumtrex/lumtrex_cli_edit.so \
         usr/share/lumtrex/translations/lumtrex_zh_CN.qm usr/share/lumtrex/translations/lumtrex_en.qm; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
ls "$root"/usr/share/lumtrex/*.zeb > /dev/null || fail "no pattern frames"
# Today's formats: each module that was built is installed, and its library is a dependency.
modern=()
for m in heif:libheif1 avif:libavif15 webp:libwebp7 jxl:libjxl0.7; do
  name=${m%%:*} lib=${m#*:}
  [ -e "$build/lib/lumtrex_$name.so" ] || continue
  modern+=("$name")
  [ -e "$root/usr/lib/lumtrex/lumtrex_$name.so" ] || fail "missing /usr/lib/lumtrex/lumtrex_$name.so"
  case "$depends" in *"$lib"*) ;; *) fail "no dependency on $lib" ;; esac
done
# Output is taken whole before it is searched: grep -q stops reading at the
# first match, and with pipefail a writer cut off by that would fail the line.
man=$(zcat "$root/usr/share/man/man1/lumtrex-cli.1.gz")
grep -q '^\.TH LUMTREX-CLI 1' <<<"$man" || fail "manual page"
bash -n "$root/usr/share/bash-completion/completions/lumtrex-cli" || fail "completion script"
ctrl=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -qE 'post(inst|rm)|pre(inst|rm)' <<<"$ctrl" && fail "maintainer scripts in the package"
for want in 'Positions are frame counts' '\\fB.vob\\fR' '^\.SH EXIT STATUS' 'name\\-upper' '\\fB\\-\\-gap\\fR' \
            '\\fB\\-\\-keep\\-ratio' '\\fB\\-\\-delay\\fR' '\\fB\\-\\-dry\\-run\\fR'; do
  grep -q -- "$want" <<<"$man" || fail "manual page lacks $want"
done
# The folder of `stills -o` completes to folders only.
mkdir -p "$tmp/complete/folder" && touch "$tmp/complete/file.txt"
got=$(cd "$tmp/complete" && bash -c 'source "$1"; COMP_WORDS=(lumtrex-cli stills -o ""); COMP_CWORD=3; _lumtrex_cli; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/lumtrex-cli")
[ "$got" = folder ] || fail "stills -o completes to \"$got\""

export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen
cli="$root/usr/bin/lumtrex-cli"
export LC_ALL=C
help=$("$cli" --help) || fail "help"
grep -q '^Usage: lumtrex-cli' <<<"$help" || fail "help"
# The installed program finds its translations: Chinese under a Chinese locale.
help_zh=$(LC_ALL=zh_CN.UTF-8 "$cli" --help) || fail "help in Chinese"
grep -q '^用法：lumtrex-cli' <<<"$help_zh" || fail "help in Chinese"
grep -q -- '--case upper|lower|name-upper|name-lower|ext-upper|ext-lower' <<<"$help" || fail "help: rename --case"
mkdir "$tmp/work"
cp "$root/usr/share/lumtrex/sample_logo.bmp" "$tmp/work/logo.bmp"
"$cli" convert --to jpeg --overwrite "$tmp/work/logo.bmp" || fail "conversion"
info=$("$cli" info "$tmp/work/logo.JPG") || fail "info on the converted file"
case "$info" in *$'\t'369$'\t'198$'\t'*) ;; *) fail "converted file: $info" ;; esac
for name in "${modern[@]}"; do
  ext=$name; [ "$name" = heif ] && ext=heic
  "$cli" convert --to "$ext" --overwrite "$tmp/work/logo.JPG" > /dev/null || fail "conversion to $ext"
  out=$(ls "$tmp/work"/logo.* | grep -i "\.$ext\$" | head -n 1)
  info=$("$cli" info "$out") || fail "info on $out"
  case "$info" in *$'\t'369$'\t'198$'\t'*) ;; *) fail "converted $ext file: $info" ;; esac
done

# The installed program keeps its own files in the user's data folder, with the
# bundled frames copied there on first use.
# A pattern frame of the bundled set, by name.
frame=$(basename "$(ls "$root"/usr/share/lumtrex/*.zeb | head -n 1)" .zeb)
"$cli" edit --print-defaults | sed -e 's/"frame_on": false/"frame_on": true/' \
  -e "s/\"frame_name\": \"\"/\"frame_name\": \"$frame\"/" > "$tmp/settings.json" || fail "edit --print-defaults"
mkdir "$tmp/out"
"$cli" edit --settings "$tmp/settings.json" --save "dir:$tmp/out" "$tmp/work/logo.bmp" || fail "edit"
[ -e "$tmp/out/logo.bmp" ] || fail "edit wrote nothing"
ls "$XDG_DATA_HOME"/Lumtrex/*.zeb > /dev/null || fail "frames not copied to the data folder"
[ -z "$(ls "$root/usr/bin" | grep -v '^lumtrex')" ] || fail "files written beside the installed programs"

if command -v lintian > /dev/null; then
  tags=$(lintian --pedantic "$deb" 2>&1 | grep -E '^[EWP]: ' || true)
  [ -z "$tags" ] || { echo "$tags" >&2; fail "lintian"; }
fi
echo "package ok: $(basename "$deb")"
