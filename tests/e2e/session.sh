# Sourced by the end-to-end scripts once they have set $artefacts: a scratch folder, removed at the end
# with every process started into $pids, and an X server of the script's own.

# Skips the test (exit 77) when one of the tools is missing.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
}

work="$(mktemp -d)"
mkdir -p "$artefacts"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it is ready; DISPLAY is set to it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Waits for a visible window whose title is exactly the given text and prints its id.
window() {
  local id
  for _ in $(seq 300); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window '$1'" >&2
  return 1
}
# Where a window's controls begin, in pixels from its top: the staff editor's stand below its menu
# bar, and its twips count from there; the other windows have no bar.
client_top() {
  local id="$1" height
  [[ "$id" == "${editor:-}" ]] || { echo 0; return; }
  height="$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^HEIGHT=//p')"
  echo $((height - 573))
}
# Moves the pointer to a position in pixels of a window's controls (below the editor's menu bar).
point_at() {
  local id="$1" x="$2" y="$3"
  xdotool mousemove --window "$id" "$x" $((y + $(client_top "$id")))
}
# Clicks at a position in twips (15 twips to a pixel) inside a window.
click() {
  local id="$1" x="$2" y="$3"
  point_at "$id" $(((x + 7) / 15)) $(((y + 7) / 15))
  xdotool click 1
  sleep 0.3
}
# Presses Return in the next message box and waits until it has gone.
answer() {
  local id
  id="$(window Cantorix)"
  sleep 0.3
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Cantorix$' 2>/dev/null | grep -qx "$id" || return 0
    sleep 0.1
  done
  echo "message box $id did not close" >&2
  return 1
}

# Waits up to 30 s for a command to succeed.
until_true() {
  for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
  echo "gave up waiting for: $*" >&2
  return 1
}
# The keys of the README's table as xdotool names them: "Shift+C" shift+c, "." period, "|" bar.
xname() {
  local t="$1"
  [[ "$t" == "+" ]] && { echo plus; return; }
  local -a p
  IFS='+' read -ra p <<<"$t"
  local out="" i k="${p[-1]}"
  for ((i = 0; i < ${#p[@]} - 1; i++)); do out+="${p[i],,}+"; done
  case "$k" in
    .) k=period ;;
    -) k=minus ;;
    =) k=equal ;;
    '|') k=bar ;;
    Backspace) k=BackSpace ;;
    [A-Z]) k="${k,,}" ;;
  esac
  echo "$out$k"
}
typekeys() { # the keys, in the README's names, into the window $editor
  local -a names=()
  local t
  for t in $1; do names+=("$(xname "$t")"); done
  xdotool windowfocus --sync "$editor" 2>/dev/null || true
  xdotool key --delay 60 "${names[@]}"
  sleep 0.3
}
