#!/usr/bin/env bash
# Installs the Debian packages Lexo needs, only those missing, and never removes or replaces one:
#
#   scripts/setup.sh run    what building and running Lexo need (scripts/run.sh)
#   scripts/setup.sh test   that, and what the tests and benchmarks need (scripts/test.sh; the default)
#
# Sound: Lexo plays through libpulse, which the desktop's own sound server serves (PulseAudio, or PipeWire's
# PulseAudio server), so running needs no server. The tests start private servers of the kind the machine
# has: a server kind is installed only where the machine has none (scripts/test.sh).
# Apt is asked first what it would do: where it would remove a package (one of ours conflicts with one
# installed), nothing is installed and the conflict is named.
set -euo pipefail

what="${1:-test}"
case "$what" in
  run | test) ;;
  *)
    echo "usage: scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac

RUN_PACKAGES=(
  # build
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-networkauth-dev qt6-svg-dev qt6-shadertools-dev
  qt6-5compat-dev qt6-tools-dev-tools
  qcoro-qt6-dev qtkeychain-qt6-dev libqrencode-dev
  libx11-dev libxtst-dev libxcb1-dev libx11-xcb-dev libxkbcommon-dev
  libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-xinput-dev
  # the Wayland attention request: libwayland-client, wayland-scanner and the protocols' descriptions,
  # with Qt's private headers for the display and surfaces of Qt's Wayland client
  libwayland-dev libwayland-bin wayland-protocols qt6-base-private-dev
  libmpg123-dev libsoundtouch-dev libsqlite3-dev sqlite3
  # the sound output: libpulse, served by PulseAudio and by PipeWire (docs/ARCHITECTURE.md)
  libpulse-dev
  # the system voice: the desktop's speech-dispatcher through libspeechd, otherwise libflite
  libspeechd-dev flite1-dev
  libqt6sql6-sqlite
  # QML modules needed at run time
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qt5compat-graphicaleffects qml6-module-qtmultimedia
  qml6-module-qtqml
  qt6-qpa-plugins
  # fonts: Latin and IPA (DejaVu Sans), Chinese (Noto Sans CJK SC)
  fonts-dejavu-core fonts-noto-cjk
  # Qt's Wayland platform plugin (Lexo as a Wayland client)
  qt6-wayland
  # media at run time
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  # the system voice at run time (the daemon itself is the desktop's, where it has one)
  libspeechd2 libflite1
)

TEST_PACKAGES=(
  # the format check
  clang-format
  # the test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev qml6-module-qttest
  # display for tests and screenshots: the "xvfb" tests run on Xvfb under a small window manager,
  # which gives their windows key focus, and openbox, which moves windows as a client asks
  # (scripts/xvfb-test.sh)
  xvfb xauth x11-utils matchbox-window-manager openbox
  # the compositors the "wayland" tests run under: weston and mutter on the tests' Xvfb
  # (scripts/wayland-test.sh)
  weston mutter
  # OpenGL in software (Mesa llvmpipe) for the shader tests under Xvfb
  libgl1-mesa-dri libegl-mesa0
  # pactl and parec, to set up and record the tests' sound servers
  pulseaudio-utils
  # a speech-dispatcher of the tests' own, for the system voice's daemon road
  speech-dispatcher speech-dispatcher-espeak-ng
  # keychain integration tests, and the private session buses of the tests
  gnome-keyring dbus-x11 dbus
  # QR codes decoded in the design-system tests
  zbar-tools
)

# The sound servers the tests start privately, one kind or both (tests/support/SoundServer.h).
PULSEAUDIO_SERVER=(pulseaudio)
PIPEWIRE_SERVER=(pipewire pipewire-bin pipewire-pulse wireplumber)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

packages=("${RUN_PACKAGES[@]}")
if [ "$what" = test ]; then
  packages+=("${TEST_PACKAGES[@]}")
  # The machine's own kind of sound server, never a second one beside it (the two would take the same
  # socket at the next login); both where it has none, as on a build machine.
  if installed pipewire-pulse; then
    packages+=("${PIPEWIRE_SERVER[@]}")
  elif installed pulseaudio; then
    packages+=("${PULSEAUDIO_SERVER[@]}")
  else
    packages+=("${PULSEAUDIO_SERVER[@]}" "${PIPEWIRE_SERVER[@]}")
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq

# True when a Debian relation field (Conflicts, Breaks) names the package.
names() {
  tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/[ (:].*//' | grep -qx "$2"
}

# Ask apt what it would do, and stop before it removes anything.
if ! plan="$(LC_ALL=C apt-get -s install --no-install-recommends "${missing[@]}" 2>&1)"; then
  echo "$plan" >&2
  echo "setup: apt cannot install these packages: ${missing[*]}" >&2
  exit 1
fi
removed="$(awk '/^Remv / { sub(/:.*/, "", $2); print $2 }' <<<"$plan")"
if [ -n "$removed" ]; then
  incoming="$(awk '/^Inst / { sub(/:.*/, "", $2); print $2 }' <<<"$plan")"
  echo "setup: nothing installed: installing ${missing[*]} would remove packages this machine has:" >&2
  for r in $removed; do
    relations="$(dpkg-query -W -f='${Conflicts}, ${Breaks}' "$r" 2>/dev/null || true)"
    culprits=()
    for i in $incoming; do
      incoming_relations="$(apt-cache show --no-all-versions "$i" 2>/dev/null \
        | sed -n 's/^\(Conflicts\|Breaks\): //p' | tr '\n' ',')"
      if names "$relations" "$i" || names "$incoming_relations" "$r"; then
        culprits+=("$i")
      fi
    done
    if [ ${#culprits[@]} -gt 0 ]; then
      echo "  $r conflicts with ${culprits[*]}" >&2
    else
      echo "  $r, which needs a package removed above" >&2
    fi
  done
  echo "setup: Lexo needs none of them gone. Install the other packages yourself with" >&2
  echo "  sudo apt-get install --no-remove <packages>, leaving out the conflicting ones," >&2
  echo "or, where you mean to replace what this machine has, run sudo apt-get install ${missing[*]}" >&2
  echo "yourself and read what apt proposes before you agree." >&2
  exit 1
fi

echo "setup: installing ${#missing[@]} missing packages: ${missing[*]}"
$SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
echo "setup: done"
