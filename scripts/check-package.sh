#!/usr/bin/env bash
# Installs the Debian package as a user would, checks where its files went, runs the installed
# `velmora check` and `velmora export` on a small site with no display at all and looks the
# manual page up with man, then starts the installed program from the PATH on a virtual X
# display and clicks its Help entry, with a stand-in xdg-open first on the PATH that records
# what it is asked to open.
#
#   bash scripts/check-package.sh [--keep] [velmora_VERSION_ARCH.deb]
#
# Without a package file it builds one with scripts/package.sh. Installs Xvfb, Openbox,
# xdotool, x11-utils, ImageMagick and man-db when missing. Leaves the machine as it found it: ends
# every process it started and removes the package again, unless it was installed before or
# --keep is given. VELMORA_CHECK_DISPLAY picks the X display number (8), VELMORA_CHECK_SHOT
# where the screenshot goes (/tmp/velmora-check.png). Not part of CI: it needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=0
deb=
for arg in "$@"; do
    case $arg in
    --keep) keep=1 ;;
    *) deb=$arg ;;
    esac
done
display=":${VELMORA_CHECK_DISPLAY:-8}"
shot=${VELMORA_CHECK_SHOT:-/tmp/velmora-check.png}

as_root=()
if ((EUID != 0)); then
    as_root=(sudo)
fi

if [[ -z $deb ]]; then
    bash scripts/package.sh
    deb=$(ls build/package/velmora_*.deb)
fi
deb=$(realpath "$deb")
bash scripts/install-deps.sh xvfb openbox xdotool x11-utils imagemagick man-db

passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

# Runs a command every tenth of a second until it succeeds or the seconds run out.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        ((tries > 0)) || return 1
        sleep 0.1
    done
}

was_installed=0
if [[ $(dpkg-query -W -f='${Status}' velmora 2>/dev/null || true) == "install ok installed" ]]; then
    was_installed=1
fi

pids=()
work=$(mktemp -d)
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    if ((keep == 0 && was_installed == 0)); then
        echo "== Removing the package =="
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y -q velmora
    fi
}
trap cleanup EXIT

echo "== Installing $deb =="
install_package() {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "$deb"
}
# The package's dependencies may need package lists this machine has not fetched yet.
install_package || { "${as_root[@]}" apt-get update -q && install_package; }

echo "== Files =="
dpkg -L velmora
readme=$(dpkg -L velmora | grep '/Read_Me.TXT$')
folder=$(dirname "$readme")
check "the command on the PATH is /usr/bin/velmora" test "$(command -v velmora)" = /usr/bin/velmora
check "/usr/bin/velmora is a relative link" test "$(readlink /usr/bin/velmora)" = ../lib/velmora/velmora
check "the link leads to the program in $folder" \
    test "$(readlink -f /usr/bin/velmora)" = "$folder/velmora" -a -x "$folder/velmora"
check "Read_Me.TXT is beside the program" test -f "$readme"
check "desktop entry" test -f /usr/share/applications/velmora.desktop
check "icon" test -f /usr/share/icons/hicolor/scalable/apps/velmora.svg
check "AppStream metadata" test -f /usr/share/metainfo/velmora.metainfo.xml
check "manual page" test -f /usr/share/man/man1/velmora.1.gz
check "man -w velmora finds the manual page" \
    test "$(man -w velmora 2>/dev/null)" = /usr/share/man/man1/velmora.1.gz

echo "== velmora check and velmora export without a display =="
# A site as a build would hand it over: a picture, a page whose map has no problem, and in a
# folder below it a page whose circle has a link but no alt text, its tag on line 7, column 3.
site=$work/site
mkdir -p "$site/rooms"
convert -size 200x100 xc:white "$site/plan.png"
cat >"$site/plan.html" <<'EOF'
<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Plan</title></head>
<body>
<img src="plan.png" width="200" height="100" alt="Floor plan" usemap="#plan">
<map name="plan">
<area shape="rect" coords="10,10,89,89" href="hall.html" target="_self" alt="Hall">
</map>
</body>
</html>
EOF
cat >"$site/rooms/kitchen.html" <<'EOF'
<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Kitchen</title></head>
<body>
<img src="../plan.png" width="200" height="100" alt="Floor plan" usemap="#plan">
<map name="plan">
  <area shape="circle" coords="150,50,30" href="kitchen.html" target="_self">
</map>
</body>
</html>
EOF
# Runs the installed command as a build without a desktop would: no display of any kind and no
# Qt platform named. Its output goes to $work/out and $work/err, its exit status to $status.
headless() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM velmora "$@" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
}
# Whether the last command's standard output holds that line, whole.
printed() {
    grep -qxF -e "$1" "$work/out"
}

headless check "$site/plan.html"
check "check: a page without problems, status 0 (got $status), nothing printed" \
    test "$status" = 0 -a ! -s "$work/out" -a ! -s "$work/err"
headless check "$site"
check "check: a folder holding a problem, status 1 (got $status)" test "$status" = 1
check "check: one line, for the circle without alt text at 7:3" \
    test "$(wc -l <"$work/out")" = 1 -a \
    "$(grep -c "^$site/rooms/kitchen\.html:7:3: error: .* \[alt-missing\]\$" "$work/out")" = 1
headless check --format json "$site/rooms/kitchen.html"
check "check --format json: the problem's kind and region (status $status)" \
    grep -q -e '"kind":"alt-missing".*"region":1[,}]' -e '"region":1,.*"kind":"alt-missing"' \
    "$work/out"
headless check "$site/none.html"
check "check: a page that is not there, status 2 (got $status)" test "$status" = 2
check "check: ... and it says why" grep -q "none\.html: error: " "$work/err"

headless export "$site/plan.html"
check "export: the HTML5 snippet, status 0 (got $status)" test "$status" = 0
check "export: the snippet's map" printed '<map name="plan">'
check "export: the snippet's area" \
    printed '<area shape="rect" coords="10,10,89,89" href="hall.html" target="_self" alt="Hall">'
# Half the width: the region's pixels 10 to 89 cover [10, 90), which is [5, 45) at half size.
headless export --width 100 "$site/plan.html"
check "export --width 100: the region on pixels 5 to 44 (status $status)" \
    grep -qF 'coords="5,5,44,44"' "$work/out"
headless export --svg -o "$work/plan-svg.html" "$site/plan.html"
check "export --svg -o: status 0 (got $status), nothing on standard output" \
    test "$status" = 0 -a ! -s "$work/out"
check "export --svg -o: the SVG map page written" \
    grep -qF '<svg class="velmora-map"' "$work/plan-svg.html"
headless export -o "$work/never.html" "$site/none.html"
check "export: a page that is not there, status 2 (got $status), no file, a message" \
    test "$status" = 2 -a ! -e "$work/never.html" -a -s "$work/err"

echo "== Starting velmora on display $display =="
if [[ -e /tmp/.X${display#:}-lock ]]; then
    echo "Display $display is in use: pick another with VELMORA_CHECK_DISPLAY." >&2
    exit 1
fi
Xvfb "$display" -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
wait_for 10 xdpyinfo
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# A window mapped while the window manager is still starting may stay unmapped: wait until
# Openbox announces itself on the root window.
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/xdg-open.log"
EOF
chmod +x "$work/bin/xdg-open"
# Started by name through the PATH, from a folder that is not the program's. env replaces
# itself with the program, so the process id is the program's.
env -C "$work" PATH="$work/bin:$PATH" velmora >"$work/velmora.log" 2>&1 &
velmora_pid=$!
pids+=("$velmora_pid")

window=
find_window() {
    window=$(xdotool search --onlyvisible --pid "$velmora_pid" | head -n 1)
    [[ -n $window ]]
}
check "the main window appears" wait_for 20 find_window
[[ -n $window ]] || exit 1
geometry=$(xwininfo -id "$window")
left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
width=$(sed -n 's/.*Width: *//p' <<<"$geometry")

# The menu bar is the top strip of the window; its entries are dark text on a light ground,
# and "Aiuto-Help" is the last of them. Shoot the screen until the strip shows text, and find
# where the text ends.
text_end=0
menu_bar_painted() {
    import -window root "$shot"
    local box
    box=$(convert "$shot" -crop "${width}x14+${left}+$((top + 2))" +repage -colorspace gray \
        -threshold 50% -negate -trim -format '%w %X' info: 2>/dev/null)
    local text_width=${box% *} text_left=${box#* }
    text_end=$((text_left + text_width))
    ((text_width > 100))
}
check "the menu bar is painted (screenshot: $shot)" wait_for 20 menu_bar_painted

echo "== Clicking Aiuto-Help =="
xdotool mousemove $((left + text_end - 30)) $((top + 9)) click 1
check "Help asked xdg-open for $readme" \
    wait_for 10 grep -qFx -e "$readme" -e "file://$readme" "$work/xdg-open.log"
echo "xdg-open was given: $(cat "$work/xdg-open.log" 2>/dev/null || echo nothing)"
check "velmora is still running" kill -0 "$velmora_pid"

echo "$passed passed, $failed failed"
((failed == 0))
