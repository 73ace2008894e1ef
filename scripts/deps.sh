#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# skipping quietly what is already there. Sourced by scripts/run and scripts/test.
# Every package whose files the configured build finds must be here (or be
# pulled in by one that is): scripts/check-deps fails otherwise.
set -euo pipefail

REBOUND_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libsimpleini-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools libxlsxwriter-dev
  # The Word export packs its parts with minizip (libxlsxwriter's zip library too).
  libminizip-dev
  # Report pictures: PNG decoded through libpng itself (SVG by our own reader).
  libpng-dev
  # SHA-256 of imported files, observations and the change record (Nettle:
  # libcrypto alone made every start four times dearer).
  nettle-dev
  # Not used by the program, but Qt Gui's OpenGL lookup records EGL and GLU
  # wherever they are installed: listed so that every machine configures alike.
  libegl-dev libglu1-mesa-dev
  # Qt's own dialogs and buttons in Chinese.
  qt6-translations-l10n
  fonts-wqy-microhei fonts-wqy-zenhei fonts-arphic-uming
  poppler-utils unzip xvfb xauth clang-format
  # Tests only: LibreOffice converts the exported .docx to PDF, the one check
  # that a real word processor reads it with every value. About 80 MB to
  # fetch and 250 MB on disk, installed in a minute or two once per machine
  # (installed packages are skipped), and the test takes seconds: little
  # against CI's 90 minutes, and without it the check would be skipped.
  libreoffice-writer-nogui
  # Tests only: fails the spreadsheet library's writes one at a time.
  strace
  # The manual pages are made from the programs' --help texts.
  help2man
)

# What scripts/package --arch ARCH needs beside the above: Debian's cross
# toolchain and qemu-user (build machine's), and the libraries the programs
# link, installed for ARCH alongside this machine's (multiarch).
REBOUND_CROSS_TOOLS=(crossbuild-essential-@ARCH@ qemu-user dpkg-dev)
REBOUND_CROSS_LIBRARIES=(
  qt6-base-dev libpng-dev libxlsxwriter-dev libsimpleini-dev libminizip-dev nettle-dev
  libegl-dev libglu1-mesa-dev
)

rebound_install_deps() {
  local missing=()
  local pkg
  for pkg in "${REBOUND_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

rebound_install_cross_deps() {
  local arch="$1"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the architecture $arch to dpkg"
    "${sudo[@]}" dpkg --add-architecture "$arch"
    "${sudo[@]}" apt-get update -qq
  fi
  local packages=("${REBOUND_CROSS_TOOLS[@]/@ARCH@/$arch}")
  local pkg
  for pkg in "${REBOUND_CROSS_LIBRARIES[@]}"; do
    packages+=("$pkg:$arch")
  done
  rebound_install_deps "${packages[@]}"
}

rebound_jobs() { nproc 2>/dev/null || echo 2; }
