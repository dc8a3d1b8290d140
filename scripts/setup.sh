#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Lexo need.
# Idempotent: only what is missing is installed.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-speech-dev qt6-networkauth-dev qt6-svg-dev qt6-shadertools-dev
  qt6-5compat-dev qt6-tools-dev-tools
  qcoro-qt6-dev qtkeychain-qt6-dev libqrencode-dev
  libx11-dev libxtst-dev libxcb1-dev libx11-xcb-dev libxkbcommon-dev
  libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-xinput-dev
  libgtest-dev libgmock-dev libbenchmark-dev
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
  qml6-module-qttexttospeech qml6-module-qttest qml6-module-qtqml
  qt6-qpa-plugins
  # fonts: Latin and IPA (DejaVu Sans), Chinese (Noto Sans CJK SC)
  fonts-dejavu-core fonts-noto-cjk
  # display for tests and screenshots: the "xvfb" tests run on Xvfb under a small window manager,
  # which gives their windows key focus, and openbox, which moves windows as a client asks
  # (scripts/xvfb-test.sh, LEXO_TEST_WM=openbox, for runs by hand)
  xvfb xauth x11-utils matchbox-window-manager openbox
  # Qt's Wayland platform plugin (Lexo as a Wayland client), and the compositor the "wayland" tests
  # run under: weston and mutter on the tests' Xvfb (scripts/wayland-test.sh)
  qt6-wayland weston mutter
  # OpenGL in software (Mesa llvmpipe) for the shader tests under Xvfb
  libgl1-mesa-dri libegl-mesa0
  # a sound server for the tests that play: a PulseAudio daemon with a null sink (scripts/test.sh),
  # and parec to record its monitor; PipeWire with its PulseAudio server and session manager, for the
  # tests that check the output against it too
  pulseaudio pulseaudio-utils
  pipewire pipewire-bin pipewire-pulse wireplumber
  # media at run time
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  qt6-speech-flite-plugin qt6-speech-speechd-plugin
  # the system voice at run time (the daemon itself is the desktop's, where it has one)
  libspeechd2 libflite1
  # a speech-dispatcher of the tests' own, for the system voice's daemon road
  speech-dispatcher speech-dispatcher-espeak-ng
  # keychain integration tests
  gnome-keyring dbus-x11 dbus
  # QR codes decoded in the design-system tests
  zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "setup: installing ${#missing[@]} missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
