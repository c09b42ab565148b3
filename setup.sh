#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and then starts the program (`run`) or runs the whole test
# suite (`test`). Builds go to ./build.
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
case "$mode" in
run | test) ;;
*)
    echo "uso: $0 run|test" >&2
    exit 2
    ;;
esac

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    fonts-liberation2 fonts-dejavu-core
)
if [ "$mode" = test ]; then
    packages+=(libgtest-dev libgmock-dev pxlib-dev poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build
if [ "$mode" = test ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJARAVEL_BUILD_TESTS=ON
    cmake --build "$build" -j"$(nproc)"
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJARAVEL_BUILD_TESTS=OFF
    cmake --build "$build" -j"$(nproc)" --target jaravel
    exec "$build/app/jaravel"
fi
