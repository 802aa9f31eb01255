#!/usr/bin/env bash
# The window as a user drives it, under a virtual X server with real key presses (xdotool), on a
# 1366 x 768 laptop screen: opened with the offline quote service's address (--quote-host) and a
# symbol to load (--symbol), as the demo opens it, its frame inside the screen; once that symbol
# is loaded, type a second symbol and press Enter (the title then names it), type a third and the day 22/02/2021 into "Jusqu'au" (the load ends on that day),
# open a price file named like a symbol with Ctrl+O (the title names that symbol), open the
# Fichier menu by its mnemonic, run the evening scan, add its best signal to "Mes positions" from
# its results and close it there, and quit with Ctrl+Q (the program ends with code 0).
# Usage: tests/desktop-scenario.sh path/to/cotalys
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "$1")

work=$(mktemp -d)
# The messages of a failure go where the scenario's own errors go, also from inside wait_for.
exec 4>&2
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

# Says what failed, with the end of the window's own messages.
fail() {
  echo "Scenario : $*" >&4
  tail -n 20 "$work/window.log" >&4 2>/dev/null || true
  exit 1
}

# Waits up to a minute for the command in "$@" to succeed (a loaded machine and a sanitizer
# build start the window slowly).
wait_for() {
  for _ in $(seq 600); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The same for two seconds.
wait_briefly() {
  for _ in $(seq 20); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# A virtual X server on the first free display.
exec 3> "$work/display"
screen_width=1366
screen_height=768
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 2> "$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || fail "Xvfb n'a pas demarre"
export DISPLAY=":$(head -1 "$work/display")"

# The offline quote service on a free port, and a home of the scenario's own.
"$program" serve-quotes --data data/demo --port 0 --shift-to-today > "$work/service.log" 2>&1 &
pids+=($!)
wait_for grep -q "http://127.0.0.1:" "$work/service.log" || fail "service de cotations absent"
host=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/service.log")
unset COTALYS_QUOTE_HOST
# The same service serves the exchange's download, the second source.
export COTALYS_SECOND_HOST="$host"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" COTALYS_DOCUMENTS_DIR="$work/documents"
# No session bus: nothing is started on the side (an autolaunched bus would outlive the scenario).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -p "$HOME" "$COTALYS_DOCUMENTS_DIR"
# A price file named after its symbol, where the open dialog starts.
cp data/demo/BN.PA.csv "$COTALYS_DOCUMENTS_DIR/BN.PA.csv"
unset QT_QPA_PLATFORM

# As the demo opens it: on the service, its first symbol loaded.
"$program" --quote-host "$host" --symbol RNO.PA > "$work/window.log" 2>&1 &
window_pid=$!
pids+=("$window_pid")
window_shown() {
  kill -0 "$window_pid" 2>/dev/null || fail "la fenetre s'est arretee"
  xdotool search --onlyvisible --name "Cotalys|Analyse technique"
}
wait_for window_shown || fail "la fenetre ne s'ouvre pas"
window=$(xdotool search --onlyvisible --name "Cotalys|Analyse technique" | head -1)
xdotool windowfocus --sync "$window"

title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

# Gives the keyboard to the window $1: X gives it the focus at once, the program takes a moment
# to make it its active window.
focus_window() {
  xdotool windowfocus --sync "$1"
  sleep 1.5
}

# The first window fits the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] &&
  [ $((Y + HEIGHT)) -le "$screen_height" ] ||
  fail "la fenetre ${WIDTH}x${HEIGHT} en $X,$Y deborde de l'ecran ${screen_width}x${screen_height}"

# The first symbol, loaded as the window opened.
wait_for title_is "RNO.PA - Cotalys" ||
  fail "le premier chargement ne finit pas (titre : $(xdotool getwindowname "$window"))"

# A second symbol typed straight away goes into the symbol box; Enter loads it.
xdotool type --delay 40 "AI.PA"
xdotool key Return
wait_for title_is "AI.PA - Cotalys" ||
  fail "le titre ne nomme pas AI.PA : $(xdotool getwindowname "$window")"

# A third symbol as of 22/02/2021, typed into "Jusqu'au" from the left (Tab reaches it): the
# load ends with the last session up to that day (the histories are moved by whole weeks, so that
# Monday may be a holiday), as the price store it went through says.
xdotool type --delay 40 "KER.PA"
xdotool key Tab
xdotool type --delay 40 "22/02/2021"
xdotool key Return
wait_for title_is "KER.PA - Cotalys" ||
  fail "le titre ne nomme pas KER.PA : $(xdotool getwindowname "$window")"
stored() { "$program" store status 2>/dev/null; }
stored | grep -Eq '^KER\.PA .* -> (1[6-9]|2[0-2])/02/2021 ' ||
  fail "KER.PA ne finit pas le 22/02/2021 : $(stored)"

# Ctrl+O opens a file dialog in the documents; the file named like a symbol gives its symbol.
program_windows() { xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null; }
before=$(program_windows | wc -l)
xdotool key ctrl+o
wait_for bash -c "[ \$(xdotool search --onlyvisible --pid $window_pid 2>/dev/null | wc -l) -gt $before ]" ||
  fail "Ctrl+O n'ouvre pas le dialogue"
dialog=$(program_windows | grep -vx "$window" | head -1)
xdotool windowfocus --sync "$dialog"
sleep 1
xdotool type --delay 40 "BN.PA.csv"
# The first Enter may only close the name box's completion list.
for _ in 1 2 3; do
  xdotool key Return
  wait_briefly title_is "BN.PA - Cotalys" && break
done
wait_for title_is "BN.PA - Cotalys" ||
  fail "le titre ne nomme pas BN.PA : $(xdotool getwindowname "$window")"

# Alt+F opens the Fichier menu: one more visible window of the program; Escape closes it. The
# closed file dialog left the keyboard nowhere: it goes back to the window.
focus_window "$window"
before=$(xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null | wc -l)
xdotool key alt+f
wait_for bash -c "[ \$(xdotool search --onlyvisible --pid $window_pid 2>/dev/null | wc -l) -gt $before ]" ||
  fail "Alt+F n'ouvre pas le menu Fichier"
xdotool key Escape Escape

# The evening's scan from the Analyse menu (Alt+A, S); its results window opens on its own.
positions() { "$program" --quote-host "$host" positions list "$@" 2>/dev/null; }
xdotool windowfocus --sync "$window"
xdotool key alt+a s
results_shown() { xdotool search --onlyvisible --name "Scanner du jour - CAC 40"; }
wait_for results_shown || fail "les resultats du scanner ne s'affichent pas"
focus_window "$(results_shown | head -1)"
# The first line, selected, is the best retained signal: Alt+A opens the add dialog prefilled
# from it, Enter adds it; the positions window then shows it.
xdotool key alt+a
add_shown() { xdotool search --onlyvisible --name "^Ajouter a mes positions"; }
wait_for add_shown || fail "Ajouter a mes positions n'ouvre pas le dialogue"
focus_window "$(add_shown | head -1)"
xdotool key Return
positions_shown() { xdotool search --onlyvisible --name "^Mes positions"; }
wait_for positions_shown || fail "la fenetre Mes positions ne s'ouvre pas"
wait_for bash -c "\"$program\" --quote-host $host positions list 2>/dev/null | grep -q 'Mes positions : 1 ouverte'" ||
  fail "la position n'est pas dans le journal : $(positions)"

# Closed from the positions window: its first line, selected, Alt+C, Enter.
focus_window "$(positions_shown | head -1)"
xdotool key alt+c
close_shown() { xdotool search --onlyvisible --name "^Cloturer la position"; }
wait_for close_shown || fail "Cloturer n'ouvre pas le dialogue"
focus_window "$(close_shown | head -1)"
xdotool key Return
wait_for bash -c "\"$program\" --quote-host $host positions list --closed 2>/dev/null | grep -q '^1 position(s) cloturee(s)'" ||
  fail "la position n'est pas cloturee : $(positions --closed)"
focus_window "$window"

# Ctrl+Q quits with code 0.
xdotool key ctrl+q
for _ in $(seq 100); do
  kill -0 "$window_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$window_pid" 2>/dev/null && fail "Ctrl+Q ne ferme pas la fenetre"
status=0
wait "$window_pid" || status=$?
[ "$status" -eq 0 ] || fail "la fenetre finit avec le code $status"
echo "Scenario de la fenetre : ecran 1366x768, symbole charge a l'ouverture, second symbole au clavier, date de fin tapee, Ctrl+O, menu Alt+F, scanner, position ajoutee puis cloturee, Ctrl+Q : OK"
