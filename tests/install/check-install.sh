#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what an installation gives a user: valid desktop and
# AppStream files, the manual pages of both programs (compressed, in Portuguese and as the default pages), the
# copyright file and the changelog, an installed jaravel-avaliar that evaluates the worked example and writes
# its report, and an installed jaravel that, started with a project path, opens and holds that project.
# Usage: tests/install/check-install.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'if [ -n "${gui:-}" ]; then kill "$gui" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
for f in "$root/bin/jaravel" "$root/bin/jaravel-avaliar" "$root/share/icons/hicolor/256x256/apps/jaravel.png" \
    "$root/share/icons/hicolor/scalable/apps/jaravel.svg" "$root/share/mime/packages/jaravel.xml" \
    "$root/share/doc/jaravel/copyright" "$root/share/doc/jaravel/changelog.gz"; do
    [ -f "$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
desktop-file-validate "$root"/share/applications/*.desktop
appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml
xmllint --noout "$root/share/mime/packages/jaravel.xml"
# Each manual page: compressed, readable without a warning from the formatter, the Portuguese page the same
# as the default one.
for page in jaravel jaravel-avaliar; do
    for dir in man1 pt_BR/man1; do
        f="$root/share/man/$dir/$page.1.gz"
        [ -f "$f" ] || { echo "missing after install: $f" >&2; exit 1; }
        gzip -t "$f"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "manual page $f:" >&2; echo "$warnings" >&2; exit 1; }
    done
    cmp "$root/share/man/man1/$page.1.gz" "$root/share/man/pt_BR/man1/$page.1.gz"
    grep -q "^\\.SH NOME" <<<"$(zcat "$root/share/man/man1/$page.1.gz")" ||
        { echo "manual page $page: no NOME section" >&2; exit 1; }
done
# The changelog's newest entry is the version the installed programs report.
version=$("$root/bin/jaravel-avaliar" --version | awk '{print $2}')
grep -q "^jaravel ($version) " <<<"$(zcat "$root/share/doc/jaravel/changelog.gz" | sed -n 1p)" ||
    { echo "the changelog's newest entry is not version $version" >&2; exit 1; }
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$root/share/doc/jaravel/copyright" || { echo "the copyright file is not machine-readable" >&2; exit 1; }

# The chart and printing module, found by a program in the installed bin folder: the module test is run from
# there, as the installed jaravel would load it.
compgen -G "$root/lib*/jaravel/libjaravel_outputs.so" >/dev/null || compgen -G "$root/lib/*/jaravel/libjaravel_outputs.so" >/dev/null ||
    { echo "missing after install: libjaravel_outputs.so" >&2; exit 1; }
cp "$build/app/tst_outputsmodule" "$root/bin/"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$root/bin/tst_outputsmodule" >/dev/null ||
    { echo "the installed chart and printing module did not load" >&2; exit 1; }
rm "$root/bin/tst_outputsmodule"
echo "installed module: loaded from the installed program's folder"

# The worked example, evaluated by the installed batch command.
"$build/tests/install/jaravel-worked-example" "$work"
out=$("$root/bin/jaravel-avaliar" "$work/fazenda.jrv" --fator 0 --niveis 3 --motor eletrico --separador ,)
grep -q $'^5\t1299,03$' <<<"$out" || { echo "unexpected evaluation:" >&2; echo "$out" >&2; exit 1; }
echo "installed jaravel-avaliar: worked example evaluated"

# The report of the worked example, by the installed batch command without a display or a chosen platform:
# it finds the chart, printing and font code it needs.
(cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    "$root/bin/jaravel-avaliar" fazenda.jrv --fator 0 --niveis 3 --motor eletrico --relatorio relatorio.pdf >/dev/null) ||
    { echo "the installed jaravel-avaliar did not make the report" >&2; exit 1; }
[ -f "$work/relatorio.pdf" ] && [ "$(head -c 4 "$work/relatorio.pdf")" = "%PDF" ] ||
    { echo "the installed jaravel-avaliar wrote no PDF report" >&2; exit 1; }
echo "installed jaravel-avaliar: report of the worked example written"

# The installed program, started with the project, holds it: the batch command is refused meanwhile.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$root/bin/jaravel" "$work/fazenda.jrv" &
gui=$!
held=no
for _ in $(seq 1 600); do
    if ! err=$("$root/bin/jaravel-avaliar" "$work/fazenda.jrv" --fator 0 --niveis 3 --motor eletrico 2>&1 >/dev/null) &&
        grep -q "Este Arquivo está em uso" <<<"$err"; then
        held=yes
        break
    fi
    sleep 0.1
done
kill "$gui"
wait "$gui" 2>/dev/null || true
[ "$held" = yes ] || { echo "the installed jaravel did not open the project named on its command line" >&2; exit 1; }
echo "installed jaravel: opened the project named on its command line"
