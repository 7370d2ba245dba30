#!/usr/bin/env bash
# cmake --install into a scratch prefix puts every file in place, the installed programs run, the
# desktop starter makes its working folder, and cpack builds a Debian package holding the same files.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$out/usr" >/dev/null
expected=(
  usr/bin/cantorix usr/bin/cantorix-cli usr/bin/cantorix-snapshot usr/bin/cantorix-desktop usr/bin/player-sim
  usr/share/applications/cantorix.desktop
  usr/share/icons/hicolor/scalable/apps/cantorix.svg
  usr/share/icons/hicolor/256x256/apps/cantorix.png
  usr/share/icons/hicolor/48x48/apps/cantorix.png
  usr/share/cantorix/CantorixNotes.TXT usr/share/cantorix/CantorixNotesDIR.TXT usr/share/cantorix/SAMPLE01.TXT
)
# The sound module, in the library folder the build was configured with.
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
expected+=("usr/${libdir:-lib}/cantorix/libcantorix-audio.so")
for f in "${expected[@]}"; do [[ -e "$out/$f" ]] || fail "missing $f"; done
for f in cantorix cantorix-cli cantorix-snapshot cantorix-desktop player-sim; do
  [[ -x "$out/usr/bin/$f" ]] || fail "$f is not executable"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$out/usr/share/applications/cantorix.desktop" || fail "desktop entry does not validate"
fi
grep -q '^Exec=cantorix-desktop$' "$out/usr/share/applications/cantorix.desktop" || fail "desktop entry runs something else"

# The installed programs run from where they were put.
"$out/usr/bin/cantorix-cli" --version | grep -q '^cantorix-cli ' || fail "installed cantorix-cli does not run"
(cd "$out" && cp usr/share/cantorix/SAMPLE01.TXT . && "$out/usr/bin/cantorix-cli" compile SAMPLE01.TXT >/dev/null) ||
  fail "installed cantorix-cli does not compile the sample"
# The installed player finds its sound module: with no sound server to reach it fails for want of a
# device, not of the module.
played="$(cd "$out" && PULSE_SERVER=unix:/nonexistent "$out/usr/bin/cantorix-cli" play SAMPLE01.TXT 2>&1 || true)"
grep -q 'No audio output' <<<"$played" || fail "installed cantorix-cli does not reach the sound module: $played"
QT_QPA_PLATFORM=offscreen "$out/usr/bin/cantorix-snapshot" "$out/usr/share/cantorix/SAMPLE01.TXT" "$out/page.png" ||
  fail "installed cantorix-snapshot does not draw the sample"

# The desktop starter makes the working folder with the help texts and starts the editor there.
home="$out/home"
CANTORIX_HOME="$home" QT_QPA_PLATFORM=offscreen "$out/usr/bin/cantorix-desktop" &
pid=$!
for _ in $(seq 1 100); do [[ -e "$home/CantorixSettings.txt" ]] && break; sleep 0.1; done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
for f in CantorixNotes.TXT CantorixNotesDIR.TXT SAMPLE01.TXT CantorixSettings.txt CantorixClear.txt; do
  [[ -e "$home/$f" ]] || fail "the desktop starter's folder lacks $f"
done

# The Debian package holds the same files and names its libraries.
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/pkg" >/dev/null) || fail "cpack failed"
deb="$(ls "$out"/pkg/*.deb)"
listing="$(dpkg-deb -c "$deb")"
for f in "${expected[@]}"; do
  grep -q " \./$f\$" <<<"$listing" || fail "the package lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6' || fail "the package names no Qt library it needs"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6multimedia' || fail "the package does not name the sound module's library"
for lib in libsndfile1 libzip4; do
  dpkg-deb -f "$deb" Depends | grep -q "$lib" || fail "the package does not name $lib, which the program loads when first wanted"
done
echo "install: $(basename "$deb") holds ${#expected[@]} files"
