#!/usr/bin/env bash
# Checks that the layers hold (see cmake/BazaarTargets.cmake):
#  1. a file includes headers only of its own folder and of the folders its target links (directly or
#     through PUBLIC deps), as recorded in BUILD_DIR/layers/ when CMake generated the build;
#  2. SDL, libcurl, OpenSSL, libjpeg, SQLite and libpq headers are included only by .cpp files in platform/
#     (no header anywhere, and nothing outside platform/);
#  3. the market model (model/) has no view: its targets reach no renderer, animator, input, widgets,
#     audio or scene folder (market/, ui/, guidance/, presentation/, telemetry/), not even through a dep.
# Usage: scripts/check-layers.sh [BUILD_DIR]   (a configured build folder, default: build)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$src/build}" && pwd)"
cd "$src"
if ! compgen -G "$build/layers/*.txt" >/dev/null; then
  echo "check-layers: no target records in $build/layers (configure the build first)" >&2
  exit 2
fi

declare -A allowed    # folder -> " folder folder ... " that its targets may include (union)
declare -A srcallow   # source file -> " folders ... " its own target may include
declare -A srctarget  # source file -> target name(s)
declare -A folders    # every folder that holds a target
declare -A rootcache  # include root -> folders it exposes

exposed() {  # the source folders an include root links to
  local root=$1
  if [ -z "${rootcache[$root]+x}" ]; then
    local list="" l
    while IFS= read -r l; do list+=" ${l#"$root"/}"; done < <(find "$root" -type l 2>/dev/null)
    rootcache[$root]="$list"
  fi
  printf '%s' "${rootcache[$root]}"
}

for rec in "$build"/layers/*.txt; do
  target=$(basename "$rec" .txt)
  folder=$(sed -n 's/^folder //p' "$rec")
  read -r -a srcs <<<"$(sed -n 's/^sources //p' "$rec")"
  read -r -a incs <<<"$(sed -n 's/^includes //p' "$rec")"
  folders[$folder]=1
  list=" $folder "
  for inc in "${incs[@]}"; do
    case "$inc" in "$build"/include-roots/*) for f in $(exposed "$inc"); do list+="$f "; done ;; esac
  done
  allowed[$folder]="${allowed[$folder]:- }${list}"
  for s in "${srcs[@]}"; do
    case "$s" in /*) ;; *) s="$src/$folder/$s" ;; esac
    s=${s#"$src"/}
    srcallow[$s]="${srcallow[$s]:-}${list}"
    srctarget[$s]="${srctarget[$s]:+${srctarget[$s]}, }$target"
  done
done

owner() {  # sets $own: the deepest folder with a target that holds repository path $1 ("" if none)
  local d=${1%/*}
  own=""
  [ "$d" = "$1" ] && return 0
  while :; do
    if [ -n "${folders[$d]+x}" ]; then own=$d; return 0; fi
    [[ $d == */* ]] || return 0  # no owner is not a failure (set -e would end the check here)
    d=${d%/*}
  done
}

normalize() {  # sets $norm: path $1 with "." and ".." parts resolved (repository-relative)
  local IFS=/ part out=()
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) if [ ${#out[@]} -gt 0 ]; then unset 'out[${#out[@]}-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  norm="${out[*]}"
}

third_party='^(SDL[^/]*\.h|SDL2/|curl/|openssl/|jpeglib\.h|jerror\.h|jconfig\.h|jmorecfg\.h|turbojpeg\.h|sqlite3|libpq-fe\.h|libpq-events\.h|libpq/|pg_config|postgres_ext\.h)'
status=0
fail() { echo "$1"; status=1; }

while IFS= read -r line; do
  file=${line%%:*}; rest=${line#*:}; lineno=${rest%%:*}; text=${rest#*:}
  [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
  inc=${BASH_REMATCH[1]}
  dir=${file%/*}
  [ "$dir" = "$file" ] && dir=.
  if [[ $inc =~ $third_party ]]; then
    if [[ $file != platform/* ]]; then
      fail "$file:$lineno: includes <$inc>; only platform/ may use SDL, libcurl, OpenSSL, libjpeg, SQLite or libpq"
    elif [[ $file == *.h ]]; then
      fail "$file:$lineno: includes <$inc> in a platform header; keep it in the .cpp behind our own interface"
    fi
    continue
  fi
  # Which repository file does it name? The including file's folder first, as the compiler looks.
  if [ -f "$dir/$inc" ]; then
    normalize "$dir/$inc"
  elif [ -f "$inc" ]; then
    normalize "$inc"
  else
    continue  # a system or library header
  fi
  [[ $norm == ../* ]] && continue
  owner "$file"; from=$own
  owner "$norm"; to=$own
  [ -n "$to" ] || { to=${norm%/*}; [ "$to" = "$norm" ] && to=.; }
  [ "$from" = "$to" ] && continue
  if [ -n "${srcallow[$file]+x}" ]; then
    ok=${srcallow[$file]}; who="its target ${srctarget[$file]} does not link"
  elif [ -n "$from" ]; then
    ok=${allowed[$from]}; who="no target of folder $from links"
  else
    continue  # built by no target in this configuration (benchmarks off): nothing to check it against
  fi
  if [[ $ok != *" $to "* ]]; then
    fail "$file:$lineno: includes \"$inc\" of folder $to, which $who"
  fi
done < <(git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc' ':!:tests/fixtures/*' | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include' || true)

# The model's rule: what its targets may reach at all (their whole include path, deps included).
model_forbidden=(platform/render platform/anim platform/input platform/widgets platform/audio platform/physics
                 market ui guidance presentation telemetry app autoplay)
for rec in "$build"/layers/*.txt; do
  [ "$(sed -n 's/^folder //p' "$rec")" = model ] || continue
  target=$(basename "$rec" .txt)
  reach=" ${allowed[model]} "
  for f in "${model_forbidden[@]}"; do
    if [[ $reach == *" $f "* ]]; then
      fail "model: its target $target reaches folder $f; the market model links no view, input or scene code"
    fi
  done
done

if [ $status -ne 0 ]; then
  echo "check-layers: fix the include, or link the folder's library (see cmake/BazaarTargets.cmake)"
else
  echo "check-layers: ${#folders[@]} folders, every include within its target's links"
fi
exit $status
