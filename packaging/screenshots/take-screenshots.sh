#!/usr/bin/env bash
# Takes the screenshots of the AppStream description (packaging/io.github.jaravel.Jaravel.metainfo.xml) from
# the program itself: the help's worked example is written as a project, the program is started on it under
# Xvfb with openbox, and the steps of the help are clicked through: evapotranspiration with 3 levels, the
# levels 4, 5 and 6 typed in the variable entry, the electric motor (green tariff), Calcular, the chart.
# Each window is captured with its openbox frame:
#   janela-principal.png  the main window with the worked example's inputs
#   variaveis.png         the variable entry ("Variáveis"), the levels 4, 5 and 6 typed
#   motor-eletrico.png    the electric motor window with the green tariff's panel open
#   resultados.png        the results: production increase and the annual cost of each level
#   grafico.png           the chart
#   analise-motor.png     the analysis window ("Análise…" of the results): which motor pays
#   analise-composicao.png  the composition of the cost
#   analise-pesa.png      what weighs most (every input moved by 20 %, level 1)
#   analise-vale.png      whether it pays, at an expected production increase of 100 %
#   analise-investimento.png  whether the investment pays over the system's life ("Vale o investimento?"),
#                         at the same expected increase, level 1, the table's first productivity
#   simular.png           Simular (Alt+S of the results): the palm-heart price typed as 10, the answer at once
#   cenarios.png          that what-if kept as the scenario "Preço 10", and with the diesel motor as "Diesel,
#                         preço 10", compared with the project's values
#   formulas.png          the formulas window ("Ajuda" > "Fórmulas")
#   sobre.png             About ("Ajuda" > "Sobre"), its slide finished
#   ajuda.png             the help window at its contents ("Ajuda" > "Help")
#   motor-diesel.png      the diesel motor window with the worked example's inputs
# Usage: packaging/screenshots/take-screenshots.sh [BUILD_FOLDER [OUTPUT_FOLDER]]
#   BUILD_FOLDER   a build with the tests (the worked-example writer is tests/install/), default ./build
#   OUTPUT_FOLDER  default: this script's folder
# JARAVEL=/usr/bin/jaravel runs an installed program instead of the build's (its chart comes from the
# installed module).
# Needs xvfb, openbox, xdotool and imagemagick. The click positions are the controls' places in the window
# code (ui/mainwindow.cpp, ui/variableswindow.cpp, ui/electricmotorwindow.cpp, ui/resultswindow.cpp); the
# analysis window's views and Simular's boxes and tabs are reached by their keys (Alt and the underlined
# letter), the "Ajuda" menu's entries by the arrow keys; each step waits for the window it should open and
# stops with a message when that window does not come.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=$(cd "${2:-$here}" && pwd)
program="${JARAVEL:-$build/app/jaravel}"
writer="$build/tests/install/jaravel-worked-example"
for f in "$program" "$writer"; do
    [ -x "$f" ] || { echo "missing: $f (build with -DJARAVEL_BUILD_TESTS=ON)" >&2; exit 1; }
done
for tool in Xvfb openbox xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
stop() {
    # Only the processes this script started, newest first.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

# A clean user: no settings, no recent projects, the program's own language whatever the caller's.
mkdir -p "$work/home/.config" "$work/runtime" "$work/projeto"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER

"$writer" "$work/projeto"

# A display of its own, a common laptop screen (the analysis window opens at its full size there): Xvfb
# writes the number of the free display it took once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

"$program" "$work/projeto/fazenda.jrv" >"$work/jaravel.log" 2>&1 &
pids+=($!)

# The id of the shown window whose whole title is $1, once it is there. The toolkit's own small helper
# windows (a pixel wide, one of them named after the program) do not count.
window() {
    local id width
    for _ in $(seq 1 300); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
            if [ "${width:-0}" -gt 50 ]; then
                # Let it finish painting.
                sleep 1
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    echo "the window \"$1\" did not open" >&2
    cat "$work/jaravel.log" >&2
    exit 1
}
# Clicks at $2,$3 in window $1's own coordinates.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.5
}
# The window with its frame, without the pointer over it; no time stamps, so that a new run of the same
# program gives the same file. $3: seconds to wait once the window is active (default half a second).
shot() {
    # Shown as the active window (a new window is not always handed the focus under Xvfb).
    xdotool windowactivate --sync "$1"
    xdotool mousemove 0 0
    sleep "${3:-0.5}"
    import -frame -window "$1" "$work/shot.png"
    convert "$work/shot.png" -strip "$out/$2"
    echo "$out/$2: $(identify -format '%wx%h' "$out/$2")"
}

main=$(window "Avaliação Econômica da Irrigação na Jaravel — fazenda.jrv")
# The controls' places are given in the window's client area, under the menu bar: its height is what the
# window has over the client's fixed 434 pixels.
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
menu=$((height - 434))

# Evapotranspiration (the first factor) with 3 levels, then Variáveis.
click "$main" 126 $((menu + 99))
click "$main" 272 $((menu + 99))
xdotool key ctrl+a
xdotool type 3
click "$main" 221 $((menu + 396))

variables=$(window "Entrada de Variávies")
click "$variables" 504 68 # Variável com mais de um nível
# The worked example's project holds these levels already; they are typed again, as the help does. The
# focus is in the first level's value, and Return goes to the next level.
for level in 4 5 6; do
    xdotool type "$level"
    xdotool key Return
done
shot "$variables" variaveis.png
click "$variables" 245 420 # Continuar

main=$(window "Avaliação Econômica da Irrigação na Jaravel — fazenda.jrv")
shot "$main" janela-principal.png

click "$main" 536 $((menu + 372)) # Motor elétrico
electric=$(window "Dados do Motor Eletrico")
# The project's tariff is the green one, its button already down: the first click raises it (the stored
# tariff stays), the second presses it again and opens its panel, which OK closes after checking it.
click "$electric" 404 48 # Tarifa Verde
click "$electric" 404 48
shot "$electric" motor-eletrico.png
click "$electric" 475 296 # OK of the panel
click "$electric" 219 340 # Calcular
results=$(window "Resultados")
shot "$results" resultados.png

click "$results" 488 404 # Ver o Gráfico
chart=$(window "Gráfico")
shot "$chart" grafico.png

results=$(window "Resultados")
xdotool windowactivate --sync "$results"
click "$results" 488 298 # Análise…
analysis=$(window "Análise")
shot "$analysis" analise-motor.png
xdotool key alt+c
sleep 0.5
shot "$analysis" analise-composicao.png
xdotool key alt+p
sleep 0.5
shot "$analysis" analise-pesa.png
xdotool key alt+v
sleep 0.5
# The expected production increase: its box is reached by Alt+E.
xdotool key alt+e
xdotool key ctrl+a
xdotool type 100
sleep 0.5
shot "$analysis" analise-vale.png
xdotool key alt+i
sleep 0.5
shot "$analysis" analise-investimento.png

# Simular: Alt+S of the results window puts the focus in the palm-heart price, its text selected; the price
# typed replaces it and the answer follows. The what-if is then kept under a name (Alt+N, the name, Return),
# again with the diesel motor (Alt+M, Down), and the scenarios' tab (Alt+C) compares both with the project's
# values.
results=$(window "Resultados")
xdotool windowactivate --sync "$results"
xdotool key alt+s
simulation=$(window "Simular")
xdotool type 10
sleep 0.5
shot "$simulation" simular.png
xdotool key alt+n
xdotool type "Preço 10"
xdotool key Return
sleep 0.5
xdotool key alt+m Down
xdotool key alt+n ctrl+a
xdotool type "Diesel, preço 10"
xdotool key Return
sleep 0.5
xdotool key alt+c
sleep 0.5
shot "$simulation" cenarios.png

# The "Ajuda" menu of the main window (no underlined letter: opened by a click on its title, right of
# "Arquivo"); Down walks its entries: Help, Fórmulas, Sobre. Esc closes each window again.
xdotool key Escape # Simular
main=$(window "Avaliação Econômica da Irrigação na Jaravel — fazenda.jrv")
helpmenu() {
    xdotool windowactivate --sync "$main"
    click "$main" 80 $((menu / 2))
    for _ in $(seq 1 "$1"); do
        xdotool key Down
    done
    xdotool key Return
}
helpmenu 2
formulas=$(window "Formulas Utilizadas")
shot "$formulas" formulas.png
xdotool key Escape
helpmenu 3
about=$(window "Sobre")
# The names slide in each time the window is activated: about 4 s.
shot "$about" sobre.png 6
xdotool key Escape
helpmenu 1
help=$(window "Ajuda do Jaravel")
# The long page is laid out a while after it shows: the scroll bar settles once it is done.
shot "$help" ajuda.png 3
xdotool key Escape

# Last, the diesel motor. Made active again after another of the program's windows, the main window shows
# its title picture over every control; Reabrir (Ctrl+R) uncovers the left half and chooses the factor and
# levels again, and the variable entry's Continuar uncovers the right half, where the motors' buttons are.
xdotool windowactivate --sync "$main"
xdotool key ctrl+r
sleep 1
click "$main" 221 $((menu + 396)) # Variáveis
variables=$(window "Entrada de Variávies")
click "$variables" 245 420 # Continuar
main=$(window "Avaliação Econômica da Irrigação na Jaravel — fazenda.jrv")
click "$main" 384 $((menu + 372)) # Motor diesel
diesel=$(window "Dados do Motor Diesel")
shot "$diesel" motor-diesel.png
